#include "framework/window/image_buttons.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

std::string BMPTYPE;
void (*framework::region_request_observer)(DWORD, DWORD) = nullptr;

namespace {

// Property names of a button window.
constexpr const char* kNormalBitmapProperty = "NORMALBITMAP";
constexpr const char* kHoverBitmapProperty = "HOVERBITMAP";
constexpr const char* kPressBitmapProperty = "PRESSBITMAP";
constexpr const char* kHoverModeProperty = "HOVERMODEBYTE";
constexpr const char* kHoverRegionProperty = "HOVERBUTTONREGION";

// A logical palette of 256 entries, laid out as LOGPALETTE.
struct LogPalette256 {
  WORD palVersion;
  WORD palNumEntries;
  PALETTEENTRY palPalEntry[256];
};

// ---- the rectangle buffer of BITMAPTOREGION -----------------------------------
// RGNDATA layout: the 32-byte header, then room for `capacity` rectangles.
class RectangleBuffer {
 public:
  explicit RectangleBuffer(DWORD capacity) { resize(capacity); }

  void resize(DWORD capacity) {
    capacity_ = capacity;
    bytes_.resize(sizeof(RGNDATAHEADER) + size_t(capacity) * sizeof(RECT));
  }
  DWORD capacity() const { return capacity_; }
  DWORD byte_size() const { return DWORD(bytes_.size()); }

  RGNDATAHEADER header() const {
    RGNDATAHEADER h;
    std::memcpy(&h, bytes_.data(), sizeof h);
    return h;
  }
  void set_header(const RGNDATAHEADER& h) { std::memcpy(bytes_.data(), &h, sizeof h); }
  void set_rect(DWORD slot, const RECT& r) {
    std::memcpy(bytes_.data() + sizeof(RGNDATAHEADER) + size_t(slot) * sizeof(RECT), &r, sizeof r);
  }
  const RGNDATA* data() const { return reinterpret_cast<const RGNDATA*>(bytes_.data()); }

