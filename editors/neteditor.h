#pragma once
// The logic of the network properties dialog, as pure functions over the
// network model passed in: the backup that Cancel writes back (with the copy
// buffer of one whole net), the style page's link colours, the radio
// parameters' encodings, topology, membership and roles, the antenna height
// choice, the antenna pointing and the systems page's twin boxes.
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "editors/patternviewer.h"
#include "network/networkstate.h"

namespace editors {

// What the network dialog carries from one opening to the next in a program
// run (not saved): the page shown last, the unit entry chosen last (1-based,
// 0 none) and the system shown last on the systems page.
struct NetEditorStateRecord {
  int16_t NetEditorTab = 0;
  int16_t NetEditorUnit = 0;
  int16_t CurrentSystem = 0;
};
NetEditorStateRecord& NetEditorState();

// ---------------------------------------------------------------------------
// Backup and copy buffer.

// One net's share of the model: its record, extra-loss share and its column
// of each (net, unit) table (element u - 1 is unit u).
struct NetColumn {
  network::NetRecord Record;
  double ExtraLossPercent = 0;
  std::vector<uint8_t> Membership;
  std::vector<int16_t> SystemIndex;
  std::vector<float> HeightOverride;
  std::vector<int16_t> AzimuthCode;
  std::vector<int16_t> Elevation;
};

// What the dialog can change, as found at load: every net (element n - 1 is
// net n), every system with its cable loss and antenna type (element s - 1).
// Copy is the buffer of copy and paste, empty at each load.
struct NetEditorBackup {
  int16_t NetCount = 0, UnitCount = 0, SystemCount = 0;
  std::vector<NetColumn> Nets;
  std::vector<network::SystemRecord> Systems;
  std::vector<float> SystemCableLossPerMetre;
  std::vector<QString> SystemAntennaType;
  std::optional<NetColumn> Copy;
};

NetColumn TakeNetColumn(const network::NetworkModel& m, int net);
// Writes a column back onto a net; elements beyond the model are left out.
void PutNetColumn(const NetColumn& c, network::NetworkModel& m, int net);

NetEditorBackup MakeNetEditorBackup(const network::NetworkModel& m);
// Writes every net and system of the backup back (as far as the model still
// has them).
void RestoreNetEditorBackup(const NetEditorBackup& b, network::NetworkModel& m);
// Copy network: the net into the buffer; false for a net outside the model.
bool CopyNetToBuffer(NetEditorBackup& b, const network::NetworkModel& m, int net);
// Paste network: the buffer onto the net, name included; false without a
// copy or for a net outside the model.
bool PasteNetFromBuffer(const NetEditorBackup& b, network::NetworkModel& m, int net);

// ---------------------------------------------------------------------------
// Style page: LinkStyleBytes (bytes 0..2) and the two-ray option.

struct LinkStylePage {
  int32_t YellowThreshold = 0;  // dB, Text18(1)
  int32_t GreenThreshold = 0;   // dB, Text18(2)
  std::array<bool, 3> Colours{};  // Check3(1..3): red, yellow, green
  bool DarkBackground = false;    // Check4
};
LinkStylePage LinkStyleFromBytes(const std::array<uint8_t, 3>& bytes);

// OK's steps: byte 2 := 0; byte 1 from the green threshold, byte 0 the
// smaller of byte 1 and the yellow one (each threshold + 50, limited to
// 1..99, halves to even); then the colour bits and the dark background. A
// threshold that is no number (nullopt) keeps its old byte, bit 7 included.
std::array<uint8_t, 3> LinkStyleBytesFromPage(const std::array<uint8_t, 3>& old, std::optional<double> yellow,
                                              std::optional<double> green, const std::array<bool, 3>& colours,
                                              bool darkBackground);

// ModelRecord.TwoRayMode: 2 not used; 0 normal, 1 interference.
struct TwoRayChoice {
  bool Check5 = false;  // use the two-ray model
  int Option6 = 0;      // 0 normal, 1 interference
};
TwoRayChoice TwoRayFromMode(int32_t mode);
int32_t TwoRayModeFromChoice(bool check5, bool interference);

// ---------------------------------------------------------------------------
// Radio parameters page.

// Option2(k): the variability kind k, the other-attenuation digit kept.
int16_t WithVariabilityKind(int16_t mode, int kind);
// Option7(k): the other source k (1 city, 2 forest), the kind kept.
int16_t WithOtherSource(int16_t mode, int source);

struct VariabilityBoxes {
  bool TimeEnabled = false;      // Text4
  bool LocationEnabled = false;  // Text5
  bool SituationEnabled = true;  // Text6
};
VariabilityBoxes VariabilityBoxesFor(int kind);

// Text20's rule after the share is stored: which Option7 is selected (0
// none, 1 city, 2 forest) and the variability mode that follows. A share
// above 0 selects the stored source; a digit that names no source (0, or
// above 2) selects city and writes 1. A share of 0 selects neither and keeps
// the digit.
struct OtherSourceChoice {
  int Selected = 0;
  int16_t Mode = 0;
};
OtherSourceChoice OtherSourceForShare(int16_t mode, double share);

// Frequencies below 20 MHz or above 20000 MHz are shown on light yellow.
bool FrequencyOutsideBand(double mhz);

// ---------------------------------------------------------------------------
// Topology page.

// Option4(k): the visible bit kept, every other bit cleared.
int16_t WithTopology(int16_t flags, int code);
// Check1: ticked sets bit 8; unticked keeps the low byte only.
int16_t WithVisible(int16_t flags, bool visible);
// Check1's tick: the flags, read signed, above 255.
bool NetVisible(int16_t flags);
// Text11: 0..20 relays, halves to even.
int16_t RelayLimit(double value);
// Option4 selected for the flags: the low byte, -1 (none) above 2.
int TopologyOption(int16_t flags);

// ---------------------------------------------------------------------------
// Membership page.

// Role shown for a stored membership byte: its role bits, 0 when they lie
// beyond the role list (roleCount entries).
int ShownRole(uint8_t membership, int roleCount);

// ShowUnitMembership's write of the membership byte: for the selected entry
// the role shown, with the member bit when ticked; for an entry that is not
// selected (Ctrl+A) the member bit alone (ticked: the role shown).
uint8_t MembershipOnShow(uint8_t membership, int roleCount, bool ticked, bool selected);

// The role handler: the unit becomes a member with role r. On a user's
// choice of role 0 in a star net with the master rule ticked, every other
// unit's role becomes 1 (a slave), its member bit kept. Nothing for a unit or
// net outside the model or r < 0.
void ChooseRole(network::NetworkModel& m, int net, int unit, int role, bool masterRule, bool userChoice);

// Height choice shown for a stored override: the box shows the larger of the
// override and 0.5; "other" is selected when the override is not 0.
struct HeightChoice {
  double BoxValue = 0.5;
  bool Other = false;
};
HeightChoice HeightChoiceFor(float override);
// The override stored from the box: 0.5..99999.
float HeightOverrideFromBox(double value);

// ---------------------------------------------------------------------------
// Antenna pointing.

// Combo5's entry for an azimuth code: code - 10000 for an aimed code (-1,
// no entry, when it names no unit of 1..unitCount), else 0 (fixed).
int PointingEntryFor(int16_t code, int unitCount);

// What the fixed entry shows for a code: azimuth and elevation in degrees;
// a code from 3600 up shows 0 and 0. A code below 0 shows its tenths, which
// the azimuth box's rule then stores as 0, the box red.
struct FixedPointing {
  double Azimuth = 0;
  double Elevation = 0;
};
FixedPointing FixedPointingFor(int16_t code, int16_t elevation);
// Text24 and Text25 to codes: clamped to 0..359.9 and -90..90, tenths,
// halves to even.
int16_t FixedAzimuthCode(double degrees);
int16_t FixedElevationCode(double degrees);

// The texts of an aimed antenna: bearing "0.0", elevation angle "0.000000"
// in the user's number form.
QString AimedAzimuthText(double bearing);
QString AimedElevationText(double angle);

// What the view buttons hand the antenna pattern viewer. Mode -2 is fixed
// pointing; an aimed antenna gets its direction twice, as the pointing and as
// the cursor (Mode the bearing, CursorElevation the elevation angle).
// Command10: the unit's antenna in the net as pointed. An aimed code naming
// no unit counts as a direction that cannot be computed (0); a fixed code
// outside 0..3599 counts as 0. Bearings and elevation angles come from the
// model.
PatternViewRequest UnitPatternView(const network::NetworkModel& m, int net, int unit);
// Command9: the boxes of the systems page as they stand; a gain that is no
// number keeps lastGain.
PatternViewRequest SystemPatternView(const QString& antennaListText, const QString& gainText, double lastGain);

// ---------------------------------------------------------------------------
// Systems page: twin boxes. Texts are the general number form in the user's
// number form; rounding to n decimals takes halves to the even digit.

// Rounded to a number of decimals, halves to the even digit.
double RoundDecimals(double value, int decimals);
QString BoxNumber(double value);
// A single in its own digits (7, more only where 7 would read back as
// another single), not those of its widening to double.
QString BoxNumber(float value);

// W -> dBm, 1 decimal (0 W shows -90).
QString PowerDbmText(double watts);
// dBm -> W, 12 decimals; "0" below -90 dBm or when the text is no number.
QString PowerWattsText(const QString& dbmText);
// µV -> dBm stored: 20 log10(µV clamped to 0.0001..2000) - 107.
double ThresholdDbm(double microvolts);
// dBm -> µV, 4 decimals; nullopt when the text is no number.
std::optional<QString> ThresholdMicrovoltText(const QString& dbmText);
QString ThresholdMicrovoltText(double dbm);
// dBi <-> dBd, 2 decimals; nullopt when the text is no number.
QString GainDbdText(double dbi);
std::optional<QString> GainDbiText(const QString& dbdText);

// The range clamps of the boxes.
double ClampRange(double value, double lo, double hi);
// A box's text as a number (the user's or the plain form); nullopt when none.
std::optional<double> BoxValue(const QString& text);

}  // namespace editors
