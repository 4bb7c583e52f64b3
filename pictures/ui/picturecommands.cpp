#include "pictures/ui/picturecommands.h"
#include "terrain/choicesettings.h"

#include <QDir>
#include <QFontMetrics>
#include <QFrame>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPointer>

#include <cmath>
#include <memory>

#include "core/folderlisting.h"
#include "core/guard.h"
#include "core/jobs.h"
#include "core/jobsink.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/programsettings.h"
#include "core/rounding.h"
#include "core/settings.h"
#include "core/texts.h"
#include "core/ui/dialogs.h"
#include "core/ui/shell.h"
#include "geodesy/transforms.h"
#include "pictures/colorscales.h"
#include "pictures/mapdraw.h"
#include "pictures/picturecommands.h"
#include "pictures/ports.h"
#include "pictures/ui/currentpicture.h"
#include "pictures/ui/frmKeep.h"
#include "pictures/ui/frmPic.h"
#include "pictures/ui/frmPicOverlays.h"
#include "pictures/ui/frmPicPro.h"
#include "pictures/ui/geocursor.h"
#include "pictures/ui/mapdrawing.h"
#include "pictures/ui/picturebox.h"
#include "pictures/ui/windowservices.h"
#include "platform/ui/clipboard.h"

namespace pictures {
namespace {

using core::RunGuarded;

// Stored texts of the picture commands.
const char kSelection[] = "06270646062A062E06270628";                                              // selection
const char kPastedPicture[] = "062A0635064806CC0631002006860633062806CC062F064700200634062F0647";    // pasted picture
const char kCornerCoordinates[] = "0645062E062A06350627062A002006AF064806340647002006470627";       // corner coordinates
const char kPictureFilePrefix[] = "0641062706CC06440020062A0635064806CC063100200028";               // picture file (
const char kPicturePrefix[] = "062A0635064806CC063100200028";                                      // picture (
const char kSavePictureTitle[] = "0630062E06CC063106470020062A0635064806CC0631";                   // save picture
// do you choose this type
const char kDefaultTypeQuestion[] =
    "062206CC06270020062706CC06460020064606480639002006310627002006270646062A062E062706280020064506CC06460645062706CC"
    "06CC062F";
// as the default for new pictures?
const char kDefaultTypeQuestionEnd[] =
    "0628064700200639064606480627064600200020067E06CC06340020064106310636002006280631062706CC0020063906A90633002006"
    "47062706CC0020062C062F06CC062F061F";
const char kOpenPictureTitle[] = "062806270632002006A90631062F0646002006CC06A90020062A0635064806CC0631";  // open a picture
// picture file (BMP JPEG GIF PNG TIFF)
const char kOpenPictureTypes[] =
    "0641062706CC06440020062A0635064806CC0631002000280042004D00500020004A005000450047002000470049004600200050004E00470020"
    "00540049004600460029";
const char kOpenPicturePattern[] = "*.bmp;*.jpg;*.jpeg;*.gif;*.png;*.tif;*.tiff";
const char kFileNotFound[] = "06CC06270641062A002006460634062F";  // not found
const char kObjects[] = "0627063406CC06270621";        // objects
const char kLegend[] = "0627062E062A0635062706310627062A";  // legend
// the clipboard picture is too large to paste
const char kClipboardTooLarge[] =
    "062A0635064806CC0631002006A9064406CC067E0020062806480631062F002006280631062706CC002006860633062806270646062F0646"
    "0020062806CC06340020062706320020062D062F002006280632063106AF002006270633062A";
// picture not recognised (as a picture file that cannot be read)
const char kNotRecognised[] =
    "062A0635064806CC0631002006280647002006310633064506CC062A0020063406460627062E062A0647002006460634062F0647";

// The largest clipboard picture pasted, either way (pixels).
constexpr int kLargestPastedSide = 12000;

frmPic* AsPicture(QWidget* w) {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) w = sub->widget();
  return qobject_cast<frmPic*>(w);
}

bool IsMapPicture(const frmPic* p) {
  return p && (p->Pic().Pictype == kMapPicture || p->Pic().Pictype == kQuadPicture);
}

void ClearOverlays() { core::CurrentJobUi().ClearPictureOverlays(); }

// The clipboard's picture when it may be pasted: a message and a null
// picture when it is too large or cannot be decoded.
QImage PastablePicture() {
  if (!platform::ClipboardHasPicture()) return QImage();
  bool refusedForSize = false;
  const QImage picture = platform::ClipboardPicture(&refusedForSize);
  if (refusedForSize || picture.width() > kLargestPastedSide || picture.height() > kLargestPastedSide) {
    core::ShowMessage(core::ResolveText(kClipboardTooLarge), core::vbExclamation);
    return QImage();
  }
  if (picture.isNull()) {
    core::ShowMessage(core::ResolveText(kNotRecognised), core::vbExclamation);
    return QImage();
  }
  return picture;
}

// The picture in 32-bit colour as it is seen: one with transparent parts
// (a PNG from another program) laid over white, the colour of a new picture.
// Converted as it stood, its transparent pixels showed the colours hidden in
// them (often black) and a half-transparent edge its full colour.
QImage OpaquePicture(const QImage& picture) {
  if (!picture.hasAlphaChannel()) return picture.convertToFormat(QImage::Format_RGB32);
  QImage flat(picture.size(), QImage::Format_RGB32);
  flat.fill(Qt::white);
  QPainter painter(&flat);
  painter.drawImage(0, 0, picture);
  painter.end();
  return flat;
}

// Puts the picture into the window's drawing surface at its size and commits it.
void PasteIntoPictureBox(frmPic& window, const QImage& picture) {
  PictureBox& box = *window.Picture1;
  box.SetAutoSize(true);
  box.SetPicture(QImage());
  box.SetDrawingSize(picture.width(), picture.height());
  PaintImageOnPictureBox(box, OpaquePicture(picture), 0, 0);
  CommitPictureBoxImage(box);
}

}  // namespace

