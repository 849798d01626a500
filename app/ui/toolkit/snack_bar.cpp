/*
 * Shows one message at a time as a child of the anchor's top-level window. The wording comes from
 * callables that are asked at construction and again on text changes; new wording places the bar
 * again and restarts its timer. When the time runs out during a text load, the bar stays with its
 * timer stopped, and the end of the loads closes it. Each way of closing hides the bar at once and
 * leaves the deletion to the event loop.
 */
#include "ui/toolkit/snack_bar.h"

#include "core/l10n/app_text.h"
#include "core/l10n/app_text_arrivals.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/theme.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {
const char* kObjectName = "tovraSnackBar";
}

SnackBar* SnackBar::show(QWidget* anchor, Words message, Words actionText, std::function<void()> action)
{
    if (!anchor) {
        return nullptr;
    }
    QWidget* host = anchor->window();
    // Replaced bars are found by object name among the window's direct children. Hiding takes them
    // off the screen now, as deleteLater only acts once control is back in the event loop.
    for (auto* old : host->findChildren<SnackBar*>(QString::fromLatin1(kObjectName), Qt::FindDirectChildrenOnly)) {
        old->hide();
        old->deleteLater();
    }
    auto* bar = new SnackBar(host, anchor, std::move(message), std::move(actionText), std::move(action));
    // Qualified because the static show of this class hides QWidget::show.
    bar->QWidget::show();
    bar->raise();
    return bar;
}

QString SnackBar::visibleText(const QWidget* anchor)
{
    if (!anchor) {
        return {};
    }
    for (auto* bar :
         anchor->window()->findChildren<SnackBar*>(QString::fromLatin1(kObjectName), Qt::FindDirectChildrenOnly)) {
        // A replaced or closed bar stays a child until it is deleted, so hidden ones are passed
        // over.
        if (bar->isVisible()) {
            if (auto* label = bar->findChild<QLabel*>()) {
                return label->text();
            }
        }
    }
    return {};
}

SnackBar::SnackBar(QWidget* host, QWidget* anchor, Words message, Words actionText, std::function<void()> action)
    : QWidget(host)
    , _anchor(anchor)
    , _message(std::move(message))
    , _actionText(std::move(actionText))
    , _action(std::move(action))
{
    setObjectName(QString::fromLatin1(kObjectName));
    // A QWidget subclass needs this attribute to have its style sheet background painted.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#tovraSnackBar { background: %1; border-radius: 4px; }"
                                 "#tovraSnackBar QLabel { color: white; font-size: 14px; }"
                                 "#tovraSnackBar QPushButton { color: %2; background: transparent; border: none;"
                                 " font-weight: bold; }")
                      .arg(ThemeColor::snackBarFill.name(), ThemeColor::snackBarAction.name()));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 12, 8, 12);
    _label = new PlainTextLabel(this);
    layout->addWidget(_label, 1);
    if (_actionText) {
        _button = new QPushButton(this);
        // A missing action leaves a button that just closes the bar. An action that shows a new
        // message over the same window has already retired this bar through show; hiding it and
        // calling deleteLater again does no harm, and the bar outlives this handler.
        connect(_button, &QPushButton::clicked, this, [this] {
            if (_action) {
                _action();
            }
            hide();
            deleteLater();
        });
        layout->addWidget(_button);
    }
    // The label and button must exist before they are worded, and the wording must be set before
    // _place measures the height.
    _word();
    host->installEventFilter(this);
    _place();
    _timer = new QTimer(this);
    _timer->setSingleShot(true);
    connect(_timer, &QTimer::timeout, this, &SnackBar::_closeWhenDue);
    _timer->start(kDisplayMs);
    AppText::followChanges(this, [this] {
        if (_word()) {
            _place();
            _timer->start(kDisplayMs);
        }
    });
    // Its time ran out while texts were in flight: they came without new words, or failed.
    connect(&AppTextArrivals::instance(), &AppTextArrivals::loadsSettled, this, [this] {
        // A running timer means the message still has display time, for instance because new words
        // have just restarted it, and then the timer closes it.
        if (!_timer->isActive()) {
            hide();
            deleteLater();
        }
    });
}

bool SnackBar::_word()
{
    // The callables may capture what belongs to the anchor, so they are not called once it is
    // gone; the last wording stays.
    if (!_anchor) {
        return false;
    }
    bool changed = false;
    if (const QString message = _message(); message != _shownMessage) {
        _shownMessage = message;
        _label->setText(message);
        changed = true;
    }
    if (_button) {
        if (const QString actionText = _actionText(); actionText != _shownActionText) {
            _shownActionText = actionText;
            _button->setText(actionText);
            changed = true;
        }
    }
    return changed;
}

// A message shown while texts are in flight stays until they have come: they may word it anew.
void SnackBar::_closeWhenDue()
{
    // Without its anchor the message can no longer be worded anew, so there is nothing to wait
    // for.
    if (_anchor && AppText::loading()) {
        return;
    }
    hide();
    deleteLater();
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
        // The visible region is in the button's own coordinates and already clipped by its
        // ancestors: it is empty for a button scrolled out of sight, and is moved into the host's
        // coordinates before the comparison.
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
    // A window 400 wide gives a bar of 376 with 12 at each side; one 1000 wide gives 640 with 180
    // at each side.
    const int width = qMin(host->width() - 24, 640);
    // The label wraps, so the height depends on the width; the size hint serves when the layout
    // gives no height for it.
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    const int x = (host->width() - width) / 2;
    QRect rect(x, host->height() - height - 16, width, height);
    const QRect top(x, 16, width, height);
    // When both places would cover a button, the bar stays at the foot.
    if (coversAButton(host, this, rect) && !coversAButton(host, this, top)) {
        rect = top;
    }
    setGeometry(rect);
}
