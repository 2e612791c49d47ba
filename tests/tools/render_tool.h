// Runs shell-render as a user would, with no display in its environment, and
// reads the PNG files it writes.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/tool_files_reading.h"

extern char** environ;

namespace render_tool {

struct Run {
  int status = -1;  // exit status; -1 when the tool did not exit normally
  int signal = 0;   // the signal that ended it, if one did
  std::string out, err;
  // Standard error split into lines.
  std::vector<std::string> err_lines() const { return tool_files_reading::lines_of(err); }
};

struct Limits {
  // RLIMIT_FSIZE in bytes for the tool; 0: none.
  rlim_t file_size = 0;
  // Starts the tool with SIGXFSZ already ignored.
  bool ignore_file_size_signal = false;
};

// A fresh folder under the system's temporary folder.
inline std::string make_folder() { return tool_files_reading::make_folder("shell_render_test."); }

// Runs `exe` with `args` in `cwd`, without DISPLAY in its environment.
inline Run run(const std::string& exe, const std::vector<std::string>& args,
               const std::string& cwd, Limits limits = {}) {
  Run result;
  const std::string folder = make_folder();
  const std::string out_path = folder + "/out", err_path = folder + "/err";
  // Everything the child needs is built before fork.
  std::vector<std::string> env_strings;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "DISPLAY=", 8) != 0) env_strings.push_back(*e);
  std::vector<char*> envp, argv;
  for (auto& s : env_strings) envp.push_back(&s[0]);
  envp.push_back(nullptr);
  std::vector<std::string> arg_strings{exe};
  arg_strings.insert(arg_strings.end(), args.begin(), args.end());
  for (auto& s : arg_strings) argv.push_back(&s[0]);
  argv.push_back(nullptr);
  const int out_fd = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int err_fd = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (out_fd < 0 || err_fd < 0) return result;

  const pid_t pid = fork();
  if (pid == 0) {
    if (dup2(out_fd, 1) < 0 || dup2(err_fd, 2) < 0 || chdir(cwd.c_str()) != 0) _exit(126);
    if (limits.file_size) {
      const rlimit lim{limits.file_size, limits.file_size};
      setrlimit(RLIMIT_FSIZE, &lim);
    }
    signal(SIGXFSZ, limits.ignore_file_size_signal ? SIG_IGN : SIG_DFL);
    execve(exe.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  close(out_fd);
  close(err_fd);
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid) {
    if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  }
  result.out = tool_files_reading::read_text(out_path);
  result.err = tool_files_reading::read_text(err_path);
  unlink(out_path.c_str());
  unlink(err_path.c_str());
  rmdir(folder.c_str());
  return result;
}

// An 8-bit RGB picture, rows top first.
struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  const unsigned char* at(int x, int y) const { return &rgb[(size_t(y) * width + x) * 3]; }
};

// Reads an 8-bit RGB PNG file; false for anything else.
inline bool read_png(const std::string& path, Picture* picture) {
  const std::string bytes = tool_files_reading::read_text(path);
  tool_files_reading::Image image;
  uint32_t stored = 0;
  if (!tool_files_reading::decode_png(reinterpret_cast<const uint8_t*>(bytes.data()),
                                      bytes.size(), 3, image, &stored) ||
      stored != PNG_FORMAT_RGB)
    return false;
  picture->width = image.width;
  picture->height = image.height;
  picture->rgb = std::move(image.pixels);
  return true;
}

}  // namespace render_tool
