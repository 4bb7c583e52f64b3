/*
 * Turns the bytes of the version file into a four-digit release string and derives the shown
 * version, the comparison and the package name from it. Only ReadReleaseNumber checks its input;
 * the others rely on the four digits it guarantees when it returns true.
 */
#include "updater/release.h"

#include <QVersionNumber>

namespace updater {

bool ReadReleaseNumber(const QByteArray& bytes, QString& release) {
  const QByteArray text = bytes.left(kMaxVersionFileBytes);
  QByteArray digits;
  qsizetype start = 0;
  const qsizetype n = text.size();
  while (start < n) {
    qsizetype end = text.indexOf('\r', start);
    if (end < 0) end = n;
    if (end == start) break;  // the first empty line ends the reading
    for (qsizetype i = start; i < end; ++i)
      if (text[i] >= '0' && text[i] <= '9') digits += text[i];
    start = end + 1;
    // Without this skip the LF of a CR LF would open the next line, and in "\r\n\r\n" the empty
    // line would not be seen.
    if (end < n && start < n && text[start] == '\n') ++start;
  }
  if (digits.size() < 4) return false;
  release = QString::fromLatin1(digits.right(4));
  return true;
}

QString ReleaseVersionText(const QString& r) {
  return r.left(2) + QLatin1Char('.') + r.mid(2, 1) + QLatin1Char('.') + r.mid(3, 1);
}

int CompareRelease(const QString& release, const QString& installedVersion) {
  const QVersionNumber published(
      {release.left(2).toInt(), release.mid(2, 1).toInt(), release.mid(3, 1).toInt()});
  // Both sides drop trailing zeros, as QVersionNumber ranks 5.1 below 5.1.0: release "0510" thus
  // equals an installed "5.1".
  QVersionNumber installed = QVersionNumber::fromString(installedVersion).normalized();
  return QVersionNumber::compare(published.normalized(), installed);
}

QString PackageName(const QString& release, const QString& edition) {
  return QStringLiteral("zvw") + release + edition + QStringLiteral(".zip");
}

}  // namespace updater
