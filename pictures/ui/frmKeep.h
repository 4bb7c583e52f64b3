#pragma once
// The keep-result question: after a tool has drawn on a picture, the user
// chooses to keep the drawing in the picture, move it into a new picture,
// leave it as temporary data or throw it away. The answer is remembered as
// the next default (setting KeepChoice).
#include <QDialog>
#include <QString>

#include <array>
#include <functional>

class QPushButton;
class QRadioButton;

namespace pictures {

class PictureBox;

class frmKeep : public QDialog {
  Q_OBJECT
 public:
  explicit frmKeep(QWidget* owner = nullptr);

  std::array<QRadioButton*, 4> Option1{};
  QPushButton* OKButton = nullptr;

  void Form_Load();
  // Shows the question in the title bar, the dialog widened (within the
  // screen) so that a long name is not cut short.
  void SetQuestion(QString caption);

 public Q_SLOTS:
  void Option1_Click(int index);
  void OKButton_Click();
};

// What the keep question's first answer does, without asking (a merge into
// a new picture keeps what it drew): while the job runs, what was drawn on
// `box` is committed and its picture marked as changed. True when kept.
bool KeepOverlayWithoutAsking(PictureBox* box);

// Asks what to do with what was just drawn on `box` (the Picture1 of a
// picture window), naming it `what`, and carries the answer out; true when
// the drawing was committed to the picture. Asks nothing while no job runs.
bool AskKeepOverlay(PictureBox* box, const QString& what);

// Tests: replaces the modal dialog. The function receives the caption and
// returns the chosen answer, as the dialog leaves it in KeepChoice.
void SetKeepQuestionForTests(std::function<int16_t(const QString& caption)> ask);

}  // namespace pictures
