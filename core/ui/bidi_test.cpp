#include "core/ui/bidi.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFont>
#include <QImage>
#include <QLibraryInfo>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QGlyphRun>
#include <QTextLayout>
#include <QTemporaryDir>
#include <QTextOption>
#include <QTimer>
#include <QTranslator>
#include <QWindow>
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
      {QString(), false},
      {QString(kIsolate) + QStringLiteral("2 m") + QString(kPop), false},  // already isolated
      {QString(kMark) + QStringLiteral("2 m"), false},
  };
  for (const auto& c : cases) {
    const QString shown = core::ItemDisplayText(c.text);
    EXPECT_EQ(shown != c.text, c.isolated) << c.text.toStdString();
    if (c.isolated) { EXPECT_EQ(shown, core::LeftToRightIsolate(c.text)); }
  }
  // A text that begins right to left: its Latin runs are isolated.
  EXPECT_EQ(core::ItemDisplayText(persian), core::MixedDisplayText(persian));
}

// Persian words with Latin names, numbers and paths in one line (the Window
// menu's "مسیر1.bmp", a question quoting a path, the link window's details):
// each Latin run reads left to right in its place, the words right to left.
TEST(MixedDisplayText, LatinRunsKeepTheirOrderInsideRightToLeftLines) {
  const QString path = QString::fromUtf8("مسیر") + QStringLiteral("1.bmp");
  const QString question = QString::fromUtf8("رونویسی ") + QStringLiteral("/tmp/a/demo.dat") + QString::fromUtf8("؟");
  const QString details = QString::fromUtf8("فاصله ") + QStringLiteral("19.6 km (12.2 miles)") + QString::fromUtf8(" است");
  const struct {
    QString text;
    QStringList runs;  // in reading order, left to right on screen
  } cases[] = {
      {path, {QStringLiteral("1"), QStringLiteral(".bmp")}},
      {question, {QStringLiteral("/tmp"), QStringLiteral("/a/"), QStringLiteral("demo"), QStringLiteral(".dat")}},
      {details, {QStringLiteral("19.6"), QStringLiteral("km"), QStringLiteral("(12.2"), QStringLiteral("miles)")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    const QString shown = core::MixedDisplayText(c.text);
    // The stored text is only wrapped, never changed.
    QString bare = shown;
    bare.remove(QChar(0x200F)).remove(kIsolate).remove(kPop);
    EXPECT_EQ(bare, c.text);
    const RightToLeftLine line(shown);
    for (qsizetype k = 1; k < c.runs.size(); ++k)
      EXPECT_LT(line.Left(int(shown.indexOf(c.runs[k - 1]))), line.Left(int(shown.indexOf(c.runs[k])))) << k;
    // The first Persian letter stays at the right of every Latin run.
    const int persianAt = int(shown.indexOf(c.text.front()));
    EXPECT_GT(line.Left(persianAt), line.Left(int(shown.indexOf(c.runs.back()))));
  }
  // Lines without Persian words, and texts composed for display already, stay as they are.
  for (const QString& same : {QStringLiteral("S9+25"), core::LeftToRightIsolate(path), QString()})
    EXPECT_EQ(core::MixedDisplayText(same), same);
  EXPECT_EQ(core::MixedDisplayText(path + QStringLiteral("\r\nS9")), core::MixedDisplayText(path) + QStringLiteral("\r\nS9"));
}

// Brackets whose partner lies beyond a Persian word (the distribution chart's
// "موفقیت (حاشیه = 23.78 dB)", the details' antenna line) enclose the words in
// reading order: the opening bracket on the right of what it encloses, the
// closing one on its left; an isolate once took the closing bracket along.
TEST(MixedDisplayText, BracketsAcrossPersianWordsEncloseThemInReadingOrder) {
  const QString margin = QString::fromUtf8("حاشیه");
  const QString success = QString::fromUtf8("موفقیت (") + margin + QStringLiteral(" = 23.78 dB)");
  const QString at = QString::fromUtf8("در");
  const QString antenna = QStringLiteral("( collinear4.ant ") + at + QStringLiteral(" 7.5 dBi )");
  const struct {
    QString text;
    QString inside;  // text just inside the brackets, at the right end (first in reading order)
    QString last;    // text just inside the brackets, at the left end
  } cases[] = {{success, margin, QStringLiteral("23.78 dB")}, {antenna, QStringLiteral("collinear4.ant"), QStringLiteral("7.5 dBi")}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    const QString shown = core::MixedDisplayText(c.text);
    const RightToLeftLine line(shown);
    const int open = int(shown.indexOf(QLatin1Char('('))), close = int(shown.lastIndexOf(QLatin1Char(')')));
    EXPECT_GT(line.Left(open), line.Left(int(shown.indexOf(c.inside))));
    EXPECT_LT(line.Left(close), line.Left(int(shown.indexOf(c.last))));
    // Both brackets stay outside every isolate.
    EXPECT_EQ(shown.count(kIsolate), shown.count(kPop));
    for (const int b : {open, close}) {
      const qsizetype opened = shown.left(b).count(kIsolate), closed = shown.left(b).count(kPop);
      EXPECT_EQ(opened, closed) << b;
    }
  }
  // A pair inside one Latin run stays in it.
  const QString distance = QString::fromUtf8("فاصله ") + QStringLiteral("19.6 km (12.2 miles)");
  EXPECT_TRUE(core::MixedDisplayText(distance).contains(QString(kIsolate) + QStringLiteral("19.6 km (12.2 miles)") + kPop));
}

// The "=" between a Persian label and its value, the brackets around a
// value and the comma after one take the line's direction: only the value
// itself reads left to right (the link window's details showed
// "= -5.4354°" at the far end of the line, away from its label).
TEST(MixedDisplayText, MarksAtTheEdgesOfAValueStayWithTheLine) {
  const QString angle = QString::fromUtf8("زاویه ارتفاع");
  const QString gain = QString::fromUtf8("بهره");
  const QString only = QString::fromUtf8("تنها");
  const struct {
    QString text;
    QString isolated;  // what the one isolate holds, or the first of two
    QString second;
  } cases[] = {
      {angle + QStringLiteral(" = -5.4354") + QChar(0xB0),
       QStringLiteral("-5.4354") + QChar(0xB0), QString()},
      {gain + QStringLiteral(" (= 4.0 dBi)"), QStringLiteral("4.0 dBi"), QString()},
      {QString::fromUtf8("در ") + QStringLiteral("18.9km, ") + only + QStringLiteral(" -1.2F1"), QStringLiteral("18.9km"),
       QStringLiteral("-1.2F1")},
      {QString::fromUtf8("رونویسی ") + QStringLiteral("/tmp/a/demo.dat."), QStringLiteral("/tmp/a/demo.dat"), QString()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    const QString shown = core::MixedDisplayText(c.text);
    EXPECT_TRUE(shown.contains(kIsolate + c.isolated + kPop)) << shown.toStdString();
    if (!c.second.isEmpty()) {
      EXPECT_TRUE(shown.contains(kIsolate + c.second + kPop)) << shown.toStdString();
    }
    // On screen the label stays at the right, its value at the left, and a
    // "=" lies between them.
    const RightToLeftLine line(shown);
    const int value = int(shown.indexOf(c.isolated));
    EXPECT_GT(line.Left(int(shown.indexOf(c.text.front()))), line.Left(value));
    const int equals = int(shown.indexOf(QLatin1Char('=')));
    if (equals >= 0) {
      EXPECT_GT(line.Left(equals), line.Left(value));
      EXPECT_LT(line.Left(equals), line.Left(int(shown.indexOf(c.text.front()))));
    }
  }
}

// The new-network question ends with the project's path and the Persian
// question mark: the mark follows the path on screen instead of standing
// before it.
TEST(MixedDisplayText, APathFollowedOnlyByAPersianQuestionMarkReadsLeftToRight) {
  const QString line = QStringLiteral("/tmp/ux4a/demo.net") + QString::fromUtf8("؟");
  const QString shown = core::MixedDisplayText(line);
  EXPECT_EQ(shown, kIsolate + line + kPop);
  const RightToLeftLine layout(shown);
  EXPECT_LT(layout.Left(int(shown.indexOf(QLatin1Char('/')))), layout.Left(int(shown.indexOf(QStringLiteral("demo")))));
  EXPECT_GT(layout.Left(int(shown.size()) - 2), layout.Left(int(shown.indexOf(QStringLiteral(".net")))));
}

// A path whose folder or file names are Persian reads left to right whole,
// as a path does, wherever the program puts it in a line: alone, before ": "
// and its reason, after or inside a Persian sentence, in a title. Its Latin
// runs alone isolated, its Persian names were ordered right to left between
// them ("/tmp/noted50/مسیر/نقشه 1.txt" for "/tmp/noted50/نقشه/مسیر 1.txt").
TEST(MixedDisplayText, PathsWithPersianNamesReadLeftToRightWhole) {
  const QString map = QString::fromUtf8("نقشه"), route = QString::fromUtf8("مسیر"), picture = QString::fromUtf8("تصویر");
  const QString path = QStringLiteral("/tmp/noted50/") + map + QLatin1Char('/') + route + QStringLiteral(" 1.txt");
  const QString found = QString::fromUtf8("یافت نشد"), file = QString::fromUtf8("فایل");
  const struct {
    QString text;
    QStringList runs;   // the path's parts, left to right on screen
    QString before;     // a Persian word read before the path (at its right), or none
    QString after;      // a Persian word read after the path (at its left), or none
  } cases[] = {
      {path, {QStringLiteral("/tmp"), QStringLiteral("noted50"), map, route, QStringLiteral("1.txt")}, {}, {}},
      {path + QStringLiteral(": ") + found, {QStringLiteral("/tmp"), map, route, QStringLiteral("1.txt")}, {}, found},
      {file + QLatin1Char(' ') + path + QLatin1Char(' ') + found,
       {QStringLiteral("/tmp"), map, route, QStringLiteral("1.txt")}, file, found},
      {QString::fromUtf8("ادغام تصاویر در طول ") + QStringLiteral("../") + picture + QStringLiteral("1.bmp"),
       {QStringLiteral("../"), picture, QStringLiteral("1.bmp")}, QString::fromUtf8("طول"), {}},
      {file + QStringLiteral(" /tmp/my maps/") + map + QStringLiteral("/a.map") + QString::fromUtf8("؟"),
       {QStringLiteral("/tmp"), QStringLiteral("maps/"), map, QStringLiteral("a.map")}, file, {}},
      {QStringLiteral("C:\\") + map + QStringLiteral("\\") + route + QStringLiteral(".net"),
       {QStringLiteral("C:"), map, route, QStringLiteral(".net")}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    for (const QString& shown : {core::MixedDisplayText(c.text), core::BoxDisplayText(c.text)}) {
      EXPECT_EQ(core::WithoutDisplayMarks(shown), c.text);
      const RightToLeftLine line(shown);
      const auto at = [&](const QString& run) { return line.Left(int(shown.indexOf(run))); };
      for (qsizetype k = 1; k < c.runs.size(); ++k) EXPECT_LT(at(c.runs[k - 1]), at(c.runs[k])) << k;
      if (!c.before.isEmpty()) {
        EXPECT_GT(at(c.before), at(c.runs.back()));
      }
      if (!c.after.isEmpty()) {
        EXPECT_LT(at(c.after), at(c.runs.front()));
      }
    }
  }
  // Slashes between Latin words or set apart by blanks make no path: those
  // lines are shown as before.
  const QChar rtl(0x200F);
  EXPECT_EQ(core::MixedDisplayText(QString::fromUtf8("شبکه داده، خوشه (Node/Terminal)")),
            rtl + QString::fromUtf8("شبکه داده، خوشه (") + kIsolate + QStringLiteral("Node/Terminal") + kPop + QLatin1Char(')'));
  EXPECT_EQ(core::MixedDisplayText(QString::fromUtf8("پایین / راست")), rtl + QString::fromUtf8("پایین / راست"));
  // Nor does a name with a slash between Persian words (a unit's).
  EXPECT_EQ(core::MixedDisplayText(QString::fromUtf8("ایستگاه/رله")), rtl + QString::fromUtf8("ایستگاه/رله"));
}

// Values listed with the Persian comma between Persian words (the counts of
// a CSV set out of range) read right to left like the words, the first value
// at the right: isolated as one run they stood left to right, so the last
// value was read first.
TEST(MixedDisplayText, ValuesListedWithThePersianCommaReadRightToLeft) {
  const QString counts = QString::fromUtf8("تعدادهای 60، 1800، 25 خارج از محدوده است");
  for (const QString& shown : {core::MixedDisplayText(counts), core::BoxDisplayText(counts)}) {
    SCOPED_TRACE(shown.toStdString());
    const RightToLeftLine line(shown);
    qreal right = std::numeric_limits<qreal>::max();
    for (const QString& value : {QStringLiteral("60"), QStringLiteral("1800"), QStringLiteral("25")}) {
      EXPECT_TRUE(shown.contains(kIsolate + value + kPop)) << value.toStdString();
      const qreal left = line.Left(int(shown.indexOf(value)));
      EXPECT_LT(left, right) << value.toStdString();
      right = left;
    }
  }
}

// A message box lays every line out right to left: a line of Latin text
// alone (the path and fault of a cut network file) is isolated whole, so its
// leading "/" stays at its left ("tmp/ux4a/trunc.net/" before).
TEST(BoxDisplayText, LatinLinesKeepTheirEndsInARightToLeftBox) {
  const QString persian = QString::fromUtf8("فایل شبکه خوانده نشد");
  const QString latin = QStringLiteral("/tmp/ux4a/trunc.net: the file ends early.");
  const QString shown = core::BoxDisplayText(persian + QStringLiteral("\r\n") + latin);
  const QStringList lines = shown.split(QStringLiteral("\r\n"));
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[0], core::MixedDisplayText(persian));
  EXPECT_EQ(lines[1], kIsolate + latin + kPop);
  const RightToLeftLine line(lines[1]);
  EXPECT_LT(line.Left(1), line.Left(2));                       // "/" left of "tmp"
  EXPECT_GT(line.Left(int(lines[1].size()) - 2), line.Left(3));  // the full stop at the right end
  EXPECT_EQ(core::BoxDisplayText(QString()), QString());
}

// Report lines: each line holding a right-to-left letter becomes one
// right-to-left isolate around its mixed display text; Latin-only and empty
// lines, and the line ends (LF or CR LF), stay as they are.
TEST(RightToLeftIsolatedLines, IsolatesOnlyTheLinesWithRightToLeftLetters) {
  const QChar rli(0x2067);
  const QString frequency = QString::fromUtf8("145.5 MHz  به 146.0 MHz");
  const QString latin = QStringLiteral("Net 1  12.5 kHz");
  const QString shown =
      core::RightToLeftIsolatedLines(frequency + QStringLiteral("\r\n") + latin + QStringLiteral("\n\n") + frequency);
  const QString line = rli + core::MixedDisplayText(frequency) + kPop;
  EXPECT_EQ(shown, line + QStringLiteral("\r\n") + latin + QStringLiteral("\n\n") + line);
  EXPECT_EQ(core::RightToLeftIsolatedLines(QString()), QString());
}

// The report's lines on paper and in its window: the network file's path
// keeps its leading "/" at its left ("PLANS/DEMO.NET/" before), the date
// after the word for "on" reads month, day, year ("2026-14-12" before), a
// frequency reads number then unit ("MHz 145.5" before), and of the two the
// lowest stands at the right.
TEST(RightToLeftIsolatedLines, LatinRunsOfAReportLineKeepTheirOrder) {
  const struct {
    QString text;
    QStringList runs;  // left to right on the page
  } cases[] = {
      {QString::fromUtf8("فایل شبکه /PLANS/DEMO.NET"), {QStringLiteral("/PLANS"), QStringLiteral("/DEMO"), QStringLiteral(".NET")}},
      {QString::fromUtf8("گزارش تولید شده در 21:12:38 \u00A0بر 12-14-2026"),
       {QStringLiteral("12-"), QStringLiteral("14-"), QStringLiteral("2026"), QStringLiteral("21:"), QStringLiteral("38")}},
      {QString::fromUtf8("145.5 MHz \u00A0به 146.0 MHz"), {QStringLiteral("146.0"), QStringLiteral("145.5")}},
      {QString::fromUtf8("فرکانس 145.5 MHz"), {QStringLiteral("145.5"), QStringLiteral("MHz")}},
      // The Persian comma stays beside the word it ends, right of the value.
      {QString::fromUtf8("گذردهی،S/M= 15"), {QStringLiteral("S/M"), QStringLiteral("15"), QString::fromUtf8("،")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    const QString shown = core::RightToLeftIsolatedLines(c.text);
    const RightToLeftLine line(shown);
    const auto at = [&](const QString& run) {
      const qsizetype k = shown.indexOf(run);
      EXPECT_GE(k, 0) << run.toStdString();
      return line.Left(int(k));
    };
    for (qsizetype k = 1; k < c.runs.size(); ++k) EXPECT_LT(at(c.runs[k - 1]), at(c.runs[k])) << k;
  }
}

// A right-to-left menu drawn with the style shows a mixed entry as its
// display text is shown, not as the bare text is.
TEST(ItemDisplayStyle, RightToLeftMenusShowMixedEntriesInTheirOrder) {
  QStyle* style = core::NewItemDisplayStyle();
  auto grab = [](const QString& text, QStyle* with) {
    QMenu menu;
    if (with) menu.setStyle(with);
    menu.setLayoutDirection(Qt::RightToLeft);
    menu.addAction(text);
    menu.resize(menu.sizeHint());
    return menu.grab().toImage();
  };
  const QString entry = QString::fromUtf8("مسیر") + QStringLiteral("1.bmp");
  const QImage styled = grab(entry, style);
  EXPECT_EQ(styled, grab(core::MixedDisplayText(entry), style));
  EXPECT_NE(styled, grab(entry, nullptr).convertToFormat(styled.format()));
  delete style;
}

// A child window's title that is a path ("../" and a picture's file name,
// Persian words in it) is shown left to right whole, as its isolated text is;
// read right to left from its first letter it showed "1.bmpتصویر/..". A
// Persian title keeps the item rule.
TEST(ItemDisplayStyle, RightToLeftChildTitlesShowPathsInTheirOrder) {
  QStyle* style = core::NewItemDisplayStyle();
  auto grab = [&](const QString& title, QStyle* with) {
    QMdiArea area;
    if (with) area.setStyle(with);
    area.setLayoutDirection(Qt::RightToLeft);
    area.resize(400, 200);
    QMdiSubWindow* w = area.addSubWindow(new QWidget);
    if (with) w->setStyle(with);
    w->setWindowTitle(title);
    w->resize(300, 100);
    area.show();
    return w->grab(QRect(0, 0, 300, 24)).toImage();
  };
  const QString name = QString::fromUtf8("تصویر") + QStringLiteral("1.bmp");
  for (const QString& path : {QStringLiteral("../") + name, QString::fromUtf8("/نقشه/") + name}) {
    SCOPED_TRACE(path.toStdString());
    const QImage shown = grab(path, style);
    EXPECT_EQ(shown, grab(core::LeftToRightIsolate(path), style));
    EXPECT_NE(shown, grab(path, nullptr).convertToFormat(shown.format()));
  }
  const QString persian = QString::fromUtf8("نقشه جهان ") + QStringLiteral("2");
  EXPECT_EQ(grab(persian, style), grab(core::ItemDisplayText(persian), style));
  delete style;
}

// A top-level window's title is drawn by the window manager: one that
// begins right to left is handed over as MixedDisplayText shows it, so the
// "../" of "خواص ../demo.map" stays before the name (it was drawn
// "demo.map/.. خواص"); the title the window holds is unchanged, and a title
// that begins left to right is handed over as it is.
TEST(TitleDisplayFilter, RightToLeftWindowTitlesReachTheWindowManagerIsolated) {
  core::InstallTitleDisplayFilter();
  const QString words = QString::fromUtf8("خواص ../demo.map");
  const QString path = QString::fromUtf8("../demo.jpg  خواص");
  QWidget w;
  w.setLayoutDirection(Qt::RightToLeft);
  w.setWindowTitle(words);
  w.show();
  ASSERT_NE(w.windowHandle(), nullptr);
  EXPECT_EQ(w.windowTitle(), words);
  EXPECT_EQ(w.windowHandle()->title(), core::MixedDisplayText(words));
  w.setWindowTitle(path);
  EXPECT_EQ(w.windowHandle()->title(), path);
  w.setWindowTitle(QString::fromUtf8("ادغام تصاویر در طول ../demo.jpg"));
  EXPECT_EQ(core::WithoutDisplayMarks(w.windowHandle()->title()), w.windowTitle());
  EXPECT_NE(w.windowHandle()->title(), w.windowTitle());
  // A picture of a Persian name after the words: its path whole, left to right.
  const QString picture = QStringLiteral("../") + QString::fromUtf8("تصویر") + QStringLiteral(" 1.jpg");
  w.setWindowTitle(QString::fromUtf8("ادغام تصاویر در طول ") + picture);
  EXPECT_TRUE(w.windowHandle()->title().endsWith(core::LeftToRightIsolate(picture))) << w.windowHandle()->title().toStdString();
  // The main window's title for a project of a Persian name is a path that
  // begins right to left: it is handed over left to right whole, as a child
  // window's path title is shown; as a mixed line its path was split around
  // the name (".net - Zavrelپروژه/..").
  const QString project = QStringLiteral("../") + QString::fromUtf8("پروژه") + QStringLiteral(".net - Zavrel");
  w.setWindowTitle(project);
  EXPECT_EQ(w.windowTitle(), project);
  EXPECT_EQ(w.windowHandle()->title(), core::LeftToRightIsolate(project));
}

// The save dialog's own question before it replaces a file names the file
// inside a Persian sentence: it is shown as the program's boxes show their
// texts, so "تصویر 1.jpg" keeps its order (it read "تصویر jpg.1").
TEST(TitleDisplayFilter, TheSaveDialogsReplaceQuestionShowsTheNameInItsOrder) {
  core::InstallTitleDisplayFilter();
  QTemporaryDir folder;
  const QString name = QString::fromUtf8("تصویر") + QStringLiteral(" 1.jpg");
  QFile file(folder.filePath(name));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  // The dialog's own Persian text, as the program loads it.
  QTranslator persian;
  ASSERT_TRUE(persian.load(QStringLiteral("qtbase_fa"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
  QCoreApplication::installTranslator(&persian);
  const Qt::LayoutDirection was = QGuiApplication::layoutDirection();
  QApplication::setLayoutDirection(Qt::RightToLeft);
  QFileDialog dialog;
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDirectory(folder.path());
  dialog.selectFile(name);
  QString asked, shown;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    asked = core::WithoutDisplayMarks(box->text());
    shown = box->text();
    box->button(QMessageBox::No)->click();
  });
  static_cast<QDialog&>(dialog).accept();  // as its Save button does
  QApplication::setLayoutDirection(was);
  QCoreApplication::removeTranslator(&persian);
  ASSERT_TRUE(asked.startsWith(name + QString::fromUtf8(" از قبل موجود است"))) << asked.toStdString();
  EXPECT_EQ(shown, core::BoxDisplayText(asked));
  // The name's "1" and ".jpg" in order, between its word and the sentence.
  const QString first = shown.section(QLatin1Char('\n'), 0, 0);
  const RightToLeftLine line(first);
  const auto at = [&](const QString& run) { return line.Left(int(first.indexOf(run))); };
  EXPECT_LT(at(QStringLiteral("1")), at(QStringLiteral(".jpg")));
  EXPECT_LT(at(QStringLiteral(".jpg")), at(name.left(1)));
  EXPECT_GT(at(QStringLiteral("1")), at(QString::fromUtf8("موجود")));
  EXPECT_EQ(dialog.result(), QDialog::Rejected) << "No keeps the file";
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

// A list drawn with the style gives a Latin name and a Persian one rows of
// one height, in either direction (the Latin row was 17 pixels, the Persian
// one 14), no lower than the row the plain style gives the Latin name.
TEST(ItemDisplayStyle, ListRowsAreOneHeightForLatinAndPersianNames) {
  QStyle* style = core::NewItemDisplayStyle();
  const QString latin = QStringLiteral("Station Alpha"), persian = QString::fromUtf8("ایستگاه");
  auto heights = [&](QStyle* with, Qt::LayoutDirection direction) {
    QListWidget list;
    if (with) list.setStyle(with);
    list.setLayoutDirection(direction);
    list.resize(200, 120);
    list.addItems({latin, persian, QString::fromUtf8("واحد   10")});
    std::vector<int> h;
    for (int i = 0; i < list.count(); ++i) h.push_back(list.visualItemRect(list.item(i)).height());
    return h;
  };
  const int plainLatin = heights(nullptr, Qt::LeftToRight)[0];
  for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
    const std::vector<int> h = heights(style, direction);
    EXPECT_EQ(h[1], h[0]);
    EXPECT_EQ(h[2], h[0]);
    EXPECT_GE(h[0], plainLatin);
  }
  delete style;
}

}  // namespace
