// The real shell-designer under a virtual X server, driven as a user would:
// a slider dragged with the real pointer, keys, paths typed into the panel,
// its export and save buttons clicked, the file changed on disk by someone
// else, a kill -9 and a restart, the window closed. Every wait is for
// a condition with a deadline (a window, a picture, a file, the process's
// end).
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <cstdio>
#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/x11/x11_display_watch.h"
#include "shells/file/shell_file.h"
#include "tests/support/program_run.h"
#include "tests/support/tool_files_reading.h"
#include "tests/support/x11_driving.h"
#include "tests/tools/export/export_files.h"
#include "tests/support/solid_measure.h"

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
// The path field beside "Save as", and the button.
constexpr int kSaveAsFieldX = 118, kSaveAsFieldY = 76, kSaveAsButtonX = 264;
// With the "Selected shell" section closed, the "Export" header sits right
// under it, at the height of the first row of that section, and below the
// header: the model file's field, the Export button, the solid's height and
// detail, the picture's field, its width and height and the Save PNG button.
constexpr int kSelectedHeaderX = 60, kSelectedHeaderY = 364;
constexpr int kExportHeaderY = 387;
constexpr int kModelFieldX = 110, kModelFieldY = 410, kExportButtonX = 225, kExportButtonY = 433;
constexpr int kPrintRowY = 456, kPrintHeightX = 40, kPrintDetailX = 185;
constexpr int kPictureFieldX = 110, kPictureFieldY = 480;
constexpr int kPictureSizeY = 503, kPictureWidthX = 45, kPictureHeightX = 128, kSavePngX = 240;
// While an export runs, the messages box starts with its progress bar and
// the Cancel button.
constexpr int kCancelX = 326, kCancelY = 107;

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

  // Drags the size slider and waits until the view shows the change; false
  // when the view could not be read or did not change.
  bool edit_and_see_it(const std::string& id) {
    const auto first = view(id);
    if (first.empty()) return false;
    drag_size_slider(id);
    return !view(id, [&](const std::vector<unsigned char>& v) { return v != first; }).empty();
  }

  // A click of the left button at (x, y) of window `id`.
  static void click(const std::string& id, int x, int y) {
    ASSERT_TRUE(run("xdotool mousemove --window " + id + " " + std::to_string(x) + " " +
                    std::to_string(y) + " sleep 0.2 click 1"));
  }

  // Clicks the text field at (x, y), selects what it holds and types `text`
  // over it, as a user would.
  static void type_into(const std::string& id, int x, int y, const std::string& text) {
    ASSERT_TRUE(run("xdotool mousemove --window " + id + " " + std::to_string(x) + " " +
                    std::to_string(y) + " sleep 0.2 click 1 sleep 0.3 key ctrl+a sleep 0.2 " +
                    "type --delay 30 " + export_files::quoted(text)));
  }

  // Closes the "Selected shell" section and opens "Export" below it, each
  // once the panel shows the step before: the rows where the next header
  // or the section's widgets come have changed and hold still.
  static void open_export_section(const std::string& id) {
    const auto rows = [&](int top, int bottom) {
      const Screen s = Screen::grab(id);
      std::vector<unsigned char> out;
      for (int y = top; y < bottom; ++y)
        for (int x = 0; x < kViewLeft - 40; ++x)
          if (const unsigned char* p = s.at(x, y)) out.insert(out.end(), p, p + 3);
      return out;
    };
    const auto changed_and_still = [&](int top, int bottom, const std::vector<unsigned char>& was) {
      std::vector<unsigned char> last;
      return wait_until(
          [&] {
            const auto now = rows(top, bottom);
            const bool still = now == last;
            last = now;
            return still && !now.empty() && now != was;
          },
          kPictureMs, 200);
    };
    const auto header_row = rows(kExportHeaderY - 8, kExportHeaderY + 8);
    click(id, kSelectedHeaderX, kSelectedHeaderY);
    ASSERT_TRUE(changed_and_still(kExportHeaderY - 8, kExportHeaderY + 8, header_row))
        << "the Selected shell section did not close";
    const auto section = rows(kModelFieldY - 8, kPictureSizeY + 8);
    click(id, 50, kExportHeaderY);
    ASSERT_TRUE(changed_and_still(kModelFieldY - 8, kPictureSizeY + 8, section))
        << "the Export section did not open";
  }
};

