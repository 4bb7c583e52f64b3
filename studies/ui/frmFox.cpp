/*
 * Collects up to six bearing rows and paints the ticked ones as wedges over the current picture.
 * The rows live in the study state: Form_Load fills the controls from it and Command1_Click writes
 * them back before drawing, so they outlast the window. Drawing leaves the window open, and the
 * user can change a row and draw again. The shared JobState keeps a second drawing from starting
 * during the first; done() then uses it to tell ShowBearings, once the window is gone, whether
 * anything was drawn. Array slot 0 is unused, so row numbers serve directly as indexes.
 */
#include "studies/ui/frmFox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

#include <algorithm>

#include "core/jobs.h"
#include "core/texts.h"
#include "core/ui/inputs.h"
#include "core/ui/translate.h"
#include "network/networkstate.h"
#include "network/unitdrawing.h"
#include "pictures/overlaywindow.h"
#include "pictures/pictureset.h"
#include "studies/bearings.h"
#include "studies/picturechecks.h"
#include "studies/ports.h"
#include "studies/studystate.h"
#include "studies/studytarget.h"
#include "studies/ui/dialogparts.h"
#include "studies/ui/studyrun.h"

namespace studies {

namespace {

using namespace dialogparts;

// Added to a row's unit number to mark the row as switched off, so one int16_t holds both the unit
// and the tick. Unit 3 is stored as 3 when active and as 10003 when not; the remainder by 10000
// gives 3 back in both cases. Unit numbers must therefore stay below 10000.
constexpr int16_t kInactive = 10000;

// Stored texts of the window.
const char kCaption[] = "064506480642063906CC062A002006CC0627062806CC0020064106310633062A0646062F0647";  // transmitter location
const char kFrom[] = "06270632003A";                                                  // from:
const char kBearing[] = "06AF06310627";                                               // bearing
const char kWidth[] = "063906310636";                                                 // width
const char kMaxDistance[] = "062D062F062706A9062B063100200641062706350644064700200028006B006D0029";  // maximum distance (km)
const char kNone[] = "064706CC0686002006CC06A9";                                      // none
const char kActive[] = "0641063906270644";                                            // active
const char kDraw[] = "062A0631063306CC0645";                                          // draw
const char kCancel[] = "0644063A0648";                                                // cancel
const char kKeepWhat[] = "06AF06310627";                                              // bearing (the keep question)

}  // namespace

// Builds the controls with their stored texts only; unit names and row values come in Form_Load,
// just before the window is first shown.
frmFox::frmFox(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmFox"));
  setWindowTitle(Stored(kCaption));
  auto* top = new QGridLayout(this);
  top->setSizeConstraint(QLayout::SetFixedSize);
  Label1 = Named(new QLabel(Stored(kFrom), this), QStringLiteral("Label1"));
  Label2 = Named(new QLabel(Stored(kBearing), this), QStringLiteral("Label2"));
  Label4 = Named(new QLabel(Stored(kWidth), this), QStringLiteral("Label4"));
  Label3 = Named(new QLabel(Stored(kMaxDistance), this), QStringLiteral("Label3"));
  top->addWidget(Label1, 0, 0);
  top->addWidget(Label2, 0, 1);
  top->addWidget(Label4, 0, 2);
  top->addWidget(Label3, 0, 3);
  for (int i = 1; i <= 6; ++i) {
    const int32_t c = kBearingRowColors[size_t(i)];
    // The colour is packed with red in the lowest byte, then green, then blue: 0x00C08040 gives
    // red 0x40, green 0x80 and blue 0xC0.
    const QColor colour(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    const QString style = QStringLiteral("background-color: %1;").arg(colour.name());
    Combo1[size_t(i)] = Named(new QComboBox(this), QStringLiteral("Combo1_%1").arg(i));
    Text1[size_t(i)] = Named(new QLineEdit(this), QStringLiteral("Text1_%1").arg(i));
    Text2[size_t(i)] = Named(new QLineEdit(this), QStringLiteral("Text2_%1").arg(i));
    Text3[size_t(i)] = Named(new QLineEdit(this), QStringLiteral("Text3_%1").arg(i));
    Check1[size_t(i)] = Named(new QCheckBox(Stored(kActive), this), QStringLiteral("Check1_%1").arg(i));
    QWidget* row[5] = {Combo1[size_t(i)], Text1[size_t(i)], Text2[size_t(i)], Text3[size_t(i)], Check1[size_t(i)]};
    // The unit list takes the colour through its palette: a style sheet on
    // it would also paint its open list's current item in the pale row
    // colour, under the white highlighted text.
    QPalette listColours = Combo1[size_t(i)]->palette();
    for (QPalette::ColorRole role : {QPalette::Button, QPalette::Base, QPalette::Window})
      listColours.setColor(role, colour);
    Combo1[size_t(i)]->setPalette(listColours);
    for (int k = 0; k < 5; ++k) {
      if (k > 0) row[k]->setStyleSheet(style);
      top->addWidget(row[k], i, k);
    }
    // The activated signal comes only from a choice by the user, not from setCurrentIndex, so
    // Form_Load can select a stored unit without ticking a row that was saved as inactive.
    connect(Combo1[size_t(i)], &QComboBox::activated, this, [this, i] { Combo1_Click(i); });
    for (QLineEdit* b : {Text1[size_t(i)], Text2[size_t(i)], Text3[size_t(i)]})
      connect(b, &QLineEdit::textChanged, this, [this, i] { Text_Change(i); });
  }
  auto* buttons = new QHBoxLayout;
  Command1 = Named(new QPushButton(Stored(kDraw), this), QStringLiteral("Command1"));
  Command2 = Named(new QPushButton(Stored(kCancel), this), QStringLiteral("Command2"));
  buttons->addWidget(Command1);
  buttons->addWidget(Command2);
  top->addLayout(buttons, 7, 0, 1, 5);
  connect(Command1, &QPushButton::clicked, this, &frmFox::Command1_Click);
  connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
  // The callback answers by box: 0 for a distance box, 2 for the bearing and width boxes, which
  // both hold degrees.
  auto* conversion = new ConversionFilter(this, [this](QLineEdit* b) -> int16_t {
    for (int i = 1; i <= 6; ++i)
      if (b == Text3[size_t(i)]) return 0;
    return 2;
  });
  for (int i = 1; i <= 6; ++i)
    for (QLineEdit* b : {Text1[size_t(i)], Text2[size_t(i)], Text3[size_t(i)]}) b->installEventFilter(conversion);
}

// Loads on the first show only, since Form_Load appends to the label texts and refills the rows
// from the study state.
void frmFox::showEvent(QShowEvent* event) {
  if (!loaded_) Form_Load();
  QDialog::showEvent(event);
}

void frmFox::Form_Load() {
  loaded_ = true;
  const network::NetworkStateRecord& net = network::NetworkState();
  const StudyStateRecord& s = StudyState();
  // Translation comes first, because the degree sign is appended to whatever text the labels hold
  // at that point.
  core::TranslateForm(this);
  const QString degree = QStringLiteral(" (") + core::TextState().DegreeSign + QStringLiteral(")");
  Label2->setText(Label2->text() + degree);
  Label4->setText(Label4->text() + degree);
  for (int i = 1; i <= 6; ++i) {
    QComboBox* combo = Combo1[size_t(i)];
    combo->clear();
    // The "none" entry takes index 0, so the index of each later entry equals its unit number.
    combo->addItem(core::ResolveText(kNone));
    for (int u = 1; u <= net.UnitCount; ++u) combo->addItem(net.Units[static_cast<size_t>(u)].Name);
    // Strips the inactive mark: 10003 gives unit 3, which is selected with the tick off. A number
    // that is no unit of the network goes to the other branch and shows "none" with bearing 0,
    // width 5 and distance 100.
    const int v = s.BearingUnit[size_t(i)] % kInactive;
    if (net.IsUnit(v)) {
      combo->setCurrentIndex(v);
      core::SetTextSelectAll(s.BearingAzimuth[size_t(i)], Text1[size_t(i)]);
      core::SetTextSelectAll(s.BearingWidth[size_t(i)], Text2[size_t(i)]);
      core::SetTextSelectAll(s.BearingMaxDistance[size_t(i)], Text3[size_t(i)]);
      Check1[size_t(i)]->setChecked(s.BearingUnit[size_t(i)] < kInactive);
    } else {
      combo->setCurrentIndex(0);
      core::SetTextSelectAll(0, Text1[size_t(i)]);  // numbers, in the user's number form
      core::SetTextSelectAll(5, Text2[size_t(i)]);
      core::SetTextSelectAll(100, Text3[size_t(i)]);
    }
  }
}

// Picking a unit switches its row on; picking "none" leaves the tick as it was.
void frmFox::Combo1_Click(int row) {
  if (Combo1[size_t(row)]->currentIndex() > 0) Check1[size_t(row)]->setChecked(true);
}

// A change in one box checks all three of its row. The numbers returned are dropped, as
// Command1_Click reads the boxes itself.
void frmFox::Text_Change(int row) {
  core::ReadTextBoxInRange(0, 360, Text1[size_t(row)]);
  core::ReadTextBoxInRange(0.01, 150, Text2[size_t(row)]);
  core::ReadTextBoxInRange(0.01, 20000, Text3[size_t(row)]);
}

void frmFox::Command1_Click() {
  // A click that arrives while a job is running is ignored. From here on JobState must go back to
  // 0 before the method ends, or Draw would stay dead.
  if (core::JobState() != 0) return;
  core::JobState() = 1;
  // Removes the wedges of an earlier Draw, so that a repeated one replaces them instead of adding
  // to them.
  pictures::ClearPictureOverlays();
  const network::NetworkStateRecord& net = network::NetworkState();
  StudyStateRecord& s = StudyState();
  std::array<BearingRow, 7> rows{};
  for (int i = 1; i <= 6; ++i) {
    const size_t k = size_t(i);
    s.BearingUnit[k] = static_cast<int16_t>(Combo1[k]->currentIndex());
    // A box that holds no number leaves the stored value in place; other values are clamped, so a
    // bearing of 400 becomes 360.
    if (auto v = Number(Text1[k])) s.BearingAzimuth[k] = static_cast<float>(std::min(360.0, std::max(0.0, *v)));
    if (auto v = Number(Text2[k])) s.BearingWidth[k] = static_cast<float>(std::min(150.0, std::max(0.0, *v)));
    if (auto v = Number(Text3[k])) s.BearingMaxDistance[k] = static_cast<float>(std::min(20000.0, std::max(0.01, *v)));
    if (!Check1[k]->isChecked()) {
      // Inactive rows are saved too, with unit and numbers, so they come back unticked when the
      // window is next opened. Their entry in rows stays value-initialised and is not active.
      s.BearingUnit[k] = static_cast<int16_t>(s.BearingUnit[k] % kInactive + kInactive);
      continue;
    }
    BearingRow& row = rows[k];
    row.active = true;
    // A ticked row may still stand on "none"; it then gets no position, and the unit drawing below
    // passes over it.
    row.hasUnit = net.IsUnit(s.BearingUnit[k]);
    if (row.hasUnit) {
      row.latitude = net.Units[static_cast<size_t>(s.BearingUnit[k])].Latitude;
      row.longitude = net.Units[static_cast<size_t>(s.BearingUnit[k])].Longitude;
    }
    row.azimuth = s.BearingAzimuth[k];
    row.width = s.BearingWidth[k];
    row.maxDistanceKm = s.BearingMaxDistance[k];
  }
  if (pictures::Picture* picture = pictures::Pictures().Current()) {
    CurrentPictureTarget target;
    StudyCanvas canvas(target.Pixels());
    DrawBearingWedges(rows, picture->Frame(), canvas);
    target.Show(canvas.TakeChangedRegion());
  }
  // The units are drawn after the wedges have been shown. For an active row BearingUnit carries no
  // inactive mark, so it can be passed as the unit number.
  for (int i = 1; i <= 6; ++i)
    if (rows[size_t(i)].active && rows[size_t(i)].hasUnit) network::DrawUnits(s.BearingUnit[size_t(i)], 2);
  drawn_ = 1;
  core::JobState() = 0;
}

// Accept, reject and the close button all end here, so the result is passed on however the window
// closes: 1 after at least one Draw, otherwise 0.
void frmFox::done(int result) {
  core::JobState() = drawn_;
  QDialog::done(result);
}

void ShowBearings(QWidget* owner) {
  if (!TakeActiveMapPicture()) return;
  {
    // The window lives in its own block and is destroyed before the keep question is asked;
    // JobState carries its result out.
    frmFox window(owner);
    window.exec();
  }
  // The wedges are no coverage: the map mode and signal layer stay as they are.
  if (core::JobState() > 0 && KeepStudyDrawing(core::ResolveText(kKeepWhat), false) == kKeptInPicture)
    pictures::ClearPictureOverlays();
  // Clears the result done() left behind. A remaining 1 would make the next window's Draw return
  // at once.
  core::JobState() = 0;
}

}  // namespace studies
