/*
 * Turns what a NetworkModel stores into what the dialog's boxes and options show, and back, in
 * free functions whose only lasting state is the static record of NetEditorState. Readers unpack
 * bytes and codes into small structs; writers limit the typed value, round it and pack it again.
 * TakeNetColumn and PutNetColumn carry one net's data, and backup, restore, copy and paste are
 * built on that pair. The model counts nets, units and systems from 1, the backup's vectors from
 * 0. A backup must be made before the first edit, since a restore writes back just what was found
 * then.
 */
#include "editors/neteditor.h"

#include <QLocale>

#include <cmath>

#include "core/numbertext.h"
#include "core/usernumberform.h"
#include "core/rounding.h"
#include "core/singletext.h"
#include "network/unitvalues.h"

namespace editors {

using network::NetworkModel;

// The record is built at the first call and the same object is handed out by reference from then
// on, so a value written through it is still there at the next opening.
NetEditorStateRecord& NetEditorState() {
  static NetEditorStateRecord state;
  return state;
}

// ---------------------------------------------------------------------------
// Backup and copy buffer.

NetColumn TakeNetColumn(const NetworkModel& m, int net) {
  // A net outside the arrays leaves the record and the loss at their defaults; the five vectors
  // are sized to the unit count all the same.
  NetColumn c;
  if (net >= 1 && net < int(m.Nets.size())) c.Record = m.Nets[size_t(net)];
  if (net >= 1 && net < int(m.NetExtraLossPercent.size())) c.ExtraLossPercent = m.NetExtraLossPercent[size_t(net)];
  const int units = m.UnitCount;
  c.Membership.resize(size_t(units));
  c.SystemIndex.resize(size_t(units));
  c.HeightOverride.resize(size_t(units));
  c.AzimuthCode.resize(size_t(units));
  c.Elevation.resize(size_t(units));
  for (int u = 1; u <= units; ++u) {
    const size_t i = size_t(u - 1);
    c.Membership[i] = m.NetMembership.Get(net, u);
    c.SystemIndex[i] = m.UnitSystemIndex.Get(net, u);
    c.HeightOverride[i] = m.AntennaHeightOverride.Get(net, u);
    c.AzimuthCode[i] = m.AntennaAzimuthCode.Get(net, u);
    c.Elevation[i] = m.AntennaElevation.Get(net, u);
  }
  return c;
}

void PutNetColumn(const NetColumn& c, NetworkModel& m, int net) {
  if (!m.IsNet(net)) return;
  if (net < int(m.Nets.size())) m.Nets[size_t(net)] = c.Record;
  if (net < int(m.NetExtraLossPercent.size())) m.NetExtraLossPercent[size_t(net)] = c.ExtraLossPercent;
  // Runs to the smaller of both unit counts: a column of 4 units put into a model of 6 leaves
  // units 5 and 6 as they are. Membership's length serves for all five vectors because
  // TakeNetColumn sizes them alike.
  for (int u = 1; u <= m.UnitCount && u <= int(c.Membership.size()); ++u) {
    const size_t i = size_t(u - 1);
    // Each table is asked for the cell before the write, since the call operator yields a
    // reference into it.
    if (m.NetMembership.Contains(net, u)) m.NetMembership(net, u) = c.Membership[i];
    if (m.UnitSystemIndex.Contains(net, u)) m.UnitSystemIndex(net, u) = c.SystemIndex[i];
    if (m.AntennaHeightOverride.Contains(net, u)) m.AntennaHeightOverride(net, u) = c.HeightOverride[i];
    if (m.AntennaAzimuthCode.Contains(net, u)) m.AntennaAzimuthCode(net, u) = c.AzimuthCode[i];
    if (m.AntennaElevation.Contains(net, u)) m.AntennaElevation(net, u) = c.Elevation[i];
  }
}

NetEditorBackup MakeNetEditorBackup(const NetworkModel& m) {
  NetEditorBackup b;
  b.NetCount = m.NetCount;
  b.UnitCount = m.UnitCount;
  b.SystemCount = m.SystemCount;
  for (int s = 1; s <= m.SystemCount; ++s) {
    // A system that an array does not hold gets a default, so that element s - 1 means system s in
    // all three vectors.
    b.Systems.push_back(s < int(m.Systems.size()) ? m.Systems[size_t(s)] : network::SystemRecord{});
    b.SystemCableLossPerMetre.push_back(
        s < int(m.SystemCableLossPerMetre.size()) ? m.SystemCableLossPerMetre[size_t(s)] : 0.0f);
    b.SystemAntennaType.push_back(s < int(m.SystemAntennaType.size()) ? m.SystemAntennaType[size_t(s)] : QString());
  }
  for (int n = 1; n <= m.NetCount; ++n) b.Nets.push_back(TakeNetColumn(m, n));
  return b;
}

void RestoreNetEditorBackup(const NetEditorBackup& b, NetworkModel& m) {
  // The counts in the backup are not written back. The loops stop at the smaller count, so systems
  // or nets beyond the backup keep their present values.
  for (int s = 1; s <= m.SystemCount && s <= int(b.Systems.size()); ++s) {
    const size_t i = size_t(s - 1);
    if (s < int(m.Systems.size())) m.Systems[size_t(s)] = b.Systems[i];
    if (s < int(m.SystemCableLossPerMetre.size())) m.SystemCableLossPerMetre[size_t(s)] = b.SystemCableLossPerMetre[i];
    if (s < int(m.SystemAntennaType.size())) m.SystemAntennaType[size_t(s)] = b.SystemAntennaType[i];
  }
  for (int n = 1; n <= m.NetCount && n <= int(b.Nets.size()); ++n) PutNetColumn(b.Nets[size_t(n - 1)], m, n);
}

bool CopyNetToBuffer(NetEditorBackup& b, const NetworkModel& m, int net) {
  if (!m.IsNet(net)) return false;
  // A copy by value: later edits of the source net do not reach the buffer, and a new copy
  // replaces the old one.
  b.Copy = TakeNetColumn(m, net);
  return true;
}

bool PasteNetFromBuffer(const NetEditorBackup& b, NetworkModel& m, int net) {
  if (!b.Copy || !m.IsNet(net)) return false;
  PutNetColumn(*b.Copy, m, net);
  return true;
}

// ---------------------------------------------------------------------------
// Style page.

LinkStylePage LinkStyleFromBytes(const std::array<uint8_t, 3>& bytes) {
  LinkStylePage p;
  // The low seven bits hold the threshold plus 50, bit 7 the colour: 175 is 128 + 47, so it shows
  // -3 dB with the colour on.
  p.YellowThreshold = (bytes[0] & 127) - 50;
  p.GreenThreshold = (bytes[1] & 127) - 50;
  for (int k = 0; k < 3; ++k) p.Colours[size_t(k)] = (bytes[size_t(k)] & 0x80) != 0;
  p.DarkBackground = (bytes[2] & 1) != 0;
  return p;
}

namespace {
uint8_t ThresholdByte(double db) {
  // Limited before rounding, so the result fits seven bits and leaves bit 7 free for the colour:
  // -60 dB gives -10, stored as 1; 2.5 dB gives 52.5, stored as 52.
  return uint8_t(core::RoundHalfEven(core::MinValue(99.0, core::MaxValue(1.0, db + 50.0))));
}
}  // namespace

std::array<uint8_t, 3> LinkStyleBytesFromPage(const std::array<uint8_t, 3>& old, std::optional<double> yellow,
                                              std::optional<double> green, const std::array<bool, 3>& colours,
                                              bool darkBackground) {
  std::array<uint8_t, 3> b = old;
  b[2] = 0;
  // Green goes first because yellow is capped by the new byte 1: yellow 5 and green 3 make 55 and
  // 53, and both bytes become 53.
  if (green) b[1] = ThresholdByte(*green);
  if (yellow) b[0] = core::MinValue(b[1], ThresholdByte(*yellow));
  // The colour bits come after the comparison above, where they would distort the order of the
  // thresholds. 53 with its colour is 181.
  for (size_t k = 0; k < 3; ++k)
    if (colours[k]) b[k] = uint8_t(b[k] | 0x80);
  if (darkBackground) b[2] = uint8_t(b[2] | 1);
  return b;
}

TwoRayChoice TwoRayFromMode(int32_t mode) {
  TwoRayChoice c;
  // A mode of 2 or more keeps the defaults, unticked with option 0; a negative mode counts as 0.
  if (mode < 2) {
    c.Check5 = true;
    c.Option6 = core::MaxValue(0, core::MinValue(int(mode), 1));
  }
  return c;
}

int32_t TwoRayModeFromChoice(bool check5, bool interference) {
  // An unticked box wins over the option, so the interference choice is not remembered: mode 2
  // reads back as option 0.
  if (!check5) return 2;
  return interference ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Radio parameters page.

int16_t WithVariabilityKind(int16_t mode, int kind) { return int16_t((mode / 100) * 100 + kind); }

// The mode is 100 * source + kind. The remainder keeps the kind: 103 with source 2 becomes 3 + 200
// = 203.
int16_t WithOtherSource(int16_t mode, int source) { return int16_t(mode % 100 + 100 * source); }

VariabilityBoxes VariabilityBoxesFor(int kind) {
  VariabilityBoxes v;
  v.TimeEnabled = kind > 0;
  v.LocationEnabled = kind == 3;
  v.SituationEnabled = true;
  return v;
}

OtherSourceChoice OtherSourceForShare(int16_t mode, double share) {
  OtherSourceChoice c;
  c.Mode = mode;
  if (share > 0) {
    // Integer division yields the source digit. 305 gives 3, which has no option, so source 1 is
    // selected and the mode becomes 105.
    const int digit = mode / 100;
    if (digit == 1 || digit == 2) {
      c.Selected = digit;
    } else {
      c.Selected = 1;
      c.Mode = WithOtherSource(mode, 1);
    }
  }
  return c;
}

bool FrequencyOutsideBand(double mhz) { return mhz < 20 || mhz > 20000; }

// ---------------------------------------------------------------------------
// Topology page.

int16_t WithTopology(int16_t flags, int code) { return int16_t((flags & 0x100) | code); }

// Ticking leaves the other bits alone, while unticking clears bits 8 to 15 together: 0x7F01
// becomes 0x01. NetVisible compares the whole value, so a leftover bit 9 would still read as
// visible.
int16_t WithVisible(int16_t flags, bool visible) { return visible ? int16_t(flags | 0x100) : int16_t(flags & 0xFF); }

bool NetVisible(int16_t flags) { return flags > 255; }

// The limit comes before the rounding, so the cast to 16 bits cannot overflow.
int16_t RelayLimit(double value) { return int16_t(core::RoundHalfEven(ClampRange(value, 0, 20))); }

int TopologyOption(int16_t flags) {
  const int code = flags & 0xFF;
  return code <= 2 ? code : -1;
}

// ---------------------------------------------------------------------------
// Membership page.

int ShownRole(uint8_t membership, int roleCount) {
  // Bit 7 is the member bit and is masked off. With two roles, 0x85 holds role 5, beyond the last
  // index 1, and shows 0.
  const int role = membership & 0x7F;
  return role > roleCount - 1 ? 0 : role;
}

uint8_t MembershipOnShow(uint8_t membership, int roleCount, bool ticked, bool selected) {
  const int role = ShownRole(membership, roleCount);
  if (ticked) return uint8_t(role | 0x80);
  // The selected entry's role was written by selecting it in the role list.
  return selected ? uint8_t(role) : uint8_t(membership & 0x7F);
}

void ChooseRole(NetworkModel& m, int net, int unit, int role, bool masterRule, bool userChoice) {
  if (!m.IsNet(net) || !m.IsUnit(unit) || role < 0 || !m.NetMembership.Contains(net, unit)) return;
  // Choosing a role also makes the unit a member, whether or not the master rule below applies.
  m.NetMembership(net, unit) = uint8_t(0x80 | (role & 0x7F));
  // Only the low byte is compared, so a star net counts as one whether visible (0x101) or not
  // (0x001).
  const bool star = net < int(m.Nets.size()) && (m.Nets[size_t(net)].TopologyFlags & 0xFF) == 1;
  if (!userChoice || role != 0 || !star || !masterRule) return;
  // The old role bits are cleared before 1 is set; OR alone would turn 0x82 into 0x83, role 3,
  // instead of 0x81.
  for (int v = 1; v <= m.UnitCount; ++v)
    if (v != unit && m.NetMembership.Contains(net, v))
      m.NetMembership(net, v) = uint8_t((m.NetMembership(net, v) & 0x80) | 1);
}

HeightChoice HeightChoiceFor(float override) {
  HeightChoice h;
  h.BoxValue = core::MaxValue(double(override), 0.5);
  // A stored 0 means no override. The box shows 0.5 both for 0 and for 0.3, so this flag is what
  // tells them apart.
  h.Other = override != 0;
  return h;
}

// The lower limit also keeps the result off 0, which HeightChoiceFor reads as no override.
float HeightOverrideFromBox(double value) { return float(ClampRange(value, 0.5, 99999)); }

// ---------------------------------------------------------------------------
// Antenna pointing.

int PointingEntryFor(int16_t code, int unitCount) {
  // Codes 3600 to 9999 count as fixed too. From 10000 the rest is the unit number, so 10005 is
  // unit 5, and 10000 itself names none.
  if (code < 10000) return 0;
  const int k = code - 10000;
  return k >= 1 && k <= unitCount ? k : -1;
}

FixedPointing FixedPointingFor(int16_t code, int16_t elevation) {
  FixedPointing p;
  // This also catches the aimed codes from 10000 up, and the stored elevation is dropped along
  // with the azimuth.
  if (code >= 3600) return p;
  p.Azimuth = code / 10.0;
  p.Elevation = elevation / 10.0;
  return p;
}

// 359.9 becomes 3599, the last code that FixedPointingFor still reads as tenths; 12.34 degrees
// becomes 123.
int16_t FixedAzimuthCode(double degrees) { return core::RoundHalfEven16(ClampRange(degrees, 0, 359.9) * 10); }

int16_t FixedElevationCode(double degrees) { return core::RoundHalfEven16(ClampRange(degrees, -90, 90) * 10); }

namespace {
QString LocalNumber(const QString& text) { return core::UserFormOfPlainNumber(text); }
}  // namespace

QString AimedAzimuthText(double bearing) { return LocalNumber(core::FormatSigned(bearing, QStringLiteral("0.0"))); }

QString AimedElevationText(double angle) {
  return LocalNumber(core::FormatSigned(angle, QStringLiteral("0.000000")));
}

PatternViewRequest UnitPatternView(const NetworkModel& m, int net, int unit) {
  PatternViewRequest v;
  const int16_t s = m.UnitSystemIndex.Get(net, unit);
  // Without a valid system the request keeps its default antenna file and gain, and the pointing
  // is still filled in.
  if (m.IsSystem(s)) {
    if (s < int(m.SystemAntennaType.size())) v.AntennaFile = m.SystemAntennaType[size_t(s)];
    if (s < int(m.Systems.size())) v.Gain = m.Systems[size_t(s)].AntennaGain;
  }
  const network::AntennaPointing p = network::GetUnitAntennaPointing(m, net, unit);
  v.Elevation = float(p.Elevation);
  if (p.Aimed) {
    // Mode takes the bearing unrounded, whereas Azimuth below gets it to one decimal.
    v.Mode = float(p.Azimuth);
    v.CursorElevation = float(p.Elevation);
  } else {
    v.Mode = -2;
  }
  v.Azimuth = float(RoundDecimals(p.Azimuth, 1));
  return v;
}

PatternViewRequest SystemPatternView(const QString& antennaListText, const QString& gainText, double lastGain) {
  PatternViewRequest v;
  v.AntennaFile = antennaListText.toLower();
  const std::optional<double> gain = BoxValue(gainText);
  v.Gain = gain ? RoundDecimals(*gain, 1) : lastGain;
  v.Mode = -2;
  v.Azimuth = 0;
  v.Elevation = 0;
  return v;
}

// ---------------------------------------------------------------------------
// Systems page.

double RoundDecimals(double value, int decimals) { return core::RoundToDecimals(value, decimals); }

QString BoxNumber(double value) {
  if (value == 0) value = 0;  // no "-0"
  // Fifteen significant digits hide the binary remainder of a double: 0.1 stays 0.1, where 17
  // digits would show 0.10000000000000001.
  return LocalNumber(QString::number(value, 'g', 15));
}

QString BoxNumber(float value) {
  if (value == 0) value = 0;  // no "-0"
  return LocalNumber(core::GeneralSingleText(value));
}

double ClampRange(double value, double lo, double hi) { return core::MaxValue(lo, core::MinValue(hi, value)); }

std::optional<double> BoxValue(const QString& text) {
  double v = 0;
  // Unreadable text is told apart from a typed 0, so that callers can keep an old value or return
  // no text.
  if (!core::ReadNumberText(text, v)) return std::nullopt;
  return v;
}

QString PowerDbmText(double watts) {
  // The floor of 1e-12 W keeps the logarithm finite for 0 W: 10 * -12 + 30 = -90 dBm.
  return BoxNumber(RoundDecimals(10 * std::log10(core::MaxValue(watts, 1e-12)) + 30, 1));
}

namespace {
// A power of ten a dBm converts to, at most 1e308: one beyond what a number
// holds (a dBm typed in the thousands) was infinity, whose text is no number
// and which the box read as 0, storing 0 W, or -187 dBm for a threshold.
// 1e308 is shown above the range, red, and the range's top is stored; above
// it the text of a number might round up past the greatest one.
double PowerOfTen(double exponent) {
  const double v = std::pow(10.0, exponent);
  return v <= 1e308 ? v : 1e308;
}
}  // namespace

QString PowerWattsText(const QString& dbmText) {
  const std::optional<double> d = BoxValue(dbmText);
  if (!d || *d < -90) return QStringLiteral("0");
  // 40 dBm gives 10^1 = 10 W. Twelve decimals are needed because the lowest accepted value, -90
  // dBm, is 1e-12 W.
  return BoxNumber(RoundDecimals(PowerOfTen((*d - 30) / 10), 12));
}

// The clamp keeps the logarithm finite and bounds the result: 0.0001 gives -80 - 107 = -187 dBm,
// 2000 about -40.98 dBm.
double ThresholdDbm(double microvolts) { return 20 * std::log10(ClampRange(microvolts, 0.0001, 2000)) - 107; }

QString ThresholdMicrovoltText(double dbm) { return BoxNumber(RoundDecimals(PowerOfTen((dbm + 107) / 20), 4)); }

std::optional<QString> ThresholdMicrovoltText(const QString& dbmText) {
  const std::optional<double> d = BoxValue(dbmText);
  if (!d) return std::nullopt;
  return ThresholdMicrovoltText(*d);
}

QString GainDbdText(double dbi) { return BoxNumber(RoundDecimals(dbi - 2.15, 2)); }

std::optional<QString> GainDbiText(const QString& dbdText) {
  const std::optional<double> d = BoxValue(dbdText);
  if (!d) return std::nullopt;
  return BoxNumber(RoundDecimals(*d + 2.15, 2));
}

}  // namespace editors
