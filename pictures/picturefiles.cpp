#include "pictures/picturefiles.h"
#include "terrain/choicesettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

#include "core/paths.h"
#include "core/jobs.h"
#include "core/messages.h"
#include "core/settings.h"
#include "core/texts.h"
#include "pictures/companions.h"
#include "pictures/pictureset.h"
#include "pictures/sigfile.h"

namespace pictures {
namespace {

// "the file cannot be read"
const char kCannotBeRead[] = "0641062706CC06440020062E064806270646062F064700200646064506CC200C06340648062F";

// Stored texts (hexadecimal UTF-16).
const char* const kTextPicture = "062A0635064806CC0631";  // picture
const char* const kTextCustomPicture = "062A0635064806CC063100200633064106270631063406CC";  // custom picture
const char* const kTextNotRecognised =  // picture not recognised
    "062A0635064806CC0631002006280647002006310633064506CC062A0020063406460627062E062A0647002006460634062F0647";
const char* const kTextTooLargeToOpen =  // the picture is too large to be opened
    "062A0635064806CC0631002006280632063106AF200C062A0631002006270632002006220646002006270633062A002006A906470020062806270632002006340648062F";
const char* const kTextSaveDatAnyway =  // save the DAT files anyway?
    "0630062E06CC0631064700200641062706CC064400200647062706CC00200044004100540020062806470020064706310020062D06270644061F";
const char* const kTextOverwrite = "063106480646064806CC063306CC";  // overwrite
// This picture holds results that have not been saved. Read the picture from its file again?
const char* const kTextReadOverUnsaved =
    "062706CC06460020062A0635064806CC063100200646062A062706CC062C06CC0020062F06270631062F002006A9064700200630062E06CC"
    "06310647002006460634062F0647002006270633062A002E0020062A0635064806CC06310020062F0648062806270631064700200627063200"
    "200641062706CC06440020062E064806270646062F0647002006340648062F061F";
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
  QByteArray bytes;
  if (f.size() > kMaxCompanionBytes || !core::ReadWholeWithin(f, kMaxCompanionBytes, bytes)) {
    *ok = false;
    return QByteArray();
  }
  return bytes;
}


}  // namespace

int32_t& UntitledPictureCount() {
  static int32_t count = 0;
  return count;
}

QString SavedStatusText(const QString& path) {
  return core::GetFileNamePart(path) + QLatin1Char(' ') + kNoBreakSpace + core::ResolveText(kTextSaved);
}

QString NoImageLibraryText() { return core::ResolveText(kTextNoImageLibrary); }

