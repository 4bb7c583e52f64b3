// The picture window's pointer tools, keys and unit clicks: the cursor on a
// click, the selection rectangle with its size, distance and azimuth, the
// Ctrl pan, the zoom picture, the position read-out, the double click to the
// map properties; the keys of a picture; the clicks on unit icons and labels.
#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTime>

#include <algorithm>
#include <cmath>

#include "core/guard.h"
#include "core/jobs.h"
#include "core/keycodes.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/programsettings.h"
#include "core/rounding.h"
#include "core/texts.h"
#include "core/ui/clicks.h"
#include "core/ui/keypreview.h"
#include "core/ui/shell.h"
#include "geodesy/geodesystate.h"
#include "pictures/pointertools.h"
#include "pictures/pictureset.h"
#include "pictures/ports.h"
#include "pictures/stereocursor.h"
#include "pictures/unitclicks.h"
#include "pictures/waypoints.h"
#include "pictures/ui/frmPic.h"
#include "pictures/ui/geocursor.h"
#include "pictures/ui/picturebox.h"
#include "pictures/ui/stereomarks.h"
#include "pictures/ui/windowservices.h"
#include "terrain/sampling.h"
#include "terrain/terrainstate.h"

namespace pictures {
namespace {

// Stored texts of the pointer tools and unit clicks.
const char kZoomQuestion[] =
    "062706CC062C0627062F002006CC06A90020062A0635064806CC06310020002206280632063106AF06460645062706CC06CC0022002006270632"
    "0020062A0635064806CC0631002006450646062A062E0628061F";  // create a "zoom" picture of the selected picture?
const char kZoomSource[] = "06280632063106AF06460645062706CC06CC0020";  // zoom (with a trailing blank)
const char kNotSelected[] = "06270646062A062E06270628002006460634062F0647";  // not selected
const char kSelected[] = "06450646062A062E0628";  // selected
const char kMove[] = "062D063106A9062A";  // move
const char kToCursor[] = "062A06270020064506A9062706460020064606450627061F";  // to the cursor?
const char kLocked[] = "064506480642063906CC062A002006420641064400200634062F0647002006270633062A";  // position is locked

const QChar kNoBreakSpace(0x00A0);

void SetCursorPosition(float longitude, float latitude, bool scroll) {
  if (core::Shell* shell = core::CurrentShell()) shell->SetCursorPosition(longitude, latitude, scroll);
}

bool MouseCoordinatesTicked() {
  core::Shell* shell = core::CurrentShell();
  QAction* item = shell ? shell->Item(QStringLiteral("mnuMouseCoor")) : nullptr;
  return !item || item->isChecked();
}

// A diagonal overlay line: its geometry is the bounding box of the two
// points, and it paints the line between them.
void SetDiagonal(QFrame* line, int x1, int y1, int x2, int y2) {
  line->setAutoFillBackground(false);
  line->setGeometry(std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1) + 1, std::abs(y2 - y1) + 1);
  line->setProperty("Slope", (x2 - x1) * (y2 - y1) >= 0 ? 1 : -1);
  line->update();
}

void PaintDiagonal(QFrame* line) {
  QPainter p(line);
  QColor colour = line->palette().color(QPalette::Window);
  const int width = line->property("BorderWidth").toInt();
  QPen pen(colour, std::max(1, width));
  pen.setStyle(Qt::PenStyle(line->property("BorderStyle").toInt() ? line->property("BorderStyle").toInt() : 1));
  p.setPen(pen);
  const int w = line->width() - 1, h = line->height() - 1;
  if (line->property("Slope").toInt() >= 0)
    p.drawLine(0, 0, w, h);
  else
    p.drawLine(0, h, w, 0);
}

double SecondsOfDay() { return QTime::currentTime().msecsSinceStartOfDay() / 1000.0; }

// Closes the grid and link windows before a unit is worked on; the grid
// window closed so leaves View > elevation and grid ticked as it was.
void CloseGridAndLinkWindows() {
  core::Shell* shell = core::CurrentShell();
  QAction* grid = shell ? shell->Item(QStringLiteral("mnuViewGrid")) : nullptr;
  const bool ticked = grid && grid->isChecked();
  core::CloseToolWindows({core::ToolWindow::Grid, core::ToolWindow::Link});
  if (grid) grid->setChecked(ticked);
}

}  // namespace

