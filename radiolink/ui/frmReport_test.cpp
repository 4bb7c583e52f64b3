#include "radiolink/ui/frmReport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/messages.h"
#include "core/settings.h"
#include "core/texts.h"
#include "core/ui/dialogs.h"
#include "core/ui/windowplace.h"
#include "platform/starter.h"
#include "platform/ui/printing.h"
#include "radiolink/networkkml.h"
#include "radiolink/reporttestproject.h"
#include "radiolink/ui/reportoutput.h"
#include "terrain/terrainstate.h"

namespace radiolink {
namespace {

class FrmReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core::SetSettingsFilePath(dir_.filePath(QStringLiteral("zv.ini")));
    terrain::ResetTerrainState();
    testing::MakeReportProject(network::NetworkState(), LinkStatusCube());
    testing::MakeReportMap();
    network::NetworkState().CurrentNet = 2;
    oldSink_ = core::SetMessageSink([this](const QString& prompt, int32_t) {
      messages << prompt;
      return int32_t(core::vbOK);
    });
    oldStarter_ = platform::SetProgramStarter([this](const QString& program, const QStringList& args, const QString&) {
      started << program + QLatin1Char(' ') + args.join(QLatin1Char('|'));
      return starts;
    });
    core::DialogRunner runner;
    runner.file = [this](QWidget*, const core::FileDialogRequest& r) {
      requests.push_back(r);
      return answer;
    };
    oldRunner_ = core::SetDialogRunner(runner);
  }
  void TearDown() override {
    core::SetDialogRunner(oldRunner_);
    platform::SetProgramStarter(oldStarter_);
    core::SetMessageSink(oldSink_);
    network::ResetNetworkState();
    LinkStatusCube().Shrink();
    terrain::ResetTerrainState();
    core::SetSettingsFilePath(QString());
  }

  // Pixels of the drawing below the strip that differ from the background.
  int DrawnPixels(const frmReport& w) const {
    const QRgb background = w.Drawing.pixel(w.Drawing.width() - 1, w.Drawing.height() - 1);
    int count = 0;
    for (int y = w.Frame1->geometry().bottom() + 1; y < 400; ++y)
      for (int x = 0; x < 900; ++x) count += w.Drawing.pixel(x, y) != background;
    return count;
  }

  QTemporaryDir dir_;
  QStringList messages, started;
  bool starts = true;  // whether the desktop's viewer starts
  std::vector<core::FileDialogRequest> requests;
  QString answer;
  core::MessageSink oldSink_;
  platform::ProgramStarter oldStarter_;
  core::DialogRunner oldRunner_;
};

TEST_F(FrmReportTest, OpensOnTheCurrentNetWithRelaysAndRedrawsOnAChange) {
  frmReport w;
  w.show();
  EXPECT_EQ(w.windowTitle(), QString::fromUtf8("گزارش عملکرد"));
  EXPECT_EQ(w.Combo1->count(), 3);
  EXPECT_EQ(w.Combo1->currentIndex(), 1);
  EXPECT_TRUE(w.Option1[1]->isChecked());
  EXPECT_EQ(w.ReportVariant, 1);
  EXPECT_TRUE(w.Command2->isDefault());
  const QImage relays = w.Drawing.copy();
  EXPECT_GT(DrawnPixels(w), 500);
  w.Option1[0]->click();
  EXPECT_EQ(w.ReportVariant, 0);
  EXPECT_NE(w.Drawing, relays);
  w.Combo1->setCurrentIndex(0);
  w.Combo1_Click();
  EXPECT_EQ(network::NetworkState().CurrentNet, 1);
  EXPECT_GT(DrawnPixels(w), 500);
}

