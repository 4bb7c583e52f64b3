#pragma once
// The unit text file: a header line of ten column titles, then one
// TAB-separated line per unit with every attribute the unit dialog edits.
// Code page 1256, CR LF line ends.
#include <QIODevice>
#include <QString>

#include "editors/unitlist.h"
#include "network/networkmodel.h"

namespace editors {

// "Unit name<TAB>Enabled<TAB>Latitude(<degree word>)..." without the line end.
QString UnitTextHeader();

// The line of one unit, without the line end. Reads the icon code through
// GetUnitIcon, which sets an unset flags word (-1) to 1.
QString UnitTextLine(network::NetworkModel& model, int unit);

// Reads a unit text file from its first line: the header (its first four
// characters "unit" in any case) unless the first line is empty, then the
// data lines. A wrong header ends the reading with nothing read.
LoadedUnitList ReadUnitText(QIODevice& file);

}  // namespace editors
