// The program with its real dispatcher, plus a bare script-message handler "bare" on the same web
// view that answers a constant text in place: the baseline of the IPC benchmark
// (tests/e2e/bench/dispatch.mjs). It shows a page that runs nothing. Not shipped.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "src/main/dispatcher.hpp"
#include "src/main/program.hpp"
#include "src/main/registered.hpp"
#include "src/platform/gtk/webview_window.hpp"

namespace {

// The answer the real bridge gives to get_firmware_kb_version, given as it stands.
constexpr const char* kBareAnswer = R"(+["0.1.3","0.1.2"])";

gboolean answer_in_place(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer) {
    JSCValue* answer = jsc_value_new_string(jsc_value_get_context(value), kBareAnswer);
    webkit_script_message_reply_return_value(reply, answer);
    g_object_unref(answer);
    return TRUE;
}

void add_bare_handler(brinvex_configurator::platform::Window& window) {
    auto& webview_window = dynamic_cast<brinvex_configurator::platform::gtk::WebViewWindow&>(window);
    GtkWidget* view = gtk_bin_get_child(GTK_BIN(webview_window.gtk_window()));
    WebKitUserContentManager* ucm = webkit_web_view_get_user_content_manager(WEBKIT_WEB_VIEW(view));
    g_signal_connect(ucm, "script-message-with-reply-received::bare", G_CALLBACK(answer_in_place), nullptr);
    webkit_user_content_manager_register_script_message_handler_with_reply(ucm, "bare", nullptr);
}

} // namespace

int main(int argc, char** argv) {
    using namespace brinvex_configurator;
    return main::run_program(
        argc, argv,
        []() -> brinvex::Result<platform::gtk::HandlerFactory, std::string> {
            auto registered = std::make_shared<main::Registered>(cmd::start_hid_library().value());
            return [registered](platform::AppHandle& app) {
                add_bare_handler(app.window);
                return main::make_command_handler(app, *registered);
            };
        },
        // A page of the program's own origin that runs nothing (it is not found), so that the
        // interface's own work does not run beside the measurement.
        [](platform::AppContext& context) { context.window.page = "bench-page.html"; });
}
