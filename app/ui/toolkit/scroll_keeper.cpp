/*
 * Undoes the scrolling that follows when a focused control is disabled or hidden. The focus-out
 * event comes first and records the scroll bar values of the areas around the control; the
 * enabled-change or hide event that ends the same operation puts them back. The record lives at
 * most until the event loop runs the queued clearing.
 */
#include "ui/toolkit/scroll_keeper.h"
#include "ui/toolkit/application_event_filter.h"

#include <QAbstractScrollArea>
#include <QFocusEvent>
#include <QPointer>
#include <QScrollBar>
#include <QWidget>

#include <utility>
#include <vector>

namespace {

class ScrollKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    // Returns false on every path, so the events still reach their receivers.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::FocusOut:
            // Sent while the focus moves on, before the scroll areas follow it.
            if (watched->isWidgetType() && static_cast<QFocusEvent*>(event)->reason() == Qt::TabFocusReason) {
                auto* widget = static_cast<QWidget*>(watched);
                // A real Tab press has the same focus reason, but leaves the old control enabled
                // and visible, so nothing is recorded for it.
                if (!widget->isEnabled() || !widget->isVisible()) {
                    _remember(widget);
                }
            }
            break;
        case QEvent::EnabledChange:
        case QEvent::HideToParent:
            // Sent once the disabling or hiding, focus move and scrolling included, is done.
            _restore();
            break;
        default:
            break;
        }
        return false;
    }

private:
    struct Position {
        // Guarded, since an area may be deleted between the recording and the restoring.
        QPointer<QAbstractScrollArea> area;
        int horizontal;
        int vertical;
    };

    void _remember(QWidget* leaving)
    {
        _kept.clear();
        for (QWidget* w = leaving->parentWidget(); w; w = w->parentWidget()) {
            if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
                _kept.push_back(
                    Position{area, area->horizontalScrollBar()->value(), area->verticalScrollBar()->value()});
            }
        }
        // Forgotten when nothing follows, so a later change cannot undo the user's own scrolling.
        QMetaObject::invokeMethod(
            this, [this] { _kept.clear(); }, Qt::QueuedConnection);
    }

    void _restore()
    {
        // The list is emptied before any bar moves, so an event set off by the scrolling finds
        // nothing to restore.
        for (const Position& kept : std::exchange(_kept, {})) {
            if (kept.area) {
                kept.area->horizontalScrollBar()->setValue(kept.horizontal);
                kept.area->verticalScrollBar()->setValue(kept.vertical);
            }
        }
    }

    std::vector<Position> _kept;
};

} // namespace

void installScrollKeeper()
{
    installApplicationEventFilterOnce<ScrollKeeper>();
}
