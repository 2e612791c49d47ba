/*
 * Writes a Model as OBJ and MTL texts plus PNG copies of the textured materials. write_obj first
 * builds the MTL, one entry per material, encoding each texture into files.images. It then writes
 * each object's positions already placed in the scene, its texture coordinates, normals and faces.
 * OBJ indices are 1-based and count across the whole file, so running bases shift each object's
 * triangle indices.
 */
#include "export/model/obj_writer.h"

#include "export/model/number_text.h"
#include "export/model/texture_image.h"

namespace shell_export {

namespace {

// One OBJ record per `width` values: the tag, then the values.
void append_records(std::string& obj, const char* tag, const std::vector<float>& values,
                    size_t width) {
  // values.size() must be a multiple of width, or the last record reads past the end.
  for (size_t i = 0; i < values.size(); i += width) {
    obj += tag;
    for (size_t c = 0; c < width; ++c) {
      obj += ' ';
      append_float(obj, values[i + c]);
    }
    obj += '\n';
  }
}

}  // namespace

// The same name serves as the PNG's file name and as the map_Kd reference, so the two always
// agree.
std::string png_name(const Material& material) { return material.name + ".png"; }

bool write_obj(const Model& model, const std::string& mtl_name, ObjFiles& files,
               std::string& error) {
  files = ObjFiles{};
  std::string& mtl = files.mtl;
  mtl = "# shell gallery materials\n";
  for (const Material& m : model.materials) {
    mtl += "\nnewmtl " + m.name + "\nKa 0.2 0.2 0.2\nKd 1 1 1\nKs 0 0 0\nd 1\nillum 1\n";
    if (!m.textured) continue;
    // The entry is added before encoding, and the PNG is written straight into it.
    files.images.emplace_back(png_name(m), std::vector<uint8_t>());
    if (!encode_png(m.image, files.images.back().second)) {
      error = "cannot encode texture " + m.file + " as PNG";
      return false;
    }
    mtl += "map_Kd " + png_name(m) + "\n";
  }

  std::string& obj = files.obj;
  size_t vertices = 0;
  for (const Object& o : model.objects) vertices += o.mesh.vertex_count();
  obj.reserve(vertices * 110);
  obj = "# shell gallery: Y up, the gallery's units\nmtllib " + mtl_name + "\n";
  // OBJ counts positions, texture coordinates and normals from 1 across the
  // whole file, each list on its own.
  size_t base = 1, texcoord_base = 1;
  for (const Object& o : model.objects) {
    obj += "\no " + o.name + "\nusemtl " + model.materials[size_t(o.material)].name + "\n";
    const std::vector<float>& p = o.mesh.positions;
    for (size_t i = 0; i < p.size(); i += 3) {
      obj += "v";
      for (int c = 0; c < 3; ++c) {
        obj += ' ';
        // Computed in double and rounded once to float; for example, translation 2, scale 0.5 and
        // position 3 give 3.5.
        append_float(obj, float(double(o.translation[c]) + double(o.scale) * double(p[i + c])));
      }
      obj += '\n';
    }
    if (o.has_texcoords) append_records(obj, "vt", o.mesh.texcoords, 2);
    append_records(obj, "vn", o.mesh.normals, 3);
    for (size_t i = 0; i < o.triangles.size(); i += 3) {
      obj += 'f';
      for (int c = 0; c < 3; ++c) {
        // base is 1 plus the vertices of earlier objects; after a 4-vertex floor, index 0 becomes
        // 5. Normals use the same number because every vertex has exactly one normal.
        const size_t v = base + o.triangles[i + size_t(c)];
        obj += ' ';
        append_uint(obj, v);
        obj += '/';
        // Without texture coordinates this gives "v//n". texcoord_base advances only for objects
        // that wrote "vt" records.
        if (o.has_texcoords) append_uint(obj, texcoord_base + o.triangles[i + size_t(c)]);
        obj += '/';
        append_uint(obj, v);
      }
      obj += '\n';
    }
    base += o.mesh.vertex_count();
    if (o.has_texcoords) texcoord_base += o.mesh.vertex_count();
  }
  return true;
}

}  // namespace shell_export
