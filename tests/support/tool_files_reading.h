// Reading back what the command-line tools write, for their tests: whole
// files, lines of output, private folders and their listings, PNG images.
#pragma once

#include <png.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace tool_files_reading {

namespace fs = std::filesystem;

// The whole file, empty if it cannot be read.
inline std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A fresh folder under /tmp whose name starts with `prefix`; empty on failure.
inline std::string make_folder(const std::string& prefix) {
  std::string name = "/tmp/" + prefix + "XXXXXX";
  return mkdtemp(&name[0]) ? name : "";
}

// The names in a folder, hidden ones too, sorted; none for a missing folder.
inline std::vector<std::string> listing(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator e(folder, error), end; !error && e != end; e.increment(error))
    names.push_back(e->path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// A fresh folder under /tmp, removed with everything in it at the end.
class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix = "tool_test_") : path_(make_folder(prefix)) {}
  ~TempFolder() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const fs::path& path() const { return path_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  std::vector<std::string> listing() const { return tool_files_reading::listing(path_); }

 private:
  fs::path path_;
};

// A decoded PNG, 8 bits a sample, `channels` samples a pixel (3: RGB, 4:
// RGBA), top row first.
struct Image {
  int width = 0, height = 0, channels = 0;
  std::vector<uint8_t> pixels;
  const uint8_t* at(int x, int y) const { return &pixels[(size_t(y) * width + x) * channels]; }
};

// Decodes a PNG to RGB or RGBA; `stored`, when given, gets the format the
// file holds (PNG_FORMAT_RGB for 8-bit RGB, with flags for alpha, 16 bits, a
// palette). False if the bytes are not a PNG image.
inline bool decode_png(const uint8_t* data, size_t size, int channels, Image& out,
                       uint32_t* stored = nullptr) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) return false;
  if (stored) *stored = image.format;
  image.format = channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  out.width = int(image.width);
  out.height = int(image.height);
  out.channels = channels;
  out.pixels.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr) != 0;
}

}  // namespace tool_files_reading
