/*
 * ModelJob works in two steps. plan checks the request and stores the format, an estimate and the
 * request itself. run is refused until a plan succeeds; it then builds the model, serialises it
 * with write_glb or write_obj, stages every output file in a FileBatch, and commits the batch
 * last. Progress is reported at fixed fractions. A cancel is checked between the stages and
 * returns a cancelled error before commit. Running out of memory anywhere inside becomes a failed
 * error.
 */
#include "export/model/model_job.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "base/atomic_file.h"
#include "export/model/gallery_model.h"
#include "export/model/glb_writer.h"
#include "export/model/obj_writer.h"

namespace shell_export {

namespace {

using jobs::JobError;
using tool_files::ends_with_nocase;
using tool_files::folder_prefix_of;

}  // namespace

bool ModelJob::plan(ModelRequest request, JobError& error) {
  // Cleared first, so a failed plan makes run refuse even after an earlier plan succeeded.
  planned_ = false;
  const std::string name = tool_files::name_of(request.output);
  // Only the file name's ending is compared, without case, so "Gallery.GLB" selects glb.
  if (ends_with_nocase(name, ".glb")) {
    format_ = ModelFormat::glb;
  } else if (ends_with_nocase(name, ".obj")) {
    format_ = ModelFormat::obj;
  } else {
    error = JobError::make(JobError::Kind::bad_option,
                           "a model file ends in .glb or .obj, not '" + request.output + "'");
    return false;
  }
  struct stat st;
  if (::stat(request.textures.c_str(), &st) != 0) {
    error = JobError::make(JobError::Kind::io,
                           "texture folder " + request.textures + ": " + std::strerror(errno));
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    error = JobError::make(JobError::Kind::io,
                           "texture folder " + request.textures + " is not a folder");
    return false;
  }
  // Every draw's mesh at once, and its encoding: small beside a solid.
  double vertices = 0;
  // Each draw counts (NUMCIRCLE + 1) × (NUMLINE + NUMLINEINF + NUMLINESUP + 2) vertices. For
  // example, 10 and 20 + 5 + 5 + 2 give 11 × 32 = 352 vertices and 704 triangles.
  for (const shells::GalleryDraw& d : request.list.draws)
    vertices += double(d.shape.NUMCIRCLE + 1) *
                double(d.shape.NUMLINE + d.shape.NUMLINEINF + d.shape.NUMLINESUP + 2);
  estimate_ = jobs::Estimate{};
  estimate_.triangles = 2 * vertices;
  // This is 80 bytes per vertex (8 × 4 + 2 × 6 × 4) plus a fixed 24 MiB; 352 vertices give 28,160
  // + 25,165,824 bytes.
  estimate_.peak_bytes = vertices * (8 * 4 + 2 * 6 * 4) + 8.0 * 3 * 1024 * 1024;
  // The request is stored only when every check has passed.
  request_ = std::move(request);
  planned_ = true;
  return true;
}

bool ModelJob::run(const jobs::Control& control, std::vector<std::string>& warnings,
                   JobError& error) {
  if (!planned_) {
    error = JobError::make(JobError::Kind::bad_option, "the export was not planned");
    return false;
  }
  // Besides testing, this sets `error`, so callers just return false.
  auto cancelled = [&] {
    if (!control.cancelled()) return false;
    error = JobError::make(JobError::Kind::cancelled, "the export was cancelled");
    return true;
  };
  std::string text;
  try {
    control.report("building", 0);
    const Model model = build_model(request_.list, request_.with_floor, request_.textures, warnings);
    if (cancelled()) return false;
    control.report("encoding", 0.4);
    tool_files::FileBatch batch;
    if (format_ == ModelFormat::glb) {
      std::vector<uint8_t> glb;
      if (!write_glb(model, glb, text)) {
        error = JobError::make(JobError::Kind::failed, text);
        return false;
      }
      if (cancelled()) return false;
      control.report("writing", 0.8);
      if (!batch.stage(request_.output, glb.data(), glb.size(), text)) {
        error = JobError::make(JobError::Kind::io, text);
        return false;
      }
    } else {
      // The OBJ last: it is renamed into place only after everything it names.
      const std::string& output = request_.output;
      // plan guarantees the name ends in a four-character ".obj", so for example "out/Gallery.OBJ"
      // gives "out/Gallery.mtl".
      const std::string mtl_path = output.substr(0, output.size() - 4) + ".mtl";
      ObjFiles files;
      // Only the file name is passed, since the OBJ and the MTL sit in the same folder.
      if (!write_obj(model, tool_files::name_of(mtl_path), files, text)) {
        error = JobError::make(JobError::Kind::failed, text);
        return false;
      }
      if (cancelled()) return false;
      control.report("writing", 0.8);
      const std::string folder = folder_prefix_of(output);
      bool staged = true;
      // The && short-circuits, so after the first failed stage nothing more is staged and text
      // keeps that failure's message.
      for (const auto& image : files.images)
        staged = staged && batch.stage(folder + image.first, image.second.data(),
                                       image.second.size(), text);
      staged = staged && batch.stage(mtl_path, files.mtl.data(), files.mtl.size(), text) &&
               batch.stage(output, files.obj.data(), files.obj.size(), text);
      if (!staged) {
        error = JobError::make(JobError::Kind::io, text);
        return false;
      }
    }
    if (cancelled()) return false;
    if (!batch.commit(text)) {
      error = JobError::make(JobError::Kind::io, text);
      return false;
    }
  } catch (const std::bad_alloc&) {
    error = JobError::make(JobError::Kind::failed, "not enough memory for the model");
    return false;
  }
  // "done" is reported only when the commit succeeded.
  control.report("done", 1);
  return true;
}

}  // namespace shell_export
