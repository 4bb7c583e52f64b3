#include "overlays/ui/frmObject.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "core/guard.h"
#include "core/jobs.h"
#include "core/jobsink.h"
#include "core/messages.h"
#include "core/usernumberform.h"
#include "core/paths.h"
#include "core/programsettings.h"
#include "core/singletext.h"
#include "core/tempfiles.h"
#include "core/texts.h"
#include "core/ui/dialogs.h"
#include "core/ui/inputs.h"
#include "core/ui/keypreview.h"
#include "core/ui/shell.h"
#include "core/ui/translate.h"
#include "core/ui/windowplace.h"
#include "network/unitdrawing.h"
#include "overlays/annotation.h"
#include "overlays/objectsfile.h"
#include "overlays/ports.h"
#include "overlays/vectorobjects.h"
#include "pictures/overlaywindow.h"
#include "pictures/pictureoverlay.h"
#include "route/trackfile.h"
#include "terrain/formats/directreaders.h"

namespace overlays {
namespace {
// Stored texts of the window.
const char kCaption[] = "064806CC0631062706CC063406AF06310020063406CC";  // object editor
const char kFile[] = "00200641062706CC0644";                             // file
const char kNew[] = "0020062C062F06CC062F";                              // new
const char kLines[] = "0020062E063706480637";                            // lines
const char kLabel[] = "002006280631068606330628";                        // label
const char kLoad[] = "06280627063106AF06300627063106CC";                 // load
const char kSave[] = "00200630062E06CC06310647";                         // save
const char kExit[] = "0020062E06310648062C";                             // exit
const char kDraw[] = "062A0631063306CC0645";                             // draw
const char kLabelsFrame[] = "06280631068606330628002006470627";          // labels
const char kLinesFrame[] = "062E063706480637";                           // lines
const char kColour[] = "064606AF";                                       // colour
const char kBoxColour[] = "0631064606AF00200632064506CC06460647";        // background colour
const char kWidth[] = "063906310636";                                    // width
const char kTransparent[] = "0634064106270641";                          // transparent
const char kShowStops[] =
    "06460645062706CC06340020062A06480642064106AF062706470647062706CC0020062806CC06460020063106270647";  // show stops along the way
const char kLatitude[] = "0639063106360020062C063A06310627064106CC062706CC06CC";   // latitude
const char kLongitude[] = "0637064806440020062C063A06310627064106CC062706CC06CC";  // longitude
const char kText[] = "0645062A0646";                                              // text
const char kContinuation[] = "062F06460628062706440647";                          // continuation
const char kAltitude[] = "06270631062A064106270639";                              // altitude
const char kPosition[] = "064506480642063906CC062A";                              // position
const char kStartAdding[] = "0634063106480639002006280647002006270636062706410647002006A90631062F0646";  // start adding
const char kStopAdding[] = "062A064806420641002006270636062706410647002006A90631062F0646";              // stop adding
const char kStartSegment[] = "0634063106480639002006450631062D06440647002006280639062F06CC";          // start next segment
const char kFindSegment[] =
    "067E06CC062F0627002006A90631062F0646002006450631062D06440647002006280639062F06CC";  // find next segment
const char kDelete[] = "062D06300641002006A90631062F0646";                             // delete
const char kEntries[] = "0020064806310648062F06CC002006470627";                         // entries
const char kLoadFilter[] =
    "0641062706CC06440020063406CC0621002000280050004C005400200044004100540020004B004D004C0029";  // object file (PLT DAT KML)
const char kLoadTitle[] = "06280627063106AF06300627063106CC00200641062706CC064400200627063406CC06270621";  // load object files
const char kLabelFilter[] = "0641062706CC0644002006280631068606330628002006470627002000280044004100540029";  // label file (DAT)
const char kLineFilter[] = "0641062706CC06440020062E0637002000280050004C00540029";  // line file (PLT)
const char kSaveTitle[] = "0630062E06CC0631064700200641062706CC06440020063406CC";  // save object file
const char kCloseQuestion[] = "06280633062A06460020064806CC0631062706CC063406AF06310020063406CC";  // close the object editor
const char kImportFilter[] =
    "0641062706CC064400200647062F06410020062F063100200645062A0646002000280054005800540029";  // target file in text (TXT)
const char kImportTitle[] = "064106310627062E06480627064606CC00200641062706CC06440020063406CC";  // load object file

QString Stored(const char* hex) { return QStringLiteral("$!") + QLatin1String(hex); }
QString Text(const char* hex) { return core::ResolveText(QLatin1String(hex)); }

QPointer<frmObject> g_editor;

// The terrain height of a KML point (the elevation layers read directly).
bool TerrainHeight(double latitude, double longitude, float& elevation) {
  return terrain::GetDirectElevation(latitude, longitude, elevation) >= 0;
}

}  // namespace

int ObjectLinesModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(editor_.lines.size());
}

