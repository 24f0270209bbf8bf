/*
 * Translates device descriptions in text form into setups and holds the table of known device
 * families. A list is cut at commas, each entry at its first plus sign and then at the at sign,
 * and the tag is looked up in the table, which also supplies the default version. Options are
 * applied from left to right, and the first invalid part throws.
 */
#include "device_setup.hpp"

#include <array>
#include <limits>
#include <stdexcept>

#include "setting_text.hpp"

namespace hidsim {
namespace {

// The one place that ties a family to its tag, ids and names. A new family needs a row and a
// larger array size here, and its tag in the error text of parse_device_setup, which is written
// out by hand.
constexpr std::array<FamilyInfo, 7> families{{
    {Family::Pad4k, "4k", 0xFE07, "Brinvex", "Brinvex", "0.1.1", false},
    {Family::SeV2, "3k", 0xFE17, "Brinvex SE v2", "Brinvex SE v2", "0.1.1", false},
    {Family::SeV21, "21se", 0xFB03, "Brinvex SE v2.1", "Brinvex SE v2.1", "0.1.2", false},
    {Family::Keyboard, "kb", 0xFB01, "Tamsel", "Tamsel", "0.1.3", false},
    {Family::V3, "v3", 0xFB02, "BrinvexV3", "BrinvexV3", "0.1.3", false},
    {Family::PadBootLoader, "iap", 0xFE08, "Brinvex", "Brinvex IAP", "IAP", true},
    {Family::KeyboardBootLoader, "kb-iap", 0xFA00, "Tamsel", "Tamsel IAP", "IAP", true},
}};

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n')) {
    text.remove_prefix(1);
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' ||
                           text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

// Whether a value is present is part of the match: "fresh=1" and a bare "serial" both end in the
// error branch. An option given twice keeps the later value.
void apply_option(DeviceSetup& setup, std::string_view option) {
  const auto [name, value] = split_setting(option);
  if (name == "fresh" && !value) {
    setup.fresh = true;
  } else if (name == "single" && !value) {
    setup.single = true;
  } else if (name == "serial" && value) {
    setup.serial = std::string(*value);
  } else if (name == "cal" && value) {
    const auto ms = parse_unsigned(*value, std::numeric_limits<unsigned>::max());
    if (!ms) {
      throw std::invalid_argument("calibration time is not a number of milliseconds: " + std::string(*value));
    }
    setup.calibration = std::chrono::milliseconds(*ms);
  } else {
    throw std::invalid_argument("unknown device option '" + std::string(option) +
                                "' (known: fresh, single, serial=TEXT, cal=MS)");
  }
}

}  // namespace

const FamilyInfo& family_info(Family family) {
  for (const auto& info : families) {
    if (info.family == family) {
      return info;
    }
  }
  // Each of the seven Family values has a row, so this serves only a value outside the
  // enumeration, for which a reference must still be returned.
  return families[0];
}

std::optional<Family> family_from_tag(std::string_view tag) {
  for (const auto& info : families) {
    if (info.tag == tag) {
      return info.family;
    }
  }
  return std::nullopt;
}

// Only Keyboard has a boot loader of its own; V3 shares that of the pads.
Family boot_loader_of(Family family) {
  return family == Family::Keyboard ? Family::KeyboardBootLoader : Family::PadBootLoader;
}

// Not the inverse of boot_loader_of: SeV2 leads to PadBootLoader, and PadBootLoader leads back to
// Pad4k. Where the original family matters, it has to be kept elsewhere.
Family firmware_of_boot_loader(Family boot_loader) {
  return boot_loader == Family::KeyboardBootLoader ? Family::Keyboard : Family::Pad4k;
}

DeviceSetup parse_device_setup(std::string_view text) {
  text = trim(text);
  const auto plus = text.find('+');
  // Without a plus sign the count is npos, and substr then takes the whole text.
  auto head = text.substr(0, plus);
  auto options = plus == std::string_view::npos ? std::string_view{} : text.substr(plus + 1);
  const auto at = head.find('@');
  const auto tag = head.substr(0, at);
  const auto family = family_from_tag(tag);
  if (!family) {
    throw std::invalid_argument("unknown device '" + std::string(tag) +
                                "' (known: 4k, 3k, 21se, kb, v3, iap, kb-iap)");
  }
  DeviceSetup setup;
  setup.family = *family;
  setup.version = std::string(family_info(*family).default_version);
  if (at != std::string_view::npos) {
    const auto version = head.substr(at + 1);
    if (version.empty()) {
      throw std::invalid_argument("empty firmware version in '" + std::string(text) + "'");
    }
    setup.version = std::string(version);
  }
  // Each pass takes the text up to the next plus sign, so an option value cannot contain one. A
  // plus sign at the very end leaves no text and adds no option.
  while (plus != std::string_view::npos && !options.empty()) {
    const auto next = options.find('+');
    apply_option(setup, options.substr(0, next));
    if (next == std::string_view::npos) {
      break;
    }
    options.remove_prefix(next + 1);
  }
  return setup;
}

// "kb, ,v3" yields two setups, and a text of blanks alone yields none. The split at commas comes
// first, so a serial cannot contain one.
std::vector<DeviceSetup> parse_device_list(std::string_view text) {
  std::vector<DeviceSetup> setups;
  while (true) {
    const auto comma = text.find(',');
    const auto entry = trim(text.substr(0, comma));
    if (!entry.empty()) {
      setups.push_back(parse_device_setup(entry));
    }
    if (comma == std::string_view::npos) {
      break;
    }
    text.remove_prefix(comma + 1);
  }
  return setups;
}

}  // namespace hidsim
