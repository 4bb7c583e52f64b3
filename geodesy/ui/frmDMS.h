#pragma once
// The coordinate entry window: one position in three linked forms (degrees,
// minutes and seconds with a hemisphere button per axis; decimal degrees; the
// grid reference of the selected system). It opens on the position it is
// given; on OK it sets JobState to 1 and keeps the edited position for its
// caller (WorkingLongitude, WorkingLatitude), which writes it where it
// belongs; cancel sets nothing.
#include <QDialog>

#include <array>
#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;

namespace geodesy {

class frmDMS : public QDialog {
  Q_OBJECT
 public:
  explicit frmDMS(QWidget* owner = nullptr, float longitude = 0, float latitude = 0);

  std::array<QLineEdit*, 6> Text1{};  // 0..2 longitude d, m, s; 3..5 latitude d, m, s
  std::array<QLineEdit*, 2> Text3{};  // 0 longitude, 1 latitude in decimal degrees
  QLineEdit* Text2 = nullptr;         // grid reference
  QPushButton* Command1 = nullptr;    // east / west
  QPushButton* Command2 = nullptr;    // north / south
  QPushButton* Command3 = nullptr;    // OK
  QPushButton* Command4 = nullptr;    // cancel
  QLabel* Label1 = nullptr;           // longitude
  QLabel* Label2 = nullptr;           // latitude
  QLabel* Label3 = nullptr;           // degree sign (longitude)
  QLabel* Label4 = nullptr;           // '
  QLabel* Label5 = nullptr;           // "
  QLabel* Label6 = nullptr;           // degree sign (latitude)
  QLabel* Label7 = nullptr;           // '
  QLabel* Label8 = nullptr;           // "
  QLabel* Label9 = nullptr;           // name of the coordinate system
  QLabel* Label10 = nullptr;          // longitude
  QLabel* Label11 = nullptr;          // latitude

  // The position being edited (single precision, as it is handed over).
  float WorkingLongitude() const { return longitude_; }
  float WorkingLatitude() const { return latitude_; }

  void UpdateDms();
  void UpdateDec();
  void UpdateQra();
  void EnterDms();
  void EnterDec();
  void EnterQra();

 public Q_SLOTS:
  void Command1_Click();
  void Command2_Click();
  void Command3_Click();
  void Command4_Click();

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Form_Load();
  bool loaded_ = false;
  bool updating_ = false;
  float longitude_ = 0;
  float latitude_ = 0;
};

// Opens the window modally over owner on the given position; true, with the
// position replaced by the edited one, when the user chose OK.
bool EnterPosition(QWidget* owner, float* longitude, float* latitude);

}  // namespace geodesy
