// Which monitor list to believe, from what RandR and Xinerama report. Plain
// C++: no X header, so unit tests reach it.
#pragma once

#include <vector>

#include "platform/backend/types.h"
#include "platform/windows/window.h"

namespace platform::x11 {

struct Monitor {
  RECT rect{0, 0, 0, 0};  // in root-window pixels
  bool primary = false;
};

// RandR's monitors when it knows more than one; Xinerama's heads when RandR
// knows at most one but Xinerama more; else RandR's one monitor, else
// Xinerama's one head, else the screen. Exactly one entry is primary:
// RandR's primary (the first so flagged), else the first entry.
std::vector<Monitor> pick_monitors(const std::vector<Monitor>& randr,
                                   const std::vector<Monitor>& xinerama, const RECT& screen);

// The monitor holding the centre of `rect`, else the one it overlaps most,
// else the primary one; null for an empty list.
const Monitor* monitor_for(const std::vector<Monitor>& list, const RECT& rect);

// The top-left corner that centres a `width` by `height` box on `area`.
POINT centred_in(const RECT& area, int width, int height);

// Where a message box of that size goes: centred over its owner's rectangle
// (null: no owner) else on the primary monitor, and moved where needed to
// lie inside the monitor it belongs to.
POINT place_box(const std::vector<Monitor>& list, const RECT* owner, int width, int height);

bool same_rect(const RECT& a, const RECT& b);

}  // namespace platform::x11
