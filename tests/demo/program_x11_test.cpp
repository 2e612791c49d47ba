// Drives the real program under a virtual X server as a user would: answers
// the start-up question with a key, reads the screen back, drags with the
// real pointer, holds a key, ends it with Escape or the window manager's close request.
// Every wait is for a condition with a deadline: a window, a picture, the
// process's end. The program's standard error is kept and checked.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/gallery_picture.h"
#include "tests/support/program_run.h"
#include "tests/support/x11_driving.h"

namespace {

using x11_driving::describe;
using x11_driving::find_window;
using x11_driving::output_of;
using x11_driving::run;
using x11_driving::Screen;
using test_support::is_background;
using test_support::is_floor;
using test_support::project;
using test_support::Projected;

// How long the program may take to show its box, its window, a picture or
// to end; generous for the sanitizer build on a busy machine.
constexpr int kWindowSeconds = 30;
constexpr int kPictureMs = 30000;
constexpr int kExitMs = 20000;

// The program, started in `folder`.
class Program : public test_support::Program {
 public:
  explicit Program(const std::string& folder) : test_support::Program(SHELL_GALLERY_EXE, folder) {}

  // The id of the program's visible window titled `title`, waiting for it
  // while the program runs; empty, with the test failed, when it ended or
  // the time ran out first.
  std::string window_titled(const std::string& title) {
    std::string id;
    x11_driving::wait_until(
        [&] {
          id = find_window("^" + title + "$", 1, true);
          return !id.empty() || ended();
        },
        kWindowSeconds * 1000, 1);
    if (id.empty())
      ADD_FAILURE() << "no window \"" << title << "\" appeared"
                    << (ended() ? "; the program ended with status " + std::to_string(status())
                                : "");
    return id;
  }