// The window opened 1536 pixels wide, where it is made 1000 wide: laid out
// for its first showing with its captions still in their stored form (long
// hexadecimal texts), it grew to hold them and kept that width, so on a
// screen of 1366 or 1024 pixels its right side (the net list and its label,
// the window being right to left) lay beyond the screen's edge. It opens at
// its own size, its captions translated.
TEST_F(FrmReportTest, OpensAtItsOwnSizeNotWidenedByItsStoredCaptions) {
  struct Reset {
    ~Reset() { core::SetDialogWorkAreaForTests(QRect()); }
  } reset;
  core::SetDialogWorkAreaForTests(QRect(0, 0, 1920, 1080));
  frmReport w;
  w.show();
  QApplication::processEvents();
  EXPECT_EQ(w.size(), QSize(1000, 640));
  EXPECT_FALSE(w.Label1->text().startsWith(QLatin1String("$!")));
  EXPECT_LE(w.minimumSizeHint().width(), 1000);
}

// At 1000 x 640 with its title bar above, the window reached below the
// edge of a 1024 x 600 screen (and past both edges of an 800 x 600 one), so
// its lower edge, where it is made smaller, could not be reached. It opens
// inside the work area, the strip's controls whole, and the report is
// drawn below the strip.
TEST_F(FrmReportTest, OnASmallScreenItOpensInsideTheWorkArea) {
  struct Reset {
    ~Reset() { core::SetDialogWorkAreaForTests(QRect()); }
  } reset;
  for (const QRect work : {QRect(0, 0, 1024, 600), QRect(0, 0, 800, 600)}) {
    core::SetDialogWorkAreaForTests(work);
    QWidget owner;
    owner.setGeometry(20, 20, work.width() - 40, work.height() - 60);
    owner.show();
    frmReport w(&owner);
    w.show();
    QApplication::processEvents();
    const int title = w.style()->pixelMetric(QStyle::PM_TitleBarHeight);
    EXPECT_TRUE(work.contains(w.geometry().adjusted(0, -title, 0, 0)))
        << work.width() << ": " << w.x() << "," << w.y() << " " << w.width() << "x" << w.height();
    for (QWidget* c : std::initializer_list<QWidget*>{w.Combo1, w.Option1[0], w.Option1[1], w.Command1, w.Command2}) {
      const QRect inWindow(c->mapTo(&w, QPoint(0, 0)), c->size());
      EXPECT_TRUE(w.rect().contains(inWindow)) << work.width() << ": " << c->objectName().toStdString();
    }
    // The report as the window shows it, below the strip.
    const QImage shown = w.grab().toImage();
    const QRgb background = w.Drawing.pixel(w.Drawing.width() - 1, w.Drawing.height() - 1);
    int drawn = 0;
    for (int y = w.Frame1->geometry().bottom() + 1; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) drawn += shown.pixel(x, y) != background;
    EXPECT_GT(drawn, 1000) << work.width();
  }
}

