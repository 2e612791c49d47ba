/*
 * Drives the immediate-mode wrappers GLBEGIN, GLVERTEX3F, GLEND and LINEFREE against a GL double
 * that logs each call, under the process-wide switches GLVERT3FREMOVE and GLVERT3FENABLEEDIT. The
 * fixture saves the shared edit record GLBASEVERTEX3F and both switches, zeroes them and empties
 * the log, so each test starts with both switches off and every slot zero. Remove drops the
 * wrappers' GL calls but keeps LINEFREE's texture coordinates. Edit stores each vertex in a
 * numbered slot and sends it transformed by that slot's scale, translation and rotation.
 */
#include "framework/render/vertex_submission.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "tests/support/gl_double/gl_record.h"
#include "tests/framework/render/expect_vector.h"

namespace {

using Args = std::vector<double>;

// Puts the capture record and both switches back as they were.
class VertexSubmission : public testing::Test {
 protected:
  void SetUp() override {
    // Taken before the memset below, so TearDown can put back whatever the program or an earlier
    // test left in the shared record.
    saved_ = std::make_unique<TGLVERTEX3F>(GLBASEVERTEX3F);
    saved_remove_ = GLVERT3FREMOVE;
    saved_edit_ = GLVERT3FENABLEEDIT;
    std::memset(&GLBASEVERTEX3F, 0, sizeof GLBASEVERTEX3F);
    GLVERT3FREMOVE = GLVERT3FENABLEEDIT = false;
    // Each test reads the log from its first entry, so no earlier call may remain in it.
    gl_record::clear();
  }
  void TearDown() override {
    GLBASEVERTEX3F = *saved_;
    GLVERT3FREMOVE = saved_remove_;
    GLVERT3FENABLEEDIT = saved_edit_;
  }
  static TGLVERTEX3F& rec() { return GLBASEVERTEX3F; }

  std::unique_ptr<TGLVERTEX3F> saved_;
  bool saved_remove_ = false, saved_edit_ = false;
};

// With both switches off the three wrappers reach GL unchanged, yet GLBEGIN still copies the set
// size 42 into GLVERT3FMAX, while the counter and slot 1 stay zero.
TEST_F(VertexSubmission, SwitchesOffPassStraightThrough) {
  rec().GLVERT3FSETNUM = 42;
  GLBEGIN(GL_QUAD_STRIP);
  GLVERTEX3F(1.5f, -2.25f, 3.0f);
  GLEND();
  const auto& c = gl_record::calls();
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[0].name, "glBegin");
  EXPECT_EQ(c[0].args, Args{GL_QUAD_STRIP});
  EXPECT_EQ(c[1].name, "glVertex3f");
  EXPECT_EQ(c[1].args, (Args{1.5, -2.25, 3.0}));
  EXPECT_EQ(c[2].name, "glEnd");
  EXPECT_EQ(rec().GLVERT3FMAX, 42);
  EXPECT_EQ(rec().GLVERT3FCOUNT, 0);
  expect_vec(rec().GLVERT3FOFFSET[1], 0, 0, 0);
}

TEST_F(VertexSubmission, RemoveSuppressesWrappersButNotTextureCoordinates) {
  // Only LINEFREE's two glTexCoord2f calls get through: no glBegin, no glVertex3f from either
  // wrapper and no glEnd.
  GLVERT3FREMOVE = true;
  rec().GLVERT3FSETNUM = 7;
  GLBEGIN(GL_QUADS);
  LINEFREE(0, 1, 2, 3, 1, 1, 1, 2, 2, 2, true);
  GLVERTEX3F(1, 2, 3);
  GLEND();
  const auto& c = gl_record::calls();
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(c[0].name, "glTexCoord2f");
  EXPECT_EQ(c[0].args, (Args{0, 1}));
  EXPECT_EQ(c[1].name, "glTexCoord2f");
  EXPECT_EQ(c[1].args, (Args{2, 3}));
  EXPECT_EQ(rec().GLVERT3FMAX, 7);  // armed whatever the switches
}

TEST_F(VertexSubmission, LineFreeOrderWithAndWithoutTexture) {
  // With the flag true, each end's texture coordinate comes first: (0.25, 0.5) before (1, 2, 3),
  // and (0.75, 1) before (4, 5, 6). With false, the texture values are ignored and only the
  // vertices go out.
  LINEFREE(0.25f, 0.5f, 0.75f, 1.0f, 1, 2, 3, 4, 5, 6, true);
  LINEFREE(0.25f, 0.5f, 0.75f, 1.0f, 7, 8, 9, 10, 11, 12, false);
  std::vector<std::string> names;
  for (const auto& call : gl_record::calls()) names.push_back(gl_record::describe(call));
  EXPECT_EQ(names, (std::vector<std::string>{
                       "glTexCoord2f(0.25, 0.5)", "glVertex3f(1, 2, 3)",
                       "glTexCoord2f(0.75, 1)", "glVertex3f(4, 5, 6)",
                       "glVertex3f(7, 8, 9)", "glVertex3f(10, 11, 12)"}));
}

