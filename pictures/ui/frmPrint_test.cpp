#include "pictures/ui/frmPrint.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGlyphRun>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextLayout>

#include "core/messages.h"
#include "core/settings.h"
#include "pictures/ui/frmFull.h"
#include "pictures/ui/frmPic.h"
#include "pictures/ui/picturebox.h"
#include "platform/ui/printing.h"

namespace pictures {
namespace {

class PrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    core::SetSettingsFilePath(folder.filePath(QStringLiteral("zvw.ini")));
    previous = core::SetMessageSink([this](const QString& prompt, int32_t) {
      prompts.push_back(prompt);
      return int32_t(core::vbOK);
    });
    picture = CreatePictureWindow();
    picture->Pic().filename = QStringLiteral("/maps/alps.bmp");
    picture->Pic().Source = QStringLiteral("C:\\maps\\source.map");
  }
  void TearDown() override {
    delete picture;
    platform::SetPrinterCollectionForTests({});
    core::SetMessageSink(previous);
  }
  // One installed printer "Office" that writes the PDF file.
  void OnePrinter(const QString& pdf) {
    platform::PrinterCollection c;
    c.Names = [] { return QStringList{QStringLiteral("Office")}; };
    c.Default = [] { return QStringLiteral("Office"); };
    c.Open = [pdf](const QString&) { return platform::PrinterJob::ForPdfFile(pdf); };
    platform::SetPrinterCollectionForTests(c);
  }
  void Picture(int w, int h) {
    picture->Picture1->SetDrawingSize(w, h);
    picture->Picture1->Image().fill(Qt::darkGreen);
    QPainter p(&picture->Picture1->Image());
    p.fillRect(QRect(0, 0, w / 3, h), Qt::yellow);
    p.setPen(QPen(Qt::red, 4));
    p.drawLine(0, 0, w, h);
  }
  // The page size of the PDF file's page (its media box).
  static QSizeF MediaBox(const QString& pdf) {
    QFile f(pdf);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QString text = QString::fromLatin1(f.readAll());
    const auto m = QRegularExpression(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]")).match(text);
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
  }

  QTemporaryDir folder;
  QPointer<frmPic> picture;
  core::MessageSink previous;
  std::vector<QString> prompts;
};

TEST_F(PrintTest, NoPrinterGivesTheMessage) {
  platform::PrinterCollection none;
  none.Names = [] { return QStringList(); };
  platform::SetPrinterCollectionForTests(none);
  frmPrint dialog(nullptr, picture);
  EXPECT_FALSE(dialog.Form_Load());
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0], QString::fromUtf8("چاپگر یافت نشد"));
}

TEST_F(PrintTest, WidePictureLandscapeAndTallPicturePortrait) {
  const QString pdf = folder.filePath(QStringLiteral("wide.pdf"));
  OnePrinter(pdf);
  Picture(600, 200);
  {
    frmPrint dialog(nullptr, picture);
    ASSERT_TRUE(dialog.Form_Load());
    EXPECT_EQ(dialog.Combo1->currentText(), QStringLiteral("Office"));
    EXPECT_EQ(dialog.Text1->text(), QStringLiteral("alps.bmp"));
    EXPECT_EQ(dialog.Text2->text(), QStringLiteral("source.map"));
    // The preview keeps the 3:1 aspect within the combo box's width.
    EXPECT_EQ(dialog.Picture1->width(), dialog.Combo1->width());
    EXPECT_EQ(dialog.Picture1->height(), int((dialog.Combo1->width() - 2) / 3.0 + 0.5) + 2);
    dialog.Command1_Click();
  }
  EXPECT_TRUE(prompts.empty());
  // A developer looks at the page: ZV_KEEP_PRINT_PDF names where to keep it.
  if (qEnvironmentVariableIsSet("ZV_KEEP_PRINT_PDF")) QFile::copy(pdf, qEnvironmentVariable("ZV_KEEP_PRINT_PDF"));
  const QSizeF wide = MediaBox(pdf);
  EXPECT_GT(wide.width(), wide.height());
  const QString tallPdf = folder.filePath(QStringLiteral("tall.pdf"));
  OnePrinter(tallPdf);
  Picture(200, 600);
  {
    frmPrint dialog(nullptr, picture);
    ASSERT_TRUE(dialog.Form_Load());
    dialog.Command1_Click();
  }
  const QSizeF tall = MediaBox(tallPdf);
  EXPECT_LT(tall.width(), tall.height());
}

