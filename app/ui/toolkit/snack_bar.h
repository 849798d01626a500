#pragma once

#include <QString>
#include <QWidget>
#include <QCoroTask>

#include <functional>

// A short message at the bottom of the window that closes by itself; at the top when it would
// hide a button at the bottom.
class SnackBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDisplayMs = 4000;

    // Shows the message over the top-level window of `anchor`, replacing one already shown.
    static SnackBar* show(QWidget* anchor, const QString& message, const QString& actionText = {},
                          std::function<void()> action = {});
    // Shows `words()` as show() does once the texts in flight have come or failed (at once when
    // none is): a message told from an answer that came before the screen's texts says them.
    // Nothing when `anchor` went meanwhile.
    static QCoro::Task<void> showOnceWorded(QWidget* anchor, std::function<QString()> words);
    // The message shown over the window of `anchor` now, empty when none.
    static QString visibleText(const QWidget* anchor);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SnackBar(QWidget* host, const QString& message, const QString& actionText, std::function<void()> action);
    void _place();
};
