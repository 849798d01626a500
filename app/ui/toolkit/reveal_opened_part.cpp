#include "ui/toolkit/reveal_opened_part.h"
#include "ui/toolkit/click_sequence_guard.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>

namespace {

// Room left between the part and the edge of the view.
constexpr int kRevealMargin = 12;

void scrollToShow(QScrollArea* area, QWidget* part)
{
    QWidget* content = area->widget();
    if (!content || !content->isAncestorOf(part)) {
        return;
    }
    const int top = part->mapTo(content, QPoint(0, 0)).y() - kRevealMargin;
    const int bottom = top + part->height() + 2 * kRevealMargin;
    QScrollBar* bar = area->verticalScrollBar();
    const int shownTop = bar->value();
    const int shownBottom = shownTop + area->viewport()->height();
    const int before = bar->value();
    if (top < shownTop) {
        bar->setValue(top);
    } else if (bottom > shownBottom) {
        bar->setValue(std::min(top, bottom - area->viewport()->height()));
    }
    // What was under the pointer has moved: the rest of the double click that opened the part
    // would land on whatever scrolled there.
    if (bar->value() != before) {
        endClickSequence();
    }
}

// Reveals its part whenever the part itself is made visible (not when its page comes back).
class RevealOnShow : public QObject {
public:
    explicit RevealOnShow(QWidget* part)
        : QObject(part)
    {
        part->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ShowToParent) {
            auto* part = static_cast<QWidget*>(watched);
            if (part->parentWidget() && part->parentWidget()->isVisible()) {
                revealOpenedPart(part);
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void revealWhenShown(QWidget* part)
{
    new RevealOnShow(part);
}

void revealOpenedPart(QWidget* part)
{
    QPointer<QWidget> guard(part);
    // After the layout requests the showing posted, which may post more of them up the tree.
    QMetaObject::invokeMethod(
        part,
        [guard] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            if (!guard || !guard->isVisible()) {
                return;
            }
            for (QWidget* w = guard->parentWidget(); w; w = w->parentWidget()) {
                if (auto* area = qobject_cast<QScrollArea*>(w)) {
                    scrollToShow(area, guard);
                }
            }
        },
        Qt::QueuedConnection);
}
