#pragma once
// Operations on the unit table as a whole: sorting the units by name and
// moving one unit up or down, with every unit number of the model carried
// along (side arrays, the (net, unit) tables, antennas aimed at units, the
// current unit); giving one unit's label and icon style to others; clearing
// units.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

#include "network/networkstate.h"

namespace editors {

enum ArrangeMode : int16_t {
  kArrangeSort = 1,      // by name, empty names last
  kArrangeMoveDown = 2,  // CurrentUnit one place towards the end
  kArrangeMoveUp = 3,    // CurrentUnit one place towards the start
};

// The permutation of one arrangement, elements 1..U (element 0 unused):
// UnitOrder[p] is the old number of the unit now at p, UnitNewIndex[k] the new
// number of the unit that had number k.
struct UnitArrangement {
  std::vector<int16_t> UnitOrder;
  std::vector<int16_t> UnitNewIndex;
};

// Reorders the units of the model: records, icon bytes and descriptions move
// together at each exchange; the study side arrays and the (net, unit) tables
// are permuted afterwards; an aim code 10000 + k at a unit k of 1..U follows
// its unit (any other code is kept); CurrentUnit follows its unit. An element
// beyond the end of a short array is left alone.
UnitArrangement ArrangeUnits(network::NetworkModel& m, int16_t mode);

// ArrangeUnits over the program's model with its edge: the picture overlays
// cleared first; then StudyTxUnit, StudyRxUnit, the GPS receiver's unit and
// every renumbering listener (network/unitrenumber.h) translated; the
// network marked changed.
UnitArrangement ArrangeProgramUnits(int16_t mode);

// The sort key of a unit name: the 20 characters (blank-filled, not trimmed)
// lower-cased, as code points; empty is a name of blanks only.
struct UnitSortKey {
  char32_t Chars[network::kUnitNameWidth];
  bool Empty = true;
};
UnitSortKey MakeUnitSortKey(const QString& name);
// The first differing code point decides.
bool KeyLess(const UnitSortKey& a, const UnitSortKey& b);

// Gives every target unit the source unit's ForeColor, whole Flags word,
// BackColor, Style and icon byte. selected[e] is unit e + 1: with fewer than
// two selected every unit but the source is a target, else only the selected
// ones. Nothing for a source outside the table.
void ApplyUnitStyle(network::NetworkModel& m, int16_t source, const std::vector<bool>& selected);

// Resets the selected units (selected[e] is unit e + 1) to a new table's
// values with a blank name, and takes them out of every net. Systems, antenna
// settings, aims at them and study settings stay.
void ClearUnits(network::NetworkModel& m, const std::vector<bool>& selected);

// The questions asked before sort, apply style and clear.
QString SortUnitsPrompt();
QString ApplyStylePrompt(const QString& sourceName);
// The clear button's caption, CR LF, each selected unit's trimmed name followed by a tab.
QString ClearUnitsPrompt(const QString& clearCaption, const network::NetworkModel& m,
                         const std::vector<bool>& selected);

}  // namespace editors
