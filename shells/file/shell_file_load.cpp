// Reading shell files: the file's bytes under a size cap, TOML through
// toml++ (the only place that includes it), then every key checked where it
// stands, so that each problem is named with its line and column. The first
// problem in reading order is the one reported; the gallery is filled only
// when the whole file is good.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <utility>

#define TOML_HEADER_ONLY 1
#define TOML_EXCEPTIONS 0
#define TOML_ENABLE_FORMATTERS 0
#include <toml++/toml.h>

#include "shells/file/shell_file.h"
#include "shells/file/shell_file_keys.h"

namespace shell_file {

namespace {

// Control characters as escapes, so that a message stays one line whatever
// the file held (toml++ quotes the character it stopped at).
std::string one_line(const std::string& text) {
  std::string out;
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else if (u < 0x20 || u == 0x7f) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02x", u);
      out += escape;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string LoadError::text() const {
  if (line <= 0) return one_line(file) + ": " + one_line(message);
  return one_line(file) + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " +
         one_line(message);
}

namespace {

using detail::NumberKey;

std::string without_stand_ins(std::string_view text);

// A problem at a place; thrown nowhere, passed up by return.
struct Failure {
  toml::source_position at{};
  std::string message;
};

const char* type_name(const toml::node& node) {
  switch (node.type()) {
    case toml::node_type::string:
      return "a string";
    case toml::node_type::integer:
      return "an integer";
    case toml::node_type::floating_point:
      return "a floating-point number";
    case toml::node_type::boolean:
      return "a boolean";
    case toml::node_type::table:
      return "a table";
    case toml::node_type::array:
      return "an array";
    case toml::node_type::date:
    case toml::node_type::time:
    case toml::node_type::date_time:
      return "a date or time";
    default:
      return "nothing";
  }
}

bool before(const toml::source_position& a, const toml::source_position& b) {
  return a.line != b.line ? a.line < b.line : a.column < b.column;
}

// The entries of a table in the order they stand in the file, each with
// where its key stands.
struct Entry {
  std::string name;
  toml::source_position key_at;
  const toml::node* value;
};

std::vector<Entry> in_file_order(const toml::table& table) {
  std::vector<Entry> entries;
  for (auto&& [k, v] : table) {
    toml::source_position at = k.source().begin;
    if (at.line == 0) at = v.source().begin;
    entries.push_back(Entry{without_stand_ins(k.str()), at, &v});
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return before(a.key_at, b.key_at); });
  return entries;
}

std::string quoted(std::string_view s) { return "'" + std::string(s) + "'"; }

std::vector<std::string> names_of(const std::vector<const NumberKey*>& keys,
                                  std::initializer_list<const char*> more) {
  std::vector<std::string> out(more.begin(), more.end());
  for (const NumberKey* k : keys) out.push_back(k->name);
  return out;
}

std::optional<Failure> unknown_key(const std::string& name, toml::source_position at,
                                   const std::vector<std::string>& known) {
  return Failure{at, "unknown key " + quoted(name) + " (did you mean " +
                                          quoted(detail::nearest(name, known)) + "?)"};
}

// A number for a key; counts must be integers, other numbers may be either.
std::optional<Failure> read_number(const NumberKey& k, const toml::node& node,
                                   shells::ShellShape& shape) {
  const toml::source_position at = node.source().begin;
  double value = 0;
  if (const auto* i = node.as_integer()) {
    value = double(i->get());
  } else if (const auto* f = node.as_floating_point()) {
    if (k.is_count)
      return Failure{at, std::string(k.name) + " must be a whole number (an integer), not " +
                             type_name(node)};
    value = f->get();
  } else {
    return Failure{at, std::string(k.name) + " must be " +
                           (k.is_count ? "an integer" : "a number") + ", not " + type_name(node)};
  }
  const std::string wrong = detail::range_problem(k, value);
  if (!wrong.empty()) return Failure{at, wrong};
  if (k.is_count) shape.*k.count = int(value);
  else shape.*k.real = static_cast<float>(value);
  return std::nullopt;
}

std::optional<Failure> read_string(const char* key, const toml::node& node, std::string& out) {
  const auto* s = node.as_string();
  if (!s) return Failure{node.source().begin, std::string(key) + " must be a string, not " +
                                                  type_name(node)};
  out = without_stand_ins(s->get());
  return std::nullopt;
}

std::optional<Failure> read_translate(const toml::node& node, bool inner, Surface& surface) {
  const toml::source_position at = node.source().begin;
  if (inner && node.is_string()) {
    if (node.as_string()->get() == "outer") {
      surface.in_outer_block = true;
      return std::nullopt;
    }
    return Failure{at, "translate must be [x, y, z] or \"outer\", not " +
                           quoted(node.as_string()->get())};
  }
  const auto* array = node.as_array();
  const std::string wanted = inner ? "[x, y, z] or \"outer\"" : "[x, y, z]";
  if (!array) return Failure{at, "translate must be " + wanted + ", not " + type_name(node)};
  if (array->size() != 3)
    return Failure{at, "translate must hold three numbers [x, y, z], not " +
                           std::to_string(array->size())};
  for (size_t i = 0; i < 3; ++i) {
    const toml::node& item = *array->get(i);
    double value = 0;
    if (const auto* n = item.as_integer()) value = double(n->get());
    else if (const auto* f = item.as_floating_point()) value = f->get();
    else
      return Failure{item.source().begin,
                     std::string("translate must hold numbers, not ") + type_name(item)};
    if (!std::isfinite(value))
      return Failure{item.source().begin, std::string("translate must hold finite numbers, not ") +
                                              (std::isnan(value) ? "nan" : "inf")};
    if (std::fabs(value) > detail::kMaxTranslate)
      return Failure{item.source().begin,
                     "translate must hold numbers from -1000 to 1000, not " + std::to_string(value)};
    surface.translate[i] = static_cast<float>(value);
  }
  surface.in_outer_block = false;
  return std::nullopt;
}

struct Reader {
  std::set<std::string> textures;  // files besides the gallery's own
  std::map<std::string, int> names;  // shell names and their lines
  std::int64_t total_vertices = 0;

  std::optional<Failure> texture(const toml::node& node, std::string& out) {
    if (auto f = read_string("texture", node, out)) return f;
    const std::string wrong = detail::texture_problem(out);
    if (!wrong.empty()) return Failure{node.source().begin, wrong};
    if (!out.empty() && !detail::is_gallery_texture(out) && textures.insert(out).second) {
      const std::string over = detail::texture_cap_problem(textures.size());
      if (!over.empty()) return Failure{node.source().begin, over};
    }
    return std::nullopt;
  }

  std::optional<Failure> vertices(const Surface& s, bool inner, toml::source_position at) {
    const std::int64_t n = surface_vertices(s.shape);
    const std::string over = detail::surface_cap_problem(inner, n);
    if (!over.empty()) return Failure{at, over};
    total_vertices += n;
    // At the surface that goes over: "with this surface" before the
    // checker's words.
    const std::string too_many = detail::gallery_cap_problem(total_vertices);
    if (!too_many.empty()) return Failure{at, "with this surface " + too_many};
    return std::nullopt;
  }

  std::optional<Failure> inner(const toml::node& node, Shell& shell) {
    const auto* table = node.as_table();
    if (!table)
      return Failure{node.source().begin,
                     std::string("inner must be a table ([shell.inner]), not ") + type_name(node)};
    const toml::source_position at = table->source().begin;
    Surface& s = shell.inner;
    s = Surface{};
    s.shape = shell.outer.shape;  // the numbers it does not give are the outer's
    const auto& keys = detail::generator_keys(s.shape.generator);
    bool have_texture = false, have_translate = false;
    for (const auto& [name, key_at, value] : in_file_order(*table)) {
      if (name == "texture") {
        if (auto f = texture(*value, s.texture)) return f;
        have_texture = true;
      } else if (name == "translate") {
        if (auto f = read_translate(*value, true, s)) return f;
        have_translate = true;
      } else if (const NumberKey* k = detail::find_number_key(name);
                 k && detail::generator_takes(s.shape.generator, *k)) {
        if (auto f = read_number(*k, *value, s.shape)) return f;
      } else if (name == "name" || name == "generator" || name == "inner") {
        return Failure{key_at,
                       "key " + quoted(name) +
                           " has no place in an inner surface (it is part of its shell)"};
      } else if (k) {
        return Failure{key_at,
                       "key " + quoted(name) + " does not belong to a " +
                           quoted(generator_name(s.shape.generator)) + " shell"};
      } else {
        return unknown_key(name, key_at, names_of(keys, {"texture", "translate"}));
      }
    }
    if (!have_texture)
      return Failure{at, "the inner surface of shell " + quoted(shell.name) +
                             " has no 'texture' (give \"\" for none)"};
    if (!have_translate)
      return Failure{at, "the inner surface of shell " + quoted(shell.name) +
                             " has no 'translate' ([x, y, z] or \"outer\")"};
    if (s.in_outer_block)
      for (int i = 0; i < 3; ++i) s.translate[i] = shell.outer.translate[i];
    shell.has_inner = true;
    return vertices(s, true, at);
  }

  std::optional<Failure> shell(const toml::table& table, const std::vector<std::string>& lines,
                               Shell& shell) {
    const toml::source_position at = table.source().begin;
    shell = Shell{};
    // A key no shell has is named first, wherever it stands: a typo is the
    // likeliest fault, and it may be the generator's own key.
    std::vector<std::string> every_key = {"name", "generator", "texture", "translate", "inner"};
    for (const char* g : {"spiral", "modulated", "two-part"}) {
      shells::ShellGenerator known;
      generator_of_name(g, known);
      for (const NumberKey* k : detail::generator_keys(known))
        if (std::find(every_key.begin(), every_key.end(), k->name) == every_key.end())
          every_key.push_back(k->name);
    }
    for (const auto& [name, key_at, value] : in_file_order(table))
      if (std::find(every_key.begin(), every_key.end(), name) == every_key.end())
        return unknown_key(name, key_at, every_key);
    // Then the generator: it decides which numbers belong.
    const toml::node* generator = table.get("generator");
    if (!generator) return Failure{at, "missing key 'generator' (spiral, modulated or two-part)"};
    std::string generator_text;
    if (auto f = read_string("generator", *generator, generator_text)) return f;
    shells::ShellGenerator g;
    if (!generator_of_name(generator_text, g))
      return Failure{generator->source().begin,
                     "unknown generator " + quoted(generator_text) + " (did you mean " +
                         quoted(detail::nearest(generator_text, {"spiral", "modulated",
                                                                 "two-part"})) +
                         "? the generators are spiral, modulated and two-part)"};
    shell.outer.shape.generator = g;
    const auto& keys = detail::generator_keys(g);
    std::set<std::string> given;
    const toml::node* inner_node = nullptr;
    for (const auto& [name, key_at, value] : in_file_order(table)) {
      given.insert(name);
      const toml::source_position where = value->source().begin;
      if (name == "generator") continue;
      if (name == "name") {
        if (auto f = read_string("name", *value, shell.name)) return f;
        const std::string wrong = detail::name_problem(shell.name);
        if (!wrong.empty()) return Failure{where, wrong + ", not " + quoted(shell.name)};
        const auto [first, fresh] = names.emplace(shell.name, int(where.line));
        if (!fresh)
          return Failure{where, "duplicate shell name " + quoted(shell.name) +
                                    " (first given on line " + std::to_string(first->second) +
                                    ")"};
      } else if (name == "texture") {
        if (auto f = texture(*value, shell.outer.texture)) return f;
      } else if (name == "translate") {
        if (auto f = read_translate(*value, false, shell.outer)) return f;
      } else if (name == "inner") {
        inner_node = value;
      } else if (const NumberKey* k = detail::find_number_key(name)) {
        if (!detail::generator_takes(g, *k))
          return Failure{key_at, "key " + quoted(name) + " does not belong to a " +
                                    quoted(generator_text) + " shell"};
        if (auto f = read_number(*k, *value, shell.outer.shape)) return f;
      } else {
        return unknown_key(name, key_at,
                           names_of(keys, {"name", "generator", "texture", "translate", "inner"}));
      }
    }
    for (const char* required : {"name", "texture", "translate"})
      if (!given.count(required))
        return Failure{at, std::string("missing key ") + quoted(required) + " in this shell" +
                               (std::strcmp(required, "texture") == 0 ? " (give \"\" for none)"
                                                                       : "")};
    for (const NumberKey* k : keys)
      if (!given.count(k->name))
        return Failure{at, "missing key " + quoted(k->name) + " in " +
                               (shell.name.empty() ? "this shell" : "shell " + quoted(shell.name)) +
                               " (a " + quoted(generator_text) + " shell needs every one of its numbers)"};
    if (auto f = vertices(shell.outer, false, at)) return f;
    if (inner_node)
      if (auto f = inner(*inner_node, shell)) return f;
    // The comment lines right above the [[shell]] line.
    shell.comment = comment_above(lines, int(at.line));
    return std::nullopt;
  }

  static std::string comment_text(const std::string& line) {
    std::string text = line.substr(line.find('#') + 1);
    if (!text.empty() && text[0] == ' ') text.erase(0, 1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
      text.pop_back();
    return text;
  }

  static bool is_comment(const std::string& line) {
    const size_t first = line.find_first_not_of(" \t");
    return first != std::string::npos && line[first] == '#';
  }

  static std::string comment_above(const std::vector<std::string>& lines, int header_line) {
    int first = header_line - 1;  // 1-based line numbers: lines[header_line - 1] is the header
    while (first - 1 >= 0 && first - 1 < int(lines.size()) && is_comment(lines[first - 1])) --first;
    std::string text;
    for (int i = first; i < header_line - 1; ++i) text += comment_text(lines[i]) + "\n";
    return text;
  }
};

// toml++ reaches an unreachable point, undefined behaviour, when its test
// for non-ASCII white space meets a character of U+00A1..U+0499,
// U+2C5E..U+3057 (U+3000 aside) or U+FB26..U+FEFE: its table of 64 blocks
// of 0x3FA characters has holes there (upstream marzer/tomlplusplus issues
// #190 and #295). It makes that test wherever a word ends, in keys, numbers
// and garbage alike. The fix (pull request #305) is in no release yet: 3.4.0,
// the latest, still has the fault, as does the 3.3 Debian ships. So with
// toml++ 3.4.0 or older those characters never reach it: each is handed over
// as a stand-in in the supplementary private use plane (U+F0000 plus the
// character), which the test answers at once, and given back in every
// string, key and message that comes out. Characters of that plane and the
// next are then refused, so a stand-in cannot be mistaken. A later toml++
// gets the text as it is.
constexpr bool kTomlWhitespaceFault =
    TOML_LIB_MAJOR * 10000 + TOML_LIB_MINOR * 100 + TOML_LIB_PATCH <= 30400;
constexpr char32_t kStandInBase = 0xF0000;

// toml++'s own test, followed up to where it has no answer.
bool needs_stand_in(char32_t c) {
  if (!kTomlWhitespaceFault || c <= 0xA0 || c >= 0xFEFF || c == 0x3000) return false;
  const unsigned block = unsigned(c - 0xA0) / 0x3FA;
  if ((1ull << block) & 0x7FFFFFFFFFFFF75Eull) return false;  // its "none here" blocks
  return block != 5 && block != 7;                           // the blocks it lists
}

// The code point of the UTF-8 sequence at text[i], and its length; 0 for
// bytes that are not a well-formed sequence (left to toml++ to refuse).
size_t decode(std::string_view text, size_t i, char32_t& c) {
  const unsigned char b = static_cast<unsigned char>(text[i]);
  size_t n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
  if (n == 0 || i + n > text.size()) return 0;
  c = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
  for (size_t k = 1; k < n; ++k) {
    const unsigned char t = static_cast<unsigned char>(text[i + k]);
    if ((t & 0xC0) != 0x80) return 0;
    c = (c << 6) | (t & 0x3F);
  }
  static const char32_t least[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < least[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return n;
}

void encode(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

// The text toml++ reads; false, with the place, for a character of the
// private use planes when stand-ins are in use.
bool with_stand_ins(std::string_view text, std::string& out, toml::source_position& at) {
  out.clear();
  if (!kTomlWhitespaceFault) {
    out.assign(text);
    return true;
  }
  out.reserve(text.size());
  unsigned line = 1, column = 0;
  for (size_t i = 0; i < text.size();) {
    char32_t c = 0;
    const size_t n = decode(text, i, c);
    ++column;
    if (n == 0) {  // not UTF-8: toml++ refuses it
      out += text[i++];
      continue;
    }
    if (c == '\n') {
      ++line;
      column = 0;
    }
    if (c >= kStandInBase) {
      at = {line, column};
      return false;
    }
    if (needs_stand_in(c)) encode(kStandInBase + c, out);
    else out.append(text.substr(i, n));
    i += n;
  }
  return true;
}

// Gives back the characters the stand-ins stand for.
std::string without_stand_ins(std::string_view text) {
  if (!kTomlWhitespaceFault) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    char32_t c = 0;
    const size_t n = decode(text, i, c);
    if (n == 0) {
      out += text[i++];
      continue;
    }
    if (c > kStandInBase && needs_stand_in(c - kStandInBase)) encode(c - kStandInBase, out);
    else out.append(text.substr(i, n));
    i += n;
  }
  return out;
}

std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = text.find('\n', start);
    lines.emplace_back(text.substr(start, end == std::string_view::npos ? text.size() - start
                                                                        : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

std::optional<Failure> read_gallery(const toml::table& root, const std::vector<std::string>& lines,
                                    Gallery& gallery) {
  const toml::node* format = root.get("format");
  if (!format)
    return Failure{{1, 1}, "missing key 'format' (the file's first key: format = " +
                               std::to_string(kFormatVersion) + ")"};
  const toml::source_position format_at = format->source().begin;
  const auto* version = format->as_integer();
  if (!version)
    return Failure{format_at, std::string("format must be an integer, not ") + type_name(*format)};
  if (version->get() != kFormatVersion)
    return Failure{format_at, "format " + std::to_string(version->get()) +
                                  " is not one this program reads (it reads format " +
                                  std::to_string(kFormatVersion) + ")"};
  for (const auto& [name, key_at, value] : in_file_order(root)) {
    if (name == "format") continue;
    if (name != "shell") return unknown_key(name, key_at, {"format", "shell"});
    if (before(key_at, format_at))
      return Failure{key_at, "format must come first, before the shells"};
  }
  Reader reader;
  if (const toml::node* list = root.get("shell")) {
    const auto* array = list->as_array();
    if (!array || !array->is_array_of_tables())
      return Failure{list->source().begin,
                     std::string("shell must be a list of tables, each begun by [[shell]], not ") +
                         type_name(*list)};
    for (const toml::node& item : *array) {
      gallery.shells.emplace_back();
      if (auto f = reader.shell(*item.as_table(), lines, gallery.shells.back())) return f;
    }
  }
  // The header comment: the comment lines that open the file.
  for (const std::string& line : lines) {
    if (!Reader::is_comment(line)) break;
    gallery.comment += Reader::comment_text(line) + "\n";
  }
  return std::nullopt;
}

}  // namespace

bool refuses_private_use_planes() { return kTomlWhitespaceFault; }

bool load_gallery_text(std::string_view text, const std::string& file, Gallery& gallery,
                       LoadError& error) {
  if (text.size() >= 3 && std::memcmp(text.data(), "\xEF\xBB\xBF", 3) == 0) text.remove_prefix(3);
  error = LoadError{file, 0, 0, ""};
  std::string guarded;
  toml::source_position private_at;
  if (!with_stand_ins(text, guarded, private_at)) {
    error.line = int(private_at.line);
    error.column = int(private_at.column);
    error.message = "a character of the private use planes (U+F0000 and above), which shell "
                    "files do not take";
    return false;
  }
  toml::parse_result parsed = toml::parse(guarded, std::string_view(file));
  if (!parsed) {
    const toml::parse_error& e = parsed.error();
    error.line = int(e.source().begin.line);
    error.column = int(e.source().begin.column);
    error.message = without_stand_ins(e.description());
    if (error.line <= 0) error.line = error.column = 1;
    return false;
  }
  Gallery read;
  if (auto f = read_gallery(parsed.table(), split_lines(text), read)) {
    error.line = std::max(1, int(f->at.line));
    error.column = std::max(1, int(f->at.column));
    error.message = without_stand_ins(f->message);
    return false;
  }
  gallery = std::move(read);
  return true;
}

bool load_gallery_file(const std::string& path, Gallery& gallery, LoadError& error) {
  error = LoadError{path, 0, 0, ""};
  // Non-blocking, so that a FIFO in place of the file does not wait for a
  // writer; it is refused below as not a regular file.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error.message = std::string("cannot open: ") + std::strerror(errno);
    return false;
  }
  struct stat st;
  std::string text;
  bool ok = false;
  if (::fstat(fd, &st) != 0) {
    error.message = std::string("cannot read: ") + std::strerror(errno);
  } else if (S_ISDIR(st.st_mode)) {
    error.message = "is a folder, not a shell file";
  } else if (!S_ISREG(st.st_mode)) {
    error.message = "is not a regular file (a FIFO, device or socket), not a shell file";
  } else if (st.st_size > kMaxFileBytes) {
    error.message = "is larger than " + std::to_string(kMaxFileBytes / (1024 * 1024)) +
                    " MiB, the cap for a shell file";
  } else {
    // Read up to one byte past the cap, in case the file grew since fstat.
    text.resize(size_t(kMaxFileBytes) + 1);
    size_t have = 0;
    ok = true;
    while (have < text.size()) {
      const ssize_t n = ::read(fd, &text[have], text.size() - have);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        error.message = std::string("cannot read: ") + std::strerror(errno);
        ok = false;
        break;
      }
      if (n == 0) break;
      have += size_t(n);
    }
    text.resize(have);
    if (ok && have > size_t(kMaxFileBytes)) {
      error.message = "is larger than " + std::to_string(kMaxFileBytes / (1024 * 1024)) +
                      " MiB, the cap for a shell file";
      ok = false;
    }
  }
  ::close(fd);
  if (!ok) return false;
  return load_gallery_text(text, path, gallery, error);
}

}  // namespace shell_file
