#include "ui/module_home/home_job_lists.h"

#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/progress_circle.h"
#include "ui/toolkit/tappable_card.h"
#include "ui/toolkit/theme.h"

#include <QPushButton>
#include <QVBoxLayout>

HomeJobLists::HomeJobLists(QWidget* parent)
    : QWidget(parent)
{
    _layout = new QVBoxLayout(this);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(8);
}

void HomeJobLists::showLoading()
{
    clearRebuiltLayout(_layout);
    auto* spinner = new ProgressCircle(32, this);
    spinner->setObjectName(QStringLiteral("listsSpinner"));
    _layout->addWidget(spinner, 0, Qt::AlignHCenter);
}

void HomeJobLists::showError(const QString& text, const QString& retryText)
{
    clearRebuiltLayout(_layout);
    PlainTextLabel* error = plainTextLabel(this, 15, QFont::Normal, ThemeColor::errorText);
    error->setObjectName(QStringLiteral("listsError"));
    error->setText(text);
    _layout->addWidget(error);
    auto* retry = new QPushButton(shownText(retryText), this);
    retry->setObjectName(QStringLiteral("listsRetry"));
    retry->setFlat(true);
    connect(retry, &QPushButton::clicked, this, &HomeJobLists::retryRequested);
    _layout->addWidget(retry, 0, Qt::AlignLeft);
}

void HomeJobLists::showSections(const std::vector<Section>& sections, const TileFactory& tile)
{
    clearRebuiltLayout(_layout);
    for (const Section& section : sections) {
        PlainTextLabel* heading = plainTextLabel(this, 18, QFont::Bold);
        heading->setObjectName(QStringLiteral("listHeading"));
        heading->setText(section.heading);
        _layout->addWidget(heading);
        if (section.entries->empty()) {
            PlainTextLabel* none = plainTextLabel(this, 14, QFont::Normal, ThemeColor::mutedText);
            none->setObjectName(QStringLiteral("listEmpty"));
            none->setText(section.emptyText);
            _layout->addWidget(none);
        }
        for (const Json& entry : *section.entries) {
            TappableCard* card = tile(this, entry);
            connect(card, &TappableCard::tapped, this,
                    [this, controlNo = jsonText(entry, "control_no")] { emit entryTapped(controlNo); });
            _layout->addWidget(card);
        }
        _layout->addSpacing(12);
    }
}
