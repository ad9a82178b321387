// The race scene's cameras: the camera manager with the starting-grid view,
// the player camera, the cinematic camera over the track's camera points and
// the minimap.
#pragma once

namespace content {

struct TrackObjects;

// Builds the cameras into the scene being built. The track's camera points
// become children of the "CameraManager" object.
void AddRaceCameras(const TrackObjects& objects);

}  // namespace content
