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
// a snack's time between them) is still what the user saw. A message worded anew while it shows
// (its texts came) reads in its last words. SnackBar::visibleText tells only what shows at one
// instant.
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

    QStringList all() const
    {
        QStringList texts;
        for (const Shown& shown : _shown) {
            texts.append(shown.label ? shown.label->text() : shown.text);
        }
        return texts;
    }
    // The latest message shown, empty when none was.
    QString last() const
    {
        const QStringList texts = all();
        return texts.value(texts.size() - 1);
    }
    // Forgets what was shown so far, before the step whose messages a test reads.
    void clear() { _shown.clear(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show && event->type() != QEvent::Hide) {
            return false;
        }
        if (auto* bar = qobject_cast<SnackBar*>(watched); bar && _window && bar->parentWidget() == _window) {
            if (const auto* label = bar->findChild<QLabel*>()) {
                if (event->type() == QEvent::Show) {
                    _shown.append({label, label->text()});
                } else {
                    // Its last words, kept once it is gone.
                    for (Shown& shown : _shown) {
                        if (shown.label == label) {
                            shown.text = label->text();
                        }
                    }
                }
            }
        }
        return false;
    }

private:
    struct Shown {
        QPointer<const QLabel> label;
        QString text;
    };

    QPointer<const QWidget> _window;
    QList<Shown> _shown;
};
