#pragma once

#include "host_platform.h"

#include <QAbstractNativeEventFilter>
#include <QPointer>

// Windows: the console and COM steps, the outer placement by the monitor's DPI, the dark
// title bar and the native messages go to the Win32 layer; this class only converts Qt's
// types to Windows' and back.
class WindowsHostPlatform : public HostPlatform, private QAbstractNativeEventFilter {
    Q_OBJECT
public:
    ~WindowsHostPlatform() override;

    void attachConsole() override;
    std::unique_ptr<Scope> enterComApartment() override;
    bool makeNativeWindow(QWidget& window) override;
    void placeWindow(QWidget& window) override;
    void applyWindowTheme(QWidget& window) override;
    void watchNativeEvents(QWidget& window) override;

private:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    QPointer<QWidget> _window;
    bool _filtering = false;
};
