/*
 * Serialises a Model into one GLB container. write_glb runs add_materials first, which appends
 * each textured material's PNG to the binary chunk, then add_object for each object, which appends
 * positions, normals, optional flipped texture coordinates and indices. Builder collects the
 * binary bytes with the bufferViews and accessors JSON; Arrays collects nodes, meshes, materials,
 * textures and images. Indices into these arrays come from running counters, so the calls must
 * happen in this order. json_chunk then joins the arrays into the JSON document, and a 12-byte
 * header and two 8-byte chunk headers wrap both chunks.
 */
#include "export/model/glb_writer.h"

#include <cstring>

#include "export/model/number_text.h"
#include "export/model/texture_image.h"

namespace shell_export {

namespace {

// append_u32 writes these constants least significant byte first, so each four-character code
// lands in the file in its reading order; the two targets are OpenGL buffer binding values used as
// glTF bufferView targets.
enum : uint32_t {
  GLB_MAGIC = 0x46546C67,  // "glTF"
  GLB_VERSION = 2,
  CHUNK_JSON = 0x4E4F534A,  // "JSON"
  CHUNK_BIN = 0x004E4942,   // "BIN\0"
  ARRAY_BUFFER = 34962,
  ELEMENT_ARRAY_BUFFER = 34963,
};

std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}

// The binary chunk and the JSON arrays that describe its parts.
struct Builder {
  std::vector<uint8_t> bin;
  std::string buffer_views, accessors;
  // Each counter equals the number of entries already appended. The index it returns is therefore
  // that entry's position in its JSON array, and a nonzero count means a comma must come first.
  int view_count = 0, accessor_count = 0;

  void pad_bin() {
    while (bin.size() % 4) bin.push_back(0);
  }

  // Padding first makes every byteOffset a multiple of four, as float and uint32 accessors need.
  // For example, after a 10-byte PNG at offset 0, the next view starts at 12. A target of 0 leaves
  // "target" out, which is how image views are written.
  int add_view(const void* data, size_t size, uint32_t target) {
    pad_bin();
    const size_t offset = bin.size();
    const auto* bytes = static_cast<const uint8_t*>(data);
    bin.insert(bin.end(), bytes, bytes + size);
    if (view_count) buffer_views += ',';
    buffer_views += "{\"buffer\":0,\"byteOffset\":";
    append_uint(buffer_views, offset);
    buffer_views += ",\"byteLength\":";
    append_uint(buffer_views, size);
    if (target) {
      buffer_views += ",\"target\":";
      append_uint(buffer_views, target);
    }
    buffer_views += '}';
    return view_count++;
  }

  // A float accessor of `components` per element; with bounds when asked.
  int add_floats(const std::vector<float>& values, int components, const char* type,
                 bool bounds) {
    const int view = add_view(values.data(), values.size() * sizeof(float), ARRAY_BUFFER);
    if (accessor_count) accessors += ',';
    accessors += "{\"bufferView\":";
    append_uint(accessors, unsigned(view));
    // 5126 is glTF's FLOAT component type. The count is values.size() / components, so values must
    // hold whole elements.
    accessors += ",\"componentType\":5126,\"count\":";
    append_uint(accessors, values.size() / size_t(components));
    accessors += ",\"type\":\"";
    accessors += type;
    accessors += '"';
    // The bounds are seeded from the first element, so they are skipped when values is empty; lo
    // and hi hold at most four components.
    if (bounds && !values.empty()) {
      float lo[4], hi[4];
      for (int c = 0; c < components; ++c) lo[c] = hi[c] = values[size_t(c)];
      for (size_t i = 0; i < values.size(); i += size_t(components))
        for (int c = 0; c < components; ++c) {
          const float v = values[i + size_t(c)];
          if (v < lo[c]) lo[c] = v;
          if (v > hi[c]) hi[c] = v;
        }
      for (int side = 0; side < 2; ++side) {
        accessors += side ? ",\"max\":[" : ",\"min\":[";
        for (int c = 0; c < components; ++c) {
          if (c) accessors += ',';
          // append_exact makes the bounds equal the stored floats when they are read back in
          // double.
          append_exact(accessors, side ? hi[c] : lo[c]);
        }
        accessors += ']';
      }
    }
    accessors += '}';
    return accessor_count++;
  }

