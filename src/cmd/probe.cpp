/*
 * Turns a matched HID record into debug log lines or a boot-loader entry. Log text goes through
 * `lossy_utf8`, which copies valid runs and replaces each fault, while the boot-loader check
 * compares ids and opens nothing.
 */
#include "src/cmd/probe.hpp"

#include <span>

#include "brinvex/src/log.hpp"
#include "brinvex/src/utf8.hpp"

namespace brinvex_configurator::cmd {

namespace {

// The bytes as UTF-8, each invalid sequence replaced by U+FFFD.
std::string lossy_utf8(std::string_view bytes) {
    std::string out;
    auto rest = std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    while (true) {
        const auto fault = brinvex::find_utf8_fault(rest);
        if (!fault) {
            out.append(reinterpret_cast<const char*>(rest.data()), rest.size());
            return out;
        }
        out.append(reinterpret_cast<const char*>(rest.data()), fault->valid_up_to);
        out += "\xEF\xBF\xBD";
        // With `valid_up_to` 3 and `error_len` 1 the skip is 4. Without an `error_len` the whole
        // remainder counts as one fault, which leaves an empty span.
        const std::size_t skip = fault->valid_up_to + fault->error_len.value_or(rest.size() - fault->valid_up_to);
        rest = rest.subspan(skip);
    }
}

}  // namespace

void log_probed(std::string_view log_target, const HidRecord& record) {
    auto log = brinvex::logger(std::string(log_target));
    // The arguments below are built before `debug` is called, so this return spares the path
    // conversion and `record.debug()` when the level is off.
    if (!log->should_log(spdlog::level::debug)) return;
    log->debug("Name: {}", record.product_string.value_or(""));
    log->debug("Manufacturer: {}", record.manufacturer_string.value_or(""));
    log->debug("Addr: {}", lossy_utf8(record.path));
    log->debug("{}", record.debug());
}

std::optional<ScannedDevice> probe_boot_loader(const HidRecord& record, std::uint16_t product_id,
                                               std::string_view name) {
    if (record.vendor_id != kVendorId || record.product_id != product_id) return std::nullopt;
    return ScannedDevice{std::string(name), "IAP", std::nullopt, record};
}

}  // namespace brinvex_configurator::cmd
