// Writing draws of a gallery as a model file, as a job: planned (the format
// from the output's name, the texture folder checked), then run (the model
// built, encoded and written atomically: a .glb alone, or an .obj with its
// .mtl and the textures as PNG beside it, the .obj renamed into place last).
// The job keeps its own copy of the draws, so the caller may change its
// gallery while it runs.
#pragma once

#include <string>
#include <vector>

#include "base/job.h"
#include "shells/file/shell_file.h"

namespace shell_export {

enum class ModelFormat { glb, obj };

struct ModelRequest {
  shell_file::DrawList list;  // the draws to write
  bool with_floor = true;     // the gallery's floor too (the whole gallery)
  std::string textures = ".";  // the folder the draws' textures are read from
  std::string output;         // ends in .glb or .obj (case ignored)
};

class ModelJob {
 public:
  // Checks the request: the output's name gives the format, the texture
  // folder exists. False with a bad_option or io error.
  bool plan(ModelRequest request, jobs::JobError& error);

  ModelFormat format() const { return format_; }
  const jobs::Estimate& estimate() const { return estimate_; }

  // Builds the model, encodes it and writes its files. A texture that cannot
  // be used leaves its material plain and adds a line to `warnings`. On a
  // cancel or a failure no file of the job is left and older files stay.
  bool run(const jobs::Control& control, std::vector<std::string>& warnings,
           jobs::JobError& error);

 private:
  ModelRequest request_;
  ModelFormat format_ = ModelFormat::glb;
  jobs::Estimate estimate_;
  bool planned_ = false;
};

}  // namespace shell_export
