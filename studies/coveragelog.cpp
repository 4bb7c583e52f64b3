#include "studies/coveragelog.h"

#include <QFile>

#include "core/paths.h"
#include "core/rounding.h"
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
  // Only a regular file: a pipe with no reader would hold the open for ever.
  QFile file;
  if (!core::OpenRegularFileForWriting(file, path, QIODevice::WriteOnly | QIODevice::Append)) return;
  file.write(bytes);
  file.close();
}

namespace {
const char kAreaText[] = "064506460637064206470020062A062D062A0020067E0648063406340020";  // area under coverage
const char kSquareKm[] = "002000A006A906CC064406480645062A063100200645063106280639";      // square kilometres
const char kOn[] = "002000A0062806310020";                                               // on
}  // namespace

QString CoverageAreaText(double areaKm2) {
  return core::ResolveText(kAreaText) + QString::number(core::RoundHalfEvenReal(areaKm2), 'f', 0) +
         core::ResolveText(kSquareKm);
}

QString CoverageOnText() { return core::ResolveText(kOn); }

QString CoverageLogPath() { return core::ProgramFolder() + QStringLiteral("/covlog.txt"); }

void AppendCoverageLog(const QString& text) {
  AppendCoverageLogTo(CoverageLogPath(), text, QDateTime::currentDateTime());
}

}  // namespace studies
