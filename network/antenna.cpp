#include "network/antenna.h"

#include <QBuffer>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "core/csv.h"
#include "core/numbertext.h"
#include "core/paths.h"
#include "core/messages.h"
#include "core/programsettings.h"
#include "core/rounding.h"
#include "core/startup.h"
#include "core/texts.h"
#include "geodesy/angles.h"
#include "network/networkstate.h"
#include "network/unitvalues.h"

namespace network {
namespace {

// "%1: antenna pattern file not found; the antenna is taken as omnidirectional"
const char kTextPatternNotFound[] =
    "00250031003A00200641062706CC064400200627064406AF064806CC002006220646062A06460020067E06CC062F0627002006460634062F"
    "061B002006220646062A06460020064706450647200C062C0647062A0647002006AF06310641062A06470020064506CC200C06340648062F";
// "the antenna is taken as omnidirectional"
const char kTextTakenAsOmni[] =
    "06220646062A06460020064706450647200C062C0647062A0647002006AF06310641062A06470020064506CC200C06340648062F";

// "%1: each line of an antenna pattern file is one gain; line %2 of this file
// holds two numbers, and the gains read from it are not right"
const char kTextPatternTwoNumbers[] =
    "00250031003A002006470631002006330637063100200641062706CC064400200627064406AF064806CC002006220646062A0646002006CC"
    "06A900200628064706310647002006270633062A061B00200633063706310020002500320020062706CC064600200641062706CC06440020"
    "062F064800200639062F062F0020062F06270631062F0020064800200628064706310647200C0647062706CC0020062E064806270646062F"
    "0647200C0634062F06470020062706320020062206460020062F06310633062A0020064606CC0633062A0646062F";
// "%1: the antenna pattern file holds no gain; the antenna is taken as omnidirectional"
const char kTextPatternNoGain[] =
    "00250031003A00200641062706CC064400200627064406AF064806CC002006220646062A06460020064706CC068600200628064706310647"
    "200C062706CC00200646062F06270631062F061B002006220646062A06460020064706450647200C062C0647062A0647002006AF06310641"
    "062A06470020064506CC200C06340648062F";

constexpr double kDegToRad = 0.0174532925199433;
constexpr qint64 kMaxLineBytes = 256;
constexpr qint64 kMaxUtf16PatternBytes = 2 * kPatternLines * (kMaxLineBytes + 2) + 2;
// The most of a pattern with lone CRs read as a whole: its 720 lines at the
// line bound with room to spare (a longer one is read as one line).
constexpr qint64 kMaxLoneCrPatternBytes = 4 * kPatternLines * (kMaxLineBytes + 2);

bool IsOmni(const QString& lowered) { return lowered.isEmpty() || lowered == QLatin1String("omni.ant"); }

double Interp(const std::array<float, 361>& t, double angle) {
  if (!(angle >= 0) || angle > 360) return 0;
  const int i = static_cast<int>(std::floor(angle));
  const double f = angle - i;
  if (i == 360) return t[360];
  return t[i] * (1 - f) + t[i + 1] * f;
}

// The end of the plain decimal number starting at i (an optional sign,
// digits with an optional point, an optional exponent), or -1 when none
// starts there.
qsizetype NumberEnd(const QString& t, qsizetype i) {
  const qsizetype n = t.size();
  auto digit = [&](qsizetype k) { return k < n && t[k] >= QLatin1Char('0') && t[k] <= QLatin1Char('9'); };
  if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) ++i;
  qsizetype digits = 0;
  while (digit(i)) ++i, ++digits;
  if (i < n && t[i] == QLatin1Char('.')) {
    ++i;
    while (digit(i)) ++i, ++digits;
  }
  if (digits == 0) return -1;
  if (i < n && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
    qsizetype k = i + 1;
    if (k < n && (t[k] == QLatin1Char('+') || t[k] == QLatin1Char('-'))) ++k;
    if (digit(k)) {
      while (digit(k)) ++k;
      i = k;
    }
  }
  return i;
}

bool ValidSlot(int slot) { return slot >= 1 && slot <= kPatternSlots; }

}  // namespace

AntennaCacheRecord& AntennaCache() {
  static AntennaCacheRecord cache;
  return cache;
}
void ResetAntennaCache() { AntennaCache() = AntennaCacheRecord(); }

