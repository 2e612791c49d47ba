// Physical keys to virtual-key codes, from what the keyboard layout says of
// each key: its keysyms without and with Shift, and its physical name (the
// XKB key name, "AE01" for the key right of the one left of 1, "AC01" for
// US A, "KP1" for the keypad 1). Keysym values are those of the X protocol;
// this header needs no X header and the translation no display, so unit
// tests give layouts as tables.
//
// The rules, in order:
// - keypad keys give the numpad codes with NumLock on and the navigation
//   codes with it off;
// - the digit row gives '0'..'9' in every layout (by position; without a
//   name, by a digit on either level, as AZERTY has them shifted);
// - a Latin letter on the unshifted level gives that letter, wherever the
//   layout puts it;
// - function, navigation, editing and modifier keys by their keysym;
// - a US punctuation character on the unshifted level gives its OEM code;
// - anything else (national letters, dead keys, other scripts) gives the
//   code of the US key at its position; when another key of the layout
//   already gives that code, the first OEM code no key has.
// So every key of the main block has a code, and no two keys share one.
#pragma once

#include <string>
#include <vector>

#include "platform/backend/types.h"

// Virtual-key codes beyond those of platform/windows/window.h.
enum : WPARAM {
  VK_CLEAR = 0x0C,
  VK_PAUSE = 0x13,
  VK_CAPITAL = 0x14,
  VK_SNAPSHOT = 0x2C,
  VK_LWIN = 0x5B,
  VK_RWIN = 0x5C,
  VK_APPS = 0x5D,
  VK_NUMPAD0 = 0x60,  // .. VK_NUMPAD9 = 0x69
  VK_MULTIPLY = 0x6A,
  VK_ADD = 0x6B,
  VK_SUBTRACT = 0x6D,
  VK_DECIMAL = 0x6E,
  VK_DIVIDE = 0x6F,
  VK_NUMLOCK = 0x90,
  VK_SCROLL = 0x91,
  VK_OEM_1 = 0xBA,  // ;:
  VK_OEM_PLUS = 0xBB,
  VK_OEM_COMMA = 0xBC,
  VK_OEM_MINUS = 0xBD,
  VK_OEM_PERIOD = 0xBE,
  VK_OEM_2 = 0xBF,  // /?
  VK_OEM_3 = 0xC0,  // `~
  VK_OEM_4 = 0xDB,  // [{
  VK_OEM_5 = 0xDC,  // \|
  VK_OEM_6 = 0xDD,  // ]}
  VK_OEM_7 = 0xDE,  // '"
  VK_OEM_8 = 0xDF,
  VK_OEM_102 = 0xE2,  // the extra key beside the left Shift
};

namespace platform::x11 {

// One physical key as the active layout describes it.
struct KeyDescription {
  unsigned keycode = 0;
  std::string name;            // XKB key name; empty when unknown
  unsigned long plain = 0;     // keysym without Shift (0: none)
  unsigned long shifted = 0;   // keysym with Shift (0: none)
};

// The codes of every key of one layout (one keyboard group).
class KeyboardLayout {
 public:
  KeyboardLayout() = default;
  explicit KeyboardLayout(const std::vector<KeyDescription>& keys);

  // The code of a key, 0 for keys without one (media keys, unknown keys).
  WPARAM virtual_key(unsigned keycode, bool num_lock) const;

 private:
  struct Key {
    WPARAM code = 0;          // the code, for keys that are not on the keypad
    WPARAM numpad = 0;        // keypad: with NumLock on
    WPARAM navigation = 0;    // keypad: with NumLock off
    bool keypad = false;
  };
  std::vector<Key> keys_;  // by keycode
};

}  // namespace platform::x11
