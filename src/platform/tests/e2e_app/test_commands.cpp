#include "src/platform/tests/e2e_app/test_commands.hpp"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include <boost/asio/post.hpp>
#include <unistd.h>

namespace brinvex_configurator::platform::e2e {

namespace {

// When this process started, in milliseconds since the epoch (the kernel keeps it in clock ticks
// after boot, so it is exact to 10 ms).
long long process_start_epoch_ms() {
    std::ifstream stat("/proc/self/stat");
    std::ostringstream buffer;
    buffer << stat.rdbuf();
    const std::string text = buffer.str();
    std::istringstream rest(text.substr(text.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 22 && rest >> field; ++i) {
    }
    const double ticks = std::stod(field);
    std::ifstream proc_stat("/proc/stat");
    std::string line;
    double boot_s = 0;
    while (std::getline(proc_stat, line)) {
        if (line.rfind("btime ", 0) == 0) {
            boot_s = std::stod(line.substr(6));
        }
    }
    return static_cast<long long>((boot_s + ticks / static_cast<double>(sysconf(_SC_CLK_TCK))) * 1000.0);
}

struct Memory {
    long long rss_kb = 0;
    long long pss_kb = 0; // shared pages counted once across the processes
};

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
    Memory total;
    for (const auto& [pid, kb] : rss) {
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

} // namespace

bool TestCommands::invoke(Request& request) {
    const std::string& cmd = request.command;
    const nlohmann::json& args = request.args;
    if (cmd == "test_echo") {
        request.reply.resolve(args);
    } else if (cmd == "test_block") {
        // Holds the delivering thread, as a synchronous device command does.
        std::this_thread::sleep_for(std::chrono::milliseconds(args.value("ms", 0)));
        request.reply.resolve(nullptr);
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
        const Memory memory = tree_memory();
        request.reply.resolve({{"process_start_epoch_ms", process_start_epoch_ms()},
                               {"rss_kb", memory.rss_kb},
                               {"pss_kb", memory.pss_kb}});
    } else {
        return false;
    }
    return true;
}

} // namespace brinvex_configurator::platform::e2e
