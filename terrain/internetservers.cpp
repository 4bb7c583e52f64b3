/*
 * Holds the download options in one shared record and moves them between that record and the
 * settings store. Loading fills the record from text values, each numeric or truth value going
 * through a tolerant parser, and saving writes the same keys back from whatever the record holds
 * then. Server folders are worked out on request from the record's typed address, with the mirrors
 * as fallback. The server list is read separately and leaves the record untouched. The record has
 * no values from the store until the load has run.
 */
#include "terrain/internetservers.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cmath>

#include "core/files.h"
#include "core/rounding.h"
#include "core/settings.h"
#include "core/texts.h"

namespace terrain {
namespace {

// Indexed by web-map source and also the stem of its setting keys, so "OpenStreetMap" yields
// "OpenStreetMapPath" and "OpenStreetMapSave". Reordering would attach saved values to another
// source; renaming would leave them unread.
const char* const kWebMapNames[kWebMapSourceCount] = {"OpenStreetMap", "NationalMap", "Toporama", "VirtualEarth",
                                                      "GoogleMap"};

// Built-in mirror folders; each serves the zipped tiles under their tile names.
const char* const kSrtmMirrors[4] = {
    "https://srtm1.zavrel.example/srtm3/", "https://srtm2.zavrel.example/srtm3/",
    "https://srtm3.zavrel.example/srtm3/", "https://srtm4.zavrel.example/srtm3/"};
// Entries are whole folder addresses because the fourth has a deeper path than the others.
const char* const kLandCoverMirrors[4] = {
    "https://lcv1.zavrel.example/Landcover/", "https://lcv2.zavrel.example/Landcover/",
    "https://lcv3.zavrel.example/Landcover/", "https://lcv4.zavrel.example/geodata/Landcover/"};

// The leading number of a text ("." decimal point, optional sign and
// exponent); 0 when there is none.
double LeadingNumber(const QString& text) {
  // The exponent counts only with digits behind it: "12abc" gives 12 and "1e" gives 1.
  static const QRegularExpression re(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
  const QRegularExpressionMatch m = re.match(text);
  return m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0.0;
}

// Text without a number counts as 0 before clamping, so with bounds 0 to 2, "7" gives 2 and "abc"
// gives 0.
int16_t ReadClamped(const QString& key, const QString& def, int lo, int hi) {
  double v = LeadingNumber(core::GetSettingValue(key, def));
  // An overflowing text such as "1e999" becomes infinity, which clamping alone would turn into the
  // upper bound; it takes the lower one instead.
  if (!std::isfinite(v)) v = lo;
  v = std::clamp(v, double(lo), double(hi));
  return int16_t(core::RoundHalfEven(v));
}

// A whole number in the platform's conversion; text that is no number keeps the old value.
int16_t ReadWhole(const QString& key, const QString& def, int16_t old) {
  bool ok = false;
  const double v = core::GetSettingValue(key, def).trimmed().toDouble(&ok);
  // The range is tested before the cast, so "40000" keeps the old value rather than wrapping in 16
  // bits. Unlike in ReadClamped, trailing text as in "3x" also rejects the whole value.
  if (!ok || !std::isfinite(v) || v < -32768 || v > 32767) return old;
  return int16_t(core::RoundHalfEven(v));
}

// Truth is held as -1 or 0. The words match in any case, any nonzero number is true ("0.3" gives
// -1), and other text, even empty, keeps the old value.
int16_t ReadTruth(const QString& key, const QString& def, int16_t old) {
  const QString t = core::GetSettingValue(key, def).trimmed();
  if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return -1;
  if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return 0;
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (!ok) return old;
  return v != 0 ? -1 : 0;
}

// Any nonzero value is written as "True", so a 1 in the record comes back as -1 after a save and
// load.
QString TruthText(int16_t v) { return v ? QStringLiteral("True") : QStringLiteral("False"); }

QString PickFolder(const QString& typed, const QStringList& mirrors) {
  QString folder = typed.trimmed();
  if (folder.isEmpty() && !mirrors.isEmpty()) {
    // The random number is at least 0 and below 1, so each mirror has an equal share: with four,
    // 0.6 gives 2.4 and thus index 2, the third. Each call draws anew, so successive downloads may
    // use different servers.
    const int i = int(std::floor(QRandomGenerator::global()->generateDouble() * mirrors.size()));
    folder = mirrors.at(std::clamp(i, 0, int(mirrors.size()) - 1));
  }
  // An empty folder stays empty instead of becoming "/", so a caller can still tell that there is
  // no server.
  if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return folder;
}

QStringList Mirrors(const char* keyBase, const char* const defaults[4]) {
  QStringList list;
  // Setting keys count from 1 while the defaults count from 0: SRTMmirror1 overrides defaults[0].
  for (int i = 0; i < 4; ++i)
    list << core::GetSettingValue(QString::fromLatin1(keyBase) + QString::number(i + 1),
                                  QString::fromLatin1(defaults[i]));
  return list;
}

}  // namespace

InternetSettingsRecord& InternetSettings() {
  static InternetSettingsRecord record;
  return record;
}

// Assigns over the existing record, so references callers already hold remain valid and see the
// reset values.
void ResetInternetSettings() { InternetSettings() = InternetSettingsRecord{}; }

QString DefaultUserAgent() { return QStringLiteral("Mozilla/5.0 (compatible: Zavrel)"); }

// The index is not clamped: source must lie between 0 and kWebMapSourceCount - 1.
QString WebMapPathKey(int source) { return QString::fromLatin1(kWebMapNames[source]) + QStringLiteral("Path"); }
QString WebMapSaveKey(int source) { return QString::fromLatin1(kWebMapNames[source]) + QStringLiteral("Save"); }

void LoadInternetSettings() {
  InternetSettingsRecord& s = InternetSettings();
  for (int i = 0; i < kWebMapSourceCount; ++i) {
    s.WebMapPath[i] = core::GetSettingValue(WebMapPathKey(i), QString());
    s.WebMapSave[i] = ReadClamped(WebMapSaveKey(i), QStringLiteral("0"), 0, 2);
  }
  s.SRTMinternetPath = core::GetSettingValue(QStringLiteral("SRTMinternetPath"), QString());
  s.SRTMlocalPath = core::GetSettingValue(QStringLiteral("SRTMlocalPath"), QString());
  s.SRTMinternet = ReadClamped(QStringLiteral("SRTMinternet"), QStringLiteral("1"), 0, 2);
  s.LCVinternetPath = core::GetSettingValue(QStringLiteral("LCVinternetPath"), QString());
  s.LCVlocalPath = core::GetSettingValue(QStringLiteral("LCVlocalPath"), QString());
  s.LCVinternet = ReadClamped(QStringLiteral("LCVinternet"), QStringLiteral("1"), 0, 2);
  // The current value is passed as the fallback, so a reload that meets unreadable text leaves the
  // switch as it was.
  s.WWWsite1 = ReadTruth(QStringLiteral("WWWsite1"), QStringLiteral("-1"), s.WWWsite1);
  s.WWWsite2 = ReadTruth(QStringLiteral("WWWsite2"), QStringLiteral("-1"), s.WWWsite2);
  s.WWWstart = ReadTruth(QStringLiteral("WWWstart"), QStringLiteral("0"), s.WWWstart);
  s.ProxyText = core::GetSettingValue(QStringLiteral("Proxyname"), QString());
  s.ConnectionFlags = ReadWhole(QStringLiteral("ProxyFlag"), QStringLiteral("3"), s.ConnectionFlags);
  s.UserAgentText = core::GetSettingValue(QStringLiteral("UserAgent"), QString());
  // The default goes into the record itself, so a later save stores it as if it had been typed.
  if (s.UserAgentText.isEmpty()) s.UserAgentText = DefaultUserAgent();
}

// Keys and text forms must match what LoadInternetSettings parses: modes as digits, switches as
// words.
void SaveInternetSettings() {
  const InternetSettingsRecord& s = InternetSettings();
  for (int i = 0; i < kWebMapSourceCount; ++i) {
    core::SaveSettingValue(WebMapPathKey(i), s.WebMapPath[i]);
    core::SaveSettingValue(WebMapSaveKey(i), QString::number(s.WebMapSave[i]));
  }
  core::SaveSettingValue(QStringLiteral("SRTMinternetPath"), s.SRTMinternetPath);
  core::SaveSettingValue(QStringLiteral("SRTMlocalPath"), s.SRTMlocalPath);
  core::SaveSettingValue(QStringLiteral("SRTMinternet"), QString::number(s.SRTMinternet));
  core::SaveSettingValue(QStringLiteral("LCVinternetPath"), s.LCVinternetPath);
  core::SaveSettingValue(QStringLiteral("LCVlocalPath"), s.LCVlocalPath);
  core::SaveSettingValue(QStringLiteral("LCVinternet"), QString::number(s.LCVinternet));
  core::SaveSettingValue(QStringLiteral("WWWsite1"), TruthText(s.WWWsite1));
  core::SaveSettingValue(QStringLiteral("WWWsite2"), TruthText(s.WWWsite2));
  core::SaveSettingValue(QStringLiteral("WWWstart"), TruthText(s.WWWstart));
  core::SaveSettingValue(QStringLiteral("Proxyname"), s.ProxyText);
  core::SaveSettingValue(QStringLiteral("UserAgent"), s.UserAgentText);
  core::SaveSettingValue(QStringLiteral("ProxyFlag"), QString::number(s.ConnectionFlags));
}

QStringList SrtmMirrors() { return Mirrors("SRTMmirror", kSrtmMirrors); }
QStringList LandCoverMirrors() { return Mirrors("LCVmirror", kLandCoverMirrors); }

QString SrtmServerFolder() { return PickFolder(InternetSettings().SRTMinternetPath, SrtmMirrors()); }
QString LandCoverServerFolder() { return PickFolder(InternetSettings().LCVinternetPath, LandCoverMirrors()); }

QString ServerListFile() { return core::ProgramFolder() + QStringLiteral("/internet.dat"); }

std::vector<ServerListEntry> ReadServerList(const QString& path) {
  std::vector<ServerListEntry> list;
  QFile file(core::FindFileNoCase(path));
  if (!file.open(QIODevice::ReadOnly)) return list;
  while (!file.atEnd()) {
    QByteArray line = file.readLine();
    // After a read error the end of the file may never be reported, so an empty line with an error
    // set ends the loop; the entries so far are kept.
    if (line.isEmpty() && file.error() != QFileDevice::NoError) break;
    while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
    if (line.isEmpty()) continue;
    const QStringList fields = core::ReadCsvRecord(core::CodePageToWide(line));
    // Fields 0 to 2 are used below without further checks; extra fields are ignored.
    if (fields.size() < 3) continue;
    const QString& kind = fields.at(0);
    if (kind != QLatin1String("srtm") && kind != QLatin1String("land")) continue;
    const QString address = fields.at(2).trimmed();
    if (address.isEmpty()) continue;
    list.push_back({kind, fields.at(1), address});
  }
  return list;
}

}  // namespace terrain
