// The keys of a shell: each generator number with its kind and its range,
// shared by the loader, the checker and the writer so that all three agree.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shells/gallery_shells.h"

namespace shell_file::detail {

struct NumberKey {
  const char* name;
  bool is_count;                         // a 32-bit integer (ring and line counts)
  float shells::ShellShape::*real;       // when not a count
  int shells::ShellShape::*count;        // when a count
  double min, max;                       // the documented range, both ends included
};

// The numbers of a generator, in the order it declares them.
const std::vector<const NumberKey*>& generator_keys(shells::ShellGenerator generator);
// Any generator's number by name; null when no generator has it.
const NumberKey* find_number_key(std::string_view name);
// Whether the generator takes the key.
bool generator_takes(shells::ShellGenerator generator, const NumberKey& key);

// The value of a key in a shape, as a double.
double value_of(const shells::ShellShape& shape, const NumberKey& key);

// "" when the value is fine for the key, else what is wrong ("SIZE must be
// from 0.001 to 1000, not 0").
std::string range_problem(const NumberKey& key, double value);

// The range of translations, either way on each axis.
inline constexpr double kMaxTranslate = 1000;

// The caps, in the words both the loader and the checker use: "" when
// within, else what is over. A texture is one of the gallery's own or an
// extra file, which counts against kMaxTextureFiles.
std::string surface_cap_problem(bool inner, std::int64_t vertices);
std::string gallery_cap_problem(std::int64_t total_vertices);
std::string texture_cap_problem(size_t extra_files);
bool is_gallery_texture(std::string_view texture);

// Names: "" when fine, else what is wrong.
std::string name_problem(std::string_view name);
std::string texture_problem(std::string_view texture);

// The nearest of `candidates` to `word` (edit distance, letter case ignored).
std::string nearest(std::string_view word, const std::vector<std::string>& candidates);

// The shortest decimal text that reads back (as a double rounded to single
// precision) to exactly `value`, with a decimal point or exponent, TOML's way.
std::string float_text(float value);

}  // namespace shell_file::detail
