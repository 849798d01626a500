/*
 * Each platform step appends its name to the caller's log and does little else, so the order of a
 * startup can be read from one list. The platform and the COM scope it hands out both keep a
 * reference to that list, which must outlive them.
 */
#include "recording_host_platform.h"

#include <QWidget>

namespace {

class RecordedScope : public HostPlatform::Scope {
public:
    explicit RecordedScope(QStringList& log)
        : _log(log)
    {
    }
    ~RecordedScope() override { _log.append(QStringLiteral("COM left")); }

private:
    QStringList& _log;
};

} // namespace

RecordingHostPlatform::RecordingHostPlatform(QStringList& log)
    : _log(log)
{
}

void RecordingHostPlatform::attachConsole()
{
    _log.append(QStringLiteral("console"));
}

std::unique_ptr<HostPlatform::Scope> RecordingHostPlatform::enterComApartment()
{
    _log.append(QStringLiteral("COM"));
    return std::make_unique<RecordedScope>(_log);
}

bool RecordingHostPlatform::makeNativeWindow(QWidget& window)
{
    _log.append(QStringLiteral("native window"));
    if (nativeWindowFails) {
        return false;
    }
    // Asking for the window id makes Qt create the native window now, while the widget is still
    // hidden.
    window.winId();
    return true;
}

void RecordingHostPlatform::placeWindow(QWidget& window)
{
    _log.append(QStringLiteral("placement"));
    window.move(10, 10);
    window.resize(400, 300);
}

void RecordingHostPlatform::applyWindowTheme(QWidget&)
{
    _log.append(QStringLiteral("theme"));
}

void RecordingHostPlatform::watchNativeEvents(QWidget& window)
{
    // The two texts tell whether the watch began before or after the window was shown.
    _log.append(window.isVisible() ? QStringLiteral("events (visible)") : QStringLiteral("events"));
}
