// What the two banner holders share: their object showing up with or without
// a network, and going away.
#pragma once

namespace engine {
class Behaviour;
}

namespace game {

class AdsManager;

namespace banner_holder {

// The holder's object became visible: online, `show` is called on the ads
// manager; offline, every banner is hidden, the holder's object hides itself
// and "No Internet" is logged.
void BecameVisible(engine::Behaviour& holder, void (AdsManager::*show)());
// The holder's object was hidden: every banner is hidden (when an ads manager
// still exists; nothing is created while a scene goes away).
void BecameHidden();

}  // namespace banner_holder
}  // namespace game
