#include "network/networkfile.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "core/paths.h"
#include "core/codepageholds.h"
#include "core/texts.h"
#include "network/networkmodel.h"

namespace network {
namespace {

// Why a network file is refused; the message names the file itself.
// "the file is too short to be a network file (%1 bytes)"
const char kTextTooShort[] =
    "0641062706CC0644002006280631062706CC002006CC06A900200641062706CC064400200634062806A906470020062806CC063400200627"
    "06320020062D062F002006A90648062A06270647002006270633062A002000280025003100200628062706CC062A0029";
// "the file ends before the counts of nets, units and systems"
const char kTextNoCounts[] =
    "0641062706CC06440020067E06CC06340020062706320020062A0639062F0627062F00200634062806A90647200C06470627060C00200648"
    "0627062D062F06470627002006480020063306CC0633062A0645200C064706270020062A0645062706450020064506CC200C06340648062F";
// "%1 nets, %2 units and %3 systems: outside 1 to %4 nets and 1 to %5 units and systems"
const char kTextCountsOutside[] =
    "0025003100200634062806A90647060C002000250032002006480627062D062F002006480020002500330020063306CC0633062A0645003A"
    "0020062E06270631062C00200627063200200645062D062F0648062F0647002000310020062A062700200025003400200634062806A90647"
    "00200648002000310020062A0627002000250035002006480627062D062F002006480020063306CC0633062A0645";
// "the file is truncated: the tables of %1 nets, %2 units and %3 systems need %4 bytes, %5 are left in the file"
const char kTextTablesCut[] =
    "0641062706CC064400200646062706420635002006270633062A003A0020062C062F06480644200C0647062706CC00200025003100200634"
    "062806A90647060C002000250032002006480627062D062F002006480020002500330020063306CC0633062A064500200628064700200025"
    "003400200628062706CC062A0020064606CC062706320020062F062706310646062F0020064800200025003500200628062706CC062A0020"
    "062F063100200641062706CC06440020064506270646062F0647002006270633062A";
// "the file is truncated: the tables of a version 2000 file need %1 bytes, %2 are left in the file"
const char kTextOldTablesCut[] =
    "0641062706CC064400200646062706420635002006270633062A003A0020062C062F06480644200C0647062706CC00200641062706CC0644"
    "002006460633062E06470020003200300030003000200628064700200025003100200628062706CC062A0020064606CC062706320020062F"
    "062706310646062F0020064800200025003200200628062706CC062A0020062F063100200641062706CC06440020064506270646062F0647"
    "002006270633062A";
// "the file is neither a network file of a known version nor complete: it needs %1 bytes and has %2"
const char kTextUnknown[] =
    "0641062706CC064400200646064700200641062706CC064400200634062806A90647200C062706CC002006280627002006460633062E0647"
    "0020063406460627062E062A0647200C0634062F0647002006270633062A00200648002006460647002006A9062706450644003A00200628"
    "064700200025003100200628062706CC062A0020064606CC062706320020062F06270631062F0020064800200025003200200628062706CC"
    "062A0020062F06270631062F";
// "a network file of version %1, which this program does not read; it reads versions 4000, 3000 and 2000 and files without a version"
const char kTextUnknownVersion[] =
    "0641062706CC064400200634062806A90647002006460633062E0647002000250031002006270633062A002006A906470020062706CC0646"
    "002006280631064606270645064700200622064600200631062700200646064506CC200C062E064806270646062F061B0020062706CC0646"
    "0020062806310646062706450647002006460633062E0647200C0647062706CC002000340030003000300020064800200033003000300030"
    "00200648002000320030003000300020064800200641062706CC064400200628062F06480646002006460633062E06470020063106270020"
    "064506CC200C062E064806270646062F";
// "the file ends before the study settings and the map name"
const char kTextNoSettings[] =
    "0641062706CC06440020067E06CC06340020062706320020062A0646063806CC06450627062A002006450637062706440639064700200648"
    "0020064606270645002006460642063406470020062A0645062706450020064506CC200C06340648062F";
// "the map name has a negative length (%1)"
const char kTextMapNameNegative[] =
    "063706480644002006460627064500200646064206340647002006450646064106CC002006270633062A00200028002500310029";
// "the file ends inside the map name"
const char kTextMapNameCut[] =
    "0641062706CC06440020062F06310020064506CC0627064606470020064606270645002006460642063406470020062A0645062706450020"
    "064506CC200C06340648062F";
// "a picture name has a negative length (%1)"
const char kTextPictureNameNegative[] =
    "0637064806440020064606270645002006CC06A90020062A0635064806CC0631002006450646064106CC002006270633062A002000280025"
    "00310029";
// "the file ends inside a picture name"
const char kTextPictureNameCut[] =
    "0641062706CC06440020062F06310020064506CC0627064606470020064606270645002006CC06A90020062A0635064806CC06310020062A"
    "0645062706450020064506CC200C06340648062F";
// "not enough memory for the network"
const char kTextNoMemory[] =
    "062D0627064106380647002006280631062706CC00200634062806A90647002006A90627064106CC0020064606CC0633062A";
// "the file is too large for a network file (%1 bytes)"
const char kTextTooLarge[] =
    "0641062706CC0644002006280631062706CC002006CC06A900200641062706CC064400200634062806A906470020062806CC063400200627"
    "06320020062D062F002006280632063106AF002006270633062A002000280025003100200628062706CC062A0029";
// "read error: %1"
const char kTextReadError[] =
    "062E0637062706CC0020062E064806270646062F0646003A002000250031";


// The fields a read may find unusable, named in the program's words: the
// field, then the record it belongs to ("latitude of unit 2").
const char kWordUnit[] = "06480627062D062F";                                   // unit
const char kWordSystem[] = "063306CC0633062A0645";                             // system
const char kWordNet[] = "0634062806A90647";                                    // net
const char kWordCoverage[] = "062A0646063806CC06450627062A0020067E064806340634";  // coverage settings
const char kFieldLongitude[] = "0637064806440020062C063A06310627064106CC062706CC06CC";  // longitude
const char kFieldLatitude[] = "0639063106360020062C063A06310627064106CC062706CC06CC";   // latitude
const char kFieldElevation[] = "06270631062A064106270639";                              // elevation
const char kFieldTxPower[] = "062A0648062706460020064106310633062A0646062F0647";        // transmitter power
const char kFieldRxThreshold[] = "06220633062A062706460647002006AF06CC06310646062F0647";  // receiver threshold
const char kFieldLineLoss[] = "062A064406410627062A0020062E0637";                       // line loss
const char kFieldAntennaGain[] = "0628064706310647002006220646062A0646";                // antenna gain
const char kFieldAntennaHeight[] = "06270631062A064106270639002006220646062A0646";      // antenna height
const char kFieldMinFrequency[] = "06A90645062A063106CC064600200641063106A9062706460633";  // lowest frequency
const char kFieldMaxFrequency[] = "062806CC0634062A063106CC064600200641063106A9062706460633";  // highest frequency
const char kFieldPermittivity[] =
    "0636063106CC06280020062F06CC00200627064406A9062A063106CC06A900200632064506CC0646";  // relative ground permittivity
const char kFieldConductivity[] = "0631063306270646062706CC06CC00200632064506CC0646";    // ground conductivity
const char kFieldRefractivity[] = "0636063106CC06280020063406A90633062A002006330637062D06CC";  // surface refractivity
const char kFieldTimePercent[] = "062F06310635062F00200627063200200632064506270646";    // percent of time
const char kFieldLocationPercent[] = "062F06310635062F0020062706320020064506A906270646200C06470627";  // percent of locations
const char kFieldSituationPercent[] =
    "062F06310635062F0020062706320020064506480642063906CC062A200C06470627";  // percent of situations
const char kFieldMaxRange[] = "062806CC0634062A063106CC0646002006280631062F";          // longest range
const char kFieldMinRange[] = "06A90645062A063106CC0646002006280631062F";              // shortest range
const char kFieldAzimuthMin[] = "06A90645062A063106CC06460020063106270633062A0627";    // lowest azimuth
const char kFieldAzimuthMax[] = "062806CC0634062A063106CC06460020063106270633062A0627";  // highest azimuth
const char kFieldAzimuthStep[] = "06AF062706450020063106270633062A0627";                // azimuth step
const char kFieldAntennaAzimuth[] = "063106270633062A062706CC002006220646062A0646";     // antenna azimuth
const char kFieldThreshold[] = "06220633062A062706460647";                              // threshold
const char kFieldSensorHeight[] = "06270631062A064106270639002006330646063306480631";   // sensor height
const char kFieldTargetHeight[] = "06270631062A06410627063900200647062F0641";           // target height
// "antenna height of unit %1 in net %2"
const char kTextNetAntennaHeight[] =
    "06270631062A064106270639002006220646062A0646002006480627062D062F0020002500310020062F063100200634062806A9064700"
    "2000250032";
// "extra cable loss of system %1"
const char kTextCableLoss[] =
    "062A064406410627062A0020062706360627064106CC002006A90627062806440020063306CC0633062A0645002000250031";
// "extra loss percentage of net %1"
const char kTextExtraLoss[] =
    "062F06310635062F0020062A064406410627062A0020062706360627064106CC00200634062806A90647002000250031";
// A counted text too long for its 16-bit length, refused at saving:
// "%1 is %2 bytes long, and a project file keeps no more than %3 bytes of it"
const char kTextCountedTooLong[] =
    "00250031002006280647002006370648064400200025003200200628062706CC062A002006270633062A0020064800200641062706CC0644"
    "0020067E06310648069806470020062806CC063400200627063200200025003300200628062706CC062A0020062706320020062206460020"
    "063106270020064606AF064700200646064506CC200C062F06270631062F";
const char kTextUnitDescription[] = "062A0648063606CC062D002006480627062D062F002000250031";  // description of unit %1
const char kTextSystemAntenna[] = "06220646062A06460020063306CC0633062A0645002000250031";    // antenna of system %1
const char kTextFileName[] = "06460627064500200641062706CC0644";                         // file name
const char kTextUnitName[] = "064606270645002006480627062D062F002000250031";              // name of unit %1
const char kTextSystemName[] = "0646062706450020063306CC0633062A0645002000250031";        // name of system %1
const char kTextNetName[] = "06460627064500200634062806A90647002000250031";               // name of net %1

QString Text(const char* hex) { return core::ResolveText(hex); }

// ---- writing -------------------------------------------------------------

class Writer {
 public:
  QByteArray b;
  void I16(int16_t v) {
    char c[2];
    qToLittleEndian<int16_t>(v, c);
    b.append(c, 2);
  }
  void I32(int32_t v) {
    char c[4];
    qToLittleEndian<int32_t>(v, c);
    b.append(c, 4);
  }
  void F32(float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    I32(static_cast<int32_t>(u));
  }
  void F64(double v) {
    uint64_t u;
    std::memcpy(&u, &v, 8);
    char c[8];
    qToLittleEndian<uint64_t>(u, c);
    b.append(c, 8);
  }
  void U8(uint8_t v) { b.append(static_cast<char>(v)); }
  void Fixed(const QString& text, int width) { b.append(EncodeFixedText(text, width)); }
  void Counted(const QString& text) {
    QByteArray t = core::WideToCodePage(text);
    if (t.size() > kMaxCountedTextBytes) t.truncate(kMaxCountedTextBytes);
    I16(static_cast<int16_t>(t.size()));
    b.append(t);
  }
};

void WriteUnit(Writer& w, const UnitRecord& u) {
  w.F32(u.Longitude);
  w.F32(u.Latitude);
  w.F32(u.Elevation);
  w.I16(u.Flags);
  w.U8(u.Style);
  w.U8(u.Locked);
  w.I32(u.ForeColor);
  w.I32(u.BackColor);
  w.Fixed(u.Name, kUnitNameWidth);
}

void WriteSystem(Writer& w, const SystemRecord& s) {
  w.F32(s.TxPower);
  w.F32(s.RxThreshold);
  w.F32(s.LineLoss);
  w.F32(s.AntennaGain);
  w.F32(s.AntennaHeight);
  w.Fixed(s.Name, kSystemNameWidth);
}

void WriteNet(Writer& w, const NetRecord& n) {
  w.F32(n.MinFrequency);
  w.F32(n.MaxFrequency);
  w.I16(n.Polarization);
  w.F32(n.GroundPermittivity);
  w.F32(n.GroundConductivity);
  w.F32(n.SurfaceRefractivity);
  w.I16(n.Climate);
  w.I16(n.VariabilityMode);
  w.F32(n.TimePercent);
  w.F32(n.LocationPercent);
  w.F32(n.SituationPercent);
  w.I16(n.MaxRelays);
  w.I16(n.TopologyFlags);
  w.Fixed(n.Name, kNetNameWidth);
}

void WriteCoverage(Writer& w, const CoverageSettingsRecord& c) {
  w.F32(c.MaxRange);
  w.F32(c.AzimuthMin);
  w.F32(c.AzimuthMax);
  w.F32(c.AzimuthStep);
  w.F32(c.AntennaAzimuth);
  w.Fixed(c.AntennaFile, kAntennaFileWidth);
  w.I16(c.ThresholdMode);
  w.F32(c.Threshold);
  w.I16(c.AreaStyle);
  w.I32(c.AreaColor);
  w.I16(c.Contour);
  w.I32(c.ContourColor);
  w.F32(c.SensorHeight);
  w.F32(c.TargetHeight);
  w.F32(c.MinRange);
  w.I32(c.VisualColor);
}

// ---- reading -------------------------------------------------------------

// A position in the file's bytes; every read is checked against the length
// by the caller (Left) before it is made.
class Reader {
 public:
  Reader(const QByteArray& bytes, QStringList* repaired) : p_(bytes.constData()), size_(bytes.size()), repaired_(repaired) {}
  int64_t Left() const { return size_ - pos_; }
  bool Has(int64_t n) const { return n >= 0 && Left() >= n; }
  int64_t pos() const { return pos_; }

