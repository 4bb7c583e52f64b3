#pragma once
// Starting other programs without waiting for them: the program and each of
// its arguments are handed over apart, never through a shell, so a path with
// blanks, quotes or shell characters stays one argument. Documents (a report,
// a KML file, a web page) open in the desktop's handler for their type.
#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

// Starts the program with the arguments in the working folder (empty: the
// current one). False when it could not be started.
bool StartProgram(const QString& program, const QStringList& arguments, const QString& workingFolder = QString());

// Opens the document or address with the desktop's handler for its type
// (xdg-open with the path as its one argument). False when the handler
// could not be started or said at once that nothing opens the document (an
// exit status other than 0 within two seconds); waits at most that long.
bool OpenWithDesktop(const QString& pathOrAddress);

// Opens a file the program has just written with the desktop's handler;
// where none starts, a message says where the file lies (`where`, then the
// path as the system writes it), so it does not lie unseen.
void OpenWithDesktopOrSayWhere(const QString& path, const QString& where);

// What actually starts a program; tests put a recorder here. Returns the
// starter it replaces (an empty function is the real one).
using ProgramStarter =
    std::function<bool(const QString& program, const QStringList& arguments, const QString& workingFolder)>;
ProgramStarter SetProgramStarter(ProgramStarter starter);

}  // namespace platform
