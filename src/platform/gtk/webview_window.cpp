/*
 * Shows the embedded pages in a GTK window and carries calls and events between them and the
 * program. WebKit asks serve for each file of the app scheme; the page's calls enter on_message,
 * which checks them and passes them to the platform commands or the handler, and answers return
 * through the main thread. Events go the other way: emit posts them to the main thread, where the
 * queue holds them until the page has sent its ready command. Impl is the data pointer of every
 * signal, and its shared alive flag stops posted work once the window is gone. The handler must be
 * set through start before the page can reach it.
 */
#include "src/platform/gtk/webview_window.hpp"

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

#include <boost/asio/post.hpp>
#include <fmt/format.h>
#include <gtk/gtk.h>
#include <spdlog/spdlog.h>
#include <webkit2/webkit2.h>

#include "src/platform/bridge_script.hpp"
#include "src/platform/gtk/main_thread.hpp"
#include "src/platform/ipc_protocol.hpp"
#include "src/platform/reload_limit.hpp"
#include "src/platform/request_delivery.hpp"
#include "src/platform/request_gate.hpp"
#include "src/platform/url_policy.hpp"

namespace brinvex_configurator::platform::gtk {

namespace {

// The signal detail "::ipc" in build repeats this name; the two must change together, or the
// page's messages reach no callback.
constexpr const char* kHandlerName = "ipc";
constexpr const char* kReadyCommand = "platform:ready";

// The cast checks nothing: the pointer must be the one given when the callback was connected, with
// exactly this type.
template <class T>
T* as(gpointer p) {
    return static_cast<T*>(p);
}

// Either sign is enough for a dark theme: the preference flag, or "dark" anywhere in the theme's
// name, in any case. With the flag off, "Adwaita-dark" gives Dark and "Adwaita" gives Light.
Theme read_theme() {
    GtkSettings* settings = gtk_settings_get_default();
    if (settings == nullptr) {
        return Theme::Dark; // what the interface expects when the theme cannot be read
    }
    gboolean prefer_dark = FALSE;
    gchar* name = nullptr;
    // g_object_get returns a copy of the name, which this function owns and frees below.
    g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name", &name, nullptr);
    bool dark = prefer_dark != FALSE;
    if (name != nullptr) {
        std::string lower(name);
        for (auto& c : lower) {
            c = static_cast<char>(g_ascii_tolower(c));
        }
        dark = dark || lower.find("dark") != std::string::npos;
        g_free(name);
    }
    return dark ? Theme::Dark : Theme::Light;
}

} // namespace

// Holds the references it is given without copying what they refer to, so the context, the opener
// and both pools must outlive the window. Signals carry its raw address, which stays the same
// because the window keeps it behind a unique_ptr.
struct WebViewWindow::Impl {
    Impl(WebViewWindow& owner_, const AppContext& context_, StoreRegistry& stores, UrlOpener& opener_,
         boost::asio::thread_pool& delivery_, boost::asio::thread_pool& platform_io_, WebViewOptions options_)
        : owner(owner_), context(context_), opener(opener_), delivery(delivery_), platform_io(platform_io_),
          options(options_),
          platform_commands(stores, context_.capability), token(random_token()) {}

    WebViewWindow& owner;
    const AppContext& context;
    UrlOpener& opener;
    boost::asio::thread_pool& delivery;
    boost::asio::thread_pool& platform_io;
    WebViewOptions options;
    PlatformCommands platform_commands;
    // Drawn once for each window: build puts it into the injected script, and on_message accepts
    // only messages that start with it. It stays the same across reloads, as the script does.
    std::string token;
    CommandHandler* handler = nullptr;

    // Main thread only.
    ReloadLimit reloads;
    GtkWidget* window = nullptr;
    // Not an owning pointer: the GTK window owns the view, so destroy_cb sets both to null and the
    // code that runs later checks them.
    WebKitWebView* view = nullptr;
    WebKitWebContext* web_context = nullptr;
    EventQueue events;
    // The settings object belongs to the whole process and outlives the window, so the destructor
    // needs these ids to disconnect. GLib never hands out 0, which marks a handler that was not
    // connected.
    gulong theme_handlers[2] = {0, 0};
    // Read by other threads to stop touching the window once it is gone.
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(true);

