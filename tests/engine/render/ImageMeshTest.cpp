/*
 * Checks the mesh made for an image by its geometry. One helper adds up the area of the triangles
 * and the other tells whether a point lies in one of them, so the fill cases depend neither on the
 * number of triangles nor on their order. Each case names the share of a 100 x 100 square that
 * must remain, with a point inside it and one outside. Texture coordinates and the fitting of a
 * picture into a turned rectangle are read from the vertices.
 */
#include "engine/render/ImageMesh.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

float Area(const std::vector<DrawVertex>& v, const std::vector<int>& idx) {
  float a = 0;
  for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
    const Vec2 p = v[idx[i]].position, q = v[idx[i + 1]].position, r = v[idx[i + 2]].position;
    // Half the cross product of two sides; the absolute value lets triangles wind either way.
    // Overlapping triangles would count twice and make the area too large.
    a += std::abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) / 2;
  }
  return a;
}

// Whether a point of the square is covered by the triangles.
bool Covers(const std::vector<DrawVertex>& v, const std::vector<int>& idx, Vec2 pt) {
  for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
    const Vec2 a = v[idx[i]].position, b = v[idx[i + 1]].position, c = v[idx[i + 2]].position;
    // Positive when the point is left of the line from p to q, negative when it is right of it,
    // and 0 on the line.
    auto side = [&](Vec2 p, Vec2 q) {
      return (q.x - p.x) * (pt.y - p.y) - (q.y - p.y) * (pt.x - p.x);
    };
    const float s1 = side(a, b), s2 = side(b, c), s3 = side(c, a);
    // On the same side of all three edges means inside, whichever way the triangle winds. Zero is
    // accepted, so a point on an edge counts as covered.
    if ((s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0)) return true;
  }
  return false;
}

// The side from the first corner to the second is the height, and from the second to the third the
// width; the turned rectangle below keeps this order.
const std::array<Vec2, 4> kSquare{{{0, 0}, {0, 100}, {100, 100}, {100, 0}}};

TEST(ImageMeshTest, FillsCoverTheirShareFromTheirOrigin) {
  using M = ImageFill::Method;
  struct Case {
    ImageFill fill;
    float area;
    Vec2 in, out;  // a point covered and one not
  };
  // Radial origins go round the square: 0 is the bottom, 2 the top, 3 the left. Half a turn
  // clockwise from the top covers the right half, and three quarters counterclockwise from the
  // left leave only the upper left quarter open.
  const std::vector<Case> cases = {
      {{M::None, 0, true, 0.3f}, 10000, {99, 99}, {-1, -1}},  // fill ignored when not filled
      {{M::Horizontal, 0, true, 0.25f}, 2500, {10, 50}, {40, 50}},
      {{M::Horizontal, 1, true, 0.25f}, 2500, {90, 50}, {60, 50}},
      {{M::Vertical, 0, true, 0.5f}, 5000, {50, 10}, {50, 60}},
      {{M::Vertical, 1, true, 0.1f}, 1000, {50, 95}, {50, 85}},
      // Radial: a quarter from the bottom, clockwise, is the lower-left quarter.
      {{M::Radial360, 0, true, 0.25f}, 2500, {20, 20}, {80, 20}},
      {{M::Radial360, 0, false, 0.25f}, 2500, {80, 20}, {20, 20}},
      {{M::Radial360, 2, true, 0.5f}, 5000, {80, 50}, {20, 50}},
      {{M::Radial360, 3, false, 0.75f}, 7500, {80, 80}, {20, 80}},
      {{M::Radial360, 1, true, 1.0f}, 10000, {1, 1}, {101, 1}},
      {{M::Radial360, 1, true, 0.0f}, 0, {200, 200}, {50, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.fill.method) << " origin " << c.fill.origin
                                    << " amount " << c.fill.amount);
    std::vector<DrawVertex> v;
    std::vector<int> idx;
    ImageMesh::Build(kSquare, {10, 10}, false, c.fill, {1, 1, 1, 1}, v, idx);
    EXPECT_NEAR(Area(v, idx), c.area, 1);
    // An empty fill has no covered point to try.
    if (c.area > 0) {
      EXPECT_TRUE(Covers(v, idx, c.in));
    }
    EXPECT_FALSE(Covers(v, idx, c.out));
    // Texture coordinates follow positions: the picture is cut, not squeezed.
    for (const DrawVertex& d : v) {
      EXPECT_NEAR(d.uv.x, d.position.x / 100, 1e-4);
      // The picture's v runs downwards while y runs upwards: the top of the square, y = 100, has v
      // = 0.
      EXPECT_NEAR(d.uv.y, 1 - d.position.y / 100, 1e-4);
    }
  }
}

TEST(ImageMeshTest, PreserveAspectCentresThePictureInARotatedRectangle) {
  // A 200 x 100 rectangle turned 90 degrees, showing a square picture.
  const std::array<Vec2, 4> turned{{{100, 0}, {0, 0}, {0, 200}, {100, 200}}};
  std::vector<DrawVertex> v;
  std::vector<int> idx;
  ImageMesh::Build(turned, {64, 64}, true, {}, {1, 1, 1, 1}, v, idx);
  ASSERT_EQ(v.size(), 4u);
  EXPECT_NEAR(Area(v, idx), 100 * 100, 1);
  Vec2 lo{1e9, 1e9}, hi{-1e9, -1e9};
  for (const DrawVertex& d : v) {
    lo = {std::min(lo.x, d.position.x), std::min(lo.y, d.position.y)};
    hi = {std::max(hi.x, d.position.x), std::max(hi.y, d.position.y)};
  }
  // The square picture fits as 100 x 100. The long side, now upright, has 200 - 100 = 100 to
  // spare, 50 at each end, hence 50 to 150 in y and the full 0 to 100 in x.
  EXPECT_NEAR(lo.y, 50, 1e-3);
  EXPECT_NEAR(hi.y, 150, 1e-3);
  EXPECT_NEAR(lo.x, 0, 1e-3);
  EXPECT_NEAR(hi.x, 100, 1e-3);
}

}  // namespace
}  // namespace engine
