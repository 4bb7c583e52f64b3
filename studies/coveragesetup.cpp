#include "studies/coveragesetup.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

#include "core/csv.h"
#include "core/messages.h"
#include "core/numbertext.h"
#include "core/programsettings.h"
#include "core/rounding.h"
#include "core/texts.h"

namespace studies {

namespace {

constexpr double kVersionMark = 1223.122;  // 1223.1223 as a single written with seven digits

const char kNetwork[] = "0634062806A906470020";                             // network
const char kMobile[] = "063306CC062706310020";                              // mobile
const char kNotFound[] = "002000A006CC06270641062A002006460634062F";        // not found
const char kUnitsMissing[] = "002006410642062F06270646002006480627062D062F002006470627";  // units missing
const char kNotRead[] =
    "0641062706CC06440020067E0648063406340020062E064806270646062F0647002006460634062F003A0020";  // coverage file not read:
const char kLine[] = "062E06370020";                                          // line
const char kNoNumber[] = "0639062F062F0020064606CC0633062A";                  // is no number

// Seven significant digits cost precision in large values: 12345678 is written as 1.234568E+07 and
// reads back as 12345680.
QString Number(float v) { return QString::number(static_cast<double>(v), 'G', 7); }

// A name without its characters below 32. The file is one value a line and
// the unit lines are split at TABs, so a line break or TAB that a name box
// kept from pasted text is left out when the name is written, and left out
// of the network's names when they are looked for.
QString WithoutControlCharacters(const QString& text) {
  QString out;
  for (QChar c : text)
    if (c.unicode() > 31) out += c;
  return out;
}

// A name as the file holds it: characters of code above 31 other than the
// double quote, trimmed.
QString CleanName(const QString& text) {
  QString out = WithoutControlCharacters(text);
  out.remove(QLatin1Char('"'));
  return out.trimmed();
}

// Hands out lines numbered from 1 and keeps the first error only, so the decoder can chain its
// reads and report once at the end.
class Reader {
 public:
  Reader(const QByteArray& bytes, const QString& path) : path_(path) {
    // Lone CRs are dealt with on the raw bytes and CR LF is folded afterwards, so one split at LF
    // serves all three line ends.
    QString text = core::CodePageToWide(core::LoneCrLinesAsLf(bytes));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines_ = text.split(QLatin1Char('\n'));
    // Trailing empty lines end the file.
    while (!lines_.isEmpty() && lines_.back().isEmpty()) lines_.removeLast();
  }
  // A line past the end reads as empty, which NumberAt takes as 0, so a short file yields zeros
  // instead of an error.
  QString Line(int k) const { return k >= 1 && k <= lines_.size() ? lines_[k - 1] : QString(); }
  // A number of line k (or a field of it): empty is 0, a comma is the point.
  bool NumberAt(int k, const QString& text, double& value) {
    QString t = text.trimmed();
    core::FixDecimalComma(t);
    if (t.isEmpty()) {
      value = 0;
      return true;
    }
    bool ok = false;
    value = t.toDouble(&ok);
    if (ok && std::isfinite(value)) return true;
    Fail(k, text.trimmed() + QStringLiteral(": ") + core::ResolveText(kNoNumber));
    return false;
  }
  // The range is tested after rounding: for 0..3, 3.4 is taken as 3, while 3.5 becomes 4 and
  // fails. On failure value keeps what it held.
  bool WholeAt(int k, const QString& text, int64_t lo, int64_t hi, int64_t& value) {
    double v = 0;
    if (!NumberAt(k, text, v)) return false;
    const double r = core::RoundHalfEvenReal(v);
    if (r < static_cast<double>(lo) || r > static_cast<double>(hi)) {
      Fail(k, text.trimmed());
      return false;
    }
    value = static_cast<int64_t>(r);
    return true;
  }
  void Fail(int k, const QString& what) {
    if (!error_.isEmpty()) return;
    error_ = core::ResolveText(kNotRead) + path_ + QStringLiteral(", ") + core::ResolveText(kLine) +
             QString::number(k) + QStringLiteral(": ") + what;
  }
  QString Error() const { return error_; }

