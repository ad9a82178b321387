// Surface properties of colliders: friction and bounciness, and the name that
// game code matches surfaces by.
#pragma once

#include <string>

namespace engine {

// How the values of the two touching colliders are combined.
enum class PhysicMaterialCombine { Average = 0, Minimum = 1, Multiply = 2, Maximum = 3 };

// A plain value shared between colliders through std::shared_ptr. Changes take
// effect for contacts made from the next physics step on.
struct PhysicMaterial {
  // The name game code compares (a collider's own copy ends in " (Instance)").
  std::string name = "Default";
  // Friction while sliding and at rest, usually 0..1.
  float dynamicFriction = 0.6f;
  float staticFriction = 0.6f;
  // Share of the normal speed kept after an impact, 0..1.
  float bounciness = 0.0f;
  PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
  PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

  PhysicMaterial() = default;
  explicit PhysicMaterial(std::string materialName) : name(std::move(materialName)) {}

  // Combines two values with the rule that wins between the two materials
  // (the higher enum value wins: Average < Minimum < Multiply < Maximum).
  static float Combine(float a, float b, PhysicMaterialCombine ruleA, PhysicMaterialCombine ruleB);
};

}  // namespace engine
