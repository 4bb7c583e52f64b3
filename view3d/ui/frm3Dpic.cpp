/*
 * Edits one shared view record, View3DState().View3DParams, and hands it to the 3-D drawing. The
 * view's scroll bars and the two size boxes write into that record and repaint the preview from
 * it, so the record and not the controls holds the view. updatectl goes the other way, from record
 * to controls, with updating_ raised so that the handlers do not write back what they are shown.
 * The constructor keeps a copy for Cancel before it loads the default view or the active
 * picture's.
 */
#include "view3d/ui/frm3Dpic.h"

#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

#include "core/jobsink.h"
#include "core/programsettings.h"
#include "core/texts.h"
#include "core/ui/inputs.h"
#include "core/ui/translate.h"
#include "network/networkstate.h"
#include "network/ports.h"
#include "pictures/pictureset.h"
#include "pictures/windowacts.h"
#include "view3d/ui/imagebox.h"
#include "studies/picturechecks.h"
#include "studies/studycanvas.h"
#include "terrain/terrainstate.h"
#include "view3d/perspective.h"
#include "view3d/preview.h"

namespace view3d {

namespace {
const char kNewCaption[] = "062E0648062706350020062A0635064806CC0631002006330647002006280639062F06CC0020062C062F06CC062F";
const char kProperties[] = "062E0648062706350020";  // "properties "
// Twips to pixels at 15 twips a pixel.
int Px(int twips) { return twips / 15; }

int RoundEven(float v) { return int(std::nearbyint(v)); }

// Sets a bar's value only when it lies in the bar's range.
void SetIfInRange(QScrollBar* bar, float value) {
  // Rounding comes before the test, so 3000.4 still fits a bar ending at 3000. A value outside
  // leaves the bar where it stood; setValue alone would clamp it to the nearer end.
  const int v = RoundEven(value);
  if (v >= bar->minimum() && v <= bar->maximum()) bar->setValue(v);
}

// Position and length are in twips, the thickness is a fixed 17 pixels, and the range and steps
// are plain values: a length of 3135 gives 209 pixels.
QScrollBar* Bar(QWidget* parent, Qt::Orientation o, const char* name, int x, int y, int length, int min, int max,
                int large, int small = 1) {
  auto* bar = new QScrollBar(o, parent);
  bar->setObjectName(QString::fromLatin1(name));
  if (o == Qt::Horizontal) bar->setGeometry(Px(x), Px(y), Px(length), 17);
  else bar->setGeometry(Px(x), Px(y), 17, Px(length));
  bar->setRange(min, max);
  bar->setPageStep(large);
  bar->setSingleStep(small);
  return bar;
}
}  // namespace

frm3Dpic::frm3Dpic(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("frm3Dpic"));
  // The designed size is the whole window with its title bar; the controls
  // reach 3525 twips down, so the inside gets the whole designed height and
  // the width and height boxes and the show-network button are not cut off.
  setFixedSize(Px(7305), Px(3645));
  Picture3 = new ImageBox(this);
  Picture3->setObjectName(QStringLiteral("Picture3"));
  // Only a starting place: DrawPreview moves and sizes the box to what FitPreviewBox returns.
  Picture3->setGeometry(Px(120), Px(120), Px(3135), Px(2175));
  Picture3->setEnabled(false);
  HScroll1 = Bar(this, Qt::Horizontal, "HScroll1", 120, 2760, 3135, 0, 100, 10);
  VScroll1 = Bar(this, Qt::Vertical, "VScroll1", 3720, 120, 2175, 0, 100, 10);
  HScroll2 = Bar(this, Qt::Horizontal, "HScroll2", 120, 2400, 3135, 0, 359, 10);
  VScroll2 = Bar(this, Qt::Vertical, "VScroll2", 3360, 120, 2175, 0, 89, 10);
  HScroll3 = Bar(this, Qt::Horizontal, "HScroll3", 4080, 960, 1935, 200, 3000, 100, 10);
  HScroll4 = Bar(this, Qt::Horizontal, "HScroll4", 4080, 1560, 1935, 0, 10, 1);
  HScroll5 = Bar(this, Qt::Horizontal, "HScroll5", 4080, 2160, 1935, 1, 5, 1);
  HScroll6 = Bar(this, Qt::Horizontal, "HScroll6", 4080, 2760, 3135, 1, 10000, 100);
  // Set before the handlers are connected, so NetHeight is not touched. The bar stays here when
  // NetHeight lies outside 1 to 10000.
  HScroll6->setValue(2000);
  const int labelTops[6] = {0, 360, 720, 1320, 1920, 2520};
  // What lies under each caption: the next caption, or its scroll bar.
  const int below[6] = {360, 720, 960, 1560, 2160, 2760};
  for (int i = 0; i < 6; ++i) {
    QLabel* label = new QLabel(QStringLiteral("-"), this);
    Label1[size_t(i)] = label;
    label->setObjectName(QStringLiteral("Label1_%1").arg(i));
    // The first four captions stop short of the buttons beside them: a
    // right-to-left caption would otherwise run under them. Each ends where
    // its scroll bar begins, in a font whose line fits that height.
    const int width = i < 4 ? 6240 - 4080 - 60 : 3135;
    // The third caption has 960 - 720 = 240 twips, so 16 pixels, while the first gets the full 24.
    const int height = std::min(Px(360), Px(below[i]) - Px(labelTops[i]));
    label->setGeometry(Px(4080), Px(labelTops[i]), Px(width), height);
    label->setAlignment(Qt::AlignVCenter | Qt::AlignLeading);
    QFont font = label->font();
    // QFontInfo gives the size really used; QFont::pixelSize() is -1 for a font set in points. The
    // loop below stops at 8 pixels even if the line is still too tall.
    int size = QFontInfo(font).pixelSize();
    while (size > 8 && QFontMetrics(font).height() > height) font.setPixelSize(--size);
    label->setFont(font);
  }
  auto* label2 = new QLabel(core::StoredCaption("063906310636002000280070006900780065006C0029"), this);
  label2->setGeometry(Px(120), Px(3240), Px(1200), Px(285));
  auto* label3 = new QLabel(core::StoredCaption("06270631062A064106270639002000280070006900780065006C0029"), this);
  label3->setGeometry(Px(2520), Px(3240), Px(1200), Px(285));
  Text1 = new QLineEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->setGeometry(Px(1320), Px(3240), Px(1095), Px(285));
  Text2 = new QLineEdit(this);
  Text2->setObjectName(QStringLiteral("Text2"));
  Text2->setGeometry(Px(3720), Px(3240), Px(1095), Px(285));
  auto button = [this](const char* name, const char* caption, int x, int y) {
    auto* b = new QPushButton(core::StoredCaption(caption), this);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(Px(x), Px(y), Px(975), Px(375));
    return b;
  };
  Command1 = button("Command1", "062A0631063306CC0645", 6240, 120);                  // draw
  Command2 = button("Command2", "0644063A0648", 6240, 840);                          // cancel
  Command3 = button("Command3", "067E06CC06340020064106310636", 6240, 1320);         // default
  Command4 = button("Command4", "06460645062706CC063400200634062806A90647", 5160, 3120);  // show network
  Command4->setFixedWidth(Px(1215));
  Command1->setDefault(true);
  core::TranslateForm(this);