    void build();
    void serve(WebKitURISchemeRequest* request) const;
    gboolean on_message(JSCValue* value, WebKitScriptMessageReply* reply);
    gboolean decide(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type);
    void deliver(const PendingEvent& event) const;
    void page_ready(std::uint64_t document);
    void load_start_page() const;
    void web_process_ended(WebKitWebProcessTerminationReason reason);

    static void serve_cb(WebKitURISchemeRequest* request, gpointer self) { as<Impl>(self)->serve(request); }
    static gboolean message_cb(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                               gpointer self) {
        return as<Impl>(self)->on_message(value, reply);
    }
    static gboolean decide_cb(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                              gpointer self) {
        return as<Impl>(self)->decide(decision, type);
    }
    static void load_changed_cb(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
        // At the commit the new document replaces the old one, so the queue starts a new document
        // here, before that page can send its ready command.
        if (event == WEBKIT_LOAD_COMMITTED) {
            as<Impl>(self)->events.new_document();
        }
    }
    // An exception stops here: it ends the program through the terminate handler, the fatal-error handler.
    static void web_process_terminated_cb(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                          gpointer self) noexcept {
        as<Impl>(self)->web_process_ended(reason);
    }
    static void close_cb(WebKitWebView*, gpointer self) {
        if (auto* impl = as<Impl>(self); impl->window != nullptr) {
            // Destroying the window runs destroy_cb, so a page that closes itself ends the main
            // loop just as the user's closing the window does.
            gtk_widget_destroy(impl->window);
        }
    }
    static void destroy_cb(GtkWidget*, gpointer self) {
        auto* impl = as<Impl>(self);
        // The flag falls before the pointers are cleared and the loop is told to quit, so steps
        // still waiting in the loop find the window gone.
        impl->alive->store(false);
        impl->window = nullptr;
        impl->view = nullptr;
        gtk_main_quit();
    }
    static void theme_cb(GObject*, GParamSpec*, gpointer self) {
        // The old theme is not compared with the new one: a change from one dark theme to another
        // still sends the event.
        as<Impl>(self)->owner.emit(kThemeChangedEvent, theme_name(read_theme()));
    }
    static void automation_started_cb(WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
        auto* impl = as<Impl>(self);
        WebKitApplicationInfo* info = webkit_application_info_new();
        webkit_application_info_set_name(info, impl->context.identity.product_name.c_str());
        const SemVer& v = impl->context.package.version;
        webkit_application_info_set_version(info, v.major, v.minor, v.patch);
        webkit_automation_session_set_application_info(session, info);
        webkit_application_info_unref(info);
        g_signal_connect(session, "create-web-view", G_CALLBACK(create_web_view_cb), self);
    }
    static WebKitWebView* create_web_view_cb(WebKitAutomationSession*, gpointer self) {
        // The session gets the view that already exists instead of a new one, so the tests drive
        // the real window with its bridge.
        return as<Impl>(self)->view;
    }
};

// Builds from the inside out: the web context with its scheme, the content manager with the bridge
// script, the view that takes both, then the window around it. No page is loaded yet; start does
// that once a handler is set.
void WebViewWindow::Impl::build() {
    // Under automation the page's console goes to standard error, where the end-to-end tests read it;
    // the engine prints it only from a context that keeps website data (under XDG_DATA_HOME, which the
    // tests point at a temporary folder).
    web_context = options.automation ? webkit_web_context_new() : webkit_web_context_new_ephemeral();
    webkit_web_context_register_uri_scheme(web_context, kAppScheme, serve_cb, this, nullptr);
    if (options.automation) {
        webkit_web_context_set_automation_allowed(web_context, TRUE);
        g_signal_connect(web_context, "automation-started", G_CALLBACK(automation_started_cb), this);
    }

    WebKitUserContentManager* ucm = webkit_user_content_manager_new();
    const std::string script = bridge_script(token, "linux");
    const std::string allow = std::string(kAppOrigin) + "/*";
    const char* allow_list[] = {allow.c_str(), nullptr};
    // Only the top frame of the app's own pages gets the script, and with it the token. It runs at
    // document start, so the bridge is there before the page's own scripts call it.
    WebKitUserScript* user_script =
        webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr);
    webkit_user_content_manager_add_script(ucm, user_script);
    webkit_user_script_unref(user_script);
    // The signal is connected before the name is registered, so no message can arrive while nobody
    // listens.
    g_signal_connect(ucm, "script-message-with-reply-received::ipc", G_CALLBACK(message_cb), this);
    webkit_user_content_manager_register_script_message_handler_with_reply(ucm, kHandlerName, nullptr);