void coor(frmPic* window) {
  if (!window) return;
  RunGuarded([&] { PasteIntoPictureBox(*window, platform::ClipboardPicture()); });
  RunGuarded([&] { window->PicSet(); });
  window->Pic().Pictype = kQuadPicture;
  window->Pic().Source = core::ResolveText(kPastedPicture);
  window->Pic().lon1 = window->Pic().lat1 = window->Pic().lon2 = window->Pic().lat2 = 0;
  window->Pic().lon3 = window->Pic().lat3 = window->Pic().lon4 = window->Pic().lat4 = 0;
  if (!platform::ClipboardHasText()) return;
  const ClipboardFrame f = ParsePictureClipboardText(platform::ClipboardText());
  window->Pic().lon1 = f.corners[0], window->Pic().lat1 = f.corners[1], window->Pic().lon2 = f.corners[2],
  window->Pic().lat2 = f.corners[3];
  window->Pic().lon3 = f.corners[4], window->Pic().lat3 = f.corners[5], window->Pic().lon4 = f.corners[6],
  window->Pic().lat4 = f.corners[7];
  window->Pic().Pictype = f.Pictype;
  window->Pic().Source = f.Source;
}

void mnuEditCopy_Click(QWidget* active) {
  RunGuarded([] { platform::ClearClipboard(); });
  if (frmPic* p = AsPicture(active)) {
    RunGuarded([&] {
      ClipboardFrame f;
      int32_t x = 0, y = 0, w = 0, h = 0;
      const bool selected = p->Shape2 && !p->Shape2->isHidden();
      if (selected) {
        p->Shape2->hide();
        if (p->Line3) p->Line3->hide();
        if (p->Line5) p->Line5->hide();
      }
      // A selection drawn as a line holds no pixels: the whole picture is
      // copied then, so it goes with the picture's own frame.
      if (selected && p->Shape2->width() > 0 && p->Shape2->height() > 0) {
        const QRect r = p->Shape2->geometry();
        x = r.x(), y = r.y(), w = r.width(), h = r.height();
        // The corners of the rectangle's corner pixels, its last column and row included.
        const geodesy::PictureFrame frame = FrameOf(*p);
        const float px[4] = {float(x), float(x + w - 1), float(x + w - 1), float(x)};
        const float py[4] = {float(y), float(y), float(y + h - 1), float(y + h - 1)};
        if (p->Pic().Pictype != kPlainPicture)
          for (int i = 0; i < 4; ++i)
            geodesy::ConvertPixelToGeo(frame, px[i], py[i], f.corners[size_t(2 * i)], f.corners[size_t(2 * i + 1)]);
        f.Pictype = kQuadPicture;
        f.Source = core::ResolveText(kSelection);
      } else {
        f.corners = {p->Pic().lon1, p->Pic().lat1, p->Pic().lon2, p->Pic().lat2,
                     p->Pic().lon3, p->Pic().lat3, p->Pic().lon4, p->Pic().lat4};
        f.Pictype = p->Pic().Pictype;
        f.Source = p->Pic().Source;
      }
      const QImage& all = p->Picture1->Image();
      const QImage region = w > 0 && h > 0 ? all.copy(x, y, w, h) : all;
      platform::SetClipboardPicture(region, BuildPictureClipboardText(f));
    });
  }
  core::JobState() = 0;
}