  View3DRecord& view = View3DState().View3DParams;
  // Copied before the branches below overwrite the record, so Cancel returns to the view from
  // before the dialog opened.
  kept_ = view;
  if (New3DPicture()) {
    setWindowTitle(core::ResolveText(kNewCaption));
    SetView3DParams(false);
  } else if (pictures::Picture* active = pictures::Pictures().Active()) {
    // The shared pointer keeps the picture object alive while the dialog is up, so Draw can still
    // ask whether it was closed.
    shown_ = pictures::Pictures().Hold(active);
    setWindowTitle(core::ResolveText(kProperties) + QFileInfo(active->filename).fileName());
    if (!active->image.isNull()) {
      view.PictureWidth = int16_t(active->Width());
      view.PictureHeight = int16_t(active->Height());
    }
    view.amplx = active->amplx, view.phi = active->phi, view.theta = active->theta, view.disto = active->disto;
    view.aper = active->aper, view.size = active->size, view.ofx = active->ofx, view.ofy = active->ofy;
    view.hmoy = active->hmoy;
  }
  updating_ = true;
  core::SetTextSelectAll(view.PictureWidth, Text1);
  core::SetTextSelectAll(view.PictureHeight, Text2);
  updating_ = false;
  // The network height follows the highest enabled unit; it is never lowered here.
  float& netHeight = core::ProgramSettings().NetHeight;
  const network::NetworkStateRecord& net = network::NetworkState();
  // Entry 0 is skipped and units with zero Flags do not count. With NetHeight at 2000 and enabled
  // units at 1800 and 2350, it becomes 2350.
  for (size_t u = 1; u < net.Units.size(); ++u)
    if (net.Units[u].Elevation > netHeight && net.Units[u].Flags != 0) netHeight = net.Units[u].Elevation;

