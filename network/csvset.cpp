#include "network/csvset.h"

#include <QDateTime>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <tuple>

#include "core/csv.h"
#include "core/numbertext.h"
#include "core/paths.h"
#include "core/tempfiles.h"
#include "core/programsettings.h"
#include "core/rounding.h"
#include "core/singletext.h"
#include "core/codepageholds.h"
#include "core/texts.h"
#include "core/storednumbers.h"
#include "network/networkmodel.h"
#include "network/unitvalues.h"

namespace network {
namespace {

// Why a CSV set is refused: kTextFileLine names the file and line, then one of the others.
// "%1 %2 does not fit a 16-bit field"
const char kTextNot16Bit[] =
    "002500310020002500320020062F0631002006CC06A90020064106CC0644062F0020003100360020062806CC062A06CC00200646064506CC"
    "200C06AF0646062C062F";
// "%1 %2 is outside 0..255"
const char kTextNotAByte[] =
    "002500310020002500320020062806CC06310648064600200627063200200628062706320647002000300020062A06270020003200350035"
    "002006270633062A";
// "%1 %2 is too large"
const char kTextTooLarge[] =
    "002500310020002500320020062806CC06340020062706320020062D062F002006280632063106AF002006270633062A";
// "%1 %2 is no base-16 number (colour)"
const char kTextNotHex[] =
    "0025003100200025003200200639062F062F0020064506280646062706CC002000310036002000280631064606AF00290020064606CC0633"
    "062A";
// "%1, line %2: %3"
const char kTextFileLine[] = "00250031060C0020063306370631002000250032003A002000250033";
// "not an ordinary file of at most %1 bytes"
const char kTextNotOrdinary[] =
    "0641062706CC0644002006390627062F06CC0020062806270020062D062F062706A9062B063100200025003100200628062706CC062A0020"
    "064606CC0633062A";
// "the file cannot be opened"
const char kTextCannotOpen[] = "0641062706CC0644002006280627063200200646064506CC200C06340648062F";
// "saved by another save (%1) than the index file %2 (%3): the set mixes two saves"
const char kTextMixedSaves[] =
    "062F063100200630062E06CC06310647200C062706CC0020062F06CC06AF0631002000280025003100290020062C063200200630062E06CC"
    "0631064700200641062706CC064400200641064706310633062A002000250032002000280025003300290020064606480634062A06470020"
    "0634062F0647002006270633062A003A00200645062C06450648063906470020062706320020062F064800200630062E06CC063106470020"
    "0622064506CC062E062A0647002006270633062A";
// "no stamp"
const char kTextNoStamp[] = "0628062F064806460020064606340627064600200630062E06CC06310647";
// "%1 comes before the version line"
const char kTextBeforeVersion[] =
    "002500310020067E06CC06340020062706320020063306370631002006460633062E0647002006220645062F0647002006270633062A";
// "version %1 is not 4000"
const char kTextWrongVersion[] =
    "06460633062E0647002000250031002006280631062706280631002000340030003000300020064606CC0633062A";
// "the table file %1 is missing: the set was not saved whole"
const char kTextTableMissing[] =
    "0641062706CC06440020062C062F0648064400200025003100200648062C0648062F00200646062F06270631062F003A00200645062C0645"
    "064806390647002006A906270645064400200630062E06CC06310647002006460634062F0647002006270633062A";
// "the table file %1 is not an ordinary file of at most %2 bytes"
const char kTextTableNotOrdinary[] =
    "0641062706CC06440020062C062F0648064400200025003100200641062706CC0644002006390627062F06CC0020062806270020062D062F"
    "062706A9062B063100200025003200200628062706CC062A0020064606CC0633062A";
// "more than %1 files are included"
const char kTextTooManyFiles[] =
    "062806CC063400200627063200200025003100200641062706CC0644002006AF0646062C06270646062F064700200634062F064700200627"
    "0633062A";
// "link style byte %1 is above FF"
const char kTextStyleByte[] =
    "0628062706CC062A00200633062806A90020067E06CC06480646062F002000250031002006280632063106AF200C062A0631002006270632"
    "002000460046002006270633062A";
// "the counts %1, %2, %3 are outside 1..%4 nets and 1..%5 units and systems"
const char kTextCountsOutside[] =
    "062A0639062F0627062F0647062706CC002000250031060C002000250032060C0020002500330020062E06270631062C0020062706320020"
    "0645062D062F0648062F0647002000310020062A062700200025003400200634062806A9064700200648002000310020062A062700200025"
    "0035002006480627062D062F002006480020063306CC0633062A0645002006270633062A";
// "the counts %1, %2, %3 differ from the counts %4, %5, %6 given before"
const char kTextCountsDiffer[] =
    "062A0639062F0627062F0647062706CC002000250031060C002000250032060C0020002500330020062806270020062A0639062F0627062F"
    "0647062706CC002000250034060C002000250035060C002000250036002006A906470020067E06CC0634200C062A0631002006220645062F"
    "0647002006270633062A00200641063106420020062F06270631062F";
// "net %1 is outside 1..%2"
const char kTextNetOutside[] =
    "0634062806A906470020002500310020062806CC06310648064600200627063200200628062706320647002000310020062A062700200025"
    "0032002006270633062A";
// "unit %1 is outside 1..%2"
const char kTextUnitOutside[] =
    "06480627062D062F0020002500310020062806CC06310648064600200627063200200628062706320647002000310020062A062700200025"
    "0032002006270633062A";
// "system %1 is outside 1..%2"
const char kTextSystemIndexOutside[] =
    "063306CC0633062A06450020002500310020062806CC06310648064600200627063200200628062706320647002000310020062A06270020"
    "00250032002006270633062A";
// "unit %1 of net %2 is outside the %3 units and %4 nets"
const char kTextMemberOutside[] =
    "06480627062D062F00200025003100200627063200200634062806A906470020002500320020062806CC0631064806460020062706320020"
    "00250033002006480627062D062F0020064800200025003400200634062806A90647002006270633062A";
// "not enough memory for the network"
const char kTextNoMemory[] =
    "062D0627064106380647002006280631062706CC00200634062806A90647002006A90627064106CC0020064606CC0633062A";
// "no version line: not a network CSV set"
const char kTextNoVersion[] =
    "063306370631002006460633062E064700200646062F06270631062F003A00200645062C0645064806390647002000430053005600200634"
    "062806A906470020064606CC0633062A";
// Values the file gives without a column of their own, named in the messages above
// (the others are named by their column).
// "row number"
const char kFieldRowNumber[] = "0634064506270631064700200631062F06CC0641";
// "unit count"
const char kFieldUnitCount[] = "062A0639062F0627062F002006480627062D062F06470627";
// "system count"
const char kFieldSystemCount[] = "062A0639062F0627062F0020063306CC0633062A0645200C06470627";
// "unit number"
const char kFieldUnitNumber[] = "06340645062706310647002006480627062D062F";
// "antenna height"
const char kFieldAntennaHeight[] = "06270631062A064106270639002006220646062A0646";
// "antenna azimuth"
const char kFieldAntennaAzimuth[] = "06330645062A002006220646062A0646";
// "antenna elevation"
const char kFieldAntennaElevation[] = "06320627064806CC0647002006270631062A064106270639002006220646062A0646";
// "role"
const char kFieldRole[] = "064606420634";
// "system"
const char kFieldSystem[] = "063306CC0633062A0645";

const char* const kKeys[15] = {"$Version", "$Map",      "$Picture", "$Land",  "$Include",
                               "$Style",   "$Coverage", "$Net",     "$Unit",  "$System",
                               "$NetRole", "$NetSystem", "$NetAntHeight", "$NetAntAzt", "$NetAntElv"};
enum Key : int16_t {
  kNone = 0, kVersion, kMap, kPicture, kLand, kInclude, kStyle, kCoverage, kNet, kUnit, kSystem,
  kNetRole, kNetSystem, kNetAntHeight, kNetAntAzt, kNetAntElv
};

constexpr qint64 kMaxCsvFileBytes = 256LL * 1024 * 1024;
// A set is five files; includes beyond this many are a fault of the set.
constexpr int kMaxCsvSetFiles = 64;

const char* const kSuffixes[4] = {"_Network", "_Unit", "_System", "_NetData"};

// Values of the set that were not usable and took their defaults, named in
// the program's words with the file and line.
// "%1, line %2: the %3 of unit %4 (%5) is outside -%6 to %6"
const char kTextPositionOutside[] =
    "00250031060C0020063306370631002000250032003A002000250033002006480627062D062F002000250034002000280025003500290020"
    "062806CC063106480646002006270632002006280627063206470020002D002500360020062A0627002000250036002006270633062A";
// "%1, line %2: system %3 of unit %4 in net %5 is outside 1 to %6"
const char kTextSystemOutside[] =
    "00250031060C0020063306370631002000250032003A0020063306CC0633062A0645002000250033002006480627062D062F002000250034"
    "0020062F063100200634062806A906470020002500350020062806CC06310648064600200627063200200628062706320647002000310020"
    "062A0627002000250036002006270633062A";
// "%1, line %2: row %3 of %4 has only %5 fields, fewer than %6: not read"
const char kTextShortRow[] =
    "00250031060C0020063306370631002000250032003A00200631062F06CC06410020002500330020062706320020002500340020062A0646"
    "064706270020002500350020064106CC0644062F0020062F06270631062F060C002006A90645062A0631002006270632002000250036003A"
    "0020062E064806270646062F0647002006460634062F";
// Notes beyond this many are not kept, only counted: a table saved with
// another separator gives one for each of its rows, and only the first are
// shown.
constexpr qsizetype kMaxRepairedNotes = 100;
const char kFieldLatitude[] = "0639063106360020062C063A06310627064106CC062706CC06CC";   // latitude
const char kFieldLongitude[] = "0637064806440020062C063A06310627064106CC062706CC06CC";  // longitude

QString Hex(int32_t v) { return QString::number(static_cast<uint32_t>(v) & 0xFFFFFFu, 16).toUpper(); }
QString Int(int v) { return QString::number(v); }

// The lines of one file, CR LF ended, code page 1256; a file holding a
// character the code page lacks (a Greek or Hebrew name, a folder named so)
// is UTF-8 behind the mark, which the reader takes, where the code page
// wrote '?' for it and the name came back changed.
class CsvText {
 public:
  explicit CsvText(QChar separator) : sep_(separator) {}
  void Row(const QStringList& values) {
    QStringList quoted;
    for (const QString& v : values) quoted.append(QuoteCsvField(v));
    Raw(quoted.join(sep_));
  }
  void Raw(const QString& line) {
    text_ += line;
    text_ += QLatin1String("\r\n");
  }
  QByteArray bytes() const {
    if (core::CodePageHolds(text_)) return core::WideToCodePage(text_);
    return core::kUtf8Mark.toByteArray() + text_.toUtf8();
  }

