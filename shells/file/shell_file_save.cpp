// Writing shell files in one stable layout: the header comment, the format,
// then each shell with its comment, its keys in the order its generator
// declares them, and its inner surface giving only what differs from the
// outer one. Numbers are written in the fewest digits that read back to the
// same single-precision value.
#include <cstring>

#include "base/atomic_file.h"
#include "shells/file/shell_file.h"
#include "shells/file/shell_file_keys.h"

namespace shell_file {

namespace {

const char* const kDefaultHeader =
    "A shell gallery: each [[shell]] is one shell of the gallery, drawn in this order.\n"
    "The keys and their ranges: docs/shell-files.md.\n";

void comment(std::string& out, const std::string& text) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    out += line.empty() ? "#\n" : "# " + line + "\n";
    start = end + 1;
  }
}

// A TOML basic string.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string translate_text(const Surface& s) {
  if (s.in_outer_block) return "\"outer\"";
  return "[" + detail::float_text(s.translate[0]) + ", " + detail::float_text(s.translate[1]) +
         ", " + detail::float_text(s.translate[2]) + "]";
}

std::string number_text(const shells::ShellShape& shape, const detail::NumberKey& k) {
  return k.is_count ? std::to_string(shape.*k.count) : detail::float_text(shape.*k.real);
}

bool same(const shells::ShellShape& a, const shells::ShellShape& b, const detail::NumberKey& k) {
  if (k.is_count) return a.*k.count == b.*k.count;
  return std::memcmp(&(a.*k.real), &(b.*k.real), sizeof(float)) == 0;
}

}  // namespace

std::string save_gallery_text(const Gallery& gallery) {
  std::string out;
  comment(out, gallery.comment.empty() ? kDefaultHeader : gallery.comment);
  out += "\nformat = " + std::to_string(kFormatVersion) + "\n";
  for (const Shell& shell : gallery.shells) {
    out += "\n";
    comment(out, shell.comment);
    out += "[[shell]]\n";
    out += "name = " + quoted(shell.name) + "\n";
    out += "generator = " + quoted(generator_name(shell.outer.shape.generator)) + "\n";
    out += "texture = " + quoted(shell.outer.texture) + "\n";
    out += "translate = " + translate_text(shell.outer) + "\n";
    const auto& keys = detail::generator_keys(shell.outer.shape.generator);
    for (const detail::NumberKey* k : keys)
      out += std::string(k->name) + " = " + number_text(shell.outer.shape, *k) + "\n";
    if (!shell.has_inner) continue;
    out += "\n[shell.inner]\n";
    out += "texture = " + quoted(shell.inner.texture) + "\n";
    out += "translate = " + translate_text(shell.inner) + "\n";
    for (const detail::NumberKey* k : keys)
      if (!same(shell.inner.shape, shell.outer.shape, *k))
        out += std::string(k->name) + " = " + number_text(shell.inner.shape, *k) + "\n";
  }
  return out;
}

bool save_gallery_file(const Gallery& gallery, const std::string& path, std::string& error) {
  const std::string text = save_gallery_text(gallery);
  tool_files::FileBatch file;
  return file.stage(path, text.data(), text.size(), error) && file.commit(error);
}

}  // namespace shell_file
