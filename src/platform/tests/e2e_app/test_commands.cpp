/*
 * Carries out test commands inside the running application: invoke picks a branch by command name,
 * reads its arguments from a JSON object and answers through the request's reply. Delayed answers,
 * events and dialogs that wait for the user go to the app's workers, which take along copies of
 * the reply and arguments they need. Commands that inspect or answer open dialogs run their GTK
 * calls through call_on_main. The helpers for the statistics read the start time and memory use
 * from /proc.
 */
#include "src/platform/tests/e2e_app/test_commands.hpp"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <gtk/gtk.h>
#include <unistd.h>

#include "src/platform/gtk/main_thread.hpp"

namespace brinvex_configurator::platform::e2e {

namespace {

// When this process started, in milliseconds since the epoch (the kernel keeps it in clock ticks
// after boot, so it is exact to 10 ms).
long long process_start_epoch_ms() {
    std::ifstream stat("/proc/self/stat");
    std::ostringstream buffer;
    buffer << stat.rdbuf();
    const std::string text = buffer.str();
    // The second field is the program name in parentheses, which may itself contain spaces or a
    // closing parenthesis. Searching for the last one and skipping it and the space after it puts
    // the stream at field 3.
    std::istringstream rest(text.substr(text.rfind(')') + 2));
    std::string field;
    // The body is empty because the condition does the reading. The loop leaves field 22 in field,
    // the start time in clock ticks after boot.
    for (int i = 3; i <= 22 && rest >> field; ++i) {
    }
    const double ticks = std::stod(field);
    std::ifstream proc_stat("/proc/stat");
    std::string line;
    double boot_s = 0;
    // The btime line gives the boot time in seconds since the epoch.
    while (std::getline(proc_stat, line)) {
        if (line.rfind("btime ", 0) == 0) {
            boot_s = std::stod(line.substr(6));
        }
    }
    // With boot at 1000 s, 250 ticks and 100 ticks per second, the start is at 1002.5 s, so the
    // result is 1002500.
    return static_cast<long long>((boot_s + ticks / static_cast<double>(sysconf(_SC_CLK_TCK))) * 1000.0);
}

struct Memory {
    // A page shared by three processes adds its full size here for each of them, but only a third
    // each time to pss_kb.
    long long rss_kb = 0;
    long long pss_kb = 0; // shared pages counted once across the processes
};

// Returns 0 when the file cannot be read, for example because the process has just ended, so such
// a process adds nothing to the total. stoll skips the spaces before the number and stops at the
// unit after it.
long long smaps_pss_kb(const std::filesystem::path& proc) {
    std::ifstream smaps(proc / "smaps_rollup");
    std::string line;
    while (std::getline(smaps, line)) {
        if (line.rfind("Pss:", 0) == 0) {
            return std::stoll(line.substr(4));
        }
    }
    return 0;
}

// Resident memory of this process and of all its descendants (the web engine's processes).
Memory tree_memory() {
    // The tree is found in two passes: the parent links must all be collected before any chain is
    // followed, as the directory need not list a parent before its child.
    std::map<int, int> parent;
    std::map<int, long long> rss;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        // Processes are the entries whose names are all digits; others, such as "self" or
        // "meminfo", are skipped.
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        // A process may end between the listing and this read. The loop then finds no lines, and
        // the process is kept with parent 0 and 0 kB.
        std::ifstream status(entry.path() / "status");
        std::string line;
        int ppid = 0;
        long long kb = 0;
        while (std::getline(status, line)) {
            if (line.rfind("PPid:", 0) == 0) {
                ppid = std::stoi(line.substr(5));
            } else if (line.rfind("VmRSS:", 0) == 0) {
                kb = std::stoll(line.substr(6));
            }
        }
        parent[std::stoi(name)] = ppid;
        rss[std::stoi(name)] = kb;
    }
    const int self = getpid();
    Memory total;
    for (const auto& [pid, kb] : rss) {
        // Climbs from each process towards the root. If this process is 50 and 70 has parent 60,
        // whose parent is 50, the steps 70, 60, 50 end in a match and 70 is counted. A chain that
        // reaches 1, or a parent that was not recorded, ends without one. This process matches
        // itself at the first step.
        for (int p = pid; p > 1; p = parent.count(p) ? parent[p] : 0) {
            if (p == self) {
                total.rss_kb += kb;
                total.pss_kb += smaps_pss_kb(std::filesystem::path("/proc") / std::to_string(pid));
                break;
            }
        }
    }
    return total;
}

// Absent arguments fall back to an empty text and title, an OK button and the info kind; an
// unknown kind also becomes Info.
MessageDialogContent message_content(const nlohmann::json& args) {
    MessageDialogContent content;
    content.text = args.value("text", std::string());
    content.title = args.value("title", std::string());
    content.buttons = args.value("yes_no", false) ? MessageButtons::YesNo : MessageButtons::Ok;
    const std::string kind = args.value("kind", std::string("info"));
    content.kind = kind == "error" ? MessageKind::Error : kind == "warning" ? MessageKind::Warning : MessageKind::Info;
    return content;
}

std::vector<FileFilter> file_filters(const nlohmann::json& args) {
    std::vector<FileFilter> filters;
    for (const auto& f : args.value("filters", nlohmann::json::array())) {
        filters.push_back({f.value("name", std::string()), f.value("extensions", std::vector<std::string>())});
    }
    return filters;
}

// An empty path, as from a cancelled dialog, becomes JSON null, so the page can tell it from a
// string.
nlohmann::json path_or_null(const std::optional<std::filesystem::path>& path) {
    return path ? nlohmann::json(path->string()) : nlohmann::json(nullptr);
}

// The dialogs now open, newest last. Main thread only.
std::vector<GtkWidget*> open_dialogs() {
    std::vector<GtkWidget*> dialogs;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* it = toplevels; it != nullptr; it = it->next) {
        auto* widget = static_cast<GtkWidget*>(it->data);
        if (gtk_widget_get_visible(widget) && GTK_IS_DIALOG(widget)) {
            dialogs.push_back(widget);
        }
    }
    // Frees the list cells only. The widgets still belong to GTK, so the returned pointers must
    // not be kept beyond the current piece of main-thread work: a dialog may be destroyed after
    // it.
    g_list_free(toplevels);
    return dialogs;
}