// Slots are numbered from 1. With set size 3 the counter reads 1, 2, 3 and then stays at 3, so the
// fourth and fifth vertices overwrite slot 3.
TEST_F(VertexSubmission, EditSlotsAdvanceToTheSetSizeThenStay) {
  GLVERT3FENABLEEDIT = true;
  rec().GLVERT3FSETNUM = 3;
  GLBEGIN(GL_POINTS);
  const int expected_slot[5] = {1, 2, 3, 3, 3};
  for (int k = 0; k < 5; ++k) {
    GLVERTEX3F(float(k), float(10 * k), float(-k));
    EXPECT_EQ(rec().GLVERT3FCOUNT, expected_slot[k]);
    const auto& last = gl_record::calls().back();
    EXPECT_EQ(last.name, "glVertex3f");
    EXPECT_EQ(last.args, (Args{double(k), double(10 * k), double(-k)}));  // unchanged
  }
  GLEND();
  expect_vec(rec().GLVERT3FOFFSET[3], 4, 40, -4);
  // Each slot that was used had its all-zero scale replaced by (1, 1, 1); slot 4 was never reached
  // and stays zero.
  for (int i = 1; i <= 3; ++i) expect_vec(rec().GLVERT3FTMPSCALE[i], 1, 1, 1);
  expect_vec(rec().GLVERT3FTMPSCALE[4], 0, 0, 0);

  GLBEGIN(GL_POINTS);  // the counter is not reset: everything lands in slot 3
  GLVERTEX3F(9, 9, 9);
  EXPECT_EQ(rec().GLVERT3FCOUNT, 3);
  expect_vec(rec().GLVERT3FOFFSET[3], 9, 9, 9);
}

TEST_F(VertexSubmission, EditAppliesScaleTranslationOffsetAndRotation) {
  GLVERT3FENABLEEDIT = true;
  rec().GLVERT3FSETNUM = 3;
  rec().GLVERT3FTMPSCALE[1] = {2, 2, 2};
  rec().GLVERT3FTMP[1] = {1, 0, 0};
  rec().GLVERT3FTMPPOSROT[1] = {0, 0, 5};
  rec().GLVERT3FTMPROTATE[2] = {0, 0, 90};
  rec().GLVERT3FTMPSCALE[3] = {0, 1, 1};
  rec().GLVERT3FTMP[3] = {4, 0, 0};
  GLBEGIN(GL_POINTS);
  GLVERTEX3F(1, 1, 1);
  GLVERTEX3F(3, 0, 0);
  GLVERTEX3F(6, 7, 8);
  const auto v = gl_record::named("glVertex3f");
  ASSERT_EQ(v.size(), 3u);
  // For (1, 1, 1), scaling by 2 gives (2, 2, 2); adding (1, 0, 0) and (0, 0, 5) gives (3, 2, 7).
  // The slot keeps the raw input as its offset and the result in GLVERT3F.
  EXPECT_EQ(v[0].args, (Args{3, 2, 7}));
  expect_vec(rec().GLVERT3FOFFSET[1], 1, 1, 1);
  expect_vec(rec().GLVERT3F[1], 3, 2, 7);
  EXPECT_NEAR(v[1].args[0], 0, 1e-6);  // +X turned towards +Y
  EXPECT_NEAR(v[1].args[1], 3, 1e-6);
  EXPECT_EQ(v[1].args[2], 0);
  // Scale comes before translation: (6, 7, 8) times (0, 1, 1) is (0, 7, 8), plus (4, 0, 0) is (4,
  // 7, 8). Translating first would give (0, 7, 8).
  EXPECT_EQ(v[2].args, (Args{4, 7, 8}));  // a partly zero scale is kept
  expect_vec(rec().GLVERT3FTMPSCALE[3], 0, 1, 1);
}

// Slot numbers outside the record: the vertex passes through unedited and
// nothing is written, and a set size above the record is held at its size.
TEST_F(VertexSubmission, EditOutsideTheRecordPassesThrough) {
  GLVERT3FENABLEEDIT = true;
  GLBEGIN(GL_POINTS);  // set size 0: the counter stays at 0
  GLVERTEX3F(1, 2, 3);
  EXPECT_EQ(rec().GLVERT3FCOUNT, 0);
  EXPECT_EQ(gl_record::calls().back().args, (Args{1, 2, 3}));
  expect_vec(rec().GLVERT3FOFFSET[0], 0, 0, 0);

  rec().GLVERT3FSETNUM = 20000;
  // The counter starts one below the last slot. The first vertex takes the last slot and the next
  // two stay there, so it ends holding (5, 6, 2).
  rec().GLVERT3FCOUNT = framework::kGlvert3fSlots - 1;
  GLBEGIN(GL_POINTS);
  for (int k = 0; k < 3; ++k) GLVERTEX3F(5, 6, float(k));
  EXPECT_EQ(rec().GLVERT3FCOUNT, framework::kGlvert3fSlots);
  expect_vec(rec().GLVERT3FOFFSET[framework::kGlvert3fSlots], 5, 6, 2);

  rec().GLVERT3FCOUNT = -4;  // set by an application: nothing to address
  GLVERTEX3F(7, 7, 7);
  EXPECT_EQ(gl_record::calls().back().args, (Args{7, 7, 7}));
}

// Suppression and editing are independent: nothing reaches GL, yet slot 1 still records the input
// and its result.
TEST_F(VertexSubmission, EditRecordsEvenWhenSuppressed) {
  GLVERT3FENABLEEDIT = true;
  GLVERT3FREMOVE = true;
  rec().GLVERT3FSETNUM = 2;
  GLBEGIN(GL_POINTS);
  GLVERTEX3F(1, 2, 3);
  GLEND();
  EXPECT_TRUE(gl_record::calls().empty());
  expect_vec(rec().GLVERT3FOFFSET[1], 1, 2, 3);
  expect_vec(rec().GLVERT3F[1], 1, 2, 3);
}

}  // namespace
