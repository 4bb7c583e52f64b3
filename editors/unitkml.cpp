/*
 * Turns units into KML text and KML bytes back into loaded units. Writing is plain concatenation,
 * with names and descriptions escaped on the way. Reading keeps no element tree: ScanUnitKml
 * collects the bytes of the current tag and the text since the last one, and acts when a tag
 * closes. Name and coordinates wait in local strings until the placemark's end tag, which turns
 * them into one entry.
 */
#include "editors/unitkml.h"

#include <QRegularExpression>

#include "core/texts.h"
#include "editors/numberforms.h"
#include "network/unitvalues.h"
#include "radiolink/kmltext.h"

namespace editors {
namespace {

const QByteArray kCrLf = QByteArrayLiteral("\r\n");

QByteArray Utf8(const QString& text) { return text.toUtf8(); }

// The tags the scan acts on (lower case, as the scan keeps them).
enum class KmlTag { Other, NameEnd, CoordinatesEnd, Placemark, PlacemarkEnd };

// Expects a lower-case tag. Being a template, it can compare an ASCII tag as a view over the raw
// bytes, and only other tags need decoding to a QString.
template <typename Text>
KmlTag KmlTagOf(const Text& tag) {
  if (tag == QLatin1StringView("/name")) return KmlTag::NameEnd;
  if (tag == QLatin1StringView("/coordinates")) return KmlTag::CoordinatesEnd;
  if (tag == QLatin1StringView("placemark") || tag.startsWith(QLatin1StringView("placemark ")))
    return KmlTag::Placemark;
  if (tag == QLatin1StringView("/placemark")) return KmlTag::PlacemarkEnd;
  return KmlTag::Other;
}

}  // namespace

// The numbers in units index m.Units directly and unchecked, so the caller must pass valid ones.
QByteArray UnitKml(const network::NetworkModel& m, const std::vector<int>& units) {
  QByteArray out = core::GetUtf8XmlHeader();
  out += QByteArrayLiteral("<kml xmlns=\"http://www.opengis.net/kml/2.2\">") + kCrLf;
  for (const char* line : {"<Document>", "<Folder>", "<name>Units</name>"}) out += QByteArray(line) + kCrLf;
  for (int k : units) {
    const network::UnitRecord& u = m.Units[size_t(k)];
    out += QByteArrayLiteral("<Placemark>") + kCrLf;
    // Escaping comes last, so the 20-character cut cannot split an entity, and "A&B" counts as
    // three characters, not seven.
    out += "<name>" + Utf8(core::EscapeXml(UnitName20(BlankControlCharacters(u.Name)))) + "</name>" + kCrLf;
    if (size_t(k) < m.UnitText.size() && !m.UnitText[size_t(k)].isEmpty())
      out += "<description>" + Utf8(core::EscapeXml(network::FormatUnitDescription(m, k, 2))) + "</description>" +
             kCrLf;
    out += QByteArray("<visibility>") + ((u.Flags & 1) ? "1" : "0") + "</visibility>" + kCrLf;
    for (const char* line : {"<Point>", "<extrude>1</extrude>", "<altitudeMode>absolute</altitudeMode>"})
      out += QByteArray(line) + kCrLf;
    out += "<coordinates>" + Utf8(radiolink::FormatKmlCoordinate(u.Longitude, u.Latitude, u.Elevation)) +
           "</coordinates>" + kCrLf;
    out += QByteArrayLiteral("</Point>") + kCrLf + QByteArrayLiteral("</Placemark>") + kCrLf;
  }
  for (const char* line : {"</Folder>", "</Document>", "</kml>"}) out += QByteArray(line) + kCrLf;
  return out;
}

// The output is never scanned again, so "&amp;lt;" ends as "&lt;" and is not decoded further.
// Anything else that starts with an ampersand, numeric references included, passes through
// unchanged.
QString DecodeXmlEntities(const QString& text) {
  static const struct {
    QLatin1StringView entity;
    QChar character;
  } kEntities[] = {{QLatin1StringView("&amp;"), QLatin1Char('&')},
                   {QLatin1StringView("&lt;"), QLatin1Char('<')},
                   {QLatin1StringView("&gt;"), QLatin1Char('>')},
                   {QLatin1StringView("&apos;"), QLatin1Char('\'')},
                   {QLatin1StringView("&quot;"), QLatin1Char('"')}};
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size();) {
    bool replaced = false;
    if (text[i] == QLatin1Char('&')) {
      for (const auto& e : kEntities) {
        if (QStringView(text).mid(i).startsWith(e.entity, Qt::CaseInsensitive)) {
          out += e.character;
          i += e.entity.size();
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) out += text[i++];
  }
  return out;
}

LoadedUnitList ScanUnitKml(const QByteArray& bytes) {
  LoadedUnitList list;
  bool utf8 = core::HasUtf8Mark(bytes);
  enum class State { None, Tag, Content } state = State::None;
  QByteArray tag, content;
  QString name, lon, lat, alt;
  // Captured by reference: once a tag turns utf8 on, later text is decoded that way, while a name
  // decoded before keeps its reading.
  auto decode = [&utf8](const QByteArray& b) { return utf8 ? QString::fromUtf8(b) : core::CodePageToWide(b); };

  for (char byte : bytes) {
    // The content is kept here, since an end tag needs the text before it: at "/name" it still
    // holds the name.
    if (byte == '<') {
      tag.clear();
      state = State::Tag;
    } else if (byte == '>') {
      if (tag.contains("utf-8")) utf8 = true;
      // A tag of ASCII bytes reads the same in either encoding: only another
      // is decoded before it is told; the text before it is decoded only
      // where it is kept.
      const KmlTag kind = core::AllAscii(tag) ? KmlTagOf(QLatin1StringView(tag)) : KmlTagOf(decode(tag));
      state = State::Content;
      if (kind == KmlTag::NameEnd) {
        name = decode(content);
      } else if (kind == KmlTag::CoordinatesEnd) {
        const QString contentText = decode(content);
        const qsizetype first = contentText.indexOf(QLatin1Char(','));
        if (first >= 0) {
          const qsizetype second = contentText.indexOf(QLatin1Char(','), first + 1);
          // For "9.5,47.25,410 9.6,47.3,420" the commas at 3 and 9 give longitude 9.5, latitude
          // 47.25 and altitude 410.
          lon = contentText.left(first);
          if (second >= 0) {
            lat = contentText.mid(first + 1, second - first - 1);
            // The altitude of the first tuple only: a line or polygon lists
            // its tuples separated by white space, and the blank-skipping
            // number reading would otherwise run into the next tuple.
            static const QRegularExpression kBlank(QStringLiteral("\\s"));
            alt = contentText.mid(second + 1).trimmed().section(kBlank, 0, 0);
          } else {
            lat = contentText.mid(first + 1);
          }
        }
      } else if (kind == KmlTag::Placemark) {
        // A placemark without a name of its own must not take the folder's
        // name or the previous unit's.
        name.clear();
      } else if (kind == KmlTag::PlacemarkEnd) {
        const double x = ReadFieldNumber(lon), y = ReadFieldNumber(lat);
        // Missing coordinates read as 0, so a placemark without any is dropped here too; a unit on
        // the equator with a longitude stays.
        if (x != 0 || y != 0) {
          ++list.Count;
          LoadedUnit e;
          qsizetype start = 0;
          while (start < name.size() && name[start] == QLatin1Char(' ')) ++start;
          e.Display = BlankControlCharacters(DecodeXmlEntities(name.mid(start)));
          network::UnitRecord& u = e.Unit;
          u.Name = UnitName20(e.Display);
          u.Flags = 1;
          // ToSingle leaves its target as it was for a number beyond a single's range, so 1e40
          // gives latitude 0.
          ToSingle(y, u.Latitude);
          ToSingle(x, u.Longitude);
          ToSingle(ReadFieldNumber(alt), u.Elevation);
          u.ForeColor = 0xFFFFFF;
          list.Entries.push_back(std::move(e));
        }
        // Without this a following placemark that has no coordinates would repeat this one's
        // position.
        name.clear(), lon.clear(), lat.clear(), alt.clear();
      }
      // Every closed tag drops the text before it, so a name holds only what follows the last tag
      // inside it.
      content.clear();
    } else if (state == State::Tag) {
      tag += (byte >= 'A' && byte <= 'Z') ? char(byte + 32) : byte;
    } else if (state == State::Content) {
      content += byte;
    }
  }
  return list;
}

}  // namespace editors
