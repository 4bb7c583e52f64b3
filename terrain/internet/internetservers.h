#pragma once
// The connection options and the data-source options of the downloads: the
// proxy, the user agent and the FTP modes of the internet session; for each
// data source that can be fetched from the network its local folder and
// cache mode; the SRTM and land-cover server addresses (typed, picked from
// the server list file internet.dat, or one of the built-in mirrors); and the
// update-check switches. One program-wide record, read at start-up and
// written by the internet options dialog.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace terrain {

// Bits of ConnectionFlags.
constexpr int16_t kPassiveFtp = 1;  // ftp addresses opened by URL use passive mode
constexpr int16_t kDirectFtp = 2;   // ftp addresses go through the shared FTP connection

// Cache modes of a data source.
enum CacheMode : int16_t {
  kFetchNoKeep = 0,   // fetch a missing file into the temporary folder only
  kFetchAndKeep = 1,  // fetch a missing file and keep it in the local folder
  kLocalOnly = 2,     // use the local files only
};

// The web-map sources, in the order of the options dialog's pages 4 to 8.
constexpr int kWebMapSourceCount = 5;

// The connection values are core's program-wide settings; this record names
// them as the downloads do (references into core::ProgramSettings(), so each
// value lives in one place). The data-source and update values are the
// downloads' own settings (RegisterInternetSettings binds their rows here).
struct InternetSettingsRecord {
  InternetSettingsRecord();
  InternetSettingsRecord(const InternetSettingsRecord&) = delete;
  InternetSettingsRecord& operator=(const InternetSettingsRecord&) = delete;

  int16_t& ConnectionFlags;  // setting ProxyFlag: kPassiveFtp, kDirectFtp
  QString& ProxyText;        // setting Proxyname: "host:port", empty for none
  QString& UserAgentText;    // setting UserAgent

  QString SRTMinternetPath;  // SRTM server folder; empty: a built-in mirror
  QString SRTMlocalPath;     // SRTM local folder; empty: the temporary folder
  int16_t SRTMinternet = 0;  // SRTM cache mode (CacheMode)
  QString LCVinternetPath;
  QString LCVlocalPath;
  int16_t LCVinternet = 0;

  int16_t WWWsite1 = 0;  // a second update site (keeps the "not set" message away)
  int16_t WWWsite2 = 0;  // the maker's site is the update site
  int16_t WWWstart = 0;  // check for an update at start-up

  // The page the internet options dialog showed last (kept for the run).
  int16_t InternetOptionsPage = 0;
};

InternetSettingsRecord& InternetSettings();

// The folder and cache mode of a web-map source (0 OpenStreetMap ... 4 Google Map).
QString& WebMapPath(int source);
int16_t& WebMapSave(int source);

// Setting keys of the web-map sources' folders and cache modes.
QString WebMapPathKey(int source);
QString WebMapSaveKey(int source);

// Reads the connection, data-source and update values from the settings store.
void LoadInternetSettings();

// Writes them to the settings store, in the order the options dialog saves.
void SaveInternetSettings();

// Puts the downloads' own values back to their start-up state (for tests;
// core::ResetProgramSettings resets the connection values).
void ResetInternetSettings();

// Registers the rows of the downloads' own settings (SRTMinternetPath to
// LCVinternet, WWWsite1, WWWsite2, WWWstart) in the program-wide table.
void RegisterInternetSettings();

// The built-in mirror folders of the SRTM and land-cover archives (settings
// SRTMmirror1..4 and LCVmirror1..4 replace them).
QStringList SrtmMirrors();
QStringList LandCoverMirrors();

// The server folder of one SRTM / land-cover download: the typed address, or
// when it is empty one of the mirrors picked at random; with a trailing "/".
QString SrtmServerFolder();
QString LandCoverServerFolder();

// One record of the server list file.
struct ServerListEntry {
  QString Kind;     // "srtm" or "land"
  QString Name;     // shown in the list
  QString Address;  // trimmed base address
};

// The server list file: internet.dat in the program folder.
QString ServerListFile();

// Reads the server list; a missing file gives no entries, a read failure
// keeps the records read so far. Records of another kind (compared exactly),
// with fewer than three fields or an empty address are skipped.
std::vector<ServerListEntry> ReadServerList(const QString& path);

// The maker's update site (setting UpdateSite, HTTPS by default), without a
// trailing slash, https:// put before a site given without a scheme; empty
// when checking on the maker's site is off (WWWsite2).
// The internet options dialog names it; the update check asks it.
QString UpdateSite();

}  // namespace terrain
