// What --print makes of the gallery before and after the solid is built: the
// chosen surfaces in millimetres with the printer's axes, the base plate
// under the whole gallery, the checks on the options and on the job's size,
// and the solid's placement on the printer's bed.
#pragma once

#include <string>

#include "shells/file/shell_file.h"
#include "tools/export/printable_solid.h"

namespace shell_export {

struct PrintOptions {
  double height = 80;    // the solid's largest extent, mm
  double wall = 1.2;     // wall thickness, mm
  double detail = 0.1;   // voxel size, mm
  bool simplify = true;  // false: every voxel face's two triangles kept
};

inline constexpr double kMinWall = 0.4;        // thinner walls do not print
inline constexpr double kPlateThickness = 3;   // the gallery's base plate, mm
inline constexpr double kMaxJobBytes = 4e9;    // the distance field's memory at most

// False with the one line to report when a number is out of its range.
bool check_print_options(const PrintOptions& options, std::string& error);

// The surfaces of the listed draws in millimetres (with `plate`, each shell
// lowered onto the floor and the floor as the base plate under them): the
// gallery's +Y becomes +Z, and the scale makes the solid's largest extent
// --height.
printable_solid::SolidInput print_input(const shell_file::DrawList& list, bool plate,
                                        const PrintOptions& options);

// False with the one line to report when the job would need more memory
// than kMaxJobBytes.
bool check_print_size(const printable_solid::SolidInput& input, std::string& error);

// Stands the solid on the bed: lowest point at z = 0, centred on the origin
// in x and y, its largest extent exactly `height` (the mesher's last fraction
// of a voxel taken out by a scale within a voxel of 1).
void place_on_bed(printable_solid::TriangleMesh& mesh, double height);

}  // namespace shell_export
