// The gallery (or one of its draws) as a model to write to a file: one object
// per generator call with its mesh, placement and material, the floor, and
// one material per texture slot in use with the slot's texture image.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shells/file/shell_file.h"
#include "shells/mesh_output.h"
#include "export/model/texture_image.h"

namespace shell_export {

struct Material {
  std::string name;       // the texture's file name without extension, or "floor"
  int slot = -1;          // texture slot, -1 for the floor
  std::string file;       // the texture's file name as the program loads it
  bool textured = false;  // false: plain white (the floor, or a texture the program could not use)
  TextureImage image;     // when textured
};

struct Object {
  std::string name;
  int draw = 0;  // the draw list's draw number, 0 for the floor
  shells::ShellMesh mesh;                  // vertices in the object's own frame
  std::vector<uint32_t> triangles;  // three indices into the mesh's vertices each
  bool has_texcoords = true;        // the floor has none
  int material = 0;                 // index into Model::materials
  // Placement: scene position = translation + scale * own position (the
  // program's glTranslatef of the draw's block, then the generator's glScalef).
  float translation[3] = {0, 0, 0};
  float scale = 1;
};

struct Model {
  std::vector<Object> objects;
  std::vector<Material> materials;
};

// "shell5_outer_draw8": the shell's number in the gallery (1, 2, ... in
// drawing order), which surface the draw is and the draw's number.
std::string draw_name(const shell_file::DrawSource& source, int draw);

// The gallery's floor: the square from -kFloorHalf to kFloorHalf in X and Z
// at Y = 0, its
// corners in the program's order, with the program's normal.
void build_floor(Object& floor);

// Builds the model of the draws of a draw list, with the floor when
// `with_floor`. Textures are read from texture_dir by their file names; each
// one that cannot be used leaves its material plain and adds a line to
// `warnings`.
Model build_model(const shell_file::DrawList& list, bool with_floor,
                  const std::string& texture_dir, std::vector<std::string>& warnings);

}  // namespace shell_export
