#pragma once
// The magnetic declination of a place at a date: the World Magnetic Model
// 2025, its spherical-harmonic sum over the model's coefficients (a data
// file kept with this layer). Outside the model's validity (before 2025,
// from 2030) there is no value.
#include <QDate>

namespace platform {

// Declination in degrees, east positive, at latitude and longitude
// (degrees) and height above sea level (m); 1000 when there is none.
double MagneticDeclination(double latitude, double longitude, double heightM, const QDate& date);

}  // namespace platform
