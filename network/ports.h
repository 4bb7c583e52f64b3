#pragma once
// What the network logic asks of the subsystems above it (main window, map
// pictures, radio links, studies, 3-D views). The composition root binds
// these at start-up; an unbound port is a harmless no-op (or an empty
// answer), so the network logic and its tests run on their own.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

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

struct NetworkPortsRecord {
  // Main window: the metrics above; screen size in pixels.
  std::function<MainWindowMetrics()> MainWindowSize;
  std::function<void(int32_t* width, int32_t* height)> ScreenSizePixels;
  // Busy mouse pointer on or off; one pass of pending window events.
  std::function<void(bool busy)> BusyPointer;
  std::function<void()> PumpEvents;

  // Map pictures: file names of the open picture windows in the order they
  // were opened, the world map left out; opening a picture window as
  // OpenPicture(path, 2, 0); focus to the first picture window.
  std::function<QStringList()> PictureFileNames;
  std::function<void(const QString& path)> OpenPicture;
  std::function<void()> FocusFirstPicture;

  // Network drawing: RedrawNetwork(0), which also ends the long job.
  std::function<void()> RedrawNetwork;

  // Radio links: the two-ray option of the propagation model record.
  std::function<int32_t()> TwoRayMode;
  std::function<void(int32_t)> SetTwoRayMode;

  // Studies and 3-D views: reset to their new-project defaults; the
  // remembered plot colour of the studies.
  std::function<void()> ResetStudyValues;
  std::function<void()> ResetView3DParams;
  std::function<void(int32_t colour)> SetStudyPlotColor;

  // The separator dialog of the CSV set: ",", ";" or empty when cancelled.
  std::function<QString()> AskCsvSeparator;
};

NetworkPortsRecord& NetworkPorts();

}  // namespace network
