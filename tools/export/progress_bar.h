// A progress bar on a terminal: one line, redrawn in place with the stage
// and the fraction done (at most a few times a second), ended by a newline.
// On anything but a terminal (a file, a pipe, a test) it writes nothing.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

namespace shell_export {

class ProgressBar {
 public:
  explicit ProgressBar(std::FILE* stream)
      : stream_(stream), shown_(isatty(fileno(stream)) == 1) {}
  ~ProgressBar() { finish(); }

  // The job is in `stage`, `fraction` (0 to 1) of the whole done.
  void show(const char* stage, double fraction) {
    if (!shown_) return;
    const auto now = std::chrono::steady_clock::now();
    const bool new_stage = stage_ != stage;
    if (started_ && !new_stage && now - last_ < std::chrono::milliseconds(100)) return;
    last_ = now;
    stage_ = stage;
    const int width = 24;
    const int filled = fraction <= 0 ? 0 : fraction >= 1 ? width : int(width * fraction);
    std::string bar(size_t(filled), '#');
    bar.append(size_t(width - filled), '.');
    std::fprintf(stream_, "\r[%s] %3d%% %-16s", bar.c_str(), int(100 * fraction + 0.5), stage);
    std::fflush(stream_);
    started_ = true;
  }

  void finish() {
    if (!shown_ || !started_) return;
    std::fprintf(stream_, "\r[%s] done%-18s\n", std::string(24, '#').c_str(), "");
    std::fflush(stream_);
    started_ = false;
  }

 private:
  std::FILE* stream_;
  bool shown_;
  bool started_ = false;
  std::string stage_;
  std::chrono::steady_clock::time_point last_{};
};

}  // namespace shell_export
