#include "network/project.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "core/paths.h"
#include "core/ports.h"
#include "core/tempfiles.h"
#include "core/guard.h"
#include "core/jobs.h"
#include "core/messages.h"
#include "core/programsettings.h"
#include "core/recentfiles.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/texts.h"
#include "geodesy/angles.h"
#include "geodesy/transforms.h"
#include "network/csvset.h"
#include "network/networkfile.h"
#include "network/networkmodel.h"
#include "network/networksettings.h"
#include "network/ports.h"
#include "network/savefiles.h"
#include "network/unitrenumber.h"
#include "pictures/picturefiles.h"
#include "pictures/pictureset.h"
#include "pictures/windowacts.h"
#include "terrain/landcover/landcoverclasses.h"
#include "terrain/mapfile.h"
#include "terrain/sampling.h"
#include "terrain/terrainstate.h"

namespace network {
namespace {

// "the set gives no network sizes ($Net): its network table %1 is missing or holds none"
const char kTextNoNetworkSizes[] =
    "0645062C0645064806390647002006270646062F062706320647200C0647062706CC00200634062806A90647002000280024004E00650074"
    "002900200631062700200646064506CC200C062F0647062F003A0020062C062F0648064400200634062806A90647002006220646060C0020"
    "00250031060C00200648062C0648062F00200646062F06270631062F002006CC0627002006270646062F062706320647200C062706CC0020"
    "062F06310020062206460020064606CC0633062A";

// "the map file %1 does not begin with this program's map file mark (5000.0): it is a map of an older format or another file, and the project opened without its map"
const char kTextMapOfAnotherFormat[] =
    "0641062706CC06440020064606420634064700200025003100200628062700200639064406270645062A00200641062706CC0644"
    "002006460642063406470020062706CC06460020062806310646062706450647002000280035003000300030002E003000290020"
    "0622063A0627063200200646064506CC200C06340648062F003A00200646064206340647200C062706CC00200628062700200642"
    "06270644062800200642062F06CC064506CC200C062A0631002006CC062700200641062706CC064406CC0020062F06CC06AF0631"
    "002006270633062A060C002006480020067E063106480698064700200628062F0648064600200646064206340647200C06270634"
    "002006280627063200200634062F";

// "these texts hold letters code page 1256 lacks, and the file has «?» in
// their place; a CSV set keeps them:"
const char kTextLettersLost[] =
    "062706CC064600200645062A0646200C064706270020062D06310641200C0647062706CC06CC0020062F062706310646062F002006A90647"
    "002006A9062F067E06CC062C0020003100320035003600200646062F06270631062F002006480020062F063100200641062706CC06440020"
    "062806470020062C062706CC002006220646200C06470627002000AB003F00BB00200630062E06CC0631064700200634062F061B00200645"
    "062C06450648063906470020004300530056002006220646200C064706270020063106270020064606AF06470020064506CC200C062F0627"
    "0631062F003A";
// "and %1 more" (texts beyond those listed)
const char kTextAndMore[] = "064800200025003100200645062A06460020062F06CC06AF0631";
// Texts named in the message; a net of 2,000 units named so would fill pages.
constexpr qsizetype kLostLettersListed = 20;
// "and %1 more values" (unusable values of a file beyond those listed)
const char kTextAndMoreValues[] = "0648002000250031002006450642062F062706310020062F06CC06AF0631";
// Unusable values of a file named in the message.
constexpr qsizetype kRepairedListed = 20;

// Stored texts of opening and saving.
const char16_t* const kTextSaved = u"002000A00630062E06CC0631064700200634062F0647002006270633062A";  // " has been saved"
const char16_t* const kTextCannotSave = u"0639062F064500200627064506A90627064600200630062E06CC063106470020";  // "cannot save "
const char16_t* const kTextFile = u"0641062706CC06440020";  // "the file "
// " is not a network file of this program, or it is damaged."
const char16_t* const kTextNotANetwork =
    u"00200641062706CC064400200634062806A906470020062706CC064600200628063106460627064506470020064606CC0633"
    u"062A002006CC062700200622063306CC06280020062F06CC062F0647002006270633062A002E";

// "the file begins with the map file's mark: it is a map file, not a network file"
const char16_t* const kTextMapFile =
    u"0641062706CC06440020062806270020064606340627064600200641062706CC06440020064606420634064700200622063A"
    u"062706320020064506CC200C06340648062F003A00200641062706CC064400200646064206340647002006270633062A060C"
    u"00200646064700200641062706CC064400200634062806A90647";
// "failure in loading " (before the map's name, as the open-map command says it)
const char16_t* const kTextMapLoadFailed = u"063406A90633062A0020062F06310020002006280627063106AF06300627063106CC0020";
// "the values below in file %1 were not usable and took their defaults:"
const char16_t* const kTextRepaired =
    u"06450642062F062706310647062706CC0020063206CC06310020062F063100200641062706CC064400200025003100200642062706280644"
    u"002006270633062A06410627062F06470020064606280648062F0646062F00200648002006450642062F062706310020067E06CC0634200C"
    u"0641063106360020062E0648062F002006310627002006AF06310641062A0646062F003A";

void Busy(bool on) {
  if (NetworkPorts().BusyPointer) NetworkPorts().BusyPointer(on);
}
void Pump() {
  if (NetworkPorts().PumpEvents) NetworkPorts().PumpEvents();
}
// The first open picture's window takes the focus.
void FocusFirstPicture() {
  core::RunGuarded([] {
    const std::vector<pictures::Picture*> all = pictures::Pictures().All();
    if (!all.empty()) pictures::WindowActs().Focus(*all.front());
  });
}

QString Title() {
  const QString t = core::TextState().ProgramTitle;
  return t.isEmpty() ? QStringLiteral("Zavrel") : t;
}

// What the current project holds besides the arrays, for a save or as the
// starting point of a CSV read.
NetworkFileContents CurrentContents(bool withModel) {
  const NetworkStateRecord& s = NetworkState();
  NetworkFileContents c;
  if (withModel) c.model = s;
  c.CoverageSettings = s.CoverageSettings;
  c.MapFileName = s.MapFileName;
  c.LinkStyleBytes = s.LinkStyleBytes;
  c.TwoRayMode = NetworkPorts().TwoRayMode ? NetworkPorts().TwoRayMode() : 0;
  c.RadioSysIndex = core::ProgramSettings().RadioSysIndex;
  c.LandHeightFileName = terrain::TerrainState().LandHeightFile;
  return c;
}

void SetProjectNames(const QString& projectFile) {
  NetworkStateRecord& s = NetworkState();
  s.ProjectFileName = projectFile;
  SetProjectDerivedNames(s);
  core::ProgramSettings().LastProject = s.ProjectFileName;
  core::SaveProgramSetting(QStringLiteral("LastProject"));
  QString recent = s.ProjectFileName;
  core::AddRecentFile(recent);
}

// Takes a completely read file into the program.
void Commit(NetworkFileContents& c, const QString& path, bool keepStudyValues) {
  NetworkStateRecord& s = NetworkState();
  static_cast<NetworkModel&>(s) = std::move(c.model);
  NotifyUnitsReplaced();
  s.CoverageSettings = c.CoverageSettings;
  if (!keepStudyValues && c.CoverageSettings.AreaColor > 0 && NetworkPorts().SetStudyPlotColor)
    NetworkPorts().SetStudyPlotColor(c.CoverageSettings.AreaColor);
  s.MapFileName = c.MapFileName;
  s.LinkStyleBytes = c.LinkStyleBytes;
  if (NetworkPorts().SetTwoRayMode) NetworkPorts().SetTwoRayMode(c.TwoRayMode);
  if (c.RadioSysIndexRead) core::ProgramSettings().RadioSysIndex = c.RadioSysIndex;
  SetProjectNames(path);
}

// The land-height file the project names, once the project's folder is the
// current one: a name relative to that folder (as a CSV set edited by hand
// gives it) is looked up there, not in the folder that was current before,
// where it found nothing or another project's file of the same name. A
// relative name is read again even when it is the name held, since it may
// name another folder's file now.
// A file with a row that holds no number (a hand-edited typo, or a file of
// another kind) is not taken: the message names it and those lines, and the
// clutter table and its file stay as they were, as the data options' Load
// leaves them. Read, each such part became 0 m or 0 % in silence, so the
// project's studies ran without that class's clutter.
// The last project, opened by start-up just after start-up refused the same
// file for the same lines, refuses it without saying it a second time. A
// project opened once start-up has ended says it: start-up's message stands
// for its own last project only, and a project the user opens later would
// otherwise go without its file in silence.
void TakeLandHeightFile(const NetworkFileContents& c) {
  terrain::TerrainStateRecord& t = terrain::TerrainState();
  const QString saidAtStart = std::exchange(t.LandHeightRefusalAtStart, QString());
  const bool startUpRuns = !core::StartupState().StartupFinished;
  const QString& name = c.LandHeightFileName;
  if (name.isEmpty() || !core::FileExists(name)) return;
  if (name == t.LandHeightFile && !QFileInfo(name).isRelative()) return;
  if (name.right(3).toLower() == QLatin1String("dat")) {
    const QStringList faults = terrain::LandHeightFileFaults(name);
    if (!faults.isEmpty()) {
      const QString message = terrain::LandHeightFileFaultMessage(
          QDir::toNativeSeparators(QFileInfo(core::FindFileNoCase(name)).absoluteFilePath()), faults);
      if (!startUpRuns || message != saidAtStart) core::ShowMessage(message, core::vbExclamation);
      return;
    }
  }
  t.LandHeightFile = name;
  core::RunGuarded([] { terrain::GetLandCoverHeight(-2); });
}

// The message of a file that could not be read as a project: the file named
// in plain words, the reader's detail (without the repeated name) below.
QString NotANetworkMessage(const QString& file, const QString& detail) {
  QString why = detail;
  if (why.startsWith(file)) {
    why = why.mid(file.size());
    // The separator after the name: ":", "," or the Arabic comma (U+060C) a CSV set's message puts there.
    while (!why.isEmpty() && (why.front() == QLatin1Char(':') || why.front() == QLatin1Char(',') ||
                              why.front() == QChar(0x060C) || why.front().isSpace()))
      why.remove(0, 1);
  }
  QString text = core::ResolveText(kTextFile) + file + core::ResolveText(kTextNotANetwork);
  if (!why.isEmpty()) text += QLatin1Char('\n') + why;
  return text;
}

// A map or picture named relative to the current folder (opening a project
// makes its folder the current one, and the demo names its own so; nothing
// else changes it), re-expressed relative to the folder of the file being
// written, so a project saved into another folder still finds them when it is
// opened. A name that is absolute (also another system's, with a drive
// letter), or that names no existing file from the current folder, is kept as
// it is.
QString RebasedName(const QString& name, const QString& fromFolder, const QString& toFolder) {
  const QString n = QString(name.trimmed()).replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (n.isEmpty() || fromFolder.isEmpty() || toFolder.isEmpty()) return name;
  if (!core::IsRelativeName(n)) return name;
  const QDir from(fromFolder), to(toFolder);
  if (QDir::cleanPath(from.absolutePath()) == QDir::cleanPath(to.absolutePath())) return name;
  const QString whole = core::FindFileNoCase(QDir::cleanPath(from.absoluteFilePath(n)));
  if (!QFileInfo::exists(whole)) return name;
  return to.relativeFilePath(whole);
}

// The name a saved project gives a map or picture: one in the folder the
// project is written into, or below it, named relative to that folder, so
// that a copy of the whole folder opens its own map and pictures (named as
// held, whole, the copy read and overwrote the originals it was copied
// from); any other name as RebasedName gives it. Symbolic links are
// followed, so a folder reached through one still holds its files.
QString SavedName(const QString& name, const QString& fromFolder, const QString& toFolder) {
  const QString n = QString(name.trimmed()).replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (n.isEmpty() || toFolder.isEmpty() || QFileInfo(n).isRelative()) return RebasedName(name, fromFolder, toFolder);
  const QString file = QFileInfo(core::FindFileNoCase(QDir::cleanPath(n))).canonicalFilePath();
  QString folder = QFileInfo(QDir(toFolder).absolutePath()).canonicalFilePath();
  if (file.isEmpty() || folder.isEmpty()) return name;
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  if (!file.startsWith(folder)) return name;
  return file.mid(folder.size());
}

void ScreenSize(int32_t* w, int32_t* h) {
  *w = 1280;
  *h = 800;
  if (NetworkPorts().ScreenSizePixels) NetworkPorts().ScreenSizePixels(w, h);
  if (*w <= 0) *w = 1280;
  if (*h <= 0) *h = 800;
}

}  // namespace

bool ProvisionalMapArea(float* lon, float* lat, float* size, int32_t screenWidth, int32_t screenHeight) {
  const NetworkStateRecord& s = NetworkState();
  double maxLat = -90, minLat = 90;
  std::vector<double> longitudes;
  for (int u = 1; u <= s.UnitCount; ++u) {
    const UnitRecord& r = s.Units[u];
    // Only 0, 0 is an unplaced unit; one on the equator or on the prime
    // meridian is framed like any other.
    if (r.Longitude == 0 && r.Latitude == 0) continue;
    longitudes.push_back(r.Longitude);
    maxLat = std::max<double>(maxLat, r.Latitude);
    minLat = std::min<double>(minLat, r.Latitude);
  }
  if (longitudes.empty()) return false;
  // The units' longitudes span the shorter way round (units both sides of
  // the 180 degree meridian), and the centre is brought back within 180
  // degrees.
  const geodesy::LongitudeSpan span = geodesy::ShorterLongitudeSpan(std::move(longitudes));
  const double maxLon = span.east, minLon = span.west;
  double centreLon = (maxLon + minLon) / 2;
  if (centreLon > 180) centreLon -= 360;
  *lon = static_cast<float>(centreLon);
  *lat = static_cast<float>((maxLat + minLat) / 2);
  const double lonSpan = (maxLon - minLon) * std::cos(*lat * 0.0174532925199433) * screenHeight / screenWidth;
  *size = static_cast<float>(120 * std::max(lonSpan, maxLat - minLat));
  return true;
}

void OpenNetworkFile(const QString& path, bool closeOpenProject) {
  core::JobControlSink sink;
  OpenNetworkFile(path, closeOpenProject, sink);
}

void OpenNetworkFile(const QString& path, bool closeOpenProject, core::JobSink& sink) {
  NetworkStateRecord& s = NetworkState();
  // A relative path (from the command line) is made whole against today's
  // current folder: the opening moves the current folder to the project's,
  // after which the same relative path would name another file.
  QString p = path.trimmed();
  if (!p.isEmpty() && QFileInfo(p).isRelative() && core::FileExists(p)) p = QFileInfo(p).absoluteFilePath();
  if (!core::FileExists(p) || p.size() < 5 || p.at(p.size() - 4) != QLatin1Char('.')) {
    // Nothing is opened. Over an open project (a recent file that has gone)
    // that project was not offered for saving, so its changes stay marked
    // for the save offer at exit.
    if (!closeOpenProject) s.NetworkChanged = 0;
    return;
  }
  Busy(true);
  Pump();
  const QString found = core::FindFileNoCase(p);
  const QString kind = p.right(3).toLower();
  // A project that is there but cannot be opened (another user's file, a
  // folder under the name) is said as such, naming it and why: it is no
  // damaged network file, and the user is not sent to repair one.
  if (kind == QLatin1String("net") || kind == QLatin1String("csv")) {
    QFile probe;
    QString why;
    if (!core::OpenRegularFile(probe, found, &why)) {
      core::ShowMessage(why, core::vbCritical);
      Busy(false);
      return;
    }
  }

  NetworkFileContents c;
  QString error;
  NetworkReadStatus status = NetworkReadStatus::kFailed;
  if (kind == QLatin1String("net")) {
    status = ReadNetworkFile(found, &c, &error);
    if (status == NetworkReadStatus::kMapFile)
      error = found + QStringLiteral(": ") + core::ResolveText(kTextMapFile);
  } else if (kind == QLatin1String("csv")) {
    c = CurrentContents(true);
    status = ReadCsvSet(found, &c, &error);
    // A set without its network's sizes (its network table file missing, as
    // when only some of its files were copied) would leave the open
    // project's network, or its unit rows written into that network, under
    // the set's name.
    if (status == NetworkReadStatus::kOk && !c.NetworkSizesRead) {
      status = NetworkReadStatus::kFailed;
      error = core::ResolveText(kTextNoNetworkSizes)
                  .arg(CsvTablePaths(found)[0]);
    }
  } else {
    // Neither a network file nor a CSV set: only the names change.
    if (closeOpenProject && NetworkPorts().CleanNet()) {
      Busy(false);
      return;
    }
    SetProjectNames(p);
    Pump();
    FocusFirstPicture();
    s.NetworkChanged = 0;
    Busy(false);
    return;
  }
  if (status != NetworkReadStatus::kOk) {
    core::ShowMessage(NotANetworkMessage(found, error), core::vbCritical);
    Busy(false);
    return;
  }
  // Only now is the open project offered for saving and closed.
  if (closeOpenProject) {
    Busy(false);
    if (NetworkPorts().CleanNet()) return;
    Busy(true);
  }

  Commit(c, p, false);
  if (!c.Repaired.isEmpty()) {
    // The first values are named; the others, in a large network hundreds,
    // are counted, so none goes unsaid.
    QStringList listed = c.Repaired.mid(0, kRepairedListed);
    const qsizetype more = c.Repaired.size() - listed.size() + c.RepairedUnlisted;
    if (more > 0) listed << core::ResolveText(kTextAndMoreValues).arg(more);
    core::ShowMessage(core::ResolveText(kTextRepaired).arg(found) + QLatin1Char('\n') + listed.join(QLatin1Char('\n')),
                      core::vbExclamation);
  }

  sink.Begin(3);
  int32_t screenW, screenH;
  ScreenSize(&screenW, &screenH);
  terrain::TerrainStateRecord& t = terrain::TerrainState();
  // The previous map (its save offered when the open project was closed) is
  // replaced by a blank grid, which stands in until the project's map is
  // loaded: it is no changed map of the user's, so a map file that cannot be
  // loaded is not offered for saving over with it.
  core::RunGuarded([&] {
    t.ElevationGrid.Resize(screenW, screenH);
    t.GridHoldsNoTerrain = false;
    t.MapModified = 0;
  });
  float lon, lat, size;
  if (ProvisionalMapArea(&lon, &lat, &size, screenW, screenH)) {
    t.MapRecord.CentreLongitude = lon;
    t.MapRecord.CentreLatitude = lat;
    t.MapRecord.SizeKm = size;
  } else {
    const core::ProgramSettingsRecord& settings = core::ProgramSettings();
    t.MapRecord.CentreLongitude = settings.HomeLon;
    t.MapRecord.CentreLatitude = settings.HomeLat;
    t.MapRecord.SizeKm = settings.HomeSize;
  }
  // The blank grid stands over the provisional area with no land cover of
  // its own, as a new project's does: the previous map's corners and land
  // cover (of the same size, the screen's) went on standing beside it when
  // this project's map could not be loaded, so a map picture drawn then lay
  // over the previous map's area and the studies read its land cover. A map
  // loaded replaces both.
  core::RunGuarded([&] { terrain::ComputeMapCorners(t.MapRecord); });
  core::RunGuarded([&] {
    if (t.UseLandCover != 0)
      t.LandCoverGrid.Resize(t.ElevationGrid.width(), t.ElevationGrid.height());
    else
      t.LandCoverGrid.Resize(1, 1);
  });
  core::RunGuarded([&] {
    const QString folder = core::FolderBehindLinks(found);
    QDir::setCurrent(folder.isEmpty() ? core::ProgramFolder() : folder);
  });
  TakeLandHeightFile(c);
  sink.Status(core::JobStatusText(3) + QLatin1Char(' ') + core::GetFileNamePart(s.MapFileName));
  // The project's map is the current map's name also when its file cannot be
  // loaded: the previous project's name would go on naming the map dialog,
  // the next map picture and save-map-as. A load that succeeds names the file
  // it found.
  t.MapFilePath = s.MapFileName;
  QString notAMap;
  bool mapLoaded = false;
  core::RunGuarded([&] { mapLoaded = terrain::LoadMapFile(s.MapFileName, sink, &notAMap); });
  // The blank grid standing in for a map named but not loaded holds no
  // terrain: links judged over it (ground at 0 m between the units' own
  // heights) were drawn as sound ones over the project's pictures.
  if (!mapLoaded && !s.MapFileName.trimmed().isEmpty()) t.GridHoldsNoTerrain = true;
  // The map load says nothing of a file without the map file's mark (the
  // open-map command reports it), so an old project whose map is of an older
  // format opened on the blank grid without a word.
  if (!notAMap.isEmpty())
    core::ShowMessage(core::ResolveText(kTextMapOfAnotherFormat)
                          .arg(QDir::toNativeSeparators(QFileInfo(notAMap).absoluteFilePath())),
                      core::vbExclamation);
  QStringList notLoaded;
  if (!mapLoaded && !s.MapFileName.trimmed().isEmpty()) notLoaded << core::GetFileNamePart(s.MapFileName);
  for (const QString& picture : c.Pictures) {
    sink.Begin(1);
    sink.Status(core::JobStatusText(1) + QLatin1Char(' ') + core::GetFileNamePart(picture));
    bool shown = false;
    if (!picture.trimmed().isEmpty() && core::CorePorts().OpenPicture)
      core::RunGuarded([&] { shown = core::CorePorts().OpenPicture(picture.trimmed(), geodesy::kQuadPicture); });
    if (!shown && !picture.trimmed().isEmpty()) notLoaded << core::GetFileNamePart(picture.trimmed());
  }
  if (NetworkPorts().RedrawNetwork)
    core::RunGuarded([] { NetworkPorts().RedrawNetwork(); });
  else if (!sink.Stopped())
    sink.End();
  Pump();
  // A map or a picture found nowhere is told by no box (a project from
  // another computer often finds its map elsewhere), but the status line,
  // which the end of the opening left saying "completed" over the blank
  // grid or without the picture, names each.
  if (!notLoaded.isEmpty())
    core::SetStatusText(core::ResolveText(kTextMapLoadFailed) + notLoaded.join(QStringLiteral("\u060C ")));
  FocusFirstPicture();
  s.NetworkChanged = 0;
  Busy(false);
}

void RebaseHeldNames(const QString& fromFolder, const QString& toFolder) {
  NetworkStateRecord& s = NetworkState();
  s.MapFileName = RebasedName(s.MapFileName, fromFolder, toFolder);
  terrain::TerrainStateRecord& t = terrain::TerrainState();
  t.MapFilePath = RebasedName(t.MapFilePath, fromFolder, toFolder);
  t.LandHeightFile = RebasedName(t.LandHeightFile, fromFolder, toFolder);
  for (pictures::Picture* p : pictures::Pictures().All())
    if (!pictures::IsWorldMap(*p)) p->filename = RebasedName(p->filename, fromFolder, toFolder);
}

bool SaveNetworkFile(const QString& path) {
  NetworkStateRecord& s = NetworkState();
  const QString ending = path.right(4).toLower();
  QString error;
  bool done = false;
  NetworkFileContents c = CurrentContents(true);
  // The open pictures in the order they were opened, the world map left out.
  // Relative names follow the project into the folder it is saved in, and
  // names of files in that folder become relative to it. The
  // names held stay as they are: they are relative to the current folder,
  // which saving does not change, and the pictures are read and written by
  // them.
  const QString fromFolder = QDir::currentPath();
  QString toFolder = core::FolderBehindLinks(path);
  if (toFolder.isEmpty()) toFolder = fromFolder;
  for (const pictures::Picture* p : pictures::Pictures().All())
    if (!pictures::IsWorldMap(*p)) c.Pictures << SavedName(p->filename, fromFolder, toFolder);
  c.MapFileName = SavedName(c.MapFileName, fromFolder, toFolder);
  // A land-height file named relative to the current folder (the project's
  // own, where it was opened) is named from the folder saved into: kept as
  // it was, a copy saved elsewhere looked for it beside itself and had none.
  c.LandHeightFileName = RebasedName(c.LandHeightFileName, fromFolder, toFolder);
  if (ending == QLatin1String(".net")) {
    Busy(true);
    Pump();
    // A text longer than its 16-bit length can give would be written cut:
    // the save is refused naming it, the file saved before kept whole.
    error = OverlongCountedText(c);
    if (error.isEmpty()) done = core::WriteFileAtomically(path, EncodeNetworkFile(c), &error);
    if (done) s.ProjectFileName = path;
    // The file's fixed code page fields write '?' for a letter the code page
    // lacks: the save goes on (the names in memory stay as typed), and the
    // names the file could not keep are said once, with the file.
    const QStringList lacking = done ? TextsTheCodePageLacks(c) : QStringList();
    if (!lacking.isEmpty()) {
      QStringList listed = lacking.mid(0, kLostLettersListed);
      if (lacking.size() > listed.size())
        listed << core::ResolveText(kTextAndMore).arg(lacking.size() - listed.size());
      core::ShowMessage(QDir::toNativeSeparators(path) + QStringLiteral("\r\n") + core::ResolveText(kTextLettersLost) +
                            QStringLiteral("\r\n") + listed.join(QStringLiteral("\r\n")),
                        core::vbExclamation);
    }
  } else if (ending == QLatin1String(".csv")) {
    QString separator = NetworkPorts().AskCsvSeparator
                            ? NetworkPorts().AskCsvSeparator()
                            : NetworkSetting("NetSaveType");
    if (separator.isEmpty()) return false;
    Busy(true);
    Pump();
    // Through a link to the index, the set is written where the index is,
    // its tables beside it.
    done = WriteCsvSet(c, core::FileBehindLinks(path), separator == QLatin1String(";") ? u';' : u',', Title(), &error);
    if (done) s.ProjectFileName = path.left(path.size() - 4) + QStringLiteral(".csv");
  }
  if (done) {
    core::ProgramSettings().LastProject = s.ProjectFileName;
    core::SaveProgramSetting(QStringLiteral("LastProject"));
    SetProjectDerivedNames(s);
  }
  if (!error.isEmpty()) core::ShowMessage(error, core::vbCritical);
  Busy(false);
  if (done) {
    s.NetworkChanged = 0;
    QString recent = s.ProjectFileName;
    core::AddRecentFile(recent);
    core::SetStatusText(core::GetFileNamePart(s.ProjectFileName) + core::ResolveText(kTextSaved));
  } else {
    core::ShowMessage(core::ResolveText(kTextCannotSave) + path, core::vbExclamation);
  }
  return done;
}

}  // namespace network
