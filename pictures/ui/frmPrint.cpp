/*
 * Prints one picture with optional text lines beneath it. The caller builds the dialog, runs
 * Form_Load to fill the printer list, texts and preview, and starts the modal loop only if that
 * succeeds. Command1_Click hides the dialog, measures the page in both orientations, lets
 * LayoutPrintPage choose one and sends the picture and text to the printer job. Closing goes
 * through done, which stores the two ticks. The aspect worked out in Form_Load serves both the
 * preview and the printed page.
 */
#include "pictures/ui/frmPrint.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include "core/jobs.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/rounding.h"
#include "core/settings.h"
#include "core/texts.h"
#include "core/ui/bidi.h"
#include "core/ui/translate.h"
#include "pictures/pictureset.h"
#include "pictures/picturesettings.h"
#include "pictures/printpage.h"
#include "pictures/ui/frmPic.h"
#include "pictures/ui/picturebox.h"
#include "platform/ui/printing.h"

namespace pictures {
namespace {

// Stored texts of the print dialog.
const char kCaption[] = "$!06270646062A062E06270628002006860627067E06AF0631";  // choose printer
const char kPrint[] = "$!06860627067E";  // print
const char kCancel[] = "$!0644063A0648";  // cancel
const char kNoPrinter[] = "06860627067E06AF0631002006CC06270641062A002006460634062F";  // no printer found
const char kLoading[] = "062F06310020062D06270644002006280627063106AF06CC063106CC0020062A0635064806CC06310020002E002E002E";  // loading picture ...
const char kPrinting[] = "06860627067E0020002E002E002E";  // printing ...
const char kDone[] = "06270646062C0627064500200634062F0647";  // done
const char kFailed[] = "06860627067E002006270646062C06270645002006460634062F003A0020";  // printing failed:

// Converts twips to pixels at 15 to the pixel, which is 96 dpi: the dialog's 6510 by 3780 becomes
// 434 by 252. The division truncates, so use multiples of 15 to keep positions exact.
int Px(int twips) { return twips / 15; }

}  // namespace

// Only builds the controls and takes hold of the picture; printers, texts and preview wait for
// Form_Load. A null source is allowed and leaves picture_ null.
frmPrint::frmPrint(QWidget* owner, frmPic* source)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      source_(source),
      picture_(source ? Pictures().Hold(&source->Pic()) : nullptr) {
  setObjectName(QStringLiteral("frmPrint"));
  setWindowTitle(QString::fromLatin1(kCaption));
  setFixedSize(Px(6510), Px(3780));
  Combo1 = new QComboBox(this);
  Combo1->setObjectName(QStringLiteral("Combo1"));
  Combo1->setGeometry(Px(120), Px(120), Px(4935), Px(315));
  Picture1 = new QLabel(this);
  Picture1->setObjectName(QStringLiteral("Picture1"));
  Picture1->setFrameShape(QFrame::Box);
  Picture1->setGeometry(Px(240), Px(600), Px(2175), Px(2175));
  Check1 = new QCheckBox(this);
  Check1->setObjectName(QStringLiteral("Check1"));
  Check1->move(Px(120), Px(3000));
  Text1 = new QLineEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->setGeometry(Px(480), Px(2970), Px(5895), Px(285));
  Check2 = new QCheckBox(this);
  Check2->setObjectName(QStringLiteral("Check2"));
  Check2->move(Px(120), Px(3390));
  Text2 = new QLineEdit(this);
  Text2->setObjectName(QStringLiteral("Text2"));
  Text2->setGeometry(Px(480), Px(3360), Px(5895), Px(285));
  Command1 = new QPushButton(QString::fromLatin1(kPrint), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command1->setGeometry(Px(5280), Px(120), Px(1095), Px(495));
  Command1->setDefault(true);
  Command2 = new QPushButton(QString::fromLatin1(kCancel), this);
  Command2->setObjectName(QStringLiteral("Command2"));
  Command2->setGeometry(Px(5280), Px(840), Px(1095), Px(375));
  connect(Command1, &QPushButton::clicked, this, &frmPrint::Command1_Click);
  connect(Command2, &QPushButton::clicked, this, &frmPrint::Command2_Click);
}

bool frmPrint::Form_Load() {
  core::TranslateForm(this);
  Combo1->addItems(platform::PrinterNames());
  if (Combo1->count() == 0) {
    core::ShowMessage(core::ResolveText(kNoPrinter), core::vbExclamation);
    return false;
  }
  // If the default printer is not in the list, the first entry stays selected, as Qt selects it
  // when an empty combo box is filled.
  const QString preferred = platform::DefaultPrinterName();
  for (int i = 0; i < Combo1->count(); ++i)
    if (Combo1->itemText(i) == preferred) Combo1->setCurrentIndex(i);  // the last equal entry
  if (source_) {
    Text1->setText(core::GetFileNamePart(source_->Pic().filename));
    Text2->setText(core::GetFileNamePart(source_->Pic().Source));
  }
  Check1->setChecked(PictureSetting("PrintL1") == QLatin1String("1"));
  Check2->setChecked(PictureSetting("PrintL2") == QLatin1String("1"));
  const int32_t sw = source_ ? source_->Picture1->ScaleWidth() : 1, sh = source_ ? source_->Picture1->ScaleHeight() : 1;
  // A picture without height counts as square. The next check also catches a zero width, because
  // the aspect is a divisor below.
  aspect_ = sh > 0 ? double(float(sw) / float(sh)) : 1.0;
  if (!(aspect_ > 0)) aspect_ = 1;
  // The preview keeps the picture's aspect inside its 2-pixel border.
  const int width = int(std::min(double(Combo1->width()), (Picture1->height() - 2) * aspect_ + 2));
  // With the 329-pixel combo box and the 145-pixel label, a 3:1 picture would need (145 - 2) * 3 +
  // 2 = 431 pixels, so the width stops at 329 and the height becomes 327 / 3 + 2 = 111. A square
  // picture gets 145 by 145.
  const int height = core::RoundHalfEven((width - 2) / aspect_) + 2;
  // Centres the preview between the combo box's bottom edge and the first check box: with b = 29,
  // the box at 200 and a height of 111, its top is 29 + 60 / 2 = 59.
  const int b = Combo1->y() + Combo1->height();
  Picture1->setGeometry(Combo1->x() + (Combo1->width() - width) / 2, b + (Check1->y() - b - height) / 2, width, height);
  Picture1->setText(core::ResolveText(kLoading));
  // Lets the loading text appear before the scaling. The picture's window may be gone afterwards,
  // so the code below uses picture_ and no longer source_.
  QApplication::processEvents();
  if (picture_) {
    QImage preview(width - 2, height - 2, QImage::Format_RGB32);
    // Transparent parts of the picture show white, like paper.
    preview.fill(Qt::white);
    QPainter p(&preview);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(preview.rect(), picture_->image);
    p.end();
    Picture1->setPixmap(QPixmap::fromImage(preview));
  }
  return true;
}

void frmPrint::Command1_Click() {
  if (Combo1->count() == 0) {
    reject();
    return;
  }
  // Taken as a copy before events run, since the same name opens the job and appears in the
  // failure message.
  const QString name = Combo1->currentText();
  // The chosen printer becomes the program's: the network report prints there too.
  platform::SetProgramPrinter(name);
  hide();
  QApplication::processEvents();
  core::SetStatusText(core::ResolveText(kPrinting));
  QApplication::processEvents();
  // A null job counts as a failed print and leads to the same message as an error while printing.
  std::unique_ptr<platform::PrinterJob> job = platform::OpenPrinterJob(name);
  const QString text = PrintText(Check1->isChecked(), Text1->text(), Check2->isChecked(), Text2->text());
  bool ok = job != nullptr;
  if (ok) {
    // Both orientations are measured before Begin, because the layout needs the two printable
    // sizes to choose between them. The text height is taken in portrait, and is 0 without text so
    // that no room is kept for it.
    job->SetLandscape(false);
    const QSizeF portrait = job->PrintableSize();
    const double textHeight = text.isEmpty() ? 0 : job->TextHeight(text);
    job->SetLandscape(true);
    const QSizeF landscape = job->PrintableSize();
    const PrintPageLayout page =
        LayoutPrintPage(aspect_, portrait.width(), portrait.height(), landscape.width(), landscape.height(), textHeight);
    // The measuring above left the job in landscape, so the chosen orientation has to be set again
    // before the page begins.
    job->SetLandscape(page.Landscape);
    ok = job->Begin();
    // Each step runs only if the ones before it succeeded. Without a picture the text is still
    // printed.
    if (ok && picture_)
      ok = job->PaintImage(picture_->image, QRectF(0, 0, page.PictureWidth, page.PictureHeight));
    // A file name that mixes Persian words with Latin parts ("مسیر1.bmp")
    // is printed with each Latin run in its own order, as the windows show it.
    if (ok && !text.isEmpty()) ok = job->PrintText(core::MixedDisplayText(text), page.TextTop);
    // End stands first so that it runs even after a failed step; with the operands swapped, a
    // failure would skip it and leave the job unfinished.
    ok = job->End() && ok;
  }
  QApplication::processEvents();
  if (ok) {
    core::SetStatusText(core::ResolveText(kDone));
  } else {
    // Clears the printing text, which would otherwise stay in the status bar after the failure.
    core::SetStatusText(QString());
    core::ShowMessage(core::ResolveText(kFailed) + name, core::vbExclamation);
  }
  done(ok ? Accepted : Rejected);
}

void frmPrint::Command2_Click() { reject(); }

// QDialog's accept and reject both end here, as does the window's close button, so this one
// override covers printing, cancelling and closing.
void frmPrint::done(int result) {
  // The ticks stay for the next print, however the dialog closes.
  SavePictureSetting("PrintL1", Check1->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
  SavePictureSetting("PrintL2", Check2->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
  QDialog::done(result);
}

void mnuFilePrint_Click(QWidget* owner, frmPic* active) {
  if (!active) return;
  Pictures().SetCurrent(&active->Pic());
  frmPrint dialog(owner, active);
  // Form_Load must come before exec, as the constructor does not call it. When it returns false
  // the dialog is destroyed without passing through done, so the boxes it never set do not
  // overwrite the stored ticks.
  if (dialog.Form_Load()) dialog.exec();
}

}  // namespace pictures
