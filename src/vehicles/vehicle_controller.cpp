// The controller lookup and the role forwarding of VehicleController.
#include "src/vehicles/vehicle_controller.h"

#include <array>
#include <cassert>

#include "engine/core/game_object.h"
#include "src/vehicles/car_package_roles.h"
#include "src/vehicles/motorbike_controller.h"

namespace game {

namespace {

// A kind's numeric value is its index, so the largest, SecondCar = 3, needs 4 slots. A new kind
// needs this raised and its own entry in kSearchOrder, or Find would not look for it.
constexpr int kKindSlots = 4;  // indexed by ControllerKind

// The search order of the contract.
constexpr std::array<ControllerKind, 3> kSearchOrder = {
    ControllerKind::KitCar, ControllerKind::Motorbike, ControllerKind::SecondCar};

// The roles installed per kind: the two car packages' and the motorbike's.
std::array<const ControllerRoles*, kKindSlots>& InstalledRoles() {
  // Built on the first call and kept for the life of the program, so the table is ready even when
  // another static initialiser asks for it first. The returned reference is to the one table that
  // SetRoles changes.
  static std::array<const ControllerRoles*, kKindSlots> roles = [] {
    // The braces set every slot to null, so a kind that gets no roles reads as not installed.
    std::array<const ControllerRoles*, kKindSlots> slots{};
    InstallBuiltInControllerRoles(slots);
    InstallMotorbikeRoles(slots);
    return slots;
  }();
  return roles;
}

}  // namespace

VehicleController VehicleController::Find(const engine::GameObject& vehicle) {
  const auto& installed = InstalledRoles();
  // The first kind with a component on the vehicle wins; later kinds are not asked.
  for (ControllerKind kind : kSearchOrder) {
    const ControllerRoles* roles = installed[int(kind)];
    // A slot can be null, for example after SetRoles was given null; such a kind is skipped.
    if (!roles) continue;
    if (engine::Behaviour* component = roles->FindOn(vehicle))
      return VehicleController(kind, roles, component);
  }
  return {};
}

VehicleController VehicleController::Find(const engine::GameObject* vehicle) {
  return vehicle ? Find(*vehicle) : VehicleController();
}

VehicleController VehicleController::FindKind(const engine::GameObject* vehicle,
                                              ControllerKind kind) {
  // Unlike Find, this looks at one kind only, so it can return the second car's controller even on
  // an object that also carries a kit car's.
  if (!vehicle || kind == ControllerKind::None) return {};
  const ControllerRoles* roles = InstalledRoles()[int(kind)];
  if (!roles) return {};
  engine::Behaviour* component = roles->FindOn(*vehicle);
  return component ? VehicleController(kind, roles, component) : VehicleController();
}

const ControllerRoles* VehicleController::SetRoles(ControllerKind kind,
                                                   const ControllerRoles* roles) {
  assert(kind != ControllerKind::None && "controller roles need a kind");
  // With asserts compiled out the call still ends here, leaving the table as it was.
  if (kind == ControllerKind::None) return nullptr;
  auto& installed = InstalledRoles();
  const ControllerRoles* previous = installed[int(kind)];
  // Only the pointer is stored, so the roles object must outlive its time in the table and every
  // VehicleController made from it. Values found earlier keep the roles they were made with.
  installed[int(kind)] = roles;
  return previous;
}

const ControllerRoles* VehicleController::Roles(ControllerKind kind) {
  return InstalledRoles()[int(kind)];
}

void VehicleController::SetInputs(const DriveInputs& inputs) const {
  // The component is tested before roles_ is touched: a default value has null roles_, while the
  // Find functions only pair a component with roles that are not null. The other forwarding
  // methods rely on the same rule.
  if (auto* c = component()) roles_->SetInputs(*c, inputs);
}

void VehicleController::SetInputs(float throttle, float brake, float steer,
                                  float handbrake) const {
  SetInputs(DriveInputs{throttle, brake, steer, handbrake});
}

DriveInputs VehicleController::inputs() const {
  auto* c = component();
  return c ? roles_->inputs(*c) : DriveInputs{};
}

void VehicleController::SetNitroRequest(bool request) const {
  if (auto* c = component()) roles_->SetNitroRequest(*c, request);
}

bool VehicleController::nitroRequest() const {
  auto* c = component();
  return c && roles_->nitroRequest(*c);
}

float VehicleController::nitroFill() const {
  auto* c = component();
  return c ? roles_->nitroFill(*c) : 0.0f;
}

void VehicleController::SetCanDrive(bool canDrive) const {
  if (auto* c = component()) roles_->SetCanDrive(*c, canDrive);
}

bool VehicleController::canDrive() const {
  auto* c = component();
  return c && roles_->canDrive(*c);
}

// The answer depends on the kind alone, so the role takes no controller, but the component check
// still keeps an empty value from using null roles_.
bool VehicleController::hasAiDrivenFlag() const { return component() && roles_->hasAiDrivenFlag(); }

void VehicleController::SetAiDriven(bool aiDriven) const {
  if (auto* c = component()) roles_->SetAiDriven(*c, aiDriven);
}

bool VehicleController::aiDriven() const {
  auto* c = component();
  return c && roles_->aiDriven(*c);
}

float VehicleController::currentSpeed() const {
  auto* c = component();
  return c ? roles_->currentSpeed(*c) : 0.0f;
}

float VehicleController::topSpeed() const {
  auto* c = component();
  return c ? roles_->topSpeed(*c) : 0.0f;
}

float VehicleController::displaySpeed() const {
  auto* c = component();
  return c ? roles_->displaySpeed(*c) : 0.0f;
}

int VehicleController::currentGear() const {
  auto* c = component();
  return c ? roles_->currentGear(*c) : 0;
}

std::string_view VehicleController::speedUnitName() const {
  auto* c = component();
  return c ? roles_->speedUnitName(*c) : std::string_view();
}

bool VehicleController::onPenaltySurface() const {
  auto* c = component();
  return c && roles_->onPenaltySurface(*c);
}

}  // namespace game
