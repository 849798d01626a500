#include "ui/toolkit/click_sequence_guard.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QStyleHints>

#include <optional>

namespace {

// The release completes a click of an enabled button, which acts on it (a button that repeats
// while held is meant to be pressed again and again).
bool completesButtonClick(QObject* watched, const QMouseEvent& release)
{
    auto* button = qobject_cast<QAbstractButton*>(watched);
    return button && release.button() == Qt::LeftButton && button->isEnabled() && button->isDown()
        && !button->autoRepeat() && button->rect().contains(release.position().toPoint());
}

class ClickSequenceGuard : public QObject {
public:
    using QObject::QObject;

    void endSequence() { _ended = _start.has_value(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Events that code sends are no clicks of the user's.
        if (!event->spontaneous()) {
            return false;
        }
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            // Seen twice, by the window and by the widget it lands on, with the same timestamp.
            const auto* mouse = static_cast<const QMouseEvent*>(event);
            const quint64 at = mouse->timestamp();
            const auto interval = quint64(QGuiApplication::styleHints()->mouseDoubleClickInterval());
            if (!_start || at < *_start || at - *_start > interval) {
                _start = at;
                _ended = false;
                return false;
            }
            if (_ended) {
                _held |= mouse->button();
                return true;
            }
            return false;
        }
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<const QMouseEvent*>(event);
            if (_held.testFlag(mouse->button())) {
                _held.setFlag(mouse->button(), false);
                return true;
            }
            // Ended before the button acts, so that whatever it shows next takes no more of it.
            if (completesButtonClick(watched, *mouse)) {
                endSequence();
            }
            return false;
        }
        default:
            return false;
        }
    }

private:
    // When the sequence under way started, and whether one of its presses has started an action.
    std::optional<quint64> _start;
    bool _ended = false;
    // Buttons whose press was held back: their release is held back too.
    Qt::MouseButtons _held;
};

QPointer<ClickSequenceGuard> gClickSequenceGuard;

} // namespace

void installClickSequenceGuard()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (gClickSequenceGuard || !application) {
        return;
    }
    gClickSequenceGuard = new ClickSequenceGuard(application);
    application->installEventFilter(gClickSequenceGuard);
}

void endClickSequence()
{
    if (gClickSequenceGuard) {
        gClickSequenceGuard->endSequence();
    }
}
