#pragma once
// The city picker: a sorted list of the cities of cities.dat; OK makes the
// chosen city the centre of the pending map.
#include <QDialog>
#include <QString>

class QLabel;
class QListWidget;
class QPushButton;

namespace terrain {

class frmCity : public QDialog {
  Q_OBJECT
 public:
  explicit frmCity(QWidget* owner = nullptr);

  QListWidget* List1 = nullptr;    // the cities
  QLabel* Label1 = nullptr;        // entry count, then the chosen city
  QPushButton* Command3 = nullptr; // OK
  QPushButton* Command4 = nullptr; // Cancel

  void Form_Load();

 public Q_SLOTS:
  void List1_Click();
  void Command3_Click();
  void Command4_Click();

 private:
  float longitude_ = 0;
  float latitude_ = 0;
  QString name_;
};

}  // namespace terrain
