#pragma once
// The one place the single-place terrain studies (visual coverage, horizon,
// height above average terrain) stand at: a unit of the network, or the
// geographic cursor when the number names no unit. Its ground elevation is
// the unit's stored one (or the cursor's), not the grid's.
#include <cstdint>

namespace studies {

struct StudyObserver {
  float longitude = 0, latitude = 0;  // degrees
  float groundElevation = 0;          // m
  bool isUnit = false;                // false: the geographic cursor
};

// Unit `unit` when it is one, else the geographic cursor.
StudyObserver StudyObserverOf(int32_t unit);

}  // namespace studies
