#include "network/networkmodel.h"

#include <QDir>

#include <algorithm>
#include <cmath>

#include "core/paths.h"
#include "core/guard.h"
#include "core/programsettings.h"
#include "core/recentfiles.h"
#include "core/rounding.h"
#include "core/texts.h"
#include "network/unitrenumber.h"
#include "terrain/extract/extract.h"
#include "terrain/sampling.h"
#include "terrain/terrainstate.h"

namespace network {
namespace {

// Stored texts of the default names.
const char16_t* const kTextUnit = u"06480627062D062F";        // "unit"
const char16_t* const kTextSystem = u"063306CC0633062A0645";  // "system"
const char16_t* const kTextNet = u"0634062806A90647";         // "net"

QString NumberedName(const char16_t* stem, int k, int digits, int width) {
  return FixedText(core::ResolveText(stem) + QString::number(k).rightJustified(digits, u' '), width);
}

}  // namespace

Ports& NetworkPorts() {
  static Ports ports;
  return ports;
}

QString FixedText(const QString& text, int width) {
  // Cut between whole characters: a letter beyond the basic plane (an emoji)
  // is two UTF-16 units, and one straddling the last place is left out, where
  // its first half alone was kept, which no file writes back as it was.
  qsizetype keep = std::min<qsizetype>(text.size(), width);
  if (keep > 0 && keep < text.size() && text[keep - 1].isHighSurrogate() && text[keep].isLowSurrogate()) --keep;
  return text.left(keep).leftJustified(width, u' ');
}

QString DefaultUnitName(int k) { return NumberedName(kTextUnit, k, 5, kUnitNameWidth); }
QString DefaultSystemName(int k) { return NumberedName(kTextSystem, k, 4, kSystemNameWidth); }
QString DefaultNetName(int k) { return NumberedName(kTextNet, k, 3, kNetNameWidth); }

void AllocateNetworkArrays(NetworkModel& m, int16_t nets, int16_t units, int16_t systems) {
  nets = nets > 0 ? nets : 0;
  units = units > 0 ? units : 0;
  systems = systems > 0 ? systems : 0;
  NetworkModel fresh;
  fresh.NetCount = nets;
  fresh.UnitCount = units;
  fresh.SystemCount = systems;
  fresh.NetMembership.Resize(nets, units, 0);
  fresh.UnitSystemIndex.Resize(nets, units, 1);
  fresh.AntennaHeightOverride.Resize(nets, units, 0);
  fresh.AntennaAzimuthCode.Resize(nets, units, 0);
  fresh.AntennaElevation.Resize(nets, units, 0);
  fresh.SystemAntennaType.assign(systems + 1, QString());
  fresh.Units.assign(units + 1, UnitRecord());
  fresh.UnitIconByte.assign(units + 1, 0);
  fresh.UnitText.assign(units + 1, QString());
  fresh.Nets.assign(nets + 1, NetRecord());
  fresh.Systems.assign(systems + 1, SystemRecord());
  fresh.NetExtraLossPercent.assign(nets + 1, 0.0);
  fresh.StudyUnitFlags.assign(units + 1, 0);
  fresh.StudyAntennaAzimuth.assign(units + 1, 0.0f);
  fresh.StudyAntennaElevation.assign(units + 1, 0.0f);
  fresh.StudyAntennaFile.assign(units + 1, QString());
  fresh.SystemCableLossPerMetre.assign(systems + 1, 0.0f);
  for (int k = 1; k <= units; ++k) fresh.Units[k].Name = DefaultUnitName(k);
  fresh.CurrentUnit = 1;
  for (int k = 1; k <= systems; ++k) fresh.Systems[k].Name = DefaultSystemName(k);
  for (int n = 1; n <= nets; ++n) {
    fresh.Nets[n].Name = DefaultNetName(n);
    SetNetDefaults(fresh, static_cast<int16_t>(n));
  }
  m = std::move(fresh);
}

void AllocateNetworkArrays(int16_t nets, int16_t units, int16_t systems) {
  AllocateNetworkArrays(static_cast<NetworkModel&>(NetworkState()), nets, units, systems);
}

void SetNetDefaults(NetworkModel& m, int16_t net) {
  if (!m.IsNet(net)) return;
  NetRecord& r = m.Nets[net];
  r.TopologyFlags = 256;
  r.MinFrequency = 144;
  r.MaxFrequency = 148;
  r.Polarization = 1;
  r.GroundPermittivity = 15;
  r.GroundConductivity = 0.005f;
  r.SurfaceRefractivity = 301;
  r.Climate = 5;
  r.VariabilityMode = 0;
  r.TimePercent = 50;
  r.LocationPercent = 50;
  r.SituationPercent = 70;
}

void SetNetDefaults(int16_t net) { SetNetDefaults(NetworkState(), net); }

float DefaultCoverageMaxRange(float homeSizeKm) {
  const double tens = 10.0 * core::RoundHalfEvenReal(homeSizeKm / 10.0);
  return static_cast<float>(std::max(50.0, std::min(1000.0, tens)));
}

void SetProjectDerivedNames(NetworkStateRecord& s) {
  const QString stem = s.ProjectFileName.left(std::max<qsizetype>(0, s.ProjectFileName.size() - 3));
  s.StudyDataFileName = stem + QStringLiteral("txt");
  s.CoverageSetupFileName = stem + QStringLiteral("cov");
  core::ProgramSettings().ObjectDrive = core::GetFolderPart(s.CoverageSetupFileName);
}

void CreateNewNetwork(int16_t mode) {
  NetworkStateRecord& s = NetworkState();
  Ports& ports = NetworkPorts();
  terrain::TerrainStateRecord& t = terrain::TerrainState();
  const core::ProgramSettingsRecord& settings = core::ProgramSettings();

  core::RunGuarded([&] {
    if (s.NewNetworkFolder.isEmpty()) s.NewNetworkFolder = QDir::currentPath();
  });
  if (mode != 0) {
    // The blank grid is no changed map of the user's: a changed map of the
    // project before was offered for saving when that project was closed.
    core::RunGuarded([&] {
      t.ElevationGrid.Resize(GetDefaultGridWidth() + 1, GetDefaultGridHeight() + 1);
      t.GridHoldsNoTerrain = false;
      t.MapModified = 0;
    });
    core::RunGuarded([&] {
      // The next free number: the counter starts anew with every run, and
      // the folder may hold the projects of earlier runs (the one reopened
      // at start-up among them), whose network file, and whose map when the
      // new map is changed, the save offer would write over unasked.
      const QDir folder(s.NewNetworkFolder);
      const auto taken = [&folder](int32_t k) {
        return core::FileExists(folder.filePath(QStringLiteral("net%1.net").arg(k))) ||
               core::FileExists(folder.filePath(QStringLiteral("net%1.map").arg(k)));
      };
      do ++s.NewNetworkCounter;
      while (s.NewNetworkCounter < 32767 && taken(s.NewNetworkCounter));
      s.ProjectFileName = folder.filePath(QStringLiteral("net%1.net").arg(s.NewNetworkCounter));
      QDir::setCurrent(s.NewNetworkFolder);
      QString recent = s.ProjectFileName;
      core::AddRecentFile(recent);
      // The list titled the window after LastProject, which stays the
      // project closed before until the new one is saved.
      core::ShowProjectTitle(s.ProjectFileName);
    });
  } else {
    core::RunGuarded([&] {
      t.ElevationGrid.Resize(514, 514);
      t.GridHoldsNoTerrain = false;
    });
    core::RunGuarded([&] { AllocateNetworkArrays(25, 50, 25); });
    s.ProjectFileName = QStringLiteral("default.net");
  }
  core::RunGuarded([&] {
    if (ports.ResetView3DParams) ports.ResetView3DParams();
  });
  t.MapRecord.Mapmode = 5;
  t.MapRecord.con = 30;
  t.MapRecord.bri = 70;
  t.MapRecord.light = 335;
  t.MapRecord.SizeKm = settings.HomeSize;
  t.MapRecord.CentreLongitude = settings.HomeLon;
  t.MapRecord.CentreLatitude = settings.HomeLat;
  // The corners follow the new centre, size and grid: the previous map's
  // stood until a map was built, so a map picture drawn before then was
  // placed over the previous map's area while the map dialog named home.
  core::RunGuarded([&] { terrain::ComputeMapCorners(t.MapRecord); });

  CoverageSettingsRecord& c = s.CoverageSettings;
  c.AzimuthMin = 0;
  c.AzimuthMax = 360;
  c.AzimuthStep = 1;
  c.AntennaAzimuth = 0;
  s.CoverageAntennaTilt = 0;
  c.MinRange = 0.01f;
  c.MaxRange = DefaultCoverageMaxRange(settings.HomeSize);
  c.Threshold = -107;
  c.Contour = 0;
  c.ContourColor = 0;
  c.AreaStyle = 1;
  c.AreaColor = 0x00FFFF;  // yellow: red 255, green 255, blue 0
  c.SensorHeight = 2;
  c.TargetHeight = 2;
  c.VisualColor = 0xFFFF;

  core::RunGuarded([&] {
    if (ports.ResetStudyValues) ports.ResetStudyValues();
  });
  s.MapFileName = core::GetFileNamePart(s.ProjectFileName);
  s.MapFileName = s.MapFileName.left(std::max<qsizetype>(0, s.MapFileName.size() - 3)) + QStringLiteral("map");
  // The terrain's name of the current map is the same name: a new project
  // chosen by the user must not keep the previous project's, which the map
  // dialog, the next map picture (its file name) and save-map-as would use.
  if (mode != 0) t.MapFilePath = s.MapFileName;
  s.LinkStyleBytes = {0, 175, 181, 129};
  s.CurrentNet = 1;
  s.StudyTxUnit = 1;
  s.StudyRxUnit = 2;
  s.StudyNet = 1;
  s.NetworkChanged = 0;
  core::ProgramSettings().CombSize = 5;
  core::RunGuarded([&] {
    if (ports.SetStudyPlotColor) ports.SetStudyPlotColor(c.AreaColor);
  });
  core::RunGuarded([&] {
    if (ports.SetTwoRayMode) ports.SetTwoRayMode(0);
  });
  SetProjectDerivedNames(s);
  core::RunGuarded([&] {
    const QString program = core::ProgramFolder();
    QString& objectDrive = core::ProgramSettings().ObjectDrive;
    if (!program.isEmpty() && objectDrive.trimmed().startsWith(program, Qt::CaseInsensitive) &&
        QDir(program).exists(QStringLiteral("object")))
      objectDrive += QStringLiteral("object/");
  });
  core::RunGuarded([&] {
    if (t.UseLandCover != 0)
      t.LandCoverGrid.Resize(t.ElevationGrid.width(), t.ElevationGrid.height());
    else
      t.LandCoverGrid.Resize(1, 1);
  });
  NotifyUnitsReplaced();
}

void AdjustUnitHeightsToMap() {
  NetworkStateRecord& s = NetworkState();
  for (int u = 1; u <= s.UnitCount; ++u) {
    UnitRecord& r = s.Units[u];
    if (r.Locked == 255 || (r.Longitude == 0 && r.Latitude == 0)) continue;
    float x, y, ground;
    uint8_t landCover;
    if (terrain::ConvertGeoToGridCell(r.Longitude, r.Latitude, x, y, ground, 0, landCover) != -1) continue;
    const float adjusted = terrain::AdjustedUnitElevation(r.Elevation, ground);
    // The project file keeps the heights: a height changed is a change of
    // the network, offered for saving at exit and before another project.
    if (adjusted != r.Elevation) s.NetworkChanged = -1;
    r.Elevation = adjusted;
  }
}

int32_t GetDefaultGridWidth(const MainWindowMetrics& m) {
  double w = 0;
  if (m.statusStripVisible) w = m.statusStripWidth;
  else if (m.toolStripVisible) w = m.toolStripWidth;
  if (w == 0) w = core::RoundHalfEvenReal(m.windowWidth - 300);
  const double tpp = m.twipsPerPixelX > 0 ? m.twipsPerPixelX : 15;
  return std::max(400, core::RoundHalfEven((w - 300) / tpp));
}

int32_t GetDefaultGridHeight(const MainWindowMetrics& m) {
  const double t = m.toolStripVisible ? m.toolStripHeight : 0;
  double h = 0;
  if (m.statusStripVisible) h = m.statusStripTop - m.statusStripHeight - t;
  if (h == 0) h = m.windowHeight - 500 - t;
  const double tpp = m.twipsPerPixelY > 0 ? m.twipsPerPixelY : 15;
  return std::max(200, static_cast<int32_t>(std::floor((h - 500) / tpp)));
}

int32_t GetDefaultGridWidth() { return GetDefaultGridWidth(NetworkPorts().MainWindowSize()); }
int32_t GetDefaultGridHeight() { return GetDefaultGridHeight(NetworkPorts().MainWindowSize()); }

}  // namespace network

