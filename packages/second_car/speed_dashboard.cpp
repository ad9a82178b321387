// The dashboard's speed reading.
#include "packages/second_car/speed_dashboard.h"

#include "engine/physics/rigidbody.h"

namespace secondcar {

void SpeedDashboard::Refresh() {
  if (const auto* body = GetComponent<engine::Rigidbody>()) speedKmh = body->speed() * 3.6f;
}

}  // namespace secondcar
