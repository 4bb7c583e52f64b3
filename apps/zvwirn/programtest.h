#pragma once
// Helpers of the whole-program tests: the main window as the program composes
// it, a body run on a modal dialog once it shows, the demo project copied into
// a folder of the test's own (its map and pictures renamed where a test
// moves it), and its units by name.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdint>
#include <functional>

#include "apps/zvwirn/composition.h"
#include "core/makerlib.h"
#include "core/ui/dialogs.h"
#include "mainwindow/ui/frmMain.h"
#include "network/networkfile.h"
#include "network/networkstate.h"
#include "network/project.h"
#include "studies/studystate.h"
#include "testsupport/mainwindowtest.h"
#include "testsupport/testsupport.h"

namespace zvwirn::testing {

// The main window wired as the program wires it.
struct OpenMainWindow : testsupport::OpenMainWindow {
  OpenMainWindow() : testsupport::OpenMainWindow(zvwirn::ComposeProgram) {}
};

// Runs the body on the modal dialog of that class once it shows (looked for
// every 30 ms).
template <typename Dialog>
void OnModalDialog(std::function<void(Dialog&)> body) {
  QTimer::singleShot(30, [body] {
    auto* d = qobject_cast<Dialog*>(QApplication::activeModalWidget());
    if (!d) return OnModalDialog<Dialog>(body);
    body(*d);
  });
}

// Copies the demo project into the folder; the path of its network file.
inline QString CopyDemoProject(const QString& folder) {
  const QDir demo(QStringLiteral(ZV_TESTDATA_DIR "/../../demo"));
  for (const QString& f : demo.entryList(QDir::Files)) QFile::copy(demo.filePath(f), QDir(folder).filePath(f));
  return QDir(folder).filePath(QStringLiteral("demo.net"));
}

// Writes the network file again naming its map and its pictures as given (a
// project moved between folders or computers); false, with the reason, when
// it could not be read or written.
inline bool RenameProjectFiles(const QString& net, const QString& map, const QStringList& pictures,
                               QString* error) {
  network::NetworkFileContents c;
  if (network::ReadNetworkFile(net, &c, error) != network::NetworkReadStatus::kOk) return false;
  c.MapFileName = map;
  c.Pictures = pictures;
  QFile f(net);
  if (!f.open(QIODevice::WriteOnly) || f.write(network::EncodeNetworkFile(c)) < 0) {
    if (error) *error = f.errorString();
    return false;
  }
  return true;
}

// A copy of the demo project opened in the main window as the program
// composes it; with the maker's library named first where the test needs
// the model (the program names it before it makes its main window). The
// program starts afresh: the network model's and the studies' program-wide
// choices (the link and study pair, the interfering unit), which opening a
// project keeps, are not those an earlier test of the same process left.
struct DemoInMainWindow {
  explicit DemoInMainWindow(bool withMakerLibrary = false) : libraryNamed(NameMakerLibrary(withMakerLibrary)) {
    net = CopyDemoProject(project.path());
    m.w.setEnabled(true);
    network::OpenNetworkFile(net);
  }
  static bool NameMakerLibrary(bool name) {
    if (name) core::MakerLibrary::Instance().SetLibraryPathForTests(testsupport::MakerLibraryPath());
    return name;
  }
  static bool StartAfresh() {
    network::ResetNetworkState();
    studies::ResetStudyState();
    return true;
  }
  bool fresh = StartAfresh();
  bool libraryNamed;
  QTemporaryDir project;
  QString net;  // the demo's network file in the project folder
  OpenMainWindow m;
};

// Pixels that differ between two images of one size.
inline int ChangedPixels(const QImage& before, const QImage& after) {
  int changed = 0;
  for (int y = 0; y < after.height(); ++y)
    for (int x = 0; x < after.width(); ++x) changed += after.pixel(x, y) != before.pixel(x, y);
  return changed;
}

// A digest of an image's pixels, to hold a drawing to the pixels it had:
// FNV-1a (64 bits) over the width, the height and each pixel's red, green
// and blue, row by row, as 16 hexadecimal digits.
inline QString PixelDigest(const QImage& image) {
  uint64_t h = 14695981039346656037ull;
  auto add = [&h](uint32_t v) {
    for (int k = 0; k < 4; ++k) {
      h ^= (v >> (8 * k)) & 0xFFu;
      h *= 1099511628211ull;
    }
  };
  add(static_cast<uint32_t>(image.width()));
  add(static_cast<uint32_t>(image.height()));
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(rgb.constScanLine(y));
    for (int x = 0; x < rgb.width(); ++x) add(row[x] & 0xFFFFFFu);
  }
  return QStringLiteral("%1").arg(h, 16, 16, QChar('0'));
}

// With ZV_KEEP_OVERLAY_SHOTS set to a folder, keeps the image there as the named PNG file.
inline void KeepShot(const QImage& image, const char* name) {
  if (qEnvironmentVariableIsSet("ZV_KEEP_OVERLAY_SHOTS"))
    image.save(QDir(qEnvironmentVariable("ZV_KEEP_OVERLAY_SHOTS")).filePath(QString::fromLatin1(name)));
}

// The unit named so, 0 when none.
inline int UnitNamed(const QString& name) {
  const network::NetworkStateRecord& s = network::NetworkState();
  for (int k = 1; k <= s.UnitCount; ++k)
    if (s.Units[size_t(k)].Name.trimmed() == name) return k;
  return 0;
}

// Presses Stop once, at the start of the next job: the moment the job's
// start enables the Stop command, inside BeginJob, before any of its work.
// Nothing waits on a timer, so a job that ends before the first event pump
// is stopped too. Pressed says whether it did; it presses nothing once
// Stop() was called or it is gone.
class StopAsSoonAsAJobRuns {
 public:
  explicit StopAsSoonAsAJobRuns(mainwindow::frmMain& main) {
    QAction* stop = main.mnuStop;
    connection_ = QObject::connect(stop, &QAction::enabledChanged, [this, stop](bool enabled) {
      if (!enabled || pressed_) return;
      pressed_ = true;
      stop->trigger();
    });
  }
  ~StopAsSoonAsAJobRuns() { Stop(); }
  StopAsSoonAsAJobRuns(const StopAsSoonAsAJobRuns&) = delete;
  StopAsSoonAsAJobRuns& operator=(const StopAsSoonAsAJobRuns&) = delete;
  void Stop() { QObject::disconnect(connection_); }
  bool Pressed() const { return pressed_; }

 private:
  QMetaObject::Connection connection_;
  bool pressed_ = false;
};

// The main window's fixture whose file dialogs answer `chosen`, the name a
// user would pick in a save or open dialog.
class ChosenFileTest : public testsupport::MainWindowTest {
 protected:
  QString chosen;
  core::DialogRunner before;
  void SetUp() override {
    MainWindowTest::SetUp();
    core::DialogRunner runner;
    runner.file = [this](QWidget*, const core::FileDialogRequest&) { return chosen; };
    before = core::SetDialogRunner(runner);
  }
  void TearDown() override {
    core::SetDialogRunner(before);
    MainWindowTest::TearDown();
  }
};

}  // namespace zvwirn::testing