// Waits until `path` exists (the designer writes atomically: a file that
// exists is whole).
bool file_appears(const std::string& path, int timeout_ms) {
  return wait_until([&] { return std::filesystem::exists(path); }, timeout_ms, 100);
}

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

// The running export's row in the messages box: the progress bar's frame
// and the Cancel button are the only blue there (the messages are text).
bool job_row_in_messages(const Screen& s) {
  int blue = 0;
  for (int y = kMessagesTop; y < kMessagesBottom; ++y)
    for (int x = kMessagesLeft; x < kMessagesRight; ++x) {
      const unsigned char* p = s.at(x, y);
      blue += p && p[2] >= 60 && p[2] >= p[0] + 30;
    }
  return blue > 300;
}

// Waits until the export shown in window `id` has ended: two grabs in a row
// without its row (the file appears a frame before the job's end is taken).
bool export_ended(const std::string& id, int timeout_ms) {
  int without = 0;
  return wait_until(
      [&] {
        without = job_row_in_messages(Screen::grab(id)) ? 0 : without + 1;
        return without >= 2;
      },
      timeout_ms, 100);
}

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
  ASSERT_TRUE(d.edit_and_see_it(id));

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

TEST(DesignerProgram, ExportsModelsASolidAndAPictureLargerThanTheWindowFromThePanel) {
  Files files;
  const shell_file::Gallery before = files.load();
  Designer d(files.file, files.state.path());
  const std::string id = d.window();
  ASSERT_FALSE(id.empty());
  // An edit first: the exports are of the open gallery, not of the file.
  ASSERT_TRUE(d.edit_and_see_it(id));
  Designer::open_export_section(id);
  const shell_file::Shell& turret = before.shells[0];
  const std::int64_t vertices = shell_file::surface_vertices(turret.outer.shape) +
                                shell_file::surface_vertices(turret.inner.shape);

  // .glb: the shell's two surfaces, all their vertices, at the new size.
  const std::string glb = files.folder / "turret.glb";
  Designer::type_into(id, kModelFieldX, kModelFieldY, glb);
  Designer::click(id, kExportButtonX, kExportButtonY);
  ASSERT_TRUE(file_appears(glb, kPictureMs)) << "no .glb written";
  ASSERT_TRUE(export_ended(id, kPictureMs));
  export_files::Glb model;
  ASSERT_TRUE(export_files::read_glb(glb, model));
  std::int64_t glb_vertices = 0;
  for (const auto& mesh : model.json["meshes"])
    for (const auto& primitive : mesh["primitives"])
      glb_vertices +=
          model.json["accessors"][primitive["attributes"]["POSITION"].get<size_t>()]["count"]
              .get<std::int64_t>();
  EXPECT_EQ(glb_vertices, vertices);
  ASSERT_EQ(model.json["nodes"].size(), 2u);
  EXPECT_GT(model.json["nodes"][0]["scale"][0].get<double>(), turret.outer.shape.SIZE)
      << "the edited size";

  // .obj: the same vertices, faces, and its material file beside it.
  const std::string obj = files.folder / "turret.obj";
  Designer::type_into(id, kModelFieldX, kModelFieldY, obj);
  Designer::click(id, kExportButtonX, kExportButtonY);
  ASSERT_TRUE(file_appears(obj, kPictureMs)) << "no .obj written";
  ASSERT_TRUE(export_ended(id, kPictureMs));
  const std::string obj_text = tool_files_reading::read_text(obj);
  std::int64_t v_lines = 0, f_lines = 0;
  for (const std::string& line : tool_files_reading::lines_of(obj_text)) {
    v_lines += line.rfind("v ", 0) == 0;
    f_lines += line.rfind("f ", 0) == 0;
  }
  EXPECT_EQ(v_lines, vertices);
  EXPECT_GT(f_lines, 0);
  EXPECT_TRUE(std::filesystem::exists(files.folder / "turret.mtl"));

  // .stl: a solid to print at the height typed in the panel.
  Designer::type_into(id, kPrintHeightX, kPrintRowY, "40");
  Designer::type_into(id, kPrintDetailX, kPrintRowY, "0.3");
  const std::string stl = files.folder / "turret.stl";
  Designer::type_into(id, kModelFieldX, kModelFieldY, stl);
  Designer::click(id, kExportButtonX, kExportButtonY);
  ASSERT_TRUE(file_appears(stl, 3 * kPictureMs)) << "no .stl written";
  ASSERT_TRUE(export_ended(id, kPictureMs));
  solid_measure::Solid solid;
  ASSERT_TRUE(solid_measure::read_stl(tool_files_reading::read_text(stl), solid));
  EXPECT_GT(solid.facets(), 1000u);
  EXPECT_NEAR(solid.largest_extent(), 40, 0.2);
  EXPECT_GT(solid.volume(), 0);

  // PNG at a size larger than the window: the floor in the lower middle,
  // the dark background in the top corners.
  const Screen window = Screen::grab(id);
  const int width = window.width + 700, height = window.height + 500;
  const std::string png = files.folder / "view.png";
  Designer::type_into(id, kPictureFieldX, kPictureFieldY, png);
  Designer::type_into(id, kPictureWidthX, kPictureSizeY, std::to_string(width));
  Designer::type_into(id, kPictureHeightX, kPictureSizeY, std::to_string(height));
  Designer::click(id, kSavePngX, kPictureSizeY);
  ASSERT_TRUE(file_appears(png, kPictureMs)) << "no picture written";
  const std::string bytes = tool_files_reading::read_text(png);
  tool_files_reading::Image image;
  ASSERT_TRUE(tool_files_reading::decode_png(reinterpret_cast<const uint8_t*>(bytes.data()),
                                             bytes.size(), 3, image));
  EXPECT_EQ(image.width, width);
  EXPECT_EQ(image.height, height);
  for (const auto& [x, y] : {std::pair{width / 2, height * 3 / 4}, std::pair{width / 3, height * 4 / 5}})
    EXPECT_GT(image.at(x, y)[0], 200) << "floor at " << x << "," << y;
  for (const auto& [x, y] : {std::pair{5, 5}, std::pair{width - 5, 5}})
    EXPECT_LT(image.at(x, y)[0], 30) << "background at " << x << "," << y;
  EXPECT_FALSE(d.ended());
}

