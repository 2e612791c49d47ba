// Tells when a file changed on disk (inotify). The file's folder is watched,
// not the file: saving atomically replaces the file by renaming another one
// over it, which a watch on the old file would not see.
#pragma once

#include <string>

namespace designer {

class FileWatch {
 public:
  FileWatch() = default;
  ~FileWatch();
  FileWatch(const FileWatch&) = delete;
  FileWatch& operator=(const FileWatch&) = delete;

  // Watches `path` (replacing any earlier watch). False when it cannot.
  bool watch(const std::string& path);
  // Whether the file was written, replaced, created or removed since the
  // last call. Never blocks.
  bool changed();

 private:
  int fd_ = -1;
  int wd_ = -1;
  std::string name_;
};

}  // namespace designer
