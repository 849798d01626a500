// Takes the address of every entry of the Win32 layer so the linker must resolve each call
// against the Windows import libraries. Built, never run.
#include "win32/com_apartment.h"
#include "win32/diagnostic_console.h"
#include "win32/host_messages.h"
#include "win32/outer_placement.h"
#include "win32/user_data_protection.h"
#include "win32/window_theme.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    attachDiagnosticConsole();
    const ComApartment apartment;
    const HWND window = GetDesktopWindow();
    applySystemTheme(window);
    const bool placed = placeOuterWindow(window);
    MSG message{};
    const bool fonts = hostActionOf(message) == HostMessageAction::Fonts;
    const std::optional<std::string> sealed = protectForCurrentUser("check", "entropy");
    const std::optional<std::string> opened = sealed ? unprotectForCurrentUser(*sealed, "entropy") : std::nullopt;
    return apartment.entered() && placed && !fonts && opened ? 0 : 1;
}
