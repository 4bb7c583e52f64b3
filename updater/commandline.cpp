/*
 * Turns the updater's command line and settings into download addresses. A start text is cut into
 * an edition code and a site; that site only serves to pick one of the addresses built from the
 * settings, whose own text is handed back. File addresses are then formed from a site and a file
 * name, https only. No state is kept here, so the settings are read afresh on each
 * ReadConfiguredSites call.
 */
#include "updater/commandline.h"

#include <QUrl>

#include "core/settings.h"
#include "core/texts.h"
#include "core/updatesite.h"

namespace updater {
namespace {

// Why a site address is not used; each is followed by the address.
// "only https addresses are used: "
const char kOnlyHttps[] =
    "062A0646064706270020064606340627064606CC200C0647062706CC002000680074007400700073002006280647002006A9062706310020"
    "064506CC200C063106480646062F003A0020";
// "not a valid address: "
const char kNotAnAddress[] = "064606340627064606CC002006450639062A062806310020064606CC0633062A003A0020";

// Drops every closing slash so that a suffix such as "/download" can be joined with exactly one; a
// setting of slashes alone becomes empty.
QString Trimmed(QString site) {
  site = site.trimmed();
  while (site.endsWith(QLatin1Char('/'))) site.chop(1);
  return site;
}

// The site with a scheme: https when it has none.
QUrl SiteUrl(const QString& site) {
  QString s = site.trimmed();
  // Without a scheme QUrl would read "host/x" as a relative path and find no host.
  if (!s.contains(QStringLiteral("://"))) s = QStringLiteral("https://") + s;
  return QUrl(s, QUrl::StrictMode);
}

}  // namespace

UpdaterCommandLineRecord ParseUpdaterCommandLine(const QString& text) {
  UpdaterCommandLineRecord r;
  const QString t = text.isEmpty() ? QStringLiteral("irn") : text;
  // Lower case first: a capital such as U+0130 lowers to two units, so taking
  // three first could give four. A pair of surrogates is never cut in half.
  r.EditionCode = t.trimmed().toLower().left(3);
  // Text of blanks alone is not replaced by the default and leaves an empty code, on which back()
  // must not be called.
  if (!r.EditionCode.isEmpty() && r.EditionCode.back().isHighSurrogate()) r.EditionCode.chop(1);
  // The fourth character is skipped unchecked, so "Abc;somehost" splits just like "Abc,somehost".
  if (t.size() > 4) r.UpdateSite = t.mid(4);
  return r;
}

ConfiguredSites ReadConfiguredSites() {
  ConfiguredSites s;
  const QString maker = Trimmed(core::GetSettingValue(QStringLiteral("UpdateSite"), QString::fromLatin1(core::kDefaultUpdateSite)));
  const QString mirror =
      Trimmed(core::GetSettingValue(QStringLiteral("UpdateMirror"), QString::fromLatin1(core::kDefaultUpdateMirror)));
  // An empty setting must leave the field empty, since ChooseCommandLineSite skips a site by that.
  if (!maker.isEmpty()) s.Maker = maker + QStringLiteral("/download");
  if (!mirror.isEmpty()) s.Mirror = mirror + QStringLiteral("/zvw/download");
  return s;
}

bool SameSite(const QString& a, const QString& b) {
  if (a.trimmed().isEmpty() || b.trimmed().isEmpty()) return false;
  const QUrl x = SiteUrl(a), y = SiteUrl(b);
  // Checking one host is enough: the hosts must be equal below.
  if (!x.isValid() || !y.isValid() || x.host().isEmpty()) return false;
  QString px = x.path(), py = y.path();
  while (px.endsWith(QLatin1Char('/'))) px.chop(1);
  while (py.endsWith(QLatin1Char('/'))) py.chop(1);
  // port() gives -1 when none is written, so an explicit ":443" does not match an address without
  // a port.
  return x.scheme().compare(y.scheme(), Qt::CaseInsensitive) == 0 &&
         x.host().compare(y.host(), Qt::CaseInsensitive) == 0 && x.port() == y.port() && px == py &&
         x.userInfo().isEmpty() && y.userInfo().isEmpty() && !x.hasQuery() && !y.hasQuery() && !x.hasFragment() &&
         !y.hasFragment();
}

QString ChooseCommandLineSite(const QString& commandLineSite, const ConfiguredSites& sites) {
  for (const QString& s : {sites.Maker, sites.Mirror})
    if (!s.isEmpty() && SameSite(commandLineSite, s)) return s;
  return QString();
}

QString SiteFileAddress(const QString& site, const QString& fileName, QString* error) {
  QString s = site.trimmed();
  const qsizetype scheme = s.indexOf(QStringLiteral("://"));
  if (scheme < 0) {
    s = QStringLiteral("https://") + s;
  } else if (s.left(scheme).compare(QLatin1String("https"), Qt::CaseInsensitive) != 0) {
    if (error) *error = core::ResolveText(kOnlyHttps) + site;
    return QString();
  }
  const QUrl url(s, QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty()) {
    if (error) *error = core::ResolveText(kNotAnAddress) + site;
    return QString();
  }
  if (!s.endsWith(QLatin1Char('/'))) s += QLatin1Char('/');
  return s + fileName;
}

}  // namespace updater
