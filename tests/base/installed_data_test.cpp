// The installed data folder, found from where the running executable is: a
// copy of this test program in an installed layout (PREFIX/bin beside
// PREFIX/share/shell-gallery), started from a folder without textures,
// reports the folder it chose and the line it would print.
#include "base/installed_data.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/tool_files_reading.h"

namespace {

namespace fs = std::filesystem;
using tool_files_reading::TempFolder;

const char* const kReportTo = "INSTALLED_DATA_REPORT";

// Runs `program` (a copy of this one) in `folder`, where it writes its
// report; gives the report.
std::string report_of(const std::string& program, const fs::path& folder) {
  const std::string report = (folder / "report.txt").string();
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(folder.c_str()) != 0) _exit(126);
    setenv(kReportTo, report.c_str(), 1);
    if (std::freopen("/dev/null", "w", stdout) == nullptr) _exit(126);
    execl(program.c_str(), program.c_str(),
          "--gtest_filter=InstalledData.NoteNamesTheResolvedDataFolder", (char*)nullptr);
    _exit(127);
  }
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  const std::string text = tool_files_reading::read_text(report);
  fs::remove(report);
  return text;
}

// The folder is named plainly, its path resolved, also when the program is
// started through a link from elsewhere.
TEST(InstalledData, NoteNamesTheResolvedDataFolder) {
  if (const char* report = std::getenv(kReportTo)) {
    // The copy, started by the test below: what it chose, and the note.
    std::string note;
    const std::string folder = tool_files::default_texture_folder({"guscio00.bmp"}, &note);
    std::ofstream(report) << folder << "\n" << note;
    return;
  }
  TempFolder root{"installed_data_"};
  fs::create_directories(root.path() / "prefix" / "bin");
  fs::create_directories(root.path() / "prefix" / "share" / "shell-gallery");
  fs::create_directories(root.path() / "elsewhere");
  fs::create_directories(root.path() / "empty");
  const fs::path program = root.path() / "prefix" / "bin" / "tool";
  fs::copy_file("/proc/self/exe", program);
  fs::permissions(program, fs::perms::owner_all);
  fs::create_symlink(program, root.path() / "elsewhere" / "tool");
  const std::string data = fs::canonical(root.path() / "prefix" / "share" / "shell-gallery");

  for (const fs::path& started : {program, root.path() / "elsewhere" / "tool"}) {
    SCOPED_TRACE(started);
    EXPECT_EQ(report_of(started, root.path() / "empty"),
              data + "\nno textures in the current folder; reading them from " + data);
  }
}

}  // namespace
