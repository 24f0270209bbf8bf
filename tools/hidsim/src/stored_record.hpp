#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "firmware.hpp"
#include "records.hpp"

namespace hidsim {

// One configuration record as the firmware keeps it: the record in use, the one saved in flash
// and the factory record a clear returns to.
struct StoredRecord {
  Bytes factory;
  Bytes current;
  Bytes saved;
  bool stored = false;  // a record was saved and not cleared since

  StoredRecord(Bytes factory_record, bool saved_at_start)
      : factory(factory_record), current(factory_record), saved(std::move(factory_record)),
        stored(saved_at_start) {}

  void save() {
    saved = current;
    stored = true;
  }
  void clear() {
    current = factory;
    saved = factory;
    stored = false;
  }
  void reboot() { current = saved; }
  // Set from outside: without a stored record the flash holds the factory record again, and the
  // record in use stays until the next restart.
  void set_stored(bool value) {
    if (!value) {
      saved = factory;
    }
    stored = value;
  }
  void corrupt() {
    // a map head followed by a reserved initial byte: no CBOR reader accepts it
    current = saved = Bytes{0xA5, 0x62, 0x6B, 0x73, 0x1C, 0x00};
  }
};

// How a configuration write must be framed.
enum class WriteFraming { Plain, Padded };

// Takes the record out of a SetKeyConfig or SetLightConfig request: checks the framing, cuts off
// padding and lets `check` judge the record. Every fault goes to the port as a violation; the
// answer is empty when the firmware refuses the write.
std::optional<Bytes> take_record(const Packet& request, WriteFraming framing, std::string_view what,
                                 const std::function<RecordCheck(std::span<const std::uint8_t>)>& check,
                                 Port& port);

}  // namespace hidsim
