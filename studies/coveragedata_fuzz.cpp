// Feeds arbitrary bytes to the signal plot's reader as a coverage data file:
// the file is read to its end, refused or stopped at a named line, every
// drawn square lies near the fixed 40 x 30 picture, and the schemes' colours
// come from their tables.
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

#include "core/messages.h"
#include "studies/signalplot.h"
#include "studies/studystate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QTemporaryDir dir;
  static const QString path = dir.filePath(QStringLiteral("fuzz.txt"));
  {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  }
  geodesy::PictureFrame frame;
  frame.Pictype = 1;
  frame.lon1 = 9.0f, frame.lat1 = 47.3f, frame.lon2 = 9.4f, frame.lat2 = 47.3f;
  frame.lon3 = 9.4f, frame.lat3 = 47.0f, frame.lon4 = 9.0f, frame.lat4 = 47.0f;
  frame.width = 40;
  frame.height = 30;
  studies::SignalPlotScheme scheme;
  scheme.cellSize = 5;
  // The first byte picks the scheme.
  scheme.options = size > 0 ? static_cast<int16_t>(data[0] & 0x0F) << 0 : 0;
  scheme.options = static_cast<int16_t>((scheme.options & 1 ? studies::StudyOptionBits::BestUnit : 0) |
                                        (scheme.options & 2 ? studies::StudyOptionBits::NetworkModelColors : 0) |
                                        (scheme.options & 4 ? studies::StudyOptionBits::ThresholdRule : 0) |
                                        (scheme.options & 8 ? studies::StudyOptionBits::Uniform : 0));
  scheme.colorMode = size > 1 && (data[1] & 1) ? studies::kColorTable : studies::kSingleColor;
  for (int k = 0; k < 12; ++k) scheme.colorTable[size_t(k)] = 1000 + k;
  scheme.combineColor = 2000;
  scheme.unitColors = {0, 3001, 3002, 3003};
  const studies::SignalPlotResult r = studies::PlotSignalStream(
      path, scheme, frame,
      [](int32_t x, int32_t y, int32_t color) {
        if (x < -3 || y < -3 || x > 42 || y > 32) __builtin_trap();
        const bool known = (color >= 1000 && color < 1012) || color == 2000 || (color > 3000 && color <= 3003) ||
                           color == 0x00FF00 || color == 0x00FFFF || color == 0x0000FF;
        if (!known) __builtin_trap();
      },
      [](double fraction) {
        if (!(fraction >= 0 && fraction <= 1)) __builtin_trap();
        return true;
      });
  if (r.status != studies::SignalPlotStatus::kDone && r.message.isEmpty()) __builtin_trap();
  return 0;
}
