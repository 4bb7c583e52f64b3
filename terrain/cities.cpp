#include "terrain/cities.h"

#include <QBuffer>
#include <QCollator>
#include <QFile>
#include <QLocale>

#include <algorithm>
#include <cstdlib>

#include "core/csv.h"
#include "core/numbertext.h"
#include "core/paths.h"

namespace terrain {
namespace {

// A city list read whole as UTF-16 is bounded as a labels file is.
constexpr qint64 kMaxCityListBytes = 64 << 20;

}  // namespace

void SortCityList(QStringList& list) {
  // Alphabetical as a reader of this Persian program sorts, whatever the
  // user's locale: a name's capital and small letters together, and the
  // Persian letters that lie past the Arabic block (U+067E..U+06CC) in their
  // places of the alphabet. Entries the collation holds equal keep the
  // order of their texts, so the list is the same on every machine.
  QCollator collator{QLocale(QLocale::Persian, QLocale::Iran)};
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::sort(list.begin(), list.end(), [&collator](const QString& a, const QString& b) {
    const int order = collator.compare(a, b);
    return order != 0 ? order < 0 : a < b;
  });
}

QStringList ReadCityList(const QString& path) {
  QStringList list;
  QFile file;
  if (!core::OpenFileIfExists(file, path)) return list;
  // A list an editor saved as UTF-16 is read as that text in UTF-8; one
  // behind the UTF-8 mark is UTF-8 after it, so its header is seen (read as
  // code page bytes it was not, and every longitude was taken as west).
  QBuffer converted, loneCrAsLf;
  QIODevice* in = core::Utf16AsUtf8Device(file, kMaxCityListBytes, converted);
  if (!in) return list;
  // One an old Mac editor saved has lone CRs as its line ends: read as it
  // was, its lines were one.
  in = core::LoneCrLinesAsLfDevice(*in, kMaxCityListBytes, loneCrAsLf);
  const bool utf8 = core::SkipUtf8Mark(*in);
  double sign = -1;
  const QString header = QStringLiteral("Zavrel Labels").left(5).toLower();
  while (!in->atEnd()) {
    QStringList fields(5);
    const int16_t count = utf8 ? core::ReadCsvRecordUtf8(*in, fields, 2) : core::ReadCsvRecord(*in, fields, 2);
    if (list.isEmpty() && fields[0].toLower().startsWith(header)) sign = 1;
    if (count < 4) continue;
    list << fields[3] + QString(100, QLatin1Char(' ')) + QLatin1Char('\t') + fields[1] + QLatin1Char('\t') +
                QString::number(core::LeadingNumber(fields[2]) * sign, 'g', 15);  // every digit of a double
  }
  SortCityList(list);
  return list;
}

bool ParseCityListEntry(const QString& text, QString* name, double* latitude, double* longitude) {
  const int p1 = text.indexOf(QLatin1Char('\t'));
  const int p2 = p1 < 0 ? -1 : text.indexOf(QLatin1Char('\t'), p1 + 1);
  if (p2 < 0) return false;
  *latitude = core::LeadingNumber(text.mid(p1 + 1, p2 - p1 - 1));
  *longitude = core::LeadingNumber(text.mid(p2 + 1));
  *name = text.left(p1).trimmed();
  return true;
}

}  // namespace terrain
