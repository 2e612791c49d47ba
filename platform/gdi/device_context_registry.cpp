/*
 * Keeps live device contexts in a process-wide handle registry, so a handle maps back to its
 * context only while it is registered; the screen's context is made and registered once, on first
 * request.
 */
#include "platform/gdi/device_context_registry.h"

#include "platform/backend/handle_registry.h"

namespace {

platform::HandleRegistry<DeviceContext>& live_contexts() {
  return platform::HandleRegistry<DeviceContext>::live();
}

}  // namespace

void platform::register_device_context(DeviceContext* dc) {
  live_contexts().add(dc);
}

void platform::unregister_device_context(DeviceContext* dc) { live_contexts().remove(dc); }

DeviceContext* platform::device_context_from_handle(HDC dc) {
  return live_contexts().find(dc);
}

DeviceContext* platform::screen_device_context() {
  static DeviceContext* screen = [] {
    auto* dc = new DeviceContext();
    platform::register_device_context(dc);
    return dc;
  }();
  return screen;
}
