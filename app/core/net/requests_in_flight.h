#pragma once

// Requests sent whose reply has not been handed back yet; a test waits for none before it
// tears the screens that sent them down.
int requestsInFlight();
