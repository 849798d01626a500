#include "ui/toolkit/next_frame.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QCoroSignal>
#include <QCoroTimer>

#include <chrono>

namespace {

// The longest a frame is waited for: a window that is covered or being moved may skip paints.
constexpr std::chrono::milliseconds kFrameBudget{100};

// Signals once at the window's next paint, or when the budget is spent.
class NextPaint : public QObject {
    Q_OBJECT
public:
    explicit NextPaint(QWidget* window)
        : _window(window)
    {
        window->installEventFilter(this);
        window->update();
        QTimer::singleShot(kFrameBudget, this, &NextPaint::_finish);
    }

    ~NextPaint() override
    {
        if (_window) {
            _window->removeEventFilter(this);
        }
    }

signals:
    void painted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == _window && event->type() == QEvent::Paint) {
            // Painting is not over yet: the waiter resumes on the next turn.
            QTimer::singleShot(0, this, &NextPaint::_finish);
        }
        return false;
    }

private:
    void _finish()
    {
        if (!_done) {
            _done = true;
            emit painted();
        }
    }

    QPointer<QWidget> _window;
    bool _done = false;
};

} // namespace

QCoro::Task<void> afterNextFrame(QWidget* widget)
{
    QWidget* window = widget ? widget->window() : nullptr;
    if (!window || !window->isVisible()) {
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        co_return;
    }
    NextPaint paint(window);
    co_await qCoro(&paint, &NextPaint::painted);
}

#include "next_frame.moc"