    WebKitSettings* settings = webkit_settings_new();
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    webkit_settings_set_enable_write_console_messages_to_stdout(settings, options.automation ? TRUE : FALSE);

    // The context, content manager and automation flag can only be given at construction, hence
    // g_object_new with properties. The view takes its own references, so the settings and the
    // manager are released right after.
    view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context, "user-content-manager",
                                        ucm, "settings", settings, "is-controlled-by-automation",
                                        options.automation ? TRUE : FALSE, nullptr));
    g_object_unref(settings);
    g_object_unref(ucm);
    g_signal_connect(view, "decide-policy", G_CALLBACK(decide_cb), this);
    g_signal_connect(view, "load-changed", G_CALLBACK(load_changed_cb), this);
    g_signal_connect(view, "close", G_CALLBACK(close_cb), this);
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(web_process_terminated_cb), this);

    const WindowConfig& cfg = context.window;
    window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* w = GTK_WINDOW(window);
    gtk_window_set_title(w, cfg.title.c_str());
    // The sizes are doubles and GTK takes whole numbers; rounding turns 799.6 into 800, where a
    // plain cast would cut it to 799.
    gtk_window_set_default_size(w, static_cast<int>(std::lround(cfg.width)), static_cast<int>(std::lround(cfg.height)));
    gtk_window_set_resizable(w, cfg.resizable ? TRUE : FALSE);
    gtk_window_set_decorated(w, cfg.decorations ? TRUE : FALSE);
    gtk_window_set_deletable(w, cfg.closable ? TRUE : FALSE);
    gtk_window_set_focus_on_map(w, cfg.focused ? TRUE : FALSE);
    const WindowIcon& icon = context.icon;
    // The pixels must be exactly four bytes each: a 32 by 32 icon needs 4096. Widening the width
    // to size_t first keeps the product from overflowing 32 bits, and the width test turns away an
    // empty icon, whose 0 bytes would otherwise match 0 x 0 x 4.
    if (icon.width > 0 && icon.rgba.size() == std::size_t{icon.width} * icon.height * 4) {
        // The pixbuf points into the context's bytes without copying them, and no free function is
        // given, so the icon data must stay in place as long as GTK uses the icon.
        GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8,
                                                     static_cast<int>(icon.width), static_cast<int>(icon.height),
                                                     static_cast<int>(icon.width * 4), nullptr, nullptr);
        gtk_window_set_icon(w, pixbuf);
        g_object_unref(pixbuf);
    }
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    gtk_widget_show(GTK_WIDGET(view));
    g_signal_connect(window, "destroy", G_CALLBACK(destroy_cb), this);
    // A window configured as hidden is still fully built and can load its page; show() brings it
    // up later.
    if (cfg.visible) {
        gtk_widget_show(window);
    }

    if (GtkSettings* gs = gtk_settings_get_default()) {
        theme_handlers[0] = g_signal_connect(gs, "notify::gtk-theme-name", G_CALLBACK(theme_cb), this);
        theme_handlers[1] =
            g_signal_connect(gs, "notify::gtk-application-prefer-dark-theme", G_CALLBACK(theme_cb), this);
    }
}

