#pragma once
// System helpers: questions the program asks the operating system (Wine,
// volume serial number, memory, error texts) and the
// completion sound of long studies.
#include <QIODevice>
#include <QString>

#include <cstdint>
#include <functional>

namespace core {

// -1 when the program runs under the Wine compatibility layer, else 0. The
// answer is tested once and cached; the first true answer also sets the
// direct-FTP bit (2) of ConnectionFlags. Natively this is always 0.
int16_t IsWine();
// Replaces the test (tests); also forgets the cached answer.
void SetWineProbeForTests(std::function<bool()> probe);

// The system's one-byte code page (65001, UTF-8, on this platform).
int32_t SystemAnsiCodePage();
void SetSystemAnsiCodePageForTests(int32_t codePage);

// Seconds since midnight, local time.
double SecondsSinceMidnight();

// The serial number of the volume of the current folder in upper-case
// hexadecimal without leading zeros; the clock (seconds since midnight x 1000)
// when the volume has none.
QString VolumeSerialHex();

// Available and total physical memory in MB: "1517/3071 MB".
QString MemoryStatusText();

// The system's reason for an error number, worded as Qt words it wherever the
// program shows one: in the interface's language where the installed Qt texts
// hold it (a full disk, a refused access, a missing file, too many open
// files), the C library's words otherwise. The C library's own text of those
// four stayed English beside Qt's Persian one, so one reason read in two
// languages depending on which call failed.
QString SystemReasonText(int errorNumber);

// The system's text for an error code (SystemReasonText), with its final line
// break; empty when the system has none.
QString GetSystemErrorText(int32_t code);

// Why a file or device failed, for a message: the device's own text, or the
// system's text of the error number kept at the failure where the device
// recorded no reason (its "Unknown error", in English or in the installed
// translation of Qt's texts, as for a write a full disk cuts short).
QString DeviceFailureText(const QIODevice& device, int savedErrno);
// One step of writing to a device (a write, a flush, a commit): the error
// number is cleared, the step runs, and when it fails *why (when given) gets
// DeviceFailureText with the error number the step left. True when the step
// succeeded (*why then untouched).
bool DeviceWriteStep(const QIODevice& device, const std::function<bool()>& step, QString* why);

// Plays "complete.wav" of the program folder, when it exists and the study
// option bit 0x100 is set, through the bound player (none: nothing plays).
// Returns whether it was started.
bool PlayCompletionSound();
void SetSoundPlayer(std::function<void(const QString& wavPath)> player);

// Whether the processor has the AVX2 instructions (the loops built for them
// are chosen at run time by this); false off x86.
bool ProcessorHasAvx2();

}  // namespace core
