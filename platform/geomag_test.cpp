// The magnetic declination of the World Magnetic Model 2025 against the
// figures of the npm package magvar (which implements the same model): a
// fixed table taken from it, and the package itself run under node as an
// oracle where node and the package are found (NODE_PATH, or
// ZV_MAGVAR_NODE_PATH naming the node_modules folder that holds it).
#include "platform/geomag.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <gtest/gtest.h>

#include <cmath>

namespace platform {
namespace {

struct Place {
  double latitude, longitude, heightKm, year;
};
// Places over the whole globe and the model's five years; heights in km.
const Place kPlaces[] = {{47.25, 9.34, 2.5, 2026.0},   {0, 0, 0, 2025.0},         {-33.9, 18.4, 0, 2027.5},
                         {64.1, -21.9, 0.1, 2028.25},  {40.7, -74.0, 0, 2029.9},   {-77.8, 166.7, 0, 2026.5},
                         {35.7, 51.4, 1.2, 2026.95},   {80, 100, 0, 2025.5},       {-45, -70, 3, 2027},
                         {21.3, -157.8, 0, 2028.6},    {-12.5, 130.8, 0.05, 2029}, {55.75, 37.6, 0.15, 2025.2}};

// The package's answers (degrees to two decimals) for the first eight places.
TEST(Geomag, AgreesWithThePackagesFigures) {
  const double expected[8] = {3.72, -4.02, -26.94, -10.58, -12.34, 139.96, 4.97, 35.57};
  for (int i = 0; i < 8; ++i) {
    const Place& p = kPlaces[i];
    EXPECT_NEAR(MagneticDeclinationAt(p.latitude, p.longitude, p.heightKm * 1000, p.year), expected[i], 0.006)
        << p.latitude << " " << p.longitude << " " << p.year;
  }
}

TEST(Geomag, NoValueOutsideTheModelOrAtAPole) {
  EXPECT_GE(MagneticDeclinationAt(47, 9, 0, 2024.99), 1000);
  EXPECT_GE(MagneticDeclinationAt(47, 9, 0, 2030.0), 1000);
  EXPECT_GE(MagneticDeclination(47, 9, 0, QDate(2031, 1, 1)), 1000);
  EXPECT_GE(MagneticDeclinationAt(90, 0, 0, 2026), 1000);
  EXPECT_LT(MagneticDeclination(47, 9, 0, QDate(2026, 7, 2)), 1000);
  EXPECT_DOUBLE_EQ(DecimalYear(QDate(2026, 1, 1)), 2026.0);
  EXPECT_NEAR(DecimalYear(QDate(2026, 7, 2)), 2026 + 182.0 / 365, 1e-12);
}

TEST(Geomag, AgreesWithThePackageRunUnderNode) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  const QString extra = env.value(QStringLiteral("ZV_MAGVAR_NODE_PATH"));
  if (!extra.isEmpty()) env.insert(QStringLiteral("NODE_PATH"), extra);
  QString script = QStringLiteral("const {magvar}=require('magvar');const p=[");
  for (const Place& p : kPlaces)
    script += QStringLiteral("[%1,%2,%3,%4],").arg(p.latitude).arg(p.longitude).arg(p.heightKm).arg(p.year);
  script += QStringLiteral("];for(const q of p)console.log(magvar(q[0],q[1],q[2],q[3]));");
  QProcess node;
  node.setProcessEnvironment(env);
  node.start(QStringLiteral("node"), {QStringLiteral("-e"), script});
  if (!node.waitForStarted(5000)) GTEST_SKIP() << "node is not installed; the oracle test is skipped";
  node.waitForFinished(20000);
  if (node.exitCode() != 0)
    GTEST_SKIP() << "the npm package magvar is not found (set ZV_MAGVAR_NODE_PATH to its node_modules folder)";
  const QStringList answers = QString::fromLatin1(node.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_EQ(answers.size(), int(std::size(kPlaces)));
  for (size_t i = 0; i < std::size(kPlaces); ++i) {
    const Place& p = kPlaces[i];
    EXPECT_NEAR(MagneticDeclinationAt(p.latitude, p.longitude, p.heightKm * 1000, p.year), answers[int(i)].toDouble(),
                0.006)
        << p.latitude << " " << p.longitude << " " << p.year;
  }
}

}  // namespace
}  // namespace platform
