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
    entries.push_back(Entry{std::string(k.str()), at, &v});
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
  out = s->get();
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
    bool builtin = false;
    for (const shells::GalleryTexture& g : shells::kGalleryTextures) builtin |= out == g.file;
    if (!out.empty() && !builtin && textures.insert(out).second &&
        textures.size() > size_t(kMaxTextureFiles))
      return Failure{node.source().begin, "more than " + std::to_string(kMaxTextureFiles) +
                                              " texture files besides the gallery's own"};
    return std::nullopt;
  }

  std::optional<Failure> vertices(const Surface& s, bool inner, toml::source_position at) {
    const std::int64_t n = surface_vertices(s.shape);
    if (n > kMaxSurfaceVertices)
      return Failure{at, std::string("the ") + (inner ? "inner" : "outer") +
                             " surface would have " + std::to_string(n) +
                             " vertices, more than the cap of " +
                             std::to_string(kMaxSurfaceVertices) + " for one surface"};
    total_vertices += n;
    if (total_vertices > kMaxGalleryVertices)
      return Failure{at, "with this surface the gallery would have " +
                             std::to_string(total_vertices) + " vertices, more than the cap of " +
                             std::to_string(kMaxGalleryVertices) + " for one file"};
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

// Where a byte outside ASCII could stand outside every string and comment:
// TOML allows none there, and toml++ 3.3 must not see one, since its check
// for non-ASCII white space reaches an unreachable point (undefined
// behaviour) for most such characters. Single-line strings and comments are
// followed as TOML writes them (toml++ stops at its first error, so only the
// text before one matters). A shell file needs no multi-line string, and the
// runs of quotes around one are read differently by different readers: from
// the first triple quote on, every byte outside ASCII is refused. Columns
// count characters. False when there is none.
bool bare_non_ascii(std::string_view text, toml::source_position& at, bool& after_multiline) {
  enum { bare, comment, basic, literal } state = bare;
  bool strict = false;
  unsigned line = 1, column = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if ((c & 0xC0) != 0x80) ++column;
    if (c >= 0x80 && (state == bare || strict)) {
      at = {line, column > 0 ? column : 1};
      after_multiline = strict;
      return true;
    }
    if (c == '\n') {
      ++line;
      column = 0;
      state = bare;
      continue;
    }
    switch (state) {
      case bare:
        if (c == '#') {
          state = comment;
        } else if (c == '"' || c == '\'') {
          if (text.compare(i, 3, std::string(3, char(c))) == 0) strict = true;
          state = c == '"' ? basic : literal;
        }
        break;
      case comment:
        break;
      case basic:
        if (c == '\\' && i + 1 < text.size() && text[i + 1] != '\n') {
          ++i;
          if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++column;
          if (static_cast<unsigned char>(text[i]) >= 0x80) strict = true;
        } else if (c == '"') {
          state = bare;
        }
        break;
      case literal:
        if (c == '\'') state = bare;
        break;
    }
  }
  return false;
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

bool load_gallery_text(std::string_view text, const std::string& file, Gallery& gallery,
                       LoadError& error) {
  if (text.size() >= 3 && std::memcmp(text.data(), "\xEF\xBB\xBF", 3) == 0) text.remove_prefix(3);
  error = LoadError{file, 0, 0, ""};
  toml::source_position bare_at;
  bool after_multiline = false;
  if (bare_non_ascii(text, bare_at, after_multiline)) {
    error.line = int(bare_at.line);
    error.column = int(bare_at.column);
    error.message = after_multiline
                        ? "a character outside ASCII after a multi-line string (shell files take "
                          "such characters only in one-line strings and in comments)"
                        : "a character outside ASCII stands outside every string and comment";
    return false;
  }
  toml::parse_result parsed = toml::parse(text, std::string_view(file));
  if (!parsed) {
    const toml::parse_error& e = parsed.error();
    error.line = int(e.source().begin.line);
    error.column = int(e.source().begin.column);
    error.message = std::string(e.description());
    if (error.line <= 0) error.line = error.column = 1;
    return false;
  }
  Gallery read;
  if (auto f = read_gallery(parsed.table(), split_lines(text), read)) {
    error.line = std::max(1, int(f->at.line));
    error.column = std::max(1, int(f->at.column));
    error.message = f->message;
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
