#pragma once
// The network report: the project (map, active units, systems) and, for each
// net, its radio parameters and the matrix of its members with the quality
// of each direct link or the relays needed to connect them. It reads the
// link status as the last ComputeAllLinks left it and computes no link.
#include <QDateTime>

#include <cstdint>

#include "network/networkstate.h"
#include "radiolink/linkstatus.h"
#include "radiolink/reportchannel.h"

namespace radiolink {

// Writes the report of nets first..last with link option 0 (direct paths,
// margins) or 1 (with relays) through the channel. The project part comes
// only when first and last differ, and never to the window; a net without
// enabled members is left out. Returns false, writing nothing, when the
// range lies outside the nets. Reads the terrain model, the text words and
// the two-ray option besides the parameters; sets CurrentTopology and the
// role names to those of each net written.
bool WriteNetworkReportOn(ReportChannel& channel, const network::NetworkStateRecord& model,
                          const LinkStatusCubeRecord& cube, int16_t first, int16_t last, int16_t linkOption,
                          const QDateTime& now);

// The pointing text of a directional antenna of unit m in net n: azimuth
// "000.0", the degree word, " +" above 0 else " ", elevation "00.0", the
// degree word; toward the aimed-at unit for a code of 10000 + unit.
QString ReportPointingText(const network::NetworkStateRecord& model, int16_t net, int16_t unit);

// Str() of the report: the general form of a 32-bit value, up to 7
// significant digits, no leading blank.
QString ReportNumber(float value);

}  // namespace radiolink