// A solid fine enough to take some seconds: while it is made the window
// answers the window manager's pings and shows the job's progress; Cancel
// ends it with no file left. Closing the window during the next one asks,
// then stops it, again with no file left.
TEST(DesignerProgram, APrintRunsBesideTheWindowAndCancelOrClosingLeavesNoFile) {
  Files files;
  Designer d(files.file, files.state.path());
  const std::string id = d.window();
  ASSERT_FALSE(id.empty());
  Designer::open_export_section(id);
  Designer::type_into(id, kPrintHeightX, kPrintRowY, "80");
  Designer::type_into(id, kPrintDetailX, kPrintRowY, "0.15");
  const std::string stl = files.folder / "slow.stl";
  Designer::type_into(id, kModelFieldX, kModelFieldY, stl);
  const auto only_the_shell_file = std::vector<std::string>{"turret.toml"};

  Designer::click(id, kExportButtonX, kExportButtonY);
  ASSERT_TRUE(wait_until([&] { return job_row_in_messages(Screen::grab(id)); }, kPictureMs, 50))
      << "no progress shown";
  const unsigned long window = std::stoul(id);
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(platform::x11::ping_answered(window, 3000)) << "ping " << i << " not answered";
  ASSERT_TRUE(job_row_in_messages(Screen::grab(id)))
      << "the solid was made before the pings could tell anything";
  EXPECT_FALSE(std::filesystem::exists(stl));
  Designer::click(id, kCancelX, kCancelY);
  ASSERT_TRUE(export_ended(id, 3 * kPictureMs)) << "Cancel did not end the export";
  EXPECT_EQ(files.folder.listing(), only_the_shell_file) << "a cancelled export leaves nothing";

  Designer::click(id, kExportButtonX, kExportButtonY);
  ASSERT_TRUE(wait_until([&] { return job_row_in_messages(Screen::grab(id)); }, kPictureMs, 50));
  ASSERT_TRUE(run(std::string(SEND_CLOSE_REQUEST) + " " + id));
  const std::string box = find_window("^shell-designer$", kWindowSeconds, true);
  ASSERT_FALSE(box.empty()) << "closing during an export did not ask";
  ASSERT_TRUE(focus_then(box, "key s"));
  EXPECT_EQ(d.wait_exit(3 * kPictureMs), 0);
  EXPECT_EQ(files.folder.listing(), only_the_shell_file);
}