QVariant ObjectLinesModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= editor_.lines.size()) return QVariant();
  // A file line reads left to right, field after field, also in the
  // right-to-left window: it is a left-to-right isolate, and a left-to-right
  // mark before each comma ends a right-to-left label text there, so that
  // the numbers after it stay in their place; the text's own words keep
  // their right-to-left order.
  QString shown = editor_.lines[index.row()];
  shown.replace(QLatin1Char(','), QStringLiteral("\u200E,"));
  return QChar(0x2066) + shown + QChar(0x2069);
}

void ObjectLinesModel::Reset() {
  beginResetModel();
  endResetModel();
}

void ObjectLinesModel::LineChanged(int row) { Q_EMIT dataChanged(index(row), index(row)); }

frmObject::frmObject(QWidget* owner) : QWidget(owner, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("frmObject"));
  core::RegisterToolWindow(this, core::ToolWindow::ObjectEditor);
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(Stored(kCaption));
  auto* menuBar = new QMenuBar(this);
  QMenu* file = menuBar->addMenu(Stored(kFile));
  file->setObjectName(QStringLiteral("mnuFile"));
  QMenu* fresh = file->addMenu(Stored(kNew));
  fresh->setObjectName(QStringLiteral("mnuNew"));
  auto action = [&](QMenu* menu, const char* name, const char* text) {
    QAction* a = menu ? menu->addAction(Stored(text)) : menuBar->addAction(Stored(text));
    a->setObjectName(QLatin1String(name));
    return a;
  };
  mnuLine = action(fresh, "mnuLine", kLines);
  mnuLabel = action(fresh, "mnuLabel", kLabel);
  mnuLoad = action(file, "mnuLoad", kLoad);
  mnuSave = action(file, "mnuSave", kSave);
  mnuExit = action(file, "mnuExit", kExit);
  mnuDraw = action(nullptr, "mnuDraw", kDraw);

  auto named = [](QWidget* w, const QString& name) {
    w->setObjectName(name);
    return w;
  };
  Label1 = static_cast<QLabel*>(named(new QLabel(this), QStringLiteral("Label1")));
  Label1->setStyleSheet(QStringLiteral("color: green"));
  Label1->setTextFormat(Qt::PlainText);  // it names the edited file
  // The name is fitted to the list's width (FileLabelText): at its own
  // width a long name made the window wider than the screen.
  Label1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  List1 = static_cast<QListView*>(named(new QListView(this), QStringLiteral("List1")));
  List1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  List1->setUniformItemSizes(true);
  List1->setMinimumSize(260, 320);
  model_ = new ObjectLinesModel(editor_, this);
  List1->setModel(model_);

  Frame1 = static_cast<QGroupBox*>(named(new QGroupBox(this), QStringLiteral("Frame1")));
  auto* panel = new QGridLayout(Frame1);
  auto swatch = [&](const QString& name) {
    auto* f = static_cast<QFrame*>(named(new QFrame(Frame1), name));
    f->setFrameShape(QFrame::Box);
    f->setFixedSize(24, 18);
    f->setAutoFillBackground(true);
    return f;
  };
  auto button = [&](const QString& name, const char* text) {
    return static_cast<QPushButton*>(named(new QPushButton(Stored(text), Frame1), name));
  };
  Command1 = button(QStringLiteral("Command1"), kColour);
  Shape1 = swatch(QStringLiteral("Shape1"));
  Command2 = button(QStringLiteral("Command2"), kBoxColour);
  Shape2 = swatch(QStringLiteral("Shape2"));
  SetSwatch(Shape2, color2_);
  Label4 = static_cast<QLabel*>(named(new QLabel(Stored(kWidth), Frame1), QStringLiteral("Label4")));
  Text2 = static_cast<QLineEdit*>(named(new QLineEdit(Frame1), QStringLiteral("Text2")));
  Check1 = static_cast<QCheckBox*>(named(new QCheckBox(Stored(kTransparent), Frame1), QStringLiteral("Check1")));
  Check2 = static_cast<QCheckBox*>(named(new QCheckBox(Stored(kShowStops), Frame1), QStringLiteral("Check2")));
  Check2->setChecked(true);
  const char* captions[4] = {kLatitude, kLongitude, kText, kAltitude};
  for (int i = 0; i < 4; ++i) {
    Label2[size_t(i)] = static_cast<QLabel*>(named(new QLabel(Stored(captions[i]), Frame1), QStringLiteral("Label2_%1").arg(i)));
    Text1[size_t(i)] = static_cast<QLineEdit*>(named(new QLineEdit(Frame1), QStringLiteral("Text1_%1").arg(i)));
  }
  Frame2 = static_cast<QGroupBox*>(named(new QGroupBox(Stored(kPosition), Frame1), QStringLiteral("Frame2")));
  // The buttons stand for the places where they are seen: their grid keeps
  // left on the left in the right-to-left window, which would otherwise
  // mirror the columns and put "above left" on the right.
  auto* placeGrid = new QWidget(Frame2);
  placeGrid->setLayoutDirection(Qt::LeftToRight);
  (new QVBoxLayout(Frame2))->addWidget(placeGrid);
  auto* places = new QGridLayout(placeGrid);
  places->setContentsMargins(0, 0, 0, 0);
  auto* placeGroup = new QButtonGroup(this);
  // Laid out as the places of the text: upper left, upper right, centre, lower left, lower right.
  const int row[5] = {2, 0, 0, 2, 1}, column[5] = {2, 2, 0, 0, 1};
  for (int i = 0; i < 5; ++i) {
    Option1[size_t(i)] = static_cast<QRadioButton*>(named(new QRadioButton(placeGrid), QStringLiteral("Option1_%1").arg(i)));
    placeGroup->addButton(Option1[size_t(i)], i);
    places->addWidget(Option1[size_t(i)], row[i], column[i]);
  }
  Command3 = button(QStringLiteral("Command3"), kStartAdding);
  Command6 = button(QStringLiteral("Command6"), kStartSegment);
  Command5 = button(QStringLiteral("Command5"), kFindSegment);
  Command4 = button(QStringLiteral("Command4"), kDelete);
  int r = 0;
  panel->addWidget(Command1, r, 0);
  panel->addWidget(Shape1, r++, 1);
  panel->addWidget(Command2, r, 0);
  panel->addWidget(Shape2, r++, 1);
  panel->addWidget(Label4, r, 0);
  panel->addWidget(Text2, r++, 1);
  panel->addWidget(Check1, r++, 0, 1, 2);
  for (int i = 0; i < 4; ++i) {
    panel->addWidget(Label2[size_t(i)], r, 0);
    panel->addWidget(Text1[size_t(i)], r++, 1);
  }
  panel->addWidget(Frame2, r++, 0, 1, 2);
  panel->addWidget(Check2, r++, 0, 1, 2);
  for (QPushButton* b : {Command3, Command6, Command5, Command4}) panel->addWidget(b, r++, 0, 1, 2);
  panel->setRowStretch(r, 1);

  auto* left = new QVBoxLayout;
  left->addWidget(Label1);
  left->addWidget(List1, 1);
  auto* body = new QHBoxLayout(this);
  body->setMenuBar(menuBar);
  body->addLayout(left, 1);
  body->addWidget(Frame1);

  connect(mnuLine, &QAction::triggered, this, &frmObject::mnuLine_Click);
  connect(mnuLabel, &QAction::triggered, this, &frmObject::mnuLabel_Click);
  connect(mnuLoad, &QAction::triggered, this, &frmObject::mnuLoad_Click);
  connect(mnuSave, &QAction::triggered, this, &frmObject::mnuSave_Click);
  connect(mnuExit, &QAction::triggered, this, &QWidget::close);
  connect(mnuDraw, &QAction::triggered, this, &frmObject::mnuDraw_Click);
  // A click changes the focus and the selection: one selection display for both.
  auto listClicked = [this] {
    if (Updating || clickPending_) return;
    clickPending_ = true;
    QTimer::singleShot(0, this, [this] {
      clickPending_ = false;
      List1_Click();
    });
  };
  connect(List1->selectionModel(), &QItemSelectionModel::selectionChanged, this, listClicked);
  connect(List1->selectionModel(), &QItemSelectionModel::currentChanged, this, listClicked);
  for (int i = 0; i < 4; ++i)
    connect(Text1[size_t(i)], &QLineEdit::textChanged, this, [this, i] { Text1_Change(i); });
  connect(Text2, &QLineEdit::textChanged, this, &frmObject::Text2_Change);
  connect(placeGroup, &QButtonGroup::idClicked, this, &frmObject::Option1_Click);
  connect(Check1, &QCheckBox::clicked, this, &frmObject::Check1_Click);
  connect(Command1, &QPushButton::clicked, this, &frmObject::Command1_Click);
  connect(Command2, &QPushButton::clicked, this, &frmObject::Command2_Click);
  connect(Command3, &QPushButton::clicked, this, &frmObject::Command3_Click);
  connect(Command4, &QPushButton::clicked, this, &frmObject::Command4_Click);
  connect(Command5, &QPushButton::clicked, this, &frmObject::Command5_Click);
  connect(Command6, &QPushButton::clicked, this, &frmObject::Command6_Click);

  // Form_Load.
  core::TranslateForm(this);
  editor_.EditedFile = ObjectEditor::StartFolder(core::ProgramSettings().ObjectDrive, core::ProgramFolder());
  mnuSave->setEnabled(false);
  updatefile();
  g_editor = this;
}

