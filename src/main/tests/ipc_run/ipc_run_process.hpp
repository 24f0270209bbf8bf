/*
 * Spawns the program at IPC_RUN_PATH with its standard input and output on two pipes, writes a
 * request as one line of JSON and parses each line that comes back. Reading goes through
 * next_line, which cuts lines out of buffer_. What answer reads past is sorted into events_ and
 * pending_, so answers can be collected in another order than they arrive. finish closes the
 * input, so nothing can be sent after it.
 */
#pragma once
// Runs tools/ipc-run as a child process and talks to it a line at a time.

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace brinvex_configurator::main::testing {

// Owns the child process and one end of each pipe. There is no locking, so calls on one object
// must not overlap.
class IpcRunProcess {
public:
    // `env` is added to this process's environment (a value replaces one of the same name).
    explicit IpcRunProcess(const std::map<std::string, std::string>& env) {
        int in[2];
        int out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) {
            throw std::runtime_error("pipe");
        }
        std::vector<std::string> entries;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry(*e);
            // The name is the part before the first '='. With A=1 in `env`, an inherited "A=0" is
            // left out here, so the child gets a single A.
            if (!env.contains(entry.substr(0, entry.find('=')))) {
                entries.push_back(entry);
            }
        }
        for (const auto& [name, value] : env) {
            entries.push_back(name + "=" + value);
        }
        std::vector<char*> envp;
        // The pointers are taken only once `entries` is complete, as a later push_back could move
        // the strings and leave them dangling.
        for (auto& entry : entries) {
            envp.push_back(entry.data());
        }
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        // The originals are closed after the dup2 steps have copied them. With in[1] still open in
        // the child, it would hold a writer to its own input and never see that input end.
        for (int fd : {in[0], in[1], out[0], out[1]}) {
            posix_spawn_file_actions_addclose(&actions, fd);
        }
        char* argv[] = {const_cast<char*>(IPC_RUN_PATH), nullptr};
        // posix_spawn returns the error number itself, 0 for success, and takes the path as it is,
        // without a PATH search.
        const int spawned = posix_spawn(&pid_, IPC_RUN_PATH, &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        to_child_ = in[1];
        from_child_ = out[0];
        if (spawned != 0) {
            throw std::runtime_error("cannot start " + std::string(IPC_RUN_PATH));
        }
    }
    // finish sets pid_ to -1, so a child already waited for is not waited for again. It leaves
    // from_child_ open, which is why that is closed here.
    ~IpcRunProcess() {
        if (pid_ > 0) {
            finish();
        }
        if (from_child_ >= 0) {
            ::close(from_child_);
        }
    }
    IpcRunProcess(const IpcRunProcess&) = delete;
    IpcRunProcess& operator=(const IpcRunProcess&) = delete;

    void send_line(const std::string& line) {
        const std::string text = line + "\n";
        std::size_t done = 0;
        while (done < text.size()) {
            // write may take only part of the text; the next round goes on after the `done` bytes
            // already taken.
            const ssize_t n = ::write(to_child_, text.data() + done, text.size() - done);
            if (n <= 0) {
                throw std::runtime_error("ipc-run stopped reading");
            }
            done += static_cast<std::size_t>(n);
        }
    }

    void send(const nlohmann::json& id, const std::string& command, const nlohmann::json& args) {
        send_line(nlohmann::json{{"id", id}, {"cmd", command}, {"args", args}}.dump());
    }

    // The next line written, or null after 30 s without one (a guard against a hang, not a measure).
    nlohmann::json next_line() {
        for (;;) {
            // One read can bring several lines or part of one: after "1\n2\n3" two calls return 1
            // and 2 without reading, and "3" stays until its newline arrives.
            if (const auto end = buffer_.find('\n'); end != std::string::npos) {
                const std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                // Stored before parsing, so lines() also shows a line on which parse throws.
                lines_.push_back(line);
                return nlohmann::json::parse(line);
            }
            pollfd p{from_child_, POLLIN, 0};
            if (::poll(&p, 1, 30000) <= 0) {
                return nullptr;
            }
            char chunk[65536];
            const ssize_t n = ::read(from_child_, chunk, sizeof chunk);
            // A read of 0 is the end of the output, so null stands for that as well as for a
            // timeout.
            if (n <= 0) {
                return nullptr;
            }
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }

    // The answer to the request with `id` (lines of other answers and events met on the way are kept
    // for later); null when none came.
    nlohmann::json answer(const nlohmann::json& id) {
        // An earlier call may already have read this answer, so the kept ones are searched before
        // waiting for new lines.
        for (auto it = pending_.begin(); it != pending_.end(); ++it) {
            if ((*it)["id"] == id) {
                auto found = *it;
                pending_.erase(it);
                return found;
            }
        }
        for (;;) {
            auto line = next_line();
            if (line.is_null()) {
                return nullptr;
            }
            if (line.contains("event")) {
                events_.push_back(line);
            } else if (line["id"] == id) {
                return line;
            } else {
                pending_.push_back(line);
            }
        }
    }

    // Ids count up from 1; a test that also uses send with its own ids must pick others, or answer
    // may return the wrong line.
    nlohmann::json call(const std::string& command, const nlohmann::json& args = nlohmann::json::object()) {
        const nlohmann::json id = next_id_++;
        send(id, command, args);
        return answer(id);
    }

    // Ends the input and waits for the program; its exit status (-1 when it did not exit normally).
    int finish() {
        if (to_child_ >= 0) {
            ::close(to_child_);
            to_child_ = -1;
        }
        // The output is drained before waiting, since a child blocked on a full pipe would never
        // exit. What is left over can then be seen through events() and unclaimed().
        for (auto line = next_line(); !line.is_null(); line = next_line()) {
            (line.contains("event") ? events_ : pending_).push_back(line);
        }
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    [[nodiscard]] const std::vector<nlohmann::json>& events() const { return events_; }
    [[nodiscard]] const std::vector<nlohmann::json>& unclaimed() const { return pending_; }
    [[nodiscard]] const std::vector<std::string>& lines() const { return lines_; }

private:
    pid_t pid_ = -1;
    int to_child_ = -1;
    int from_child_ = -1;
    std::string buffer_;
    int next_id_ = 1;
    std::vector<nlohmann::json> pending_;
    std::vector<nlohmann::json> events_;
    std::vector<std::string> lines_;
};

} // namespace brinvex_configurator::main::testing
