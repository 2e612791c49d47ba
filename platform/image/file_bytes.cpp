#include "platform/image/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <new>

namespace platform::binary {

namespace {

// An open descriptor of a regular file, closed on every way out.
class OpenFile {
 public:
  explicit OpenFile(const char* path) {
    if (!path || !*path) {
      status_ = FileStatus::kMissing;
      return;
    }
    // Non-blocking, so that opening a pipe never waits for a writer; the
    // flag changes nothing for the regular files that are read.
    fd_ = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) {
      status_ = (errno == ENOENT || errno == ENOTDIR) ? FileStatus::kMissing
                                                      : FileStatus::kUnreadable;
      return;
    }
    struct stat st;
    if (::fstat(fd_, &st) != 0) {
      status_ = FileStatus::kUnreadable;
    } else if (!S_ISREG(st.st_mode)) {
      status_ = FileStatus::kNotAFile;
    } else {
      size_ = uint64_t(st.st_size);
    }
  }
  ~OpenFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  FileStatus status() const { return status_; }
  uint64_t size() const { return size_; }

  // Appends up to `count` bytes to `out`, stopping early at the end of the
  // file. False on a read error.
  bool read_up_to(size_t count, std::vector<uint8_t>* out) {
    const size_t start = out->size();
    out->resize(start + count);
    size_t got = 0;
    while (got < count) {
      const ssize_t n = ::read(fd_, out->data() + start + got, count - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        out->resize(start);
        return false;
      }
      if (n == 0) break;
      got += size_t(n);
    }
    out->resize(start + got);
    return true;
  }

 private:
  int fd_ = -1;
  FileStatus status_ = FileStatus::kOk;
  uint64_t size_ = 0;
};

}  // namespace

const char* describe(FileStatus status) {
  switch (status) {
    case FileStatus::kOk: return "ok";
    case FileStatus::kMissing: return "no such file";
    case FileStatus::kNotAFile: return "not a regular file";
    case FileStatus::kUnreadable: return "cannot be read";
    case FileStatus::kTooLarge: return "file too large";
    case FileStatus::kOutOfMemory: return "not enough memory to read the file";
  }
  return "unknown error";
}

FileStatus read_file_bytes(const char* path, uint64_t max_bytes, std::vector<uint8_t>* out) {
  out->clear();
  OpenFile file(path);
  if (file.status() != FileStatus::kOk) return file.status();
  if (file.size() > max_bytes) return FileStatus::kTooLarge;
  try {
    // The size from fstat is only a hint: read until the end of the file,
    // at most one byte past the limit, to notice a file that grew meanwhile.
    out->reserve(size_t(file.size()));
    const uint64_t limit = max_bytes < UINT64_MAX ? max_bytes + 1 : max_bytes;
    constexpr uint64_t kChunk = 64 * 1024;
    uint64_t want = file.size() > kChunk ? file.size() : kChunk;
    for (;;) {
      if (want > limit - out->size()) want = limit - out->size();
      const size_t before = out->size();
      if (!file.read_up_to(size_t(want), out)) {
        out->clear();
        return FileStatus::kUnreadable;
      }
      if (out->size() > max_bytes) {
        out->clear();
        return FileStatus::kTooLarge;
      }
      if (out->size() - before < want) break;  // the end of the file
      want = kChunk;
    }
  } catch (const std::bad_alloc&) {
    out->clear();
    out->shrink_to_fit();
    return FileStatus::kOutOfMemory;
  }
  return FileStatus::kOk;
}

FileStatus read_file_start(const char* path, size_t count, std::vector<uint8_t>* out) {
  out->clear();
  OpenFile file(path);
  if (file.status() != FileStatus::kOk) return file.status();
  try {
    if (!file.read_up_to(count, out)) return FileStatus::kUnreadable;
  } catch (const std::bad_alloc&) {
    out->clear();
    return FileStatus::kOutOfMemory;
  }
  return FileStatus::kOk;
}

}  // namespace platform::binary
