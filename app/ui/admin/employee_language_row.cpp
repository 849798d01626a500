/*
 * Shows one employee with a language choice and reports the user's pick through languageChosen.
 * The constructor puts the name block and the selector into a box layout that starts as a column;
 * resizeEvent turns it when the width crosses the limit. The chosen code is kept only as the
 * selector's item data.
 */
#include "ui/admin/employee_language_row.h"

#include "core/l10n/app_text.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/theme.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QResizeEvent>

#include <algorithm>

namespace {

const QStringList& languageCodes()
{
    static const QStringList codes{QStringLiteral("zh-TW"), QStringLiteral("id"), QStringLiteral("vi")};
    return codes;
}

} // namespace

EmployeeLanguageRow::EmployeeLanguageRow(const QString& name, const QString& account, const QString& language,
                                         QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("employeeLanguageRow"));
    _layout = new QBoxLayout(QBoxLayout::TopToBottom, this);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(8);
    auto* who = new QWidget(this);
    auto* whoLayout = new QVBoxLayout(who);
    whoLayout->setContentsMargins(0, 0, 0, 0);
    whoLayout->setSpacing(2);
    PlainTextLabel* nameLabel = plainTextLabel(who, 16, QFont::DemiBold);
    nameLabel->setText(name);
    whoLayout->addWidget(nameLabel);
    PlainTextLabel* accountLabel = plainTextLabel(who, 14, QFont::Normal, ThemeColor::secondaryText);
    accountLabel->setText(account);
    whoLayout->addWidget(accountLabel);
    _layout->addWidget(who, 1);

    _selector = new QComboBox(this);
    _selector->setObjectName(QStringLiteral("languageSelector"));
    // Label and code are paired by index, so this array must keep the order and length of
    // languageCodes().
    const char* labels[] = {"lang_zh_tw", "lang_id", "lang_vi"};
    for (int i = 0; i < languageCodes().size(); ++i) {
        _selector->addItem(shownText(appText(labels[i])), languageCodes().at(i));
    }
    // Anything but the three codes shows as the default language.
    _selector->setCurrentIndex(std::max(qsizetype(0), languageCodes().indexOf(language)));
    // activated fires on a user's pick, not on a change made by code, so the setCurrentIndex above
    // sends no signal.
    connect(_selector, &QComboBox::activated, this,
            [this](int index) { emit languageChosen(_selector->itemData(index).toString()); });
    _layout->addWidget(_selector);
}

bool EmployeeLanguageRow::isSideBySide() const
{
    return _layout->direction() == QBoxLayout::LeftToRight;
}

void EmployeeLanguageRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A width of 420 gives side by side, 419 one column. Layout and cap are changed only when the
    // limit is crossed, and QWIDGETSIZE_MAX lifts the cap again for the column.
    const bool sideBySide = event->size().width() >= kSideBySideWidth;
    if (sideBySide != isSideBySide()) {
        _layout->setDirection(sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        _selector->setMaximumWidth(sideBySide ? kSelectorMaxWidth : QWIDGETSIZE_MAX);
    }
}
