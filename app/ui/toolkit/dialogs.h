#pragma once

#include <QDialog>
#include <QString>
#include <QCoroTask>

class PlainTextLabel;
class QPushButton;

// The least width of a dialog's wrapped text: a sentence a line, not a few words.
inline constexpr int kDialogTextMinWidth = 360;

// Opens a dialog without a nested event loop, over its parent's window dimmed, and completes
// with its result code. The dialog stays readable until the caller's code after the co_await
// returns to the event loop; then it is deleted.
QCoro::Task<int> awaitDialog(QDialog* dialog);

// How the confirm button of a confirmation looks.
enum class ConfirmStyle {
    plain,
    destructive, // filled red with white text, and Return answers cancel: the answer destroys data
};

// An alert with cancel first and the confirm button after it: true on confirm; cancel, Escape or
// closing give false. An empty title shows none.
QCoro::Task<bool> showConfirmDialog(QWidget* parent, QString title, QString body, QString cancelText,
                                    QString confirmText, ConfirmStyle style = ConfirmStyle::plain);

// Makes `action` the theme's red button that Return never presses: Return presses `cancel`.
void markDestructive(QPushButton* action, QPushButton* cancel);

// The bold title line at the top of a dialog.
PlainTextLabel* dialogHeading(QWidget* dialog, const QString& title);

// The dialog closes as rejected when the user clicks outside it (and, like every dialog, on
// Escape); it opens centred over its parent's window. Call before it is opened.
void closeOnClickOutside(QDialog* dialog);
