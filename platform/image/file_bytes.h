// Bounded reading of whole files (and of a file's first bytes) into memory.
// Plain C++ and POSIX; the loaders of image and cursor files go through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::binary {

enum class FileStatus {
  kOk,
  kMissing,      // no such file, or no name given
  kNotAFile,     // a directory, pipe, device, ...
  kUnreadable,   // exists but cannot be opened or read
  kTooLarge,     // longer than the caller's limit
  kOutOfMemory,  // the bytes could not be held
};

// One line saying what went wrong ("no such file", ...); "ok" for kOk.
const char* describe(FileStatus status);

// Reads the whole of a regular file of at most `max_bytes` bytes into `out`
// (which is left empty on failure). A file that grows past the limit while
// it is read counts as too large.
FileStatus read_file_bytes(const char* path, uint64_t max_bytes, std::vector<uint8_t>* out);

// Reads the first `count` bytes of a regular file, or all of it when it is
// shorter: `out` then holds fewer than `count` bytes.
FileStatus read_file_start(const char* path, size_t count, std::vector<uint8_t>* out);

}  // namespace platform::binary
