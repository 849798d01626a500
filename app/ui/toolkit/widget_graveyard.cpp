#include "ui/toolkit/widget_graveyard.h"

#include <QElapsedTimer>
#include <QTimer>

namespace {

// A turn's time; input waits for no more than this and the paint after it.
constexpr int kBurialTurnMs = 8;

QWidget* lastChildWidget(const QWidget* widget)
{
    const QObjectList& children = widget->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if ((*it)->isWidgetType()) {
            return static_cast<QWidget*>(*it);
        }
    }
    return nullptr;
}

} // namespace

WidgetGraveyard* WidgetGraveyard::of(QWidget* widget)
{
    QWidget* window = widget->window();
    if (auto* graveyard = window->findChild<WidgetGraveyard*>(QString(), Qt::FindDirectChildrenOnly)) {
        return graveyard;
    }
    return new WidgetGraveyard(window);
}

WidgetGraveyard::WidgetGraveyard(QWidget* window)
    : QWidget(window)
{
    setObjectName(QStringLiteral("widgetGraveyard"));
    hide();
}

void WidgetGraveyard::bury(QWidget* widget)
{
    widget->hide();
    widget->setParent(this);
    // Not before the event loop is back where the widget was buried, as deleteLater() waits: a
    // handler of the widget may still be running in a dialog's loop.
    // Its child, so that it goes with the graveyard should the window go first.
    auto* ready = new QObject(this);
    connect(ready, &QObject::destroyed, this, [this, buried = QPointer<QWidget>(widget)] {
        _waiting.push_back(buried);
        _scheduleTurn();
    });
    ready->deleteLater();
}

WidgetGraveyard::~WidgetGraveyard()
{
    // Before the members go: a marker deleted with the children would queue its widget.
    const QObjectList buried = children();
    qDeleteAll(buried);
}

bool WidgetGraveyard::waiting() const
{
    return lastChildWidget(this) != nullptr;
}

void WidgetGraveyard::_scheduleTurn()
{
    if (_turnPending) {
        return;
    }
    _turnPending = true;
    QTimer::singleShot(0, this, [this] {
        _turnPending = false;
        _deleteSome();
        if (!_waiting.empty()) {
            _scheduleTurn();
        }
    });
}

void WidgetGraveyard::_deleteSome()
{
    QElapsedTimer turn;
    turn.start();
    while (!_waiting.empty() && !turn.hasExpired(kBurialTurnMs)) {
        QWidget* widget = _waiting.front();
        if (!widget) {
            _waiting.pop_front();
            continue;
        }
        // A group of a feed goes a block of cards at a time.
        if (QWidget* child = lastChildWidget(widget)) {
            delete child;
            continue;
        }
        _waiting.pop_front();
        delete widget;
    }
}
