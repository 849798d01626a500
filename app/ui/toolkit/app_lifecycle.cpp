/*
 * Turns Qt's application state, the watched window's visibility and the quit signal into a single
 * lifecycle state. Each Qt signal leads to setState, at which point listeners hear of an actual
 * change only.
 */
#include "ui/toolkit/app_lifecycle.h"

#include <QGuiApplication>

AppLifecycle& AppLifecycle::instance()
{
    // Allocated on first use and not deleted, so no destructor runs during static teardown.
    static AppLifecycle* lifecycle = new AppLifecycle();
    return *lifecycle;
}

AppLifecycle::AppLifecycle()
{
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, [this] { _recompute(); });
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { setState(AppLifecycleState::Detached); });
    }
}

void AppLifecycle::watchWindow(QWindow* window)
{
    _window = window;
    connect(window, &QWindow::windowStateChanged, this, [this] { _recompute(); });
    connect(window, &QWindow::visibleChanged, this, [this] { _recompute(); });
}

void AppLifecycle::_recompute()
{
    // Once quitting has begun, windows closing on the way out must not turn Detached back into
    // Hidden.
    if (_state == AppLifecycleState::Detached) {
        return;
    }
    // The window outranks the application state: minimised while Qt still reports active gives
    // Hidden, not Resumed.
    if (_window && (!_window->isVisible() || _window->windowState() == Qt::WindowMinimized)) {
        setState(AppLifecycleState::Hidden);
        return;
    }
    switch (QGuiApplication::applicationState()) {
    case Qt::ApplicationActive:
        setState(AppLifecycleState::Resumed);
        break;
    case Qt::ApplicationInactive:
        setState(AppLifecycleState::Inactive);
        break;
    case Qt::ApplicationHidden:
        setState(AppLifecycleState::Hidden);
        break;
    case Qt::ApplicationSuspended:
        setState(AppLifecycleState::Paused);
        break;
    }
}

void AppLifecycle::setState(AppLifecycleState state)
{
    if (state == _state) {
        return;
    }
    _state = state;
    emit stateChanged(state);
}
