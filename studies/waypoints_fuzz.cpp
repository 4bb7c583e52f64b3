// Feeds arbitrary bytes to the waypoint reader in each of its three formats:
// a file is read whole or refused with a reason, never more than 1024
// points, and a refused file leaves no points.
#include <QByteArray>

#include <cstddef>
#include <cstdint>

#include "studies/waypointfiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  for (studies::WaypointFormat format :
       {studies::WaypointFormat::Track, studies::WaypointFormat::Labels, studies::WaypointFormat::UnitList}) {
    const studies::WaypointRead r = studies::DecodeWaypoints(bytes, format);
    if (r.points.size() > static_cast<size_t>(studies::kMaxWaypoints)) __builtin_trap();
    if (r.ok() == r.points.empty()) __builtin_trap();
    if (!r.ok() && studies::WaypointReadMessage(r, QStringLiteral("fuzz")).isEmpty()) __builtin_trap();
    if (format == studies::WaypointFormat::Labels)
      for (const studies::Waypoint& p : r.points)
        if (p.Height != 0) __builtin_trap();
  }
  return 0;
}
