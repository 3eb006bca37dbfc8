/*
 * Turns an image rectangle and a fill setting into triangles. The fill is first cut as a polygon
 * in the unit square, which is then mapped onto the rectangle's edges and split into a fan. The
 * same unit coordinates give the texture coordinates, so a partial fill crops the picture and does
 * not squeeze it.
 */
#include "engine/render/ImageMesh.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Where a ray from the centre leaves the unit square: the larger component is stretched to 0.5, so
// 45 degrees gives (1, 1) and -90 gives (0.5, 0). The divisor is never below about 0.7.
Vec2 OnSquare(float degrees) {
  const float r = degrees * kDeg2Rad;
  const float c = std::cos(r), s = std::sin(r);
  const float k = 0.5f / std::max(std::abs(c), std::abs(s));
  return {Clamp01(0.5f + c * k), Clamp01(0.5f + s * k)};
}

}  // namespace

std::vector<Vec2> ImageMesh::FillPolygon(const ImageFill& fill) {
  const float amount = fill.method == ImageFill::Method::None ? 1 : Clamp01(fill.amount);
  if (amount <= 0) return {};
  switch (fill.method) {
    case ImageFill::Method::None:
      return {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    case ImageFill::Method::Horizontal: {
      // From the right with amount 0.25 the span is 0.75 to 1.
      const float a = fill.origin == 1 ? 1 - amount : 0, b = fill.origin == 1 ? 1 : amount;
      return {{a, 0}, {a, 1}, {b, 1}, {b, 0}};
    }
    case ImageFill::Method::Vertical: {
      const float a = fill.origin == 1 ? 1 - amount : 0, b = fill.origin == 1 ? 1 : amount;
      return {{0, a}, {0, b}, {1, b}, {1, a}};
    }
    case ImageFill::Method::Radial360:
      break;
  }
  static constexpr float kStart[] = {-90, 0, 90, 180};
  const float start = kStart[std::clamp(fill.origin, 0, 3)];
  const float turn = fill.clockwise ? -1.0f : 1.0f;
  const float sweep = amount * 360 * turn;
  // Bottom origin, clockwise, amount 0.5: start is -90 and sweep -180. The corners lie 45 and 135
  // degrees along, at (0, 0) and (0, 1), and the end is (0.5, 1), so the left half is filled.
  std::vector<Vec2> poly{{0.5f, 0.5f}, OnSquare(start)};
  // The square's corners passed on the way, then the sweep's end.
  std::vector<float> corners;
  for (int k = -8; k <= 8; ++k) {
    const float corner = 45 + 90.0f * static_cast<float>(k);
    const float along = (corner - start) * turn;
    // Corners at either end are skipped, since the end points already stand there; an eighth of a
    // turn ends exactly on one.
    if (along > 1e-4f && along < std::abs(sweep) - 1e-4f) corners.push_back(along);
  }
  std::sort(corners.begin(), corners.end());
  for (float along : corners) poly.push_back(OnSquare(start + along * turn));
  poly.push_back(OnSquare(start + sweep));
  return poly;
}

void ImageMesh::Build(const std::array<Vec2, 4>& corners, Vec2 pictureSize, bool preserveAspect,
                      const ImageFill& fill, Color color, std::vector<DrawVertex>& vertices,
                      std::vector<int>& indices) {
  const std::vector<Vec2> poly = FillPolygon(fill);
  if (poly.size() < 3) return;
  const Vec2 origin = corners[0];
  Vec2 across = corners[3] - corners[0];
  Vec2 up = corners[1] - corners[0];
  Vec2 base = origin;
  if (preserveAspect && pictureSize.x > 0 && pictureSize.y > 0) {
    const float w = across.Length(), h = up.Length();
    if (w > 0 && h > 0) {
      const float want = pictureSize.x / pictureSize.y;
      // A square picture in a 200x100 rectangle has keep 0.5: the base moves 50 along and the
      // width becomes 100.
      if (w / h > want) {
        const float keep = want * h / w;
        base += across * ((1 - keep) / 2);
        across = across * keep;
      } else {
        const float keep = (w / want) / h;
        base += up * ((1 - keep) / 2);
        up = up * keep;
      }
    }
  }
  const int first = static_cast<int>(vertices.size());
  for (const Vec2 p : poly)
    vertices.push_back({base + across * p.x + up * p.y, {p.x, 1 - p.y}, color});
  // A fan from the first point: the fills' polygons are all seen whole from it.
  for (int i = 1; i + 1 < static_cast<int>(poly.size()); ++i) {
    // Offset by the vertices already in the list: four points after eight others give 8, 9, 10 and
    // 8, 10, 11.
    indices.push_back(first);
    indices.push_back(first + i);
    indices.push_back(first + i + 1);
  }
}

}  // namespace engine
