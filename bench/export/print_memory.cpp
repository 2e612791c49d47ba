// The print job's memory estimate against what it really takes: every draw
// of the built-in gallery, the gallery on its plate and three shell files
// (each on its plate), at two voxel sizes. Each job runs alone in a fresh
// process (this program again, with --one), whose peak resident memory
// (getrusage's ru_maxrss) less its resident memory before the job is the
// measured figure. Prints one line per job: the estimate, the measured
// peak and their ratio. With --stages, a job's resident memory as each
// stage begins.
//
//   print_memory [--detail MM]... [--case CASE]...   (CASE: 1..19, plate, FILE.toml)
//   print_memory --one CASE DETAIL [--stages]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "export/print/print_job.h"

namespace {

double max_rss_bytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) * 1024;
}

double current_rss_bytes() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  long pages = 0, resident = 0;
  if (f) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return double(resident) * double(sysconf(_SC_PAGESIZE));
}

// One job in this process: prints "estimate measured seconds triangles".
int run_one(const std::string& which, double detail, bool stages) {
  shell_file::Gallery gallery;
  shell_file::LoadError load_error;
  const bool file = which.size() > 5 && which.compare(which.size() - 5, 5, ".toml") == 0;
  if (!shell_file::load_gallery_or_builtin(file ? which : "", gallery, load_error)) {
    std::fprintf(stderr, "%s\n", load_error.text().c_str());
    return 1;
  }
  shell_export::PrintRequest request;
  request.list = shell_file::to_draw_list(gallery);
  request.plate = which == "plate" || file;
  std::string error;
  if (!request.plate && !shell_file::select_draws(gallery, which, request.list, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  char folder[] = "/tmp/print_memory.XXXXXX";
  if (!mkdtemp(folder)) return 1;
  request.output = std::string(folder) + "/solid.stl";
  request.name = which;
  request.options.detail = detail;
  request.max_memory = 1e15;

  const double before = max_rss_bytes();
  const auto start = std::chrono::steady_clock::now();
  shell_export::PrintJob job;
  jobs::JobError job_error;
  if (!job.plan(request, job_error)) {
    std::fprintf(stderr, "%s\n", job_error.message.c_str());
    return 1;
  }
  jobs::Control control;
  std::string stage_now;
  if (stages) {
    const printable_solid::SizeEstimate e =
        printable_solid::estimate_size(shell_export::print_input(request.list, request.plate, request.options));
    std::fprintf(stderr, "  input triangles %.0f, voxels %.0f, points %.0f; MB: field %.0f, meshing %.0f, "
                 "simplifying %.0f, cleaning %.0f\n", e.input_triangles, e.voxels, e.points,
                 e.field_bytes / 1e6, e.meshing_bytes / 1e6, e.simplifying_bytes / 1e6,
                 e.cleaning_bytes / 1e6);
  }
  if (stages)
    control.progress = [&](const char* stage, double) {
      if (stage_now == stage) return;
      stage_now = stage;
      std::fprintf(stderr, "  %-15s at %6.2f s: rss %7.1f MB, peak so far %7.1f MB\n", stage,
                   std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                   (current_rss_bytes() - before) / 1e6, (max_rss_bytes() - before) / 1e6);
    };
  shell_export::PrintSummary summary;
  const bool ran = job.run(control, summary, job_error);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double peak = max_rss_bytes() - before;
  std::remove(request.output.c_str());
  rmdir(folder);
  if (!ran) {
    std::fprintf(stderr, "%s\n", job_error.message.c_str());
    return 1;
  }
  std::printf("%.0f %.0f %.2f %zu\n", job.estimate().peak_bytes, peak, seconds, summary.triangles);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 4 && std::strcmp(argv[1], "--one") == 0)
    return run_one(argv[2], std::atof(argv[3]), argc > 4 && std::strcmp(argv[4], "--stages") == 0);

  std::vector<std::string> details, cases;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--detail") == 0) details.push_back(argv[i + 1]);
    if (std::strcmp(argv[i], "--case") == 0) cases.push_back(argv[i + 1]);
  }
  if (details.empty()) details = {"0.1", "0.2"};
  if (cases.empty()) {
    for (int d = 1; d <= 19; ++d) cases.push_back(std::to_string(d));
    cases.push_back("plate");
    for (const char* preset : {"horn.toml", "star.toml", "turret.toml"})
      cases.push_back(std::string(GALLERIES_DIR) + "/" + preset);
  }
  std::printf("%-14s %6s %10s %10s %6s %8s %10s\n", "job", "detail", "estimate", "measured",
              "ratio", "seconds", "triangles");
  int worst = 0;
  for (const std::string& detail : details)
    for (const std::string& c : cases) {
      char exe[4096];
      const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
      if (n <= 0) return 1;
      exe[n] = 0;
      const std::string run = std::string("'") + exe + "' --one '" + c + "' " + detail;
      std::FILE* p = popen(run.c_str(), "r");
      double estimate = 0, measured = 0, seconds = 0;
      size_t triangles = 0;
      const bool read = p && std::fscanf(p, "%lf %lf %lf %zu", &estimate, &measured, &seconds,
                                         &triangles) == 4;
      if (p) pclose(p);
      std::string name = c.substr(c.rfind('/') + 1);
      if (!read) {
        std::printf("%-14s %6s  failed\n", name.c_str(), detail.c_str());
        worst = 1;
        continue;
      }
      const double ratio = measured / estimate;
      std::printf("%-14s %6s %8.0fMB %8.0fMB %6.2f %8.1f %10zu%s\n", name.c_str(), detail.c_str(),
                  estimate / 1e6, measured / 1e6, ratio, seconds, triangles,
                  ratio < 0.75 || ratio > 1.25 ? "  outside 25 %" : "");
      std::fflush(stdout);
    }
  return worst;
}
