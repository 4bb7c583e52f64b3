#include "core/ui/dialogs.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <cstdlib>

#include "core/guard.h"
#include "core/paths.h"
#include "core/ports.h"
#include "core/programsettings.h"
#include "core/ui/windowplace.h"

namespace core {
namespace {
DialogRunner& Runner() {
  static DialogRunner runner;
  return runner;
}

// The extension of a file type entry "name (*.ext ...)": that of its first
// pattern, empty for a pattern of any extension ("*.*", "*").
QString TypeExtension(const QString& entry) {
  const qsizetype open = entry.lastIndexOf(QLatin1Char('('));
  const qsizetype close = entry.lastIndexOf(QLatin1Char(')'));
  if (open < 0 || close < open) return {};
  const QString first = entry.mid(open + 1, close - open - 1).split(QLatin1Char(' '), Qt::SkipEmptyParts).value(0);
  if (!first.startsWith(QLatin1String("*."))) return {};
  const QString extension = first.mid(2);
  for (QChar c : extension)
    if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('[')) return {};
  return extension;
}

QString RunFileDialog(QWidget* owner, const FileDialogRequest& r) {
  if (Runner().file) return Runner().file(owner, r);
  QFileDialog dialog(owner, r.title);
  dialog.setFileMode(r.kind == FileDialogRequest::Folder ? QFileDialog::Directory
                     : r.kind == FileDialogRequest::Save ? QFileDialog::AnyFile
                                                         : QFileDialog::ExistingFile);
  dialog.setAcceptMode(r.kind == FileDialogRequest::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  if (r.kind == FileDialogRequest::Folder) dialog.setOption(QFileDialog::ShowDirsOnly);
  if (!r.filter.isEmpty()) dialog.setNameFilter(r.filter);
  if (!r.defaultExtension.isEmpty()) {
    dialog.setDefaultSuffix(r.defaultExtension);
    // A name typed without an extension takes that of the file type the user
    // chose, as the system's save dialog gives it (a report saved with the
    // KML type chosen is a KML file); a type of any extension takes the
    // caller's.
    if (r.kind == FileDialogRequest::Save)
      QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, &r](const QString& entry) {
        const QString extension = TypeExtension(entry);
        dialog.setDefaultSuffix(extension.isEmpty() ? r.defaultExtension : extension);
      });
  }
  if (!r.folder.isEmpty()) dialog.setDirectory(r.folder);
  if (!r.name.isEmpty()) dialog.selectFile(r.name);
  // Over the owner and inside the work area: on a small screen (683 x 384
  // logical pixels at a scale of 2) its file type row and Cancel lay below it.
  CentreDialogOverOwner(&dialog, owner);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

// The folder a file dialog starts in, as it is spelt on the disk. A folder
// the program holds in another case (the object folder, kept in lower case
// once a map picture is drawn; a path stored by a project or a settings file
// written elsewhere) does not exist as spelt on a system that tells cases
// apart, and the dialog opened in the folder the program started in. The
// folder as given when it exists, or when no spelling of it does.
QString FolderAsOnDisk(const QString& folder) {
  if (folder.isEmpty() || QFileInfo(folder).isDir()) return folder;
  QString bare = folder;
  while (bare.size() > 1 && (bare.endsWith(QLatin1Char('/')) || bare.endsWith(QLatin1Char('\\')))) bare.chop(1);
  const QString found = FindFileNoCase(bare);
  return QFileInfo(found).isDir() ? found : folder;
}

// The path as given, its folder spelt as on the disk.
QString PathAsOnDisk(const QString& path) {
  const QString folder = GetFolderPart(path);
  const QString disk = FolderAsOnDisk(folder);
  if (disk == folder) return path;
  return disk + QLatin1Char('/') + GetFileNamePart(path);
}

// Integer multiply-divide with rounding to the nearest (halves away from zero).
int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  const int64_t p = int64_t(a) * b;
  const int64_t q = (std::llabs(p) + std::llabs(c) / 2) / std::llabs(c);
  return int32_t(((p < 0) != (c < 0)) ? -q : q);
}

int32_t ScreenPixelsPerInch() {
  const QScreen* s = QGuiApplication::primaryScreen();
  return s ? int32_t(std::lround(s->logicalDotsPerInchY())) : 96;
}