// Builds one JSON object per open dialog, in the order of open_dialogs, and so must run on the
// main thread as well. "kind" tells which other keys are present; a dialog that is neither a
// message nor a file chooser has only its title.
nlohmann::json describe_dialogs() {
    nlohmann::json list = nlohmann::json::array();
    for (GtkWidget* dialog : open_dialogs()) {
        const char* title = gtk_window_get_title(GTK_WINDOW(dialog));
        nlohmann::json entry{{"title", title != nullptr ? title : ""}};
        if (GTK_IS_MESSAGE_DIALOG(dialog)) {
            gchar* text = nullptr;
            GtkMessageType type = GTK_MESSAGE_OTHER;
            // g_object_get returns a newly allocated copy of the text, which is freed below once
            // the JSON holds its own. The final nullptr ends the property list.
            g_object_get(dialog, "text", &text, "message-type", &type, nullptr);
            entry["kind"] = "message";
            entry["text"] = text != nullptr ? text : "";
            entry["type"] = type == GTK_MESSAGE_ERROR ? "error" : type == GTK_MESSAGE_WARNING ? "warning" : "info";
            entry["yes"] = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_YES) != nullptr;
            entry["modal_to_window"] = gtk_window_get_transient_for(GTK_WINDOW(dialog)) != nullptr;
            g_free(text);
        } else if (GTK_IS_FILE_CHOOSER(dialog)) {
            entry["kind"] = gtk_file_chooser_get_action(GTK_FILE_CHOOSER(dialog)) == GTK_FILE_CHOOSER_ACTION_SAVE ? "save" : "open";
            gchar* name = gtk_file_chooser_get_current_name(GTK_FILE_CHOOSER(dialog));
            entry["name"] = name != nullptr ? name : "";
            g_free(name);
            nlohmann::json filters = nlohmann::json::array();
            GSList* all = gtk_file_chooser_list_filters(GTK_FILE_CHOOSER(dialog));
            for (GSList* f = all; f != nullptr; f = f->next) {
                filters.push_back(gtk_file_filter_get_name(GTK_FILE_FILTER(f->data)));
            }
            // The cells of this list are the caller's to free, while the filters in it stay with
            // the chooser.
            g_slist_free(all);
            entry["filters"] = filters;
        }
        list.push_back(entry);
    }
    return list;
}

