/*
 * Keeps the designer's document as a list of whole-gallery steps with a current position and a
 * pending flag. apply replaces the shown gallery, and commit turns that change into a step; undo
 * and redo move the position and restore that step's gallery and selection. open, save_as and
 * reload record the file's DiskStamp and the id of the step the file holds, so modified only has
 * to compare ids. Every change of the shown shells raises edits_, which version() reports and
 * which the recovery file is measured against.
 */
#include "designer/design_document.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "base/file_names.h"

namespace designer {

namespace {

// A path that is already absolute is returned as is; when getcwd fails, the relative path is
// returned unchanged.
std::string absolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char here[PATH_MAX];
  if (getcwd(here, sizeof here) == nullptr) return path;
  return std::string(here) + "/" + path;
}

// XDG_STATE_HOME is used only when it is absolute; otherwise HOME is used, and /tmp when HOME is
// unset.
std::string recovery_folder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state != nullptr && state[0] == '/') return std::string(state) + "/shell-designer";
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : "/tmp") + "/.local/state/shell-designer";
}

// Makes every missing folder of `path`.
void make_folders(const std::string& path) {
  // Each prefix that ends before a '/', and then the whole path, is made in turn, and mkdir errors
  // for existing folders are ignored. Starting at 1 skips the empty prefix of an absolute path:
  // "/a/b" makes "/a", then "/a/b".
  for (size_t i = 1; i <= path.size(); ++i)
    if (i == path.size() || path[i] == '/') mkdir(path.substr(0, i).c_str(), 0700);
}

// Needs a non-empty list: only the first problem is given, prefixed with its shell's name when its
// index is in range.
std::string first_problem(const std::vector<shell_file::Problem>& problems,
                          const shell_file::Gallery& gallery) {
  const shell_file::Problem& p = problems.front();
  std::string where;
  if (p.shell >= 0 && size_t(p.shell) < gallery.shells.size())
    where = gallery.shells[size_t(p.shell)].name + (p.inner ? " (inner)" : "") + ": ";
  return where + p.message;
}

}  // namespace

DiskStamp disk_stamp(const std::string& path) {
  DiskStamp s;
  struct stat st;
  if (path.empty() || stat(path.c_str(), &st) != 0) return s;
  s.exists = true;
  s.size = st.st_size;
  // Nanoseconds are kept so two writes within the same second still give different stamps.
  s.mtime_ns = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  s.inode = st.st_ino;
  return s;
}

// The history always holds at least one step, so history_[position_] is valid from construction
// onward.
Document::Document() { reset_history(shell_file::Gallery{}); }

void Document::reset_history(const shell_file::Gallery& gallery) {
  gallery_ = gallery;
  selected_ = gallery_.shells.empty() ? -1 : 0;
  history_.clear();
  // Ids come from next_id_ and are never reused, so a saved id cannot match a later step, even
  // after the history is cut.
  history_.push_back(Step{gallery_, selected_, next_id_++});
  position_ = 0;
  pending_ = false;
  // The loaded shells become the origins that origin_of looks up by name.
  origins_ = gallery_.shells;
  load_error_.clear();
  ++edits_;
}

void Document::start_new(const shell_file::Gallery& gallery) {
  reset_history(gallery);
  path_.clear();
  stamp_ = DiskStamp{};
  // A new copy of the shipped gallery is not yet a change: closing it
  // untouched asks nothing.
  saved_id_ = history_[0].id;
}

bool Document::open(const std::string& path, std::string& error) {
  shell_file::Gallery loaded;
  shell_file::LoadError e;
  if (!shell_file::load_gallery_file(path, loaded, e)) {
    error = e.text();
    return false;
  }
  reset_history(loaded);
  path_ = path;
  stamp_ = disk_stamp(path);
  saved_id_ = history_[0].id;
  return true;
}

