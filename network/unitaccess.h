#pragma once
// The network's units as the picture windows, the radio links and the map
// fit read and change them: a unit by its index (from 1), checked against
// the arrays, so an index out of range reads as nothing and changes nothing.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

#include "mainwindow/fitunits.h"

namespace network {

QString UnitName(int16_t unit);
// The names of units 1 to UnitCount in order.
QStringList UnitNames();
void SetUnitName(int16_t unit, const QString& name);
QString UnitText(int16_t unit);
bool UnitLocked(int16_t unit);
// False for no unit; the position is left as it was then.
bool UnitPosition(int16_t unit, float& longitude, float& latitude);
// The study flags of every unit, element 0 unused.
std::vector<int16_t> StudyUnitFlagList();
void SetStudyUnitFlags(int16_t unit, int16_t flags);
void SetCurrentUnit(int16_t unit);
void StudyUnits(int16_t& tx, int16_t& rx);
void SetStudyUnits(int16_t tx, int16_t rx);
// The units as fitting the map to them sees them: position, enabled, and
// member of a net shown on the map.
std::vector<mainwindow::FitUnit> UnitsForFit();

}  // namespace network
