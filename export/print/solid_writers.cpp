/*
 * Turns a triangle mesh into the bytes of a binary STL or 3MF file in the caller's buffer.
 * write_stl writes every byte itself, little-endian, and computes each facet normal from the
 * corners. write_3mf copies vertices and indices into lib3mf's records, builds a one-object model
 * and has the library write it out. A Held wraps each lib3mf object so that it is released on
 * every return path.
 */
#include "export/print/solid_writers.h"

#include <Model/COM/NMR_DLLInterfaces.h>

#include <cmath>
#include <cstring>

namespace shell_export {

namespace {

// Lowest byte first, so 0x01020304 appends 04 03 02 01.
void put_u32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// Writes the float's bit pattern as a 32-bit word.
void put_f32(std::vector<uint8_t>& out, float f) {
  uint32_t v;
  std::memcpy(&v, &f, 4);
  put_u32(out, v);
}

// Releases a lib3mf object when leaving the scope.
struct Held {
  NMR::PLib3MFBase* p = nullptr;
  ~Held() {
    if (p) NMR::lib3mf_release(p);
  }
};

}  // namespace

void write_stl(const printable_solid::TriangleMesh& mesh, const std::string& header,
               std::vector<uint8_t>& out) {
  out.clear();
  // 80 header bytes and a 4-byte count, then 50 bytes per triangle (twelve floats and two
  // attribute bytes), so two triangles make 184 bytes.
  out.reserve(84 + 50 * mesh.triangle_count());
  // A longer header is cut at 80 bytes, and a shorter one is padded with zero bytes.
  char head[80] = {};
  std::memcpy(head, header.data(), std::min(header.size(), sizeof head));
  out.insert(out.end(), head, head + sizeof head);
  put_u32(out, uint32_t(mesh.triangle_count()));
  for (size_t t = 0; t < mesh.triangles.size(); t += 3) {
    const float* p[3];
    for (int k = 0; k < 3; ++k) p[k] = &mesh.positions[3 * size_t(mesh.triangles[t + k])];
    const double u[3] = {double(p[1][0]) - p[0][0], double(p[1][1]) - p[0][1],
                         double(p[1][2]) - p[0][2]};
    const double v[3] = {double(p[2][0]) - p[0][0], double(p[2][1]) - p[0][1],
                         double(p[2][2]) - p[0][2]};
    // The cross product of the two edges from the first corner, so the normal follows the winding.
    double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // A triangle without area has length 0 and gets the zero normal instead of a division by zero.
    for (double& c : n) c = length > 0 ? c / length : 0;
    for (double c : n) put_f32(out, float(c));
    for (int k = 0; k < 3; ++k)
      for (int a = 0; a < 3; ++a) put_f32(out, p[k][a]);
    out.push_back(0);
    out.push_back(0);
  }
}

bool write_3mf(const printable_solid::TriangleMesh& mesh, const std::string& name,
               std::vector<uint8_t>& out, std::string& error) {
  using namespace NMR;
  // Sets `error` to name the failed step and returns false, so each step needs one line.
  auto failed = [&](const char* step) {
    error = std::string("3MF: ") + step + " failed";
    return false;
  };
  // These are destroyed in reverse order, so the writer, item and object are released before the
  // model.
  Held model, object, item, writer;
  if (lib3mf_createmodel(&model.p) != LIB3MF_OK) return failed("creating the model");
  if (lib3mf_model_setunit(model.p, MODELUNIT_MILLIMETER) != LIB3MF_OK)
    return failed("setting the unit");
  if (lib3mf_model_addmeshobject(model.p, &object.p) != LIB3MF_OK)
    return failed("adding the object");
  if (lib3mf_object_setnameutf8(object.p, name.c_str()) != LIB3MF_OK)
    return failed("naming the object");
  std::vector<MODELMESHVERTEX> vertices(mesh.vertex_count());
  for (size_t i = 0; i < vertices.size(); ++i)
    for (int a = 0; a < 3; ++a) vertices[i].m_fPosition[a] = mesh.positions[3 * i + a];
  std::vector<MODELMESHTRIANGLE> triangles(mesh.triangle_count());
  for (size_t i = 0; i < triangles.size(); ++i)
    for (int k = 0; k < 3; ++k) triangles[i].m_nIndices[k] = mesh.triangles[3 * i + k];
  if (lib3mf_meshobject_setgeometry(object.p, vertices.data(), DWORD(vertices.size()),
                                    triangles.data(), DWORD(triangles.size())) != LIB3MF_OK)
    return failed("storing the mesh");
  if (lib3mf_model_addbuilditem(model.p, object.p, nullptr, &item.p) != LIB3MF_OK)
    return failed("adding the build item");
  if (lib3mf_model_querywriter(model.p, "3mf", &writer.p) != LIB3MF_OK)
    return failed("making the writer");
  ULONG64 size = 0;
  if (lib3mf_writer_getstreamsize(writer.p, &size) != LIB3MF_OK) return failed("sizing the file");
  // The library's own stream size, so the whole file fits the buffer.
  out.resize(size);
  if (lib3mf_writer_writetobuffer(writer.p, out.data(), size) != LIB3MF_OK)
    return failed("writing the file");
  return true;
}

}  // namespace shell_export
