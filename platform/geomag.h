#pragma once
// The magnetic declination of a place at a date: the World Magnetic Model
// 2025, its spherical-harmonic sum over the model's coefficients (the data
// file data/wmm2025.cof kept with this layer, which names their source).
// Outside the model's validity (before 2025.0, from 2030.0) and at the
// geographic poles there is no value.
#include <QDate>

namespace platform {

// Declination in degrees, east positive, at geodetic latitude and longitude
// (degrees) and height (m); 1000 when there is none.
double MagneticDeclination(double latitude, double longitude, double heightM, const QDate& date);
// The same at a decimal year (2027.5 is the middle of 2027).
double MagneticDeclinationAt(double latitude, double longitude, double heightM, double decimalYear);

// The decimal year of a date: the year and the fraction of it gone by at its start.
double DecimalYear(const QDate& date);

}  // namespace platform