float ParsePatternValue(const QString& line) {
  QString t = line.trimmed();
  core::FixDecimalComma(t);
  const double v = core::LeadingNumber(t);
  // A number beyond the range of a double ("-1e999", a deep null) is an
  // infinity here: it is limited like any other, not taken as 0 dB.
  if (std::isnan(v)) return 0;
  return static_cast<float>(std::clamp(v, -100.0, 100.0));
}

PatternFileShape ReadAntennaPattern(QIODevice& device, AntennaPattern& p) {
  PatternFileShape shape;
  std::array<bool, 360> verticalPresent{};
  // A pattern saved as UTF-16 (a spreadsheet's "Unicode text") is read as
  // that text: its 720 lines lie well within the bytes taken.
  QBuffer converted;
  if (core::HasUtf16Mark(device.peek(2))) {
    converted.setData(core::Utf16AsMarkedUtf8(device.read(kMaxUtf16PatternBytes)));
    converted.open(QIODevice::ReadOnly);
  }
  QIODevice& text = converted.isOpen() ? static_cast<QIODevice&>(converted) : device;
  // A pattern with CRs and no LF at all (an old Mac editor's) has its CRs as
  // line ends.
  QBuffer loneCrAsLf;
  QIODevice& file = *core::LoneCrLinesAsLfDevice(text, kMaxLoneCrPatternBytes, loneCrAsLf);
  // A mark an editor put before the first value is not part of it.
  core::SkipUtf8Mark(file);
  for (int line = 0; line < kPatternLines; ++line) {
    QString text;
    bool present = false;
    if (!file.atEnd()) {
      bool overlong = false;  // the rest of a line past the bound is dropped
      QByteArray raw = core::ReadBoundedLine(file, kMaxLineBytes, &overlong);
      // An old editor's end-of-file marks after the last line are no value.
      if (file.atEnd()) raw = core::WithoutEndOfFileMarks(raw);
      text = QString::fromLatin1(raw).trimmed();
      present = !text.isEmpty();
    }
    const float v = present ? ParsePatternValue(text) : 0.0f;
    if (present) {
      // What the line is: a gain, text without one, or a gain followed by
      // another number (a table of angle and gain, read here as the angle).
      QString t = text;
      core::FixDecimalComma(t);
      qsizetype end = NumberEnd(t, 0);
      if (end < 0) {
        shape.textLines = true;
      } else {
        shape.valueLines = true;
        while (end < t.size() && (t[end] == QLatin1Char(' ') || t[end] == QLatin1Char('\t'))) ++end;
        if (shape.firstTwoNumberLine == 0 && end > 0 && NumberEnd(t, end) > end) shape.firstTwoNumberLine = line + 1;
      }
    }
    if (line < 360) {
      p.Horizontal[line] = v;
    } else {
      p.Vertical[line - 360] = v;
      verticalPresent[line - 360] = present;
    }
  }
  for (int a = 181; a <= 359; ++a)
    if (!verticalPresent[a]) p.Vertical[a] = p.Vertical[360 - a];
  p.Horizontal[360] = p.Horizontal[0];
  p.Vertical[360] = p.Vertical[0];
  return shape;
}

QString AntennaFolder() {
  QString& folder = core::StartupState().AntennaFolder;
  if (folder.isEmpty()) folder = core::ProgramFolder() + QLatin1Char('/');
  return folder;
}

