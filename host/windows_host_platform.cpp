/*
 * Connects the host's platform steps to the Win32 layer by turning Qt widgets into window handles.
 * Once watching starts, an application-wide event filter picks out the watched window's messages
 * and emits them as signals. QtGlobal comes first because it defines Q_OS_WIN, which decides
 * whether the rest is compiled.
 */
#include <QtGlobal>

#ifdef Q_OS_WIN

#include "windows_host_platform.h"

#include "win32/com_apartment.h"
#include "win32/diagnostic_console.h"
#include "win32/host_messages.h"
#include "win32/outer_placement.h"
#include "win32/window_theme.h"

#include <QCoreApplication>
#include <QWidget>

namespace {

// The member does the work: it enters the apartment when the scope is made and leaves it when the
// scope is destroyed.
class ComApartmentScope : public HostPlatform::Scope {
    ComApartment _apartment;
};

// winId() creates the native window if there is none yet, so makeNativeWindow needs no other call.
HWND hwndOf(QWidget& window)
{
    return reinterpret_cast<HWND>(window.winId());
}

} // namespace

WindowsHostPlatform::~WindowsHostPlatform()
{
    // The platform may outlive the application, in which case there is no instance left to remove
    // the filter from.
    if (_filtering && QCoreApplication::instance()) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
}

void WindowsHostPlatform::attachConsole()
{
    attachDiagnosticConsole();
}

std::unique_ptr<HostPlatform::Scope> WindowsHostPlatform::enterComApartment()
{
    return std::make_unique<ComApartmentScope>();
}

bool WindowsHostPlatform::makeNativeWindow(QWidget& window)
{
    return hwndOf(window) != nullptr;
}

void WindowsHostPlatform::placeWindow(QWidget& window)
{
    placeOuterWindow(hwndOf(window));
}

void WindowsHostPlatform::applyWindowTheme(QWidget& window)
{
    applySystemTheme(hwndOf(window));
}

void WindowsHostPlatform::watchNativeEvents(QWidget& window)
{
    _window = &window;
    // A second call changes the watched window but does not install the filter again. The
    // application object must exist by now.
    if (!_filtering) {
        QCoreApplication::instance()->installNativeEventFilter(this);
        _filtering = true;
    }
}

bool WindowsHostPlatform::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    // The message may be read as an MSG for this event type alone. `_window` turns null by itself
    // when the widget is destroyed.
    if (eventType != "windows_generic_MSG" || !_window) {
        return false;
    }
    const MSG& msg = *static_cast<const MSG*>(message);
    // The filter also sees messages of the program's other windows, such as dialogs; without this
    // check one change could be signalled several times.
    if (msg.hwnd != hwndOf(*_window)) {
        return false;
    }
    switch (hostActionOf(msg)) {
    case HostMessageAction::Theme:
        emit themeChanged();
        break;
    case HostMessageAction::Fonts:
        emit systemFontsChanged();
        break;
    case HostMessageAction::None:
        break;
    }
    // Qt handles every message as well.
    return false;
}

std::unique_ptr<HostPlatform> createHostPlatform()
{
    return std::make_unique<WindowsHostPlatform>();
}

#endif
