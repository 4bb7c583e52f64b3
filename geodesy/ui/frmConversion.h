#pragma once
// The unit conversion tool: one number between a foreign unit and the
// program's own (miles and km, feet and metres, mils and degrees, dB per foot
// and dB per metre). Opened for a text box it starts from that box's value
// and on OK writes the converted value back into it; opened from the Tools
// menu it cycles through all kinds and writes into no box.
#include <QDialog>
#include <QPointer>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace geodesy {

class frmConversion : public QDialog {
  Q_OBJECT
 public:
  // target: the box to read and write back, or none.
  explicit frmConversion(QWidget* owner = nullptr, QLineEdit* target = nullptr);

  QGroupBox* Frame1 = nullptr;
  QLabel* Label1 = nullptr;     // left (foreign) unit
  QLineEdit* Text1 = nullptr;   // left value
  QPushButton* Command1 = nullptr;  // -->
  QPushButton* Command2 = nullptr;  // <--
  QLabel* Label2 = nullptr;     // right (program) unit
  QLineEdit* Text2 = nullptr;   // right value
  QPushButton* Command3 = nullptr;  // units (only when all kinds are selectable)
  QPushButton* Command4 = nullptr;  // OK
  QPushButton* Command5 = nullptr;  // cancel

 public Q_SLOTS:
  void Command1_Click();
  void Command2_Click();
  void Command3_Click();
  void Command4_Click();
  void Command5_Click();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Form_Load();
  void LoadKind();  // the load steps that the units button repeats
  bool loaded_ = false;
  double factor_ = 1.6093;
  QPointer<QLineEdit> target_;
};

// The box the conversion tool was last opened for by a settings window.
QPointer<QLineEdit>& ConversionTarget();

// Registers the conversion tool as the one core::ShowConversionTool opens:
// modal over the box's window, for the box, with the caller's ConversionKind.
// A conversion window that is open (the Tools menu's) is closed first.
void InstallConversionTool();

// The Tools menu's conversion tool: all kinds selectable, shown without
// waiting, writing into no other window's box. A conversion window already
// open is closed first. Returns the window.
frmConversion* ShowConversionToolFromMenu(QWidget* owner);

}  // namespace geodesy