// Answers each request of the app scheme from the embedded assets. An address that is refused or
// has no asset gets status 404 with the nine bytes "not found" as plain text, so the page sees an
// ordinary failed load.
void WebViewWindow::Impl::serve(WebKitURISchemeRequest* request) const {
    const char* uri = webkit_uri_scheme_request_get_uri(request);
    const char* path = webkit_uri_scheme_request_get_path(request);
    std::optional<std::vector<std::uint8_t>> body;
    if (uri != nullptr && path != nullptr && is_app_url(uri)) {
        body = context.assets.get(path);
    }
    const bool found = body.has_value();
    if (!found) {
        static constexpr std::string_view kNotFound = "not found";
        body.emplace(kNotFound.begin(), kNotFound.end());
    }
    // The vector moves to the heap because WebKit may read the stream after this method returns.
    // The GBytes owns it from here and deletes it with its last reference; the stream keeps one,
    // so the unrefs at the end drop only the local ones.
    auto* owned = new std::vector<std::uint8_t>(std::move(*body));
    GBytes* bytes = g_bytes_new_with_free_func(owned->data(), owned->size(),
                                               [](gpointer p) { delete as<std::vector<std::uint8_t>>(p); }, owned);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* response =
        webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
    webkit_uri_scheme_response_set_status(response, found ? 200 : 404, found ? "OK" : "Not Found");
    // The type is looked up only for a found asset, which also means that path is not null here.
    const std::string type(found ? mime_type_for(path) : "text/plain");
    webkit_uri_scheme_response_set_content_type(response, type.c_str());
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
    g_bytes_unref(bytes);
}

// Decides where a navigation may go. TRUE tells WebKit that the decision has been made here, while
// FALSE leaves it to the default handling, as for responses.
gboolean WebViewWindow::Impl::decide(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
        return FALSE;
    }
    auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const std::string uri = webkit_uri_request_get_uri(request) != nullptr ? webkit_uri_request_get_uri(request) : "";
    // Only a navigation of the view itself may stay inside. A request for a new window falls
    // through and is ignored even for an app address, so there is never a second window.
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && is_app_url(uri)) {
        webkit_policy_decision_use(decision);
        return TRUE;
    }
    // Pages of other addresses never open inside the window; a web link the user followed goes to the
    // system browser instead.
    if (webkit_navigation_action_is_user_gesture(action) && is_openable_web_url(uri)) {
        opener.open(uri);
    } else {
        spdlog::warn("refused to show {} in the window", uri);
    }
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

