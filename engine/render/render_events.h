// Delivers the rendering callbacks of behaviours (OnWillRenderObject,
// OnPreRender, OnPostRender, OnGUI) for the renderer and the interface.
#pragma once

namespace engine {

class Behaviour;
class GameObject;

class RenderEvents {
 public:
  // Each call runs the callback of one behaviour; an exception it throws is
  // caught and logged with the behaviour's object name.
  static void WillRenderObject(Behaviour& b);
  static void PreRender(Behaviour& b);
  static void PostRender(Behaviour& b);
  static void GUI(Behaviour& b);
  // The callback on every enabled behaviour of `object`.
  static void WillRenderObject(GameObject& object);
  static void PreRender(GameObject& object);
  static void PostRender(GameObject& object);
};

}  // namespace engine
