// Shell files: a gallery of shells as data (TOML, docs/shell-files.md).
//
// The model. A Gallery is an ordered list of named Shells. A Shell has an
// outer Surface and, optionally, an inner one; a Surface is one generator
// call (shells::ShellShape: the generator and its numbers, fields the
// generator does not take left 0), the texture file drawn on it ("" for
// none) and its placement: a translation, or, for an inner surface only,
// drawn in the outer surface's own matrix block (as draws 3 and 4 of the
// compiled gallery are). The inner surface always has the outer's generator.
//
// The operations.
//   load_gallery_file / load_gallery_text: strict reading; every problem is
//     reported once as FILE:LINE:COLUMN: what is wrong (FILE: what is wrong
//     for a file that cannot be read at all), and the Gallery is untouched.
//   check_gallery: the same checks on a model (for a program that edits one):
//     every value in its range, names unique and well formed, the caps on
//     vertices and textures.
//   save_gallery_text / save_gallery_file: the stable layout (header comment,
//     format, shells in order, keys in the generators' order, the inner
//     surface giving only the numbers that differ from the outer's); the file
//     is written atomically. Load, save, load gives the same values bit for
//     bit.
//   builtin_gallery: the compiled gallery (shells/gallery_shells.h) as a model.
//   to_draw_list: what the scene and the tools draw: the generator calls in
//     the compiled table's shape, with texture slots, and the textures to
//     load; select_draws narrows it to one draw or one named shell.
//
// The library reads and writes files and builds draw lists; it draws nothing
// and the generators never include it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shells/gallery_shells.h"

namespace shell_file {

inline constexpr int kFormatVersion = 1;

// Caps: a shell file larger than this is refused before it is parsed; the
// vertices of one surface (one generator call) and of the whole gallery.
inline constexpr std::int64_t kMaxFileBytes = 4 * 1024 * 1024;
inline constexpr std::int64_t kMaxSurfaceVertices = 4 * 1024 * 1024;
inline constexpr std::int64_t kMaxGalleryVertices = 16 * 1024 * 1024;
// Texture slots: the gallery's eight files keep their slots 0..7, other
// files take slots from 8 on; a surface without texture selects a slot that
// is never loaded.
inline constexpr int kFirstFreeSlot = 8;
inline constexpr int kNoTextureSlot = 500;
inline constexpr int kMaxTextureFiles = kNoTextureSlot - kFirstFreeSlot;
inline constexpr int kMaxNameLength = 64;
inline constexpr int kMaxTextureNameLength = 255;

struct Surface {
  shells::ShellShape shape{};
  std::string texture;  // file name in the texture folder; "" for none
  float translate[3] = {0, 0, 0};
  bool in_outer_block = false;  // inner surface only: drawn in the outer's block
};

struct Shell {
  std::string name;     // unique in the gallery: a letter, then letters, digits, '-', '_'
  std::string comment;  // the comment lines above the shell, without "# "
  Surface outer;
  bool has_inner = false;
  Surface inner;        // when has_inner
};

struct Gallery {
  std::string comment;  // the file's header comment, without "# "
  std::vector<Shell> shells;
};

// A problem found by loading. `line` and `column` are 0 when the problem is
// the file as a whole (it cannot be read, is a folder, is too large).
struct LoadError {
  std::string file;
  int line = 0, column = 0;
  std::string message;
  // "FILE:LINE:COLUMN: message", or "FILE: message".
  std::string text() const;
};

// Reads a shell file. Leaves `gallery` as it was on failure.
bool load_gallery_file(const std::string& path, Gallery& gallery, LoadError& error);
// Reads shell-file text; `file` names it in messages. A leading UTF-8 byte
// order mark is skipped.
bool load_gallery_text(std::string_view text, const std::string& file, Gallery& gallery,
                       LoadError& error);
// Whether the loader refuses characters of the supplementary private use
// planes (U+F0000 and above): it does when built with a toml++ whose test
// for non-ASCII white space has undefined behaviour, which it works around
// with stand-ins from those planes (shell_file_load.cpp).
bool refuses_private_use_planes();

// A problem found by checking a model.
struct Problem {
  int shell = -1;      // index into Gallery::shells, -1 for the gallery as a whole
  bool inner = false;  // in the inner surface
  std::string key;     // the key as the file names it ("RADIUSTUBE", "name", ...), or ""
  std::string message; // what is wrong, in the words the loader uses
};
// Every problem of the model; empty when it is fine to save and to draw.
std::vector<Problem> check_gallery(const Gallery& gallery);

// The file text of a gallery in the stable layout.
std::string save_gallery_text(const Gallery& gallery);
// Writes it atomically (temporary file beside `path`, then rename). False
// with a one-line reason in `error`; an existing file is then left as it was.
bool save_gallery_file(const Gallery& gallery, const std::string& path, std::string& error);

// The compiled gallery as a model: ten shells, nine with an inner surface.
Gallery builtin_gallery();
// What the tools draw for --gallery: the shell file at `path`, or the compiled
// gallery when `path` is empty. False as load_gallery_file is.
bool load_gallery_or_builtin(const std::string& path, Gallery& gallery, LoadError& error);

// The generators by the names the file gives them ("spiral", "modulated",
// "two-part"), and back. False for an unknown name.
const char* generator_name(shells::ShellGenerator generator);
bool generator_of_name(std::string_view name, shells::ShellGenerator& generator);

// The range a shell file allows a generator number (SIZE, NUMCIRCLE, ...),
// both ends included. False for a name no generator takes.
bool number_range(std::string_view name, double& min, double& max);

// The vertices one surface emits: 2 x NUMCIRCLE x lines (counts below 1 give none).
std::int64_t surface_vertices(const shells::ShellShape& shape);

// Where a draw of a draw list comes from.
struct DrawSource {
  int shell = 0;       // index into Gallery::shells
  bool inner = false;  // the inner surface
};

struct TextureFile {
  std::string file;
  int slot = 0;
};

// The generator calls in drawing order, as the scene draws them: each shell's
// outer surface, then its inner one. draws[i].draw numbers them from 1 (the
// numbers stay when select_draws narrows the list); draws with the same
// block number share one matrix block. textures lists each file in use
// once, with its slot: the gallery's own files first in the program's
// loading order, then the others in order of first use.
struct DrawList {
  std::vector<shells::GalleryDraw> draws;
  std::vector<DrawSource> sources;  // parallel to draws
  std::vector<TextureFile> textures;
};
DrawList to_draw_list(const Gallery& gallery);

// Narrows a draw list to what a --shell argument names: a number N (draw N
// of the list, 1-based) or a shell's name (both of its surfaces). False with
// a one-line reason when nothing matches; textures are narrowed to those
// still in use.
bool select_draws(const Gallery& gallery, const std::string& which, DrawList& list,
                  std::string& error);

}  // namespace shell_file
