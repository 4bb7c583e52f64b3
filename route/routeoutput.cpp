/*
 * Builds the route table and the route KML as bytes in memory and writes either one to disk. In
 * both builders the constructor puts down the head, the Add calls append to bytes_, and Finish
 * returns a closed copy without changing the builder. The table fixes its encoding and decimal
 * sign in the constructor, so all its lines agree. The KML has a fixed order: altitude mode,
 * lines, then points, with flags recording which elements are open. WriteRouteOutput takes the
 * finished bytes and compares the two paths before it writes.
 */
#include "route/routeoutput.h"

#include <QDir>
#include <QFileInfo>

#include "core/numbertext.h"
#include "core/paths.h"
#include "core/tempfiles.h"
#include "core/kmlfilelink.h"
#include "core/codepageholds.h"
#include "core/texts.h"
#include "radiolink/kmltext.h"

namespace route {
namespace {

// The table's texts (hexadecimal UTF-16).
constexpr char kRouteFile[] = "0641062706CC064400200645063306CC0631";          // route file
constexpr char kCentralUnit[] = "06480627062D062F00200645063106A9063206CC";    // central unit
constexpr char kMobileUnit[] = "06480627062D062F0020063306CC06270631";         // mobile unit
constexpr char kNetwork[] = "0634062806A90647";                                // network
constexpr char kLatitude[] = "0639063106360020062C063A06310627064106CC062706CC06CC";   // latitude
constexpr char kLongitude[] = "0637064806440020062C063A06310627064106CC062706CC06CC";  // longitude
constexpr char kElevation[] = "06270631062A06410627063900200028006D0029";              // elevation (m)
constexpr char kOdometer[] = "06410627063506440647002006330646062C0028006B006D0029";   // odometer (km)
constexpr char kDistance[] = "0641062706350644064700200028006B006D0029";              // distance (km)
constexpr char kAzimuth[] = "063106270633062A0627";                                    // azimuth
constexpr char kRelative[] = "0020063306CC06AF064606270644002006460633062806CC00200028006400420029";  // relative signal (dB)
constexpr char kRecords[] = "062A0639062F0627062F0020067E063106480646062F064706470627";  // number of records
// The output file is the route file itself:
constexpr char kOutputIsRoute[] =
    "0641062706CC06440020062E06310648062C06CC0020064706450627064600200641062706CC064400200645063306CC0631002006270633062A"
    "003A0020";

QString T(const char* hex) { return core::ResolveText(QString::fromLatin1(hex)); }

// Captions and file names go through this before they enter the KML; a caption such as "Route <1>"
// would otherwise break the document.
QString E(const QString& text) { return core::EscapeXml(text); }

// KML colours run alpha, blue, green, red, so ffff0000 is opaque blue.
const char kLineStyle[] = "<Style><LineStyle><color>ffff0000</color><width>5</width></LineStyle></Style>";
const char kLineString[] = "<LineString><altitudeMode>absolute</altitudeMode><coordinates>";
const char kLineStringOverGround[] = "<LineString><altitudeMode>relativeToGround</altitudeMode><coordinates>";
const char kCloseLine[] = "</coordinates></LineString></Placemark>";

}  // namespace

// The mask drops the high bit, which leaves -50 to 77 dB: 175 becomes 47 and gives -3, 181 becomes
// 53 and gives 3. Elements 0 and 3 are not read.
RouteLevelThresholds LevelThresholdsOf(const std::array<uint8_t, 4>& b) {
  return RouteLevelThresholds{float((b[1] & 0x7F) - 50), float((b[2] & 0x7F) - 50)};
}

// Green is tested first, so it wins where the thresholds meet or cross. A level equal to the
// yellow threshold is red, and so is NaN, which fails both comparisons.
RouteLevelClass ClassifyRouteLevel(float relativeLevel, const RouteLevelThresholds& t) {
  if (relativeLevel >= t.green) return RouteLevelClass::kGreen;
  if (relativeLevel > t.yellow) return RouteLevelClass::kYellow;
  return RouteLevelClass::kRed;
}

namespace {

// A head text as one line (or TAB field): a line break or TAB a name box
// kept from pasted text, or another character below 32, is a blank.
QString OneLine(const QString& text) { return core::BlankControlCharacters(text); }

}  // namespace

RouteDataText::RouteDataText(const RouteTableHead& head, QChar decimal) : comma_(decimal == QLatin1Char(',')) {
  // Seven significant digits suit a float: 47.4245 prints as such, where more digits would show
  // its binary remainder. QString::number writes a point in every locale, so the comma is put in
  // afterwards.
  auto single = [this](float v) {
    QString t = QString::number(double(v), 'g', 7);
    return comma_ ? t.replace(QLatin1Char('.'), QLatin1Char(',')) : t;
  };
  // Ten titles in the order of AddRow's columns; a change to one list needs the same change in the
  // other.
  const QStringList titles = {T(kLatitude), T(kLongitude), T(kElevation), T(kOdometer), T(kDistance),
                              T(kAzimuth) + QLatin1Char('(') + head.degreeSign + QLatin1Char(')'), T(kRelative),
                              QStringLiteral("dBm"), QStringLiteral("U(dB)"), QStringLiteral("F(dB)")};
  // Nine lines, a label above each value and the column titles last. The central unit's line alone
  // holds three TAB fields.
  const QStringList lines = {T(kRouteFile),
                             OneLine(head.routeFile),
                             T(kCentralUnit),
                             OneLine(head.centralName) + QLatin1Char('\t') + single(head.centralLatitude) +
                                 QLatin1Char('\t') + single(head.centralLongitude),
                             T(kMobileUnit),
                             OneLine(head.mobileName),
                             T(kNetwork),
                             OneLine(head.netName),
                             titles.join(QLatin1Char('\t'))};
  // A head the code page cannot hold (a path or name with such letters)
  // makes the table UTF-8 text behind the byte-order mark, so nothing
  // becomes '?'. The rows are ASCII, the same bytes either way.
  utf8_ = !core::CodePageHolds(lines.join(QLatin1Char('\n')));
  // utf8_ has to be settled before the first call of Line, which reads it, and the mark has to
  // come before all text.
  if (utf8_) bytes_ = core::kUtf8Mark.toByteArray();
  for (const QString& l : lines) bytes_ += Line(l);
}

QByteArray RouteDataText::Line(const QString& text) const {
  return (utf8_ ? text.toUtf8() : core::WideToCodePage(text)) + "\r\n";
}

// The pattern sets the least number of digits before the point and the exact number after it, with
// the sign in front: -9.5 under 000.00000 gives -009.50000.
QString RouteDataText::Number(double value, const char* pattern) const {
  QString t = core::FormatSigned(value, QString::fromLatin1(pattern));
  return comma_ ? t.replace(QLatin1Char('.'), QLatin1Char(',')) : t;
}

// Without a link the six link columns are written as zeros whatever the row holds, so a caller
// need not clear them. The position, altitude and odometer are kept.
void RouteDataText::AddRow(const RouteTableRow& r) {
  const bool l = r.linked;
  const QStringList columns = {Number(r.latitude, "00.00000"),
                               Number(r.longitude, "000.00000"),
                               Number(r.altitude, "0000.0"),
                               Number(r.odometerKm, "000.000"),
                               Number(l ? r.distanceKm : 0, "000.000"),
                               Number(l ? r.azimuth : 0, "000.0"),
                               Number(l ? r.relativeLevel : 0, "0.0"),
                               Number(l ? r.receivedLevel : 0, "0.0"),
                               Number(l ? r.urbanLoss : 0, "0.0"),
                               Number(l ? r.forestLoss : 0, "0.0")};
  bytes_ += Line(columns.join(QLatin1Char('\t')));
  ++rows_;
}

// The count line goes onto a copy, so Finish can be called again or followed by more rows.
QByteArray RouteDataText::Finish() const { return bytes_ + Line(T(kRecords) + QLatin1Char('\t') + QString::number(rows_)); }

RouteKml::RouteKml(const QString& caption, const QString& programFolder, const QString& routeFileName) {
  auto line = [this](const QString& text) { bytes_ += text.toUtf8() + "\r\n"; };
  bytes_ = core::GetUtf8XmlHeader();
  line(QStringLiteral("<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document><name>") + E(caption) +
       QStringLiteral("</name>"));
  // These ids are the ones AddPoint refers to in styleUrl. The path is first made a link and then
  // escaped, as it stands inside XML text.
  for (const char* id : {"r", "g", "y"})
    line(QStringLiteral("<Style id=\"%1\"><IconStyle><Icon><href>").arg(QLatin1String(id)) +
         E(core::KmlFileLink(QDir(programFolder).filePath(QStringLiteral("dot_%1.png").arg(QLatin1String(id))))) +
         QStringLiteral("</href></Icon></IconStyle></Style>"));
  line(QStringLiteral("<Folder><name>") + E(core::GetFileNamePart(routeFileName)) + QStringLiteral("</name>"));
  // Segment 1's placemark follows with the first line (or the end of the
  // lines), once its altitude mode is known.
}

// Reads segment_ and overGround_ at the moment of the call, so both must be set before it.
QByteArray RouteKml::SegmentHead() const {
  return (QStringLiteral("<Placemark><name>Segment %1</name>").arg(segment_) + QLatin1String(kLineStyle) +
          QLatin1String(overGround_ ? kLineStringOverGround : kLineString))
             .toUtf8() +
         "\r\n";
}

void RouteKml::AddLine(double latitude, double longitude, double altitude, bool segmentBreak) {
  // A position of exactly 0, 0 counts as no position. After EndLines the line folder is closed,
  // and a further coordinate would land outside any LineString.
  if (linesEnded_ || (latitude == 0 && longitude == 0)) return;
  if (!segmentOpen_) {
    bytes_ += SegmentHead();
    segmentOpen_ = true;
  }
  // A break on the first written line starts nothing new, or Segment 1 would stay empty. Otherwise
  // the number goes up before the head is written, as the head carries it.
  if (segmentBreak && linesWritten_ > 0) {
    ++segment_;
    bytes_ += QByteArray(kCloseLine) + "\r\n";
    bytes_ += SegmentHead();
  }
  // KML puts longitude before latitude, the reverse of this method's parameters.
  bytes_ += radiolink::FormatKmlCoordinate(longitude, latitude, altitude).toUtf8() + "\r\n";
  ++linesWritten_;
}

void RouteKml::EndLines() {
  if (linesEnded_) return;
  // A route without a single usable line still gets an empty Segment 1, so that the closing tags
  // below have something to close.
  if (!segmentOpen_) bytes_ += SegmentHead();
  segmentOpen_ = true;
  bytes_ += QByteArray(kCloseLine) + "</Folder><Folder><name>Data</name>\r\n";
  linesEnded_ = true;
}

void RouteKml::AddPoint(double receivedLevel, RouteLevelClass level, double latitude, double longitude,
                        double altitude) {
  // The first point closes the lines by itself; for later points the call returns at once. Lines
  // added after a point are ignored.
  EndLines();
  const char* style = level == RouteLevelClass::kGreen ? "g" : level == RouteLevelClass::kYellow ? "y" : "r";
  bytes_ += "<Placemark>\r\n";
  bytes_ += ("<name>" + core::FormatSigned(receivedLevel, QStringLiteral("0.0")) + " dBm</name>\r\n").toUtf8();
  // Visibility 0 leaves the points switched off when the document is opened, until the user turns
  // them on.
  bytes_ += QByteArray("<visibility>0</visibility><styleUrl>#") + style + "</styleUrl>\r\n";
  bytes_ += "<Point><coordinates>" + radiolink::FormatKmlCoordinate(longitude, latitude, altitude).toUtf8() +
            "</coordinates></Point>\r\n";
  bytes_ += "</Placemark>\r\n";
}

// Being const, it cannot call EndLines and repeats its steps on a copy, so a change to the closing
// text belongs in both. Called in any state, it closes just what is still open.
QByteArray RouteKml::Finish() const {
  QByteArray out = bytes_;
  if (!segmentOpen_) out += SegmentHead();
  if (!linesEnded_) out += QByteArray(kCloseLine) + "</Folder><Folder><name>Data</name>\r\n";
  return out + "</Folder></Document></kml>\r\n";
}

bool WriteRouteOutput(const QString& path, const QString& routeFile, const QByteArray& bytes, QString* error) {
  const QFileInfo out(core::FindFileNoCase(path)), in(core::FindFileNoCase(routeFile));
  // The canonical path follows symbolic links, so a route file reached by another name is still
  // recognised. Both files must exist first: Qt returns an empty canonical path for a missing
  // file, and two missing files would compare equal.
  if (out.exists() && in.exists() && out.canonicalFilePath() == in.canonicalFilePath()) {
    if (error) *error = T(kOutputIsRoute) + QDir::toNativeSeparators(path);
    return false;
  }
  return core::WriteFileAtomically(path, bytes, error);
}

}  // namespace route
