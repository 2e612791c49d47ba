// window_icon_source: turns PNG pictures into a C++ source holding them as
// _NET_WM_ICON wants them, each picture its width, its height, then its
// pixels as 0xAARRGGBB, rows top first. Run at build time, so the window's
// icon is always the launcher's icon:
//   window_icon_source OUTPUT.cpp NAMESPACE ARRAY PICTURE.png...
// defines NAMESPACE::ARRAY, the numbers, and NAMESPACE::ARRAYLength, how many.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The picture as width, height and 0xAARRGGBB pixels; empty on failure.
std::vector<uint32_t> read_picture(const char* path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path)) return {};
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) return {};
  std::vector<uint32_t> out{image.width, image.height};
  for (size_t i = 0; i + 3 < rgba.size(); i += 4)
    out.push_back(uint32_t(rgba[i + 3]) << 24 | uint32_t(rgba[i]) << 16 |
                  uint32_t(rgba[i + 1]) << 8 | rgba[i + 2]);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: window_icon_source OUTPUT.cpp NAMESPACE ARRAY PICTURE.png...\n");
    return 2;
  }
  std::vector<uint32_t> all;
  for (int i = 4; i < argc; ++i) {
    const std::vector<uint32_t> picture = read_picture(argv[i]);
    if (picture.empty()) {
      std::fprintf(stderr, "window_icon_source: cannot read the PNG picture %s\n", argv[i]);
      return 2;
    }
    all.insert(all.end(), picture.begin(), picture.end());
  }
  std::string text = "// Made at build time by window_icon_source; do not edit.\n"
                     "#include <cstddef>\n#include <cstdint>\n\nnamespace " +
                     std::string(argv[2]) + " {\n\nextern const uint32_t " + argv[3] + "[] = {";
  char number[32];
  for (size_t i = 0; i < all.size(); ++i) {
    std::snprintf(number, sizeof number, "%s0x%08x,", i % 8 ? " " : "\n    ",
                  unsigned(all[i]));
    text += number;
  }
  text += "\n};\nextern const size_t " + std::string(argv[3]) + "Length = " +
          std::to_string(all.size()) + ";\n\n}\n";
  FILE* f = std::fopen(argv[1], "wb");
  if (f == nullptr || std::fwrite(text.data(), 1, text.size(), f) != text.size() ||
      std::fclose(f) != 0) {
    std::fprintf(stderr, "window_icon_source: cannot write %s\n", argv[1]);
    return 2;
  }
  return 0;
}
