#pragma once

#include "host_platform.h"

#include <QStringList>

#include <memory>

// A host platform that writes each step into a shared log (the test's other hooks write into
// the same log, so the order across them shows) and can refuse the native window.
class RecordingHostPlatform : public HostPlatform {
    Q_OBJECT
public:
    explicit RecordingHostPlatform(QStringList& log);

    void attachConsole() override;
    std::unique_ptr<Scope> enterComApartment() override;
    bool makeNativeWindow(QWidget& window) override;
    void placeWindow(QWidget& window) override;
    void applyWindowTheme(QWidget& window) override;
    void watchNativeEvents(QWidget& window) override;

    bool nativeWindowFails = false;

private:
    QStringList& _log;
};
