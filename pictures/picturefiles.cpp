#include "pictures/picturefiles.h"
#include "terrain/choicesettings.h"

#include <QDir>
#include <QFile>

#include "core/paths.h"
#include "core/jobs.h"
#include "core/messages.h"
#include "core/settings.h"
#include "core/texts.h"
#include "pictures/companions.h"

namespace pictures {
namespace {

// Stored texts (hexadecimal UTF-16).
const char* const kTextPicture = "062A0635064806CC0631";  // picture
const char* const kTextCustomPicture = "062A0635064806CC063100200633064106270631063406CC";  // custom picture
const char* const kTextNotRecognised =  // picture not recognised
    "062A0635064806CC0631002006280647002006310633064506CC062A0020063406460627062E062A0647002006460634062F0647";
const char* const kTextSaveDatAnyway =  // save the DAT files anyway?
    "0630062E06CC0631064700200641062706CC064400200647062706CC00200044004100540020062806470020064706310020062D06270644061F";
const char* const kTextOverwrite = "063106480646064806CC063306CC";  // overwrite
const char* const kTextSaved = "0630062E06CC0631064700200634062F0647002006270633062A";  // has been saved
const char* const kTextNoImageLibrary =  // the image library is missing
    "06410642062F062706460020062A0635064806CC063100200631062706CC06AF0627064600200044004C004C";
const char* const kTextOptimisingPalette =  // optimising the colour palette
    "0628064706CC06460647002006330627063206CC0020067E06270644062A00200631064606AF";


const QChar kNoBreakSpace(0x00A0);

// The path of an existing file named so without regard to case; "" when none.
QString Existing(const QString& path) {
  if (path.isEmpty() || !core::FileExists(path)) return QString();
  return core::FindFileNoCase(path);
}

QByteArray FileBytes(const QString& path, bool* ok) {
  QFile f(path);
  *ok = core::OpenRegularFile(f);
  if (!*ok) return QByteArray();
  constexpr qint64 kMaxCompanionBytes = 1 << 20;  // a description or corner file is a few lines
  if (f.size() > kMaxCompanionBytes) {
    *ok = false;
    return QByteArray();
  }
  return f.readAll();
}

class BusyPointer {
 public:
  explicit BusyPointer(PictureDesk& desk) : desk_(desk) { desk_.SetBusy(true); }
  ~BusyPointer() { desk_.SetBusy(false); }

