#pragma once

// Gives the label diagnostics and Qt's messages a console: the one of the parent process
// when the program was started from a command prompt, else a new one when a debugger runs
// it; started from Explorer without a debugger, none. Runs first, before anything writes.
void attachDiagnosticConsole();
