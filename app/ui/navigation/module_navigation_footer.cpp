/*
 * Builds a footer of one or two buttons and turns it between a column and a row as its width
 * changes. A click first becomes a signal; for a standard step the widget is connected to its own
 * signal and navigates, for a screen step it only emits. The height is derived from the width in
 * one place, which the size hint and the resize handling share.
 */
#include "ui/navigation/module_navigation_footer.h"

#include "core/base/fire_and_forget.h"
#include "core/l10n/app_text.h"
#include "ui/navigation/app_navigation.h"
#include "ui/toolkit/elided_button.h"
#include "ui/toolkit/icons.h"

#include <QBoxLayout>
#include <QResizeEvent>

ModuleNavigationFooter::ModuleNavigationFooter(Fields fields, QWidget* parent)
    : QWidget(parent)
    , _fields(std::move(fields))
{
    setObjectName(QStringLiteral("moduleNavigationFooter"));
    // Fixed vertically, so the parent's layout takes the height from sizeHint() and does not
    // stretch the footer.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    _buttons = new QBoxLayout(QBoxLayout::TopToBottom, this);
    _buttons->setContentsMargins(0, kSpaceAbove, 0, kSpaceBelow);

    if (!_fields.hideBack) {
        _back = new ElidedButton(QString(), this);
        _back->setObjectName(QStringLiteral("footerBackButton"));
        _back->setProperty("outlined", true);
        _back->setIcon(toolkitIcon(ToolkitIcon::Back, palette().color(QPalette::Highlight)));
        _back->setFixedHeight(kButtonHeight);
        connect(_back, &QPushButton::clicked, this, &ModuleNavigationFooter::previousPressed);
        if (_fields.previousStep == NavStep::standard) {
            connect(this, &ModuleNavigationFooter::previousPressed, this,
                    [this] { fireAndForget(safeBackOrModuleHome(this, _fields.moduleHomeRoute)); });
        }
        _buttons->addWidget(_back, 1);
    }
    _home = new ElidedButton(QString(), this);
    _home->setObjectName(QStringLiteral("footerHomeButton"));
    _home->setProperty("filled", true);
    _home->setIcon(toolkitIcon(ToolkitIcon::Home, Qt::white));
    _home->setFixedHeight(kButtonHeight);
    connect(_home, &QPushButton::clicked, this, &ModuleNavigationFooter::systemHomePressed);
    if (_fields.systemHomeStep == NavStep::standard) {
        connect(this, &ModuleNavigationFooter::systemHomePressed, this, [this] { popToSystemHome(this); });
    }
    _buttons->addWidget(_home, 1);
    refreshTexts();
}

void ModuleNavigationFooter::refreshTexts()
{
    if (_back) {
        _back->setFullText(appText("back_previous"));
    }
    _home->setFullText(appText("back_system_home"));
}

bool ModuleNavigationFooter::_isColumn(int width) const
{
    // A single button counts as a column at any width. With two buttons, 419 stacks them and 420
    // puts them in a row.
    return !_back || width < kNarrowBelow;
}

int ModuleNavigationFooter::_heightFor(int width) const
{
    const int buttons = _back ? 2 : 1;
    // Two stacked buttons take 2 * 52 + 10 = 114, so the footer is 24 + 114 + 8 = 146 high; a row
    // or a single button gives 84.
    const int stack = _isColumn(width) ? buttons * kButtonHeight + (buttons - 1) * 10 : kButtonHeight;
    return kSpaceAbove + stack + kSpaceBelow;
}

QSize ModuleNavigationFooter::sizeHint() const
{
    return QSize(kNarrowBelow, _heightFor(width()));
}

void ModuleNavigationFooter::resizeEvent(QResizeEvent* event)
{
    const bool column = _isColumn(event->size().width());
    const auto direction = column ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
    // The 10 must match the gap in _heightFor(), or the stacked buttons no longer fit the fixed
    // height.
    _buttons->setSpacing(column ? 10 : 12);
    if (_buttons->direction() != direction) {
        _buttons->setDirection(direction);
    }
    QWidget::resizeEvent(event);
    // Only a resize that changes the height, such as 146 to 84 on reaching 420, makes the parent
    // ask for the size hint again.
    if (_heightFor(event->size().width()) != _heightFor(event->oldSize().width())) {
        updateGeometry();
    }
}
