// shell-export --print as a user runs it, and what real clients make of its
// solids: admesh (one part, no holes, no backwards edges, no degenerate
// facets), PrusaSlicer (--info: manifold, one part, the volume; and a real
// slice with its default profile), and our own measures: the largest extent
// and the wall's thickness on the mesh. For each of the gallery's nineteen
// draws and for the whole gallery on its plate, at a coarser voxel than the
// default (still within the rules) so the label runs in minutes; the
// defaults are timed in bench/export/print_bench.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <regex>
#include <string>

#include "shells/gallery_shells.h"
#include "tests/tools/export/export_files.h"
#include "tests/support/solid_measure.h"

namespace {

using export_files::quoted;
using export_files::Result;
using export_files::TempFolder;
namespace fs = std::filesystem;

const std::string EXPORTER = SHELL_EXPORT_EXE;

Result run(const std::string& command, const TempFolder& scratch) {
  return export_files::run(command, scratch);
}

Result print_to(const std::string& arguments, const TempFolder& scratch) {
  return run(quoted(EXPORTER) + " " + arguments, scratch);
}

// The number after "NAME :" on a line of admesh's or PrusaSlicer's report
// (the first, for admesh's Original/Final columns); NaN when missing.
double reported(const std::string& text, const std::string& name) {
  const std::regex line("(^|\\n)\\s*" + name + "\\s*[:=]\\s*([-0-9.eE+]+)");
  std::smatch m;
  if (!std::regex_search(text, m, line)) return NAN;
  return std::stod(m[2]);
}

std::string reported_word(const std::string& text, const std::string& name) {
  const std::regex line("(^|\\n)\\s*" + name + "\\s*=\\s*(\\w+)");
  std::smatch m;
  return std::regex_search(text, m, line) ? std::string(m[2]) : std::string();
}

// Everything a printed solid must be, checked on one file.
void check_solid(const std::string& path, double height, double wall, const TempFolder& dir) {
  solid_measure::Solid s;
  ASSERT_TRUE(solid_measure::read_stl(export_files::read_text(path), s)) << path;
  ASSERT_GT(s.facets(), 1000u);

  // Millimetres, standing on the bed.
  EXPECT_NEAR(s.largest_extent(), height, 0.005 * height);
  EXPECT_NEAR(s.lo.z, 0, 1e-4);
  EXPECT_NEAR(s.lo.x + s.hi.x, 0, 1e-3);
  EXPECT_NEAR(s.lo.y + s.hi.y, 0, 1e-3);
  const double volume = s.volume();
  EXPECT_GT(volume, 0) << "facets face inward";

  // admesh: its checks run before it repairs anything (the first column).
  const Result a = run("admesh " + quoted(path), dir);
  ASSERT_EQ(a.status, 0) << a.err;
  EXPECT_EQ(reported(a.out, "Number of parts"), 1) << a.out;
  EXPECT_EQ(reported(a.out, "Total disconnected facets"), 0) << a.out;
  EXPECT_EQ(reported(a.out, "Facets added"), 0) << a.out;  // holes it would fill
  EXPECT_EQ(reported(a.out, "Backwards edges"), 0) << a.out;
  EXPECT_EQ(reported(a.out, "Degenerate facets"), 0) << a.out;
  EXPECT_EQ(reported(a.out, "Edges fixed"), 0) << a.out;
  EXPECT_EQ(reported(a.out, "Facets reversed"), 0) << a.out;

  // PrusaSlicer's own reading of the file.
  const Result info = run("prusa-slicer --loglevel=1 --info " + quoted(path), dir);
  ASSERT_EQ(info.status, 0) << info.err;
  EXPECT_EQ(reported_word(info.out, "manifold"), "yes") << info.out;
  EXPECT_EQ(reported(info.out, "number_of_parts"), 1) << info.out;
  EXPECT_NEAR(reported(info.out, "volume"), volume, 0.001 * volume) << info.out;
  EXPECT_NEAR(std::max({reported(info.out, "size_x"), reported(info.out, "size_y"),
                        reported(info.out, "size_z")}),
              height, 0.005 * height)
      << info.out;

  // A real slice with the default profile.
  const std::string gcode = dir / "solid.gcode";
  const Result slice = run("prusa-slicer --loglevel=1 --export-gcode " + quoted(path) +
                               " --output " + quoted(gcode),
                           dir);
  EXPECT_EQ(slice.status, 0) << slice.out << slice.err;
  const std::string g = export_files::read_text(gcode);
  EXPECT_NE(g.find("\nG1 "), std::string::npos) << "no moves in the G-code";
  EXPECT_NE(g.find(";LAYER_CHANGE"), std::string::npos);
  fs::remove(gcode);

  // The wall: seen from facets all over the solid, straight inward. Where
  // two whorls barely touch, the bridge that fuses them is narrow, and a
  // view across it is short; such views stay below a quarter percent.
  const std::vector<double> walls = solid_measure::wall_samples(s, 3 * wall, wall / 2);
  ASSERT_GT(walls.size(), 500u);
  const size_t thin =
      size_t(std::lower_bound(walls.begin(), walls.end(), 0.9 * wall) - walls.begin());
  EXPECT_LE(double(thin), 0.0025 * double(walls.size()))
      << thin << " of " << walls.size() << " samples see a wall under 90% of " << wall
      << " mm; the thinnest " << walls.front();
  // The median sample sees the wall itself, not some fused thicker part:
  // thickness is right, not merely at least right.
  EXPECT_GT(walls[walls.size() / 2], 0.9 * wall);
  testing::Test::RecordProperty("thinnest_wall_mm", std::to_string(walls.front()));
  testing::Test::RecordProperty("samples_under_90_percent", std::to_string(thin) + "/" + std::to_string(walls.size()));
}

// Draw 0 is the whole gallery on its plate.
class PrintEachDraw : public testing::TestWithParam<int> {};

TEST_P(PrintEachDraw, SlicerAcceptsTheSolid) {
  const int draw = GetParam();
  TempFolder dir;
  const std::string out = dir / "solid.stl";
  const double height = draw ? 40 : 80, wall = 1.2;
  const std::string shell = draw ? "--shell " + std::to_string(draw) + " " : "";
  const Result r = print_to(shell + "--print --height " + std::to_string(height) +
                                " --wall 1.2 --detail 0.2 " + quoted(out),
                            dir);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "") << "no progress bar when standard error is not a terminal";
  EXPECT_TRUE(std::regex_search(r.out, std::regex("[0-9]+ triangles.* [0-9]+ pieces? removed")))
      << r.out;
  check_solid(out, height, wall, dir);
  if (draw == 0) {
    // The 3 mm plate lies under everything: the solid holds at least the
    // plate's own volume, and its footprint is the plate's square.
    solid_measure::Solid s;
    ASSERT_TRUE(solid_measure::read_stl(export_files::read_text(out), s));
    EXPECT_NEAR(s.hi.x - s.lo.x, height, 0.005 * height);
    EXPECT_NEAR(s.hi.y - s.lo.y, height, 0.005 * height);
    EXPECT_GT(s.volume(), (s.hi.x - s.lo.x) * (s.hi.y - s.lo.y) * 3 * 0.99);
  }
}

