// The designer's model: the open shell file, the selected shell, the history
// of changes (undo and redo), saving, reloading what changed on disk, and the
// recovery file that keeps unsaved changes across a crash.
//
// The history keeps whole galleries, one per step: a gallery is a few
// kilobytes, and a copy gives back exactly the values a step had, so undo to
// the start is bit for bit the loaded file. A change is pending until the
// panel commits it: a slider drag or a typed number commits when the widget
// is let go, so a whole drag is one step.
//
// Recovery files live in $XDG_STATE_HOME/shell-designer (by default
// ~/.local/state/shell-designer), one per file the designer edits, named
// after its absolute path; they are shell files themselves, written
// atomically.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shells/file/shell_file.h"

namespace designer {

// A file as the disk holds it, to tell whether someone else wrote it.
struct DiskStamp {
  bool exists = false;
  std::int64_t size = 0;
  std::int64_t mtime_ns = 0;
  std::uint64_t inode = 0;
  bool operator==(const DiskStamp& o) const {
    return exists == o.exists && size == o.size && mtime_ns == o.mtime_ns && inode == o.inode;
  }
  bool operator!=(const DiskStamp& o) const { return !(*this == o); }
};
DiskStamp disk_stamp(const std::string& path);

class Document {
 public:
  Document();

  // A new, unsaved document holding `gallery` (the shipped gallery).
  void start_new(const shell_file::Gallery& gallery);
  // Opens a shell file. False with its FILE:LINE:COLUMN message; the
  // document is then as it was.
  bool open(const std::string& path, std::string& error);

  const shell_file::Gallery& gallery() const { return gallery_; }
  // Changes whenever the shells shown change (edit, undo, redo, reload).
  std::uint64_t version() const { return edits_; }
  // Replaces the gallery with an edited one when it passes the file's checks
  // (the change is then pending); otherwise leaves it and gives the first
  // problem in words. `commit_now` makes it a step at once (a button), else
  // it waits for commit() (a widget still held).
  bool apply(const shell_file::Gallery& edited, std::string& problem, bool commit_now);
  // Makes the pending change one step of the history.
  void commit();
  bool pending() const { return pending_; }

  bool can_undo() const { return pending_ || position_ > 0; }
  bool can_redo() const { return !pending_ && position_ + 1 < history_.size(); }
  bool undo();
  bool redo();

  // The selected shell's index, -1 for none. Selecting is not a change.
  int selected() const { return selected_; }
  void select(int index);

  // "" for a new document not yet saved.
  const std::string& path() const { return path_; }
  // The file's name without its folder, or "nuova galleria".
  std::string display_name() const;
  // Differs from what was last loaded or saved.
  bool modified() const;

  // ---- files ----
  // The file on disk is not what this document last read or wrote.
  bool changed_on_disk() const;
  // Saves to path() (false, with the reason, when there is none or the write
  // fails; the file is then as it was). Drops the recovery file.
  bool save(std::string& error);
  bool save_as(const std::string& path, std::string& error);
  // The file changed on disk: reads it again. Its shells become a new step
  // (undo gives back what was on screen before) and the document counts as
  // saved. A file that fails to load leaves the shells and keeps its message
  // in load_error() until a later version loads. False when nothing was
  // reloaded (the file is what we last read or wrote, or it failed).
  bool reload();
  const std::string& load_error() const { return load_error_; }

  // ---- recovery ----
  std::string recovery_path() const;
  // Writes the recovery file when there are unsaved changes it does not hold
  // yet and `interval` seconds passed since its last write (`now` in
  // seconds, any origin); removes it when nothing is unsaved. True when it
  // wrote. A write that fails (the state folder unwritable, the disk full)
  // is tried again only after a pause that doubles from kRecoveryFirstPause
  // up to kRecoveryLongestPause, not every frame: each try flushes to disk.
  bool keep_recovery(double now, double interval, std::string& error);
  // Writes the unsaved changes to the recovery file now, whatever the
  // interval or the pause after a failure (the program is about to end).
  // True when the file holds them (or nothing is unsaved).
  bool keep_recovery_now(double now, std::string& error);
  // Why the recovery file could not be written, until a write succeeds; ""
  // when the last write did.
  const std::string& recovery_error() const { return recovery_error_; }
  static constexpr double kRecoveryFirstPause = 1;     // seconds
  static constexpr double kRecoveryLongestPause = 60;  // seconds
  // A recovery file for this document is waiting and differs from the file.
  bool recovery_waiting() const;
  // Takes the recovery file's shells as a change (undo gives back the file).
  bool restore_recovery(std::string& error);
  void drop_recovery();

  // The shell as it was loaded or added, for resetting one number: by name.
  const shell_file::Shell* origin_of(const std::string& name) const;
  void remember_origin(const shell_file::Shell& shell);

 private:
  struct Step {
    shell_file::Gallery gallery;
    int selected;
    std::uint64_t id;
  };
  void reset_history(const shell_file::Gallery& gallery);
  void push_step();
  void restore(const Step& step);
  bool write_recovery(double now, std::string& error);

  shell_file::Gallery gallery_;
  int selected_ = -1;
  std::vector<Step> history_;
  size_t position_ = 0;
  bool pending_ = false;
  std::uint64_t next_id_ = 1;
  std::uint64_t saved_id_ = 0;  // the step the file holds; 0: none (new)
  std::string path_;
  DiskStamp stamp_;
  std::string load_error_;
  std::uint64_t edits_ = 0;  // counts every change of the shells shown
  bool recovery_written_ = false;
  std::uint64_t recovery_edits_ = 0;  // the change the recovery file holds
  double recovery_time_ = -1e300;
  double recovery_pause_ = 0;  // after the last failed write; 0 after a good one
  double recovery_retry_ = -1e300;  // no write before this time
  std::string recovery_error_;
  std::vector<shell_file::Shell> origins_;
};

}  // namespace designer