// A large picture is drawn a few tiles a frame: meanwhile the window answers
// pings and shows the progress; Cancel leaves no file.
TEST(DesignerProgram, ALargePictureIsDrawnBetweenFramesAndCancelLeavesNoFile) {
  Files files;
  Designer d(files.file, files.state.path());
  const std::string id = d.window();
  ASSERT_FALSE(id.empty());
  Designer::open_export_section(id);
  const std::string png = files.folder / "large.png";
  Designer::type_into(id, kPictureFieldX, kPictureFieldY, png);
  Designer::type_into(id, kPictureWidthX, kPictureSizeY, "8000");
  Designer::type_into(id, kPictureHeightX, kPictureSizeY, "6000");
  Designer::click(id, kSavePngX, kPictureSizeY);
  ASSERT_TRUE(wait_until([&] { return job_row_in_messages(Screen::grab(id)); }, kPictureMs, 50))
      << "no progress shown";
  EXPECT_TRUE(platform::x11::ping_answered(std::stoul(id), 3000));
  ASSERT_TRUE(job_row_in_messages(Screen::grab(id))) << "the picture was done too soon to tell";
  Designer::click(id, kCancelX, kCancelY);
  ASSERT_TRUE(export_ended(id, kPictureMs)) << "Cancel did not end the picture";
  EXPECT_EQ(files.folder.listing(), std::vector<std::string>{"turret.toml"});
  EXPECT_FALSE(d.ended());
}

// A stop signal ends the designer without a question: the export stops
// with no file left, the unsaved edit goes to the recovery file, which the
// next start offers, and the status is 128 plus the signal's number.
TEST(DesignerProgram, ASignalStopsTheExportKeepsTheEditAndEndsWithItsStatus) {
  Files files;
  {
    Designer d(files.file, files.state.path());
    const std::string id = d.window();
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(d.edit_and_see_it(id));
    Designer::open_export_section(id);
    Designer::type_into(id, kPrintHeightX, kPrintRowY, "80");
    Designer::type_into(id, kPrintDetailX, kPrintRowY, "0.15");
    Designer::type_into(id, kModelFieldX, kModelFieldY, files.folder / "slow.stl");
    Designer::click(id, kExportButtonX, kExportButtonY);
    ASSERT_TRUE(wait_until([&] { return job_row_in_messages(Screen::grab(id)); }, kPictureMs, 50));
    kill(d.pid(), SIGTERM);
    EXPECT_EQ(d.wait_exit(3 * kPictureMs), 128 + SIGTERM);
    EXPECT_EQ(files.folder.listing(), std::vector<std::string>{"turret.toml"});
    EXPECT_EQ(tool_files_reading::listing(files.state.path() / "shell-designer").size(), 1u)
        << "no recovery file";
  }
  EXPECT_EQ(tool_files_reading::read_text(files.file), files.original);
  // A signal while a question is shown is taken once it is answered: the
  // restored edit is kept again.
  Designer again(files.file, files.state.path());
  const std::string box = find_window("^shell-designer$", kWindowSeconds, true);
  ASSERT_FALSE(box.empty()) << "the next start did not offer the unsaved edit";
  kill(again.pid(), SIGINT);
  ASSERT_TRUE(focus_then(box, "key s"));
  EXPECT_EQ(again.wait_exit(20000), 128 + SIGINT);
  EXPECT_EQ(tool_files_reading::listing(files.state.path() / "shell-designer").size(), 1u);
}

