// The shell-file library on the shipped gallery file: loading it from disk
// (open, read, parse, check every key), parsing text already in memory,
// saving it as text, and building the draw list the tools draw.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

#include "shells/file/shell_file.h"

namespace {

const std::string kGallery = std::string(GALLERIES_DIR) + "/gallery.toml";

void BM_LoadGalleryFile(benchmark::State& state) {
  for (auto _ : state) {
    shell_file::Gallery gallery;
    shell_file::LoadError error;
    if (!shell_file::load_gallery_file(kGallery, gallery, error)) {
      state.SkipWithError(error.text().c_str());
      break;
    }
    benchmark::DoNotOptimize(gallery.shells.data());
  }
}
BENCHMARK(BM_LoadGalleryFile)->Unit(benchmark::kMicrosecond);

void BM_LoadGalleryText(benchmark::State& state) {
  std::ifstream in(kGallery, std::ios::binary);
  const std::string text(std::istreambuf_iterator<char>(in), {});
  for (auto _ : state) {
    shell_file::Gallery gallery;
    shell_file::LoadError error;
    if (!shell_file::load_gallery_text(text, kGallery, gallery, error)) {
      state.SkipWithError(error.text().c_str());
      break;
    }
    benchmark::DoNotOptimize(gallery.shells.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_LoadGalleryText)->Unit(benchmark::kMicrosecond);

void BM_SaveGalleryText(benchmark::State& state) {
  const shell_file::Gallery gallery = shell_file::builtin_gallery();
  for (auto _ : state) benchmark::DoNotOptimize(shell_file::save_gallery_text(gallery));
}
BENCHMARK(BM_SaveGalleryText)->Unit(benchmark::kMicrosecond);

void BM_DrawList(benchmark::State& state) {
  const shell_file::Gallery gallery = shell_file::builtin_gallery();
  for (auto _ : state) benchmark::DoNotOptimize(shell_file::to_draw_list(gallery));
}
BENCHMARK(BM_DrawList)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
