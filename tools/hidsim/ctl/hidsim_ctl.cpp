// hidsim-ctl: sends one command to a program running on simulated devices, through the control
// socket that program's HIDSIM_CONTROL names, and prints the answer.

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: hidsim-ctl [--socket PATH] COMMAND [ARGUMENT...]\n"
               "The socket defaults to $HIDSIM_CONTROL. 'hidsim-ctl help' lists the commands.\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string socket_path;
  if (const char* env = std::getenv("HIDSIM_CONTROL"); env != nullptr) {
    socket_path = env;
  }
  int first = 1;
  // The option counts only as the first argument with a value after it, and it then overrides the
  // environment variable; the command starts at argv[3].
  if (argc > 2 && std::strcmp(argv[1], "--socket") == 0) {
    socket_path = argv[2];
    first = 3;
  }
  if (first >= argc || socket_path.empty()) {
    return usage();
  }
  std::string line;
  // Arguments are joined by single spaces, so shell quoting is lost: "a b" as one argument and a b
  // as two send the same line.
  for (int i = first; i < argc; ++i) {
    line += (i > first ? " " : "") + std::string(argv[i]);
  }
  line += "\n";

  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path must also hold the terminating NUL that the memcpy below copies, so a path exactly as
  // long as the array is already refused.
  if (socket_path.size() >= sizeof address.sun_path) {
    std::fprintf(stderr, "hidsim-ctl: socket path too long\n");
    return 1;
  }
  std::memcpy(address.sun_path, socket_path.c_str(), socket_path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    std::fprintf(stderr, "hidsim-ctl: cannot reach %s: %s (is the program running with HIDSIM_CONTROL set?)\n",
                 socket_path.c_str(), std::strerror(errno));
    return 1;
  }
  // MSG_NOSIGNAL turns a peer that has closed into an error return; without it SIGPIPE would end
  // the process before the message below.
  if (::send(fd, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size())) {
    std::fprintf(stderr, "hidsim-ctl: cannot send the command\n");
    return 1;
  }
  std::string answer;
  char buffer[4096];
  // The answer carries no length: it is complete when the other side closes the connection and
  // read returns 0.
  while (true) {
    const auto n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) {
      break;
    }
    answer.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  std::fputs(answer.c_str(), stdout);
  return answer.rfind("error:", 0) == 0 ? 1 : 0;
}