frmObject::~frmObject() = default;

frmObject* frmObject::Instance() { return g_editor.data(); }

void frmObject::SetSwatch(QFrame* swatch, int32_t color) {
  QPalette p = swatch->palette();
  p.setColor(QPalette::Window, core::FromRgbValue(uint32_t(color)));
  swatch->setPalette(p);
}

void frmObject::ApplySelection() {
  const bool was = Updating;
  Updating = true;
  QItemSelection selection;
  for (int32_t i = 0; i < editor_.lines.size(); ++i) {
    if (size_t(i) >= editor_.selected.size() || !editor_.selected[size_t(i)]) continue;
    int32_t j = i;
    while (size_t(j + 1) < editor_.selected.size() && editor_.selected[size_t(j + 1)]) ++j;
    selection.select(model_->index(i), model_->index(j));
    i = j;
  }
  QItemSelectionModel* s = List1->selectionModel();
  s->select(selection, QItemSelectionModel::ClearAndSelect);
  if (editor_.focus >= 0 && editor_.focus < editor_.lines.size()) {
    s->setCurrentIndex(model_->index(editor_.focus), QItemSelectionModel::NoUpdate);
    List1->scrollTo(model_->index(editor_.focus));
  } else {
    s->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
  }
  Updating = was;
}

void frmObject::SyncSelection() {
  editor_.selected.assign(size_t(editor_.lines.size()), false);
  for (const QItemSelectionRange& range : List1->selectionModel()->selection())
    for (int i = range.top(); i <= range.bottom(); ++i)
      if (size_t(i) < editor_.selected.size()) editor_.selected[size_t(i)] = true;
  const QModelIndex current = List1->selectionModel()->currentIndex();
  editor_.focus = current.isValid() ? current.row() : -1;
}

