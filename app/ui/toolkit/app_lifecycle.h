#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>

enum class AppLifecycleState { Resumed, Inactive, Hidden, Paused, Detached };

// The application's lifecycle as screens see it, fed from Qt's application and window states.
class AppLifecycle : public QObject {
    Q_OBJECT
public:
    static AppLifecycle& instance();

    AppLifecycleState state() const { return _state; }
    // Follows the main window too: minimised counts as hidden.
    void watchWindow(QWindow* window);
    // Moves to a state; the real feed and tests both come through here.
    void setState(AppLifecycleState state);

signals:
    void stateChanged(AppLifecycleState state);

private:
    AppLifecycle();
    void _recompute();

    AppLifecycleState _state = AppLifecycleState::Resumed;
    QPointer<QWindow> _window;
};