SelectionRect frmPic::Selection() const {
  SelectionRect r;
  r.Shown = !Shape2->isHidden();
  r.Left = Shape2->x();
  r.Top = Shape2->y();
  r.Width = Shape2->width();
  r.Height = Shape2->height();
  return r;
}

// ---- Mouse on the image ----

void frmPic::Picture1_MouseDown(int16_t button, int16_t shift, float x, float y) {
  // A point taken for the object editor is shown in every picture, letting
  // events through: this window may be closed and freed by then.
  const QPointer<frmPic> alive(this);
  Pic().inFocus = true;
  // A press with Ctrl alone begins a pan: the drag that follows moves the
  // picture, and selects nothing when Ctrl is let go before the button.
  DragSelectsNothing = shift == 2;
  if (shift == 2) {
    Picture1->setCursor(Qt::SizeAllCursor);
    return;
  }
  // A press that starts the next selection here: the old one and its
  // message go.
  const auto startSelectionHere = [&] {
    Shape2->hide();
    Line3->hide();
    Line5->hide();
    core::SetStatusText(QString());
    DragStartX = DragEndX = core::RoundHalfEven(x);
    DragStartY = DragEndY = core::RoundHalfEven(y);
  };
  const geodesy::PictureFrame frame = FrameOf(*this);
  float longitude = 0, latitude = 0;
  if (geodesy::ConvertPixelToGeo(frame, x, y, longitude, latitude) != 0) {
    // Shift+left with one marked unit: the selection runs from the unit.
    if (shift == 1 && button == 1 && SingleMarkedUnit() > 0) {
      float ulon = 0, ulat = 0, ux = 0, uy = 0;
      if (PicturePorts().UnitPosition(SingleMarkedUnit(), ulon, ulat) &&
          geodesy::ConvertGeoToPixel(frame, ulon, ulat, ux, uy) != 0) {
        DragStartX = core::RoundHalfEven(ux);
        DragStartY = core::RoundHalfEven(uy);
        Shape2->show();
        Picture1_MouseMove(1, 0, x, y);
        return;
      }
    }
    if (button == 2 && !Shape2->isHidden()) {
      if (shift == 1) {
        Picture1_MouseMove(1, 0, x, y);
        return;
      }
      const QRect r = Shape2->geometry();
      if (x < r.x() || x > r.x() + r.width() || y < r.y() || y > r.y() + r.height()) return;
      if (core::ShowMessage(core::ResolveText(kZoomQuestion), core::vbYesNo) != core::vbYes) return;
      core::RunGuarded("MakeZoomPicture", [&] {
        const int32_t L = r.x(), T = r.y(), W = r.width(), H = r.height();
        frmPic* zoom = OpenPictureFile(QString(), kQuadPicture);
        if (!zoom) return;
        QWidget* main = MainWindow();
        const QSize inner = main ? main->size() : QSize(Picture1->ScaleWidth() * 2, Picture1->ScaleHeight() * 2);
        const int32_t Hn = std::min(core::RoundHalfEven(0.99 * inner.height()), Picture1->ScaleHeight());
        const int32_t Wn = std::min(core::RoundHalfEven(0.99 * inner.width()), Picture1->ScaleWidth());
        zoom->Picture1->SetDrawingSize(Wn, Hn);
        const ZoomRect z = WidenToProportions(L, T, W, H, zoom->Picture1->ScaleWidth(), zoom->Picture1->ScaleHeight());
        StretchPictureBox(*Picture1, *zoom->Picture1, z.L, z.T, z.W, z.H, 0, 0, Wn, Hn);
        zoom->PicSet();
        LayoutPictureWindow(zoom);
        // The corners are the places of the zoom picture's corner pixels: the
        // stretch maps the rectangle edge to edge, so the centre of its first
        // pixel lies less than half a selected pixel inside the selection's
        // first one (and so for the last), not on it.
        const float left = float(ZoomedPixelSource(z.L, z.W, Wn, 0));
        const float right = float(ZoomedPixelSource(z.L, z.W, Wn, Wn - 1));
        const float top = float(ZoomedPixelSource(z.T, z.H, Hn, 0));
        const float bottom = float(ZoomedPixelSource(z.T, z.H, Hn, Hn - 1));
        geodesy::ConvertPixelToGeo(frame, left, top, zoom->Pic().lon1, zoom->Pic().lat1);
        geodesy::ConvertPixelToGeo(frame, right, top, zoom->Pic().lon2, zoom->Pic().lat2);
        geodesy::ConvertPixelToGeo(frame, right, bottom, zoom->Pic().lon3, zoom->Pic().lat3);
        geodesy::ConvertPixelToGeo(frame, left, bottom, zoom->Pic().lon4, zoom->Pic().lat4);
        zoom->Pic().Pictype = kQuadPicture;
        zoom->Pic().Source = core::ResolveText(kZoomSource) + core::GetFileNamePart(Pic().filename);
      });
    }
    startSelectionHere();
    SetCursorPosition(longitude, latitude, false);
    if (PicturePorts().ObjectEntryMode()) putWaypoint();
  } else if (Pic().Pictype < kPerspectivePicture && !(button == 2 && !Shape2->isHidden())) {
    // A picture without a frame gets no cursor, but a drag from here selects
    // from here: the selection starts where the button went down, not where
    // an earlier click left the start (or at the corner).
    startSelectionHere();
  }
  if (!alive) return;
  if (core::JobState() == 0) ShowStereoMarks(Picture1, PlaceStereoCursor(Pic(), x, y, 0, false));
  LastMouseCode = int16_t(button * 10 + shift);
}