// The report was painted straight into the window, at most the window's
// size, with no scroll bars: on a 1024 x 600 screen a net's member rows from
// about the 26th were cut off, and a net of about 60 members or more lost
// its last rows even on a large screen, the drawing ending at 1000 pixels.
// Scrolled to its end, the window shows the report's last drawn line, and
// the drawing holds the whole report with a blank margin below it.
TEST_F(FrmReportTest, ALongReportScrollsToItsLastRowOnASmallScreen) {
  struct Reset {
    ~Reset() { core::SetDialogWorkAreaForTests(QRect()); }
  } reset;
  const QRect work(0, 0, 1024, 600);
  core::SetDialogWorkAreaForTests(work);
  for (const int16_t members : {40, 90}) {
    network::NetworkStateRecord& p = network::NetworkState();
    network::AllocateNetworkArrays(p, 1, members, 1);
    p.Systems[1].Name = network::FixedText(QStringLiteral("Handheld omni"), network::kSystemNameWidth);
    p.Nets[1].Name = network::FixedText(QStringLiteral("Big net"), network::kNetNameWidth);
    p.Nets[1].TopologyFlags = 256;
    p.Nets[1].MinFrequency = 145.5f;
    p.Nets[1].MaxFrequency = 146;
    for (int u = 1; u <= members; ++u) {
      network::UnitRecord& r = p.Units[size_t(u)];
      r.Name = network::FixedText(QStringLiteral("Unit %1").arg(u), network::kUnitNameWidth);
      r.Longitude = 9.1f + 0.01f * float(u % 80);
      r.Latitude = 47.5f;
      r.Flags = 1;
      p.NetMembership(1, u) = 0x80;
    }
    p.CurrentNet = 1;
    LinkStatusCube().Reset(1, members);

    QWidget owner;
    owner.setGeometry(20, 20, work.width() - 40, work.height() - 60);
    owner.show();
    frmReport w(&owner);
    w.show();
    QApplication::processEvents();

    // The drawing's last drawn row, and the line of text it ends: the row of
    // that line with the most drawn pixels, and their span.
    const QImage& d = w.Drawing;
    const QRgb background = d.pixel(d.width() - 1, d.height() - 1);
    auto drawnIn = [&](int y) {
      int n = 0;
      for (int x = 0; x < d.width(); ++x) n += d.pixel(x, y) != background;
      return n;
    };
    int last = d.height() - 1;
    while (last > 0 && drawnIn(last) == 0) --last;
    EXPECT_GE(d.height() - 1 - last, 6) << members << " members: the report runs to the drawing's foot";
    int mark = last;
    for (int y = last; y > last - 12; --y)
      if (drawnIn(y) > drawnIn(mark)) mark = y;
    int from = d.width(), to = -1;
    for (int x = 0; x < d.width(); ++x)
      if (d.pixel(x, mark) != background) from = std::min(from, x), to = std::max(to, x);
    ASSERT_GT(mark, w.height()) << members << " members: the report fits the window";

    // Scrolled down: the marked row, whole, somewhere in the window (moved
    // by the area's place not more than the window's margin sideways).
    for (QScrollBar* bar : w.findChildren<QScrollBar*>())
      if (bar->orientation() == Qt::Vertical) bar->setValue(bar->maximum());
    QApplication::processEvents();
    const QImage shown = w.grab().toImage();
    bool seen = false;
    for (int y = w.Frame1->geometry().bottom() + 1; y < shown.height() && !seen; ++y)
      for (int dx = -12; dx <= 12 && !seen; ++dx) {
        if (from + dx < 0 || to + dx >= shown.width()) continue;
        bool same = true;
        for (int x = from; x <= to && same; ++x) same = shown.pixel(x + dx, y) == d.pixel(x, mark);
        seen = same;
      }
    EXPECT_TRUE(seen) << members << " members: the last line (drawing row " << mark << ") cannot be brought into view";
  }
}

// The frequency line mixes numbers with the Persian word for "to"; the
// window shows it right to left like the words, each number in its own
// order: the lowest frequency, read first, stands to the right of the
// highest. (Laid out left to right, "to" and the highest frequency would
// swap places and the line would read "145.5 MHz 146.0 to MHz".)
TEST_F(FrmReportTest, TheFrequencyLineReadsRightToLeft) {
  network::NetworkState().CurrentNet = 1;
  frmReport w;
  w.show();
  ASSERT_EQ(w.Combo1->currentIndex(), 0);
  network::NetRecord& net = network::NetworkState().Nets[1];
  // The columns where the drawing changes when one frequency changes to
  // another of the same width.
  auto changedColumns = [&](float network::NetRecord::*field, float other) {
    const QImage before = w.Drawing.copy();
    const float old = net.*field;
    net.*field = other;
    w.Combo1_Click();
    net.*field = old;
    std::pair<int, int> span{w.Drawing.width(), -1};
    for (int y = 0; y < w.Drawing.height(); ++y)
      for (int x = 0; x < w.Drawing.width(); ++x)
        if (w.Drawing.pixel(x, y) != before.pixel(x, y)) span = {std::min(span.first, x), std::max(span.second, x)};
    w.Combo1_Click();
    return span;
  };
  const auto lowest = changedColumns(&network::NetRecord::MinFrequency, 199.5f);
  const auto highest = changedColumns(&network::NetRecord::MaxFrequency, 999.0f);
  ASSERT_GE(lowest.second, 0);
  ASSERT_GE(highest.second, 0);
  EXPECT_GT(lowest.first, highest.second) << lowest.first << ".." << lowest.second << " vs " << highest.first << ".."
                                          << highest.second;
}