  connect(HScroll1, &QScrollBar::valueChanged, this, [this](int v) { BarChanged(&View3DRecord::ofx, v); });
  connect(VScroll1, &QScrollBar::valueChanged, this, [this](int v) { BarChanged(&View3DRecord::ofy, v); });
  connect(HScroll2, &QScrollBar::valueChanged, this, [this](int v) { BarChanged(&View3DRecord::theta, v); });
  connect(VScroll2, &QScrollBar::valueChanged, this, [this](int v) { BarChanged(&View3DRecord::phi, v); });
  connect(HScroll3, &QScrollBar::valueChanged, this, [this](int v) { BarChanged(&View3DRecord::disto, v); });
  connect(HScroll4, &QScrollBar::valueChanged, this, [this](int v) { BarChanged(&View3DRecord::amplx, v); });
  connect(HScroll5, &QScrollBar::valueChanged, this, [this](int v) { BarChanged(&View3DRecord::aper, v); });
  // The caption follows even while updating_ is set, but NetHeight is written only outside
  // updatectl: the bar holds whole numbers, and a height of 2350.4 would come back as 2350.
  connect(HScroll6, &QScrollBar::valueChanged, this, [this](int v) {
    if (!updating_) core::ProgramSettings().NetHeight = float(v);
    Label1[5]->setText(NetHeightCaption(core::ProgramSettings().NetHeight));
  });
  connect(Text1, &QLineEdit::textChanged, this, [this] { SizeChanged(true); });
  connect(Text2, &QLineEdit::textChanged, this, [this] { SizeChanged(false); });
  connect(Command1, &QPushButton::clicked, this, [this] { Draw(); });
  connect(Command2, &QPushButton::clicked, this, [this] { Cancel(); });
  connect(Command3, &QPushButton::clicked, this, [this] { Defaults(); });
  connect(Command4, &QPushButton::clicked, this, [] { network::NetworkPorts().RedrawNetwork(); });
  // The bar signals only a change of value, so a NetHeight of exactly 2000 would otherwise leave
  // the caption at its dash.
  Label1[5]->setText(NetHeightCaption(netHeight));
  updatectl();
}

void frm3Dpic::updatectl() {
  // Raised for the whole run because setMaximum can signal too: lowering it below the bar's value
  // moves the bar, and BarChanged would store that.
  updating_ = true;
  SetView3DParams(true);
  DrawPreview();
  const View3DRecord& v = View3DState().View3DParams;
  // The maxima must come before the offsets. The bars start with a maximum of 100, so an offset of
  // 400 in an 800 pixel wide picture would be refused.
  HScroll1->setMaximum(v.PictureWidth);
  VScroll1->setMaximum(v.PictureHeight);
  SetIfInRange(HScroll1, v.ofx);
  SetIfInRange(VScroll1, v.ofy);
  SetIfInRange(HScroll2, v.theta);
  SetIfInRange(VScroll2, v.phi);
  SetIfInRange(HScroll3, v.disto);
  SetIfInRange(HScroll4, v.amplx);
  SetIfInRange(HScroll5, v.aper);
  SetIfInRange(HScroll6, core::ProgramSettings().NetHeight);
  updating_ = false;
}