  // Answers the start-up question with a key and returns the main window's
  // id, empty (with the test failed) when the box or the window did not come.
  std::string answer(const char* key) {
    const std::string box = window_titled("Video!");
    if (box.empty()) return "";
    x11_driving::focus_then(box, std::string("key ") + key);
    return window_titled("Dimostrazione sulla generare delle conchiglie");
  }
};

struct Geometry {
  int x = 0, y = 0, width = 0, height = 0;
};
Geometry geometry(const std::string& window) {
  Geometry g;
  const std::string text = output_of("xdotool getwindowgeometry --shell " + window);
  std::sscanf(text.c_str(), "WINDOW=%*d X=%d Y=%d WIDTH=%d HEIGHT=%d", &g.x, &g.y, &g.width,
              &g.height);
  return g;
}

const unsigned char* pixel(const Screen& s, const Geometry& g, Projected p) {
  return s.at(g.x + int(std::lround(p.x)), g.y + int(std::lround(p.y)));
}

// Points of the scene, in scene units, whose pixels a view must show as
// floor or as background. Inset floor corners hidden behind a shell in a
// view are left out of that view's list.
struct ScenePoint {
  double x, z;
};
struct ViewCheck {
  double yrot, depth;
  std::vector<ScenePoint> floor, beside;
};
const ViewCheck kAtRest{0, 0, {{-9.3, -9.3}, {9.3, -9.3}, {-9.3, 9.3}, {9.3, 9.3}},
                        {{-10.8, -9}, {10.8, -9}, {0, 11}}};
// Turned 40 degrees: the back-right corner goes behind the egg-shaped shell.
const ViewCheck kTurned{40, 0, {{-9.3, -9.3}, {-9.3, 9.3}, {9.3, 9.3}},
                        {{-11, 0}, {11, 0}, {0, -11}}};
// Then 5 units nearer: the front corner leaves the window.
const ViewCheck kNearer{40, -5, {{-9.3, -9.3}, {9.3, 9.3}}, {{-11, 0}, {11, 0}, {0, -11}}};

// What of a view the screen does not show, empty when it shows it all.
std::string view_mismatches(const Screen& s, const Geometry& g, const ViewCheck& v) {
  std::string wrong;
  for (const auto& c : v.floor) {
    const auto* p = pixel(s, g, project(c.x, 0, c.z, v.yrot, v.depth, g.width, g.height));
    if (!is_floor(p))
      wrong += "floor " + std::to_string(c.x) + "," + std::to_string(c.z) + ": " + describe(p) +
               "\n";
  }
  for (const auto& c : v.beside) {
    const auto* p = pixel(s, g, project(c.x, 0, c.z, v.yrot, v.depth, g.width, g.height));
    if (!is_background(p))
      wrong += "beside the floor " + std::to_string(c.x) + "," + std::to_string(c.z) + ": " +
               describe(p) + "\n";
  }
  return wrong;
}

// Grabs the screen until it shows the view (the frames drawn after the
// last input have reached it), the program ends, or the time runs out; the
// last grab. The test fails, listing what differs, when the view never
// showed.
Screen wait_for_view(Program& program, const Geometry& g, const ViewCheck& v) {
  Screen s;
  std::string wrong;
  x11_driving::wait_until(
      [&] {
        s = Screen::grab();
        wrong = s.valid() ? view_mismatches(s, g, v) : "no screen grab";
        return wrong.empty() || program.ended();
      },
      kPictureMs, 50);
  EXPECT_EQ(wrong, "") << "the view never showed"
                       << (program.ended() ? " (the program has ended)" : "");
  return s;
}

// A shell covers the point: neither floor nor background, mostly.
double shell_coverage(const Screen& s, const Geometry& g, Projected centre) {
  int shell = 0, total = 0;
  for (int dy = -4; dy <= 4; ++dy)
    for (int dx = -4; dx <= 4; ++dx) {
      const auto* p = s.at(g.x + int(centre.x) + dx, g.y + int(centre.y) + dy);
      ++total;
      shell += p && !is_floor(p) && !is_background(p);
    }
  return double(shell) / total;
}

// A drag with the real pointer from `at`: button down, `steps` moves by
// (dx, dy), button up, all in one burst of input as a quick hand gives it.
void drag(const std::string& window, Projected at, int button, int steps, int dx, int dy) {
  std::string actions = "xdotool mousemove --window " + window + " " +
                        std::to_string(int(at.x)) + " " + std::to_string(int(at.y)) +
                        " mousedown " + std::to_string(button);
  for (int i = 0; i < steps; ++i)
    actions += " mousemove_relative -- " + std::to_string(dx) + " " + std::to_string(dy);
  ASSERT_TRUE(run(actions + " mouseup " + std::to_string(button)));
}

TEST(Program, WindowedGalleryTurnsMovesAndEndsOnEscape) {
  Program program(ASSETS_DIR);
  const std::string window = program.answer("n");
  ASSERT_FALSE(window.empty());
  const Geometry g = geometry(window);
  EXPECT_EQ(g.width, 800);
  EXPECT_EQ(g.height, 600);

  const Screen before = wait_for_view(program, g, kAtRest);
  // Two shells standing over their bases: the egg-shaped shell at the back
  // (base at (0, 1.5, -6)) and the two-part cone at the front right (base at
  // (6, 3.5, 6)), each seen a little above its base.
  EXPECT_GT(shell_coverage(before, g, project(0, 3, -6)), 0.8);
  EXPECT_GT(shell_coverage(before, g, project(6, 5, 6)), 0.8);

  // Left drag of 40 pixels to the right: the gallery turns 40 degrees.
  const Projected grab = project(0, 0, 8);
  drag(window, grab, 1, 8, 5, 0);
  const Screen turned = wait_for_view(program, g, kTurned);
  // The unturned front-left corner is no longer floor.
  EXPECT_FALSE(is_floor(pixel(turned, g, project(-9.3, 0, 9.3))));

  // Right drag 25 pixels down: 5 units nearer.
  drag(window, grab, 3, 5, 0, 5);
  wait_for_view(program, g, kNearer);
  // The floor reaches where the turned view showed background.
  for (const auto& c : kNearer.floor)
    EXPECT_TRUE(is_background(pixel(turned, g, project(c.x, 0, c.z, 40, -5))));

  x11_driving::focus_then(window, "key Escape");
  EXPECT_EQ(program.wait_exit(kExitMs), 0);
}

// A key held while frames are slower than its auto-repeat: the repeats must
// not pile up ahead of the Escape that follows. The repeat rate is raised
// so that five seconds of holding would queue about five hundred repeats,
// at least twenty seconds of frames (more under the sanitizers), if each
// waited on its own; ten seconds leave room for a slow, loaded machine.
TEST(Program, HeldArrowKeyLeavesNoBacklogBeforeEscape) {
  Program program(ASSETS_DIR);
  const std::string window = program.answer("n");
  ASSERT_FALSE(window.empty());
  ASSERT_TRUE(x11_driving::run("xset r rate 250 100"));
  x11_driving::focus_then(window, "keydown Left");
  std::this_thread::sleep_for(std::chrono::seconds(5));  // the hold itself
  x11_driving::run("xdotool keyup Left key Escape");
  const int status = program.wait_exit(10000);
  x11_driving::run("xset r rate 660 25");
  EXPECT_EQ(status, 0) << "the program should end within 10 s of the Escape";
}

TEST(Program, FullScreenCoversTheScreenAndEndsOnCloseRequest) {
  Program program(ASSETS_DIR);
  const std::string window = program.answer("s");
  ASSERT_FALSE(window.empty());
  const Geometry g = geometry(window);
  int sw = 0, sh = 0;
  std::sscanf(output_of("xdotool getdisplaygeometry").c_str(), "%d %d", &sw, &sh);
  EXPECT_EQ(g.x, 0);
  EXPECT_EQ(g.y, 0);
  EXPECT_EQ(g.width, sw);
  EXPECT_EQ(g.height, sh);
  // Drawing, at the screen's proportions.
  wait_for_view(program, g, kAtRest);
  // What a window manager sends when the user closes the window.
  ASSERT_TRUE(run(std::string(SEND_CLOSE_REQUEST) + " " + window));
  EXPECT_EQ(program.wait_exit(kExitMs), 0);
}

TEST(Program, StartsAndDrawsWithoutTextures) {
  char folder[] = "/tmp/shell_gallery_empty_XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  {
    Program program(folder);
    const std::string window = program.answer("n");
    ASSERT_FALSE(window.empty());
    wait_for_view(program, geometry(window), kAtRest);
    x11_driving::focus_then(window, "key Escape");
    EXPECT_EQ(program.wait_exit(kExitMs), 0);
  }
  rmdir(folder);
}

}  // namespace
