#include "export/model/gallery_model.h"

#include <cctype>

#include "framework/render/textures.h"
#include "framework/render/vector_math.h"
#include "base/atomic_file.h"
#include "shells/gallery_shells.h"

namespace shell_export {

namespace {

const shell_file::TextureFile* texture_of_slot(const shell_file::DrawList& list, int slot) {
  for (const shell_file::TextureFile& t : list.textures)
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
Material slot_material(const shell_file::DrawList& list, int slot, const std::string& texture_dir,
                       std::vector<std::string>& warnings) {
  Material m;
  m.slot = slot;
  const shell_file::TextureFile* texture = texture_of_slot(list, slot);
  if (!texture) {
    m.name = slot == shell_file::kNoTextureSlot ? "untextured" : "slot" + std::to_string(slot);
    return m;
  }
  m.file = texture->file;
  // The file's name without folder and extension, in characters every file
  // system and format takes (the OBJ writer names the PNG after it).
  m.name = without_extension(tool_files::name_of(m.file));
  for (char& c : m.name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') c = '_';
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

std::string draw_name(const shell_file::DrawSource& source, int draw) {
  return "shell" + std::to_string(source.shell + 1) + (source.inner ? "_inner" : "_outer") +
         "_draw" + std::to_string(draw);
}

void build_floor(Object& floor) {
  floor.name = "floor";
  floor.draw = 0;
  floor.has_texcoords = false;
  // P1 .. P4 as the scene gives them; the quad is drawn P2, P1, P3, P4,
  // counter-clockwise seen from above.
  constexpr float F = shells::kFloorHalf;
  const float P[4][3] = {{-F, 0, -F}, {F, 0, -F}, {-F, 0, F}, {F, 0, F}};
  const int order[4] = {1, 0, 2, 3};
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

Model build_model(const shell_file::DrawList& list, bool with_floor,
                  const std::string& texture_dir, std::vector<std::string>& warnings) {
  Model model;
  // One material per texture slot in use, in slot order.
  int material_of_slot[framework::kTextureSlots];
  for (int& m : material_of_slot) m = -1;
  bool used[framework::kTextureSlots] = {};
  for (const shells::GalleryDraw& d : list.draws)
    if (d.slot >= 0 && d.slot < framework::kTextureSlots) used[d.slot] = true;
  for (int slot = 0; slot < framework::kTextureSlots; ++slot) {
    if (!used[slot]) continue;
    material_of_slot[slot] = int(model.materials.size());
    model.materials.push_back(slot_material(list, slot, texture_dir, warnings));
    // Two files of one name in different folders: the later one is told apart by its slot.
    for (size_t i = 0; i + 1 < model.materials.size(); ++i)
      if (model.materials[i].name == model.materials.back().name || model.materials.back().name == "floor")
        model.materials.back().name += "_" + std::to_string(slot);
  }

  if (with_floor) {
    Material white;
    white.name = "floor";
    model.materials.push_back(white);
    model.objects.emplace_back();
    build_floor(model.objects.back());
    model.objects.back().material = int(model.materials.size()) - 1;
  }

  for (size_t i = 0; i < list.draws.size(); ++i) {
    const shells::GalleryDraw& d = list.draws[i];
    model.objects.emplace_back();
    Object& o = model.objects.back();
    o.name = draw_name(list.sources[i], d.draw);
    o.draw = d.draw;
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
