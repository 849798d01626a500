#pragma once

#include <QObject>

#include <memory>

class QWidget;

// What the program asks of the operating system around its one window. Windows has its own
// (console, COM, DPI, dark title bar, native messages); elsewhere Qt does what is needed.
class HostPlatform : public QObject {
    Q_OBJECT
public:
    // Something entered for a while and left when destroyed.
    class Scope {
    public:
        virtual ~Scope() = default;
    };

    // Before the application object exists.
    virtual void attachConsole() = 0;
    virtual std::unique_ptr<Scope> enterComApartment() = 0;

    // Creates the window's native window; false when it cannot be made.
    virtual bool makeNativeWindow(QWidget& window) = 0;
    // Origin and size of the window when it opens, on the monitor nearest that origin.
    virtual void placeWindow(QWidget& window) = 0;
    // The title bar follows the user's light or dark app theme.
    virtual void applyWindowTheme(QWidget& window) = 0;
    // From now on the window's native messages come as the signals below.
    virtual void watchNativeEvents(QWidget& window) = 0;

signals:
    // The system's colours changed: apply the window theme again.
    void themeChanged();
    // Fonts were installed or removed.
    void systemFontsChanged();
};

// The platform of the system the program was built for.
std::unique_ptr<HostPlatform> createHostPlatform();