void frmPic::Picture1_MouseMove(int16_t button, int16_t shift, float x, float y) {
  if (shift == 2 && button != 0) {
    if (!PanActive) {
      PanStartX = x;
      PanStartY = y;
      PanActive = true;
      Picture1->setCursor(Qt::SizeAllCursor);
      return;
    }
    // A value outside the bar's range is not taken: that step does not scroll.
    auto pan = [](QScrollBar* bar, double value) {
      if (bar->isHidden()) return;
      const int v = int(value);
      if (v >= bar->minimum() && v <= bar->maximum()) bar->setValue(v);
    };
    pan(HScroll1, HScroll1->value() + double(PanStartX) - x);
    pan(VScroll1, VScroll1->value() + double(PanStartY) - y);
    return;
  }
  if (Picture1->cursor().shape() == Qt::SizeAllCursor) Picture1->unsetCursor();
  PanActive = false;
  DragEnabled = !PicturePorts().ObjectEntryMode() || PicturePorts().ObjectEditorMinimised();
  const geodesy::PictureFrame frame = FrameOf(*this);
  if (button != 0 && !DragSelectsNothing && Pic().inFocus && Pic().Pictype < kPerspectivePicture && core::JobState() == 0 &&
      DragEnabled) {
    const SelectionRect r = DragSelection(DragStartX, DragStartY, x, y, Picture1->ScaleWidth(),
                                          Picture1->ScaleHeight(), DragEndX, DragEndY);
    if (!r.Shown) {
      Shape2->hide();
      Line3->hide();
      Line5->hide();
      SelectionText.clear();
    } else {
      Shape2->setGeometry(r.Left, r.Top, r.Width, r.Height);
      SetDiagonal(Line5, DragStartX, DragStartY, DragEndX, DragEndY);
      SetDiagonal(Line3, DragStartX, DragStartY, DragEndX, DragEndY);
      for (QWidget* c : {static_cast<QWidget*>(Shape2), static_cast<QWidget*>(Line5), static_cast<QWidget*>(Line3)}) {
        c->show();
        c->raise();
      }
      float lonA = 0, latA = 0, lonB = 0, latB = 0;
      double distance = 0, azimuth = 0;
      const bool diagonal =
          geodesy::ConvertPixelToGeo(frame, float(DragStartX), float(DragStartY), lonA, latA) != 0 &&
          geodesy::ConvertPixelToGeo(frame, float(DragEndX), float(DragEndY), lonB, latB) != 0 &&
          DiagonalDistanceAzimuth(lonA, latA, lonB, latB, distance, azimuth);
      SelectionText = pictures::SelectionText(r.Width, r.Height, diagonal, distance, azimuth);
    }
  }
  QString text;
  float longitude = 0, latitude = 0;
  if (MouseCoordinatesTicked() && geodesy::ConvertPixelToGeo(frame, x, y, longitude, latitude) != 0 &&
      (longitude != ReadoutLongitude || latitude != ReadoutLatitude)) {
    float gx = 0, gy = 0, elevation = 0;
    uint8_t cls = 0;
    const bool onGrid = terrain::ConvertGeoToGridCell(longitude, latitude, gx, gy, elevation, 0, cls) != 0;
    text = PointerReadout(core::ProgramSettings().CursorReadoutFlags, longitude, latitude, x, y,
                          Picture1->ScaleHeight(), onGrid, elevation);
    ReadoutLongitude = longitude;
    ReadoutLatitude = latitude;
  }
  if (!Shape2->isHidden()) text += SelectionText;
  if (!text.isEmpty()) core::SetStatusText(text);
}