 private:
  DWORD capacity_ = 0;
  std::vector<BYTE> bytes_;
};

constexpr RECT kEmptyBound{2147483647, 2147483647, 0, 0};

// Makes a region of the rectangles gathered and merges it into `result`.
void merge_region(const RectangleBuffer& buffer, HRGN& result) {
  if (framework::region_request_observer)
    framework::region_request_observer(buffer.header().nCount, buffer.byte_size());
  HRGN part = ExtCreateRegion(nullptr, buffer.byte_size(), buffer.data());
  if (result == nullptr) {
    result = part;
  } else {
    CombineRgn(result, result, part, RGN_OR);
    DeleteObject(part);
  }
}

// ---- handles released on every path ------------------------------------------
struct ObjectRelease {
  void operator()(GdiObject* o) const { DeleteObject(o); }
};
struct DcRelease {
  void operator()(DeviceContext* dc) const { DeleteDC(dc); }
};
// A bitmap, palette or region owned here until released or handed on.
template <class Handle>
using GdiHandle = std::unique_ptr<std::remove_pointer_t<Handle>, ObjectRelease>;
using MemoryDc = std::unique_ptr<DeviceContext, DcRelease>;

// An object selected into a device context for a scope; the previous one
// goes back in when the scope ends.
class Selection {
 public:
  Selection(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
  ~Selection() { SelectObject(dc_, previous_); }
  Selection(const Selection&) = delete;
  Selection& operator=(const Selection&) = delete;

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

// The transparent range of one channel: [value, value + tolerance], capped
// at 255, not centred on the value.
struct ChannelRange {
  int low, high;
  ChannelRange(DWORD colour, int byte, BYTE tolerance)
      : low(int((colour >> (8 * byte)) & 0xFF)), high(std::min(low + int(tolerance), 255)) {}
  bool holds(int v) const { return v >= low && v <= high; }
};

// The outline of the image selected into `source` (`width` by `height`):
// the image is first copied into a 32-bit section, whatever its depth, and
// its rows are read top to bottom as runs of pixels outside the key colour's
// range. Null when the memory context or the section cannot be made.
HRGN region_of_image(HDC source, int width, int height, DWORD TRANSCOLOR, BYTE TOLERANCE) {
  const MemoryDc MEMDC(CreateCompatibleDC(nullptr));
  if (!MEMDC) return nullptr;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;  // positive: rows bottom-up
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const GdiHandle<HBITMAP> HBM32(
      CreateDIBSection(MEMDC.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!HBM32) return nullptr;
  const Selection into_section(MEMDC.get(), HBM32.get());
  BitBlt(MEMDC.get(), 0, 0, width, height, source, 0, 0, SRCCOPY);

  BITMAP BM32{};
  GetObjectA(HBM32.get(), sizeof BM32, &BM32);
  if (BM32.bmWidthBytes % 4 != 0) BM32.bmWidthBytes += 4 - BM32.bmWidthBytes % 4;

  HRGN RSLT = nullptr;
  DWORD MAXRECTS = ALLOC_UNIT;
  RectangleBuffer buffer(MAXRECTS);
  RGNDATAHEADER header{sizeof(RGNDATAHEADER), RDH_RECTANGLES, 0, 0, kEmptyBound};
  buffer.set_header(header);

  const ChannelRange red(TRANSCOLOR, 0, TOLERANCE), green(TRANSCOLOR, 1, TOLERANCE),
      blue(TRANSCOLOR, 2, TOLERANCE);

  // The top image row is the last one in memory.
  const BYTE* P32 = static_cast<const BYTE*>(BM32.bmBits) +
                    ptrdiff_t(BM32.bmHeight - 1) * BM32.bmWidthBytes;
  for (int Y = 0; Y < height; ++Y) {
    for (int X = 0; X < width;) {
      const int X0 = X;
      while (X < width) {
        // 0x00RRGGBB, stored blue first.
        const BYTE* p = P32 + 4 * ptrdiff_t(X);
        if (red.holds(p[2]) && green.holds(p[1]) && blue.holds(p[0])) break;
        ++X;
      }
      if (X > X0) {
        if (header.nCount >= MAXRECTS) {
          MAXRECTS += ALLOC_UNIT;
          buffer.resize(MAXRECTS);
        }
        RECT run;
        SetRect(&run, X0, Y, X, Y + 1);
        buffer.set_rect(header.nCount, run);
        RECT& bound = header.rcBound;
        bound.left = std::min<LONG>(bound.left, X0);
        bound.top = std::min<LONG>(bound.top, Y);
        bound.right = std::max<LONG>(bound.right, X);
        bound.bottom = std::max<LONG>(bound.bottom, Y + 1);
        ++header.nCount;
        buffer.set_header(header);
        if (header.nCount == framework::kRegionRequestRects) {
          merge_region(buffer, RSLT);
          header.nCount = 0;
          header.rcBound = kEmptyBound;
          buffer.set_header(header);
        }
      }
      ++X;  // past the transparent pixel that ended the run
    }
    P32 -= BM32.bmWidthBytes;
  }
  merge_region(buffer, RSLT);
  return RSLT;
}

// ---- per-button data ---------------------------------------------------------------
int button_state(HWND wnd) {
  return int(reinterpret_cast<uintptr_t>(GetPropA(wnd, kHoverModeProperty)));
}

void set_button_state(HWND wnd, int state) {
  SetPropA(wnd, kHoverModeProperty, reinterpret_cast<HANDLE>(uintptr_t(state)));
}

// Loads one state image into a memory device context with its palette
// selected and realised; null when the image cannot be loaded (the button
// then paints nothing in that state).
HDC load_state_image(const std::string& file, HBITMAP* bitmap_out = nullptr) {
  HPALETTE pal = nullptr;
  GdiHandle<HBITMAP> bitmap(LOADBMPFROMFILE(file.c_str(), &pal));
  if (!bitmap) return nullptr;
  GdiHandle<HPALETTE> palette(pal);
  MemoryDc dc(CreateCompatibleDC(nullptr));
  if (!dc) return nullptr;
  SelectObject(dc.get(), bitmap.get());
  SelectPalette(dc.get(), pal, FALSE);
  RealizePalette(dc.get());
  // From here the context holds the bitmap and the palette; the button's
  // destruction releases all three.
  if (bitmap_out) *bitmap_out = bitmap.get();
  bitmap.release();
  palette.release();
  return dc.release();
}

// Releases a state's memory device context with the bitmap and palette
// selected into it, and removes the property.
void release_state_image(HWND wnd, const char* property) {
  HDC dc = static_cast<HDC>(GetPropA(wnd, property));
  if (dc != nullptr) {
    HGDIOBJ bitmap = GetCurrentObject(dc, OBJ_BITMAP);
    HGDIOBJ palette = GetCurrentObject(dc, OBJ_PAL);
    DeleteDC(dc);
    DeleteObject(bitmap);  // stock objects are refused, as they should be
    DeleteObject(palette);
  }
  RemovePropA(wnd, property);
}

// Where the client area of a framed, captioned parent starts inside its
// outer rectangle: a 3-pixel frame, and below the frame a 16-pixel caption.
// A button is created at a position measured from the parent's outer
// corner, as an application lays its buttons out against the whole window;
// on creation it is moved up and left by these amounts into the client area.
constexpr int kParentFrameLeft = 3;
constexpr int kParentFrameTop = 19;

void on_create(HWND wnd) {
  const std::string normal = BMPTYPE + "N" + ".BMP";
  HBITMAP normal_bitmap = nullptr;
  HDC normal_dc = load_state_image(normal, &normal_bitmap);
  // A missing normal image gives a button of 0 by 0 pixels.
  BITMAP bm{};
  if (normal_bitmap) GetObjectA(normal_bitmap, sizeof bm, &bm);

  RECT r{}, r1{};
  GetWindowRect(wnd, &r);
  GetWindowRect(GetParent(wnd), &r1);
  MoveWindow(wnd, r.left - r1.left - kParentFrameLeft, r.top - r1.top - kParentFrameTop,
             bm.bmWidth, bm.bmHeight, FALSE);

  if (normal_dc) SetPropA(wnd, kNormalBitmapProperty, normal_dc);
  if (HDC dc = load_state_image(BMPTYPE + "H" + ".BMP")) SetPropA(wnd, kHoverBitmapProperty, dc);
  if (HDC dc = load_state_image(BMPTYPE + "P" + ".BMP")) SetPropA(wnd, kPressBitmapProperty, dc);
  set_button_state(wnd, framework::kButtonNormal);

  // The outline comes from the normal image already loaded into its memory
  // context: what BITMAPTOREGION would make of the same file, without
  // reading and decoding the file again for each of the two regions.
  if (normal_dc == nullptr) return;
  const auto outline = [&] {
    return region_of_image(normal_dc, bm.bmWidth, bm.bmHeight, framework::kButtonKeyColour,
                           framework::kButtonKeyTolerance);
  };
  if (HRGN rgn = outline()) {
    // The window owns its region from here on; hit-testing uses a second one.
    SetWindowRgn(wnd, rgn, FALSE);
    if (HRGN hit = outline()) SetPropA(wnd, kHoverRegionProperty, hit);
  }
}

void on_destroy(HWND wnd) {
  RemovePropA(wnd, kHoverModeProperty);
  if (HANDLE rgn = GetPropA(wnd, kHoverRegionProperty)) DeleteObject(static_cast<HRGN>(rgn));
  RemovePropA(wnd, kHoverRegionProperty);
  release_state_image(wnd, kPressBitmapProperty);
  release_state_image(wnd, kHoverBitmapProperty);
  release_state_image(wnd, kNormalBitmapProperty);
}

void on_paint(HWND wnd) {
  RECT r{};
  GetWindowRect(wnd, &r);
  HDC source = nullptr;
  switch (button_state(wnd)) {
    case framework::kButtonNormal:
      source = static_cast<HDC>(GetPropA(wnd, kNormalBitmapProperty));
      break;
    case framework::kButtonHover:
      source = static_cast<HDC>(GetPropA(wnd, kHoverBitmapProperty));
      break;
    case framework::kButtonPressed:
      source = static_cast<HDC>(GetPropA(wnd, kPressBitmapProperty));
      break;
    default:
      break;
  }
  // The paint is begun and ended even with no image to show, so the window
  // is validated and the request does not come back at once.
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(wnd, &ps);
  if (source != nullptr && dc != nullptr)
    BitBlt(dc, 0, 0, r.right - r.left, r.bottom - r.top, source, 0, 0, SRCCOPY);
  EndPaint(wnd, &ps);
}

void on_mouse_move(HWND wnd, WPARAM wparam, LPARAM lparam) {
  HRGN rgn = static_cast<HRGN>(GetPropA(wnd, kHoverRegionProperty));
  const int state = button_state(wnd);
  if (rgn == nullptr || state == 0) return;
  const int x = platform::lparam_x(lparam);
  const int y = platform::lparam_y(lparam);
  if (PtInRegion(rgn, x, y)) {
    if (state != framework::kButtonNormal) return;
    set_button_state(wnd, (wparam & (MK_LBUTTON | MK_RBUTTON)) ? framework::kButtonPressed
                                                               : framework::kButtonHover);
    // Holding the capture lets the button see the move that leaves it.
    SetCapture(wnd);
    InvalidateRect(wnd, nullptr, FALSE);
  } else {
    set_button_state(wnd, framework::kButtonNormal);
    ReleaseCapture();
    InvalidateRect(wnd, nullptr, FALSE);
  }
}

}  // namespace

HBITMAP LOADBMPFROMFILE(const char* FILENAME, HPALETTE* PAL) {
  HANDLE loaded = LoadImageA(GetModuleHandleA(nullptr), FILENAME, IMAGE_BITMAP, 0, 0,
                             LR_LOADFROMFILE | LR_CREATEDIBSECTION);
  HBITMAP bitmap = platform::bitmap_from_handle(loaded);
  if (bitmap == nullptr) return nullptr;
  BITMAP bm{};
  GetObjectA(bitmap, sizeof bm, &bm);
  HPALETTE pal = nullptr;
  if (int(bm.bmPlanes) * int(bm.bmBitsPixel) > 8) {
    HDC screen = GetDC(nullptr);
    pal = CreateHalftonePalette(screen);
    ReleaseDC(nullptr, screen);
  } else {
    const MemoryDc dc(CreateCompatibleDC(nullptr));
    RGBQUAD table[256] = {};  // entries past the image's colour table stay zero
    {
      const Selection with_bitmap(dc.get(), bitmap);
      GetDIBColorTable(dc.get(), 0, 256, table);
    }
    LogPalette256 lp{};
    lp.palVersion = PALETTE_VERSION;
    lp.palNumEntries = 256;
    for (int i = 0; i < 256; ++i)
      lp.palPalEntry[i] = PALETTEENTRY{table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0};
    pal = CreatePalette(reinterpret_cast<const LOGPALETTE*>(&lp));
  }
  if (PAL)
    *PAL = pal;
  else
    DeleteObject(pal);
  return bitmap;
}

HRGN BITMAPTOREGION(const char* BMPNAME, DWORD TRANSCOLOR, BYTE TOLERANCE) {
  HPALETTE PAL = nullptr;
  const GdiHandle<HBITMAP> INBMP(LOADBMPFROMFILE(BMPNAME, &PAL));
  if (!INBMP) return nullptr;
  const GdiHandle<HPALETTE> palette(PAL);
  const MemoryDc TEMPDC(CreateCompatibleDC(nullptr));
  if (!TEMPDC) return nullptr;
  BITMAP BM{};
  GetObjectA(INBMP.get(), sizeof BM, &BM);
  // The source of the copy: the image with its palette as background.
  const Selection with_bitmap(TEMPDC.get(), INBMP.get());
  HPALETTE OLDPAL = SelectPalette(TEMPDC.get(), PAL, TRUE);
  RealizePalette(TEMPDC.get());
  HRGN RSLT = region_of_image(TEMPDC.get(), BM.bmWidth, BM.bmHeight, TRANSCOLOR, TOLERANCE);
  SelectPalette(TEMPDC.get(), OLDPAL, FALSE);
  return RSLT;
}

LRESULT HOVERBUTTONHANDLER(HWND WND, UINT IMSG, WPARAM wparam, LPARAM lparam) {
  switch (IMSG) {
    case WM_CREATE:
      on_create(WND);
      return 0;
    case WM_DESTROY:
      on_destroy(WND);
      return 0;
    case WM_PAINT:
      on_paint(WND);
      return 0;
    case WM_MOUSEMOVE:
      on_mouse_move(WND, wparam, lparam);
      return 0;
    case WM_LBUTTONDOWN:
      SetCapture(WND);
      set_button_state(WND, framework::kButtonPressed);
      InvalidateRect(WND, nullptr, FALSE);
      return 0;
    case WM_LBUTTONUP:
      if (button_state(WND) == framework::kButtonPressed)
        PostMessageA(GetParent(WND), WM_COMMAND, WPARAM(GetDlgCtrlID(WND)) & 0xFFFF, 0);
      set_button_state(WND, framework::kButtonNormal);
      ReleaseCapture();
      InvalidateRect(WND, nullptr, FALSE);
      return 0;
    default:
      return DefWindowProcA(WND, IMSG, wparam, lparam);
  }
}
