#pragma once
// The toolbar editor: one line a toolbar button (its picture and its
// tooltip beside a check box, in the button group's colour) and one for the
// land-cover switch, in columns. Every way of closing it applies the ticks
// to ToolbarVisibility; the main window lays the strip out afterwards.
#include <QDialog>

#include <vector>

class QCheckBox;
class QLabel;

namespace mainwindow {

class frmMain;

class frmMenu : public QDialog {
  Q_OBJECT
 public:
  explicit frmMenu(frmMain* owner);

  QWidget* Lines = nullptr;       // holds every line, in columns
  std::vector<QLabel*> Image1;    // one a button line
  std::vector<QCheckBox*> Check1;  // 63 button lines, then the land-cover switch

  void Form_Load();
  // Applies the ticks: lines 0 to 62 to buttons 0 to 62, line 63 to the switch.
  void Form_QueryUnload();

  void done(int result) override;

 private:
  frmMain* owner_;
  bool applied_ = false;
};

}  // namespace mainwindow
