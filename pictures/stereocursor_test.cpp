/*
 * Checks the stereo cursor from the arithmetic up: where the four marks stand for a given
 * separation, how relative and absolute moves change the record, and which pictures move it at
 * all. The first two tests use a cursor of their own. The last one goes through the shared
 * StereoCursor and therefore resets it first.
 */
#include "pictures/stereocursor.h"

#include <gtest/gtest.h>

namespace pictures {
namespace {

// The centre of a 9-pixel mark whose left edge is `left`.
float Centre(float left) { return left + 4; }

TEST(StereoCursor, MarksStandSApartAroundTheCursorEachFramedOnePixelWider) {
  struct Case {
    float s;
    float redOffset, cyanOffset;  // mark centres relative to the cursor
  };
  // Odd and negative separations show the two floors: s = 5 puts red at floor(3) = 3 and cyan at
  // -floor(2.5) = -2, while s = -1 gives 0 and -floor(-0.5) = 1.
  const Case cases[] = {{0, 0, 0}, {5, 3, -2}, {-1, 0, 1}, {30, 15, -15}, {-10, -5, 5}};
  for (const Case& c : cases) {
    StereoCursorRecord cursor;
    cursor.separation = c.s;
    const StereoMarkPlaces p = MoveStereoCursor(cursor, 100.5f, 50, 0, false);
    EXPECT_FLOAT_EQ(Centre(p.left[0]) - 100.5f, c.redOffset) << c.s;
    EXPECT_FLOAT_EQ(Centre(p.left[1]) - 100.5f, c.cyanOffset) << c.s;
    EXPECT_FLOAT_EQ(p.top[0], 46);
    EXPECT_FLOAT_EQ(p.top[1], 46);
    EXPECT_FLOAT_EQ(p.left[2], p.left[0] - 1);
    EXPECT_FLOAT_EQ(p.left[3], p.left[1] - 1);
    EXPECT_FLOAT_EQ(p.top[2], 45);
    EXPECT_FLOAT_EQ(p.top[3], 45);
  }
}

TEST(StereoCursor, KeypadPressesMoveTheSeparationWithinItsRange) {
  StereoCursorRecord cursor;
  MoveStereoCursor(cursor, 10, 20, 0, false);
  for (int i = 0; i < 40; ++i) MoveStereoCursor(cursor, 0, 0, +1, true);
  EXPECT_FLOAT_EQ(cursor.separation, 30);
  // Twenty steps down from 30 reach 10 because the limited value is what is stored; the ten
  // surplus presses before were not remembered.
  for (int i = 0; i < 20; ++i) MoveStereoCursor(cursor, 0, 0, -1, true);
  EXPECT_FLOAT_EQ(cursor.separation, 10);
  for (int i = 0; i < 40; ++i) MoveStereoCursor(cursor, 0, 0, -1, true);
  EXPECT_FLOAT_EQ(cursor.separation, -10);
  // Relative calls keep the position; an absolute one keeps the separation.
  EXPECT_FLOAT_EQ(cursor.x, 10);
  EXPECT_FLOAT_EQ(cursor.y, 20);
  MoveStereoCursor(cursor, 7, 8, 25, false);
  EXPECT_FLOAT_EQ(cursor.separation, -10);
  EXPECT_FLOAT_EQ(cursor.x, 7);
}

TEST(StereoCursor, OnlyStereoPicturesShowTheMarks) {
  pictures::PictureRecord map, stereo;
  stereo.Source = QStringLiteral("Stereo - a view");
  EXPECT_TRUE(IsStereoPicture(stereo));
  pictures::PictureRecord upper;
  upper.Source = QStringLiteral("STEREOscope");
  EXPECT_TRUE(IsStereoPicture(upper));
  StereoCursor() = {};
  const StereoMarksShown onStereo = PlaceStereoCursor(stereo, 40, 30, 0, false);
  const StereoMarksShown onMap = PlaceStereoCursor(map, 90, 90, 0, false);
  EXPECT_TRUE(onStereo.shown);
  // Separation 0: 40 + floor(0.5) - 4 = 36.
  EXPECT_FLOAT_EQ(onStereo.places.left[0], 36);
  EXPECT_FALSE(onMap.shown);
  EXPECT_FLOAT_EQ(StereoCursor().x, 40) << "a click in a map picture leaves the cursor where it was";
}

}  // namespace
}  // namespace pictures
