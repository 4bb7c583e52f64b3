#include "pictures/ui/frmCustom.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include <cmath>

#include "core/numbertext.h"
#include "core/usernumberform.h"
#include "core/paths.h"
#include "core/jobs.h"
#include "core/texts.h"
#include "core/ui/dialogs.h"
#include "core/ui/inputs.h"
#include "core/ui/shell.h"
#include "core/ui/translate.h"
#include "geodesy/conversion.h"
#include "geodesy/geodesystate.h"
#include "terrain/ports.h"
#include "terrain/terrainstate.h"

namespace pictures {

using geodesy::CalibrationFileName;
using geodesy::FrameSizeKm;
using geodesy::GeodesyState;
using geodesy::kQuadPicture;
using geodesy::PictureFrame;

namespace {

// Stored texts of the custom georeference window.
const char kCaption[] = "$!062A0635064806CC06310633064106270631063406CC002006A90627063106280631";  // user custom picture
const char kFourCorners[] = "$!0686064706270631002006AF064806340647";                                 // four corners
const char kCentreSize[] = "$!0645063106A9063200200648002006270646062F062706320647";                  // centre and size
const char kFourMethod[] = "$!06310648063400200686064706270631002006AF064806340647";  // four-corner method
// centre-and-size method (north-up pictures only)
const char kCentreMethod[] =
    "$!06310648063400200645063106A9063200200648002006270646062F062706320647002000280641064206370020062A0635064806CC0631"
    "00200634064506270644002006280627064406270029";
const char* const kCornerNames[4] = {
    "$!062806270644062700200686067E",          // top left
    "$!06280627064406270020063106270633062A",  // top right
    "$!067E062706CC06CC06460020063106270633062A",  // bottom right
    "$!067E062706CC06CC064600200686067E",      // bottom left
};
const char kCentre[] = "$!0645063106A90632";                // centre
const char kChange[] = "$!062A063A06CC06CC0631";            // change
const char kCursor[] = "$!064506A9062706460020064606450627";  // cursor
const char kSizeKm[] = "$!06270646062F0627063206470020063906450648062F06CC0020002806A906CC064406480645062A06310029";  // vertical size (km)
const char kSource[] = "$!0645064606280639";                        // source
const char kCustomPicture[] = "062A0635064806CC06310020062F0644062E064806270647";  // custom picture
const char kLatitude[] = "$!063906310636";                           // latitude
const char kLongitude[] = "$!063706480644";                          // longitude
const char kOk[] = "$!062A062706CC06CC062F";                         // OK
const char kCancel[] = "$!0644063A0648";                             // cancel
const char kNotR[] = "063A06CC063100200627063200200052";             // not R
const char kRectangularWidth[] = "0065006300740061006E00670075006C006100720020002D00200639063106360020003D";  // "ectangular - width ="
const char kPixels[] = "00200020067E06CC06A906330644";                // "  pixels"
const char kHeight[] = "002006270631062A064106270639";                // " height"
const char kCalibrationFilter[] = "0641062706CC0644002006A90627064406CC062806310627063306CC06480646002000280044004100540029";  // calibration file (DAT)
const char kSaveCalibration[] = "0630062E06CC0631064700200641062706CC0644002006A90627064406CC062806310627063306CC06480646";  // save calibration file


constexpr int kLatMin = -89, kLatMax = 89;  // the red marking of the latitude boxes

// The boxes show their numbers in the user's form, as they read them (a
// decimal comma where the user types one).
QString Shown(const QString& plain) { return core::UserFormOfPlainNumber(plain); }

QString GeneralNumber(float value) { return Shown(QString::number(static_cast<double>(value), 'g', 7)); }

QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& caption, int x, int y, int w, int h) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  b->setGeometry(x, y, w, h);
  b->setAutoDefault(false);
  return b;
}

QLineEdit* MakeBox(QWidget* parent, const QString& name, int x, int y, int w) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(name);
  box->setGeometry(x, y, w, 22);
  box->setLayoutDirection(Qt::LeftToRight);
  return box;
}

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, int x, int y, int w) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  l->setGeometry(x, y, w, 22);
  return l;
}

}  // namespace


frmCustom* frmCustom::Open(QWidget* owner, QObject* targetWindow, std::unique_ptr<PictureGeoreference> target) {
  auto* window = new frmCustom(owner, targetWindow, target.get());
  window->owned_ = std::move(target);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->show();
  return window;
}