INSTANTIATE_TEST_SUITE_P(Gallery, PrintEachDraw, testing::Range(0, shells::kGalleryDrawCount + 1),
                         [](const testing::TestParamInfo<int>& p) {
                           return p.param ? "draw" + std::to_string(p.param) : std::string("plate");
                         });

// 3MF carries millimetres: PrusaSlicer reads the same solid, the same size,
// from the .3mf as from the .stl of the same job.
TEST(Print, ThreeMfHoldsTheSameSolidInMillimetres) {
  TempFolder dir;
  const std::string stl = dir / "s.stl", tmf = dir / "s.3mf";
  const std::string job = "--shell 12 --print --height 30 --detail 0.3 ";
  ASSERT_EQ(print_to(job + quoted(stl), dir).status, 0);
  const Result r = print_to(job + quoted(tmf), dir);
  ASSERT_EQ(r.status, 0) << r.err;
  const Result a = run("prusa-slicer --loglevel=1 --info " + quoted(stl), dir);
  const Result b = run("prusa-slicer --loglevel=1 --info " + quoted(tmf), dir);
  ASSERT_EQ(b.status, 0) << b.err;
  EXPECT_EQ(reported_word(b.out, "manifold"), "yes") << b.out;
  for (const char* key : {"size_x", "size_y", "size_z", "volume", "number_of_facets"})
    EXPECT_NEAR(reported(b.out, key), reported(a.out, key), 1e-3 * reported(a.out, key)) << key;
  EXPECT_NEAR(std::max({reported(b.out, "size_x"), reported(b.out, "size_y"),
                        reported(b.out, "size_z")}),
              30, 0.15);
  const Result model = run("unzip -p " + quoted(tmf) + " 3D/3dmodel.model", dir);
  EXPECT_NE(model.out.find("unit=\"millimeter\""), std::string::npos);
  size_t objects = 0;
  for (size_t at = model.out.find("<object "); at != std::string::npos;
       at = model.out.find("<object ", at + 1))
    ++objects;
  EXPECT_EQ(objects, 1u) << model.out.substr(0, 2000);
}

