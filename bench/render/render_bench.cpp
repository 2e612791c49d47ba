// One 1920 by 1080 picture of the gallery with shell-render, start-up
// included: EGL and the context, the eight textures, the frame, the read-back
// and the PNG file. The framework opens its window once per process, so each
// picture is drawn in a child process: in_process forks and calls the
// renderer directly, command runs the shell-render program itself (adding
// program loading and dynamic linking).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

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

}  // namespace

BENCHMARK_MAIN();
