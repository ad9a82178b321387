// How a camera's draws are planned, without drawing: the order of opaque
// and blended items, copies gathered into runs, large meshes split into
// cells, and the view frustum that culls boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/frustum.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_cells.h"
#include "engine/render/shader.h"
#include "tests/support/engine_fixture.h"

namespace {

using namespace engine;
using detail::DrawItem;
using detail::DrawRun;

class DrawOrderTest : public testsupport::EngineTest {
 protected:
  std::shared_ptr<Mesh> small = Primitives::Cube();
  std::shared_ptr<Mesh> other = Primitives::Sphere(4, 6);
  std::shared_ptr<Mesh> large = Primitives::Plane(10, 40);  // 3,200 triangles
  std::shared_ptr<Material> red = Material::Create("Standard", Color::red);
  std::shared_ptr<Material> blue = Material::Create("Standard", Color::blue);

  static DrawItem Item(const Mesh* mesh, Material* material, int queue, float distance) {
    DrawItem d;
    d.mesh = mesh;
    d.material = material;
    d.queue = queue;
    d.distance = distance;
    return d;
  }

  // The items' distances in drawing order, and the runs' lengths.
  static std::vector<float> Distances(const std::vector<DrawItem>& items) {
    std::vector<float> d;
    for (const DrawItem& i : items) d.push_back(i.distance);
    return d;
  }
  static std::vector<size_t> RunLengths(const std::vector<DrawRun>& runs) {
    std::vector<size_t> n;
    for (const DrawRun& r : runs) n.push_back(r.count);
    return n;
  }
};

TEST_F(DrawOrderTest, QueuesInOrderOpaqueNearestFirstBlendedFarthestFirst) {
  // One material each, so nothing gathers.
  std::vector<std::shared_ptr<Material>> own;
  std::vector<DrawItem> items;
  const struct {
    int queue;
    float distance;
  } cases[] = {{kQueueTransparent, 4}, {kQueueGeometry, 9}, {kQueueTransparent, 16}, {kQueueGeometry, 1},
               {kQueueAlphaTest, 25}, {kQueueGeometry, 4}, {kQueueBackground, 100}, {kQueueOverlay, 1}};
  for (const auto& c : cases) {
    own.push_back(Material::Create("Standard"));
    items.push_back(Item(small.get(), own.back().get(), c.queue, c.distance));
  }
  const std::vector<DrawRun> runs = detail::OrderForDrawing(items);
  EXPECT_EQ(Distances(items), (std::vector<float>{100, 1, 4, 9, 25, 16, 4, 1}));
  EXPECT_EQ(RunLengths(runs), std::vector<size_t>(8, 1));
}

TEST_F(DrawOrderTest, CopiesOfAMeshInAMaterialDrawTogetherWhereTheNearestWould) {
  std::vector<DrawItem> items = {
      Item(small.get(), red.get(), kQueueGeometry, 10),  Item(other.get(), red.get(), kQueueGeometry, 5),
      Item(small.get(), red.get(), kQueueGeometry, 30),  Item(small.get(), blue.get(), kQueueGeometry, 20),
      Item(small.get(), red.get(), kQueueGeometry, 2),   Item(small.get(), blue.get(), kQueueGeometry, 40),
      Item(other.get(), red.get(), kQueueAlphaTest, 1),
  };
  const std::vector<DrawRun> runs = detail::OrderForDrawing(items);
  // Small red (nearest 2), other red (5), small blue (20); the later queue last.
  EXPECT_EQ(Distances(items), (std::vector<float>{2, 10, 30, 5, 20, 40, 1}));
  EXPECT_EQ(RunLengths(runs), (std::vector<size_t>{3, 1, 2, 1}));
  for (const DrawRun& run : runs)
    for (size_t i = run.first; i < run.first + run.count; ++i) {
      EXPECT_EQ(items[i].mesh, items[run.first].mesh);
      EXPECT_EQ(items[i].material, items[run.first].material);
    }
}

TEST_F(DrawOrderTest, LargeDynamicAndBlendedCopiesDoNotGatherAcrossOthers) {
  auto marks = std::make_shared<Mesh>(*small);
  marks->MarkDynamic();
  auto glass = Material::Create("Transparent/Diffuse");
  std::vector<DrawItem> items = {
      Item(large.get(), red.get(), kQueueGeometry, 3),     Item(marks.get(), red.get(), kQueueGeometry, 6),
      Item(large.get(), red.get(), kQueueGeometry, 1),     Item(marks.get(), red.get(), kQueueGeometry, 8),
      Item(small.get(), glass.get(), kQueueTransparent, 9), Item(small.get(), glass.get(), kQueueTransparent, 7),
      Item(other.get(), glass.get(), kQueueTransparent, 8), Item(small.get(), glass.get(), kQueueTransparent, 30),
  };
  const std::vector<DrawRun> runs = detail::OrderForDrawing(items);
  // Large and dynamic meshes draw one by one, nearest first; blended items
  // keep back to front, so only neighbours gather (30 and 9), not 7.
  EXPECT_EQ(Distances(items), (std::vector<float>{1, 3, 6, 8, 30, 9, 8, 7}));
  EXPECT_EQ(RunLengths(runs), (std::vector<size_t>{1, 1, 1, 1, 2, 1, 1}));
}

TEST_F(DrawOrderTest, SmallSubMeshesStayWhole) {
  const auto& tris = other->GetTriangles(0);
  std::vector<std::uint32_t> indices(tris.begin(), tris.end());
  const std::vector<std::uint32_t> before = indices;
  EXPECT_TRUE(detail::GroupIntoCells(other->vertices(), indices).empty());
  EXPECT_EQ(indices, before);
}

TEST_F(DrawOrderTest, LargeSubMeshesSplitIntoCellsThatHoldEachTriangleOnce) {
  const auto& tris = large->GetTriangles(0);
  std::vector<std::uint32_t> indices(tris.begin(), tris.end());
  const std::vector<detail::MeshCell> cells = detail::GroupIntoCells(large->vertices(), indices);
  const size_t triangles = tris.size() / 3;
  ASSERT_GE(cells.size(), triangles / size_t(detail::kCellTriangles) / 2);
  ASSERT_LE(cells.size(), triangles / size_t(detail::kCellTriangles) * 2);

  // The cells follow each other through the whole list.
  std::uint32_t next = 0;
  for (const detail::MeshCell& cell : cells) {
    EXPECT_EQ(cell.first, next);
    EXPECT_GT(cell.count, 0u);
    EXPECT_EQ(cell.count % 3, 0u);
    next = cell.first + cell.count;
  }
  EXPECT_EQ(next, indices.size());

  // Every triangle is there once, inside its cell's bounds, and within a
  // cell the triangles keep their order.
  std::map<std::array<std::uint32_t, 3>, size_t> original;
  for (size_t t = 0; t < triangles; ++t) original[{std::uint32_t(tris[t * 3]), std::uint32_t(tris[t * 3 + 1]),
                                                    std::uint32_t(tris[t * 3 + 2])}] = t;
  size_t seen = 0;
  for (const detail::MeshCell& cell : cells) {
    Bounds grown = cell.bounds;
    grown.extents += Vector3(1e-4f, 1e-4f, 1e-4f);
    size_t previous = 0;
    for (std::uint32_t i = cell.first; i < cell.first + cell.count; i += 3) {
      auto it = original.find({indices[i], indices[i + 1], indices[i + 2]});
      ASSERT_NE(it, original.end());
      if (i > cell.first) {
        EXPECT_GT(it->second, previous);
      }
      previous = it->second;
      original.erase(it);
      ++seen;
      for (int k = 0; k < 3; ++k) EXPECT_TRUE(grown.Contains(large->vertices()[indices[i + std::uint32_t(k)]]));
    }
  }
  EXPECT_EQ(seen, triangles);
  EXPECT_TRUE(original.empty());

  // A flat ground is cut both ways across, never through its thickness.
  std::vector<float> xs, zs;
  for (const detail::MeshCell& cell : cells) {
    xs.push_back(cell.bounds.center.x);
    zs.push_back(cell.bounds.center.z);
    EXPECT_NEAR(cell.bounds.extents.y, 0.0f, 1e-5f);
    EXPECT_LT(cell.bounds.extents.x, 5.0f);
    EXPECT_LT(cell.bounds.extents.z, 5.0f);
  }
  EXPECT_GT(*std::max_element(xs.begin(), xs.end()) - *std::min_element(xs.begin(), xs.end()), 4.0f);
  EXPECT_GT(*std::max_element(zs.begin(), zs.end()) - *std::min_element(zs.begin(), zs.end()), 4.0f);
}

TEST_F(DrawOrderTest, TheFrustumKeepsBoxesItMeetsAndDropsTheRest) {
  GameObject* o = GameObject::Create("Camera");
  o->transform()->SetPosition({0, 0, -10});
  auto* cam = o->AddComponent<Camera>();
  cam->nearClipPlane = 0.5f;
  cam->farClipPlane = 100.0f;
  const detail::Frustum frustum = detail::Frustum::FromMatrix(cam->projectionMatrix() * cam->worldToCameraMatrix());
  const struct {
    Vector3 centre;
    Vector3 size;
    bool seen;
  } cases[] = {
      {{0, 0, 0}, {1, 1, 1}, true},          // straight ahead
      {{0, 0, -20}, {1, 1, 1}, false},       // behind the camera
      {{0, 0, -10}, {2, 2, 2}, true},        // around the camera, across the near plane
      {{40, 0, 0}, {1, 1, 1}, false},        // far off to the right
      {{40, 0, 0}, {70, 1, 1}, true},        // reaching into view from the right
      {{0, -30, 0}, {1, 1, 1}, false},       // below the view
      {{0, 0, 85}, {1, 1, 1}, true},         // just before the far plane
      {{0, 0, 95}, {1, 1, 1}, false},        // beyond it
      {{0, -5, 40}, {200, 0.01f, 200}, true},  // a ground under everything
  };
  for (const auto& c : cases)
    EXPECT_EQ(frustum.Intersects(Bounds(c.centre, c.size)), c.seen)
        << c.centre.x << ", " << c.centre.y << ", " << c.centre.z;
}

TEST_F(DrawOrderTest, AColumnOfTheViewKeepsOnlyWhatLiesInIt) {
  GameObject* o = GameObject::Create("Camera");
  o->transform()->SetPosition({0, 0, -10});
  auto* cam = o->AddComponent<Camera>();
  const Matrix4x4 viewProj = cam->projectionMatrix() * cam->worldToCameraMatrix();
  // The screen cut a quarter from its left edge: x = -0.5 in clip space.
  const detail::Frustum left = detail::Frustum::Columns(viewProj, -1, -0.5f);
  const detail::Frustum right = detail::Frustum::Columns(viewProj, -0.5f, 1);
  const detail::Frustum whole = detail::Frustum::FromMatrix(viewProj);
  // 10 m ahead the view is about 2 * 10 * tan(30 deg) * aspect wide.
  const float halfWidth = 10.0f * std::tan(30.0f * 3.14159265f / 180.0f) * cam->aspect();
  const struct {
    float x;  // centre, as a fraction of the half width (-1 the left edge)
    float size;
    bool inLeft, inRight;
  } cases[] = {
      {-0.9f, 0.1f, true, false},  // near the left edge
      {-0.6f, 0.1f, true, false},  // just left of the cut
      {-0.4f, 0.1f, false, true},  // just right of it
      {-0.5f, 0.4f, true, true},   // across it
      {0.8f, 0.1f, false, true},   // far right
      {-1.5f, 0.1f, false, false},  // off the screen on the left
  };
  for (const auto& c : cases) {
    const Bounds box({c.x * halfWidth, 0, 0}, Vector3(c.size * halfWidth, 0.5f, 0.5f));
    EXPECT_EQ(left.Intersects(box), c.inLeft) << c.x;
    EXPECT_EQ(right.Intersects(box), c.inRight) << c.x;
    EXPECT_EQ(whole.Intersects(box), c.inLeft || c.inRight) << c.x;
  }
}

}  // namespace
