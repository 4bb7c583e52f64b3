#pragma once
// The files a KML document's links name, as an earth browser finds them: each
// <href> is an address, resolved against the document's own place.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QXmlStreamReader>

namespace testsupport {

inline QStringList KmlLinkedFiles(const QByteArray& kml, const QString& kmlPath) {
  QStringList files;
  const QUrl base = QUrl::fromLocalFile(kmlPath);
  QXmlStreamReader xml(kml);
  while (!xml.atEnd())
    if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("href"))
      files << base.resolved(QUrl(xml.readElementText())).toLocalFile();
  return files;
}

}  // namespace testsupport
