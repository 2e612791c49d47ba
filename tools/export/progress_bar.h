// A progress bar of named steps on a terminal: one line, redrawn in place as
// each step begins, ended by a newline. On anything but a terminal (a file,
// a pipe, a test) it writes nothing.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <string>

namespace shell_export {

class ProgressBar {
 public:
  ProgressBar(std::FILE* stream, int steps)
      : stream_(stream), steps_(steps), shown_(isatty(fileno(stream)) == 1) {}
  ~ProgressBar() { finish(); }

  // Step `index` (0-based) begins.
  void step(int index, const char* name) {
    if (!shown_) return;
    const int width = 24, filled = steps_ > 0 ? width * index / steps_ : 0;
    std::string bar(size_t(filled), '#');
    bar.append(size_t(width - filled), '.');
    std::fprintf(stream_, "\r[%s] %d/%d %-16s", bar.c_str(), index + 1, steps_, name);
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
  int steps_;
  bool shown_;
  bool started_ = false;
};

}  // namespace shell_export