void frmObject::ShowList() {
  model_->Reset();
  ApplySelection();
  updatelist();
}

QString frmObject::FileLabelText() const {
  const ObjectFileDisplay d = editor_.FileDisplay();
  // A name wider than the list is cut in its middle, its start and its
  // extension kept; before the window is laid out the list has its least width.
  const int width = std::max(Label1->width(), List1->minimumWidth());
  const QString name = Label1->fontMetrics().elidedText(d.fileName, Qt::ElideMiddle, width);
  return name + QStringLiteral("\r\n") + QString::number(d.entryCount) + Text(kEntries);
}

void frmObject::ShowFileLabel() {
  Label1->setText(FileLabelText());
  // As plain text: a name that looks like markup is shown as it is spelt.
  Label1->setToolTip(Qt::convertFromPlainText(editor_.FileDisplay().fileName, Qt::WhiteSpaceNoWrap));
}

void frmObject::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ShowFileLabel();
}

void frmObject::updatefile() {
  Updating = true;
  const ObjectFileDisplay d = editor_.FileDisplay();
  if (d.labelMode) {
    Text2->hide();
    Label4->hide();
    Label2[2]->setText(Text(kText));
  } else {
    color1_ = d.lineColor;
    SetSwatch(Shape1, color1_);
    Shape2->hide();
    Command2->hide();
    Text2->setText(d.lineWidth);
    Text2->selectAll();
    Text2->show();
    Label4->show();
    Label2[2]->setText(Text(kContinuation));
    Label2[3]->setText(Text(kAltitude) + (d.metric ? QStringLiteral("(m)") : QStringLiteral("(')")));
  }
  Frame2->hide();
  Label2[3]->hide();
  Text1[3]->hide();
  ShowFileLabel();
  mnuSave->setEnabled(editor_.saveEnabled);
  Updating = false;
  updatelist();
}