  int add_indices(const std::vector<uint32_t>& indices) {
    const int view =
        add_view(indices.data(), indices.size() * sizeof(uint32_t), ELEMENT_ARRAY_BUFFER);
    if (accessor_count) accessors += ',';
    accessors += "{\"bufferView\":";
    append_uint(accessors, unsigned(view));
    accessors += ",\"componentType\":5125,\"count\":";
    append_uint(accessors, indices.size());
    accessors += ",\"type\":\"SCALAR\"}";
    return accessor_count++;
  }
};

// Least significant byte first; for example, 2 becomes 02 00 00 00.
void append_u32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// The JSON arrays that are not the builder's.
struct Arrays {
  std::string nodes, meshes, materials, textures, images;
  int texture_count = 0;
};

// The materials, with their textures embedded as PNG images. False when one
// cannot be encoded.
bool add_materials(const Model& model, Builder& b, Arrays& out, std::string& error) {
  // Materials keep the model's order, so Object::material indexes this array directly. Texture
  // numbers count only textured materials: with materials [floor, a, b] and the floor plain, a
  // gets texture 0 and b gets texture 1.
  for (size_t m = 0; m < model.materials.size(); ++m) {
    const Material& material = model.materials[m];
    if (m) out.materials += ',';
    out.materials += "{\"name\":" + quoted(material.name) + ",\"pbrMetallicRoughness\":{";
    if (material.textured) {
      std::vector<uint8_t> png;
      if (!encode_png(material.image, png)) {
        error = "cannot encode texture " + material.file + " as PNG";
        return false;
      }
      // Image views take target 0, so no "target" is written for them.
      const int view = b.add_view(png.data(), png.size(), 0);
      if (out.texture_count) {
        out.images += ',';
        out.textures += ',';
      }
      const std::string index = std::to_string(out.texture_count);
      out.images += "{\"name\":" + quoted(material.name) +
                    ",\"mimeType\":\"image/png\",\"bufferView\":" + std::to_string(view) + "}";
      // Sampler 0 is the single sampler that json_chunk writes whenever texture_count is nonzero.
      out.textures += "{\"name\":" + quoted(material.name) + ",\"sampler\":0,\"source\":" + index + "}";
      out.materials += "\"baseColorTexture\":{\"index\":" + index + "},";
      ++out.texture_count;
    } else {
      out.materials += "\"baseColorFactor\":[1,1,1,1],";
    }
    out.materials += "\"metallicFactor\":0,\"roughnessFactor\":1},\"doubleSided\":true}";
  }
  return true;
}

// Three floats in a JSON array, each written exactly.
void append_vec3(std::string& json, const char* key, const float v[3]) {
  json += ",\"";
  json += key;
  json += "\":[";
  for (int c = 0; c < 3; ++c) {
    if (c) json += ',';
    append_exact(json, v[c]);
  }
  json += ']';
}

// Object `i`'s node, mesh and primitive, its data into the binary chunk.
// `texcoords` is scratch space kept between objects.
void add_object(const Model& model, size_t i, Builder& b, Arrays& out,
                std::vector<float>& texcoords) {
  const Object& o = model.objects[i];
  // Bounds are requested only for positions, since glTF requires min and max on POSITION
  // accessors.
  const int position = b.add_floats(o.mesh.positions, 3, "VEC3", true);
  const int normal = b.add_floats(o.mesh.normals, 3, "VEC3", false);
  // Texture coordinates only where a texture uses them.
  int texcoord = -1;
  // o.material must be a valid index into model.materials. Coordinates are written only when the
  // object has them and its material shows a texture.
  if (o.has_texcoords && model.materials[size_t(o.material)].textured) {
    // OpenGL's t counts from the first row it received, the image's bottom
    // row as stored; glTF's v counts from the image's top row.
    texcoords.resize(o.mesh.texcoords.size());
    for (size_t k = 0; k < texcoords.size(); k += 2) {
      texcoords[k] = o.mesh.texcoords[k];
      // Computed in double, then narrowed; for example, t = 0.25 gives v = 0.75.
      texcoords[k + 1] = float(1.0 - double(o.mesh.texcoords[k + 1]));
    }
    texcoord = b.add_floats(texcoords, 2, "VEC2", false);
  }
  const int indices = b.add_indices(o.triangles);

  // Mesh i and node i both belong to object i, so the node refers to its mesh by the object's
  // index.
  if (i) {
    out.meshes += ',';
    out.nodes += ',';
  }
  out.meshes += "{\"name\":" + quoted(o.name) + ",\"primitives\":[{\"attributes\":{\"POSITION\":" +
                std::to_string(position) + ",\"NORMAL\":" + std::to_string(normal);
  if (texcoord >= 0) out.meshes += ",\"TEXCOORD_0\":" + std::to_string(texcoord);
  // mode 4 is glTF's TRIANGLES.
  out.meshes += "},\"indices\":" + std::to_string(indices) +
                ",\"material\":" + std::to_string(o.material) + ",\"mode\":4}]}";

  out.nodes += "{\"name\":" + quoted(o.name) + ",\"mesh\":" + std::to_string(i);
  // Default transforms are left out: translation only when some component is nonzero, and scale
  // only when it is not exactly 1.
  if (o.translation[0] != 0 || o.translation[1] != 0 || o.translation[2] != 0)
    append_vec3(out.nodes, "translation", o.translation);
  if (o.scale != 1) {
    const float scale[3] = {o.scale, o.scale, o.scale};
    append_vec3(out.nodes, "scale", scale);
  }
  out.nodes += '}';
}

// The whole JSON chunk, padded with spaces to four bytes.
std::string json_chunk(const Model& model, const Builder& b, const Arrays& a) {
  std::string json = "{\"asset\":{\"version\":\"2.0\",\"generator\":\"shell-export\"}";
  json += ",\"scene\":0,\"scenes\":[{\"name\":\"shell gallery\",\"nodes\":[";
  // Every node, from 0 to n-1, is a root of the single scene.
  for (size_t i = 0; i < model.objects.size(); ++i) {
    if (i) json += ',';
    append_uint(json, i);
  }
  json += "]}],\"nodes\":[" + a.nodes + "],\"meshes\":[" + a.meshes + "]";
  if (!a.materials.empty()) json += ",\"materials\":[" + a.materials + "]";
  if (a.texture_count) {
    json += ",\"textures\":[" + a.textures + "],\"images\":[" + a.images + "]";
    // 9729 is LINEAR filtering and 10497 is REPEAT wrapping.
    json += ",\"samplers\":[{\"magFilter\":9729,\"minFilter\":9729,\"wrapS\":10497,"
            "\"wrapT\":10497}]";
  }
  json += ",\"accessors\":[" + b.accessors + "],\"bufferViews\":[" + b.buffer_views + "]";
  // The buffer's byteLength is the padded size, because write_glb pads bin before calling this.
  json += ",\"buffers\":[{\"byteLength\":" + std::to_string(b.bin.size()) + "}]}";
  while (json.size() % 4) json += ' ';
  return json;
}

}  // namespace

