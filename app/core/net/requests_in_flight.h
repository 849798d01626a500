#pragma once

// Requests sent whose reply has not been handed back yet; a test waits for none before it
// tears the screens that sent them down.
int requestsInFlight();

// Closes the connections this thread's client keeps open for a next request, when none is in
// flight (else nothing). A test's stand-in waits for a connection opened ahead until its first
// request comes, so it stops at once only when the client has closed the ones it will not use.
void closeIdleConnections();