QString Filter(const QString& name, const QString& pattern) {
  if (name.isEmpty() && pattern.isEmpty()) return {};
  QString p = pattern;
  p.replace(QLatin1Char(';'), QLatin1Char(' '));
  return name + QStringLiteral(" (") + p + QLatin1Char(')');
}

// Several entries as the dialog takes them: joined by ";;", the first preselected.
QString JoinFilters(const FileFilters& filters) {
  QStringList parts;
  for (const auto& [name, pattern] : filters) {
    const QString f = Filter(name, pattern);
    if (!f.isEmpty()) parts << f;
  }
  return parts.join(QStringLiteral(";;"));
}
}  // namespace

DialogRunner SetDialogRunner(DialogRunner runner) {
  DialogRunner old = Runner();
  Runner() = std::move(runner);
  return old;
}

std::array<uint32_t, 16>& CustomColors() {
  static std::array<uint32_t, 16> colors{};
  return colors;
}

uint32_t ToRgbValue(const QColor& c) { return uint32_t(c.red()) | uint32_t(c.green()) << 8 | uint32_t(c.blue()) << 16; }
QColor FromRgbValue(uint32_t v) { return QColor(int(v & 255), int((v >> 8) & 255), int((v >> 16) & 255)); }

QString PickOpenFile(QWidget* owner, const QString& initialPath, const QString& filterName,
                     const QString& filterPattern, const QString& title, const QString& defaultExtension) {
  return PickOpenFile(owner, initialPath, FileFilters{{filterName, filterPattern}}, title, defaultExtension);
}

QString PickOpenFile(QWidget* owner, const QString& initialPath, const FileFilters& filters, const QString& title,
                     const QString& defaultExtension) {
  try {
    FileDialogRequest r;
    r.kind = FileDialogRequest::Open;
    r.folder = FolderAsOnDisk(GetFolderPart(initialPath.trimmed()));
    if (r.folder.isEmpty()) r.folder = QDir::currentPath();
    // The name is preselected only when that file exists in that folder.
    const QString name = GetFileNamePart(initialPath.trimmed());
    if (!name.isEmpty() && FileExists(QDir(r.folder).filePath(name))) r.name = name;
    r.filter = JoinFilters(filters);
    r.title = title;
    r.defaultExtension = defaultExtension;
    return RunFileDialog(owner, r);
  } catch (...) {
    return {};
  }
}

QString PickSaveFile(QWidget* owner, const QString& initialPath, const FileFilters& filters, const QString& title,
                     const QString& defaultExtension) {
  try {
    FileDialogRequest r;
    r.kind = FileDialogRequest::Save;
    r.name = GetFolderPart(initialPath.trimmed()).isEmpty() ? initialPath : PathAsOnDisk(initialPath.trimmed());
    // A name without a folder is proposed in the current folder, the one the
    // last file chosen made current, not where a dialog was last shown.
    if (GetFolderPart(initialPath.trimmed()).isEmpty()) r.folder = QDir::currentPath();
    r.filter = JoinFilters(filters);
    r.title = title;
    r.defaultExtension = defaultExtension;
    const QString before = QDir::currentPath();
    const QString chosen = RunFileDialog(owner, r);
    if (!chosen.isEmpty()) {
      const QString folder = GetFolderPart(chosen);
      if (!folder.isEmpty() && QDir::setCurrent(folder) && QDir::currentPath() != before &&
          CorePorts().CurrentFolderMoved)
        RunGuarded([&] { CorePorts().CurrentFolderMoved(before, QDir::currentPath()); });
    }
    return chosen;
  } catch (...) {
    return {};
  }
}

QString PickSaveFile(QWidget* owner, const QString& initialPath, const QString& filterName,
                     const QString& filterPattern, const QString& title, const QString& defaultExtension) {
  return PickSaveFile(owner, initialPath, filterName, filterPattern, QString(), QString(), title, defaultExtension);
}

QString PickSaveFile(QWidget* owner, const QString& initialPath, const QString& firstName,
                     const QString& firstPattern, const QString& secondName, const QString& secondPattern,
                     const QString& title, const QString& defaultExtension) {
  FileFilters types{{firstName, firstPattern}};
  if (!secondName.isEmpty() || !secondPattern.isEmpty()) types.push_back({secondName, secondPattern});
  return PickSaveFile(owner, initialPath, types, title, defaultExtension);
}

