#include "src/platform/gtk/message_dialogs.hpp"

#include <algorithm>

#include <boost/asio/post.hpp>
#include <gtk/gtk.h>

#include "src/platform/gtk/held_dialog.hpp"
#include "src/platform/gtk/main_thread.hpp"

namespace brinvex_configurator::platform::gtk {

namespace {

// Height kept free above and below a dialog for the window manager's frame and the screen's edges.
constexpr int kFrameRoom = 80;
// The least height of the scrolled text of a dialog too tall for its screen.
constexpr int kMinTextHeight = 120;

// The work area of the monitor the dialog goes on: its parent's, else the primary or the first.
GdkRectangle work_area(GtkWindow* parent) {
    GdkRectangle area{0, 0, 0, 0};
    GdkDisplay* display = parent != nullptr ? gtk_widget_get_display(GTK_WIDGET(parent)) : gdk_display_get_default();
    if (display == nullptr) {
        return area;
    }
    GdkWindow* shown = parent != nullptr ? gtk_widget_get_window(GTK_WIDGET(parent)) : nullptr;
    GdkMonitor* monitor = shown != nullptr ? gdk_display_get_monitor_at_window(display, shown) : nullptr;
    if (monitor == nullptr) {
        monitor = gdk_display_get_primary_monitor(display);
    }
    if (monitor == nullptr) {
        monitor = gdk_display_get_monitor(display, 0);
    }
    if (monitor != nullptr) {
        gdk_monitor_get_workarea(monitor, &area);
    }
    return area;
}

// A text too long for the screen (a backtrace) goes into a scrolled area that leaves the buttons on
// the screen, and can be selected for copying. The text stays in the dialog's own label.
void fit_to_screen(GtkWidget* dialog, GtkWindow* parent) {
    const GdkRectangle area = work_area(parent);
    GtkRequisition whole;
    gtk_widget_get_preferred_size(dialog, nullptr, &whole);
    const int room = area.height - kFrameRoom;
    if (area.height <= 0 || whole.height <= room) {
        return;
    }
    GtkWidget* message_area = gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(dialog));
    GList* children = gtk_container_get_children(GTK_CONTAINER(message_area));
    GtkWidget* label = children != nullptr && GTK_IS_LABEL(children->data) ? GTK_WIDGET(children->data) : nullptr;
    g_list_free(children);
    if (label == nullptr) {
        return;
    }
    GtkRequisition text;
    gtk_widget_get_preferred_size(label, nullptr, &text);
    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
    gtk_scrolled_window_set_propagate_natural_width(GTK_SCROLLED_WINDOW(scrolled), TRUE);
    gtk_scrolled_window_set_propagate_natural_height(GTK_SCROLLED_WINDOW(scrolled), TRUE);
    gtk_scrolled_window_set_max_content_height(GTK_SCROLLED_WINDOW(scrolled),
                                               std::max(room - (whole.height - text.height), kMinTextHeight));
    g_object_ref(label);
    gtk_container_remove(GTK_CONTAINER(message_area), label);
    gtk_container_add(GTK_CONTAINER(scrolled), label);
    g_object_unref(label);
    gtk_label_set_selectable(GTK_LABEL(label), TRUE);
    gtk_box_pack_start(GTK_BOX(message_area), scrolled, TRUE, TRUE, 0);
    gtk_box_reorder_child(GTK_BOX(message_area), scrolled, 0);
    gtk_widget_show_all(scrolled);
}

GtkWidget* make_dialog(GtkWindow* parent, const MessageDialogContent& content) {
    const GtkMessageType type = content.kind == MessageKind::Error     ? GTK_MESSAGE_ERROR
                                : content.kind == MessageKind::Warning ? GTK_MESSAGE_WARNING
                                                                    : GTK_MESSAGE_INFO;
    const GtkButtonsType buttons = content.buttons == MessageButtons::YesNo ? GTK_BUTTONS_YES_NO : GTK_BUTTONS_OK;
    GtkWidget* dialog = gtk_message_dialog_new(parent, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT), type,
                                               buttons, "%s", content.text.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), content.title.c_str());
    fit_to_screen(dialog, parent);
    return dialog;
}

bool is_yes(int response) {
    return response == GTK_RESPONSE_OK || response == GTK_RESPONSE_YES;
}

struct PendingAnswer {
    std::function<void(bool)> on_answer; // empty once answered
    boost::asio::thread_pool* answers;

    void answer(bool yes) {
        if (on_answer) {
            boost::asio::post(*answers, [cb = std::move(on_answer), yes] { cb(yes); });
            on_answer = nullptr;
        }
    }
};

void on_response(GtkDialog* dialog, gint response, gpointer data) {
    static_cast<PendingAnswer*>(data)->answer(is_yes(response));
    gtk_widget_destroy(GTK_WIDGET(dialog));
}

// A dialog destroyed without a response (its window closed first) still answers, with false.
void on_dialog_gone(gpointer data, GClosure* /*closure*/) {
    auto* pending = static_cast<PendingAnswer*>(data);
    pending->answer(false);
    delete pending;
}

} // namespace

GtkMessageDialogs::~GtkMessageDialogs() {
    answers_.join();
}

bool GtkMessageDialogs::show_blocking(const MessageDialogContent& content) {
    return call_on_main([&] {
        GtkWindow* parent = parent_();
        if (parent == nullptr) {
            return false; // the window has closed: nobody is there to answer
        }
        const HeldDialog dialog(make_dialog(parent, content));
        return is_yes(dialog.run());
    });
}

void GtkMessageDialogs::show(const MessageDialogContent& content, std::function<void(bool)> on_answer) {
    post_to_main([this, content, on_answer = std::move(on_answer)]() mutable {
        auto* pending = new PendingAnswer{std::move(on_answer), &answers_};
        GtkWindow* parent = parent_();
        if (parent == nullptr) {
            pending->answer(false); // the window has closed
            delete pending;
            return;
        }
        GtkWidget* dialog = make_dialog(parent, content);
        g_signal_connect_data(dialog, "response", G_CALLBACK(on_response), pending, on_dialog_gone,
                              static_cast<GConnectFlags>(0));
        gtk_widget_show(dialog);
    });
}

} // namespace brinvex_configurator::platform::gtk
