#include "network/savefiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "core/guard.h"
#include "core/paths.h"
#include "pictures/companions.h"
#include "pictures/imagelib.h"
#include "pictures/picturefiles.h"

namespace network {
namespace {

// Whether the picture's frame is the one its file describes (the corners of
// the description beside it); true when nothing says otherwise. A map drawn
// anew of another area into the window of a saved picture is a new picture:
// its file is not the place to save it. Nor is a file with no description
// beside it for a picture that holds a frame (a georeference typed on a plain
// scan whose description could not be written): the frame is in no file,
// unless a corner file beside the picture gives it.
bool FrameMatchesFile(const pictures::PictureRecord& p, const QString& path) {
  const QString base = pictures::PictureBaseName(path);
  const float corners[8] = {p.lon1, p.lat1, p.lon2, p.lat2, p.lon3, p.lat3, p.lon4, p.lat4};
  const QString description = core::FindFileNoCase(base + QStringLiteral("dat"));
  QFile f(description);
  if (!core::OpenRegularFile(f)) {
    if (QFileInfo::exists(description)) return true;
    const bool framed = std::any_of(std::begin(corners), std::end(corners), [](float c) { return c != 0; });
    return !framed || QFileInfo(core::FindFileNoCase(base + QStringLiteral("adr"))).isFile();
  }
  const pictures::PictureDescription d = pictures::DecodeDescriptionFile(f.read(1 << 16));
  if (!d.hasSource) return true;
  for (int i = 0; i < 8; ++i)
    if (!(std::fabs(corners[i] - d.corners[size_t(i)]) <= 1e-4f)) return false;
  return true;
}

}  // namespace

bool SaveFileExists(const QString& path) {
  if (core::GetFileNamePart(path).isEmpty() || !core::FileExists(path)) return false;
  return !QFileInfo(core::FindFileNoCase(core::Normalise(path.trimmed()))).isDir();
}

std::vector<SaveFileRow> MakeSaveFileRows(const QString& projectFile, const QString& mapFile, bool mapChanged,
                                          const std::vector<pictures::Picture*>& pictures, bool gridStandsInForMap) {
  // A name without a folder is looked for where saving will put it: in the
  // project file's folder.
  const QString projectFolder = core::FolderBehindLinks(projectFile);
  auto exists = [&](const QString& path) {
    const QString p = core::GetFolderPart(path).isEmpty() ? projectFolder + path.trimmed() : path;
    return core::FileExists(p);
  };
  std::vector<SaveFileRow> rows;
  rows.push_back({projectFile, true, nullptr});
  rows.push_back({mapFile, !gridStandsInForMap && (mapChanged || !exists(mapFile)), nullptr});
  for (pictures::Picture* w : pictures) {
    if (!w || pictures::IsWorldMap(*w)) continue;
    const pictures::PictureRecord& p = *w;
    // A picture whose file exists (the project's base map among them) is
    // not ticked even when painted on or drawn anew: saving it would write
    // over that file unasked. Ticked are the pictures saving asks a name
    // for: those without a file and those whose file describes another frame.
    const QString file = core::GetFolderPart(p.filename).isEmpty() ? projectFolder + p.filename.trimmed() : p.filename;
    const bool ticked = !exists(p.filename) || (p.PicIsNew && !FrameMatchesFile(p, file));
    rows.push_back({p.filename, ticked, w});
  }
  return rows;
}

QString WithoutExtension(const QString& path) {
  const QString name = core::GetFileNamePart(path);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot < 0) return path.trimmed();
  return core::GetFolderPart(path) + name.left(dot);
}

bool SaveProjectFiles(const std::vector<SaveFileRow>& rows, const SaveFileActions& a) {
  if (rows.empty()) return false;
  // The rows' relative names with a folder part name files from the folder
  // current when they were listed; a file dialog makes the chosen file's
  // folder current, and they are then re-expressed from there (the names
  // held follow the dialog's move themselves).
  const QString namesFolder = QDir::currentPath();
  auto follow = [&](const QString& name) {
    const QString now = QDir::currentPath();
    const QString n = core::Normalise(name);
    if (now == namesFolder || !core::IsRelativeName(n)) return name;
    return QDir(now).relativeFilePath(QDir(namesFolder).absoluteFilePath(n));
  };
  QString networkPath = rows[0].path.trimmed();
  if (core::GetFolderPart(networkPath).isEmpty() && !networkPath.isEmpty())
    networkPath = QDir::toNativeSeparators(a.currentFolder) + QDir::separator() + networkPath;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i].ticked) continue;
    QString f = rows[i].path.trimmed();
    if (core::GetFolderPart(f).isEmpty()) f = core::FolderBehindLinks(networkPath) + f;
    else f = follow(f);
    const bool exists = SaveFileExists(f);
    if (i == 0) {
      if (!exists) {
        const QString name = core::GetFileNamePart(f);
        const bool csv = name.section(QLatin1Char('.'), -1).compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0 &&
                         name.contains(QLatin1Char('.'));
        core::RunGuarded([&] { f = a.AskNetworkFile ? a.AskNetworkFile(WithoutExtension(f), csv) : QString(); });
        if (!f.isEmpty()) networkPath = f;
      }
    } else if (i == 1) {
      if (!exists) {
        core::RunGuarded([&] { f = a.AskMapFile ? a.AskMapFile(f) : QString(); });
      }
      if (!f.isEmpty() && a.SaveMap) {
        // A map that was not written (its message said why) stops like a
        // cancel: going on would close the program or the project over it.
        bool written = false;
        core::RunGuarded([&] { written = a.SaveMap(f); });
        if (!written) return false;
      }
    } else {
      const bool sameFrame = !rows[i].picture || FrameMatchesFile(*rows[i].picture, f);
      if (!exists || !sameFrame) {
        core::RunGuarded([&] { f = a.SavePicMain ? a.SavePicMain(rows[i].picture, f) : QString(); });
      }
      if (!f.isEmpty() && a.SavePicGo) {
        bool written = false;  // a picture not written stops like the map
        core::RunGuarded([&] { written = a.SavePicGo(rows[i].picture, f); });
        if (!written) return false;
      }
    }
    if (f.isEmpty()) return false;
  }
  if (networkPath.isEmpty()) return false;
  bool written = false;
  if (a.SaveNetwork) core::RunGuarded([&] { written = a.SaveNetwork(networkPath); });
  return written;
}

}  // namespace network
