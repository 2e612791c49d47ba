// Runs one print job in a process of its own and prints its estimated peak
// and its measured one (getrusage's ru_maxrss after the job less before
// it), in bytes: print_peak_probe DRAW|plate HEIGHT DETAIL FOLDER.
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "export/print/print_job.h"

namespace {

double max_rss_bytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) * 1024;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fputs("usage: print_peak_probe DRAW|plate HEIGHT DETAIL FOLDER\n", stderr);
    return 2;
  }
  const std::string draw = argv[1];
  const shell_file::Gallery gallery = shell_file::builtin_gallery();
  shell_export::PrintRequest request;
  request.list = shell_file::to_draw_list(gallery);
  request.plate = draw == "plate";
  std::string error;
  if (!request.plate && !shell_file::select_draws(gallery, draw, request.list, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  request.options.height = std::atof(argv[2]);
  request.options.detail = std::atof(argv[3]);
  request.output = std::string(argv[4]) + "/probe.stl";
  request.name = draw;
  request.max_memory = 1e15;
  const double before = max_rss_bytes();
  shell_export::PrintJob job;
  jobs::JobError job_error;
  shell_export::PrintSummary summary;
  if (!job.plan(request, job_error) || !job.run({}, summary, job_error)) {
    std::fprintf(stderr, "%s\n", job_error.message.c_str());
    return 1;
  }
  std::printf("%.0f %.0f\n", job.estimate().peak_bytes, max_rss_bytes() - before);
  std::remove(request.output.c_str());
  return 0;
}
