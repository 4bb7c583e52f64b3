#include "network/unitrenumber.h"

#include <utility>

#include "core/guard.h"

namespace network {
namespace {
std::vector<UnitRenumberListener>& Listeners() {
  static std::vector<UnitRenumberListener> listeners;
  return listeners;
}
}  // namespace

void AddUnitRenumberListener(UnitRenumberListener listener) { Listeners().push_back(std::move(listener)); }

void NotifyUnitsRenumbered(const std::vector<int16_t>& newIndex) {
  for (const UnitRenumberListener& l : Listeners())
    core::RunGuarded("NotifyUnitsRenumbered", [&] { l(newIndex); });
}

void ClearUnitRenumberListeners() { Listeners().clear(); }

int16_t RenumberedUnit(int16_t x, const std::vector<int16_t>& newIndex) {
  if (x < 1 || size_t(x) >= newIndex.size()) return x;
  return newIndex[size_t(x)];
}

}  // namespace network