bool write_glb(const Model& model, std::vector<uint8_t>& glb, std::string& error) {
  Builder b;
  Arrays arrays;
  // Materials go first, so image views precede the geometry views; on failure, glb is left
  // untouched.
  if (!add_materials(model, b, arrays, error)) return false;
  std::vector<float> texcoords;
  for (size_t i = 0; i < model.objects.size(); ++i) add_object(model, i, b, arrays, texcoords);
  // This makes the binary chunk's length a multiple of four and equal to the buffer's byteLength.
  b.pad_bin();
  const std::string json = json_chunk(model, b, arrays);

  // The container: header, JSON chunk, binary chunk.
  glb.clear();
  glb.reserve(12 + 8 + json.size() + 8 + b.bin.size());
  append_u32(glb, GLB_MAGIC);
  append_u32(glb, GLB_VERSION);
  // The total length is the 12-byte header, the JSON chunk header (8), the JSON, the BIN chunk
  // header (8) and the binary data; for example, JSON 100 and BIN 400 give 528.
  append_u32(glb, uint32_t(12 + 8 + json.size() + 8 + b.bin.size()));
  append_u32(glb, uint32_t(json.size()));
  append_u32(glb, CHUNK_JSON);
  glb.insert(glb.end(), json.begin(), json.end());
  append_u32(glb, uint32_t(b.bin.size()));
  append_u32(glb, CHUNK_BIN);
  glb.insert(glb.end(), b.bin.begin(), b.bin.end());
  return true;
}

}  // namespace shell_export
