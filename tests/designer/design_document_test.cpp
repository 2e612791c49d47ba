// The designer's model headless: history (undo, redo, a held gesture as one
// step, undo to the start bit for bit), saving and the disk's changes, live
// reload, the recovery file.

#include "designer/design_document.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <utility>

#include "designer/designer_panel.h"
#include "designer/shell_numbers.h"
#include "tests/support/tool_files_reading.h"

namespace {

using designer::Document;
using shell_file::Gallery;
using tool_files_reading::TempFolder;

const designer::ShellNumber& number(const char* name) {
  for (const designer::ShellNumber& n : designer::shell_numbers())
    if (std::strcmp(n.name, name) == 0) return n;
  ADD_FAILURE() << "no number " << name;
  return designer::shell_numbers().front();
}

// The gallery with one number of shell `index` set, as the panel sets it.
Gallery with(const Gallery& g, int index, const char* name, double value) {
  Gallery edited = g;
  designer::set_shell_number(edited.shells[size_t(index)], number(name), value);
  return edited;
}

void write_file(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Bit-for-bit equality of two galleries: the same file text (which writes
// every float exactly) and the same shapes byte for byte.
void expect_identical(const Gallery& a, const Gallery& b) {
  EXPECT_EQ(shell_file::save_gallery_text(a), shell_file::save_gallery_text(b));
  ASSERT_EQ(a.shells.size(), b.shells.size());
  for (size_t i = 0; i < a.shells.size(); ++i) {
    EXPECT_EQ(std::memcmp(&a.shells[i].outer.shape, &b.shells[i].outer.shape,
                          sizeof(shells::ShellShape)), 0) << a.shells[i].name;
    EXPECT_EQ(std::memcmp(&a.shells[i].inner.shape, &b.shells[i].inner.shape,
                          sizeof(shells::ShellShape)), 0) << a.shells[i].name;
  }
}

class DocumentTest : public testing::Test {
 protected:
  void SetUp() override {
    // Recovery files go into the test's own folder.
    const char* old = getenv("XDG_STATE_HOME");
    had_state_ = old != nullptr;
    if (had_state_) old_state_ = old;
    setenv("XDG_STATE_HOME", state_.path().c_str(), 1);
    file_ = folder_ / "shells.toml";
    std::string error;
    ASSERT_TRUE(shell_file::save_gallery_file(shell_file::builtin_gallery(), file_, error)) << error;
    ASSERT_TRUE(doc_.open(file_, error)) << error;
    loaded_ = doc_.gallery();
  }
  void TearDown() override {
    if (had_state_)
      setenv("XDG_STATE_HOME", old_state_.c_str(), 1);
    else
      unsetenv("XDG_STATE_HOME");
  }

  bool edit(const char* name, double value, bool now = true) {
    std::string problem;
    return doc_.apply(with(doc_.gallery(), doc_.selected(), name, value), problem, now);
  }
  float size_of(int shell) const { return doc_.gallery().shells[size_t(shell)].outer.shape.SIZE; }

  TempFolder folder_{"designer_doc_"};
  TempFolder state_{"designer_state_"};
  bool had_state_ = false;
  std::string old_state_;
  std::string file_;
  Document doc_;
  Gallery loaded_;
};

TEST_F(DocumentTest, UndoAndRedoWalkTheStepsAndUndoToTheStartIsTheFileBitForBit) {
  EXPECT_FALSE(doc_.modified());
  EXPECT_FALSE(doc_.can_undo());
  doc_.select(2);
  ASSERT_TRUE(edit("SIZE", 7.3));
  ASSERT_TRUE(edit("ANG", 33.25));
  doc_.select(0);
  ASSERT_TRUE(edit("RADIUSTUBE", 1.1));
  EXPECT_TRUE(doc_.modified());

  EXPECT_TRUE(doc_.undo());
  EXPECT_EQ(doc_.gallery().shells[0].outer.shape.RADIUSTUBE, loaded_.shells[0].outer.shape.RADIUSTUBE);
  EXPECT_EQ(doc_.gallery().shells[2].outer.shape.ANG, 33.25f);
  EXPECT_TRUE(doc_.redo());
  EXPECT_EQ(doc_.gallery().shells[0].outer.shape.RADIUSTUBE, 1.1f);
  while (doc_.undo()) {
  }
  expect_identical(doc_.gallery(), loaded_);
  EXPECT_FALSE(doc_.modified()) << "back at the file as loaded";
  EXPECT_EQ(doc_.selected(), 2) << "the shell whose change was undone last";

  // A new change after undoing drops the steps that were undone.
  EXPECT_TRUE(doc_.redo());
  ASSERT_TRUE(edit("SIZE", 9));
  EXPECT_FALSE(doc_.can_redo());
}

TEST_F(DocumentTest, AHeldGestureIsOneStepAndUndoingItWhileHeldGoesBackToItsStart) {
  doc_.select(1);
  const float start = size_of(1);
  // A slider dragged through many values, then let go.
  for (double v = 6.1; v < 9; v += 0.3) ASSERT_TRUE(edit("SIZE", v, false));
  EXPECT_TRUE(doc_.pending());
  EXPECT_TRUE(doc_.modified());
  doc_.commit();
  EXPECT_FALSE(doc_.pending());
  EXPECT_TRUE(doc_.undo());
  EXPECT_EQ(size_of(1), start);
  EXPECT_FALSE(doc_.can_undo());

  // Undo while the widget is still held drops the whole gesture.
  EXPECT_TRUE(doc_.redo());
  const float after_first = size_of(1);
  ASSERT_TRUE(edit("SIZE", 3, false));
  ASSERT_TRUE(edit("SIZE", 4, false));
  EXPECT_TRUE(doc_.undo());
  EXPECT_EQ(size_of(1), after_first);
}

TEST_F(DocumentTest, AnEditTheFileWouldRefuseIsNotTaken) {
  std::string problem;
  EXPECT_FALSE(doc_.apply(with(doc_.gallery(), 0, "SIZE", -5), problem, true));
  EXPECT_NE(problem.find("SIZE"), std::string::npos) << problem;
  EXPECT_EQ(size_of(0), loaded_.shells[0].outer.shape.SIZE);
  Gallery twins = doc_.gallery();
  twins.shells[1].name = twins.shells[0].name;
  EXPECT_FALSE(doc_.apply(twins, problem, true));
  EXPECT_FALSE(doc_.modified());
}

TEST_F(DocumentTest, SavingWritesAFileThatLoadsToTheEditedValues) {
  doc_.select(4);
  ASSERT_TRUE(doc_.gallery().shells[4].has_inner);
  ASSERT_TRUE(edit("NUMCIRCLE", 97));
  ASSERT_TRUE(edit("H", 0.125));
  std::string error;
  ASSERT_TRUE(doc_.save(error)) << error;
  EXPECT_FALSE(doc_.modified());
  EXPECT_FALSE(doc_.changed_on_disk());
  Gallery back;
  shell_file::LoadError load_error;
  ASSERT_TRUE(shell_file::load_gallery_file(file_, back, load_error)) << load_error.text();
  expect_identical(back, doc_.gallery());
  EXPECT_EQ(back.shells[4].outer.shape.NUMCIRCLE, 97);
  // The inner surface followed the outer one.
  EXPECT_EQ(back.shells[4].inner.shape.NUMCIRCLE, 97);

  // Undo after saving makes the document modified again; save as moves it.
  EXPECT_TRUE(doc_.undo());
  EXPECT_TRUE(doc_.modified());
  const std::string other = folder_ / "other.toml";
  ASSERT_TRUE(doc_.save_as(other, error)) << error;
  EXPECT_EQ(doc_.path(), other);
  EXPECT_EQ(doc_.display_name(), "other.toml");
  EXPECT_FALSE(doc_.modified());
}

TEST_F(DocumentTest, ANewDocumentHasNoFileUntilSavedAs) {
  Document fresh;
  fresh.start_new(shell_file::builtin_gallery());
  EXPECT_FALSE(fresh.modified());
  EXPECT_EQ(fresh.display_name(), "nuova galleria");
  std::string error;
  EXPECT_FALSE(fresh.save(error));
  EXPECT_FALSE(error.empty());
  ASSERT_TRUE(fresh.save_as(folder_ / "new.toml", error)) << error;
  EXPECT_EQ(fresh.display_name(), "new.toml");
}

TEST_F(DocumentTest, ReloadTakesTheDisksVersionKeepsUndoAndSurvivesABrokenFile) {
  doc_.select(0);
  ASSERT_TRUE(edit("SIZE", 8));
  const Gallery mine = doc_.gallery();
  EXPECT_FALSE(doc_.reload()) << "the file is what we read";

  // Someone else writes the file.
  const Gallery theirs = with(loaded_, 4, "ANG", 12.5);
  write_file(file_, shell_file::save_gallery_text(theirs));
  EXPECT_TRUE(doc_.changed_on_disk());
  ASSERT_TRUE(doc_.reload());
  expect_identical(doc_.gallery(), theirs);
  EXPECT_FALSE(doc_.modified());
  EXPECT_TRUE(doc_.undo()) << "what was on screen comes back";
  expect_identical(doc_.gallery(), mine);
  EXPECT_TRUE(doc_.redo());

  // A broken version keeps the shells and says where it is broken.
  write_file(file_, "format = 1\n[[shell]]\nname = \"x\"\nSIZE = oops\n");
  EXPECT_FALSE(doc_.reload());
  EXPECT_NE(doc_.load_error().find("shells.toml:4:"), std::string::npos) << doc_.load_error();
  expect_identical(doc_.gallery(), theirs);

  // A later good version is picked up and the message goes.
  const Gallery fixed = with(loaded_, 4, "ANG", 13.5);
  write_file(file_, shell_file::save_gallery_text(fixed));
  ASSERT_TRUE(doc_.reload());
  EXPECT_TRUE(doc_.load_error().empty());
  expect_identical(doc_.gallery(), fixed);
}

// A drag still held when the file changes on disk becomes a step of its
// own before the disk's version is taken: nothing is left pending, the
// document is the file, and undo gives back the dragged values.
TEST_F(DocumentTest, ReloadDuringADragKeepsTheDragAsAStep) {
  doc_.select(1);
  ASSERT_TRUE(edit("SIZE", 7.5, false));
  ASSERT_TRUE(edit("SIZE", 8.5, false));
  ASSERT_TRUE(doc_.pending());
  const Gallery dragged = doc_.gallery();

  const Gallery theirs = with(loaded_, 4, "ANG", 12.5);
  write_file(file_, shell_file::save_gallery_text(theirs));
  ASSERT_TRUE(doc_.reload());
  EXPECT_FALSE(doc_.pending());
  EXPECT_FALSE(doc_.modified());
  expect_identical(doc_.gallery(), theirs);
  EXPECT_TRUE(doc_.undo());
  expect_identical(doc_.gallery(), dragged);
}

// Saving removes the recovery file at once, also when saving under another
// name (recovery_waiting() cannot tell: it ignores a recovery file that
// holds what the file holds).
TEST_F(DocumentTest, SavingRemovesTheRecoveryFile) {
  for (const bool other_name : {false, true}) {
    SCOPED_TRACE(other_name ? "save as" : "save");
    std::string error;
    ASSERT_TRUE(edit("SIZE", other_name ? 12 : 11));
    ASSERT_TRUE(doc_.keep_recovery(other_name ? 20 : 10, 2, error)) << error;
    const std::string recovery = doc_.recovery_path();
    ASSERT_TRUE(std::ifstream(recovery).good());
    if (other_name)
      ASSERT_TRUE(doc_.save_as(folder_ / "other.toml", error)) << error;
    else
      ASSERT_TRUE(doc_.save(error)) << error;
    EXPECT_FALSE(std::ifstream(recovery).good());
  }
}

TEST_F(DocumentTest, RecoveryFileKeepsUnsavedChangesAndIsOfferedToTheNextStart) {
  std::string error;
  EXPECT_FALSE(doc_.keep_recovery(0, 2, error)) << "nothing unsaved";
  ASSERT_TRUE(edit("SIZE", 11));
  EXPECT_TRUE(doc_.keep_recovery(10, 2, error)) << error;
  EXPECT_FALSE(doc_.keep_recovery(10.5, 2, error)) << "nothing new";
  ASSERT_TRUE(edit("SIZE", 12));
  EXPECT_FALSE(doc_.keep_recovery(11, 2, error)) << "at most every two seconds";
  EXPECT_TRUE(doc_.keep_recovery(12.5, 2, error));
  const Gallery unsaved = doc_.gallery();

  // A crash: the next start with the same file finds the changes.
  Document next;
  ASSERT_TRUE(next.open(file_, error)) << error;
  EXPECT_TRUE(next.recovery_waiting());
  ASSERT_TRUE(next.restore_recovery(error)) << error;
  expect_identical(next.gallery(), unsaved);
  EXPECT_TRUE(next.modified());
  EXPECT_TRUE(next.undo()) << "undo gives back the file";
  expect_identical(next.gallery(), loaded_);

  // Saving drops the recovery file.
  ASSERT_TRUE(doc_.save(error)) << error;
  Document after;
  ASSERT_TRUE(after.open(file_, error)) << error;
  EXPECT_FALSE(after.recovery_waiting());
}

TEST_F(DocumentTest, UndoingBackToTheFileRemovesTheRecoveryFile) {
  std::string error;
  ASSERT_TRUE(edit("SIZE", 11));
  ASSERT_TRUE(doc_.keep_recovery(100, 2, error));
  EXPECT_TRUE(std::ifstream(doc_.recovery_path()).good());
  doc_.undo();
  doc_.keep_recovery(101, 2, error);
  EXPECT_FALSE(std::ifstream(doc_.recovery_path()).good());
}

// A recovery file that cannot be written (a plain file stands where its
// folder should be, which stops root too) is tried again after 1, 2, 4 ...
// seconds, at most a minute apart, not every frame: a call that tries sets
// the error, one within the pause leaves it alone. The first write that
// works clears the error; closing writes at once, whatever the pause.
TEST_F(DocumentTest, AFailedRecoveryWriteIsTriedAgainAfterAGrowingPause) {
  const std::string folder = state_ / "shell-designer";
  write_file(folder, "in the way");
  ASSERT_TRUE(edit("SIZE", 11));
  const std::pair<double, bool> calls[] = {
      {0, true},     {0.02, false}, {0.9, false},  {1, true},     {2.9, false},
      {3, true},     {6.9, false},  {7, true},     {14.9, false}, {15, true},
      {31, true},    {62.9, false}, {63, true},    {122.9, false}, {123, true},
      {182.9, false}};
  for (const auto& [now, tries] : calls) {
    std::string error;
    EXPECT_FALSE(doc_.keep_recovery(now, 2, error));
    EXPECT_EQ(!error.empty(), tries) << "at " << now << " s: " << error;
    EXPECT_FALSE(doc_.recovery_error().empty()) << "shown until a write works";
  }
  std::remove(folder.c_str());
  std::string error;
  EXPECT_FALSE(doc_.keep_recovery(150, 2, error)) << "still within the pause";
  EXPECT_FALSE(std::ifstream(doc_.recovery_path()).good());
  EXPECT_TRUE(doc_.keep_recovery(183, 2, error)) << error;
  EXPECT_TRUE(doc_.recovery_error().empty());
  ASSERT_TRUE(edit("SIZE", 12));
  EXPECT_TRUE(doc_.keep_recovery(185, 2, error)) << "no pause after a good write";

  // keep_recovery_now ignores the pause.
  std::remove(doc_.recovery_path().c_str());
  std::remove(folder.c_str());
  write_file(folder, "in the way");
  ASSERT_TRUE(edit("SIZE", 13));
  EXPECT_FALSE(doc_.keep_recovery(200, 2, error));
  std::remove(folder.c_str());
  EXPECT_TRUE(doc_.keep_recovery_now(200.1, error)) << error;
  Document next;
  ASSERT_TRUE(next.open(file_, error)) << error;
  EXPECT_TRUE(next.recovery_waiting());
}

TEST(RecoveryPath, DifferentFilesHaveDifferentRecoveryFiles) {
  Document a, b;
  std::string error;
  // Names only: the files need not exist for their recovery paths.
  a.start_new({});
  const std::string fresh = a.recovery_path();
  EXPECT_NE(fresh.find("shell-designer/"), std::string::npos);
  TempFolder f{"designer_paths_"};
  const Gallery g = shell_file::builtin_gallery();
  ASSERT_TRUE(shell_file::save_gallery_file(g, f / "a%b.toml", error));
  ASSERT_TRUE(shell_file::save_gallery_file(g, f / "a/b.toml", error) ||
              (std::filesystem::create_directory(f.path() / "a") &&
               shell_file::save_gallery_file(g, f / "a/b.toml", error)));
  ASSERT_TRUE(a.open(f / "a%b.toml", error)) << error;
  ASSERT_TRUE(b.open(f / "a/b.toml", error)) << error;
  EXPECT_NE(a.recovery_path(), b.recovery_path());
  EXPECT_NE(a.recovery_path(), fresh);
}

}  // namespace