// Checks a call from the page and sends it to the thread that serves it. Each path returns TRUE,
// which tells WebKit that the reply is taken care of, now or later.
gboolean WebViewWindow::Impl::on_message(JSCValue* value, WebKitScriptMessageReply* reply) {
    if (!request_gate_open()) {
        webkit_script_message_reply_return_error_message(reply, "IPC call refused: the program is ending after an error");
        return TRUE;
    }
    // The address is that of the page shown now, so a call is refused unless the view is on an app
    // page, even before its token is looked at.
    const char* current = view != nullptr ? webkit_web_view_get_uri(view) : nullptr;
    if (current == nullptr || !is_app_url(current) || !jsc_value_is_string(value)) {
        webkit_script_message_reply_return_error_message(reply, kNotFromPageText);
        return TRUE;
    }
    gchar* raw = jsc_value_to_string(value);
    auto message = parse_ipc_message(raw != nullptr ? raw : "", token);
    g_free(raw);
    if (!message) {
        webkit_script_message_reply_return_error_message(reply, message.error().c_str());
        return TRUE;
    }

    // The answer may come long after this callback returns, so the reply and the script context
    // each get an extra reference, which the answer step releases after sending.
    webkit_script_message_reply_ref(reply);
    JSCContext* js = JSC_CONTEXT(g_object_ref(jsc_value_get_context(value)));
    Request request;
    request.command = std::move(message->command);
    request.args = std::move(message->args);
    request.window = &owner;
    request.reply = Reply([reply, js](bool ok, std::string text) {
        auto answer = [reply, js, ok, text = std::move(text)] {
            if (!request_gate_open()) {
                return; // the program is ending after an error: the page gets no more answers
            }
            // The envelope is the JSON text behind one sign: a success with the value 3 goes back
            // as "+3", a failure starts with "-".
            const std::string envelope = ipc_answer_text(ok, text);
            JSCValue* result = jsc_value_new_string(js, envelope.c_str());
            webkit_script_message_reply_return_value(reply, result);
            g_object_unref(result);
            webkit_script_message_reply_unref(reply);
            g_object_unref(js);
        };
        // An answer given on the window's thread goes back at once, without a trip through the loop.
        if (on_main_thread()) {
            answer();
        } else {
            post_to_main(std::move(answer));
        }
    });

    // Arguments too deep to be read are refused by whoever knows the name (the platform for its own
    // commands, the handler for the rest); a name nobody knows is answered as not found.
    request.args_refusal = std::move(message->args_refusal);
    // Handled here on the window's thread, because it works on the event queue and the reload
    // limit, which belong to that thread.
    if (request.command == kReadyCommand) {
        if (auto refusal = PlatformCommands::arguments_refusal(request)) {
            request.reply.reject(*refusal);
            return TRUE;
        }
        // The number is read now, not in the posted step: another document may be committed in
        // between, and the ready command counts only for the one that sent it.
        const std::uint64_t document = events.document();
        request.reply.resolve(nullptr);
        // Posted after the answer, so the page sees the answer before the held-back events.
        post_to_main([this, document, alive_flag = alive] {
            if (alive_flag->load()) {
                page_ready(document);
            }
        });
        return TRUE;
    }
    if (PlatformCommands::is_platform_command(request.command)) {
        // Store files are read and written here; a slow disk must not stall the window.
        boost::asio::post(platform_io, [this, request = std::move(request)]() mutable { platform_commands.invoke(request); });
        return TRUE;
    }
    // Until start has set a handler, a command that is not the platform's own is answered as not
    // found.
    if (handler == nullptr) {
        request.reply.reject(command_not_found_text(request.command));
        return TRUE;
    }
    deliver_request(*handler, std::move(request), delivery);
    return TRUE;
}

void WebViewWindow::Impl::deliver(const PendingEvent& event) const {
    if (view == nullptr) {
        return;
    }
    const std::string script = event_script(event.name, event.payload_json);
    // With no world name the script runs in the page's main world, where the bridge object lives.
    // No callback is given, so the outcome of the script is not looked at.
    webkit_web_view_evaluate_javascript(view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
}

// Tells the reload limit that the interface has started, then sends the events the queue gives
// back for this document, in the order given.
void WebViewWindow::Impl::page_ready(std::uint64_t document) {
    reloads.page_ready();
    for (const auto& event : events.page_ready(document)) {
        deliver(event);
    }
}

void WebViewWindow::Impl::load_start_page() const {
    const std::string uri = std::string(kAppOrigin) + "/" + context.window.page;
    webkit_web_view_load_uri(view, uri.c_str());
}

void WebViewWindow::Impl::web_process_ended(WebKitWebProcessTerminationReason reason) {
    if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API || view == nullptr) {
        return; // ended on purpose, as when the window closes
    }
    const char* why = reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "it exceeded its memory limit" : "it crashed";
    // Each unplanned end is put to the limit, which either allows another load or says whether the
    // page never became ready or ended too often.
    const ReloadLimit::Answer answer = reloads.reload(ReloadLimit::Clock::now());
    if (answer != ReloadLimit::Answer::reload) {
        // The window would stay empty, or lose the interface again and again: the program ends through
        // its fatal-error handler, which shows the user why.
        const std::string failure =
            answer == ReloadLimit::Answer::never_ready
                ? fmt::format("the web process of the window ended: {}; the interface did not start after {} loads", why,
                              reloads.loads_since_ready())
                : fmt::format("the web process of the window ended: {}; it has ended {} times within {} seconds", why,
                              ReloadLimit::kMaxEndsInWindow, ReloadLimit::kWindow.count());
        spdlog::error("{}", failure);
        throw std::runtime_error(failure);
    }
    spdlog::error("the web process of the window ended: {}; loading the interface again", why);
    // The interface begins again at the start page, whatever page was shown when the process
    // ended.
    load_start_page();
}

