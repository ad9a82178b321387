// Pointer, keyboard and game-pad events for the interface.
//
// Rules of use:
// - Every frame (after input is read) the event system hit-tests each
//   pointer against the interface, front to back: the front-most element
//   whose Graphic is a raycast target, enabled, on an active object and
//   under the pointer is hit. Events go to the first object from the hit one
//   up through its parents that has a component handling them; every
//   handling component of that object is called.
// - Pointers: each touch (finger id) while there are touches, otherwise the
//   mouse (pointer id -1, left button). A press sends down; a release sends
//   up, and click when released over the object that was pressed; moving a
//   pressed pointer more than 10 pixels begins a drag (begin drag, drag every
//   frame it moves, end drag on release).
// - Keyboard and pad: arrow keys, the pad's d-pad and left stick move the
//   selection between interactable selectables (the nearest one in that
//   direction); Return, Space or pad A submit the selected one (a button
//   clicks); Escape or pad B cancel: the selected object's cancel handler,
//   else the front-most active interactable Button marked isBack is clicked.
//   Space submits as well. Only widgets whose focusMode is not None take part;
//   a widget's own focusNeighbours win over the nearest-one search.
// - Screens (FocusScope): while one is shown, navigation stays inside the
//   front-most; when another comes to the front its default focus is
//   selected. ownsInput() tells gameplay the keys and pad belong to the
//   interface then (and while a text field is being typed in).
// - The focus highlight (a selectable's selectedColor) shows once keys or the
//   pad moved or used the focus, and hides again when a pointer is used.
// - A selection whose object goes inactive is dropped.
#pragma once

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/vector.h"

namespace engine {

class GameObject;

struct PointerEventData {
  int pointerId = -1;         // finger id, or -1 for the mouse
  Vector2 position;           // screen pixels, origin bottom-left
  Vector2 delta;              // moved since the previous frame
  Vector2 pressPosition;      // where it went down
  int button = 0;             // 0 left
  int clickCount = 1;
  bool dragging = false;
  GameObject* pointerPress = nullptr;   // object that received the press
  GameObject* pointerDrag = nullptr;    // object being dragged
  GameObject* hovered = nullptr;        // object under the pointer (hit)
};

enum class MoveDirection { Left, Up, Right, Down };

// Implement these on a component to receive the events.
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& data) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& data) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& data) = 0;
};
class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& data) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& data) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& data) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& data) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& data) = 0;
};
class ISubmitHandler {
 public:
  virtual ~ISubmitHandler() = default;
  virtual void OnSubmit() = 0;
};
class ICancelHandler {
 public:
  virtual ~ICancelHandler() = default;
  virtual void OnCancel() = 0;
};
// The selected object is offered moves first; returning true keeps the
// selection where it is (a slider takes left and right).
class IMoveHandler {
 public:
  virtual ~IMoveHandler() = default;
  virtual bool OnMove(MoveDirection direction) = 0;
};
class ISelectHandler {
 public:
  virtual ~ISelectHandler() = default;
  virtual void OnSelect() = 0;
  virtual void OnDeselect() = 0;
};

class EventSystem {
 public:
  // Reads this frame's input and sends the events (the UI system calls it
  // once per frame).
  static void Process();

  // Objects under a screen point, front first.
  static std::vector<GameObject*> RaycastAll(Vector2 screen);
  // True when the pointer (finger id, or -1 for the mouse) is over an element.
  static bool IsPointerOverGameObject(int pointerId = -1);

  // The selected object (keyboard and pad focus), or null.
  static GameObject* currentSelectedGameObject();
  // Selects an object (null clears); the old one gets OnDeselect, the new OnSelect.
  static void SetSelectedGameObject(GameObject* object);

  // True while the focus highlight shows (keys or pad used since the pointer).
  static bool focusVisible();
  // True while the interface owns the keys and pad: a text field is being
  // typed in, or the front-most screen (FocusScope with capturesInput) holds a
  // navigable widget. Gameplay leaves driving keys alone then.
  static bool ownsInput();

  // Pixels a press must move before it becomes a drag.
  static float pixelDragThreshold;

  // Forgets every pointer and the selection (tests, scene loads).
  static void Reset();
};

}  // namespace engine
