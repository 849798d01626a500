#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class PlainTextLabel;
class QPushButton;
class QTimer;

// A short message at the bottom of the window that closes by itself; at the top when it would
// hide a button at the bottom.
class SnackBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDisplayMs = 4000;

    // How a message is worded, asked again whenever the texts may have changed: a message shown
    // before the screen's texts arrived says them once they have. No ready string makes one, so
    // that no message keeps the words of the moment it was shown. It captures by value: it is
    // asked only while the anchor it was shown over lives.
    using Words = std::function<QString()>;

    // Shows the message over the top-level window of `anchor` at once, replacing one already shown.
    // While texts are in flight it stays until they have come (or failed), and the message (and the
    // action's text) is worded anew when they come; new words stay their full time.
    static SnackBar* show(QWidget* anchor, Words message, Words actionText = {}, std::function<void()> action = {});
    // The message shown over the window of `anchor` now, empty when none.
    static QString visibleText(const QWidget* anchor);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SnackBar(QWidget* host, QWidget* anchor, Words message, Words actionText, std::function<void()> action);
    // Asks the words again; true when they changed.
    bool _word();
    void _closeWhenDue();
    void _place();

    QPointer<QWidget> _anchor;
    Words _message;
    Words _actionText;
    std::function<void()> _action;
    QString _shownMessage;
    QString _shownActionText;
    PlainTextLabel* _label = nullptr;
    QPushButton* _button = nullptr;
    QTimer* _timer = nullptr;
};
