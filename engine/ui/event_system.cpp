// Hit testing, pointer events, selection, navigation, submit and cancel.
#include "engine/ui/event_system.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/platform/text_input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/focus_scope.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_tree.h"

namespace engine {
namespace {

// Turns mouse, touch, key and pad input into calls on interface components. Process is the entry
// point: it handles pointers, follows the front-most screen, handles keys, then refreshes
// ownsInput and the tints, all on the single State behind S(). Pointers find their target through
// RaycastAll and walk up the parents for a component with the right handler. Keys act on the
// selected object and pick the next one from the widgets NavigableSelectables returns. Both change
// the selection through SetSelectedGameObject, which sends the callbacks.
struct PointerState {
  Vector2 position, pressPosition;
  Ref<GameObject> press, drag, hover;
  bool held = false;
  bool dragging = false;
  bool eligibleForClick = false;
  bool seen = false;
};

// pointers is keyed by finger id, with -1 for the mouse; an entry lives on between updates so that
// a press, its drag and its release can be matched.
struct State {
  std::map<int, PointerState> pointers;
  Ref<GameObject> selected;
  int heldMove = -1;       // MoveDirection held last frame, -1 none
  float moveTimer = 0.0f;  // until the next repeat
  Ref<FocusScope> frontScope;  // the front-most screen last frame
  bool focusVisible = false;
  bool ownsInput = false;
};

State& S() {
  static State s;
  return s;
}

constexpr float kRepeatDelay = 0.4f;
constexpr float kRepeatInterval = 0.15f;

// A Behaviour can be switched off by itself; for other components the state of their object
// decides.
bool Usable(const Component* c) {
  const auto* b = dynamic_cast<const Behaviour*>(c);
  return b ? b->isActiveAndEnabled() : c->gameObject()->activeInHierarchy();
}

// The first object from `from` up through its parents with a usable
// component implementing I.
template <class I>
GameObject* FindHandler(GameObject* from) {
  for (GameObject* o = from; o; o = o->transform()->parent() ? o->transform()->parent()->gameObject() : nullptr)
    for (const auto& c : o->components())
      if (dynamic_cast<I*>(c.get()) && Usable(c.get())) return o;
  return nullptr;
}

// Calls `fn` on every usable component of `object` implementing I.
template <class I, class F>
void Execute(GameObject* object, F&& fn) {
  if (!object) return;
  // Gathered before the first call, so a handler that adds a component does not disturb the loop
  // over components().
  std::vector<I*> handlers;
  for (const auto& c : object->components())
    if (auto* h = dynamic_cast<I*>(c.get()); h && Usable(c.get())) handlers.push_back(h);
  for (I* h : handlers) fn(*h);
}

PointerEventData MakeData(int id, const PointerState& p, Vector2 delta) {
  PointerEventData d;
  d.pointerId = id;
  d.position = p.position;
  d.delta = delta;
  d.pressPosition = p.pressPosition;
  d.dragging = p.dragging;
  d.pointerPress = p.press.get();
  d.pointerDrag = p.drag.get();
  d.hovered = p.hover.get();
  return d;
}

// Compares handlers, not raw hits, so moving between two children of one button sends neither exit
// nor enter.
void UpdateHover(int id, PointerState& p, GameObject* hit) {
  GameObject* newTarget = FindHandler<IPointerEnterHandler>(hit);
  GameObject* oldTarget = p.hover.get();
  if (newTarget == oldTarget) return;
  PointerEventData data = MakeData(id, p, Vector2());
  Execute<IPointerExitHandler>(oldTarget, [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
  p.hover = newTarget;
  Execute<IPointerEnterHandler>(newTarget, [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
}

// Pointer presses keep the selection only on widgets that take typing or
// moves; a press elsewhere clears it, so a clicked button does not go on
// answering the submit key.
void SelectFromPress(GameObject* hit) {
  // The nearest usable Selectable at or above the hit decides. One with FocusMode::All takes the
  // selection, or leaves it as it was if not interactable; with another mode the loop ends and the
  // selection is cleared.
  for (GameObject* o = hit; o; o = o->transform()->parent() ? o->transform()->parent()->gameObject() : nullptr) {
    if (auto* s = o->GetComponent<Selectable>(); s && s->isActiveAndEnabled()) {
      if (s->focusMode == FocusMode::All) {
        if (s->IsInteractable()) EventSystem::SetSelectedGameObject(o);
        return;
      }
      break;
    }
  }
  EventSystem::SetSelectedGameObject(nullptr);
}

void ProcessPointer(int id, PointerState& p, Vector2 position, bool down, bool up, bool held) {
  const Vector2 delta = position - p.position;
  p.position = position;
  const std::vector<GameObject*> hits = EventSystem::RaycastAll(position);
  GameObject* hit = hits.empty() ? nullptr : hits.front();
  // Negative ids are the mouse; fingers do not hover.
  if (id < 0) UpdateHover(id, p, hit);

  // A squared length, so moving more than half a pixel turns focusVisible off.
  if (down || delta.sqrMagnitude() > 0.25f) S().focusVisible = false;
  if (down) {
    p.held = true;
    p.pressPosition = position;
    p.dragging = false;
    p.eligibleForClick = true;
    SelectFromPress(hit);
    GameObject* press = FindHandler<IPointerDownHandler>(hit);
    // Lets an object that handles clicks but not presses still be pressed and clicked.
    if (!press) press = FindHandler<IPointerClickHandler>(hit);
    p.press = press;
    // Looked up apart from the press, so a button inside a draggable parent can be pressed while
    // the parent stands ready to drag.
    p.drag = FindHandler<IDragHandler>(hit);
    PointerEventData data = MakeData(id, p, Vector2());
    Execute<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
  }

  // The press frame is left out, as the drag distance starts from it; the release frame is let in
  // so that its last movement still drags.
  if (p.held && !down && (held || up)) {
    // Measured from the press point, not per frame: with the threshold at 10, a press at (100,
    // 100) becomes a drag at (106, 108), since 6 across and 8 up make 10.
    if (p.drag && !p.dragging &&
        (position - p.pressPosition).magnitude() >= EventSystem::pixelDragThreshold) {
      p.dragging = true;
      PointerEventData data = MakeData(id, p, delta);
      Execute<IBeginDragHandler>(p.drag.get(), [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
      if (p.press.get() != p.drag.get()) {
        // Dragging something else than what was pressed: the press is over.
        Execute<IPointerUpHandler>(p.press.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
        p.eligibleForClick = false;
        p.press = nullptr;
      }
    }
    if (p.dragging && delta.sqrMagnitude() > 0) {
      PointerEventData data = MakeData(id, p, delta);
      Execute<IDragHandler>(p.drag.get(), [&](IDragHandler& h) { h.OnDrag(data); });
    }
  }

  if (up && p.held) {
    // Taken before the fields are cleared below, so release, click and end-drag handlers still see
    // the press, the drag and the dragging flag.
    PointerEventData data = MakeData(id, p, delta);
    GameObject* press = p.press.get();
    Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    // A click needs the release to resolve to the pressed object again: sliding off and letting go
    // sends the release but no click.
    if (press && p.eligibleForClick && FindHandler<IPointerClickHandler>(hit) == press)
      Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    if (p.dragging)
      Execute<IEndDragHandler>(p.drag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    p.held = p.dragging = p.eligibleForClick = false;
    p.press = nullptr;
    p.drag = nullptr;
  }
}

void ProcessPointers() {
  State& s = S();
  for (auto& [id, p] : s.pointers) p.seen = false;
  const int touches = Input::touchCount();
  // Any touch takes over from the mouse for this update.
  if (touches > 0) {
    for (int i = 0; i < touches; ++i) {
      const Touch t = Input::GetTouch(i);
      PointerState& p = s.pointers[t.fingerId];
      // Without this the first delta would be measured from the entry's old or default position.
      if (t.phase == TouchPhase::Began) p.position = t.position;
      const bool down = t.phase == TouchPhase::Began;
      const bool up = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
      if (t.phase == TouchPhase::Canceled) p.eligibleForClick = false;
      ProcessPointer(t.fingerId, p, t.position, down, up, !up);
      p.seen = true;
    }
  } else {
    PointerState& p = s.pointers[-1];
    ProcessPointer(-1, p, Input::mousePosition(), Input::GetMouseButtonDown(0),
                   Input::GetMouseButtonUp(0), Input::GetMouseButton(0));
    p.seen = true;
  }
  // Fingers that went away without an end frame: their press is over, no click.
  for (auto it = s.pointers.begin(); it != s.pointers.end();) {
    // A finger that ended normally has no press or drag left, so the calls do nothing and the
    // entry is just dropped. The mouse entry, -1, stays.
    if (!it->second.seen && it->first >= 0) {
      PointerState& p = it->second;
      PointerEventData data = MakeData(it->first, p, Vector2());
      Execute<IPointerUpHandler>(p.press.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
      if (p.dragging) Execute<IEndDragHandler>(p.drag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(data); });
      it = s.pointers.erase(it);
    } else {
      ++it;
    }
  }
}

int HeldMove() {
  const bool left = Input::GetKey(KeyCode::LeftArrow) || Input::GetJoystickButton(12) ||
                    Input::GetPadAxis(PadAxis::LeftX) < -0.5f;
  const bool right = Input::GetKey(KeyCode::RightArrow) || Input::GetJoystickButton(13) ||
                     Input::GetPadAxis(PadAxis::LeftX) > 0.5f;
  const bool up = Input::GetKey(KeyCode::UpArrow) || Input::GetJoystickButton(10) ||
                  Input::GetPadAxis(PadAxis::LeftY) > 0.5f;
  const bool down = Input::GetKey(KeyCode::DownArrow) || Input::GetJoystickButton(11) ||
                    Input::GetPadAxis(PadAxis::LeftY) < -0.5f;
  // Opposite directions cancel and vertical wins: up with right gives Up, while up with down and
  // right gives Right.
  if (up != down) return int(up ? MoveDirection::Up : MoveDirection::Down);
  if (left != right) return int(left ? MoveDirection::Left : MoveDirection::Right);
  return -1;
}

// Widgets the keys can reach: inside the front-most screen when one is shown.
std::vector<Selectable*> NavigableSelectables() {
  // The RectTransform and canvas checks let FirstSelectable and Neighbour use screenCenter on the
  // results without testing for null.
  std::vector<Selectable*> out;
  FocusScope* scope = S().frontScope.get();
  for (Selectable* s : Selectable::AllSelectables())
    if (s->IsNavigable() && s->GetComponent<RectTransform>() && s->GetComponent<RectTransform>()->canvas() &&
        (!scope || scope->Contains(s->gameObject())))
      out.push_back(s);
  return out;
}

bool IsReachable(const Selectable* s) {
  if (!s) return false;
  for (Selectable* n : NavigableSelectables())
    if (n == s) return true;
  return false;
}

// The front-most screen changed: its default focus takes over, and a focus
// left outside it is dropped.
void FollowFrontScope() {
  State& s = S();
  FocusScope* front = FocusScope::FrontMost();
  if (front == s.frontScope.get()) return;
  // Stored before the default focus is tested, because IsReachable reads it through
  // NavigableSelectables; testing first would filter by the old screen.
  s.frontScope = front;
  if (!front) return;
  Selectable* preferred = front->defaultFocus.get();
  if (IsReachable(preferred))
    EventSystem::SetSelectedGameObject(preferred->gameObject());
  else if (!front->Contains(s.selected.get()))
    EventSystem::SetSelectedGameObject(nullptr);
}

Selectable* FirstSelectable() {
  // Top-most, then left-most.
  Selectable* best = nullptr;
  Vector2 bestPos;
  for (Selectable* s : NavigableSelectables()) {
    const Vector2 c = s->GetComponent<RectTransform>()->screenCenter();
    // Larger y is higher. Heights within one pixel count as one row: with (300, 500) as best,
    // (100, 500.5) wins by being further left.
    if (!best || c.y > bestPos.y + 1.0f || (std::fabs(c.y - bestPos.y) <= 1.0f && c.x < bestPos.x)) {
      best = s;
      bestPos = c;
    }
  }
  return best;
}

Selectable* Neighbour(GameObject* from, MoveDirection move) {
  if (auto* own = from->GetComponent<Selectable>())
    if (Selectable* named = own->focusNeighbours[int(move)].get(); IsReachable(named)) return named;
  const RectTransform* rt = from->GetComponent<RectTransform>();
  if (!rt) return nullptr;
  const Vector2 origin = rt->screenCenter();
  const Vector2 dir = move == MoveDirection::Left    ? Vector2(-1, 0)
                      : move == MoveDirection::Right ? Vector2(1, 0)
                      : move == MoveDirection::Up    ? Vector2(0, 1)
                                                     : Vector2(0, -1);
  Selectable* best = nullptr;
  float bestScore = 0;
  for (Selectable* s : NavigableSelectables()) {
    if (s->gameObject() == from) continue;
    const Vector2 d = s->GetComponent<RectTransform>()->screenCenter() - origin;
    const float along = Vector2::Dot(d, dir);
    if (along <= 0.5f) continue;
    // Prefer what lies straight ahead: distance along the way, sideways counts double.
    const float across = std::fabs(d.x * dir.y - d.y * dir.x);
    // Moving right, a widget 100 ahead scores 100; one 60 ahead and 30 aside scores 60 + 2 * 30 =
    // 120 and loses. On a tie the earlier one stays.
    const float score = along + across * 2.0f;
    if (!best || score < bestScore) {
      best = s;
      bestScore = score;
    }
  }
  return best;
}

void Navigate(MoveDirection move) {
  State& s = S();
  s.focusVisible = true;
  GameObject* selected = s.selected.get();
  // A selected InputField is kept as the starting point even when the reachable list leaves it
  // out.
  if (selected && !IsReachable(selected->GetComponent<Selectable>()) && !selected->GetComponent<InputField>())
    selected = nullptr;  // left behind a screen that came in front
  // With nothing to move from, the key press just places the focus: on the screen's default if
  // reachable, else on the first widget by position.
  if (!selected) {
    FocusScope* scope = s.frontScope.get();
    Selectable* first = scope && IsReachable(scope->defaultFocus.get()) ? scope->defaultFocus.get() : FirstSelectable();
    if (first) EventSystem::SetSelectedGameObject(first->gameObject());
    return;
  }
  bool used = false;
  // OnMove stands first in the ||, so each handler is called even after one has used the move;
  // swapped, the || would skip the rest.
  Execute<IMoveHandler>(selected, [&](IMoveHandler& h) { used = h.OnMove(move) || used; });
  if (used) return;
  if (Selectable* next = Neighbour(selected, move)) EventSystem::SetSelectedGameObject(next->gameObject());
}

void PressBackButton() {
  Button* back = nullptr;
  // The walk goes in drawing order and later finds overwrite earlier ones, so the front-most back
  // button is the one pressed.
  detail::ForEachUiElement([&](GameObject* o) {
    if (auto* b = o->GetComponent<Button>(); b && b->isBack && b->IsInteractable()) back = b;
  });
  if (back) back->Press();
}

void ProcessKeys() {
  State& s = S();
  if (InputField* field = InputField::focused()) {
    field->ProcessTyping(TextInput::Take(), Input::GetKeyDown(KeyCode::Backspace),
                         Input::GetKeyDown(KeyCode::Return), Input::GetKeyDown(KeyCode::Escape));
    // Forgets the held direction, so an arrow still down when editing ends counts as a fresh move.
    s.heldMove = -1;
    return;
  }
  TextInput::Take();  // nothing is being edited: typed text goes nowhere

  const int move = HeldMove();
  if (move != s.heldMove) {
    s.heldMove = move;
    s.moveTimer = kRepeatDelay;
    if (move >= 0) Navigate(MoveDirection(move));
  } else if (move >= 0) {
    // Unscaled time keeps the repeats going when the game's time scale is 0.
    s.moveTimer -= Time::unscaledDeltaTime();
    if (s.moveTimer <= 0.0f) {
      s.moveTimer = kRepeatInterval;
      Navigate(MoveDirection(move));
    }
  }
  GameObject* selected = s.selected.get();
  if (selected && (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::Space) ||
                   Input::GetKeyDown(KeyCode::JoystickButton0))) {
    s.focusVisible = true;
    Execute<ISubmitHandler>(selected, [](ISubmitHandler& h) { h.OnSubmit(); });
  }
  if (Input::GetKeyDown(KeyCode::Escape) || Input::GetKeyDown(KeyCode::JoystickButton1)) {
    GameObject* handler = selected ? FindHandler<ICancelHandler>(selected) : nullptr;
    if (handler) Execute<ICancelHandler>(handler, [](ICancelHandler& h) { h.OnCancel(); });
    else PressBackButton();
  }
}

}  // namespace

namespace detail {

// Visits parents before children and siblings in order, which is the drawing order RaycastAll and
// PressBackButton rely on. Stopping at an inactive object skips its whole branch, so activeSelf is
// enough. Nested canvases are reached through their parents.
void ForEachUiElement(const std::function<void(GameObject*)>& fn) {
  std::function<void(GameObject*)> walk = [&](GameObject* o) {
    if (!o->activeSelf()) return;
    fn(o);
    Transform* t = o->transform();
    for (int i = 0; i < t->childCount(); ++i) walk(t->GetChild(i)->gameObject());
  };
  for (Canvas* c : Canvas::RootCanvases()) walk(c->gameObject());
}

}  // namespace detail

float EventSystem::pixelDragThreshold = 10.0f;

std::vector<GameObject*> EventSystem::RaycastAll(Vector2 screen) {
  std::vector<GameObject*> hits;
  detail::ForEachUiElement([&](GameObject* o) {
    // The first active Graphic that takes raycasts decides for its object, hit or not, so an
    // object is listed once at most.
    for (const auto& c : o->components())
      if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->raycastTarget && g->isActiveAndEnabled()) {
        if (const RectTransform* rt = g->rectTransform(); rt && rt->ContainsScreenPoint(screen)) hits.push_back(o);
        break;
      }
  });
  std::reverse(hits.begin(), hits.end());  // drawn last is in front
  return hits;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) {
  auto& pointers = S().pointers;
  auto it = pointers.find(pointerId);
  const Vector2 at = it != pointers.end() ? it->second.position : Input::mousePosition();
  return !RaycastAll(at).empty();
}

GameObject* EventSystem::currentSelectedGameObject() {
  GameObject* o = S().selected.get();
  return o && o->activeInHierarchy() ? o : nullptr;
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
  State& s = S();
  GameObject* old = s.selected.get();
  if (old == object) return;
  // Stored before the callbacks, so a handler asking for the current selection gets the new
  // object.
  s.selected = object;
  Execute<ISelectHandler>(old, [](ISelectHandler& h) { h.OnDeselect(); });
  Execute<ISelectHandler>(object, [](ISelectHandler& h) { h.OnSelect(); });
}

bool EventSystem::focusVisible() { return S().focusVisible; }

bool EventSystem::ownsInput() { return S().ownsInput; }

// Drops the state directly, with no exit, release or deselect callbacks.
void EventSystem::Reset() {
  State& s = S();
  s.frontScope = nullptr;
  s.focusVisible = false;
  s.ownsInput = false;
  s.pointers.clear();
  s.selected = nullptr;
  s.heldMove = -1;
  s.moveTimer = 0;
}

void EventSystem::Process() {
  State& s = S();
  if (GameObject* selected = s.selected.get(); selected && !selected->activeInHierarchy())
    SetSelectedGameObject(nullptr);
  // The order matters: a press may bring up another screen, FollowFrontScope then moves the focus
  // there, and keys in the same update already act on it.
  ProcessPointers();
  FollowFrontScope();
  ProcessKeys();
  FocusScope* front = s.frontScope.get();
  // A capturing screen without a reachable widget does not claim the input.
  s.ownsInput = InputField::focused() != nullptr ||
                (front && front->capturesInput && !NavigableSelectables().empty());
  for (Selectable* sel : Selectable::AllSelectables())
    if (Graphic* g = sel->targetGraphic.get()) g->selectableTint = sel->CurrentTint();
}

}  // namespace engine
