// Feeds arbitrary bytes to the route reader on a fixed picture frame
// (47..48 N, 9..10 E) at a 100 m step, in output mode: it must never crash,
// every stored point must lie in the frame, the columns must stay equal in
// length, and the point limit must hold.
#include <QByteArray>

#include <cstdint>
#include <cstdlib>

#include "route/routefile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  route::RouteReadRequest r;
  r.path = QStringLiteral("fuzz.txt");
  r.stepMetres = 100;
  r.frame.Pictype = 1;
  r.frame.lon1 = 9, r.frame.lat1 = 48, r.frame.lon2 = 10, r.frame.lat2 = 48;
  r.frame.lon3 = 10, r.frame.lat3 = 47, r.frame.lon4 = 9, r.frame.lat4 = 47;
  r.frame.width = 1000, r.frame.height = 1000;
  r.outputMode = true;
  int64_t lines = 0;
  r.perLine = [&lines](const route::RouteLine&, bool) { ++lines; };
  const route::RouteReadResult result =
      route::ReadRouteBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), r);
  const route::RouteInputColumns& c = result.columns;
  if (c.Longitude.size() != c.Latitude.size() || c.FileAltitude.size() != c.Latitude.size() ||
      c.SegmentStart.size() != c.Latitude.size() || c.Count() > route::kRoutePointLimit || lines > route::kRouteFileLineLimit)
    std::abort();
  for (int32_t i = 0; i < c.Count(); ++i)
    if (!(c.Latitude[size_t(i)] >= 46.9999f && c.Latitude[size_t(i)] <= 48.0001f && c.Longitude[size_t(i)] >= 8.9999f &&
          c.Longitude[size_t(i)] <= 10.0001f))
      std::abort();
  return 0;
}
