/*
 * Gives the program's name: a name set with set_program_name wins, else the base name of the
 * executable read once through /proc/self/exe, else "program". program_class_name then upper-cases
 * the first byte of whatever name it is given.
 */
#include "platform/windows/program_name.h"

#include <unistd.h>

#include <cctype>
#include <climits>

namespace platform {

namespace {

std::string& chosen_name() {
  static auto* name = new std::string();
  return *name;
}

std::string executable_name() {
  char path[PATH_MAX];
  // One byte of the buffer is left spare; readlink does not terminate the path, so the string is
  // built from the returned length n.
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return std::string();
  std::string full(path, static_cast<size_t>(n));
  const size_t slash = full.rfind('/');
  return slash == std::string::npos ? full : full.substr(slash + 1);
}

}  // namespace

std::string program_name() {
  if (!chosen_name().empty()) return chosen_name();
  // Computed on the first call that reaches it and kept for the rest of the process; later calls
  // never read the link again.
  static const std::string from_executable = executable_name();
  return from_executable.empty() ? std::string("program") : from_executable;
}

void set_program_name(const std::string& name) { chosen_name() = name; }

std::string program_class_name(const std::string& name) {
  std::string c = name;
  if (!c.empty()) c[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(c[0])));
  return c;
}

}  // namespace platform
