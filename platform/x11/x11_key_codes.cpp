#include "platform/x11/x11_key_codes.h"

#include <algorithm>
#include <bitset>
#include <cstring>

#include "platform/x11/x11_xlib.h"

#include "platform/windows/window.h"

namespace platform::x11 {

namespace {

// Function, navigation, editing and modifier keys; keypad keysyms are
// handled apart.
WPARAM code_of_function_keysym(unsigned long keysym) {
  if (keysym >= XK_F1 && keysym <= XK_F24) return VK_F1 + (keysym - XK_F1);
  switch (keysym) {
    case XK_BackSpace: return VK_BACK;
    case XK_Tab: case XK_ISO_Left_Tab: return VK_TAB;
    case XK_Return: return VK_RETURN;
    case XK_Shift_L: case XK_Shift_R: return VK_SHIFT;
    case XK_Control_L: case XK_Control_R: return VK_CONTROL;
    case XK_Alt_L: case XK_Alt_R: case XK_Meta_L: case XK_Meta_R:
    case XK_ISO_Level3_Shift: case XK_Mode_switch: return VK_MENU;
    case XK_Pause: case XK_Break: return VK_PAUSE;
    case XK_Caps_Lock: return VK_CAPITAL;
    case XK_Escape: return VK_ESCAPE;
    case XK_space: return VK_SPACE;
    case XK_Prior: return VK_PRIOR;
    case XK_Next: return VK_NEXT;
    case XK_End: return VK_END;
    case XK_Home: return VK_HOME;
    case XK_Left: return VK_LEFT;
    case XK_Up: return VK_UP;
    case XK_Right: return VK_RIGHT;
    case XK_Down: return VK_DOWN;
    case XK_Print: case XK_Sys_Req: return VK_SNAPSHOT;
    case XK_Insert: return VK_INSERT;
    case XK_Delete: return VK_DELETE;
    case XK_Super_L: return VK_LWIN;
    case XK_Super_R: return VK_RWIN;
    case XK_Menu: return VK_APPS;
    case XK_Num_Lock: return VK_NUMLOCK;
    case XK_Scroll_Lock: return VK_SCROLL;
    default: return 0;
  }
}

// US punctuation characters and their OEM codes.
WPARAM code_of_punctuation(unsigned long keysym) {
  switch (keysym) {
    case XK_semicolon: return VK_OEM_1;
    case XK_equal: case XK_plus: return VK_OEM_PLUS;
    case XK_comma: return VK_OEM_COMMA;
    case XK_minus: return VK_OEM_MINUS;
    case XK_period: return VK_OEM_PERIOD;
    case XK_slash: return VK_OEM_2;
    case XK_grave: return VK_OEM_3;
    case XK_bracketleft: return VK_OEM_4;
    case XK_backslash: return VK_OEM_5;
    case XK_bracketright: return VK_OEM_6;
    case XK_apostrophe: return VK_OEM_7;
    case XK_less: return VK_OEM_102;
    default: return 0;
  }
}

// The code of the US key at a physical position of the main block.
WPARAM code_of_position(const std::string& name) {
  struct Row {
    const char* prefix;
    const char* codes;  // position 01, 02, ...; '\0'-free, 0 marks none
  };
  static const struct {
    const char* name;
    WPARAM code;
  } kNamed[] = {
      {"TLDE", VK_OEM_3},      {"AE11", VK_OEM_MINUS}, {"AE12", VK_OEM_PLUS},
      {"AD11", VK_OEM_4},      {"AD12", VK_OEM_6},     {"BKSL", VK_OEM_5},
      {"AC12", VK_OEM_5},      {"AC10", VK_OEM_1},     {"AC11", VK_OEM_7},
      {"AB08", VK_OEM_COMMA},  {"AB09", VK_OEM_PERIOD}, {"AB10", VK_OEM_2},
      {"LSGT", VK_OEM_102},
  };
  for (const auto& n : kNamed)
    if (name == n.name) return n.code;
  static const Row kLetterRows[] = {{"AE", "1234567890"}, {"AD", "QWERTYUIOP"},
                                    {"AC", "ASDFGHJKL"},  {"AB", "ZXCVBNM"}};
  if (name.size() != 4) return 0;
  for (const Row& row : kLetterRows) {
    if (name.compare(0, 2, row.prefix) != 0) continue;
    if (name[2] < '0' || name[2] > '9' || name[3] < '0' || name[3] > '9') return 0;
    const size_t index = static_cast<size_t>((name[2] - '0') * 10 + (name[3] - '0'));
    if (index < 1 || index > std::strlen(row.codes)) return 0;
    return static_cast<unsigned char>(row.codes[index - 1]);
  }
  return 0;
}

bool is_digit_row(const std::string& name) {
  if (name.size() != 4 || name.compare(0, 2, "AE") != 0) return false;
  const WPARAM code = code_of_position(name);
  return code >= '0' && code <= '9';
}

bool is_keypad_keysym(unsigned long keysym) { return keysym >= XK_KP_Space && keysym <= XK_KP_9; }

// Keypad keysym to (numpad code, navigation code); a keysym that is one
// and the same key in both states (operators, Enter) gives it for both.
void keypad_codes(unsigned long keysym, WPARAM* numpad, WPARAM* navigation) {
  if (keysym >= XK_KP_0 && keysym <= XK_KP_9) {
    *numpad = VK_NUMPAD0 + (keysym - XK_KP_0);
    return;
  }
  switch (keysym) {
    case XK_KP_Decimal: case XK_KP_Separator: *numpad = VK_DECIMAL; return;
    case XK_KP_Insert: *navigation = VK_INSERT; return;
    case XK_KP_Delete: *navigation = VK_DELETE; return;
    case XK_KP_End: *navigation = VK_END; return;
    case XK_KP_Down: *navigation = VK_DOWN; return;
    case XK_KP_Next: *navigation = VK_NEXT; return;
    case XK_KP_Left: *navigation = VK_LEFT; return;
    case XK_KP_Begin: *navigation = VK_CLEAR; return;
    case XK_KP_Right: *navigation = VK_RIGHT; return;
    case XK_KP_Home: *navigation = VK_HOME; return;
    case XK_KP_Up: *navigation = VK_UP; return;
    case XK_KP_Prior: *navigation = VK_PRIOR; return;
    default: break;
  }
  WPARAM both = 0;
  switch (keysym) {
    case XK_KP_Multiply: both = VK_MULTIPLY; break;
    case XK_KP_Add: both = VK_ADD; break;
    case XK_KP_Subtract: both = VK_SUBTRACT; break;
    case XK_KP_Divide: both = VK_DIVIDE; break;
    case XK_KP_Enter: both = VK_RETURN; break;
    case XK_KP_Equal: both = VK_OEM_PLUS; break;
    case XK_KP_Space: both = VK_SPACE; break;
    case XK_KP_Tab: both = VK_TAB; break;
    default: break;
  }
  if (both) *numpad = *navigation = both;
}

// Keypad keys by position, for a keypad key whose keysyms say nothing
// (both levels of one state only).
WPARAM keypad_code_of_position(const std::string& name) {
  if (name.size() == 3 && name.compare(0, 2, "KP") == 0 && name[2] >= '0' && name[2] <= '9')
    return VK_NUMPAD0 + (name[2] - '0');
  if (name == "KPDL") return VK_DECIMAL;
  return 0;
}

// The OEM codes, in the order free ones are handed out.
constexpr WPARAM kOemCodes[] = {VK_OEM_1, VK_OEM_PLUS, VK_OEM_COMMA, VK_OEM_MINUS, VK_OEM_PERIOD,
                                VK_OEM_2, VK_OEM_3,    VK_OEM_4,     VK_OEM_5,     VK_OEM_6,
                                VK_OEM_7, VK_OEM_102,  VK_OEM_8};

}  // namespace

KeyboardLayout::KeyboardLayout(const std::vector<KeyDescription>& keys) {
  unsigned highest = 0;
  for (const KeyDescription& k : keys) highest = std::max(highest, k.keycode);
  keys_.assign(keys.empty() ? 0 : highest + 1, Key{});

  std::bitset<256> taken;
  std::vector<const KeyDescription*> by_position;  // to place after the rest
  for (const KeyDescription& k : keys) {
    Key& key = keys_[k.keycode];
    // Keypad: its two states from the two levels, whichever level the
    // layout puts each on.
    if (is_keypad_keysym(k.plain) || is_keypad_keysym(k.shifted)) {
      key.keypad = true;
      keypad_codes(k.plain, &key.numpad, &key.navigation);
      keypad_codes(k.shifted, &key.numpad, &key.navigation);
      if (key.numpad == 0) key.numpad = keypad_code_of_position(k.name);
      if (key.numpad == 0) key.numpad = key.navigation;
      if (key.navigation == 0) key.navigation = key.numpad;
      continue;
    }
    WPARAM code = 0;
    if (is_digit_row(k.name)) {
      code = code_of_position(k.name);
    } else if (k.name.empty() && ((k.plain >= XK_0 && k.plain <= XK_9) ||
                                  (k.shifted >= XK_0 && k.shifted <= XK_9))) {
      code = (k.plain >= XK_0 && k.plain <= XK_9) ? k.plain : k.shifted;
    } else if (k.plain >= XK_a && k.plain <= XK_z) {
      code = 'A' + (k.plain - XK_a);
    } else if (k.plain >= XK_A && k.plain <= XK_Z) {
      code = k.plain;
    } else if ((code = code_of_function_keysym(k.plain)) != 0) {
    } else if ((code = code_of_punctuation(k.plain)) != 0) {
      if (taken.test(code)) {
        by_position.push_back(&k);  // a second key with the same character
        continue;
      }
    } else {
      by_position.push_back(&k);
      continue;
    }
    key.code = code;
    taken.set(code);
  }

  // Keys decided by position: the US key's code if no key has it yet, else
  // the first free OEM code. Those whose own code is free go first, so a
  // clash never takes another key's own code.
  std::vector<const KeyDescription*> clashing;
  for (const KeyDescription* k : by_position) {
    const WPARAM code = code_of_position(k->name);
    if (code == 0) continue;  // not a key of the main block
    if (taken.test(code)) {
      clashing.push_back(k);
      continue;
    }
    keys_[k->keycode].code = code;
    taken.set(code);
  }
  for (const KeyDescription* k : clashing) {
    for (WPARAM code : kOemCodes) {
      if (taken.test(code)) continue;
      keys_[k->keycode].code = code;
      taken.set(code);
      break;
    }
  }
}

WPARAM KeyboardLayout::virtual_key(unsigned keycode, bool num_lock) const {
  if (keycode >= keys_.size()) return 0;
  const Key& key = keys_[keycode];
  if (key.keypad) return num_lock ? key.numpad : key.navigation;
  return key.code;
}

}  // namespace platform::x11
