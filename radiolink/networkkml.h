#pragma once
// The network as KML: a folder with a placemark for every placed unit at
// its highest antenna top, and a folder per visible net with the lines
// between its members, coloured by the class of each link (red, yellow,
// green) as the report's view shows them.
#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

#include "network/networkstate.h"
#include "radiolink/linkstatus.h"

namespace radiolink {

// The class of the pair a < b in net n: 3 good or direct, 2 marginal or
// through relays, 1 failing, 0 no link evaluated (quality 0: no line, as on
// the map and in the report). Mode 1 (with relays) from the connectivity,
// any other mode from the quality against the thresholds of LinkStyleBytes,
// as the map's link lines take them (yellow from the yellow threshold on).
int NetworkKmlClass(const LinkStatusCubeRecord& cube, const std::array<uint8_t, 4>& styleBytes, int16_t net,
                    int16_t a, int16_t b, int16_t mode);

// The whole file: the UTF-8 byte-order mark and XML declaration, then the
// document with CR LF line ends. Antennas stand at their tops: a height at or
// above a positive altitude threshold (fix_elev_thr.dat) is the altitude.
QByteArray NetworkKmlBytes(const network::NetworkStateRecord& model, const LinkStatusCubeRecord& cube, int16_t mode,
                           float altitudeThreshold = 0);

// Writes the network KML of the program's network and the link status
// given (the report's) through a temporary file and a rename. An empty path
// writes nothing (true). False, with a message naming the file in error,
// when it cannot be written.
bool WriteNetworkKml(const QString& path, const LinkStatusCubeRecord& cube, int16_t mode, QString* error = nullptr);

}  // namespace radiolink
