// The compiled gallery as a model, and a model as the list of generator
// calls the scene draws.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>

#include "shells/file/shell_file.h"
#include "shells/file/shell_file_keys.h"

namespace shell_file {

namespace {

// The ten shells of the compiled gallery, in drawing order.
struct BuiltinShell {
  const char* name;
  const char* comment;
};
// builtin_gallery hands these names and comments out in this order to the outer surfaces it meets.
// The array therefore follows the order of the outer draws in shells::kGalleryDraws.
constexpr BuiltinShell kBuiltinShells[] = {
    {"whorl", "Back left: a broad, low spire of few whorls, opening wide."},
    {"turret", "Back centre, raised: a tall spire with a tube stretched upwards; its inner\n"
               "surface is drawn in the same matrix block."},
    {"top", "Back right: a flat top shell that barely rises."},
    {"ear", "Left: a thick tube in few loose turns, drawn once (no inner surface)."},
    {"spire", "Centre left: a slender spire of ninety radians, many thin whorls."},
    {"ribbed-spire", "Centre right: the same spire with a ribbed (fluted) cross-section."},
    {"three-sided", "Right: a low shell with a rounded three-cornered cross-section."},
    {"fluted", "Front left, raised: a shell with thirty-two fine flutes around its tube."},
    {"cone", "Front centre, raised: a cone shell that does not rise at all (MINHEIGHT and\n"
             "H are 0) with a tube stretched upwards."},
    {"keeled", "Front right, raised: a two-part tube, fine above and a V-shaped keel below."},
};

// A slot that no gallery texture uses gives "", the model's mark for a surface without texture.
const char* texture_of_slot(int slot) {
  for (const shells::GalleryTexture& t : shells::kGalleryTextures)
    if (t.slot == slot) return t.file;
  return "";
}

// Empty text is not a number. Each char is passed as unsigned char, so bytes above 127 never reach
// isdigit as negatives.
bool all_digits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

}  // namespace

Gallery builtin_gallery() {
  Gallery gallery;
  gallery.comment =
      "The shell gallery: the ten shells the program shows, nine of them with a pearly\n"
      "inner surface drawn a little smaller and higher with the texture GuscioInt00.bmp.\n"
      "The keys and their ranges: docs/shell-files.md.\n";
  // next_name counts outer surfaces. outer_block remembers the block of the last outer surface, so
  // an inner surface drawn in that same block can be marked.
  size_t next_name = 0;
  int outer_block = 0;
  for (const shells::GalleryDraw& d : shells::kGalleryDraws) {
    Surface s;
    s.shape = d.shape;
    s.texture = texture_of_slot(d.slot);
    s.translate[0] = d.x;
    s.translate[1] = d.y;
    s.translate[2] = d.z;
    // Every second surface is drawn with the pearl texture of slot 0.
    if (d.slot == 0 && !gallery.shells.empty()) {
      Shell& shell = gallery.shells.back();
      // Example: an outer draw in block 3 followed by a slot-0 draw in block 3 gives an inner
      // surface with in_outer_block set. The same slot-0 draw in block 4 would not be marked.
      s.in_outer_block = d.block == outer_block;
      shell.inner = s;
      shell.has_inner = true;
      continue;
    }
    // Every other draw starts a new shell, including a slot-0 draw that comes before the first
    // shell.
    Shell shell;
    if (next_name < std::size(kBuiltinShells)) {
      shell.name = kBuiltinShells[next_name].name;
      shell.comment = std::string(kBuiltinShells[next_name].comment) + "\n";
    } else {
      // Past the known names, a shell is named by its 1-based position; the eleventh is shell11.
      shell.name = "shell" + std::to_string(next_name + 1);
    }
    ++next_name;
    shell.outer = s;
    outer_block = d.block;
    gallery.shells.push_back(shell);
  }
  return gallery;
}

bool load_gallery_or_builtin(const std::string& path, Gallery& gallery, LoadError& error) {
  // An empty path selects the compiled gallery, which cannot fail. Otherwise the file loader's
  // result and error are passed through.
  if (!path.empty()) return load_gallery_file(path, gallery, error);
  gallery = builtin_gallery();
  return true;
}

DrawList to_draw_list(const Gallery& gallery) {
  DrawList list;
  std::vector<std::string> extra;  // files besides the gallery's own, in order of first use
  bool builtin_used[shells::kGalleryTextureCount] = {};
  // slot_of turns a file into a slot. "" gives kNoTextureSlot, and a gallery file gives its fixed
  // slot and is marked used. Any other file gets 8 plus its index among the extra files, in order
  // of first use. Example: "a.bmp", "b.bmp", "a.bmp" give 8, 9, 8.
  auto slot_of = [&](const std::string& file) {
    if (file.empty()) return kNoTextureSlot;
    for (int i = 0; i < shells::kGalleryTextureCount; ++i) {
      if (file == shells::kGalleryTextures[i].file) {
        builtin_used[i] = true;
        return shells::kGalleryTextures[i].slot;
      }
    }
    for (size_t i = 0; i < extra.size(); ++i)
      if (extra[i] == file) return kFirstFreeSlot + int(i);
    extra.push_back(file);
    return kFirstFreeSlot + int(extra.size()) - 1;
  };
  int block = 0;
  for (size_t i = 0; i < gallery.shells.size(); ++i) {
    const Shell& shell = gallery.shells[i];
    for (int side = 0; side < (shell.has_inner ? 2 : 1); ++side) {
      const Surface& s = side ? shell.inner : shell.outer;
      // Every surface opens a new matrix block, except an inner surface drawn in the outer's
      // block. Example: shell 1's outer surface and its in-block inner surface share block 1, and
      // shell 2's outer surface opens block 2.
      if (!(side && s.in_outer_block)) ++block;
      shells::GalleryDraw d{};
      d.draw = int(list.draws.size()) + 1;
      d.block = block;
      d.slot = slot_of(s.texture);
      // An in-block inner surface takes the outer surface's translation, since both sit under one
      // matrix.
      const Surface& placed = side && s.in_outer_block ? shell.outer : s;
      d.x = placed.translate[0];
      d.y = placed.translate[1];
      d.z = placed.translate[2];
      d.shape = s.shape;
      list.draws.push_back(d);
      list.sources.push_back(DrawSource{int(i), side == 1});
    }
  }
  // Gallery files are listed in the table's order, whatever the order of use. The extra files
  // follow, at most kMaxTextureFiles of them.
  for (int i = 0; i < shells::kGalleryTextureCount; ++i)
    if (builtin_used[i])
      list.textures.push_back(
          TextureFile{shells::kGalleryTextures[i].file, shells::kGalleryTextures[i].slot});
  for (size_t i = 0; i < extra.size() && i < size_t(kMaxTextureFiles); ++i)
    list.textures.push_back(TextureFile{extra[i], kFirstFreeSlot + int(i)});
  return list;
}

bool select_draws(const Gallery& gallery, const std::string& which, DrawList& list,
                  std::string& error) {
  std::vector<bool> keep(list.draws.size(), false);
  bool found = false;
  // At most nine digits keeps stoi inside int range. A longer digit string is treated as a name,
  // which then matches nothing, since names begin with a letter.
  if (all_digits(which) && which.size() <= 9) {
    const int n = std::stoi(which);
    // Draw numbers survive narrowing, so n is matched against draws[i].draw, not against the
    // index.
    for (size_t i = 0; i < list.draws.size(); ++i)
      if (list.draws[i].draw == n) keep[i] = found = true;
  } else {
    for (size_t i = 0; i < list.draws.size(); ++i) {
      const int shell = list.sources[i].shell;
      if (shell >= 0 && size_t(shell) < gallery.shells.size() &&
          gallery.shells[size_t(shell)].name == which)
        keep[i] = found = true;
    }
  }
  if (!found) {
    int last = 0;
    for (const shells::GalleryDraw& d : list.draws) last = std::max(last, d.draw);
    error = "needs a draw number from 1 to " + std::to_string(last) +
            " or the name of a shell, not '" + which + "'";
    // A suggestion is offered only for text that is not a number. It is the shell name nearest by
    // edit distance.
    if (!all_digits(which) && !gallery.shells.empty()) {
      std::vector<std::string> names;
      for (const Shell& s : gallery.shells) names.push_back(s.name);
      error += " (did you mean '" + detail::nearest(which, names) + "'?)";
    }
    return false;
  }
  DrawList narrowed;
  // The vector covers every slot from 0 to kNoTextureSlot, so any slot a draw carries can be
  // marked. The bounds tests guard the rest.
  std::vector<bool> slot_used(size_t(kNoTextureSlot) + 1, false);
  for (size_t i = 0; i < list.draws.size(); ++i) {
    if (!keep[i]) continue;
    narrowed.draws.push_back(list.draws[i]);
    narrowed.sources.push_back(list.sources[i]);
    const int slot = list.draws[i].slot;
    if (slot >= 0 && size_t(slot) < slot_used.size()) slot_used[size_t(slot)] = true;
  }
  // Only the texture files whose slot a kept draw still uses survive the narrowing.
  for (const TextureFile& t : list.textures)
    if (t.slot >= 0 && size_t(t.slot) < slot_used.size() && slot_used[size_t(t.slot)])
      narrowed.textures.push_back(t);
  list = std::move(narrowed);
  return true;
}

}  // namespace shell_file