void frmObject::updatelist() {
  Updating = true;
  const ObjectSelectionDisplay d = editor_.SelectionDisplay();
  if (d.labelMode) {
    Frame1->setTitle(Text(kLabelsFrame));
    Label4->hide();
    Text2->hide();
    Check2->hide();
  } else {
    Frame1->setTitle(Text(kLinesFrame));
    Command1->show();
    Shape1->show();
    Label4->show();
    Text2->show();
    Check1->hide();
    Check2->show();
  }
  if (d.editing) {
    const int shown = d.labelMode ? 3 : 4;
    for (int i = 0; i < 4; ++i) {
      Label2[size_t(i)]->setVisible(i < shown);
      Text1[size_t(i)]->setVisible(i < shown);
    }
    // As many digits as bring the place back when the boxes are read: in 7 a
    // label east of 100 degrees moved by up to 5 m when its text was edited;
    // in the user's number form, as the boxes read them.
    Text1[0]->setText(core::UserFormOfPlainNumber(core::GeneralSingleText(d.latitude)));
    Text1[1]->setText(core::UserFormOfPlainNumber(core::GeneralSingleText(d.longitude)));
    Text1[2]->setText(d.text);
    Frame1->setTitle(Frame1->title() + QStringLiteral(" #") + QString::number(d.entryNumber));
    if (d.labelMode) {
      color1_ = d.textColor;
      SetSwatch(Shape1, color1_);
      if (!d.transparent) {
        color2_ = d.boxColor;
        SetSwatch(Shape2, color2_);
      }
      Check1->setChecked(d.transparent);
      Shape2->show();
      Check1->show();
      Command2->show();
      Option1[size_t(d.placement)]->setChecked(true);
      Command5->hide();
      Command6->hide();
      Frame2->show();
    } else {
      Text1[3]->setText(d.altitude);
      Command5->show();
      Command6->show();
      Frame2->hide();
    }
    Command1->show();
    Command3->show();
    Command4->show();
    Shape1->show();
    Updating = false;
    // Showing the place lets events through: this window may be closed and
    // freed by then.
    const QPointer<frmObject> alive(this);
    OverlayPorts().ShowCursorAt(d.longitude, d.latitude);
    if (!alive) return;
    Updating = true;
  } else {
    for (int i = 0; i < 4; ++i) {
      Label2[size_t(i)]->hide();
      Text1[size_t(i)]->hide();
    }
    for (QWidget* w : std::initializer_list<QWidget*>{Command2, Check1, Shape2, Shape1, Frame2}) w->hide();
    if (d.labelMode) Command1->hide();
    Command3->setVisible(d.showStartAdding);
    Command5->hide();
    Command6->hide();
  }
  Command4->setVisible(d.showDelete);
  Command3->setText(Text(d.adding ? kStopAdding : kStartAdding));
  Updating = false;
}

void frmObject::mnuLine_Click() {
  editor_.NewTrack(ObjectFolderOf(core::ProgramSettings().ObjectDrive, core::ProgramFolder()),
                   QDateTime::currentDateTime());
  model_->Reset();
  updatefile();
  pictures::ClearPictureOverlaysBesideJob();
}

void frmObject::mnuLabel_Click() {
  editor_.NewLabels(ObjectFolderOf(core::ProgramSettings().ObjectDrive, core::ProgramFolder()));
  model_->Reset();
  updatefile();
  pictures::ClearPictureOverlaysBesideJob();
}

void frmObject::mnuLoad_Click() {
  const QString path = core::PickOpenFile(this, editor_.EditedFile, Text(kLoadFilter),
                                          QStringLiteral("*.plt;*.dat;*.kml"), Text(kLoadTitle), QString());
  if (path.isEmpty()) return;
  QString error;
  Updating = true;
  const bool loaded = editor_.Load(path, TerrainHeight, &error);
  Updating = false;
  if (!loaded) {
    core::ShowMessage(error, core::vbCritical);
    return;
  }
  model_->Reset();
  ApplySelection();
  updatefile();
}

