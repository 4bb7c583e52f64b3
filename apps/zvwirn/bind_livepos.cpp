// Live positions in the program: their commands, the lamps of the status
// bar, the monitor, the start-up and exit services, the unit sent when it
// is placed, and their share of the main window's timer.
#include <QCoreApplication>
#include <QPointer>

#include "apps/zvwirn/composition.h"
#include "core/ports.h"
#include "livepos/aprsclient.h"
#include "livepos/liveinput.h"
#include "livepos/liveposstate.h"
#include "livepos/ports.h"
#include "livepos/ui/commands.h"
#include "livepos/ui/frmAPRS.h"
#include "livepos/ui/frmDebug.h"
#include "mainwindow/ports.h"
#include "mainwindow/ui/frmMain.h"
#include "network/ports.h"
#include "network/unitdrawing.h"
#include "network/unitrenumber.h"
#include "pictures/ports.h"
#include "radiolink/networkdrawing.h"

namespace zvwirn {

void BindLivePositions(mainwindow::frmMain& main) {
  livepos::RegisterCommands(main);
  QPointer<mainwindow::frmMain> w = &main;
  livepos::Ports& p = livepos::LivePosPorts();
  p.SetLampColour = [w](int lamp, int32_t colour) {
    if (w) w->SetLampColour(lamp, colour);
  };
  p.ShowLamp = [w](int lamp, bool shown) {
    if (w) w->ShowLamp(lamp, shown);
  };
  p.MonitorChange = [](int u, const QString& text) {
    if (livepos::frmDebug* monitor = livepos::frmDebug::Loaded()) monitor->change(u, text);
  };
  p.PumpEvents = [] { QCoreApplication::processEvents(); };
  core::CorePorts().StartGpsAndMulticast = [] { livepos::StartGpsAndMulticast(); };
  mainwindow::MainWindowPorts().CloseLivePositionConnections = [] { livepos::CloseLivePositionConnections(); };
  // A placed unit goes out on the channel while it is on.
  network::NetworkPorts().SendUnitPosition = [](int16_t unit) {
    if (livepos::LivePosState().GPSstatus & livepos::kChannelReceive) livepos::SendUnitPosition(unit);
  };
  // My unit keeps being my unit when the units are renumbered; so do the
  // units APRS stations took over and the next one they take. Those units
  // were the previous project's once another replaces it. The listeners are
  // the process's: joined once, however often the program is composed, so
  // a sort or a move renumbers them once.
  static const bool joined = [] {
    network::AddUnitRenumberListener(livepos::RenumberOwnUnit);
    network::AddUnitRenumberListener(livepos::RenumberAprsUnits);
    network::AddUnitsReplacedListener(livepos::ForgetAprsTakenUnits);
    return true;
  }();
  (void)joined;

  // APRS: the connection at start-up (and from its dialog), the stations for
  // the unit click, the recording mode of the unit drawing.
  core::CorePorts().ConnectAprsServer = [] { livepos::ConnectAprsServer(); };
  pictures::PicturePorts().AprsReceptionOn = [] { return (livepos::AprsState().AprsMode & livepos::kAprsOn) != 0; };
  pictures::PicturePorts().AprsStations = [](QStringList& names, QStringList& details) {
    livepos::AprsStationTexts(names, details);
    // Shown on a picture's note: the place reads as the map's positions read.
    for (QString& d : details) d = livepos::ShownAprsDetails(d);
  };
  network::NetworkPorts().RecordingAprsPositions = [] {
    const livepos::AprsStateRecord& a = livepos::AprsState();
    return (a.AprsMode & livepos::kAprsOn) && a.AprsLog != 0;
  };

  mainwindow::TimerServices& t = main.Timer1Services;
  t.GpsFlags = [] { return livepos::LivePosState().GPSstatus; };
  t.SetGpsFlags = [](int32_t flags) { livepos::LivePosState().GPSstatus = flags; };
  t.OwnUnit = [] { return livepos::LivePosState().GPSunit; };
  t.SendInterval = [] { return livepos::LivePosState().GPStx; };
  t.RedrawInterval = [] { return livepos::LivePosState().GPSdraw; };
  t.ReplayInterval = [] { return livepos::LivePosState().GPSplay; };
  t.ReplayOpen = [] { return livepos::GpsReplayOpen(); };
  t.ReadReplayLine = [] { return livepos::ReadGpsReplayLine(); };
  t.ParseNmeaSentence = [](const QString& sentence) { livepos::ApplyNmeaSentence(sentence); };
  t.CloseReplay = [] { livepos::CloseGpsLog(); };
  t.DrawUnits = [](int16_t unit, int16_t mode) { network::DrawUnits(unit, mode); };
  t.ProcessGpsInput = [] { return livepos::ProcessGpsInput(); };
  t.ProcessMulticastInput = [] { return livepos::ProcessMulticastInput(); };
  t.AprsMode = [] { return livepos::AprsState().AprsMode; };
  t.ProcessAprsInput = [] { return livepos::ProcessAprsInput(); };
  t.SendUnitPosition = [](int16_t unit) { livepos::SendUnitPosition(unit); };
  t.RedrawPending = [] { return livepos::PositionsChanged(); };
  t.ClearRedrawPending = [] { livepos::SetPositionsChanged(false); };
  t.RedrawNetwork = [](int16_t mode) { radiolink::RedrawNetwork(mode); };
}

}  // namespace zvwirn