// The printer chosen for a picture becomes the program's printer, which the
// network report prints on, while it stays installed; the default before.
TEST_F(PrintTest, TheChosenPrinterBecomesTheProgramsPrinter) {
  QStringList installed{QStringLiteral("Office"), QStringLiteral("Plotter")};
  platform::PrinterCollection c;
  c.Names = [&installed] { return installed; };
  c.Default = [] { return QStringLiteral("Office"); };
  c.Open = [this](const QString&) { return platform::PrinterJob::ForPdfFile(folder.filePath(QStringLiteral("p.pdf"))); };
  platform::SetPrinterCollectionForTests(c);
  platform::SetProgramPrinter(QString());
  EXPECT_EQ(platform::ProgramPrinterName(), QStringLiteral("Office"));
  Picture(300, 200);
  {
    frmPrint dialog(nullptr, picture);
    ASSERT_TRUE(dialog.Form_Load());
    EXPECT_EQ(dialog.Combo1->currentText(), QStringLiteral("Office"));
    dialog.Combo1->setCurrentIndex(1);
    dialog.Command1_Click();
  }
  EXPECT_EQ(platform::ProgramPrinterName(), QStringLiteral("Plotter"));
  installed.removeLast();  // the plotter is gone: the default again
  EXPECT_EQ(platform::ProgramPrinterName(), QStringLiteral("Office"));
  platform::SetProgramPrinter(QString());
}

TEST_F(PrintTest, TicksAreKeptAfterCancel) {
  OnePrinter(folder.filePath(QStringLiteral("x.pdf")));
  Picture(10, 10);
  {
    frmPrint dialog(nullptr, picture);
    ASSERT_TRUE(dialog.Form_Load());
    EXPECT_TRUE(dialog.Check1->isChecked());  // both ticked by default
    EXPECT_TRUE(dialog.Check2->isChecked());
    dialog.Check1->setChecked(false);
    dialog.Command2_Click();
  }
  frmPrint again(nullptr, picture);
  ASSERT_TRUE(again.Form_Load());
  EXPECT_FALSE(again.Check1->isChecked());
  EXPECT_TRUE(again.Check2->isChecked());
}

TEST_F(PrintTest, AFailingPrinterIsNamedInsteadOfDone) {
  OnePrinter(folder.filePath(QStringLiteral("no/such/folder/x.pdf")));
  Picture(10, 10);
  frmPrint dialog(nullptr, picture);
  ASSERT_TRUE(dialog.Form_Load());
  dialog.Command1_Click();
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0], QString::fromUtf8("چاپ انجام نشد: ") + QStringLiteral("Office"));
}

// The printers are listed when the dialog opens. A printer removed while it
// stays open was still printed to: the print system, asked for a printer it
// no longer has, prints on its default one, and the dialog said "done".
TEST_F(PrintTest, APrinterRemovedWhileTheDialogIsOpenIsNamedAndNotPrintedTo) {
  QStringList installed{QStringLiteral("Office"), QStringLiteral("Plotter")};
  QStringList opened;
  platform::PrinterCollection c;
  c.Names = [&installed] { return installed; };
  c.Default = [] { return QStringLiteral("Office"); };
  c.Open = [this, &opened](const QString& name) {
    opened << name;
    return platform::PrinterJob::ForPdfFile(folder.filePath(QStringLiteral("removed.pdf")));
  };
  platform::SetPrinterCollectionForTests(c);
  Picture(30, 20);
  frmPrint dialog(nullptr, picture);
  ASSERT_TRUE(dialog.Form_Load());
  dialog.Combo1->setCurrentIndex(1);
  installed.removeLast();
  dialog.Command1_Click();
  EXPECT_EQ(opened, QStringList());
  EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("removed.pdf"))));
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0], QString::fromUtf8("چاپ انجام نشد: ") + QStringLiteral("Plotter"));
  platform::SetProgramPrinter(QString());
}

// The dialog lets events through while it loads its preview and, hidden,
// while it prints: the picture's window closed then is freed, and the print
// went on reading its freed picture. The picture is printed whole.
TEST_F(PrintTest, APictureWindowClosedWhileItPrintsIsPrintedWhole) {
  const QString pdf = folder.filePath(QStringLiteral("closed.pdf"));
  OnePrinter(pdf);
  Picture(600, 200);
  frmPrint dialog(nullptr, picture);
  ASSERT_TRUE(dialog.Form_Load());
  QMetaObject::invokeMethod(picture->Frame(), &QWidget::close, Qt::QueuedConnection);
  dialog.Command1_Click();
  EXPECT_EQ(picture, nullptr);
  EXPECT_TRUE(prompts.empty());
  const QSizeF page = MediaBox(pdf);
  EXPECT_GT(page.width(), page.height());  // the wide picture, in landscape
}