// Answers the newest dialog as a user would: a button, or closing it; a file chooser first gets the
// folder and name to choose.
bool respond(const nlohmann::json& args) {
    const std::string kind = args.value("kind", std::string());
    GtkWidget* dialog = nullptr;
    for (GtkWidget* d : open_dialogs()) {
        const bool chooser = GTK_IS_FILE_CHOOSER(d);
        if (kind.empty() || (kind == "message" && !chooser) || (kind == "file" && chooser)) {
            // There is no break, so the last match wins, which is the newest dialog. With a
            // message, a file chooser and another message open, kind "file" picks the second and
            // an empty kind the third.
            dialog = d;
        }
    }
    if (dialog == nullptr) {
        return false;
    }
    if (GTK_IS_FILE_CHOOSER(dialog)) {
        auto* chooser = GTK_FILE_CHOOSER(dialog);
        // The folder comes first because a name set further down is taken within the chooser's
        // current folder.
        if (args.contains("folder")) {
            gtk_file_chooser_set_current_folder(chooser, args["folder"].get<std::string>().c_str());
        }
        if (args.contains("file")) {
            gtk_file_chooser_select_filename(chooser, args["file"].get<std::string>().c_str());
        }
        if (args.contains("name")) {
            gtk_file_chooser_set_current_name(chooser, args["name"].get<std::string>().c_str());
        }
    }
    const std::string response = args.value("response", std::string("ok"));
    // Leaves the dialog open with the choice made, so that a later call can press its button.
    if (response == "none") {
        return true;
    }
    // Any word not listed here counts as "ok", which is also the default.
    const int id = response == "yes"      ? GTK_RESPONSE_YES
                   : response == "no"     ? GTK_RESPONSE_NO
                   : response == "accept" ? GTK_RESPONSE_ACCEPT
                   : response == "cancel" ? GTK_RESPONSE_CANCEL
                   : response == "close"  ? GTK_RESPONSE_DELETE_EVENT
                                          : GTK_RESPONSE_OK;
    // A button is clicked as the user would, so that the dialog's own checks run; closing has none.
    GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), id);
    if (button != nullptr) {
        gtk_button_clicked(GTK_BUTTON(button));
    } else {
        // Also reached when the dialog lacks the asked button: "yes" to a dialog with only an OK
        // button still sends the Yes response.
        gtk_dialog_response(GTK_DIALOG(dialog), id);
    }
    return true;
}

} // namespace

