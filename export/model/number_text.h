// Numbers as text for the file writers.
#pragma once

#include <charconv>
#include <string>

namespace shell_export {

// The shortest text that reads back as exactly this float.
inline void append_float(std::string& out, float value) {
  char buffer[32];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, r.ptr);
}

// The exact value of a float as the shortest text of that double: a reader
// that parses it in double, as JSON readers do, gets the float's value.
inline void append_exact(std::string& out, float value) {
  char buffer[40];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, double(value));
  out.append(buffer, r.ptr);
}

inline void append_uint(std::string& out, unsigned long long value) {
  char buffer[24];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, r.ptr);
}

}  // namespace shell_export
