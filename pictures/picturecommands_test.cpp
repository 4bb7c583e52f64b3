/*
 * Checks the picture commands against fixed texts and numbers, with no window involved: the
 * clipboard text written and read back, odd clipboard input, corner labels and their boxes, the
 * fitting scale, and the names and types for saving. Two tests change state that outlives them,
 * the C locale in one and the shared text state in the other, and both put it back before they
 * end. Expected label texts depend on the compass words and degree sign set in the test itself.
 */
#include "pictures/picturecommands.h"

#include <gtest/gtest.h>

#include <clocale>

#include "core/texts.h"

namespace pictures {
namespace {

TEST(PictureClipboardText, WrittenWithSignAndFiveDecimalsAndReadBack) {
  ClipboardFrame f;
  // Halves and quarters are exact in a float and fit in five decimals, so the corners read back
  // can be compared for strict equality.
  f.corners = {-0.5f, 47.25f, 9.75f, 47.25f, 9.75f, 46.5f, -0.5f, 46.5f};
  f.Pictype = 1;
  f.Source = QStringLiteral("map of the lake");
  const QString text = BuildPictureClipboardText(f);
  EXPECT_EQ(text, QStringLiteral("-0.50000\t47.25000\t9.75000\t47.25000\t9.75000\t46.50000\t-0.50000\t46.50000\t1\t"
                                 "map of the lake\t"));
  const ClipboardFrame back = ParsePictureClipboardText(text);
  EXPECT_EQ(back.corners, f.corners);
  EXPECT_EQ(back.Pictype, 1);
  EXPECT_EQ(back.Source, f.Source);
}

TEST(PictureClipboardText, OutsideTextIsReadSafely) {
  const struct {
    const char* text;
    float lon1;
    int16_t type;
    const char* source;
  } cases[] = {
      {"1\t2\t3\t4\t5\t6\t7\t8\t99\tx\t", 1, 20, "x"},   // type limited to 20
      {"1\t2\t3\t4\t5\t6\t7\t8\t-3\tx\t", 1, 0, "x"},    // and to 0
      {"47,5\t\t\t\t\t\t\t\t2.6\t\t", 47.5f, 3, ""},     // a comma reads as the decimal point; 2.6 rounds
      {"nan\t1e999\t\t\t\t\t\t\tabc\tname", 0, 0, "name"},  // not finite: 0; the last field to the end
      {"1e39\t\t\t\t\t\t\t\t1\t", 0, 1, ""},          // beyond a single's range: 0, not infinity
      {"12.5\t3", 12.5f, 0, ""},                          // fewer fields: the rest empty
      {"", 0, 0, ""},
  };
  for (const auto& c : cases) {
    const ClipboardFrame f = ParsePictureClipboardText(QString::fromUtf8(c.text));
    EXPECT_FLOAT_EQ(f.corners[0], c.lon1) << c.text;
    EXPECT_EQ(f.Pictype, c.type) << c.text;
    // A field that was not reached is a null QString, which compares equal to the empty text
    // expected here.
    EXPECT_EQ(f.Source, QString::fromUtf8(c.source)) << c.text;
  }
  // The table looks only at the first corner; this checks that the last field of a short text,
  // with no tab behind it, is read as well.
  EXPECT_FLOAT_EQ(ParsePictureClipboardText(QStringLiteral("12.5\t3")).corners[1], 3.0f);
}

TEST(PictureClipboardText, NumbersUseAPointUnderACommaLocale) {
  const char* old = std::setlocale(LC_ALL, nullptr);
  // Copied, because a later setlocale call may overwrite the string the pointer refers to.
  const std::string saved = old ? old : "C";
  // A failed setlocale leaves the locale unchanged, so the skip has nothing to restore.
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no German locale here";
  ClipboardFrame f;
  f.corners[0] = 8.25f;
  const QString text = BuildPictureClipboardText(f);
  // The locale belongs to the whole process, so it is restored as soon as the text is built;
  // otherwise later tests in the same run would inherit it.
  std::setlocale(LC_ALL, saved.c_str());
  EXPECT_TRUE(text.startsWith(QStringLiteral("8.25000\t")));
}

TEST(CornerLabels, LinesBoxesAndAlignment) {
  core::ResetTextState();
  // "South" and "North" both end in "h", "East" and "West" both in "t". The decimal lines
  // therefore cannot tell the sides apart, and the endsWith checks on the full words do that.
  core::TextState().CompassWords = {QStringLiteral("South"), QStringLiteral("North"), QStringLiteral("East"),
                                    QStringLiteral("West")};
  // Differs from the "deg" passed as an argument: this sign appears in the first latitude line,
  // the argument in the decimal one.
  core::TextState().DegreeSign = QStringLiteral("d");
  // 190 - 360 = -170, so the point is expected 170 degrees west.
  const auto west = CornerLabelLines(47.0f, 190.0f, QStringLiteral("deg"));
  EXPECT_EQ(west[3], QStringLiteral("170.00000t"));  // the last letter of "West"
  EXPECT_TRUE(west[1].endsWith(QStringLiteral("West")));
  const auto south = CornerLabelLines(-33.5f, 10.0f, QStringLiteral("deg"));
  EXPECT_EQ(south[2], QStringLiteral("33.50000degh"));
  EXPECT_TRUE(south[0].endsWith(QStringLiteral("South")));
  EXPECT_EQ(south[3], QStringLiteral("010.00000t"));
  // A latitude beyond 90 degrees (hand-made clipboard text) reads 90 on both
  // latitude lines; the decimal line showed the raw value under "90d...".
  for (const float beyond : {95.0f, -100.0f, 1e30f}) {
    // 95 and -100 lie on opposite sides, yet both expect "h" because of the words chosen above.
    const auto lines = CornerLabelLines(beyond, 10.0f, QStringLiteral("deg"));
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("90d00'00"))) << lines[0].toStdString();
    EXPECT_EQ(lines[2], QStringLiteral("90.00000degh")) << beyond;
  }
  // Boxes: right and bottom ones end one pixel inside the picture.
  EXPECT_EQ(CornerBoxPlace(kTopLeft, 80, 40, 500, 300).x0, 0);
  // 500 - 1 - 80 = 419, and for the rows below 300 - 1 - 40 = 259.
  EXPECT_EQ(CornerBoxPlace(kTopRight, 80, 40, 500, 300).x0, 419);
  EXPECT_EQ(CornerBoxPlace(kBottomRight, 80, 40, 500, 300).y0, 259);
  EXPECT_EQ(CornerBoxPlace(kBottomLeft, 80, 40, 500, 300).y0, 259);
  // Right-aligned lines; on a picture narrower than a box, from x 0.
  EXPECT_EQ(CornerLineX(419, 80, 50), 449);
  // 60 - 1 - 80 = -21. Right-aligned, the line would start at -21 + 80 - 50 = 9; the rule for
  // boxes starting left of 1 puts it at 0 instead.
  const BoxPlace narrow = CornerBoxPlace(kTopRight, 80, 40, 60, 300);
  EXPECT_LT(narrow.x0, 1);
  EXPECT_EQ(CornerLineX(narrow.x0, 80, 50), 0);
  core::ResetTextState();
}

