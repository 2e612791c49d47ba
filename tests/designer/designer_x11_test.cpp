// The real shell-designer under a virtual X server, driven as a user would:
// a slider dragged with the real pointer, keys, the file changed on disk by
// someone else, a kill -9 and a restart, the window closed. Every wait is for
// a condition with a deadline (a window, a picture, a file, the process's
// end).
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "shells/file/shell_file.h"
#include "tests/support/program_run.h"
#include "tests/support/tool_files_reading.h"
#include "tests/support/x11_driving.h"

namespace {

using tool_files_reading::TempFolder;
using x11_driving::find_window;
using x11_driving::focus_then;
using x11_driving::run;
using x11_driving::Screen;
using x11_driving::wait_until;

constexpr int kWindowSeconds = 40;
constexpr int kPictureMs = 40000;

// The panel's fixed layout (Dear ImGui's own font, the window at the screen's
// corner): the first shell's SIZE slider, its value 6 on a 0.5 to 20 scale,
// and the box the panel shows its messages in. The view is right of the panel.
constexpr int kSizeSliderX = 56, kSizeSliderY = 563;
constexpr int kMessagesLeft = 10, kMessagesTop = 90, kMessagesRight = 360, kMessagesBottom = 140;
constexpr int kViewLeft = 400;
constexpr int kStatusBarHeight = 40;

// The view part of a grab: what the scene drew, without panel or status bar.
std::vector<unsigned char> view_of(const Screen& s) {
  std::vector<unsigned char> out;
  for (int y = 0; y < s.height - kStatusBarHeight; ++y)
    for (int x = kViewLeft; x < s.width; ++x) {
      const unsigned char* p = s.at(x, y);
      out.insert(out.end(), p, p + 3);
    }
  return out;
}

class Designer : public test_support::Program {
 public:
  Designer(const std::string& file, const std::string& state)
      : test_support::Program(SHELL_DESIGNER_EXE, ASSETS_DIR, {{"XDG_STATE_HOME", state}}, false,
                              {file}) {}

  // The main window's id, empty (the test failed) when it did not come.
  std::string window() {
    std::string id;
    wait_until(
        [&] {
          id = find_window("^shell-designer - ", 1, true);
          return !id.empty() || ended();
        },
        kWindowSeconds * 1000, 1);
    if (id.empty())
      ADD_FAILURE() << "no designer window appeared"
                    << (ended() ? "; the program ended with status " + std::to_string(status()) : "");
    return id;
  }

  // The view once two grabs in a row agree and `want` accepts it; empty
  // when that did not happen in time.
  std::vector<unsigned char> view(const std::string& id,
                                  const std::function<bool(const std::vector<unsigned char>&)>& want =
                                      [](const std::vector<unsigned char>&) { return true; }) {
    std::vector<unsigned char> last, now;
    const bool ok = wait_until(
        [&] {
          now = view_of(Screen::grab(id));
          const bool stable = !now.empty() && now == last;
          last = now;
          return stable && want(now);
        },
        kPictureMs, 200);
    if (!ok) return {};
    return now;
  }