frmCustom::frmCustom(QWidget* owner, QObject* targetWindow, PictureGeoreference* target)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      targetWindow_(targetWindow),
      target_(target) {
  setObjectName(QStringLiteral("frmCustom"));
  core::RegisterToolWindow(this, core::ToolWindow::CustomGeoreference);
  setWindowTitle(QString::fromLatin1(kCaption));
  setLayoutDirection(Qt::RightToLeft);
  setModal(false);
  setFixedSize(7845 / 15, 4965 / 15);  // twips

  Command7[0] = MakeButton(this, QStringLiteral("Command7(0)"), QString::fromLatin1(kFourCorners), 8, 8, 120, 28);
  Command7[1] = MakeButton(this, QStringLiteral("Command7(1)"), QString::fromLatin1(kCentreSize), 136, 8, 120, 28);
  Command4 = MakeButton(this, QStringLiteral("Command4"), QString::fromLatin1(kCancel), 315, 8, 96, 28);
  Command8 = MakeButton(this, QStringLiteral("Command8"), QString::fromLatin1(kOk), 419, 8, 96, 28);
  Command8->setDefault(true);

  // Both pages at the same place; the one not shown is moved far to the left.
  const int frameW = 7575 / 15, frameH = 3015 / 15;
  Frame1[0] = new QGroupBox(QString::fromLatin1(kFourMethod), this);
  Frame1[1] = new QGroupBox(QString::fromLatin1(kCentreMethod), this);
  for (int p = 0; p < 2; ++p) {
    Frame1[p]->setObjectName(QStringLiteral("Frame1(%1)").arg(p));
    Frame1[p]->setGeometry(p == 0 ? 120 / 15 : -20000 / 15, 44, frameW, frameH);
  }
  for (int i = 0; i < 5; ++i) {
    QWidget* page = i < 4 ? Frame1[0] : Frame1[1];
    const int y = i < 4 ? 24 + i * 42 : 30;
    if (i < 4) CornerLabel[i] = MakeLabel(page, QStringLiteral("CornerLabel(%1)").arg(i), QString::fromLatin1(kCornerNames[i]), 8, y, 72);
    else MakeLabel(page, QStringLiteral("CentreLabel"), QString::fromLatin1(kCentre), 8, y, 72);
    MakeLabel(page, QStringLiteral("LatLabel(%1)").arg(i), QString::fromLatin1(kLatitude), 86, y, 32);
    lat[i] = MakeBox(page, QStringLiteral("lat(%1)").arg(i), 122, y, 96);
    MakeLabel(page, QStringLiteral("LonLabel(%1)").arg(i), QString::fromLatin1(kLongitude), 224, y, 28);
    lon[i] = MakeBox(page, QStringLiteral("lon(%1)").arg(i), 254, y, 104);
    lat[i]->setReadOnly(true);  // values come from the cursor, the entry window or the load
    lon[i]->setReadOnly(true);
    Command6[i] = MakeButton(page, QStringLiteral("Command6(%1)").arg(i), QString::fromLatin1(kChange), 366, y - 2, 64, 26);
    Command3[i] = MakeButton(page, QStringLiteral("Command3(%1)").arg(i), QString::fromLatin1(kCursor), 434, y - 2, 64, 26);
    connect(Command6[i], &QPushButton::clicked, this, [this, i] { Command6_Click(i); });
    connect(Command3[i], &QPushButton::clicked, this, [this, i] { Command3_Click(i); });
    connect(lat[i], &QLineEdit::textChanged, this, [this, i] { core::ReadTextBoxInRange(kLatMin, kLatMax, lat[i]); });
    connect(lon[i], &QLineEdit::textChanged, this, [this, i] { core::ReadTextBoxInRange(-180, 180, lon[i]); });
  }
  MakeLabel(Frame1[1], QStringLiteral("SizeLabel"), QString::fromLatin1(kSizeKm), 8, 80, 180);
  SizeKm = MakeBox(Frame1[1], QStringLiteral("SizeKm"), 192, 80, 96);
  connect(SizeKm, &QLineEdit::textChanged, this, [this] { core::ReadTextBoxInRange(0.1, 19900, SizeKm); });
  SizeKm->installEventFilter(this);

  Label4 = MakeLabel(this, QStringLiteral("Label4"), QString::fromLatin1(kSource), 8, 252, 60);
  Text1 = MakeBox(this, QStringLiteral("Text1"), 72, 252, 440);
  Text1->setLayoutDirection(Qt::RightToLeft);
  Text1->setText(core::ResolveText(kCustomPicture));
  Label5 = MakeLabel(this, QStringLiteral("Label5"), QString(), 8, 284, 504);
  Label5->setStyleSheet(QStringLiteral("QLabel { color: rgb(0, 128, 0); }"));

  connect(Command7[0], &QPushButton::clicked, this, [this] { Command7_Click(0); });
  connect(Command7[1], &QPushButton::clicked, this, [this] { Command7_Click(1); });
  connect(Command4, &QPushButton::clicked, this, &frmCustom::Command4_Click);
  connect(Command8, &QPushButton::clicked, this, &frmCustom::Command8_Click);
  Command7_Click(0);
}