void frmObject::mnuSave_Click() {
  const bool labels = editor_.Mode() == 1;
  const QString ext = labels ? QStringLiteral("dat") : QStringLiteral("plt");
  // A new file is offered in the object folder; the program's own one under
  // the user's data location is made on its first use, so that the dialog
  // opens in it.
  core::MakeUserDataFolder(core::GetFolderPart(editor_.EditedFile));
  const QString path = core::PickSaveFile(this, editor_.EditedFile, Text(labels ? kLabelFilter : kLineFilter),
                                          QStringLiteral("*.") + ext, Text(kSaveTitle), ext);
  if (path.isEmpty()) return;
  QString error;
  if (!editor_.Save(path, &error)) {
    core::ShowMessage(error, core::vbCritical);
    return;
  }
  updatefile();
}

void frmObject::mnuDraw_Click() {
  if (core::JobState() > 0 || editor_.lines.isEmpty()) return;
  const QString temp = core::MakeTempFileName(editor_.Mode() == 1 ? QStringLiteral("dat") : QStringLiteral("plt"));
  // Taken before the job starts: its start lets events through, and the
  // editor closed then is freed.
  const auto encoded = editor_.Encoded();
  const int16_t fill = Check2->isChecked() ? int16_t(-1) : int16_t(0);
  core::JobControlSink sink;
  sink.Begin(1);
  // A temporary folder that cannot take the file (a full disk) is said,
  // naming the file, rather than drawing nothing without a word, and so is a
  // drawing that throws ("error drawing the objects:" and why); the job then
  // ends as a stop does and the text stands on the status line, where
  // "completed." stood.
  QString error;
  const auto threw = core::RunGuardedReason("object editor drawing", [&] {
    pictures::ClearPictureOverlays();
    const auto target = PaintOnActivePicture();
    if (!target) return;
    pictures::Pictures().SetCurrent(target->ShownPicture());
    if (!core::WriteFileAtomically(temp, encoded, &error)) {
      core::ShowMessage(error, core::vbCritical);
      return;
    }
    error.clear();
    DrawVectorObjects(target.get(), temp, 0, fill, sink);
    target->Show();
  });
  if (threw) {
    error = core::FailureText(core::ResolveText(kObjectsDrawFailed), QString::fromLocal8Bit(threw->c_str()));
    core::ShowMessage(error, core::vbExclamation);
  }
  core::EndJobSaying(sink, error);
  QFile::remove(temp);
}

void frmObject::List1_Click() {
  if (Updating) return;
  SyncSelection();
  updatelist();
}

void frmObject::SetLabel() {
  if (Updating || editor_.Mode() != 1) return;
  int16_t placement = 0;
  for (int i = 1; i <= 4; ++i)
    if (Option1[size_t(i)]->isChecked()) {
      placement = int16_t(i);
      break;
    }
  const float lat = float(core::ReadTextBoxInRange(-90, 90, Text1[0]));
  const float lon = float(core::ReadTextBoxInRange(-180, 180, Text1[1]));
  if (editor_.SetLabel(color1_, lat, lon, Text1[2]->text(), placement, Check1->isChecked(), color2_))
    model_->LineChanged(editor_.focus);
}

void frmObject::Text1_Change(int) {
  if (Updating) return;
  if (editor_.Mode() == 1) {
    SetLabel();
    return;
  }
  const float lat = float(core::ReadTextBoxInRange(-90, 90, Text1[0]));
  const float lon = float(core::ReadTextBoxInRange(-180, 180, Text1[1]));
  const double segment = core::ReadTextBoxInRange(0, 1, Text1[2]);
  // The altitude's limits, -777 m to 29999 m, in the track's own unit: in
  // feet they cut a flight's 35000 ft or a shore's -1400 ft whenever another
  // field of the point was edited.
  const double unit = editor_.Metric ? 1.0 : route::kFeetToMetres;
  const double altitude = core::ReadTextBoxInRange(-777 / unit, 29999 / unit, Text1[3]);
  if (editor_.SetLine(lat, lon, segment, altitude)) model_->LineChanged(editor_.focus);
}

