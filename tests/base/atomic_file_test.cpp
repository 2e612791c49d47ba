// Output files appear whole or not at all, and an existing file survives a
// failed write.
#include "base/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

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
