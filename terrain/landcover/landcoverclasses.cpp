#include "terrain/landcover/landcoverclasses.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <mutex>

#include "core/csv.h"
#include "core/messages.h"
#include "core/numbertext.h"
#include "core/paths.h"
#include "core/tempfiles.h"
#include "core/programsettings.h"
#include "core/rounding.h"
#include "core/settings.h"
#include "core/texts.h"
#include "terrain/terrainstate.h"

namespace terrain {
namespace {

// Stored class names, classes 0 to 13 (13 and 14 share the last one).
const char* const kClassNames[14] = {
    "06220628",  // water
    "062C064606AF06440020062F0631062E062A062706460020063306480632064606CC00200647064506CC063406470020063306280632",  // evergreen needle-leaf forest
    "062C064606AF06440020067E0647064600200628063106AF00200647064506CC063406470020063306280632",  // evergreen broadleaf forest
    "062F0631062E062A0627064600200628063106AF0020063306480632064606CC",  // needle-leaf trees
    "062F0631062E062A062706460020067E0647064600200628063106AF002006410635064406CC",  // seasonal broadleaf trees
    "062C064606AF064400200645062E062A06440637",  // mixed forest
    "062C064606AF0644",  // forest
    "067E0648063406340020062C064606AF064406CC002006A906450020062A0631062706A90645",  // low-density forest cover
    "06280648062A0647002006320627063100200645062A0631062706A90645",  // dense shrubland
    "06280648062A06470020063206270631002006A906450020062A0631062706A90645",  // low-density shrubland
    "06450631062A0639",  // pasture
    "06450632063106390647",  // farmland
    "0632064506CC064600200628062F06480646002006390627063106360647",  // featureless ground
    "06330627062E062A064506270646002006480020062A0627063306CC06330627062A002006340647063106CC",  // buildings and urban installations
};

constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }

constexpr uint32_t kClassColors[15] = {
    Rgb(0, 30, 70),     Rgb(1, 100, 0),     Rgb(1, 130, 0),     Rgb(151, 191, 71), Rgb(2, 220, 0),
    Rgb(0, 255, 0),     Rgb(146, 174, 47),  Rgb(220, 206, 0),   Rgb(255, 173, 0),  Rgb(255, 251, 195),
    Rgb(140, 72, 9),    Rgb(247, 165, 255), Rgb(255, 199, 174), Rgb(0, 255, 255),  Rgb(255, 0, 0),
};
constexpr double kDefaultHeights[15] = {0, 15, 25, 15, 15, 15, 10, 5, 1, 1, 1, 1, 0, 10, 30};
constexpr double kDefaultDensities[15] = {0, 1, 0.6, 1, 0.6, 0.7, 0.7, 0.1, 0.1, 0.1, 0.05, 0, 0, 1, 2};

void RestoreDefaults(LandCoverTableRecord& t) {
  for (int i = 0; i < 15; ++i) {
    t.ClutterHeights[i] = kDefaultHeights[i];
    t.ClutterDensities[i] = kDefaultDensities[i];
  }
  t.LandHeightExtras = LandHeightExtrasRecord{};
}

// The most of a land-height file with lone CRs read as a whole: its sixteen
// lines many times over (a longer one is read as one line).
constexpr qint64 kMaxLoneCrLandHeightBytes = 64 * 1024;

// The most of one line kept: a row is a height and a density, perhaps with
// a note after them.
constexpr qint64 kMaxLandHeightLineBytes = 64 * 1024;

// One line, its end dropped: at most kMaxLandHeightLineBytes of it kept,
// the rest read over. Read whole, one endless line (a file of 2 GB of zeros)
// was held in memory twice over, as bytes and as text.
QString ReadLandHeightLine(QIODevice& f) {
  bool overlong = false;
  const QByteArray line = core::ReadBoundedLine(f, kMaxLandHeightLineBytes, &overlong);
  return QString::fromLatin1(line).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
}

// Reads the land-height file over the table; classes not reached keep their
// defaults.
void ReadLandHeightFile(LandCoverTableRecord& t, const QString& path) {
  QFile file(core::FindFileNoCase(path));
  if (!core::OpenRegularFile(file)) return;
  // A file with CRs and no LF at all (an old Mac editor's) has its CRs as
  // line ends.
  QBuffer loneCrAsLf;
  QIODevice& f = *core::LoneCrLinesAsLfDevice(file, kMaxLoneCrLandHeightBytes, loneCrAsLf);
  for (int i = 0; i < 15; ++i) {
    if (f.atEnd()) return;
    const QString line = ReadLandHeightLine(f);
    const qsizetype comma = line.indexOf(QLatin1Char(','));
    const QString heightPart = (comma < 0 ? line : line.left(comma)).trimmed();
    const QString densityPart = comma < 0 ? QString() : line.mid(comma + 1).trimmed();
    if (!heightPart.isEmpty()) t.ClutterHeights[i] = core::LeadingNumber(heightPart);
    if (!densityPart.isEmpty()) t.ClutterDensities[i] = core::LeadingNumber(densityPart) / 100.0;
  }
  if (f.atEnd()) return;
  const QString line = ReadLandHeightLine(f);
  if (line.trimmed().isEmpty()) return;
  const QStringList fields = line.split(QLatin1Char(','));
  t.LandHeightExtras.M = core::RoundHalfEven(core::LeadingNumber(fields[0].trimmed()));
  if (fields.size() >= 4) {
    t.LandHeightExtras.K = std::clamp(core::LeadingNumber(fields[1].trimmed()), 0.0, 5.0);
    t.LandHeightExtras.X = std::clamp(core::LeadingNumber(fields[2].trimmed()), 0.0, 5.0);
    t.LandHeightExtras.Y = std::clamp(core::LeadingNumber(fields[3].trimmed()), 0.0, 5.0);
  }
}

// A part the reading takes a number from: optional sign, then a digit, or
// a point and a digit.
bool BeginsWithNumber(QStringView part) {
  qsizetype i = 0;
  if (i < part.size() && (part[i] == QLatin1Char('+') || part[i] == QLatin1Char('-'))) ++i;
  if (i < part.size() && part[i] == QLatin1Char('.')) ++i;
  return i < part.size() && part[i] >= QLatin1Char('0') && part[i] <= QLatin1Char('9');
}

// A number as the invariant text form writes it: a blank before a
// non-negative number, "." as decimal point, no zero before the point.
QString InvariantNumberText(double v) {
  QString s = QString::number(v, 'g', 15);
  if (s.startsWith(QLatin1String("0."))) s.remove(0, 1);
  else if (s.startsWith(QLatin1String("-0."))) s.remove(1, 1);
  if (v >= 0) s.prepend(QLatin1Char(' '));
  return s;
}

}  // namespace