void frmPic::Picture1_MouseUp(int16_t, int16_t, float, float) {
  PanActive = false;
  DragSelectsNothing = false;
  if (Picture1->cursor().shape() == Qt::SizeAllCursor) Picture1->unsetCursor();
}

void frmPic::Picture1_DblClick() {
  if (LastMouseCode != 10 || PicturePorts().ObjectEntryMode()) return;
  const geodesy::GeodesyStateRecord& g = geodesy::GeodesyState();
  PicturePorts().ShowMapPropertiesAt(g.CursorLongitude, g.CursorLatitude);
}

// ---- Keys ----

void frmPic::Form_KeyDown(int16_t key, int16_t shift) {
  // A cursor moved (an arrow) or a point taken (Enter) scrolls every picture,
  // letting events through: this window may be closed and freed by then.
  const QPointer<frmPic> alive(this);
  SwitchPictureByKey(key, shift);
  const geodesy::GeodesyStateRecord& g = geodesy::GeodesyState();
  switch (key) {
    case 13:
      if (PicturePorts().ObjectEntryMode()) putWaypoint();
      break;
    case 27:
      if (core::JobState() < 1) {
        const std::vector<int16_t> flags = PicturePorts().StudyUnitFlags();
        for (size_t i = 1; i < flags.size(); ++i)
          if (flags[i] & 1) PicturePorts().SetStudyUnitFlags(int16_t(i), int16_t(flags[i] & ~1));
        core::CurrentJobUi().ClearPictureOverlays();
        // The selection taken back stays away for the rest of a drag.
        DragSelectsNothing = true;
      } else {
        core::JobState() = 0;
      }
      return;
    case 37:
    case 38:
    case 39:
    case 40:
      core::RunGuarded("ArrowKey", [&] {
        if (Pic().Pictype == kPerspectivePicture) {
          const terrain::TerrainStateRecord& t = terrain::TerrainState();
          const int32_t cmax = t.ElevationGrid.LastX(), rmax = t.ElevationGrid.LastY();
          if (cmax <= 0 || rmax <= 0) return;
          const terrain::MapCorners& m = t.MapCorners;
          float lon = g.CursorLongitude, lat = g.CursorLatitude;
          if (key == 37 || key == 39) {
            const int32_t c = t.CursorGridX + (key == 37 ? -1 : 1);
            lon = m.Lon[0] + float(c) / float(cmax) * (m.Lon[1] - m.Lon[0]);
          } else {
            const int32_t r = t.CursorGridY + (key == 38 ? 1 : -1);
            lat = m.Lat[2] + float(r) / float(rmax) * (m.Lat[1] - m.Lat[2]);
          }
          SetCursorPosition(lon, lat, false);
          return;
        }
        float x = 0, y = 0;
        ArrowKeyStart(*this, x, y);
        if (key == 37) x -= 1;
        if (key == 39) x += 1;
        if (key == 38) y -= 1;
        if (key == 40) y += 1;
        float lon = 0, lat = 0;
        if (geodesy::ConvertPixelToGeo(FrameOf(*this), x, y, lon, lat) != 0) SetCursorPosition(lon, lat, true);
      });
      break;
    default: break;
  }
  if (!alive) return;
  if (key == 107 || key == 109) {
    ShowStereoMarks(Picture1, PlaceStereoCursor(Pic(), 0, 0, key == 107 ? 1.0f : -1.0f, true));
  } else if (core::JobState() != 0) {
    core::JobStateRecord& job = core::JobControl();
    if (key == 32 || key == 83) {
      if (key == 32) job.PauseFlag = job.PauseFlag ? 0 : -1;
      if (key == 83) job.SlowFlag = job.SlowFlag ? 0 : -1;
      core::WaitIfPaused(true);
    }
  } else {
    ShowStereoMarks(Picture1, PlaceStereoCursor(Pic(), float(Line1X1), float(Line2Y1), 0, false));
  }
}

