// Output files appear whole or not at all, and an existing file survives a
// failed write.
#include "base/atomic_file.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

// The writer's calls that put files on the disk, seen by standing in for the
// C library's fsync and rename in this program: each is noted while a test
// listens, then the real one is called.
namespace {
struct DiskCall {
  std::string what, path;  // "fsync" and the file's path, or "rename" and its source
};
std::vector<DiskCall>* disk_calls = nullptr;
}  // namespace

extern "C" int fsync(int fd) {
  static const auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
  if (disk_calls != nullptr) {
    char path[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = readlink(link.c_str(), path, sizeof path);
    disk_calls->push_back({"fsync", n > 0 ? std::string(path, size_t(n)) : link});
  }
  return real(fd);
}

extern "C" int rename(const char* from, const char* to) noexcept {
  static const auto real =
      reinterpret_cast<int (*)(const char*, const char*)>(dlsym(RTLD_NEXT, "rename"));
  if (disk_calls != nullptr) disk_calls->push_back({"rename", from});
  return real(from, to);
}

namespace {

namespace fs = std::filesystem;

class AtomicFiles : public testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/atomic_files_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  void put(const std::string& name, const std::string& text) const {
    std::ofstream(path(name), std::ios::binary) << text;
  }
  std::string get(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<std::string> listing() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
};

TEST_F(AtomicFiles, NothingAppearsBeforeCommitThenEverything) {
  put("b.txt", "old");
  std::string error;
  {
    tool_files::FileBatch batch;
    ASSERT_TRUE(batch.stage(path("a.txt"), "first", 5, error)) << error;
    ASSERT_TRUE(batch.stage(path("b.txt"), "second", 6, error)) << error;
    EXPECT_EQ(get("b.txt"), "old");
    EXPECT_FALSE(fs::exists(path("a.txt")));
    ASSERT_TRUE(batch.commit(error)) << error;
  }
  EXPECT_EQ(get("a.txt"), "first");
  EXPECT_EQ(get("b.txt"), "second");
  EXPECT_EQ(listing(), (std::vector<std::string>{"a.txt", "b.txt"}));
  EXPECT_EQ(fs::status(path("a.txt")).permissions() & fs::perms::owner_read,
            fs::perms::owner_read);
}

// Each file reaches the disk before it takes its name: a crash just after
// the rename cannot leave an empty or partial file under the final name.
TEST_F(AtomicFiles, EachFileIsSyncedBeforeItsRename) {
  std::vector<DiskCall> calls;
  std::string error;
  bool written;
  {
    tool_files::FileBatch batch;
    disk_calls = &calls;
    written = batch.stage(path("a.txt"), "first", 5, error) &&
              batch.stage(path("b.txt"), "second", 6, error) && batch.commit(error);
    disk_calls = nullptr;
  }
  ASSERT_TRUE(written) << error;
  EXPECT_EQ(get("a.txt"), "first");
  size_t renames = 0;
  for (size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].what != "rename") continue;
    ++renames;
    const fs::path renamed = calls[i].path;
    const bool synced =
        std::any_of(calls.begin(), calls.begin() + long(i), [&](const DiskCall& c) {
          const fs::path file = c.path;
          return c.what == "fsync" && file.filename() == renamed.filename() &&
                 fs::equivalent(file.parent_path(), renamed.parent_path());
        });
    EXPECT_TRUE(synced) << renamed << " was renamed before it was synced";
  }
  EXPECT_EQ(renames, 2u);
}

// A commit that fails on its second file (its name is taken by a folder)
// says so, and leaves no temporary file in either folder.
TEST_F(AtomicFiles, FailedCommitLeavesNoTemporaryFile) {
  fs::create_directories(dir_ / "one");
  fs::create_directories(dir_ / "two" / "taken" / "inside");
  std::string error;
  bool committed;
  {
    tool_files::FileBatch batch;
    ASSERT_TRUE(batch.stage(path("one/a.txt"), "first", 5, error)) << error;
    ASSERT_TRUE(batch.stage(path("two/taken"), "second", 6, error)) << error;
    committed = batch.commit(error);
  }
  EXPECT_FALSE(committed);
  EXPECT_NE(error.find("cannot write " + path("two/taken") + ": Is a directory"),
            std::string::npos)
      << error;
  for (const char* folder : {"one", "two"})
    for (const auto& e : fs::directory_iterator(dir_ / folder))
      EXPECT_NE(e.path().filename().string()[0], '.') << "left behind: " << e.path();
  EXPECT_TRUE(fs::is_directory(dir_ / "two" / "taken" / "inside"));
}

