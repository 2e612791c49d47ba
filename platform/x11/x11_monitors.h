// The monitors of the X screen: RandR 1.5 monitors, else Xinerama heads, else
// the whole screen as one. Private to platform/x11/.
#pragma once

#include <vector>

#include "platform/backend/types.h"
#include "platform/x11/x11_monitor_choice.h"

namespace platform::x11 {

// The monitors as the server reports them now (empty without a display).
std::vector<Monitor> monitors();
// The primary monitor; the screen when there is no display information.
RECT primary_monitor();
// Index of the Xinerama head with exactly this rectangle, -1 when none.
int xinerama_head_of(const RECT& rect);

}  // namespace platform::x11