void frmPic::putWaypoint() {
  core::RunGuarded("putWaypoint", [&] {
    Ports& ports = PicturePorts();
    if (ports.ObjectEditorMinimised()) return;
    WaypointEditorState editor;
    QStringList lines;
    std::vector<bool> selected;
    if (!ports.ObjectEditorList(editor, lines, selected)) return;
    if (std::count(selected.begin(), selected.end(), true) >= 2) return;
    const geodesy::GeodesyStateRecord& g = geodesy::GeodesyState();
    const QString line =
        WaypointLine(lines, editor, g.CursorLatitude, g.CursorLongitude, terrain::TerrainState().CursorElevation);
    if (InsertWaypoint(lines, selected, line, editor.HeaderLines) < 0) return;
    ports.SetObjectEditorList(editor, lines, selected);
  });
}

// ---- Units ----

void frmPic::Image1_MouseDown(int index, int16_t button, int16_t shift, float x, float y) {
  if (index < 0 || size_t(index) >= Image1.size() || size_t(index) >= Label4.size()) return;
  Label4_MouseDown(index, button, shift, float(Image1[size_t(index)]->x() - Label4[size_t(index)]->x()) + x,
                   float(Image1[size_t(index)]->y() - Label4[size_t(index)]->y()) + y);
}

void frmPic::Label4_MouseDown(int index, int16_t button, int16_t shift, float x, float y) {
  // A unit drawn on every picture (a mark, a move) lets events through: this
  // window may be closed and freed by then.
  const QPointer<frmPic> alive(this);
  Ports& ports = PicturePorts();
  const auto unit = int16_t(index);
  ports.SetCurrentUnit(unit);
  if (shift == 2) {
    int16_t tx = 0, rx = 0;
    ports.StudyUnits(tx, rx);
    const bool open = PickLinkUnit(LinkPickArmed, tx, rx, unit, button);
    ports.SetStudyUnits(tx, rx);
    if (open) ports.OpenLinkWindow(tx, rx);
  } else if (shift == 1) {
    core::RunGuarded("MarkUnit", [&] {
      const std::vector<int16_t> flags = ports.StudyUnitFlags();
      const int16_t f = size_t(unit) < flags.size() ? flags[size_t(unit)] : 0;
      const QString name = ports.UnitName(unit);
      const QString gap = QStringLiteral(" ") + kNoBreakSpace;
      if (f & 1) {
        ports.SetStudyUnitFlags(unit, int16_t(f & ~1));
        core::SetStatusText(name.trimmed() + gap + core::ResolveText(kNotSelected));
      } else {
        ports.SetStudyUnitFlags(unit, int16_t(f | 1));
        core::SetStatusText(name.trimmed() + gap + core::ResolveText(kSelected));
      }
      QString stored = name;
      while (stored.startsWith(QLatin1Char(' '))) stored.remove(0, 1);
      ports.SetUnitName(unit, stored);
      ports.DrawUnit(unit);
    });
    SingleMarkedUnit() = FindSingleMarkedUnit(ports.StudyUnitFlags());
  } else if (button == 2) {
    CloseGridAndLinkWindows();
    QString name = ports.UnitName(unit);
    const QString t = QStringLiteral(" ") + name.trimmed() + QStringLiteral(" ");
    while (name.startsWith(QLatin1Char(' '))) name.remove(0, 1);
    ports.SetUnitName(unit, name);
    if (!ports.UnitLocked(unit)) {
      if (core::ShowMessage(core::ResolveText(kMove) + t + core::ResolveText(kToCursor), core::vbQuestion + core::vbYesNo) ==
          core::vbYes) {
        // Not the picture a running job draws on (a study still drawing).
        for (frmPic* w : PictureWindows())
          if (!IsRunningJobPicture(&w->Pic())) w->PicCls();
        const geodesy::GeodesyStateRecord& g = geodesy::GeodesyState();
        ports.SetUnitPosition(g.CursorLongitude, g.CursorLatitude);
      }
    } else {
      core::ShowMessage(t + QStringLiteral(" ") + kNoBreakSpace + core::ResolveText(kLocked), core::vbExclamation);
    }
  } else {
    QString text;
    if (ports.AprsReceptionOn()) {
      QStringList calls, reports;
      ports.AprsStations(calls, reports);
      text = AprsUnitText(ports.UnitName(unit), calls, reports);
      if (size_t(index) < Image1.size()) Image1[size_t(index)]->raise();
      if (size_t(index) < Label4.size()) Label4[size_t(index)]->raise();
    } else {
      text = ports.UnitText(unit);
    }
    if (!text.isEmpty()) {
      Label1->setText(text);
      Label1->adjustSize();
      const double labelLeft = size_t(index) < Label4.size() ? Label4[size_t(index)]->x() : 0;
      Label1->move(MessageLabelLeft(labelLeft, Picture1->ScaleWidth(), Label1->width()), Label1->y());
      Label1->show();
      Label1->raise();
      NotePictureLabelShown(SecondsOfDay());
    } else {
      Label1->hide();
    }
    // Alt passes the click on to the picture under the label.
    if ((shift & 4) && size_t(index) < Label4.size())
      Picture1_MouseDown(button, shift, float(Label4[size_t(index)]->x()) + x, float(Label4[size_t(index)]->y()) + y);
  }
  if (alive) LastMouseCode = int16_t(button * 10 + shift);
}

