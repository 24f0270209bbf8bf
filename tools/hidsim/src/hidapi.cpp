// The hidapi C API over the simulated devices.

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <mutex>

#pragma GCC visibility push(default)
#include <hidapi/hidapi.h>
#pragma GCC visibility pop

#include "bus.hpp"

using hidsim::Bus;
using hidsim::Clock;
using hidsim::Handle;

namespace {

// Holds the error for calls that have no usable handle to store it in. Each thread has its own
// text, so a failure in one thread does not overwrite what another is about to read.
thread_local std::wstring global_error = L"Success";

// The host's opaque pointer is a Handle in disguise. It may be anything the host passes, so check
// it with Bus::known before reading through it.
Handle* handle_of(hid_device* dev) { return reinterpret_cast<Handle*>(dev); }

// Uses malloc because hid_free_enumeration releases the copy with free. The extra character is the
// terminator; the result is null when memory runs out.
wchar_t* copy_wide(const std::wstring& text) {
  auto* out = static_cast<wchar_t*>(std::malloc((text.size() + 1) * sizeof(wchar_t)));
  if (out != nullptr) {
    std::wmemcpy(out, text.c_str(), text.size() + 1);
  }
  return out;
}

hid_device_info* make_info(const hidsim::Node& node) {
  // calloc leaves unset fields zero. The entry owns copies of its strings, so it stays valid after
  // the node changes or goes away.
  auto* info = static_cast<hid_device_info*>(std::calloc(1, sizeof(hid_device_info)));
  if (info == nullptr) {
    return nullptr;
  }
  info->path = strdup(node.path.c_str());
  info->vendor_id = hidsim::vendor_id;
  info->product_id = node.product_id;
  info->serial_number = copy_wide(node.serial);
  info->release_number = node.release_number;
  info->manufacturer_string = copy_wide(node.manufacturer);
  info->product_string = copy_wide(node.product);
  info->usage_page = node.usage_page;
  info->usage = node.usage;
  info->interface_number = node.interface_number;
  info->next = nullptr;
  info->bus_type = HID_API_BUS_USB;
  return info;
}

// Checks a handle the host passed in; false (with a violation) for one it must not use.
bool usable(Bus& bus, Handle* handle, const char* call) {
  // A null handle sets the error but is no violation, unlike a foreign or closed pointer.
  if (handle == nullptr) {
    global_error = L"hid_device is NULL";
    return false;
  }
  // This must come before the first access through the pointer, which may not point to a Handle at
  // all.
  if (!bus.known(handle)) {
    bus.violation("", std::string(call) + " on a pointer that no hid_open returned");
    global_error = L"unknown device handle";
    return false;
  }
  if (handle->closed) {
    bus.violation(handle->node->path, std::string(call) + " after hid_close");
    return false;
  }
  return true;
}

int copy_string(const std::wstring& text, wchar_t* string, size_t maxlen) {
  if (string == nullptr || maxlen == 0) {
    return -1;
  }
  // maxlen counts the terminator: with maxlen 4, "abcdef" is stored as "abc". A shortened text
  // still counts as success.
  const size_t n = std::min(text.size(), maxlen - 1);
  std::wmemcpy(string, text.c_str(), n);
  string[n] = L'\0';
  return 0;
}

// Takes one report from the handle's queue. A negative time waits without limit, 0 looks once, and
// a positive one waits that many milliseconds. Returns the bytes copied, 0 when nothing came in
// time and -1 on failure. The bus lock is held throughout except while waiting on the handle.
int read_report(hid_device* dev, unsigned char* data, size_t length, int milliseconds) {
  auto& bus = Bus::get();
  std::unique_lock lock(bus.mutex);
  bus.tick();
  auto* handle = handle_of(dev);
  if (!usable(bus, handle, "read")) {
    return -1;
  }
  const auto& path = handle->node->path;
  if (data == nullptr) {
    handle->error = L"no buffer";
    return -1;
  }
  // A short buffer is noted as a violation, but the read goes on.
  if (length < 64 && handle->node->vendor) {
    bus.violation(path, "read into a buffer of " + std::to_string(length) + " bytes; reports are 64 bytes");
  }
  // Fixed once before the loop, so early wake-ups do not lengthen the time-out.
  const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds > 0 ? milliseconds : 0);
  while (true) {
    // Checked again on every round, because another thread can close the handle while the wait has
    // released the lock.
    if (handle->closed) {
      bus.violation(path, "hid_close while a read was waiting on the handle");
      return -1;
    }
    // As on hidraw: a read with a time-out polls first and fails on a device that left, a waiting
    // read still gets what was queued before it left.
    if (milliseconds >= 0 && !handle->node->present()) {
      handle->error = L"the device is no longer attached";
      return -1;
    }
    if (!handle->queue.empty()) {
      const auto report = handle->queue.front();
      handle->queue.pop_front();
      // The whole report has left the queue by now, so what does not fit is lost: a 32-byte buffer
      // gets the first half, and the next read starts with the next report.
      const size_t n = std::min(length, report.size());
      std::memcpy(data, report.data(), n);
      bus.trace.report('R', path, std::span(report.data(), n));
      return static_cast<int>(n);
    }
    // Reached by a waiting read once the queue is drained; without this check it would wait on a
    // device that is gone.
    if (!handle->node->present()) {
      handle->error = L"the device is no longer attached";
      return -1;
    }
    if (milliseconds == 0) {
      return 0;
    }
    const auto now = Clock::now();
    // Tested after the queue, so a report that arrives right at the deadline is still delivered.
    if (milliseconds > 0 && now >= deadline) {
      return 0;
    }
    // Wake now and then to run due device events (a device that restarts while being read).
    auto until = now + std::chrono::milliseconds(50);
    // With no events due, a time-out of 120 ms is waited out in steps of about 50, 50 and 20 ms.
    if (milliseconds > 0) {
      until = std::min(until, deadline);
    }
    if (const auto due = bus.next_due()) {
      // An event already overdue gives a wait that ends at once, and the tick below can run it.
      until = std::min(until, std::max(*due, now));
    }
    // Releases the bus lock while asleep, which lets other threads write, close or inject events.
    // A wake-up without cause is harmless, since the loop checks everything again.
    handle->wake.wait_until(lock, until);
    bus.tick();
  }
}

