#include "ui/toolkit/snack_bar.h"

#include "core/l10n/app_text.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/theme.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {
const char* kObjectName = "tovraSnackBar";
}

SnackBar* SnackBar::show(QWidget* anchor, const QString& message, const QString& actionText,
                         std::function<void()> action)
{
    if (!anchor) {
        return nullptr;
    }
    QWidget* host = anchor->window();
    for (auto* old : host->findChildren<SnackBar*>(QString::fromLatin1(kObjectName), Qt::FindDirectChildrenOnly)) {
        old->hide();
        old->deleteLater();
    }
    auto* bar = new SnackBar(host, message, actionText, std::move(action));
    bar->QWidget::show();
    bar->raise();
    return bar;
}

QCoro::Task<void> SnackBar::showOnceWorded(QWidget* anchor, std::function<QString()> words)
{
    QPointer<QWidget> shown(anchor);
    co_await AppText::loadsSettled();
    if (shown) {
        show(shown, words());
    }
}

QString SnackBar::visibleText(const QWidget* anchor)
{
    if (!anchor) {
        return {};
    }
    for (auto* bar :
         anchor->window()->findChildren<SnackBar*>(QString::fromLatin1(kObjectName), Qt::FindDirectChildrenOnly)) {
        if (bar->isVisible()) {
            if (auto* label = bar->findChild<QLabel*>()) {
                return label->text();
            }
        }
    }
    return {};
}

SnackBar::SnackBar(QWidget* host, const QString& message, const QString& actionText, std::function<void()> action)
    : QWidget(host)
{
    setObjectName(QString::fromLatin1(kObjectName));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#tovraSnackBar { background: %1; border-radius: 4px; }"
                                 "#tovraSnackBar QLabel { color: white; font-size: 14px; }"
                                 "#tovraSnackBar QPushButton { color: %2; background: transparent; border: none;"
                                 " font-weight: bold; }")
                      .arg(ThemeColor::snackBarFill.name(), ThemeColor::snackBarAction.name()));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 12, 8, 12);
    auto* label = new PlainTextLabel(this);
    label->setText(message);
    layout->addWidget(label, 1);
    if (!actionText.isEmpty()) {
        auto* button = new QPushButton(actionText, this);
        connect(button, &QPushButton::clicked, this, [this, action] {
            if (action) {
                action();
            }
            hide();
            deleteLater();
        });
        layout->addWidget(button);
    }
    host->installEventFilter(this);
    _place();
    QTimer::singleShot(kDisplayMs, this, [this] {
        hide();
        deleteLater();
    });
}

bool SnackBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        _place();
    }
    return QWidget::eventFilter(watched, event);
}

namespace {

// True when the rectangle (in the host's coordinates) would hide a button the user can press
// now: shown, enabled and not scrolled out of sight.
bool coversAButton(QWidget* host, const QWidget* bar, const QRect& rect)
{
    for (QAbstractButton* button : host->findChildren<QAbstractButton*>()) {
        if (!button->isVisible() || !button->isEnabled() || bar->isAncestorOf(button)) {
            continue;
        }
        const QRect seen = button->visibleRegion().boundingRect();
        if (!seen.isEmpty() && rect.intersects(seen.translated(button->mapTo(host, QPoint())))) {
            return true;
        }
    }
    return false;
}

} // namespace

// At the foot of the window, unless it would hide a button there (a screen's main action is
// often at its foot, and the message is usually about it): then at the top.
void SnackBar::_place()
{
    QWidget* host = parentWidget();
    const int width = qMin(host->width() - 24, 640);
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    const int x = (host->width() - width) / 2;
    QRect rect(x, host->height() - height - 16, width, height);
    const QRect top(x, 16, width, height);
    if (coversAButton(host, this, rect) && !coversAButton(host, this, top)) {
        rect = top;
    }
    setGeometry(rect);
}