bool Document::apply(const shell_file::Gallery& edited, std::string& problem, bool commit_now) {
  const std::vector<shell_file::Problem> problems = shell_file::check_gallery(edited);
  if (!problems.empty()) {
    problem = first_problem(problems, edited);
    return false;
  }
  gallery_ = edited;
  ++edits_;
  // Removing shells can leave the selection past the end; it is moved to the last shell, or to -1
  // when none are left.
  if (selected_ >= int(gallery_.shells.size())) selected_ = int(gallery_.shells.size()) - 1;
  pending_ = true;
  if (commit_now) commit();
  return true;
}

void Document::push_step() {
  // A step made after an undo drops the redo steps. At position 1 of 3 steps, the history is cut
  // to 2, the push makes 3, and the position becomes 2.
  history_.resize(position_ + 1);
  history_.push_back(Step{gallery_, selected_, next_id_++});
  position_ = history_.size() - 1;
}

void Document::commit() {
  if (!pending_) return;
  pending_ = false;
  push_step();
}

void Document::restore(const Step& step) {
  gallery_ = step.gallery;
  selected_ = step.selected;
  if (selected_ >= int(gallery_.shells.size())) selected_ = int(gallery_.shells.size()) - 1;
}

bool Document::undo() {
  if (pending_) {
    // A change still held (a slider being dragged) is undone as a whole.
    pending_ = false;
    // The position stays where it is: the held change is dropped by restoring the step it started
    // from.
    restore(history_[position_]);
    ++edits_;
    return true;
  }
  if (position_ == 0) return false;
  --position_;
  restore(history_[position_]);
  ++edits_;
  return true;
}

bool Document::redo() {
  if (!can_redo()) return false;
  ++position_;
  restore(history_[position_]);
  ++edits_;
  return true;
}

void Document::select(int index) {
  // Any index outside -1 to size-1 means no selection.
  if (index < -1 || index >= int(gallery_.shells.size())) index = -1;
  selected_ = index;
  // The step remembers the selection it was made with.
  if (!pending_) history_[position_].selected = selected_;
}

std::string Document::display_name() const {
  if (path_.empty()) return "nuova galleria";
  return tool_files::name_of(path_);
}

// Undoing back to the saved step makes the document unmodified again, because only the ids are
// compared.
bool Document::modified() const { return pending_ || history_[position_].id != saved_id_; }

bool Document::changed_on_disk() const {
  return !path_.empty() && disk_stamp(path_) != stamp_;
}

bool Document::save(std::string& error) {
  if (path_.empty()) {
    error = "the gallery has no file yet: save it as a file first";
    return false;
  }
  return save_as(path_, error);
}

bool Document::save_as(const std::string& path, std::string& error) {
  // A pending change is committed first, so saved_id_ names a step that holds exactly what was
  // written.
  commit();
  const std::vector<shell_file::Problem> problems = shell_file::check_gallery(gallery_);
  if (!problems.empty()) {
    error = first_problem(problems, gallery_);
    return false;
  }
  if (!shell_file::save_gallery_file(gallery_, path, error)) return false;
  // The recovery file belonged to the old name.
  drop_recovery();
  path_ = path;
  stamp_ = disk_stamp(path);
  saved_id_ = history_[position_].id;
  load_error_.clear();
  return true;
}

bool Document::reload() {
  if (path_.empty()) return false;
  const DiskStamp now = disk_stamp(path_);
  // An unchanged stamp means the file is still what this document last read or wrote, including
  // its own saves.
  if (now == stamp_) return false;
  shell_file::Gallery loaded;
  shell_file::LoadError e;
  if (!shell_file::load_gallery_file(path_, loaded, e)) {
    load_error_ = e.text();
    return false;
  }
  stamp_ = now;
  load_error_.clear();
  // A pending edit is kept as its own step before the reloaded one, so undo goes back to what was
  // on screen.
  commit();
  gallery_ = loaded;
  if (selected_ >= int(gallery_.shells.size())) selected_ = int(gallery_.shells.size()) - 1;
  // When nothing was selected, a reloaded gallery with shells selects the first one.
  if (selected_ < 0 && !gallery_.shells.empty()) selected_ = 0;
  push_step();
  ++edits_;
  // The reloaded step is what the disk holds, so the document counts as saved.
  saved_id_ = history_[position_].id;
  return true;
}

