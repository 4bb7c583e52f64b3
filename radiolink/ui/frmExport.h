#pragma once
// The export dialog of the radio link window: where the link goes (the path
// viewer, a text editor, a KML viewer) and how finely its profile is
// sampled. OK leaves the destination (1..3) in JobState and the resolution
// in the program's export point count (0: the model's own points).
#include <QDialog>

#include <array>
#include <cstdint>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace radiolink {

class frmExport : public QDialog {
  Q_OBJECT
 public:
  // points: the model profile's point count n + 1.
  frmExport(QWidget* owner, int32_t points);

  QGroupBox* FrameDestination;
  QGroupBox* FrameResolution;
  std::array<QRadioButton*, 3> Option1{};
  std::array<QRadioButton*, 2> Option2{};
  QLabel* Label1;
  QLineEdit* Text1;
  QPushButton* Command1;
  int16_t ExportDestination = 0;

  void Option1_Click(int index);
  void Option2_Click();
  void Command1_Click();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace radiolink
