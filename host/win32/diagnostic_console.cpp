#include "win32/diagnostic_console.h"

#include "win32/windows_headers.h"

#include <cstdio>
#include <io.h>
#include <iostream>

namespace {

// A handle the parent gave us (a file or a pipe from "app > log.txt"): keep it.
bool isRedirected(DWORD standardHandle)
{
    const HANDLE handle = GetStdHandle(standardHandle);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// Points a C stream at the console; when the console cannot be opened, the descriptor of
// standard output is copied onto the stream's own descriptor instead.
void reopenOnConsole(FILE* stream, int descriptor)
{
    FILE* reopened = nullptr;
    if (freopen_s(&reopened, "CONOUT$", "w", stream) != 0 || reopened == nullptr) {
        _dup2(_fileno(stdout), descriptor);
    }
}

} // namespace

void attachDiagnosticConsole()
{
    // Decided before attaching: afterwards the handles may name the console.
    const bool outputRedirected = isRedirected(STD_OUTPUT_HANDLE);
    const bool errorRedirected = isRedirected(STD_ERROR_HANDLE);
    bool reopenOutput = true;
    bool reopenError = true;
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        reopenOutput = !outputRedirected;
        reopenError = !errorRedirected;
    } else if (!IsDebuggerPresent() || !AllocConsole()) {
        return;
    }
    if (reopenOutput) {
        reopenOnConsole(stdout, 1);
    }
    if (reopenError) {
        reopenOnConsole(stderr, 2);
    }
    std::ios::sync_with_stdio(true);
}