namespace network {

int32_t NewNetworkBytes(int32_t n, int32_t u, int32_t s) {
  const int64_t bytes = int64_t(75) * u + int64_t(84) * s + int64_t(n) * (int64_t(u) * (u + 7) + 104);
  return int32_t(uint32_t(uint64_t(bytes)));
}

QString NewNetworkEstimateText(int32_t n, int32_t u, int32_t s) {
  return QString::number(core::RoundHalfEven(NewNetworkBytes(n, u, s) / 1000.0)) + QLatin1Char('K');
}

void EnlargeNetworkArrays(NetworkModel& m, int16_t nets, int16_t units, int16_t systems) {
  NetworkModel fresh;
  AllocateNetworkArrays(fresh, std::max(nets, m.NetCount), std::max(units, m.UnitCount),
                        std::max(systems, m.SystemCount));
  for (int u = 1; u <= m.UnitCount; ++u) {
    fresh.Units[u] = m.Units[u];
    fresh.UnitIconByte[u] = m.UnitIconByte[u];
    fresh.UnitText[u] = m.UnitText[u];
    fresh.StudyUnitFlags[u] = m.StudyUnitFlags[u];
    fresh.StudyAntennaAzimuth[u] = m.StudyAntennaAzimuth[u];
    fresh.StudyAntennaElevation[u] = m.StudyAntennaElevation[u];
    fresh.StudyAntennaFile[u] = m.StudyAntennaFile[u];
  }
  for (int s = 1; s <= m.SystemCount; ++s) {
    fresh.Systems[s] = m.Systems[s];
    fresh.SystemCableLossPerMetre[s] = m.SystemCableLossPerMetre[s];
    fresh.SystemAntennaType[s] = m.SystemAntennaType[s];
  }
  for (int n = 1; n <= m.NetCount; ++n) {
    fresh.Nets[n] = m.Nets[n];
    fresh.NetExtraLossPercent[n] = m.NetExtraLossPercent[n];
    for (int u = 1; u <= m.UnitCount; ++u) {
      fresh.NetMembership(n, u) = m.NetMembership(n, u);
      fresh.AntennaHeightOverride(n, u) = m.AntennaHeightOverride(n, u);
      fresh.UnitSystemIndex(n, u) = m.UnitSystemIndex(n, u);
      fresh.AntennaAzimuthCode(n, u) = m.AntennaAzimuthCode(n, u);
      fresh.AntennaElevation(n, u) = m.AntennaElevation(n, u);
    }
  }
  m = std::move(fresh);
}

}  // namespace network
