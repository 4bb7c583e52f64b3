#include "radiolink/ui/reportoutput.h"

#include <QApplication>
#include <QDateTime>
#include <QFontDatabase>
#include <QFrame>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>

#include "core/guard.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/settings.h"
#include "core/tempfiles.h"
#include "core/texts.h"
#include "core/ui/bidi.h"
#include "core/ui/dialogs.h"
#include "network/networkstate.h"
#include "platform/starter.h"
#include "platform/ui/textcursor.h"
#include "platform/ui/textprinter.h"
#include "radiolink/linksettings.h"
#include "radiolink/networkkml.h"
#include "radiolink/networkreport.h"
#include "radiolink/ui/frmReport.h"

namespace radiolink {
namespace {

// Stored texts of the report's outputs.
const char kTextFiles[] = "0641062706CC064400200645062A064606CC002000280054005800540029";  // text file (TXT)
const char kKmlFiles[] = "0641062706CC06440020004B004D004C00200028004B004D004C0029";      // KML file (KML)
const char kSave[] = "0630062E06CC06310647";                                            // save
const char kNotWritten[] = "06AF06320627063106340020064606480634062A0647002006460634062F003A0020";  // the report was not written:
const char kNoPrinter[] =
    "064706CC0686002006860627067E06AF06310020067E06CC0634002006410631063606CC00200648062C0648062F00200646062F06270631062F";  // there is no default printer
// the report is in this file:
const char kReportIsIn[] =
    "06AF06320627063106340020062F06310020062706CC06460020067E063106480646062F0647002006270633062A003A0020";
const char kPrintFailed[] = "06860627067E002006AF0632062706310634002006270646062C06270645002006460634062F003A0020";  // printing the report failed:
// the report of this net is larger than the window can show: the window shows its first part and "file" writes it whole
const char kReportCut[] =
    "06AF06320627063106340020062706CC064600200634062806A90647002006280632063106AF062A0631002006270632002006220646002006"
    "270633062A002006A906470020067E0646062C06310647002006460634062706460020062F0647062F003A0020067E0646062C0631064700"
    "200628062E063400200646062E0633062A002006220646002006310627002006460634062706460020064506CC0020062F0647062F002006"
    "48002000AB0641062706CC064400BB00200647064506470020062206460020063106270020064506CC00200646064806CC0633062F";

// The written report in the desktop's viewer; where none starts, the user is
// told where the file is (it would lie unseen).
void OpenReportFile(const QString& path) { platform::OpenWithDesktopOrSayWhere(path, core::ResolveText(kReportIsIn)); }

QColor FromBgr(int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// The report window: the window's persistent drawing, rows placed below the
// member header. Text that starts beyond the drawing is not painted, only
// passed over (a net of many members reaches far past any drawing).
class WindowChannel : public ReportChannel {
 public:
  WindowChannel(QPainter& painter, double left, double top, QSize room) : room_(room) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(10);
    painter.setFont(font);
    cursor_.Begin(&painter, left, top);
    cursor_.SetColour(Qt::black);
  }
  Kind kind() const override { return Window; }
  void Text(const QString& text) override {
    Reach();
    cursor_.Draws = cursor_.X() < room_.width() && cursor_.Y() < room_.height();
    cursor_.Text(core::RightToLeftIsolatedLines(text));
    Reach();
  }
  void Tab(int column) override { cursor_.Tab(column); }
  void Colour(int32_t c) override { cursor_.SetColour(FromBgr(c)); }
  void RowOrigin() override { origin_ = cursor_.Y(); }
  void PlaceRow(int i) override { cursor_.MoveTo(cursor_.Left(), origin_ + i * cursor_.LineHeight()); }

  // The part of the drawing the text took, from its top left, with a
  // character's margin to the right and below.
  QSize Extent() const {
    return QSize(int(std::ceil(cursor_.Right() + cursor_.CellWidth())),
                 int(std::ceil(bottom_ + cursor_.LineHeight() / 2)));
  }

 private:
  void Reach() { bottom_ = std::max(bottom_, cursor_.Y() + cursor_.LineHeight()); }

  platform::TextCursor cursor_;
  QSize room_;
  double origin_ = 0, bottom_ = 0;
};

// The largest drawing the window keeps: a side of at most 32,000 pixels and
// 64 M pixels in all (256 MB). The drawing grew to hold any report, and the
// report of a net of 2,000 members took a drawing of 78,000 x 30,000 pixels
// (9.4 GB), drawn in minutes.
QSize BoundedDrawingSize(QSize wanted) {
  constexpr int kMostSide = 32000;
  constexpr qint64 kMostPixels = qint64(64) << 20;
  QSize size = wanted.boundedTo(QSize(kMostSide, kMostSide));
  if (qint64(size.width()) * size.height() > kMostPixels) size.setHeight(int(kMostPixels / size.width()));
  return size;
}

class PrinterChannel : public ReportChannel {
 public:
  explicit PrinterChannel(platform::TextPrinter& printer) : printer_(printer) {}
  Kind kind() const override { return Printer; }
  void Text(const QString& text) override { printer_.Text(core::RightToLeftIsolatedLines(text)); }
  void Tab(int column) override { printer_.Tab(column); }