QStringList LandHeightFileFaults(const QString& path) {
  QStringList faults;
  QFile file(core::FindFileNoCase(path));
  if (!core::OpenRegularFile(file)) return faults;
  QBuffer loneCrAsLf;
  QIODevice& f = *core::LoneCrLinesAsLfDevice(file, kMaxLoneCrLandHeightBytes, loneCrAsLf);
  for (int n = 1; n <= 16 && !f.atEnd(); ++n) {
    const QString line = ReadLandHeightLine(f);
    // Class rows: the height before the first comma, the density after it;
    // the last line: M, and K, X and Y when it has four fields or more. The
    // reading passes over the rest (a note after them), so it is no fault.
    QStringList parts;
    if (n <= 15) {
      parts = {line.section(QLatin1Char(','), 0, 0), line.section(QLatin1Char(','), 1)};
    } else {
      const QStringList fields = line.split(QLatin1Char(','));
      parts = fields.mid(0, fields.size() >= 4 ? 4 : 1);
    }
    for (const QString& part : parts) {
      const QString p = part.trimmed();
      if (!p.isEmpty() && !BeginsWithNumber(p)) {
        faults << QStringLiteral("%1: %2").arg(n).arg(line.left(80));
        break;
      }
    }
  }
  return faults;
}

QString LandHeightFileFaultMessage(const QString& path, const QStringList& faults) {
  // "%1", LF, "the land-height file was not loaded; these lines have no number:"
  static const char kNotLoaded[] =
      "00250031000A0641062706CC0644002006270631062A06410627063900200632064506CC0646002006280627063106AF06300627063106CC"
      "002006460634062F061B0020062706CC064600200633063706310647062700200639062F062F00200646062F062706310646062F003A";
  return core::ResolveText(kNotLoaded).arg(path) + QLatin1Char('\n') + faults.join(QLatin1Char('\n'));
}

bool LandHeightFileIsRead(const QString& path) {
  return path.right(3).toLower() == QLatin1String("dat") && core::FileExists(path);
}

