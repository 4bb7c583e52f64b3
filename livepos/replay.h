#pragma once
// The replay of a channel log: its positions move the units again and are
// sent on the channel again, paced by the "delay" lines the user adds.
#include <QString>
#include <QStringList>

#include <cstdint>

#include "core/jobsink.h"
#include "livepos/datagram.h"

namespace livepos {

// One record of a channel log (TAB-separated fields).
struct ReplayRecord {
  enum Kind {
    Position,  // unit, longitude, latitude
    Delay,     // seconds to wait, 1 to 10
    Skip,      // a unit number out of range, both coordinates 0, or a
               // coordinate cut short before its compass word is whole
    Bad,       // degrees, minutes or seconds that are no number
  } kind = Skip;
  int16_t unit = 0;
  float longitude = 0, latitude = 0;
  double seconds = 0;
};
// Reads a record: "delay" in any case and a number of seconds (limited to 1
// to 10, none gives 1); otherwise a unit number, then the longitude and the
// latitude read to whole seconds (degrees = the first three / two
// characters, minutes the two before "'", seconds the two after it).
ReplayRecord ReadReplayRecord(const QStringList& fields, int16_t unitCount, const CompassPair& words);

// Replays the log as long job 1: code page text, or UTF-8 after the UTF-8
// mark (a log saved so by an editor). Reads only as far as the file reached when
// the replay began (its own datagrams, logged meanwhile, are not replayed);
// a bad record ends it with a message naming the file and the line; Stop
// ends it reported as stopped by the user. A locked unit is not moved. The
// job, its progress, Stop and the messages are the sink's.
void ReplayMulticastLog(const QString& path, core::JobSink& sink);

}  // namespace livepos
