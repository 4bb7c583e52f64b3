#pragma once
// The release protocol of the download sites: "version.html", whose digits
// up to its first empty line end in the four-digit release number, and the
// package "zvw" + release + edition + ".zip".
#include <QByteArray>
#include <QString>

namespace updater {

// Only this much of "version.html" is read.
constexpr int kMaxVersionFileBytes = 64 * 1024;

// The ASCII digits of the lines up to the first empty line (a line ends at CR
// or CR LF; a lone LF does not end one), the last four of them. False when
// fewer than four were found.
bool ReadReleaseNumber(const QByteArray& versionFile, QString& release);

// "NN.N.N" of a four-digit release.
QString ReleaseVersionText(const QString& release);

// Compares the release as numbers with an installed "major.minor.revision":
// below 0 older, 0 the same, above 0 newer.
int CompareRelease(const QString& release, const QString& installedVersion);

// "zvw" + release + edition + ".zip".
QString PackageName(const QString& release, const QString& edition);

}  // namespace updater
