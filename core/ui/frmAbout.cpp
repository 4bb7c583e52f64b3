/*
 * Shows a modal-style dialog with the program's title, version, system line and description, plus
 * two labels that act as links. The constructor builds the widgets with placeholder or stored
 * texts, and the first show event runs Form_Load, which fills in the values known only at run
 * time. Mouse events on the two link labels come through eventFilter, which ends in OpenLink. That
 * calls a replaceable opener function shared by the whole process and then closes the dialog.
 */
#include "core/ui/frmAbout.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSysInfo>
#include <QUrl>
#include <QVBoxLayout>

#include "core/programsettings.h"
#include "core/system.h"
#include "core/texts.h"
#include "core/ui/clicks.h"
#include "core/ui/frmSplash.h"
#include "core/ui/shellsystem.h"
#include "core/ui/translate.h"

namespace core {
namespace {
// Stored texts of the about window.
const char kCaption[] = "$!062F06310628062706310647";  // about
const char kConfirm[] = "$!062A062706CC06CC062F";      // confirm
// design and programming:
const char kMakerCredit[] = "063706310627062D06CC00200648002006280631064606270645064700200646064806CC063306CC003A0020";
// Persian translation: the translators' group
const char kTranslatorsCredit[] =
    "062A0631062C064506470020064106270631063306CC003A002006AF06310648064700200645062A0631062C064506270646";
const char kMakerCallSign[] = "QX9ZVQ";


// Returns a reference to the one shared opener, created on first use, so SetLinkOpener can replace
// it in place and OpenLink sees the change at once.
frmAbout::Opener& LinkOpener() {
  static frmAbout::Opener opener = [](const QString& address) { QDesktopServices::openUrl(QUrl(address)); };
  return opener;
}

void StyleLink(QLabel* l, const char* colour) {
  l->setStyleSheet(QStringLiteral("QLabel { color: %1; font-weight: bold; text-decoration: underline; }")
                       .arg(QLatin1String(colour)));
}
}  // namespace

// For wine false, unicode true and code page 1256, the second line reads "Windows OS (Unicode)
// Session codepage=1256". The version text stands on the line before it.
QString AboutVersionText(bool wine, bool unicode, int32_t codePage) {
  QString t = VersionText() + QStringLiteral("\r\n") + (wine ? QStringLiteral("Linux") : QStringLiteral("Windows")) +
              QStringLiteral(" OS");
  if (unicode) t += QStringLiteral(" (Unicode)");
  return t + QStringLiteral(" Session codepage=") + QString::number(codePage);
}

QString AboutDescriptionText(const QString& appId, const QString& memoryText) {
  // The built-in call sign is used when TextState holds none, so the credit line does not end in a
  // blank.
  const QString callSign = TextState().MakerCallSign.isEmpty() ? QString::fromLatin1(kMakerCallSign)
                                                               : TextState().MakerCallSign;
  return ProductSloganText() + QStringLiteral("\r\n Id=") + appId + QStringLiteral("\r\n") + ResolveText(kMakerCredit) +
         callSign + QStringLiteral("\r\n") + ResolveText(kTranslatorsCredit) + QStringLiteral("\r\n\r\nFree Memory:\r\n") +
         memoryText;
}

// Returns the opener that was active, so a caller can put it back later. An empty function
// restores the desktop default, which keeps OpenLink from calling an empty std::function, as that
// would throw.
frmAbout::Opener frmAbout::SetLinkOpener(Opener opener) {
  Opener old = LinkOpener();
  LinkOpener() = opener ? std::move(opener) : [](const QString& a) { QDesktopServices::openUrl(QUrl(a)); };
  return old;
}

frmAbout::frmAbout(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmAbout"));
  // Closing just hides the dialog. The object stays alive until its owner or creator deletes it,
  // so its state can still be read after it closes.
  setAttribute(Qt::WA_DeleteOnClose, false);
  // The stored form goes in as it is. Unlike the credits, it is not passed to ResolveText here;
  // Form_Load runs TranslateForm on the dialog before it builds the final title.
  setWindowTitle(QString::fromLatin1(kCaption));
  auto* layout = new QVBoxLayout(this);
  auto label = [this, layout](const char* name) {
    auto* l = new QLabel(this);
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    layout->addWidget(l);
    return l;
  };
  auto* logo = new QLabel(this);
  logo->setPixmap(DrawLogo(64));
  logo->setAlignment(Qt::AlignCenter);
  layout->addWidget(logo);
  lblTitle = label("lblTitle");
  lblVersion = label("lblVersion");
  lblDescription = label("lblDescription");
  Label1 = label("Label1");
  Label1->setText(QStringLiteral("-"));
  Label2 = label("Label2");
  for (QLabel* l : {Label1, Label2}) {
    l->setCursor(Qt::PointingHandCursor);
    l->installEventFilter(this);
  }
  cmdOK = new QPushButton(this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setText(QString::fromLatin1(kConfirm));
  cmdOK->setDefault(true);  // Enter; Escape rejects the dialog, which closes it as well
  layout->addWidget(cmdOK, 0, Qt::AlignHCenter);
  connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);
  setFixedWidth(420);
}

void frmAbout::showEvent(QShowEvent* event) {
  // Form_Load must run once per object: a second run would append the program title to the caption
  // again and enlarge the title font by another 4 points.
  if (!loaded_) {
    loaded_ = true;
    Form_Load();
  }
  QDialog::showEvent(event);
}

void frmAbout::Form_Load() {
  // Comes first, while the caption is still the bare stored text. The title, version and
  // description are set afterwards, so this call does not see them.
  TranslateForm(this);
  if (parentWidget()) setWindowIcon(parentWidget()->windowIcon());
  const QString title = TextState().ProgramTitle.isEmpty() ? QStringLiteral("Zavrel") : TextState().ProgramTitle;
  setWindowTitle(windowTitle() + QLatin1Char(' ') + title);
  // The system line names the system the program runs on: Linux under the
  // compatibility layer and in the native build for Linux.
  const bool linux = IsWine() != 0 || QSysInfo::kernelType() == QLatin1String("linux");
  lblVersion->setText(AboutVersionText(linux, TextState().UnicodeMode != 0, SystemAnsiCodePage()));
  lblTitle->setText(title);
  QFont f = lblTitle->font();
  f.setBold(true);
  f.setPointSize(f.pointSize() + 4);
  lblTitle->setFont(f);
  // The memory figure is taken once, at load, and does not change while the dialog stays open.
  lblDescription->setText(AboutDescriptionText(ProgramSettings().AppId, MemoryStatusText()));
  Label2->setText(QString::fromLatin1(kMakerHomePage));
  // A new opening shows the links blue again.
  StyleLink(Label1, "blue");
  StyleLink(Label2, "blue");
}

void frmAbout::cmdOK_Click() { accept(); }

// Closes the dialog whether or not the link could be opened. It runs inside Qt's event delivery,
// which exceptions must not cross, so they end here.
void frmAbout::OpenLink(QLabel* label) {
  try {
    // Without a parent there is no main window to minimize, and the link is opened straight away.
    if (QWidget* main = parentWidget() ? parentWidget()->window() : nullptr) main->showMinimized();
    LinkOpener()(label->text().toLower());
  } catch (...) {
  }
  accept();
}

void frmAbout::Label1_Click() { OpenLink(Label1); }
void frmAbout::Label2_Click() { OpenLink(Label2); }

bool frmAbout::eventFilter(QObject* watched, QEvent* event) {
  auto* l = qobject_cast<QLabel*>(watched);
  if (l && (l == Label1 || l == Label2)) {
    // Every mouse event goes past the click rule, so that it knows the
    // release that ends a double click.
    const bool click = IsClickRelease(l, event);
    if (event->type() == QEvent::MouseButtonPress) {
      StyleLink(l, "red");
    } else if (click) {
      // A click only (the left button let go over the link): a right click,
      // or a press slid off the link, opens nothing.
      if (l == Label1) Label1_Click();
      else Label2_Click();
      // The release is consumed here, since the dialog has already been accepted and the label
      // needs no further handling.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace core
