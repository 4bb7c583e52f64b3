#include "pictures/colorscales.h"

#include <QFile>
#include <QList>

#include <algorithm>
#include <cmath>

#include "core/csv.h"
#include "core/numbertext.h"
#include "core/paths.h"
#include "core/programsettings.h"
#include "core/rounding.h"
#include "core/texts.h"
#include "terrain/terrainstate.h"

namespace pictures {
namespace {

// Why a colour scale file is refused.
// "not a colour scale file (line 1 is not "Color File")"
const char kNotAColourScale[] =
    "0641062706CC064400200645064206CC0627063300200631064606AF0020064606CC0633062A0020002806330637063100200031002000AB"
    "0043006F006C006F0072002000460069006C006500BB0020064606CC0633062A0029";
// "only %1 of the %2 lines of a colour scale file"
const char kTooFewLines[] =
    "062A06460647062700200025003100200633063706310020062706320020002500320020063306370631002006CC06A900200641062706CC"
    "064400200645064206CC0627063300200631064606AF";
// "line 2: the scale mode is out of range"
const char kModeOutOfRange[] =
    "06330637063100200032003A0020062D06270644062A00200645064206CC062706330020062E06270631062C00200627063200200645062D"
    "062F0648062F0647002006270633062A";
// "line 3: the classed flag is out of range"
const char kClassedOutOfRange[] =
    "06330637063100200033003A00200646063406270646064700200631062F0647200C06280646062F06CC0020062E06270631062C00200627"
    "063200200645062D062F0648062F0647002006270633062A";
// "line %1: threshold %2 is out of range"
const char kThresholdOutOfRange[] =
    "063306370631002000250031003A002006220633062A0627064606470020002500320020062E06270631062C00200627063200200645062D"
    "062F0648062F0647002006270633062A";
// "%1: the file cannot be opened"
const char kCannotBeOpened[] = "00250031003A00200641062706CC0644002006280627063200200646064506CC200C06340648062F";
// "%1: too long for a colour scale file"
const char kTooLong[] =
    "00250031003A002006280631062706CC002006CC06A900200641062706CC064400200645064206CC0627063300200631064606AF00200628"
    "06CC06340020062706320020062D062F0020062806440646062F002006270633062A";

constexpr int kColorFileLines = 26;  // the header, 2 flags, 11 thresholds, 12 colours (line 27 not read)
constexpr qint64 kMaxColorFileBytes = 64 * 1024;

// The decimal number at the start of a line; 0 when there is none. false when
// it does not fit a 16-bit integer once rounded.
bool LeadingInt16(const QByteArray& line, int16_t* out) {
  const double v = core::LeadingNumber(QString::fromLatin1(line));
  const double r = core::RoundHalfEvenReal(v);
  if (!std::isfinite(r) || r < INT16_MIN || r > INT16_MAX) return false;
  *out = static_cast<int16_t>(r);
  return true;
}

QList<QByteArray> Lines(const QByteArray& bytes) {
  QList<QByteArray> lines = bytes.split('\n');
  for (QByteArray& l : lines)
    if (l.endsWith('\r')) l.chop(1);
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();  // text after the last line end
  return lines;
}

}  // namespace

ColorScaleRecord& ColorScales() {
  static ColorScaleRecord record;
  return record;
}

void ResetColorScales() { ColorScales() = ColorScaleRecord{}; }

std::array<uint32_t, 12> DefaultElevationColors() {
  std::array<uint32_t, 12> c{};
  // Rows 1 to 10 are the ramp the signal defaults share.
  const std::array<core::RgbColor, 12> ramp = core::DefaultSignalColors();
  c[0] = Rgb(90, 150, 205);
  for (size_t i = 1; i <= 10; ++i) c[i] = Rgb(ramp[i].red, ramp[i].green, ramp[i].blue);
  c[11] = Rgb(255, 255, 255);
  return c;
}

bool IsColorFile(const QByteArray& head) {
  const qsizetype end = head.indexOf('\n');
  return head.left(end < 0 ? head.size() : end).trimmed().toLower() == "color file";
}

bool ParseColorFile(const QByteArray& file, const QString& path, ColorFileContents* out, QString* error,
                    bool thresholdsTaken) {
  // A text with CRs and no LF at all (an old Mac editor's) has its CRs as
  // line ends.
  const QByteArray bytes = core::LoneCrLinesAsLf(file);
  auto fail = [&](const QString& what) {
    if (error) *error = QStringLiteral("%1: %2").arg(path, what);
    return false;
  };
  if (!IsColorFile(bytes)) return fail(core::ResolveText(kNotAColourScale));
  const QList<QByteArray> lines = Lines(bytes);
  if (lines.size() < kColorFileLines)
    return fail(core::ResolveText(kTooFewLines).arg(lines.size()).arg(kColorFileLines));
  ColorFileContents c;
  if (!LeadingInt16(lines[1], &c.mode)) return fail(core::ResolveText(kModeOutOfRange));
  if (!LeadingInt16(lines[2], &c.classed)) return fail(core::ResolveText(kClassedOutOfRange));
  for (int i = 0; i < 11; ++i)
    if (!LeadingInt16(lines[3 + i], &c.thresholds[size_t(i)]) && thresholdsTaken)
      return fail(core::ResolveText(kThresholdOutOfRange).arg(4 + i).arg(i));
  for (int i = 0; i < 12; ++i)
    c.colors[size_t(i)] = static_cast<uint32_t>(core::ParseHex(QString::fromLatin1(lines[14 + i])));
  *out = c;
  return true;
}

QByteArray EncodeColorFile(const ColorFileContents& c, int16_t legendPosition) {
  QByteArray out = "Color File\r\n";
  out += QByteArray::number(c.mode) + "\r\n";
  out += QByteArray::number(c.classed) + "\r\n";
  for (int16_t t : c.thresholds) out += QByteArray::number(t) + "\r\n";
  for (uint32_t color : c.colors) out += QByteArray::number(color, 16).toUpper().rightJustified(6, '0') + "\r\n";
  out += QByteArray::number(legendPosition) + "\r\n";
  return out;
}

bool LoadColorFile(const QString& path, int16_t kind, QString* error) {
  ColorScaleRecord& scales = ColorScales();
  if (kind == 0) scales.ColorScaleMode = -1;
  QFile file;
  // A file that is there but refused (a folder, a pipe, a device, no
  // permission) is named with why; a missing one with the plain message.
  QString why;
  if (!core::OpenFileIfExists(file, path, &why)) {
    if (error) *error = why.isEmpty() ? core::ResolveText(kCannotBeOpened).arg(path) : why;
    return false;
  }
  QByteArray bytes;
  if (file.size() > kMaxColorFileBytes || !core::ReadWholeWithin(file, kMaxColorFileBytes, bytes)) {
    if (error) *error = core::ResolveText(kTooLong).arg(path);
    return false;
  }
  file.close();
  ColorFileContents c;
  // A signal scale's file carries the levels the dialog showed (microvolts
  // up to any size); only the elevation scale takes its thresholds.
  if (!ParseColorFile(bytes, path, &c, error, kind == 0)) return false;
  core::ProgramSettingsRecord& settings = core::ProgramSettings();
  if (kind == 0) {
    scales.ColorScaleMode = c.mode;
    scales.ColorScaleClassed = c.classed;
    scales.ElevationThresholds = c.thresholds;
    scales.ElevationColors = c.colors;
    settings.ColorFile = path;
  } else {
    for (size_t i = 0; i < 12; ++i) {
      const uint32_t v = c.colors[i];
      settings.SignalColors[i] = core::RgbColor{uint8_t(v & 0xFF), uint8_t((v >> 8) & 0xFF), uint8_t((v >> 16) & 0xFF)};
    }
    settings.ColorFile2 = path;
  }
  return true;
}

double SignalScaleLevel(double first, double last, int i, int n, bool byFactor) {
  const double f = static_cast<double>(i) / std::max(1, n - 1);
  if (byFactor && first > 0 && last > 0) return first * std::pow(last / first, f);
  return first + (last - first) * f;
}

bool RelativeThresholds(float minx, float maxx, std::array<int16_t, 11>& thresholds) {
  if (!(maxx > minx)) return false;
  for (int i = 0; i <= 10; ++i)
    thresholds[size_t(i)] = core::RoundHalfEven16(double(minx) + (double(maxx) - minx) * i / 10.0);
  return true;
}

void RebuildColorThresholds(float minx, float maxx) {
  ColorScaleRecord& s = ColorScales();
  if (s.ElevationColors[10] == 0 && !LoadColorFile(core::ProgramSettings().ColorFile, 0)) {
    s.ColorScaleMode = 0;
    s.ElevationColors = DefaultElevationColors();
  }
  if (s.ColorScaleMode == 0) RelativeThresholds(minx, maxx, s.ElevationThresholds);
}

void RebuildColorThresholds() {
  const terrain::MapRecord& map = terrain::TerrainState().MapRecord;
  RebuildColorThresholds(map.minx, map.maxx);
}

void LoadSignalColorFile() { LoadColorFile(core::ProgramSettings().ColorFile2, 1); }

}  // namespace pictures
