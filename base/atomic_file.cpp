#include "base/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tool_files {

namespace {

// The permissions a newly created file gets from the process's umask
// (mkstemp makes its files private).
mode_t new_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

bool write_all(int fd, const void* data, size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = ::write(fd, bytes, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (written == 0) {
      errno = EIO;
      return false;
    }
    bytes += written;
    size -= size_t(written);
  }
  return true;
}

}  // namespace

std::string folder_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string name_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

FileBatch::~FileBatch() {
  for (const Staged& s : staged_) ::unlink(s.temporary.c_str());
}

bool FileBatch::fail(const std::string& what, int code, std::string& error) {
  reason_ = std::strerror(code);
  error = what + ": " + reason_;
  return false;
}

bool FileBatch::stage(const std::string& path, const void* data, size_t size,
                      std::string& error) {
  const std::string folder = folder_of(path);
  std::string temporary = folder + "/." + name_of(path) + ".XXXXXX";
  const int fd = ::mkstemp(&temporary[0]);
  if (fd < 0) return fail("cannot create a file in folder " + folder, errno, error);
  bool ok = ::fchmod(fd, new_file_mode()) == 0 && write_all(fd, data, size) && ::fsync(fd) == 0;
  int saved = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  if (!ok) {
    ::unlink(temporary.c_str());
    return fail("cannot write " + path, saved, error);
  }
  staged_.push_back(Staged{temporary, path});
  return true;
}

bool FileBatch::commit(std::string& error) {
  size_t done = 0;
  bool ok = true;
  for (; done < staged_.size(); ++done) {
    if (::rename(staged_[done].temporary.c_str(), staged_[done].path.c_str()) != 0) {
      ok = fail("cannot write " + staged_[done].path, errno, error);
      break;
    }
  }
  staged_.erase(staged_.begin(), staged_.begin() + long(done));
  return ok;  // the destructor removes whatever was not renamed
}

}  // namespace tool_files
