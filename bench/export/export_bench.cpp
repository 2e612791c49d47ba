// Exporting the whole gallery to a glTF binary file: the meshes from the
// mesh output, the eight textures read and encoded as PNG, the file written
// atomically. The parts are timed on their own as well.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shells/gallery_shells.h"
#include "shells/mesh_output.h"
#include "base/atomic_file.h"
#include "export/model/gallery_model.h"
#include "export/model/glb_writer.h"
#include "export/model/texture_image.h"

namespace {

namespace fs = std::filesystem;

// Each iteration builds the model from the built-in gallery, writes the GLB into memory, then
// stages and commits it to the same file in a fresh temporary folder, so writing the file is part
// of the timed work.
void BM_ExportGalleryGlb(benchmark::State& state) {
  char tmpl[] = "/tmp/export_bench_XXXXXX";
  if (!mkdtemp(tmpl)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string output = std::string(tmpl) + "/gallery.glb";
  size_t bytes = 0;
  for (auto _ : state) {
    std::vector<std::string> warnings;
    const shell_export::Model model = shell_export::build_model(shell_file::to_draw_list(shell_file::builtin_gallery()), true, ASSETS_DIR, warnings);
    std::vector<uint8_t> glb;
    std::string error;
    tool_files::FileBatch batch;
    // Any warning from building the model counts as a failure before writing starts; the skip
    // message is then the first warning, otherwise the error text.
    if (!warnings.empty() || !shell_export::write_glb(model, glb, error) ||
        !batch.stage(output, glb.data(), glb.size(), error) || !batch.commit(error)) {
      state.SkipWithError(warnings.empty() ? error.c_str() : warnings[0].c_str());
      break;
    }
    bytes = glb.size();
  }
  // Size of the last GLB written; stays 0 if the first iteration failed.
  state.counters["MB"] = double(bytes) / 1e6;
  // Runs after a skipped iteration too, clearing the folder and any file in it.
  fs::remove_all(tmpl);
}
BENCHMARK(BM_ExportGalleryGlb)->Unit(benchmark::kMillisecond);

// Times only mesh building and strip triangulation, with no textures or file; every index triple
// counts as one triangle.
void BM_GalleryMeshes(benchmark::State& state) {
  for (auto _ : state) {
    size_t triangles = 0;
    for (const shells::GalleryDraw& d : shells::kGalleryDraws) {
      shells::ShellMesh mesh;
      shells::build_shell_mesh(d.shape, mesh);
      std::vector<uint32_t> indices;
      shells::append_strip_triangles(mesh, indices);
      triangles += indices.size() / 3;
    }
    benchmark::DoNotOptimize(triangles);
  }
}
BENCHMARK(BM_GalleryMeshes)->Unit(benchmark::kMillisecond);

// The model, with its textures read, is built once outside the timed loop, so only the PNG
// encoding of textured materials is timed.
void BM_GalleryTexturesAsPng(benchmark::State& state) {
  std::vector<std::string> warnings;
  const shell_export::Model model = shell_export::build_model(shell_file::to_draw_list(shell_file::builtin_gallery()), true, ASSETS_DIR, warnings);
  for (auto _ : state) {
    size_t bytes = 0;
    for (const shell_export::Material& m : model.materials) {
      if (!m.textured) continue;
      std::vector<uint8_t> png;
      shell_export::encode_png(m.image, png);
      bytes += png.size();
    }
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_GalleryTexturesAsPng)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
