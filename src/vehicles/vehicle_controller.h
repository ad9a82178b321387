// The game's side of the drive-controller contract: every racer carries one of
// the kit car controller, `Motorbike_Controller` or the second car controller,
// and game code drives and reads whichever is there through VehicleController.
#pragma once

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
}

namespace game {

// The three kinds of drive controller, in the order a vehicle is searched for them.
enum class ControllerKind { None = 0, KitCar = 1, Motorbike = 2, SecondCar = 3 };

// Driving inputs as the game writes them: throttle 0..1, brake 0..1, steer
// about -1..1, handbrake 0..1.
struct DriveInputs {
  float throttle = 0.0f;
  float brake = 0.0f;
  float steer = 0.0f;
  float handbrake = 0.0f;
};

// How one controller kind serves the contract's roles. One stateless instance
// per kind; every call gets the controller component (found by FindOn). A role
// the kind does not have is a no-op that reads as 0 / false / "".
class ControllerRoles {
 public:
  virtual ~ControllerRoles() = default;

  // The first controller of this kind on `vehicle` itself, or null.
  virtual engine::Behaviour* FindOn(const engine::GameObject& vehicle) const = 0;

  // Inputs persist until overwritten and act at the controller's next physics
  // step. The motorbike has no handbrake (ignored).
  virtual void SetInputs(engine::Behaviour& controller, const DriveInputs& inputs) const = 0;
  virtual DriveInputs inputs(const engine::Behaviour& controller) const = 0;

  // Nitro request (kit car: its request flag; motorbike: its nitro-in-use flag).
  virtual void SetNitroRequest(engine::Behaviour&, bool) const {}
  virtual bool nitroRequest(const engine::Behaviour&) const { return false; }
  // Nitro fill 0..1 for the HUD bar (kit car only).
  virtual float nitroFill(const engine::Behaviour&) const { return 0.0f; }

  // Drive permission: the vehicle ignores its inputs until it is raised.
  virtual void SetCanDrive(engine::Behaviour& controller, bool canDrive) const = 0;
  virtual bool canDrive(const engine::Behaviour& controller) const = 0;

  // AI-driven flag (second car only): raised, the controller drives from the
  // written inputs; lowered, it reads the player's own controls.
  virtual bool hasAiDrivenFlag() const { return false; }
  virtual void SetAiDriven(engine::Behaviour&, bool) const {}
  virtual bool aiDriven(const engine::Behaviour&) const { return false; }

  // Current and top speed, in the controller's own unit.
  virtual float currentSpeed(const engine::Behaviour& controller) const = 0;
  virtual float topSpeed(const engine::Behaviour& controller) const = 0;
  // The speed shown in texts and summed at speed traps: the current speed,
  // rounded to a whole number for the second car.
  virtual float displaySpeed(const engine::Behaviour& controller) const {
    return currentSpeed(controller);
  }
  // Current gear.
  virtual int currentGear(const engine::Behaviour& controller) const = 0;
  // The unit name shown after speed texts ("MPH", "KPH", "KMH").
  virtual std::string_view speedUnitName(const engine::Behaviour& controller) const = 0;

  // Kit car: the wheels are on a penalty surface (drift scoring pauses).
  virtual bool onPenaltySurface(const engine::Behaviour&) const { return false; }
};

// A vehicle's drive controller with its roles, or empty when the vehicle has
// none. A cheap value that may be kept across frames: it reads as empty once
// the controller is destroyed.
class VehicleController {
 public:
  VehicleController() = default;

  // The controller on `vehicle` (the object itself, not its children),
  // searched in the order kit car, motorbike, second car.
  static VehicleController Find(const engine::GameObject& vehicle);
  static VehicleController Find(const engine::GameObject* vehicle);
  // The controller of one given kind on `vehicle`, or empty ("where present"
  // roles such as the second car's AI-driven flag).
  static VehicleController FindKind(const engine::GameObject* vehicle, ControllerKind kind);

  // True while the controller exists.
  explicit operator bool() const { return component() != nullptr; }
  // None when empty.
  ControllerKind kind() const { return component() ? kind_ : ControllerKind::None; }
  // The controller component itself, or null (cast it to its package's type
  // for roles outside the contract).
  engine::Behaviour* component() const { return component_.get(); }

  // Each role forwards to the controller; on an empty value writes do nothing
  // and reads give 0 / false / "".
  void SetInputs(const DriveInputs& inputs) const;
  void SetInputs(float throttle, float brake, float steer, float handbrake) const;
  DriveInputs inputs() const;
  void SetNitroRequest(bool request) const;
  bool nitroRequest() const;
  float nitroFill() const;
  void SetCanDrive(bool canDrive) const;
  bool canDrive() const;
  bool hasAiDrivenFlag() const;
  void SetAiDriven(bool aiDriven) const;
  bool aiDriven() const;
  float currentSpeed() const;
  float topSpeed() const;
  float displaySpeed() const;
  int currentGear() const;
  std::string_view speedUnitName() const;
  bool onPenaltySurface() const;

  // Installs the roles of a controller kind and returns the ones it replaces
  // (null when none). The two car packages are built in; the motorbike's
  // roles are installed by the motorbike's own code. Tests may stand in for a kind and must
  // put the previous roles back. Main thread, not while a frame runs.
  static const ControllerRoles* SetRoles(ControllerKind kind, const ControllerRoles* roles);
  // The roles installed for `kind`, or null.
  static const ControllerRoles* Roles(ControllerKind kind);

 private:
  VehicleController(ControllerKind kind, const ControllerRoles* roles, engine::Behaviour* component)
      : kind_(kind), roles_(roles), component_(component) {}

  ControllerKind kind_ = ControllerKind::None;
  const ControllerRoles* roles_ = nullptr;
  engine::Ref<engine::Behaviour> component_;
};

// The second car package's global speed unit name ("KMH" or "MPH"), which
// speed-trap messages and the standings show whatever the vehicle.
std::string_view SecondCarSpeedUnitName();

}  // namespace game