bool TestCommands::invoke(Request& request) {
    const std::string& cmd = request.command;
    const nlohmann::json& args = request.args;
    // value(), used by the branches below, throws on JSON that is not an object, so this check has
    // to come before them.
    if (!args.is_object()) {
        request.reply.reject(invalid_args_text(cmd, "args", "the arguments must be a JSON object"));
        return true;
    }
    if (cmd == "test_echo") {
        request.reply.resolve(args);
    } else if (cmd == "test_block") {
        // Holds the delivering thread, as a synchronous device command does, until the test releases it.
        const std::filesystem::path release = args.value("file", std::string());
        // The steady clock keeps the limit at 60 seconds even if the system time is changed
        // meanwhile.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // With an error code, exists reports a failure as false instead of throwing, so the loop
        // simply keeps waiting.
        std::error_code ec;
        while (!std::filesystem::exists(release, ec) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Looks once more instead of assuming success: a timeout answers false, unless the file
        // appeared in the last moment.
        request.reply.resolve(std::filesystem::exists(release, ec));
    } else if (cmd == "test_later") {
        const int ms = args.value("ms", 0);
        // args refers into the request, so the task takes its own copies of the reply and the
        // value and needs neither once invoke has returned.
        app_.workers.post([reply = request.reply, ms, value = args.value("value", nlohmann::json())] {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            reply.resolve(value);
        });
    } else if (cmd == "test_fail") {
        request.reply.reject(args.value("error", nlohmann::json("failed")));
    } else if (cmd == "test_throw") {
        // A broken invariant in a command: the program must end without answering.
        throw std::logic_error(args.value("what", std::string("test_throw")));
    } else if (cmd == "test_drop") {
        request.reply = Reply(); // dropping the last copy answers with the dropped-reply failure
    } else if (cmd == "test_emit") {
        // One task emits all payloads, which keeps their order. The answer below does not wait for
        // it, so the page may get it before, between or after the events. The window is captured
        // by reference and must outlive the task.
        app_.workers.post([&window = app_.window, name = args.value("name", std::string()),
                           payloads = args.value("payloads", nlohmann::json::array())] {
            for (const auto& payload : payloads) {
                window.emit(name, payload);
            }
        });
        request.reply.resolve(nullptr);
    } else if (cmd == "test_message") {
        const MessageDialogContent content = message_content(args);
        if (args.value("blocking", false)) {
            // show_blocking returns only with the user's answer, so it runs on a worker and takes
            // the reply along.
            app_.workers.post([&dialogs = app_.dialogs, content, reply = request.reply] {
                reply.resolve(dialogs.show_blocking(content));
            });
        } else {
            // Reports the thread the callback ran on together with the answer, so a test can check
            // both.
            app_.dialogs.show(content, [&window = app_.window](bool answer) {
                window.emit("test_dialog_answer", {{"answer", answer}, {"main_thread", gtk::on_main_thread()}});
            });
            request.reply.resolve(nullptr);
        }
    } else if (cmd == "test_save_file" || cmd == "test_open_file") {
        // The filters and the name are read while the lambda is being built, on the delivering
        // thread, so the worker never touches args.
        app_.workers.post([&files = app_.files, save = cmd == "test_save_file", filters = file_filters(args),
                           name = args.value("name", std::string()), reply = request.reply] {
            reply.resolve(path_or_null(save ? files.save_file(filters, name) : files.open_file(filters)));
        });
    } else if (cmd == "test_dialogs") {
        request.reply.resolve(gtk::call_on_main([] { return describe_dialogs(); }));
    } else if (cmd == "test_respond") {
        // args can be captured by reference because the call hands back what respond returned, and
        // so has to wait for it.
        request.reply.resolve(gtk::call_on_main([&args] { return respond(args); }));
    } else if (cmd == "test_open_url") {
        request.reply.resolve(app_.opener.open(args.value("url", std::string())));
    } else if (cmd == "test_set_theme") {
        // Changes the desktop theme as the user would, through GTK's settings.
        const std::string name = args.value("theme", std::string("Adwaita"));
        gtk::call_on_main([&name] {
            g_object_set(gtk_settings_get_default(), "gtk-theme-name", name.c_str(), nullptr);
        });
        request.reply.resolve(nullptr);
    } else if (cmd == "test_theme") {
        request.reply.resolve(theme_name(request.window->theme()));
    } else if (cmd == "test_stats") {
        const Memory memory = tree_memory();
        request.reply.resolve({{"process_start_epoch_ms", process_start_epoch_ms()},
                               {"rss_kb", memory.rss_kb},
                               {"pss_kb", memory.pss_kb}});
    } else {
        // The reply is left untouched, so the caller can offer the request to another handler, as
        // BothHandlers does.
        return false;
    }
    return true;
}

} // namespace brinvex_configurator::platform::e2e
