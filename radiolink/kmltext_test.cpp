#include "radiolink/kmltext.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace radiolink {
namespace {

TEST(KmlText, NumbersAndCoordinates) {
  struct Case {
    double x, y, z;
    const char* text;
  };
  const Case cases[] = {
      {static_cast<double>(51.2f), 35.5, 1200, "51.200001,35.5,1200 "},  // a 32-bit position widened
      {0.25, -0.5, 0.125, ".25,-.5,.12 "},                           // no leading zero; 0.125 half to even
      {0, -0.0000001, 0.375, "0,0,.38 "},                            // a rounded -0 has no sign
      {9.5, 47.4500005, -3.005, "9.5,47.45,-3 "},                    // 47.4500005 is just below the half
      {-179.9999996, 89.1234565, 4810.455, "-180,89.123456,4810.46 "},
      {12, 1e-6, 100000.0, "12,.000001,100000 "},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatKmlCoordinate(c.x, c.y, c.z), QLatin1String(c.text)) << c.text;
}

TEST(KmlText, PointWhateverTheUsersNumberSettings) {
  const QLocale old;
  QLocale::setDefault(QLocale(QLocale::German));
  EXPECT_EQ(KmlNumber(1234.5), QStringLiteral("1234.5"));
  QLocale::setDefault(old);
}

}  // namespace
}  // namespace radiolink
