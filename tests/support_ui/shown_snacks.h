#pragma once

#include "ui/toolkit/snack_bar.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QStringList>
#include <QWidget>

// Every snack bar shown over a window while this lives, in order, kept after it closes: a
// message that came and went between two looks of a test (a loaded machine can take longer than
// a snack's time between them) is still what the user saw. SnackBar::visibleText tells only what
// shows at one instant.
class ShownSnacks : public QObject {
public:
    explicit ShownSnacks(const QWidget* window)
        : _window(window)
    {
        qApp->installEventFilter(this);
    }
    ~ShownSnacks() override { qApp->removeEventFilter(this); }
    ShownSnacks(const ShownSnacks&) = delete;
    ShownSnacks& operator=(const ShownSnacks&) = delete;

    const QStringList& all() const { return _texts; }
    // The latest message shown, empty when none was.
    QString last() const { return _texts.value(_texts.size() - 1); }
    // Forgets what was shown so far, before the step whose messages a test reads.
    void clear() { _texts.clear(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto* bar = qobject_cast<SnackBar*>(watched); bar && _window && bar->parentWidget() == _window) {
                if (const auto* label = bar->findChild<QLabel*>()) {
                    _texts.append(label->text());
                }
            }
        }
        return false;
    }

private:
    QPointer<const QWidget> _window;
    QStringList _texts;
};
