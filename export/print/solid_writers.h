// The printed solid as a file's bytes: binary STL (no units; millimetres by
// every slicer's convention) and 3MF (units in the file, one object).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "export/print/printable_solid.h"

namespace shell_export {

// Binary STL: an 80-byte header, the triangle count, then per triangle its
// unit normal (from the winding), its three corners and a zero attribute.
void write_stl(const printable_solid::TriangleMesh& mesh, const std::string& header,
               std::vector<uint8_t>& out);

// 3MF through lib3mf: one mesh object named `name`, one build item, unit
// millimetre. False with `error` set when the library fails.
bool write_3mf(const printable_solid::TriangleMesh& mesh, const std::string& name,
               std::vector<uint8_t>& out, std::string& error);

}  // namespace shell_export
