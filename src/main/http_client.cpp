/*
 * Runs one blocking libcurl transfer per call and gives back either the reply's body or one line
 * of failure text. The constructor does libcurl's process-wide start once, and each get then makes
 * its own handle and buffers, so calls share nothing but the time-out. During the transfer libcurl
 * hands the arriving bytes to append_body, which gathers them in a Body and stops the transfer at
 * the size limit.
 */
#include "src/main/http_client.hpp"

#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include <curl/curl.h>

namespace brinvex_configurator::main {

namespace {

struct Body {
    std::string bytes;
    std::size_t max = 0;
    bool too_large = false;
};

std::size_t append_body(char* data, std::size_t size, std::size_t count, void* out) {
    auto& body = *static_cast<Body*>(out);
    const std::size_t n = size * count;
    // The stored size never exceeds max, so the subtraction cannot wrap. With max 10 and 8 bytes
    // stored, a piece of 2 is taken and a piece of 3 refused.
    if (n > body.max - body.bytes.size()) {
        body.too_large = true;
        return 0; // ends the transfer
    }
    body.bytes.append(data, n);
    return n;
}

}  // namespace

HttpClient::HttpClient(std::chrono::milliseconds total_timeout) : timeout_(total_timeout) {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

brinvex::Result<std::string, std::string> HttpClient::get(const std::string& url, std::size_t max_body) const {
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) {
        return brinvex::make_unexpected(std::string("cannot start an HTTP request"));
    }
    CURL* h = curl.get();
    Body body{{}, max_body, false};
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout_.count()));
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);  // several threads; the time-out must not use signals
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, append_body);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error);
    const CURLcode code = curl_easy_perform(h);
    // Comes before the code check: the refused write also makes libcurl report an error, whose
    // text would hide the real reason.
    if (body.too_large) {
        return brinvex::make_unexpected("the reply is larger than " + std::to_string(max_body) + " bytes");
    }
    if (code != CURLE_OK) {
        return brinvex::make_unexpected(std::string(error[0] != '\0' ? error : curl_easy_strerror(code)));
    }
    return std::move(body.bytes);
}

}  // namespace brinvex_configurator::main
