// Regions: areas kept as y-x banded rectangle lists, built from rectangle
// descriptions and combined with the boolean operations.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <utility>

#include "platform/gdi/gdi.h"

namespace {

typedef std::pair<LONG, LONG> Span;  // [first, second) along x

// Inverted rectangles count as empty, as do zero-width and zero-height ones.
bool is_empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// Sorted, disjoint, non-touching spans from any list of spans.
std::vector<Span> merged(std::vector<Span> spans) {
  // After sorting by start, a span beginning at or before the last end joins it: [0,5) and [5,8)
  // become [0,8), and [2,4) is absorbed into [0,5).
  std::sort(spans.begin(), spans.end());
  std::vector<Span> out;
  for (const Span& s : spans) {
    if (!out.empty() && s.first <= out.back().second)
      out.back().second = std::max(out.back().second, s.second);
    else
      out.push_back(s);
  }
  return out;
}

// Any other mode, RGN_COPY included, keeps the first operand.
bool apply(int mode, bool in_a, bool in_b) {
  switch (mode) {
    case RGN_AND:
      return in_a && in_b;
    case RGN_OR:
      return in_a || in_b;
    case RGN_XOR:
      return in_a != in_b;
    case RGN_DIFF:
      return in_a && !in_b;
    default:
      return in_a;
  }
}

// The spans of `mode` applied to two merged span lists.
std::vector<Span> combine_spans(const std::vector<Span>& a, const std::vector<Span>& b, int mode) {
  // Cuts the line at every distinct edge of both lists; each piece lies wholly inside or outside
  // each list, so testing its left end decides it. For a = [0,10), b = [5,15) and RGN_AND the
  // pieces are [0,5), [5,10), [10,15), and only [5,10) is kept.
  std::vector<LONG> edges;
  edges.reserve(2 * (a.size() + b.size()));
  for (const Span& s : a) edges.insert(edges.end(), {s.first, s.second});
  for (const Span& s : b) edges.insert(edges.end(), {s.first, s.second});
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  std::vector<Span> out;
  size_t ia = 0, ib = 0;
  for (size_t i = 0; i + 1 < edges.size(); ++i) {
    const LONG x0 = edges[i], x1 = edges[i + 1];
    while (ia < a.size() && a[ia].second <= x0) ++ia;
    while (ib < b.size() && b[ib].second <= x0) ++ib;
    // Both lists are sorted and disjoint and x0 only rises, so once spans ending at or before x0
    // are skipped, the only span that can hold x0 is the current one.
    const bool in_a = ia < a.size() && a[ia].first <= x0;
    const bool in_b = ib < b.size() && b[ib].first <= x0;
    if (!apply(mode, in_a, in_b)) continue;
    // Kept pieces that meet are joined, so the output is itself merged.
    if (!out.empty() && out.back().second == x0)
      out.back().second = x1;
    else
      out.emplace_back(x0, x1);
  }
  return out;
}

// Walks the horizontal bands between consecutive top and bottom edges of a
// rectangle list, giving the merged spans of the rectangles covering each.
class BandWalker {
 public:
  // Empty rectangles are dropped and the rest sorted by top, the order in which spans() admits
  // them.
  explicit BandWalker(const std::vector<RECT>& rects) {
    for (const RECT& r : rects)
      if (!is_empty(r)) rects_.push_back(r);
    std::sort(rects_.begin(), rects_.end(),
              [](const RECT& p, const RECT& q) { return p.top < q.top; });
  }
  void edges(std::vector<LONG>* out) const {
    for (const RECT& r : rects_) out->insert(out->end(), {r.top, r.bottom});
  }
  // The spans over [top, bottom); bands must be asked for in rising order
  // and lie between consecutive edges.
  std::vector<Span> spans(LONG top, LONG bottom) {
    while (next_ < rects_.size() && rects_[next_].top <= top) active_.push_back(rects_[next_++]);
    // Rectangles that ended at or above the band's top leave the active set.
    active_.erase(std::remove_if(active_.begin(), active_.end(),
                                 [top](const RECT& r) { return r.bottom <= top; }),
                  active_.end());
    // Every bottom is an edge, so an active rectangle reaching past top reaches at least to bottom
    // and covers the whole band.
    std::vector<Span> out;
    for (const RECT& r : active_)
      if (r.bottom >= bottom) out.emplace_back(r.left, r.right);
    return merged(std::move(out));
  }

