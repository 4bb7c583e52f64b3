#include "studies/coveragelog.h"

#include <QFile>

#include "core/paths.h"
#include "core/texts.h"

namespace studies {

QString CoverageLogHeading(const QDateTime& when) {
  return QStringLiteral("Zavrel ") + when.toString(QStringLiteral("MM-dd-yyyy HH:mm:ss"));
}

void AppendCoverageLogTo(const QString& path, const QString& text, const QDateTime& when) {
  QString body = text;
  // Line breaks inside the text become CR LF like the others.
  body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  body.replace(QChar('\r'), QChar('\n'));
  body.replace(QChar('\n'), QStringLiteral("\r\n"));
  const QByteArray bytes =
      core::WideToCodePage(CoverageLogHeading(when) + QStringLiteral("\r\n") + body + QStringLiteral("\r\n"));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return;
  file.write(bytes);
  file.close();
}

QString CoverageLogPath() { return core::ProgramFolder() + QStringLiteral("/covlog.txt"); }

void AppendCoverageLog(const QString& text) {
  AppendCoverageLogTo(CoverageLogPath(), text, QDateTime::currentDateTime());
}

}  // namespace studies
