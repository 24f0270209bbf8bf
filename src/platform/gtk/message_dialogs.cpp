#include "src/platform/gtk/message_dialogs.hpp"

#include <boost/asio/post.hpp>
#include <gtk/gtk.h>

#include "src/platform/gtk/held_dialog.hpp"
#include "src/platform/gtk/main_thread.hpp"

namespace brinvex_configurator::platform::gtk {

namespace {

GtkWidget* make_dialog(GtkWindow* parent, const MessageDialogContent& content) {
    const GtkMessageType type = content.kind == MessageKind::Error     ? GTK_MESSAGE_ERROR
                                : content.kind == MessageKind::Warning ? GTK_MESSAGE_WARNING
                                                                    : GTK_MESSAGE_INFO;
    const GtkButtonsType buttons = content.buttons == MessageButtons::YesNo ? GTK_BUTTONS_YES_NO : GTK_BUTTONS_OK;
    GtkWidget* dialog = gtk_message_dialog_new(parent, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT), type,
                                               buttons, "%s", content.text.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), content.title.c_str());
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
