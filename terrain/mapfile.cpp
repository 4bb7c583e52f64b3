#include "terrain/mapfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <new>

#include "core/guard.h"
#include "core/paths.h"
#include "core/programsettings.h"
#include "core/tempfiles.h"
#include "core/jobs.h"
#include "core/messages.h"
#include "core/texts.h"
#include "terrain/formats/bytes.h"
#include "terrain/landcover/landcover.h"
#include "terrain/maphistory.h"
#include "terrain/ports.h"

namespace terrain {
namespace {

// Stored texts of the map file procedures.
const char* const kTextSaved = "002000A00630062E06CC0631064700200634062F0647002006270633062A";  // "  has been saved"
// Why a map file is refused or not saved; each message is followed by the file on its own line.
// "the file is too short to be a map file"
const char kTextTooShort[] =
    "0641062706CC0644002006280631062706CC002006CC06A900200641062706CC0644002006460642063406470020062806CC063400200627"
    "06320020062D062F002006A90648062A06270647002006270633062A";
// "the file ends inside the map header (%1 bytes)"
const char kTextHeaderCut[] =
    "0641062706CC06440020062F06310020064506CC062706460647002006330631062206CC0646062F002006460642063406470020062A0645"
    "062706450020064506CC200C06340648062F002000280025003100200628062706CC062A0029";
// "invalid map size %1 x %2"
const char kTextBadSize[] =
    "06270646062F0627063206470020064606420634064700200646062706450639062A06280631002006270633062A003A0020002500310020"
    "0078002000250032";
// "the file is truncated: a %1 x %2 map needs %3 bytes, the file has %4"
const char kTextGridCut[] =
    "0641062706CC064400200646062706420635002006270633062A003A00200646064206340647002000250031002000780020002500320020"
    "0628064700200025003300200628062706CC062A0020064606CC062706320020062F06270631062F0020064800200641062706CC06440020"
    "0025003400200628062706CC062A0020062F06270631062F";
// "invalid value in the field %1"
const char kTextBadField[] =
    "06450642062F0627063100200646062706450639062A062806310020062F06310020064106CC0644062F002000250031";
// "not enough memory for a %1 x %2 map"
const char kTextNoMemory[] =
    "062D0627064106380647002006280631062706CC0020064606420634064700200025003100200078002000250032002006A90627064106CC"
    "0020064606CC0633062A";
// "read error in the elevation grid: %1"
const char kTextGridReadError[] =
    "062E0637062706CC0020062E064806270646062F06460020062F063100200634062806A90647002006270631062A064106270639003A0020"
    "00250031";
// "the land-cover part is truncated: it needs %1 bytes, %2 are left"
const char kTextLandCoverCut[] =
    "0628062E06340020067E06480634063400200632064506CC064600200646062706420635002006270633062A003A00200628064700200025"
    "003100200628062706CC062A0020064606CC062706320020062F06270631062F0020064800200025003200200628062706CC062A00200645"
    "06270646062F0647002006270633062A";
// "not enough memory for the land cover"
const char kTextLandCoverNoMemory[] =
    "062D0627064106380647002006280631062706CC0020067E06480634063400200632064506CC0646002006A90627064106CC0020064606CC"
    "0633062A";
// "read error in the land cover: %1"
const char kTextLandCoverReadError[] =
    "062E0637062706CC0020062E064806270646062F06460020062F06310020067E06480634063400200632064506CC0646003A002000250031";
// "the map has no elevation grid to save"
const char kTextNothingToSave[] =
    "064606420634064700200634062806A90647002006270631062A06410627063906CC002006280631062706CC00200630062E06CC06310647"
    "00200646062F06270631062F";
// "not enough memory to save the map"
const char kTextSaveNoMemory[] =
    "062D0627064106380647002006280631062706CC00200630062E06CC0631064700200646064206340647002006A90627064106CC00200646"
    "06CC0633062A";
// "the map could not be saved"
const char kTextNotSaved[] =
    "064606420634064700200630062E06CC06310647002006460634062F";

constexpr int64_t kRecordBytes = 50;
constexpr int64_t kCornerBytes = 34;

void EncodeRecord(QByteArray& b, const MapRecord& r) {
  using namespace bytes;
  PutLEFloat(b, r.CentreLongitude);
  PutLEFloat(b, r.CentreLatitude);
  PutLEFloat(b, r.SizeKm);
  PutLE16(b, r.Mapmode);
  PutLEFloat(b, r.con);
  PutLEFloat(b, r.bri);
  PutLEFloat(b, r.minx);
  PutLEFloat(b, r.maxx);
  PutLEFloat(b, r.light);
  PutByte(b, r.c1);
  PutByte(b, r.adjust);
  PutLEFloat(b, r.hmin);
  PutLEFloat(b, r.hmax);
  PutLEFloat(b, r.hmoy);
  PutByte(b, r.Reserved1);
  PutByte(b, static_cast<uint8_t>(r.Reserved2));
}

MapRecord DecodeRecord(const char* p) {
  using namespace bytes;
  MapRecord r;
  r.CentreLongitude = LEFloat(p + 0);
  r.CentreLatitude = LEFloat(p + 4);
  r.SizeKm = LEFloat(p + 8);
  r.Mapmode = LE16(p + 12);
  r.con = LEFloat(p + 14);
  r.bri = LEFloat(p + 18);
  r.minx = LEFloat(p + 22);
  r.maxx = LEFloat(p + 26);
  r.light = LEFloat(p + 30);
  r.c1 = static_cast<uint8_t>(p[34]);
  r.adjust = static_cast<uint8_t>(p[35]);
  r.hmin = LEFloat(p + 36);
  r.hmax = LEFloat(p + 40);
  r.hmoy = LEFloat(p + 44);
  r.Reserved1 = static_cast<uint8_t>(p[48]);
  r.Reserved2 = p[49];
  return r;
}

void EncodeCorners(QByteArray& b, const MapCorners& c) {
  for (float v : c.Lon) bytes::PutLEFloat(b, v);
  for (float v : c.Lat) bytes::PutLEFloat(b, v);
  bytes::PutLE16(b, c.city);
}

MapCorners DecodeCorners(const char* p) {
  MapCorners c;
  for (int i = 0; i < 4; ++i) c.Lon[i] = bytes::LEFloat(p + 4 * i);
  for (int i = 0; i < 4; ++i) c.Lat[i] = bytes::LEFloat(p + 16 + 4 * i);
  c.city = bytes::LE16(p + 32);
  return c;
}

bool ReadExactly(QFile& f, char* into, int64_t n) {
  int64_t done = 0;
  while (done < n) {
    const qint64 got = f.read(into + done, n - done);
    if (got <= 0) return false;
    done += got;
  }
  return true;
}

QString Text(const char* hex) { return core::ResolveText(hex); }

// A reason and the file it concerns, named once.
QString MessageNaming(const QString& reason, const QString& path) {
  return reason + QLatin1Char('\n') + QDir::toNativeSeparators(path);
}

bool SizesSane(int64_t nx, int64_t ny) {
  return nx > 0 && ny > 0 && nx <= kMaxMapDimension && ny <= kMaxMapDimension && nx * ny <= kMaxMapCells;
}

// Strips surrounding double quotes (the last, then the first) and blanks.
QString CleanPath(const QString& path) {
  QString p = path;
  if (p.endsWith(QLatin1Char('"'))) p.chop(1);
  if (p.startsWith(QLatin1Char('"'))) p.remove(0, 1);
  return p.trimmed();
}

}  // namespace

QString MapGeometryFault(const MapRecord& r, const MapCorners& c, int64_t nx, int64_t ny) {
  const auto bad = [](const QString& name, double v) {
    return Text(kTextBadField).arg(name + QStringLiteral(": ") + QString::number(v, 'g', 9));
  };
  if (nx < 1 || nx > kMaxMapDimension) return bad(QStringLiteral("nx"), double(nx));
  if (ny < 1 || ny > kMaxMapDimension || nx * ny > kMaxMapCells) return bad(QStringLiteral("ny"), double(ny));
  const auto within = [](float v, float most) { return std::isfinite(v) && std::fabs(v) <= most; };
  if (!within(r.CentreLongitude, kMaxMapLongitude)) return bad(QStringLiteral("CentreLongitude"), r.CentreLongitude);
  if (!within(r.CentreLatitude, 90)) return bad(QStringLiteral("CentreLatitude"), r.CentreLatitude);
  if (!within(r.SizeKm, kMaxMapSizeKm) || r.SizeKm < 0) return bad(QStringLiteral("SizeKm"), r.SizeKm);
  for (int i = 0; i < 4; ++i) {
    if (!within(c.Lon[i], kMaxMapLongitude)) return bad(QStringLiteral("Lon(%1)").arg(i), c.Lon[i]);
    // A map near a pole may reach beyond it: the readers start at the last tile row.
    if (!within(c.Lat[i], 180)) return bad(QStringLiteral("Lat(%1)").arg(i), c.Lat[i]);
  }
  // East of west by at most the whole earth.
  if (!(c.Lon[2] - c.Lon[0] <= 360)) return bad(QStringLiteral("Lon(2)"), c.Lon[2]);
  return {};
}

bool HasMapFileMagic(const QByteArray& head) {
  return head.size() >= 4 && bytes::LEU32(head.constData()) == kMapFileMagic;
}

MapReadStatus ReadMapFile(const QString& path, MapFileContents* out, QString* error) {
  auto fail = [&](const QString& what) {
    if (error) *error = MessageNaming(what, path);
    return MapReadStatus::kFailed;
  };
  QFile f;
  QString why;
  // The opening's own reason names the file already.
  if (!core::OpenRegularFile(f, path, &why)) {
    if (error) *error = why;
    return MapReadStatus::kFailed;
  }
  const int64_t length = f.size();
  char head[kMapHeaderBytes];
  if (length < 4 || !ReadExactly(f, head, 4)) return fail(Text(kTextTooShort));
  if (bytes::LEU32(head) != kMapFileMagic) return MapReadStatus::kWrongMagic;
  if (length < kMapHeaderBytes || !ReadExactly(f, head + 4, kMapHeaderBytes - 4))
    return fail(Text(kTextHeaderCut).arg(length));
  const int64_t nx = bytes::LE32(head + 4);
  const int64_t ny = bytes::LE32(head + 8);
  if (!SizesSane(nx, ny)) {
    QString what = Text(kTextBadSize).arg(nx).arg(ny);
    if (nx > kMaxMapDimension || ny > kMaxMapDimension) what += QStringLiteral(" > %1").arg(kMaxMapDimension);
    return fail(what);
  }
  const int64_t gridBytes = 2 * nx * ny;
  if (length < kMapHeaderBytes + gridBytes)
    return fail(Text(kTextGridCut)
                    .arg(nx)
                    .arg(ny)
                    .arg(kMapHeaderBytes + gridBytes)
                    .arg(length));

  MapFileContents c;
  c.record = DecodeRecord(head + 12);
  c.corners = DecodeCorners(head + 12 + kRecordBytes);
  const QString badGeometry = MapGeometryFault(c.record, c.corners, nx, ny);
  if (!badGeometry.isEmpty()) return fail(badGeometry);
  try {
    c.grid.Resize(static_cast<int32_t>(nx), static_cast<int32_t>(ny));
  } catch (const std::bad_alloc&) {
    return fail(Text(kTextNoMemory).arg(nx).arg(ny));
  }
  if (!ReadExactly(f, reinterpret_cast<char*>(c.grid.data()), gridBytes))
    return fail(Text(kTextGridReadError).arg(f.errorString()));
#if Q_BYTE_ORDER == Q_BIG_ENDIAN
  for (size_t i = 0; i < c.grid.size(); ++i) c.grid.data()[i] = qFromLittleEndian(c.grid.data()[i]);
#endif

  // The land-cover part is optional: a file may end right after the grid.
  char lcHead[8];
  const int64_t lcStart = kMapHeaderBytes + gridBytes;
  if (length >= lcStart + 8 && ReadExactly(f, lcHead, 8)) {
    c.landCoverWidth = bytes::LE32(lcHead);
    c.landCoverHeight = bytes::LE32(lcHead + 4);
    if (c.landCoverWidth == nx && c.landCoverHeight == ny) {
      const int64_t lcBytes = nx * ny;
      if (length < lcStart + 8 + lcBytes)
        return fail(Text(kTextLandCoverCut)
                        .arg(lcBytes)
                        .arg(length - lcStart - 8));
      try {
        c.landCover.Resize(static_cast<int32_t>(nx), static_cast<int32_t>(ny));
      } catch (const std::bad_alloc&) {
        return fail(Text(kTextLandCoverNoMemory));
      }
      if (!ReadExactly(f, reinterpret_cast<char*>(c.landCover.data()), lcBytes))
        return fail(Text(kTextLandCoverReadError).arg(f.errorString()));
      c.landCoverRead = true;
    }
  }
  *out = std::move(c);
  return MapReadStatus::kOk;
}

QByteArray EncodeMapFile(const MapRecord& record, const MapCorners& corners, const ElevationGrid& grid,
                         const LandCoverGrid& landCover) {
  QByteArray b;
  b.reserve(static_cast<qsizetype>(kMapHeaderBytes + 2 * grid.size() + 8 + landCover.size()));
  bytes::PutLE32(b, static_cast<int32_t>(kMapFileMagic));
  bytes::PutLE32(b, grid.width());
  bytes::PutLE32(b, grid.height());
  EncodeRecord(b, record);
  EncodeCorners(b, corners);
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
  b.append(reinterpret_cast<const char*>(grid.data()), static_cast<qsizetype>(2 * grid.size()));
#else
  for (size_t i = 0; i < grid.size(); ++i) bytes::PutLE16(b, grid.data()[i]);
#endif
  bytes::PutLE32(b, landCover.width());
  bytes::PutLE32(b, landCover.height());
  b.append(reinterpret_cast<const char*>(landCover.data()), static_cast<qsizetype>(landCover.size()));
  return b;
}

bool LoadMapFile(const QString& path, core::JobSink& sink, QString* notAMapFile) {
  QString p = CleanPath(path);
  if (!p.toLower().endsWith(QLatin1String("map"))) return false;

  TerrainStateRecord& s = TerrainState();
  bool result = false;
  bool landCoverRead = false;
  int64_t outsideTable = 0;

  // Find the file: as given, then in the folder of the current network file,
  // then in the program folder (names matched without regard to case).
  QString found;
  // The name the project knows the map by once it is loaded: as given when
  // the file is found so; the file found beside the project or in the program
  // folder otherwise (a project from another computer names its map with
  // that computer's folder, "C:\Maps\demo.map", which names no file here).
  QString named = path;
  if (core::FileExists(p)) {
    found = core::FindFileNoCase(p);
  } else {
    const QString name = core::GetFileNamePart(p);
    const QString lastProject = core::ProgramSettings().LastProject;
    const QString inProject = core::GetFolderPart(lastProject) + name;
    const QString inProgram = core::ProgramFolder() + QLatin1Char('/') + name;
    if (!lastProject.isEmpty() && core::FileExists(inProject))
      found = core::FindFileNoCase(inProject);
    else if (core::FileExists(inProgram))
      found = core::FindFileNoCase(inProgram);
    if (!found.isEmpty()) named = found;
  }

  if (!found.isEmpty()) {
    MapFileContents contents;
    QString error;
    switch (ReadMapFile(found, &contents, &error)) {
      case MapReadStatus::kWrongMagic:
        if (notAMapFile) *notAMapFile = found;
        sink.GoOn();
        break;
      case MapReadStatus::kFailed:
        sink.Message(error, core::vbCritical);
        break;
      case MapReadStatus::kOk:
        // Commit only now that the whole file has been read.
        s.MapRecord = contents.record;
        s.MapCorners = contents.corners;
        s.ElevationGrid.swap(contents.grid);
        s.GridHoldsNoTerrain = false;
        if (contents.landCoverRead) {
          // A file written from a land-cover source of another
          // classification holds its bytes above 15: no class, as the
          // land-cover load holds them, and the file is named below.
          // Kept, they showed no class name and the exported profile
          // printed them beside class 15's clutter.
          outsideTable = HoldClassesOutsideTableAsNoClass(contents.landCover);
          s.LandCoverGrid.swap(contents.landCover);
          landCoverRead = true;
        } else if (s.LandCoverGrid.SameSize(s.ElevationGrid.width(), s.ElevationGrid.height())) {
          // A file without land cover of its own (one written before the
          // land-cover part, or with a part of another size) does not take
          // the previous map's: of the same size, it would pass for this
          // map's. The single cell is no land cover, as a new project's
          // without it; with land cover on it is rebuilt below.
          s.LandCoverGrid.Resize(1, 1);
          s.LandCoverGrid.Fill(0);
        }
        s.MapFilePath = found;
        result = true;
        UpdateMapHistory(0);
        sink.GoOn();
        break;
    }
  }

  TerrainPorts().RebuildColorThresholds();
  sink.End();
  if (outsideTable > 0) sink.Message(ClassesOutsideTableMessage(QDir::toNativeSeparators(found)), core::vbExclamation);
  if (result && s.UseLandCover != 0 && !landCoverRead) LoadLandCover(sink);
  // A failed load leaves the model as it was, so it still differs from its
  // file exactly as much as before.
  if (result) s.MapModified = 0;
  if (result) core::RunGuarded([&] { TerrainPorts().MapFileNamed(named); });
  return result;
}

bool SaveMapFile(const QString& path) {
  TerrainStateRecord& s = TerrainState();
  if (s.ElevationGrid.empty()) {
    core::ShowMessage(MessageNaming(Text(kTextNothingToSave), path), core::vbCritical);
    return false;
  }
  QByteArray bytes;
  try {
    bytes = EncodeMapFile(s.MapRecord, s.MapCorners, s.ElevationGrid, s.LandCoverGrid);
  } catch (const std::bad_alloc&) {
    core::ShowMessage(MessageNaming(Text(kTextSaveNoMemory), path), core::vbCritical);
    return false;
  }
  QString error;
  if (!core::WriteFileAtomically(path, bytes, &error)) {
    // The error names the file and the system's reason.
    core::ShowMessage(Text(kTextNotSaved) + QLatin1Char('\n') + error, core::vbCritical);
    return false;
  }
  s.MapFilePath = path;
  s.MapModified = 0;
  core::RunGuarded([&] { TerrainPorts().MapFileNamed(path); });
  core::SetStatusText(core::GetFileNamePart(path) + core::ResolveText(kTextSaved));
  return true;
}

bool FillGridNoData(int16_t value, core::JobSink& sink) {
  ElevationGrid& g = TerrainState().ElevationGrid;
  sink.Begin(4);  // "statistical display of the map ..."
  bool result = false;
  if (!g.empty()) {
    const int32_t lastX = g.LastX();
    const int32_t lastY = g.LastY();
    for (int32_t x = 0; x <= lastX; ++x) {
      for (int32_t y = 0; y <= lastY; ++y) g.At(x, y) = value;
      if (x % 8 == 0 && !sink.ShowProgress(static_cast<float>(x))) break;
    }
    result = !sink.Stopped();
  }
  sink.End();
  return result;
}

}  // namespace terrain
