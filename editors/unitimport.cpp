/*
 * Moves units from a loaded list into the unit table by way of a working copy, and prepares texts
 * and file filters for the dialog. BeginUnitImport makes the copy, the caller puts the list into
 * Loaded, CopyLoadedUnits may then run several times, and ApplyUnitImport comes last. Filled links
 * the last two: it marks the slots that may be written back. List positions count from 0, table
 * slots from 1.
 */
#include "editors/unitimport.h"

#include <algorithm>

#include "core/texts.h"

namespace editors {
namespace {

const char kStartAt[] = "06340631064806390020063106480646064806CC063306CC0020062F0631";  // start overwriting at
const char kSelected[] =
    "06480627062D062F0647062706CC002006270646062A062E0627062800200634062F0647002006280631062706CC0020064106310627062E06"
    "480627064606CC";  // units selected for import
const char kTooMany[] =
    "002A0020062A0639062F0627062F002006480627062D062F0647062706CC002006270646062A062E0627062800200634062F06470020062806"
    "CC06340020062706320020062D062F00200645062C06270632002006270633062A00210020002A";  // too many selected
const char kKmlFilter[] = "0641062706CC06440020004B004D004C00200028004B004D004C0029";                     // KML file (KML)
const char kTextFilter[] = "0641062706CC064400200645062A064606CC002000280054005800540029";                // text file (TXT)
const char kLabelsFilter[] = "0641062706CC0644002006280631068606330628002006470627002000280044004100540029";  // labels file (DAT)

}  // namespace

UnitImport BeginUnitImport(const network::NetworkModel& m) {
  UnitImport import;
  import.Units = m.Units;
  import.Icons = m.UnitIconByte;
  import.Texts = m.UnitText;
  import.Filled.assign(m.Units.size(), false);
  // Index 0 of the table is skipped, which keeps each list position one below its table slot.
  for (int k = 1; k <= m.UnitCount && size_t(k) < m.Units.size(); ++k) import.SlotTexts << UnitName20(m.Units[size_t(k)].Name);
  return import;
}

// With 10 slots and start index 7, three entries fit and a fourth does not.
bool SelectionFits(int32_t selectedCount, int32_t startIndex, int32_t slotCount) {
  return selectedCount <= slotCount - startIndex;
}

QString SelectionText(int32_t selectedCount, bool fits) {
  QString text = QString::number(selectedCount) + QStringLiteral(" ") + QChar(0x00A0) + core::ResolveText(kSelected);
  if (!fits) text += QStringLiteral("\r\n") + core::ResolveText(kTooMany);
  return text;
}

QString StartSlotText(const QString& slotText) { return core::ResolveText(kStartAt) + QStringLiteral("\r\n") + slotText; }

void CopyLoadedUnits(UnitImport& import, int32_t startIndex, const std::vector<bool>& selected) {
  int32_t target = std::max(0, startIndex);
  const int32_t slots = int32_t(import.SlotTexts.size());
  for (size_t i = 0; i < selected.size() && i < import.Loaded.Entries.size(); ++i) {
    if (!selected[i]) continue;
    // With 10 slots, start index 8 and three selected entries, table slots 9 and 10 are filled and
    // the third entry is dropped.
    if (target >= slots) break;
    const LoadedUnit& e = import.Loaded.Entries[i];
    const size_t slot = size_t(target) + 1;
    if (slot < import.Units.size()) {
      import.Units[slot] = e.Unit;
      import.Icons[slot] = e.Icon;
      import.Texts[slot] = e.Text;
      import.Filled[slot] = true;
    }
    import.SlotTexts[target] = e.Display;
    ++target;
  }
}

// Only a slot whose copy differs from the unit as it stands counts as a
// change: a list read back onto the units it came from changes nothing.
bool ApplyUnitImport(const UnitImport& import, network::NetworkModel& m) {
  bool any = false;
  for (size_t k = 1; k < import.Filled.size() && k < m.Units.size(); ++k) {
    if (!import.Filled[k]) continue;
    // The comparison is with the model as it is now, not as it was when the import began, so a
    // filled slot overwrites a unit that moved meanwhile.
    if (m.Units[k] == import.Units[k] && m.UnitIconByte[k] == import.Icons[k] &&
        m.UnitText[k] == import.Texts[k])
      continue;
    m.Units[k] = import.Units[k];
    m.UnitIconByte[k] = import.Icons[k];
    m.UnitText[k] = import.Texts[k];
    any = true;
  }
  return any;
}

UnitFileChoice SplitUnitFilePath(const QString& path) {
  QString p = path;
  const qsizetype slash = std::max(p.lastIndexOf(QLatin1Char('/')), p.lastIndexOf(QLatin1Char('\\')));
  // Only the part after the last separator is searched, so lists.old/units still gets .kml. From
  // here on the file name holds a dot, which the split below relies on. A name ending in a dot
  // gives an empty extension.
  if (!p.mid(slash + 1).contains(QLatin1Char('.'))) p += QStringLiteral(".kml");
  const qsizetype dot = p.lastIndexOf(QLatin1Char('.'));
  return {p.left(dot), p.mid(dot + 1).toLower()};
}

std::vector<std::pair<QString, QString>> UnitFileFilters(const QString& extension) {
  const std::pair<QString, QString> kml{core::ResolveText(kKmlFilter), QStringLiteral("*.kml")};
  const std::pair<QString, QString> text{core::ResolveText(kTextFilter), QStringLiteral("*.txt")};
  const std::pair<QString, QString> labels{core::ResolveText(kLabelsFilter), QStringLiteral("*.dat")};
  // The comparisons are case-sensitive, so the extension must arrive in lower case, as
  // SplitUnitFilePath returns it.
  if (extension == QLatin1String("kml")) return {kml, text, labels};
  if (extension == QLatin1String("dat")) return {labels, kml, text};
  return {text, kml, labels};
}

}  // namespace editors