TEST(DesignerProgram, SaveAsWritesTheEditedGalleryToATypedPath) {
  Files files;
  const shell_file::Gallery before = files.load();
  Designer d(files.file, files.state.path());
  const std::string id = d.window();
  ASSERT_FALSE(id.empty());
  ASSERT_TRUE(d.edit_and_see_it(id));

  const std::string copy = files.folder / "torre.toml";
  Designer::type_into(id, kSaveAsFieldX, kSaveAsFieldY, copy);
  Designer::click(id, kSaveAsButtonX, kSaveAsFieldY);
  ASSERT_TRUE(file_appears(copy, kPictureMs)) << "Save as wrote nothing";
  shell_file::Gallery saved;
  shell_file::LoadError e;
  ASSERT_TRUE(shell_file::load_gallery_file(copy, saved, e)) << e.text();
  ASSERT_EQ(saved.shells.size(), before.shells.size());
  EXPECT_GT(saved.shells[0].outer.shape.SIZE, before.shells[0].outer.shape.SIZE);
  EXPECT_EQ(tool_files_reading::read_text(files.file), files.original)
      << "the file it was loaded from is left alone";
  // The designer now has the new file open, saved: its name without the
  // modified mark (the frame-rate title adds " - FPS [n]" once a second).
  std::string title;
  EXPECT_TRUE(wait_until(
      [&] {
        title = x11_driving::output_of("xdotool getwindowname " + id);
        const std::string named = "shell-designer - torre.toml";
        return title == named || title.rfind(named + " - FPS [", 0) == 0;
      },
      kPictureMs, 100))
      << "the title is \"" << title << "\"";
  ASSERT_TRUE(focus_then(id, "key Escape"));
  EXPECT_EQ(d.wait_exit(20000), 0) << "nothing unsaved: closing asks nothing";
}

TEST(DesignerProgram, SavingOverAFileChangedOnDiskAsksFirst) {
  Files files;
  const shell_file::Gallery before = files.load();
  Designer d(files.file, files.state.path());
  const std::string id = d.window();
  ASSERT_FALSE(id.empty());
  ASSERT_TRUE(d.edit_and_see_it(id));

  // Someone else writes the file; it does not load, so the designer keeps
  // its own shells and still has the file as it was when it loaded it.
  const std::string theirs = "format = 1\n[[shell]]\nname = 5\n";
  std::ofstream(files.file, std::ios::binary) << theirs;
  ASSERT_TRUE(wait_until([&] { return reddish_text_in_messages(Screen::grab(id)); }, kPictureMs,
                         200));

  // No: the file on disk stays theirs.
  ASSERT_TRUE(focus_then(id, "key ctrl+s"));
  std::string box = find_window("^shell-designer$", kWindowSeconds, true);
  ASSERT_FALSE(box.empty()) << "saving did not ask";
  ASSERT_TRUE(focus_then(box, "key n"));
  ASSERT_TRUE(wait_until([&] { return find_window("^shell-designer$", 0, true).empty(); }, 20000));
  EXPECT_EQ(tool_files_reading::read_text(files.file), theirs);
  EXPECT_FALSE(d.ended());

  // Yes: saved, and it loads to the edited shells.
  ASSERT_TRUE(focus_then(id, "key ctrl+s"));
  box = find_window("^shell-designer$", kWindowSeconds, true);
  ASSERT_FALSE(box.empty()) << "saving did not ask again";
  ASSERT_TRUE(focus_then(box, "key s"));
  shell_file::Gallery saved;
  ASSERT_TRUE(wait_until(
      [&] {
        shell_file::LoadError e;
        return shell_file::load_gallery_file(files.file, saved, e);
      },
      kPictureMs, 100))
      << "Yes did not save";
  ASSERT_EQ(saved.shells.size(), before.shells.size());
  EXPECT_GT(saved.shells[0].outer.shape.SIZE, before.shells[0].outer.shape.SIZE);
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
