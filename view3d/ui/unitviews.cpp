#include "view3d/ui/unitviews.h"
#include "terrain/choicesettings.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/jobsink.h"
#include "core/makerlib.h"
#include "core/messages.h"
#include "core/orderedpipeline.h"
#include "core/programsettings.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/texts.h"
#include "core/ui/inputs.h"
#include "core/ui/translate.h"
#include "geodesy/geodesystate.h"
#include "geodesy/transforms.h"
#include "network/networkstate.h"
#include "network/unitdrawing.h"
#include "network/unitvalues.h"
#include "pictures/pictureset.h"
#include "studies/picturechecks.h"
#include "terrain/libraryrecords.h"
#include "terrain/profilestate.h"
#include "terrain/terrainstate.h"
#include "view3d/player.h"
#include "view3d/ports.h"
#include "view3d/ui/frmAnimate.h"
#include "view3d/ui/imagebox.h"
#include "view3d/unitview.h"
#include "view3d/unitviewrun.h"

namespace view3d {

namespace {

constexpr int32_t kMaxFrames = 9999;
// "overwrite " + "flig" + " picture files in BMP format?"
const char kOverwrite[] = "063106480646064806CC063306CC0020";
const char kBmpFiles[] =
    "00200641062706CC06440647062706CC0020062A0635064806CC06310020062806270020064106310645062A00200042004D0050061F";

float UnitHeight(int16_t net, int16_t unit, bool endA) {
  const network::NetworkStateRecord& m = network::NetworkState();
  float h = net >= 1 ? network::GetUnitAntennaHeight(net, unit)
                     : (endA ? core::ProgramSettings().DefaultHeightA : core::ProgramSettings().DefaultHeightB);
  const float threshold = core::StartupState().FixedElevationThreshold;
  if (threshold == 0 || h < threshold) h += m.Units[size_t(unit)].Elevation;
  return h;
}

// Clears the frames folder of old flight frames after the user agrees; false
// when the user declines or the folder cannot be made.
bool PrepareFramesFolder() {
  QDir folder(FlightFramesFolder());
  if (!folder.exists() && !QDir().mkpath(folder.path())) return false;
  const QStringList old = folder.entryList({QStringLiteral("flig*.bmp")}, QDir::Files, QDir::Name);
  if (old.isEmpty()) return true;
  const QString question =
      core::ResolveText(kOverwrite) + QStringLiteral("flig") + core::ResolveText(kBmpFiles);
  if (core::ShowMessage(question, core::vbQuestion | core::vbYesNo) != core::vbYes) return false;
  for (const QString& name : old) folder.remove(name);
  return true;
}

}  // namespace

void DrawUnitViewInto(QImage* image, std::function<void()> refresh, int16_t net, int16_t unitA, int16_t unitB,
                      float viewAngle, bool stereo, int16_t frames) {
  if (!image) {
    DrawUnitView(nullptr, net, unitA, unitB, viewAngle, stereo, frames);
    return;
  }
  ViewBox box;
  box.image = image;
  box.refresh = std::move(refresh);
  DrawUnitView(&box, net, unitA, unitB, viewAngle, stereo, frames);
}

void DrawUnitView(ViewBox* box, int16_t net, int16_t unitA, int16_t unitB, float viewAngle, bool stereo,
                  int16_t frames) {
  [&] {
    const network::NetworkStateRecord& m = network::NetworkState();
    const int16_t units = int16_t(m.Units.size()) - 1;
    if (unitA == unitB || unitA < 1 || unitB < 1 || unitA > units || unitB > units) return;
    if (!studies::CheckSourcePicture2D()) return;
    pictures::PictureSet& set = pictures::Pictures();
    pictures::Picture* source = set.Current();
    if (!source) return;
    const std::shared_ptr<pictures::Picture> heldSource = set.Hold(source);
    const network::UnitRecord& a = m.Units[size_t(unitA)];
    const network::UnitRecord& b = m.Units[size_t(unitB)];
    UnitViewRequest request;
    UnitViewGeometry& g = request.geometry;
    if (!PlaceUnitView(source->Frame(), a.Longitude, a.Latitude, b.Longitude, b.Latitude, g)) return;

    // The target: the caller's box or a new picture window.
    ViewBox newWindowBox;
    std::shared_ptr<pictures::Picture> heldView;
    if (!box) {
      const QSize screen =
          QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->size() : QSize(1600, 900);
      const QString name = UnitViewName(UnitViewCount() + 1, terrain::TerrainChoiceSetting("PicExt"));
      pictures::Picture* view = View3DPorts().NewPictureWindow(
          pictures::kGeneratedView, int32_t(screen.width() * 0.95), int32_t(screen.height() * 0.75), name);
      if (!view) return;
      heldView = set.Hold(view);
      ++UnitViewCount();
      view->filename = name;
      view->Pictype = pictures::kGeneratedView;
      view->Source = UnitViewSource(a.Name, b.Name);
      view->lon1 = a.Longitude, view->lat1 = a.Latitude, view->lon2 = b.Longitude, view->lat2 = b.Latitude;
      if (view->image.isNull()) return;
      if (view->image.format() != QImage::Format_RGB32)
        view->image = view->image.convertToFormat(QImage::Format_RGB32);
      newWindowBox.image = &view->image;
      newWindowBox.refresh = [view, &set] { set.NotifyChanged(*view); };
      newWindowBox.commit = [view] {
        if (!view->Closed()) view->Commit();
      };
      box = &newWindowBox;
    }
    if (!box->image || box->image->isNull()) return;

    g.hA = UnitHeight(net, unitA, true);
    g.hB = UnitHeight(net, unitB, false);
    terrain::TerrainStateRecord& terrain = terrain::TerrainState();
    g.eyeOffset = StereoEyeOffset(UnitViewOptions().StereoEyeDistance, terrain.ElevationGrid.LastY(),
                                  terrain.MapRecord.SizeKm);
    g.viewAngle = float(viewAngle * M_PI / 180.0);
    g.sizeKm = terrain.MapRecord.SizeKm;
    g.stereo = stereo;

    // A flight's frame count and its folder.
    if (frames > 0) {
      const auto& profile = terrain::ProfileState().ElevationProfile;
      const double length = profile[1] * profile[2];
      terrain::ProfileState().ProfileLengthKm = length / 1000.0;
      const UnitViewOptionsRecord& o = UnitViewOptions();
      if (!FlightFrameCount(length, o.FlightSpeed, o.FlightFramesPerSecond, request.frames) || request.frames <= 0)
        return;
      if (!PrepareFramesFolder()) return;
      request.framesFolder = FlightFramesFolder();
      request.threads = core::ResolveStudyThreads(std::min(kMaxFrames, request.frames));
    }
    UnitViewTarget target;
    target.image = box->image;
    target.refresh = box->refresh;
    target.caption = box->caption;
    core::JobControlSink sink;
    const UnitViewOutcome outcome = RunUnitView(request, ZV_MAKER_ENTRY(drawpic3Dp),
                                                terrain::LibraryGridView(terrain.ElevationGrid), *source, target, sink);
    if (outcome == UnitViewOutcome::kDrawn && box->commit) box->commit();
  }();
  network::DrawUnits(-1, network::kDrawUnitsClearFirst);
}

void DrawUnitViewFromLink(float viewAngle, int16_t unitA, int16_t unitB, int16_t net, bool stereo) {
  frmAnimate* window = AnimateWindow();
  window->show();
  window->raise();
  window->Command1->setEnabled(false);
  window->HScroll1->setEnabled(false);
  const QString caption = window->windowTitle();
  window->Command1->setText(QString());
  ViewBox box;
  box.image = &window->Picture1->Image();
  box.refresh = [window] { window->Picture1->update(); };
  box.caption = [window](const QString& text) { window->setWindowTitle(text); };
  DrawUnitView(&box, net, unitA, unitB, viewAngle, stereo, 100);
  if (!window->isVisible()) return;
  window->Command1->setEnabled(true);
  window->HScroll1->setEnabled(true);
  window->setWindowTitle(caption);
}

namespace {

// The options window: eye distance, frame rate and flight speed, each taken
// at once as it is typed (clamped, red while out of range); Cancel puts the
// three values back.
class frmObs : public QDialog {
 public:
  explicit frmObs(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frmObs"));
    setWindowTitle(core::StoredCaption("06AF063206CC06460647002006470627"));  // options
    setFixedSize(308, 153 - 30);
    auto* frame1 = new QGroupBox(core::StoredCaption("06460645062706CC0634002006330647002006280639062F06CC"), this);
    frame1->setGeometry(8, 8, 200, 56);
    auto* frame2 = new QGroupBox(core::StoredCaption("067E0631064806270632"), this);  // flight
    frame2->setGeometry(8, 66, 200, 78 - 30 + 24);
    auto label = [](QWidget* parent, const char* hex, int y) {
      auto* l = new QLabel(core::StoredCaption(hex), parent);
      l->setGeometry(8, y, 120, 20);
    };
    label(frame1, "064106270635064406470020062806CC06460020062F0648002006860634064500200028004D0029", 22);
    label(frame2, "0641063106CC06450020062F06310020062B0627064606CC0647", 18);
    label(frame2, "063306310639062A00200028004D0020002F002000530029", 42);
    Text1 = new QLineEdit(frame1);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(130, 20, 62, 21);
    Text2 = new QLineEdit(frame2);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setGeometry(130, 16, 62, 21);
    Text3 = new QLineEdit(frame2);
    Text3->setObjectName(QStringLiteral("Text3"));
    Text3->setGeometry(130, 40, 62, 21);
    auto* ok = new QPushButton(core::StoredCaption("062A062706CC06CC062F"), this);
    ok->setObjectName(QStringLiteral("Command1"));
    ok->setGeometry(222, 8, 78, 25);
    ok->setDefault(true);
    auto* cancel = new QPushButton(core::StoredCaption("0644063A0648"), this);
    cancel->setObjectName(QStringLiteral("Command2"));
    cancel->setGeometry(222, 40, 78, 25);
    core::TranslateForm(this);
    UnitViewOptionsRecord& o = UnitViewOptions();
    kept_ = o;
    core::SetTextSelectAll(QString::number(double(o.StereoEyeDistance)), Text1);
    core::SetTextSelectAll(QString::number(double(o.FlightFramesPerSecond)), Text2);
    core::SetTextSelectAll(QString::number(double(o.FlightSpeed)), Text3);
    connect(Text1, &QLineEdit::textChanged, this,
            [this] { UnitViewOptions().StereoEyeDistance = float(core::ReadTextBoxInRange(0.01, 10000, Text1)); });
    connect(Text2, &QLineEdit::textChanged, this,
            [this] { UnitViewOptions().FlightFramesPerSecond = float(core::ReadTextBoxInRange(0.1, 10, Text2)); });
    connect(Text3, &QLineEdit::textChanged, this,
            [this] { UnitViewOptions().FlightSpeed = float(core::ReadTextBoxInRange(0.1, 100000, Text3)); });
    // Shift and a mouse button released over the eye distance: the conversion tool for heights.
    Text1->installEventFilter(this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  }
  void reject() override {
    UnitViewOptions() = kept_;
    QDialog::reject();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == Text1 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->modifiers() == Qt::ShiftModifier) {
      geodesy::GeodesyState().ConversionKind = 1;  // height, feet and metres
      core::ShowConversionTool(Text1);
    }
    return QDialog::eventFilter(watched, event);
  }

 private:
  QLineEdit *Text1 = nullptr, *Text2 = nullptr, *Text3 = nullptr;
  UnitViewOptionsRecord kept_;
};

}  // namespace

void ShowUnitViewOptions(QWidget* owner) {
  frmObs dialog(owner);
  dialog.exec();
}

}  // namespace view3d
