// One 1920 by 1080 picture of the gallery with shell-render, start-up
// included: EGL and the context, the eight textures, the frame, the read-back
// and the PNG file. The framework opens its window once per process, so each
// picture is drawn in a child process: in_process forks and calls the
// renderer directly, command runs the shell-render program itself (adding
// program loading and dynamic linking). The PNG encoding of such a picture
// is timed on its own as well.
#include <benchmark/benchmark.h>
#include <png.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/shell_render.h"

namespace {

struct Folder {
  std::string path;
  Folder() {
    char name[] = "/tmp/render_bench.XXXXXX";
    path = mkdtemp(name) ? name : "/tmp";
  }
  ~Folder() { std::system(("rm -rf '" + path + "'").c_str()); }
};

// Waits for the child; adds the processor time it used (all its threads,
// the renderer's included) to `cpu_seconds`.
bool finished_well(pid_t pid, double* cpu_seconds) {
  int status = 0;
  rusage usage{};
  if (pid <= 0 || wait4(pid, &status, 0, &usage) != pid) return false;
  *cpu_seconds += usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                  (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The wall time is what a user waits for, and on a busy machine it includes
// waiting for a processor; child_cpu_ms is the work itself.
void report_cpu(benchmark::State& state, double cpu_seconds) {
  state.counters["child_cpu_ms"] =
      benchmark::Counter(cpu_seconds * 1e3, benchmark::Counter::kAvgIterations);
}

void BM_Render1080pInProcess(benchmark::State& state) {
  Folder folder;
  shell_render::Options options;
  options.width = 1920;
  options.height = 1080;
  options.textures = ASSETS_DIR;
  options.output = folder.path + "/gallery.png";
  double cpu = 0;
  for (auto _ : state) {
    const pid_t pid = fork();
    if (pid == 0) _exit(shell_render::render(options));
    if (!finished_well(pid, &cpu)) {
      state.SkipWithError("shell-render failed");
      break;
    }
  }
  report_cpu(state, cpu);
}
BENCHMARK(BM_Render1080pInProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void BM_Render1080pCommand(benchmark::State& state) {
  Folder folder;
  const std::string output = folder.path + "/gallery.png";
  double cpu = 0;
  for (auto _ : state) {
    const pid_t pid = fork();
    if (pid == 0) {
      execl(SHELL_RENDER_EXE, "shell-render", "--size", "1920x1080", "--textures", ASSETS_DIR,
            output.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    if (!finished_well(pid, &cpu)) {
      state.SkipWithError("shell-render failed");
      break;
    }
  }
  report_cpu(state, cpu);
}
BENCHMARK(BM_Render1080pCommand)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// The same command drawing a shell file (--gallery), against the built-in
// gallery in the same run: reading and checking the file must cost next to
// nothing beside the drawing. gallery.toml draws the very same picture; a
// preset draws one shell with its inner surface.
void BM_Render1080pShellFile(benchmark::State& state, const char* file) {
  Folder folder;
  const std::string output = folder.path + "/picture.png";
  const std::string gallery = std::string(GALLERIES_DIR) + "/" + (file ? file : "");
  double cpu = 0;
  for (auto _ : state) {
    const pid_t pid = fork();
    if (pid == 0) {
      if (file)
        execl(SHELL_RENDER_EXE, "shell-render", "--size", "1920x1080", "--textures", ASSETS_DIR,
              "--gallery", gallery.c_str(), output.c_str(), static_cast<char*>(nullptr));
      else
        execl(SHELL_RENDER_EXE, "shell-render", "--size", "1920x1080", "--textures", ASSETS_DIR,
              output.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    if (!finished_well(pid, &cpu)) {
      state.SkipWithError("shell-render failed");
      break;
    }
  }
  report_cpu(state, cpu);
}
BENCHMARK_CAPTURE(BM_Render1080pShellFile, built_in, nullptr)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK_CAPTURE(BM_Render1080pShellFile, gallery_toml, "gallery.toml")
    ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK_CAPTURE(BM_Render1080pShellFile, preset_left_whelk, "left-whelk.toml")
    ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// The README's 960 by 540 picture from shell-render, each pixel doubled: a
// 1920 by 1080 picture of the gallery.
bool gallery_picture_1080p(std::vector<unsigned char>* rgb) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, GALLERY_PICTURE)) return false;
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> small(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, small.data(), 0, nullptr) ||
      image.width * 2 != 1920 || image.height * 2 != 1080)
    return false;
  rgb->resize(size_t(1920) * 1080 * 3);
  for (size_t y = 0; y < 1080; ++y)
    for (size_t x = 0; x < 1920; ++x)
      std::memcpy(&(*rgb)[(y * 1920 + x) * 3], &small[((y / 2) * 960 + x / 2) * 3], 3);
  return true;
}

void BM_Png1080p(benchmark::State& state) {
  std::vector<unsigned char> rgb;
  if (!gallery_picture_1080p(&rgb)) {
    state.SkipWithError("cannot read " GALLERY_PICTURE);
    return;
  }
  std::vector<uint8_t> png;
  for (auto _ : state) {
    if (!tool_files::encode_png(rgb.data(), 1920, 1080, 3, shell_render::picture_png_settings(),
                                png)) {
      state.SkipWithError("encoding failed");
      break;
    }
  }
  state.counters["KB"] = double(png.size()) / 1e3;
}
BENCHMARK(BM_Png1080p)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
