#pragma once

#include <functional>

#include <boost/asio/thread_pool.hpp>

#include "src/platform/message_dialog.hpp"

typedef struct _GtkWindow GtkWindow;

namespace brinvex_configurator::platform::gtk {

// Message dialogs as GTK dialogs, modal to the application's window. Once the window has closed, every
// dialog answers false at once, without showing.
class GtkMessageDialogs final : public MessageDialogs {
public:
    // `parent` gives the window to put the dialogs over (or null); it is asked on the main thread.
    explicit GtkMessageDialogs(std::function<GtkWindow*()> parent) : parent_(std::move(parent)) {}
    ~GtkMessageDialogs() override;
    GtkMessageDialogs(const GtkMessageDialogs&) = delete;
    GtkMessageDialogs& operator=(const GtkMessageDialogs&) = delete;

    bool show_blocking(const MessageDialogContent& content) override;
    void show(const MessageDialogContent& content, std::function<void(bool)> on_answer) override;

private:
    std::function<GtkWindow*()> parent_;
    // The thread that hands the answers of non-blocking dialogs to their callbacks.
    boost::asio::thread_pool answers_{1};
};

} // namespace brinvex_configurator::platform::gtk
