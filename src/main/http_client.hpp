#pragma once
// The program's HTTP client (libcurl): every request bounded by one total time-out that covers
// connecting, sending and reading the whole reply. TLS certificates and host names are verified.
// One client serves any number of threads at once.

#include <chrono>
#include <cstddef>
#include <string>

#include "common/result.hpp"

namespace brinvex_configurator::main {

class HttpClient {
public:
    static constexpr std::chrono::milliseconds kDefaultTimeout{5000};

    explicit HttpClient(std::chrono::milliseconds total_timeout = kDefaultTimeout);

    // GET of an http or https address (redirects followed to https addresses only). Answers the body
    // of a reply of any status, or the client's one-line description of the failure. A body larger
    // than `max_body` bytes fails while it arrives, and no more of it is read.
    [[nodiscard]] brinvex::Result<std::string, std::string> get(const std::string& url, std::size_t max_body) const;

    [[nodiscard]] std::chrono::milliseconds timeout() const { return timeout_; }

private:
    std::chrono::milliseconds timeout_;
};

}  // namespace brinvex_configurator::main
