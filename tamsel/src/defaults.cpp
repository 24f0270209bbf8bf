/*
 * Builds the default record from a compile-time table that gives each key its binding on both
 * layers. The board library fills in the general settings, then the table is split into two layers
 * and packed by keymap_to_raw, the same function that packs a user's configuration. The default
 * bindings therefore follow any change of the km layout without an edit here.
 */
#include <cstddef>
#include <cstdint>

#include "brinvex/src/board/defaults.hpp"
#include "brinvex/src/keycode.hpp"
#include "brinvex/src/keyvalue.hpp"
#include "tamsel/src/conversions.hpp"

namespace tamsel::config {

namespace {

using brinvex::KeyCode;
using brinvex::KeyValue;

// Has to be constexpr, like the named bindings below, because kDefaultLayout is a constexpr table
// built from them.
constexpr KeyValue k(KeyCode code) { return KeyValue::keyboard(code); }
// Fills the Fn side of the keys that have no second function, such as Tab and most letters; the
// normal side has a binding in every row.
constexpr KeyValue none = KeyValue::none();

// Custom 1 is the Fn key, Custom 2 the Windows-key lock; the media codes are consumer-page usages.
constexpr KeyValue kFn = KeyValue::custom(1);
constexpr KeyValue kWinLock = KeyValue::custom(2);
// km stores each code in a single byte, so a media code in this table has to stay within 255; the
// largest one here is 234.
constexpr KeyValue kNextTrack = KeyValue::media(181);
constexpr KeyValue kPreviousTrack = KeyValue::media(182);
constexpr KeyValue kPlayPause = KeyValue::media(205);
constexpr KeyValue kMute = KeyValue::media(226);
constexpr KeyValue kVolumeUp = KeyValue::media(233);
constexpr KeyValue kVolumeDown = KeyValue::media(234);

// One row holds both layers of a key, and the position of the row is the key index. A row inserted
// or removed in the middle shifts all keys after it. Too many rows do not compile, but too few do:
// std::array then value-initializes the missing entries at the end.
struct DefaultKey {
    KeyValue normal;
    KeyValue fn;
};

// By key index.
constexpr std::array<DefaultKey, kKeyCount> kDefaultLayout = {{
    {k(KeyCode::Escape), k(KeyCode::Grave)},      // 0
    {k(KeyCode::Kb1), k(KeyCode::F1)},            // 1
    {k(KeyCode::Kb2), k(KeyCode::F2)},            // 2
    {k(KeyCode::Kb3), k(KeyCode::F3)},            // 3
    {k(KeyCode::Kb4), k(KeyCode::F4)},            // 4
    {k(KeyCode::Kb5), k(KeyCode::F5)},            // 5
    {k(KeyCode::Kb6), k(KeyCode::F6)},            // 6
    {k(KeyCode::Kb7), k(KeyCode::F7)},            // 7
    {k(KeyCode::Kb8), k(KeyCode::F8)},            // 8
    {k(KeyCode::Kb9), k(KeyCode::F9)},            // 9
    {k(KeyCode::Kb0), k(KeyCode::F10)},           // 10
    {k(KeyCode::Minus), k(KeyCode::F11)},         // 11
    {k(KeyCode::Equal), k(KeyCode::F12)},         // 12
    {k(KeyCode::BSpace), none},                   // 13
    {k(KeyCode::Tab), none},                      // 14
    {k(KeyCode::Q), none},                        // 15
    {k(KeyCode::W), none},                        // 16
    {k(KeyCode::E), none},                        // 17
    {k(KeyCode::R), none},                        // 18
    {k(KeyCode::T), none},                        // 19
    {k(KeyCode::Y), none},                        // 20
    {k(KeyCode::U), none},                        // 21
    {k(KeyCode::I), none},                        // 22
    {k(KeyCode::O), none},                        // 23
    {k(KeyCode::P), k(KeyCode::PScreen)},         // 24
    {k(KeyCode::LBracket), k(KeyCode::Home)},     // 25
    {k(KeyCode::RBracket), k(KeyCode::End)},      // 26
    {k(KeyCode::Bslash), none},                   // 27
    {k(KeyCode::CapsLock), none},                 // 28
    {k(KeyCode::A), none},                        // 29
    {k(KeyCode::S), none},                        // 30
    {k(KeyCode::D), none},                        // 31
    {k(KeyCode::F), none},                        // 32
    {k(KeyCode::G), none},                        // 33
    {k(KeyCode::H), none},                        // 34
    {k(KeyCode::J), kPreviousTrack},              // 35
    {k(KeyCode::K), kPlayPause},                  // 36
    {k(KeyCode::L), kNextTrack},                  // 37
    {k(KeyCode::SColon), none},                   // 38
    {k(KeyCode::Quote), none},                    // 39
    {k(KeyCode::Enter), none},                    // 40
    {k(KeyCode::LShift), none},                   // 41
    {k(KeyCode::Z), none},                        // 42
    {k(KeyCode::X), none},                        // 43
    {k(KeyCode::C), none},                        // 44
    {k(KeyCode::V), none},                        // 45
    {k(KeyCode::B), none},                        // 46
    {k(KeyCode::N), none},                        // 47
    {k(KeyCode::M), kMute},                       // 48
    {k(KeyCode::Comma), kVolumeDown},             // 49
    {k(KeyCode::Dot), kVolumeUp},                 // 50
    {k(KeyCode::Slash), none},                    // 51
    {k(KeyCode::RShift), none},                   // 52
    {k(KeyCode::Up), k(KeyCode::PgUp)},           // 53
    {k(KeyCode::Delete), none},                   // 54
    {k(KeyCode::LCtrl), none},                    // 55
    {k(KeyCode::LGui), kWinLock},                 // 56
    {k(KeyCode::LAlt), none},                     // 57
    {k(KeyCode::Space), none},                    // 58
    {k(KeyCode::RAlt), none},                     // 59
    {kFn, none},                                  // 60
    {k(KeyCode::Left), none},                     // 61
    {k(KeyCode::Down), k(KeyCode::PgDown)},       // 62
    {k(KeyCode::Right), none},                    // 63
}};

}  // namespace

cbor::Device default_raw_device() {
    cbor::Device raw;
    // Comes before the assignments to km and spc, so the values set below are the ones that stay,
    // whatever this call writes to those two fields.
    brinvex::board::fill_default_settings(raw);
    Layer normal_layer{};
    Layer fn_layer{};
    // Splits the rows into the two separate layers keymap_to_raw takes. Row 35, for example, puts
    // J at index 35 of the normal layer and the previous-track binding at index 35 of the Fn
    // layer.
    for (std::size_t i = 0; i < kKeyCount; ++i) {
        normal_layer[i] = kDefaultLayout[i].normal;
        fn_layer[i] = kDefaultLayout[i].fn;
    }
    // For key 35 this stores the tag and code of J at 35 and 99, and those of the previous-track
    // binding at 163 and 227.
    raw.km = keymap_to_raw(normal_layer, fn_layer);
    // spc is the number of SOCD slots in use. At 0 device_from_raw takes min(0, 5) slots, none at
    // all, so the contents of the slots do not matter.
    raw.spc = 0;
    return raw;
}

}  // namespace tamsel::config
