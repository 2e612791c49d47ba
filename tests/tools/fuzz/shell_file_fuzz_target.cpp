// Fuzz target over the shell-file loader (TOML through toml++, then every
// key, range and cap). Besides memory errors and undefined behaviour it
// checks what must hold for any input: a refused file gives one line with a
// position and leaves the gallery as it was; an accepted one passes the
// model checks (the loader and the checker agree), saves to text that loads
// back to the same bits and saves to the same text again, and its draw list
// stays within the vertex caps.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "shells/file/shell_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

#define FUZZ_CHECK(cond)                                                   \
  do {                                                                     \
    if (!(cond)) {                                                         \
      std::fprintf(stderr, "shell file fuzz: check failed: %s\n", #cond); \
      std::abort();                                                        \
    }                                                                      \
  } while (0)

bool same_surface(const shell_file::Surface& a, const shell_file::Surface& b) {
  return std::memcmp(&a.shape, &b.shape, sizeof a.shape) == 0 && a.texture == b.texture &&
         std::memcmp(a.translate, b.translate, sizeof a.translate) == 0 &&
         a.in_outer_block == b.in_outer_block;
}

// A file without a header comment is saved with the writer's own.
bool same_gallery(const shell_file::Gallery& a, const shell_file::Gallery& b) {
  if ((!a.comment.empty() && a.comment != b.comment) || a.shells.size() != b.shells.size())
    return false;
  for (size_t i = 0; i < a.shells.size(); ++i) {
    const shell_file::Shell& x = a.shells[i];
    const shell_file::Shell& y = b.shells[i];
    if (x.name != y.name || x.comment != y.comment || x.has_inner != y.has_inner ||
        !same_surface(x.outer, y.outer) || (x.has_inner && !same_surface(x.inner, y.inner)))
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  shell_file::Gallery gallery;
  gallery.comment = "untouched";
  shell_file::LoadError error;
  if (!shell_file::load_gallery_text(text, "fuzz.toml", gallery, error)) {
    FUZZ_CHECK(gallery.comment == "untouched" && gallery.shells.empty());
    FUZZ_CHECK(error.line >= 1 && error.column >= 1 && !error.message.empty());
    FUZZ_CHECK(error.text().find('\n') == std::string::npos);
    return 0;
  }
  FUZZ_CHECK(shell_file::check_gallery(gallery).empty());
  const std::string saved = shell_file::save_gallery_text(gallery);
  shell_file::Gallery again;
  FUZZ_CHECK(shell_file::load_gallery_text(saved, "saved.toml", again, error));
  FUZZ_CHECK(same_gallery(gallery, again));
  FUZZ_CHECK(shell_file::save_gallery_text(again) == saved);
  const shell_file::DrawList list = shell_file::to_draw_list(gallery);
  std::int64_t vertices = 0;
  for (const shells::GalleryDraw& d : list.draws) {
    FUZZ_CHECK(shell_file::surface_vertices(d.shape) <= shell_file::kMaxSurfaceVertices);
    vertices += shell_file::surface_vertices(d.shape);
  }
  FUZZ_CHECK(vertices <= shell_file::kMaxGalleryVertices);
  FUZZ_CHECK(list.sources.size() == list.draws.size());
  return 0;
}