// Shells from a shell file: the shipped gallery file prints the same bytes
// as the built-in gallery, and a shell named from a preset prints both its
// surfaces as one body that the slicer accepts.
TEST(Print, ShellFilesAndNamedShells) {
  TempFolder dir;
  const std::string job = "--print --height 30 --detail 0.3 ";
  const std::string builtin = dir / "builtin.stl", from_file = dir / "file.stl";
  ASSERT_EQ(print_to("--shell 12 " + job + quoted(builtin), dir).status, 0);
  ASSERT_EQ(print_to("--gallery " + quoted(GALLERIES_DIR "/gallery.toml") + " --shell 12 " + job +
                         quoted(from_file),
                     dir)
                .status,
            0);
  EXPECT_EQ(export_files::read_text(builtin), export_files::read_text(from_file));

  const std::string horn = dir / "horn.stl";
  const Result r = print_to("--gallery " + quoted(GALLERIES_DIR "/horn.toml") +
                                " --shell horn --print --height 40 --detail 0.2 " + quoted(horn),
                            dir);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(": horn, "), std::string::npos) << r.out;
  check_solid(horn, 40, 1.2, dir);

  const Result unknown = print_to("--shell no-such-shell " + job + quoted(dir / "x.stl"), dir);
  EXPECT_EQ(unknown.status, 2);
  EXPECT_EQ(unknown.err_lines().size(), 1u) << unknown.err;
}