TEST_F(AtomicFiles, AbandonedBatchLeavesNoTrace) {
  put("keep.txt", "old");
  std::string error;
  {
    tool_files::FileBatch batch;
    ASSERT_TRUE(batch.stage(path("keep.txt"), "new", 3, error)) << error;
    ASSERT_TRUE(batch.stage(path("other.txt"), "x", 1, error)) << error;
  }
  EXPECT_EQ(listing(), std::vector<std::string>{"keep.txt"});
  EXPECT_EQ(get("keep.txt"), "old");
}

TEST_F(AtomicFiles, MissingFolderIsOneClearError) {
  tool_files::FileBatch batch;
  std::string error;
  EXPECT_FALSE(batch.stage(path("no/such/a.txt"), "x", 1, error));
  EXPECT_NE(error.find("no/such"), std::string::npos) << error;
  EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos);
}

// A write cut short by the file size limit fails and removes its temporary
// file; the older file stays as it was.
TEST_F(AtomicFiles, WriteCutShortKeepsTheOlderFile) {
  put("big.bin", "older contents");
  rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto* previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

  const std::string data(100000, 'x');
  std::string error;
  bool staged;
  std::string reason;
  {
    tool_files::FileBatch batch;
    staged = batch.stage(path("big.bin"), data.data(), data.size(), error);
    reason = batch.reason();
  }
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);

  EXPECT_FALSE(staged);
  EXPECT_NE(error.find("File too large"), std::string::npos) << error;
  EXPECT_EQ(reason, "File too large");
  EXPECT_EQ(listing(), std::vector<std::string>{"big.bin"});
  EXPECT_EQ(get("big.bin"), "older contents");
}

// New files get the mode the umask gives any new file, not the private mode
// of a temporary file, whether they are new or replace an older file.
TEST_F(AtomicFiles, FilesGetTheUsualModeForNewFiles) {
  put("old.txt", "old");
  fs::permissions(path("old.txt"), fs::perms::owner_read | fs::perms::owner_write);
  const mode_t masks[] = {022, 077, 002};
  for (const mode_t mask : masks) {
    const mode_t saved = ::umask(mask);
    std::string error;
    bool written;
    {
      tool_files::FileBatch batch;
      written = batch.stage(path("new.txt"), "n", 1, error) &&
                batch.stage(path("old.txt"), "o", 1, error) && batch.commit(error);
    }
    ::umask(saved);
    ASSERT_TRUE(written) << error;
    for (const char* name : {"new.txt", "old.txt"}) {
      struct stat st;
      ASSERT_EQ(::stat(path(name).c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask) << name << " umask " << std::oct << mask;
    }
  }
}

// A temporary file is named after its file and its process; one left by a
// process that no longer runs (killed outright, before it could remove it)
// is removed by the next write to the folder, while one of a running process
// and other hidden files stay.
TEST_F(AtomicFiles, NextWriteRemovesPartsOfProcessesThatAreGone) {
  // A pid that runs no process: a child that has been waited for.
  const pid_t gone = fork();
  ASSERT_GE(gone, 0);
  if (gone == 0) _exit(0);
  ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
  const std::string stale = ".model.obj.part-" + std::to_string(gone) + "-0-77";
  const std::string live = ".model.mtl.part-" + std::to_string(getppid()) + "-3-12";
  put(stale, "half");
  put(live, "someone else's");
  put(".hidden", "kept");
  std::string error;
  {
    tool_files::FileBatch batch;
    ASSERT_TRUE(batch.stage(path("other.png"), "p", 1, error)) << error;
    // The batch's own temporary file, while staged, names this process.
    bool own = false;
    for (const std::string& name : listing())
      own |= name.rfind(".other.png.part-" + std::to_string(getpid()) + "-", 0) == 0;
    EXPECT_TRUE(own);
    ASSERT_TRUE(batch.commit(error)) << error;
  }
  EXPECT_EQ(listing(), (std::vector<std::string>{".hidden", live, "other.png"}));
}

// The umask is read by the kernel, never changed: another thread creating a
// file meanwhile gets the mode the umask gives it.
TEST_F(AtomicFiles, UmaskIsNeverChanged) {
  const mode_t saved = ::umask(027);
  std::atomic<bool> stop{false};
  std::atomic<int> changed{0};
  std::thread watcher([&] {
    while (!stop.load()) {
      // Reading the umask on Linux without changing it: /proc/self/status.
      std::ifstream status("/proc/self/status");
      std::string line;
      while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0 && line.find("0027") == std::string::npos) ++changed;
    }
  });
  std::string error;
  for (int i = 0; i < 200; ++i) {
    tool_files::FileBatch batch;
    ASSERT_TRUE(batch.stage(path("f.txt"), "x", 1, error) && batch.commit(error)) << error;
  }
  stop = true;
  watcher.join();
  ::umask(saved);
  EXPECT_EQ(changed.load(), 0);
}

}  // namespace
