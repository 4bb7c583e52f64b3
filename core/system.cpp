/*
 * Answers questions about the running system and turns failures into text the program can show.
 * The Wine answer, the code page and the sound player sit in function-local statics, so one value
 * serves the whole process and the setters replace it in place. DeviceWriteStep runs a step and
 * hands its error number to DeviceFailureText, which falls back on SystemReasonText;
 * GetSystemErrorText draws on the same wording. IsWine and PlayCompletionSound also depend on the
 * shared ProgramSettings.
 */
#include "core/system.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTime>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "core/paths.h"
#include "core/programsettings.h"
#include "core/rounding.h"

namespace core {
namespace {

struct WineAnswer {
  bool tested = false;
  int16_t result = 0;
  std::function<bool()> probe;  // null: native, never Wine
};

WineAnswer& Wine() {
  static WineAnswer answer;
  return answer;
}

int32_t& AnsiCodePage() {
  static int32_t codePage = 65001;
  return codePage;
}

std::function<void(const QString&)>& SoundPlayer() {
  static std::function<void(const QString&)> player;
  return player;
}

QString Hex(uint32_t v) { return QString::number(v, 16).toUpper(); }

}  // namespace

int16_t IsWine() {
  WineAnswer& w = Wine();
  if (w.tested) return w.result;
  w.result = (w.probe && w.probe()) ? -1 : 0;
  // Set only while the answer is first worked out: settings reset later do not get the bit back
  // from a cached answer.
  if (w.result) ProgramSettings().ConnectionFlags |= 2;
  w.tested = true;
  return w.result;
}

void SetWineProbeForTests(std::function<bool()> probe) {
  // The bit an earlier true answer put into ConnectionFlags stays set; only the cached answer and
  // the probe go.
  Wine() = WineAnswer();
  Wine().probe = std::move(probe);
}

int32_t SystemAnsiCodePage() { return AnsiCodePage(); }
void SetSystemAnsiCodePageForTests(int32_t codePage) { AnsiCodePage() = codePage; }

double SecondsSinceMidnight() { return QTime::currentTime().msecsSinceStartOfDay() / 1000.0; }

QString VolumeSerialHex() {
  uint32_t serial = 0;
  struct statvfs info {};
  if (::statvfs(".", &info) == 0) serial = uint32_t(info.f_fsid & 0xFFFFFFFFu);
  // At 01:00:00.000 this gives 3600000, shown as "36EE80"; the text then changes from call to
  // call.
  if (serial == 0) serial = uint32_t(RoundHalfEvenReal(SecondsSinceMidnight() * 1000.0));
  return Hex(serial);
}

QString MemoryStatusText() {
  QFile f(QStringLiteral("/proc/meminfo"));
  double availableKb = 0, totalKb = 0;
  if (f.open(QIODevice::ReadOnly)) {
    for (const QByteArray& line : f.readAll().split('\n')) {
      // "MemTotal:  3145728 kB" becomes three parts and ends as 3072 MB; a value not found stays
      // 0.
      const QList<QByteArray> parts = line.simplified().split(' ');
      if (parts.size() < 2) continue;
      if (parts[0] == "MemTotal:") totalKb = parts[1].toDouble();
      else if (parts[0] == "MemAvailable:") availableKb = parts[1].toDouble();
    }
  }
  // Sizes in 64 bits: machines with more than 4 GB show their full memory.
  return QStringLiteral("%1/%2 MB")
      .arg(qlonglong(RoundHalfEvenReal(availableKb / 1024.0)))
      .arg(qlonglong(RoundHalfEvenReal(totalKb / 1024.0)));
}

QString SystemReasonText(int errorNumber) { return qt_error_string(errorNumber); }

QString GetSystemErrorText(int32_t code) {
  // The C library has no text of its own for an unknown code, only its number.
  char buffer[256] = {};
  // This form of strerror_r may return its own constant text and leave the buffer untouched, so
  // the returned pointer is what must be read.
  const char* known = ::strerror_r(code, buffer, sizeof buffer);
  if (!known || !*known || std::strncmp(known, "Unknown error", 13) == 0) return QString();
  const QString text = SystemReasonText(code);
  return text.isEmpty() ? QString() : text + QStringLiteral("\r\n");
}

QString DeviceFailureText(const QIODevice& device, int savedErrno) {
  const QString text = device.errorString();
  const bool none = text.isEmpty() || text == QLatin1String("Unknown error") ||
                    text == QCoreApplication::translate("QIODevice", "Unknown error");
  if (savedErrno != 0 && none) return SystemReasonText(savedErrno);
  return text;
}

bool DeviceWriteStep(const QIODevice& device, const std::function<bool()>& step, QString* why) {
  // Without this, a number left by an earlier call could be reported as the reason for this step's
  // failure.
  errno = 0;
  if (step()) return true;
  // Kept before anything else can change it.
  const int savedErrno = errno;
  if (why) *why = DeviceFailureText(device, savedErrno);
  return false;
}

bool PlayCompletionSound() {
  QString folder = ProgramFolder();
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  const QString wav = folder + QStringLiteral("complete.wav");
  if (!FileExists(wav) || !(ProgramSettings().StudyOptions & 0x100)) return false;
  if (!SoundPlayer()) return false;
  // Passes the name as spelt on disk, which may differ in case from "complete.wav".
  SoundPlayer()(FindFileNoCase(wav));
  return true;
}

void SetSoundPlayer(std::function<void(const QString&)> player) { SoundPlayer() = std::move(player); }

bool ProcessorHasAvx2() {
#if defined(__x86_64__) || defined(__i386__)
  // The builtin knows this feature name only on x86, hence the guard; the static asks once.
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
#else
  return false;
#endif
}

}  // namespace core
