/*
 * Tests the shell file module: loading TOML gallery text or files into a Gallery, saving it back,
 * checking a Gallery model, turning it into a draw list and narrowing that list with select_draws.
 * The shipped files are held against the compiled tables in shells and against builtin_gallery,
 * down to recorded OpenGL calls, whose inputs (global view values, texture slots, scene tables)
 * are set before and restored after. Bad input is checked by the exact one-line text of LoadError,
 * path then line and column, and by the target Gallery staying as it was. Floats and shapes are
 * compared by their bytes, so negative zero and zero count as different values.
 */
#include "shells/file/shell_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "gallery/gallery_scene.h"
#include "gallery/gallery_start.h"
#include "framework/render/textures.h"
#include "framework/render/window_size.h"
#include "framework/window/window_procedure.h"
#include "tests/support/gl_double/gl_record.h"

namespace {

namespace fs = std::filesystem;
using shell_file::Gallery;
using shell_file::LoadError;
using shell_file::Shell;
using shell_file::Surface;

// The shipped gallery, inside the folder GALLERIES_DIR names.
const std::string kShipped = std::string(GALLERIES_DIR) + "/gallery.toml";

// Binary mode keeps every byte, line endings included, which the exact comparisons with
// save_gallery_text rely on.
std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A private folder, removed with everything in it.
struct Scratch {
  // Empty when mkdtemp fails.
  fs::path path;
  Scratch() {
    std::string name = "/tmp/shell_file_test.XXXXXX";
    path = mkdtemp(&name[0]) ? name : "";
  }
  // The error_code overloads keep the destructor from throwing when the folder or locked.toml is
  // absent; owner permissions come back on locked.toml, which the bad-files test set to mode 0.
  ~Scratch() {
    std::error_code ignored;
    fs::permissions(path / "locked.toml", fs::perms::owner_all, ignored);
    fs::remove_all(path, ignored);
  }
  // The ofstream is a temporary, so it flushes and closes at the end of this statement, before the
  // path is returned.
  std::string write(const std::string& name, const std::string& text) const {
    const std::string file = (path / name).string();
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }
};

// Bit pattern equality: 0.0f and -0.0f differ, while two NaNs with the same bits match, unlike
// with ==.
bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool same_shape(const shells::ShellShape& a, const shells::ShellShape& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// in_outer_block and the three translations are compared too, the translations bit for bit.
void expect_same_surface(const Surface& a, const Surface& b) {
  EXPECT_TRUE(same_shape(a.shape, b.shape));
  EXPECT_EQ(a.texture, b.texture);
  EXPECT_EQ(a.in_outer_block, b.in_outer_block);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(same_bits(a.translate[i], b.translate[i])) << i;
}

void expect_same_gallery(const Gallery& a, const Gallery& b) {
  EXPECT_EQ(a.comment, b.comment);
  // ASSERT rather than EXPECT, so the loop below never indexes past the shorter list.
  ASSERT_EQ(a.shells.size(), b.shells.size());
  for (size_t i = 0; i < a.shells.size(); ++i) {
    SCOPED_TRACE("shell " + std::to_string(i + 1));
    EXPECT_EQ(a.shells[i].name, b.shells[i].name);
    EXPECT_EQ(a.shells[i].comment, b.shells[i].comment);
    expect_same_surface(a.shells[i].outer, b.shells[i].outer);
    ASSERT_EQ(a.shells[i].has_inner, b.shells[i].has_inner);
    // The inner surface is compared only when present.
    if (a.shells[i].has_inner) expect_same_surface(a.shells[i].inner, b.shells[i].inner);
  }
}

// EXPECT, not ASSERT, so a failed load reports e.text() and still returns; callers then assert the
// sizes they need.
Gallery load_shipped() {
  Gallery g;
  LoadError e;
  EXPECT_TRUE(shell_file::load_gallery_file(kShipped, g, e)) << e.text();
  return g;
}

// The shipped file's nineteen draws are the compiled table's, every field.
TEST(ShellFile, ShippedGalleryIsTheCompiledTable) {
  const Gallery g = load_shipped();
  // Ten shells give the nineteen draws of the compiled table, so some shells have an inner surface
  // and some do not.
  ASSERT_EQ(g.shells.size(), 10u);
  const shell_file::DrawList list = shell_file::to_draw_list(g);
  ASSERT_EQ(list.draws.size(), size_t(shells::kGalleryDrawCount));
  for (int i = 0; i < shells::kGalleryDrawCount; ++i) {
    const shells::GalleryDraw& want = shells::kGalleryDraws[i];
    const shells::GalleryDraw& got = list.draws[size_t(i)];
    SCOPED_TRACE("draw " + std::to_string(want.draw));
    EXPECT_EQ(got.draw, want.draw);
    EXPECT_EQ(got.block, want.block);
    EXPECT_EQ(got.slot, want.slot);
    // Positions by bits, so a value that differs only in sign of zero or last bit still fails.
    EXPECT_TRUE(same_bits(got.x, want.x) && same_bits(got.y, want.y) && same_bits(got.z, want.z));
    EXPECT_EQ(got.shape.generator, want.shape.generator);
    EXPECT_TRUE(same_shape(got.shape, want.shape));
  }
  ASSERT_EQ(list.textures.size(), size_t(shells::kGalleryTextureCount));
  for (int i = 0; i < shells::kGalleryTextureCount; ++i) {
    EXPECT_EQ(list.textures[size_t(i)].file, shells::kGalleryTextures[i].file);
    EXPECT_EQ(list.textures[size_t(i)].slot, shells::kGalleryTextures[i].slot);
  }
  // The file and builtin_gallery must agree as models too, and the shipped gallery must pass its
  // own checks.
  expect_same_gallery(g, shell_file::builtin_gallery());
  EXPECT_TRUE(shell_file::check_gallery(g).empty());
}

// The frame drawn from the file's draw list, textures loaded included, is the
// compiled gallery's call for call, every argument bit for bit.
TEST(ShellFile, ShippedGalleryDrawsTheCompiledGallerysStream) {
  // Texture slot names and window size are global; they are saved here and put back before any
  // assertion below can return early.
  unsigned int saved_slots[framework::kTextureSlots];
  std::memcpy(saved_slots, TEXTUREID2, sizeof saved_slots);
  const int saved_size[2] = {WIDTH, HEIGHT};
  // Fixed size and rotation make both recordings draw the same view; the values only need to match
  // between the two runs.
  WIDTH = 800;
  HEIGHT = 600;
  XROT = 12;
  YROT = -40;
  DEPTH = 3;
  auto stream = [] {
    gl_record::clear();
    // Texture names restart at 1 on each recording, so texture calls carry the same arguments in
    // both streams.
    gl_record::set_next_texture_name(1);
    OPENGL_CREATELIST();
    OPENGL_DRAW();
    return gl_record::calls();
  };
  const std::vector<gl_record::Call> compiled = stream();

  const Gallery g = load_shipped();
  const shell_file::DrawList list = shell_file::to_draw_list(g);
  std::vector<shells::GalleryTexture> textures;
  // These pointers point into list.textures, which stays alive until after the second recording.
  for (const auto& t : list.textures) textures.push_back({t.file.c_str(), t.slot});
  gallery::set_scene_shells(list.draws.data(), int(list.draws.size()));
  gallery::set_scene_textures(textures.data(), int(textures.size()));
  const std::vector<gl_record::Call> from_file = stream();
  // The compiled tables go back into the scene straight away, so a later test never draws from
  // this file's list.
  gallery::set_scene_shells(shells::kGalleryDraws, shells::kGalleryDrawCount);
  gallery::set_scene_textures(shells::kGalleryTextures, shells::kGalleryTextureCount);
  XROT = YROT = DEPTH = 0;
  std::memcpy(TEXTUREID2, saved_slots, sizeof saved_slots);
  WIDTH = saved_size[0];
  HEIGHT = saved_size[1];

  // A floor on the call count keeps two empty or trivial recordings from passing as equal.
  EXPECT_GT(compiled.size(), 500000u);
  ASSERT_EQ(from_file.size(), compiled.size());
  size_t differing = 0;
  for (size_t i = 0; i < compiled.size(); ++i) {
    // Arguments are compared as raw double bytes; memcmp is skipped for empty argument lists.
    const bool same = compiled[i].name == from_file[i].name &&
                      compiled[i].args.size() == from_file[i].args.size() &&
                      (compiled[i].args.empty() ||
                       std::memcmp(compiled[i].args.data(), from_file[i].args.data(),
                                   compiled[i].args.size() * sizeof(double)) == 0);
    // differing still counts every mismatch, but only the first five are described.
    if (!same && differing++ < 5)
      ADD_FAILURE() << "call " << i << ": " << gl_record::describe(compiled[i]) << " vs "
                    << gl_record::describe(from_file[i]);
  }
  EXPECT_EQ(differing, 0u);
}

std::string without_whitespace(const std::string& text) {
  std::string out;
  for (char c : text)
    if (!std::isspace(static_cast<unsigned char>(c))) out += c;
  return out;
}

// Saving the shipped file gives it back; load, save, load keeps every value.
TEST(ShellFile, SaveReproducesTheShippedFile) {
  const Gallery g = load_shipped();
  // Whitespace is removed from both sides so only the values and their order are compared here;
  // the next test compares layout exactly.
  EXPECT_EQ(without_whitespace(shell_file::save_gallery_text(g)),
            without_whitespace(read_text(kShipped)));
  Scratch dir;
  std::string error;
  const std::string path = (dir.path / "again.toml").string();
  ASSERT_TRUE(shell_file::save_gallery_file(g, path, error)) << error;
  Gallery again;
  LoadError e;
  ASSERT_TRUE(shell_file::load_gallery_file(path, again, e)) << e.text();
  expect_same_gallery(again, g);
  size_t files = 0;
  for (auto& entry : fs::directory_iterator(dir.path)) files += entry.is_regular_file();
  // save_gallery_file leaves only the saved file in the folder.
  EXPECT_EQ(files, 1u) << "no temporary file is left beside the saved one";
}

// Every shipped file loads, passes the checks and is in the writer's layout.
TEST(ShellFile, ShippedFilesAreGoodAndInTheStableLayout) {
  size_t files = 0;
  for (const auto& entry : fs::directory_iterator(GALLERIES_DIR)) {
    if (entry.path().extension() != ".toml") continue;
    ++files;
    SCOPED_TRACE(entry.path().filename().string());
    Gallery g;
    LoadError e;
    ASSERT_TRUE(shell_file::load_gallery_file(entry.path().string(), g, e)) << e.text();
    EXPECT_FALSE(g.shells.empty());
    EXPECT_TRUE(shell_file::check_gallery(g).empty());
    // Exact text equality: each shipped file is already byte for byte what the writer produces for
    // it.
    EXPECT_EQ(shell_file::save_gallery_text(g), read_text(entry.path().string()));
  }
  // Adding or removing a shipped file changes this count.
  EXPECT_EQ(files, 11u) << "the gallery and ten presets";
}

// Random values across every key's range, awkward ones among them (negative
// zero, the ends of each range, values with nine significant digits), come
// back bit for bit.
TEST(ShellFile, LoadSaveLoadKeepsEveryBit) {
  // A fixed seed makes every run draw the same gallery, so a failure repeats.
  std::mt19937 random(20261213);
  Gallery g;
  g.comment = "Random shells\n\nwith a blank comment line.\n";
  const shells::ShellGenerator generators[] = {shells::ShellGenerator::SPIRALSHELL,
                                               shells::ShellGenerator::SPIRALSHELL2,
                                               shells::ShellGenerator::SPIRALSHELL3};
  // real draws from six cases: 0 gives lo, 1 gives hi, 2 gives -0 when the range spans zero and lo
  // otherwise, and the other three a uniform value moved one float toward hi; for real(0.001,
  // 1000), case 2 gives 0.001f. nextafter toward hi returns hi itself when already equal, so no
  // value passes float(hi).
  auto real = [&](double lo, double hi) {
    switch (random() % 6) {
      case 0:
        return float(lo);
      case 1:
        return float(hi);
      case 2:
        return lo <= 0 && hi >= 0 ? -0.0f : float(lo);
      default:
        return std::nextafter(float(std::uniform_real_distribution<double>(lo, hi)(random)),
                              float(hi));
    }
  };
  // Sixty shells cycle through the three generators by i % 3.
  for (int i = 0; i < 60; ++i) {
    Shell s;
    s.name = "s" + std::to_string(i);
    s.comment = i % 3 ? "" : "shell " + std::to_string(i) + "\n";
    for (int side = 0; side < 2; ++side) {
      // side 0 fills the outer surface, side 1 the inner.
      Surface& f = side ? s.inner : s.outer;
      f.shape = shells::ShellShape{};
      f.shape.generator = generators[i % 3];
      f.shape.SIZE = real(0.001, 1000);
      f.shape.ANG = real(-1000, 1000);
      f.shape.VERSE = real(-10, 10);
      for (float* v : {&f.shape.ADGIUST, &f.shape.RADIUS, &f.shape.RADIUSTUBE,
                       &f.shape.SCALETUBE, &f.shape.MINHEIGHT, &f.shape.H})
        *v = real(-100, 100);
      // A SPIRALSHELL3 shape has separate lower and upper heights and line counts; the other two
      // generators take one HEIGHTTUBE and NUMLINE.
      if (f.shape.generator == shells::ShellGenerator::SPIRALSHELL3) {
        f.shape.HEIGHTTUBEINF = real(-100, 100);
        f.shape.HEIGHTTUBESUP = real(-100, 100);
        f.shape.NUMLINEINF = 1 + int(random() % 30);
        f.shape.NUMLINESUP = 1 + int(random() % 30);
      } else {
        f.shape.HEIGHTTUBE = real(-100, 100);
        f.shape.NUMLINE = 1 + int(random() % 30);
      }
      // Only SPIRALSHELL2 gets MIN, MAX, NUMCORNER and SMOOTHCORNER; giving them to a spiral shell
      // is an error case below.
      if (f.shape.generator == shells::ShellGenerator::SPIRALSHELL2) {
        f.shape.MIN = real(0.01, 1000);
        f.shape.MAX = real(0, 1000);
        f.shape.NUMCORNER = real(-1000, 1000);
        f.shape.SMOOTHCORNER = real(0, 1000);
      }
      f.shape.NUMCIRCLE = 1 + int(random() % 300);
      f.shape.TSIZE = real(-1000, 1000);
      // random() % 4 == 0 leaves about a quarter of surfaces without a texture; the rest use one
      // of five names, so names repeat across shells.
      f.texture = random() % 4 ? "t" + std::to_string(random() % 5) + ".bmp" : "";
      for (float& t : f.translate) t = real(-1000, 1000);
    }
    // Every fourth shell (i = 0, 4, 8, ...) has no inner surface; every fifth has its inner drawn
    // in the outer's block.
    s.has_inner = i % 4 != 0;
    s.inner.in_outer_block = i % 5 == 0;
    // That inner surface takes the outer's translation, so the model is the same before saving and
    // after reloading.
    if (s.inner.in_outer_block)
      for (int k = 0; k < 3; ++k) s.inner.translate[k] = s.outer.translate[k];
    g.shells.push_back(s);
  }
  // The model must be valid before the round trip; any problem here means the generator above left
  // a key's range.
  for (const shell_file::Problem& p : shell_file::check_gallery(g))
    ADD_FAILURE() << p.shell << " " << p.key << ": " << p.message;
  const std::string text = shell_file::save_gallery_text(g);
  Gallery back;
  LoadError e;
  ASSERT_TRUE(shell_file::load_gallery_text(text, "random.toml", back, e)) << e.text();
  expect_same_gallery(back, g);
  // Saving the reloaded gallery gives the first text again, so the writer's output is stable.
  EXPECT_EQ(shell_file::save_gallery_text(back), text);
}

// A small good file to break in one place per case.
const char* const kGood =
    "format = 1\n"
    "[[shell]]\n"
    "name = \"a\"\n"
    "generator = \"spiral\"\n"
    "texture = \"guscio03.bmp\"\n"
    "translate = [0, 0, 0]\n"
    "SIZE = 6\n"
    "ANG = 21\n"
    "VERSE = 1\n"
    "ADGIUST = 0\n"
    "RADIUS = 0.25\n"
    "RADIUSTUBE = 1\n"
    "SCALETUBE = 0.2\n"
    "MINHEIGHT = 1\n"
    "H = 0.5\n"
    "HEIGHTTUBE = 0\n"
    "NUMCIRCLE = 80\n"
    "NUMLINE = 20\n"
    "TSIZE = 0.5\n";

// Only the first match is replaced; a pattern not found is reported and the text comes back
// unchanged.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// kGood's shell again, under another name.
std::string another_shell(const std::string& name) {
  const std::string good = kGood;
  return replaced(good.substr(good.find("[[shell]]")), "\"a\"", "\"" + name + "\"");
}

// Every kind of bad file: one line naming the file, line and column (or the
// file alone when the file as a whole is the problem), and the gallery as it
// was.
TEST(ShellFile, BadFilesGiveOneLineAndLeaveTheGalleryAlone) {
  Scratch dir;
  // 100000 circles with 21 lines make 4200000 vertices, just above the 4194304 cap for one
  // surface; with 20 lines a surface has 4000000 and stays under it.
  const std::string big_shell =
      replaced(replaced(kGood, "NUMCIRCLE = 80", "NUMCIRCLE = 100000"), "NUMLINE = 20",
               "NUMLINE = 21");
  // Five shells of 4 M vertices: each under the cap for a surface, not all.
  std::string five_big = replaced(kGood, "NUMCIRCLE = 80", "NUMCIRCLE = 100000");
  for (const char* n : {"b", "c", "d", "e"})
    five_big += replaced(another_shell(n), "NUMCIRCLE = 80", "NUMCIRCLE = 100000");
  const std::string fifo = (dir.path / "fifo.toml").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string huge = kGood;
  // A comment line of kMaxFileBytes characters puts the file over the cap whatever kGood's length.
  huge += "\n# " + std::string(size_t(shell_file::kMaxFileBytes), 'x') + "\n";

  const struct {
    const char* what;
    std::string file;  // a path in `dir`
    // The expected text is this suffix appended to the path; suffixes of ": " alone, with no line
    // or column, are about the file as a whole.
    std::string says;  // the whole line after the file's name
  } cases[] = {
      {"syntax error", dir.write("syntax.toml", replaced(kGood, "SIZE = 6", "SIZE = = 6")),
       ":7:8: Error while parsing value: could not determine value type"},
      {"message quoting a line break", dir.write("break.toml", "format = 1\nS= t\nx = 1\n"),
       ":2:5: Error while parsing boolean: expected 'true', saw 't\\n'"},
      {"non-ASCII outside strings (toml++ is kept from its undefined behaviour on it)",
       dir.write("accent.toml", replaced(kGood, "H = 0.5", "H = 0.5\xC3\xA9")),
       ":15:8: Error while parsing floating-point: expected decimal digit, saw '\xC3\xA9'"},
      {"non-ASCII inside a word",
       dir.write("word.toml", replaced(kGood, "SIZE = 6", "SIZE = 1{''={'\xEF\xB9\xBF'")),
       ":7:9: Error while parsing decimal integer: expected digit, saw '{'"},
      {"wrong type", dir.write("type.toml", replaced(kGood, "SIZE = 6", "SIZE = \"6\"")),
       ":7:8: SIZE must be a number, not a string"},
      {"float for a count", dir.write("count.toml", replaced(kGood, "NUMLINE = 20", "NUMLINE = 20.0")),
       ":18:11: NUMLINE must be a whole number (an integer), not a floating-point number"},
      {"unknown key", dir.write("typo.toml", replaced(kGood, "RADIUSTUBE", "RADIUSTUB")),
       ":12:1: unknown key 'RADIUSTUB' (did you mean 'RADIUSTUBE'?)"},
      {"unknown top-level key", dir.write("top.toml", replaced(kGood, "[[shell]]", "[[shels]]")),
       ":2:3: unknown key 'shels' (did you mean 'shell'?)"},
      {"key of another generator", dir.write("other.toml", replaced(kGood, "TSIZE", "MIN = 1\nTSIZE")),
       ":19:1: key 'MIN' does not belong to a 'spiral' shell"},
      {"unknown generator", dir.write("gen.toml", replaced(kGood, "\"spiral\"", "\"spiralx\"")),
       ":4:13: unknown generator 'spiralx' (did you mean 'spiral'? the generators are spiral, "
       "modulated and two-part)"},
      {"missing number", dir.write("missing.toml", replaced(kGood, "H = 0.5\n", "")),
       ":2:1: missing key 'H' in shell 'a' (a 'spiral' shell needs every one of its numbers)"},
      {"missing texture", dir.write("notex.toml", replaced(kGood, "texture = \"guscio03.bmp\"\n", "")),
       ":2:1: missing key 'texture' in this shell (give \"\" for none)"},
      {"missing format", dir.write("noformat.toml", replaced(kGood, "format = 1\n", "")),
       ":1:1: missing key 'format' (the file's first key: format = 1)"},
      {"format from the future", dir.write("format2.toml", replaced(kGood, "format = 1", "format = 2")),
       ":1:10: format 2 is not one this program reads (it reads format 1)"},
      {"duplicate name", dir.write("dup.toml", std::string(kGood) + another_shell("a")),
       ":21:8: duplicate shell name 'a' (first given on line 3)"},
      {"bad name", dir.write("name.toml", replaced(kGood, "\"a\"", "\"2nd\"")),
       ":3:8: a shell's name must begin with a letter and hold only letters, digits, '-' and '_', "
       "at most 64 in all, not '2nd'"},
      {"nan", dir.write("nan.toml", replaced(kGood, "ANG = 21", "ANG = nan")),
       ":8:7: ANG must be a finite number, not nan"},
      {"infinity", dir.write("inf.toml", replaced(kGood, "TSIZE = 0.5", "TSIZE = -inf")),
       ":19:9: TSIZE must be a finite number, not -inf"},
      {"infinite translation", dir.write("tinf.toml", replaced(kGood, "[0, 0, 0]", "[0, inf, 0]")),
       ":6:17: translate must hold finite numbers, not inf"},
      {"count out of range", dir.write("zero.toml", replaced(kGood, "NUMCIRCLE = 80", "NUMCIRCLE = 0")),
       ":17:13: NUMCIRCLE must be from 1 to 1000000, not 0"},
      {"size out of range", dir.write("size.toml", replaced(kGood, "SIZE = 6", "SIZE = -6")),
       ":7:8: SIZE must be from 0.001 to 1000, not -6"},
      {"one surface too large", dir.write("big.toml", big_shell),
       ":2:1: the outer surface would have 4200000 vertices, more than the cap of 4194304 for "
       "one surface"},
      {"the file too large in vertices", dir.write("five.toml", five_big),
       ":74:1: with this surface the gallery would have 20000000 vertices, more than the cap of "
       "16777216 for one file"},
      {"inner without placement",
       dir.write("inner.toml", std::string(kGood) + "[shell.inner]\ntexture = \"\"\n"),
       ":20:1: the inner surface of shell 'a' has no 'translate' ([x, y, z] or \"outer\")"},
      {"file larger than the cap", dir.write("huge.toml", huge),
       ": is larger than 4 MiB, the cap for a shell file"},
      {"a folder", dir.path.string(), ": is a folder, not a shell file"},
      {"a FIFO", fifo, ": is not a regular file (a FIFO, device or socket), not a shell file"},
      {"no such file", (dir.path / "none.toml").string(),
       ": cannot open: No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from the builtin gallery, so the last check shows a failed load changed
    // nothing.
    Gallery g = shell_file::builtin_gallery();
    LoadError e;
    EXPECT_FALSE(shell_file::load_gallery_file(c.file, g, e));
    EXPECT_EQ(e.text(), c.file + c.says);
    // One line even when the message quotes a line break, which the break case shows written as
    // \n.
    EXPECT_EQ(e.text().find('\n'), std::string::npos);
    expect_same_gallery(g, shell_file::builtin_gallery());
  }
  // Root ignores file permissions, so the unreadable case runs only for other users.
  if (geteuid() != 0) {
    const std::string locked = dir.write("locked.toml", kGood);
    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
    Gallery g;
    LoadError e;
    EXPECT_FALSE(shell_file::load_gallery_file(locked, g, e));
    EXPECT_EQ(e.text(), locked + ": cannot open: Permission denied");
  }
}

// The size cap holds a file of exactly the cap; one byte more is refused.
TEST(ShellFile, AFileOfExactlyTheSizeCapLoads) {
  Scratch dir;
  const struct {
    std::int64_t bytes;
    bool loads;
  } cases[] = {{shell_file::kMaxFileBytes, true}, {shell_file::kMaxFileBytes + 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    std::string text = std::string(kGood) + "# ";
    // After kGood and "# ", the x padding is sized so that with the closing newline the text is
    // exactly c.bytes long.
    text += std::string(size_t(c.bytes) - text.size() - 1, 'x') + "\n";
    ASSERT_EQ(std::int64_t(text.size()), c.bytes);
    const std::string path = dir.write("sized.toml", text);
    Gallery g;
    LoadError e;
    EXPECT_EQ(shell_file::load_gallery_file(path, g, e), c.loads) << e.text();
    if (c.loads)
      EXPECT_EQ(g.shells.size(), 1u);
    else
      EXPECT_EQ(e.text(), path + ": is larger than 4 MiB, the cap for a shell file");
  }
}

// The supplementary private use planes hold the loader's stand-ins while
// toml++ has its white-space fault: then a character of them is refused, with
// its place; with a toml++ that has no such fault it is taken as any other.
TEST(ShellFile, PrivateUsePlanesRefusedOnlyWhileTheyHoldStandIns) {
  const std::string name = "\xF3\xB0\x80\x80.bmp";  // U+F0000
  Gallery g = shell_file::builtin_gallery();
  LoadError e;
  const bool loaded =
      shell_file::load_gallery_text(replaced(kGood, "guscio03.bmp", name), "private.toml", g, e);
  // The expected outcome follows refuses_private_use_planes(), so the test holds with either
  // toml++ behaviour.
  if (shell_file::refuses_private_use_planes()) {
    EXPECT_FALSE(loaded);
    EXPECT_EQ(e.text(), "private.toml:5:12: a character of the private use planes (U+F0000 and "
                        "above), which shell files do not take");
    expect_same_gallery(g, shell_file::builtin_gallery());
  } else {
    ASSERT_TRUE(loaded) << e.text();
    EXPECT_EQ(g.shells[0].outer.texture, name);
  }
}

// A byte order mark, an empty gallery, an inner surface that inherits.
TEST(ShellFile, GoodFilesLoad) {
  Gallery g;
  LoadError e;
  // A byte order mark before the text is accepted.
  EXPECT_TRUE(shell_file::load_gallery_text("\xEF\xBB\xBF" + std::string(kGood), "bom.toml", g, e))
      << e.text();
  ASSERT_EQ(g.shells.size(), 1u);
  EXPECT_EQ(g.shells[0].outer.shape.NUMCIRCLE, 80);
  // 0.25 is exact in binary, so == on the float is safe.
  EXPECT_EQ(g.shells[0].outer.shape.RADIUS, 0.25f);
  // Characters outside ASCII in a string come through as they are, those
  // toml++ must not see in bare text included.
  const std::string accented = "\xC3\xA9t\xC3\xA9-\xE2\xB4\x80-\xEF\xBA\xBF.bmp";
  EXPECT_TRUE(shell_file::load_gallery_text(replaced(kGood, "guscio03.bmp", accented),
                                            "accented.toml", g, e))
      << e.text();
  EXPECT_EQ(g.shells[0].outer.texture, accented);
  // A file with only the format key is an empty gallery.
  EXPECT_TRUE(shell_file::load_gallery_text("format = 1\n", "empty.toml", g, e)) << e.text();
  EXPECT_TRUE(g.shells.empty());
  // The inner surface gives only TSIZE; every other number must come from the outer shape, as the
  // comparison below requires.
  EXPECT_TRUE(shell_file::load_gallery_text(
      std::string(kGood) + "[shell.inner]\ntexture = \"\"\ntranslate = \"outer\"\nTSIZE = 2\n",
      "inner.toml", g, e))
      << e.text();
  ASSERT_TRUE(g.shells[0].has_inner);
  shells::ShellShape expected = g.shells[0].outer.shape;
  expected.TSIZE = 2;
  EXPECT_TRUE(same_shape(g.shells[0].inner.shape, expected));
  EXPECT_TRUE(g.shells[0].inner.in_outer_block);
}

// Encodes one code point below 0x10000 as UTF-8 in one, two or three bytes; 0x20AC gives 0xE2,
// then 0x80 | 0x02, then 0x80 | 0x2C. The caller never passes a larger value.
std::string utf8(char32_t c) {
  std::string o;
  if (c < 0x80) {
    o += char(c);
  } else if (c < 0x800) {
    o += char(0xC0 | (c >> 6));
    o += char(0x80 | (c & 0x3F));
  } else {
    o += char(0xE0 | (c >> 12));
    o += char(0x80 | ((c >> 6) & 0x3F));
    o += char(0x80 | (c & 0x3F));
  }
  return o;
}

// Every character of the basic plane, outside any string (where TOML takes
// none and toml++ up to 3.4.0 has undefined behaviour for many unless the
// loader's stand-ins keep them from it: the sanitizer stage sees that) and
// inside a texture's name (where it must come back as it was).
TEST(ShellFile, EveryCharacterIsRefusedBareAndKeptInStrings) {
  size_t kept = 0;
  // Surrogates are skipped since they are not characters UTF-8 can carry; 63360 code points
  // remain.
  for (char32_t c = 0x80; c < 0x10000; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    Gallery g;
    LoadError e;
    EXPECT_FALSE(shell_file::load_gallery_text(replaced(kGood, "H = 0.5", "H = 0.5" + utf8(c)),
                                               "bare.toml", g, e))
        << std::hex << unsigned(c);
    EXPECT_EQ(e.text().rfind("bare.toml:15:", 0), 0u) << std::hex << unsigned(c) << e.text();
    EXPECT_FALSE(shell_file::load_gallery_text("format = 1\nx" + utf8(c) + " = 1\n", "key.toml",
                                               g, e));
    const std::string name = "t" + utf8(c) + ".bmp";
    // Loading may refuse characters TOML does not allow in strings; those that load must come back
    // unchanged, and at least 60000 of the 63360 must.
    if (shell_file::load_gallery_text(replaced(kGood, "guscio03.bmp", name), "string.toml", g, e)) {
      EXPECT_EQ(g.shells[0].outer.texture, name) << std::hex << unsigned(c);
      ++kept;
    }
  }
  EXPECT_GT(kept, 60000u) << "characters TOML allows in strings come through";
}

// check_gallery finds in a model what the loader finds in a file.
TEST(ShellFile, CheckNamesTheKeyAndTheProblem) {
  // The unchanged builtin gallery has no problems, so each case below sees only the one field it
  // spoils.
  EXPECT_TRUE(shell_file::check_gallery(shell_file::builtin_gallery()).empty());
  const struct {
    const char* what;
    void (*spoil)(Gallery&);
    int shell;
    bool inner;
    std::string key, message;
  } cases[] = {
      {"duplicate", [](Gallery& g) { g.shells[3].name = "whorl"; }, 3, false, "name",
       "duplicate shell name 'whorl'"},
      {"range", [](Gallery& g) { g.shells[0].inner.shape.NUMLINE = 0; }, 0, true, "NUMLINE",
       "NUMLINE must be from 1 to 1000000, not 0"},
      {"nan", [](Gallery& g) { g.shells[5].outer.shape.MIN = std::nanf(""); }, 5, false, "MIN",
       "MIN must be a finite number, not nan"},
      {"generators differ",
       [](Gallery& g) { g.shells[1].inner.shape.generator = shells::ShellGenerator::SPIRALSHELL3; },
       1, true, "generator", "the inner surface must have the outer surface's generator"},
      {"texture", [](Gallery& g) { g.shells[2].outer.texture = "a\nb"; }, 2, false, "texture",
       "a texture's file name must hold no control characters"},
      {"outer in its own block", [](Gallery& g) { g.shells[2].outer.in_outer_block = true; }, 2,
       false, "translate", "only an inner surface can be drawn in the outer's block"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Gallery g = shell_file::builtin_gallery();
    c.spoil(g);
    const std::vector<shell_file::Problem> problems = shell_file::check_gallery(g);
    // Exactly one problem: check_gallery reports the spoiled key once and nothing else.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].shell, c.shell);
    EXPECT_EQ(problems[0].inner, c.inner);
    EXPECT_EQ(problems[0].key, c.key);
    EXPECT_EQ(problems[0].message, c.message);
  }
}

// Texture files besides the gallery's own (which do not count): exactly the
// cap passes the check and comes back from a saved file, with a slot each;
// one more is one problem, and the loader refuses that file.
TEST(ShellFile, TextureFilesUpToTheCapAreTakenAndOneMoreIsNot) {
  // Each added shell brings two new texture names, so kMaxTextureFiles / 2 shells reach exactly
  // the cap.
  Gallery g = shell_file::builtin_gallery();
  const Shell model = g.shells[0];
  // The model shell needs an inner surface or half the new names would not count.
  ASSERT_TRUE(model.has_inner);
  for (int i = 0; i < shell_file::kMaxTextureFiles / 2; ++i) {
    Shell s = model;
    s.name = "extra" + std::to_string(i);
    s.outer.texture = "outer" + std::to_string(i) + ".bmp";
    s.inner.texture = "inner" + std::to_string(i) + ".bmp";
    g.shells.push_back(s);
  }
  for (const shell_file::Problem& p : shell_file::check_gallery(g))
    ADD_FAILURE() << p.shell << " " << p.key << ": " << p.message;
  Scratch dir;
  const std::string path = (dir.path / "many.toml").string();
  std::string error;
  ASSERT_TRUE(shell_file::save_gallery_file(g, path, error)) << error;
  Gallery back;
  LoadError e;
  ASSERT_TRUE(shell_file::load_gallery_file(path, back, e)) << e.text();
  expect_same_gallery(back, g);
  const shell_file::DrawList list = shell_file::to_draw_list(back);
  ASSERT_EQ(list.textures.size(), size_t(shells::kGalleryTextureCount + shell_file::kMaxTextureFiles));
  // Extra files take slots from 8 on: 8 + 492 - 1 = 499, one below kNoTextureSlot, which is 500.
  EXPECT_EQ(list.textures.back().slot, shell_file::kNoTextureSlot - 1);

  Gallery over = g;
  // Replacing a builtin texture name with a new one makes 493 extra files; shell -1 marks a
  // problem of the whole gallery.
  over.shells[1].outer.texture = "one-more.bmp";
  const std::vector<shell_file::Problem> problems = shell_file::check_gallery(over);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].shell, -1);
  EXPECT_EQ(problems[0].key, "texture");
  EXPECT_EQ(problems[0].message, "more than 492 texture files besides the gallery's own");
  EXPECT_FALSE(shell_file::load_gallery_text(shell_file::save_gallery_text(over), "over.toml",
                                             back, e));
  EXPECT_NE(e.text().find(": more than 492 texture files besides the gallery's own"),
            std::string::npos)
      << e.text();
}

// Backslashes and quotes in a texture's name come back from a saved file as
// they were (a backslash left bare would start an escape: "\u0041" would
// read back as "A").
TEST(ShellFile, TextureNamesWithBackslashesAndQuotesSurviveSaving) {
  Scratch dir;
  const std::string path = (dir.path / "names.toml").string();
  for (const std::string name : {"back\\slash.bmp", "say \"hi\".bmp", "\\\"", "trailing\\",
                                 "\\u0041.bmp"}) {
    SCOPED_TRACE(name);
    Gallery g = shell_file::builtin_gallery();
    g.shells[0].outer.texture = name;
    std::string error;
    ASSERT_TRUE(shell_file::save_gallery_file(g, path, error)) << error;
    Gallery back;
    LoadError e;
    ASSERT_TRUE(shell_file::load_gallery_file(path, back, e)) << e.text();
    EXPECT_EQ(back.shells[0].outer.texture, name);
  }
}

// --shell N picks a draw, --shell NAME both surfaces of a shell; textures
// follow the draws that stay; other files take slots from 8 on, none slot 500.
TEST(ShellFile, DrawListsAndSelections) {
  const Gallery g = shell_file::builtin_gallery();
  std::string error;
  shell_file::DrawList list = shell_file::to_draw_list(g);
  // A shell's name keeps both its draws, 3 and 4, in one block, and the texture list shrinks to
  // the two files those draws use.
  ASSERT_TRUE(shell_file::select_draws(g, "turret", list, error)) << error;
  ASSERT_EQ(list.draws.size(), 2u);
  EXPECT_EQ(list.draws[0].draw, 3);
  EXPECT_EQ(list.draws[1].draw, 4);
  EXPECT_EQ(list.draws[1].block, list.draws[0].block);
  ASSERT_EQ(list.textures.size(), 2u);
  EXPECT_EQ(list.textures[0].file, "GuscioInt00.bmp");
  EXPECT_EQ(list.textures[1].file, "guscio02.bmp");

  list = shell_file::to_draw_list(g);
  // A number picks one draw counted from 1; draw 7 is shell 3's outer surface.
  ASSERT_TRUE(shell_file::select_draws(g, "7", list, error)) << error;
  ASSERT_EQ(list.draws.size(), 1u);
  EXPECT_EQ(list.sources[0].shell, 3);
  EXPECT_FALSE(list.sources[0].inner);

  // "0" and "20" fall outside 1 to 19, "" and "turet" name no shell; each failure leaves the list
  // with all 19 draws.
  for (const char* bad : {"0", "20", "", "turet"}) {
    list = shell_file::to_draw_list(g);
    EXPECT_FALSE(shell_file::select_draws(g, bad, list, error)) << bad;
    EXPECT_NE(error.find("from 1 to 19 or the name of a shell, not '" + std::string(bad) + "'"),
              std::string::npos)
        << error;
    EXPECT_EQ(list.draws.size(), 19u);
  }
  // error still holds the message for "turet", the last of the loop, which suggests the close
  // name.
  EXPECT_NE(error.find("(did you mean 'turret'?)"), std::string::npos) << error;

  Gallery own = g;
  own.shells[0].outer.texture = "mine.bmp";
  own.shells[1].outer.texture = "";
  own.shells[2].outer.texture = "other.bmp";
  own.shells[4].outer.texture = "mine.bmp";
  // Slots go to new files in order of first use: mine.bmp takes 8 at draw 0 and again at draw 7,
  // other.bmp takes 9 at draw 4, and shell 1's empty texture leaves draw 2 at kNoTextureSlot.
  list = shell_file::to_draw_list(own);
  EXPECT_EQ(list.draws[0].slot, 8);
  EXPECT_EQ(list.draws[2].slot, shell_file::kNoTextureSlot);
  EXPECT_EQ(list.draws[4].slot, 9);
  EXPECT_EQ(list.draws[7].slot, 8);
  EXPECT_EQ(list.textures.back().file, "other.bmp");
  EXPECT_EQ(list.textures.back().slot, 9);
}

}  // namespace
