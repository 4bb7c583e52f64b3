/*
 * Checks NtsSheetName against known sheets and against points that have none, covering the name,
 * the cache folders and the promise to leave the folders alone on refusal.
 */
#include "imagery/ntssheet.h"

#include <gtest/gtest.h>

namespace imagery {
namespace {

// The corner cases depend on the nudge: at 40 N, 53 W the column within the map area is just under
// 2, giving 1 and sheet "02"; without the nudge it would be 2 and "03".
TEST(NtsSheetName, PublishedSheets) {
  struct Case {
    double latitude, longitude;
    int16_t kind;
    const char* name;
    const char* folder;
    const char* kindFolder;
    const char* band;
  } const cases[] = {
      {45.4, -75.7, 0, "031g.gif", "images", "b250k", "03"},
      {45.4, -75.7, 1, "031g05.gif", "images", "b50k", "03"},
      {45.4, -75.7, 2, "031g05.gif", "orthoimages", "o50k", "03"},
      {43.7, -79.4, 1, "030m11.gif", "images", "b50k", "03"},
      {53.5, -113.5, 1, "083h11.gif", "images", "b50k", "08"},
      {48.42, -123.37, 1, "092b06.gif", "images", "b50k", "09"},
      {49.9, -97.1, 1, "062h14.gif", "images", "b50k", "06"},
      // The 68 N row already takes the eight-letter table.
      {68.0, -133.7, 0, "107b.gif", "images", "b250k", "10"},
      {68.0, -133.7, 1, "107b02.gif", "images", "b50k", "10"},
      {74.7, -94.9, 1, "058f11.gif", "images", "b50k", "05"},
      {80.5, -70.0, 0, "120b.gif", "images", "b250k", "12"},
      {80.5, -86.0, 1, "340b11.gif", "images", "b50k", "34"},
      {80.2, -100.0, 0, "560b.gif", "images", "b250k", "56"},
      // Both bounds inclusive; a south-west corner belongs to its sheet.
      {40.0, -53.0, 1, "000c02.gif", "images", "b50k", "00"},
      {45.25, -75.5, 1, "031g06.gif", "images", "b50k", "03"},
  };
  for (const Case& c : cases) {
    // Fresh for each case, so folders left by an earlier one cannot satisfy the checks.
    NtsFolders f;
    EXPECT_EQ(NtsSheetName(c.latitude, c.longitude, c.kind, f), QLatin1String(c.name))
        << c.latitude << "," << c.longitude << " kind " << c.kind;
    EXPECT_EQ(f.folder, QLatin1String(c.folder)) << c.name;
    EXPECT_EQ(f.kindFolder, QLatin1String(c.kindFolder)) << c.name;
    EXPECT_EQ(f.bandFolder, QLatin1String(c.band)) << c.name;
  }
}

TEST(NtsSheetName, OutsideTheSheetsGivesNothingAndKeepsTheFolders) {
  // The first four points fail the outer bounds, one on each side. 85 N passes them but lies past
  // the last latitude band, and the two at 81 N fall in longitude bands 0 and 7, outside 1 to 6.
  const double points[][2] = {{39.99, -75}, {89.5, -75}, {45, -52.9}, {45, -142.1},
                              {85.0, -75}, {81.0, -53.5}, {81.0, -110.0}};
  for (const auto& p : points) {
    // Filled with marker texts, so that a write to bandFolder on a refused point would show.
    NtsFolders f{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    EXPECT_EQ(NtsSheetName(p[0], p[1], 1, f), QString()) << p[0] << "," << p[1];
    EXPECT_EQ(f.bandFolder, QStringLiteral("c"));
  }
}

}  // namespace
}  // namespace imagery
