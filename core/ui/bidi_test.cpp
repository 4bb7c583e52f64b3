#include "core/ui/bidi.h"

#include <QComboBox>
#include <QFont>
#include <QImage>
#include <QListWidget>
#include <QStyle>
#include <QGlyphRun>
#include <QTextLayout>
#include <QTextOption>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace {

const QChar kIsolate(0x2066), kPop(0x2069), kMark(0x200E);

// Lays a text out in one right-to-left line, as a right-to-left label does,
// and gives the left edge of the glyphs drawn for a character.
struct RightToLeftLine {
  explicit RightToLeftLine(const QString& text) : layout(text, QFont()) {
    QTextOption option;
    option.setTextDirection(Qt::RightToLeft);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(2000);
    layout.endLayout();
  }
  qreal Left(int index) const {
    qreal x = std::numeric_limits<qreal>::max();
    for (const QGlyphRun& run : layout.glyphRuns(index, 1)) x = std::min(x, run.boundingRect().left());
    return x;
  }
  QTextLayout layout;
};

TEST(LeftToRightIsolate, WrapsAndMarksTheEndOfEachRightToLeftWord) {
  const QString word = QString::fromUtf8("درجه");
  const QString vowelled = QString::fromUtf8("شَ");  // a letter and its vowel mark stay together
  const struct {
    QString in, out;
  } cases[] = {
      {QStringLiteral("47'06\""), kIsolate + QStringLiteral("47'06\"") + kPop},
      {QStringLiteral("47") + word + QStringLiteral("38'"),
       kIsolate + QStringLiteral("47") + word + kMark + QStringLiteral("38'") + kPop},
      {QStringLiteral("1") + word, kIsolate + QStringLiteral("1") + word + kMark + kPop},
      {vowelled + QStringLiteral("2"), kIsolate + vowelled + kMark + QStringLiteral("2") + kPop},
      {QString(), QString()},
  };
  for (const auto& c : cases) EXPECT_EQ(core::LeftToRightIsolate(c.in), c.out) << c.in.toStdString();
}

// 47°38'06" with the Persian degree word, shown after a Persian word in a
// right-to-left line: the runs must read left to right as written.
TEST(LeftToRightIsolate, KeepsTheNumberRunsInOrderInARightToLeftLine) {
  const QString position = QStringLiteral("47") + QString::fromUtf8("درجه") + QStringLiteral("38'06\"");

  // Plain, the line reorders the runs (the fault this mends).
  const RightToLeftLine plain(position);
  const int plainMinutes = int(position.indexOf(QStringLiteral("38")));
  const int plainSeconds = int(position.indexOf(QStringLiteral("06")));
  EXPECT_GT(plain.Left(plainMinutes), plain.Left(plainSeconds));

  const QString heading = QString::fromUtf8("شمال") + QLatin1Char(' ');
  const QString shown = heading + core::LeftToRightIsolate(position);
  const RightToLeftLine line(shown);
  const int degrees = int(shown.indexOf(QStringLiteral("47")));
  const int word = int(shown.indexOf(QString::fromUtf8("د")));
  const int minutes = int(shown.indexOf(QStringLiteral("38")));
  const int seconds = int(shown.indexOf(QStringLiteral("06")));
  EXPECT_LT(line.Left(degrees), line.Left(word));
  EXPECT_LT(line.Left(word), line.Left(minutes));
  EXPECT_LT(line.Left(minutes), line.Left(seconds));
  // The heading keeps its place at the right of the line.
  EXPECT_GT(line.Left(0), line.Left(seconds));
}

}  // namespace

namespace {

TEST(ItemDisplayText, IsolatesTextsThatDoNotBeginRightToLeft) {
  const QString persian = QString::fromUtf8("شبکه 2");
  const struct {
    QString text;
    bool isolated;
  } cases[] = {
      {QStringLiteral("2 m voice"), true},
      {QStringLiteral("Saentis"), true},
      {QStringLiteral("450"), true},
      {persian, false},
      {QString(), false},
      {QString(kIsolate) + QStringLiteral("2 m") + QString(kPop), false},  // already isolated
      {QString(kMark) + QStringLiteral("2 m"), false},
  };
  for (const auto& c : cases) {
    const QString shown = core::ItemDisplayText(c.text);
    EXPECT_EQ(shown != c.text, c.isolated) << c.text.toStdString();
    if (c.isolated) EXPECT_EQ(shown, core::LeftToRightIsolate(c.text));
  }
}

// A right-to-left list drawn with the style shows "2 m voice" exactly as the
// isolated text is shown without it, and not as the bare text is.
TEST(ItemDisplayStyle, RightToLeftListsShowLatinNamesInTheirOrder) {
  QStyle* style = core::NewItemDisplayStyle();
  auto grab = [](const QString& text, QStyle* with) {
    QListWidget list;
    if (with) list.setStyle(with);
    list.setLayoutDirection(Qt::RightToLeft);
    list.resize(200, 60);
    list.addItem(text);
    return list.grab().toImage();
  };
  const QString name = QStringLiteral("2 m voice");
  const QImage styled = grab(name, style);
  EXPECT_EQ(styled, grab(core::LeftToRightIsolate(name), style));
  EXPECT_NE(styled, grab(name, nullptr).convertToFormat(styled.format()));
  QComboBox combo;
  combo.setStyle(style);
  combo.setLayoutDirection(Qt::RightToLeft);
  combo.addItem(name);
  combo.resize(200, 30);
  QComboBox isolated;
  isolated.setStyle(style);
  isolated.setLayoutDirection(Qt::RightToLeft);
  isolated.addItem(core::LeftToRightIsolate(name));
  isolated.resize(200, 30);
  EXPECT_EQ(combo.grab().toImage(), isolated.grab().toImage());
  delete style;
}

}  // namespace