int16_t LoadAntennaPattern(const QString& name) {
  const QString n = name.trimmed();
  if (IsOmni(n.toLower())) return 0;
  AntennaCacheRecord& c = AntennaCache();
  for (int s = 1; s <= kPatternSlots; ++s)
    if (c.Names[s].compare(n, Qt::CaseInsensitive) == 0) return static_cast<int16_t>(s);

  const QString path = AntennaFolder() + n;
  QFile f;
  QString why;
  const bool exists = core::FileExists(path);
  if (!exists || !core::OpenRegularFile(f, core::FindFileNoCase(path), &why)) {
    bool reported = false;
    for (const QString& m : c.MissingReported) reported = reported || m.compare(n, Qt::CaseInsensitive) == 0;
    if (!reported) {
      c.MissingReported.append(n);
      // A file that is there but cannot be read (another user's, a folder
      // under the name) is said as what it is: calling it missing would send
      // the user looking for a file that is in place.
      core::ShowMessage(exists ? why + QStringLiteral("\r\n") + core::ResolveText(kTextTakenAsOmni)
                               : core::ResolveText(kTextPatternNotFound).arg(path),
                        core::vbExclamation);
    }
    return 0;
  }
  if (++c.ReplacementCounter > kPatternSlots) c.ReplacementCounter = 1;
  const int slot = c.ReplacementCounter;
  c.Names[slot] = n;
  c.Patterns[slot] = AntennaPattern();
  const PatternFileShape shape = ReadAntennaPattern(f, c.Patterns[slot]);
  // A file that is no pattern of one gain a line is read by the line rules
  // all the same (a table of angle and gain gives its angles, up to 100 dB,
  // as gains; one without a number, or empty, an omnidirectional antenna), and said
  // once in the run, naming the file, so that its figures are not trusted
  // unknowingly.
  const bool twoNumbers = shape.firstTwoNumberLine > 0, noGain = !shape.valueLines;
  if (twoNumbers || noGain) {
    bool reported = false;
    for (const QString& m : c.MissingReported) reported = reported || m.compare(n, Qt::CaseInsensitive) == 0;
    if (!reported) {
      c.MissingReported.append(n);
      core::ShowMessage(twoNumbers ? core::ResolveText(kTextPatternTwoNumbers).arg(path).arg(shape.firstTwoNumberLine)
                                   : core::ResolveText(kTextPatternNoGain).arg(path),
                        core::vbExclamation);
    }
  }
  return static_cast<int16_t>(slot);
}

double InterpHorizontalPattern(double angle, int slot) {
  return ValidSlot(slot) ? Interp(AntennaCache().Patterns[slot].Horizontal, angle) : 0;
}
double InterpVerticalPattern(double angle, int slot) {
  return ValidSlot(slot) ? Interp(AntennaCache().Patterns[slot].Vertical, angle) : 0;
}

double ComputeAntennaGainOf(const AntennaPattern& pattern, AntennaRotation& c, float azimuth, float elevation,
                            float antennaAzimuth, float antennaTilt) {
  if (!c.Valid || c.Azimuth != antennaAzimuth || c.Tilt != antennaTilt) {
    c.Azimuth = antennaAzimuth;
    c.Tilt = antennaTilt;
    c.Valid = true;
    const double t = (90 - static_cast<double>(antennaAzimuth)) * kDegToRad;
    const double p = static_cast<double>(antennaTilt) * kDegToRad;
    c.c1 = std::cos(t);
    c.c2 = std::sin(t);
    c.c3 = -std::cos(p) * std::sin(t);
    c.c4 = std::cos(t) * std::cos(p);
    c.c5 = std::sin(p);
    c.c6 = std::sin(t) * std::sin(p);
    c.c7 = -std::sin(p) * std::cos(t);
    c.c8 = std::cos(p);
  }
  const double t = (90 - static_cast<double>(azimuth)) * kDegToRad;
  const double p = static_cast<double>(elevation) * kDegToRad;
  const double x = -std::sin(t) * std::cos(p), y = std::cos(t) * std::cos(p), z = std::sin(p);
  const double X = x * c.c1 + y * c.c2;
  const double Y = x * c.c3 + y * c.c4 + z * c.c5;
  const double Z = x * c.c6 + y * c.c7 + z * c.c8;
  double a = core::RoundToDecimals(90 - geodesy::ArcTan2Deg(X, Y), 1);
  double e = core::RoundToDecimals(geodesy::ArcTan2Deg(std::sqrt(X * X + Y * Y), Z), 1);
  while (a < 0) a += 360;
  while (a >= 360) a -= 360;
  if (e > 180) e -= 360;
  auto vertical = [&](double angle) { return Interp(pattern.Vertical, angle); };
  double gain;
  if (e == 90) {
    gain = vertical(0);
  } else {
    const double w = a <= 180 ? a / 180 : (360 - a) / 180;
    const double v90 = vertical(90), v270 = vertical(270);
    gain = (Interp(pattern.Horizontal, a) - v90 * (1 - w) - v270 * w) * (1 - std::fabs(e) / 90) +
           vertical(90 - e) * (1 - w) + vertical(e + 270) * w;
  }
  return std::isfinite(gain) ? core::RoundToDecimals(gain, 2) : 0;
}