// Runs the body of an API call and turns any exception into `failure`, because none may pass
// through the C interface into the host. The type of `failure` is the body's return type, which is
// why bodies that return pointers spell theirs out.
template <typename F>
auto guarded(F&& body, decltype(body()) failure) noexcept -> decltype(body()) {
  try {
    return body();
  } catch (...) {
    global_error = L"internal error of the device simulation";
    return failure;
  }
}


// Shared body of the three string getters; `field` picks the text from the node while the lock is
// held. There is no check for presence, so the strings of a device that has left can still be
// read.
template <typename Field>
int device_string(hid_device* dev, wchar_t* string, size_t maxlen, const char* call, Field field) {
  return guarded([&] {
    auto& bus = Bus::get();
    std::lock_guard lock(bus.mutex);
    auto* handle = handle_of(dev);
    if (!usable(bus, handle, call)) {
      return -1;
    }
    return copy_string(field(*handle->node), string, maxlen);
  }, -1);
}

}  // namespace

extern "C" {

int HID_API_EXPORT HID_API_CALL hid_init(void) {
  return guarded([] {
    // Reaches for the bus once, so that a failure to get it shows up here as -1.
    Bus::get();
    return 0;
  }, -1);
}

// Nothing to undo: open handles stay as they are, and the other calls reach the bus without a new
// hid_init.
int HID_API_EXPORT HID_API_CALL hid_exit(void) { return 0; }

struct hid_device_info HID_API_EXPORT* HID_API_CALL hid_enumerate(unsigned short vendor_id,
                                                                 unsigned short product_id) {
  return guarded([&]() -> hid_device_info* {
    auto& bus = Bus::get();
    std::lock_guard lock(bus.mutex);
    // Runs due device events first, so the list shows the bus as it is now.
    bus.tick();
    hid_device_info* head = nullptr;
    // Points at the slot the next entry goes into. If make_info fails, the slot stays null and the
    // next node uses it, so the list has no gap.
    hid_device_info** tail = &head;
    for (const auto& node : bus.nodes()) {
      // An id of 0 matches anything here.
      if ((vendor_id != 0 && vendor_id != hidsim::vendor_id) ||
          (product_id != 0 && product_id != node->product_id)) {
        continue;
      }
      *tail = make_info(*node);
      if (*tail != nullptr) {
        tail = &(*tail)->next;
      }
    }
    if (head == nullptr) {
      global_error = L"No HID devices found in the system.";
    }
    return head;
  }, nullptr);
}

void HID_API_EXPORT HID_API_CALL hid_free_enumeration(struct hid_device_info* devs) {
  while (devs != nullptr) {
    // The link must be read before its entry is freed. A null list is fine and does nothing.
    auto* next = devs->next;
    std::free(devs->path);
    std::free(devs->serial_number);
    std::free(devs->manufacturer_string);
    std::free(devs->product_string);
    std::free(devs);
    devs = next;
  }
}

HID_API_EXPORT hid_device* HID_API_CALL hid_open(unsigned short vendor_id, unsigned short product_id,
                                                 const wchar_t* serial_number) {
  return guarded([&]() -> hid_device* {
    auto& bus = Bus::get();
    std::lock_guard lock(bus.mutex);
    bus.tick();
    for (const auto& node : bus.nodes()) {
      // Here 0 is no wildcard: both ids must match exactly. Without a serial number the first
      // matching node in bus order is opened, whichever interface it is.
      if (vendor_id == hidsim::vendor_id && product_id == node->product_id &&
          (serial_number == nullptr || node->serial == serial_number)) {
        return reinterpret_cast<hid_device*>(bus.open(node));
      }
    }
    global_error = L"Device with requested VID/PID/(SerialNumber) not found";
    return nullptr;
  }, nullptr);
}

HID_API_EXPORT hid_device* HID_API_CALL hid_open_path(const char* path) {
  return guarded([&]() -> hid_device* {
    auto& bus = Bus::get();
    std::lock_guard lock(bus.mutex);
    bus.tick();
    // A null path ends in the same error as an unknown one.
    if (path != nullptr) {
      for (const auto& node : bus.nodes()) {
        if (node->path == path) {
          return reinterpret_cast<hid_device*>(bus.open(node));
        }
      }
    }
    global_error = L"Failed to open a device with path: no such device";
    return nullptr;
  }, nullptr);
}

int HID_API_EXPORT HID_API_CALL hid_write(hid_device* dev, const unsigned char* data, size_t length) {
  return guarded([&]() -> int {
    auto& bus = Bus::get();
    std::lock_guard lock(bus.mutex);
    bus.tick();
    auto* handle = handle_of(dev);
    if (!usable(bus, handle, "write")) {
      return -1;
    }
    const auto& node = *handle->node;
    if (data == nullptr || length == 0) {
      handle->error = L"nothing to write";
      return -1;
    }
    // Traced before the checks below, so the trace also shows writes that a departed device or
    // another interface turns down.
    bus.trace.report('W', node.path, std::span(data, length));
    if (!node.present()) {
      handle->error = L"the device is no longer attached";
      return -1;
    }
    // Only the vendor interface takes output reports.
    if (!node.vendor) {
      handle->error = L"Broken pipe";
      return -1;
    }
    if (length != 65) {
      bus.violation(node.path, "write of " + std::to_string(length) + " bytes; output reports are 65 bytes");
    }
    // Starts zeroed, so a short write is padded with zeros; a long one is cut to 65 bytes. Both
    // are passed on after the violation.
    hidsim::OutputReport report{};
    std::memcpy(report.data(), data, std::min(length, report.size()));
    // The endpoint runs inside this call with the bus lock held, and answers through the unit as
    // its Port.
    node.unit->endpoint()->receive(report, *node.unit);
    // Reports the length the host gave, even when it was not 65.
    return static_cast<int>(length);
  }, -1);
}

int HID_API_EXPORT HID_API_CALL hid_read_timeout(hid_device* dev, unsigned char* data, size_t length,
                                                 int milliseconds) {
  // All negative times mean the same, to wait without limit.
  return guarded([&] { return read_report(dev, data, length, milliseconds < 0 ? -1 : milliseconds); }, -1);
}

int HID_API_EXPORT HID_API_CALL hid_read(hid_device* dev, unsigned char* data, size_t length) {
  return guarded([&] {
    // The flag is read in a scope of its own, so the lock is released before read_report takes it
    // again. A bad handle counts as blocking here and is then turned down by read_report.
    bool nonblocking = false;
    {
      auto& bus = Bus::get();
      std::lock_guard lock(bus.mutex);
      auto* handle = handle_of(dev);
      nonblocking = handle != nullptr && bus.known(handle) && handle->nonblocking;
    }
    return read_report(dev, data, length, nonblocking ? 0 : -1);
  }, -1);
}

int HID_API_EXPORT HID_API_CALL hid_set_nonblocking(hid_device* dev, int nonblock) {
  return guarded([&] {
    auto& bus = Bus::get();
    std::lock_guard lock(bus.mutex);
    auto* handle = handle_of(dev);
    if (!usable(bus, handle, "hid_set_nonblocking")) {
      return -1;
    }
    // Affects hid_read only; hid_read_timeout goes by its own argument.
    handle->nonblocking = nonblock != 0;
    return 0;
  }, -1);
}

// Fails in every case. A usable handle gets the error text, and for any other usable() has already
// recorded the reason.
int HID_API_EXPORT HID_API_CALL hid_send_feature_report(hid_device* dev, const unsigned char*, size_t) {
  return guarded([&] {
    auto& bus = Bus::get();
    std::lock_guard lock(bus.mutex);
    auto* handle = handle_of(dev);
    if (usable(bus, handle, "hid_send_feature_report")) {
      handle->error = L"the device has no feature reports";
    }
    return -1;
  }, -1);
}

int HID_API_EXPORT HID_API_CALL hid_get_feature_report(hid_device* dev, unsigned char*, size_t) {
  // Shares the refusal of the send call, so a violation found here carries that call's name.
  return hid_send_feature_report(dev, nullptr, 0);
}

int HID_API_EXPORT HID_API_CALL hid_get_input_report(hid_device* dev, unsigned char*, size_t) {
  return hid_send_feature_report(dev, nullptr, 0);
}

// Closing null does nothing. The checks are made here instead of in usable(), to give a foreign
// pointer and a second close their own texts. The second case relies on the bus still knowing a
// closed handle. The body returns an int only because guarded() needs a value.
void HID_API_EXPORT HID_API_CALL hid_close(hid_device* dev) {
  guarded([&] {
    if (dev == nullptr) {
      return 0;
    }
    auto& bus = Bus::get();
    std::lock_guard lock(bus.mutex);
    auto* handle = handle_of(dev);
    if (!bus.known(handle)) {
      bus.violation("", "hid_close on a pointer that no hid_open returned");
    } else if (handle->closed) {
      bus.violation(handle->node->path, "hid_close on a handle closed before");
    } else {
      bus.close(handle);
    }
    return 0;
  }, 0);
}


int HID_API_EXPORT_CALL hid_get_manufacturer_string(hid_device* dev, wchar_t* string, size_t maxlen) {
  return device_string(dev, string, maxlen, "hid_get_manufacturer_string",
                       [](const hidsim::Node& n) { return n.manufacturer; });
}

int HID_API_EXPORT_CALL hid_get_product_string(hid_device* dev, wchar_t* string, size_t maxlen) {
  return device_string(dev, string, maxlen, "hid_get_product_string",
                       [](const hidsim::Node& n) { return n.product; });
}

int HID_API_EXPORT_CALL hid_get_serial_number_string(hid_device* dev, wchar_t* string, size_t maxlen) {
  return device_string(dev, string, maxlen, "hid_get_serial_number_string",
                       [](const hidsim::Node& n) { return n.serial; });
}

struct hid_device_info HID_API_EXPORT* HID_API_CALL hid_get_device_info(hid_device* dev) {
  return guarded([&]() -> hid_device_info* {
    auto& bus = Bus::get();
    std::lock_guard lock(bus.mutex);
    auto* handle = handle_of(dev);
    if (!usable(bus, handle, "hid_get_device_info")) {
      return nullptr;
    }
    // Built on first use and kept in the handle, so later calls return the same pointer. It
    // belongs to the handle, not to the caller.
    if (handle->info == nullptr) {
      handle->info = make_info(*handle->node);
    }
    return handle->info;
  }, nullptr);
}

int HID_API_EXPORT_CALL hid_get_indexed_string(hid_device* dev, int, wchar_t*, size_t) {
  return guarded([&] {
    auto& bus = Bus::get();
    std::lock_guard lock(bus.mutex);
    auto* handle = handle_of(dev);
    if (usable(bus, handle, "hid_get_indexed_string")) {
      // Leaves the caller's buffer untouched.
      handle->error = L"hid_get_indexed_string: not supported by hidraw";
    }
    return -1;
  }, -1);
}

// Without a handle this gives the calling thread's last global error, otherwise the handle's own.
// The pointer leads into the stored string, so it holds only until that text next changes.
HID_API_EXPORT const wchar_t* HID_API_CALL hid_error(hid_device* dev) {
  if (dev == nullptr) {
    return global_error.c_str();
  }
  auto& bus = Bus::get();
  std::lock_guard lock(bus.mutex);
  auto* handle = handle_of(dev);
  if (!bus.known(handle)) {
    return L"unknown device handle";
  }
  return handle->error.empty() ? L"Success" : handle->error.c_str();
}

HID_API_EXPORT const struct hid_api_version* HID_API_CALL hid_version(void) {
  // Static, so the returned pointer stays valid after the call.
  static const hid_api_version version{HID_API_VERSION_MAJOR, HID_API_VERSION_MINOR, HID_API_VERSION_PATCH};
  return &version;
}

HID_API_EXPORT const char* HID_API_CALL hid_version_str(void) { return HID_API_VERSION_STR; }

}  // extern "C"