void frmCustom::showEvent(QShowEvent* event) {
  if (!loaded_) {
    loaded_ = true;
    Form_Load();
  }
  QDialog::showEvent(event);
}

void frmCustom::Form_Load() {
  core::TranslateForm(this);
  if (!TargetAlive()) return;
  const PictureFrame f = target_->Frame();
  const float lons[4] = {f.lon1, f.lon2, f.lon3, f.lon4};
  const float lats[4] = {f.lat1, f.lat2, f.lat3, f.lat4};
  // A picture across 180 keeps its longitudes running on past it (181 for
  // 179 W), as a map across 180 does; the boxes show the place within 180,
  // which they take, and a box left as it shows still stands for the
  // picture's own value (OK below).
  const auto within180 = [](double longitude) { return std::remainder(longitude, 360.0); };
  for (int i = 0; i < 4; ++i) {
    lon[i]->setText(Shown(core::FormatSigned(within180(lons[i]), QStringLiteral("000.00000"))));
    lat[i]->setText(Shown(core::FormatSigned(lats[i], QStringLiteral(" 00.00000"))));
  }
  lon[4]->setText(Shown(core::FormatSigned(within180((static_cast<double>(lons[0]) + lons[1] + lons[2] + lons[3]) / 4),
                                           QStringLiteral("000.00000"))));
  lat[4]->setText(Shown(core::FormatSigned((static_cast<double>(lats[0]) + lats[1] + lats[2] + lats[3]) / 4,
                                           QStringLiteral(" 00.00000"))));
  QString label;
  if (IsNorthUpRectangle(f)) {
    label = QStringLiteral("R");
    core::SetTextSelectAll(Shown(core::FormatSigned(FrameSizeKm(f), QStringLiteral("0.000"))), SizeKm);
    Command7_Click(1);
  } else {
    label = core::ResolveText(kNotR);
  }
  label += core::ResolveText(kRectangularWidth) + QString::number(f.width) + core::ResolveText(kPixels) + core::ResolveText(kHeight) +
           QString::number(f.height) + core::ResolveText(kPixels);
  Label5->setText(label);
  Text1->setText(target_->Source());
  shownFrame_ = f;
  for (int i = 0; i < 5; ++i) {
    shownLon_[size_t(i)] = lon[i]->text();
    shownLat_[size_t(i)] = lat[i]->text();
  }
  shownSize_ = SizeKm->text();
}

void frmCustom::Command7_Click(int index) {
  const int other = 1 - index;
  // The page out of sight is hidden as well, so that Tab does not take the
  // focus into boxes the user cannot see.
  Frame1[other]->move(-20000 / 15, Frame1[other]->y());
  Frame1[other]->hide();
  QFont plain = Command7[other]->font();
  plain.setBold(false);
  Command7[other]->setFont(plain);
  Frame1[index]->move(120 / 15, Frame1[index]->y());
  Frame1[index]->show();
  QFont bold = Command7[index]->font();
  bold.setBold(true);
  Command7[index]->setFont(bold);
  page_ = static_cast<int16_t>(index);
}

void frmCustom::Command3_Click(int index) {
  const float longitude = GeodesyState().CursorLongitude, latitude = GeodesyState().CursorLatitude;
  lat[index]->setText(GeneralNumber(latitude));
  lon[index]->setText(GeneralNumber(longitude));
}

void frmCustom::Command6_Click(int index) {
  auto& pending = terrain::TerrainState().PendingMapRecord;
  double value;
  if (core::ReadNumberText(lon[index]->text(), value)) pending.CentreLongitude = static_cast<float>(value);
  if (core::ReadNumberText(lat[index]->text(), value)) pending.CentreLatitude = static_cast<float>(value);
  float longitude = pending.CentreLongitude, latitude = pending.CentreLatitude;
  // The entry's own answer counts: its OK also sets the job state to 1, which
  // a flight playing meanwhile holds too (the buttons are not greyed then), so
  // that state is given back as it was rather than read as the answer, unless
  // a stop came while the entry stood (the system's request to end: a logout,
  // SIGTERM), which the playback must see.
  const int16_t running = core::JobState();
  if (terrain::TerrainPorts().EnterPosition(this, &longitude, &latitude)) {
    pending.CentreLongitude = longitude;
    pending.CentreLatitude = latitude;
    lon[index]->setText(Shown(core::FormatSigned(pending.CentreLongitude, QStringLiteral("000.00000"))));
    lat[index]->setText(Shown(core::FormatSigned(pending.CentreLatitude, QStringLiteral("00.00000"))));
  }
  if (core::JobState() != 0) core::JobState() = running;
}

