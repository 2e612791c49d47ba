// The installed launcher, used as a desktop uses it: its Exec= started in
// its Path=, from the DESTDIR install the install tests made. The gallery
// must come up textured (its window equals shell-render's picture drawn
// from the source textures), and its window must carry the icon.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tools/render_tool.h"
#include "tests/support/program_run.h"
#include "tests/support/screen_grab.h"
#include "tests/support/shell_commands.h"

namespace {

using test_support::output_of;
using test_support::run;
using test_support::Screen;

const std::string kInstalled = std::string(INSTALL_ROOT) + INSTALL_PREFIX;

// The value of `key` in the launcher's [Desktop Entry], empty when absent.
std::string launcher_value(const std::string& key) {
  std::ifstream in(kInstalled + "/share/applications/io.github.shellgallery.gallery.desktop");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  return "";
}

// The first visible window titled exactly `title`, waiting while the
// program runs; empty when none came.
std::string window_titled(test_support::Program& program, const std::string& title) {
  std::string id;
  test_support::wait_until(
      [&] {
        id = test_support::find_window("^" + title + "$", 1, true);
        return !id.empty() || program.ended();
      },
      30000, 1);
  return id;
}

// Pixels that differ between a window grab and a picture of its size.
int differing_pixels(const Screen& s, const render_tool::Picture& p) {
  if (s.width != p.width || s.height != p.height) return -1;
  int differing = 0;
  for (size_t i = 0; i < s.rgb.size(); i += 3)
    differing += s.rgb[i] != p.rgb[i] || s.rgb[i + 1] != p.rgb[i + 1] || s.rgb[i + 2] != p.rgb[i + 2];
  return differing;
}

TEST(InstalledLauncher, StartsTheGalleryTexturedInItsFolderWithItsIcon) {
  const std::string exec = launcher_value("Exec"), path = launcher_value("Path");
  ASSERT_EQ(exec, "shell-gallery");
  ASSERT_EQ(path, std::string(INSTALL_PREFIX) + "/share/shell-gallery");

  // The gallery as it looks with its textures, at the window's size.
  const std::string folder = render_tool::make_folder();
  const auto made = render_tool::run(SHELL_RENDER_EXE,
                                     {"--textures", ASSETS_DIR, folder + "/textured.png"}, folder);
  ASSERT_EQ(made.status, 0) << made.err;
  render_tool::Picture textured;
  ASSERT_TRUE(render_tool::read_png(folder + "/textured.png", &textured));
  std::remove((folder + "/textured.png").c_str());

  // The launcher's command, the installed program, in the launcher's folder.
  test_support::Program program(kInstalled + "/bin/" + exec, INSTALL_ROOT + path);
  const std::string box = window_titled(program, "Video!");
  ASSERT_FALSE(box.empty()) << "no start-up question";
  ASSERT_TRUE(test_support::focus_then(box, "key n"));
  const std::string window =
      window_titled(program, "Dimostrazione sulla generare delle conchiglie");
  ASSERT_FALSE(window.empty()) << "no gallery window";

  // Until the window shows the textured gallery, pixel for pixel.
  int differing = -1;
  test_support::wait_until(
      [&] {
        differing = differing_pixels(Screen::grab(window), textured);
        return differing == 0 || program.ended();
      },
      30000, 100);
  EXPECT_EQ(differing, 0) << "the installed gallery never showed the textured picture";

  // _NET_WM_ICON: 48 by 48, the launcher's 48-pixel icon, opaque.
  render_tool::Picture icon;
  ASSERT_TRUE(render_tool::read_png(ICON_48, &icon));
  std::istringstream numbers(output_of("xprop -len 65536 -id " + window + " -notype 32c _NET_WM_ICON | "
                                       "sed 's/^_NET_WM_ICON = //; s/,/ /g'"));
  std::vector<unsigned long> cardinals;
  for (unsigned long n; numbers >> n;) cardinals.push_back(n);
  ASSERT_EQ(cardinals.size(), 2u + 48 * 48);
  EXPECT_EQ(cardinals[0], 48u);
  EXPECT_EQ(cardinals[1], 48u);
  int wrong = 0;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x) {
      const unsigned char* p = icon.at(x, y);
      const unsigned long argb = 0xFF000000ul | p[0] << 16 | p[1] << 8 | p[2];
      wrong += cardinals[2 + y * 48 + x] != argb;
    }
  EXPECT_EQ(wrong, 0) << "icon pixels differ from the launcher's icon";

  ASSERT_TRUE(test_support::focus_then(window, "key Escape"));
  EXPECT_EQ(program.wait_exit(20000), 0);
  rmdir(folder.c_str());
}

}  // namespace
