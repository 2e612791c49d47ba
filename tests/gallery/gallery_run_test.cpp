// The program's start-up and frame loop on the headless backend, with the
// recording GL double: the question, the start-up sequence, each texture
// file in its slot, and the frame in which the window goes.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gallery/gallery_start.h"
#include "framework/render/textures.h"
#include "framework/window/window_lifecycle.h"
#include "framework/window/window_procedure.h"
#include "platform/backend/headless_backend.h"
#include "platform/windows/message_box.h"
#include "tests/support/gl_double/gl_record.h"
#include "tests/support/child_process.h"
#include "tests/support/bmp_builder.h"

namespace {

using gl_record::Call;

// Escape reaches the queue after this many frames; the next pass takes it.
constexpr int kEscapeAfter = 1;
// A loop that runs past this is stopped by force (and the test fails).
constexpr int kFrameLimit = 40;

// A headless display whose user presses Escape once a few frames are shown,
// and which notes where in the GL stream the context became current and
// what the first pass's start-up left in the recording.
class ScriptedBackend : public platform::HeadlessBackend {
 public:
  bool make_current(PlatformWindow* w, void* context) override {
    if (context && made_current_at < 0) made_current_at = int(gl_record::calls().size());
    return platform::HeadlessBackend::make_current(w, context);
  }
  bool swap_buffers(PlatformWindow* w) override {
    const bool done = platform::HeadlessBackend::swap_buffers(w);
    if (swaps == kEscapeAfter) inject(HWINDOW, WM_KEYDOWN, VK_ESCAPE, 0);
    if (swaps >= kFrameLimit) ACTIVE = false;
    return done;
  }
  int made_current_at = -1;
};

// What a run leaves for the checks, besides the backend.
const std::vector<std::string> kKept = {
    "glGenLists",    "glNewList",     "glEndList",    "glClearColor", "glViewport",
    "gluPerspective", "glShadeModel", "glEnable",     "glLightfv",    "glGenTextures",
    "glBindTexture", "glTexImage2D",  "glClear",
};

// The texture files in the order they must be loaded, each with its slot.
struct SlotFile {
  const char* file;
  int slot;
};
const SlotFile kTextures[8] = {
    {"GuscioInt00.bmp", 0}, {"guscio03.bmp", 1}, {"guscio02.bmp", 2}, {"guscio01.bmp", 3},
    {"guscio00.bmp", 4},    {"guscio04.bmp", 5}, {"guscio05.bmp", 6}, {"guscio06.bmp", 7},
};

// Each file is a 2 by 2 image of a colour of its own: row i of the table is
// red 20 * i + 10, so an upload tells which file filled a slot.
uint8_t red_of(int row) { return uint8_t(20 * row + 10); }

void write_textures(bmp_builder::TempDir& dir) {
  for (int i = 0; i < 8; ++i) {
    const std::vector<uint8_t> row = {40, 80, red_of(i), 40, 80, red_of(i)};  // B, G, R
    dir.write(kTextures[i].file, bmp_builder::build(bmp_builder::image(2, 2, 24, {row, row})));
  }
}

int index_of(const std::vector<Call>& calls, const std::string& name,
             const std::vector<double>& args, int from = 0) {
  for (int i = from; i < int(calls.size()); ++i)
    if (calls[i].name == name && calls[i].args == args) return i;
  return -1;
}

struct Answer {
  const char* what;
  int answer;  // what the box answers; -1: no box can be shown
  bool full_screen;
};
void PrintTo(const Answer& a, std::ostream* out) { *out << a.what; }
class GalleryRun : public testing::TestWithParam<Answer> {};

const Answer kAnswers[] = {
    {"No", IDNO, false},
    {"Yes", IDYES, true},
    {"NoBoxShown", -1, true},  // MessageBoxA answers 0
    {"Cancel", IDCANCEL, true},
};

TEST_P(GalleryRun, AsksOnceStartsInOrderFillsEachSlotAndPresentsTheLastFrame) {
  const Answer a = GetParam();
  in_child([&] {
    bmp_builder::TempDir dir;
    write_textures(dir);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    ScriptedBackend backend;
    backend.message_box_answer = a.answer;
    platform::set_window_backend(&backend);
    gl_record::keep_only(kKept);
    gl_record::clear();

    EXPECT_EQ(gallery::run_gallery(), 0);

    // The question, exactly.
    ASSERT_EQ(backend.boxes.size(), 1u);
    EXPECT_EQ(backend.boxes[0].owner, nullptr);
    EXPECT_EQ(backend.boxes[0].text, "Settare lo schermo intero?  ");
    EXPECT_EQ(backend.boxes[0].caption, "Video!");
    EXPECT_EQ(backend.boxes[0].type, UINT(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(backend.boxes[0].type, 0x24u);

    // The window by the answer.
    EXPECT_EQ(FULLSCREEN, a.full_screen);
    EXPECT_EQ(WIDTH, a.full_screen ? backend.width : 800);
    EXPECT_EQ(HEIGHT, a.full_screen ? backend.height : 600);

    // The pass in which Escape destroys the window still draws and presents:
    // each pass clears colour, then the scene clears colour and depth.
    const std::vector<Call>& calls = gl_record::calls();
    const int passes = kEscapeAfter + 1;
    EXPECT_EQ(backend.swaps, passes);
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const Call& c) {
                              return c.name == "glClear" &&
                                     c.args == std::vector<double>{GL_COLOR_BUFFER_BIT};
                            }),
              passes);
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const Call& c) {
                              return c.name == "glClear" &&
                                     c.args == std::vector<double>{GL_COLOR_BUFFER_BIT |
                                                                   GL_DEPTH_BUFFER_BIT};
                            }),
              passes);
    // Released afterwards.
    EXPECT_FALSE(IsWindow(HWINDOW));
    EXPECT_EQ(backend.contexts_alive, 0);
    EXPECT_FALSE(ACTIVE);

    // Start-up, in order, all before the first pass: the settings' empty
    // list, the context, the projection (far distance 100, clear colour
    // black with alpha 0), shading, light 0 at the eye, the eight textures.
    const int first_pass = index_of(calls, "glClear", {GL_COLOR_BUFFER_BIT});
    const double aspect = double(WIDTH) / HEIGHT;
    const int steps[] = {
        index_of(calls, "glEndList", {}),
        index_of(calls, "glClearColor", {0, 0, 0, 0}),
        index_of(calls, "gluPerspective", {45, aspect, 0.1, 100}),
        index_of(calls, "glShadeModel", {GL_SMOOTH}),
        index_of(calls, "glEnable", {GL_LIGHTING}),
        index_of(calls, "glLightfv", {GL_LIGHT0, GL_POSITION, 0, 0, 0, 0.1f}),
        index_of(calls, "glGenTextures", {1}),
        first_pass,
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
      EXPECT_GE(steps[i], 0) << "start-up step " << i << " missing";
      if (i > 0) {
        EXPECT_LT(steps[i - 1], steps[i]) << "start-up steps " << i - 1 << " and " << i;
      }
    }
    // The context is current from the window's creation, before the
    // projection's first call.
    EXPECT_LT(steps[0], backend.made_current_at);
    EXPECT_LE(backend.made_current_at, steps[1]);

    // Each slot holds the upload of its own file, the eight loaded in the
    // table's order before the first pass.
    int previous_upload = -1;
    for (int i = 0; i < 8; ++i) {
      const int slot = kTextures[i].slot;
      SCOPED_TRACE(kTextures[i].file);
      const int bind = index_of(calls, "glBindTexture", {GL_TEXTURE_2D, double(TEXTUREID2[slot])});
      ASSERT_GE(bind, 0);
      int upload = bind + 1;
      while (upload < int(calls.size()) && calls[upload].name != "glTexImage2D") ++upload;
      ASSERT_LT(upload, first_pass);
      EXPECT_GT(upload, previous_upload);
      previous_upload = upload;
      ASSERT_GE(calls[upload].data.size(), 3u);
      EXPECT_EQ(calls[upload].data[0], red_of(i)) << "slot " << slot;
    }
  });
}

INSTANTIATE_TEST_SUITE_P(Answers, GalleryRun, testing::ValuesIn(kAnswers),
                         [](const testing::TestParamInfo<Answer>& answer) {
                           return std::string(answer.param.what);
                         });

}  // namespace
