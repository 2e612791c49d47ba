#include "base/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tool_files {

namespace {

// Temporary files are named ".NAME.part-PID-N": hidden, beside the file
// they will become, and telling which process made them, so that one left
// by a process that was killed outright can be recognised and removed.
constexpr char kPartMark[] = ".part-";

std::atomic<unsigned> g_serial{0};

// The part of a temporary file's name after NAME, unique in this process
// (the serial) and among processes (the pid); a clock tick tells apart
// processes that reuse a pid.
std::string part_suffix() {
  const auto tick = std::chrono::steady_clock::now().time_since_epoch().count();
  return std::string(kPartMark) + std::to_string(::getpid()) + "-" +
         std::to_string(g_serial.fetch_add(1)) + "-" + std::to_string(tick & 0xffffff);
}

// Removes the temporary files in `folder` whose process no longer runs.
// Best effort: a file that cannot be removed is left for the next write.
void remove_stale_parts(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  while (const dirent* e = ::readdir(dir)) {
    const char* name = e->d_name;
    if (name[0] != '.') continue;
    const char* mark = std::strstr(name, kPartMark);
    if (!mark) continue;
    char* end = nullptr;
    const long pid = std::strtol(mark + sizeof kPartMark - 1, &end, 10);
    if (pid <= 0 || *end != '-' || pid == long(::getpid())) continue;
    if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH) continue;  // still running, or not ours to know
    ::unlinkat(::dirfd(dir), name, 0);
  }
  ::closedir(dir);
}

// Makes the renames in `folder` durable: the folder's own entry list reaches
// the disk. A file system that cannot sync a folder is not an error.
void sync_folder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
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
  remove_stale_parts(folder);
  const std::string temporary = folder + "/." + name_of(path) + part_suffix();
  // Created with the usual mode of a new file: the kernel applies the
  // process's umask, which is never changed here.
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return fail("cannot create a file in folder " + folder, errno, error);
  bool ok = write_all(fd, data, size) && ::fsync(fd) == 0;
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
  // Each folder that received a file once, in the order first used.
  std::vector<std::string> folders;
  for (size_t i = 0; i < done; ++i) {
    const std::string folder = folder_of(staged_[i].path);
    bool seen = false;
    for (const std::string& f : folders) seen |= f == folder;
    if (!seen) folders.push_back(folder);
  }
  for (const std::string& folder : folders) sync_folder(folder);
  staged_.erase(staged_.begin(), staged_.begin() + long(done));
  return ok;  // the destructor removes whatever was not renamed
}

}  // namespace tool_files
