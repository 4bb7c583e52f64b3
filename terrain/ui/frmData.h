#pragma once
// The data options dialog: where the elevations of links and unit positions
// come from (the map in memory or the elevation files through five layers),
// the height used where data are missing, the largest profile, a speed test
// of the propagation model, and everything about land cover (switch, source
// file, clutter table and land-height file).
#include <QDialog>
#include <QString>

#include <array>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace terrain {

// The page the dialog showed last (0 elevation data, 1 land cover); kept for
// the run.
int16_t& DataDialogPage();

class frmData : public QDialog {
  Q_OBJECT

 public:
  explicit frmData(QWidget* owner = nullptr);
  bool eventFilter(QObject* watched, QEvent* event) override;

  static constexpr int kClassRows = 15;

  QWidget* Sheet;                          // holds every control
  std::array<QPushButton*, 2> Command5{};  // page buttons
  QPushButton* Command2;                   // cancel
  QPushButton* Command1;                   // OK
  std::array<QWidget*, 2> Page{};          // the two pages

  // Elevation data page.
  QGroupBox* Frame1;                        // elevation source
  std::array<QRadioButton*, 2> Option1{};   // 0 map in memory, 1 elevation files
  QGroupBox* Frame2;                        // layer box
  std::array<QComboBox*, 5> Combo1{};       // layer types
  std::array<QLineEdit*, 5> Text7{};        // layer folders
  std::array<QPushButton*, 5> Command7{};   // browse
  QCheckBox* Check1;                        // no link without data
  QLabel* Label8;
  QLineEdit* Text8;                         // height where data are missing
  QGroupBox* Frame3;                        // profile extraction
  QLabel* Label3;
  QLineEdit* Text3;                         // profile point count
  QPushButton* Command3;                    // speed test

  // Land-cover page.
  QCheckBox* Check2;                        // add land-cover height
  QLabel* Label5;                           // height heading
  QLabel* Label6;                           // density heading
  std::array<QLabel*, kClassRows> Label1{};    // class rows (rows 1 to 14 made by updatelh)
  std::array<QLineEdit*, kClassRows> Text1{};  // clutter height, m
  std::array<QLineEdit*, kClassRows> Text2{};  // clutter density, %
  QPushButton* Command6;                    // defaults
  QPushButton* Command8;                    // load
  QPushButton* Command9;                    // save
  QLabel* Label4;                           // land-height extras
  QCheckBox* Check3;                        // icon
  std::array<QRadioButton*, 2> Option2{};   // 0 LCV, 1 IMG
  QLineEdit* Text24;                        // land-cover file
  QPushButton* Command4;                    // browse

  // While the dialog is open.
  int16_t PendingNoData = 0;
  int32_t PendingPointCount = 0;
  QString ImgFilePath;
  QString LcvFilePattern;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  bool placed_ = false;
  // What updatelh put into each class row: the exact height and density and
  // their rounded texts. OK keeps the exact values of a row whose text is
  // still the one shown, so a look at the dialog does not round the table.
  struct ShownRow {
    double height = 0, density = 0;
    QString heightText, densityText;
  };
  std::array<ShownRow, kClassRows> shown_{};

 public Q_SLOTS:
  void Form_Load();
  void Command1_Click();
  void Command2_Click();
  void Command3_Click();
  void Command4_Click();
  void Command5_Click(int index);
  void Command6_Click();
  void Command7_Click(int index);
  void Command8_Click();
  void Command9_Click();
  void Option1_Click();
  void Option2_Click(int index);
  void Combo1_Click(int index);
  void Text3_Change();
  void Text8_Change();
  void updatelh();
};

}  // namespace terrain
