// The shell-export program as a user runs it, and what real readers make of
// its files: the Khronos glTF validator and assimp.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "shells/gallery_shells.h"
#include "shells/mesh_output.h"
#include "tests/support/unprivileged.h"
#include "tests/tools/export/export_files.h"
#include "tests/support/bmp_builder.h"

namespace {

using export_files::quoted;
using export_files::Result;
using export_files::TempFolder;
namespace fs = std::filesystem;

const std::string EXPORTER = SHELL_EXPORT_EXE;

Result export_to(const std::string& arguments, const TempFolder& scratch) {
  return export_files::run(quoted(EXPORTER) + " " + arguments, scratch);
}

std::string assets() { return quoted(ASSETS_DIR); }

// The counts the gallery's table gives: vertices and triangles of one draw.
size_t draw_vertices(const shells::ShellShape& s) {
  const int lines = s.generator == shells::ShellGenerator::SPIRALSHELL3 ? s.NUMLINESUP + s.NUMLINEINF
                                                                : s.NUMLINE;
  return 2 * size_t(s.NUMCIRCLE) * size_t(lines);
}
size_t draw_triangles(const shells::ShellShape& s) {
  const int lines = s.generator == shells::ShellGenerator::SPIRALSHELL3 ? s.NUMLINESUP + s.NUMLINEINF
                                                                : s.NUMLINE;
  return 2 * size_t(s.NUMCIRCLE - 1) * size_t(lines);
}

TEST(ShellExport, HelpTellsTheUsage) {
  TempFolder dir;
  const Result r = export_to("--help", dir);
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("usage: shell-export [--gallery FILE] [--shell N|NAME] [--textures DIR] OUTPUT"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.err, "");
}

// Every bad argument: one line on standard error, a non-zero status, and
// nothing written.
TEST(ShellExport, BadArgumentsGiveOneLineAndWriteNothing) {
  TempFolder dir;
  const std::string out = quoted(dir / "out.glb");
  const struct {
    std::string arguments, says;
  } cases[] = {
      {"", "no OUTPUT"},
      {"--colour red " + out, "unknown option '--colour'"},
      {"--shell 0 " + out, "from 1 to 19 or the name of a shell, not '0'"},
      {"--shell 20 " + out, "from 1 to 19 or the name of a shell, not '20'"},
      {"--shell -3 " + out, "from 1 to 19 or the name of a shell, not '-3'"},
      {"--shell 5x " + out, "from 1 to 19 or the name of a shell, not '5x'"},
      {"--shell= " + out, "from 1 to 19 or the name of a shell, not ''"},
      {out + " --shell", "--shell needs a value"},
      {"--textures", "--textures needs a value"},
      {"--textures " + quoted(dir / "nowhere") + " " + out, "No such file or directory"},
      {"--textures " + quoted(EXPORTER) + " " + out, "is not a folder"},
      {quoted(dir / "out.png"), "must end in .glb or .obj"},
      {quoted(dir / ".glb"), "must end in .glb or .obj"},
      {out + " " + quoted(dir / "other.obj"), "only one OUTPUT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("shell-export " + c.arguments);
    const Result r = export_to(c.arguments, dir);
    EXPECT_EQ(r.status, 2);
    const std::vector<std::string> lines = r.err_lines();
    ASSERT_EQ(lines.size(), 1u) << r.err;
    EXPECT_EQ(lines[0].rfind("shell-export: ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(c.says), std::string::npos) << lines[0];
    EXPECT_TRUE(dir.listing().empty());
  }
}

TEST(ShellExport, OutputFolderThatCannotBeWrittenIsOneLine) {
  TempFolder dir;
  std::ofstream(dir / "plain_file") << "x";
  struct Case {
    std::string output, says;
  };
  std::vector<Case> cases = {
      {dir / "missing/gallery.glb", "No such file or directory"},
      {dir / "missing/gallery.obj", "No such file or directory"},
      {dir / "plain_file/gallery.glb", "Not a directory"},
  };
  auto expect_one_line = [&](const Case& c, const std::string& exporter,
                             const std::string& textures) {
    SCOPED_TRACE(c.output);
    const Result r = export_files::run(quoted(exporter) + " --textures " + quoted(textures) +
                                           " --shell 1 " + quoted(c.output),
                                       dir);
    EXPECT_EQ(r.status, 1);
    const std::vector<std::string> lines = r.err_lines();
    ASSERT_EQ(lines.size(), 1u) << r.err;
    EXPECT_NE(lines[0].find(c.says), std::string::npos) << lines[0];
  };
  for (const Case& c : cases) expect_one_line(c, EXPORTER, ASSETS_DIR);
  // A folder without write permission, as a user permissions bind (CI runs
  // as root: then in a child that is not, which runs a copy of the exporter
  // with a copy of the textures, since it may not reach the build folder or
  // the checkout).
  ReachableCopies reachable;
  const std::string exporter = reachable.add(EXPORTER), textures = reachable.add(ASSETS_DIR);
  ASSERT_FALSE(exporter.empty() || textures.empty());
  export_files::fs::create_directory(dir / "locked");
  export_files::fs::permissions(dir / "locked", export_files::fs::perms::owner_read |
                                                    export_files::fs::perms::owner_exec |
                                                    export_files::fs::perms::others_read |
                                                    export_files::fs::perms::others_exec);
  export_files::fs::permissions(dir.path(), export_files::fs::perms::all);
  as_unprivileged_user([&] {
    expect_one_line({dir / "locked/gallery.obj", "Permission denied"}, exporter, textures);
  });
  EXPECT_TRUE(export_files::fs::is_empty(dir / "locked"));
  EXPECT_EQ(dir.listing().size(), 2u);
}

// The file size limit cuts the big file short: the export fails with one
// line, and the folder holds exactly the older files, unchanged.
TEST(ShellExport, ExportCutShortKeepsTheOlderFiles) {
  TempFolder dir;
  for (const char* name : {"gallery.glb", "gallery.obj", "gallery.mtl", "guscio03.png"})
    std::ofstream(dir / name) << "older " << name;
  const std::vector<std::string> before = dir.listing();
  for (const char* output : {"gallery.glb", "gallery.obj"}) {
    SCOPED_TRACE(output);
    // 1000 blocks (half a megabyte or more): the textures fit, the meshes do not.
    const Result r = export_files::run("trap '' XFSZ; ulimit -f 1000; exec " + quoted(EXPORTER) +
                                           " --textures " + assets() + " " +
                                           quoted(dir / output),
                                       dir);
    EXPECT_EQ(r.status, 1);
    const std::vector<std::string> lines = r.err_lines();
    ASSERT_EQ(lines.size(), 1u) << r.err;
    EXPECT_NE(lines[0].find("File too large"), std::string::npos) << lines[0];
    EXPECT_EQ(dir.listing(), before);
    for (const std::string& name : before)
      EXPECT_EQ(tool_files_reading::read_text(dir / name), "older " + name);
  }
}

// Ctrl+C at any moment of an OBJ export (a set of files: the .obj, its
// .mtl and the textures) leaves either every older file as it was or every
// new file whole, and no temporary file; a signal that stops the export
// gives the status a shell reports for it (130).
TEST(ShellExport, InterruptedObjLeavesTheOlderSetOrTheNewOneWhole) {
  TempFolder reference, dir;
  // The new set, written without interruption; the older set is another
  // shell's, so that every file differs from its new version.
  ASSERT_EQ(export_to("--textures " + assets() + " " + quoted(reference / "s.obj"), reference).status, 0);
  const std::string older_export = "--textures " + assets() + " --shell 3 " + quoted(dir / "s.obj");
  int stopped = 0;
  for (int delay_ms : {20, 100, 200, 350, 500, 700}) {
    SCOPED_TRACE("SIGINT after " + std::to_string(delay_ms) + " ms");
    for (const std::string& name : dir.listing()) fs::remove(dir / name);
    ASSERT_EQ(export_to(older_export, dir).status, 0);
    std::map<std::string, std::string> older;
    for (const std::string& name : dir.listing()) older[name] = export_files::read_text(dir / name);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 2);
      execl(EXPORTER.c_str(), EXPORTER.c_str(), "--textures", ASSETS_DIR,
            (dir / "s.obj").c_str(), (char*)nullptr);
      _exit(127);
    }
    usleep(useconds_t(delay_ms) * 1000);
    kill(child, SIGINT);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const std::vector<std::string> names = dir.listing();
    for (const std::string& name : names) EXPECT_EQ(name.find(".part-"), std::string::npos) << name;
    // Ended by the signal itself only before its main blocked it, when
    // nothing can have been written.
    const bool killed_early = WIFSIGNALED(status) && WTERMSIG(status) == SIGINT;
    ASSERT_TRUE(killed_early || WIFEXITED(status));
    if (killed_early || WEXITSTATUS(status) == 130) {
      ++stopped;
      for (const auto& [name, text] : older) EXPECT_EQ(export_files::read_text(dir / name), text) << name;
    } else {
      ASSERT_EQ(WEXITSTATUS(status), 0);
      EXPECT_EQ(names, reference.listing());
      for (const std::string& name : reference.listing())
        EXPECT_TRUE(export_files::read_text(dir / name) == export_files::read_text(reference / name))
            << name;
    }
  }
  // The early signals land before the files are written.
  EXPECT_GT(stopped, 0);
}

// A temporary file left by an export killed outright (named after its file
// and its process) is removed by the next export into that folder.
TEST(ShellExport, NextExportRemovesWhatAKilledOneLeft) {
  TempFolder dir;
  // A process that dies the way kill -9 ends one, its temporary file
  // staged: the name the writer gives, with that process's id.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::ofstream(dir / (".s.glb.part-" + std::to_string(getpid()) + "-0-1")) << "half";
    raise(SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_EQ(dir.listing().size(), 1u);
  ASSERT_EQ(export_to("--textures " + assets() + " " + quoted(dir / "s.glb"), dir).status, 0);
  EXPECT_EQ(dir.listing(), std::vector<std::string>{"s.glb"});
}

TEST(ShellExport, MissingTextureWarnsAndLeavesItsMaterialPlain) {
  TempFolder dir, textures;
  const Result r = export_to("--shell 1 --textures " + quoted(textures.path().string()) + " " +
                                 quoted(dir / "one.glb"),
                             dir);
  EXPECT_EQ(r.status, 0);
  const std::vector<std::string> lines = r.err_lines();
  ASSERT_EQ(lines.size(), 1u) << r.err;
  EXPECT_EQ(lines[0].rfind("shell-export: warning: ", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find("guscio03.bmp"), std::string::npos) << lines[0];

  export_files::Glb glb;
  ASSERT_TRUE(export_files::read_glb(dir / "one.glb", glb));
  ASSERT_EQ(glb.json["materials"].size(), 1u);
  const auto& material = glb.json["materials"][0];
  EXPECT_EQ(material["name"], "guscio03");
  EXPECT_FALSE(material["pbrMetallicRoughness"].contains("baseColorTexture"));
  EXPECT_EQ(material["pbrMetallicRoughness"]["baseColorFactor"],
            nlohmann::json::parse("[1,1,1,1]"));
  EXPECT_FALSE(glb.json.contains("images"));
  EXPECT_FALSE(glb.json["meshes"][0]["primitives"][0]["attributes"].contains("TEXCOORD_0"));
}

// The nodes, materials and placements the glTF file declares.
TEST(ShellExport, GlbHoldsEveryDrawPlacedAsTheProgramPlacesIt) {
  TempFolder dir;
  ASSERT_EQ(export_to("--textures " + assets() + " " + quoted(dir / "gallery.glb"), dir).status,
            0);
  export_files::Glb glb;
  ASSERT_TRUE(export_files::read_glb(dir / "gallery.glb", glb));
  const auto& json = glb.json;
  ASSERT_EQ(json["nodes"].size(), size_t(shells::kGalleryDrawCount) + 1);
  ASSERT_EQ(json["scenes"][0]["nodes"].size(), json["nodes"].size());

  const auto& floor = json["nodes"][0];
  EXPECT_EQ(floor["name"], "floor");
  EXPECT_FALSE(floor.contains("translation"));
  const auto& floor_material =
      json["materials"][json["meshes"][floor["mesh"].get<size_t>()]["primitives"][0]["material"]
                            .get<size_t>()];
  EXPECT_EQ(floor_material["pbrMetallicRoughness"]["baseColorFactor"],
            nlohmann::json::parse("[1,1,1,1]"));

  std::vector<std::string> texture_of_slot(8);
  for (size_t i = 0; i < size_t(shells::kGalleryDrawCount); ++i) {
    const shells::GalleryDraw& d = shells::kGalleryDraws[i];
    const auto& node = json["nodes"][i + 1];
    SCOPED_TRACE(node.dump());
    EXPECT_NE(node["name"].get<std::string>().find("_draw" + std::to_string(d.draw)),
              std::string::npos);
    EXPECT_NE(node["name"].get<std::string>().find(d.slot == 0 ? "_inner" : "_outer"),
              std::string::npos);
    const float translation[3] = {d.x, d.y, d.z};
    for (int c = 0; c < 3; ++c) {
      const float given = node.contains("translation") ? node["translation"][size_t(c)].get<float>()
                                                       : 0.0f;
      EXPECT_EQ(given, translation[c]);
      EXPECT_EQ(node["scale"][size_t(c)].get<float>(), d.shape.SIZE);
    }
    const auto& primitive = json["meshes"][node["mesh"].get<size_t>()]["primitives"][0];
    EXPECT_EQ(json["accessors"][primitive["attributes"]["POSITION"].get<size_t>()]["count"],
              draw_vertices(d.shape));
    EXPECT_EQ(json["accessors"][primitive["indices"].get<size_t>()]["count"],
              3 * draw_triangles(d.shape));
    const auto& material = json["materials"][primitive["material"].get<size_t>()];
    EXPECT_EQ(material["doubleSided"], true);
    // One material per slot: every draw of a slot shares it.
    const std::string name = material["name"];
    if (texture_of_slot[size_t(d.slot)].empty()) texture_of_slot[size_t(d.slot)] = name;
    EXPECT_EQ(name, texture_of_slot[size_t(d.slot)]);
    const auto& texture =
        json["textures"][material["pbrMetallicRoughness"]["baseColorTexture"]["index"]
                             .get<size_t>()];
    const auto& sampler = json["samplers"][texture["sampler"].get<size_t>()];
    EXPECT_EQ(sampler["wrapS"], 10497);
    EXPECT_EQ(sampler["wrapT"], 10497);
  }
  EXPECT_EQ(json["materials"].size(), 9u);
  EXPECT_EQ(json["images"].size(), 8u);
}

// The triangles written for one draw are the mesh core's, index for index:
// each corner of each written triangle sits where the core's corner does
// (.glb: in the draw's own frame; .obj: placed in the scene). A writer that
// reorders the corners of a triangle, or points at other vertices, fails.
TEST(ShellExport, WrittenTrianglesAreTheMeshCoresCornerForCorner) {
  const shells::GalleryDraw& d = shells::kGalleryDraws[2];  // draw 3: two strips of rings
  shells::ShellMesh mesh;
  shells::build_shell_mesh(d.shape, mesh);
  std::vector<uint32_t> core;
  shells::append_strip_triangles(mesh, core);
  ASSERT_FALSE(core.empty());
  auto core_corner = [&](size_t i, int c) { return mesh.positions[3 * size_t(core[i]) + size_t(c)]; };
  TempFolder dir;
  const std::string shell = " --shell " + std::to_string(d.draw) + " ";

  ASSERT_EQ(export_to("--textures " + assets() + shell + quoted(dir / "one.glb"), dir).status, 0);
  export_files::Glb glb;
  ASSERT_TRUE(export_files::read_glb(dir / "one.glb", glb));
  const nlohmann::json* primitive = nullptr;
  for (const auto& node : glb.json["nodes"])
    if (node["name"].get<std::string>().find("_draw" + std::to_string(d.draw)) != std::string::npos)
      primitive = &glb.json["meshes"][node["mesh"].get<size_t>()]["primitives"][0];
  ASSERT_NE(primitive, nullptr);
  const auto& index_accessor = glb.json["accessors"][(*primitive)["indices"].get<size_t>()];
  ASSERT_EQ(index_accessor["componentType"], 5125);  // 32-bit indices
  ASSERT_EQ(index_accessor["count"].get<size_t>(), core.size());
  std::vector<uint32_t> written(core.size());
  std::memcpy(written.data(),
              glb.view(index_accessor["bufferView"].get<int>()) + index_accessor.value("byteOffset", 0),
              written.size() * sizeof(uint32_t));
  const std::vector<float> positions = glb.floats((*primitive)["attributes"]["POSITION"].get<int>());
  for (size_t i = 0; i < core.size(); ++i) {
    ASSERT_LT(size_t(written[i]) * 3 + 2, positions.size());
    for (int c = 0; c < 3; ++c)
      ASSERT_EQ(positions[3 * size_t(written[i]) + size_t(c)], core_corner(i, c))
          << ".glb triangle " << i / 3 << ", corner " << i % 3;
  }

  ASSERT_EQ(export_to("--textures " + assets() + shell + quoted(dir / "one.obj"), dir).status, 0);
  std::istringstream obj(export_files::read_text(dir / "one.obj"));
  std::vector<float> placed;
  std::vector<uint32_t> faces;
  for (std::string line; std::getline(obj, line);) {
    std::istringstream in(line);
    std::string kind;
    in >> kind;
    if (kind == "v") {
      float x, y, z;
      in >> x >> y >> z;
      placed.insert(placed.end(), {x, y, z});
    } else if (kind == "f") {
      for (std::string corner; in >> corner;) faces.push_back(uint32_t(std::stoul(corner)) - 1);
    }
  }
  ASSERT_EQ(faces.size(), core.size());
  const float at[3] = {d.x, d.y, d.z};
  for (size_t i = 0; i < core.size(); ++i) {
    ASSERT_LT(size_t(faces[i]) * 3 + 2, placed.size());
    for (int c = 0; c < 3; ++c) {
      const float expected = float(double(at[c]) + double(d.shape.SIZE) * double(core_corner(i, c)));
      ASSERT_NEAR(placed[3 * size_t(faces[i]) + size_t(c)], expected, 1e-6 * (1 + std::fabs(expected)))
          << ".obj triangle " << i / 3 << ", corner " << i % 3;
    }
  }
}

// What OpenGL samples at a vertex of the program is what a reader samples at
// the exported vertex. A 3 by 3 texture with a red top-left corner (as the
// picture is seen) stands in for draw 1's texture; texel colours all differ.
TEST(ShellExport, TexturesLandTheWayOpenGLSamplesThem) {
  TempFolder dir, textures;
  // Rows as stored, bottom-up: the last stored row is the picture's top row.
  // Pixels are blue, green, red.
  const std::vector<std::vector<uint8_t>> rows = {
      {10, 10, 10, 20, 20, 20, 30, 30, 30},  // bottom
      {40, 40, 40, 50, 50, 50, 60, 60, 60},
      {0, 0, 255, 70, 70, 70, 80, 80, 80},  // top: red at the left
  };
  std::ofstream(textures / "guscio03.bmp", std::ios::binary)
      .write(reinterpret_cast<const char*>(bmp_builder::build(bmp_builder::image(3, 3, 24, rows))
                                               .data()),
             long(bmp_builder::build(bmp_builder::image(3, 3, 24, rows)).size()));
  const std::string texture_dir = quoted(textures.path().string());
  ASSERT_EQ(export_to("--shell 1 --textures " + texture_dir + " " + quoted(dir / "one.glb"), dir)
                .status,
            0);
  ASSERT_EQ(export_to("--shell 1 --textures " + texture_dir + " " + quoted(dir / "one.obj"), dir)
                .status,
            0);

  // The program's texture coordinates of draw 1, from the OBJ (which keeps
  // them unchanged: OBJ's v and OpenGL's t both count from the bottom row).
  const std::vector<float> st =
      export_files::obj_texcoords(tool_files_reading::read_text(dir / "one.obj"));
  ASSERT_EQ(st.size(), 2 * draw_vertices(shells::kGalleryDraws[0].shape));

  export_files::Glb glb;
  ASSERT_TRUE(export_files::read_glb(dir / "one.glb", glb));
  const auto& primitive = glb.json["meshes"][0]["primitives"][0];
  const std::vector<float> uv = glb.floats(primitive["attributes"]["TEXCOORD_0"].get<int>());
  ASSERT_EQ(uv.size(), st.size());
  size_t png_size = 0;
  const uint8_t* png = glb.view(glb.json["images"][0]["bufferView"].get<int>(), &png_size);
  tool_files_reading::Image embedded, copy;
  ASSERT_TRUE(tool_files_reading::decode_png(png, png_size, 4, embedded));
  const std::string copy_bytes = tool_files_reading::read_text(dir / "guscio03.png");
  ASSERT_TRUE(tool_files_reading::decode_png(reinterpret_cast<const uint8_t*>(copy_bytes.data()),
                                             copy_bytes.size(), 4, copy));
  ASSERT_EQ(embedded.width, 3);
  ASSERT_EQ(embedded.height, 3);
  EXPECT_EQ(embedded.pixels, copy.pixels);
  // The picture the right way up: red in the top-left pixel.
  EXPECT_EQ(std::vector<uint8_t>(embedded.at(0, 0), embedded.at(0, 0) + 4),
            (std::vector<uint8_t>{255, 0, 0, 255}));

  // Texel under a coordinate with REPEAT, where it lies clearly inside one.
  const auto texel = [](float coordinate, int size, int& index) {
    const double x = (double(coordinate) - std::floor(double(coordinate))) * size;
    index = int(x);
    return std::fabs(x - std::round(x)) > 0.05;
  };
  size_t compared = 0;
  bool marked_vertex_seen = false;
  for (size_t v = 0; v < st.size() / 2; ++v) {
    int column, row, u_column, v_row, obj_row;
    // OpenGL: t counts stored rows from the first one uploaded, the bottom.
    if (!texel(st[2 * v], 3, column) || !texel(st[2 * v + 1], 3, row)) continue;
    const uint8_t* bgr = &rows[size_t(row)][size_t(column) * 3];
    const uint8_t expected[4] = {bgr[2], bgr[1], bgr[0], 255};
    // glTF: v counts image rows from the top.
    ASSERT_TRUE(texel(uv[2 * v], 3, u_column) && texel(uv[2 * v + 1], 3, v_row)) << v;
    EXPECT_EQ(std::memcmp(embedded.at(u_column, v_row), expected, 4), 0) << "vertex " << v;
    // OBJ: v counts from the bottom image row.
    ASSERT_TRUE(texel(1.0f - st[2 * v + 1], 3, obj_row));
    EXPECT_EQ(std::memcmp(copy.at(column, obj_row), expected, 4), 0) << "vertex " << v;
    ++compared;
    // Strip 1 starts at line 1 (s = pi/40, the first column); ring 6 has
    // t = 6/8, in the top stored row: OpenGL samples the red corner there.
    if (v == 2 * 80 + 2 * 6) {
      marked_vertex_seen = true;
      EXPECT_EQ(column, 0);
      EXPECT_EQ(row, 2);
      EXPECT_EQ(std::vector<uint8_t>(embedded.at(u_column, v_row), embedded.at(u_column, v_row) + 4),
                (std::vector<uint8_t>{255, 0, 0, 255}));
    }
  }
  EXPECT_TRUE(marked_vertex_seen);
  EXPECT_GT(compared, st.size() / 4);
}

// The Khronos validator: no errors and no warnings, for the gallery, for one
// shell of each generator, and for the gallery without its textures.
TEST(ShellExport, GltfValidatorReportsNoErrorsOrWarnings) {
  TempFolder dir, no_textures;
  const std::string cases[] = {
      "--textures " + assets(),
      "--shell 8 --textures " + assets(),
      "--shell 12 --textures " + assets(),
      "--shell 18 --textures " + assets(),
      "--textures " + quoted(no_textures.path().string()),
  };
  for (const std::string& arguments : cases) {
    SCOPED_TRACE(arguments);
    ASSERT_EQ(export_to(arguments + " " + quoted(dir / "model.glb"), dir).status, 0);
    const Result r = export_files::run(
        quoted(NODE_EXE) + " " + quoted(VALIDATE_GLTF_JS) + " " + quoted(dir / "model.glb"), dir);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    const nlohmann::json report = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_FALSE(report.is_discarded()) << r.out;
    EXPECT_EQ(report["summary"]["errors"], 0) << r.out;
    EXPECT_EQ(report["summary"]["warnings"], 0) << r.out;
    EXPECT_GT(report["summary"]["info"]["totalTriangleCount"].get<size_t>(), 0u);
  }
}

// "Label:   value" of assimp's summary.
size_t summary_count(const std::string& info, const std::string& label) {
  std::smatch m;
  if (!std::regex_search(info, m, std::regex("\n" + label + ":\\s+([0-9]+)"))) return 0;
  return size_t(std::stoul(m[1]));
}

TEST(ShellExport, AssimpLoadsBothFormats) {
  TempFolder dir;
  ASSERT_EQ(export_to("--textures " + assets() + " " + quoted(dir / "gallery.glb"), dir).status,
            0);
  ASSERT_EQ(export_to("--textures " + assets() + " " + quoted(dir / "gallery.obj"), dir).status,
            0);
  size_t vertices = 4, triangles = 2;  // the floor
  for (const shells::GalleryDraw& d : shells::kGalleryDraws) {
    vertices += draw_vertices(d.shape);
    triangles += draw_triangles(d.shape);
  }
  for (const char* file : {"gallery.glb", "gallery.obj"}) {
    SCOPED_TRACE(file);
    const Result r =
        export_files::run("cd " + quoted(dir.path().string()) + " && assimp info " + file + " --raw",
                          dir);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const bool glb = std::string(file) == "gallery.glb";
    EXPECT_EQ(summary_count(r.out, "Meshes"), size_t(shells::kGalleryDrawCount) + 1) << r.out;
    EXPECT_EQ(summary_count(r.out, "Faces"), triangles) << r.out;
    // The OBJ reader gives every corner of every face a vertex of its own.
    EXPECT_EQ(summary_count(r.out, "Vertices"), glb ? vertices : 3 * triangles) << r.out;
    // Eight texture slots and the floor, and assimp's own default material.
    EXPECT_EQ(summary_count(r.out, "Materials"), 10u) << r.out;
    EXPECT_EQ(summary_count(r.out, "Textures \\(embed.\\)"), glb ? 8u : 0u) << r.out;
    for (const char* name : {"floor", "GuscioInt00", "guscio06"})
      EXPECT_NE(r.out.find("'" + std::string(name) + "'"), std::string::npos) << name;
    for (int draw : {1, 10, 19})
      EXPECT_NE(r.out.find("_draw" + std::to_string(draw) + "): ["), std::string::npos) << draw;
    if (!glb) {
      EXPECT_NE(r.out.find("'guscio06.png'"), std::string::npos);
    }
  }
}

}  // namespace

namespace {

const std::string kGalleries = GALLERIES_DIR;
using tool_files_reading::read_text;

// The shipped gallery file gives the built-in gallery's files byte for byte,
// whole, one draw, and one shell by name; a preset exports.
TEST(ShellExport, ShippedGalleryFileGivesTheBuiltInBytes) {
  TempFolder dir;
  const std::string file = quoted(kGalleries + "/gallery.toml");
  for (const std::string& which : {std::string(), std::string("--shell 4 "),
                                   std::string("--shell turret "), std::string("--shell=keeled ")}) {
    SCOPED_TRACE(which);
    ASSERT_EQ(export_to(which + "--textures " + assets() + " " + quoted(dir / "a.glb"), dir).status, 0);
    const Result r = export_to("--gallery " + file + " " + which + "--textures " + assets() +
                                   " " + quoted(dir / "b.glb"),
                               dir);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string a = read_text(dir / "a.glb");
    EXPECT_GT(a.size(), 1000u);
    EXPECT_TRUE(a == read_text(dir / "b.glb"));
  }
  // OBJ: the same files, byte for byte, in two folders.
  export_files::fs::create_directory(dir / "x");
  export_files::fs::create_directory(dir / "y");
  ASSERT_EQ(export_to("--textures " + assets() + " " + quoted(dir / "x/g.obj"), dir).status, 0);
  ASSERT_EQ(export_to("--gallery " + file + " --textures " + assets() + " " + quoted(dir / "y/g.obj"),
                      dir)
                .status,
            0);
  const std::vector<std::string> names = tool_files_reading::listing(dir / "x");
  EXPECT_EQ(names, tool_files_reading::listing(dir / "y"));
  EXPECT_EQ(names.size(), 10u);  // the OBJ, its MTL, eight textures
  for (const std::string& name : names)
    EXPECT_TRUE(read_text(dir / ("x/" + name)) == read_text(dir / ("y/" + name))) << name;
  const Result preset = export_to("--gallery " + quoted(kGalleries + "/horn.toml") +
                                      " --textures " + assets() + " " + quoted(dir / "horn.glb"),
                                  dir);
  EXPECT_EQ(preset.status, 0) << preset.err;
  EXPECT_EQ(preset.err, "");
}

// A bad shell file: exactly one line, FILE:LINE:COLUMN: what, status 2, and
// the output file as it was.
TEST(ShellExport, BadShellFileIsOneLineAndTouchesNothing) {
  TempFolder dir;
  std::string text = read_text(kGalleries + "/horn.toml");
  text.replace(text.find("NUMLINE = 32"), 12, "NUMLINE = 0");
  std::ofstream(dir / "bad.toml") << text;
  std::ofstream(dir / "out.glb") << "older";
  const Result r = export_to("--gallery " + quoted(dir / "bad.toml") + " --textures " + assets() +
                                 " " + quoted(dir / "out.glb"),
                             dir);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, dir / "bad.toml" + ":24:11: NUMLINE must be from 1 to 1000000, not 0\n");
  EXPECT_EQ(read_text(dir / "out.glb"), "older");
  EXPECT_EQ(dir.listing(), (std::vector<std::string>{"bad.toml", "out.glb"}));
}

}  // namespace
