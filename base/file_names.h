// Paths taken apart the one way every program here does it: the folder and
// the name of a path, and a name's extension compared without case.
#pragma once

#include <strings.h>

#include <cstring>
#include <string>

namespace tool_files {

// The folder part of a path ("." when there is none, "/" at the root).
inline std::string folder_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The name part of a path (all of it when it has no slash).
inline std::string name_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The folder part with its slash, to put before another name ("" for none).
inline std::string folder_prefix_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// True when `text` is longer than `suffix` and ends in it, case ignored
// ("Shell.GLB" ends in ".glb"; ".glb" alone names no file).
inline bool ends_with_nocase(const std::string& text, const char* suffix) {
  const size_t n = std::strlen(suffix);
  return text.size() > n && strcasecmp(text.c_str() + text.size() - n, suffix) == 0;
}

}  // namespace tool_files
