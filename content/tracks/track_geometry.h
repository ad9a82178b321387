// The meshes a track layout turns into: the road, the verges out to the
// barriers, the barriers, the painted markings, the ground (a heightfield that
// follows the road) and the scenery. Built once per track and shared by every
// scene made from it; nothing here touches a scene.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "content/tracks/track_layout.h"
#include "engine/core/vector.h"

namespace engine {
class Mesh;
class TerrainData;
struct CollisionMesh;
}  // namespace engine

namespace content {

// Something to draw, and its surface for physics when it is solid.
struct TrackPart {
  std::shared_ptr<engine::Mesh> mesh;
  std::shared_ptr<engine::CollisionMesh> collision;  // null for paint and scenery
};

// Material slots of the parts' meshes, in sub-mesh order.
enum VergeSlot { kVergeRunoff = 0, kVergeGrass = 1, kVergeSlotCount = 2 };
enum MarkingSlot { kMarkingWhite = 0, kMarkingBlack = 1, kMarkingKerb = 2, kMarkingSlotCount = 3 };
enum ScenerySlot {
  kSceneryTrunk = 0,
  kSceneryLeaves = 1,   // three greens
  kSceneryLeaves2 = 2,
  kSceneryLeaves3 = 3,
  kSceneryWalls = 4,
  kSceneryRoof = 5,
  kSceneryMetal = 6,
  kSceneryAccent = 7,
  kSceneryGlass = 8,
  kSceneryWhite = 9,
  kSceneryConcrete = 10,
  kScenerySlotCount = 11,
};

struct TrackGeometry {
  TrackPart road;      // the road surface, centre line at the layout's height
  TrackPart verges;    // both sides from the road's edge to under the barriers
  TrackPart barriers;  // walls both sides, 1 m above the road
  TrackPart markings;  // edge lines, kerbs, centre dashes, grid boxes, finish chequer
  TrackPart kerbs;     // the kerbs as solid only (drawn with the markings); empty without bends
  TrackPart scenery;   // trees, stands, buildings: one mesh, no collisions
  TrackPart gantry;    // the start gantry over the start line, no collisions
  TrackPart hills;     // a ring of distant hills around it all, no collisions
  // The ground around the track, a little below the verges everywhere.
  std::shared_ptr<engine::TerrainData> terrain;
  engine::Vector3 terrainOrigin;  // the grid's corner, lowest height
  std::shared_ptr<engine::Mesh> groundMesh;  // the terrain for drawing
  // The minimap's ground: flat under all the land (seen from straight above
  // its heights do not show), in pieces of kMinimapGroundPiece metres square
  // so that the minimap draws only the few under it.
  std::vector<std::shared_ptr<engine::Mesh>> minimapGroundPieces;
};

// Heights and distances used by the builder and checked by the tests.
inline constexpr float kBarrierHeight = 1.0f;       // above the road, metres, as drawn
inline constexpr float kBarrierSolidHeight = 6.0f;  // as solid: an unseen fence above it catches cars thrown up
inline constexpr float kBarrierThickness = 0.4f;
inline constexpr float kBarrierFoot = 2.5f;         // below the road, into the ground
inline constexpr float kGroundBelowRoad = 0.5f;     // terrain under the road's band, metres
inline constexpr float kMarkingLift = 0.015f;       // paint above the road
inline constexpr float kKerbSolidLift = 0.035f;     // a kerb's solid top above the road
inline constexpr float kKerbWidth = 1.1f;           // metres, half on the road
// Kerbs line corners tighter than this radius (metres), both sides.
inline constexpr float kKerbRadius = 120.0f;
// Scenery taller than a barrier keeps this far from the road's edge, so the
// chase camera looks over what stands nearer.
inline constexpr float kTallSceneryClearance = 12.0f;
inline constexpr float kLowSceneryHeight = 1.2f;   // what may stand nearer (metres)

// The drawn road, verges, barriers and edge lines run through fewer points
// than the solid ones: every sample of a bend, few of a straight. Between two
// drawn points the solid surface keeps within these distances of the drawn
// one (metres): up and down well under the paint's lift, so paint never sinks
// into the road, and sideways by less than a pixel seen from a car.
inline constexpr float kDrawnHeightTolerance = 0.004f;
inline constexpr float kDrawnSideTolerance = 0.03f;
// And no drawn piece longer than this (metres), so fog and light, worked out
// at the corners of a triangle, still change smoothly along the road.
inline constexpr float kDrawnLongestPiece = 24.0f;
inline constexpr float kMinimapGroundPiece = 240.0f;
// The samples the drawn ribbons run through, as indices into the layout's
// samples in lap order, the first 0; the last piece closes the lap.
std::vector<size_t> DrawnSamples(const TrackLayout& layout);

// How far a point of the road's width lies from its racing line, per sample
// (metres to the right of the centre line): into the inside of each bend.
std::vector<float> RacingLineOffsets(const TrackLayout& layout);
// Stretches of the lap (from, to in metres) that carry kerbs.
std::vector<std::pair<float, float>> KerbStretches(const TrackLayout& layout);

// Lateral distance from the centre line to the inner face of the barriers.
float BarrierOffset(const TrackDefinition& definition);

TrackGeometry BuildTrackGeometry(const TrackLayout& layout);

}  // namespace content
