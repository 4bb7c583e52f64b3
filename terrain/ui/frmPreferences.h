#pragma once
// The internet options dialog: the proxy, user agent and FTP modes of the
// internet session; the update-check switches; and for each data source that
// can be fetched from the network its local folder and cache mode, with the
// server address of SRTM and land cover. Changes take effect and are saved
// only on OK.
#include <QDialog>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace terrain {

class frmPreferences : public QDialog {
  Q_OBJECT

 public:
  explicit frmPreferences(QWidget* owner = nullptr);

  // Page indexes of List1.
  enum Page : int { kProxyPage = 0, kUpdatePage = 1, kSrtmPage = 2, kLandCoverPage = 3, kFirstWebMapPage = 4,
                    kPageCount = 9 };

  QListWidget* List1;
  std::array<QGroupBox*, 3> Frame1{};  // 0 data source, 1 update, 2 proxy
  QCheckBox* Check3;                   // use a proxy
  QLabel* Label6;
  QLineEdit* Text7;                    // proxy server name
  QLabel* Label7;
  QLineEdit* Text8;                    // proxy port
  QCheckBox* Check8;                   // passive FTP
  QCheckBox* Check1;                   // direct FTP
  QLabel* Label1;
  QLineEdit* Text2;                    // user agent
  QCheckBox* Check4;                   // check at start-up
  QCheckBox* Check6;                   // check on the maker's site
  QCheckBox* Check5;                   // check on a second site (never shown)
  std::array<QRadioButton*, 3> Option1{};  // cache modes 0, 1, 2
  QLabel* Label2;
  QLineEdit* Text1;                    // local folder
  QPushButton* Command1;               // browse
  QGroupBox* Frame3;                   // internet folder
  std::array<QComboBox*, 2> Combo1{};  // server lists: 0 SRTM, 1 land cover
  std::array<QLineEdit*, 2> Text3{};   // server addresses
  QPushButton* Command3;               // OK
  QPushButton* Command5;               // cancel

  // The left position of a shown page frame.
  int PageLeft() const;

 public Q_SLOTS:
  void Form_Load();
  void List1_Click();
  void Option1_Click(int index);
  void Text1_Change();
  void Command1_Click();
  void Combo1_Click(int index);
  void Text3_Change(int index);
  void Check3_Click();
  void Command3_Click();
  void Command5_Click();

 private:
  int CurrentPage() const;

  // The server lists' addresses, index = list position; the last (other) is empty.
  std::array<QStringList, 2> addresses_;
  // Working folder and cache mode of the data-source pages 2 to 8.
  std::array<QString, kPageCount> folders_;
  std::array<int16_t, kPageCount> modes_{};
  // Pending SRTM and land-cover server addresses.
  std::array<QString, 2> pendingAddress_;
};

// Shows the dialog modally, owned by the given window.
void ShowInternetOptions(QWidget* owner);

}  // namespace terrain
