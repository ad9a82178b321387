// The vehicles the game ships: the three showroom cars and the motorbike the
// player drives, and the opponents' cars and motorbike, each a template under
// "PlayerVehicles/", and the
// "RacerNames" text the opponents' names come from.
#pragma once

#include <string>
#include <vector>

#include "content/vehicles/motorbike_template.h"
#include "engine/core/color.h"
#include "packages/kit_car/car_setup.h"

namespace content {

// Which car package drives a vehicle.
enum class DrivePackage { KitCar, SecondCar };
// Four wheels on a car package, or two on the game's own motorbike physics.
enum class VehicleKind { Car, Motorbike };

// The body's shape: where the cabin sits and how the bonnet and tail run.
enum class BodyStyle { Coupe, Hatch, Muscle, Rally };

struct VehicleDefinition {
  std::string name;           // the resource name after "PlayerVehicles/", and the vehicle name shown
  bool player = false;        // driven by the player (tagged "Player") rather than an opponent
  bool showroom = true;       // a player's vehicle sold in the showroom
  VehicleKind kind = VehicleKind::Car;
  DrivePackage drive = DrivePackage::KitCar;  // cars only
  kitcar::CarSetup setup;     // cars: body, suspension, tyres, engine and gears
  MotorbikeSetup bike;        // motorbikes
  engine::Color paint;
  bool spoiler = false;
  BodyStyle body = BodyStyle::Coupe;
};

inline constexpr char kVehicleFolder[] = "PlayerVehicles/";

// Every vehicle, showroom cars first in showroom order (index 0 to 2).
const std::vector<VehicleDefinition>& Vehicles();
// The showroom cars' resource names, in showroom order.
std::vector<std::string> ShowroomCarNames();
// Every vehicle the player can drive (the showroom cars, and vehicles such as
// the motorbike that are raced outside the showroom), as resource names.
std::vector<std::string> PlayerVehicleNames();
// The opponents' resource names.
std::vector<std::string> OpponentCarNames();

// Registers every vehicle template and the "RacerNames" text resource.
void RegisterVehicles();

// The opponents' names, one per line, as the "RacerNames" resource holds them.
std::string RacerNamesText();

}  // namespace content