QColor AskColor(QWidget* owner, const QColor& initial) {
  QColorDialog dialog(initial, owner);
  // Taller than a small screen's work area (683 x 384 logical pixels at a
  // scale of 2), it opens inside it, its contents scrolling.
  CentreDialogOverOwner(&dialog, owner);
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.selectedColor();
}

uint32_t PickColor(QWidget* owner, uint32_t initialColor) {
  try {
    auto& custom = CustomColors();
    if (custom[0] == 0) {
      // Greys 15, 31 ... 255 whenever the first custom colour is black.
      for (uint32_t i = 1; i <= 16; ++i) {
        const uint32_t g = 16 * i - 1;
        custom[i - 1] = g | g << 8 | g << 16;
      }
    }
    uint32_t chosen = initialColor;
    bool ok = false;
    if (Runner().color) {
      ok = Runner().color(owner, initialColor, &chosen);
    } else {
      for (int i = 0; i < 16; ++i) QColorDialog::setCustomColor(i, FromRgbValue(custom[size_t(i)]));
      const QColor c = AskColor(owner, FromRgbValue(initialColor));
      for (int i = 0; i < 16; ++i) custom[size_t(i)] = ToRgbValue(QColorDialog::customColor(i));
      ok = c.isValid();
      if (ok) chosen = ToRgbValue(c);
    }
    return ok ? chosen : initialColor;
  } catch (...) {
    return initialColor;
  }
}

int32_t FontHeightFromPoints(int32_t points, int32_t ppi) { return -MulDiv(points, ppi, 72); }
int32_t FontPointsFromHeight(int32_t height, int32_t ppi) { return -MulDiv(height, 72, ppi); }

void PickFont(QWidget* owner, DrawFont& font) {
  try {
    const int32_t ppi = ScreenPixelsPerInch();
    QString face = font.name.left(32);
    int32_t height = FontHeightFromPoints(font.size, ppi);
    int32_t weight = font.bold ? 700 : 400;
    bool italic = font.italic;
    bool ok = false;
    if (Runner().font) {
      ok = Runner().font(owner, &face, &height, &weight, &italic);
    } else {
      QFont start(face);
      start.setPixelSize(std::max(1, -height));
      start.setBold(font.bold);
      start.setItalic(font.italic);
      // Over the owner and inside the work area, its contents scrolling where
      // it is taller: on a small screen (683 x 384 logical pixels at a scale
      // of 2) its OK and Cancel lay below the screen's foot.
      QFontDialog dialog(start, owner);
      CentreDialogOverOwner(&dialog, owner);
      ok = dialog.exec() == QDialog::Accepted;
      const QFont f = dialog.selectedFont();
      if (ok) {
        face = f.family();
        height = f.pixelSize() > 0 ? -f.pixelSize() : -int32_t(std::lround(f.pointSizeF() * ppi / 72.0));
        weight = f.bold() ? 700 : 400;
        italic = f.italic();
      }
    }
    if (!ok) return;
    font.name = face.left(32);
    font.size = int16_t(FontPointsFromHeight(height, ppi));
    font.bold = weight > 550;
    font.italic = italic;
  } catch (...) {
  }
}

void PickFont(QWidget* owner) {
  ProgramSettingsRecord& s = ProgramSettings();
  DrawFont font{s.DrawFontName, s.DrawFontSize, s.DrawFontbold != 0, s.DrawFontItalic != 0};
  PickFont(owner, font);
  s.DrawFontName = font.name;
  s.DrawFontSize = font.size;
  s.DrawFontbold = font.bold ? -1 : 0;
  s.DrawFontItalic = font.italic ? -1 : 0;
}

QString PickFolder(QWidget* owner, const QString& title, int32_t /*options*/, const QString& startFolder) {
  try {
    FileDialogRequest r;
    r.kind = FileDialogRequest::Folder;
    r.title = title;
    if (!startFolder.isEmpty() && QFileInfo(FindFileNoCase(startFolder)).isDir()) r.folder = FindFileNoCase(startFolder);
    return RunFileDialog(owner, r);
  } catch (...) {
    return {};
  }
}

}  // namespace core
