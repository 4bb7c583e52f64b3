#pragma once
// The labels form of a unit list: the program's map-label file, a header
// line and one comma-separated line per label (colour, latitude, longitude,
// text, placement, box colour). Code page 1256, CR LF line ends. The map
// label overlays read and write the same form.
#include <QIODevice>
#include <QString>

#include "editors/unitlist.h"
#include "network/networkmodel.h"

namespace editors {

// The line of one unit, without the line end.
QString LabelsLine(const network::NetworkModel& model, int unit);

// Reads a labels file from its header line ("Zavrel Labels", any case, blanks
// around it ignored); a wrong header ends the reading with nothing read. Every
// entry is enabled, at elevation 0, with icon code 1 and no description.
LoadedUnitList ReadLabels(QIODevice& file);

}  // namespace editors