  int16_t I16() { return Take<int16_t>(); }
  int32_t I32() { return Take<int32_t>(); }
  uint8_t U8() { return static_cast<uint8_t>(p_[pos_++]); }
  float F32Raw() {
    const uint32_t u = Take<uint32_t>();
    float f;
    std::memcpy(&f, &u, 4);
    return f;
  }
  // A single that holds no finite number becomes the field's default; the
  // field's name (`what()`, made only then) goes to the repaired list.
  template <typename What>
  float F32(float fallback, const What& what) {
    const float f = F32Raw();
    if (std::isfinite(f)) return f;
    if (repaired_) repaired_->append(what());
    return fallback;
  }
  // The same, and also a number outside -limit..limit.
  template <typename What>
  float F32Within(float fallback, float limit, const What& what) {
    const float f = F32(fallback, what);
    if (std::fabs(f) <= limit) return f;
    if (repaired_) repaired_->append(what());
    return fallback;
  }
  template <typename What>
  double F64(double fallback, const What& what) {
    const uint64_t u = Take<uint64_t>();
    double d;
    std::memcpy(&d, &u, 8);
    if (std::isfinite(d)) return d;
    if (repaired_) repaired_->append(what());
    return fallback;
  }
  QString Fixed(int width) {
    const QByteArray t(p_ + pos_, width);
    pos_ += width;
    return core::CodePageToWide(t);
  }
  QString Text(int n) {
    const QByteArray t(p_ + pos_, n);
    pos_ += n;
    return core::CodePageToWide(t);
  }

