#pragma once
// Listeners to a renumbering of the units. Sorting or moving units in the
// unit table gives every unit a new number; subsystems that keep unit numbers
// of their own (the studies' mobile and interfering units, the live
// positions' stations) join this list and translate them.
#include <cstdint>
#include <functional>
#include <vector>

namespace network {

// newIndex[k] is the new number of the unit that had number k (1..U; element 0 unused).
using UnitRenumberListener = std::function<void(const std::vector<int16_t>& newIndex)>;

void AddUnitRenumberListener(UnitRenumberListener listener);
// Tells every listener, in the order they were added.
void NotifyUnitsRenumbered(const std::vector<int16_t>& newIndex);
// Forgets every listener (tests).
void ClearUnitRenumberListeners();

// Listeners to the whole unit table being replaced: a project opened or a
// new network made. No unit number kept before names the same unit after.
using UnitsReplacedListener = std::function<void()>;
void AddUnitsReplacedListener(UnitsReplacedListener listener);
void NotifyUnitsReplaced();

// x translated by newIndex when it names a unit of 1..U, else unchanged.
int16_t RenumberedUnit(int16_t x, const std::vector<int16_t>& newIndex);

}  // namespace network
