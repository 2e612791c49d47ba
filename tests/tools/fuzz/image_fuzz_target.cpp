// Fuzz target over every reader of untrusted image files: the BMP decoder,
// the header depth reader and the texture upload, and the cursor and icon
// file decoder. Each input is decoded from memory both as a BMP file and as
// a cursor file, and also written to an in-memory file that GETBMPDEPTH,
// TEXTURELOADID and the cursor file loader read by name, with the recording
// GL double behind the upload (it copies every uploaded image, so a wrong
// size reads outside the bitmap). Besides memory errors, it checks that a
// decoded bitmap or cursor is consistent, that only what decoded at 24 or
// 32 bits is uploaded, and that reading by name gives what decoding from
// memory gave.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "framework/render/textures.h"
#include "platform/image/bitmap.h"
#include "platform/image/cursor_file.h"
#include "tests/support/gl_double/gl_record.h"

// libFuzzer's entry point, also called by the corpus test.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

#define FUZZ_CHECK(cond)                                                   \
  do {                                                                     \
    if (!(cond)) {                                                         \
      std::fprintf(stderr, "check failed: %s (line %d)\n", #cond, __LINE__); \
      std::abort();                                                        \
    }                                                                      \
  } while (0)

void check_bitmap(const Bitmap& bm) {
  FUZZ_CHECK(bm.width > 0 && bm.height > 0);
  const int bpp = bm.bits_per_pixel;
  FUZZ_CHECK(bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32);
  FUZZ_CHECK(bm.row_bytes % 4 == 0);
  FUZZ_CHECK(uint64_t(bm.row_bytes) * 8 >= uint64_t(bm.width) * uint64_t(bpp));
  FUZZ_CHECK(bm.pixels.size() == size_t(bm.row_bytes) * size_t(bm.height));
  FUZZ_CHECK(bm.palette.size() == (bpp <= 8 ? size_t(1) << bpp : 0));
  // Read every pixel (a bounded number: the pixels came out of the input).
  unsigned sum = 0;
  for (int y = 0; y < bm.height; ++y)
    for (int x = 0; x < bm.width; ++x) sum += platform::image::bitmap_pixel(bm, x, y).rgbRed;
  (void)sum;
}

void check_cursor(const CursorImage& c) {
  FUZZ_CHECK(c.width >= 1 && c.width <= 256 && c.height >= 1 && c.height <= 256);
  FUZZ_CHECK(c.argb.size() == size_t(c.width) * size_t(c.height));
  FUZZ_CHECK(c.hot_x >= 0 && c.hot_x < c.width && c.hot_y >= 0 && c.hot_y < c.height);
}

bool same_cursor(const CursorImage& a, const CursorImage& b) {
  return a.width == b.width && a.height == b.height && a.hot_x == b.hot_x &&
         a.hot_y == b.hot_y && a.argb == b.argb;
}

// FNV-1a over the input's bytes.
uint32_t fingerprint(const uint8_t* data, size_t size) {
  uint32_t h = 2166136261u;
  for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 16777619u;
  return h;
}

// The in-memory file the name-based calls read.
const std::string& scratch_file(int& fd) {
  static int file = memfd_create("bmp_fuzz", 0);
  static const std::string path = "/proc/self/fd/" + std::to_string(file);
  fd = file;
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::unique_ptr<Bitmap> decoded = platform::image::decode_bmp(data, size);
  if (decoded) check_bitmap(*decoded);
  // The same bytes as a cursor or icon file.
  CursorImage cursor;
  const bool cursor_decoded = platform::cursor::decode_cursor_file(data, size, &cursor);
  if (cursor_decoded) check_cursor(cursor);

  // Inputs whose first bytes make them no candidate file of either kind
  // must be refused from memory already.
  const bool bmp_like = size >= 2 && data[0] == 'B' && data[1] == 'M';
  const bool cursor_like = size >= 4 && data[0] == 0 && data[1] == 0 &&
                           (data[2] == 1 || data[2] == 2) && data[3] == 0;
  if (!bmp_like) FUZZ_CHECK(!decoded);
  if (!cursor_like) FUZZ_CHECK(!cursor_decoded);
  if (!bmp_like && !cursor_like) return 0;
  // Reading by name costs a dozen system calls: it is exercised for every
  // input that decodes and for one in eight of the others, chosen by their
  // content so that a reproducer always takes the same path.
  if (!decoded && !cursor_decoded && fingerprint(data, size) % 8 != 0) return 0;

  int fd = -1;
  const std::string& path = scratch_file(fd);
  FUZZ_CHECK(fd >= 0);
  FUZZ_CHECK(ftruncate(fd, 0) == 0);
  FUZZ_CHECK(pwrite(fd, data, size, 0) == ssize_t(size));

  if (bmp_like) {
    const int depth = GETBMPDEPTH(path.c_str());
    FUZZ_CHECK(depth >= 0 && depth <= 0xFFFF);

    gl_record::clear();
    TEXTURELOADID(path.c_str(), 0);
    const auto uploads = gl_record::named("glTexImage2D");
    const bool uploadable =
        decoded && (depth == 24 || depth == 32) && decoded->bits_per_pixel == depth;
    FUZZ_CHECK(uploads.size() == (uploadable ? 1u : 0u));
    if (uploadable) {
      FUZZ_CHECK(uploads[0].args[3] == decoded->width && uploads[0].args[4] == decoded->height);
      FUZZ_CHECK(uploads[0].data.size() == decoded->pixels.size());
    }
    FUZZ_CHECK(gl_record::count("glGenTextures") == 1);
    gl_record::clear();
  }

  if (cursor_like) {
    // The loader takes files of up to 1 MiB.
    CursorImage loaded;
    const bool cursor_loaded = platform::cursor::load_cursor_file(path, &loaded);
    FUZZ_CHECK(cursor_loaded == (cursor_decoded && size <= (size_t(1) << 20)));
    if (cursor_loaded) FUZZ_CHECK(same_cursor(cursor, loaded));
  }
  return 0;
}
