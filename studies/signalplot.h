#pragma once
// The signal plot of a coverage data file: every point row of the file as a
// filled square on the current picture, coloured by its level with the
// colour scheme of the combined coverage (network-model classes, the best
// unit's colour, the colour scale or one colour). The reading is streamed:
// the header gives the scale's range, each point row its position, its
// level above the scale's lower threshold and perhaps its best unit. The
// rules are logic over a scheme record and a fill hook, so tests run them on
// any target; RunSignalPlot draws a file on a picture of the set (job,
// legend), the dialog's caller asks to keep it.
#include <QByteArrayView>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/jobsink.h"
#include "geodesy/transforms.h"
#include "pictures/pictureset.h"

namespace studies {

// A number read as far as it forms one, skipping spaces, TABs and line feeds
// anywhere inside it: an optional sign, digits with one point, an optional
// exponent. Text that starts no number reads as 0; false when the number
// overflows.
bool ReadPlotNumber(QByteArrayView text, double& value);

// The header's range R in dB: the text after the first TAB (the whole line
// without one) cut before its first lower-case "d", lower-cased, commas as
// points. False when there is no "d" there or R is not above 0.
bool ReadSignalPlotHeader(QByteArrayView line, double& range);

// One line after the header: a point row (its first character below code
// 58), a line to skip, or a point row without its two TABs.
struct SignalPlotRow {
  double latitude = 0, longitude = 0;
  double level = 0;     // the six characters after the second TAB
  double unit = 0;      // everything after them (the best unit)
  int32_t levelChars = 0;  // characters after the second TAB (at most 6 count)
};
enum class SignalPlotLine { kSkip, kPoint, kMalformed };
SignalPlotLine ReadSignalPlotRow(QByteArrayView line, SignalPlotRow& row);

// The colour scheme, as the combined coverage dialog left it.
struct SignalPlotScheme {
  int32_t cellSize = 1;
  int16_t options = 0;       // study option bits: Uniform, BestUnit, ThresholdRule, NetworkModelColors
  int16_t colorMode = 0;     // 1 the colour scale, else one colour
  std::array<int32_t, 12> colorTable{};
  int16_t colorCount = 12;
  int32_t combineColor = 0;
  std::array<uint8_t, 4> linkStyleBytes{0, 175, 181, 129};  // elements 1..3
  std::vector<int32_t> unitColors;  // element u: unit u's back colour (0 unused)
};

// Whether a point of level L (and best unit U) is drawn, and its colour.
bool SignalPlotColor(const SignalPlotScheme& scheme, double range, double level, double unit, int32_t& color);

enum class SignalPlotStatus {
  kDone,      // read to the end (trailing blank lines end the file)
  kRefused,   // no file or a refused header: nothing drawn
  kFailed,    // a line the plot cannot read: the points before it stay
  kStopped,
};

struct SignalPlotResult {
  SignalPlotStatus status = SignalPlotStatus::kRefused;
  double range = 0;
  int64_t drawn = 0;
  int64_t line = 0;  // the line named by a failure
  QString message;   // names the file (and the line)
};

// Streams the file: every drawn point is fill(x, y, colour) with (x, y) the
// square's top-left pixel; every 21 lines `tick(fraction of the file read)`
// (pause, progress, events), false stops.
SignalPlotResult PlotSignalStream(const QString& path, const SignalPlotScheme& scheme,
                                  const geodesy::PictureFrame& frame,
                                  const std::function<void(int32_t x, int32_t y, int32_t color)>& fill,
                                  const std::function<bool(double fraction)>& tick);

// What a plot draws: the file and its colour scheme.
struct SignalPlotRequest {
  QString path;
  SignalPlotScheme scheme;
};

// The plot on a picture of the set as a job (kind 11): every point's square
// drawn into its image (the set's changed listeners hear of it), the legend
// at the end of the file, a refused file or line told through the sink.
// Nothing is asked: keeping the drawing is the caller's.
SignalPlotResult RunSignalPlot(const SignalPlotRequest& request, pictures::Picture& picture, core::JobSink& sink,
                               pictures::PictureSet& set = pictures::Pictures());

}  // namespace studies