TEST_F(FrmReportTest, FileWritesTheTextReportOrTheKmlAndHandsItOn) {
  frmReport w;
  w.show();
  network::NetworkState().ProjectFileName = QStringLiteral("/plans/demo.net");
  answer = dir_.filePath(QStringLiteral("report.txt"));
  w.Command2->click();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].name, QStringLiteral("/plans/demo"));
  EXPECT_TRUE(requests[0].filter.startsWith(QString::fromUtf8("فایل متنی (TXT) (*.txt);;")));
  EXPECT_EQ(requests[0].defaultExtension, QStringLiteral("txt"));
  QFile report(answer);
  ASSERT_TRUE(report.open(QIODevice::ReadOnly));
  const QByteArray text = report.readAll();
  EXPECT_TRUE(text.startsWith("\xEF\xBB\xBF\r\n"));
  EXPECT_EQ(text.count(QString::fromUtf8("اعضاء شبکه").toUtf8()), 3);  // every net, whatever is chosen
  EXPECT_EQ(started, QStringList{QStringLiteral("xdg-open ") + answer});

  // A name ending in KML (any case) writes the network KML instead and
  // makes KML the first filter next time.
  answer = dir_.filePath(QStringLiteral("net.KML"));
  w.Command2->click();
  QFile kml(answer);
  ASSERT_TRUE(kml.open(QIODevice::ReadOnly));
  EXPECT_EQ(kml.readAll(), NetworkKmlBytes(network::NetworkState(), LinkStatusCube(), 1));
  EXPECT_EQ(started.last(), QStringLiteral("xdg-open ") + answer);
  EXPECT_EQ(core::GetSettingValue(QStringLiteral("ReportFileType"), QString()), QStringLiteral("kml"));
  answer.clear();
  w.Command2->click();
  EXPECT_TRUE(requests.back().filter.startsWith(QString::fromUtf8("فایل KML (KML) (*.kml);;")));
  EXPECT_EQ(requests.back().defaultExtension, QStringLiteral("kml"));
  EXPECT_EQ(started.size(), 2);  // a cancel starts nothing
  EXPECT_TRUE(messages.isEmpty());
}

// Where no viewer starts for the written report (text or KML), a message
// says where the file is; it lay unseen.
TEST_F(FrmReportTest, AFileWithoutAViewerIsNamed) {
  frmReport w;
  w.show();
  starts = false;
  for (const char* name : {"report.txt", "net.kml"}) {
    messages.clear();
    answer = dir_.filePath(QString::fromLatin1(name));
    w.Command2->click();
    EXPECT_TRUE(QFile::exists(answer)) << name;
    ASSERT_EQ(messages.size(), 1) << name;
    EXPECT_TRUE(messages[0].contains(QDir::toNativeSeparators(answer))) << messages[0].toStdString();
  }
}

