// Keeping what the designer made, headless: model files and solids to print
// through shell-export's command code, a PNG picture of the view.

#include "designer/designer_export.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

#include "framework/render/window_size.h"
#include "tests/support/gl_double/gl_record.h"
#include "tests/support/tool_files_reading.h"
#include "tests/support/solid_measure.h"

namespace {

using tool_files_reading::read_text;
using tool_files_reading::TempFolder;

// The node names of a .glb file's JSON chunk, in order.
std::vector<std::string> node_names(const std::string& glb) {
  std::vector<std::string> names;
  const std::string& json = glb;
  const size_t nodes = json.find("\"nodes\":[{");
  const size_t end = json.find("}]", nodes);
  for (size_t at = json.find("\"name\":\"", nodes); at != std::string::npos && at < end;
       at = json.find("\"name\":\"", at + 1)) {
    const size_t from = at + 8;
    names.push_back(json.substr(from, json.find('"', from) - from));
  }
  return names;
}

TEST(DesignerExport, TheSelectedShellOrTheWholeGalleryAsModelFiles) {
  TempFolder out("designer_export_");
  shell_file::Gallery g = shell_file::builtin_gallery();
  g.shells[1].name = "mine";
  g.shells[1].outer.shape.SIZE = 7.5f;
  std::string error;
  ASSERT_TRUE(designer::export_model(g, 1, ASSETS_DIR, out / "one.glb", error)) << error;
  const std::string glb = read_text(out / "one.glb");
  ASSERT_GT(glb.size(), 20u);
  EXPECT_EQ(glb.substr(0, 4), "glTF");
  const auto names = node_names(glb);
  ASSERT_EQ(names.size(), 2u) << "the shell's two surfaces";
  EXPECT_NE(names[0].find("outer"), std::string::npos) << names[0];
  EXPECT_NE(names[1].find("inner"), std::string::npos) << names[1];
  EXPECT_NE(glb.find("7.5"), std::string::npos) << "placed at the edited size";

  ASSERT_TRUE(designer::export_model(g, -1, ASSETS_DIR, out / "all.obj", error)) << error;
  EXPECT_NE(read_text(out / "all.obj").find("mtllib all.mtl"), std::string::npos);
  EXPECT_FALSE(read_text(out / "all.mtl").empty());

  EXPECT_FALSE(designer::export_model(g, -1, ASSETS_DIR, out / "all.xyz", error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
  // The textures go beside the OBJ as PNGs; the failed export left nothing.
  EXPECT_EQ(out.listing(),
            (std::vector<std::string>{"GuscioInt00.png", "all.mtl", "all.obj", "guscio00.png",
                                      "guscio01.png", "guscio02.png", "guscio03.png",
                                      "guscio04.png", "guscio05.png", "guscio06.png", "one.glb"}));
}

// An .stl or .3mf name prints the selected shell as it is edited, at the
// sizes given (small here, so the solid takes a moment); a size the printing
// refuses is one line and leaves no file.
TEST(DesignerExport, TheSelectedShellAsASolidToPrint) {
  TempFolder out("designer_print_");
  shell_file::Gallery g = shell_file::builtin_gallery();
  g.shells[4].name = "mine";
  g.shells[4].outer.shape.SIZE *= 1.5f;
  shell_export::PrintOptions sizes;
  sizes.height = 30;
  sizes.wall = 1.2;
  sizes.detail = 0.4;
  std::string error;
  ASSERT_TRUE(designer::export_model(g, 4, ASSETS_DIR, out / "mine.stl", error, sizes)) << error;
  solid_measure::Solid solid;
  ASSERT_TRUE(solid_measure::read_stl(read_text(out / "mine.stl"), solid)) << "a binary STL";
  EXPECT_NE(solid.header.find("mine"), std::string::npos) << solid.header;
  EXPECT_GT(solid.facets(), 1000u);
  EXPECT_NEAR(solid.largest_extent(), 30, 0.15) << "millimetres, at the height asked for";
  EXPECT_NEAR(solid.lo.z, 0, 1e-4) << "standing on the bed";
  EXPECT_GT(solid.volume(), 0) << "facets facing outward";

  ASSERT_TRUE(designer::export_model(g, 4, ASSETS_DIR, out / "mine.3MF", error, sizes)) << error;
  EXPECT_EQ(read_text(out / "mine.3MF").substr(0, 2), "PK") << "a 3MF package is a zip file";

  sizes.wall = 0.2;
  EXPECT_FALSE(designer::export_model(g, 4, ASSETS_DIR, out / "thin.stl", error, sizes));
  EXPECT_NE(error.find("--wall"), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
  EXPECT_EQ(out.listing(), (std::vector<std::string>{"mine.3MF", "mine.stl"}));
}

// A picture within the window is one frame; a larger one is drawn in
// window-sized tiles, each read back after a frame whose viewport is the
// whole picture's, moved so the tile's corner falls on the window's.
TEST(DesignerExport, APictureIsDrawnInWindowSizedTilesAtTheChosenSize) {
  TempFolder out("designer_picture_");
  const auto list = shell_file::to_draw_list(shell_file::builtin_gallery());
  const int width = WIDTH, height = HEIGHT;
  WIDTH = 1000;
  HEIGHT = 700;
  struct Case {
    int width, height;
    std::vector<std::vector<double>> tiles;  // x, y, columns, rows of each read
  };
  const Case cases[] = {
      {640, 480, {{0, 0, 640, 480}}},
      {1000, 700, {{0, 0, 1000, 700}}},
      {2500, 1500,
       {{0, 0, 1000, 700}, {1000, 0, 1000, 700}, {2000, 0, 500, 700},
        {0, 700, 1000, 700}, {1000, 700, 1000, 700}, {2000, 700, 500, 700},
        {0, 1400, 1000, 100}, {1000, 1400, 1000, 100}, {2000, 1400, 500, 100}}},
      {1001, 50, {{0, 0, 1000, 50}, {1000, 0, 1, 50}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const std::string name = "view" + std::to_string(c.width) + ".png";
    std::string error;
    gl_record::keep_only({"glViewport", "glReadPixels"});
    gl_record::clear();
    const bool made = designer::export_picture(list.draws, c.width, c.height, out / name, error);
    gl_record::keep_only({});
    ASSERT_TRUE(made) << error;
    EXPECT_EQ(WIDTH, 1000) << "the window's size is put back";
    EXPECT_EQ(HEIGHT, 700);
    // The viewport in force at each read, and what was read.
    std::vector<double> viewport;
    std::vector<std::vector<double>> tiles;
    for (const gl_record::Call& call : gl_record::calls()) {
      if (call.name == "glViewport") viewport = call.args;
      if (call.name != "glReadPixels") continue;
      ASSERT_EQ(viewport.size(), 4u);
      EXPECT_EQ(viewport[2], c.width);
      EXPECT_EQ(viewport[3], c.height);
      EXPECT_EQ(call.args[0], 0);
      EXPECT_EQ(call.args[1], 0);
      tiles.push_back({-viewport[0], -viewport[1], call.args[2], call.args[3]});
    }
    EXPECT_EQ(tiles, c.tiles);
    const std::string png = read_text(out / name);
    tool_files_reading::Image image;
    ASSERT_TRUE(tool_files_reading::decode_png(reinterpret_cast<const uint8_t*>(png.data()),
                                               png.size(), 3, image));
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
  }

  std::string error;
  for (const auto& size : {std::pair{designer::kMaxPictureSide + 1, 100}, std::pair{100, 0}}) {
    EXPECT_FALSE(designer::export_picture(list.draws, size.first, size.second, out / "bad.png",
                                          error));
    EXPECT_NE(error.find(std::to_string(designer::kMaxPictureSide)), std::string::npos) << error;
  }
  EXPECT_FALSE(std::filesystem::exists(out / "bad.png"));
  WIDTH = width;
  HEIGHT = height;
}

}  // namespace
