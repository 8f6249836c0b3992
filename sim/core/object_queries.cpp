// The simulator's queries about any object: its mass and its name. A probe,
// where a test set one, is told of each.
#include <algorithm>
#include <cstring>

#include "core/world.h"
#include "host/api.h"

// A generic vessel carries no fuel: its mass is its empty mass.
double oapiGetMass(VesselHandle vessel) {
  if (sim::World::probe != nullptr) {
    sim::World::probe->MassQueried(*vessel);
    sim::World::probe->ModuleCalled("oapiGetMass", {sim::Of(vessel)},
                                    {sim::Of(vessel->empty_mass)});
  }
  return vessel->empty_mass;
}

// Cuts and terminates the name as host/api.h promises.
void oapiGetObjectName(VesselHandle vessel, char* name, int size) {
  if (sim::World::probe != nullptr) sim::World::probe->NameQueried(*vessel);
  if (name == nullptr || size <= 0) return;
  const std::size_t length = std::min(vessel->name().size(), static_cast<std::size_t>(size) - 1);
  std::memcpy(name, vessel->name().data(), length);
  name[length] = '\0';
  if (sim::World::probe != nullptr) {
    sim::World::probe->ModuleCalled("oapiGetObjectName", {sim::Of(vessel), sim::Of(size)},
                                    {sim::Text(std::string_view(name, length))});
  }
}