void mnuEditPaste_Click(QWidget* active) {
  if (!platform::ClipboardHasPicture()) return;
  frmPic* p = AsPicture(active);
  if (!p) return;
  // The world map is the program's own picture, known by its title: pasted
  // into, it kept the title, so the world-map command brought the pasted
  // picture forward as the world map and the exit never offered it for
  // saving. A paste there goes into a new picture window, as paste as new
  // picture does, and the world map stays as it is.
  if (IsWorldMap(p->Pic())) {
    mnuEditPasteNew_Click();
    return;
  }
  if (PastablePicture().isNull()) return;
  RunGuarded([&] {
    ClearOverlays();
    // The selection marked a part of the image the paste replaces: it goes,
    // as a drawing takes it away, so a copy or zoom after the paste cannot
    // reach past the pasted image's edges.
    for (QFrame* f : {p->Shape2, p->Line3, p->Line5})
      if (f) f->hide();
    coor(p);
    p->DimSig(0, 0, 0);
  });
  // Its image and frame are now the pasted ones: closing the project offers
  // to save them, as it does a kept drawing.
  p->Pic().PicIsNew = true;
  RunGuarded([&] {
    LayoutPictureWindow(p);
    p->Picture1->SetAutoSize(false);
  });
}

void mnuEditPasteNew_Click() {
  if (!platform::ClipboardHasPicture()) return;
  if (PastablePicture().isNull()) return;
  frmPic* p = OpenPictureFile(QString(), kQuadPicture);
  if (!p) return;
  RunGuarded([&] {
    coor(p);
    p->DimSig(0, 0, 0);
  });
  RunGuarded([&] {
    LayoutPictureWindow(p);
    p->Picture1->SetAutoSize(false);
  });
}