 private:
  QString path_;
  QStringList lines_;
  QString error_;
};

}  // namespace

// Builds the lines in the order the decoder counts them. A net or mobile unit that is not set
// still gets its line, left empty, so that the lines below keep their numbers.
QByteArray EncodeCoverageSetup(const network::NetworkModel& model, const StudyStateRecord& state, int16_t cellSize) {
  QStringList lines;
  lines << Number(1223.1223f);
  const QString net = model.IsNet(state.CombineNet)
                          ? WithoutControlCharacters(model.Nets[size_t(state.CombineNet)].Name).trimmed()
                          : QString();
  lines << net.leftJustified(30, QLatin1Char(' '));
  lines << (model.IsUnit(state.CombineMobileUnit)
                ? WithoutControlCharacters(model.Units[size_t(state.CombineMobileUnit)].Name).trimmed()
                : QString());
  lines << QString::number(state.CombineThresholdUnit) << QString::number(cellSize);
  for (const auto& pair : state.CombineThresholds) lines << Number(pair[0]) << Number(pair[1]);
  // At least six hex digits, so 0xFF becomes 0000FF; a negative colour, cast to unsigned, takes
  // eight, the most the reader accepts.
  lines << QStringLiteral("%1").arg(static_cast<uint32_t>(state.CombineColor), 6, 16, QLatin1Char('0')).toUpper();
  QStringList units;
  for (int16_t u = 1; u <= model.UnitCount; ++u) {
    const size_t k = static_cast<size_t>(u);
    if (k >= model.StudyUnitFlags.size() || !(model.StudyUnitFlags[k] & 1)) continue;
    const float az = k < model.StudyAntennaAzimuth.size() ? model.StudyAntennaAzimuth[k] : 0.0f;
    const float tilt = k < model.StudyAntennaElevation.size() ? model.StudyAntennaElevation[k] : 0.0f;
    const QString file = k < model.StudyAntennaFile.size() ? model.StudyAntennaFile[k] : QString();
    // Name, pattern flag (bit 1), azimuth, antenna file and tilt, each followed by a TAB. A TAB
    // left in the name would shift the fields after it.
    units << WithoutControlCharacters(model.Units[k].Name).trimmed() + QLatin1Char('\t') + ((model.StudyUnitFlags[k] & 2) ? "1" : "0") +
                 QLatin1Char('\t') + Number(az) + QLatin1Char('\t') + file + QLatin1Char('\t') + Number(tilt) +
                 QLatin1Char('\t');
  }
  lines << QString::number(units.size());
  lines << units;
  lines << QString::number(state.CombineLinkDirection);
  return core::WideToCodePage(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

// Checks run from the top and stop at the first failure. *out is written only when the result is
// true, and either pointer may be null.
bool DecodeCoverageSetup(const QByteArray& bytes, const QString& path, CoverageSetup* out, QString* error) {
  CoverageSetup s;
  if (bytes.size() > kMaxCoverageSetupBytes) {
    if (error) *error = core::ResolveText(kNotRead) + path + QStringLiteral(": > 1 MiB");
    return false;
  }
  Reader r(bytes, path);
  {
    QString mark = r.Line(1).trimmed();
    core::FixDecimalComma(mark);
    bool ok = false;
    const double v = mark.toDouble(&ok);
    s.versionOk = ok && v == kVersionMark;
  }
  // True means no error here, not that there is something to apply: versionOk tells the two apart.
  if (!s.versionOk) {
    if (out) *out = s;
    return true;
  }
  s.netName = CleanName(r.Line(2));
  s.mobileName = CleanName(r.Line(3));
  int64_t v = 0;
  bool ok = r.WholeAt(4, r.Line(4), 0, 3, v);
  s.thresholdUnit = static_cast<int16_t>(v);
  double size = 0;
  ok = ok && r.NumberAt(5, r.Line(5), size);
  // A size out of range is pulled in, not refused: 0 or an empty line gives 1, 80 gives 50.
  // Clamping before the cast keeps the value within int16_t.
  s.cellSize = static_cast<int16_t>(std::clamp(core::RoundHalfEvenReal(size), 1.0, 50.0));
  for (int k = 0; ok && k < 8; ++k) {
    double t = 0;
    ok = r.NumberAt(6 + k, r.Line(6 + k), t);
    s.thresholds[size_t(k / 2)][size_t(k % 2)] = static_cast<float>(t);
  }
  if (ok) {
    const QString hex = r.Line(14).trimmed();
    const bool valid = hex.size() <= 8 && std::all_of(hex.begin(), hex.end(), [](QChar c) {
                         return c.isDigit() || (c.toUpper() >= QLatin1Char('A') && c.toUpper() <= QLatin1Char('F'));
                       });
    if (!valid) r.Fail(14, hex);
    ok = valid;
    s.color = core::ParseHex(hex);
  }
  ok = ok && r.WholeAt(15, r.Line(15), 0, 32767, v);
  s.declaredUnits = static_cast<int32_t>(v);
  for (int k = 0; ok && k < s.declaredUnits; ++k) {
    const int line = 16 + k;
    const QStringList f = r.Line(line).split(QLatin1Char('\t'));
    // The last field is followed by a TAB too.
    const qsizetype fields = f.size() - (f.size() > 1 && f.back().isEmpty() ? 1 : 0);
    // A line this short is passed over but still counts in declaredUnits, and the next unit is
    // still looked for one line further down.
    if (fields <= 2) continue;
    CoverageSetup::Unit u;
    u.name = f[0].trimmed();
    double flag = 0, az = 0, tilt = 0;
    ok = r.NumberAt(line, f[1], flag) && r.NumberAt(line, f[2], az) &&
         r.NumberAt(line, fields > 4 ? f[4] : QString(), tilt);
    // Bit 1 of twice the flag decides: 1 gives 2 and draws the pattern, 0.5 gives 1 and does not.
    u.drawPattern = (core::RoundHalfEven(2.0 * flag) & 2) != 0;
    u.azimuth = static_cast<float>(az);
    u.antennaFile = fields > 3 ? f[3].trimmed() : QString();
    u.tilt = static_cast<float>(tilt);
    s.units.push_back(u);
  }
  if (ok) {
    const int line = 16 + s.declaredUnits;
    ok = r.WholeAt(line, r.Line(line).split(QLatin1Char('\t')).front(), 0, 1, v);
    s.linkDirection = static_cast<int16_t>(v);
  }
  if (!ok) {
    if (error) *error = r.Error();
    return false;
  }
  if (out) *out = s;
  return true;
}

// Stops at a name it cannot find: a missing net leaves everything as it was, a missing mobile unit
// leaves the new net set and nothing more.
void ApplyCoverageSetup(const CoverageSetup& setup, network::NetworkModel& model, StudyStateRecord& state) {
  if (!setup.versionOk) return;
  // The names compared as the file holds them: a name typed with the Persian
  // yeh or a double quote finds itself again in a file written from it.
  auto find = [](const QString& name, int16_t count, auto nameOf) {
    // Units and nets are numbered from 1, so 0 means none. The loop runs on after a match, which
    // lets the last of several equal names win.
    int16_t found = 0;
    for (int16_t k = 1; k <= count; ++k)
      if (CleanName(core::ThroughCodePage(nameOf(k))).compare(name, Qt::CaseInsensitive) == 0) found = k;
    return found;
  };
  const int16_t net = find(setup.netName, model.NetCount, [&](int16_t k) { return model.Nets[size_t(k)].Name; });
  if (net == 0) {
    core::ShowMessage(core::ResolveText(kNetwork) + setup.netName + core::ResolveText(kNotFound), 0x31);
    return;
  }
  state.CombineNet = net;
  const int16_t mobile =
      find(setup.mobileName, model.UnitCount, [&](int16_t k) { return model.Units[size_t(k)].Name; });
  if (mobile == 0) {
    core::ShowMessage(core::ResolveText(kMobile) + setup.mobileName + core::ResolveText(kNotFound), 0x31);
    return;
  }
  state.CombineMobileUnit = mobile;
  state.CombineThresholdUnit = setup.thresholdUnit;
  core::ProgramSettings().CombSize = setup.cellSize;
  state.CombineThresholds = setup.thresholds;
  state.CombineColor = setup.color;
  QStringList filed;  // unit names as the unit lines hold them, from unit 1
  if (!setup.units.empty())
    for (int16_t u = 1; u <= model.UnitCount; ++u)
      filed << WithoutControlCharacters(core::ThroughCodePage(model.Units[size_t(u)].Name)).trimmed();
  int32_t found = 0;
  for (const CoverageSetup::Unit& line : setup.units) {
    for (int16_t u = 1; u <= model.UnitCount; ++u) {
      const size_t k = static_cast<size_t>(u);
      if (filed[u - 1].compare(line.name, Qt::CaseInsensitive) != 0) continue;
      // Replaces the whole flag: 3 is selected with pattern, 1 selected without, so a pattern
      // chosen earlier goes when the file says 0.
      if (k < model.StudyUnitFlags.size()) model.StudyUnitFlags[k] = static_cast<int16_t>(line.drawPattern ? 3 : 1);
      if (k < model.StudyAntennaAzimuth.size()) model.StudyAntennaAzimuth[k] = line.azimuth;
      if (k < model.StudyAntennaFile.size()) model.StudyAntennaFile[k] = line.antennaFile;
      if (k < model.StudyAntennaElevation.size()) model.StudyAntennaElevation[k] = line.tilt;
      ++found;
    }
  }
  // Measured against the declared count, not the lines read: a file that declares three units and
  // ends there warns of 3.
  if (found < setup.declaredUnits)
    core::ShowMessage(QString::number(setup.declaredUnits - found) + core::ResolveText(kUnitsMissing), 0x31);
  state.CombineLinkDirection = setup.linkDirection;
}

}  // namespace studies
