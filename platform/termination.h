#pragma once
// The system's request that the program end (SIGTERM: the session logging
// out, the machine shutting down, `kill`; and the SIGHUP a logout sends right
// after it, or a closed terminal), taken from the event loop as any
// other event rather than ending the process where it stands. Without it the
// request ends the program at once: no question, no save offer, no settings
// saved, a job's temporaries left behind.
#include <QObject>

#include <functional>

namespace platform {

// From now on each termination request calls `handler` on the thread of
// `context` from its event loop (also from the event pumps of long jobs and
// modal windows), until `context` is destroyed; requests that come together
// are one call. A later call replaces the handler. False when the request
// cannot be caught (it then still ends the program as before).
bool CatchTerminationRequests(QObject* context, std::function<void()> handler);

// True once a request came while they are caught: work that runs without
// an event loop (a job file's run) reads it between its steps.
bool TerminationRequested();

// Gives the request its default action back.
void ReleaseTerminationRequests();

}  // namespace platform
