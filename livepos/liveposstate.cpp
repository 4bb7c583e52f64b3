/*
 * Keeps the one live-position record and the one set of ports, each created on first use and kept
 * until the program ends. Registering the settings hands out pointers to the record's own fields,
 * so the record must stay at one address. The redraw flag is held in the network model instead, so
 * clearing it here clears it there too.
 */
#include "livepos/liveposstate.h"

#include "core/programsettings.h"
#include "livepos/aprsclient.h"
#include "livepos/ports.h"
#include "network/networkstate.h"
#include "network/unitrenumber.h"
#include "platform/serialline.h"
#include "platform/sockets.h"

namespace livepos {

// Defined here, where the platform headers are included: destroying the unique_ptr members needs
// the complete classes, which the header only declares.
LivePosStateRecord::LivePosStateRecord() = default;
LivePosStateRecord::~LivePosStateRecord() = default;

LivePosStateRecord& LivePosState() {
  static LivePosStateRecord state;
  return state;
}

void ResetLivePosState() {
  LivePosStateRecord& s = LivePosState();
  s.GpsSerial.reset();
  s.GpsTcp.reset();
  s.Channel.reset();
  s.ChannelLookup.reset();
  s.ChannelResolving.reset();
  // A QFile's name may be changed only while it is closed, so the closing comes first.
  if (s.GpsLog.isOpen()) s.GpsLog.close();
  s.GpsLog.setFileName(QString());
  s.GPSstatus = 0;
  s.GPSserial = s.GPSspeed = s.GPSunit = 0;
  s.GPSdevice.clear();
  s.GPSlog.clear();
  s.GPSudp.clear();
  s.GPSport = 0;
  s.GPSTTL = 0;
  s.GPStx = s.GPSdraw = s.GPSplay = 0;
  s.LocalGPSHost.clear();
  s.LocalGPSport = 0;
  s.GpsTimeText.clear();
  s.MonitorOpen = false;
  s.ChannelTargetAddress = 0;
  // A fresh assembler drops a half-received sentence, which would otherwise run into the next
  // input.
  s.Nmea = NmeaAssembler();
  s.GpsInputFailed = false;
  s.AprsSocketOpen = false;
}

void RegisterSettings() {
  using C = core::SettingConversion;
  using G = core::SettingGroup;
  // The row targets and the afterRead hook keep referring to this record after the function
  // returns; its static lifetime allows that.
  LivePosStateRecord& r = LivePosState();
  auto row = [](const char* key, const char* defaultText, C conversion, core::SettingTarget target) {
    core::SettingRow r;
    r.key = QString::fromLatin1(key);
    r.defaultText = QString::fromLatin1(defaultText);
    r.conversion = conversion;
    r.target = target;
    r.group = G::Gps;
    return r;
  };
  // GPSstatus must stay the first row, because the hook below is attached to rows[0]. It clears
  // only the replay bit: a value of 130 (128 + 2) becomes 128.
  std::vector<core::SettingRow> rows = {
      // The checksum is verified unless the user turned it off.
      row("GPSstatus", "128", C::Number, &r.GPSstatus),
      row("GPSserial", "1", C::Number, &r.GPSserial),
      row("GPSspeed", "4800", C::Number, &r.GPSspeed),
      row("GPSunit", "0", C::Number, &r.GPSunit),
      row("GPSlog", "GPS.TXT", C::Text, &r.GPSlog),
      row("GPSudp", "231.31.31.31", C::Text, &r.GPSudp),
      row("GPSport", "3500", C::Number, &r.GPSport),
      row("GPSTTL", "1", C::Number, &r.GPSTTL),
      row("GPStx", "60", C::Number, &r.GPStx),
      row("GPSdraw", "10", C::Number, &r.GPSdraw),
      row("GPSplay", "2", C::Number, &r.GPSplay),
      row("LocalGPSHost", "127.0.0.1", C::Text, &r.LocalGPSHost),
      row("LocalGPSport", "2222", C::Number, &r.LocalGPSport),
      row("GPSdevice", "", C::Text, &r.GPSdevice),
      // 64 MiB: under a flood of datagrams (about 14 kB/s) an hour and more.
      row("ChannelLogKB", "65536", C::Number, &r.ChannelLogKB),
  };
  // A replay of the GPS log never resumes after a restart.
  rows[0].afterRead = [&r] { r.GPSstatus &= ~int32_t(kGpsReplay); };
  core::RegisterProgramSettings(std::move(rows));
  RegisterAprsSettings();
}

// The reference writes the new number straight back into the record.
void RenumberOwnUnit(const std::vector<int16_t>& newIndex) {
  int16_t& unit = LivePosState().GPSunit;
  unit = network::RenumberedUnit(unit, newIndex);
}

bool PositionsChanged() { return network::NetworkState().NetRedrawPending != 0; }
void SetPositionsChanged(bool changed) { network::NetworkState().NetRedrawPending = changed ? -1 : 0; }

Ports& LivePosPorts() {
  static Ports ports;
  return ports;
}

}  // namespace livepos
