/*
 * Maps X key events to virtual-key codes. On first use for each keyboard group it builds a
 * KeyboardLayout from the server's keymap and caches it in the connection's layouts array. The
 * NumLock modifier bit is cached in the connection too. x11_forget_keymap drops both caches, so
 * the next event reads the keymap again. Keys are described through XKB when the server has it,
 * else through the core keyboard mapping.
 */
#include "platform/x11/x11_keymap.h"

#include <array>
#include <tuple>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/x11/x11_key_codes.h"

namespace platform::x11 {

namespace {

// One cached layout per slot of the connection's layouts array, so event groups are reduced modulo
// this count.
constexpr int kGroups = int(std::tuple_size<decltype(X11Connection::layouts)>::value);

bool have_xkb(Display* display) {
  int opcode = 0, event = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
  return XkbQueryExtension(display, &opcode, &event, &error, &major, &minor);
}

// Every key's name and its two levels in `group`.
std::vector<KeyDescription> describe_keys(Display* display, int group) {
  std::vector<KeyDescription> keys;
  if (have_xkb(display)) {
    // XKB path: key symbols and key types come from the server's map, and key names too when the
    // names request succeeds.
    XkbDescPtr xkb = XkbGetMap(display, XkbKeySymsMask | XkbKeyTypesMask, XkbUseCoreKbd);
    if (xkb == nullptr) return keys;
    const bool named = XkbGetNames(display, XkbKeyNamesMask, xkb) == Success && xkb->names &&
                       xkb->names->keys;
    for (int kc = xkb->min_key_code; kc <= xkb->max_key_code; ++kc) {
      KeyDescription k;
      k.keycode = static_cast<unsigned>(kc);
      // XKB key names are at most four bytes and need not end in a NUL, hence strnlen with 4.
      if (named) k.name.assign(xkb->names->keys[kc].name, strnlen(xkb->names->keys[kc].name, 4));
      // A key with fewer groups than the active one wraps to its first.
      const int groups = XkbKeyNumGroups(xkb, kc);
      if (groups == 0) continue;
      // A group past the key's own groups reads group 0. For example, active group 2 on a key with
      // one group reads that key's group 0.
      const int g = group < groups ? group : 0;
      const int levels = XkbKeyGroupWidth(xkb, kc, g);
      k.plain = XkbKeySymEntry(xkb, kc, 0, g);
      k.shifted = levels > 1 ? XkbKeySymEntry(xkb, kc, 1, g) : 0;
      keys.push_back(k);
    }
    XkbFreeNames(xkb, XkbKeyNamesMask, True);
    XkbFreeKeyboard(xkb, 0, True);
    return keys;
  }
  // Without XKB: the core mapping, two keysyms per group.
  int min_kc = 0, max_kc = 0, per_key = 0;
  XDisplayKeycodes(display, &min_kc, &max_kc);
  KeySym* syms = XGetKeyboardMapping(display, static_cast<KeyCode>(min_kc), max_kc - min_kc + 1,
                                     &per_key);
  if (syms == nullptr) return keys;
  for (int kc = min_kc; kc <= max_kc; ++kc) {
    const KeySym* s = syms + (kc - min_kc) * per_key;
    KeyDescription k;
    k.keycode = static_cast<unsigned>(kc);
    // The core mapping holds keysyms in pairs per group. Group 1 with per_key 4 starts at index 2;
    // group 1 with per_key 2 has no pair of its own and starts at 0.
    const int base = per_key >= 2 * (group + 1) ? 2 * group : 0;
    k.plain = per_key > base ? s[base] : 0;
    k.shifted = per_key > base + 1 ? s[base + 1] : 0;
    keys.push_back(k);
  }
  XFree(syms);
  return keys;
}

unsigned num_lock_mask(X11Connection* c) {
  if (!c->num_lock_known) {
    // Asked of XKB once, then cached. When XKB is absent or reports no modifier for Num_Lock, Mod2
    // is assumed.
    c->num_lock_mask =
        have_xkb(c->display) ? XkbKeysymToModifiers(c->display, XK_Num_Lock) : Mod2Mask;
    if (c->num_lock_mask == 0) c->num_lock_mask = Mod2Mask;
    c->num_lock_known = true;
  }
  return c->num_lock_mask;
}

}  // namespace

WPARAM x11_virtual_key(X11Connection* c, const XKeyEvent& key) {
  // The event state carries the group; the modulo keeps it a valid index into the layouts array.
  const int group = XkbGroupForCoreState(key.state) % kGroups;
  std::unique_ptr<KeyboardLayout>& layout = c->layouts[size_t(group)];
  if (!layout) layout.reset(new KeyboardLayout(describe_keys(c->display, group)));
  // NumLock only decides between the numpad and navigation codes of keypad keys.
  const bool num_lock = (key.state & num_lock_mask(c)) != 0;
  return layout->virtual_key(key.keycode, num_lock);
}

void x11_forget_keymap(X11Connection* c) {
  for (auto& layout : c->layouts) layout.reset();
  c->num_lock_known = false;
}

}  // namespace platform::x11
