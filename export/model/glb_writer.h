// The model as a glTF 2.0 binary file (.glb).
//
// Conventions: Y up, the gallery's own units. Each object is a node whose
// transform is the program's placement (translation of the draw's block,
// uniform scale SIZE); its mesh keeps the generator's positions bit for bit.
// One indexed triangle primitive per object, front faces counter-clockwise as
// in the program. Normals are the generator's, made unit length. Texture
// coordinates are (s, 1 - t): the image is stored top row first, so the
// texture row OpenGL samples at t is the one glTF samples at v = 1 - t; both
// repeat. Materials are double-sided, not metallic and fully rough (the
// program's material has no highlight): one per texture slot with its texture
// embedded as PNG, sampled linearly with REPEAT wrap, and a plain white one
// for the floor and for a texture the program could not use.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "export/model/gallery_model.h"

namespace shell_export {

// Serialises the model; false (with `error`) only if a texture cannot be
// encoded.
bool write_glb(const Model& model, std::vector<uint8_t>& glb, std::string& error);

}  // namespace shell_export
