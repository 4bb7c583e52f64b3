/*
 * Reads and changes single values of the units in the shared network state, and copies names,
 * study flags and map-fit data out of it as lists. A call that looks up a unit tests the index
 * with IsUnit and again against the size of the array it touches, so a bad index gives an empty
 * value, false or no change. The lists run from unit 1 to UnitCount and stop early where an array
 * is shorter.
 */
#include "network/unitaccess.h"

#include "network/networkstate.h"

namespace network {
namespace {

// The pointer leads into the Units vector itself, so it must not be kept past a resize of that
// vector.
UnitRecord* Unit(int16_t i) {
  NetworkStateRecord& s = NetworkState();
  return s.IsUnit(i) && size_t(i) < s.Units.size() ? &s.Units[size_t(i)] : nullptr;
}

}  // namespace

QString UnitName(int16_t unit) { return Unit(unit) ? Unit(unit)->Name : QString(); }

QStringList UnitNames() {
  const NetworkStateRecord& s = NetworkState();
  QStringList names;
  for (int16_t u = 1; u <= s.UnitCount && size_t(u) < s.Units.size(); ++u) names << s.Units[size_t(u)].Name;
  return names;
}

void SetUnitName(int16_t unit, const QString& name) {
  if (UnitRecord* u = Unit(unit)) u->Name = name;
}

QString UnitText(int16_t unit) {
  const NetworkStateRecord& s = NetworkState();
  return s.IsUnit(unit) && size_t(unit) < s.UnitText.size() ? s.UnitText[size_t(unit)] : QString();
}

bool UnitLocked(int16_t unit) { return Unit(unit) && Unit(unit)->Locked != 0; }

bool UnitPosition(int16_t unit, float& longitude, float& latitude) {
  const UnitRecord* u = Unit(unit);
  if (!u) return false;
  longitude = u->Longitude;
  latitude = u->Latitude;
  return true;
}

std::vector<int16_t> StudyUnitFlagList() {
  const NetworkStateRecord& s = NetworkState();
  // One element more than there are units, so a unit's number is its index; units past the end of
  // StudyUnitFlags keep 0.
  std::vector<int16_t> flags(size_t(s.UnitCount) + 1, 0);
  for (int16_t i = 1; i <= s.UnitCount && size_t(i) < s.StudyUnitFlags.size(); ++i)
    flags[size_t(i)] = s.StudyUnitFlags[size_t(i)];
  return flags;
}

void SetStudyUnitFlags(int16_t unit, int16_t flags) {
  NetworkStateRecord& s = NetworkState();
  if (s.IsUnit(unit) && size_t(unit) < s.StudyUnitFlags.size()) s.StudyUnitFlags[size_t(unit)] = flags;
}

// Stored without a check; SetUnitPosition tests it with IsUnit before using it.
void SetCurrentUnit(int16_t unit) { NetworkState().CurrentUnit = unit; }

void StudyUnits(int16_t& tx, int16_t& rx) {
  tx = NetworkState().StudyTxUnit;
  rx = NetworkState().StudyRxUnit;
}

void SetStudyUnits(int16_t tx, int16_t rx) {
  NetworkState().StudyTxUnit = tx;
  NetworkState().StudyRxUnit = rx;
}

std::vector<mainwindow::FitUnit> UnitsForFit() {
  const NetworkStateRecord& s = NetworkState();
  std::vector<mainwindow::FitUnit> units;
  for (int16_t u = 1; u <= s.UnitCount && size_t(u) < s.Units.size(); ++u) {
    mainwindow::FitUnit f;
    f.longitude = s.Units[size_t(u)].Longitude;
    f.latitude = s.Units[size_t(u)].Latitude;
    f.enabled = (s.Units[size_t(u)].Flags & 1) != 0;
    // Ends at the first net with the 0x100 bit that has the unit.
    for (int16_t n = 1; n <= s.NetCount && !f.inVisibleNet; ++n)
      f.inVisibleNet = s.IsMember(n, u) && size_t(n) < s.Nets.size() && (s.Nets[size_t(n)].TopologyFlags & 0x100) != 0;
    // The list is packed from 0: unit 1 becomes element 0.
    units.push_back(f);
  }
  return units;
}

}  // namespace network
