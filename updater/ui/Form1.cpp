#include "updater/ui/Form1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

#include "core/paths.h"
#include "core/settings.h"
#include "core/tempfiles.h"
#include "core/texts.h"
#include "core/ui/bidi.h"
#include "core/ui/translate.h"
#include "core/ui/windowplace.h"
#include "core/version.h"
#include "platform/ports.h"
#include "platform/starter.h"
#include "platform/termination.h"
#include "updater/commandline.h"
#include "updater/installer.h"
#include "updater/updatesequence.h"

namespace updater {
namespace {

// Stored texts of the wizard.
const char kCaption[] = "$!0628064700200631064806320020063106330627064606CC0020005A0061007600720065006C";  // update of Zavrel
const char kBack[] = "$!003C0020064206280644";  // < back
const char kNext[] = "$!002006280639062F003E";  // next >
const char kCancel[] = "$!0644063A0648";  // cancel
const char kEnd[] = "$!067E062706CC06270646";  // end
const char kClose1[] = "0644063706410627002006470645064700200645064806270631062F0020063106270020062806280646062F06CC062F";  // please close every copy
const char kClose2[] = "0646063106450020062706410632062706310020005A0061007600720065006C0020062F06310020062706CC06460020063306CC0633062A0645";  // of the Zavrel software on this system
const char kClose3[] = "0648002006CC062700200627063200200637063106CC0642002006CC06A900200634062806A9064700200645062D064406CC0021";  // or on the local network!
const char kUse[] = "06270633062A06410627062F0647";  // use
const char kOr[] = "002000A006CC06270020";  // or
const char kChoose[] = "06270646062A062E06270628002006CC06A906CC00200627063200200633062706CC062A0647062706CC0020063206CC0631";  // choose one of the sites below
const char kForUpdate[] = "06280631062706CC00200628064700200631064806320020063106330627064606CC0020062E0648062F002006310627003A";  // for your update:

const QString kCrLf = QStringLiteral("\r\n");

}  // namespace

QString SiteOverLines(const QString& site, const QFontMetrics& metrics, int width) {
  if (metrics.horizontalAdvance(site) <= width) return site;
  QStringList lines;
  QString line;
  // Pieces that each end with a "/" (the last one as it ends); a piece wider
  // than the room on its own is broken between characters.
  QStringList pieces;
  for (qsizetype at = 0; at < site.size();) {
    const qsizetype slash = site.indexOf(QLatin1Char('/'), at);
    const qsizetype end = slash < 0 ? site.size() : slash + 1;
    pieces.append(site.mid(at, end - at));
    at = end;
  }
  for (const QString& piece : pieces) {
    if (metrics.horizontalAdvance(line + piece) <= width) {
      line += piece;
      continue;
    }
    if (!line.isEmpty()) lines.append(line);
    line.clear();
    for (const QChar c : piece) {
      if (!line.isEmpty() && metrics.horizontalAdvance(line + c) > width) {
        lines.append(line);
        line.clear();
      }
      line += c;
    }
  }
  if (!line.isEmpty()) lines.append(line);
  return lines.join(QLatin1Char('\n'));
}


Form1::Form1(const QString& commandLine, const QString& programFolder, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      programFolder_(programFolder) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QString::fromLatin1(kCaption));
  Frame1 = new QGroupBox(this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  Label1 = new QLabel(Frame1);
  Label1->setObjectName(QStringLiteral("Label1"));
  QFont fixed(QStringLiteral("Fixedsys"), 9);
  fixed.setStyleHint(QFont::TypeWriter);
  Label1->setFont(fixed);
  Label1->setWordWrap(true);
  Label1->setAlignment(Qt::AlignTop | Qt::AlignLeading);
  Label1->setTextInteractionFlags(Qt::TextSelectableByMouse);
  core::CopyShownTextPlain(Label1);
  Frame2 = new QGroupBox(Frame1);
  Frame2->setObjectName(QStringLiteral("Frame2"));
  auto* sites = new QVBoxLayout(Frame2);
  for (int i = 0; i < 2; ++i) {
    Option1[size_t(i)] = new QRadioButton(Frame2);
    Option1[size_t(i)]->setObjectName(QStringLiteral("Option1_%1").arg(i));
    sites->addWidget(Option1[size_t(i)]);
    connect(Option1[size_t(i)], &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
  }
  auto* frame = new QVBoxLayout(Frame1);
  frame->addWidget(Label1, 1);
  frame->addWidget(Frame2);
  Command3 = new QPushButton(QString::fromLatin1(kCancel), this);
  Command3->setObjectName(QStringLiteral("Command3"));
  Command1 = new QPushButton(QString::fromLatin1(kBack), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command2 = new QPushButton(QString::fromLatin1(kNext), this);
  Command2->setObjectName(QStringLiteral("Command2"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Command3);
  buttons->addStretch(1);
  buttons->addWidget(Command1);
  buttons->addWidget(Command2);
  auto* all = new QVBoxLayout(this);
  all->addWidget(Frame1, 1);
  all->addLayout(buttons);
  setTabOrder(Command1, Command2);
  setTabOrder(Command2, Command3);
  // Enter presses the button that has the focus, elsewhere (a site option,
  // the message area) Next; never Cancel, which would end the updater.
  Command2->setDefault(true);
  connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
  connect(Command2, &QPushButton::clicked, this, &Form1::Command2_Click);
  connect(Command3, &QPushButton::clicked, this, &Form1::Command3_Click);
  setFixedSize(498, 325);  // 7470 x 4875 twips

  core::TextState().LanguageIndex = core::ReadLanguageIndex();
  core::TranslateForm(this);
  const UpdaterCommandLineRecord line = ParseUpdaterCommandLine(commandLine);
  EditionCode = line.EditionCode;
  const ConfiguredSites configured = ReadConfiguredSites();
  Option1[0]->setText(configured.Mirror);
  Option1[0]->setVisible(!configured.Mirror.isEmpty());
  Option1[1]->setText(configured.Maker);
  Option1[1]->setVisible(!configured.Maker.isEmpty());
  // A configured site's address longer than the design width widens the
  // window as far as the screen allows: cut, its option showed only the
  // address's end. The screen is the one the window opens on, the one under
  // the pointer (a dialog without an owner is centred there), not the main
  // one: on a smaller second screen it grew past both of its edges.
  if (const int need = layout()->totalMinimumSize().width(); need > width()) {
    const QRect area = core::WorkAreaAt(QCursor::pos());
    setFixedWidth(area.isNull() ? need : std::min(need, area.width() - 8));
    // Narrower still than the address (a screen of 683 logical pixels at a
    // scale of 2), an option shows it over lines broken after a "/", each
    // within the window: on one line its start was cut off.
    if (const int over = need - width(); over > 0) {
      int widest = 0;
      for (QRadioButton* option : Option1) widest = std::max(widest, option->fontMetrics().horizontalAdvance(option->text()));
      for (QRadioButton* option : Option1)
        option->setText(SiteOverLines(option->text(), option->fontMetrics(), std::max(1, widest - over)));
    }
  }
  UpdateSite = ChooseCommandLineSite(line.UpdateSite, configured);
  DoStep();
}

void Form1::DoStep() {
  Command1->setEnabled(false);
  Frame2->setVisible(false);
  QString text;
  switch (WizardStep) {
    case 0:
      text = core::ResolveText(kClose1) + kCrLf + core::ResolveText(kClose2) + kCrLf + core::ResolveText(kClose3);
      break;
    case 1: {
      const QString prefix = UpdateSite.isEmpty()
                                 ? QString()
                                 : core::ResolveText(kUse) + kCrLf + UpdateSite + kCrLf + core::ResolveText(kOr);
      text = prefix + core::ResolveText(kChoose) + kCrLf + core::ResolveText(kForUpdate);
      Frame2->setVisible(true);
      break;
    }
    case 2: {
      Command2->setEnabled(false);
      Command1->setEnabled(false);
      Label1->setText(QString());
      UpdateRequest request{UpdateSite, EditionCode, programFolder_, QString::fromLatin1(core::kProgramVersion), {}};
      UpdateHooks hooks;
      hooks.Progress = [this](const QString& progress) { Label1->setText(core::BoxDisplayText(progress)); };
      hooks.KeepGoing = [this] {
        QCoreApplication::processEvents();
        return DownloadState == 1;
      };
      DownloadState = 1;
      const UpdateOutcome outcome = RunUpdateSequence(request, hooks);
      // The installation takes no events: a Cancel pressed meanwhile is still
      // waiting. It is taken now, while the update counts as running, as a
      // stop that came too late; once End stood in its place it started the
      // main program and ended the updater before its result was shown.
      QCoreApplication::processEvents();
      DownloadState = 0;
      Updated = outcome.Installed;
      text = outcome.Text;
      QString end = QString::fromLatin1(kEnd);
      core::SetControlCaption(Command3, end);
      if (closing_) {
        Q_EMIT Finished();
        return;
      }
      break;
    }
    default: break;
  }
  Label1->setText(core::BoxDisplayText(text));
  Command1->setEnabled(WizardStep == 1);
  Command2->setEnabled(WizardStep < 2 && (WizardStep == 0 || !UpdateSite.isEmpty()));
  if (Command2->isEnabled()) {
    Command2->setFocus();
  } else if (WizardStep == 1) {
    // No site yet: the first one offered takes the focus, the choice to make.
    // Left to itself the focus fell to Cancel, and the Enter that went on
    // from the first step ended the updater.
    // Its frame is drawn as for a focus moved by the keyboard.
    setAttribute(Qt::WA_KeyboardFocusChange);
    for (QRadioButton* option : Option1)
      if (!option->isHidden()) {
        option->setFocus(Qt::TabFocusReason);
        break;
      }
  }
}

void Form1::Command1_Click() {
  --WizardStep;
  DoStep();
}

void Form1::Command2_Click() {
  ++WizardStep;
  DoStep();
}

void Form1::Option1_Click(int index) {
  // The address an option shows over lines is one address.
  UpdateSite = Option1[size_t(index)]->text().remove(QLatin1Char('\n'));
  Command2->setEnabled(true);
}

void Form1::Command3_Click() {
  if (DownloadState > 0) {
    DownloadState = 2;
    return;
  }
  const QString mainProgram = core::FindFileNoCase(QDir(programFolder_).filePath(QStringLiteral("zvw") + EditionCode));
  platform::StartProgram(mainProgram, {}, programFolder_);
  Q_EMIT Finished();
}

void Form1::closeEvent(QCloseEvent* event) {
  if (DownloadState > 0) {
    // The transfer stops first; the update then ends without starting the main program.
    DownloadState = 2;
    closing_ = true;
    event->ignore();
    return;
  }
  event->accept();
  Q_EMIT Finished();
}

// Escape: the Cancel button's, so the main program closed for the update
// is started again (the close box alone ends without it).
void Form1::reject() { Command3_Click(); }

void BindUpdaterPorts(QWidget* owner) {
  // The updater's password prompt is a fixed English text (the planning
  // program asks in Persian); the typed characters are not shown.
  QPointer<QWidget> w = owner;
  platform::PlatformPorts().AskUnzipPassword = [w](const QString&) {
    bool ok = false;
    const QString title = w ? w->windowTitle() : QString();
    const QString typed = QInputDialog::getText(w.data(), title, QStringLiteral("Please Enter The Password!"),
                                                QLineEdit::Password, QString(), &ok);
    return ok ? typed : QString();
  };
}

void EndOnTerminationRequest(Form1& window) {
  QPointer<Form1> w = &window;
  platform::CatchTerminationRequests(&window, [w] {
    if (w) w->close();
    // Nobody answers a window that waits (the package's password): it is
    // closed unanswered, which the installation takes for a refusal.
    if (QWidget* waiting = QApplication::activeModalWidget(); waiting && waiting != w) waiting->close();
  });
}

int RunUpdater(const QString& commandLine) {
  // A file that grows past the user's file-size limit (ulimit -f) fails its
  // write, which the update reports and undoes.
  core::FailWritesPastFileSizeLimit();
  const QString folder = core::ProgramFolder();
  QLockFile lock(UpdaterLockPath());
  lock.setStaleLockTime(0);
  if (!lock.tryLock(0)) return 0;  // another copy runs for this user
  core::ChooseSettingsStore(folder);
  RecoverInterruptedInstall(folder);
  RemoveLeftDownloadFolders(QDir::tempPath());
  core::TextState().IsMainProgram = 0;
  Form1 window(commandLine, folder);
  BindUpdaterPorts(&window);
  EndOnTerminationRequest(window);
  QObject::connect(&window, &Form1::Finished, qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
  window.show();
  return QApplication::exec();
}

}  // namespace updater
