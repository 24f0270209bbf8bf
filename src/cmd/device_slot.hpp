#pragma once
// A device slot: the one connected device object of a family (or the boot loader's upload handle),
// or nothing, behind a mutex. A command holds its family's slot for its whole run, every HID write,
// read and pause included, so the commands of one family never interleave their packets while those
// of different families run side by side.
//
// Commands that take several locks take the HID context first, then the slots in the order 4-key
// pad, SE v2 pad, 64-key keyboard, v3 pad, SE v2.1 pad, and release them in reverse order.

#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>

#include "src/cmd/error.hpp"

namespace brinvex_configurator::cmd {

template <class Device>
class DeviceSlot {
public:
    // The locked slot. Holds the lock until it is destroyed.
    class Guard {
    public:
        explicit Guard(DeviceSlot& slot) : lock_(slot.mutex_), content_(slot.content_) {}
        [[nodiscard]] bool empty() const { return content_ == nullptr; }
        [[nodiscard]] Device* get() const { return content_.get(); }
        Device& operator*() const { return *content_; }
        Device* operator->() const { return content_.get(); }
        // Puts a newly opened device object in; the one it replaces is dropped, closing its handle.
        void replace(std::unique_ptr<Device> device) { content_ = std::move(device); }

    private:
        std::unique_lock<std::mutex> lock_;
        std::unique_ptr<Device>& content_;
    };

    DeviceSlot() = default;
    DeviceSlot(const DeviceSlot&) = delete;
    DeviceSlot& operator=(const DeviceSlot&) = delete;

    [[nodiscard]] Guard lock() { return Guard(*this); }

    // The slot pattern of a device command: lock, answer device_disconnected for an empty slot,
    // else run fn on the device object in place and answer what it answers. fn returns a
    // cmd::Result or any brinvex::Result whose error converts to Error.
    template <class Fn>
    auto with_device(Fn&& fn) -> Result<typename std::invoke_result_t<Fn, Device&>::value_type> {
        using Value = typename std::invoke_result_t<Fn, Device&>::value_type;
        auto guard = lock();
        if (guard.empty()) {
            return brinvex::make_unexpected(Error::device_disconnected());
        }
        auto result = std::forward<Fn>(fn)(*guard);
        if (!result) {
            return brinvex::make_unexpected(Error(std::move(result.error())));
        }
        if constexpr (std::is_void_v<Value>) {
            return {};
        } else {
            return std::move(*result);
        }
    }

private:
    std::mutex mutex_;
    std::unique_ptr<Device> content_;
};

}  // namespace brinvex_configurator::cmd
