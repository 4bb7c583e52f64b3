#pragma once
// The merge dialog: the target is the picture window active when it opens;
// the user chooses a source and its variant, the combination mode, contrast
// and brightness, and presses Draw. The dialog stores the merge options and
// closes; the caller then runs the chosen source's routine (Call()).
#include <QDialog>
#include <QRect>
#include <QString>

#include <array>
#include <map>
#include <memory>
#include <vector>

#include "imagery/mergedialog.h"
#include "imagery/ports.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace imagery {

class frmMerge : public QDialog {
  Q_OBJECT
 public:
  frmMerge(QWidget* owner, std::shared_ptr<MergeTarget> target, std::vector<MergePictureEntry> pictures);

  // ---- Controls ----
  QGroupBox* Frame1 = nullptr;                // the source frame
  std::map<int, QRadioButton*> Source;        // sources 0..11 and the sub-option buttons (200, 301, ...)
  std::map<int, QGroupBox*> SourceFrame;      // one frame per source index
  QComboBox* Combo1 = nullptr;
  QWidget* PreviewSpace = nullptr;            // the space between Combo1 and Check5
  QLabel* Picture1 = nullptr;                 // preview of the chosen picture
  QCheckBox* Check1 = nullptr;                // land cover: draw the legend
  QCheckBox* Check2 = nullptr;                // compressed charts (CADRG)
  QCheckBox* Check3 = nullptr;                // Toporama index
  QCheckBox* Check4 = nullptr;                // folder: white is transparent
  QCheckBox* Check5 = nullptr;                // picture: white is transparent
  QLabel* Label4 = nullptr;
  QLabel* Label8 = nullptr;                   // the land-cover file's name
  QLabel* Label11 = nullptr;
  QLabel* Label21 = nullptr;
  QLineEdit* Text2 = nullptr;                 // folder of the folder merge
  QLineEdit* Text3 = nullptr;                 // its file pattern
  QLineEdit* Text6 = nullptr;                 // chart folder
  QPushButton* Command2 = nullptr;            // browse for the chart folder
  QPushButton* Command3 = nullptr;            // reset
  QPushButton* Command4 = nullptr;            // browse for the folder
  std::array<QRadioButton*, 6> Option1{};     // resolutions 1m .. 32m
  std::array<QRadioButton*, 5> Option2{};     // legend corners 1..4 (0 unused)
  QGroupBox* LegendFrame = nullptr;
  std::array<QRadioButton*, 4> Mode{};
  QScrollBar* HScroll1 = nullptr;             // contrast x 10
  QScrollBar* HScroll2 = nullptr;             // brightness x 20
  std::array<QScrollBar*, 8> HScroll{};       // zoom sliders 3..7 (HScroll[3] is HScroll3)
  QLabel* Label9 = nullptr;                   // contrast
  QLabel* Label13 = nullptr;                  // brightness
  std::map<int, QLabel*> ZoomLabel;           // by slider index: Label14, 16, 18, 19, 12
  QPushButton* Apply = nullptr;
  QPushButton* Cancel = nullptr;

  void Form_Load();
  // Saves the settings; runs once when the dialog closes, however it closes.
  void Form_QueryUnload();

  // After Draw: what to run, and with which picture of the list (-1 none).
  bool Drawn() const { return drawn_; }
  MergeCall Call() const { return call_; }
  std::shared_ptr<MergeTarget> Target() const { return target_; }
  std::shared_ptr<MergeTarget> ChosenPicture() const;
  int16_t ModeChosen() const { return MergeDialog().mode; }
  int16_t LegendPosition() const { return MergeDialog().legendPosition; }

  // The preview's place in a space of the given size: the source's aspect
  // ratio, as large as fits, centred.
  static QRect PreviewPlace(int32_t sourceWidth, int32_t sourceHeight, int32_t spaceWidth, int32_t spaceHeight);

 public Q_SLOTS:
  void Source_Click(int index);
  void Combo1_Click();
  void Check1_Click();
  void Command2_Click();
  void Command3_Click();
  void Command4_Click();
  void HScroll1_Change();
  void HScroll2_Change();
  void ZoomScroll_Change(int index);
  void Mode_Click(int index);
  void Option1_Click(int index);
  void Apply_Click();
  void Cancel_Click();

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  QRadioButton* AddSourceButton(int index, const QString& caption, QWidget* parent);
  void Layout();
  std::shared_ptr<MergeTarget> target_;
  std::vector<MergePictureEntry> pictures_;
  bool loaded_ = false, unloaded_ = false, drawn_ = false;
  bool georeferenced_ = false;
  int16_t legendChoice_ = 1;
  MergeCall call_;
};

}  // namespace imagery