void frmObject::Text2_Change() {
  if (Updating || editor_.Mode() != 0) return;
  editor_.SetWidth(int32_t(std::lround(core::ReadTextBoxInRange(1, 9, Text2))));
  model_->LineChanged(4);
}

void frmObject::Option1_Click(int) { SetLabel(); }
void frmObject::Check1_Click() { SetLabel(); }

void frmObject::Command1_Click() {
  color1_ = int32_t(core::PickColor(this, uint32_t(color1_)));
  SetSwatch(Shape1, color1_);
  if (Updating) return;
  if (editor_.Mode() == 1) {
    SetLabel();
  } else {
    editor_.SetLineColor(color1_);
    model_->LineChanged(4);
  }
}

void frmObject::Command2_Click() {
  color2_ = int32_t(core::PickColor(this, uint32_t(color2_)));
  SetSwatch(Shape2, color2_);
  Check1->setChecked(false);
  SetLabel();
}

void frmObject::Command3_Click() {
  ObjectEditorState().ObjectEditorAdding = !ObjectEditorState().ObjectEditorAdding;
  updatelist();
}

void frmObject::Command4_Click() {
  pictures::ClearPictureOverlaysBesideJob();
  SyncSelection();
  editor_.DeleteSelected();
  model_->Reset();
  updatefile();
}

void frmObject::Command5_Click() {
  SyncSelection();
  editor_.FindNextSegment();
  ApplySelection();
  updatelist();
}

void frmObject::Command6_Click() { editor_.wsns = true; }

void frmObject::closeEvent(QCloseEvent* event) {
  ObjectEditorState().ObjectEditorAdding = false;
  if (core::ShowMessage(Text(kCloseQuestion), core::vbYesNo | core::vbQuestion) != core::vbYes) {
    event->ignore();
    updatelist();
    if (!jobLocked_) core::JobState() = 0;
    return;
  }
  event->accept();
}

void frmObject::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void ShowObjectEditor(QWidget* owner) {
  frmObject* editor = frmObject::Instance();
  if (!editor) {
    editor = new frmObject(owner);
    editor->adjustSize();
    // Centred on the screen; on one smaller than the editor (1,366 x 768 at
    // a scale of 2 is 683 x 384) it opens within the work area as far as its
    // least size allows, its title bar at the area's top: centred, the title
    // bar lay above the screen's top.
    if (QScreen* screen = editor->screen())
      core::OpenWithinWorkArea(editor, editor->size(),
                               screen->availableGeometry().center() - editor->rect().center());
  }
  editor->show();
  editor->raise();
  editor->activateWindow();
}

void ImportObjectsFile(QWidget* owner) {
  const QString path =
      core::PickOpenFile(owner, QString(), Text(kImportFilter), QStringLiteral("*.txt"), Text(kImportTitle),
                         QStringLiteral("TXT"));
  if (path.isEmpty()) return;
  const auto picture = PaintOnActivePicture();
  core::JobControlSink sink;
  DrawObjectsFile(picture.get(), path, sink);
  if (picture) picture->Show();
}

bool frmObject::ReadList(pictures::WaypointEditorState& state, QStringList& lines, std::vector<bool>& selected) {
  frmObject* editor = Instance();
  if (!editor) return false;
  editor->SyncSelection();
  const ObjectEditor& m = editor->Model();
  state.LabelMode = m.Mode() == 1;
  state.NewSegment = m.wsns;
  state.Metric = m.Metric;
  state.HeaderLines = m.HeaderLines();
  lines = m.lines;
  selected = m.selected;
  return true;
}

void frmObject::WriteList(const pictures::WaypointEditorState& state, const QStringList& lines,
                          const std::vector<bool>& selected) {
  frmObject* editor = Instance();
  if (!editor) return;
  ObjectEditor& m = editor->Model();
  m.lines = lines;
  m.selected = selected;
  m.selected.resize(size_t(lines.size()), false);
  m.focus = -1;
  for (size_t i = 0; i < m.selected.size(); ++i)
    if (m.selected[i]) m.focus = int32_t(i);
  m.wsns = state.NewSegment;
  // The count above the list follows the points as they come.
  editor->ShowFileLabel();
  editor->ShowList();
}

bool frmObject::event(QEvent* event) {
  // The main window's keys do not run from this window.
  if (core::KeepOwnerKeysOut(event)) return true;
  return QWidget::event(event);
}

}  // namespace overlays
