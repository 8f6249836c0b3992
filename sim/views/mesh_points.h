// Arithmetic on a mesh's points and directions, with the usual formulas on
// the numbers: Cross(a, b) is the side the simulator draws a triangle on when
// a and b are two of its edges.
#pragma once

#include <cmath>

#include "records.h"

namespace sim {

inline MeshPoint operator+(const MeshPoint& a, const MeshPoint& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline MeshPoint operator-(const MeshPoint& a, const MeshPoint& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline MeshPoint operator*(double factor, const MeshPoint& a) {
  return {factor * a.x, factor * a.y, factor * a.z};
}
inline double Dot(const MeshPoint& a, const MeshPoint& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline MeshPoint Cross(const MeshPoint& a, const MeshPoint& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Length(const MeshPoint& a) { return std::sqrt(Dot(a, a)); }
inline MeshPoint Unit(const MeshPoint& a) { return (1.0 / Length(a)) * a; }

// The side a triangle is drawn on, not of unit length: (v1 - v0) x (v2 - v0).
inline MeshPoint FacingOf(const MeshPoint& v0, const MeshPoint& v1, const MeshPoint& v2) {
  return Cross(v1 - v0, v2 - v0);
}

}  // namespace sim
