#pragma once
// What the save-files dialog lists and how it saves: the network file, the
// map file and every open picture but the world map, with the rows that
// need saving ticked; then the ticked files in order, a name asked for
// each that has no file yet, and the network file last.
#include <QString>

#include <functional>
#include <vector>

#include "pictures/pictureset.h"

namespace network {

struct SaveFileRow {
  QString path;                                  // row 0 network, 1 map, 2.. pictures
  bool ticked = false;
  pictures::Picture* picture = nullptr;          // picture rows only
};

// A path names an existing file: a file is found, and the path names no
// folder and has a file name (otherwise the user is asked for a name).
bool SaveFileExists(const QString& path);

// The rows: the network file always ticked; the map when it has no file or
// has changed; each picture (the world map left out) when saving it asks
// for a name: it has no file, or it is new and its file describes another
// frame. A picture saved over its own file is never ticked beforehand, so
// the project's base map is not overwritten unless the user ticks it. A
// name without a folder is looked for in the project's folder. When the grid
// only stands in for a map the project names and that could not be loaded
// (gridStandsInForMap), the map is not ticked: the blank grid is no map to
// keep, and written under the map's name it would be opened as the map.
std::vector<SaveFileRow> MakeSaveFileRows(const QString& projectFile, const QString& mapFile, bool mapChanged,
                                          const std::vector<pictures::Picture*>& pictures,
                                          bool gridStandsInForMap = false);

// What saving the rows does outside this logic.
struct SaveFileActions {
  // Names asked for: the network file (the CSV filter first when csvFirst),
  // the map file, a picture (SavePicMain); empty when cancelled.
  std::function<QString(const QString& initial, bool csvFirst)> AskNetworkFile;
  std::function<QString(const QString& initial)> AskMapFile;
  std::function<QString(pictures::Picture*, const QString& proposed)> SavePicMain;
  // The writers: SaveMapFile, SavePicGo, SaveNetworkFile (each true when
  // its file was written).
  std::function<bool(const QString&)> SaveMap;
  std::function<bool(pictures::Picture*, const QString&)> SavePicGo;
  std::function<bool(const QString&)> SaveNetwork;
  QString currentFolder;  // in front of a network path without a folder
};

// The network path without its file name's extension (D:\my.plans\net1.net
// gives D:\my.plans\net1; a folder's point is no extension).
QString WithoutExtension(const QString& path);

// Saves the ticked rows in order and then the network file. False when a
// file dialog was cancelled or the map or a picture could not be written
// (nothing after that row is saved, not even the network file), there is no
// network path or the network file was not written (its separator question
// cancelled, or the write failed): the caller's cancel, so that nothing
// closes over an unsaved project.
bool SaveProjectFiles(const std::vector<SaveFileRow>& rows, const SaveFileActions& actions);

}  // namespace network
