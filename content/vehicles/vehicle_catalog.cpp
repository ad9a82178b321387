// The shipped vehicles, their registration as templates, and the racers'
// names read from content/vehicles/data/racer_names.json.
#include "content/vehicles/vehicle_catalog.h"

#include <nlohmann/json.hpp>

#include "content/embedded_files.h"
#include "content/vehicles/vehicle_template.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"

namespace content {
namespace {

// Every car brakes mostly on its front wheels and carries its weight low, so
// that braking hard in a bend (as the computer does) does not swing the tail.
kitcar::CarSetup Steady(kitcar::CarSetup s) {
  s.frontBrakeShare = 0.8f;
  s.centerOfMass.y = 0.35f;
  return s;
}

VehicleDefinition Define(std::string name, bool player, DrivePackage drive, kitcar::CarSetup setup,
                 engine::Color paint, bool spoiler = false, BodyStyle body = BodyStyle::Coupe) {
  VehicleDefinition v;
  v.name = std::move(name);
  v.player = player;
  v.drive = drive;
  v.setup = Steady(std::move(setup));
  v.setup.name = v.name;
  v.paint = paint;
  v.spoiler = spoiler;
  v.body = body;
  return v;
}

// The big rear-drive car, tamed for the computer's bang-bang throttle: less
// torque at the wheels, more grip at the back, traction control sooner.
kitcar::CarSetup Muscle() {
  kitcar::CarSetup s = kitcar::CarSetup::Muscle();
  s.maxEngineTorque = 500.0f;
  s.sidewaysFriction.stiffness = 1.25f;
  s.tractionSlip = 0.2f;
  return s;
}

// All-wheel drive with a looser tail than the others, but not so loose that
// a nudge in the pack turns it round.
kitcar::CarSetup Rally() {
  kitcar::CarSetup s = kitcar::CarSetup::Rally();
  s.sidewaysFriction.stiffness = 1.05f;
  return s;
}

// The motorbike: quick through the bends, slower than the cars at the end of
// a straight; a softer push off the line keeps its laps within a few per cent
// of the quickest car's.
MotorbikeSetup Bike() {
  MotorbikeSetup s;
  s.boost = 1500.0f;
  return s;
}

VehicleDefinition DefineBike(std::string name, bool player, engine::Color paint) {
  VehicleDefinition v;
  v.name = std::move(name);
  v.player = player;
  v.showroom = false;
  v.kind = VehicleKind::Motorbike;
  v.bike = Bike();
  v.paint = paint;
  return v;
}

}  // namespace

const std::vector<VehicleDefinition>& Vehicles() {
  static const std::vector<VehicleDefinition> vehicles = [] {
    using kitcar::CarSetup;
    std::vector<VehicleDefinition> v;
    // The showroom, in its order: the free car, then the two for sale.
    v.push_back(Define("Comet", true, DrivePackage::KitCar, CarSetup::Compact(), {0.12f, 0.40f, 0.90f}, false,
                        BodyStyle::Hatch));
    v.push_back(Define("Falcon", true, DrivePackage::KitCar, CarSetup::Sport(), {0.86f, 0.08f, 0.08f}, true));
    v.push_back(Define("Viper", true, DrivePackage::SecondCar, Muscle(), {0.96f, 0.78f, 0.08f}, false, BodyStyle::Muscle));
    // The opponents.
    v.push_back(Define("Hornet", false, DrivePackage::KitCar, CarSetup::Sport(), {0.16f, 0.68f, 0.26f}, true));
    v.push_back(Define("Brute", false, DrivePackage::KitCar, Muscle(), {0.92f, 0.92f, 0.90f}, false, BodyStyle::Muscle));
    v.push_back(Define("Dune", false, DrivePackage::KitCar, Rally(), {0.96f, 0.46f, 0.08f}, false, BodyStyle::Rally));
    v.push_back(Define("Stingray", false, DrivePackage::SecondCar, CarSetup::Sport(), {0.52f, 0.20f, 0.74f}, true));
    // The motorbike: the player's, raced outside the showroom, and the
    // opponents' copy in another colour.
    v.push_back(DefineBike("Arrow", true, {0.1f, 0.75f, 0.8f}));
    v.push_back(DefineBike("Razor", false, {0.9f, 0.2f, 0.55f}));
    return v;
  }();
  return vehicles;
}

std::vector<std::string> ShowroomCarNames() {
  std::vector<std::string> names;
  for (const VehicleDefinition& v : Vehicles())
    if (v.player && v.showroom) names.push_back(v.name);
  return names;
}

std::vector<std::string> PlayerVehicleNames() {
  std::vector<std::string> names;
  for (const VehicleDefinition& v : Vehicles())
    if (v.player) names.push_back(v.name);
  return names;
}

std::vector<std::string> OpponentCarNames() {
  std::vector<std::string> names;
  for (const VehicleDefinition& v : Vehicles())
    if (!v.player) names.push_back(v.name);
  return names;
}

std::string RacerNamesText() {
  constexpr char kFile[] = "vehicles/data/racer_names.json";
  const auto text = FindEmbeddedFile(kFile);
  std::string lines;
  if (!text) {
    engine::Log::Error(std::string("The racers' names file ") + kFile + " is missing");
    return lines;
  }
  const auto json = nlohmann::json::parse(*text, nullptr, false);
  if (!json.is_object() || !json.contains("names") || !json["names"].is_array()) {
    engine::Log::Error(std::string("The racers' names file ") + kFile + " needs a list \"names\"");
    return lines;
  }
  for (const auto& name : json["names"]) {
    if (!name.is_string() || name.get<std::string>().empty()) continue;
    if (!lines.empty()) lines += '\n';
    lines += name.get<std::string>();
  }
  return lines;
}

void RegisterVehicles() {
  for (const VehicleDefinition& v : Vehicles())
    engine::Resources::RegisterTemplate(kVehicleFolder + v.name, [&v] {
      return v.kind == VehicleKind::Motorbike ? BuildMotorbikeTemplate(v.name, v.player, v.bike, v.paint)
                                              : BuildVehicleTemplate(v);
    });
  engine::Resources::RegisterText("RacerNames", RacerNamesText());
}

}  // namespace content
