#pragma once

#include "host_platform.h"

// Systems other than Windows: Qt places the window by its own scaling and draws the title bar
// in the system's colours; there is no console to attach, no COM and no message to follow.
class QtHostPlatform : public HostPlatform {
    Q_OBJECT
public:
    void attachConsole() override {}
    std::unique_ptr<Scope> enterComApartment() override { return nullptr; }
    bool makeNativeWindow(QWidget& window) override;
    void placeWindow(QWidget& window) override;
    void applyWindowTheme(QWidget&) override {}
    void watchNativeEvents(QWidget&) override {}
};
