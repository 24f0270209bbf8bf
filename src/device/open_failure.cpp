/*
 * Turns a failed open into one helpful log line when the cause is a missing access right. The
 * reporting function finds the system error by probing the path, lets the text function decide
 * whether it is worth a message, and then logs it unless that path was already reported.
 */
#include "src/device/open_failure.hpp"

#include <cerrno>
#include <mutex>
#include <set>

#include <fmt/format.h>
#include <unistd.h>

#include "brinvex/src/log.hpp"

namespace brinvex_configurator::device {

std::optional<std::string> permission_problem(const std::string& path, unsigned short vendor_id,
                                              unsigned short product_id, int error_number) {
    // Both conditions must hold: ENOENT or EBUSY on our own vendor's device gives no text, and
    // neither does EACCES on another vendor's.
    if (vendor_id != kOurVendorId || (error_number != EACCES && error_number != EPERM)) {
        return std::nullopt;
    }
    return fmt::format("the device {:04x}:{:04x} at {} cannot be opened: this user has no access right to it. "
                       "Install the udev rule that comes with the program (see the README), then plug the "
                       "device in again",
                       vendor_id, product_id, path);
}

void report_open_failure(const std::string& path, unsigned short vendor_id, unsigned short product_id) {
    if (path.empty() || vendor_id != kOurVendorId) {
        return;
    }
    // The library keeps no reason; asking the file system gives it.
    const int error_number = ::access(path.c_str(), R_OK | W_OK) == 0 ? 0 : errno;
    const auto text = permission_problem(path, vendor_id, product_id, error_number);
    if (!text) {
        return;
    }
    // Shared by all callers for the whole run. A path enters the set only once there is a text, so
    // an earlier failure for another reason does not use up its warning.
    static std::mutex mutex;
    static std::set<std::string> reported;
    {
        const std::lock_guard lock(mutex);
        if (!reported.insert(path).second) {
            return;
        }
    }
    brinvex::logger("brinvex_configurator")->warn("{}", *text);
}

}  // namespace brinvex_configurator::device
