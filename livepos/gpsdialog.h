#pragma once
// The GPS dialog's values as logic: the controls filled from the settings
// when it loads, and `update`, which writes them back limited to their
// ranges. The window (ui/frmGPS) only moves these values to and from its
// controls.
#include <QString>

#include <cstdint>

#include "livepos/liveposstate.h"

namespace livepos {

struct GpsDialogValues {
  bool Check1 = false;  // local GPS (0x004)
  bool Check2 = false;  // send every interval (0x008)
  bool Check3 = false;  // channel (0x010)
  bool Check4 = false;  // deferred drawing (0x020)
  bool Check5 = false;  // GPS log (0x001)
  bool Check7 = false;  // checksum (0x080)
  bool Check8 = false;  // track (0x100)
  bool Check9 = false;  // channel log (0x200)
  bool Tcp = false;     // Option3(1) (0x800)
  bool Gga = false;     // Option2(1) (0x400)
  bool Speed9600 = false;  // Option1(1)
  QString Text1;   // serial port number, or a device path (GPSdevice)
  QString Text2;   // LocalGPSHost
  QString Text3;   // GPSudp
  QString Text4;   // GPSport
  QString Text5;   // GPSTTL
  QString Text6;   // GPStx
  QString Text7;   // GPSdraw
  QString Text8;   // GPSlog
  QString Text9;   // GPSplay
  QString Text10;  // LocalGPSport
  int Combo1 = 0;  // my unit (0 none)
};

// The dialog's load; limits GPSunit to 0..lastUnit in the state itself.
GpsDialogValues LoadGpsDialog(LivePosStateRecord& state, int lastUnit);
// `update`: the flags word rebuilt from the boxes (the replay bit thus
// cleared), the numbers limited to their ranges (a text that is no number
// counts as 0 first).
void UpdateFromGpsDialog(const GpsDialogValues& v, LivePosStateRecord& state);

// A host box's text as stored (the GPS relay, the channel, the APRS server):
// platform::TypedHostAddress.
QString TypedHostAddress(const QString& typed);

}  // namespace livepos
