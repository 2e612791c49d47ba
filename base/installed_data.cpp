#include "base/installed_data.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "base/file_names.h"

namespace tool_files {

namespace {

bool is_folder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_file(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string installed_data_folder() {
  // /proc/self/exe names the executable itself, symbolic links resolved, so
  // a link to it from elsewhere still finds the right share folder.
  std::vector<char> exe(PATH_MAX + 1);
  const ssize_t n = readlink("/proc/self/exe", exe.data(), exe.size() - 1);
  if (n <= 0) return "";
  const std::string path(exe.data(), size_t(n));
  if (path.find('/') == std::string::npos) return "";
  // SHELL_GALLERY_BIN_TO_DATA is the installed bin folder's way to the data
  // folder, "../share/shell-gallery" with the usual folder names.
  const std::string folder = folder_prefix_of(path) + SHELL_GALLERY_BIN_TO_DATA;
  if (!is_folder(folder)) return "";
  // Named plainly (/usr/share/shell-gallery, not /usr/bin/../share/...).
  char plain[PATH_MAX];
  return realpath(folder.c_str(), plain) ? std::string(plain) : folder;
}

std::string default_texture_folder(const std::vector<const char*>& files, std::string* note) {
  note->clear();
  for (const char* file : files)
    if (is_file(file)) return ".";
  const std::string installed = installed_data_folder();
  if (installed.empty()) return ".";
  *note = "no textures in the current folder; reading them from " + installed;
  return installed;
}

}  // namespace tool_files
