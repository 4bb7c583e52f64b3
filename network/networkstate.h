#pragma once
// The radio network held in memory: units, systems and nets with their
// (net, unit) tables and side arrays, and the project-wide values that go
// with a project (study settings, link drawing bytes, file names, current
// selections). One model per program, reached through network::NetworkState().
//
// Every array is 1-based: element 0 exists but is never used, so index k is
// element k as everywhere else in the program. The (net, unit) tables keep
// the net index varying fastest, the order of the network file.
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace network {

// Limits of the network manager and the new-network dialog; a file declaring
// more is refused before anything is allocated.
constexpr int16_t kMaxNets = 50;
constexpr int16_t kMaxUnits = 2000;
constexpr int16_t kMaxSystems = 2000;

// Widths of the fixed-length texts in files.
constexpr int kUnitNameWidth = 20;
constexpr int kSystemNameWidth = 30;
constexpr int kNetNameWidth = 30;
constexpr int kAntennaFileWidth = 20;

struct UnitRecord {
  float Longitude = 0;   // degrees, east positive
  float Latitude = 0;    // degrees, north positive; (0, 0) is "not placed"
  float Elevation = 0;   // ground elevation, m
  int16_t Flags = 1;     // bit 0 enabled, bits 1-2 icon style
  uint8_t Style = 0;     // label style bits
  uint8_t Locked = 0;    // 255 when locked: extractions leave its elevation alone
  int32_t ForeColor = 0xFFFFFF;  // 0x00BBGGRR label text colour
  int32_t BackColor = 0;         // label background colour
  QString Name;          // up to 20 characters, blank-filled
  bool operator==(const UnitRecord&) const = default;
};

struct SystemRecord {
  float TxPower = 10;        // W
  float RxThreshold = -107;  // dBm
  float LineLoss = 0.5f;     // dB
  float AntennaGain = 2;     // dBi
  float AntennaHeight = 2;   // m above ground
  QString Name;              // up to 30 characters, blank-filled
};

struct NetRecord {
  float MinFrequency = 0;        // MHz
  float MaxFrequency = 0;        // MHz
  int16_t Polarization = 0;      // 0 horizontal, 1 vertical
  float GroundPermittivity = 0;  // relative
  float GroundConductivity = 0;  // S/m
  float SurfaceRefractivity = 0; // N-units
  int16_t Climate = 0;           // 1..7
  int16_t VariabilityMode = 0;   // mod 100 the mode, hundreds: 1 city, 2 forest
  float TimePercent = 0;
  float LocationPercent = 0;
  float SituationPercent = 0;
  int16_t MaxRelays = 0;         // relay hops of a cluster net
  int16_t TopologyFlags = 0;     // low byte topology (0 voice, 1 star, 2 cluster); 256 visible
  QString Name;                  // up to 30 characters, blank-filled
};

// The study settings kept with a project (74 bytes in the network file).
struct CoverageSettingsRecord {
  float MaxRange = 0;        // km
  float AzimuthMin = 0;      // degrees
  float AzimuthMax = 0;
  float AzimuthStep = 0;
  float AntennaAzimuth = 0;
  QString AntennaFile;       // up to 20 characters
  int16_t ThresholdMode = 0; // 0 S-unit, 1 dBm, 2 µV, 3 dBµV/m
  float Threshold = -107;    // dBm
  int16_t AreaStyle = 0;
  int32_t AreaColor = 0;
  int16_t Contour = 0;
  int32_t ContourColor = 0;
  float SensorHeight = 0;    // m
  float TargetHeight = 0;    // m
  float MinRange = 0;        // km
  int32_t VisualColor = 0;
};

// A (net, unit) table: N x U elements, net index varying fastest.
template <typename T>
class NetUnitTable {
 public:
  void Resize(int16_t nets, int16_t units, T value = T{}) {
    nets_ = nets > 0 ? nets : 0;
    units_ = units > 0 ? units : 0;
    cells_.assign(static_cast<size_t>(nets_) * static_cast<size_t>(units_), value);
  }
  int16_t Nets() const { return nets_; }
  int16_t Units() const { return units_; }
  bool Contains(int net, int unit) const { return net >= 1 && unit >= 1 && net <= nets_ && unit <= units_; }
  T& operator()(int net, int unit) { return cells_[Offset(net, unit)]; }
  const T& operator()(int net, int unit) const { return cells_[Offset(net, unit)]; }
  // The element, or T{} for an index outside the table.
  T Get(int net, int unit) const { return Contains(net, unit) ? cells_[Offset(net, unit)] : T{}; }
  // Elements in file order.
  std::vector<T>& cells() { return cells_; }
  const std::vector<T>& cells() const { return cells_; }
  bool operator==(const NetUnitTable&) const = default;

 private:
  size_t Offset(int net, int unit) const {
    return static_cast<size_t>(unit - 1) * static_cast<size_t>(nets_) + static_cast<size_t>(net - 1);
  }
  int16_t nets_ = 0;
  int16_t units_ = 0;
  std::vector<T> cells_;
};

// The 17 arrays of a network and their counts. Created only by
// AllocateNetworkArrays; a reader fills a fresh one and the program commits
// it whole.
struct NetworkModel {
  int16_t NetCount = 0;
  int16_t UnitCount = 0;
  int16_t SystemCount = 0;

  NetUnitTable<uint8_t> NetMembership;        // bit 7 member, bits 0-6 NetRole
  NetUnitTable<int16_t> UnitSystemIndex;      // 1..S
  NetUnitTable<float> AntennaHeightOverride;  // m; 0 = the system's height
  NetUnitTable<int16_t> AntennaAzimuthCode;   // 0..3599 tenths of a degree; 10000 + k: at unit k
  NetUnitTable<int16_t> AntennaElevation;     // tenths of a degree
  std::vector<QString> SystemAntennaType;     // 1..S pattern file name; empty = omnidirectional
  std::vector<UnitRecord> Units;              // 1..U
  std::vector<uint8_t> UnitIconByte;          // 1..U
  std::vector<QString> UnitText;              // 1..U
  std::vector<NetRecord> Nets;                // 1..N
  std::vector<SystemRecord> Systems;          // 1..S
  std::vector<double> NetExtraLossPercent;    // 1..N, 0..100
  std::vector<int16_t> StudyUnitFlags;        // 1..U
  std::vector<float> StudyAntennaAzimuth;     // 1..U
  std::vector<float> StudyAntennaElevation;   // 1..U
  std::vector<QString> StudyAntennaFile;      // 1..U
  std::vector<float> SystemCableLossPerMetre; // 1..S, dB/m

  int16_t CurrentUnit = 1;  // the unit being edited or positioned

  bool IsNet(int n) const { return n >= 1 && n <= NetCount; }
  bool IsUnit(int u) const { return u >= 1 && u <= UnitCount; }
  bool IsSystem(int s) const { return s >= 1 && s <= SystemCount; }
  bool IsMember(int n, int u) const { return (NetMembership.Get(n, u) & 0x80) != 0; }
};

struct NetworkStateRecord : NetworkModel {
  CoverageSettingsRecord CoverageSettings;
  float CoverageAntennaTilt = 0;                 // tilt of the single-unit coverage, degrees
  std::array<uint8_t, 4> LinkStyleBytes{0, 175, 181, 129};  // elements 1..3
  int16_t CurrentNet = 1;
  int16_t StudyTxUnit = 1;
  int16_t StudyRxUnit = 2;
  int16_t StudyNet = 1;

  QString ProjectFileName;
  QString MapFileName;
  QString CoverageSetupFileName;
  QString StudyDataFileName;

  QString NewNetworkFolder;       // kept for the whole run
  int32_t NewNetworkCounter = 0;
  int16_t NetworkChanged = 0;     // -1 when the project differs from its file
  int16_t NetRedrawPending = 0;   // -1 after a unit moved; the main window's timer redraws and clears it

  // A unit put for a while at another place (the route window's link at a
  // route point): its own place and the place lent. Unit 0: none.
  struct LentPlaceRecord {
    int16_t Unit = 0;
    float OwnLongitude = 0, OwnLatitude = 0;
    float LentLongitude = 0, LentLatitude = 0;
  };
  LentPlaceRecord LentPlace;
};

NetworkStateRecord& NetworkState();

// Back to the state at program start, without arrays (tests).
void ResetNetworkState();

// Where a unit really is: where it stands, but its own place while it
// stands at a place lent to it (what is told to others as its position).
// False when the index names no unit.
bool OwnPlaceOf(const NetworkStateRecord& m, int16_t unit, float& longitude, float& latitude);

// Notes that `unit`, still where it stands, is about to be put at a lent
// place for a while: meanwhile OwnPlaceOf gives its own place (that of an
// outer lend it stands at, if any). Returns the record this one replaces,
// to be put back into LentPlace when the lend ends.
NetworkStateRecord::LentPlaceRecord LendPlace(NetworkStateRecord& m, int16_t unit, float lentLongitude,
                                              float lentLatitude);

}  // namespace network
