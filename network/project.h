#pragma once
// Opening and saving a project: the binary network file or the CSV set,
// then the map, the project's pictures and the network drawing.
#include <QString>

#include <cstdint>

#include "core/jobsink.h"

namespace network {

// Opens a project (".net" or the index file of a CSV set). The file is read
// into a new model first; only a complete read replaces the project, its
// names, the setting LastProject and the recent-file list, and then loads
// its map and pictures. A failed or refused read leaves everything as it was
// and says why, naming the file. With closeOpenProject, the open project is
// offered for saving and its windows closed (the main window's CleanNet)
// only after the complete read, just before the new project replaces it; a
// cancel there keeps the open project. The opening is job kind 3 on the
// sink (the map file's load ends it), each picture job kind 1.
void OpenNetworkFile(const QString& path, bool closeOpenProject, core::JobSink& sink);
// The same on the program's job control (JobControlSink), as the windows
// and start-up open a project.
void OpenNetworkFile(const QString& path, bool closeOpenProject = false);

// Saves the project as a ".net" file or a ".csv" set (after asking for the
// separator); every file goes through a temporary file and a rename. True
// when it was written; false when the separator question was cancelled, the
// ending is neither or the write failed (said in a message).
bool SaveNetworkFile(const QString& path);

// The map and picture names held relative to fromFolder (the current folder
// before a save dialog made the chosen file's folder current) re-expressed
// relative to toFolder, so that they name the same files from there; names
// that are absolute or name no existing file from fromFolder stay as they are.
void RebaseHeldNames(const QString& fromFolder, const QString& toFolder);

// The provisional map area around the placed units (centre and size in km)
// for a screen of the given pixels; false when no unit is placed.
bool ProvisionalMapArea(float* centreLongitude, float* centreLatitude, float* sizeKm, int32_t screenWidth,
                        int32_t screenHeight);

}  // namespace network