 private:
  QChar sep_;
  QString text_;
};

// ---- reading helpers -----------------------------------------------------

// The leading number of a field, after "," became ".". A number beyond a
// double's range ("1e999") is infinite, so that the field it goes to refuses
// it as too large, as it refuses "1e39" for a single: taken as 0, a power or
// a frequency of 1e999 became 0 without a word.
double DecimalFixed(QString text) {
  core::FixDecimalComma(text);
  return core::LeadingNumber(text.trimmed());
}

struct Stop {
  QString what;
};

// The name a message gives a value: its column as the file names it, or a
// stored text for a value without a column of its own. It is resolved only
// for a message: the membership tables alone give up to 500,000 values, and
// resolving a stored text for each tripled the reading time of a large set.
struct FieldName {
  FieldName(const char* column) : text(column) {}  // a column's name, as the file gives it
  static FieldName Stored(const char* hex) {
    FieldName f(hex);
    f.stored = true;
    return f;
  }
  QString Resolved() const { return stored ? core::ResolveText(text) : QString::fromLatin1(text); }
  const char* text;
  bool stored = false;
};

int16_t ToInt16(double v, FieldName field) {
  const double r = core::RoundHalfEvenReal(v);
  if (!(r >= -32768 && r <= 32767)) throw Stop{core::ResolveText(kTextNot16Bit).arg(field.Resolved()).arg(v)};
  return static_cast<int16_t>(r);
}
uint8_t ToByte(double v, FieldName field) {
  const double r = core::RoundHalfEvenReal(v);
  if (!(r >= 0 && r <= 255)) throw Stop{core::ResolveText(kTextNotAByte).arg(field.Resolved()).arg(v)};
  return static_cast<uint8_t>(r);
}
float ToSingle(double v, FieldName field) {
  if (std::fabs(v) > 3.4e38) throw Stop{core::ResolveText(kTextTooLarge).arg(field.Resolved()).arg(v)};
  return static_cast<float>(v);
}
double ToDouble(double v, FieldName field) {
  if (!std::isfinite(v)) throw Stop{core::ResolveText(kTextTooLarge).arg(field.Resolved()).arg(v)};
  return v;
}
// A fixed azimuth typed outside one turn (-30, 450) as the same direction
// within it (330, 90), so that every reader of the code sees the direction
// the link pass aims at: the net dialog shows a code outside 0 to 3599 as 0
// and stores that back, and the set writes nothing for a negative one. A
// number of 1000 degrees or more is no aim at a unit either.
int16_t FixedAzimuthWithinATurn(int16_t code) { return static_cast<int16_t>((code % 3600 + 3600) % 3600); }
// The link style's colour columns, as the file names them.
const char* const kStyleColourColumns[] = {"Color 1", "Color 2", "Color 3"};
// A colour field: hexadecimal digits, as the set writes them ("1E5"), or
// empty for 0. Anything else is refused naming the field: a spreadsheet
// that took "1E5" for a number saves it back as "1.00E+05" or "1E+05", whose
// '.' and '+' the digit rule read as other digits, a colour silently changed.
int32_t HexColour(const QString& text, FieldName field) {
  int32_t value = 0;
  if (!core::ReadHex(text, value) && !text.trimmed().isEmpty())
    throw Stop{core::ResolveText(kTextNotHex).arg(field.Resolved(), text.trimmed())};
  return value & 0xFFFFFF;
}

}  // namespace

QString NetFileKeyName(int16_t key) {
  return key >= 1 && key <= 15 ? QString::fromLatin1(kKeys[key - 1]) : QString();
}

int16_t NetFileKeyIndex(const QString& text) {
  const QString t = text.trimmed().toLower();
  if (!t.startsWith(QLatin1Char('$'))) return 0;
  for (int16_t k = 1; k <= 15; ++k)
    if (t == QString::fromLatin1(kKeys[k - 1]).toLower()) return k;
  return 0;
}

QString FormatCsvSingle(float value) { return core::GeneralSingleText(value).toUpper(); }
QString FormatCsvDouble(double value) { return QString::number(value, 'g', 15).toUpper(); }

std::array<QString, 4> CsvTablePaths(const QString& indexPath) {
  const QString base = indexPath.left(std::max<qsizetype>(0, indexPath.size() - 4));
  std::array<QString, 4> paths;
  for (int i = 0; i < 4; ++i) paths[i] = base + QLatin1String(kSuffixes[i]) + QStringLiteral(".csv");
  return paths;
}

namespace {

// The save stamp of a set file: the second field of its first line, read in
// either separator; empty when the line has one field.
QString SaveStampOf(QIODevice& f, bool utf8 = false) {
  const qint64 at = f.pos();
  const QByteArray line = f.readLine(core::kMaxCsvLineBytes);
  f.seek(at);
  QString text = utf8 ? QString::fromUtf8(line) : core::CodePageToWide(line);
  while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'))) text.chop(1);
  for (const int16_t mode : {int16_t(2), int16_t(5)}) {
    const QStringList fields = core::ReadCsvRecord(text, mode);
    if (fields.size() >= 2) return fields[1].trimmed();
  }
  return QString();
}

// The save stamp of the set file at a path; empty when it has none or
// cannot be opened.
QString SaveStampAt(const QString& path) {
  QFile f;
  if (!core::OpenFileIfExists(f, path)) return QString();
  const bool utf8 = core::SkipUtf8Mark(f);
  return SaveStampOf(f, utf8);
}

}  // namespace

QString NewCsvSaveStamp() {
  return QStringLiteral("save %1 %2")
      .arg(QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddTHHmmss.zzzZ")))
      .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
}

CsvSetFiles EncodeCsvSet(const NetworkFileContents& c, const QString& indexPath, QChar sep, const QString& title,
                         const QString& stamp) {
  const NetworkModel& m = c.model;
  const auto tables = CsvTablePaths(indexPath);
  CsvSetFiles out;
  const QStringList titleRow = stamp.isEmpty() ? QStringList{title} : QStringList{title, stamp};

  CsvText index(sep);
  index.Row(titleRow);
  for (const QString& line : {QStringLiteral("$Version"), QStringLiteral("4000"), QString(sep),
                              QStringLiteral("$Map"), c.MapFileName, QStringLiteral("$Picture")})
    index.Row({line});
  for (const QString& p : c.Pictures)
    if (!p.trimmed().isEmpty()) index.Row({p});
  index.Row({QStringLiteral("$Land")});
  index.Row({c.LandHeightFileName});
  index.Row({QStringLiteral("$Include")});
  for (const QString& t : tables) index.Row({t});
  out.index = index.bytes();

  const CoverageSettingsRecord& cv = c.CoverageSettings;
  CsvText net(sep);
  net.Row(titleRow);
  net.Row({QStringLiteral("$Style")});
  net.Row({QStringLiteral("Prop mode"), QStringLiteral("Color 1"), QStringLiteral("Color 2"), QStringLiteral("Color 3")});
  net.Row({Int(c.TwoRayMode), Hex(c.LinkStyleBytes[1]), Hex(c.LinkStyleBytes[2]), Hex(c.LinkStyleBytes[3])});
  net.Row({QStringLiteral("$Coverage")});
  net.Row({QStringLiteral("AntAzt"), QStringLiteral("Area"), QStringLiteral("Color area"), QStringLiteral("Contour"),
           QStringLiteral("Color contour"), QStringLiteral("D min"), QStringLiteral("D max"), QStringLiteral("Azt min"),
           QStringLiteral("Azt max"), QStringLiteral("Azt inc"), QStringLiteral("Threshold mode"),
           QStringLiteral("Visual color"), QStringLiteral("Sensor h"), QStringLiteral("Target h")});
  net.Row({FormatCsvSingle(cv.AntennaAzimuth), Int(cv.AreaStyle), Hex(cv.AreaColor), Int(cv.Contour),
           Hex(cv.ContourColor), FormatCsvSingle(cv.MinRange), FormatCsvSingle(cv.MaxRange),
           FormatCsvSingle(cv.AzimuthMin), FormatCsvSingle(cv.AzimuthMax), FormatCsvSingle(cv.AzimuthStep),
           Int(cv.ThresholdMode), Hex(cv.VisualColor), FormatCsvSingle(cv.SensorHeight),
           FormatCsvSingle(cv.TargetHeight)});
  net.Row({QStringLiteral("$Net")});
  net.Row({QStringLiteral("Nbr nets"), QStringLiteral("Nbr units"), QStringLiteral("Nbr systems")});
  net.Row({Int(m.NetCount), Int(m.UnitCount), Int(m.SystemCount)});
  net.Row({QStringLiteral("Net ID"), QStringLiteral("Net name"), QStringLiteral("Visible"), QStringLiteral("Minimum fx"),
           QStringLiteral("Max Fx"), QStringLiteral("Refractivity"), QStringLiteral("Conductivity"),
           QStringLiteral("Permittivity"), QStringLiteral("Polarization"), QStringLiteral("Climate"),
           QStringLiteral("Stat. mode"), QStringLiteral("%Time"), QStringLiteral("%Location"),
           QStringLiteral("%Situation"), QStringLiteral("Topology"), QStringLiteral("Max Rebro"),
           QStringLiteral("%Urban or Tree")});
  for (int n = 1; n <= m.NetCount; ++n) {
    const NetRecord& r = m.Nets[n];
    net.Row({Int(n), r.Name, Int((r.TopologyFlags & 0x100) ? 1 : 0), FormatCsvSingle(r.MinFrequency),
             FormatCsvSingle(r.MaxFrequency), FormatCsvSingle(r.SurfaceRefractivity),
             FormatCsvSingle(r.GroundConductivity), FormatCsvSingle(r.GroundPermittivity), Int(r.Polarization),
             Int(r.Climate), Int(r.VariabilityMode), FormatCsvSingle(r.TimePercent),
             FormatCsvSingle(r.LocationPercent), FormatCsvSingle(r.SituationPercent), Int(r.TopologyFlags & 0xFF),
             Int(r.MaxRelays), FormatCsvDouble(m.NetExtraLossPercent[n])});
  }
  out.network = net.bytes();

  CsvText unit(sep);
  unit.Row(titleRow);
  unit.Row({QStringLiteral("$Unit")});
  unit.Row({QStringLiteral("Unit ID"), QStringLiteral("Unit name"), QStringLiteral("Enabled"), QStringLiteral("Latitude"),
            QStringLiteral("Longitude"), QStringLiteral("Elevation"), QStringLiteral("Icon"), QStringLiteral("Forecolor"),
            QStringLiteral("Style"), QStringLiteral("Backcolor"), QStringLiteral("Text"), QStringLiteral("Locked")});
  for (int u = 1; u <= m.UnitCount; ++u) {
    const UnitRecord& r = m.Units[u];
    if (r.Latitude == 0 && r.Longitude == 0) continue;
    QStringList row{Int(u), r.Name, Int(r.Flags & 1), FormatCsvSingle(r.Latitude), FormatCsvSingle(r.Longitude),
                    FormatCsvSingle(r.Elevation), Int(UnitIconCode(r.Flags, m.UnitIconByte[u])), Hex(r.ForeColor),
                    Int(r.Style), Hex(r.BackColor)};
    QStringList quoted;
    for (const QString& v : row) quoted.append(QuoteCsvField(v));
    quoted.append(FormatUnitDescription(m, u, 0));  // already quoted
    quoted.append(QuoteCsvField(Int(r.Locked)));
    unit.Raw(quoted.join(sep));
  }
  out.unit = unit.bytes();

  CsvText system(sep);
  system.Row(titleRow);
  system.Row({QStringLiteral("$System")});
  system.Row({QStringLiteral("System ID"), QStringLiteral("System name"), QStringLiteral("Tx power(W)"),
              QStringLiteral("Line loss(dB)"), QStringLiteral("Supplemental Line loss(dB/m)"),
              QStringLiteral("Antenna type"), QStringLiteral("Antenna gain(dBi)"), QStringLiteral("Antenna height(m)"),
              QStringLiteral("Rx threshold(dBm)")});
  for (int s = 1; s <= m.SystemCount; ++s) {
    const SystemRecord& r = m.Systems[s];
    const QString antenna = m.SystemAntennaType[s].trimmed().isEmpty() ? QStringLiteral("omni.ant") : m.SystemAntennaType[s];
    system.Row({Int(s), r.Name, FormatCsvSingle(r.TxPower), FormatCsvSingle(r.LineLoss),
                FormatCsvSingle(m.SystemCableLossPerMetre[s]), antenna, FormatCsvSingle(r.AntennaGain),
                FormatCsvSingle(r.AntennaHeight), FormatCsvSingle(r.RxThreshold)});
  }
  out.system = system.bytes();

  // Member units and member nets in one pass.
  std::vector<int> memberUnits, memberNets;
  std::vector<bool> netHas(m.NetCount + 1, false);
  for (int u = 1; u <= m.UnitCount; ++u) {
    bool any = false;
    for (int n = 1; n <= m.NetCount; ++n)
      if (m.IsMember(n, u)) any = true, netHas[n] = true;
    if (any) memberUnits.push_back(u);
  }
  for (int n = 1; n <= m.NetCount; ++n)
    if (netHas[n]) memberNets.push_back(n);

  CsvText data(sep);
  data.Row(titleRow);
  for (int16_t key = kNetRole; key <= kNetAntElv; ++key) {
    data.Row({NetFileKeyName(key)});
    QString header = QuoteCsvField(QStringLiteral("Net/Unit"));
    for (int u : memberUnits) header += sep + QuoteCsvField(Int(u));
    data.Raw(header);
    for (int n : memberNets) {
      QString line = QuoteCsvField(Int(n));
      for (int u : memberUnits) {
        line += sep;
        const bool member = m.IsMember(n, u);
        const int code = m.AntennaAzimuthCode(n, u);
        switch (key) {
          case kNetRole:
            if (member) line += QuoteCsvField(Int((m.NetMembership(n, u) & 0x7F) + 1));
            break;
          case kNetSystem:
            if (member) line += QuoteCsvField(Int(m.UnitSystemIndex(n, u)));
            break;
          case kNetAntHeight:
            if (member) line += QuoteCsvField(FormatCsvSingle(GetUnitAntennaHeight(m, n, u)));
            break;
          case kNetAntAzt:
          case kNetAntElv: {
            // Every fixed pointing is written, north ("0") included, so a
            // north-pointing antenna keeps its tilt; below 0 the cell is empty.
            QString cell;
            if (member && code > 10000) cell = QStringLiteral("U") + Int(code - 10000);
            else if (member && code >= 0)
              cell = FormatCsvSingle(static_cast<float>((key == kNetAntAzt ? code : m.AntennaElevation(n, u)) / 10.0));
            line += QuoteCsvField(cell);
            break;
          }
        }
      }
      data.Raw(line);
    }
  }
  out.netData = data.bytes();
  return out;
}

bool WriteCsvSet(const NetworkFileContents& c, const QString& indexPath, QChar separator, const QString& title,
                 QString* error) {
  const CsvSetFiles files = EncodeCsvSet(c, indexPath, separator, title, NewCsvSaveStamp());
  const auto tables = CsvTablePaths(indexPath);
  // All five or none: a failed write leaves the old set whole.
  return core::WriteFilesAtomically({{indexPath, files.index},
                                     {tables[0], files.network},
                                     {tables[1], files.unit},
                                     {tables[2], files.system},
                                     {tables[3], files.netData}},
                                    error);
}

NetworkReadStatus ReadCsvSet(const QString& indexPath, NetworkFileContents* c, QString* error) {
  NetworkModel& m = c->model;
  QStringList files{indexPath};
  // The same file under any spelling ("./a.csv", "a//a.csv", absolute) is read once.
  QStringList canonical{QFileInfo(indexPath).canonicalFilePath()};
  QStringList fields(1);
  int16_t mode = 2;  // ',' ; 5 is ';'
  bool versionSeen = false;
  std::vector<int> columns;  // units of the matrix columns
  std::array<int, 3> counts{0, 0, 0};  // nets, units and systems once "$Net" gave them
  QString currentFile;
  int currentLine = 0;
  QString setStamp;  // the index file's save stamp, when it has one
  auto stop = [&](const QString& what) {
    // A fault of the whole file (none of its lines read, or no version line
    // in it) names the file alone.
    if (error)
      *error = currentLine > 0 ? core::ResolveText(kTextFileLine).arg(currentFile, QString::number(currentLine), what)
                               : QStringLiteral("%1: %2").arg(currentFile, what);
    return NetworkReadStatus::kFailed;
  };
  // A record's row with fewer fields than the record has is not read, as
  // written; it is named, where it was passed over without a word (a table
  // a spreadsheet saved again with the other separator read as no units).
  auto shortRow = [&](int row, int16_t key, int n, int need) {
    if (c->Repaired.size() >= kMaxRepairedNotes) {
      ++c->RepairedUnlisted;
      return;
    }
    c->Repaired.append(core::ResolveText(kTextShortRow)
                           .arg(currentFile, QString::number(currentLine), QString::number(row), NetFileKeyName(key),
                                QString::number(n), QString::number(need)));
  };
  auto resize = [&](int n) {
    while (fields.size() < n) fields.append(QString());
    while (fields.size() > n) fields.removeLast();
  };
  try {
    for (int fi = 0; fi < files.size(); ++fi) {
      currentFile = files[fi];
      QFile f;
      if (fi == 0 && (!QFileInfo(currentFile).isFile() || QFileInfo(currentFile).size() > kMaxCsvFileBytes)) {
        currentLine = 0;
        return stop(core::ResolveText(kTextNotOrdinary).arg(kMaxCsvFileBytes));
      }
      // A listed table is there (it was found when it was listed): one that
      // cannot be opened now is an error, not a table passed over.
      if (!core::OpenFileIfExists(f, currentFile)) {
        currentLine = 0;
        return stop(core::ResolveText(kTextCannotOpen));
      }
      // A file an old Mac spreadsheet saved has lone CRs as its line ends:
      // read as it was, all its lines were one.
      QBuffer loneCrAsLf;
      QIODevice& in = *core::LoneCrLinesAsLfDevice(f, kMaxCsvFileBytes, loneCrAsLf);
      // A file a spreadsheet saved again as UTF-8 behind the mark is UTF-8
      // text after it; any other is code page text.
      const bool utf8 = core::SkipUtf8Mark(in);
      // Every file of a stamped set comes from the same save as its index.
      const QString stamp = SaveStampOf(in, utf8);
      if (fi == 0) {
        setStamp = stamp;
      } else if (!setStamp.isEmpty() && stamp != setStamp) {
        currentLine = 1;
        return stop(core::ResolveText(kTextMixedSaves)
                        .arg(stamp.isEmpty() ? core::ResolveText(kTextNoStamp) : stamp, indexPath, setStamp));
      }
      int16_t key = kNone;
      int lineInSection = 0;
      currentLine = 0;
      while (!in.atEnd()) {
        const int n = utf8 ? core::ReadCsvRecordUtf8(in, fields, mode) : core::ReadCsvRecord(in, fields, mode);
        ++currentLine;
        ++lineInSection;
        const QString s = fields.isEmpty() ? QString() : fields[0].trimmed().toLower();
        const int16_t k = NetFileKeyIndex(s);
        int row = 0;
        if (k >= 1) {
          if (k > kVersion && !versionSeen) return stop(core::ResolveText(kTextBeforeVersion).arg(NetFileKeyName(k)));
          key = k;
          lineInSection = 0;
          switch (key) {
            case kStyle: resize(4); break;
            case kCoverage: resize(14); break;
            case kNet: resize(3); break;
            case kUnit: resize(12); break;
            case kSystem: resize(9); break;
            case kNetRole:
              resize(m.UnitCount + 1);
              columns.clear();
              break;
            default: break;
          }
          continue;
        }
        // The first field as a row number, in the table files' sections. The
        // index file's lines are names (a map or picture named by a date,
        // "20240115.jpg", is no row number out of range), and the title line
        // before a file's first key is passed over.
        if (key >= kStyle) row = ToInt16(core::LeadingNumber(s), FieldName::Stored(kFieldRowNumber));
        auto field = [&](int i) { return i <= fields.size() ? fields[i - 1] : QString(); };
        auto num = [&](int i) { return DecimalFixed(field(i)); };
        switch (key) {
          case kVersion:
            if (lineInSection == 1) {
              if (static_cast<float>(core::LeadingNumber(s)) != 4000.0f)
                return stop(core::ResolveText(kTextWrongVersion).arg(s));
              versionSeen = true;
            } else if (lineInSection == 2 && s == QLatin1String(";")) {
              mode = 5;
            }
            break;
          case kMap:
            if (lineInSection == 1) c->MapFileName = field(1);
            break;
          case kPicture:
            if (!s.isEmpty()) c->Pictures.append(field(1).trimmed());
            break;
          case kLand:
            if (!s.isEmpty()) c->LandHeightFileName = field(1);
            break;
          case kInclude:
            if (!s.isEmpty()) {
              QString path = field(1).trimmed();
              const QString beside = core::GetFolderPart(indexPath) + core::GetFileNamePart(path);
              if (!core::FileExists(path)) {
                path = beside;
              } else if (!setStamp.isEmpty() && SaveStampAt(path) != setStamp && SaveStampAt(beside) == setStamp) {
                // A copy of a stamped set lists the original's tables; once
                // the original was saved again they are of another save,
                // and the copy's own, of its index's save, are beside it.
                path = beside;
              }
              if (!core::FileExists(path)) {
                if (setStamp.isEmpty()) break;
                return stop(core::ResolveText(kTextTableMissing).arg(path));
              }
              path = core::FindFileNoCase(path);
              // Only ordinary files of a sane size: a device or a pipe would
              // never end. One that is there but is no such file is named, as
              // passing over it would leave its part of the project blank.
              const QFileInfo info(path);
              if (!info.isFile() || info.size() > kMaxCsvFileBytes)
                return stop(core::ResolveText(kTextTableNotOrdinary).arg(path, QString::number(kMaxCsvFileBytes)));
              const QString same = info.canonicalFilePath();
              if (canonical.contains(same)) break;
              if (files.size() >= kMaxCsvSetFiles)
                return stop(core::ResolveText(kTextTooManyFiles).arg(kMaxCsvSetFiles));
              files.append(path);
              canonical.append(same);
            }
            break;
          case kStyle:
            if (lineInSection == 2 && n >= 4) {
              c->TwoRayMode = core::RoundHalfEven(num(1));
              for (int i = 1; i <= 3; ++i) {
                const int32_t v = HexColour(field(i + 1), kStyleColourColumns[i - 1]);
                if (v > 255) return stop(core::ResolveText(kTextStyleByte).arg(field(i + 1)));
                c->LinkStyleBytes[i] = static_cast<uint8_t>(v);
              }
            }
            break;
          case kCoverage:
            if (lineInSection == 2 && n >= 14) {
              CoverageSettingsRecord& cv = c->CoverageSettings;
              cv.AntennaAzimuth = ToSingle(num(1), "AntAzt");
              cv.AreaStyle = ToInt16(num(2), "Area");
              cv.AreaColor = HexColour(field(3), "Color area");
              cv.Contour = ToInt16(num(4), "Contour");
              cv.ContourColor = HexColour(field(5), "Color contour");
              cv.MinRange = ToSingle(num(6), "D min");
              cv.MaxRange = ToSingle(num(7), "D max");
              cv.AzimuthMin = ToSingle(num(8), "Azt min");
              cv.AzimuthMax = ToSingle(num(9), "Azt max");
              cv.AzimuthStep = ToSingle(num(10), "Azt inc");
              cv.ThresholdMode = ToInt16(num(11), "Threshold mode");
              cv.VisualColor = HexColour(field(12), "Visual color");
              cv.SensorHeight = ToSingle(num(13), "Sensor h");
              cv.TargetHeight = ToSingle(num(14), "Target h");
            }
            break;
          case kNet:
            if (lineInSection == 2) {
              const int N = row, U = ToInt16(num(2), FieldName::Stored(kFieldUnitCount)), S = ToInt16(num(3), FieldName::Stored(kFieldSystemCount));
              if (n < 3 || N < 1 || U < 1 || S < 1 || N > kMaxNets || U > kMaxUnits || S > kMaxSystems)
                return stop(core::ResolveText(kTextCountsOutside)
                                .arg(N).arg(U).arg(S).arg(kMaxNets).arg(kMaxUnits));
              // One set has one size: tables already read were laid out for the first counts.
              if (counts[0] != 0 && counts != std::array<int, 3>{N, U, S})
                return stop(core::ResolveText(kTextCountsDiffer)
                                .arg(N).arg(U).arg(S).arg(counts[0]).arg(counts[1]).arg(counts[2]));
              counts = {N, U, S};
              c->NetworkSizesRead = true;
              AllocateNetworkArrays(m, static_cast<int16_t>(N), static_cast<int16_t>(U), static_cast<int16_t>(S));
              // Matrix columns name units of the arrays just allocated only once a new header gives them.
              columns.clear();
              resize(17);
            } else if (lineInSection > 2 && row >= 1 && n >= 17) {
              if (!m.IsNet(row)) return stop(core::ResolveText(kTextNetOutside).arg(row).arg(m.NetCount));
              NetRecord& r = m.Nets[row];
              r.Name = FixedText(field(2), kNetNameWidth);
              r.TopologyFlags = num(3) > 0 ? 256 : 0;
              r.MinFrequency = ToSingle(num(4), "Minimum fx");
              r.MaxFrequency = ToSingle(num(5), "Max Fx");
              r.SurfaceRefractivity = ToSingle(num(6), "Refractivity");
              r.GroundConductivity = ToSingle(num(7), "Conductivity");
              r.GroundPermittivity = ToSingle(num(8), "Permittivity");
              r.Polarization = ToInt16(num(9), "Polarization");
              r.Climate = ToInt16(num(10), "Climate");
              r.VariabilityMode = ToInt16(num(11), "Stat. mode");
              r.TimePercent = ToSingle(num(12), "%Time");
              r.LocationPercent = ToSingle(num(13), "%Location");
              r.SituationPercent = ToSingle(num(14), "%Situation");
              r.TopologyFlags = static_cast<int16_t>(r.TopologyFlags + (ToInt16(num(15), "Topology") & 0xFF));
              r.MaxRelays = ToInt16(num(16), "Max Rebro");
              m.NetExtraLossPercent[row] = ToDouble(num(17), "%Urban or Tree");
            } else if (lineInSection > 2 && row >= 1) {
              shortRow(row, key, n, 17);
            }
            break;
          case kUnit:
            if (row >= 1 && n >= 12) {
              if (!m.IsUnit(row)) return stop(core::ResolveText(kTextUnitOutside).arg(row).arg(m.UnitCount));
              UnitRecord& r = m.Units[row];
              r.Name = FixedText(field(2), kUnitNameWidth);
              r.Flags = ToInt16(core::LeadingNumber(field(3).trimmed()), "Enabled");
              const UnitRecord defaults;
              r.Latitude = ToSingle(num(4), "Latitude");
              r.Longitude = ToSingle(num(5), "Longitude");
              for (auto [value, limit, fallback, what] :
                   {std::tuple{&r.Latitude, kMaxUnitLatitude, defaults.Latitude, kFieldLatitude},
                    std::tuple{&r.Longitude, kMaxUnitLongitude, defaults.Longitude, kFieldLongitude}}) {
                if (std::fabs(*value) <= limit) continue;
                // One pass over the text: a path holding "%2" stays as it is.
                c->Repaired.append(core::ResolveText(kTextPositionOutside)
                                       .arg(currentFile, QString::number(currentLine), core::ResolveText(what),
                                            QString::number(row), QString::number(double(*value)),
                                            QString::number(double(limit))));
                *value = fallback;
              }
              r.Elevation = ToSingle(num(6), "Elevation");
              SetUnitIcon(m, row, ToInt16(core::LeadingNumber(field(7).trimmed()), "Icon"));
              r.ForeColor = HexColour(field(8), "Forecolor");
              r.Style = ToByte(core::LeadingNumber(field(9).trimmed()), "Style");
              r.BackColor = HexColour(field(10), "Backcolor");
              m.UnitText[row] = field(11);
              r.Locked = ToByte(core::LeadingNumber(field(12).trimmed()), "Locked");
            } else if (row >= 1) {
              shortRow(row, key, n, 12);
            }
            break;
          case kSystem:
            if (row >= 1 && n >= 9) {
              if (!m.IsSystem(row)) return stop(core::ResolveText(kTextSystemIndexOutside).arg(row).arg(m.SystemCount));
              SystemRecord& r = m.Systems[row];
              r.Name = FixedText(field(2), kSystemNameWidth);
              r.TxPower = ToSingle(num(3), "Tx power");
              r.LineLoss = ToSingle(num(4), "Line loss");
              m.SystemCableLossPerMetre[row] = ToSingle(num(5), "Supplemental line loss");
              QString antenna = field(6).trimmed();
              core::FixDecimalComma(antenna);
              if (antenna.compare(QLatin1String("omni.ant"), Qt::CaseInsensitive) != 0) m.SystemAntennaType[row] = antenna;
              r.AntennaGain = ToSingle(num(7), "Antenna gain");
              r.AntennaHeight = ToSingle(num(8), "Antenna height");
              r.RxThreshold = ToSingle(num(9), "Rx threshold");
            } else if (row >= 1) {
              shortRow(row, key, n, 9);
            }
            break;
          case kNetRole:
          case kNetSystem:
          case kNetAntHeight:
          case kNetAntAzt:
          case kNetAntElv: {
            if (key == kNetRole && lineInSection == 1) {
              for (int i = 2; i <= n; ++i) {
                const int u = ToInt16(core::LeadingNumber(field(i).trimmed()), FieldName::Stored(kFieldUnitNumber));
                if (u < 1) continue;  // later cells move up one column
                if (u > m.UnitCount) return stop(core::ResolveText(kTextUnitOutside).arg(u).arg(m.UnitCount));
                columns.push_back(u);
              }
              if (!columns.empty()) resize(static_cast<int>(columns.size()) + 1);
              break;
            }
            // A row may end before the last column: a spreadsheet leaves out
            // the separators of empty cells at a row's end (non-members), and
            // the cells it left out are empty. Passed over, such a row lost
            // the memberships its first cells give without a word.
            const int k = static_cast<int>(columns.size());
            if (row < 1 || k < 1 || n < 2) break;
            if (!m.IsNet(row)) return stop(core::ResolveText(kTextNetOutside).arg(row).arg(m.NetCount));
            for (int col = 1; col <= k; ++col) {
              const QString cell = field(col + 1).trimmed();
              const int u = columns[col - 1];
              if (cell.isEmpty()) continue;
              if (!m.IsUnit(u) || !m.IsNet(row))
                return stop(core::ResolveText(kTextMemberOutside)
                                .arg(u).arg(row).arg(m.UnitCount).arg(m.NetCount));
              switch (key) {
                case kNetRole: {
                  const int v = ToInt16(num(col + 1), FieldName::Stored(kFieldRole));
                  if (v >= 1) m.NetMembership(row, u) = static_cast<uint8_t>(((v - 1) & 0x7F) | 0x80);
                  break;
                }
                case kNetSystem: {
                  const int v = ToInt16(num(col + 1), FieldName::Stored(kFieldSystem));
                  if (v >= 1 && v <= m.SystemCount) m.UnitSystemIndex(row, u) = static_cast<int16_t>(v);
                  else if (v >= 1)
                    c->Repaired.append(core::ResolveText(kTextSystemOutside)
                                           .arg(currentFile, QString::number(currentLine), QString::number(v),
                                                QString::number(u), QString::number(row),
                                                QString::number(m.SystemCount)));
                  break;
                }
                case kNetAntHeight: {
                  const double v = DecimalFixed(cell);
                  if (v > 0) m.AntennaHeightOverride(row, u) = ToSingle(v, FieldName::Stored(kFieldAntennaHeight));
                  break;
                }
                case kNetAntAzt:
                  if (cell.startsWith(QLatin1Char('U'), Qt::CaseInsensitive))
                    m.AntennaAzimuthCode(row, u) = ToInt16(DecimalFixed(cell.mid(1)) + 10000, FieldName::Stored(kFieldAntennaAzimuth));
                  else
                    m.AntennaAzimuthCode(row, u) =
                        FixedAzimuthWithinATurn(ToInt16(DecimalFixed(cell) * 10, FieldName::Stored(kFieldAntennaAzimuth)));
                  break;
                case kNetAntElv:
                  if (!cell.startsWith(QLatin1Char('U'), Qt::CaseInsensitive))
                    m.AntennaElevation(row, u) = ToInt16(DecimalFixed(cell) * 10, FieldName::Stored(kFieldAntennaElevation));
                  break;
              }
            }
            break;
          }
          default:
            break;
        }
      }
    }
  } catch (const Stop& s) {
    return stop(s.what);
  } catch (const std::bad_alloc&) {
    return stop(core::ResolveText(kTextNoMemory));
  }
  if (!versionSeen) {
    currentFile = indexPath;
    currentLine = 0;
    return stop(core::ResolveText(kTextNoVersion));
  }
  return NetworkReadStatus::kOk;
}

}  // namespace network
