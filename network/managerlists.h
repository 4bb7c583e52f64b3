#pragma once
// What the network manager shows: for a chosen net, unit or system, the
// items of the other two kinds it depends on, and which entries of one list
// go with an entry of the other.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

#include "network/networkstate.h"

namespace network {

// The kind listed for choosing: nets, units or systems.
enum ManagerMode { kManagerNets = 0, kManagerUnits = 1, kManagerSystems = 2 };

struct ManagerLists {
  QStringList list1, list2;            // trimmed names
  std::vector<int16_t> RowIndexA;      // one a row of list1
  std::vector<int16_t> RowIndexB;      // one a row of list2
  // Mode 2 only: 1 when the unit of list1's row a is a member of the net of
  // list2's row b and uses the chosen system there (PairTable[a][b]).
  std::vector<std::vector<uint8_t>> PairTable;
};

// The names of every item of the mode's kind, trimmed (the choice list).
QStringList ManagerItemNames(const NetworkModel& m, ManagerMode mode);

// The two dependency lists of item k (1-based) of the mode's kind:
// mode 0, net k: its member units in unit order, and the systems they use in
//   it, each once, in system order (RowIndexA the system each unit uses);
// mode 1, unit k: the nets it belongs to in net order, and the systems it
//   uses in them (RowIndexA the system used in each net);
// mode 2, system k: the units using it in at least one net as members, and
//   those nets (RowIndexA the units, RowIndexB the nets).
// An item outside the arrays gives empty lists.
ManagerLists BuildManagerLists(const NetworkModel& m, ManagerMode mode, int k);

// The rows of one list that go with the only row chosen in the other:
// fromList1 true maps list1's row to list2's rows, false the mirror. An
// empty result when the row is outside its list.
std::vector<bool> ManagerPartners(const ManagerLists& lists, ManagerMode mode, bool fromList1, int row);

}  // namespace network
