#include "ui/toolkit/dialogs.h"

#include "ui/toolkit/click_sequence_guard.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/theme.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QCoroSignal>

#include <algorithm>

namespace {

// Hands on the dialog's result once; a dialog destroyed without finishing (its parent page
// went away) counts as rejected, so the waiting code always goes on.
class DialogOutcome : public QObject {
    Q_OBJECT
public:
    explicit DialogOutcome(QDialog* dialog)
    {
        connect(dialog, &QDialog::finished, this, &DialogOutcome::_settle);
        connect(dialog, &QObject::destroyed, this, [this] { _settle(QDialog::Rejected); });
    }

signals:
    void settled(int result);

private:
    void _settle(int result)
    {
        if (!_done) {
            // The rest of the double click that closed the dialog does not reach the page under it.
            endClickSequence();
            _done = true;
            emit settled(result);
        }
    }

    bool _done = false;
};

// The dialog's size for its whole content, its scroll areas' content included, within its
// parent's window: Qt would cap it at two thirds of the screen and leave the rest to scroll.
QSize contentSize(QDialog* dialog)
{
    dialog->ensurePolished();
    if (dialog->layout()) {
        dialog->layout()->activate();
    }
    QSize size = dialog->sizeHint();
    for (QScrollArea* scroll : dialog->findChildren<QScrollArea*>()) {
        // Before the first show every child counts as hidden; only one hidden on purpose is left out.
        const bool hiddenOnPurpose = scroll->isHidden() && scroll->testAttribute(Qt::WA_WState_ExplicitShowHide);
        if (scroll->widget() && !hiddenOnPurpose) {
            const QWidget* widget = scroll->widget();
            const QSize frame(2 * scroll->frameWidth(), 2 * scroll->frameWidth());
            const QSize missing = widget->sizeHint().expandedTo(widget->minimumSize()) + frame - scroll->sizeHint();
            size += missing.expandedTo(QSize(0, 0));
        }
    }
    if (const QWidget* parent = dialog->parentWidget()) {
        size = size.boundedTo(parent->window()->size() - QSize(48, 48));
    }
    return size.expandedTo(dialog->minimumSize()).boundedTo(dialog->maximumSize());
}

// Grows a dialog just shown by what its scroll areas still hide, within its parent's window:
// content measured before the first show can come out taller once laid out.
void growOverHiddenContent(QDialog* dialog)
{
    QTimer::singleShot(0, dialog, [dialog] {
        int hidden = 0;
        for (QScrollArea* scroll : dialog->findChildren<QScrollArea*>()) {
            if (scroll->isVisible()) {
                hidden += scroll->verticalScrollBar()->maximum();
            }
        }
        const QWidget* parent = dialog->parentWidget();
        const int room = parent ? parent->window()->height() - 48 : dialog->maximumHeight();
        const int height = std::min({dialog->height() + hidden, room, dialog->maximumHeight()});
        if (height > dialog->height()) {
            const QRect frame = dialog->geometry();
            dialog->setGeometry(frame.x(), frame.y() - (height - frame.height()) / 2, frame.width(), height);
        }
    });
}

// Puts a popup dialog in the middle of its parent's window each time it is shown.
class CentreOverParentWindow : public QObject {
public:
    explicit CentreOverParentWindow(QDialog* dialog)
        : QObject(dialog)
        , _dialog(dialog)
    {
        dialog->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == _dialog && event->type() == QEvent::Show && _dialog->parentWidget()) {
            const QWidget* window = _dialog->parentWidget()->window();
            const QPoint centre = window->mapToGlobal(window->rect().center());
            _dialog->resize(contentSize(_dialog));
            _dialog->move(centre - _dialog->rect().center());
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QDialog* _dialog;
};

// A shade over the whole window under an open dialog, so that the dialog is plainly what waits
// for an answer. Clicks pass through it: the dialog's modality or popup rules decide them.
class WindowShade : public QWidget {
public:
    explicit WindowShade(QWidget* window)
        : QWidget(window)
    {
        setObjectName(QStringLiteral("dialogShade"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        window->installEventFilter(this);
        setGeometry(window->rect());
        show();
        raise();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parentWidget() && event->type() == QEvent::Resize) {
            setGeometry(parentWidget()->rect());
        }
        return QWidget::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0, 0, 0, 0x52));
    }
};

} // namespace

QCoro::Task<int> awaitDialog(QDialog* dialog)
{
    QPointer<QDialog> guard(dialog);
    dialog->setWindowModality(Qt::WindowModal);
    DialogOutcome outcome(dialog);
    // Nor does the rest of the one that opened it reach the dialog.
    installClickSequenceGuard();
    endClickSequence();
    QPointer<WindowShade> shade;
    if (dialog->parentWidget()) {
        shade = new WindowShade(dialog->parentWidget()->window());
    }
    dialog->resize(contentSize(dialog));
    dialog->open();
    growOverHiddenContent(dialog);
    const int result = co_await qCoro(&outcome, &DialogOutcome::settled);
    delete shade;
    // Not deleted on close: the signal resumes us through a queued call, after a delete-on-close
    // would already have run, and the caller still reads the dialog's fields.
    if (guard) {
        guard->deleteLater();
    }
    co_return result;
}

QCoro::Task<bool> showConfirmDialog(QWidget* parent, QString title, QString body, QString cancelText,
                                    QString confirmText, ConfirmStyle style)
{
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("confirmDialog"));
    dialog->setWindowTitle(title);
    auto* layout = new QVBoxLayout(dialog);
    if (!title.isEmpty()) {
        layout->addWidget(dialogHeading(dialog, title));
    }
    auto* text = new PlainTextLabel(dialog);
    text->setText(body);
    text->setMinimumWidth(kDialogTextMinWidth);
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(dialog);
    auto* cancel = buttons->addButton(cancelText, QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    auto* confirm = buttons->addButton(confirmText, QDialogButtonBox::AcceptRole);
    confirm->setObjectName(QStringLiteral("confirmButton"));
    if (style == ConfirmStyle::destructive) {
        markDestructive(confirm, cancel);
    }
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    const int result = co_await awaitDialog(dialog);
    co_return result == QDialog::Accepted;
}

void markDestructive(QPushButton* action, QPushButton* cancel)
{
    action->setProperty("filled", true);
    action->setProperty("destructive", true);
    action->setAutoDefault(false);
    action->setDefault(false);
    cancel->setDefault(true);
    // The button box has already measured it, and so polished it, without these properties.
    action->style()->unpolish(action);
    action->style()->polish(action);
}

PlainTextLabel* dialogHeading(QWidget* dialog, const QString& title)
{
    auto* heading = new PlainTextLabel(dialog);
    heading->setObjectName(QStringLiteral("dialogHeading"));
    heading->setWordWrap(false);
    heading->setText(title);
    heading->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    return heading;
}

void closeOnClickOutside(QDialog* dialog)
{
    // A popup closes itself on a click outside it; being frameless, it draws its own edge.
    dialog->setWindowFlags(Qt::Popup);
    dialog->setStyleSheet(dialog->styleSheet()
                          + QStringLiteral("QDialog { background: %1; border: 1px solid %2; }")
                                .arg(ThemeColor::cardFill.name(), ThemeColor::cardOutline.name()));
    new CentreOverParentWindow(dialog);
}

#include "dialogs.moc"
