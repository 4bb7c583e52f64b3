/*
 * Opens, finds and swaps the world-map window, which is recognised by its caption alone.
 * ShowWorldMap either brings an open window forward and returns, or closes it and builds a new one
 * from the built-in picture or the file in the program folder. The mode it works on is a reference
 * into the program settings, so each change is kept there.
 */
#include "pictures/ui/worldmap.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>

#include "core/paths.h"
#include "core/programsettings.h"
#include "core/texts.h"
#include "core/ui/shell.h"
#include "geodesy/geodesystate.h"
#include "pictures/ui/frmPic.h"
#include "pictures/ui/picturebox.h"
#include "pictures/ui/windowservices.h"

namespace pictures {
namespace {

QImage BuiltInWorldMap() { return QImage(QStringLiteral(":/pictures/worldmap.png")); }

}  // namespace

QString WorldMapFile() {
  const QDir program(core::ProgramFolder());
  // The order is the preference: with both files present the bmp is taken.
  for (const char* name : {"wmap.bmp", "wmap.jpg"}) {
    const QString path = program.filePath(QString::fromLatin1(name));
    if (QFile::exists(path)) return path;
  }
  return QString();
}

frmPic* FindWorldMapWindow() {
  const QString title = core::TextState().WorldMapName;
  for (frmPic* window : PictureWindows())
    if (window->Caption() == title) return window;
  return nullptr;
}

void ShowWorldMap(bool swap) {
  const QString title = core::TextState().WorldMapName;
  int16_t& mode = core::ProgramSettings().WmapMode;
  if (frmPic* open = FindWorldMapWindow()) {
    if (!swap) {
      if (open->WindowState() == 1) open->SetWindowState(0);
      open->Frame()->show();
      open->Frame()->setFocus();
      open->setFocus();
      return;
    }
    // The other world map replaces this one.
    open->Frame()->close();
    // Frame() may be the window itself, which is then closed already; a separate frame leaves the
    // window to be closed here.
    if (open->Frame() != open) open->close();
  }
  // Mode 2 becomes 1 and any other value 2. Without a file the check below sets it back, so a swap
  // from 1 goes 1, 2, 1 and reopens the built-in map.
  if (swap) mode = mode == 2 ? 1 : 2;
  const QString file = WorldMapFile();
  core::Shell* shell = core::CurrentShell();
  if (QAction* item = shell ? shell->Item(QStringLiteral("mnuSwapWmap")) : nullptr) item->setEnabled(!file.isEmpty());
  if (file.isEmpty()) mode = 1;

  frmPic* window = nullptr;
  if (mode == 1) {
    window = OpenEmptyPicture(QString(), false);
    if (window) {
      window->Pic().filename = title;
      window->SetCaption(title);
      window->Pic().Source = title;
      // The corners run clockwise from the top left: 1 top left, 2 top right, 3 bottom right, 4
      // bottom left.
      window->Pic().lon1 = -180;
      window->Pic().lat1 = 90;
      window->Pic().lon2 = 180;
      window->Pic().lat2 = 90;
      window->Pic().lon3 = 180;
      window->Pic().lat3 = -90;
      window->Pic().lon4 = -180;
      window->Pic().lat4 = -90;
      window->Pic().Pictype = kMapPicture;
      window->Picture1->SetAutoSize(true);
      window->Picture1->SetPicture(BuiltInWorldMap());
      // Auto-size goes off before the empty picture is set below, so that the box keeps the map's
      // size.
      window->Picture1->SetAutoSize(false);
      window->PicSet();
      window->Picture1->SetPicture(QImage());
      window->PicCls();
      mode = 1;
    }
  } else {
    window = OpenPictureFile(file, kPlainPicture);
    // FindWorldMapWindow compares captions, so without this title the next call would not find the
    // window and would open a second one.
    if (window) window->SetCaption(title);
  }
  // The cursor cross drawn in the new window, the read-out refreshed.
  const geodesy::GeodesyStateRecord& cursor = geodesy::GeodesyState();
  if (shell) shell->SetCursorPosition(cursor.CursorLongitude, cursor.CursorLatitude, false);
}

}  // namespace pictures
