/*
 * Turns the network and its computed link status into KML text and writes it to a file. The text
 * grows line by line in one string: first the folder of placed units, then a folder for each net
 * that qualifies, holding its pairs of members. For each pair the link status is reduced to a
 * class from 0 to 3, and that number then picks both the line colour and the style byte that shows
 * or hides the line. The link status is only read here, so it must be filled beforehand for the
 * same network, as both are indexed by the same net and unit numbers.
 */
#include "radiolink/networkkml.h"

#include <algorithm>
#include <limits>

#include "core/startup.h"
#include "core/tempfiles.h"
#include "core/texts.h"
#include "network/networkmodel.h"
#include "network/unitvalues.h"
#include "radiolink/kmltext.h"

namespace radiolink {
namespace {

const char kUnitFolder[] = "06480627062D062F";  // unit
const char kNetFolder[] = "0634062806A90647";   // network

// KML colours (alpha, blue, green, red) of the classes 1 to 3.
const char* const kClassColours[4] = {"", "0000FF", "00FFFF", "00FF00"};

QString Escaped(const QString& text) { return core::EscapeXml(text); }

}  // namespace

// The two halves of the cube hold different values: quality at (net, b, a), connectivity at (net,
// a, b). Callers must pass a < b, or one would be read as the other.
int NetworkKmlClass(const LinkStatusCubeRecord& cube, const std::array<uint8_t, 4>& styleBytes, int16_t net,
                    int16_t a, int16_t b, int16_t mode) {
  // A computed link holds a quality of 1 to 99; 0 is a pair the link pass
  // left out (a disabled unit, one off the map), which the report leaves
  // empty and the map draws no line for.
  const int q = cube.Get(net, b, a);
  if (q == 0) return 0;
  // Connectivity 0 gives class 1, 49 gives 2 and 50 gives 3. The quality test above has to come
  // first, or a pair left out would show as failing here.
  if (mode == 1) {
    const uint8_t c = cube.Get(net, a, b);
    return c >= 50 ? 3 : c == 0 ? 1 : 2;
  }
  // The classes of the map's link lines: failing below the yellow threshold,
  // marginal from it up to the green one.
  const int t1 = styleBytes[1] & 0x7F, t2 = styleBytes[2] & 0x7F;
  // With thresholds 47 and 53, quality 46 gives 1, 47 gives 2 and 53 gives 3.
  if (q >= t2) return 3;
  return q < t1 ? 1 : 2;
}

QByteArray NetworkKmlBytes(const network::NetworkStateRecord& model, const LinkStatusCubeRecord& cube, int16_t mode,
                           float altitudeThreshold) {
  QString k;
  auto line = [&k](const QString& text) { k += text + QLatin1String("\r\n"); };
  line(QStringLiteral("<kml xmlns=\"http://www.opengis.net/kml/2.2\">"));
  line(QStringLiteral("<Document>"));
  line(QStringLiteral("<Folder>"));
  line(QStringLiteral("<name>") + core::ResolveText(kUnitFolder) + QStringLiteral("</name>"));
  for (int16_t u = 1; u <= model.UnitCount; ++u) {
    if (!network::IsUnitPlaced(model, u)) continue;
    const network::UnitRecord& unit = model.Units[u];
    // The highest antenna top of its nets, at least 2 m over the ground; a
    // height at or above the altitude threshold is the top itself.
    float h = 2;
    // Minus infinity lets the ground-based height win the maximum below when no net gives an
    // altitude.
    double altitude = -std::numeric_limits<double>::infinity();
    for (int16_t n = 1; n <= model.NetCount; ++n) {
      if (!model.IsMember(n, u)) continue;
      const float height = network::GetUnitAntennaHeight(model, n, u);
      if (network::IsAltitudeHeight(height, altitudeThreshold)) altitude = std::max(altitude, double(height));
      else h = std::max(h, height);
    }
    line(QStringLiteral("<Placemark>"));
    line(QStringLiteral("<name>") + Escaped(network::FixedText(unit.Name, network::kUnitNameWidth)) +
         QStringLiteral("</name>"));
    line(QStringLiteral("<visibility>1</visibility>"));
    line(QStringLiteral("<Point>"));
    line(QStringLiteral("<extrude>1</extrude>"));
    line(QStringLiteral("<altitudeMode>absolute</altitudeMode>"));
    // Ground 500 with heights 10 and 15 gives 515; ground 2500 with only an altitude height of
    // 2600 gives max(2502, 2600) = 2600.
    line(QStringLiteral("<coordinates>") +
         FormatKmlCoordinate(unit.Longitude, unit.Latitude, std::max(double(unit.Elevation + h), altitude)) +
         QStringLiteral("</coordinates>"));
    line(QStringLiteral("</Point>"));
    line(QStringLiteral("</Placemark>"));
  }
  line(QStringLiteral("</Folder>"));
  line(QStringLiteral("<Folder>"));
  line(QStringLiteral("<name>") + core::ResolveText(kNetFolder) + QStringLiteral("</name>"));
  for (int16_t n = 1; n <= model.NetCount; ++n) {
    if (model.Nets[n].TopologyFlags < 256) continue;
    int withByte = 0;
    // Counts raw membership bytes, whether or not the units are placed, so a net can pass and
    // still get an empty folder.
    for (int16_t u = 1; u <= model.UnitCount; ++u)
      if (model.NetMembership(n, u) != 0) ++withByte;
    if (withByte < 2) continue;
    line(QStringLiteral("<Folder>"));
    line(QStringLiteral("<name>") + Escaped(network::FixedText(model.Nets[n].Name, network::kNetNameWidth)) +
         QStringLiteral("</name>"));
    // Starting j after i visits each pair once and keeps the a < b order NetworkKmlClass relies
    // on.
    for (int16_t i = 1; i < model.UnitCount; ++i) {
      if (!model.IsMember(n, i) || !network::IsUnitPlaced(model, i)) continue;
      for (int16_t j = i + 1; j <= model.UnitCount; ++j) {
        if (!model.IsMember(n, j) || !network::IsUnitPlaced(model, j)) continue;
        // Two slaves have no link with each other; the mask ignores the top bit, so 0x81 and 0x01
        // both count as slaves.
        if ((model.NetMembership(n, i) & 0x7F) == 1 && (model.NetMembership(n, j) & 0x7F) == 1) continue;
        const network::UnitRecord& a = model.Units[i];
        const network::UnitRecord& b = model.Units[j];
        line(QStringLiteral("<Placemark>"));
        line(QStringLiteral("<name>") + Escaped(a.Name.trimmed() + QStringLiteral(" - ") + b.Name.trimmed()) +
             QStringLiteral("</name>"));
        const int c = NetworkKmlClass(cube, model.LinkStyleBytes, n, i, j, mode);
        // Bit 0x80 of the class's style byte shows its lines. Class 0 must be ruled out first, as
        // byte 0 belongs to no class. Without a line the placemark keeps its name.
        if (c > 0 && (model.LinkStyleBytes[size_t(c)] & 0x80)) {
          line(QStringLiteral("<Style><LineStyle><color>FF") + QLatin1String(kClassColours[c]) +
               QStringLiteral("</color><width>5</width></LineStyle></Style>"));
          line(QStringLiteral("<LineString>"));
          line(QStringLiteral("<altitudeMode>absolute</altitudeMode>"));
          line(QStringLiteral("<coordinates>"));
          // Uses the height in this net alone, without the 2 m minimum, so a line may end below
          // the unit's placemark: 510 against 515.
          auto top = [&](const network::UnitRecord& r, int16_t unit) {
            const float height = network::GetUnitAntennaHeight(model, n, unit);
            return network::IsAltitudeHeight(height, altitudeThreshold) ? double(height) : double(r.Elevation + height);
          };
          line(FormatKmlCoordinate(a.Longitude, a.Latitude, top(a, i)));
          line(FormatKmlCoordinate(b.Longitude, b.Latitude, top(b, j)));
          line(QStringLiteral("</coordinates>"));
          line(QStringLiteral("</LineString>"));
        }
        line(QStringLiteral("</Placemark>"));
      }
    }
    line(QStringLiteral("</Folder>"));
  }
  line(QStringLiteral("</Folder>"));
  line(QStringLiteral("</Document>"));
  line(QStringLiteral("</kml>"));
  return core::GetUtf8XmlHeader() + k.toUtf8();
}

bool WriteNetworkKml(const QString& path, const LinkStatusCubeRecord& cube, int16_t mode, QString* error) {
  // Returns before the network is read and leaves error untouched.
  if (path.isEmpty()) return true;
  return core::WriteFileAtomically(
      path, NetworkKmlBytes(network::NetworkState(), cube, mode, core::StartupState().FixedElevationThreshold), error);
}

}  // namespace radiolink
