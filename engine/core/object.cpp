// Object identity and the Ref fix-up used while copying object trees.
#include "engine/core/object.h"

#include <atomic>

namespace engine {
namespace {
int nextInstanceId = 1;
}

namespace detail {
// While this is null, Refs skip tracking; returning a reference lets the caller install a fix-up
// set for its own thread only.
CopyFixups*& ActiveCopyFixups() {
  thread_local CopyFixups* active = nullptr;
  return active;
}
}  // namespace detail

namespace {
std::atomic<long> liveObjects{0};
}  // namespace

Object::Object() : instanceId_(nextInstanceId++), life_(std::make_shared<LifeToken>()) {
  life_->object = this;
  ++liveObjects;
}

Object::Object(const Object&) : Object() {}

Object::~Object() {
  // Refs can keep the token alive longer than this object, so it must be emptied here.
  life_->object = nullptr;
  --liveObjects;
}

long Object::liveCount() { return liveObjects.load(); }

void RefBase::RetargetToCopy(const detail::CopyFixups& fixups) {
  Object* target = object();
  if (!target) return;
  // A target outside the copied tree has no entry, so its Ref keeps pointing at the original.
  auto it = fixups.copies.find(target);
  if (it != fixups.copies.end()) token_ = it->second->lifeToken();
}

}  // namespace engine
