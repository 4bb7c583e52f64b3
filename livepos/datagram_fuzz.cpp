// Arbitrary datagrams made into received lines and applied to a small
// model: never a crash; a unit is moved only within the globe, never my
// unit nor a locked one, and its name stays 20 characters without controls.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "livepos/datagram.h"
#include "network/networkstate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(std::min<size_t>(size, 1536)));
  network::NetworkModel m;
  m.Units.resize(6);
  m.UnitCount = 5;
  m.Units[2].Locked = 255;
  const QString line = livepos::ReceivedLine(bytes, QString(), 0x7F000001, QStringLiteral("00:00:00"));
  const livepos::CompassPair words{QStringLiteral("E"), QStringLiteral("N")};
  const livepos::DatagramOutcome o =
      livepos::ApplyReceivedLine(m, line, 1, words, [](float, float, float& e) {
        e = 1;
        return true;
      });
  if (o.applied) {
    if (o.unit == 1 || o.unit == 2 || o.unit < 1 || o.unit > 5) std::abort();
    const network::UnitRecord& u = m.Units[size_t(o.unit)];
    if (!(std::fabs(u.Longitude) <= 180) || !(std::fabs(u.Latitude) <= 90) || u.Name.size() != 20) std::abort();
    for (QChar c : u.Name)
      if (c.unicode() < 32) std::abort();
  }
  if (m.Units[1].Longitude != 0 || m.Units[2].Longitude != 0) std::abort();
  return 0;
}
