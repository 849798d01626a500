#pragma once

#include <QString>
#include <QWidget>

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
    // The message shown over the window of `anchor` now, empty when none.
    static QString visibleText(const QWidget* anchor);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SnackBar(QWidget* host, const QString& message, const QString& actionText, std::function<void()> action);
    void _place();
};
