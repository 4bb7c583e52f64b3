#include "terrain/internet/internetservers.h"
#include "terrain/choicesettings.h"

#include <QBuffer>
#include <QFile>
#include <QRandomGenerator>

#include <cmath>

#include "core/csv.h"
#include "core/paths.h"
#include "core/programsettings.h"
#include "core/settings.h"
#include "core/texts.h"
#include "core/updatesite.h"

namespace terrain {
namespace {

const char* const kWebMapNames[kWebMapSourceCount] = {"OpenStreetMap", "NationalMap", "Toporama", "VirtualEarth",
                                                      "GoogleMap"};

// A server list read whole as UTF-16 is bounded as a city list is.
constexpr qint64 kMaxServerListBytes = 64 << 20;

// Built-in mirror folders; each serves the zipped tiles under their tile names.
const char* const kSrtmMirrors[4] = {
    "https://srtm1.zavrel.example/srtm3/", "https://srtm2.zavrel.example/srtm3/",
    "https://srtm3.zavrel.example/srtm3/", "https://srtm4.zavrel.example/srtm3/"};
const char* const kLandCoverMirrors[4] = {
    "https://lcv1.zavrel.example/Landcover/", "https://lcv2.zavrel.example/Landcover/",
    "https://lcv3.zavrel.example/Landcover/", "https://lcv4.zavrel.example/geodata/Landcover/"};

QString PickFolder(const QString& typed, const QStringList& mirrors) {
  QString folder = typed.trimmed();
  if (folder.isEmpty() && !mirrors.isEmpty()) {
    const int i = int(std::floor(QRandomGenerator::global()->generateDouble() * mirrors.size()));
    folder = mirrors.at(std::clamp(i, 0, int(mirrors.size()) - 1));
  }
  if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return folder;
}

QStringList Mirrors(const char* keyBase, const char* const defaults[4]) {
  QStringList list;
  for (int i = 0; i < 4; ++i)
    list << core::GetSettingValue(QString::fromLatin1(keyBase) + QString::number(i + 1),
                                  QString::fromLatin1(defaults[i]));
  return list;
}

}  // namespace

InternetSettingsRecord::InternetSettingsRecord()
    : ConnectionFlags(core::ProgramSettings().ConnectionFlags),
      ProxyText(core::ProgramSettings().Proxyname),
      UserAgentText(core::ProgramSettings().UserAgent) {}

InternetSettingsRecord& InternetSettings() {
  static InternetSettingsRecord record;
  return record;
}

void ResetInternetSettings() {
  InternetSettingsRecord& s = InternetSettings();
  s.SRTMinternetPath.clear();
  s.SRTMlocalPath.clear();
  s.SRTMinternet = 0;
  s.LCVinternetPath.clear();
  s.LCVlocalPath.clear();
  s.LCVinternet = 0;
  s.WWWsite1 = s.WWWsite2 = s.WWWstart = 0;
  s.InternetOptionsPage = 0;
}

void RegisterInternetSettings() {
  using C = core::SettingConversion;
  using G = core::SettingGroup;
  InternetSettingsRecord& s = InternetSettings();
  core::RegisterProgramSettings({
      {"SRTMinternetPath", "", C::Text, 0, 0, &s.SRTMinternetPath, G::General},
      {"SRTMlocalPath", "", C::Text, 0, 0, &s.SRTMlocalPath, G::General},
      {"SRTMinternet", "1", C::Clamped, 0, 2, &s.SRTMinternet, G::General},
      {"LCVinternetPath", "", C::Text, 0, 0, &s.LCVinternetPath, G::General},
      {"LCVlocalPath", "", C::Text, 0, 0, &s.LCVlocalPath, G::General},
      {"LCVinternet", "1", C::Clamped, 0, 2, &s.LCVinternet, G::General},
      {"WWWsite1", "-1", C::Truth, 0, 0, &s.WWWsite1, G::General},
      {"WWWsite2", "-1", C::Truth, 0, 0, &s.WWWsite2, G::General},
      {"WWWstart", "0", C::Truth, 0, 0, &s.WWWstart, G::General},
  });
}

QString& WebMapPath(int source) {
  core::ProgramSettingsRecord& s = core::ProgramSettings();
  QString* paths[kWebMapSourceCount] = {&s.OpenStreetMapPath, &s.NationalMapPath, &s.ToporamaPath,
                                        &s.VirtualEarthPath, &s.GoogleMapPath};
  return *paths[std::clamp(source, 0, kWebMapSourceCount - 1)];
}

int16_t& WebMapSave(int source) {
  core::ProgramSettingsRecord& s = core::ProgramSettings();
  int16_t* modes[kWebMapSourceCount] = {&s.OpenStreetMapSave, &s.NationalMapSave, &s.ToporamaSave,
                                        &s.VirtualEarthSave, &s.GoogleMapSave};
  return *modes[std::clamp(source, 0, kWebMapSourceCount - 1)];
}

QString WebMapPathKey(int source) { return QString::fromLatin1(kWebMapNames[source]) + QStringLiteral("Path"); }
QString WebMapSaveKey(int source) { return QString::fromLatin1(kWebMapNames[source]) + QStringLiteral("Save"); }

namespace {
// The keys of the options dialog, in the order it saves them.
QStringList InternetKeys() {
  QStringList keys;
  for (int i = 0; i < kWebMapSourceCount; ++i) keys << WebMapPathKey(i) << WebMapSaveKey(i);
  keys << QStringLiteral("SRTMinternetPath") << QStringLiteral("SRTMlocalPath") << QStringLiteral("SRTMinternet")
       << QStringLiteral("LCVinternetPath") << QStringLiteral("LCVlocalPath") << QStringLiteral("LCVinternet")
       << QStringLiteral("WWWsite1") << QStringLiteral("WWWsite2") << QStringLiteral("WWWstart")
       << QStringLiteral("Proxyname") << QStringLiteral("UserAgent") << QStringLiteral("ProxyFlag");
  return keys;
}
}  // namespace

void LoadInternetSettings() {
  for (const QString& key : InternetKeys()) core::ReadProgramSetting(key);
}

void SaveInternetSettings() {
  for (const QString& key : InternetKeys()) core::SaveProgramSetting(key);
}

QStringList SrtmMirrors() { return Mirrors("SRTMmirror", kSrtmMirrors); }
QStringList LandCoverMirrors() { return Mirrors("LCVmirror", kLandCoverMirrors); }

QString SrtmServerFolder() { return PickFolder(InternetSettings().SRTMinternetPath, SrtmMirrors()); }
QString LandCoverServerFolder() { return PickFolder(InternetSettings().LCVinternetPath, LandCoverMirrors()); }

QString ServerListFile() { return core::ProgramFolder() + QStringLiteral("/internet.dat"); }

std::vector<ServerListEntry> ReadServerList(const QString& path) {
  std::vector<ServerListEntry> list;
  QFile file(core::FindFileNoCase(path));
  if (!core::OpenRegularFile(file)) return list;
  // A list an editor saved as UTF-16 is read as that text in UTF-8; one
  // behind the UTF-8 mark is UTF-8 after it (read as code page bytes, the
  // mark made the first record's kind another word and the first server
  // was left out).
  QBuffer converted, loneCrAsLf;
  QIODevice* in = core::Utf16AsUtf8Device(file, kMaxServerListBytes, converted);
  if (!in) return list;
  // One an old Mac editor saved has lone CRs as its line ends: read as it
  // was, its lines were one.
  in = core::LoneCrLinesAsLfDevice(*in, kMaxServerListBytes, loneCrAsLf);
  const bool utf8 = core::SkipUtf8Mark(*in);
  // Only the first three fields of a record count.
  QStringList fields(3);
  while (!in->atEnd()) {
    const int16_t count = utf8 ? core::ReadCsvRecordUtf8(*in, fields, 2) : core::ReadCsvRecord(*in, fields, 2);
    if (file.error() != QFileDevice::NoError) break;
    if (count < 3) continue;
    const QString& kind = fields.at(0);
    if (kind != QLatin1String("srtm") && kind != QLatin1String("land")) continue;
    const QString address = fields.at(2).trimmed();
    if (address.isEmpty()) continue;
    list.push_back({kind, fields.at(1), address});
  }
  return list;
}

QString UpdateSite() {
  if (!InternetSettings().WWWsite2) return QString();
  QString site = TerrainChoiceSetting("UpdateSite").trimmed();
  while (site.endsWith(QLatin1Char('/'))) site.chop(1);
  // A site typed as a bare host and path is asked over HTTPS, as the updater
  // asks it: without a scheme the download took the address for a file on
  // the disk and never asked the site.
  if (!site.isEmpty() && !site.contains(QStringLiteral("://"))) site.prepend(QStringLiteral("https://"));
  return site;
}

}  // namespace terrain
