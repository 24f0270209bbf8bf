#pragma once

#include <atomic>
#include <memory>
#include <string>

#include <boost/asio/thread_pool.hpp>

#include "src/platform/app_context.hpp"
#include "src/platform/command_handler.hpp"
#include "src/platform/event_queue.hpp"
#include "src/platform/platform_commands.hpp"
#include "src/platform/store_registry.hpp"
#include "src/platform/url_opener.hpp"
#include "src/platform/window.hpp"

typedef struct _GtkWidget GtkWidget;
typedef struct _GtkWindow GtkWindow;
typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitWebContext WebKitWebContext;

namespace brinvex_configurator::platform::gtk {

struct WebViewOptions {
    // Lets a WebDriver session take control of the window; never on by default.
    bool automation = false;
};

// The application's one window: a GTK window holding a WebKit view that shows the embedded pages from
// app://localhost, with the IPC bridge of the page. Built and destroyed on the GTK main thread; the
// Window members may be called from any thread. The page's commands run on `delivery` (one thread, in
// order), the platform's own commands on `platform_io` (one thread: they read and write store files),
// never on the window's thread.
class WebViewWindow final : public Window {
public:
    WebViewWindow(const AppContext& context, StoreRegistry& stores, UrlOpener& opener,
                  boost::asio::thread_pool& delivery, boost::asio::thread_pool& platform_io, WebViewOptions options);
    ~WebViewWindow() override;
    WebViewWindow(const WebViewWindow&) = delete;
    WebViewWindow& operator=(const WebViewWindow&) = delete;

    // Loads the start page; from then on the page's commands go to `handler`, which must outlive the
    // window's main loop.
    void start(CommandHandler& handler);

    // The GTK window while it exists, else null. Main thread only.
    [[nodiscard]] GtkWindow* gtk_window() const;

    [[nodiscard]] std::string label() const override;
    void set_size(double width, double height) override;
    void show() override;
    [[nodiscard]] Theme theme() const override;
    void emit(const std::string& name, nlohmann::json payload) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace brinvex_configurator::platform::gtk
