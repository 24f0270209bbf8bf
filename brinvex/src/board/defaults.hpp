#pragma once
// The factory settings the 64-key keyboard and the v3 pad share. Each family adds its own binding
// table and SOCD slots.

#include <cstdint>

#include "brinvex/src/board/records.hpp"

namespace brinvex::board {

// Every key at press 16, release 16, dead zone 30, rapid trigger on; debounce 120, high report
// rate, bottom-out protection and automatic calibration on, Hall filter 1, brightness 50, white.
template <class Raw>
void fill_default_settings(Raw& raw) {
    raw.ks.fill(KeyRTConfig{16, 16, 30, 0, true});
    raw.jet = 120;
    raw.hr = true;
    raw.kp = true;
    raw.ac = true;
    raw.hf = 1;
    raw.mb = 50;
    raw.c = 0xFFFFFFFFU;
}

}  // namespace brinvex::board
