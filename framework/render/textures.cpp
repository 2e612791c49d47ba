#include "framework/render/textures.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdint>
#include <vector>

#include "platform/image/bitmap.h"
#include "platform/image/byte_reader.h"
#include "platform/image/dib_decoder.h"
#include "platform/image/file_bytes.h"

#ifndef GL_BGRA_EXT
#define GL_BGRA_EXT 0x80E1
#endif

unsigned int TEXTUREID2[framework::kTextureSlots] = {};
int GL_MIN_FILTER = GL_LINEAR;
int GL_MAG_FILTER = GL_LINEAR;

namespace {

bool valid_slot(int num) { return num >= 0 && num < framework::kTextureSlots; }

bool is_mipmap_filter(int filter) {
  return filter == GL_NEAREST_MIPMAP_NEAREST || filter == GL_LINEAR_MIPMAP_NEAREST ||
         filter == GL_NEAREST_MIPMAP_LINEAR || filter == GL_LINEAR_MIPMAP_LINEAR;
}

}  // namespace

int GETBMPDEPTH(const char* BMPFILE) {
  // Only the two headers are read, from an existing regular file (not a
  // directory, pipe or device); a file that cannot be read or ends inside
  // them counts as missing.
  std::vector<uint8_t> headers;
  if (platform::binary::read_file_start(BMPFILE, platform::dib::kBmpProbeBytes, &headers) !=
      platform::binary::FileStatus::kOk)
    return 0;
  return platform::dib::bmp_probe_depth(platform::binary::ByteReader(headers.data(), headers.size()));
}

void SWAPRGB(void* DATA, int SIZE) {
  if (!DATA) return;
  auto* bytes = static_cast<unsigned char*>(DATA);
  for (int i = 0; i < SIZE; ++i) {
    unsigned char* group = bytes + 3 * static_cast<size_t>(i);
    const unsigned char first = group[0];
    group[0] = group[2];
    group[2] = first;
  }
}

void ADDMIPMAPSTEXTURE(int FORMAT, int WIDTH, int HEIGHT, const void* BITS) {
  if (FORMAT == 24)
    gluBuild2DMipmaps(GL_TEXTURE_2D, 3, WIDTH, HEIGHT, GL_RGB, GL_UNSIGNED_BYTE, BITS);
  else if (FORMAT == 32)
    gluBuild2DMipmaps(GL_TEXTURE_2D, 4, WIDTH, HEIGHT, GL_BGRA_EXT, GL_UNSIGNED_BYTE, BITS);
}

void TEXTURELOADID(const char* BMPFILE, int NUM) {
  if (!valid_slot(NUM)) return;
  const int FORMAT = GETBMPDEPTH(BMPFILE);
  HANDLE image = LoadImageA(nullptr, BMPFILE, IMAGE_BITMAP, 0, 0,
                            LR_LOADFROMFILE | LR_LOADTRANSPARENT | LR_CREATEDIBSECTION);
  BITMAP bm = {};
  // Upload only what the loader actually decoded, at the depth the headers
  // announced; a damaged file leaves the slot with a texture without image.
  const bool loaded = image && GetObjectA(image, int(sizeof bm), &bm) == int(sizeof bm) &&
                      bm.bmBits && bm.bmBitsPixel == FORMAT;

  if (loaded && FORMAT == 24) {
    // Rows are padded to 4 bytes: swap each row's pixels, not the padding.
    auto* rows = static_cast<unsigned char*>(bm.bmBits);
    for (LONG y = 0; y < bm.bmHeight; ++y)
      SWAPRGB(rows + size_t(y) * size_t(bm.bmWidthBytes), bm.bmWidth);
  }

  glEnable(GL_TEXTURE_2D);
  glGenTextures(1, &TEXTUREID2[NUM]);
  glBindTexture(GL_TEXTURE_2D, TEXTUREID2[NUM]);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_MIN_FILTER);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_MAG_FILTER);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);

  if (loaded && (FORMAT == 24 || FORMAT == 32)) {
    if (FORMAT == 24)
      glTexImage2D(GL_TEXTURE_2D, 0, 3, bm.bmWidth, bm.bmHeight, 0, GL_RGB, GL_UNSIGNED_BYTE,
                   bm.bmBits);
    else
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, bm.bmWidth, bm.bmHeight, 0, GL_BGRA_EXT,
                   GL_UNSIGNED_BYTE, bm.bmBits);
    if (is_mipmap_filter(GL_MIN_FILTER))
      ADDMIPMAPSTEXTURE(FORMAT, bm.bmWidth, bm.bmHeight, bm.bmBits);
  }

  // Nothing refers to the decoded image after the upload.
  if (image) DeleteObject(static_cast<HGDIOBJ>(image));
}

void TEXTURESELECTID(int NUM) {
  if (!valid_slot(NUM)) return;
  glBindTexture(GL_TEXTURE_2D, TEXTUREID2[NUM]);
}

void TEXTUREON() { glEnable(GL_TEXTURE_2D); }

void TEXTUREOFF() { glDisable(GL_TEXTURE_2D); }
