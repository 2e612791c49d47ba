// Output files written atomically, several at once: each file's bytes go to a
// temporary file in the destination's own folder, and only when every file
// has been written completely do the temporary files take their final names.
// A failure before that removes the temporary files and leaves every existing
// file as it was.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace shell_export {

class FileBatch {
 public:
  FileBatch() = default;
  FileBatch(const FileBatch&) = delete;
  FileBatch& operator=(const FileBatch&) = delete;
  ~FileBatch();  // removes whatever was staged and not committed

  // Writes the bytes to a new temporary file beside `path`, checking every
  // write and the close. On failure the temporary file is removed and
  // `error` says what failed ("cannot write out/a.glb: No space left on
  // device").
  bool stage(const std::string& path, const void* data, size_t size, std::string& error);

  // Gives every staged file its final name, in the order staged. On failure
  // the files not yet renamed are removed.
  bool commit(std::string& error);

 private:
  struct Staged {
    std::string temporary, path;
  };
  std::vector<Staged> staged_;
};

}  // namespace shell_export
