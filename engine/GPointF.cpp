/*
 * Works out sines of whole degrees from one table, turns points, crosses lines, tests points
 * against turned rectangles and convex polygons, and fills a point list that allocates once.
 * PointInRotatedRect uses Rotate to bring a point into the rectangle's own frame.
 */
#include "engine/GPointF.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>

namespace {

const std::array<float, 360>& SineTable() {
  // Built on first use; every later call shares it.
  static const std::array<float, 360> table = [] {
    std::array<float, 360> t{};
    for (int d = 0; d < 360; ++d) t[static_cast<size_t>(d)] = static_cast<float>(std::sin(d * 3.14159265358979323846 / 180.0));
    return t;
  }();
  return table;
}

// Negative angles wrap too, rather than reading before the table.
int Wrap(int degrees) { return ((degrees % 360) + 360) % 360; }

}  // namespace

float SinDeg(int degrees) { return SineTable()[static_cast<size_t>(Wrap(degrees))]; }

// cos d equals sin (d + 90). Wrapping first keeps the sum within 0..449, so it cannot overflow:
// 300 gives 390, then 30, and sin 30 = 0.5 = cos 300.
float CosDeg(int degrees) { return SineTable()[static_cast<size_t>(Wrap(Wrap(degrees) + 90))]; }

void GPointF::Rotate(int degrees) {
  if (degrees == 0) return;
  const float s = SinDeg(degrees);
  const float c = CosDeg(degrees);
  // Both results come from the old x and y, so neither is stored early; (1, 0) turned by 90
  // becomes (0, -1).
  const float nx = x * c + y * s;
  const float ny = y * c - x * s;
  x = nx;
  y = ny;
}

float GPointF::Length() const { return std::sqrt(x * x + y * y); }

float GPointF::DotAlong(const GPointF& vector) const { return (x * vector.x + y * vector.y) / vector.Length(); }

int LineIntersection(const GPointF& a1, const GPointF& a2, const GPointF& b1, const GPointF& b2, GPointF& out) {
  const bool aVertical = a1.x == a2.x;
  const bool bVertical = b1.x == b2.x;
  if (aVertical && bVertical) return 0;
  if (aVertical || bVertical) {
    const GPointF& v = aVertical ? a1 : b1;
    const GPointF& o1 = aVertical ? b1 : a1;
    const GPointF& o2 = aVertical ? b2 : a2;
    out.x = v.x;
    out.y = o1.y == o2.y ? o1.y : o1.y + (v.x - o1.x) * (o2.y - o1.y) / (o2.x - o1.x);
    return 1;
  }
  const float ma = (a2.y - a1.y) / (a2.x - a1.x);
  const float mb = (b2.y - b1.y) / (b2.x - b1.x);
  if (ma == mb) return 0;
  // Solves a1.y + ma (x - a1.x) = b1.y + mb (x - b1.x) for x.
  out.x = (mb * b1.x - ma * a1.x + a1.y - b1.y) / (mb - ma);
  // A horizontal line gives its y exactly rather than through the slope.
  if (a1.y == a2.y)
    out.y = a1.y;
  else if (b1.y == b2.y)
    out.y = b1.y;
  else
    out.y = a1.y + ma * (out.x - a1.x);
  return 1;
}

int PointInRotatedRect(const GPointF& centre, const GPointF& size, int degrees, const GPointF& point) {
  // Moves the point into the rectangle's frame, where the rectangle spans 0..size on both axes.
  GPointF p = point - centre;
  p.Rotate(degrees);
  p += GPointF(size.x / 2, size.y / 2);
  return p.x >= 0 && p.x <= size.x && p.y >= 0 && p.y <= size.y ? 1 : 0;
}

int PointInConvexPolygon(float x, float y, const GPointF* points, int count) {
  if (count < 1 || points == nullptr) return 1;
  const GPointF p(x, y);
  for (int i = 0; i < count; ++i) {
    const GPointF& from = points[i];
    const GPointF& to = points[(i + 1) % count];
    // A point on an edge has a cross product of 0 and counts as outside.
    if ((p - from).Cross(to - from) >= 0) return 0;
  }
  return 1;
}

int GPointList::SetCapacity(uint16_t n) {
  if (points_) return 1;
  // At least one element is made, so a zero capacity still counts as having room and is never
  // replaced, while AddPoint refuses every point.
  points_.reset(new (std::nothrow) GPointF[n == 0 ? 1 : n]);
  if (!points_) return 0;
  capacity_ = n;
  return 1;
}

uint16_t GPointList::AddPoint(float x, float y) {
  // When the list is full, the result equals GetCount().
  if (count_ >= capacity_) return count_;
  points_[count_].Set(x, y);
  return count_++;
}

void GPointList::ComputeBounds() {
  if (count_ == 0) return;
  minX = maxX = points_[0].x;
  minY = maxY = points_[0].y;
  for (uint16_t i = 1; i < count_; ++i) {
    minX = std::min(minX, points_[i].x);
    maxX = std::max(maxX, points_[i].x);
    minY = std::min(minY, points_[i].y);
    maxY = std::max(maxY, points_[i].y);
  }
}
