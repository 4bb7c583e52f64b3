#pragma once
// The updater's wizard: step 0 asks to close the main program everywhere,
// step 1 chooses the download site, step 2 runs the update and shows its
// result. Cancel (End after step 2) starts the main program again and ends;
// closing the window any other way ends without starting it, cancelling a
// running transfer first.
#include <QDialog>
#include <QString>

#include <array>
#include <cstdint>

class QFontMetrics;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace updater {

// A site's address as an option shows it within a width: whole on one line
// where it fits, else over lines broken after a "/" (between characters
// where a piece between two is wider on its own), each line within the
// width; the lines joined give the address back.
QString SiteOverLines(const QString& site, const QFontMetrics& metrics, int width);

class Form1 : public QDialog {
  Q_OBJECT
 public:
  // commandLine: the program's whole argument text; programFolder: where the
  // main program lives and the release is installed.
  Form1(const QString& commandLine, const QString& programFolder, QWidget* parent = nullptr);

  // ---- Controls ----
  QLabel* Label1;
  QGroupBox* Frame1;
  QGroupBox* Frame2;
  std::array<QRadioButton*, 2> Option1{};  // [0] mirror, [1] the maker's site
  QPushButton* Command1;  // back
  QPushButton* Command2;  // next
  QPushButton* Command3;  // cancel, later end

  // ---- State ----
  QString EditionCode;
  QString UpdateSite;
  int16_t WizardStep = 0;
  int16_t DownloadState = 0;  // 0 idle, 1 a transfer runs, 2 the user asked to stop
  bool Updated = false;       // the last update installed a release

  void DoStep();
  void Command1_Click();
  void Command2_Click();
  void Command3_Click();
  void Option1_Click(int index);

 Q_SIGNALS:
  // The updater is done: quit the program.
  void Finished();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  QString programFolder_;
  bool closing_ = false;
};

// Binds what the archive layer asks of the updater's windows: an encrypted
// package's password, asked over owner with the updater's English prompt.
void BindUpdaterPorts(QWidget* owner);
// The system's request to end (SIGTERM: the session logging out) is the
// close box: a transfer or installation under way stops through its own
// steps, which put the old files back and remove the download, where the
// request ended the updater where it stood (its download left in the
// temporary folder, the program folder for the next start to repair).
void EndOnTerminationRequest(Form1& window);

// The program: one copy per user, the settings store from the program
// folder, an interrupted installation undone, then the wizard.
int RunUpdater(const QString& commandLine);

}  // namespace updater
