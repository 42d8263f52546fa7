#pragma once
// Floating-point plane geometry: points, whole-degree sines, line crossings and
// point-in-shape tests, and a fixed-capacity list of points with its bounds.
#include <cstdint>
#include <memory>

// sin of whole degrees from a 360-entry float table; any angle is taken modulo 360.
float SinDeg(int degrees);
float CosDeg(int degrees);

struct GPointF {
  float x = 0.0f;
  float y = 0.0f;

  GPointF() = default;
  GPointF(float px, float py) : x(px), y(py) {}

  void Set(float px, float py) {
    x = px;
    y = py;
  }
  // Turns the point about the origin by whole degrees (x' = x c + y s, y' = y c - x s).
  void Rotate(int degrees);
  float Length() const;
  // x1 y2 - y1 x2
  float Cross(const GPointF& o) const { return x * o.y - y * o.x; }
  // The length of this point's projection on the vector.
  float DotAlong(const GPointF& vector) const;

  GPointF& operator+=(const GPointF& o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  GPointF& operator-=(const GPointF& o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  GPointF& operator/=(float d) {
    x /= d;
    y /= d;
    return *this;
  }
  GPointF operator+(const GPointF& o) const { return {x + o.x, y + o.y}; }
  GPointF operator-(const GPointF& o) const { return {x - o.x, y - o.y}; }
};

// 1 and the crossing of the line through a1, a2 with the line through b1, b2 in
// out; 0 when the lines are parallel.
int LineIntersection(const GPointF& a1, const GPointF& a2, const GPointF& b1, const GPointF& b2, GPointF& out);
// 1 when the point lies in the size.x by size.y rectangle centred on centre and
// turned by the angle (edges included).
int PointInRotatedRect(const GPointF& centre, const GPointF& size, int degrees, const GPointF& point);
// 1 when the point lies strictly inside every edge of the convex polygon, whose
// points run clockwise on the screen (y down); a count below 1 gives 1.
int PointInConvexPolygon(float x, float y, const GPointF* points, int count);

// A list of points that gets its room once.
class GPointList {
 public:
  GPointList() = default;
  GPointList(const GPointList&) = delete;
  GPointList& operator=(const GPointList&) = delete;

  // Makes room for n points; a list that has room keeps it. 0 when it cannot.
  int SetCapacity(uint16_t n);
  // The new point's index, or the count when the list is full.
  uint16_t AddPoint(float x, float y);
  // Smallest and largest x and y over the points; nothing for an empty list.
  void ComputeBounds();

  uint16_t GetCount() const { return count_; }
  uint16_t GetCapacity() const { return capacity_; }
  const GPointF& operator[](uint16_t i) const { return points_[i]; }

  float minX = 0.0f, minY = 0.0f, maxX = 0.0f, maxY = 0.0f;

 private:
  uint16_t count_ = 0;
  uint16_t capacity_ = 0;
  std::unique_ptr<GPointF[]> points_;
};
