#include "platform/geomag.h"

#include <QFile>
#include <QStringList>

#include <array>
#include <cmath>

namespace platform {
namespace {

constexpr int kDegree = 12;
constexpr double kEpoch = 2025.0;
constexpr double kValidUntil = 2030.0;
constexpr double kReferenceRadiusKm = 6371.2;  // the model's reference sphere
constexpr double kSemiMajorKm = 6378.137;      // WGS84
constexpr double kFlattening = 1 / 298.257223563;
constexpr double kDeg = M_PI / 180;

struct Coefficients {
  bool loaded = false;
  // [n][m]: main field (nT) and its yearly change (nT/year).
  std::array<std::array<double, kDegree + 1>, kDegree + 1> g{}, h{}, gDot{}, hDot{};
};

// Reads "n m g h gdot hdot" lines; comment lines start with '#', the epoch
// line and the closing nines are skipped.
Coefficients Load() {
  Coefficients c;
  QFile f(QStringLiteral(":/platform/wmm2025.cof"));
  if (!f.open(QIODevice::ReadOnly)) return c;
  int rows = 0;
  for (const QByteArray& raw : f.readAll().split('\n')) {
    const QString line = QString::fromLatin1(raw).trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    const QStringList f6 = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (f6.size() != 6) continue;
    bool ok[6];
    const int n = f6[0].toInt(&ok[0]), m = f6[1].toInt(&ok[1]);
    const double g = f6[2].toDouble(&ok[2]), h = f6[3].toDouble(&ok[3]);
    const double gd = f6[4].toDouble(&ok[4]), hd = f6[5].toDouble(&ok[5]);
    if (!(ok[0] && ok[1] && ok[2] && ok[3] && ok[4] && ok[5]) || n < 1 || n > kDegree || m < 0 || m > n) continue;
    c.g[n][m] = g, c.h[n][m] = h, c.gDot[n][m] = gd, c.hDot[n][m] = hd;
    ++rows;
  }
  c.loaded = rows == kDegree * (kDegree + 3) / 2;  // 90 rows for degree 12
  return c;
}

const Coefficients& Model() {
  static const Coefficients c = Load();
  return c;
}

}  // namespace

double DecimalYear(const QDate& date) {
  if (!date.isValid()) return 0;
  return date.year() + double(date.dayOfYear() - 1) / date.daysInYear();
}

double MagneticDeclination(double latitude, double longitude, double heightM, const QDate& date) {
  return MagneticDeclinationAt(latitude, longitude, heightM, DecimalYear(date));
}

double MagneticDeclinationAt(double latitude, double longitude, double heightM, double decimalYear) {
  const Coefficients& c = Model();
  if (!c.loaded || !(decimalYear >= kEpoch && decimalYear < kValidUntil)) return 1000;
  if (!std::isfinite(latitude) || !std::isfinite(longitude) || !std::isfinite(heightM) || std::fabs(latitude) > 90)
    return 1000;
  const double dt = decimalYear - kEpoch;
  const double hKm = heightM / 1000;

  // Geodetic position to geocentric spherical (radius, latitude phi').
  const double phi = latitude * kDeg, lambda = longitude * kDeg;
  const double e2 = kFlattening * (2 - kFlattening);
  const double rc = kSemiMajorKm / std::sqrt(1 - e2 * std::sin(phi) * std::sin(phi));
  const double p = (rc + hKm) * std::cos(phi);
  const double z = (rc * (1 - e2) + hKm) * std::sin(phi);
  const double r = std::sqrt(p * p + z * z);
  const double phiC = std::asin(z / r);
  const double cosT = std::sin(phiC), sinT = std::cos(phiC);  // of the colatitude theta
  if (sinT < 1e-10) return 1000;                               // at a pole the declination is undefined

  // Schmidt semi-normalised associated Legendre functions S(n, m) of
  // cos(theta) and their derivatives by theta.
  std::array<std::array<double, kDegree + 1>, kDegree + 1> S{}, dS{};
  S[0][0] = 1;
  for (int n = 1; n <= kDegree; ++n) {
    if (n == 1) {
      S[1][1] = sinT;
      dS[1][1] = cosT;
    } else {
      const double k = std::sqrt(1 - 1.0 / (2 * n));
      S[n][n] = k * sinT * S[n - 1][n - 1];
      dS[n][n] = k * (cosT * S[n - 1][n - 1] + sinT * dS[n - 1][n - 1]);
    }
    for (int m = 0; m < n; ++m) {
      const double a = std::sqrt(double(n * n - m * m));
      const double b = n >= 2 ? std::sqrt(double((n - 1) * (n - 1) - m * m)) : 0.0;
      const double s2 = n >= 2 ? S[n - 2][m] : 0.0, ds2 = n >= 2 ? dS[n - 2][m] : 0.0;
      S[n][m] = ((2 * n - 1) * cosT * S[n - 1][m] - b * s2) / a;
      dS[n][m] = ((2 * n - 1) * (cosT * dS[n - 1][m] - sinT * S[n - 1][m]) - b * ds2) / a;
    }
  }

  // The field's north, east and down parts in the geocentric frame.
  double xc = 0, yc = 0, zc = 0;
  const double ratio = kReferenceRadiusKm / r;
  double scale = ratio * ratio;
  for (int n = 1; n <= kDegree; ++n) {
    scale *= ratio;  // (a / r)^(n + 2)
    for (int m = 0; m <= n; ++m) {
      const double g = c.g[n][m] + dt * c.gDot[n][m];
      const double h = c.h[n][m] + dt * c.hDot[n][m];
      const double cm = std::cos(m * lambda), sm = std::sin(m * lambda);
      xc += scale * (g * cm + h * sm) * dS[n][m];
      yc += scale * m * (g * sm - h * cm) * S[n][m];
      zc -= scale * (n + 1) * (g * cm + h * sm) * S[n][m];
    }
  }
  yc /= sinT;
  // Rotated to the geodetic frame; the declination is the angle of the
  // horizontal field east of true north.
  const double psi = phiC - phi;
  const double x = xc * std::cos(psi) - zc * std::sin(psi);
  const double y = yc;
  return std::atan2(y, x) / kDeg;
}

}  // namespace platform