std::string Document::recovery_path() const {
  std::string name = path_.empty() ? std::string("nuova-galleria") : absolute(path_);
  // The path becomes one file name: '%' stands for '/', and a '%' of the
  // path is doubled so two paths never share a name.
  std::string flat;
  // For example, "/a%b" becomes "%a%%b".
  for (char c : name) {
    if (c == '%')
      flat += "%%";
    else if (c == '/')
      flat += '%';
    else
      flat += c;
  }
  return recovery_folder() + "/" + flat + ".recovery.toml";
}

bool Document::keep_recovery(double now, double interval, std::string& error) {
  if (!modified()) {
    if (recovery_written_) drop_recovery();
    return false;
  }
  // Nothing is written when the recovery file already holds the latest change.
  if (recovery_written_ && recovery_edits_ == edits_) return false;
  // Both waits must pass: the interval since the last good write and the retry time set after a
  // failure.
  if (now - recovery_time_ < interval || now < recovery_retry_) return false;
  return write_recovery(now, error);
}

bool Document::keep_recovery_now(double now, std::string& error) {
  if (!modified()) {
    if (recovery_written_) drop_recovery();
    return true;
  }
  if (recovery_written_ && recovery_edits_ == edits_) return true;
  return write_recovery(now, error);
}

bool Document::write_recovery(double now, std::string& error) {
  const std::string file = recovery_path();
  make_folders(tool_files::folder_of(file));
  if (!shell_file::save_gallery_file(gallery_, file, error)) {
    // Each failure doubles the pause, starting from kRecoveryFirstPause and capped at
    // kRecoveryLongestPause: 1, 2, 4 and so on up to 60 seconds.
    recovery_pause_ = recovery_pause_ == 0 ? kRecoveryFirstPause
                                           : std::min(recovery_pause_ * 2, kRecoveryLongestPause);
    recovery_retry_ = now + recovery_pause_;
    recovery_error_ = error;
    return false;
  }
  recovery_pause_ = 0;
  // After a success the retry time is set so low that it never holds back a later write.
  recovery_retry_ = -1e300;
  recovery_error_.clear();
  recovery_written_ = true;
  recovery_edits_ = edits_;
  recovery_time_ = now;
  return true;
}

bool Document::recovery_waiting() const {
  shell_file::Gallery recovered;
  shell_file::LoadError e;
  if (!shell_file::load_gallery_file(recovery_path(), recovered, e)) return false;
  // What is on disk is the file as loaded; the recovery file counts only
  // when it holds something else.
  return shell_file::save_gallery_text(recovered) != shell_file::save_gallery_text(gallery_);
}

bool Document::restore_recovery(std::string& error) {
  shell_file::Gallery recovered;
  shell_file::LoadError e;
  if (!shell_file::load_gallery_file(recovery_path(), recovered, e)) {
    error = e.text();
    return false;
  }
  std::string problem;
  // Committed at once, the recovered shells become one step, so undo gives back the file;
  // recovered shells that fail the checks are refused.
  if (!apply(recovered, problem, true)) {
    error = problem;
    return false;
  }
  return true;
}

void Document::drop_recovery() {
  // The result of unlink is ignored, so a missing recovery file is not an error.
  unlink(recovery_path().c_str());
  recovery_written_ = false;
}

const shell_file::Shell* Document::origin_of(const std::string& name) const {
  for (const shell_file::Shell& s : origins_)
    if (s.name == name) return &s;
  return nullptr;
}

// A shell with the same name replaces the remembered one; otherwise the shell is appended.
void Document::remember_origin(const shell_file::Shell& shell) {
  for (shell_file::Shell& s : origins_)
    if (s.name == shell.name) {
      s = shell;
      return;
    }
  origins_.push_back(shell);
}

}  // namespace designer
