/*
 * Watches a file's folder through one non-blocking inotify descriptor, made on the first watch and
 * kept for later paths; changed() drains every queued event and reports whether any named the
 * watched file.
 */
#include "designer/file_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/file_names.h"

namespace designer {

FileWatch::~FileWatch() {
  if (fd_ >= 0) close(fd_);
}

bool FileWatch::watch(const std::string& path) {
  if (fd_ < 0) fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0) return false;
  if (wd_ >= 0) inotify_rm_watch(fd_, wd_);
  wd_ = -1;
  const std::string folder = tool_files::folder_of(path);
  name_ = tool_files::name_of(path);
  wd_ = inotify_add_watch(fd_, folder.c_str(),
                          IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_DELETE | IN_MOVED_FROM);
  return wd_ >= 0;
}

bool FileWatch::changed() {
  if (fd_ < 0 || wd_ < 0) return false;
  bool hit = false;
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    // Reading until nothing is left (a non-blocking read then fails) empties the queue, so the
    // next call sees only new events.
    const ssize_t n = read(fd_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
      if (e->wd == wd_ && e->len > 0 && name_ == e->name) hit = true;
      // Events vary in length: the header plus len bytes of name.
      at += ssize_t(sizeof(inotify_event) + e->len);
    }
  }
  return hit;
}

}  // namespace designer
