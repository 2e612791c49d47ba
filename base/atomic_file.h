// Output files written atomically, one or several at once: each file's bytes
// go to a temporary file in the destination's own folder (".NAME.part-PID-…"),
// get the usual mode of a new file and reach the disk; only when every file
// has been written completely do the temporary files take their final names,
// and then the folders' entries reach the disk too. A failure before that
// removes the temporary files and leaves every existing file as it was. A
// temporary file left by a process killed outright is removed by the next
// write to its folder. Signals are the caller's: a program blocks them while
// it writes (base/signals.h) so that a batch is never cut between renames.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/file_names.h"

namespace tool_files {

class FileBatch {
 public:
  FileBatch() = default;
  FileBatch(const FileBatch&) = delete;
  FileBatch& operator=(const FileBatch&) = delete;
  ~FileBatch();  // removes whatever was staged and not committed

  // Writes the bytes to a new temporary file beside `path`, checking every
  // write, the flush to disk and the close. On failure the temporary file is
  // removed and `error` says what failed, in one line ("cannot write
  // out/a.glb: No space left on device").
  bool stage(const std::string& path, const void* data, size_t size, std::string& error);

  // Gives every staged file its final name, in the order staged. On failure
  // the files not yet renamed are removed.
  bool commit(std::string& error);

  // The system's reason for the last failure alone ("File too large"), for a
  // caller that names the file its own way.
  const std::string& reason() const { return reason_; }

 private:
  struct Staged {
    std::string temporary, path;
  };
  bool fail(const std::string& what, int code, std::string& error);

  std::vector<Staged> staged_;
  std::string reason_;
};

}  // namespace tool_files
