#include "ui/toolkit/click_sequence_guard.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QStyleHints>

#include <cstdlib>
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

// A press of the screen: when and where.
struct ClickSequencePress {
    quint64 at = 0;
    QPoint global;
};

// The press follows the one before it as the platform pairs presses into a double click: soon
// enough and near enough, each axis on its own.
bool pressContinuesSequence(const ClickSequencePress& previous, const ClickSequencePress& press)
{
    const QStyleHints* hints = QGuiApplication::styleHints();
    const int distance = hints->mouseDoubleClickDistance();
    return press.at >= previous.at && press.at - previous.at < quint64(hints->mouseDoubleClickInterval())
        && std::abs(press.global.x() - previous.global.x()) <= distance
        && std::abs(press.global.y() - previous.global.y()) <= distance;
}

class ClickSequenceGuard : public QObject {
public:
    using QObject::QObject;

    void endSequence() { _ended = _previous.has_value(); }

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
            // Seen twice, by the window and by the widget it lands on, with the same timestamp and
            // place: the second sighting continues the sequence the first one joined or started.
            const auto* mouse = static_cast<const QMouseEvent*>(event);
            const ClickSequencePress press{mouse->timestamp(), mouse->globalPosition().toPoint()};
            const bool continues = _previous && pressContinuesSequence(*_previous, press);
            // A held-back press counts too: the sequence runs on from it, as the platform's does.
            _previous = press;
            if (!continues) {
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
    // The sequence's latest press, and whether one of its presses has started an action.
    std::optional<ClickSequencePress> _previous;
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
