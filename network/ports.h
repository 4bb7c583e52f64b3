#pragma once
// What the network logic and windows ask of the subsystems above them (main
// window, map pictures, radio links, studies, 3-D views). The program's
// composition root binds them; unbound, a port does nothing and answers its
// result's default, so the network model and its tests run on their own.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

#include "core/port.h"
#include "network/patternviewrequest.h"

class QWidget;

namespace pictures {
class Picture;
}

namespace network {

// Sizes of the main window and its two docked strips, in twips, for the
// default elevation grid of a new project.
struct MainWindowMetrics {
  bool statusStripVisible = false;
  double statusStripWidth = 0, statusStripTop = 0, statusStripHeight = 0;
  bool toolStripVisible = false;
  double toolStripWidth = 0, toolStripHeight = 0;
  double windowWidth = 0, windowHeight = 0;
  double twipsPerPixelX = 15, twipsPerPixelY = 15;
};

struct Ports {
  // Main window: its metrics; the screen size in pixels; the busy mouse
  // pointer; one pass of pending window events; its clean-up before a
  // project is opened (true when the user cancelled).
  core::Port<MainWindowMetrics()> MainWindowSize{"network.MainWindowSize"};
  core::Port<void(int32_t* width, int32_t* height)> ScreenSizePixels{"network.ScreenSizePixels"};
  core::Port<void(bool busy)> BusyPointer{"network.BusyPointer"};
  core::Port<void()> PumpEvents{"network.PumpEvents"};
  core::Port<bool()> CleanNet{"network.CleanNet"};

  // Map pictures: a project's are opened through core's OpenPicture, listed
  // from the picture set and focused through the picture's window acts.
  // The main window's two steps of saving a picture of the set: the name
  // asked in the save dialog (SavePicMain, empty when cancelled) and the
  // writing through the picture's window (SavePicGo, true when written).
  core::Port<QString(const QString& proposed)> SavePicMain{"network.SavePicMain"};
  core::Port<bool(pictures::Picture& picture, const QString& path)> SavePicGo{"network.SavePicGo"};

  // Network drawing: RedrawNetwork(0), which also ends the long job.
  core::Port<void()> RedrawNetwork{"network.RedrawNetwork"};

  // Radio links: the two-ray option of the propagation model record.
  core::Port<int32_t()> TwoRayMode{"network.TwoRayMode"};
  core::Port<void(int32_t)> SetTwoRayMode{"network.SetTwoRayMode"};

  // Studies and 3-D views: back to their new-project defaults; the
  // remembered plot colour of the studies.
  core::Port<void()> ResetStudyValues{"network.ResetStudyValues"};
  core::Port<void()> ResetView3DParams{"network.ResetView3DParams"};
  core::Port<void(int32_t colour)> SetStudyPlotColor{"network.SetStudyPlotColor"};

  // Live positions: a placed unit's position sent once over the channel (when it is on).
  core::Port<void(int16_t unit)> SendUnitPosition{"network.SendUnitPosition"};
  // Live positions: APRS is on and records every received position (AprsMode
  // bit 1 with AprsLog): units are drawn without their cross, box and name text.
  core::Port<bool()> RecordingAprsPositions{"network.RecordingAprsPositions"};

  // The separator dialog of the CSV set: ",", ";" or empty when cancelled.
  core::Port<QString()> AskCsvSeparator{"network.AskCsvSeparator"};

  // Editors: the antenna pattern viewer, modal over the owner, for a
  // request the caller filled (the view buttons of the windows that own an
  // antenna: the link window, the coverage and route dialogs).
  core::Port<void(QWidget* owner, const PatternViewRequest& request)> ShowPatternViewer{"network.ShowPatternViewer"};
};

Ports& NetworkPorts();

}  // namespace network
