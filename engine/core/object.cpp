// Object identity and the Ref fix-up used while copying object trees.
#include "engine/core/object.h"

namespace engine {
namespace {
int nextInstanceId = 1;
}

namespace detail {
CopyFixups*& ActiveCopyFixups() {
  thread_local CopyFixups* active = nullptr;
  return active;
}
}  // namespace detail

Object::Object() : instanceId_(nextInstanceId++), life_(std::make_shared<LifeToken>()) {
  life_->object = this;
}

Object::Object(const Object&) : Object() {}

Object::~Object() { life_->object = nullptr; }

void RefBase::RetargetToCopy(const detail::CopyFixups& fixups) {
  Object* target = object();
  if (!target) return;
  auto it = fixups.copies.find(target);
  if (it != fixups.copies.end()) token_ = it->second->lifeToken();
}

}  // namespace engine
