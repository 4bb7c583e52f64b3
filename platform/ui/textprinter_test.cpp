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

TEST(TextPrinter, AnUnwritablePdfIsRefused) {
  QString error;
  EXPECT_FALSE(TextPrinter::OpenPdf(QStringLiteral("/nonexistent-folder/x.pdf"), &error));
}

}  // namespace
}  // namespace platform