double ComputeAntennaGain(float azimuth, float elevation, float antennaAzimuth, float antennaTilt, int slot) {
  if (slot == 0 || !ValidSlot(slot)) return 0;
  AntennaCacheRecord& c = AntennaCache();
  AntennaRotation r{c.RotationValid, c.RotationAzimuth, c.RotationTilt, c.c1, c.c2, c.c3, c.c4, c.c5, c.c6, c.c7, c.c8};
  const double gain = ComputeAntennaGainOf(c.Patterns[slot], r, azimuth, elevation, antennaAzimuth, antennaTilt);
  c.RotationValid = r.Valid;
  c.RotationAzimuth = r.Azimuth;
  c.RotationTilt = r.Tilt;
  c.c1 = r.c1, c.c2 = r.c2, c.c3 = r.c3, c.c4 = r.c4, c.c5 = r.c5, c.c6 = r.c6, c.c7 = r.c7, c.c8 = r.c8;
  return gain;
}

namespace {

// Where the antenna of a unit in a net points: its azimuth code and tilt,
// or, aimed at a unit, toward it (an aim whose bearing cannot be computed,
// no such unit or one at the same place, points at 0, as the dialogs and
// the report show it).
void UnitPointing(const NetworkModel& m, int net, int unit, float& pointAzimuth, float& tilt) {
  const int code = m.AntennaAzimuthCode.Get(net, unit);
  if (code > 9999) {
    const AntennaPointing aim = GetUnitAntennaPointing(m, net, unit);
    pointAzimuth = static_cast<float>(aim.Azimuth);
    tilt = static_cast<float>(aim.Elevation);
  } else {
    pointAzimuth = static_cast<float>(code / 10.0);
    tilt = static_cast<float>(m.AntennaElevation.Get(net, unit) / 10.0);
  }
}

}  // namespace

double GetUnitAntennaGain(const NetworkModel& m, int net, int unit, float azimuth, float elevation) {
  const int s = m.UnitSystemIndex.Get(net, unit);
  const QString name = m.IsSystem(s) ? m.SystemAntennaType[s].trimmed() : QString();
  float pointAzimuth = 0, tilt = 0;
  UnitPointing(m, net, unit, pointAzimuth, tilt);
  return ComputeAntennaGain(azimuth, elevation, pointAzimuth, tilt, LoadAntennaPattern(name));
}

double GetUnitAntennaGain(int net, int unit, float azimuth, float elevation) {
  return GetUnitAntennaGain(NetworkState(), net, unit, azimuth, elevation);
}

std::function<double(int16_t net, int16_t unit, float azimuth, float elevation)> UnitAntennaGainsOf(
    const NetworkModel& m) {
  // Each system's pattern as the cache holds it once loaded; none for an
  // omnidirectional antenna or a missing file (0 dB).
  auto patterns = std::make_shared<std::vector<std::optional<AntennaPattern>>>(
      static_cast<size_t>(std::max<int16_t>(m.SystemCount, 0)) + 1);
  for (int s = 1; s <= m.SystemCount; ++s) {
    const int16_t slot = LoadAntennaPattern(m.SystemAntennaType[s].trimmed());
    if (slot > 0) (*patterns)[static_cast<size_t>(s)] = AntennaCache().Patterns[static_cast<size_t>(slot)];
  }
  return [&m, patterns](int16_t net, int16_t unit, float azimuth, float elevation) {
    const int s = m.UnitSystemIndex.Get(net, unit);
    if (!m.IsSystem(s) || static_cast<size_t>(s) >= patterns->size() || !(*patterns)[static_cast<size_t>(s)])
      return 0.0;
    float pointAzimuth = 0, tilt = 0;
    UnitPointing(m, net, unit, pointAzimuth, tilt);
    AntennaRotation rotation;
    return ComputeAntennaGainOf(*(*patterns)[static_cast<size_t>(s)], rotation, azimuth, elevation, pointAzimuth,
                                tilt);
  };
}

QStringList AntennaFileList() {
  QStringList list{QStringLiteral("omni.ant")};
  QStringList names;
  core::ListFilesSorted(AntennaFolder(), QStringLiteral("*.ant"), names, false);
  for (const QString& n : names)
    if (n.trimmed() != QLatin1String("omni.ant")) list.append(n.trimmed());
  return list;
}

}  // namespace network
