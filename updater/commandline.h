#pragma once
// The updater's command line and its download sites.
//
// The planning program starts the updater with "IRN," and its download
// address. The edition is the first three characters of the trimmed text in
// lower case ("irn" for an empty text); the site is the untrimmed text from
// its fifth character, when it is longer than four. A site from the command
// line is only taken when it names one of the configured sites, so the
// command line cannot point the updater at a server of its own choosing.
#include <QString>
#include <QStringList>

namespace updater {

struct UpdaterCommandLineRecord {
  QString EditionCode;  // three characters, lower case
  QString UpdateSite;   // as given; empty when the text is four characters or shorter
};
UpdaterCommandLineRecord ParseUpdaterCommandLine(const QString& text);

// The two download sites as the wizard offers them: [0] the mirror (setting
// UpdateMirror + "/zvw/download"; empty when the setting is empty), [1] the
// maker's site (setting UpdateSite + "/download").
struct ConfiguredSites {
  QString Mirror;
  QString Maker;
};
ConfiguredSites ReadConfiguredSites();

// True when both name the same folder: scheme and host compared without
// regard to case (a missing scheme reads as https), the path with case, a
// closing "/" ignored.
bool SameSite(const QString& a, const QString& b);

// The configured site that the command line's site names, or empty.
QString ChooseCommandLineSite(const QString& commandLineSite, const ConfiguredSites& sites);

// The address of a file in a site: "https://" in front when the site has no
// scheme, a "/" between. Empty, with *error naming the address, when the
// site's scheme is not https (compared without regard to case) or it has no host.
QString SiteFileAddress(const QString& site, const QString& fileName, QString* error = nullptr);

}  // namespace updater
