#pragma once
// What core asks of the subsystems above it: the sizes some job kinds measure
// progress against, the shared FTP connection that ends with a job, the
// unit-conversion tool of numeric boxes, and the services start-up calls.
// The program's composition root binds them (core/port.h).
#include <QString>

#include <cstdint>

#include "core/port.h"

class QLineEdit;

namespace core {

struct Ports {
  // Job sizes: highest column and row of the elevation grid (terrain) and
  // highest unit index (network).
  Port<int32_t()> ElevationGridLastColumn{"core.ElevationGridLastColumn"};
  Port<int32_t()> ElevationGridLastRow{"core.ElevationGridLastRow"};
  Port<int32_t()> UnitLastIndex{"core.UnitLastIndex"};
  // Closes the downloads' shared FTP connection when a job ends; true when one was open.
  Port<bool()> CloseFtpConnection{"core.CloseFtpConnection"};
  // Opens the unit-conversion tool for a numeric box (geodesy's windows).
  Port<void(QLineEdit* box)> OpenConversionTool{"core.OpenConversionTool"};

  // Services of later subsystems that start-up calls, in its order.
  Port<void(const QString& name)> SelectCoordinateSystem{"core.SelectCoordinateSystem"};
  Port<void()> SetupLandCoverGrid{"core.SetupLandCoverGrid"};
  Port<void()> InitLandCoverClasses{"core.InitLandCoverClasses"};
  Port<void()> LoadLandCoverHeights{"core.LoadLandCoverHeights"};  // LoadLandHeightsAtStart
  Port<void()> CreateNewNetwork{"core.CreateNewNetwork"};          // CreateNewNetwork(0)
  Port<void()> CheckForUpdateSilently{"core.CheckForUpdateSilently"};  // CheckForUpdate(0)
  // closeOpenProject: the open project is offered for saving and closed after
  // the new one has been read completely (a recent-file entry), not before.
  Port<void(const QString& path, bool closeOpenProject)> OpenNetworkFile{"core.OpenNetworkFile"};
  // A picture window opened on the file as OpenPicture(path, type, 0): type
  // 0 a plain picture (the command line), 2 a georeferenced one (a project's
  // pictures). True when a picture window shows the file; false when it was
  // found nowhere (said by no box) or could not be shown (said by the opening).
  Port<bool(const QString& path, int16_t type)> OpenPicture{"core.OpenPicture"};
  Port<void()> PutCursorAtMapCentre{"core.PutCursorAtMapCentre"};  // SetCursorPosition at the map centre
  Port<void()> StartGpsAndMulticast{"core.StartGpsAndMulticast"};
  Port<void()> ConnectAprsServer{"core.ConnectAprsServer"};
  Port<void()> LoadSignalColorFile{"core.LoadSignalColorFile"};  // LoadColorFile(ColorFile2, 1)
  // Runs the jobs of a job file and answers the exit status; start-up then
  // ends the program with it at once.
  Port<int(const QString& path)> RunBatchJobs{"core.RunBatchJobs"};
  // A save dialog made the chosen file's folder current: the names held
  // relative to the folder that was current (the map's and the pictures')
  // follow, so they name the same files from the new one.
  Port<void(const QString& fromFolder, const QString& toFolder)> CurrentFolderMoved{"core.CurrentFolderMoved"};
};

Ports& CorePorts();

}  // namespace core