TEST(FitPictureScale, SmallerRatioAndTheSecondOnATie) {
  // The width decides here, 500 / 1000 against 500 / 500; in the next case it is 200 / 100 against
  // 400 / 100.
  EXPECT_DOUBLE_EQ(FitPictureScale(501, 501, 1000, 500), 0.5);
  EXPECT_DOUBLE_EQ(FitPictureScale(201, 401, 100, 100), 2.0);
  EXPECT_DOUBLE_EQ(FitPictureScale(101, 101, 100, 100), 1.0);
}

TEST(SavePictureNames, ProposalsAndTheChosenExtension) {
  const QString pic = QStringLiteral("picture file ("), other = QStringLiteral("picture (");
  const SavePictureProposal png = ProposePictureSave(QStringLiteral("/maps/area.png"), QString(), pic, other);
  EXPECT_EQ(png.name, QStringLiteral("/maps/area"));
  EXPECT_EQ(png.extension, QStringLiteral("png"));
  // Seven entries: the proposed type moves to the front and is not repeated in its old place.
  ASSERT_EQ(png.types.size(), 7u);
  EXPECT_EQ(png.types[0].pattern, QStringLiteral("*.png"));
  EXPECT_EQ(png.types[0].description, QStringLiteral("picture file (PNG)"));
  EXPECT_EQ(png.types[1].pattern, QStringLiteral("*.bmp"));

  // The last five characters, "led 3", hold no dot, so the name stays whole, "bmp" is assumed and
  // the last folder goes in front.
  const SavePictureProposal none = ProposePictureSave(QStringLiteral("Untitled 3"), QStringLiteral("/last/"), pic, other);
  EXPECT_EQ(none.name, QStringLiteral("/last/Untitled 3"));
  EXPECT_EQ(none.extension, QStringLiteral("bmp"));
  EXPECT_EQ(none.types[0].pattern, QStringLiteral("*.bmp"));

  const SavePictureProposal ico = ProposePictureSave(QStringLiteral("/maps/area.ico"), QString(), pic, other);
  EXPECT_EQ(ico.name, QStringLiteral("/maps/area.ico"));
  // One entry for the unlisted type, followed by all seven listed ones.
  ASSERT_EQ(ico.types.size(), 8u);
  EXPECT_EQ(ico.types[0].description, QStringLiteral("picture (ico)"));
  EXPECT_EQ(ico.types[1].pattern, QStringLiteral("*.bmp"));

  // Only the last five characters count: a dot in a folder is no extension.
  const SavePictureProposal folderDot = ProposePictureSave(QStringLiteral("/a.b/longname"), QString(), pic, other);
  EXPECT_EQ(folderDot.extension, QStringLiteral("bmp"));

  EXPECT_EQ(ChosenPictureExtension(QStringLiteral("/maps/area.JPG")), QStringLiteral("jpg"));
  // ".tiff" fills the five characters exactly.
  EXPECT_EQ(ChosenPictureExtension(QStringLiteral("/maps/area.tiff")), QStringLiteral("tiff"));
  EXPECT_EQ(ChosenPictureExtension(QStringLiteral("/maps/a.b.c")), QStringLiteral("c"));
  EXPECT_EQ(ChosenPictureExtension(QStringLiteral("/maps/area")), QString());
}

}  // namespace
}  // namespace pictures
