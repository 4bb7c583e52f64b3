#include "pictures/ui/frmKeep.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

#include "core/jobs.h"
#include "core/programsettings.h"
#include "core/texts.h"
#include "core/ui/translate.h"
#include "pictures/ui/frmPic.h"
#include "pictures/ui/picturebox.h"
#include "pictures/ui/windowservices.h"

namespace pictures {
namespace {

// Stored texts of the keep-result question.
const char* const kOptions[4] = {
    "$!062B0628062A0020062F06310020062A0635064806CC06310020064806270642063906CC",  // record in the actual picture
    "$!062B0628062A0020062F06310020062A0635064806CC06310020062C062F06CC062F",      // record in a new picture
    "$!062B0628062A0020062F0627062F06470020064506480642062A",                      // record temporary data
    "$!0639062F06450020062B0628062A0020062F0627062F0647",                          // do not record the data
};
const char kConfirm[] = "$!062A062706CC06CC062F";                              // confirm
const char kKeep[] = "064606AF062706470020062F06270634062A06460020";            // "keep "
const char kInPicture[] = "002000A0062F06310020062A0635064806CC0631061F";      // " in the picture?" (no-break space)

std::function<int16_t(const QString&)>& KeepQuestionForTests() {
  static std::function<int16_t(const QString&)> ask;
  return ask;
}

}  // namespace

bool KeepOverlayWithoutAsking(PictureBox* box) {
  if (core::JobState() <= 0) return false;
  frmPic* window = PictureWindowOf(box);
  if (!window) return false;
  try {
    window->PicSet();
    window->Pic().PicIsNew = true;
  } catch (...) {
    return false;
  }
  return true;
}

void SetKeepQuestionForTests(std::function<int16_t(const QString&)> ask) { KeepQuestionForTests() = std::move(ask); }

frmKeep::frmKeep(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("frmKeep"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(5220 / 15, 2235 / 15);
  auto* layout = new QHBoxLayout(this);
  auto* options = new QVBoxLayout;
  for (int i = 0; i < 4; ++i) {
    Option1[i] = new QRadioButton(QString::fromLatin1(kOptions[i]), this);
    Option1[i]->setObjectName(QStringLiteral("Option1"));
    Option1[i]->setProperty("Index", i);
    options->addWidget(Option1[i]);
    connect(Option1[i], &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
  }
  layout->addLayout(options);
  OKButton = new QPushButton(QString::fromLatin1(kConfirm), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  OKButton->setDefault(true);
  layout->addWidget(OKButton, 0, Qt::AlignVCenter);
  connect(OKButton, &QPushButton::clicked, this, &frmKeep::OKButton_Click);
  Form_Load();
}

void frmKeep::Form_Load() {
  core::TranslateForm(this);
  RestoreMainWindow();
  // Throwing the drawing away is never the answer offered: after a last
  // answer 3, and for a stored value that is none of the answers (a settings
  // file edited by hand), which would open with nothing chosen and throw the
  // drawing away on confirm, the dialog opens on keeping it.
  int16_t& choice = core::ProgramSettings().KeepChoice;
  if (choice < 0 || choice > 2) choice = 0;
  Option1[choice]->setChecked(true);
}

void frmKeep::SetQuestion(QString caption) {
  core::SetControlCaption(this, caption);
  // Room for the title bar's icon and buttons beside the text.
  constexpr int kTitleBarExtra = 140;
  int wanted = fontMetrics().horizontalAdvance(caption) + kTitleBarExtra;
  if (const QScreen* s = screen()) wanted = std::min(wanted, s->availableGeometry().width());
  if (wanted > width()) setFixedWidth(wanted);
}

void frmKeep::Option1_Click(int index) { core::ProgramSettings().KeepChoice = int16_t(index); }

void frmKeep::OKButton_Click() { accept(); }

bool AskKeepOverlay(PictureBox* box, const QString& what) {
  bool kept = false;
  if (core::JobState() > 0) {
    const int16_t job = core::JobState();
    int16_t answer = 0;
    {
      QString caption = core::ResolveText(QString::fromLatin1(kKeep)) + what +
                        core::ResolveText(QString::fromLatin1(kInPicture));
      if (KeepQuestionForTests()) {
        core::ProgramSettings().KeepChoice = KeepQuestionForTests()(caption);
      } else {
        QWidget* owner = MainWindow();
        frmKeep dialog(owner);
        dialog.SetQuestion(caption);
        dialog.exec();
      }
      answer = core::ProgramSettings().KeepChoice;
    }
    frmPic* window = PictureWindowOf(box);
    if (window) {
      try {
        switch (answer) {
          case 0:
            window->PicSet();
            kept = true;
            window->Pic().PicIsNew = true;
            break;
          case 1: {
            frmPic* copy = DuplicatePictureWindow(window);
            if (copy) {
              CopyPictureBoxToFreeImage(*box, copy->Pic().dib);
              window->PicCls();
              copy->PicCls();
              LayoutPictureWindow(copy);
              copy->PicCentre();
              SignalGrid grid;
              if (window->GetSig(grid)) copy->SetSig(grid);
            }
            break;
          }
          case 2: break;
          default: window->PicCls(); break;
        }
      } catch (...) {
      }
    }
    // The state is given back as it was, whatever the question's events
    // left in it, but for a stop: the system's request to end (a logout,
    // SIGTERM) stops the job while the question stands, and the steps after
    // the question must end with it rather than run on as the program ends.
    if (core::JobState() != 0) core::JobState() = job;
  }
  return kept;
}

}  // namespace pictures
