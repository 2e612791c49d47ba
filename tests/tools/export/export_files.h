// Reading back what shell-export wrote, for the tests: running a command,
// a private folder, the parts of a .glb, OBJ texture coordinates.
#pragma once

#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/tool_files_reading.h"

namespace export_files {

namespace fs = std::filesystem;
using tool_files_reading::read_text;

using tool_files_reading::TempFolder;

struct Result {
  int status = -1;  // exit status, -1 if it did not exit normally
  std::string out, err;
  std::vector<std::string> err_lines() const { return tool_files_reading::lines_of(err); }
};

inline std::string quoted(const std::string& text) {
  std::string q = "'";
  for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs a shell command line with its output collected in `scratch`.
inline Result run(const std::string& command, const TempFolder& scratch) {
  const std::string out = scratch / "stdout.txt", err = scratch / "stderr.txt";
  const int status =
      std::system(("(" + command + ") >" + quoted(out) + " 2>" + quoted(err)).c_str());
  Result r;
  if (status != -1 && WIFEXITED(status)) r.status = WEXITSTATUS(status);
  r.out = read_text(out);
  r.err = read_text(err);
  fs::remove(out);
  fs::remove(err);
  return r;
}

// A .glb file: its JSON and its binary chunk.
struct Glb {
  nlohmann::json json;
  std::vector<uint8_t> bin;

  // The bytes of a buffer view.
  const uint8_t* view(int index, size_t* size = nullptr) const {
    const auto& v = json["bufferViews"][size_t(index)];
    if (size) *size = v["byteLength"].get<size_t>();
    return bin.data() + v.value("byteOffset", size_t(0));
  }
  // The float values of a float accessor, all components in a row.
  std::vector<float> floats(int accessor) const {
    const auto& a = json["accessors"][size_t(accessor)];
    const size_t components = a["type"] == "VEC3" ? 3 : a["type"] == "VEC2" ? 2 : 1;
    std::vector<float> values(a["count"].get<size_t>() * components);
    std::memcpy(values.data(), view(a["bufferView"].get<int>()) + a.value("byteOffset", 0),
                values.size() * sizeof(float));
    return values;
  }
};

inline bool read_glb(const fs::path& path, Glb& glb) {
  const std::string text = read_text(path);
  const std::vector<uint8_t> bytes(text.begin(), text.end());
  auto u32 = [&](size_t at) {
    uint32_t v;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
  };
  if (bytes.size() < 28 || u32(0) != 0x46546C67 || u32(8) != bytes.size()) return false;
  const size_t json_size = u32(12);
  if (u32(16) != 0x4E4F534A || 20 + json_size + 8 > bytes.size()) return false;
  glb.json = nlohmann::json::parse(bytes.begin() + 20, bytes.begin() + 20 + long(json_size));
  const size_t bin_at = 20 + json_size;
  if (u32(bin_at + 4) != 0x004E4942) return false;
  glb.bin.assign(bytes.begin() + long(bin_at) + 8, bytes.begin() + long(bin_at + 8 + u32(bin_at)));
  return true;
}

// The texture coordinates ("vt") of an OBJ file, in order.
inline std::vector<float> obj_texcoords(const std::string& text) {
  std::vector<float> st;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("vt ", 0) != 0) continue;
    float s = 0, t = 0;
    std::sscanf(line.c_str() + 3, "%f %f", &s, &t);
    st.push_back(s);
    st.push_back(t);
  }
  return st;
}

}  // namespace export_files
