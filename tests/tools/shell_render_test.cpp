// shell-render with no display at all: the pictures it writes, its answers
// to bad arguments and folders, missing textures, and writes that fail.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/unprivileged.h"
#include "tests/tools/render_tool.h"

namespace {

using render_tool::Picture;
using render_tool::read_png;

// The tool's path and the texture folder come from compile definitions.
const std::string kTool = SHELL_RENDER_EXE;
const std::string kAssets = ASSETS_DIR;

// Runs the tool with the texture folder as its working directory, so by default it finds the
// shipped textures there; output paths are given absolute, under the test's own folder.
render_tool::Run render(const std::vector<std::string>& args, render_tool::Limits limits = {}) {
  return render_tool::run(kTool, args, kAssets, limits);
}

// An ASSERT here ends only this helper, not the test that called it.
void write_file(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// A failure the tool reports: a non-zero status and one line on standard
// error that names the tool.
void expect_one_line_failure(const render_tool::Run& r, const std::string& about) {
  EXPECT_EQ(r.signal, 0) << about;
  EXPECT_GT(r.status, 0) << about;
  const auto lines = r.err_lines();
  ASSERT_EQ(lines.size(), 1u) << about << "\nstderr:\n" << r.err;
  // rfind at position 0 returning 0 is a prefix check: the one line must start with the tool's
  // name.
  EXPECT_EQ(lines[0].rfind("shell-render: ", 0), 0u) << lines[0];
  EXPECT_TRUE(r.out.empty()) << about;
}

// Each test gets a fresh temporary folder for its outputs.
class ShellRender : public ::testing::Test {
 protected:
  const tool_files_reading::TempFolder temp_{"shell_render_test."};
  const std::string folder_ = temp_.path().string();
};

TEST_F(ShellRender, WritesAPictureOfTheRequestedSize) {
  struct Case {
    std::vector<std::string> size_args;
    int width, height;
  };
  const Case cases[] = {
      {{}, 800, 600},
      {{"--size", "320x200"}, 320, 200},
      {{"--size=1x1"}, 1, 1},
  };
  for (const Case& c : cases) {
    // Files are named after the width, so the default case writes 800.png, which the checks below
    // read again.
    const std::string out = folder_ + "/" + std::to_string(c.width) + ".png";
    std::vector<std::string> args = c.size_args;
    args.push_back(out);
    const auto r = render(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;
    Picture p;
    ASSERT_TRUE(read_png(out, &p)) << out;
    EXPECT_EQ(p.width, c.width);
    EXPECT_EQ(p.height, c.height);
  }
  // The default picture shows the gallery the right way up: the lit grey
  // floor in the lower part, black above the shells.
  Picture p;
  ASSERT_TRUE(read_png(folder_ + "/800.png", &p));
  // A point low in the 800 by 600 picture; the three channels may differ by up to 12 and still
  // count as grey.
  const unsigned char* floor = p.at(400, 470);
  EXPECT_GT(floor[0], 150);
  EXPECT_NEAR(floor[0], floor[1], 12);
  EXPECT_NEAR(floor[1], floor[2], 12);
  for (int x : {5, 400, 795}) {
    const unsigned char* sky = p.at(x, 10);
    EXPECT_EQ(sky[0] + sky[1] + sky[2], 0) << "x " << x;
  }
  // The new files have the usual mode for new files, not a private one.
  struct stat st;
  ASSERT_EQ(stat((folder_ + "/800.png").c_str(), &st), 0);
  // umask can only be read by setting it, so it is set to 0 and put straight back; with a mask of
  // 022 the expected mode is 0644.
  const mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

// Here the working directory is the test folder and the textures are named explicitly.
TEST_F(ShellRender, ARelativeOutputIsTakenFromWhereTheCommandRuns) {
  // The textures are read from their folder, the picture lands where the
  // command was started, not in the texture folder.
  const auto r = render_tool::run(kTool, {"--textures", kAssets, "--size", "40x30", "rel.png"},
                                  folder_);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.err.empty()) << r.err;
  Picture p;
  EXPECT_TRUE(read_png(folder_ + "/rel.png", &p));
  // access returning -1 means no rel.png appeared in the texture folder.
  EXPECT_EQ(::access((kAssets + "/rel.png").c_str(), F_OK), -1);
}

TEST_F(ShellRender, HelpGoesToStandardOutput) {
  const auto r = render({"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("usage: shell-render", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("--textures DIR"), std::string::npos);
  EXPECT_TRUE(r.err.empty());
}

// Every case must fail with one line and leave the folder holding only what the test made: no
// out.png, no partial file, nothing inside sub.
TEST_F(ShellRender, BadArgumentsGiveOneLineAndNoFile) {
  write_file(folder_ + "/plain_file", "x");
  ::mkdir((folder_ + "/sub").c_str(), 0755);
  const std::string out = folder_ + "/out.png";
  const std::vector<std::vector<std::string>> cases = {
      {"--size", "0x600", out},
      {"--size", "800", out},
      {"--size", "800x", out},
      {"--size", "x600", out},
      {"--size", "axb", out},
      {"--size", "800x600x2", out},
      {"--size", "-5x5", out},
      {"--size", " 80x60", out},
      {"--size", "16385x10", out},
      {"--size", "99999999999x10", out},
      {"--xrot", "abc", out},
      {"--xrot", "12deg", out},
      {"--yrot", "1e999", out},
      {"--depth", "nan", out},
      {"--depth", "", out},
      {out, "--xrot"},
      {"--frob", out},
      {"-x", out},
      {},
      {"--size", "800x600"},
      {out, folder_ + "/second.png"},
      {"--textures", folder_ + "/no_such_folder", out},
      {"--textures", folder_ + "/plain_file", out},
      {folder_ + "/no_such_folder/out.png"},
      {folder_ + "/plain_file/out.png"},
      {folder_ + "/sub/"},
      {folder_ + "/sub"},
      {folder_ + "/.."},
  };
  for (const auto& args : cases) {
    std::string about = "shell-render";
    // The command with each argument quoted, so a failure message shows which case it was.
    for (const auto& a : args) about += " '" + a + "'";
    const auto r = render(args);
    expect_one_line_failure(r, about);
    const auto left = tool_files_reading::listing(folder_);
    EXPECT_EQ(left, (std::vector<std::string>{"plain_file", "sub"})) << about;
    EXPECT_TRUE(tool_files_reading::listing(folder_ + "/sub").empty()) << about;
  }
}

TEST_F(ShellRender, UnwritableFolderGivesOneLine) {
  const std::string locked = folder_ + "/locked";
  // Opened to everyone so that the unprivileged user can create the locked folder inside it.
  ASSERT_EQ(::chmod(folder_.c_str(), 0777), 0);  // the unprivileged user makes `locked`
  // That user may not reach the build folder or the checkout: it runs a copy
  // of the tool, in a copy of the textures.
  ReachableCopies reachable;
  const std::string tool = reachable.add(kTool), assets = reachable.add(kAssets);
  ASSERT_FALSE(tool.empty() || assets.empty());
  as_unprivileged_user([&] {
    // Mode 0555 lets the unprivileged user read the folder but not create files in it.
    ASSERT_EQ(::mkdir(locked.c_str(), 0555), 0);
    const auto r = render_tool::run(tool, {locked + "/out.png"}, assets);
    expect_one_line_failure(r, "read-only folder");
    // Matching "ermission" accepts both "Permission" and "permission".
    EXPECT_NE(r.err.find("ermission"), std::string::npos) << r.err;
    EXPECT_TRUE(tool_files_reading::listing(locked).empty());
  });
  ::chmod(locked.c_str(), 0755);
}

// With only one unreadable texture present, the tool must still succeed, warn once per texture and
// draw the shells untextured.
TEST_F(ShellRender, MissingTexturesAreWarnedAboutAndTheShellsDrawnPlain) {
  // One texture that is not a BMP, the other seven missing.
  const std::string textures = folder_ + "/textures";
  ASSERT_EQ(::mkdir(textures.c_str(), 0755), 0);
  write_file(textures + "/guscio00.bmp", "not a bitmap");
  const std::string plain = folder_ + "/plain.png", textured = folder_ + "/textured.png";
  const auto r = render({"--textures", textures, plain});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = r.err_lines();
  // Eight warnings: one for the file that is not a bitmap and one for each of the seven missing
  // ones.
  ASSERT_EQ(lines.size(), 8u) << r.err;
  for (const char* name : {"GuscioInt00.bmp", "guscio00.bmp", "guscio01.bmp", "guscio02.bmp",
                           "guscio03.bmp", "guscio04.bmp", "guscio05.bmp", "guscio06.bmp"}) {
    int mentions = 0;
    for (const auto& line : lines)
      if (line.find(name) != std::string::npos) {
        ++mentions;
        EXPECT_EQ(line.rfind("shell-render: warning: ", 0), 0u) << line;
      }
    EXPECT_EQ(mentions, 1) << name;
  }
  // Without --textures the tool reads the textures from its working directory, the shipped texture
  // folder.
  ASSERT_EQ(render({textured}).status, 0);
  Picture a, b;
  ASSERT_TRUE(read_png(plain, &a));
  ASSERT_TRUE(read_png(textured, &b));
  ASSERT_EQ(a.rgb.size(), b.rgb.size());
  EXPECT_NE(a.rgb, b.rgb) << "the shells look the same without their textures";
}

TEST_F(ShellRender, AWriteThatFailsHalfWayLeavesNoFileAndKeepsTheOldOne) {
  const std::string out = folder_ + "/gallery.png";
  const std::string old_bytes = "an older picture";
  struct Case {
    const char* about;
    bool older_file;
    bool ignore_signal;
  };
  const Case cases[] = {
      {"over an older file, SIGXFSZ ignored by the caller", true, true},
      {"over an older file, SIGXFSZ at its default", true, false},
      {"no older file", false, true},
  };
  // The first two cases differ only in whether the caller ignores SIGXFSZ, so the tool must report
  // the short write either way.
  for (const Case& c : cases) {
    if (c.older_file) write_file(out, old_bytes);
    else ::unlink(out.c_str());
    // The picture is far larger than 20000 bytes: the write stops part way.
    const auto r = render({out}, render_tool::Limits{20000, c.ignore_signal});
    expect_one_line_failure(r, c.about);
    EXPECT_NE(r.err.find("too large"), std::string::npos) << r.err;
    // The older file must be untouched and nothing must be left beside it, so a partly written
    // picture never replaces it.
    if (c.older_file) {
      EXPECT_EQ(tool_files_reading::read_text(out), old_bytes) << c.about;
      EXPECT_EQ(tool_files_reading::listing(folder_), std::vector<std::string>{"gallery.png"})
          << c.about;
    } else {
      EXPECT_TRUE(tool_files_reading::listing(folder_).empty()) << c.about;
    }
  }
  // Without the limit the same command replaces the older file whole.
  write_file(out, old_bytes);
  // The same command with no file size limit must succeed and leave one readable picture in place
  // of the older bytes.
  ASSERT_EQ(render({out}).status, 0);
  Picture p;
  EXPECT_TRUE(read_png(out, &p));
  EXPECT_EQ(tool_files_reading::listing(folder_), std::vector<std::string>{"gallery.png"});
}

}  // namespace

namespace {

// The folder of shipped shell files, from a compile definition.
const std::string kGalleries = GALLERIES_DIR;

// The shipped gallery file draws the built-in gallery's picture byte for
// byte, and one shell by name draws that shell alone; every preset draws.
TEST_F(ShellRender, ShellFilesDrawAsTheBuiltInGallery) {
  const std::string a = folder_ + "/a.png", b = folder_ + "/b.png";
  for (const std::vector<std::string>& which :
       {std::vector<std::string>{}, std::vector<std::string>{"--shell", "ear"}}) {
    // The same selection is drawn once from the built-in gallery into a and once from the shipped
    // file into b.
    std::vector<std::string> plain = which, from_file = which;
    plain.push_back(a);
    from_file.insert(from_file.end(), {"--gallery", kGalleries + "/gallery.toml", b});
    ASSERT_EQ(render(plain).status, 0);
    const render_tool::Run r = render(from_file);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string bytes = tool_files_reading::read_text(a);
    EXPECT_GT(bytes.size(), 1000u);
    // Compared with EXPECT_TRUE so that a mismatch does not print both whole files.
    EXPECT_TRUE(bytes == tool_files_reading::read_text(b));
  }
  // After the loop a holds the picture drawn with --shell ear, so drawing by the number 7 must
  // give the same bytes.
  ASSERT_EQ(render({"--shell", "7", b}).status, 0);
  EXPECT_TRUE(tool_files_reading::read_text(a) == tool_files_reading::read_text(b))
      << "draw 7 is the ear shell, which has no inner surface";
  // Each preset must draw at a small size with nothing at all on standard error.
  for (const char* preset : {"planispiral", "open-coil"}) {
    const render_tool::Run r =
        render({"--gallery", kGalleries + "/" + preset + ".toml", "--size", "64x48", b});
    EXPECT_EQ(r.status, 0) << preset << ": " << r.err;
    EXPECT_EQ(r.err, "") << preset;
  }
}

// A bad shell file or selection: one line, status 2, the older picture kept.
TEST_F(ShellRender, BadShellFileIsOneLineAndKeepsTheOlderPicture) {
  const std::string out = folder_ + "/out.png";
  write_file(out, "older");
  write_file(folder_ + "/typo.toml", "format = 1\n[[shell]]\nnmae = \"x\"\n");
  struct Case {
    std::vector<std::string> args;
    std::string line;
  };
  const Case cases[] = {
      {{"--gallery", folder_ + "/typo.toml", out},
       folder_ + "/typo.toml:3:1: unknown key 'nmae' (did you mean 'name'?)"},
      {{"--gallery", folder_, out}, folder_ + ": is a folder, not a shell file"},
      {{"--shell", "spiral", out},
       "shell-render: --shell needs a draw number from 1 to 19 or the name of a shell, not "
       "'spiral' (did you mean 'spire'?)"},
  };
  for (const Case& c : cases) {
    const render_tool::Run r = render(c.args);
    // Every bad file or selection exits with status 2 and exactly the one expected line.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err_lines(), std::vector<std::string>{c.line});
    // The older picture must still hold its bytes, so nothing was written over it.
    EXPECT_EQ(tool_files_reading::read_text(out), "older");
  }
}

}  // namespace
