/*
 * Gathers the application's fixed data (identity, window, assets, version, icon and the platform
 * commands the page may call) into one AppContext. It can do so on the calling thread or on a
 * separate one with a chosen stack size. In the second case a Job on the caller's stack carries
 * the result back, and an empty Job after the join means that building failed.
 */
#include "src/app_context/app_context.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <stdexcept>

#include <pthread.h>

#include "src/app_context/embedded_assets.hpp"
#include "src/platform/semver.hpp"

namespace brinvex_configurator {

platform::AppContext build_app_context() {
    platform::AppContext ctx;
    ctx.identity = {kProductName, kVersion, kIdentifier};

    ctx.window.label = "main";
    ctx.window.page = "index.html";
    ctx.window.title = "Brinvex Configurator for v2";
    ctx.window.width = 800.0;
    ctx.window.height = 600.0;
    ctx.window.visible = false; // the interface sizes and shows it

    ctx.assets = platform::AssetTable(embedded_assets());

    // The package entry needs the version as numbers, while the identity keeps the text; both come
    // from kVersion and so cannot drift apart.
    const auto version = platform::parse_semver(kVersion);
    if (!version) {
        throw std::runtime_error("the built-in version does not parse");
    }
    ctx.package = {kProductName, *version, "brinvex_configurator"};
    ctx.icon = window_icon();

    // The page may call exactly these platform services, from its own pages in the window "main".
    ctx.capability.window_label = ctx.window.label;
    ctx.capability.platform_commands = {"window.set_size", "window.show", "store.load",
                                        "store.get",       "store.set",   "store.save"};
    return ctx;
}

namespace {

struct Job {
    std::optional<platform::AppContext> context;
};

// No exception may leave a thread's start function, as that would end the process through
// std::terminate. Both handlers therefore print the failure and leave the context empty for the
// waiting side to find.
void* build_thread(void* arg) {
    auto* job = static_cast<Job*>(arg);
    try {
        job->context = build_app_context();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "the generated context failed during its creation: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "the generated context failed during its creation\n");
    }
    return nullptr;
}

} // namespace

platform::AppContext build_app_context_on_thread(std::size_t stack_size) {
    Job job;
    pthread_attr_t attr;
    pthread_t thread{};
    // The pthread calls return their error code instead of setting errno, so the first failure is
    // kept in error and later passed to strerror.
    int error = pthread_attr_init(&attr);
    if (error == 0) {
        error = pthread_attr_setstacksize(&attr, stack_size);
        if (error == 0) {
            error = pthread_create(&thread, &attr, build_thread, &job);
        }
        pthread_attr_destroy(&attr);
    }
    if (error != 0) {
        // Start-up cannot go on, and nothing is set up yet to show the failure but standard error.
        std::fprintf(stderr, "unable to create thread with 8MiB stack: %s\n", std::strerror(error));
        std::exit(101);
    }
    pthread_setname_np(thread, "app-context");
    // Job lives in this frame, so the thread must have finished before the context is read or the
    // function returns.
    pthread_join(thread, nullptr);
    // build_thread has already printed the reason.
    if (!job.context) {
        std::exit(101);
    }
    return std::move(*job.context);
}

} // namespace brinvex_configurator
