// Little-endian reading over a span of bytes that never reads past its end.
// Plain C++; shared by every parser of untrusted files in the platform layer.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::binary {

// A cursor over [data, data + size). A read that would run past the end
// returns 0, reads nothing and marks the reader truncated; the mark stays,
// so a parser may read a whole record and check ok() once.
class ByteReader {
 public:
  ByteReader() = default;
  ByteReader(const uint8_t* data, size_t size) : data_(data), size_(data ? size : 0) {}

  size_t size() const { return size_; }
  size_t position() const { return pos_; }
  size_t remaining() const { return size_ - pos_; }
  bool ok() const { return !truncated_; }
  const uint8_t* data() const { return data_; }

  // Whether `count` bytes from `offset` lie inside the span.
  bool contains(uint64_t offset, uint64_t count) const {
    return offset <= size_ && count <= size_ - offset;
  }

  bool seek(uint64_t offset) {
    if (offset > size_) return fail();
    pos_ = size_t(offset);
    return true;
  }
  bool skip(uint64_t count) { return contains(pos_, count) ? seek(pos_ + count) : fail(); }

  uint8_t u8() { return uint8_t(take(1)); }
  uint16_t u16() { return uint16_t(take(2)); }
  uint32_t u32() { return uint32_t(take(4)); }
  int32_t s32() { return int32_t(u32()); }

  // Reads at an offset from the start without moving the cursor.
  uint8_t u8_at(uint64_t offset) { return uint8_t(peek(offset, 1)); }
  uint16_t u16_at(uint64_t offset) { return uint16_t(peek(offset, 2)); }
  uint32_t u32_at(uint64_t offset) { return uint32_t(peek(offset, 4)); }
  int32_t s32_at(uint64_t offset) { return int32_t(u32_at(offset)); }

  // `count` bytes from `offset` as a reader of their own, or an empty,
  // truncated reader (and this one marked) when they are not all there.
  ByteReader span(uint64_t offset, uint64_t count) {
    if (!contains(offset, count)) {
      fail();
      ByteReader none;
      none.truncated_ = true;
      return none;
    }
    return ByteReader(data_ + offset, size_t(count));
  }

 private:
  bool fail() {
    truncated_ = true;
    return false;
  }

  uint32_t peek(uint64_t offset, int count) {
    if (!contains(offset, uint64_t(count))) return uint32_t(fail());
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = (value << 8) | data_[offset + size_t(i)];
    return value;
  }

  uint32_t take(int count) {
    if (!contains(pos_, uint64_t(count))) return uint32_t(fail());
    const uint32_t value = peek(pos_, count);
    pos_ += size_t(count);
    return value;
  }

  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t pos_ = 0;
  bool truncated_ = false;
};

}  // namespace platform::binary