void mnuCorners_Click(QWidget* active) {
  frmPic* p = AsPicture(active);
  Pictures().SetCurrent(PictureOfWindow(p));
  if (!IsMapPicture(p)) return;
  ClearOverlays();
  core::JobState() = 1;
  QPointer<frmPic> guard(p);
  RunGuarded([&] {
    PictureBox& box = *p->Picture1;
    box.SetForeColor(0);
    // The small font of texts over pictures; a name the system lacks falls back to its default.
    QFont font(core::TextState().SmallFontName);
    font.setPointSize(core::TextState().SmallFontSize > 0 ? core::TextState().SmallFontSize : 7);
    font.setBold(false);
    font.setItalic(false);
    const QFontMetrics metrics(font);
    const float lats[4] = {p->Pic().lat1, p->Pic().lat2, p->Pic().lat3, p->Pic().lat4};
    const float lons[4] = {p->Pic().lon1, p->Pic().lon2, p->Pic().lon3, p->Pic().lon4};
    const QString degree = core::TextState().DegreeSign;
    for (int c = 0; c < 4; ++c) {
      const auto lines = CornerLabelLines(lats[c], lons[c], degree);
      int32_t w = 0;
      double hSum = 0;
      for (const QString& line : lines) {
        w = std::max<int32_t>(w, metrics.horizontalAdvance(line));
        hSum += metrics.height();
      }
      const int32_t h = core::RoundHalfEven(hSum);
      const BoxPlace place = CornerBoxPlace(Corner(c), w, h, box.ScaleWidth(), box.ScaleHeight());
      auto painter = box.Painter();
      painter->setFont(font);
      painter->fillRect(QRectF(place.x0, place.y0 + h / 2.0, w, h / 2.0), QColor(250, 255, 200));
      painter->fillRect(QRectF(place.x0, place.y0, w, h / 2.0), QColor(200, 255, 220));
      painter->setPen(Qt::black);
      int32_t y = place.y0;
      for (const QString& line : lines) {
        const int32_t x = CornerLineX(place.x0, w, metrics.horizontalAdvance(line));
        painter->drawText(x, y + metrics.ascent(), line);
        y += metrics.height();
      }
    }
  });
  if (guard) RunGuarded([&] { AskKeepOverlay(guard->Picture1, core::ResolveText(kCornerCoordinates)); });
  core::JobState() = 0;
}

QString& ProposedPictureExtension() {
  static QString extension;
  return extension;
}

namespace {
// Set by the save dialog of SavePicMain, taken by the SavePicGo after it.
bool& PictureTypeProposed() {
  static bool proposed = false;
  return proposed;
}
}  // namespace

QString& LastPictureFolder() {
  static QString folder;
  return folder;
}

QString SavePicMain(QWidget* /*window*/, const QString& proposedName) {
  const SavePictureProposal p = ProposePictureSave(proposedName, LastPictureFolder(), core::ResolveText(kPictureFilePrefix),
                                                   core::ResolveText(kPicturePrefix));
  ProposedPictureExtension() = p.extension;
  std::vector<std::pair<QString, QString>> types;
  for (const FileType& t : p.types) types.push_back({t.description, t.pattern});
  const QString chosen = core::PickSaveFile(MainWindow(), p.name, types, core::ResolveText(kSavePictureTitle), p.extension);
  // Only a name chosen is saved next: a cancelled dialog proposes nothing to
  // a later save that asks no name.
  PictureTypeProposed() = !chosen.isEmpty();
  const QString folder = core::GetFolderPart(chosen);
  if (!folder.isEmpty()) LastPictureFolder() = folder;
  return chosen;
}

namespace {

// A picture window as its save takes it. The save lets events through (the
// palette's optimisation) and the user may close the window then: the
// picture is held, so the save writes it whole, and the window's own acts
// are done only while it is open.
class SavedPictureWindow : public PictureWindow {
 public:
  explicit SavedPictureWindow(frmPic& window) : window_(&window), picture_(Pictures().Hold(&window.Pic())) {}
  PictureRecord& Picture() override { return picture_ ? *picture_ : window_->Picture(); }
  bool IsWorldMap() const override { return window_ && window_->IsWorldMap(); }
  void PicLoad(const QString& file) override {
    if (window_) window_->PicLoad(file);
  }
  void PicSet() override {
    if (window_) window_->PicSet();
  }
  Dib CopyBoxImage() override { return window_ ? window_->CopyBoxImage() : Dib(); }
  int32_t PictureWidth() const override { return window_ ? window_->PictureWidth() : 0; }
  int32_t PictureHeight() const override { return window_ ? window_->PictureHeight() : 0; }
  void SetCaption(const QString& caption) override {
    if (window_) window_->SetCaption(caption);
  }
  void Layout() override {
    if (window_) window_->Layout();
  }
  void Centre() override {
    if (window_) window_->Centre();
  }
  void ShowPicture(bool hidden) override {
    if (window_) window_->ShowPicture(hidden);
  }

 private:
  QPointer<frmPic> window_;
  std::shared_ptr<pictures::Picture> picture_;
};

}  // namespace

