/*
 * Brings the program up step by step, then runs the window until it ends. The steps in run_program
 * build on each other: the application context supplies the identifier, the identifier names the
 * single-instance lock and the log folder, and a start that goes on then opens the log. A second
 * start leaves early after passing its arguments to the first. Once the window exists,
 * RunningHandler passes requests to the real command handler, while write_glib_record carries
 * GLib's messages to the log and fatal ones to fatal_error.
 */
#include "src/main/program.hpp"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include <glib.h>
#include <unistd.h>

#include "brinvex/src/log.hpp"
#include "src/app_context/app_context.hpp"
#include "src/main/fatal_error.hpp"
#include "src/main/logging.hpp"
#include "src/main/single_instance.hpp"

namespace brinvex_configurator::main {

namespace {

// GLib's and GTK's messages go to the log under the event loop's target.
GLogWriterOutput write_glib_record(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer) {
    const char* domain = "GLib";
    const char* message = "";
    for (gsize i = 0; i < count; ++i) {
        // A negative length marks a zero-terminated string. A field with an explicit length need
        // not end in a zero, so it is passed over and the default stays.
        if (std::strcmp(fields[i].key, "MESSAGE") == 0 && fields[i].length < 0) {
            message = static_cast<const char*>(fields[i].value);
        } else if (std::strcmp(fields[i].key, "GLIB_DOMAIN") == 0 && fields[i].length < 0) {
            domain = static_cast<const char*>(fields[i].value);
        }
    }
    // The most severe flag decides, since the bits are tested from the top; message and info
    // levels both become info.
    const spdlog::level::level_enum spd = (level & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL)) != 0 ? spdlog::level::err
                                          : (level & G_LOG_LEVEL_WARNING) != 0                     ? spdlog::level::warn
                                          : (level & G_LOG_LEVEL_DEBUG) != 0                       ? spdlog::level::debug
                                                                                                   : spdlog::level::info;
    brinvex::logger(kEventLoopTarget)->log(spd, "{}: {}", domain, message);
    // GLib would end the process after this record with a trap, and the user would not learn why; the
    // caller may not go on either (g_error never returns). The handler's dialog runs its loop from
    // inside GLib's call, which this thread never leaves.
    if ((level & (G_LOG_FLAG_FATAL | G_LOG_LEVEL_ERROR)) != 0) {
        fatal_error(glib_failure_text(domain, message));
    }
    return G_LOG_WRITER_HANDLED;
}

std::string working_folder() {
    std::string buffer(4096, '\0');
    // ERANGE means the path did not fit, so the buffer doubles from 4096 to 8192 and so on;
    // another error gives an empty folder.
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) {
            return {};
        }
        buffer.resize(buffer.size() * 2);
    }
    // Read as a C string to drop the unused zeros behind the path.
    return buffer.c_str();
}

// Hands the process's destiny to the fatal-error handler while the handler it wraps exists: its
// destruction comes before the dialogs go.
class RunningHandler final : public platform::CommandHandler {
public:
    explicit RunningHandler(std::unique_ptr<platform::CommandHandler> inner) : inner_(std::move(inner)) {}
    ~RunningHandler() override { release_fatal_dialogs(); }
    RunningHandler(const RunningHandler&) = delete;
    RunningHandler& operator=(const RunningHandler&) = delete;

    bool invoke_in_place(platform::Request& request) override { return inner_->invoke_in_place(request); }
    bool invoke(platform::Request& request) override { return inner_->invoke(request); }

private:
    std::unique_ptr<platform::CommandHandler> inner_;
};

}  // namespace

int run_program(int argc, char** argv, const CommandsStart& start_commands,
                const std::function<void(platform::AppContext&)>& adjust_context) {
    install_startup_failure_handler();
    const spdlog::level::level_enum level = log_level_from(platform::process_env("LOG_LEVEL"));
    const auto make_handler = start_commands();
    if (!make_handler) {
        std::fprintf(stderr, "the program cannot start: %s\n", make_handler.error().c_str());
        return platform::gtk::kStartFailedStatus;
    }
    platform::gtk::WebViewOptions options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--automation") == 0) {
            options.automation = true;
        }
    }
    platform::AppContext context = build_app_context_on_thread();
    if (adjust_context) {
        adjust_context(context);
    }
    // Points into context, so it is taken only after adjust_context has had its say.
    const std::string& identifier = context.identity.identifier;

    // A later start hands over before its own log is touched.
    std::optional<SingleInstance> instance;
    // Trouble with the instance check does not stop the program. The reason is kept here until the
    // log exists and is then written as a warning.
    std::string instance_problem;
    if (auto dir = runtime_dir(identifier)) {
        if (auto claimed = SingleInstance::claim(*dir, identifier); !claimed) {
            instance_problem = claimed.error();
        } else if (!claimed->first()) {
            const SecondStart start{std::vector<std::string>(argv, argv + argc), working_folder()};
            if (auto handed = claimed->hand_over(start); !handed) {
                std::fprintf(stderr, "%s is running already, and %s\n", context.identity.product_name.c_str(),
                             handed.error().c_str());
                return platform::gtk::kStartFailedStatus;
            }
            return 0;
        } else {
            // Held until run_program returns: destroying it stops the listener and frees the lock
            // for a later start.
            instance.emplace(std::move(*claimed));
        }
    } else {
        instance_problem = dir.error();
    }

    const platform::AppPaths paths = platform::app_paths_for(identifier);
    if (auto logging = install_logging(level, paths.log_dir); !logging) {
        std::fprintf(stderr, "running the application failed: %s\n", logging.error().c_str());
        return platform::gtk::kStartFailedStatus;
    }
    // Set after the sinks are in place, so GLib's records have somewhere to go. GLib accepts a
    // writer function once per process.
    g_log_set_writer_func(write_glib_record, nullptr, nullptr);
    if (instance) {
        // Runs on the listener's thread with its own copy of the package name. The flush is needed
        // because standard output may be buffered when it is not a terminal.
        instance->serve([package = context.package.name](const SecondStart& start) {
            std::printf("%s\n", second_start_line(package, start).c_str());
            std::fflush(stdout);
        });
    } else {
        brinvex::logger(kAppTarget)->warn("a second start of the program cannot be noticed: {}", instance_problem);
    }

    return platform::gtk::run_shell(argc, argv, context, options, [&make_handler](platform::AppHandle& app) {
        // Installed before the command handler is made, so a fatal error while making it can
        // already use the dialogs.
        install_fatal_error_handler(app.dialogs);
        return std::make_unique<RunningHandler>((*make_handler)(app));
    });
}

}  // namespace brinvex_configurator::main
