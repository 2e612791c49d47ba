// A program under test started as its own process, in a folder of our
// choosing, with its standard error kept in a file. At the end of a test its
// error output must hold no X error; when the test failed, the output is
// printed.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/shell_commands.h"

namespace test_support {

class Program {
 public:
  // Starts `exe` with `args` in `folder` with `env` added to its
  // environment, and without DISPLAY when `unset_display`.
  Program(const std::string& exe, const std::string& folder,
          const std::vector<std::pair<std::string, std::string>>& env = {},
          bool unset_display = false, const std::vector<std::string>& args = {}) {
    char name[] = "/tmp/program_run_XXXXXX";
    const int fd = mkstemp(name);
    if (fd >= 0) close(fd);
    log_ = name;
    pid_ = fork();
    if (pid_ == 0) {
      if (chdir(folder.c_str()) != 0) _exit(126);
      if (!freopen(log_.c_str(), "w", stderr)) _exit(126);
      if (unset_display) unsetenv("DISPLAY");
      for (const auto& e : env) setenv(e.first.c_str(), e.second.c_str(), 1);
      std::vector<char*> argv{const_cast<char*>(exe.c_str())};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(exe.c_str(), argv.data());
      _exit(127);
    }
  }
  ~Program() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    const std::string text = errors();
    EXPECT_EQ(text.find("X error"), std::string::npos) << "the program reported X errors";
    if (testing::Test::HasFailure())
      std::cout << "---- the program's standard error ----\n"
                << text << "---- end of standard error ----" << std::endl;
    std::remove(log_.c_str());
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  pid_t pid() const { return pid_; }

  // Its standard error so far.
  std::string errors() const {
    std::ifstream in(log_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // True once the process has ended (its status is then kept).
  bool ended() {
    int status = 0;
    if (!exited_ && pid_ > 0 && waitpid(pid_, &status, WNOHANG) == pid_) {
      exited_ = true;
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return exited_;
  }
  // The exit status, or 128 + signal, once ended; -1 before.
  int status() const { return status_; }

  // Waits up to `timeout_ms` for the end; the exit status, 128 + signal, or
  // -1 while it still runs.
  int wait_exit(int timeout_ms) {
    return wait_until([&] { return ended(); }, timeout_ms) ? status_ : -1;
  }

 private:
  pid_t pid_ = -1;
  bool exited_ = false;
  int status_ = -1;
  std::string log_;
};

}  // namespace test_support
