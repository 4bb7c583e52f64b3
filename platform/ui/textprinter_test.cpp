#include "platform/ui/textprinter.h"

#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/ui/textcursor.h"

namespace platform {
namespace {

TEST(TextCursor, TabStopsOnAPaintedLine) {
  struct Case {
    const char* before;
    int column;
    int lineAfter;    // lines moved down
    int columnAfter;  // the column the position is at
  };
  const Case cases[] = {
      {"", 1, 0, 1},    {"", 0, 0, 1},     {"", 5, 0, 5},     {"abc", 5, 0, 5},   {"abcd", 5, 0, 5},
      {"abcde", 5, 1, 5}, {"abc", 0, 1, 1}, {"x\r\nab", 3, 1, 3}, {"x\r\nab", 2, 2, 2},
  };
  QImage image(800, 400, QImage::Format_RGB32);
  for (const Case& c : cases) {
    QPainter p(&image);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(10);
    p.setFont(font);
    TextCursor t;
    t.Begin(&p, 10, 20);
    t.Text(QString::fromLatin1(c.before));
    t.Tab(c.column);
    EXPECT_DOUBLE_EQ(t.Y(), 20 + c.lineAfter * t.LineHeight()) << c.before << " " << c.column;
    EXPECT_DOUBLE_EQ(t.X(), 10 + (c.columnAfter - 1) * t.CellWidth()) << c.before << " " << c.column;
  }
}

TEST(TextPrinter, PrintsToAPdfFileWithPageBreaks) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("report.pdf"));
  QString error;
  std::unique_ptr<TextPrinter> printer = TextPrinter::OpenPdf(path, &error);
  ASSERT_TRUE(printer) << error.toStdString();
  printer->SetFixedFont(12);
  for (int i = 0; i < 120; ++i) {
    printer->Text(QStringLiteral("\r\nline %1 گزارش").arg(i));
    printer->Tab(40);
    printer->Text(QStringLiteral("x"));
  }
  ASSERT_TRUE(printer->EndDoc(&error));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray pdf = f.readAll();
  EXPECT_TRUE(pdf.startsWith("%PDF"));
  EXPECT_GE(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "), 2);
}

// The number of pages of a PDF file the printer wrote.
int PdfPages(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return -1;
  const QByteArray pdf = f.readAll();
  return int(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "));
}

// A report ends with blank lines; when its last text line stands at the foot
// of a page, those lines once started a page of their own and a blank sheet
// came out of the printer. Line ends alone start no page: the next text does.
TEST(TextPrinter, LineEndsAfterTheLastTextStartNoBlankPage) {
  QTemporaryDir dir;
  const auto print = [&](int lines, const QString& tail) {
    const QString path = dir.filePath(QStringLiteral("r%1-%2.pdf").arg(lines).arg(tail.size()));
    QString error;
    std::unique_ptr<TextPrinter> printer = TextPrinter::OpenPdf(path, &error);
    EXPECT_TRUE(printer) << error.toStdString();
    if (!printer) return -1;
    printer->SetFixedFont(12);
    for (int i = 0; i < lines; ++i) printer->Text((i ? QStringLiteral("\r\n") : QString()) + QStringLiteral("line %1").arg(i));
    printer->Text(tail);
    EXPECT_TRUE(printer->EndDoc(&error));
    return PdfPages(path);
  };
  // Around the foot of the first page (a 12-point line on any page size
  // fits 40 to 80 times).
  int firstTwoPages = 0;
  for (int lines = 40; lines <= 90; ++lines) {
    const int pages = print(lines, QString());
    firstTwoPages = std::max(firstTwoPages, pages);
    EXPECT_EQ(print(lines, QStringLiteral("\r\n\r\n")), pages) << lines;
  }
  EXPECT_EQ(firstTwoPages, 2);  // the range did reach the second page
  // The text after the line ends still goes on the next page.
  EXPECT_EQ(print(90, QStringLiteral("\r\nend")), 2);
}

// A network's member row runs to column 3c + 77 and beyond (role, system,
// antenna height, pointing), far wider than a portrait page at 12 points:
// the printed rows lost their right part at the page's edge. The document is
// printed in the size that fits its widest line to the page, every row whole
// and the columns still under each other; a narrow one keeps its size.
TEST(TextPrinter, RowsWiderThanThePageArePrintedWhole) {
  QTemporaryDir dir;
  struct Piece {
    QString text;
    QRectF box;
    int page;
  };
  const auto print = [&](const QString& name, int lastColumn, int rows) {
    std::vector<Piece> pieces;
    QString error;
    std::unique_ptr<TextPrinter> printer = TextPrinter::OpenPdf(dir.filePath(name), &error);
    EXPECT_TRUE(printer) << error.toStdString();
    if (!printer) return std::make_pair(pieces, QSizeF());
    printer->OnText = [&pieces](const QString& text, const QRectF& box, int page) {
      pieces.push_back({text, box, page});
    };
    printer->SetFixedFont(12);
    for (int i = 0; i < rows; ++i) {
      printer->Tab(0);
      printer->Text(QStringLiteral("Unit %1").arg(i));
      printer->Tab(28);
      printer->Text(QStringLiteral("%1").arg(i % 100, 2, 10, QLatin1Char('0')));
      printer->Tab(lastColumn);
      printer->Text(QStringLiteral("045.0 +02.5"));
    }
    const QSizeF page = printer->PageSize();
    EXPECT_TRUE(printer->EndDoc(&error)) << error.toStdString();
    return std::make_pair(pieces, page);
  };
  const auto [narrow, narrowPage] = print(QStringLiteral("narrow.pdf"), 40, 3);
  const auto [wide, widePage] = print(QStringLiteral("wide.pdf"), 190, 300);
  ASSERT_EQ(narrow.size(), 9u);
  ASSERT_EQ(wide.size(), 900u);
  double right = 0;
  for (const Piece& p : wide) {
    EXPECT_LE(p.box.right(), widePage.width() + 1e-6) << p.text.toStdString();
    right = std::max(right, p.box.right());
  }
  EXPECT_GT(right, 0.9 * widePage.width());  // made to fit, not shrunk further
  for (size_t i = 1; i < wide.size(); i += 3) EXPECT_DOUBLE_EQ(wide[i].box.left(), wide[1].box.left()) << i;
  EXPECT_GE(wide.back().page, 2);  // the long table still runs on to more pages
  // The narrow document is printed at its own size, its pieces taller.
  EXPECT_LT(wide[0].box.height(), 0.8 * narrow[0].box.height());
  for (const Piece& p : narrow) EXPECT_LE(p.box.right(), narrowPage.width());
}

TEST(TextPrinter, AnUnwritablePdfIsRefused) {
  QString error;
  EXPECT_FALSE(TextPrinter::OpenPdf(QStringLiteral("/nonexistent-folder/x.pdf"), &error));
}

}  // namespace
}  // namespace platform
