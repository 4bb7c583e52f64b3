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

TEST(TextPrinter, AnUnwritablePdfIsRefused) {
  QString error;
  EXPECT_FALSE(TextPrinter::OpenPdf(QStringLiteral("/nonexistent-folder/x.pdf"), &error));
}

}  // namespace
}  // namespace platform
