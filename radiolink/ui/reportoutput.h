#pragma once
// The network report to its output: 0 the report window, 1 the default
// printer, 2 a file chosen in a save dialog (a text report opened in the
// desktop's text handler, or, for a name ending in "kml", the network KML
// opened in the desktop's KML handler). Failures are told in a message.
#include <QString>

#include <cstdint>

class QWidget;

namespace radiolink {

class frmReport;

void WriteNetworkReport(frmReport* window, int16_t first, int16_t last, int16_t linkOption, int16_t output);

// The file the report proposes: the project file less a three-letter
// extension, in the program folder when it names no folder.
QString DefaultReportFileName(const QString& projectFile, const QString& programFolder);

}  // namespace radiolink
