// Feeds arbitrary bytes to the description (.dat) and corner (.adr) readers:
// they read what they can, never crash, and a description written from what
// was read reads back the same, to the seven significant digits the file keeps.
#include <QByteArray>

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "pictures/companions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const pictures::PictureDescription d = pictures::DecodeDescriptionFile(bytes);
  if (d.hasSource && !d.hasType) __builtin_trap();
  pictures::CornerFile corners;
  QString error;
  if (!pictures::DecodeCornerFile(bytes, &corners, &error) && error.isEmpty()) __builtin_trap();
  if (d.hasSource) {
    pictures::PictureRecord p;
    p.Pictype = d.Pictype;
    p.Source = d.Source;
    p.lon1 = d.corners[0], p.lat1 = d.corners[1], p.lon2 = d.corners[2], p.lat2 = d.corners[3];
    p.lon3 = d.corners[4], p.lat3 = d.corners[5], p.lon4 = d.corners[6], p.lat4 = d.corners[7];
    pictures::ApplyParameters(p, d.parameters, d.objectFolder);
    const pictures::PictureDescription again = pictures::DecodeDescriptionFile(pictures::EncodeDescriptionFile(p));
    if (again.Pictype != d.Pictype) __builtin_trap();
    // The file keeps seven significant digits: what comes back is the
    // corner to that precision.
    for (size_t i = 0; i < d.corners.size(); ++i) {
      const double was = d.corners[i], is = again.corners[i];
      if (std::isfinite(was) && !(std::fabs(is - was) <= 1e-6 * std::fabs(was))) __builtin_trap();
    }
  }
  return 0;
}