// The drawing grew to hold any report: a net of 2,000 members took a drawing
// of 78,000 x 30,000 pixels (9.4 GB). It is bounded (sides of 32,000, 64 M
// pixels); a report beyond it is shown as far as it reaches, and the window
// says that the file holds it whole. A smaller net after it is held whole.
TEST_F(FrmReportTest, ANetTooLargeForTheDrawingIsShownInPartAndSaid) {
  network::NetworkStateRecord& p = network::NetworkState();
  const int16_t members = 400;
  network::AllocateNetworkArrays(p, 2, members, 1);
  for (int16_t n = 1; n <= 2; ++n) p.Nets[n].TopologyFlags = 256;
  for (int u = 1; u <= members; ++u) {
    p.Units[size_t(u)].Flags = 1;
    p.NetMembership(1, u) = 0x80;
    if (u <= 3) p.NetMembership(2, u) = 0x80;
  }
  p.CurrentNet = 1;
  LinkStatusCube().Reset(2, members);
  frmReport w;
  w.show();
  QApplication::processEvents();
  const QImage& d = w.Drawing;
  EXPECT_LE(qint64(d.width()) * d.height(), qint64(64) << 20) << d.width() << " x " << d.height();
  EXPECT_LE(std::max(d.width(), d.height()), 32000);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages[0], core::ResolveText(
      "06AF06320627063106340020062706CC064600200634062806A90647002006280632063106AF062A0631002006270632002006220646002006"
      "270633062A002006A906470020067E0646062C06310647002006460634062706460020062F0647062F003A0020067E0646062C0631064700"
      "200628062E063400200646062E0633062A002006220646002006310627002006460634062706460020064506CC0020062F0647062F002006"
      "48002000AB0641062706CC064400BB00200647064506470020062206460020063106270020064506CC00200646064806CC0633062F"));
  EXPECT_GT(DrawnPixels(w), 0);  // the report's start is drawn

  w.Combo1->setCurrentIndex(1);
  w.Combo1_Click();
  EXPECT_EQ(messages.size(), 1);  // the small net is held whole
  EXPECT_TRUE(d.size().expandedTo(w.DrawnExtent) == d.size());
}

TEST_F(FrmReportTest, AFileThatCannotBeWrittenIsNamedAndNothingStarts) {
  frmReport w;
  w.show();
  answer = dir_.filePath(QStringLiteral("missing/report.txt"));
  w.Command2->click();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains(answer)) << messages[0].toStdString();
  EXPECT_TRUE(started.isEmpty());
  EXPECT_FALSE(QFile::exists(answer));
}

TEST_F(FrmReportTest, PrintWithoutAPrinterSaysSo) {
  frmReport w;
  w.show();
  w.Command1->click();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages[0], QString::fromUtf8("هیچ چاپگر پیش فرضی وجود ندارد"));
}

// The report prints on the program's printer: the default one; where
// printers are installed but none is the default (a print system with no
// default destination), the first installed one, not a refusal.
TEST_F(FrmReportTest, PrintGoesToTheProgramsPrinter) {
  const struct {
    const char* defaultPrinter;
    const char* printedOn;
  } cases[] = {{"Plotter", "Plotter"}, {"", "Office"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.defaultPrinter);
    messages.clear();
    const QString pdf = dir_.filePath(QStringLiteral("report-%1.pdf").arg(QLatin1String(c.printedOn)));
    QStringList asked;
    platform::PrinterCollection printers;
    printers.Names = [] { return QStringList{QStringLiteral("Office"), QStringLiteral("Plotter")}; };
    printers.Default = [&c] { return QString::fromLatin1(c.defaultPrinter); };
    printers.TextPdf = [pdf, &asked](const QString& device) {
      asked << device;
      return pdf;
    };
    platform::SetPrinterCollectionForTests(printers);
    platform::SetProgramPrinter(QString());
    frmReport w;
    w.show();
    w.Command1->click();
    platform::SetPrinterCollectionForTests({});
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(asked, QStringList{QString::fromLatin1(c.printedOn)});
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("%PDF"));
  }
  platform::SetProgramPrinter(QString());
}

TEST(ReportFileName, FromTheProjectFile) {
  EXPECT_EQ(DefaultReportFileName(QStringLiteral("C:\\nets\\site.net"), QStringLiteral("/prog")),
            QStringLiteral("C:\\nets\\site"));
  EXPECT_EQ(DefaultReportFileName(QStringLiteral("default.net"), QStringLiteral("/prog")),
            QStringLiteral("/prog/default"));
  EXPECT_EQ(DefaultReportFileName(QStringLiteral("/a/plan"), QStringLiteral("/prog")), QStringLiteral("/a/plan"));
}

}  // namespace
}  // namespace radiolink