void frmCustom::Command4_Click() { close(); }

void frmCustom::Command8_Click() {
  if (!TargetAlive()) {
    close();
    return;
  }
  // The new frame is worked out first; the picture takes it (and the type of
  // a georeferenced quadrilateral) only when it can serve as a frame.
  PictureFrame frame = target_->Frame();
  double value;
  // A box shows its value as loaded when it holds that text, or the same
  // number in another form (the coordinate entry writes it back without the
  // sign blank).
  const auto shown = [](const QLineEdit* box, const QString& text) {
    double now = 0, then = 0;
    return !text.isEmpty() && (box->text() == text || (core::ReadNumberText(box->text(), now) &&
                                                       core::ReadNumberText(text, then) && now == then));
  };
  if (page_ == 1 && shown(lon[4], shownLon_[4]) && shown(lat[4], shownLat_[4]) && shown(SizeKm, shownSize_)) {
    // Centre and size as the window showed them: the corners stay.
  } else if (page_ == 1) {
    float centreLon = 0, centreLat = 0;
    double size = 0;
    // A centre box left as it showed stands for the picture's own centre: one
    // past 180 (a picture across 180 whose middle lies east of it keeps its
    // longitudes running on) is not held at 180, which moved the picture.
    if (shown(lon[4], shownLon_[4]))
      centreLon = static_cast<float>((static_cast<double>(shownFrame_.lon1) + shownFrame_.lon2 + shownFrame_.lon3 +
                                      shownFrame_.lon4) / 4);
    else if (core::ReadNumberText(lon[4]->text(), value))
      centreLon = static_cast<float>(std::fmax(-180.0, std::fmin(180.0, value)));
    if (core::ReadNumberText(lat[4]->text(), value)) centreLat = static_cast<float>(std::fmax(-90.0, std::fmin(90.0, value)));
    if (core::ReadNumberText(SizeKm->text(), value)) size = std::fmin(19900.0, value);
    if (!CentreSizeFrame(centreLon, centreLat, size, frame.width, frame.height, frame)) return;  // stays open
  } else {
    float* lons[4] = {&frame.lon1, &frame.lon2, &frame.lon3, &frame.lon4};
    float* lats[4] = {&frame.lat1, &frame.lat2, &frame.lat3, &frame.lat4};
    const float shownLons[4] = {shownFrame_.lon1, shownFrame_.lon2, shownFrame_.lon3, shownFrame_.lon4};
    const float shownLats[4] = {shownFrame_.lat1, shownFrame_.lat2, shownFrame_.lat3, shownFrame_.lat4};
    bool typed = false;
    for (int i = 0; i < 4; ++i) {
      if (shown(lon[i], shownLon_[size_t(i)])) {
        *lons[i] = shownLons[i];
      } else if (core::ReadNumberText(lon[i]->text(), value)) {
        *lons[i] = static_cast<float>(std::fmax(-180.0, std::fmin(180.0, value)));
        typed = true;
      }
      if (shown(lat[i], shownLat_[size_t(i)])) {
        *lats[i] = shownLats[i];
      } else if (core::ReadNumberText(lat[i]->text(), value)) {
        *lats[i] = static_cast<float>(std::fmax(-90.0, std::fmin(90.0, value)));
        typed = true;
      }
    }
    // Corners left as they showed are the picture's own: a frame running on
    // past 180 (a zoom picture cut from a map across it) keeps its numbers,
    // as the map it came from has them.
    if (typed) JoinCornersAcross180(frame);
  }
  if (!IsUsableFrame(frame)) return;  // stays open, the picture keeps its frame
  frame.Pictype = kQuadPicture;
  target_->SetFrame(frame);
  target_->SetSource(Text1->text().trimmed());

  const QString file = target_->FileName();
  if (core::FileExists(file)) {
    const QString name = core::PickSaveFile(this, CalibrationFileName(file), core::ResolveText(kCalibrationFilter),
                                            QStringLiteral("*.dat"), core::ResolveText(kSaveCalibration), QStringLiteral("dat"));
    if (!name.isEmpty() && TargetAlive()) target_->SavePicture(name, 0);
  }
  close();
}

void frmCustom::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool frmCustom::eventFilter(QObject* watched, QEvent* event) {
  if (watched == SizeKm && event->type() == QEvent::MouseButtonRelease) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->modifiers() == Qt::ShiftModifier) {
      GeodesyState().ConversionKind = geodesy::kConversionDistance;
      core::ShowConversionTool(SizeKm);
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace pictures
