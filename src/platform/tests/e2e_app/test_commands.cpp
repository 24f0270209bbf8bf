#include "src/platform/tests/e2e_app/test_commands.hpp"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include <boost/asio/post.hpp>
#include <unistd.h>

namespace brinvex_configurator::platform::e2e {

namespace {

// Milliseconds since this process started, from the kernel's record of the start.
long long ms_since_process_start() {
    std::ifstream stat("/proc/self/stat");
    std::ostringstream buffer;
    buffer << stat.rdbuf();
    const std::string text = buffer.str();
    std::istringstream rest(text.substr(text.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 22 && rest >> field; ++i) {
    }
    const double start_s = std::stod(field) / static_cast<double>(sysconf(_SC_CLK_TCK));
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double now_s = static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
    return static_cast<long long>((now_s - start_s) * 1000.0);
}

// Resident memory of this process and of all its descendants (the web engine's processes).
long long tree_rss_kb() {
    std::map<int, int> parent;
    std::map<int, long long> rss;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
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
    long long total = 0;
    for (const auto& [pid, kb] : rss) {
        for (int p = pid; p > 1; p = parent.count(p) ? parent[p] : 0) {
            if (p == self) {
                total += kb;
                break;
            }
        }
    }
    return total;
}

} // namespace

bool TestCommands::invoke(Request& request) {
    long long unset = -1;
    first_request_ms_.compare_exchange_strong(unset, ms_since_process_start());
    const std::string& cmd = request.command;
    const nlohmann::json& args = request.args;
    if (cmd == "test_echo") {
        request.reply.resolve(args);
    } else if (cmd == "test_later") {
        const int ms = args.value("ms", 0);
        boost::asio::post(app_.workers, [reply = request.reply, ms, value = args.value("value", nlohmann::json())] {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            reply.resolve(value);
        });
    } else if (cmd == "test_fail") {
        request.reply.reject(args.value("error", nlohmann::json("failed")));
    } else if (cmd == "test_drop") {
        request.reply = Reply(); // dropping the last copy answers with the dropped-reply failure
    } else if (cmd == "test_emit") {
        boost::asio::post(app_.workers, [&window = app_.window, name = args.value("name", std::string()),
                                         payloads = args.value("payloads", nlohmann::json::array())] {
            for (const auto& payload : payloads) {
                window.emit(name, payload);
            }
        });
        request.reply.resolve(nullptr);
    } else if (cmd == "test_theme") {
        request.reply.resolve(theme_name(request.window->theme()));
    } else if (cmd == "test_stats") {
        request.reply.resolve({{"first_request_ms", first_request_ms_.load()}, {"rss_kb", tree_rss_kb()}});
    } else {
        return false;
    }
    return true;
}

} // namespace brinvex_configurator::platform::e2e
