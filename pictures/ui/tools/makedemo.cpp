// Developer tool: makes the demo map picture kept in demo/. Cuts a map from
// an SRTM tile folder with the program's own extraction, draws its picture
// with the program's own map drawing (the maker's library of the program
// folder) and writes the map file and the picture with its companions.
// Run by scripts/make_demo.sh; not part of the programs.
//
//   zvmakedemo <program folder> <SRTM folder> <output stem> <lon> <lat> <size km> <pixels>
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>

#include "core/makerlib.h"
#include "core/programsettings.h"
#include "core/settings.h"
#include "core/texts.h"
#include "pictures/colorscales.h"
#include "pictures/picturefiles.h"
#include "pictures/ui/frmPic.h"
#include "pictures/ui/mapdrawing.h"
#include "pictures/ui/windowservices.h"
#include "terrain/extract/extract.h"
#include "terrain/internet/internetservers.h"
#include "terrain/mapfile.h"
#include "terrain/ports.h"
#include "terrain/terrainstate.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList a = app.arguments();
  if (a.size() != 8) {
    std::fprintf(stderr, "usage: zvmakedemo <program folder> <SRTM folder> <output stem> <lon> <lat> <size km> <pixels>\n");
    return 2;
  }
  QTemporaryDir settingsFolder;
  core::SetSettingsFilePath(settingsFolder.filePath(QStringLiteral("zvw.ini")));
  core::MakerLibrary::Instance().SetLibraryPathForTests(QDir(a[1]).filePath(QStringLiteral("libzvwdlx32.so")));
  core::LoadLanguage();
  core::ResolveProgramWords();
  terrain::InternetSettings().SRTMinternet = 2;  // local tiles only
  terrain::TerrainPorts().RebuildColorThresholds = [] { pictures::RebuildColorThresholds(); };
  terrain::TerrainPorts().DrawMapPicture = pictures::DrawExtractedMapPicture;

  const QString stem = a[3];
  terrain::TerrainStateRecord& t = terrain::TerrainState();
  t.MapFilePath = stem + QStringLiteral(".map");
  terrain::MapRecord& m = t.PendingMapRecord;
  m.CentreLongitude = a[4].toFloat();
  m.CentreLatitude = a[5].toFloat();
  m.SizeKm = a[6].toFloat();
  m.Mapmode = 5;
  m.con = 30;
  m.bri = 70;
  m.light = 335;
  m.c1 = 2;  // 100 m contour lines
  terrain::ExtractionRequest request;
  request.nx = request.ny = a[7].toInt();
  request.layerTypes[0] = terrain::kLayerSrtm;
  request.layerFolders[0] = a[2];
  if (terrain::RunMapExtraction(request) != terrain::ExtractionOutcome::kDone) {
    std::fprintf(stderr, "zvmakedemo: the extraction did not complete\n");
    return 1;
  }
  if (!terrain::SaveMapFile(t.MapFilePath)) {
    std::fprintf(stderr, "zvmakedemo: the map file was not written\n");
    return 1;
  }
  pictures::frmPic* picture = pictures::CurrentPicture();
  if (!picture || !picture->dib) {
    std::fprintf(stderr, "zvmakedemo: no map picture was drawn\n");
    return 1;
  }
  const QString image = stem + QStringLiteral(".bmp");
  // The picture with its companions, as File > Save picture writes it.
  pictures::SavePicture(pictures::PictureWindowDesk(), *picture, image, true);
  if (picture->PicIsNew) {
    std::fprintf(stderr, "zvmakedemo: the picture was not written\n");
    return 1;
  }
  std::printf("zvmakedemo: wrote %s and %s (%d x %d, %.0f to %.0f m)\n", qPrintable(t.MapFilePath), qPrintable(image),
              t.ElevationGrid.width(), t.ElevationGrid.height(), double(t.MapRecord.hmin), double(t.MapRecord.hmax));
  return 0;
}
