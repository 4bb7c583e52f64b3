/*
 * Builds the two dependency lists for a chosen net, unit or system and works out which of their
 * rows belong together. BuildManagerLists fills names and numbers in step, so row r of list1 goes
 * with RowIndexA[r] and row r of list2 with RowIndexB[r]. ManagerPartners then reads only those
 * vectors and the pair table, not the model, so it needs the mode the lists were built with, and
 * fresh lists once the model changes.
 */
#include "network/managerlists.h"

namespace network {

QStringList ManagerItemNames(const NetworkModel& m, ManagerMode mode) {
  QStringList names;
  if (mode == kManagerNets)
    for (int n = 1; n <= m.NetCount && size_t(n) < m.Nets.size(); ++n) names << m.Nets[size_t(n)].Name.trimmed();
  else if (mode == kManagerUnits)
    for (int u = 1; u <= m.UnitCount && size_t(u) < m.Units.size(); ++u) names << m.Units[size_t(u)].Name.trimmed();
  else
    for (int s = 1; s <= m.SystemCount && size_t(s) < m.Systems.size(); ++s)
      names << m.Systems[size_t(s)].Name.trimmed();
  return names;
}

namespace {
// A number past the array gives an empty name instead of dropping the row, which keeps names and
// row numbers in step.
QString NetName(const NetworkModel& m, int n) { return size_t(n) < m.Nets.size() ? m.Nets[size_t(n)].Name.trimmed() : QString(); }
QString UnitName(const NetworkModel& m, int u) {
  return size_t(u) < m.Units.size() ? m.Units[size_t(u)].Name.trimmed() : QString();
}
QString SystemName(const NetworkModel& m, int s) {
  return size_t(s) < m.Systems.size() ? m.Systems[size_t(s)].Name.trimmed() : QString();
}

// The marked systems, each once, in system order, as list 2.
void AddMarkedSystems(const NetworkModel& m, const std::vector<bool>& marked, ManagerLists& out) {
  for (int s = 1; s <= m.SystemCount; ++s) {
    if (!marked[size_t(s)]) continue;
    out.list2 << SystemName(m, s);
    out.RowIndexB.push_back(int16_t(s));
  }
}
}  // namespace

ManagerLists BuildManagerLists(const NetworkModel& m, ManagerMode mode, int k) {
  ManagerLists out;
  if (mode == kManagerNets) {
    if (!m.IsNet(k)) return out;
    std::vector<bool> marked(size_t(m.SystemCount) + 1, false);
    for (int u = 1; u <= m.UnitCount; ++u) {
      if (!m.IsMember(k, u)) continue;
      const int16_t s = m.UnitSystemIndex.Get(k, u);
      out.list1 << UnitName(m, u);
      out.RowIndexA.push_back(s);
      // A member whose system number is not valid keeps its row in list1 but adds nothing to
      // list2, so that row has no partners.
      if (m.IsSystem(s)) marked[size_t(s)] = true;
    }
    AddMarkedSystems(m, marked, out);
  } else if (mode == kManagerUnits) {
    if (!m.IsUnit(k)) return out;
    std::vector<bool> marked(size_t(m.SystemCount) + 1, false);
    for (int n = 1; n <= m.NetCount; ++n) {
      if (!m.IsMember(n, k)) continue;
      const int16_t s = m.UnitSystemIndex.Get(n, k);
      out.list1 << NetName(m, n);
      out.RowIndexA.push_back(s);
      if (m.IsSystem(s)) marked[size_t(s)] = true;
    }
    AddMarkedSystems(m, marked, out);
  } else {
    if (!m.IsSystem(k)) return out;
    std::vector<bool> marked(size_t(m.NetCount) + 1, false);
    for (int u = 1; u <= m.UnitCount; ++u) {
      bool uses = false;
      for (int n = 1; n <= m.NetCount; ++n) {
        if (!m.IsMember(n, u) || m.UnitSystemIndex.Get(n, u) != k) continue;
        marked[size_t(n)] = true;
        uses = true;
      }
      // A unit gets one row however many nets it uses system k in.
      if (!uses) continue;
      out.list1 << UnitName(m, u);
      out.RowIndexA.push_back(int16_t(u));
    }
    for (int n = 1; n <= m.NetCount; ++n) {
      if (!marked[size_t(n)]) continue;
      out.list2 << NetName(m, n);
      out.RowIndexB.push_back(int16_t(n));
    }
    // Both index vectors must be complete here, since they set the table's size. The table is
    // needed because a unit number and a net number cannot be compared to find a match.
    out.PairTable.assign(out.RowIndexA.size(), std::vector<uint8_t>(out.RowIndexB.size(), 0));
    for (size_t a = 0; a < out.RowIndexA.size(); ++a)
      for (size_t b = 0; b < out.RowIndexB.size(); ++b) {
        const int u = out.RowIndexA[a], n = out.RowIndexB[b];
        out.PairTable[a][b] = m.IsMember(n, u) && m.UnitSystemIndex.Get(n, u) == k ? 1 : 0;
      }
  }
  return out;
}

std::vector<bool> ManagerPartners(const ManagerLists& l, ManagerMode mode, bool fromList1, int row) {
  const size_t from = fromList1 ? l.RowIndexA.size() : l.RowIndexB.size();
  const size_t to = fromList1 ? l.RowIndexB.size() : l.RowIndexA.size();
  if (row < 0 || size_t(row) >= from) return {};
  std::vector<bool> selected(to, false);
  for (size_t i = 0; i < to; ++i) {
    if (mode == kManagerSystems) {
      const size_t a = fromList1 ? size_t(row) : i, b = fromList1 ? i : size_t(row);
      selected[i] = a < l.PairTable.size() && b < l.PairTable[a].size() && l.PairTable[a][b] == 1;
    } else {
      // Outside mode 2 both vectors hold system numbers, so equal numbers are partners: with
      // RowIndexA {2, 1, 2} and RowIndexB {1, 2}, row 1 of list2 selects rows 0 and 2 of list1.
      selected[i] = fromList1 ? l.RowIndexB[i] == l.RowIndexA[size_t(row)] : l.RowIndexA[i] == l.RowIndexB[size_t(row)];
    }
  }
  return selected;
}

}  // namespace network
