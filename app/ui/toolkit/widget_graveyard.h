#pragma once

#include <QPointer>
#include <QWidget>

#include <deque>

// Deletes widgets a little at a time, so that thousands of cards leaving a screen never hold
// the window: a buried widget is hidden at once, taken into the graveyard and deleted by the
// next turns of the event loop, a child at a time, itself last. A window keeps one graveyard
// among its children: taking a widget into another window walks every widget of the window.
class WidgetGraveyard : public QWidget {
    Q_OBJECT
public:
    // The graveyard of `widget`'s window, made when it has none.
    static WidgetGraveyard* of(QWidget* widget);
    ~WidgetGraveyard() override;

    void bury(QWidget* widget);
    // Whether buried widgets are still waiting to be deleted.
    bool waiting() const;

private:
    explicit WidgetGraveyard(QWidget* window);

    void _scheduleTurn();
    void _deleteSome();

    std::deque<QPointer<QWidget>> _waiting;
    bool _turnPending = false;
};
