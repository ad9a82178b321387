// Camera mount points on vehicle templates: the children of a vehicle's
// "CameraMounts" object become the player camera's fixed and first-person views.
#pragma once

#include <string_view>

namespace engine {
class GameObject;
}

namespace content {

// Marks every child of `vehicle`'s "CameraMounts" object as a mount point, in
// child order; the child named `firstPersonMount` gives a first-person view,
// the others fixed views. Nothing happens without a "CameraMounts" child.
void MarkCameraMounts(engine::GameObject* vehicle, std::string_view firstPersonMount);

}  // namespace content
