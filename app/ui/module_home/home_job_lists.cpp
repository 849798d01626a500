/*
 * Shows one of three states: a spinner, a failure with a retry button, or headed lists of cards.
 * The first two sit in a small layout above the card feed and the lists sit in the feed itself, so
 * a change of state empties the place the previous one used. For the lists, the sections are
 * flattened into rows, and a callback given to the feed turns a row number back into a heading, an
 * empty text or a card.
 */
#include "ui/module_home/home_job_lists.h"

#include "ui/toolkit/card_feed.h"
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
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    _layout = new QVBoxLayout;
    _layout->setSpacing(8);
    layout->addLayout(_layout);
    _feed = new CardFeed(8, this);
    layout->addWidget(_feed);
}

void HomeJobLists::showLoading()
{
    _feed->clear();
    clearRebuiltLayout(_layout);
    auto* spinner = new ProgressCircle(32, this);
    spinner->setObjectName(QStringLiteral("listsSpinner"));
    _layout->addWidget(spinner, 0, Qt::AlignHCenter);
}

void HomeJobLists::showError(const QString& text, const QString& retryText)
{
    _feed->clear();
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
    _shown.clear();
    _rows.clear();
    for (const Section& section : sections) {
        const size_t index = _shown.size();
        // The entries are copied, because the callback below may read them after this call has
        // returned, when the caller may have replaced its own vector.
        _shown.push_back({section.heading, section.emptyText, *section.entries});
        // A section with two entries followed by an empty one gives (0, -1), (0, 0), (0, 1), (1,
        // -1), (1, -2). The negative marks cannot clash with an entry's index.
        _rows.push_back({index, kHeadingRow});
        if (section.entries->empty()) {
            _rows.push_back({index, kEmptyRow});
        }
        for (qsizetype entry = 0; entry < qsizetype(section.entries->size()); ++entry) {
            _rows.push_back({index, entry});
        }
    }
    // `tile` is captured by value, but _rows and _shown are read through `this`: the two must
    // change together with the feed's cards.
    _feed->setCards(qsizetype(_rows.size()), [this, tile](qsizetype index) -> QWidget* {
        const auto [section, entry] = _rows[size_t(index)];
        const ShownSection& shown = _shown[section];
        if (entry == kHeadingRow) {
            PlainTextLabel* heading = plainTextLabel(nullptr, 18, QFont::Bold);
            heading->setObjectName(QStringLiteral("listHeading"));
            heading->setText(shown.heading);
            // A gap above every section but the first.
            heading->setContentsMargins(0, section == 0 ? 0 : 12, 0, 0);
            return heading;
        }
        if (entry == kEmptyRow) {
            PlainTextLabel* none = plainTextLabel(nullptr, 14, QFont::Normal, ThemeColor::mutedText);
            none->setObjectName(QStringLiteral("listEmpty"));
            none->setText(shown.emptyText);
            return none;
        }
        const Json& record = shown.entries[size_t(entry)];
        TappableCard* card = tile(nullptr, record);
        // The number is read out now, so that a tap does not depend on `record`, a reference into
        // _shown that the next showSections() ends.
        connect(card, &TappableCard::tapped, this,
                [this, controlNo = jsonText(record, "control_no")] { emit entryTapped(controlNo); });
        return card;
    });
}