void LoadLandHeightsAtStart() {
  TerrainStateRecord& s = TerrainState();
  const QString file = s.LandHeightFile;
  if (LandHeightFileIsRead(file)) {
    const QStringList faults = LandHeightFileFaults(file);
    if (!faults.isEmpty()) {
      s.LandHeightRefusalAtStart = LandHeightFileFaultMessage(
          QDir::toNativeSeparators(QFileInfo(core::FindFileNoCase(file)).absoluteFilePath()), faults);
      core::ShowMessage(s.LandHeightRefusalAtStart, core::vbExclamation);
      s.LandHeightFile.clear();
    }
  }
  GetLandCoverHeight(-2);
}

LandCoverTableRecord& LandCoverTable() {
  static LandCoverTableRecord table;
  return table;
}

void ResetLandCoverTable() { LandCoverTable() = LandCoverTableRecord{}; }

void InitLandCoverClasses() {
  LandCoverTableRecord& t = LandCoverTable();
  t.LandCoverColors.fill(0);
  for (int i = 0; i < 15; ++i) t.LandCoverColors[i] = kClassColors[i];
  for (int i = 0; i < 14; ++i) t.LandCoverNames[i] = core::ResolveText(kClassNames[i]);
  t.LandCoverNames[14] = t.LandCoverNames[13] + QStringLiteral(" HI");
  t.LandCoverNames[13] += QStringLiteral(" LO");
}

uint32_t GetLandCoverColor(uint8_t landCoverClass) {
  if (LandCoverTable().LandCoverColors[0] == 0) InitLandCoverClasses();
  if (landCoverClass >= kNoLandCoverClass) return Rgb(255, 255, 255);
  return LandCoverTable().LandCoverColors[landCoverClass];
}

float GetLandCoverHeight(int16_t landCoverClass) {
  LandCoverTableRecord& t = LandCoverTable();
  // The study engines' worker threads build profiles through here, and the
  // first of them may find the table not yet filled: the fill runs once,
  // under a lock, and the ready flag is published after the table, so the
  // others wait for it and then only read.
  std::atomic_ref<bool> ready(t.LandHeightTableReady);
  if (!ready.load(std::memory_order_acquire) || landCoverClass < 0) {
    static std::mutex fill;
    const std::lock_guard<std::mutex> lock(fill);
    if (!ready.load(std::memory_order_relaxed) || landCoverClass < 0) {
      ready.store(false, std::memory_order_relaxed);
      RestoreDefaults(t);
      const QString& file = TerrainState().LandHeightFile;
      if (landCoverClass != -1 && LandHeightFileIsRead(file))
        ReadLandHeightFile(t, file);
      ready.store(true, std::memory_order_release);
    }
  }
  const int c = std::clamp<int>(landCoverClass, 0, 15);
  return static_cast<float>(t.ClutterHeights[c]);
}

QByteArray FormatLandHeightFile(const std::array<LandHeightRow, 15>& rows, const LandHeightExtrasRecord& extras) {
  QString text;
  for (const LandHeightRow& r : rows) {
    const double h = std::clamp(r.HeightM, 0.0, 100.0);
    const double d = core::RoundHalfEvenReal(std::clamp(r.DensityPercent, 0.0, 500.0));
    text += InvariantNumberText(h) + QLatin1Char(',') + InvariantNumberText(d) + QStringLiteral("\r\n");
  }
  text += QString::number(extras.M) + QLatin1Char(',') + InvariantNumberText(extras.K) + QLatin1Char(',') +
          InvariantNumberText(extras.X) + QLatin1Char(',') + InvariantNumberText(extras.Y) + QStringLiteral("\r\n");
  return text.toLatin1();
}

bool SaveLandHeightFile(const QString& path, const std::array<LandHeightRow, 15>& rows,
                        const LandHeightExtrasRecord& extras, QString* error) {
  return core::WriteFileAtomically(path, FormatLandHeightFile(rows, extras), error);
}

void SaveLandHeightFileSetting() {
  const QString name = core::Normalise(TerrainState().LandHeightFile.trimmed());
  // No file held: start-up refused the one the settings name (nothing else
  // leaves the name empty). That name stays stored, so the file is read
  // again at the next start once it is mended; stored empty, no land-height
  // file was read at any later start.
  if (name.isEmpty()) return;
  if (!core::IsRelativeName(name)) {
    core::SaveProgramSetting(QStringLiteral("LandHeightFile"));
    return;
  }
  core::SaveSettingValue(QStringLiteral("LandHeightFile"), QDir::cleanPath(QDir::current().absoluteFilePath(name)));
}

}  // namespace terrain
