#pragma once
// The per-job log of the batch runner: a text file beside the output picture,
// named as the output with its last three characters replaced by "log"
// (cov1.png logs to cov1.log), created or appended one line or group of
// lines at a time, lines ending in CR LF, fields separated by TAB, code page
// 1256. Event lines (BEGIN, COMPUTE_COV, SAVE_PIC, END) carry the thread id,
// the date (MM-DD-YYYY) and the time (HH:MM:SS) in local time; data lines
// carry what the job found.
#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>

namespace route {

// The log path of an output path.
QString BatchLogPath(const QString& outputPath);

// "BEGIN", TAB, thread id, TAB, date, TAB, time, CR LF.
QByteArray BatchEventLine(const QString& keyword, int64_t threadId, const QDateTime& when);

// "SRTM path", TAB, the folder as the record gave it.
QByteArray BatchSrtmPathLine(const QString& folder);
// "Landcover path", TAB, the land-cover file or folder as stored.
QByteArray BatchLandCoverPathLine(const QString& landCover);
// "ELEVATION", TAB, "File=" the record's elevation; with the map sampled
// at the unit TAB "SRTM=" the map's elevation; TAB "Used=" the elevation kept.
QByteArray BatchElevationLine(float fileElevation, bool sampled, float mapElevation, float usedElevation);
// "Landcover test ", TAB, the class name.
QByteArray BatchLandCoverTestLine(const QString& className);

// "ANTENNA", TAB, what was said of the record's antenna pattern file (not
// found, cannot be read, no gain in it: the antenna taken as
// omnidirectional; two numbers a line), on one line.
QByteArray BatchAntennaLine(const QString& said);

// "ABANDONED", TAB, why the record has no END (a record abandoned after its
// BEGIN line).
QByteArray BatchAbandonedLine(const QString& reason);

// A number in its shortest single-precision decimal form with a point,
// preceded by a blank when it is not negative (" 512", "-3.5").
QString BatchLogNumber(float value);

// Appends the bytes to the log; false with the error naming the file when it
// cannot be opened or written.
bool AppendBatchLog(const QString& logPath, const QByteArray& bytes, QString* error);

// The identifier of the running thread as the system numbers it.
int64_t CurrentThreadId();

// The process that is still writing a log without END: the thread id of
// the log's last event line when it names a running process of this same
// program (another copy running the record now) other than this one, and no
// ABANDONED line follows; 0 otherwise (a run that ended or was killed).
// The program's first thread carries its process number.
int64_t RunningWriterOfLog(const QByteArray& log);

}  // namespace route