 private:
  std::vector<RECT> rects_;
  std::vector<RECT> active_;
  size_t next_ = 0;
};

// The banded rectangles of `a` op `b`.
std::vector<RECT> combine(const std::vector<RECT>& a, const std::vector<RECT>& b, int mode) {
  // Every top and bottom of both lists is an edge, so between two consecutive edges neither input
  // changes.
  BandWalker wa(a), wb(b);
  std::vector<LONG> edges;
  wa.edges(&edges);
  wb.edges(&edges);
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

  std::vector<RECT> out;
  size_t last_band = 0;  // index in `out` of the previous band's first rectangle
  bool have_band = false;
  for (size_t i = 0; i + 1 < edges.size(); ++i) {
    const LONG top = edges[i], bottom = edges[i + 1];
    const std::vector<Span> spans = combine_spans(wa.spans(top, bottom), wb.spans(top, bottom), mode);
    // An empty band is skipped; the next band then no longer touches the previous one and cannot
    // be merged across the gap.
    if (spans.empty()) continue;
    // A band touching the previous one with the same spans extends it.
    if (have_band && out[last_band].bottom == top && out.size() - last_band == spans.size()) {
      // The previous band is extended only when it ends exactly at this top and its spans match
      // these one by one.
      bool same = true;
      for (size_t k = 0; k < spans.size() && same; ++k)
        same = out[last_band + k].left == spans[k].first && out[last_band + k].right == spans[k].second;
      if (same) {
        // Stretching the previous band keeps equal neighbours as one band: two stacked rectangles
        // with the same left and right become one.
        for (size_t k = last_band; k < out.size(); ++k) out[k].bottom = bottom;
        continue;
      }
    }
    last_band = out.size();
    have_band = true;
    for (const Span& s : spans) out.push_back(RECT{s.first, top, s.second, bottom});
  }
  return out;
}

// Empty is NULLREGION, one rectangle SIMPLEREGION, more COMPLEXREGION.
int kind_of(const Region& r) {
  if (r.rects.empty()) return NULLREGION;
  return r.rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

HRGN make_region(std::vector<RECT> rects) {
  try {
    auto* r = new Region();
    r->rects = std::move(rects);
    return r;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

Region* platform::region_from_handle(const void* handle) {
  return platform::gdi_object_as<Region>(handle);
}

BOOL SetRect(RECT* rect, int left, int top, int right, int bottom) {
  if (rect == nullptr) return FALSE;
  *rect = RECT{left, top, right, bottom};
  return TRUE;
}

// Corners are reordered, so (10, 10, 0, 0) gives the same region as (0, 0, 10, 10); zero width or
// height gives an empty region.
HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  const RECT r{std::min(left, right), std::min(top, bottom), std::max(left, right),
               std::max(top, bottom)};
  return make_region(combine({r}, {}, RGN_OR));
}

HRGN ExtCreateRegion(const XFORM* transform, DWORD count, const RGNDATA* data) {
  if (transform != nullptr || data == nullptr || count < sizeof(RGNDATAHEADER)) return nullptr;
  RGNDATAHEADER header;
  // Copied out so the header's fields are read without depending on how the caller's bytes are
  // aligned.
  std::memcpy(&header, data, sizeof header);
  if (header.dwSize != sizeof(RGNDATAHEADER) || header.iType != RDH_RECTANGLES) return nullptr;
  // Counts whole 16-byte rectangles in the bytes after the header; count is at least 32 here, so
  // the subtraction cannot wrap.
  const uint64_t room = (uint64_t(count) - header.dwSize) / sizeof(RECT);
  if (header.nCount > room) return nullptr;
  std::vector<RECT> rects;
  try {
    rects.resize(header.nCount);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  // Skipped for zero rectangles, when the vector may have no storage to copy into.
  if (header.nCount)
    std::memcpy(rects.data(), reinterpret_cast<const BYTE*>(data) + header.dwSize,
                size_t(header.nCount) * sizeof(RECT));
  // Combining with an empty list turns an unordered or overlapping list into the banded form.
  return make_region(combine(rects, {}, RGN_OR));
}

int CombineRgn(HRGN dst, HRGN src1, HRGN src2, int mode) {
  Region* d = platform::region_from_handle(dst);
  const Region* a = platform::region_from_handle(src1);
  if (d == nullptr || a == nullptr || mode < RGN_AND || mode > RGN_COPY) return RGN_ERROR;
  // RGN_COPY never looks at src2, so any value is accepted there.
  if (mode == RGN_COPY) {
    d->rects = a->rects;
    return kind_of(*d);
  }
  const Region* b = platform::region_from_handle(src2);
  if (b == nullptr) return RGN_ERROR;
  try {
    // combine builds a new list before it is assigned, so dst may be one of the sources; on
    // allocation failure dst keeps its old rectangles.
    d->rects = combine(a->rects, b->rects, mode);
  } catch (const std::bad_alloc&) {
    return RGN_ERROR;
  }
  return kind_of(*d);
}

BOOL PtInRegion(HRGN region, int x, int y) {
  const Region* r = platform::region_from_handle(region);
  if (r == nullptr) return FALSE;
  // Bands rise with the list: the first rectangle ending below y starts the
  // only band that can hold it.
  auto it = std::partition_point(r->rects.begin(), r->rects.end(),
                                 [y](const RECT& rect) { return rect.bottom <= y; });
  // A band's rectangles are sorted by left; meeting one that starts right of x means x lies in a
  // gap.
  for (; it != r->rects.end() && it->top <= y; ++it) {
    if (x < it->left) return FALSE;
    if (x < it->right) return TRUE;
  }
  return FALSE;
}

int GetRgnBox(HRGN region, RECT* box) {
  const Region* r = platform::region_from_handle(region);
  if (r == nullptr || box == nullptr) return RGN_ERROR;
  // An empty region reports an all-zero box.
  if (r->rects.empty()) {
    *box = RECT{0, 0, 0, 0};
    return NULLREGION;
  }
  // Bands are sorted by top, so the first rectangle gives the top and the last the bottom; left
  // and right need a scan of every rectangle.
  RECT b = r->rects.front();
  for (const RECT& rect : r->rects) {
    b.left = std::min(b.left, rect.left);
    b.right = std::max(b.right, rect.right);
  }
  b.bottom = r->rects.back().bottom;
  *box = b;
  return kind_of(*r);
}