void frm3Dpic::DrawPreview() {
  const View3DStateRecord& s = View3DState();
  const PreviewBox box = FitPreviewBox(s.View3DParams.PictureWidth, s.View3DParams.PictureHeight);
  Picture3->setGeometry(int(box.left), int(box.top), std::max(1, int(box.width)), std::max(1, int(box.height)));
  // Puts a new white image in the box, so it must come before bits() is taken below. The stride
  // there is in pixels, four bytes each: 836 bytes make 209.
  Picture3->SetDrawingSize(std::max(1, int(box.width)), std::max(1, int(box.height)));
  QImage& image = Picture3->Image();
  studies::StudyCanvas canvas(studies::StudyImage{reinterpret_cast<uint32_t*>(image.bits()), image.width(),
                                                  image.height(), int32_t(image.bytesPerLine() / 4)});
  const terrain::TerrainStateRecord& t = terrain::TerrainState();
  // The preview shows the picture the drawing makes: over the map's
  // north-south extent and mean elevation, which the drawing takes (a new
  // picture's record holds the default 10 km, so the preview's top stood
  // higher than the picture's over a larger map).
  View3DRecord shown = s.View3DParams;
  // Works on copies, so the map's extent and mean elevation never reach the shared record. Without
  // a map size the record's own values and terms are used.
  ProjectionTerms terms = s.Terms;
  if (t.MapRecord.SizeKm > 0) {
    shown.size = t.MapRecord.SizeKm;
    shown.hmoy = t.MapRecord.hmoy;
    SetView3DParams(shown, terms, true, t.ElevationGrid.LastX(), t.ElevationGrid.LastY(), shown.PictureWidth,
                    shown.PictureHeight);
  }
  Draw3DPreview(canvas, terms, shown, t.MapRecord, t.ElevationGrid.LastX(), t.ElevationGrid.LastY());
  Picture3->update();
  const QString degree = core::TextState().DegreeSign;
  // Only the first five captions describe the view; the sixth is the network height and belongs to
  // HScroll6's handler.
  for (int i = 0; i < 5; ++i) Label1[size_t(i)]->setText(PreviewCaption(i, s.View3DParams, degree));
}

// The member pointer names the record field to set, so one handler serves all seven view bars.
void frm3Dpic::BarChanged(float View3DRecord::*field, int value) {
  if (updating_) return;
  View3DState().View3DParams.*field = float(value);
  SetView3DParams(true);
  DrawPreview();
}

void frm3Dpic::SizeChanged(bool width) {
  if (updating_) return;
  View3DRecord& v = View3DState().View3DParams;
  const int size = RoundEven(float(core::ReadTextBoxInRange(200, 10000, width ? Text1 : Text2)));
  if (width) {
    v.PictureWidth = int16_t(std::min(size, 32767));
    // A new width centres the horizontal offset again and leaves the vertical one: 801 gives 400.
    v.ofx = float(RoundEven(v.PictureWidth / 2.0f));
  } else {
    v.PictureHeight = int16_t(std::min(size, 32767));
    v.ofy = float(RoundEven(v.PictureHeight / 2.0f));
  }
  // The offset bar's maximum and position have changed, so a new preview alone would not do. The
  // text boxes are not rewritten, which leaves the typing undisturbed.
  updatectl();
}

void frm3Dpic::Draw() {
  // Checked before accept, so a failed check leaves the dialog open with its edits.
  if (!studies::CheckSourcePicture2D()) return;
  accept();
  core::JobControlSink sink;
  // The dialog is hidden by now but still exists, since exec returns only after this handler. A
  // picture closed in the meantime is not redrawn.
  if (New3DPicture()) {
    Draw3DPicture(sink);
  } else if (shown_ && !shown_->Closed()) {
    // The picture redrawn comes to the front and becomes the active one, as
    // a new picture does: a map picture the check had to draw first opened
    // over it and hid the drawing.
    pictures::WindowActs().BringToFront(*shown_);
    pictures::WindowActs().Focus(*shown_);
    Draw3DPicture(sink, pictures::Pictures(), shown_.get());
  }
}

void frm3Dpic::Cancel() {
  View3DState().View3DParams = kept_;
  reject();
}

void frm3Dpic::keyPressEvent(QKeyEvent* event) {
  // Caught here because QDialog answers Escape with reject(), which would close without restoring
  // the record.
  if (event->key() == Qt::Key_Escape) {
    Cancel();
    return;
  }
  QDialog::keyPressEvent(event);
}

void frm3Dpic::Defaults() {
  SetView3DParams(false);
  const View3DRecord& v = View3DState().View3DParams;
  core::SetTextSelectAll(v.PictureWidth, Text1);
  core::SetTextSelectAll(v.PictureHeight, Text2);
  // Needed even when both size texts stay the same and so signal nothing: the angles and offsets
  // may have changed.
  updatectl();
}

void Show3DPictureDialog(QWidget* owner, bool new3DPicture) {
  // Must be set before the dialog is built, as its constructor reads the flag; Draw reads it
  // again.
  New3DPicture() = new3DPicture;
  frm3Dpic dialog(owner);
  dialog.exec();
}

}  // namespace view3d
