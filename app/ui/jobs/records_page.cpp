/*
 * Shows a tile with a count for each records category and opens that category's list on a tap. The
 * category table from recordCategories drives the text keys, the starting counts and the tiles, so
 * a new entry there reaches all three. _loadCounts fetches the numbers into _counts, and _render
 * rebuilds the tiles from them. When a list page closes and reports a change, _openList loads the
 * counts again without the progress view.
 */
#include "ui/jobs/records_page.h"

#include "core/base/fire_and_forget.h"
#include "core/jobs/job_list_reply.h"
#include "core/jobs/record_categories.h"
#include "core/l10n/app_text.h"
#include "ui/jobs/record_category_tile.h"
#include "ui/jobs/records_list_page.h"
#include "ui/jobs/records_tile_layout.h"
#include "ui/navigation/app_navigation.h"
#include "ui/navigation/erp_nav_footer.h"
#include "ui/navigation/loading_screen_frame.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/theme.h"
#include "ui/toolkit/tile_grid_layout.h"

#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// Built once from the category table, so every tile's title and description are among the texts
// that _preparePage loads.
const QStringList& RecordsPage::textKeys()
{
    static const QStringList keys = [] {
        QStringList list{QStringLiteral("view_records"), QStringLiteral("records_title")};
        for (const RecordCategory& category : recordCategories()) {
            list << category.titleKey << category.descriptionKey;
        }
        list << QStringLiteral("nas_connection_failed");
        return list + ErpNavFooter::textKeys();
    }();
    return keys;
}

RecordsPage::RecordsPage(const Session& session, QWidget* parent)
    : QWidget(parent)
    , _session(session)
{
    setObjectName(QStringLiteral("recordsPage"));
    // Starting at zero for each category makes the all-zero test in _render hold until the first
    // answer arrives.
    for (const RecordCategory& category : recordCategories()) {
        _counts.insert(category.key, 0);
    }

    QToolButton* refresh = pageRefreshButton(this);
    connect(refresh, &QToolButton::clicked, this, [this] { fireAndForget(_loadCounts(false)); });
    const LoadingScreenFrame frame =
        loadingScreenFrame(this, QString(), AppNavBarOptions{{refresh}, true, NavStep::standard});
    _title = frame.bar->titleLabel();

    _body = frame.body;

    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _messageLine = plainTextLabel(column, 15, QFont::Bold);
    _messageLine->setObjectName(QStringLiteral("messageLine"));
    _messageLine->setMaximumLines(3);
    layout->addWidget(_messageLine);
    layout->addSpacing(12);
    _tiles = new QWidget(column);
    _tiles->setObjectName(QStringLiteral("recordTiles"));
    _tileLayout = newRecordsTileLayout(_tiles);
    layout->addWidget(_tiles);
    layout->addWidget(new ErpNavFooter(NavStep::standard, column));
    layout->addStretch(1);
    _body->addWidget(scrollingPageBody(_body, column, QMargins(16, 16, 16, 16)));

    _render();
    fireAndForget(_preparePage());
}

QCoro::Task<void> RecordsPage::_preparePage()
{
    QPointer<RecordsPage> self(this);
    co_await AppText::load(_session.language, textKeys());
    if (!self) {
        co_return;
    }
    // Drawn again between the two waits, so the title and tiles take the loaded texts without
    // waiting for the counts.
    _render();
    co_await _loadCounts(true);
}

QCoro::Task<void> RecordsPage::_loadCounts(bool showSpinner)
{
    if (showSpinner) {
        _loading = true;
        _message.clear();
        _render();
    }
    QPointer<RecordsPage> self(this);
    JobListReply<RecordCounts> reply = co_await awaitJobListReply(fetchRecordCounts());
    if (!self) {
        co_return;
    }
    // A failure keeps the previous counts on the tiles and shows its text above them. In a quiet
    // load an older message also stays until the reply is in.
    if (reply.value) {
        _counts = std::move(*reply.value);
        _message.clear();
    } else {
        _message = reply.failure;
    }
    _loading = false;
    _render();
}

// The category comes by value because this coroutine can outlast the tile that started it: a
// _render during the wait replaces the tiles.
QCoro::Task<void> RecordsPage::_openList(RecordCategory category)
{
    QPointer<RecordsPage> self(this);
    const QVariant result = co_await appPageRoute(this, new RecordsListPage(_session, category.type, category.process));
    if (!self || !pageDataChanged(result)) {
        co_return;
    }
    co_await _loadCounts(false);
}

void RecordsPage::_render()
{
    _title->setText(appText("records_title"));
    const bool allZero = std::all_of(_counts.cbegin(), _counts.cend(), [](long long count) { return count == 0; });
    // Progress needs a spinner load, no count above zero and no message. With a single count of 4
    // the tiles stay up during a load; after a failed load _loading is false, so the message is
    // visible.
    const bool showProgress = _loading && allZero && _message.isEmpty();
    _body->setCurrentIndex(showProgress ? 0 : 1);
    _messageLine->setText(_message);
    _messageLine->setVisible(!_message.isEmpty());
    // Tiles can't change their count, so they are made anew on each render. Without this clearing,
    // a second set would be added below the first.
    clearRebuiltLayout(_tileLayout);
    for (const RecordCategory& category : recordCategories()) {
        auto* tile = new RecordCategoryTile(appText(category.titleKey), _counts.value(category.key),
                                            appText(category.descriptionKey), _tiles);
        connect(tile, &RecordCategoryTile::tapped, this, [this, category] { fireAndForget(_openList(category)); });
        _tileLayout->addWidget(tile);
    }
    // The footer isn't kept as a member, so it is looked up among the page's children.
    for (auto* footer : findChildren<ModuleNavigationFooter*>()) {
        footer->refreshTexts();
    }
}
