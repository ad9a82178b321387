// The game's clocks. Read-only for game code, except the time scale.
//
// `deltaTime` is the scaled frame time: the real frame time clamped to
// `maximumDeltaTime`, times `timeScale` (so 0 while paused). Inside
// FixedUpdate and physics callbacks `deltaTime` reads `fixedDeltaTime` and
// `time` reads `fixedTime`, as the physics step sees them.
#pragma once

namespace engine {

class Time {
 public:
  static float deltaTime();
  static float unscaledDeltaTime();
  static float fixedDeltaTime();          // 0.02 s unless changed
  static void SetFixedDeltaTime(float seconds);
  static float time();                    // scaled seconds since start, at this frame
  static float unscaledTime();
  static float fixedTime();               // scaled time of the latest physics step
  // How far this frame is into the next physics step, 0..1:
  // (time - fixedTime) / fixedDeltaTime. What moves once per step is drawn at
  // its last two step poses blended by this fraction. 1 inside a step.
  static float fixedStepFraction();
  static float timeSinceLevelLoad();      // scaled seconds since the current scene loaded
  static float realtimeSinceStartup();
  static int frameCount();                // frames started so far (the first frame is 1)
  static float timeScale();
  // 0 stops scaled time (and physics); negative values are refused.
  static void SetTimeScale(float scale);
  static float maximumDeltaTime();        // 1/3 s unless changed
  static void SetMaximumDeltaTime(float seconds);
  static bool inFixedTimeStep();
};

}  // namespace engine