void frmPic::Label4_DblClick(int index) {
  if (LastMouseCode != 10) return;
  CloseGridAndLinkWindows();
  PicturePorts().SetCurrentUnit(int16_t(index));
  PicturePorts().ShowUnitDialog();
}

void frmPic::Label1_Click() { Label1->hide(); }

// ---- Events ----

void frmPic::keyPressEvent(QKeyEvent* event) {
  Form_KeyDown(core::VirtualKeyCodeOf(*event), core::ShiftCode(event->modifiers()));
}

bool frmPic::PointerEvent(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if ((watched == Line3 || watched == Line5) && type == QEvent::Paint) {
    PaintDiagonal(static_cast<QFrame*>(watched));
    return true;
  }
  if (watched == Picture1 && type == QEvent::ChildAdded) {
    // Unit icons and labels made later get the same handling.
    if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child())) child->installEventFilter(this);
    return false;
  }
  if (type == QEvent::KeyPress && (watched == Picture1 || watched == HScroll1 || watched == VScroll1)) {
    keyPressEvent(static_cast<QKeyEvent*>(event));
    return true;
  }
  const bool press = type == QEvent::MouseButtonPress, move = type == QEvent::MouseMove,
             release = type == QEvent::MouseButtonRelease, dbl = type == QEvent::MouseButtonDblClick;
  if (!press && !move && !release && !dbl) return false;
  auto* me = static_cast<QMouseEvent*>(event);
  const int16_t shift = core::ShiftCode(me->modifiers());
  const int16_t button = core::ButtonCode(press || dbl ? Qt::MouseButtons(me->button()) : me->buttons());
  // The pixel the pointer is over: at a screen scale other than 1 the
  // position comes between whole pixels (500.5 over the right half of pixel
  // 500 at a scale of 2), where the picture's geometry takes pixel centres;
  // the library's rounding of it (to 501) is undone first.
  const QPointF exact = core::ExactPointerPlace(*me);
  const QPointF at(std::floor(exact.x()), std::floor(exact.y()));
  bool handled = false;
  core::RunGuarded("PictureMouse", [&] {
    if (watched == Picture1) {
      handled = true;
      if (press) Picture1_MouseDown(button, shift, float(at.x()), float(at.y()));
      if (move) Picture1_MouseMove(button, shift, float(at.x()), float(at.y()));
      if (release) Picture1_MouseUp(core::ButtonCode(me->button()), shift, float(at.x()), float(at.y()));
      // The plain left button's double click only: a press that ends early
      // (Ctrl alone, a right click outside the selection) leaves the code
      // of the plain click before it, which let those double clicks through.
      if (dbl && button == 1 && shift == 0) Picture1_DblClick();
      return;
    }
    if (watched == Label1) {
      handled = true;
      if (release) Label1_Click();
      return;
    }
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || w->parentWidget() != Picture1) return;
    const int index = w->property("Index").toInt();
    if (w->objectName() == QLatin1String("Label4")) {
      handled = true;
      if (press) Label4_MouseDown(index, button, shift, float(at.x()), float(at.y()));
      if (dbl) Label4_DblClick(index);
    } else if (w->objectName() == QLatin1String("Image1")) {
      handled = true;
      if (press) Image1_MouseDown(index, button, shift, float(at.x()), float(at.y()));
      if (dbl) Image1_DblClick(index);
    }
  });
  return handled;
}

}  // namespace pictures