bool SavePicGo(QWidget* window, const QString& fileName) {
  if (fileName.isEmpty()) return false;
  frmPic* p = AsPicture(window);
  if (!p) return false;
  bool written = false;
  RunGuarded([&] {
    SavedPictureWindow saved(*p);
    written = SavePicture(PictureWindowDesk(), saved, fileName, false);
  });
  // The default type is offered only for a type the user just chose in the
  // save dialog: a picture saved over its own file from the save-files list
  // chose no type, and asking there made one save raise a second question
  // for the same file.
  const bool proposed = PictureTypeProposed();
  PictureTypeProposed() = false;
  // Nor is it offered after a save that failed: the failure was just told,
  // and a Yes made a type the default that nothing was saved in.
  if (!proposed || !written) return written;
  const QString chosen = ChosenPictureExtension(fileName);
  if (chosen.isEmpty()) return written;
  if (chosen == ProposedPictureExtension()) return written;
  if (chosen == terrain::TerrainChoiceSetting("PicExt").toLower()) return written;
  const QString question = core::ResolveText(kDefaultTypeQuestion) + QLatin1Char(' ') + chosen.toUpper() +
                           QLatin1Char(' ') + QChar(0xA0) + core::ResolveText(kDefaultTypeQuestionEnd);
  if (core::ShowMessage(question, core::vbYesNo) == core::vbYes)
    terrain::SaveTerrainChoiceSetting("PicExt", chosen);
  return written;
}

void mnuFileSavePic_Click(QWidget* active) {
  QPointer<frmPic> p = AsPicture(active);
  if (!p) return;
  RunGuarded([&] {
    const QString before = p->Pic().filename;
    const QString path = SavePicMain(p, before);
    if (path.isEmpty()) return;
    SavePicGo(p, path);
    // The project lists its pictures by name: one saved under a new name
    // changes the project, which exit and opening another project then offer
    // to save (as the save-files list marks it).
    if (p && p->Pic().filename != before && !IsWorldMap(p->Pic())) PicturePorts().PictureSavedUnderNewName();
    // The window may have been closed while the save let events through.
    if (p) LayoutPictureWindow(p);
  });
}

void mnuFileNewPic_Click(QWidget* active) {
  MapDrawingState().NewPictureMode = true;
  {
    frmPicPro dialog(MainWindow(), active);
    dialog.exec();
  }
  MapDrawingState().NewPictureMode = false;
  if (core::JobState() <= 0) return;
  // A new map picture, made by the map function in the program's set.
  MapDrawingState().NewPictureMode = true;
  RunGuarded([&] { DrawMapPicture(nullptr); });
  core::ProgramSettings().KeepChoice = 0;
}

void mnuFileOpenPic_Click() {
  const QString path = core::PickOpenFile(MainWindow(), QString(), core::ResolveText(kOpenPictureTypes),
                                          QString::fromLatin1(kOpenPicturePattern), core::ResolveText(kOpenPictureTitle),
                                          QStringLiteral("bmp"));
  if (!path.isEmpty()) OpenPictureFile(path, kQuadPicture);
}

