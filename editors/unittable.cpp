/*
 * Reorders the units of a radio network model, copies one unit's style to others, and blanks
 * selected units, with the prompt texts for these actions. ArrangeUnits exchanges records while
 * recording the moves in a permutation, then applies that permutation to the per-unit study arrays
 * and the per-net tables, so an entry stays with its unit. ArrangeProgramUnits does this on the
 * shared network state and passes the old-to-new map on to the indexes held outside the model.
 * Units count from 1, whereas the selection vectors count from 0.
 */
#include "editors/unittable.h"

#include <algorithm>
#include <utility>

#include "core/guard.h"
#include "core/programsettings.h"
#include "core/texts.h"
#include "network/networkmodel.h"
#include "network/unitdrawing.h"
#include "network/unitrenumber.h"
#include "pictures/overlaywindow.h"

namespace editors {
namespace {

const char kSortPrompt[] =  // sort the units in alphabetical order?
    "06450631062A0628002006330627063206CC002006480627062D062F200C0647062700200020062806470020062A0631062A06CC06"
    "280020062D063106480641002006270644064106280627061F";
const char kConfirm[] = "062A062706CC06CC062F0020";  // confirm, with a trailing blank
const char kToStyleOfAll[] =                       // blank, no-break space, to the style of all units?
    "002000A00628064700200631064806340020062A064506270645002006480627062D062F200C06470627061F";

// Sets new[p] = old[order[p]] for p = 1..U, through a copy; elements beyond
// either end of a short array are left alone.
template <typename T>
void PermuteArray(std::vector<T>& v, const std::vector<int16_t>& order) {
  const std::vector<T> old = v;
  for (size_t p = 1; p < order.size(); ++p) {
    const size_t from = size_t(order[p]);
    if (p < v.size() && from < old.size()) v[p] = old[from];
  }
}

// The same for every net of a (net, unit) table, one temporary column per net.
template <typename T, typename Translate>
void PermuteTable(network::NetUnitTable<T>& table, int16_t nets, const std::vector<int16_t>& order,
                  Translate translate) {
  // Slot 0 of the order is unused, so the order must hold at least that one element.
  const int16_t units = int16_t(order.size() - 1);
  std::vector<T> column(order.size());
  for (int n = 1; n <= nets; ++n) {
    core::RunGuarded("ArrangeUnits", [&] {
      // The whole column is read before any cell is written, since a write may hit a cell that a
      // later position still needs. The column is reused between nets, and the Contains checks
      // below keep values left from an earlier net from being stored.
      for (int p = 1; p <= units; ++p)
        if (table.Contains(n, p)) column[size_t(p)] = table(n, p);
      for (int p = 1; p <= units; ++p) {
        const int from = order[size_t(p)];
        if (table.Contains(n, p) && table.Contains(n, from)) table(n, p) = translate(column[size_t(from)]);
      }
    });
  }
}

}  // namespace

// Cuts the name to the fixed width, lower-cases it and pads with blanks, so that "Ab" and "ab  "
// give equal keys. Order is by code point, not by the rules of a language.
UnitSortKey MakeUnitSortKey(const QString& name) {
  UnitSortKey key;
  const QList<uint> codes = name.left(network::kUnitNameWidth).toLower().toUcs4();
  for (int i = 0; i < network::kUnitNameWidth; ++i) {
    const char32_t c = i < codes.size() ? char32_t(codes[i]) : U' ';
    key.Chars[i] = c;
    if (c != U' ') key.Empty = false;
  }
  return key;
}

// Equal keys give false, so units with the same name are not exchanged with each other directly.
bool KeyLess(const UnitSortKey& a, const UnitSortKey& b) {
  for (int i = 0; i < network::kUnitNameWidth; ++i)
    if (a.Chars[i] != b.Chars[i]) return a.Chars[i] < b.Chars[i];
  return false;
}

UnitArrangement ArrangeUnits(network::NetworkModel& m, int16_t mode) {
  // An empty Units vector gives -1 in the inner cast, which the outer max turns into 0 units.
  const int16_t units = std::max<int16_t>(0, std::min<int16_t>(m.UnitCount, int16_t(m.Units.size() - 1)));
  UnitArrangement r;
  r.UnitOrder.resize(size_t(units) + 1, 0);
  for (int16_t p = 1; p <= units; ++p) r.UnitOrder[size_t(p)] = p;

  // Each key moves with its record, so every comparison reads the names at
  // their current positions without lower-casing them again.
  std::vector<UnitSortKey> keys;
  // UnitOrder takes part in each exchange, so UnitOrder[p] stays the old number of the unit now at
  // p. Icon bytes and texts are swapped only when their arrays reach both positions.
  auto exchange = [&](int a, int b) {
    std::swap(m.Units[size_t(a)], m.Units[size_t(b)]);
    if (size_t(std::max(a, b)) < m.UnitIconByte.size()) std::swap(m.UnitIconByte[size_t(a)], m.UnitIconByte[size_t(b)]);
    if (size_t(std::max(a, b)) < m.UnitText.size()) std::swap(m.UnitText[size_t(a)], m.UnitText[size_t(b)]);
    std::swap(r.UnitOrder[size_t(a)], r.UnitOrder[size_t(b)]);
    if (!keys.empty()) std::swap(keys[size_t(a)], keys[size_t(b)]);
  };

  if (mode == kArrangeSort) {
    keys.resize(size_t(units) + 1);
    for (int p = 1; p <= units; ++p) keys[size_t(p)] = MakeUnitSortKey(m.Units[size_t(p)].Name);
    // An exchange sort that pushes blank names to the end: a blank at i gives way to whatever
    // stands at j. The names blank, B, A become B, blank, A, then A, blank, B, then A, B, blank,
    // which leaves UnitOrder as 3, 2, 1. Units with equal names may change their relative order.
    for (int i = 1; i < units; ++i)
      for (int j = i + 1; j <= units; ++j)
        if ((!keys[size_t(j)].Empty && KeyLess(keys[size_t(j)], keys[size_t(i)])) || keys[size_t(i)].Empty)
          exchange(i, j);
  } else if (mode == kArrangeMoveDown) {
    // The last unit cannot move down, so the order then stays the identity.
    if (m.CurrentUnit >= 1 && m.CurrentUnit <= units - 1) exchange(m.CurrentUnit, m.CurrentUnit + 1);
  } else if (mode == kArrangeMoveUp) {
    if (m.CurrentUnit >= 2 && m.CurrentUnit <= units) exchange(m.CurrentUnit, m.CurrentUnit - 1);
  }

  // Inverts the order, from new-to-old into old-to-new. UnitOrder 3, 1, 2 gives UnitNewIndex 2, 3,
  // 1: old unit 3 is now first.
  r.UnitNewIndex.assign(size_t(units) + 1, 0);
  for (int16_t p = 1; p <= units; ++p) r.UnitNewIndex[size_t(r.UnitOrder[size_t(p)])] = p;

  PermuteArray(m.StudyUnitFlags, r.UnitOrder);
  PermuteArray(m.StudyAntennaFile, r.UnitOrder);
  PermuteArray(m.StudyAntennaAzimuth, r.UnitOrder);
  PermuteArray(m.StudyAntennaElevation, r.UnitOrder);

  auto same = [](auto v) { return v; };
  PermuteTable(m.NetMembership, m.NetCount, r.UnitOrder, same);
  PermuteTable(m.UnitSystemIndex, m.NetCount, r.UnitOrder, same);
  PermuteTable(m.AntennaHeightOverride, m.NetCount, r.UnitOrder, same);
  PermuteTable(m.AntennaElevation, m.NetCount, r.UnitOrder, same);
  // An aim at a unit of 1..U follows that unit; a fixed azimuth, or an aim
  // naming no unit of the table, is copied as it is.
  PermuteTable(m.AntennaAzimuthCode, m.NetCount, r.UnitOrder, [&](int16_t code) {
    // If old unit 3 is now unit 1, code 10003 becomes 10001. The cell moves with the aiming unit
    // and its value follows the unit aimed at.
    if (code < 10000) return code;
    const int k = code - 10000;
    if (k < 1 || k > units) return code;
    return int16_t(10000 + r.UnitNewIndex[size_t(k)]);
  });

  m.CurrentUnit = network::RenumberedUnit(m.CurrentUnit, r.UnitNewIndex);
  return r;
}

UnitArrangement ArrangeProgramUnits(int16_t mode) {
  core::RunGuarded("ArrangeUnits", [] { pictures::ClearPictureOverlays(); });
  network::NetworkStateRecord& s = network::NetworkState();
  UnitArrangement r = ArrangeUnits(s, mode);
  // ArrangeUnits leaves these two indexes alone, so they are renumbered here with the same map,
  // before the notification goes out.
  s.StudyTxUnit = network::RenumberedUnit(s.StudyTxUnit, r.UnitNewIndex);
  s.StudyRxUnit = network::RenumberedUnit(s.StudyRxUnit, r.UnitNewIndex);
  network::NotifyUnitsRenumbered(r.UnitNewIndex);
  s.NetworkChanged = -1;
  return r;
}

// With fewer than two units selected, the style goes to all other units; with two or more, only to
// the selected ones. Names and texts stay as they are.
void ApplyUnitStyle(network::NetworkModel& m, int16_t source, const std::vector<bool>& selected) {
  if (!m.IsUnit(source) || size_t(source) >= m.Units.size()) return;
  const int selectedCount = int(std::count(selected.begin(), selected.end(), true));
  const network::UnitRecord from = m.Units[size_t(source)];
  const uint8_t iconByte = size_t(source) < m.UnitIconByte.size() ? m.UnitIconByte[size_t(source)] : 0;
  for (int i = 1; i <= m.UnitCount && size_t(i) < m.Units.size(); ++i) {
    if (i == source) continue;
    if (selectedCount >= 2 && !(size_t(i - 1) < selected.size() && selected[size_t(i - 1)])) continue;
    network::UnitRecord& u = m.Units[size_t(i)];
    u.ForeColor = from.ForeColor;
    u.Flags = from.Flags;
    u.BackColor = from.BackColor;
    u.Style = from.Style;
    if (size_t(i) < m.UnitIconByte.size()) m.UnitIconByte[size_t(i)] = iconByte;
  }
}

// Blanks the selected units in place. UnitCount and the positions do not change, so indexes to
// other units stay valid, and an empty selection clears nothing.
void ClearUnits(network::NetworkModel& m, const std::vector<bool>& selected) {
  for (int i = 1; i <= m.UnitCount && size_t(i) < m.Units.size(); ++i) {
    if (!(size_t(i - 1) < selected.size() && selected[size_t(i - 1)])) continue;
    network::UnitRecord& u = m.Units[size_t(i)];
    // Replaces the whole record, so the field values below must be set after it.
    u = network::UnitRecord{};
    u.Name = network::FixedText(QString(), network::kUnitNameWidth);
    u.ForeColor = 0xFFFFFF;
    u.BackColor = 0;
    u.Flags = 1;
    if (size_t(i) < m.UnitText.size()) m.UnitText[size_t(i)].clear();
    if (size_t(i) < m.UnitIconByte.size()) m.UnitIconByte[size_t(i)] = 0;
    for (int n = 1; n <= m.NetCount; ++n)
      if (m.NetMembership.Contains(n, i)) m.NetMembership(n, i) = 0;
  }
}

QString SortUnitsPrompt() { return core::ResolveText(kSortPrompt); }

QString ApplyStylePrompt(const QString& sourceName) {
  return core::ResolveText(kConfirm) + sourceName.trimmed() + core::ResolveText(kToStyleOfAll);
}

// Uses the same selection test as ClearUnits, so for the same model and selection it lists the
// units that call would blank, each name followed by a tab.
QString ClearUnitsPrompt(const QString& clearCaption, const network::NetworkModel& m,
                         const std::vector<bool>& selected) {
  QString text = clearCaption + QStringLiteral("\r\n");
  for (int i = 1; i <= m.UnitCount && size_t(i) < m.Units.size(); ++i)
    if (size_t(i - 1) < selected.size() && selected[size_t(i - 1)])
      text += m.Units[size_t(i)].Name.trimmed() + QLatin1Char('\t');
  return text;
}

}  // namespace editors
