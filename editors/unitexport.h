#pragma once
// Export of the selected units to a unit list file and reading a list file
// back for the import, the file-level steps around the three forms.
#include <QString>

#include <functional>
#include <vector>

#include "editors/unitlist.h"
#include "network/networkmodel.h"

namespace editors {

// Asked when the export goes to an existing text or labels file that passed
// the header check: add the units after its lines, replace the file, or stop.
enum class ExistingListChoice { Cancel, Add, Replace };

struct UnitExportResult {
  bool Written = false;
  QString Message;       // for the user when not empty (a foreign file, a failed write)
  int32_t Style = 0;     // the message's icon style
};

// Writes the units whose selected[unit - 1] is true and whose position is
// not (0, 0), in table order, in the form the path's last three characters
// choose. The file is written whole through a temporary file and a rename
// (an added-to file keeps its old lines first), so a failure leaves the old
// file as it was. An existing text file must start with "unit" and any other
// non-KML file with the labels header (after the UTF-8 byte-order mark of a
// file an editor saved so, whose added units are then written in UTF-8); ask
// decides between adding and replacing. An existing KML is replaced. A text
// or labels file whose units hold a letter the code page lacks is written
// whole as UTF-8 behind the mark (an added-to file's old lines with them).
UnitExportResult ExportUnitList(network::NetworkModel& model, const std::vector<bool>& selected,
                                const QString& path, const std::function<ExistingListChoice()>& ask);

// The largest unit list the import reads, in any form (a KML is read whole,
// and every entry of a text or labels list is kept): far more than the
// 2000 units a project holds.
constexpr qint64 kMaxUnitListBytes = 64LL * 1024 * 1024;

struct UnitListRead {
  bool Read = false;     // false: the loaded list is to be kept (missing or refused file)
  LoadedUnitList List;
  QString Message;       // a refused file, named
};

// Reads a unit list file for the import: KML when its last three characters
// are "kml" in any case, the labels form for "dat", the text form otherwise.
UnitListRead ReadUnitListFile(const QString& path);

// The import dialog's summary: the file's name, " (", the count preceded by a
// blank, and the closing text of the reader (" entries)" after KML).
QString UnitListSummary(const QString& path, int32_t count, bool kml);

}  // namespace editors
