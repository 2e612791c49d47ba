// Runs part of a test as a user that file permissions bind. CI runs as root,
// which permissions do not stop, so there the part runs in a child process
// that first gives up root for the ids of `nobody` (65534); elsewhere it
// runs in place. The child's failed expectations fail the test.
//
// That child may reach nothing of the checkout or the build folder: a clone
// may lie in a folder only its owner enters (mode 0700, as `mktemp -d` makes
// it, or root's home folder). What it runs and reads is therefore copied
// first into a folder under /tmp that everyone may enter (ReachableCopies),
// and it starts in /, so that no test depends on where the clone lies.
#pragma once

#include <grp.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "tests/support/child_process.h"

template <typename Body>
void as_unprivileged_user(Body body) {
  if (geteuid() != 0) {
    body();
    return;
  }
  in_child([&] {
    ASSERT_EQ(setgroups(0, nullptr), 0);
    ASSERT_EQ(setgid(65534), 0);
    ASSERT_EQ(setuid(65534), 0);
    ASSERT_NE(geteuid(), 0u) << "still the super-user";
    ASSERT_EQ(chdir("/"), 0);
    body();
  });
}

// A fresh folder under /tmp, removed at the end, holding copies of files and
// folders that every user may read (and run or enter, where the original is
// a program or a folder).
class ReachableCopies {
 public:
  ReachableCopies() {
    std::string name = "/tmp/reachable_copies.XXXXXX";
    if (mkdtemp(&name[0]) != nullptr) folder_ = name;
    std::error_code error;
    std::filesystem::permissions(folder_, std::filesystem::perms(0755), error);
  }
  ~ReachableCopies() {
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }
  ReachableCopies(const ReachableCopies&) = delete;
  ReachableCopies& operator=(const ReachableCopies&) = delete;

  // Copies `from` (a file, or a folder and everything in it) into the folder
  // under its own name and returns the copy's path; empty, with the test
  // failed, when it cannot.
  std::string add(const std::string& from) {
    namespace fs = std::filesystem;
    if (folder_.empty()) {
      ADD_FAILURE() << "no folder under /tmp for the copy of " << from;
      return "";
    }
    const fs::path to = folder_ / fs::path(from).filename();
    std::error_code error;
    fs::copy(from, to, fs::copy_options::recursive, error);
    if (error) {
      ADD_FAILURE() << "cannot copy " << from << " to " << to << ": " << error.message();
      return "";
    }
    open_to_all(to);
    for (fs::recursive_directory_iterator e(to, error), end; !error && e != end; e.increment(error))
      open_to_all(e->path());
    return to.string();
  }

 private:
  static void open_to_all(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::perms mode = fs::status(path, error).permissions();
    const bool runs = fs::is_directory(path, error) || (mode & fs::perms::owner_exec) != fs::perms::none;
    fs::permissions(path, runs ? fs::perms(0755) : fs::perms(0644), error);
  }

  std::filesystem::path folder_;
};
