#pragma once
// The splash window shown during start-up: logo, product line, version,
// notice and a status line that the main window's timer keeps up to date.
#include <QWidget>

#include <cstdint>

class QFrame;
class QLabel;

namespace core {

// True (-1) from the splash window's load until it closes; while it is true
// the main window's timer only animates the splash window.
int16_t& SplashShown();

// The version text: "version " and the program's major.minor.revision.
QString VersionText();

class frmSplash : public QWidget {
  Q_OBJECT
 public:
  explicit frmSplash(QWidget* parent = nullptr);
  ~frmSplash() override;

  // The window that is loaded now, or null.
  static frmSplash* Loaded();

  // One tick of the main window's timer: one more point in Label2, and the
  // status text in Label1 when it is not empty and differs.
  void TimerTick(const QString& statusText);

  QLabel* picLogo;
  QLabel* lblProductName;
  QLabel* lblVersion;
  QLabel* lblCompany;
  QLabel* Label1;
  QLabel* Label2;
  QFrame* Shape1;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Form_Load();
  bool loaded_ = false;
};

// Closes and deletes the splash window when it is loaded.
void UnloadSplashWindow();

}  // namespace core