 private:
  PictureDesk& desk_;
};

}  // namespace

int16_t& UntitledPictureCount() {
  static int16_t count = 0;
  return count;
}

QString SavedStatusText(const QString& path) {
  return core::GetFileNamePart(path) + QLatin1Char(' ') + kNoBreakSpace + core::ResolveText(kTextSaved);
}

QString NoImageLibraryText() { return core::ResolveText(kTextNoImageLibrary); }

PictureWindow* OpenPicture(PictureDesk& desk, const QString& file, int16_t type, bool hidden) {
  const QString asGiven = file;
  QString path = file;
  // Steps that only look for the file: nothing here fails loudly.
  if (!path.isEmpty()) {
    if (path.endsWith(QLatin1Char('"'))) path.chop(1);
    if (path.startsWith(QLatin1Char('"'))) path.remove(0, 1);
    path = path.trimmed();
    QString found = Existing(path);
    if (found.isEmpty()) found = Existing(core::GetFolderPart(desk.NetworkFileName()) + core::GetFileNamePart(path));
    if (found.isEmpty()) found = Existing(QDir(core::ProgramFolder()).filePath(core::GetFileNamePart(path)));
    if (!found.isEmpty()) {
      path = found;
    } else if (!path.isEmpty() && type >= 0) {
      return nullptr;
    } else {
      path = core::GetFileNamePart(path);  // a new picture keeps only the bare name
    }
  }

  BusyPointer busy(desk);
  PictureWindow* window = nullptr;
  bool untitled = false;
  if (!path.isEmpty()) {
    for (PictureWindow* w : desk.Windows()) {
      if (w->IsWorldMap()) continue;
      if (w->Picture().filename.trimmed().compare(path.trimmed(), Qt::CaseInsensitive) == 0) {
        window = w;
        break;
      }
    }
  } else {
    ++UntitledPictureCount();
    path = core::ResolveText(kTextPicture) + QString::number(UntitledPictureCount()) + QLatin1Char('.') +
           terrain::TerrainChoiceSetting("PicExt");
    untitled = true;
  }
  if (!window) {
    window = desk.CreatePictureWindow();
    if (!window) return nullptr;
    window->Picture().Source = core::ResolveText(kTextCustomPicture);
  }
  PictureRecord& p = window->Picture();
  p.Pictype = type;
  p.filename = path;
  window->SetCaption(core::ShortenedPath(path));

  const bool load = !path.isEmpty() && type >= 0 && !untitled;
  QString stem;
  PictureDescription working;  // corners and parameters 0 unless read
  if (load) {
    stem = PictureBaseName(path);
    window->PicLoad(path);
    if (!p.dib) {
      core::ShowMessage(path + QStringLiteral(": ") + core::ResolveText(kTextNotRecognised), core::vbExclamation);
    }
    if (p.Pictype == kQuadPicture) p.Pictype = kPlainPicture;
    const QString description = Existing(stem + QStringLiteral("dat"));
    const QString corners = description.isEmpty() ? Existing(stem + QStringLiteral("adr")) : QString();
    bool ok = false;
    if (!description.isEmpty()) {
      working = DecodeDescriptionFile(FileBytes(description, &ok));
      if (working.hasType) p.Pictype = working.Pictype;
      if (working.hasSource) p.Source = working.Source;
    } else if (!corners.isEmpty()) {
      p.Pictype = kQuadPicture;
      CornerFile adr;
      QString error;
      const QByteArray bytes = FileBytes(corners, &ok);
      if (!ok) error = QStringLiteral("the file cannot be read");
      if (!ok || !DecodeCornerFile(bytes, &adr, &error)) {
        core::ShowMessage(corners + QStringLiteral(": ") + error + QStringLiteral("\r\n") + asGiven, core::vbCritical);
        return window;
      }
      p.Source = adr.Source;
      working.corners = adr.corners;
    }
  } else {
    window->PicLoad(QString());
  }
  if (p.Pictype < 0) p.Pictype = kMapPicture;
  const std::array<float, 8>& c = working.corners;
  p.lon1 = c[0], p.lat1 = c[1], p.lon2 = c[2], p.lat2 = c[3], p.lon3 = c[4], p.lat3 = c[5], p.lon4 = c[6], p.lat4 = c[7];
  ApplyParameters(p, working.parameters, working.objectFolder);

  window->Layout();
  if (!hidden) {
    window->Centre();
    desk.PumpEvents();
  }
  window->ShowPicture(hidden);
  if (load) {
    QString error;
    if (!p.signal.SigLoadPic(stem + QStringLiteral("sig"), &error) && !error.isEmpty())
      core::ShowMessage(error, core::vbExclamation);
  }
  return window;
}

void SavePicture(PictureDesk& desk, PictureWindow& window, const QString& path, bool unattended) {
  PictureRecord& p = window.Picture();
  if (!p.dib) window.PicSet();
  const QString ext = PictureExtension(path);
  const bool datOnly = ext == QLatin1String("dat");
  const QString status = SavedStatusText(path);
  bool imageWritten = false;
  if (!datOnly) {
    if (!unattended && (ext == QLatin1String("png") || ext == QLatin1String("gif") || ext == QLatin1String("tif") ||
                        ext == QLatin1String("tiff")))
      desk.ShowImageOptions();
    ImageSaveStatus result;
    QString writeError;
    {
      BusyPointer busy(desk);
      Dib fromBox;
      if (unattended) fromBox = window.CopyBoxImage();
      FIBITMAP* image = unattended ? fromBox.get() : p.dib.get();
      const ImageOptions options = ProgramImageOptions();
      result = SaveBitmapImage(image, path, options, [&] {
        desk.PumpEvents();
        core::SetStatusText(core::ResolveText(kTextOptimisingPalette) + QStringLiteral("..."));
        desk.PumpEvents();
      }, &writeError);
    }
    if (result == ImageSaveStatus::kNoLibrary) core::ShowMessage(NoImageLibraryText(), core::vbCritical);
    imageWritten = result == ImageSaveStatus::kWritten;
    if (result == ImageSaveStatus::kWriteFailed) {
      // The image was not written (a full disk, a folder that cannot be
      // written): said with the system's reason, and no companions are
      // written for it.
      core::ShowMessage(writeError, core::vbCritical);
      return;
    }
    if (!imageWritten) {
      const QString question = path + QLatin1Char(' ') + kNoBreakSpace + core::ResolveText(kTextNotRecognised) +
                               QStringLiteral("\r\n") + core::ResolveText(kTextSaveDatAnyway);
      if (core::ShowMessage(question, core::vbYesNo | core::vbQuestion) != core::vbYes) return;
      core::SetStatusText(QString());
    } else {
      p.PicIsNew = false;
      core::SetStatusText(status);
    }
  } else {
    core::SetStatusText(status);
  }
  if (!datOnly && !unattended) {
    window.SetCaption(core::ShortenedPath(path));
    p.filename = path;
  }
  const QString base = PictureBaseName(path);
  QString error;
  if (!p.signal.SigSavePic(base + QStringLiteral("sig"), &error) && !error.isEmpty()) {
    core::ShowMessage(error, core::vbCritical);
    return;
  }
  const QString description = base + QStringLiteral("dat");
  if (!unattended && core::FileExists(description)) {
    const QString question = core::ResolveText(kTextOverwrite) + QLatin1Char(' ') + description + QLatin1Char('?');
    if (core::ShowMessage(question, core::vbYesNo | core::vbQuestion) != core::vbYes) return;
  }
  CompanionResult companions;
  {
    BusyPointer busy(desk);
    companions = WriteCompanionFiles(p, path, window.PictureWidth(), window.PictureHeight(), core::ProgramFolder(),
                                     core::TextState().ProgramTitle);
  }
  if (!companions.ok) {
    core::ShowMessage(companions.error, core::vbCritical);
    return;
  }
  if (datOnly) p.PicIsNew = false;
  core::SetStatusText(status);
}

QString ExportPngName(const QString& filename) {
  QString name = core::GetFileNamePart(filename);
  const qsizetype dot = name.indexOf(QLatin1Char('.'));
  if (dot >= 0) {
    name = name.left(dot + 1) + QStringLiteral("png");
  } else {
    name += QStringLiteral(".png");
  }
  return QStringLiteral("W_") + name;
}

PictureWindow* ExportPicturePng(PictureDesk& desk, PictureWindow& window) {
  if (window.Picture().Pictype >= kPerspectivePicture) return nullptr;
  PictureWindow* copy = desk.DuplicatePictureWindow(window);
  if (!copy) return nullptr;
  const QString name = ExportPngName(window.Picture().filename);
  copy->Picture().filename = name;
  copy->SetCaption(name);
  SetProgramImageOptions(ImageOptions{255, true, false});
  desk.ShowImageOptions();
  return copy;
}

}  // namespace pictures
