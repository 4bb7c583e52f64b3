#pragma once
// The object editor window: a modeless tool window over the editor's model
// (overlays/objecteditor.h). The list is a view of the model's lines, so a
// track of a hundred thousand points is no hundred thousand widget items.
#include <QAbstractListModel>
#include <QWidget>

#include <array>

#include "overlays/objecteditor.h"
#include "pictures/waypoints.h"

class QAction;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QRadioButton;

namespace overlays {

// The editor's lines as a list model.
class ObjectLinesModel : public QAbstractListModel {
 public:
  explicit ObjectLinesModel(const ObjectEditor& editor, QObject* parent) : QAbstractListModel(parent), editor_(editor) {}
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  void Reset();
  void LineChanged(int row);

 private:
  const ObjectEditor& editor_;
};

class frmObject : public QWidget {
  Q_OBJECT
 public:
  explicit frmObject(QWidget* owner);
  ~frmObject() override;

  // The open editor, or null.
  static frmObject* Instance();
  ObjectEditor& Model() { return editor_; }

  // Menus.
  QAction* mnuLine = nullptr;
  QAction* mnuLabel = nullptr;
  QAction* mnuLoad = nullptr;
  QAction* mnuSave = nullptr;
  QAction* mnuExit = nullptr;
  QAction* mnuDraw = nullptr;
  // The edit panel.
  QGroupBox* Frame1 = nullptr;
  QPushButton* Command1 = nullptr;
  QFrame* Shape1 = nullptr;
  QPushButton* Command2 = nullptr;
  QFrame* Shape2 = nullptr;
  QLabel* Label4 = nullptr;
  QLineEdit* Text2 = nullptr;
  QCheckBox* Check1 = nullptr;
  QCheckBox* Check2 = nullptr;
  std::array<QLabel*, 4> Label2{};
  std::array<QLineEdit*, 4> Text1{};
  QGroupBox* Frame2 = nullptr;
  std::array<QRadioButton*, 5> Option1{};
  QPushButton* Command3 = nullptr;
  QPushButton* Command4 = nullptr;
  QPushButton* Command5 = nullptr;
  QPushButton* Command6 = nullptr;
  QListView* List1 = nullptr;
  QLabel* Label1 = nullptr;

  // Shows the model's list and selection again and runs the selection
  // display (after the picture windows added a point).
  void ShowList();
  // Takes the list's selection and focus into the model.
  void SyncSelection();
  // Told by the main window's job lock: while a job runs, a refused close
  // leaves the job state alone (only Stop ends a job).
  void LockForJob(bool locked) { jobLocked_ = locked; }

  // The open editor's list, selection and new-point state as the picture
  // windows add a point to it; false when no editor is open.
  static bool ReadList(pictures::WaypointEditorState& state, QStringList& lines, std::vector<bool>& selected);
  // The list and selection with the point added, back into the open editor
  // (the focus on the last selected line), shown.
  static void WriteList(const pictures::WaypointEditorState& state, const QStringList& lines,
                        const std::vector<bool>& selected);

 public Q_SLOTS:
  void mnuLine_Click();
  void mnuLabel_Click();
  void mnuLoad_Click();
  void mnuSave_Click();
  void mnuDraw_Click();
  void List1_Click();
  void Text1_Change(int index);
  void Text2_Change();
  void Option1_Click(int index);
  void Check1_Click();
  void Command1_Click();
  void Command2_Click();
  void Command3_Click();
  void Command4_Click();
  void Command5_Click();
  void Command6_Click();

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void updatefile();
  // Label1: the file's name, a line break and the number of entries.
  QString FileLabelText() const;
  // Puts FileLabelText into Label1, the whole name in its tool tip.
  void ShowFileLabel();
  void updatelist();
  void SetLabel();
  void ApplySelection();
  void SetSwatch(QFrame* swatch, int32_t color);

  ObjectEditor editor_;
  ObjectLinesModel* model_ = nullptr;
  bool Updating = false;
  bool clickPending_ = false;
  int32_t color1_ = 0;         // Shape1: text or line colour
  int32_t color2_ = 0xFFFFFF;  // Shape2: box colour
  bool jobLocked_ = false;
};

// mnuObject: shows the editor, modeless, owned by the main window (the one
// already open comes to the front).
void ShowObjectEditor(QWidget* owner);
// mnuImpTxt: asks for an objects file and draws it on the active picture.
void ImportObjectsFile(QWidget* owner);

}  // namespace overlays
