// The bounded byte reader, the capped file read and the bitmap decoder that
// the BMP, cursor and icon readers share.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "platform/image/byte_reader.h"
#include "platform/image/cursor_file.h"
#include "platform/image/dib_decoder.h"
#include "platform/image/file_bytes.h"
#include "tests/support/cursor_builder.h"
#include "tests/support/bmp_builder.h"
#include "tests/support/unprivileged.h"

using platform::binary::ByteReader;
using platform::binary::FileStatus;

namespace {

TEST(ByteReader, ReadsLittleEndianAndStopsAtTheEnd) {
  const uint8_t bytes[] = {0x01, 0x02, 0x03, 0x04, 0xFE, 0xFF, 0xFF, 0xFF, 0xAA};
  ByteReader r(bytes, sizeof bytes);
  EXPECT_EQ(r.u16(), 0x0201);
  EXPECT_EQ(r.u16_at(2), 0x0403);  // does not move the cursor
  EXPECT_EQ(r.position(), 2u);
  EXPECT_EQ(r.u16(), 0x0403);
  EXPECT_EQ(r.s32(), -2);
  EXPECT_EQ(r.u32_at(0), 0x04030201u);
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.remaining(), 1u);

  // Four bytes wanted, one left: nothing is read, the reader stays put and
  // remembers the truncation; a read that fits still works afterwards.
  EXPECT_EQ(r.u32(), 0u);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.position(), 8u);
  EXPECT_EQ(r.u8(), 0xAA);
  EXPECT_FALSE(r.ok()) << "the mark stays";
}