 private:
  template <typename T>
  T Take() {
    const T v = qFromLittleEndian<T>(p_ + pos_);
    pos_ += sizeof(T);
    return v;
  }
  const char* p_;
  int64_t size_;
  int64_t pos_ = 0;
  QStringList* repaired_;
};

// "system of unit %1 in net %2 (%3)"
const char kTextMemberSystem[] =
    "063306CC0633062A0645002006480627062D062F0020002500310020062F063100200634062806A9064700200025003200200028002500330029";

// A member whose system is none of the file's systems uses system 1, the
// default, and is named: kept, its link was computed with no power, gain or
// threshold, the net editor showed no system and stored system 1 on a look.
// A CSV set's reader does the same. Cells of non-members are not used.
void RepairMemberSystems(NetworkModel& m, QStringList& repaired) {
  for (int n = 1; n <= m.NetCount; ++n)
    for (int u = 1; u <= m.UnitCount; ++u) {
      int16_t& s = m.UnitSystemIndex(n, u);
      if (!m.IsMember(n, u) || m.IsSystem(s)) continue;
      repaired.append(Text(kTextMemberSystem).arg(u).arg(n).arg(s));
      s = 1;
    }
}

// The name of a field of a numbered record, "latitude of unit 2": the
// field's word, the record's word and its number.
struct Field {
  const char* record;
  int index;
  const char* field;
  QString operator()() const {
    return Text(field) + QLatin1Char(' ') + Text(record) + QLatin1Char(' ') + QString::number(index);
  }
};

void ReadUnit(Reader& r, int k, UnitRecord& u) {
  const UnitRecord d;
  u.Longitude = r.F32Within(d.Longitude, kMaxUnitLongitude, Field{kWordUnit, k, kFieldLongitude});
  u.Latitude = r.F32Within(d.Latitude, kMaxUnitLatitude, Field{kWordUnit, k, kFieldLatitude});
  u.Elevation = r.F32(d.Elevation, Field{kWordUnit, k, kFieldElevation});
  u.Flags = r.I16();
  u.Style = r.U8();
  u.Locked = r.U8();
  u.ForeColor = r.I32();
  u.BackColor = r.I32();
  u.Name = r.Fixed(kUnitNameWidth);
}

void ReadSystem(Reader& r, int k, SystemRecord& s) {
  const SystemRecord d;
  s.TxPower = r.F32(d.TxPower, Field{kWordSystem, k, kFieldTxPower});
  s.RxThreshold = r.F32(d.RxThreshold, Field{kWordSystem, k, kFieldRxThreshold});
  s.LineLoss = r.F32(d.LineLoss, Field{kWordSystem, k, kFieldLineLoss});
  s.AntennaGain = r.F32(d.AntennaGain, Field{kWordSystem, k, kFieldAntennaGain});
  s.AntennaHeight = r.F32(d.AntennaHeight, Field{kWordSystem, k, kFieldAntennaHeight});
  s.Name = r.Fixed(kSystemNameWidth);
}

// The radio parameters a net gets from SetNetDefaults.
const NetRecord& DefaultNet() {
  static const NetRecord d = [] {
    NetworkModel one;
    AllocateNetworkArrays(one, 1, 0, 0);
    return one.Nets[1];
  }();
  return d;
}

void ReadNet(Reader& r, int k, NetRecord& n) {
  const NetRecord& d = DefaultNet();
  n.MinFrequency = r.F32(d.MinFrequency, Field{kWordNet, k, kFieldMinFrequency});
  n.MaxFrequency = r.F32(d.MaxFrequency, Field{kWordNet, k, kFieldMaxFrequency});
  n.Polarization = r.I16();
  n.GroundPermittivity = r.F32(d.GroundPermittivity, Field{kWordNet, k, kFieldPermittivity});
  n.GroundConductivity = r.F32(d.GroundConductivity, Field{kWordNet, k, kFieldConductivity});
  n.SurfaceRefractivity = r.F32(d.SurfaceRefractivity, Field{kWordNet, k, kFieldRefractivity});
  n.Climate = r.I16();
  n.VariabilityMode = r.I16();
  n.TimePercent = r.F32(d.TimePercent, Field{kWordNet, k, kFieldTimePercent});
  n.LocationPercent = r.F32(d.LocationPercent, Field{kWordNet, k, kFieldLocationPercent});
  n.SituationPercent = r.F32(d.SituationPercent, Field{kWordNet, k, kFieldSituationPercent});
  n.MaxRelays = r.I16();
  n.TopologyFlags = r.I16();
  n.Name = r.Fixed(kNetNameWidth);
}

void ReadCoverage(Reader& r, CoverageSettingsRecord& c) {
  const CoverageSettingsRecord d;
  auto f = [&](float fallback, const char* field) {
    return r.F32(fallback, [field] { return Text(field) + QLatin1Char(' ') + Text(kWordCoverage); });
  };
  c.MaxRange = f(d.MaxRange, kFieldMaxRange);
  c.AzimuthMin = f(d.AzimuthMin, kFieldAzimuthMin);
  c.AzimuthMax = f(d.AzimuthMax, kFieldAzimuthMax);
  c.AzimuthStep = f(d.AzimuthStep, kFieldAzimuthStep);
  c.AntennaAzimuth = f(d.AntennaAzimuth, kFieldAntennaAzimuth);
  c.AntennaFile = r.Fixed(kAntennaFileWidth);
  c.ThresholdMode = r.I16();
  c.Threshold = f(d.Threshold, kFieldThreshold);
  c.AreaStyle = r.I16();
  c.AreaColor = r.I32();
  c.Contour = r.I16();
  c.ContourColor = r.I32();
  c.SensorHeight = f(d.SensorHeight, kFieldSensorHeight);
  c.TargetHeight = f(d.TargetHeight, kFieldTargetHeight);
  c.MinRange = f(d.MinRange, kFieldMinRange);
  c.VisualColor = r.I32();
}

float Mark(const char* p) {
  const uint32_t u = qFromLittleEndian<uint32_t>(p);
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}

bool CountsInRange(int n, int u, int s) {
  return n >= 1 && n <= kMaxNets && u >= 1 && u <= kMaxUnits && s >= 1 && s <= kMaxSystems;
}

// A version mark of a release this program does not know: a whole number
// other than the marks read (and the map file's), followed by counts of nets,
// units and systems in their ranges as in versions 4000 and 3000. A file
// without a mark begins with its map name's length and text, then the first
// unit's position, which never reads as such counts, so it is not taken for one.
bool IsUnknownVersion(float mark, const char* p, int64_t size) {
  if (!(mark >= 1000.0f && mark <= 1e6f) || mark != std::floor(mark)) return false;
  if (mark == 4000.0f || mark == 3000.0f || mark == 2000.0f || mark == kMapFileMark) return false;
  if (size < 10) return false;
  return CountsInRange(qFromLittleEndian<int16_t>(p + 4), qFromLittleEndian<int16_t>(p + 6),
                       qFromLittleEndian<int16_t>(p + 8));
}

// Items 8 to 22, shared by versions 4000, 3000 and 2000. False with a
// message for a fault in the fixed part; the optional items are taken only
// while whole ones are left.
bool ReadCommonPart(Reader& r, NetworkFileContents& c, QString& fault) {
  NetworkModel& m = c.model;
  const int N = m.NetCount, U = m.UnitCount, S = m.SystemCount;
  const int64_t NU = static_cast<int64_t>(N) * U;
  if (!r.Has(kCoverageSettingsBytes + 2)) {
    fault = Text(kTextNoSettings);
    return false;
  }
  ReadCoverage(r, c.CoverageSettings);
  const int16_t mapLength = r.I16();
  if (mapLength < 0) {
    fault = Text(kTextMapNameNegative).arg(mapLength);
    return false;
  }
  if (!r.Has(mapLength)) {
    fault = Text(kTextMapNameCut);
    return false;
  }
  c.MapFileName = r.Text(mapLength);
  while (r.Has(2)) {
    const int16_t n = r.I16();
    if (n == 0) break;
    if (n < 0) {
      fault = Text(kTextPictureNameNegative).arg(n);
      return false;
    }
    if (!r.Has(n)) {
      fault = Text(kTextPictureNameCut);
      return false;
    }
    const QString name = r.Text(n);
    if (!name.trimmed().isEmpty()) c.Pictures.append(name);
  }

  // Optional items 11 to 22.
  if (!r.Has(NU * 4)) return true;
  for (int u = 1; u <= U; ++u)
    for (int n = 1; n <= N; ++n)
      m.AntennaHeightOverride(n, u) = r.F32(0, [u, n] { return Text(kTextNetAntennaHeight).arg(u).arg(n); });
  if (!r.Has(U)) return true;
  for (int u = 1; u <= U; ++u) m.UnitIconByte[u] = r.U8();
  if (!r.Has(static_cast<int64_t>(S) * 4)) return true;
  for (int s = 1; s <= S; ++s)
    m.SystemCableLossPerMetre[s] = r.F32(0, [s] { return Text(kTextCableLoss).arg(s); });
  if (!r.Has(3 + 4)) return true;
  for (int i = 1; i <= 3; ++i) c.LinkStyleBytes[i] = r.U8();
  c.TwoRayMode = r.I32();
  if (!r.Has(static_cast<int64_t>(N) * 8)) return true;
  for (int n = 1; n <= N; ++n)
    m.NetExtraLossPercent[n] = r.F64(0, [n] { return Text(kTextExtraLoss).arg(n); });

  // Counted texts of items 17 and 19: a negative length is the empty text.
  auto readTexts = [&](int count, std::vector<QString>& into) {
    std::vector<QString> texts(count + 1);
    for (int k = 1; k <= count; ++k) {
      if (!r.Has(2)) return false;
      const int16_t n = r.I16();
      if (n <= 0) continue;
      if (!r.Has(n)) return false;
      texts[k] = r.Text(n);
    }
    into.swap(texts);
    return true;
  };
  if (!r.Has(2)) return true;
  if (r.I16() == S) {
    if (!readTexts(S, m.SystemAntennaType)) return true;
    if (!r.Has(NU * 2)) return true;
    for (int16_t& v : m.AntennaAzimuthCode.cells()) v = r.I16();
  }
  if (!r.Has(2)) return true;
  if (r.I16() == U) {
    if (!readTexts(U, m.UnitText)) return true;
  }
  if (!r.Has(2)) return true;
  if (r.I16() == N) {
    if (!r.Has(2)) return true;
    if (r.I16() == U) {
      if (!r.Has(NU * 2)) return true;
      for (int16_t& v : m.AntennaElevation.cells()) v = r.I16();
    }
  }
  if (!r.Has(2)) return true;
  if (r.I16() == 4000) {
    if (!r.Has(2)) return true;
    c.RadioSysIndex = r.I16();
    c.RadioSysIndexRead = true;
  }
  if (!r.Has(2)) return true;
  const int16_t landLength = r.I16();
  if (landLength > 0 && r.Has(landLength)) c.LandHeightFileName = r.Text(landLength);
  return true;
}

}  // namespace

QByteArray EncodeFixedText(const QString& text, int width) {
  QByteArray t = core::WideToCodePage(text);
  if (t.size() > width) t.truncate(width);
  while (t.size() < width) t.append(' ');
  return t;
}

int CountedTextBytes(const QString& text) { return int(core::WideToCodePage(text).size()); }

float NetworkFileMark(const QByteArray& head) {
  if (head.size() < 4) return 0;
  const float f = Mark(head.constData());
  if (f == 4000.0f || f == 3000.0f || f == 2000.0f || f == kMapFileMark) return f;
  return 0;
}

QByteArray EncodeNetworkFile(const NetworkFileContents& c) {
  const NetworkModel& m = c.model;
  const int N = m.NetCount, U = m.UnitCount, S = m.SystemCount;
  Writer w;
  w.b.reserve(109 + 47 * U + 56 * S + 80 * N + 11 * N * U + 1024);
  w.F32(kNetworkFileVersion);
  w.I16(m.NetCount);
  w.I16(m.UnitCount);
  w.I16(m.SystemCount);
  for (int u = 1; u <= U; ++u) WriteUnit(w, m.Units[u]);
  for (int s = 1; s <= S; ++s) WriteSystem(w, m.Systems[s]);
  for (uint8_t v : m.NetMembership.cells()) w.U8(v);
  for (int16_t v : m.UnitSystemIndex.cells()) w.I16(v);
  for (int n = 1; n <= N; ++n) WriteNet(w, m.Nets[n]);
  WriteCoverage(w, c.CoverageSettings);
  w.Counted(c.MapFileName);
  for (const QString& picture : c.Pictures) {
    const QString name = picture.trimmed();
    if (!name.isEmpty()) w.Counted(name);
  }
  w.I16(0);
  for (float v : m.AntennaHeightOverride.cells()) w.F32(v);
  for (int u = 1; u <= U; ++u) w.U8(m.UnitIconByte[u]);
  for (int s = 1; s <= S; ++s) w.F32(m.SystemCableLossPerMetre[s]);
  for (int i = 1; i <= 3; ++i) w.U8(c.LinkStyleBytes[i]);
  w.I32(c.TwoRayMode);
  for (int n = 1; n <= N; ++n) w.F64(m.NetExtraLossPercent[n]);
  w.I16(m.SystemCount);
  for (int s = 1; s <= S; ++s) w.Counted(m.SystemAntennaType[s]);
  for (int16_t v : m.AntennaAzimuthCode.cells()) w.I16(v);
  w.I16(m.UnitCount);
  for (int u = 1; u <= U; ++u) w.Counted(m.UnitText[u]);
  w.I16(m.AntennaElevation.Nets());
  w.I16(m.AntennaElevation.Units());
  for (int16_t v : m.AntennaElevation.cells()) w.I16(v);
  w.I16(4000);
  w.I16(c.RadioSysIndex);
  w.Counted(c.LandHeightFileName);
  return w.b;
}

QString OverlongCountedText(const NetworkFileContents& c) {
  auto tooLong = [](const QString& text, const QString& what) {
    const int bytes = CountedTextBytes(text);
    if (bytes <= kMaxCountedTextBytes) return QString();
    return Text(kTextCountedTooLong).arg(what).arg(bytes).arg(kMaxCountedTextBytes);
  };
  const NetworkModel& m = c.model;
  QString fault;
  for (int u = 1; u <= m.UnitCount && fault.isEmpty(); ++u)
    fault = tooLong(m.UnitText[u], Text(kTextUnitDescription).arg(u));
  for (int s = 1; s <= m.SystemCount && fault.isEmpty(); ++s)
    fault = tooLong(m.SystemAntennaType[s], Text(kTextSystemAntenna).arg(s));
  QStringList names = c.Pictures;
  names << c.MapFileName << c.LandHeightFileName;
  for (const QString& name : names)
    if (fault.isEmpty()) fault = tooLong(name.trimmed(), Text(kTextFileName));
  return fault;
}

QStringList TextsTheCodePageLacks(const NetworkFileContents& c) {
  QStringList lacking;
  auto check = [&lacking](const QString& text, const QString& what) {
    if (!core::CodePageHolds(text)) lacking << QStringLiteral("%1: %2").arg(what, text.trimmed());
  };
  const NetworkModel& m = c.model;
  for (int u = 1; u <= m.UnitCount; ++u) check(m.Units[u].Name, Text(kTextUnitName).arg(u));
  for (int u = 1; u <= m.UnitCount; ++u) check(m.UnitText[u], Text(kTextUnitDescription).arg(u));
  for (int s = 1; s <= m.SystemCount; ++s) check(m.Systems[s].Name, Text(kTextSystemName).arg(s));
  for (int s = 1; s <= m.SystemCount; ++s) check(m.SystemAntennaType[s], Text(kTextSystemAntenna).arg(s));
  for (int n = 1; n <= m.NetCount; ++n) check(m.Nets[n].Name, Text(kTextNetName).arg(n));
  QStringList names = c.Pictures;
  names << c.MapFileName << c.LandHeightFileName;
  for (const QString& name : names) check(name.trimmed(), Text(kTextFileName));
  return lacking;
}

NetworkReadStatus DecodeNetworkFile(const QByteArray& bytes, const QString& name, NetworkFileContents* out,
                                    QString* error) {
  auto fail = [&](const QString& what) {
    if (error) *error = QStringLiteral("%1: %2").arg(name, what);
    return NetworkReadStatus::kFailed;
  };
  NetworkFileContents c;
  Reader r(bytes, &c.Repaired);
  if (!r.Has(4)) return fail(Text(kTextTooShort).arg(bytes.size()));
  const float mark = Mark(bytes.constData());
  try {
    if (mark == kMapFileMark) return NetworkReadStatus::kMapFile;
    // Read as a file without a mark, a newer release's file gave fifty units
    // made of its tables' bytes.
    if (IsUnknownVersion(mark, bytes.constData(), bytes.size()))
      return fail(Text(kTextUnknownVersion).arg(static_cast<double>(mark)));
    if (mark == 4000.0f || mark == 3000.0f) {
      r.F32Raw();
      if (!r.Has(6)) return fail(Text(kTextNoCounts));
      const int N = r.I16(), U = r.I16(), S = r.I16();
      if (!CountsInRange(N, U, S))
        return fail(Text(kTextCountsOutside).arg(N).arg(U).arg(S).arg(kMaxNets).arg(kMaxUnits));
      const int64_t NU = static_cast<int64_t>(N) * U;
      const int64_t need = U * int64_t{kUnitRecordBytes} + S * int64_t{kSystemRecordBytes} +
                           NU * (mark == 4000.0f ? 3 : 2) + N * int64_t{kNetRecordBytes} + kCoverageSettingsBytes + 2;
      if (!r.Has(need))
        return fail(Text(kTextTablesCut).arg(N).arg(U).arg(S).arg(need).arg(r.Left()));
      NetworkModel& m = c.model;
      AllocateNetworkArrays(m, static_cast<int16_t>(N), static_cast<int16_t>(U), static_cast<int16_t>(S));
      for (int u = 1; u <= U; ++u) ReadUnit(r, u, m.Units[u]);
      for (int s = 1; s <= S; ++s) ReadSystem(r, s, m.Systems[s]);
      for (uint8_t& v : m.NetMembership.cells()) v = r.U8();
      if (mark == 4000.0f)
        for (int16_t& v : m.UnitSystemIndex.cells()) v = r.I16();
      else
        for (int16_t& v : m.UnitSystemIndex.cells()) v = r.U8();
      for (int n = 1; n <= N; ++n) ReadNet(r, n, m.Nets[n]);
    } else if (mark == 2000.0f) {
      r.F32Raw();
      const int64_t need = 50 * kUnitRecordBytes + 25 * kSystemRecordBytes + 25 * (100 + kNetRecordBytes) +
                           kCoverageSettingsBytes + 2;
      if (!r.Has(need))
        return fail(Text(kTextOldTablesCut).arg(need).arg(r.Left()));
      NetworkModel& m = c.model;
      AllocateNetworkArrays(m, 25, 50, 25);
      for (int u = 1; u <= 50; ++u) ReadUnit(r, u, m.Units[u]);
      for (int s = 1; s <= 25; ++s) ReadSystem(r, s, m.Systems[s]);
      for (int n = 1; n <= 25; ++n) {
        for (int u = 1; u <= 50; ++u) m.NetMembership(n, u) = r.U8();
        for (int u = 1; u <= 50; ++u) m.UnitSystemIndex(n, u) = r.U8();
        ReadNet(r, n, m.Nets[n]);
      }
    } else {
      // No version mark: map name, 50 units, 25 systems, 25 nets; west
      // longitudes positive.
      const int16_t mapLength = r.I16();
      if (mapLength < 0) return fail(Text(kTextMapNameNegative).arg(mapLength));
      const int64_t need = mapLength + 50 * kUnitRecordBytes + 25 * kSystemRecordBytes + 25 * kNetRecordBytes;
      if (!r.Has(need))
        return fail(Text(kTextUnknown).arg(need + 2).arg(bytes.size()));
      c.MapFileName = r.Text(mapLength);
      NetworkModel& m = c.model;
      AllocateNetworkArrays(m, 25, 50, 25);
      for (int u = 1; u <= 50; ++u) {
        ReadUnit(r, u, m.Units[u]);
        m.Units[u].Longitude = -m.Units[u].Longitude;
      }
      for (int s = 1; s <= 25; ++s) ReadSystem(r, s, m.Systems[s]);
      for (int n = 1; n <= 25; ++n) ReadNet(r, n, m.Nets[n]);
      c.Version = 0;
      *out = std::move(c);
      return NetworkReadStatus::kOk;
    }
    QString fault;
    if (!ReadCommonPart(r, c, fault)) return fail(fault);
    RepairMemberSystems(c.model, c.Repaired);
  } catch (const std::bad_alloc&) {
    return fail(Text(kTextNoMemory));
  }
  c.Version = mark;
  *out = std::move(c);
  return NetworkReadStatus::kOk;
}

NetworkReadStatus ReadNetworkFile(const QString& path, NetworkFileContents* c, QString* error) {
  QFile f;
  QString why;
  if (!core::OpenRegularFile(f, path, &why)) {
    if (error) *error = why;
    return NetworkReadStatus::kFailed;
  }
  QByteArray bytes;
  if (f.size() > kMaxNetworkFileBytes || !core::ReadWholeWithin(f, kMaxNetworkFileBytes, bytes)) {
    if (error)
      *error = path + QStringLiteral(": ") + Text(kTextTooLarge).arg(std::max<qint64>(f.size(), kMaxNetworkFileBytes + 1));
    return NetworkReadStatus::kFailed;
  }
  if (bytes.size() != f.size()) {
    if (error) *error = path + QStringLiteral(": ") + Text(kTextReadError).arg(f.errorString());
    return NetworkReadStatus::kFailed;
  }
  return DecodeNetworkFile(bytes, path, c, error);
}

}  // namespace network