namespace {

// Where a picture named `file` is: as given, beside the project file, in the
// program folder. Empty `file`: an untitled picture. False when a named file
// is found nowhere and a type is asked for; a new picture (negative type)
// keeps only the bare name.
bool FindPictureFile(const QString& file, int16_t type, const QString& projectFile, QString& path) {
  path = file;
  // Steps that only look for the file: nothing here fails loudly.
  if (path.isEmpty()) return true;
  if (path.endsWith(QLatin1Char('"'))) path.chop(1);
  if (path.startsWith(QLatin1Char('"'))) path.remove(0, 1);
  path = path.trimmed();
  QString found = Existing(path);
  if (found.isEmpty()) found = Existing(core::FolderBehindLinks(projectFile) + core::GetFileNamePart(path));
  if (found.isEmpty()) found = Existing(QDir(core::ProgramFolder()).filePath(core::GetFileNamePart(path)));
  if (!found.isEmpty()) {
    path = found;
  } else if (!path.isEmpty() && type >= 0) {
    return false;
  } else {
    path = core::GetFileNamePart(path);  // a new picture keeps only the bare name
  }
  return true;
}

// The name of the next untitled picture.
QString NextUntitledName() {
  ++UntitledPictureCount();
  return core::ResolveText(kTextPicture) + QString::number(UntitledPictureCount()) + QLatin1Char('.') +
         terrain::TerrainChoiceSetting("PicExt");
}

// Says why the image file could not be read.
void TellImageNotRead(const QString& path, const ImageSize& oversize, const QString& unopened) {
  if (!unopened.isEmpty()) {
    // A folder or a pipe under the name, or a file that cannot be opened:
    // said as such (the reason names it), not as a picture not recognised.
    core::ShowMessage(unopened, core::vbExclamation);
    return;
  }
  // A picture refused for its size is said so, with the size.
  const QString why = oversize.width > 0 ? core::ResolveText(kTextTooLargeToOpen) + QStringLiteral(" (") +
                                               QString::number(oversize.width) + QStringLiteral(" x ") +
                                               QString::number(oversize.height) + QLatin1Char(')')
                                         : core::ResolveText(kTextNotRecognised);
  core::ShowMessage(path + QStringLiteral(": ") + why, core::vbExclamation);
}

// The record takes the file (its image, or `image` already read from it),
// its description or corner file and its signal layer. False when a corner
// file was unreadable (said); the picture is then left as far as it got.
bool ReadPictureInto(Picture& p, const QString& path, int16_t type, bool untitled, const QString& asGiven,
                     Dib image = Dib()) {
  p.Pictype = type;
  p.filename = path;
  p.caption = core::ShortenedPath(path);

  const bool load = !path.isEmpty() && type >= 0 && !untitled;
  QString stem;
  PictureDescription working;  // corners and parameters 0 unless read
  if (load) {
    stem = PictureBaseName(path);
    if (image) {
      p.dib = std::move(image);
      p.Revert();
    } else {
      ImageSize oversize;
      QString unopened;
      p.Load(path, &oversize, &unopened);
      if (!p.dib) TellImageNotRead(path, oversize, unopened);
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
      if (!ok) error = core::ResolveText(kCannotBeRead);
      if (!ok || !DecodeCornerFile(bytes, &adr, &error)) {
        core::ShowMessage(corners + QStringLiteral(": ") + error + QStringLiteral("\r\n") + asGiven, core::vbCritical);
        return false;
      }
      p.Source = adr.Source;
      working.corners = adr.corners;
    }
  } else {
    p.Load(QString());
  }
  if (p.Pictype < 0) p.Pictype = kMapPicture;
  const std::array<float, 8>& c = working.corners;
  p.lon1 = c[0], p.lat1 = c[1], p.lon2 = c[2], p.lat2 = c[3], p.lon3 = c[4], p.lat3 = c[5], p.lon4 = c[6], p.lat4 = c[7];
  ApplyParameters(p, working.parameters, working.objectFolder);

  if (load) {
    // The layer is read aside and taken when it fits the image: a .sig left
    // beside a picture replaced by one of another size gave the new picture
    // the old one's levels, each under another place.
    SignalLayerHeader header = p.signal.header;
    SignalGrid grid;
    QString error;
    if (LoadSigFile(stem + QStringLiteral("sig"), header, grid, &error)) {
      if (p.dib && !SignalLayerFitsPicture(header, p.Width(), p.Height())) {
        core::ShowMessage(SignalLayerMisfitMessage(core::FindFileNoCase(stem + QStringLiteral("sig")), header, path,
                                                   p.Width(), p.Height()),
                          core::vbExclamation);
      } else {
        p.signal.header = header;
        p.signal.grid = std::move(grid);
      }
    } else if (!error.isEmpty()) {
      core::ShowMessage(error, core::vbExclamation);
    }
    // A picture read again in place keeps the layer it held when none is
    // taken from beside the file, but only while it fits the image now
    // read: a file replaced by one of another size showed the old levels
    // under other places.
    if (p.dib && p.signal.header.pix > 0 && !SignalLayerFitsPicture(p.signal.header, p.Width(), p.Height()))
      p.signal.DimSig(0, 0, 0);
  }
  return true;
}

}  // namespace

QString NewPictureName(const QString& file, const QString& projectFile) {
  QString path;
  FindPictureFile(file, -1, projectFile, path);
  return path.isEmpty() ? NextUntitledName() : path;
}

