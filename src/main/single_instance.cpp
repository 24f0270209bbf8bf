/*
 * Lets one running program per user and name hold a file lock, and lets later starts send it their
 * arguments over a Unix socket. runtime_dir supplies the folder for claim, which decides the role:
 * whoever gets the lock also binds the socket, anyone else gets an object good for hand_over.
 * serve starts a thread that accepts one connection at a time, reads a whole message, calls back
 * and answers with one byte; hand_over waits for that byte. Both roles keep their descriptors in a
 * State on the heap, whose destructor releases them in order.
 */
#include "src/main/single_instance.hpp"

#include <cerrno>
#include <chrono>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace brinvex_configurator::main {

namespace fs = std::filesystem;

namespace {

// A message of a later start is small; anything larger is not one.
constexpr std::size_t kMaxMessage = 1 << 20;
constexpr int kIoTimeoutSeconds = 2;
constexpr auto kConnectPatience = std::chrono::seconds(2);

std::string errno_text(const std::string& what) { return what + ": " + std::strerror(errno); }

void close_fd(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

// Limits each single send or receive, not the whole exchange.
bool set_timeouts(int fd) {
    const timeval tv{kIoTimeoutSeconds, 0};
    return ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) == 0 &&
           ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv) == 0;
}

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a closed peer into an error return; without it SIGPIPE could end the
        // process. send may take only part, so the loop goes on with the rest.
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The working folder and the arguments, each ended by a zero byte (which none of them can hold).
std::string encode(const SecondStart& start) {
    std::string bytes = start.cwd;
    bytes.push_back('\0');
    for (const auto& arg : start.args) {
        bytes += arg;
        bytes.push_back('\0');
    }
    return bytes;
}

// Undoes encode: the items /tmp, app and -x give cwd /tmp and args app and -x. A message cut
// inside an item lacks the final zero and is refused; that zero also lets each find below succeed.
std::optional<SecondStart> decode(std::string_view bytes) {
    if (bytes.empty() || bytes.back() != '\0') {
        return std::nullopt;
    }
    std::vector<std::string> items;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\0');
        items.emplace_back(bytes.substr(0, end));
        bytes.remove_prefix(end + 1);
    }
    SecondStart start;
    start.cwd = std::move(items.front());
    start.args.assign(std::make_move_iterator(items.begin() + 1), std::make_move_iterator(items.end()));
    return start;
}

bool socket_address(const fs::path& path, sockaddr_un& address) {
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    const std::string text = path.string();
    // Room for the ending zero is needed: on Linux sun_path holds 108 bytes, so 107 characters fit
    // and 108 do not.
    if (text.size() >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return true;
}

}  // namespace

std::string second_start_line(std::string_view package, const SecondStart& start) {
    std::string line(package);
    line += ", [";
    for (std::size_t i = 0; i < start.args.size(); ++i) {
        line += i == 0 ? "\"" : ", \"";
        for (char c : start.args[i]) {
            if (c == '\\' || c == '"') {
                line.push_back('\\');
            }
            line.push_back(c);
        }
        line.push_back('"');
    }
    line += "], ";
    line += start.cwd;
    return line;
}

brinvex::Result<fs::path, std::string> runtime_dir(const std::string& name, const platform::EnvLookup& env) {
    fs::path dir;
    if (auto xdg = env("XDG_RUNTIME_DIR"); xdg && fs::path(*xdg).is_absolute()) {
        dir = *xdg;
    } else {
        auto tmp = env("TMPDIR");
        dir = fs::path(tmp && fs::path(*tmp).is_absolute() ? *tmp : "/tmp") /
              (name + "-" + std::to_string(::geteuid()));
        if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
            return brinvex::make_unexpected(errno_text("cannot make " + dir.string()));
        }
    }
    // lstat does not follow a link, so a symbolic link in the folder's place fails the S_ISDIR
    // test.
    struct stat st {};
    if (::lstat(dir.c_str(), &st) != 0) {
        return brinvex::make_unexpected(errno_text("cannot use " + dir.string()));
    }
    // 077 covers the group and other bits: 0700 passes, while 0750 leaves 050 and is refused.
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
        return brinvex::make_unexpected(dir.string() + " is not a folder of this user's alone");
    }
    return dir;
}

struct SingleInstance::State {
    fs::path socket_path;
    bool first = false;
    int lock_fd = -1;
    int listen_fd = -1;
    int wake[2] = {-1, -1};  // written to stop the listener
    std::thread listener;

    State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    // The order matters: the listener is joined before the descriptors it uses are closed, and the
    // socket file goes before the lock.
    ~State() {
        if (listener.joinable()) {
            const char stop = 0;
            [[maybe_unused]] const ssize_t n = ::write(wake[1], &stop, 1);
            listener.join();
        }
        close_fd(wake[0]);
        close_fd(wake[1]);
        close_fd(listen_fd);
        if (first) {
            ::unlink(socket_path.c_str());  // still under the lock: no later program's socket
        }
        // Closing the descriptor drops the lock. The lock file itself stays, so later starts lock
        // the same file.
        close_fd(lock_fd);
    }

