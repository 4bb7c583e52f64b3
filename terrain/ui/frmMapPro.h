#pragma once
// The map properties dialog: where the user describes the map the next
// extraction builds (centre, north-south size, pixel counts, the five data
// layers and their folders, the pre-fill height, missing-file handling and
// three follow-up options). Everything is edited in PendingMapRecord; Extract
// hands the dialog's values to the extraction pipeline.
#include <QDialog>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>

#include "terrain/maphistory.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace terrain {

struct MapRecord;

// What the dialog needs from the windows around it (world map, unit list,
// coordinate entry) are terrain's ports. Tests replace how it runs its
// sub-dialogs modally, so that nothing waits; null restores exec().
using ModalRunner = std::function<int(QDialog*)>;
void SetMapDialogModalRunnerForTests(ModalRunner runner);

// The main window's job lock, told to every map properties dialog open now
// and to each made later until it changes (see frmMapPro::LockForJob).
void SetMapDialogsJobLocked(bool locked);

class frmMapPro : public QDialog {
  Q_OBJECT
 public:
  explicit frmMapPro(QWidget* owner = nullptr);

  QLineEdit* Text1 = nullptr;  // centre longitude
  QLineEdit* Text2 = nullptr;  // centre latitude
  QLineEdit* Text3 = nullptr;  // width in pixels
  QLineEdit* Text4 = nullptr;  // height in pixels
  QLineEdit* Text5 = nullptr;  // width in km (read only)
  QLineEdit* Text6 = nullptr;  // height in km
  QLineEdit* Text8 = nullptr;  // pre-fill height
  std::array<QLineEdit*, 5> Text7{};     // layer folders
  std::array<QComboBox*, 5> Combo1{};    // layer types
  std::array<QPushButton*, 5> Command7{};  // browse for a layer folder
  QComboBox* Combo2 = nullptr;           // unit list
  QLabel* Label1 = nullptr;   // centre in degrees, minutes, tenths of seconds
  QLabel* Label2 = nullptr;   // centre in the selected coordinate system
  QLabel* Label10 = nullptr;  // corners and resolution
  QLabel* Label14 = nullptr;  // size warning
  QPushButton* Command1 = nullptr;  // world map
  QPushButton* Command2 = nullptr;  // city picker
  QPushButton* Command3 = nullptr;  // cursor position
  QPushButton* Command4 = nullptr;  // latitude and longitude entry
  QPushButton* Command5 = nullptr;  // Extract
  QPushButton* Command6 = nullptr;  // Cancel
  QCheckBox* Check1 = nullptr;  // adjust unit heights
  QCheckBox* Check2 = nullptr;  // ignore missing files
  QCheckBox* Check3 = nullptr;  // merge pictures
  QCheckBox* Check4 = nullptr;  // grey page

  int16_t nx() const { return nx_; }
  int16_t ny() const { return ny_; }

  void Form_Load();
  void updatefields();
  void updatesize();

  // While a job runs (the main window's job lock) Extract and the coordinate
  // entry are greyed and Cancel only closes the window: Stop alone ends a job.
  void LockForJob(bool locked);

  // Shows the modeless dialog, owned by owner, and gives it the focus: the
  // one already open when there is one, else a new one.
  static frmMapPro* ShowModeless(QWidget* owner);
  // Opens the dialog for a map-history entry, modeless, owned by owner.
  static frmMapPro* ShowHistoryEntry(QWidget* owner, const QString& caption, const MapHistoryEntry& entry);
  // Opens the dialog, modeless, with the centre at the point, selected.
  static frmMapPro* ShowCentredAt(QWidget* owner, float longitude, float latitude);
  // The dialog, modal, with a proposed centre and north-south size in km
  // and, unless negative, the picture's width and height in pixels.
  static void ExecProposal(QWidget* owner, float longitude, float latitude, double heightKm, int32_t width = -1,
                           int32_t height = -1);

 public Q_SLOTS:
  void Text1_Change();
  void Text2_Change();
  void Text3_Change();
  void Text4_Change();
  void Text6_Change();
  void Text8_Change();
  void Combo2_Click(int index);
  void Command1_Click();
  void Command2_Click();
  void Command3_Click();
  void Command4_Click();
  void Command5_Click();
  void Command6_Click();
  void Command7_Click(int index);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void Unload(int result);
  // The program's pending record holding this window's centre and size.
  MapRecord& OwnPending();
  int RunModal(QDialog* dialog);

  int16_t nx_ = 400;
  int16_t ny_ = 400;
  bool jobLocked_ = false;
  bool placed_ = false;
  // The pre-fill height typed in Text8; it becomes the program's no-data
  // height only when Extract runs, so Cancel leaves that as it was.
  int16_t noData_ = 0;
  // The size updatefields showed in Text6 and the exact size behind it.
  float shownSize_ = 0;
  QString shownSizeText_;
  // The centre and size this window shows. The pending record is the
  // program's one: another map properties window starts it again from the
  // current map and the unit editor writes its centre, so the window puts its
  // own values back into it before each use (OwnPending).
  float centreLongitude_ = 0, centreLatitude_ = 0, sizeKm_ = 0;
};

}  // namespace terrain