Picture* OpenPictureInto(PictureSet& set, const QString& file, int16_t type, const QString& projectFile) {
  QString path;
  if (!FindPictureFile(file, type, projectFile, path)) return nullptr;
  bool untitled = false;
  if (path.isEmpty()) {
    path = NextUntitledName();
    untitled = true;
  } else {
    // A picture already open on the file is read again in place (the world
    // map is never reused for a file).
    for (Picture* p : set.All())
      if (!IsWorldMap(*p) && p->filename.trimmed().compare(path.trimmed(), Qt::CaseInsensitive) == 0) {
        // Reading the file over a picture that holds results not saved yet
        // (a study kept in it) would lose them: asked first, and No leaves
        // the picture as it is. A tool that names its own picture to draw
        // it afresh (a negative type) is not asked.
        if (type >= 0 && p->PicIsNew &&
            core::ShowMessage(core::ResolveText(kTextReadOverUnsaved) + QStringLiteral("\r\n") + path,
                              core::vbYesNo | core::vbQuestion) != core::vbYes)
          return p;
        // A file that can no longer be read as an image (cut short, another
        // file or a folder in its place) is told, and the picture stays as
        // it is: read over, its image was dropped, and with it what may be
        // the only good copy.
        Dib image;
        if (type >= 0) {
          ImageSize oversize;
          QString unopened;
          image = LoadImageBitmap(path, &oversize, &unopened);
          if (!image) {
            TellImageNotRead(path, oversize, unopened);
            return p;
          }
        }
        // Read whole from its file again, the picture holds nothing unsaved:
        // the next opening does not ask, and exit offers nothing for it.
        if (ReadPictureInto(*p, path, type, untitled, file, std::move(image)) && type >= 0 && p->dib)
          p->PicIsNew = false;
        set.NotifyChanged(*p);
        return p;
      }
  }
  // A new picture is read in full before the set takes it, so that the
  // windows opened for it see it whole and a file that cannot be read
  // leaves the set as it was.
  auto fresh = std::make_unique<Picture>();
  fresh->Source = core::ResolveText(kTextCustomPicture);
  if (!ReadPictureInto(*fresh, path, type, untitled, file)) return nullptr;
  return &set.Add(std::move(fresh));
}

