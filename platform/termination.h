#pragma once
// The system's request that the program end (SIGTERM: the session logging
// out, the machine shutting down, `kill`; and the SIGHUP a logout sends right
// after it, or a closed terminal), taken from the event loop as any
// other event rather than ending the process where it stands. Without it the
// request ends the program at once: no settings saved, a job's temporaries
// left behind. Whoever sends it waits for the program to end (and a session
// manager kills it after a while): the handler asks nobody anything.
#include <QByteArray>
#include <QObject>

#include <functional>

namespace platform {

// From now on each termination request calls `handler` on the thread of
// `context` from its event loop (also from the event pumps of long jobs and
// modal windows), until `context` is destroyed; requests that come together
// are one call. A later call replaces the handler. False when the request
// cannot be caught (it then still ends the program as before). With
// `interrupt`, the terminal's Ctrl+C (SIGINT) is such a request too: a run
// nobody watches but from a terminal (a job file) ends through its own steps
// and says what it did, rather than being cut off without a word.
// A second Ctrl+C while the first is caught ends the program at once, as the
// interrupt does uncaught: a step that looks at the request only after a
// long while (one record of a job file) never leaves the user without a way
// out.
bool CatchTerminationRequests(QObject* context, std::function<void()> handler, bool interrupt = false);

// The line (at most 256 bytes, ending in its own line break) written to the
// standard error when a caught Ctrl+C comes first, so that the user at the
// terminal knows it was taken; empty: none.
void SetInterruptNotice(const QByteArray& line);

// True once a request came while they are caught: work that runs without
// an event loop (a job file's run) reads it between its steps.
bool TerminationRequested();

// The signal of the first request taken (SIGTERM, SIGHUP or SIGINT), 0 before one;
// a program that ends for it ends with 128 plus that number, as the shell
// reports a process the signal ended.
int TerminationSignal();

// Ends the process with `status` after `seconds`, wherever it then stands,
// unless it ended by itself before: the bound on a request's clean-up, for
// work that waits on something no request stops (a window's own wait for
// the user, a library call that does not look at Stop). Files written
// through a temporary and a rename stay whole.
void EndProcessAfter(double seconds, int status);

// Gives the request its default action back.
void ReleaseTerminationRequests();

}  // namespace platform
