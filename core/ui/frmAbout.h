#pragma once
// The about window: title, version and system line, description with the
// installation identifier, credits and free memory, two link labels and OK.
#include <QDialog>

class QLabel;
class QPushButton;

namespace core {

// The address of the maker's English home page, shown by Label2.
inline constexpr char kMakerHomePage[] = "http://www.zavrel.example/en/";

class frmAbout : public QDialog {
  Q_OBJECT
 public:
  explicit frmAbout(QWidget* owner = nullptr);

  QLabel* lblTitle;
  QLabel* lblVersion;
  QLabel* lblDescription;
  QLabel* Label1;
  QLabel* Label2;
  QPushButton* cmdOK;

  // Opens a web address (tests record it instead); the default asks the desktop.
  using Opener = std::function<void(const QString&)>;
  static Opener SetLinkOpener(Opener opener);

 public Q_SLOTS:
  void cmdOK_Click();
  void Label1_Click();
  void Label2_Click();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Form_Load();
  void OpenLink(QLabel* label);
  bool loaded_ = false;
};

// The texts of the about window, built anew at every opening.
QString AboutVersionText(bool wine, bool unicode, int32_t codePage);
QString AboutDescriptionText(const QString& appId, const QString& memoryText);

}  // namespace core
