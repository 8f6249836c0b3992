// The ring's shape as class setup tells the simulator: its size, its ground
// contact points, its mesh and its twelve ports. Read by class setup and by
// the program that makes the ring's mesh, so that the mesh's fittings stand
// where the ports are.
#pragma once

#include "host/types.h"

// The ring's size, its mean radius: metres.
inline constexpr double kRingSize = 2.0;

// The mesh, a path under the simulator's Meshes/ folder without ".msh".
inline constexpr const char* kMeshName = "Quendrall/vantrel";

// Three contact points well outside the ring, all at y = -1.
inline constexpr TOUCHDOWNVTX touchdown_points[] = {
    {{0.0, -1.0, 5.0}, 1e6, 1e6, 0.7, 0.7},
    {{-2.0, -1.0, -5.0}, 1e6, 1e6, 0.7, 0.7},
    {{2.0, -1.0, -5.0}, 1e6, 1e6, 0.7, 0.7},
};

// Three tiers of four ports, each pointing radially outward (+x, +y, -x, -y)
// 0.987 m from the axis.
struct PortRow {
  VECTOR3 position;
  VECTOR3 direction;
  const char* id;
};
inline constexpr VECTOR3 kPortAxis = {0.0, 0.0, 1.0};
inline constexpr PortRow kPortRows[] = {
    {{0.987, 0.0, 1.09}, {1.0, 0.0, 0.0}, "PL1"},
    {{0.0, 0.987, 1.09}, {0.0, 1.0, 0.0}, "PL2"},
    {{-0.987, 0.0, 1.09}, {-1.0, 0.0, 0.0}, "PL3"},
    {{0.0, -0.987, 1.09}, {0.0, -1.0, 0.0}, "PL4"},
    {{0.987, 0.0, 0.0}, {1.0, 0.0, 0.0}, "PL5"},
    {{0.0, 0.987, 0.0}, {0.0, 1.0, 0.0}, "PL6"},
    {{-0.987, 0.0, 0.0}, {-1.0, 0.0, 0.0}, "PL7"},
    {{0.0, -0.987, 0.0}, {0.0, -1.0, 0.0}, "PL8"},
    {{0.987, 0.0, -1.09}, {1.0, 0.0, 0.0}, "PL9"},
    {{0.0, 0.987, -1.09}, {0.0, 1.0, 0.0}, "PL10"},
    {{-0.987, 0.0, -1.09}, {-1.0, 0.0, 0.0}, "PL11"},
    {{0.0, -0.987, -1.09}, {0.0, -1.0, 0.0}, "PL12"},
};