    void listen_loop(const std::function<void(SecondStart)>& on_start) const {
        for (;;) {
            // Waits without a time limit; the wake pipe is what lets the destructor end the wait.
            pollfd fds[2] = {{listen_fd, POLLIN, 0}, {wake[0], POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return;
            }
            if (fds[1].revents != 0) {
                return;
            }
            int fd = ::accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) {
                continue;
            }
            if (auto start = receive(fd)) {
                on_start(std::move(*start));
                // Sent after on_start returns, so the later start learns that its arguments were
                // handled, not merely received. A failed send is ignored: the message has been
                // used.
                [[maybe_unused]] const bool acknowledged = write_all(fd, "1");
            }
            close_fd(fd);
        }
    }

    // The message of a later start of this user, read whole, or nothing.
    static std::optional<SecondStart> receive(int fd) {
        ucred peer{};
        socklen_t size = sizeof peer;
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::geteuid() ||
            !set_timeouts(fd)) {
            return std::nullopt;
        }
        std::string bytes;
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                return std::nullopt;  // the time-out too
            }
            if (n == 0) {
                return decode(bytes);
            }
            bytes.append(buffer, static_cast<std::size_t>(n));
            // Checked after each piece, so the message can pass the limit by one buffer of 4096
            // bytes at most.
            if (bytes.size() > kMaxMessage) {
                return std::nullopt;
            }
        }
    }
};

// After a move the source holds no State, so first, serve and hand_over must not be called on it.
SingleInstance::SingleInstance(std::unique_ptr<State> state) : state_(std::move(state)) {}
SingleInstance::SingleInstance(SingleInstance&&) noexcept = default;
SingleInstance& SingleInstance::operator=(SingleInstance&&) noexcept = default;
SingleInstance::~SingleInstance() = default;

bool SingleInstance::first() const { return state_->first; }

brinvex::Result<SingleInstance, std::string> SingleInstance::claim(const fs::path& dir, const std::string& name) {
    auto state = std::make_unique<State>();
    state->socket_path = dir / (name + ".sock");
    sockaddr_un address{};
    if (!socket_address(state->socket_path, address)) {
        return brinvex::make_unexpected("the socket path " + state->socket_path.string() + " is too long");
    }
    const fs::path lock_path = dir / (name + ".lock");
    state->lock_fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (state->lock_fd < 0) {
        return brinvex::make_unexpected(errno_text("cannot open " + lock_path.string()));
    }
    if (::flock(state->lock_fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK) {
            return brinvex::make_unexpected(errno_text("cannot lock " + lock_path.string()));
        }
        return SingleInstance(std::move(state));
    }
    state->first = true;
    // A socket left by a program that ended without removing it goes; the lock keeps others away.
    ::unlink(state->socket_path.c_str());
    // From listen on, connections queue in the kernel even before serve runs, so an early later
    // start can connect and wait for its answer.
    state->listen_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (state->listen_fd < 0 || ::bind(state->listen_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(state->socket_path.c_str(), 0600) != 0 || ::listen(state->listen_fd, 8) != 0) {
        // state dies on this return, and its destructor removes the socket file and gives the lock
        // back.
        return brinvex::make_unexpected(errno_text("cannot listen on " + state->socket_path.string()));
    }
    return SingleInstance(std::move(state));
}

void SingleInstance::serve(std::function<void(SecondStart)> on_start) {
    State& s = *state_;
    if (!s.first || s.listener.joinable() || ::pipe2(s.wake, O_CLOEXEC) != 0) {
        return;
    }
    // The thread refers to the State, not to this object, so the SingleInstance may be moved while
    // it runs.
    s.listener = std::thread([&s, on_start = std::move(on_start)] { s.listen_loop(on_start); });
}

brinvex::Result<void, std::string> SingleInstance::hand_over(const SecondStart& start) const {
    sockaddr_un address{};
    // claim has already refused a path that is too long, so the result is not needed.
    socket_address(state_->socket_path, address);
    // The running program may still be between taking the lock and listening.
    const auto deadline = std::chrono::steady_clock::now() + kConnectPatience;
    int fd = -1;
    for (;;) {
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            return brinvex::make_unexpected(errno_text("cannot make a socket"));
        }
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            break;
        }
        const int error = errno;
        close_fd(fd);
        // A missing or refusing socket means not ready yet: it is tried again every 20 ms for
        // about 2 seconds. Other errors end the attempt at once.
        if ((error != ECONNREFUSED && error != ENOENT) || std::chrono::steady_clock::now() > deadline) {
            // close may have changed errno, which errno_text reads.
            errno = error;
            return brinvex::make_unexpected(errno_text("cannot reach the running program at " +
                                                       state_->socket_path.string()));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    char ack = 0;
    // shutdown ends the sending side, which tells the reader in receive that the message is
    // complete, while the way back stays open for the answer. No answer within the time-out counts
    // as a failure.
    const bool sent = set_timeouts(fd) && write_all(fd, encode(start)) && ::shutdown(fd, SHUT_WR) == 0 &&
                      ::recv(fd, &ack, 1, 0) == 1;
    close_fd(fd);
    if (!sent) {
        return brinvex::make_unexpected(std::string("the running program did not take the arguments"));
    }
    return {};
}

}  // namespace brinvex_configurator::main