WebViewWindow::WebViewWindow(const AppContext& context, StoreRegistry& stores, UrlOpener& opener,
                             boost::asio::thread_pool& delivery, boost::asio::thread_pool& platform_io,
                             WebViewOptions options)
    : impl_(std::make_unique<Impl>(*this, context, stores, opener, delivery, platform_io, options)) {
    impl_->build();
}

WebViewWindow::~WebViewWindow() {
    // Comes first, so steps already posted return without touching Impl. They share ownership of
    // the flag and can still read it after Impl is gone.
    impl_->alive->store(false);
    if (GtkSettings* gs = gtk_settings_get_default()) {
        for (gulong id : impl_->theme_handlers) {
            if (id != 0) {
                g_signal_handler_disconnect(gs, id);
            }
        }
    }
    if (impl_->window != nullptr) {
        // Without its handlers the window's end no longer runs destroy_cb, so the destructor does
        // not call gtk_main_quit. If the user closed the window earlier, the pointer is null and
        // this block is skipped.
        g_signal_handlers_disconnect_by_data(impl_->window, impl_.get());
        gtk_widget_destroy(impl_->window);
    }
    if (impl_->web_context != nullptr) {
        g_object_unref(impl_->web_context);
    }
}

void WebViewWindow::start(CommandHandler& handler) {
    // The handler is set before the load, so the page's first command already finds it.
    impl_->handler = &handler;
    impl_->load_start_page();
}

GtkWindow* WebViewWindow::gtk_window() const {
    return impl_->window != nullptr ? GTK_WINDOW(impl_->window) : nullptr;
}

std::string WebViewWindow::label() const {
    return impl_->context.window.label;
}

void WebViewWindow::set_size(double width, double height) {
    call_on_main([this, width, height] {
        // The window is checked inside the step, on the main thread, because it may be closed
        // between the call and the moment the step runs.
        if (impl_->window != nullptr) {
            gtk_window_resize(GTK_WINDOW(impl_->window), static_cast<int>(std::lround(width)),
                              static_cast<int>(std::lround(height)));
        }
    });
}

void WebViewWindow::show() {
    call_on_main([this] {
        if (impl_->window != nullptr) {
            gtk_widget_show(impl_->window);
            // Presenting also raises a window that is already visible, which showing alone would
            // not do.
            gtk_window_present(GTK_WINDOW(impl_->window));
        }
    });
}

Theme WebViewWindow::theme() const {
    return call_on_main([] { return read_theme(); });
}

void WebViewWindow::emit(const std::string& name, nlohmann::json payload) {
    // The payload becomes text on the caller's thread, so the posted step carries only strings.
    // Invalid UTF-8 is replaced instead of making dump throw.
    std::string text = payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    post_to_main([impl = impl_.get(), alive = impl_->alive, name, text = std::move(text)]() mutable {
        // This step and the window's destruction both run on the main thread, so the window cannot
        // go away between this check and the use of impl.
        if (!alive->load()) {
            return;
        }
        // The queue returns the event only when it can go out now; otherwise it stays held back
        // until page_ready fetches it.
        if (auto now = impl->events.push(PendingEvent{std::move(name), std::move(text)})) {
            impl->deliver(*now);
        }
    });
}

} // namespace brinvex_configurator::platform::gtk
