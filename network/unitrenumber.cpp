/*
 * Keeps two lists of callbacks, one for units getting new numbers and one for the whole unit table
 * being replaced, and calls them in the order they were added.
 */
#include "network/unitrenumber.h"

#include <utility>

#include "core/guard.h"

namespace network {
namespace {
// Built on first use, so a listener can register even while other files' globals are still being
// initialised.
std::vector<UnitRenumberListener>& Listeners() {
  static std::vector<UnitRenumberListener> listeners;
  return listeners;
}
std::vector<UnitsReplacedListener>& ReplacedListeners() {
  static std::vector<UnitsReplacedListener> listeners;
  return listeners;
}
}  // namespace

void AddUnitRenumberListener(UnitRenumberListener listener) { Listeners().push_back(std::move(listener)); }

void NotifyUnitsRenumbered(const std::vector<int16_t>& newIndex) {
  // Each listener has a guarded call of its own. A listener must not add another one here, as
  // growing the vector would invalidate the loop.
  for (const UnitRenumberListener& l : Listeners())
    core::RunGuarded("NotifyUnitsRenumbered", [&] { l(newIndex); });
}

void ClearUnitRenumberListeners() {
  Listeners().clear();
  ReplacedListeners().clear();
}

void AddUnitsReplacedListener(UnitsReplacedListener listener) { ReplacedListeners().push_back(std::move(listener)); }

void NotifyUnitsReplaced() {
  for (const UnitsReplacedListener& l : ReplacedListeners()) core::RunGuarded("NotifyUnitsReplaced", [&] { l(); });
}

int16_t RenumberedUnit(int16_t x, const std::vector<int16_t>& newIndex) {
  // With newIndex {0, 2, 1}, 1 becomes 2, while 0 and 3 come back unchanged.
  if (x < 1 || size_t(x) >= newIndex.size()) return x;
  return newIndex[size_t(x)];
}

}  // namespace network