void mnuObjects_Click(QWidget* active, int i) {
  frmPic* p = AsPicture(active);
  bool ok = false;
  RunGuarded([&] {
    ok = p && p->Caption() != core::TextState().WorldMapName && IsMapPicture(p);
  });
  if (!ok) return;
  // City labels alone with no cities.dat beside the program would draw
  // nothing and then ask whether to keep it: said in one line instead.
  const QString cities = QDir(core::ProgramFolder()).filePath(QStringLiteral("cities.dat"));
  if (i == 4 && !core::FileExists(cities)) {
    core::ShowMessage(QDir::toNativeSeparators(cities) + QLatin1Char(' ') + QChar(0xA0) +
                          core::ResolveText(QString::fromLatin1(kFileNotFound)),
                      core::vbExclamation);
    return;
  }
  Pictures().SetCurrent(PictureOfWindow(p));
  const PictureWindowServicesRecord& services = PictureWindowServices();
  // Guarded before the job starts: its start lets events through, and the
  // window closed then is freed.
  QPointer<frmPic> guard(p);
  core::JobControlSink sink;
  sink.Begin(1);
  {
    // The patterns look in the same object folders: each is listed once.
    core::FolderListingScope listings;
    for (int d = 0; d <= 9; ++d) {
      if ((i == 1 || i == 5) && services.DrawVectorObjects)
        RunGuarded([&] { services.DrawVectorObjects(QStringLiteral("F%1*.plt").arg(d), true, 0, sink); });
      if ((i == 2 || i == 5) && services.DrawVectorObjects)
        RunGuarded([&] { services.DrawVectorObjects(QStringLiteral("L%1*.plt").arg(d), false, 0, sink); });
    }
    if (i == 3 || i == 5) {
      sink.SetMaximum(100);
      sink.ShowProgress(99);
      if (services.DrawVectorObjects)
        RunGuarded([&] { services.DrawVectorObjects(QStringLiteral("*.dat"), false, 0, sink); });
    }
  }
  if (i == 4 || i == 5) {
    sink.SetMaximum(100);
    sink.ShowProgress(99);
    if (services.DrawLabelFile) RunGuarded([&] { services.DrawLabelFile(QStringLiteral("cities.dat"), 0, sink); });
  }
  if (guard) RunGuarded([&] { AskKeepOverlay(guard->Picture1, core::ResolveText(kObjects)); });
  sink.End();
}

void mnuLegend_Click(QWidget* active) {
  frmPic* p = AsPicture(active);
  ColorScaleRecord& scales = ColorScales();
  if (!p || scales.LastLegendKind <= 0 || !IsMapPicture(p)) return;
  scales.LegendKind = int16_t(scales.LastLegendKind - 1);
  Pictures().SetCurrent(&p->Pic());
  const auto& draw = PictureWindowServices().DrawLegend;
  if (draw) RunGuarded([&] { draw(); });
  core::JobState() = 1;
  QPointer<frmPic> guard(p);
  if (guard) RunGuarded([&] { AskKeepOverlay(guard->Picture1, core::ResolveText(kLegend)); });
  core::JobState() = 0;
}

void mnuFitpic_Click(QWidget* active) {
  frmPic* p = AsPicture(active);
  if (!p) return;
  const double s = FitPictureScale(p->width(), p->height(), p->Picture1->ScaleWidth(), p->Picture1->ScaleHeight());
  RunGuarded([&] { PicturePorts().RotatePicture(0, s); });
}

void RegisterPictureCommands(core::Shell& shell) {
  // Pictures painted with no window follow the windows' text rule.
  SetPictureTextRule();
  core::Shell* s = &shell;
  auto active = [s]() -> QWidget* { return s->ActiveChild(); };
  shell.RegisterCommand(QStringLiteral("mnuEditCopy"), [active](int) { mnuEditCopy_Click(active()); });
  shell.RegisterCommand(QStringLiteral("mnuEditPaste"), [active](int) { mnuEditPaste_Click(active()); });
  shell.RegisterCommand(QStringLiteral("mnuEditPasteNew"), [](int) { mnuEditPasteNew_Click(); });
  shell.RegisterCommand(QStringLiteral("mnuCorners"), [active](int) { mnuCorners_Click(active()); });
  shell.RegisterCommand(QStringLiteral("mnuFileSavePic"), [active](int) { mnuFileSavePic_Click(active()); });
  shell.RegisterCommand(QStringLiteral("mnuFileNewPic"), [active](int) { mnuFileNewPic_Click(active()); });
  shell.RegisterCommand(QStringLiteral("mnuFileOpenPic"), [](int) { mnuFileOpenPic_Click(); });
  shell.RegisterCommand(QStringLiteral("mnuObjects"), [active](int index) { mnuObjects_Click(active(), index); });
  shell.RegisterCommand(QStringLiteral("mnuLegend"), [active](int) { mnuLegend_Click(active()); });
  shell.RegisterCommand(QStringLiteral("mnuFitpic"), [active](int) { mnuFitpic_Click(active()); });
}

}  // namespace pictures