// Bad sizes are refused before any work, in one line, with status 2, and
// leave nothing behind.
TEST(Print, BadOptionsAreRefusedInOneLine) {
  TempFolder dir;
  const std::string out = quoted(dir / "s.stl");
  const struct {
    std::string arguments, says;
  } cases[] = {
      {"--print --wall 0.3 " + out, "--wall 0.3 is thinner than 0.4 mm"},
      {"--print --wall 1.2 --detail 0.5 " + out, "coarser than a third of the wall (0.4 mm)"},
      {"--print --detail 0 " + out, "--detail needs a voxel size"},
      {"--print --detail -1 " + out, "--detail needs a voxel size"},
      {"--print --height abc " + out, "--height needs a length in mm, not 'abc'"},
      {"--print --height nan " + out, "--height needs a length in mm, not 'nan'"},
      {"--print --height 3 " + out, "more than four walls"},
      {"--print --wall " + out, "--wall needs a length in mm"},
      {"--print " + quoted(dir / "s.glb"), "with --print, OUTPUT must end in .stl or .3mf"},
      {out, "add --print"},
      {"--height 50 " + quoted(dir / "s.glb"), "go with --print"},
      // A plate a metre wide at a tenth of a millimetre: tens of GB.
      {"--print --height 1000 --detail 0.1 " + out, "use a larger --detail or a smaller --height"},
      // The plate at the defaults takes far more than 50 MB.
      {"--print --max-memory 50 " + out, "allowed by --max-memory: use a larger --detail"},
      {"--print --max-memory 0 " + out, "--max-memory needs a size in MB above 0, not '0'"},
      {"--print --max-memory lots " + out, "--max-memory needs a size in MB above 0, not 'lots'"},
      {"--max-memory 500 " + quoted(dir / "s.glb"), "go with --print"},
  };
  for (const auto& c : cases) {
    const Result r = print_to(c.arguments, dir);
    EXPECT_EQ(r.status, 2) << c.arguments;
    ASSERT_EQ(r.err_lines().size(), 1u) << c.arguments << "\n" << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  EXPECT_EQ(tool_files_reading::listing(dir.path()), std::vector<std::string>{});
}

// On a terminal the steps show as a bar on standard error; the file is the
// same.
TEST(Print, ProgressBarOnlyOnATerminal) {
  TempFolder dir;
  // A detail of exactly a third of the wall is allowed.
  const std::string job = quoted(EXPORTER) + " --shell 5 --print --height 20 --wall 1.2 --detail 0.4 ";
  const Result r = run("script -qec " + quoted(job + quoted(dir / "tty.stl") + " >/dev/null") +
                           " /dev/null",
                       dir);
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* step : {"distance field", "meshing", "simplifying", "cleaning", "writing", "done"})
    EXPECT_NE(r.out.find(step), std::string::npos) << step << " missing from " << r.out;
  const Result plain = run(job + quoted(dir / "plain.stl"), dir);
  EXPECT_EQ(plain.err, "");
  EXPECT_EQ(export_files::read_text(dir / "tty.stl"), export_files::read_text(dir / "plain.stl"));
}

// Ctrl+C while the solid is being written (sent the moment the first file
// appears in the output folder, before the output has its name) leaves
// either nothing or the whole file, and no temporary file. A direct write
// would leave part of the file; an atomic one that let the signal through
// would leave its temporary file.
TEST(Print, InterruptLeavesNoPartialFile) {
  TempFolder dir;
  const std::string out = dir / "s.stl";
  bool landed = false;  // an interrupt came while the file was being written
  for (int attempt = 0; attempt < 3 && !landed; ++attempt) {
    const int watch = inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, dir.path().c_str(), IN_CREATE), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (!std::freopen("/dev/null", "w", stdout)) _exit(126);
      execl(EXPORTER.c_str(), EXPORTER.c_str(), "--shell", "14", "--print", "--height", "40",
            "--detail", "0.2", out.c_str(), (char*)nullptr);
      _exit(127);
    }
    // The first file created in the folder, within two minutes.
    std::string first;
    pollfd ready{watch, POLLIN, 0};
    if (poll(&ready, 1, 120000) == 1) {
      alignas(inotify_event) char events[4096];
      const ssize_t n = read(watch, events, sizeof events);
      if (n >= ssize_t(sizeof(inotify_event))) {
        const auto* e = reinterpret_cast<const inotify_event*>(events);
        first = e->len ? e->name : "";
      }
    }
    kill(child, SIGINT);
    const bool named = fs::exists(out);
    int status = 0;
    waitpid(child, &status, 0);
    close(watch);
    ASSERT_FALSE(first.empty()) << "no file appeared; the exporter ended with status " << status;
    EXPECT_NE(first, "s.stl") << "the output was written directly under its own name";
    landed = !named;

    const std::vector<std::string> names = tool_files_reading::listing(dir.path());
    if (!names.empty()) {
      ASSERT_EQ(names, std::vector<std::string>{"s.stl"});
      solid_measure::Solid s;
      EXPECT_TRUE(solid_measure::read_stl(export_files::read_text(out), s)) << "a partial file";
      fs::remove(out);
    }
  }
  EXPECT_TRUE(landed) << "every interrupt came after the output had its name";
}

}  // namespace
