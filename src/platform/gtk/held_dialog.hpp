#pragma once

#include <gtk/gtk.h>

namespace brinvex_configurator::platform::gtk {

// A dialog with a reference of our own, so that it stays valid while its loop runs even when the
// window closes meanwhile and takes the dialog with it. Destroyed (again, which is harmless) and
// released at the end of the scope.
class HeldDialog {
public:
    explicit HeldDialog(GtkWidget* dialog) : dialog_(GTK_WIDGET(g_object_ref(dialog))) {}
    ~HeldDialog() {
        gtk_widget_destroy(dialog_);
        g_object_unref(dialog_);
    }
    HeldDialog(const HeldDialog&) = delete;
    HeldDialog& operator=(const HeldDialog&) = delete;

    [[nodiscard]] GtkWidget* get() const { return dialog_; }
    // The response of the dialog's own loop; GTK_RESPONSE_NONE when it was destroyed meanwhile.
    [[nodiscard]] int run() const { return gtk_dialog_run(GTK_DIALOG(dialog_)); }

private:
    GtkWidget* dialog_;
};

} // namespace brinvex_configurator::platform::gtk
