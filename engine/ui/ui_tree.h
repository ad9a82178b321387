// Inside the interface folder only: walking the interface in drawing order.
#pragma once

#include <functional>

namespace engine {
class GameObject;
}

namespace engine::detail {

// Every active object under the root canvases, canvas by canvas in drawing
// order, each depth first in hierarchy order (what is visited later is
// drawn over what came before).
void ForEachUiElement(const std::function<void(GameObject*)>& fn);

}  // namespace engine::detail
