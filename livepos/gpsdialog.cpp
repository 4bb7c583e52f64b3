#include "livepos/gpsdialog.h"

#include <algorithm>
#include <cmath>

#include "core/numbertext.h"
#include "core/singletext.h"
#include "core/usernumberform.h"
#include "platform/sockets.h"

namespace livepos {
namespace {

// A number as its box shows it: in the user's digits and decimal separator,
// as the other number boxes show theirs and as the box reads it back.
QString Shown(const QString& plain) { return core::UserFormOfPlainNumber(plain); }

// A single as typed: seven digits, more only where they do not hold it.
QString Text(float v) { return Shown(core::GeneralSingleText(v)); }

// A box's number, limited to the range: the whole text in the user's form
// (a decimal comma where the locale writes one, as the box shows it), else
// its leading number, in the digits the user typed (Persian or Arabic ones
// too). Read by the leading number alone, "2,5" shown under a locale with a
// decimal comma came back as 2.
double Limited(const QString& text, double lo, double hi) {
  return std::clamp(core::TypedBoxNumber(text), lo, hi);
}

int32_t Rounded(double v) { return int32_t(std::nearbyint(v)); }

}  // namespace

GpsDialogValues LoadGpsDialog(LivePosStateRecord& s, int lastUnit) {
  GpsDialogValues v;
  const int32_t f = s.GPSstatus;
  v.Check1 = f & kGpsInput;
  v.Check2 = f & kChannelSend;
  v.Check3 = f & kChannelReceive;
  v.Check4 = f & kDeferredDrawing;
  v.Check5 = f & kGpsLog;
  v.Check7 = f & kGpsChecksum;
  v.Check8 = f & kGpsTrack;
  v.Check9 = f & kChannelLog;
  v.Tcp = f & kGpsTcp;
  v.Gga = f & kGpsUseGga;
  v.Speed9600 = s.GPSspeed == 9600;
  v.Text1 = s.GPSdevice.trimmed().isEmpty() ? Shown(QString::number(s.GPSserial)) : s.GPSdevice.trimmed();
  v.Text2 = s.LocalGPSHost.trimmed();
  v.Text3 = s.GPSudp.trimmed();
  v.Text4 = Shown(QString::number(s.GPSport));
  v.Text5 = Shown(QString::number(s.GPSTTL));
  v.Text6 = Text(s.GPStx);
  v.Text7 = Text(s.GPSdraw);
  v.Text8 = s.GPSlog.trimmed();
  v.Text9 = Text(s.GPSplay);
  v.Text10 = Shown(QString::number(s.LocalGPSport));
  s.GPSunit = int16_t(std::clamp<int>(s.GPSunit, 0, std::max(0, lastUnit)));
  v.Combo1 = s.GPSunit;
  return v;
}

QString TypedHostAddress(const QString& typed) { return platform::TypedHostAddress(typed); }

void UpdateFromGpsDialog(const GpsDialogValues& v, LivePosStateRecord& s) {
  s.GPSstatus = (v.Check1 ? kGpsInput : 0) | (v.Check2 ? kChannelSend : 0) | (v.Check3 ? kChannelReceive : 0) |
                (v.Check4 ? kDeferredDrawing : 0) | (v.Check5 ? kGpsLog : 0) | (v.Check7 ? kGpsChecksum : 0) |
                (v.Check8 ? kGpsTrack : 0) | (v.Check9 ? kChannelLog : 0) | (v.Tcp ? kGpsTcp : 0) |
                (v.Gga ? kGpsUseGga : 0);
  // A path typed for the serial port names the device itself.
  const QString port = v.Text1.trimmed();
  if (port.startsWith(QLatin1Char('/'))) {
    s.GPSdevice = port;
  } else {
    s.GPSdevice.clear();
    s.GPSserial = int16_t(std::clamp<int32_t>(Rounded(core::LeadingTypedNumber(port)), -32768, 32767));
  }
  s.GPSspeed = v.Speed9600 ? 9600 : 4800;
  s.GPSunit = int16_t(std::max(0, v.Combo1));
  s.GPSudp = TypedHostAddress(v.Text3);
  s.LocalGPSHost = TypedHostAddress(v.Text2);
  s.GPSlog = v.Text8;
  s.GPSport = Rounded(Limited(v.Text4, 1, 65535));
  s.GPSTTL = int16_t(Rounded(Limited(v.Text5, 0, 31)));
  s.GPStx = float(Limited(v.Text6, 2, 3600));
  s.GPSdraw = float(Limited(v.Text7, 2, 3600));
  s.GPSplay = float(Limited(v.Text9, 0.2, 10));
  s.LocalGPSport = Rounded(Limited(v.Text10, 1, 65535));
}

}  // namespace livepos