TEST(ByteReader, OffsetsAndSpansAreCheckedWithoutOverflow) {
  const uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  const struct {
    const char* name;
    uint64_t offset, count;
    bool inside;
  } cases[] = {
      {"whole", 0, 8, true},           {"empty at the end", 8, 0, true},
      {"tail", 5, 3, true},            {"one past", 5, 4, false},
      {"offset past the end", 9, 0, false},
      {"count wraps around", 4, UINT64_MAX - 2, false},
      {"offset wraps around", UINT64_MAX, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ByteReader r(bytes, sizeof bytes);
    EXPECT_EQ(r.contains(c.offset, c.count), c.inside);
    const ByteReader part = r.span(c.offset, c.count);
    EXPECT_EQ(r.ok(), c.inside);
    EXPECT_EQ(part.ok(), c.inside);
    EXPECT_EQ(part.size(), c.inside ? c.count : 0u);
    if (c.inside && c.count) {
      EXPECT_EQ(part.data(), bytes + c.offset);
    }
  }
  ByteReader r(bytes, sizeof bytes);
  EXPECT_EQ(r.u32_at(5), 0u);
  EXPECT_FALSE(r.ok());
  ByteReader nothing(nullptr, 100);  // no bytes, whatever the size says
  EXPECT_EQ(nothing.size(), 0u);
  EXPECT_EQ(nothing.u8(), 0);
  EXPECT_FALSE(nothing.ok());
}

TEST(FileBytes, ReadsRegularFilesUpToTheLimitAndSaysWhyNot) {
  bmp_builder::TempDir dir;
  const std::vector<uint8_t> ten = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  const std::string file = dir.write("ten", ten);
  const std::string empty = dir.write("empty", {});
  const std::string fifo = dir.path() + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

  const struct {
    const char* name;
    std::string path;
    uint64_t limit;
    FileStatus status;
    size_t bytes;
  } cases[] = {
      {"whole file", file, 100, FileStatus::kOk, 10},
      {"exactly the limit", file, 10, FileStatus::kOk, 10},
      {"one byte over", file, 9, FileStatus::kTooLarge, 0},
      {"empty file", empty, 0, FileStatus::kOk, 0},
      {"missing", dir.path() + "/missing", 100, FileStatus::kMissing, 0},
      {"under a file", file + "/x", 100, FileStatus::kMissing, 0},
      {"no name", "", 100, FileStatus::kMissing, 0},
      {"directory", dir.path(), 100, FileStatus::kNotAFile, 0},
      {"pipe without a writer (must not wait)", fifo, 100, FileStatus::kNotAFile, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> out = {42};
    EXPECT_EQ(platform::binary::read_file_bytes(c.path.c_str(), c.limit, &out), c.status);
    EXPECT_EQ(out.size(), c.bytes);
    if (c.status == FileStatus::kOk) {
      EXPECT_EQ(out, std::vector<uint8_t>(ten.begin(), ten.begin() + long(c.bytes)));
    }
  }
  std::vector<uint8_t> out;
  EXPECT_EQ(platform::binary::read_file_bytes(nullptr, 100, &out), FileStatus::kMissing);

  // The start of a file: fewer bytes when the file is shorter.
  EXPECT_EQ(platform::binary::read_file_start(file.c_str(), 4, &out), FileStatus::kOk);
  EXPECT_EQ(out, (std::vector<uint8_t>{0, 1, 2, 3}));
  EXPECT_EQ(platform::binary::read_file_start(file.c_str(), 54, &out), FileStatus::kOk);
  EXPECT_EQ(out, ten);
  EXPECT_EQ(platform::binary::read_file_start(dir.path().c_str(), 4, &out), FileStatus::kNotAFile);
  EXPECT_TRUE(out.empty());
  std::remove(fifo.c_str());

  // Every failure has a message of its own.
  std::set<std::string> messages;
  for (FileStatus s : {FileStatus::kOk, FileStatus::kMissing, FileStatus::kNotAFile,
                       FileStatus::kUnreadable, FileStatus::kTooLarge, FileStatus::kOutOfMemory})
    messages.insert(platform::binary::describe(s));
  EXPECT_EQ(messages.size(), 6u);
}

TEST(FileBytes, UnreadableFileIsReportedAsSuch) {
  as_unprivileged_user([] {
    bmp_builder::TempDir dir;
    const std::string file = dir.write("locked", {1, 2, 3});
    ASSERT_EQ(chmod(file.c_str(), 0), 0);
    std::vector<uint8_t> out;
    EXPECT_EQ(platform::binary::read_file_bytes(file.c_str(), 100, &out), FileStatus::kUnreadable);
  });
}

TEST(CursorFile, FourBitImagesAndTheOneMebibyteLimit) {
  // 4 bits per pixel reads two pixels a byte, high nibble first.
  const auto file = cursor_builder::cursor_file({{32, 32, 4, 3, 5}});
  CursorImage c;
  ASSERT_TRUE(platform::cursor::decode_cursor_file(file.data(), file.size(), &c));
  EXPECT_EQ(c.argb[0], 0xFFFFFFFFu);
  EXPECT_EQ(c.argb[1], 0xFFFFFFFFu);
  EXPECT_EQ(c.argb[8], 0xFF000000u);
  EXPECT_EQ(c.argb[20 * 32 + 20], 0u);

  // Trailing bytes do not matter, up to the loader's limit of 1 MiB.
  bmp_builder::TempDir dir;
  std::vector<uint8_t> padded = file;
  padded.resize(size_t(1) << 20, 0);
  CursorImage loaded;
  EXPECT_TRUE(platform::cursor::load_cursor_file(dir.write("limit.cur", padded), &loaded));
  EXPECT_EQ(loaded.argb, c.argb);
  padded.push_back(0);
  EXPECT_FALSE(platform::cursor::load_cursor_file(dir.write("over.cur", padded), &loaded));
}

// The same information header and rows, inside a BMP file and as an icon
// image (double height, AND mask after the rows), decode to the same
// pixels; each kind refuses what only the other allows.
TEST(DibDecoder, OneDecoderForBmpFilesAndIconImages) {
  const std::vector<uint8_t> rows = {0x10, 0x20, 0x30, 0, 0x40, 0x50, 0x60, 0};  // 1 x 2, 24 bits
  std::vector<uint8_t> icon(40, 0);
  cursor_builder::put32(icon, 0, 40);
  cursor_builder::put32(icon, 4, 1);
  cursor_builder::put32(icon, 8, 4);  // two rows of colour, two of mask
  cursor_builder::put16(icon, 12, 1);
  cursor_builder::put16(icon, 14, 24);
  icon.insert(icon.end(), rows.begin(), rows.end());
  const std::vector<uint8_t> mask = {0x80, 0, 0, 0, 0, 0, 0, 0};  // bottom row see-through
  icon.insert(icon.end(), mask.begin(), mask.end());

  platform::dib::Image as_icon;
  ASSERT_TRUE(platform::dib::decode(ByteReader(icon.data(), icon.size()), 0,
                                    platform::dib::kPixelsFollowTable,
                                    platform::dib::kIconImageRules, &as_icon));
  const std::vector<uint8_t> bmp =
      bmp_builder::build(bmp_builder::bmp_desc(40, 1, 2, 24, 0, {{0x10, 0x20, 0x30}, {0x40, 0x50, 0x60}}));
  platform::dib::Image as_bmp;
  ASSERT_TRUE(platform::dib::decode_bmp_file(ByteReader(bmp.data(), bmp.size()), &as_bmp));

  for (const platform::dib::Image* image : {&as_icon, &as_bmp}) {
    EXPECT_EQ(image->width, 1);
    EXPECT_EQ(image->height, 2);
    const RGBQUAD top = platform::dib::pixel_in_row(ByteReader(image->row(0), 4), 0, 24, nullptr, 0,
                                                    image->masks);
    EXPECT_EQ(top.rgbBlue, 0x40);
    EXPECT_EQ(top.rgbRed, 0x60);
  }
  EXPECT_FALSE(as_icon.masked(0, 0));
  EXPECT_TRUE(as_icon.masked(0, 1));
  EXPECT_FALSE(as_bmp.masked(0, 1)) << "a BMP file has no mask";

  // An icon image may not be top-down, 16-bit or more than 256 wide; a BMP
  // file may. A BMP file only knows its own header sizes.
  const struct {
    const char* name;
    size_t at;
    uint32_t value;
    bool bytes16;
  } icon_only[] = {{"top-down", 8, uint32_t(-4), false},
                   {"16 bits", 14, 16, true},
                   {"257 wide", 4, 257, false}};
  for (const auto& c : icon_only) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bad = icon;
    if (c.bytes16)
      cursor_builder::put16(bad, c.at, uint16_t(c.value));
    else
      cursor_builder::put32(bad, c.at, c.value);
    bad.resize(bad.size() + 4096, 0);  // room for whatever the change asks for
    platform::dib::Image out;
    EXPECT_FALSE(platform::dib::decode(ByteReader(bad.data(), bad.size()), 0,
                                       platform::dib::kPixelsFollowTable,
                                       platform::dib::kIconImageRules, &out));
  }
  std::vector<uint8_t> bigger = icon;
  cursor_builder::put32(bigger, 0, 44);  // a 44-byte header is fine in an icon
  bigger.insert(bigger.begin() + 40, 4, 0);
  platform::dib::Image out;
  EXPECT_TRUE(platform::dib::decode(ByteReader(bigger.data(), bigger.size()), 0,
                                    platform::dib::kPixelsFollowTable,
                                    platform::dib::kIconImageRules, &out));
  EXPECT_FALSE(platform::dib::decode(ByteReader(bigger.data(), bigger.size()), 0, 44,
                                     platform::dib::kBmpFileRules, &out));
}

}  // namespace
