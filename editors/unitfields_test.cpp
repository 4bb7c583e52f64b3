/*
 * Checks the helpers that turn unit dialog controls into stored unit data, along with the undo
 * copy, the name search and the preview's placement and texts. Bits, alignment and search run
 * through tables of inputs and expected results, while the undo test changes a small model and
 * restores it. Each test builds its own data, so their order does not matter.
 */
#include "editors/unitfields.h"

#include <gtest/gtest.h>

#include "network/networkmodel.h"

namespace editors {
namespace {

TEST(UnitFields, BitOperationsOfTheControls) {
  // Enabled: cleared with 0x0FFE, so bits 12 to 15 go with bit 0.
  EXPECT_EQ(WithEnabled(int16_t(0xF006), 0), 0x0006);
  EXPECT_EQ(WithEnabled(6, 1), 7);
  // All sixteen bits of -1 are set, so the result is the mask itself.
  EXPECT_EQ(WithEnabled(-1, 0), 0x0FFE);
  // Both style functions read only bit 0 of the check value, so 3 counts as ticked: 0x02 becomes
  // 0x03 with the transparent bit and 0x82 with the no-label bit.
  struct {
    uint8_t style;
    int value;
    uint8_t transparent, noLabel;
  } checks[] = {{0x86, 1, 0x87, 0x86}, {0x87, 0, 0x86, 0x07}, {0x02, 3, 0x03, 0x82}};
  for (const auto& c : checks) {
    EXPECT_EQ(WithTransparent(c.style, c.value), c.transparent);
    EXPECT_EQ(WithNoLabel(c.style, c.value), c.noLabel);
  }
  // Alignment keeps bits 0 and 7, clears 3 to 6.
  EXPECT_EQ(WithAlignment(0xFF, 0), 0x81);
  EXPECT_EQ(WithAlignment(0x79, 1), 0x03);
  EXPECT_EQ(WithAlignment(0x80, 2), 0x84);
  EXPECT_EQ(LockedByte(1), 255);
  EXPECT_EQ(LockedByte(0), 0);
}

TEST(UnitFields, AlignmentShownForAStyle) {
  // The index is bits 1 to 3 capped at 2: 0x08 yields 4 and shows as 2, while 0x10 has only bit 4
  // set and shows as 0.
  struct {
    uint8_t style;
    int index;
  } cases[] = {{0x00, 0}, {0x02, 1}, {0x04, 2}, {0x06, 2}, {0x08, 2}, {0x0E, 2}, {0x82, 1}, {0x10, 0}, {0x81, 0}};
  for (const auto& c : cases) EXPECT_EQ(AlignmentIndex(c.style), c.index) << int(c.style);
}

TEST(UnitFields, NameIsTrimmedAndCutOrFilledTo20) {
  EXPECT_EQ(StoredUnitName(QStringLiteral("  Hill 7 ")), QStringLiteral("Hill 7") + QString(14, QLatin1Char(' ')));
  EXPECT_EQ(StoredUnitName(QStringLiteral("a name longer than twenty")), QStringLiteral("a name longer than t"));
}

TEST(UnitFields, UndoCopyPutsTheWholeUnitBack) {
  network::NetworkModel m;
  network::AllocateNetworkArrays(m, 1, 3, 1);
  m.Units[2].Name = QStringLiteral("before");
  m.Units[2].Style = 0x82;
  m.UnitIconByte[2] = 9;
  m.UnitText[2] = QStringLiteral("text");
  UnitUndoCopy copy;
  // Unit 4 is outside the table; the refused call must leave the copy at unit 0, which the restore
  // then refuses as well.
  EXPECT_FALSE(TakeUndoCopy(m, 4, copy));
  EXPECT_EQ(copy.Unit, 0);
  EXPECT_FALSE(RestoreUndoCopy(m, copy));
  ASSERT_TRUE(TakeUndoCopy(m, 2, copy));
  m.Units[2].Name = QStringLiteral("after");
  m.Units[2].Style = 0;
  m.Units[2].Latitude = 30;
  m.UnitIconByte[2] = 1;
  m.UnitText[2].clear();
  ASSERT_TRUE(RestoreUndoCopy(m, copy));
  EXPECT_EQ(m.Units[2].Name, QStringLiteral("before"));
  EXPECT_EQ(m.Units[2].Style, 0x82);
  EXPECT_EQ(m.Units[2].Latitude, 0);
  EXPECT_EQ(m.UnitIconByte[2], 9);
  EXPECT_EQ(m.UnitText[2], QStringLiteral("text"));
}

TEST(UnitFields, FindSelectsEntriesContainingTheText) {
  const QStringList entries{QStringLiteral("Hill A"), QStringLiteral("valley"), QString(), QStringLiteral("HILLTOP")};
  EXPECT_EQ(FindUnitEntries(entries, QStringLiteral("hill")), (std::vector<bool>{true, false, false, true}));
  EXPECT_EQ(FindUnitEntries(entries, QString()), (std::vector<bool>{true, true, false, true}));
}

// A name read from a project file holds the Arabic yeh and the ASCII digits
// of the code page; one typed in this session, and the find typed on a
// Persian keyboard, hold the Persian yeh and digits. Each finds the other.
TEST(UnitFields, FindTakesPersianLettersAndDigitsAsTheFileHoldsThem) {
  const QStringList entries{QString::fromUtf8("علي 12"), QString::fromUtf8("علی ۱۲"), QStringLiteral("Ali 12"),
                            QString::fromUtf8("שלום ی")};
  const struct {
    const char* typed;
    std::vector<bool> found;
  } cases[] = {{"علی", {true, true, false, false}},
               {"علي", {true, true, false, false}},
               {"۱۲", {true, true, true, false}},
               {"12", {true, true, true, false}},
               {"٢", {true, true, true, false}},
               {"שלום ي", {false, false, false, true}},
               {"??", {false, false, false, false}}};
  for (const auto& c : cases)
    EXPECT_EQ(FindUnitEntries(entries, QString::fromUtf8(c.typed)), c.found) << c.typed;
}

// The label shifts by (a - 1) / 2 of its width, with option 2 taken as a = -1: for width 40 that
// is -20, 0 and -40.
TEST(UnitFields, PreviewPlacements) {
  // Centre, right (starts at the anchor), left (ends at it).
  EXPECT_DOUBLE_EQ(PreviewLabelLeft(100, 40, 0), 80);
  EXPECT_DOUBLE_EQ(PreviewLabelLeft(100, 40, 1), 100);
  EXPECT_DOUBLE_EQ(PreviewLabelLeft(100, 40, 2), 60);
  EXPECT_TRUE(IconSizeText(0, 16, 16).startsWith(QChar(0x0628)));
  const QString size = IconSizeText(3, 32, 32);
  EXPECT_TRUE(size.contains(QStringLiteral(" 32x32 ") + QChar(0x00A0))) << size.toStdString();
}

}  // namespace
}  // namespace editors
