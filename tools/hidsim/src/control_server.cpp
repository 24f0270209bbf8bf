/*
 * Serves text commands over a unix socket from a background thread. Startup checks the path, binds
 * and listens, then hands the listening socket to a loop that accepts one connection at a time,
 * checks the peer's user, runs the command on the bus and sends the answer. Setup errors go to
 * stderr and end the startup without an exception.
 */
#include "control_server.hpp"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

#include "bus.hpp"
#include "commands.hpp"

namespace hidsim {
namespace {

constexpr std::size_t max_command = 4096;

// Reads byte by byte up to the newline, which is dropped. End of input, an error, two seconds
// without data or a full 4096 bytes end the line too, and what has arrived by then is returned as
// the command.
std::string read_line(int fd) {
  std::string line;
  char c = 0;
  while (line.size() < max_command) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 2000) <= 0) {
      break;
    }
    const auto n = ::read(fd, &c, 1);
    if (n <= 0 || c == '\n') {
      break;
    }
    line.push_back(c);
  }
  return line;
}

// Asks the kernel for the peer's credentials, not the client. If the lookup fails, the peer counts
// as another user.
bool same_user(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

void serve(int listener) {
  while (true) {
    const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR) {
        continue;
      }
      return;
    }
    std::string answer;
    if (same_user(fd)) {
      // The line is read only after the user check, so nothing sent by another user is parsed.
      // run_command does the locking, and the bus is not locked while the line is being read.
      answer = run_command(Bus::get(), read_line(fd));
    } else {
      answer = "error: the control socket serves only its own user\n";
    }
    const char* data = answer.data();
    std::size_t left = answer.size();
    while (left > 0) {
      // MSG_NOSIGNAL turns a client that has hung up into an error return; SIGPIPE would by
      // default end the process. A send may take only part of the data, hence the loop.
      const auto n = ::send(fd, data, left, MSG_NOSIGNAL);
      if (n <= 0) {
        break;
      }
      data += n;
      left -= static_cast<std::size_t>(n);
    }
    ::close(fd);
  }
}

}  // namespace

void start_control_server(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // An equal length is refused as well, because the copy below needs one more byte for the
  // terminating zero.
  if (path.size() >= sizeof address.sun_path) {
    std::fprintf(stderr, "hidsim: HIDSIM_CONTROL path is too long: %s\n", path.c_str());
    return;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  // A socket left behind by an earlier run is replaced; any other file is left alone.
  struct stat existing{};
  // lstat does not follow a symbolic link, so a link counts as no socket and is kept, even when it
  // points to one.
  if (::lstat(path.c_str(), &existing) == 0) {
    if (!S_ISSOCK(existing.st_mode)) {
      std::fprintf(stderr, "hidsim: HIDSIM_CONTROL names a file that is no socket: %s\n", path.c_str());
      return;
    }
    ::unlink(path.c_str());
  }
  const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener < 0) {
    std::fprintf(stderr, "hidsim: cannot create the control socket: %s\n", std::strerror(errno));
    return;
  }
  // Peers are checked by user id as well, so the short time before the chmod opens no door.
  if (::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::chmod(path.c_str(), 0600) != 0 || ::listen(listener, 8) != 0) {
    std::fprintf(stderr, "hidsim: cannot listen on %s: %s\n", path.c_str(), std::strerror(errno));
    ::close(listener);
    return;
  }
  // From here on the thread owns the listener, and the caller returns at once.
  std::thread(serve, listener).detach();
}

}  // namespace hidsim