namespace {

// What a save asks of the program around it; a save with no window passes
// no desk and no caption.
struct SaveTarget {
  PictureDesk* desk = nullptr;
  std::function<Dib()> boxImage;                     // what the picture shows now
  std::function<void(const QString&)> setCaption;    // null: none
  int32_t width = 0, height = 0;
  std::function<bool()> goOn;                        // null: the save cannot be stopped
};

bool SaveRecord(PictureRecord& p, const QString& path, bool unattended, const SaveTarget& target,
                const std::function<void()>& commit) {
  PictureDesk* desk = target.desk;
  auto pump = [desk] {
    if (desk) desk->PumpEvents();
  };
  auto busy = [desk](bool on) {
    if (desk) desk->SetBusy(on);
  };
  if (!p.dib) commit();
  const QString ext = PictureExtension(path);
  const bool datOnly = ext == QLatin1String("dat");
  const QString status = SavedStatusText(path);
  bool imageWritten = false;
  if (!datOnly) {
    if (!unattended && desk && (ext == QLatin1String("png") || ext == QLatin1String("gif") ||
                                ext == QLatin1String("tif") || ext == QLatin1String("tiff")))
      desk->ShowImageOptions();
    ImageSaveStatus result;
    QString writeError;
    // The status line says the palette is being optimised while it is; a
    // save that ends without its image (stopped, failed, or declined at the
    // question below) gives the line back the text it held before, where it
    // kept saying so.
    const QString statusBefore = core::JobControl().StatusText;
    bool optimising = false;
    const auto endOptimising = [&] {
      if (optimising) core::SetStatusText(statusBefore);
      optimising = false;
    };
    {
      busy(true);
      Dib fromBox;
      if (unattended) fromBox = target.boxImage();
      FIBITMAP* image = unattended ? fromBox.get() : p.dib.get();
      const ImageOptions options = ProgramImageOptions();
      result = SaveBitmapImage(image, path, options, [&] {
        pump();
        optimising = true;
        core::SetStatusText(core::ResolveText(kTextOptimisingPalette) + QStringLiteral("..."));
        pump();
      }, &writeError, target.goOn);
      if (result == ImageSaveStatus::kNoLibrary && !image && target.width > 0 && target.height > 0) {
        // The library is linked in: a picture with pixels that gave no
        // bitmap (the copy of what it shows, its commit) found no memory.
        result = ImageSaveStatus::kNoMemory;
        writeError = NoMemoryForImageText(path, target.width, target.height);
      }
      busy(false);
    }
    // Stopped by its caller: nothing was written, and nothing more is.
    if (result == ImageSaveStatus::kStopped) {
      endOptimising();
      return false;
    }
    if (result == ImageSaveStatus::kNoLibrary) core::ShowMessage(NoImageLibraryText(), core::vbCritical);
    imageWritten = result == ImageSaveStatus::kWritten;
    if (result == ImageSaveStatus::kWriteFailed || result == ImageSaveStatus::kNoMemory) {
      // The image was not written (a full disk, a folder that cannot be
      // written, no memory for a picture this large): said with the
      // system's reason, and no companions are written for it.
      endOptimising();
      core::ShowMessage(writeError, core::vbCritical);
      return false;
    }
    if (!imageWritten) {
      endOptimising();
      const QString question = path + QLatin1Char(' ') + kNoBreakSpace + core::ResolveText(kTextNotRecognised) +
                               QStringLiteral("\r\n") + core::ResolveText(kTextSaveDatAnyway);
      if (core::ShowMessage(question, core::vbYesNo | core::vbQuestion) != core::vbYes) return false;
      core::SetStatusText(QString());
    } else {
      core::SetStatusText(status);
    }
  } else {
    core::SetStatusText(status);
  }
  if (!datOnly && !unattended) {
    if (target.setCaption) target.setCaption(core::ShortenedPath(path));
    p.filename = path;
  }
  // The image went to the picture's own file (an attended save has just
  // made the path its file).
  const bool ownFile = QDir::cleanPath(p.filename.trimmed()).compare(QDir::cleanPath(path.trimmed()), Qt::CaseInsensitive) == 0;
  // From here on a write that fails leaves the picture's files short of
  // what it holds (its frame, its signal layer, the name it now has): it is
  // marked as not saved, so exit offers it.
  const QString base = PictureBaseName(path);
  QString error;
  if (!p.signal.SigSavePic(base + QStringLiteral("sig"), &error) && !error.isEmpty()) {
    core::ShowMessage(error, core::vbCritical);
    p.PicIsNew = true;
    return false;
  }
  const QString description = base + QStringLiteral("dat");
  if (!unattended && core::FileExists(description)) {
    const QString question = core::ResolveText(kTextOverwrite) + QLatin1Char(' ') + description + QLatin1Char('?');
    // Declined: the old companions stay. An image written stands as saved;
    // a save of the companions alone wrote nothing. A question closed with
    // no answer (0: the program ending on the system's request, a logout,
    // ends every box so) declines nothing: the new image is written already,
    // and the old description kept beside it laid it on the ground where the
    // old image lay. Its companions are written, so the pair is the new one.
    const int32_t answer = core::ShowMessage(question, core::vbYesNo | core::vbQuestion);
    if (answer != core::vbYes && !(answer == 0 && imageWritten)) {
      if (imageWritten && ownFile) p.PicIsNew = false;
      return imageWritten;
    }
  }
  // The image the overlay shows: the file just written, or for a save of the
  // companions alone the picture's own image file, where it has one. A name
  // held relative (a picture a project named from its folder) is read from
  // the current folder, as the picture itself is.
  QString image;
  if (imageWritten) {
    image = path;
  } else {
    const QFileInfo own(p.filename.trimmed());
    if (!p.filename.trimmed().isEmpty() && own.isFile() && PictureExtension(own.filePath()) != QLatin1String("dat"))
      image = own.absoluteFilePath();
  }
  CompanionResult companions;
  busy(true);
  companions = WriteCompanionFiles(p, path, image, target.width, target.height, core::ProgramFolder(),
                                   core::TextState().ProgramTitle);
  busy(false);
  if (!companions.ok) {
    core::ShowMessage(companions.error, core::vbCritical);
    p.PicIsNew = true;
    return false;
  }
  // Saved only now, with its signal layer and companions. A description
  // alone, or an unattended copy to another file (a study's or the batch's
  // output), leaves the picture's own file as it was: the mark stays, so
  // what the picture holds is still offered at exit.
  if (imageWritten && ownFile) p.PicIsNew = false;
  core::SetStatusText(status);
  return imageWritten || datOnly;
}

}  // namespace

bool SavePicture(PictureDesk& desk, PictureWindow& window, const QString& path, bool unattended) {
  SaveTarget target;
  target.desk = &desk;
  target.boxImage = [&window] { return window.CopyBoxImage(); };
  target.setCaption = [&window](const QString& caption) { window.SetCaption(caption); };
  target.width = window.PictureWidth();
  target.height = window.PictureHeight();
  return SaveRecord(window.Picture(), path, unattended, target, [&window] { window.PicSet(); });
}

bool SavePicture(Picture& picture, const QString& path, bool unattended, const std::function<bool()>& goOn) {
  SaveTarget target;
  target.goOn = goOn;
  target.boxImage = [&picture] {
    Dib copy;
    ImageToBitmap(picture.image, copy);
    return copy;
  };
  target.width = picture.Width();
  target.height = picture.Height();
  return SaveRecord(picture, path, unattended, target, [&picture] { picture.Commit(); });
}

bool IsWorldMap(const Picture& picture) {
  const QString& world = core::TextState().WorldMapName;
  return !world.isEmpty() && picture.caption.trimmed() == world;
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
  SetProgramImageOptions(ImageOptions{255, true, false, {}});
  desk.ShowImageOptions();
  return copy;
}

}  // namespace pictures
