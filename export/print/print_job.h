// What --print makes of the gallery before and after the solid is built: the
// chosen surfaces in millimetres with the printer's axes, the base plate
// under the whole gallery, the checks on the options and on the job's size,
// and the solid's placement on the printer's bed.
#pragma once

#include <string>

#include "base/job.h"
#include "shells/file/shell_file.h"
#include "export/print/printable_solid.h"

namespace shell_export {

struct PrintOptions {
  double height = 80;    // the solid's largest extent, mm
  double wall = 1.2;     // wall thickness, mm
  double detail = 0.1;   // voxel size, mm
  bool simplify = true;  // false: every voxel face's two triangles kept
};

inline constexpr double kMinWall = 0.4;        // thinner walls do not print
inline constexpr double kPlateThickness = 3;   // the gallery's base plate, mm

// False with the one line to report when a number is out of its range.
bool check_print_options(const PrintOptions& options, std::string& error);

// The surfaces of the listed draws in millimetres (with `plate`, each shell
// lowered onto the floor and the floor as the base plate under them): the
// gallery's +Y becomes +Z, and the scale makes the solid's largest extent
// --height.
printable_solid::SolidInput print_input(const shell_file::DrawList& list, bool plate,
                                        const PrintOptions& options);

// The memory a job on this input takes at its peak, above what the process
// held before: its copy of the input and the largest of its stages (the
// distance field with the input's triangles, OpenVDB's mesher, the
// simplifier, the cleaning).
double print_peak_bytes(const printable_solid::SolidInput& input);

// False with the one line to report (naming the option to change) when the
// job's peak would be over `max_memory` bytes, or with 0 over the memory
// the system has available now.
bool check_print_size(const printable_solid::SolidInput& input, double max_memory,
                      std::string& error);

// Stands the solid on the bed: lowest point at z = 0, centred on the origin
// in x and y, its largest extent exactly `height` (the mesher's last fraction
// of a voxel taken out by a scale within a voxel of 1).
void place_on_bed(printable_solid::TriangleMesh& mesh, double height);

enum class SolidFormat { stl, threemf };

struct PrintRequest {
  shell_file::DrawList list;  // the draws to thicken
  bool plate = true;          // the whole gallery on its base plate
  PrintOptions options;
  std::string output;         // ends in .stl or .3mf (case ignored)
  std::string name;           // the solid's name in the file
  // The memory the job may use, in bytes; 0: what the system has available
  // now (MemAvailable).
  double max_memory = 0;
};

struct PrintSummary {
  size_t triangles = 0;
  size_t removed_pieces = 0;  // islands and voids dropped beside the main body
};

// A printed solid as a job. plan() checks the options and the output's name,
// builds the input in millimetres (the job's own copy: the caller's gallery
// may change meanwhile) and estimates the run; a job over the memory it may
// use is refused there, before any work. run() builds the solid, stands it
// on the bed and writes it atomically.
class PrintJob {
 public:
  bool plan(const PrintRequest& request, jobs::JobError& error);

  const jobs::Estimate& estimate() const { return estimate_; }
  SolidFormat format() const { return format_; }

  // Stages: "distance field", "meshing", "simplifying", "cleaning",
  // "writing". On a cancel or a failure no file is left and an older one
  // stays as it was.
  bool run(const jobs::Control& control, PrintSummary& summary, jobs::JobError& error);

 private:
  printable_solid::SolidInput input_;
  PrintOptions options_;
  std::string output_, name_;
  SolidFormat format_ = SolidFormat::stl;
  jobs::Estimate estimate_;
  bool planned_ = false;
};

// The memory the system has available now (MemAvailable of /proc/meminfo),
// in bytes; 0 when it cannot be read.
double available_memory();

}  // namespace shell_export
