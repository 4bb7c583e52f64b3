#pragma once
// The unit KML: one point placemark per unit in a folder "Units", UTF-8 with
// a byte-order mark, CR LF line ends, no styles. Read back by a byte scanner
// that looks only at the end tags of name, coordinates and Placemark.
#include <QByteArray>
#include <vector>

#include "editors/unitlist.h"
#include "network/networkmodel.h"

namespace editors {

// The whole file for the given units, in the order given.
QByteArray UnitKml(const network::NetworkModel& model, const std::vector<int>& units);

// Scans KML bytes: UTF-8 from a byte-order mark or from a tag that contains
// "utf-8", code page 1256 otherwise; a placemark with a position other than
// (0, 0) gives an entry at its first coordinate.
LoadedUnitList ScanUnitKml(const QByteArray& bytes);

// The five predefined XML entities replaced in one left-to-right pass,
// matched without regard to case.
QString DecodeXmlEntities(const QString& text);

}  // namespace editors
