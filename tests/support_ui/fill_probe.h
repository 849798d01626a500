#pragma once

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>
#include <functional>

// Watches a long list fill, once per turn of the event loop: the most cards one turn added, and
// how many were built when a key posted as the first ones came in was handled. A list built in
// one pass shows as one turn of all its cards, with the key handled after the last.
class FillProbe {
public:
    explicit FillProbe(std::function<qsizetype()> built)
        : _built(std::move(built))
    {
        _sampler.setInterval(0);
        QObject::connect(&_sampler, &QTimer::timeout, [this] { _sample(); });
        _sampler.start();
    }

    qsizetype mostPerTurn() const { return _mostPerTurn; }
    // -1 until the key was handled.
    qsizetype builtWhenKeyHandled() const { return _builtWhenKeyHandled; }

private:
    void _sample()
    {
        const qsizetype now = _built();
        _mostPerTurn = std::max(_mostPerTurn, now - _seen);
        _seen = now;
        if (_builtWhenKeyHandled < 0 && _field.text() == QStringLiteral("a")) {
            _builtWhenKeyHandled = now;
        }
        if (!_keyPosted && now > 0) {
            _keyPosted = true;
            QCoreApplication::postEvent(
                &_field, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")));
        }
    }

    std::function<qsizetype()> _built;
    QTimer _sampler;
    QLineEdit _field;
    qsizetype _seen = 0;
    qsizetype _mostPerTurn = 0;
    bool _keyPosted = false;
    qsizetype _builtWhenKeyHandled = -1;
};