  // Drags the first shell's SIZE slider of window `id` to the right (the
  // pointer placed in the window's own coordinates, wherever a window
  // manager put it).
  void drag_size_slider(const std::string& id) {
    const std::string y = " " + std::to_string(kSizeSliderY);
    const std::string to = " sleep 0.2 mousemove --window " + id + " ";
    ASSERT_TRUE(run("xdotool mousemove --window " + id + " " + std::to_string(kSizeSliderX) + y +
                    " sleep 0.3 mousedown 1" + to + "80" + y + to + "100" + y + to + "120" + y +
                    " sleep 0.3 mouseup 1" + to + "900 600"));
  }
};

// A folder with a copy of a preset file and a folder for recovery files.
struct Files {
  TempFolder folder{"designer_x11_"};
  TempFolder state{"designer_x11_state_"};
  std::string file = folder / "turret.toml";
  std::string original;
  Files() {
    std::ifstream in(std::string(GALLERIES_DIR) + "/turret.toml", std::ios::binary);
    std::ofstream(file, std::ios::binary) << in.rdbuf();
    original = tool_files_reading::read_text(file);
  }
  shell_file::Gallery load() const {
    shell_file::Gallery g;
    shell_file::LoadError e;
    EXPECT_TRUE(shell_file::load_gallery_file(file, g, e)) << e.text();
    return g;
  }
};

bool reddish_text_in_messages(const Screen& s) {
  for (int y = kMessagesTop; y < kMessagesBottom; ++y)
    for (int x = kMessagesLeft; x < kMessagesRight; ++x) {
      const unsigned char* p = s.at(x, y);
      if (p && p[0] > 200 && p[1] < 140 && p[2] < 140) return true;
    }
  return false;
}

TEST(DesignerProgram, ASliderDragChangesTheShellUndoRestoresThePictureAndCtrlSSaves) {
  Files files;
  const shell_file::Gallery before = files.load();
  Designer d(files.file, files.state.path());
  const std::string id = d.window();
  ASSERT_FALSE(id.empty());
  // The window names the program and the file.
  EXPECT_EQ(x11_driving::output_of("xprop -id " + id + " WM_CLASS"),
            "WM_CLASS(STRING) = \"shell-designer\", \"Shell-designer\"");
  EXPECT_NE(x11_driving::output_of("xdotool getwindowname " + id).find("shell-designer - turret.toml"),
            std::string::npos);
  const auto first = d.view(id);
  ASSERT_FALSE(first.empty());

  d.drag_size_slider(id);
  const auto dragged = d.view(id, [&](const std::vector<unsigned char>& v) { return v != first; });
  ASSERT_FALSE(dragged.empty()) << "the drag did not change the picture";
  // The README's picture of the designer is this window.
  if (std::getenv("DESIGNER_PICTURE") != nullptr)
    run("xwd -id " + id + " -silent | xwdtopnm 2>/dev/null | pnmtopng > " +
        std::getenv("DESIGNER_PICTURE"));

  ASSERT_TRUE(focus_then(id, "key ctrl+z"));
  EXPECT_FALSE(d.view(id, [&](const std::vector<unsigned char>& v) { return v == first; }).empty())
      << "undo did not bring back the first picture exactly";
  ASSERT_TRUE(focus_then(id, "key ctrl+y"));
  EXPECT_FALSE(d.view(id, [&](const std::vector<unsigned char>& v) { return v == dragged; }).empty())
      << "redo (Ctrl+Y) did not bring back the dragged picture";
  ASSERT_TRUE(focus_then(id, "key ctrl+z"));
  EXPECT_FALSE(d.view(id, [&](const std::vector<unsigned char>& v) { return v == first; }).empty());
  ASSERT_TRUE(focus_then(id, "key ctrl+shift+z"));
  EXPECT_FALSE(d.view(id, [&](const std::vector<unsigned char>& v) { return v == dragged; }).empty())
      << "redo (Ctrl+Shift+Z) did not bring back the dragged picture";

  ASSERT_TRUE(focus_then(id, "key ctrl+s"));
  shell_file::Gallery saved;
  ASSERT_TRUE(wait_until(
      [&] {
        shell_file::LoadError e;
        return shell_file::load_gallery_file(files.file, saved, e) &&
               saved.shells[0].outer.shape.SIZE != before.shells[0].outer.shape.SIZE;
      },
      kPictureMs, 100))
      << "Ctrl+S wrote no file with the new size";
  EXPECT_GT(saved.shells[0].outer.shape.SIZE, before.shells[0].outer.shape.SIZE);
  // The title marks the file modified until it is saved.
  EXPECT_TRUE(wait_until(
      [&] {
        const std::string title = x11_driving::output_of("xdotool getwindowname " + id);
        return title.find("turret.toml *") == std::string::npos;
      },
      kPictureMs, 100));
  EXPECT_EQ(saved.shells[0].inner.shape.SIZE, saved.shells[0].outer.shape.SIZE);
  for (size_t i = 1; i < saved.shells.size(); ++i)
    EXPECT_EQ(shell_file::save_gallery_text({"", {saved.shells[i]}}),
              shell_file::save_gallery_text({"", {before.shells[i]}}))
        << saved.shells[i].name;
  // Saved: closing asks nothing.
  ASSERT_TRUE(focus_then(id, "key Escape"));
  EXPECT_EQ(d.wait_exit(20000), 0);
}

TEST(DesignerProgram, FollowsTheFileOnDiskAndSurvivesABrokenOne) {
  Files files;
  Designer d(files.file, files.state.path());
  const std::string id = d.window();
  ASSERT_FALSE(id.empty());
  const auto first = d.view(id);
  ASSERT_FALSE(first.empty());

  shell_file::Gallery g = files.load();
  g.shells[0].outer.shape.SIZE = 6;
  g.shells[0].inner.shape.SIZE = 6;
  std::string error;
  ASSERT_TRUE(shell_file::save_gallery_file(g, files.file, error)) << error;
  const auto changed = d.view(id, [&](const std::vector<unsigned char>& v) { return v != first; });
  ASSERT_FALSE(changed.empty()) << "the change on disk was not shown";

  std::ofstream(files.file, std::ios::binary) << "format = 1\n[[shell]]\nname = 5\n";
  ASSERT_TRUE(wait_until([&] { return reddish_text_in_messages(Screen::grab(id)); }, kPictureMs,
                         200))
      << "the load error was not shown";
  EXPECT_FALSE(d.ended());
  EXPECT_EQ(d.view(id), changed) << "the last good shells stay on screen";

  std::ofstream(files.file, std::ios::binary) << files.original;
  EXPECT_FALSE(d.view(id, [&](const std::vector<unsigned char>& v) { return v == first; }).empty())
      << "the later good file was not picked up";
  EXPECT_FALSE(reddish_text_in_messages(Screen::grab(id)));
}

TEST(DesignerProgram, AfterAKillTheNextStartRestoresTheUnsavedEdit) {
  Files files;
  std::vector<unsigned char> dragged;
  {
    Designer d(files.file, files.state.path());
    const std::string id = d.window();
    ASSERT_FALSE(id.empty());
    const auto first = d.view(id);
    ASSERT_FALSE(first.empty());
    d.drag_size_slider(id);
    dragged = d.view(id, [&](const std::vector<unsigned char>& v) { return v != first; });
    ASSERT_FALSE(dragged.empty());
    // The recovery file is written at most every two seconds while changes
    // are unsaved: once it has stayed the same for longer than that, it
    // holds the end of the drag.
    const auto recovery = files.state.path() / "shell-designer";
    std::string held;
    auto since = std::chrono::steady_clock::now();
    ASSERT_TRUE(wait_until(
        [&] {
          const auto names = tool_files_reading::listing(recovery);
          const std::string text =
              names.empty() ? "" : tool_files_reading::read_text(recovery / names.front());
          const auto now = std::chrono::steady_clock::now();
          if (text != held) {
            held = text;
            since = now;
          }
          return !held.empty() && now - since > std::chrono::milliseconds(3000);
        },
        30000, 100));
    kill(d.pid(), SIGKILL);
    EXPECT_EQ(d.wait_exit(10000), 128 + SIGKILL);
  }
  Designer again(files.file, files.state.path());
  const std::string box = find_window("^shell-designer$", kWindowSeconds, true);
  ASSERT_FALSE(box.empty()) << "no question about the unsaved changes";
  ASSERT_TRUE(focus_then(box, "key s"));
  const std::string id = again.window();
  ASSERT_FALSE(id.empty());
  EXPECT_FALSE(again.view(id, [&](const std::vector<unsigned char>& v) { return v == dragged; }).empty())
      << "the edit did not come back";
}

TEST(DesignerProgram, ClosingWithUnsavedChangesAsks) {
  Files files;
  const std::string original = files.original;
  Designer d(files.file, files.state.path());
  const std::string id = d.window();
  ASSERT_FALSE(id.empty());
  const auto first = d.view(id);
  d.drag_size_slider(id);
  ASSERT_FALSE(d.view(id, [&](const std::vector<unsigned char>& v) { return v != first; }).empty());

  // Escape asks; Escape in the box is Cancel: nothing happens.
  ASSERT_TRUE(focus_then(id, "key Escape"));
  std::string box = find_window("^shell-designer$", kWindowSeconds, true);
  ASSERT_FALSE(box.empty()) << "Escape closed without asking";
  ASSERT_TRUE(focus_then(box, "key Escape"));
  ASSERT_TRUE(wait_until([&] { return find_window("^shell-designer$", 0, true).empty(); }, 20000));
  EXPECT_FALSE(d.ended());

  // The window manager's close request asks too; No closes without saving.
  ASSERT_TRUE(run(std::string(SEND_CLOSE_REQUEST) + " " + id));
  box = find_window("^shell-designer$", kWindowSeconds, true);
  ASSERT_FALSE(box.empty()) << "closing did not ask";
  ASSERT_TRUE(focus_then(box, "key n"));
  EXPECT_EQ(d.wait_exit(20000), 0);
  EXPECT_EQ(tool_files_reading::read_text(files.file), original);
  EXPECT_TRUE(tool_files_reading::listing(files.state.path() / "shell-designer").empty())
      << "discarded changes leave no recovery file";
}

TEST(DesignerProgram, CommandLineManners) {
  EXPECT_EQ(x11_driving::output_of(std::string(SHELL_DESIGNER_EXE) + " --help | head -n 1"),
            "usage: shell-designer [--textures DIR] [--presets DIR] [FILE.toml]");
  const auto status_and_error = [](const std::string& args) {
    const std::string out = x11_driving::output_of(std::string(SHELL_DESIGNER_EXE) + " " + args +
                                                   " 2>&1 >/dev/null; echo \"status $?\"");
    return out;
  };
  EXPECT_EQ(status_and_error("--frobnicate"),
            "shell-designer: unknown option --frobnicate (see --help)\nstatus 2");
  const std::string missing = status_and_error("/nonexistent/shells.toml");
  EXPECT_EQ(missing.substr(missing.size() - 8), "status 2");
  EXPECT_EQ(std::count(missing.begin(), missing.end(), '\n'), 1) << missing;
}

}  // namespace
