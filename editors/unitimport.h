#pragma once
// The unit import: a private working copy of the unit table, into which
// entries read from a unit list file are copied slot by slot from a start
// slot on; only OK writes it back, and then only the slots that were filled,
// so units moved meanwhile (a live position) keep their moves.
#include <QString>

#include <utility>
#include <vector>

#include "editors/unitlist.h"
#include "network/networkmodel.h"

namespace editors {

struct UnitImport {
  std::vector<network::UnitRecord> Units;  // 1..U, as the unit table
  std::vector<uint8_t> Icons;              // 1..U
  std::vector<QString> Texts;              // 1..U
  std::vector<bool> Filled;                // 1..U: slots a copy wrote
  QStringList SlotTexts;                   // the left list: entry k is slot k + 1
  LoadedUnitList Loaded;                   // the right list
};

// The working copy of the model's units; the left list shows their names
// with all 20 characters.
UnitImport BeginUnitImport(const network::NetworkModel& model);

// "<-" is enabled while the selected entries fit from the start slot (list
// index, from 0) to the end of the table; none selected fits.
bool SelectionFits(int32_t selectedCount, int32_t startIndex, int32_t slotCount);
// The selection line, with the warning line when it does not fit.
QString SelectionText(int32_t selectedCount, bool fits);
// "start overwriting at", CR LF, the start slot's list text.
QString StartSlotText(const QString& slotText);

// Copies the selected loaded entries, in list order, into consecutive slots
// from the start slot; entries beyond the last slot are left out. The left
// list takes each copied entry's display text.
void CopyLoadedUnits(UnitImport& import, int32_t startIndex, const std::vector<bool>& selected);

// Writes the filled slots back into the model; true when any was written.
bool ApplyUnitImport(const UnitImport& import, network::NetworkModel& model);

// A remembered list path split for the file dialog: ".kml" appended when its
// file name has no "."; the text before the file name's last "." and the
// extension after it, lower-cased. Folders split at the last "/" or "\".
struct UnitFileChoice {
  QString Base;
  QString Extension;
};
UnitFileChoice SplitUnitFilePath(const QString& path);

// The three filter entries (description, pattern) ordered by the remembered
// extension: kml first for "kml", labels first for "dat", text first otherwise.
std::vector<std::pair<QString, QString>> UnitFileFilters(const QString& extension);

}  // namespace editors