// The text lines under the picture: a file name that mixes Persian words
// with Latin parts prints with each Latin run in its own order, laid out as
// the printer lays out a line ("نقشه کوه 2.bmp" printed as "bmp.2 نقشه کوه").
TEST_F(PrintTest, MixedFileNamesPrintWithTheirLatinPartsInOrder) {
  const QString pdf = folder.filePath(QStringLiteral("mixed.pdf"));
  QStringList printed;
  platform::PrinterCollection c;
  c.Names = [] { return QStringList{QStringLiteral("Office")}; };
  c.Default = [] { return QStringLiteral("Office"); };
  c.Open = [pdf, &printed](const QString&) {
    auto job = platform::PrinterJob::ForPdfFile(pdf);
    job->OnLine = [&printed](const QString& line) { printed << line; };
    return job;
  };
  platform::SetPrinterCollectionForTests(c);
  picture->Pic().filename = QString::fromUtf8("/maps/نقشه کوه 2.bmp");
  picture->Pic().Source = QString::fromUtf8("/maps/مسیر1.map");
  Picture(40, 30);
  frmPrint dialog(nullptr, picture);
  ASSERT_TRUE(dialog.Form_Load());
  dialog.Check1->setChecked(true);
  dialog.Check2->setChecked(true);
  dialog.Command1_Click();
  EXPECT_TRUE(prompts.empty());
  ASSERT_EQ(printed.size(), 2);
  const struct {
    QString stored;
    QStringList runs;  // left to right on the page
  } lines[] = {
      {QString::fromUtf8("نقشه کوه 2.bmp"), {QStringLiteral("2"), QStringLiteral(".bmp"), QString::fromUtf8("کوه")}},
      {QString::fromUtf8("مسیر1.map"), {QStringLiteral("1"), QStringLiteral(".map"), QString::fromUtf8("مسیر")}},
  };
  for (int i = 0; i < 2; ++i) {
    const QString& line = printed[i];
    SCOPED_TRACE(line.toStdString());
    QString bare = line;
    bare.remove(QRegularExpression(QStringLiteral("[\\x{200E}\\x{200F}\\x{2066}-\\x{2069}]")));
    EXPECT_EQ(bare, lines[i].stored);  // the text itself is printed unchanged
    QTextLayout layout(line, QFont());
    QTextOption option;
    option.setTextDirection(Qt::LayoutDirectionAuto);  // a painter's text at a point
    layout.setTextOption(option);
    layout.beginLayout();
    layout.createLine().setLineWidth(2000);
    layout.endLayout();
    const auto left = [&](const QString& run) {
      const qsizetype k = line.indexOf(run);
      EXPECT_GE(k, 0) << run.toStdString();
      qreal x = 1e9;
      for (const QGlyphRun& g : layout.glyphRuns(int(k), 1)) x = std::min(x, g.boundingRect().left());
      return x;
    };
    for (qsizetype k = 1; k < lines[i].runs.size(); ++k)
      EXPECT_LT(left(lines[i].runs[k - 1]), left(lines[i].runs[k])) << k;
  }
}

TEST(FullScreenTest, ArrowsPanAModifierAloneKeepsItAndEscapeCloses) {
  QImage image(4000, 100, QImage::Format_RGB32);
  image.fill(Qt::blue);
  auto* view = new frmFull(nullptr, image);
  view->resize(1000, 800);
  view->Form_Activate();
  EXPECT_EQ(view->Place().Left, -1500);
  EXPECT_EQ(view->Place().Top, 350);
  view->Form_KeyDown(37, 0);
  EXPECT_EQ(view->Picture1->x(), -1490);
  view->Form_KeyDown(37, 1);
  EXPECT_EQ(view->Picture1->x(), -1489);
  view->Form_KeyDown(38, 0);  // not taller than the screen: stays
  EXPECT_EQ(view->Picture1->y(), 350);
  view->Picture1_MouseDown(QPoint(500, 500));
  view->Picture1_MouseMove(QPoint(400, 520));
  view->Picture1_MouseUp();
  EXPECT_EQ(view->Picture1->x(), -1589);
  QPointer<frmFull> alive = view;
  view->Form_KeyDown(16, 1);  // Shift alone
  QApplication::processEvents();
  ASSERT_TRUE(alive);
  view->Form_KeyDown(27, 0);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(alive);
}

}  // namespace
}  // namespace pictures
