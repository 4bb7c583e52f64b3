// Feeds arbitrary bytes to the reader of "version.html" and, as text, to the
// command line parser and the site checks: nothing may crash, a release is
// always four digits, and an address is only ever https.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

#include "updater/commandline.h"
#include "updater/release.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  QString release;
  if (updater::ReadReleaseNumber(bytes, release)) {
    if (release.size() != 4) std::abort();
    for (QChar c : release)
      if (!c.isDigit()) std::abort();
    updater::CompareRelease(release, QStringLiteral("1.0.0"));
    updater::ReleaseVersionText(release);
  }
  const QString text = QString::fromUtf8(bytes);
  const updater::UpdaterCommandLineRecord r = updater::ParseUpdaterCommandLine(text);
  if (r.EditionCode.size() > 3) std::abort();
  const QString address = updater::SiteFileAddress(r.UpdateSite, QStringLiteral("version.html"));
  if (!address.isEmpty() && !address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) std::abort();
  updater::ConfiguredSites sites{QStringLiteral("https://mirror.zavrel.example/zvw/download"),
                                 QStringLiteral("https://www.zavrel.example/download")};
  const QString chosen = updater::ChooseCommandLineSite(r.UpdateSite, sites);
  if (!chosen.isEmpty() && chosen != sites.Mirror && chosen != sites.Maker) std::abort();
  return 0;
}
