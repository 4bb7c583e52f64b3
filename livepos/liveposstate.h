#pragma once
// The program-wide state of live positions: the flags word GPSstatus, the
// GPS and channel settings (rows of the settings table, registered by
// RegisterSettings), the run-time values the GPS input, the channel and the
// monitor share, and the connections. One record, reached through
// livepos::LivePosState().
#include <QFile>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "livepos/nmea.h"

namespace platform {
class SerialLine;
class TcpClient;
class ChannelSocket;
class HostLookup;
}

namespace livepos {

// Bits of GPSstatus.
enum GpsStatusBit : int32_t {
  kGpsLog = 0x001,          // accepted sentences go to the GPS log
  kGpsReplay = 0x002,       // sentences come from the GPS log
  kGpsInput = 0x004,        // local receiver on
  kChannelSend = 0x008,     // my unit sent every GPStx seconds
  kChannelReceive = 0x010,  // positions received from the channel
  kDeferredDrawing = 0x020, // the network redrawn every GPSdraw seconds
  kGpsChecksum = 0x080,     // NMEA checksum verified
  kGpsTrack = 0x100,        // my unit leaves a trail
  kChannelLog = 0x200,      // the channel log is written
  kGpsUseGga = 0x400,       // positions from GGA instead of RMC sentences
  kGpsTcp = 0x800,          // the receiver is reached over TCP
};

// The lamps of the main window's status bar.
enum Lamp : int { kLampGps = 0, kLampTransmit = 1, kLampReceive = 2 };
// Their fill colours (0xRRGGBB).
constexpr int32_t kLampClosed = 0xA00000;  // dark red
constexpr int32_t kLampData = 0x00FF00;    // green: data has just passed
constexpr int32_t kLampQuiet = 0x006000;   // dark green: open and quiet

struct LivePosStateRecord {
  // Settings (keys as named).
  int32_t GPSstatus = 0;
  int16_t GPSserial = 0, GPSspeed = 0, GPSunit = 0;
  QString GPSdevice;  // a serial device path that overrides GPSserial ("" none)
  QString GPSlog, GPSudp;
  int32_t GPSport = 0;
  int16_t GPSTTL = 0;
  float GPStx = 0, GPSdraw = 0, GPSplay = 0;
  QString LocalGPSHost;
  int32_t LocalGPSport = 0;
  // The channel log's bound in KiB: a log that would grow past it is moved
  // aside (its name + ".old", replacing the one before) and begun afresh.
  int32_t ChannelLogKB = 65536;

  // Run time.
  QString GpsTimeText;      // hh:mm:ss of the last accepted sentence; "" before
  bool MonitorOpen = false;
  std::unique_ptr<platform::SerialLine> GpsSerial;
  std::unique_ptr<platform::TcpClient> GpsTcp;
  std::unique_ptr<platform::ChannelSocket> Channel;
  // While the channel's host name is resolved: the lookup and the socket
  // that becomes the channel when the answer comes.
  std::unique_ptr<platform::HostLookup> ChannelLookup;
  std::unique_ptr<platform::ChannelSocket> ChannelResolving;
  uint32_t ChannelTargetAddress = 0;  // IPv4, host order
  NmeaAssembler Nmea;                 // the sentence being assembled
  QFile GpsLog;                       // open for appending (bit 0x001) or reading (bit 0x002)
  bool GpsInputFailed = false;        // the connection's failure was shown
  bool AprsSocketOpen = false;         // the APRS client's connection (lamp 2 stays for it)

  LivePosStateRecord();
  ~LivePosStateRecord();
};

LivePosStateRecord& LivePosState();

// Closes every connection and puts the record back to its state at program
// start (tests).
void ResetLivePosState();

// The rows GPSstatus to LocalGPSport (start-up group Gps), GPSdevice and ChannelLogKB.
void RegisterSettings();

// Units renumbered (network/unitrenumber.h): my unit keeps being the same unit.
void RenumberOwnUnit(const std::vector<int16_t>& newIndex);

// PositionsChanged: a unit moved since the last periodic redraw. Kept as
// the network model's NetRedrawPending, which SetUnitPosition sets too.
bool PositionsChanged();
void SetPositionsChanged(bool changed);

}  // namespace livepos
