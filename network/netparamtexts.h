#pragma once
// The words for a net's polarisation, variability mode and climate: the
// captions of the network properties dialog's option buttons, which the
// network report writes too. One table for both, so they never differ.
#include <QString>

#include <array>

namespace network {

// Stored texts (hexadecimal UTF-16), indexed as NetRecord keeps the value:
// Polarization 0..1, VariabilityMode mod 100 0..3, Climate 1..7 (element 0
// of the climates is unused and empty).
extern const std::array<const char*, 2> kPolarizationCaptions;
extern const std::array<const char*, 4> kVariabilityCaptions;
extern const std::array<const char*, 8> kClimateCaptions;

// The resolved words, the index clamped into its range first (a polarisation
// of 5 is vertical, a climate of 0 equatorial).
QString PolarizationCaption(int index);
QString VariabilityCaption(int index);
QString ClimateCaption(int index);

}  // namespace network
