#pragma once
// The common dialogs: a file to open, a file to save, a colour, the drawing
// font and a folder. They fix what is preselected, what cancel returns and
// what changes as a side effect; the dialogs themselves are Qt's. Tests
// replace the dialog step with SetDialogRunner, so no test waits on one.
#include <QColor>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class QWidget;

namespace core {

// The largest dialog the program shows: a screen of 1366 x 768 less a
// taskbar leaves 1366 x 720, and a title bar 30 pixels of that.
constexpr int kSmallScreenDialogWidth = 1366;
constexpr int kSmallScreenDialogHeight = 690;

// What a file or folder dialog is asked to show.
struct FileDialogRequest {
  enum Kind { Open, Save, Folder } kind = Open;
  QString folder;       // initial folder
  QString name;         // initial file name (or whole path for Save)
  QString filter;       // "name (pattern)", several separated by ";;"
  QString title;
  QString defaultExtension;
};

// What the dialogs answer; the empty text (or no value) is cancel.
struct DialogRunner {
  std::function<QString(QWidget* owner, const FileDialogRequest&)> file;
  std::function<bool(QWidget* owner, uint32_t initial, uint32_t* chosen)> color;
  // The font dialog works on a pixel height (negative, as the drawing code keeps it).
  std::function<bool(QWidget* owner, QString* face, int32_t* height, int32_t* weight, bool* italic)> font;
};
// Replaces the dialogs (tests); an empty member keeps Qt's dialog. Returns the previous runner.
DialogRunner SetDialogRunner(DialogRunner runner);

// Custom colours offered by the colour dialog for the whole run.
std::array<uint32_t, 16>& CustomColors();

QString PickOpenFile(QWidget* owner, const QString& initialPath, const QString& filterName,
                     const QString& filterPattern, const QString& title, const QString& defaultExtension);
// On success the chosen file's folder becomes the current folder; when that
// moved it, CorePorts().CurrentFolderMoved is told the folders before and after.
QString PickSaveFile(QWidget* owner, const QString& initialPath, const QString& filterName,
                     const QString& filterPattern, const QString& title, const QString& defaultExtension);
// The same with two filter entries, offered in this order.
QString PickSaveFile(QWidget* owner, const QString& initialPath, const QString& firstName,
                     const QString& firstPattern, const QString& secondName, const QString& secondPattern,
                     const QString& title, const QString& defaultExtension);
// Colours are 0x00BBGGRR values; cancel returns the initial colour.
uint32_t PickColor(QWidget* owner, uint32_t initialColor);
// Qt's colour dialog over the owner, inside the screen's work area (its
// contents scroll where it is taller, OK and Cancel in reach): the colour
// chosen, or an invalid colour when cancelled.
QColor AskColor(QWidget* owner, const QColor& initial);

// The drawing font as the settings keep it.
struct DrawFont {
  QString name;
  int16_t size = 8;  // points
  bool bold = true;
  bool italic = false;
};
// Edits the font; cancel changes nothing.
void PickFont(QWidget* owner, DrawFont& font);
// Edits the program's drawing font (DrawFontName, DrawFontSize, DrawFontbold,
// DrawFontItalic); the windows that keep it save it.
void PickFont(QWidget* owner);
// The pixel height (negative) of a point size and back, by integer multiply-divide.
int32_t FontHeightFromPoints(int32_t points, int32_t pixelsPerInch);
int32_t FontPointsFromHeight(int32_t height, int32_t pixelsPerInch);

// Option bits: 0, or 64 for the new dialog style (both show Qt's folder dialog).
QString PickFolder(QWidget* owner, const QString& title, int32_t options, const QString& startFolder);

// The file dialogs with several filter entries (description, pattern),
// offered in this order, the first preselected.
using FileFilters = std::vector<std::pair<QString, QString>>;
QString PickOpenFile(QWidget* owner, const QString& initialPath, const FileFilters& filters, const QString& title,
                     const QString& defaultExtension);
QString PickSaveFile(QWidget* owner, const QString& initialPath, const FileFilters& filters, const QString& title,
                     const QString& defaultExtension);

// RGB value of a colour as the program keeps it (red in the low byte) and back.
uint32_t ToRgbValue(const QColor& c);
QColor FromRgbValue(uint32_t v);

}  // namespace core
