/*
 * Turns the gallery's draw table into a Model to export. build_model first collects one material
 * for each texture slot the chosen draws use, reading each slot's BMP and adding a line to
 * `warnings` for any image it cannot use. For the whole gallery it then adds the floor quad with a
 * plain material. After that it adds one object per draw, with the draw's mesh, material, position
 * and size. draw_name gives each draw object its name.
 */
#include "tools/export/gallery_model.h"

#include "demo/gallery_start.h"
#include "framework/render/textures.h"
#include "framework/render/vector_math.h"
#include "shells/gallery_shells.h"

namespace shell_export {

namespace {

// A draw in slot 0 counts as a shell's inner surface.
bool is_inner(const shells::GalleryDraw& d) { return d.slot == 0; }

const gallery::GalleryTexture* texture_of_slot(int slot) {
  for (const gallery::GalleryTexture& t : gallery::kGalleryTextures)
    if (t.slot == slot) return &t;
  return nullptr;
}

std::string without_extension(const std::string& file) {
  const size_t dot = file.rfind('.');
  return dot == std::string::npos ? file : file.substr(0, dot);
}

std::string joined(const std::string& dir, const std::string& file) {
  if (dir.empty()) return file;
  return dir.back() == '/' ? dir + file : dir + "/" + file;
}

// The material of a texture slot, reading its image.
Material slot_material(int slot, const std::string& texture_dir,
                       std::vector<std::string>& warnings) {
  // A slot with no texture entry gets a plain 'slotN' material and no warning. A texture that
  // cannot be read keeps its file and name but stays untextured.
  Material m;
  m.slot = slot;
  const gallery::GalleryTexture* texture = texture_of_slot(slot);
  if (!texture) {
    m.name = "slot" + std::to_string(slot);
    return m;
  }
  m.file = texture->file;
  // 'wood.bmp' gives 'wood'; a name with no dot stays as it is.
  m.name = without_extension(m.file);
  const std::string path = joined(texture_dir, m.file);
  switch (read_texture(path, m.image)) {
    case TextureStatus::loaded:
      m.textured = true;
      break;
    case TextureStatus::missing:
      warnings.push_back("texture " + path + " not found; material " + m.name +
                         " is left untextured");
      break;
    case TextureStatus::not_usable:
      warnings.push_back("texture " + path +
                         " is not a 24- or 32-bit BMP image; material " + m.name +
                         " is left untextured");
      break;
  }
  return m;
}

}  // namespace

// Shells are counted by their outer draws in table order, so an inner draw takes the number of the
// outer draw before it. With one outer draw earlier, an outer draw 3 followed by inner draw 4
// gives 'shell2_outer_draw3' and 'shell2_inner_draw4'. A draw not in the table is named 'drawN'.
std::string draw_name(int draw) {
  int shell = 0;
  for (const shells::GalleryDraw& d : shells::kGalleryDraws) {
    if (!is_inner(d)) ++shell;
    if (d.draw == draw)
      return "shell" + std::to_string(shell) + (is_inner(d) ? "_inner" : "_outer") + "_draw" +
             std::to_string(draw);
  }
  return "draw" + std::to_string(draw);
}

void build_floor(Object& floor) {
  floor.name = "floor";
  floor.draw = 0;
  floor.has_texcoords = false;
  // P1 .. P4 as the scene gives them; the quad is drawn P2, P1, P3, P4,
  // counter-clockwise seen from above.
  const float P[4][3] = {{-10, 0, -10}, {10, 0, -10}, {-10, 0, 10}, {10, 0, 10}};
  // Mesh vertex 0 is P2 (10, 0, -10), followed by P1, P3 and P4.
  const int order[4] = {1, 0, 2, 3};
  // The normal comes from P2, P1, P3, the first triangle in drawing order, and is made unit
  // length; all four vertices share it.
  FINDNORMAL(P[1][0], P[1][1], P[1][2], P[0][0], P[0][1], P[0][2], P[2][0], P[2][1], P[2][2]);
  float n[3];
  shells::unit_normal(float(FNORMAL[1]), float(FNORMAL[2]), float(FNORMAL[3]), n);
  shells::ShellMesh& mesh = floor.mesh;
  mesh.clear();
  for (int i : order) {
    mesh.positions.insert(mesh.positions.end(), P[i], P[i] + 3);
    mesh.normals.insert(mesh.normals.end(), n, n + 3);
  }
  // One quad: (0, 1, 2, 3) as two triangles of the same winding.
  floor.triangles = {0, 1, 2, 0, 2, 3};
}

Model build_model(int draw, const std::string& texture_dir, std::vector<std::string>& warnings) {
  Model model;
  // One material per texture slot in use, in slot order.
  int material_of_slot[framework::kTextureSlots];
  // -1 marks a slot with no material. Only used slots get an index, so indices follow slot order
  // without gaps: with slots 2 and 5 in use they get materials 0 and 1.
  for (int& m : material_of_slot) m = -1;
  bool used[framework::kTextureSlots] = {};
  for (const shells::GalleryDraw& d : shells::kGalleryDraws)
    if ((draw == 0 || d.draw == draw) && d.slot >= 0 && d.slot < framework::kTextureSlots)
      used[d.slot] = true;
  for (int slot = 0; slot < framework::kTextureSlots; ++slot) {
    if (!used[slot]) continue;
    material_of_slot[slot] = int(model.materials.size());
    model.materials.push_back(slot_material(slot, texture_dir, warnings));
  }

  // Draw 0 means the whole gallery. The floor's plain material goes after all slot materials
  // (index 2 after two of them), and the floor is the first object.
  if (draw == 0) {
    Material white;
    white.name = "floor";
    model.materials.push_back(white);
    model.objects.emplace_back();
    build_floor(model.objects.back());
    model.objects.back().material = int(model.materials.size()) - 1;
  }

  for (const shells::GalleryDraw& d : shells::kGalleryDraws) {
    if (draw != 0 && d.draw != draw) continue;
    model.objects.emplace_back();
    Object& o = model.objects.back();
    o.name = draw_name(d.draw);
    o.draw = d.draw;
    // The mesh stays in the shape's own units; the draw's position and SIZE go into translation
    // and scale, not into the vertices.
    shells::build_shell_mesh(d.shape, o.mesh);
    shells::append_strip_triangles(o.mesh, o.triangles);
    o.material = material_of_slot[d.slot];
    o.translation[0] = d.x;
    o.translation[1] = d.y;
    o.translation[2] = d.z;
    o.scale = d.shape.SIZE;
  }
  return model;
}

}  // namespace shell_export
