// Each cause of a failed window or context creation reaches standard error,
// once, before the Italian box. Each case runs on a server made for it
// (tests/platform/x11/desktop/CMakeLists.txt); the case is picked by --gtest_filter.
#include <gtest/gtest.h>

#include "tests/platform/x11/desktop/desktop_driving.h"

namespace {

const char kWindowText[] = "Impossibile creare la finestra per la rispettiva applicazione!";

// The program, once the Italian error box is up; the box is answered and the
// program's standard error returned.
std::string errors_until_box(desktop::Program& program, std::string* box_seen_errors) {
  EXPECT_TRUE(desktop::answer_box("Video!", "s")) << program.errors();
  const std::string box = desktop::find_window("^Error$", 20, true);
  EXPECT_FALSE(box.empty()) << program.errors();
  *box_seen_errors = program.errors();
  if (!box.empty()) test_support::focus_then(box, "key Return");
  EXPECT_NE(program.wait_exit(10000), -1) << "the program did not end after the error box";
  return program.errors();
}

TEST(CreationFailure, NoDisplayNamesTheDisplayTried) {
  struct Case {
    bool unset;
    const char* display;
    const char* cause;
  };
  const Case cases[] = {
      {false, ":4242", "cannot open the X display \":4242\""},
      {true, "", "no X display: DISPLAY is not set"},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<std::string, std::string>> env;
    if (!c.unset) env.emplace_back("DISPLAY", c.display);
    desktop::Program program(SHELL_GALLERY_EXE, ASSETS_DIR, env, c.unset);
    EXPECT_NE(program.wait_exit(10000), -1);
    const std::string errors = program.errors();
    EXPECT_EQ(desktop::occurrences(errors, c.cause), 1) << errors;
    const size_t cause = errors.find(c.cause), text = errors.find(kWindowText);
    ASSERT_NE(text, std::string::npos) << errors;
    EXPECT_LT(cause, text) << "the cause comes before the box's text";
  }
}

TEST(CreationFailure, NoGlxSaysSo) {
  desktop::Program program(SHELL_GALLERY_EXE, ASSETS_DIR);
  std::string at_box;
  const std::string errors = errors_until_box(program, &at_box);
  EXPECT_EQ(desktop::occurrences(at_box, "has no GLX extension"), 1) << at_box;
  EXPECT_EQ(desktop::occurrences(errors, "has no GLX extension"), 1) << errors;
}

TEST(CreationFailure, ContextRefusedNamesBothAttemptsAndTheXError) {
  // Indirect rendering only, which the server refuses.
  desktop::Program program(SHELL_GALLERY_EXE, ASSETS_DIR, {{"LIBGL_ALWAYS_INDIRECT", "1"}});
  std::string at_box;
  const std::string errors = errors_until_box(program, &at_box);
  EXPECT_EQ(desktop::occurrences(at_box, "GLX refused a rendering context (direct: Bad"), 1)
      << at_box;
  EXPECT_EQ(desktop::occurrences(errors, "; indirect: Bad"), 1) << errors;
  EXPECT_EQ(desktop::occurrences(errors, "GLX refused"), 1) << errors;
}

}  // namespace
