/*
 * Keeps every GdiObject in a process-wide registry while it lives, so DeleteObject frees only
 * registered, non-stock objects.
 */
#include "platform/backend/gdi_object.h"

#include "platform/backend/handle_registry.h"

namespace {

platform::HandleRegistry<GdiObject>& live_objects() {
  return platform::HandleRegistry<GdiObject>::live();
}

}  // namespace

GdiObject::GdiObject() { live_objects().add(this); }

GdiObject::~GdiObject() { live_objects().remove(this); }

bool platform::is_gdi_object(const void* handle) {
  return live_objects().contains(handle);
}

BOOL DeleteObject(HGDIOBJ object) {
  // The registry check comes first, so `stock` is read only through a live object.
  if (!platform::is_gdi_object(object) || object->stock) return FALSE;
  delete object;
  return TRUE;
}
