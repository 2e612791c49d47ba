// The keys and their ranges, the checks of a model, and what the loader and
// the writer share with them.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "shells/file/shell_file.h"
#include "shells/file/shell_file_keys.h"

namespace shell_file {

namespace detail {

namespace {

using shells::ShellGenerator;
using shells::ShellShape;

// This is the cap on every count key. With 2 x NUMCIRCLE x lines, it keeps a surface's vertex
// count at most 4e12, far inside int64.
constexpr double kMaxCount = 1000000;

// Every number any generator takes. The ranges are wide: they keep out what
// would break the drawing (no rings or lines, a zero or negative size, an
// exponent outside the cross-section's domain), not unusual shells.
const NumberKey kKeys[] = {
    {"SIZE", false, &ShellShape::SIZE, nullptr, 0.001, 1000},
    {"ANG", false, &ShellShape::ANG, nullptr, -1000, 1000},
    {"VERSE", false, &ShellShape::VERSE, nullptr, -10, 10},
    {"ADGIUST", false, &ShellShape::ADGIUST, nullptr, -100, 100},
    {"RADIUS", false, &ShellShape::RADIUS, nullptr, -100, 100},
    {"RADIUSTUBE", false, &ShellShape::RADIUSTUBE, nullptr, -100, 100},
    {"SCALETUBE", false, &ShellShape::SCALETUBE, nullptr, -100, 100},
    {"MINHEIGHT", false, &ShellShape::MINHEIGHT, nullptr, -100, 100},
    {"H", false, &ShellShape::H, nullptr, -100, 100},
    {"HEIGHTTUBE", false, &ShellShape::HEIGHTTUBE, nullptr, -100, 100},
    {"HEIGHTTUBEINF", false, &ShellShape::HEIGHTTUBEINF, nullptr, -100, 100},
    {"HEIGHTTUBESUP", false, &ShellShape::HEIGHTTUBESUP, nullptr, -100, 100},
    {"NUMCIRCLE", true, nullptr, &ShellShape::NUMCIRCLE, 1, kMaxCount},
    {"NUMLINE", true, nullptr, &ShellShape::NUMLINE, 1, kMaxCount},
    {"NUMLINEINF", true, nullptr, &ShellShape::NUMLINEINF, 1, kMaxCount},
    {"NUMLINESUP", true, nullptr, &ShellShape::NUMLINESUP, 1, kMaxCount},
    {"MIN", false, &ShellShape::MIN, nullptr, 0.01, 1000},
    {"MAX", false, &ShellShape::MAX, nullptr, 0, 1000},
    {"NUMCORNER", false, &ShellShape::NUMCORNER, nullptr, -1000, 1000},
    {"SMOOTHCORNER", false, &ShellShape::SMOOTHCORNER, nullptr, 0, 1000},
    {"TSIZE", false, &ShellShape::TSIZE, nullptr, -1000, 1000},
};

// Aborts when the name is not in kKeys. Only the literal lists in generator_keys call it, so a
// misspelt key stops the program on the first call instead of leaving a null in a list.
const NumberKey* key(const char* name) {
  for (const NumberKey& k : kKeys)
    if (std::strcmp(k.name, name) == 0) return &k;
  std::abort();
}

std::vector<const NumberKey*> keys(std::initializer_list<const char*> names) {
  std::vector<const NumberKey*> out;
  for (const char* n : names) out.push_back(key(n));
  return out;
}

// Formats range ends and values for messages with nine significant digits; 1000000 prints as
// 1000000 and 0.001 as 0.001.
std::string number_text(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.9g", value);
  return text;
}

// Levenshtein distance kept in a single row of the table, with letters compared without regard to
// case. diagonal holds the previous row's value at j-1. Example: "Whrl" against "whorl" gives 1,
// one inserted letter.
size_t edit_distance(std::string_view a, std::string_view b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                        std::tolower(static_cast<unsigned char>(b[j - 1]));
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

// The lists are built once, on the first call, and hold pointers into kKeys in each generator's
// key order. SPIRALSHELL, and any value not named in the switch, gets the spiral list.
const std::vector<const NumberKey*>& generator_keys(ShellGenerator generator) {
  static const std::vector<const NumberKey*> spiral =
      keys({"SIZE", "ANG", "VERSE", "ADGIUST", "RADIUS", "RADIUSTUBE", "SCALETUBE", "MINHEIGHT",
            "H", "HEIGHTTUBE", "NUMCIRCLE", "NUMLINE", "TSIZE"});
  static const std::vector<const NumberKey*> modulated =
      keys({"SIZE", "ANG", "VERSE", "ADGIUST", "RADIUS", "RADIUSTUBE", "SCALETUBE", "MINHEIGHT",
            "H", "HEIGHTTUBE", "NUMCIRCLE", "NUMLINE", "MIN", "MAX", "NUMCORNER", "SMOOTHCORNER",
            "TSIZE"});
  static const std::vector<const NumberKey*> two_part =
      keys({"SIZE", "ANG", "VERSE", "ADGIUST", "RADIUS", "RADIUSTUBE", "SCALETUBE", "MINHEIGHT",
            "H", "HEIGHTTUBEINF", "HEIGHTTUBESUP", "NUMCIRCLE", "NUMLINEINF", "NUMLINESUP",
            "TSIZE"});
  switch (generator) {
    case ShellGenerator::SPIRALSHELL2:
      return modulated;
    case ShellGenerator::SPIRALSHELL3:
      return two_part;
    case ShellGenerator::SPIRALSHELL:
      break;
  }
  return spiral;
}

// Unlike key, an unknown name gives null here, so names from outside, as in number_range, can be
// tested.
const NumberKey* find_number_key(std::string_view name) {
  for (const NumberKey& k : kKeys)
    if (name == k.name) return &k;
  return nullptr;
}

// The test compares pointers, so k must be an entry of kKeys, as find_number_key returns.
bool generator_takes(ShellGenerator generator, const NumberKey& k) {
  for (const NumberKey* g : generator_keys(generator))
    if (g == &k) return true;
  return false;
}

// is_count picks which member pointer to follow; each entry of kKeys sets only that one. Counts
// are ints widened to double.
double value_of(const ShellShape& shape, const NumberKey& k) {
  return k.is_count ? double(shape.*k.count) : double(shape.*k.real);
}

// Non-finite values get their own message first. For keys that are not counts, any magnitude at or
// past 3.4e38 is outside before the narrowing. Example: the double 0.001 and the double of
// float(0.001) differ, but both narrow to float(0.001), so both pass SIZE's lower end.
std::string range_problem(const NumberKey& k, double value) {
  if (!std::isfinite(value))
    return std::string(k.name) + " must be a finite number, not " +
           (std::isnan(value) ? "nan" : value > 0 ? "inf" : "-inf");
  // Numbers other than counts are kept in single precision: the ends of the
  // range are compared as the nearest singles, so that a value and its
  // single-precision copy are judged alike.
  const bool outside = k.is_count ? value < k.min || value > k.max
                                  : !(std::fabs(value) < 3.4e38) ||
                                        float(value) < float(k.min) ||
                                        float(value) > float(k.max);
  if (outside)
    return std::string(k.name) + " must be from " + number_text(k.min) + " to " +
           number_text(k.max) + ", not " + number_text(value);
  return "";
}

// A valid name has 1 to 64 characters: a letter first, then letters, digits, '-' or '_'. The empty
// test comes first, so name[0] is never read on an empty name.
std::string name_problem(std::string_view name) {
  bool ok = !name.empty() && name.size() <= size_t(kMaxNameLength) &&
            std::isalpha(static_cast<unsigned char>(name[0]));
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_')) ok = false;
  if (ok) return "";
  return "a shell's name must begin with a letter and hold only letters, digits, '-' and '_', "
         "at most " +
         std::to_string(kMaxNameLength) + " in all";
}

// Length is counted in bytes. Only bytes below 0x20 and 0x7f are refused, so non-ASCII bytes and
// "" pass.
std::string texture_problem(std::string_view texture) {
  if (texture.size() > size_t(kMaxTextureNameLength))
    return "a texture's file name must be at most " + std::to_string(kMaxTextureNameLength) +
           " bytes long";
  for (char c : texture)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
      return "a texture's file name must hold no control characters";
  return "";
}

// The strict < keeps the first of equally near candidates. With no candidates the result is "".
std::string nearest(std::string_view word, const std::vector<std::string>& candidates) {
  std::string best;
  size_t best_distance = size_t(-1);
  for (const std::string& c : candidates) {
    const size_t d = edit_distance(word, c);
    if (d < best_distance) {
      best_distance = d;
      best = c;
    }
  }
  return best;
}

// Finds the shortest text that reads back to the same float bit for bit, trying %g with 1 to 9
// digits. Example: 30.0f first reads back as "3e+01", is redone with "%.0f" as "30", then gains
// ".0".
std::string float_text(float value) {
  auto reads_back = [value](const char* text) {
    const float back = static_cast<float>(std::strtod(text, nullptr));
    // memcmp instead of ==, so -0.0 is not taken for 0.0.
    return std::memcmp(&back, &value, sizeof value) == 0;
  };
  char text[64];
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, double(value));
    if (reads_back(text)) break;
  }
  // Plain decimals rather than an exponent for everyday magnitudes (30, not 3e+01).
  const double magnitude = std::fabs(double(value));
  if (std::strchr(text, 'e') && magnitude >= 1e-4 && magnitude < 1e15) {
    char fixed[64];
    for (int decimals = 0; decimals <= 25; ++decimals) {
      std::snprintf(fixed, sizeof fixed, "%.*f", decimals, double(value));
      if (reads_back(fixed)) {
        std::memcpy(text, fixed, sizeof text);
        break;
      }
    }
  }
  std::string out = text;
  // A '.', an exponent 'e', or the 'n' of inf and nan already marks the text as not an integer.
  if (out.find_first_of(".en") == std::string::npos) out += ".0";
  return out;
}

}  // namespace detail

// Both ends come straight from kKeys. For an unknown name, min and max are left untouched.
bool number_range(std::string_view name, double& min, double& max) {
  const detail::NumberKey* key = detail::find_number_key(name);
  if (key == nullptr) return false;
  min = key->min;
  max = key->max;
  return true;
}

using detail::NumberKey;

const char* generator_name(shells::ShellGenerator generator) {
  switch (generator) {
    case shells::ShellGenerator::SPIRALSHELL2:
      return "modulated";
    case shells::ShellGenerator::SPIRALSHELL3:
      return "two-part";
    case shells::ShellGenerator::SPIRALSHELL:
      break;
  }
  return "spiral";
}

// Each of the three generators is tried through generator_name, so the two directions always
// agree. A name matches only exactly.
bool generator_of_name(std::string_view name, shells::ShellGenerator& generator) {
  for (shells::ShellGenerator g :
       {shells::ShellGenerator::SPIRALSHELL, shells::ShellGenerator::SPIRALSHELL2,
        shells::ShellGenerator::SPIRALSHELL3}) {
    if (name == generator_name(g)) {
      generator = g;
      return true;
    }
  }
  return false;
}

namespace detail {

// A count equal to the cap passes; only more than the cap is a problem, here and in the two checks
// below.
std::string surface_cap_problem(bool inner, std::int64_t vertices) {
  if (vertices <= kMaxSurfaceVertices) return "";
  return std::string("the ") + (inner ? "inner" : "outer") + " surface would have " +
         std::to_string(vertices) + " vertices, more than the cap of " +
         std::to_string(kMaxSurfaceVertices) + " for one surface";
}

std::string gallery_cap_problem(std::int64_t total_vertices) {
  if (total_vertices <= kMaxGalleryVertices) return "";
  return "the gallery would have " + std::to_string(total_vertices) +
         " vertices, more than the cap of " + std::to_string(kMaxGalleryVertices) +
         " for one file";
}

std::string texture_cap_problem(size_t extra_files) {
  if (extra_files <= size_t(kMaxTextureFiles)) return "";
  return "more than " + std::to_string(kMaxTextureFiles) +
         " texture files besides the gallery's own";
}

bool is_gallery_texture(std::string_view texture) {
  for (const shells::GalleryTexture& g : shells::kGalleryTextures)
    if (texture == g.file) return true;
  return false;
}

}  // namespace detail

// Counts below 1 count as 0. Example: NUMCIRCLE 10 and NUMLINE 20 give 400. A two-part shape with
// NUMCIRCLE 10, NUMLINEINF 5 and NUMLINESUP 7 gives 2 x 10 x 12 = 240.
std::int64_t surface_vertices(const shells::ShellShape& s) {
  auto positive = [](int n) { return std::int64_t(n > 0 ? n : 0); };
  const std::int64_t lines = s.generator == shells::ShellGenerator::SPIRALSHELL3
                                 ? positive(s.NUMLINEINF) + positive(s.NUMLINESUP)
                                 : positive(s.NUMLINE);
  return 2 * positive(s.NUMCIRCLE) * lines;
}

// Walks every shell and each of its surfaces and collects every problem instead of stopping at the
// first. Each problem carries the shell's index and side, so a caller can point at the key.
std::vector<Problem> check_gallery(const Gallery& gallery) {
  std::vector<Problem> problems;
  std::set<std::string> names, textures;
  std::int64_t total = 0;
  for (size_t i = 0; i < gallery.shells.size(); ++i) {
    const Shell& shell = gallery.shells[i];
    auto add = [&](bool inner, const std::string& key, const std::string& message) {
      problems.push_back(Problem{int(i), inner, key, message});
    };
    const std::string name_wrong = detail::name_problem(shell.name);
    // A malformed name never enters the set, so it is not reported again as a duplicate. Of two
    // equal names, the second is the one flagged.
    if (!name_wrong.empty()) add(false, "name", name_wrong + ", not '" + shell.name + "'");
    else if (!names.insert(shell.name).second)
      add(false, "name", "duplicate shell name '" + shell.name + "'");
    for (int side = 0; side < (shell.has_inner ? 2 : 1); ++side) {
      const bool inner = side == 1;
      const Surface& s = inner ? shell.inner : shell.outer;
      // A mismatched inner generator skips all other checks of that surface, and its vertices are
      // left out of the total.
      if (inner && s.shape.generator != shell.outer.shape.generator) {
        add(true, "generator", "the inner surface must have the outer surface's generator");
        continue;
      }
      for (const NumberKey* k : detail::generator_keys(s.shape.generator)) {
        const std::string wrong = detail::range_problem(*k, detail::value_of(s.shape, *k));
        if (!wrong.empty()) add(inner, k->name, wrong);
      }
      if (s.in_outer_block && !inner)
        add(false, "translate", "only an inner surface can be drawn in the outer's block");
      // A surface drawn in the outer's block does not use its own translation, so that translation
      // is not checked.
      if (!s.in_outer_block)
        for (float t : s.translate)
          if (!std::isfinite(t) || std::fabs(t) > detail::kMaxTranslate)
            add(inner, "translate",
                "translate must hold finite numbers from -1000 to 1000");
      // Only well-formed, non-empty texture names go into the set, which holds each distinct file
      // once.
      const std::string texture_wrong = detail::texture_problem(s.texture);
      if (!texture_wrong.empty()) add(inner, "texture", texture_wrong);
      else if (!s.texture.empty()) textures.insert(s.texture);
      const std::int64_t vertices = surface_vertices(s.shape);
      const std::string over = detail::surface_cap_problem(inner, vertices);
      if (!over.empty()) add(inner, "", over);
      // Every checked surface adds to the total, even one already over its own cap, so both caps
      // can be reported.
      total += vertices;
    }
  }
  const std::string too_many_vertices = detail::gallery_cap_problem(total);
  if (!too_many_vertices.empty()) problems.push_back(Problem{-1, false, "", too_many_vertices});
  size_t extra = 0;
  // Gallery files keep their own slots and do not count against the cap on extra files.
  for (const std::string& t : textures) extra += detail::is_gallery_texture(t) ? 0 : 1;
  const std::string too_many_textures = detail::texture_cap_problem(extra);
  if (!too_many_textures.empty())
    problems.push_back(Problem{-1, false, "texture", too_many_textures});
  return problems;
}

}  // namespace shell_file
