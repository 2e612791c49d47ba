// The model as Wavefront OBJ with its MTL material library and the textures
// as PNG files, all beside one another.
//
// Conventions: Y up, the gallery's own units. OBJ has no node transforms, so
// each object's positions are placed in the scene (translation + SIZE *
// position). One object ("o") per draw plus the floor, one material
// ("usemtl") per texture slot. Texture coordinates are OpenGL's (s, t)
// unchanged: OBJ's v, like t, counts from the image's bottom row, which the
// PNG stores last. Normals are unit length; faces keep the program's winding.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "export/model/gallery_model.h"

namespace shell_export {

struct ObjFiles {
  std::string obj, mtl;  // the texts of the two files
  // The PNG copies of the textures: file name (beside the OBJ) and bytes.
  std::vector<std::pair<std::string, std::vector<uint8_t>>> images;
};

// `mtl_name` is the material library's file name as the OBJ refers to it.
bool write_obj(const Model& model, const std::string& mtl_name, ObjFiles& files,
               std::string& error);

// The file name of a material's PNG copy.
std::string png_name(const Material& material);

}  // namespace shell_export