 private:
  platform::TextPrinter& printer_;
};

void ToWindow(frmReport* window, const LinkStatusCubeRecord& cube, int16_t first, int16_t last, int16_t option) {
  if (!window || window->Drawing.isNull()) return;
  if (window->ScaleLeft == 0) window->ScaleLeft = -window->Frame1->x();
  const int top = window->Frame1->geometry().bottom() + 1;
  const QDateTime now = QDateTime::currentDateTime();
  QSize extent;
  // A report larger than the drawing (a net of many members) is drawn again
  // on a drawing grown to hold it, so the window can show it to its end, as
  // far as the bound of the drawing; beyond it the window says so.
  for (int pass = 0; pass < 2; ++pass) {
    window->Drawing.fill(window->palette().color(QPalette::Window));
    QPainter painter(&window->Drawing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    WindowChannel channel(painter, -window->ScaleLeft, top, window->Drawing.size());
    WriteNetworkReportOn(channel, network::NetworkState(), cube, first, last, option, now);
    painter.end();
    extent = channel.Extent();
    const QSize room = window->Drawing.size();
    if (room.expandedTo(extent) == room) break;
    // Grown to hold it; where the bound cuts that, a drawing of this
    // report's own shape (after a wide one, a long one is not cut to the
    // wide one's height).
    QSize wanted = BoundedDrawingSize(room.expandedTo(extent));
    if (wanted.expandedTo(extent) != wanted) {
      QSize screen(1600, 1000);
      if (const QScreen* sc = QGuiApplication::primaryScreen()) screen = screen.expandedTo(sc->size());
      wanted = BoundedDrawingSize(extent.expandedTo(screen));
    }
    if (wanted == room) break;
    QImage grown(wanted, QImage::Format_RGB32);
    if (grown.isNull()) break;  // no memory for it: the part drawn stays
    window->Drawing = std::move(grown);
  }
  window->ShowDrawing(extent.boundedTo(window->Drawing.size()), top);
  if (window->Drawing.size().expandedTo(extent) != window->Drawing.size())
    core::ShowMessage(core::ResolveText(kReportCut), core::vbInformation);
}

void ToPrinter(const LinkStatusCubeRecord& cube, int16_t first, int16_t last, int16_t option) {
  QString error;
  std::unique_ptr<platform::TextPrinter> printer = platform::TextPrinter::OpenProgramPrinter(&error);
  if (!printer) {
    core::ShowMessage(error.isEmpty() ? core::ResolveText(kNoPrinter) : core::ResolveText(kPrintFailed) + error,
                      core::vbExclamation);
    return;
  }
  printer->SetFixedFont(12);
  PrinterChannel channel(*printer);
  bool written = false;
  core::RunGuarded([&] {
    WriteNetworkReportOn(channel, network::NetworkState(), cube, first, last, option, QDateTime::currentDateTime());
    written = true;
  });
  if (!written) {
    printer->Abort();
    core::ShowMessage(core::ResolveText(kPrintFailed), core::vbExclamation);
  } else if (!printer->EndDoc(&error)) {
    core::ShowMessage(core::ResolveText(kPrintFailed) + error, core::vbExclamation);
  }
}

void ToFile(frmReport* window, const LinkStatusCubeRecord& cube, int16_t first, int16_t last, int16_t option) {
  QString type = LinkSetting("ReportFileType").toLower();
  const QString text = core::ResolveText(kTextFiles), kml = core::ResolveText(kKmlFiles);
  const bool kmlFirst = type == QLatin1String("kml");
  const QString title = core::ResolveText(kSave) + QLatin1Char(' ') + ReportWindowCaption();
  const QString path = core::PickSaveFile(
      window, DefaultReportFileName(network::NetworkState().ProjectFileName, core::ProgramFolder()),
      kmlFirst ? kml : text, kmlFirst ? QStringLiteral("*.kml") : QStringLiteral("*.txt"), kmlFirst ? text : kml,
      kmlFirst ? QStringLiteral("*.txt") : QStringLiteral("*.kml"), title, type);
  if (path.isEmpty()) return;
  type = path.right(3).toLower();
  SaveLinkSetting("ReportFileType", type);
  QString error;
  if (type == QLatin1String("kml")) {
    if (!WriteNetworkKml(path, cube, option, &error)) {
      core::ShowMessage(core::ResolveText(kNotWritten) + error, core::vbExclamation);
      return;
    }
    OpenReportFile(path);
    return;
  }
  ReportTextFile file;
  WriteNetworkReportOn(file, network::NetworkState(), cube, first, last, option, QDateTime::currentDateTime());
  if (!core::WriteFileAtomically(path, file.Bytes(), &error)) {
    core::ShowMessage(core::ResolveText(kNotWritten) + error, core::vbExclamation);
    return;
  }
  OpenReportFile(path);
}

}  // namespace

QString DefaultReportFileName(const QString& projectFile, const QString& programFolder) {
  QString name = projectFile;
  if (name.size() >= 4 && name[name.size() - 4] == QLatin1Char('.')) name.chop(4);
  if (core::GetFolderPart(name).isEmpty()) name = programFolder + QLatin1Char('/') + name;
  return name;
}

void WriteNetworkReport(frmReport* window, int16_t first, int16_t last, int16_t linkOption, int16_t output) {
  const network::NetworkStateRecord& s = network::NetworkState();
  if (first < 1 || last > s.NetCount) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QCoreApplication::processEvents();
  bool done = false;
  const LinkStatusCubeRecord& cube = window && window->Cube ? *window->Cube : LinkStatusCube();
  core::RunGuarded("network report", [&] {
    if (output == 0) ToWindow(window, cube, first, last, linkOption);
    else if (output == 1) ToPrinter(cube, first, last, linkOption);
    else ToFile(window, cube, first, last, linkOption);
    done = true;
  });
  QApplication::restoreOverrideCursor();
  if (!done && output != 0) core::ShowMessage(core::ResolveText(kNotWritten), core::vbExclamation);
}

}  // namespace radiolink
