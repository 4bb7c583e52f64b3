#include "route/batchjoblog.h"

#include <QFile>
#include <QFileInfo>

#include <charconv>
#include <cmath>

#include <cerrno>
#include <csignal>
#include <sys/syscall.h>
#include <unistd.h>

#include "core/paths.h"
#include "core/system.h"
#include "core/texts.h"

namespace route {
namespace {

QByteArray Line(const QString& text) { return core::WideToCodePage(text) + "\r\n"; }

}  // namespace

QString BatchLogPath(const QString& outputPath) { return outputPath.left(outputPath.size() - 3) + QStringLiteral("log"); }

QByteArray BatchEventLine(const QString& keyword, int64_t threadId, const QDateTime& when) {
  const QDateTime local = when.toLocalTime();
  return Line(keyword + QLatin1Char('\t') + QString::number(threadId) + QLatin1Char('\t') +
              local.toString(QStringLiteral("MM-dd-yyyy")) + QLatin1Char('\t') +
              local.toString(QStringLiteral("HH:mm:ss")));
}

QByteArray BatchSrtmPathLine(const QString& folder) { return Line(QStringLiteral("SRTM path\t") + folder); }

QByteArray BatchLandCoverPathLine(const QString& landCover) {
  return Line(QStringLiteral("Landcover path\t") + landCover);
}

QByteArray BatchElevationLine(float fileElevation, bool sampled, float mapElevation, float usedElevation) {
  QString text = QStringLiteral("ELEVATION\tFile=") + BatchLogNumber(fileElevation);
  if (sampled) text += QStringLiteral("\tSRTM=") + BatchLogNumber(mapElevation);
  text += QStringLiteral("\tUsed=") + BatchLogNumber(usedElevation);
  return Line(text);
}

QByteArray BatchLandCoverTestLine(const QString& className) {
  return Line(QStringLiteral("Landcover test \t") + className);
}

namespace {

// A keyword, TAB and a text on one line: its line ends become blanks.
QByteArray TextLine(const char* keyword, const QString& text) {
  QString one = text;
  one.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  return Line(QLatin1String(keyword) + QLatin1Char('\t') + one);
}

}  // namespace

QByteArray BatchAntennaLine(const QString& said) { return TextLine("ANTENNA", said); }

QByteArray BatchAbandonedLine(const QString& reason) { return TextLine("ABANDONED", reason); }

QString BatchLogNumber(float value) {
  if (value == 0) return QStringLiteral(" 0");  // also -0
  char buffer[64];
  // The shortest digits that read back as this single-precision value; plain
  // digits while that stays short, the exponent form beyond.
  const bool plain = std::fabs(value) >= 1e-5f && std::fabs(value) < 1e15f;
  const auto r = plain ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed)
                       : std::to_chars(buffer, buffer + sizeof buffer, value);
  const QString digits = QString::fromLatin1(buffer, r.ptr - buffer);
  return value < 0 ? digits : QLatin1Char(' ') + digits;
}

bool AppendBatchLog(const QString& logPath, const QByteArray& bytes, QString* error) {
  // Only a regular file: a pipe with no reader would hold the open for ever.
  QFile f;
  QString why;
  if (!core::OpenRegularFileForWriting(f, logPath, QIODevice::WriteOnly | QIODevice::Append, &why)) {
    if (error) *error = QStringLiteral("the log cannot be written: %1").arg(why);  // why names the file
    return false;
  }
  // A line the disk cuts short (a full disk) leaves the file no reason of its
  // own: the system's, kept at the failure, is said.
  QString reason;
  if (!core::DeviceWriteStep(f, [&] { return f.write(bytes) == bytes.size() && f.flush(); }, &reason)) {
    if (error) *error = QStringLiteral("the log %1 cannot be written: %2").arg(logPath, reason);
    return false;
  }
  return true;
}

int64_t CurrentThreadId() { return static_cast<int64_t>(::syscall(SYS_gettid)); }

int64_t RunningWriterOfLog(const QByteArray& log) {
  int64_t writer = 0;
  for (const QByteArray& raw : log.split('\n')) {
    const QByteArray line = raw.endsWith('\r') ? raw.chopped(1) : raw;
    const QList<QByteArray> fields = line.split('\t');
    const QByteArray& keyword = fields[0];
    if (keyword == "END" || keyword == "ABANDONED") {
      writer = 0;
    } else if (keyword == "BEGIN" || keyword == "COMPUTE_COV" || keyword == "SAVE_PIC") {
      bool ok = false;
      writer = fields.size() > 1 ? fields[1].toLongLong(&ok) : 0;
      if (!ok) writer = 0;
    }
  }
  if (writer <= 0 || writer > INT32_MAX || writer == int64_t(::getpid())) return 0;
  if (::kill(pid_t(writer), 0) != 0 && errno != EPERM) return 0;
  // A process of this program: the same program file's name (a process
  // number taken since by another program is no copy at work).
  const QString mine = QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).fileName();
  const QString its =
      QFileInfo(QFileInfo(QStringLiteral("/proc/%1/exe").arg(writer)).symLinkTarget()).fileName();
  return !mine.isEmpty() && its == mine ? writer : 0;
}

}  // namespace route
