#include "ui/toolkit/card_feed.h"

#include "ui/toolkit/widget_graveyard.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Widgets top to bottom: the feed's groups, or a group's blocks. Each one's height is kept per
// width until it changes, so that a turn's pass costs a look-up per widget; a box layout asks
// every widget's minimum height for a width again (uncached in Qt), and so every card's.
class CardFeedLayout : public QLayout {
public:
    CardFeedLayout(QWidget* parent, int spacing)
        : QLayout(parent)
    {
        setContentsMargins(0, 0, 0, 0);
        setSpacing(spacing);
    }
    ~CardFeedLayout() override { qDeleteAll(_blocks); }

    void addItem(QLayoutItem* item) override { _blocks.push_back(item); }
    int count() const override { return int(_blocks.size()); }
    QLayoutItem* itemAt(int index) const override
    {
        return index >= 0 && index < count() ? _blocks[size_t(index)] : nullptr;
    }
    QLayoutItem* takeAt(int index) override
    {
        if (index < 0 || index >= count()) {
            return nullptr;
        }
        QLayoutItem* item = _blocks[size_t(index)];
        _blocks.erase(_blocks.begin() + index);
        _heights.remove(item->widget());
        invalidate();
        return item;
    }
    // A block's own layout changed: its heights are asked again.
    void blockChanged(const QWidget* block) { _heights.remove(block); }
    // Tells the layout that keeps `widget`'s heights, if one does, that they changed. Looked up
    // each time: a widget dropped from the feed lives on a while without it.
    static void changed(QWidget* widget)
    {
        if (QWidget* above = widget ? widget->parentWidget() : nullptr) {
            if (auto* keeper = dynamic_cast<CardFeedLayout*>(above->layout())) {
                keeper->blockChanged(widget);
                // A shown widget says so when its layout is next run; a hidden one's is not run.
                if (!widget->isVisible()) {
                    widget->updateGeometry();
                }
            }
        }
    }
    void invalidate() override
    {
        QLayout::invalidate();
        changed(parentWidget());
    }

    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        int height = 0;
        for (const QLayoutItem* block : _blocks) {
            if (!block->isEmpty()) {
                height += _heightOf(block, width) + spacing();
            }
        }
        return std::max(0, height - spacing());
    }
    QSize sizeHint() const override
    {
        // Once laid out, the width the column gives, whose heights are kept: the layouts around
        // ask the height at the hint's width, and at the widest card's own width a wider card
        // coming asked every card again.
        int width = _laidOutWidth;
        if (width <= 0) {
            for (const QLayoutItem* block : _blocks) {
                width = std::max(width, block->sizeHint().width());
            }
        }
        return {width, heightForWidth(width)};
    }
    QSize minimumSize() const override
    {
        int width = 0;
        for (const QLayoutItem* block : _blocks) {
            width = std::max(width, block->minimumSize().width());
        }
        return {width, 0};
    }
    void setGeometry(const QRect& rect) override
    {
        QLayout::setGeometry(rect);
        _laidOutWidth = rect.width();
        int y = rect.y();
        for (QLayoutItem* block : _blocks) {
            if (block->isEmpty()) {
                continue;
            }
            const int height = _heightOf(block, rect.width());
            block->setGeometry(QRect(rect.x(), y, rect.width(), height));
            y += height + spacing();
        }
    }

private:
    // Heights for the widths asked since a block last changed: the column's, and those the
    // layouts around it try for their size hints (four in a process card of the job detail).
    using Heights = std::vector<std::pair<int, int>>;
    static constexpr size_t kWidthsKept = 8;

    int _heightOf(const QLayoutItem* block, int width) const
    {
        Heights& known = _heights[block->widget()];
        for (const auto& [knownWidth, height] : known) {
            if (knownWidth == width) {
                return height;
            }
        }
        // A block of cards that all keep their height whatever the width answers -1 here.
        const int height = block->hasHeightForWidth() ? block->heightForWidth(width) : block->sizeHint().height();
        if (known.size() == kWidthsKept) {
            known.erase(known.begin());
        }
        known.emplace_back(width, height);
        return height;
    }

    std::vector<QLayoutItem*> _blocks;
    mutable QHash<const QWidget*, Heights> _heights;
    int _laidOutWidth = 0;
};

// A block's cards top to bottom; tells the feed when they change.
class CardFeedBlockLayout : public QVBoxLayout {
public:
    CardFeedBlockLayout(QWidget* block, int spacing)
        : QVBoxLayout(block)
    {
        setContentsMargins(0, 0, 0, 0);
        setSpacing(spacing);
    }
    void invalidate() override
    {
        QVBoxLayout::invalidate();
        CardFeedLayout::changed(parentWidget());
    }
};

} // namespace

namespace {

// The feeds alive, few at any time.
QSet<CardFeed*>& liveFeeds()
{
    static QSet<CardFeed*> feeds;
    return feeds;
}

} // namespace

CardFeed::CardFeed(int spacing, QWidget* parent)
    : QWidget(parent)
    , _layout(new CardFeedLayout(this, spacing))
    , _spacing(spacing)
{
    liveFeeds().insert(this);
}

void CardFeed::releaseWithin(const QWidget* leaving)
{
    const QSet<CardFeed*> feeds = liveFeeds();
    for (CardFeed* feed : feeds) {
        if (leaving->isAncestorOf(feed)) {
            feed->clear();
        }
    }
}

CardFeed::~CardFeed()
{
    liveFeeds().remove(this);
    // The groups out of view are hidden and so cheap to take away: they go a part per turn
    // rather than all of their thousands of cards at once with the screen. Into a graveyard
    // made while the window lived, not one made as it goes.
    if (!_graveyard || _graveyard->parentWidget() != window()) {
        return;
    }
    for (const Group& group : _groups) {
        if (group.widget->isHidden()) {
            _graveyard->bury(group.widget);
        }
    }
}

void CardFeed::setCards(qsizetype count, BuildCard build)
{
    _dropFrom(0);
    updateCards(count, std::move(build));
}

void CardFeed::updateCards(qsizetype count, BuildCard build)
{
    _dropFrom(count);
    _count = count;
    _build = std::move(build);
    _buildTurn(false);
}

void CardFeed::replaceCard(qsizetype index, QWidget* card)
{
    QWidget* old = _cards.at(size_t(index));
    delete old->parentWidget()->layout()->replaceWidget(old, card);
    // In the old card's place among its siblings too, so that the children keep the list's order.
    card->stackUnder(old);
    _cards[size_t(index)] = card;
    // The old card may be sending the signal that asked for its replacement.
    old->hide();
    old->deleteLater();
}

void CardFeed::_dropFrom(qsizetype index)
{
    while (builtCount() > index) {
        const Group group = _groups.back();
        if (group.firstCard >= index) {
            // The whole group goes: one hide instead of one per card.
            _cards.resize(size_t(group.firstCard));
            _groups.pop_back();
            _layout->removeWidget(group.widget);
            WidgetGraveyard::of(this)->bury(group.widget);
            continue;
        }
        QWidget* block = _cards.back()->parentWidget();
        const qsizetype inBlock = block->layout()->count();
        if (builtCount() - inBlock >= index) {
            _cards.resize(_cards.size() - size_t(inBlock));
            group.widget->layout()->removeWidget(block);
            WidgetGraveyard::of(this)->bury(block);
            continue;
        }
        QWidget* card = _cards.back();
        _cards.pop_back();
        block->layout()->removeWidget(card);
        WidgetGraveyard::of(this)->bury(card);
    }
}

void CardFeed::_buildTurn(bool timed)
{
    const qsizetype end = std::min(_count, builtCount() + qsizetype(std::max(1, _cardsPerTurn)));
    if (builtCount() >= end) {
        return;
    }
    QElapsedTimer turn;
    turn.start();
    // Cards added to a block that has no parent yet are not shown one by one: they show with
    // the block, in one layout pass.
    auto* block = new QWidget;
    block->setObjectName(QStringLiteral("cardFeedBlock"));
    QLayout* groupLayout = _openGroup();
    auto* blockLayout = new CardFeedBlockLayout(block, _spacing);
    // The first turn builds a screenful whatever it takes; a later one stops at its time so
    // that the window answers between turns, however costly a card is. Every turn builds one
    // card at least: held up before its first (a loaded machine), it left an empty block, a gap
    // that moved every card after it.
    const qsizetype first = builtCount();
    for (qsizetype index = first; index < end && !(timed && index > first && turn.hasExpired(kTurnBudgetMs)); ++index) {
        QWidget* card = _build(index);
        blockLayout->addWidget(card);
        _cards.push_back(card);
    }
    groupLayout->addWidget(block);
    block->show();
    if (filling()) {
        _scheduleTurn();
    }
    emit cardsAdded();
}

QLayout* CardFeed::_openGroup()
{
    if (!_groups.empty() && _groups.back().widget->layout()->count() < kBlocksPerGroup) {
        return _groups.back().widget->layout();
    }
    // Blocks in groups, so that no widget of the feed has more than a few dozen children: a
    // pass over a widget's children (layout, paint, the opaque children) came to every block.
    auto* group = new QWidget(this);
    group->setObjectName(QStringLiteral("cardFeedGroup"));
    // Out of view it is hidden and keeps its place.
    QSizePolicy policy = group->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    group->setSizePolicy(policy);
    auto* groupLayout = new CardFeedLayout(group, _spacing);
    _layout->addWidget(group);
    // Shown, said outright (a new widget is hidden until a queued call shows it): where it lies
    // is known only once the page is laid out, and the pass after this turn hides it if far.
    group->show();
    _groups.push_back({group, builtCount()});
    return groupLayout;
}

void CardFeed::_scheduleTurn()
{
    if (_turnPending) {
        return;
    }
    _turnPending = true;
    QTimer::singleShot(0, this, [this] {
        _turnPending = false;
        _buildTurn(true);
    });
}

QAbstractScrollArea* CardFeed::_scrollArea()
{
    if (!_watchedArea) {
        for (QWidget* above = parentWidget(); above; above = above->parentWidget()) {
            if (auto* area = qobject_cast<QAbstractScrollArea*>(above)) {
                _watchedArea = area;
                connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, &CardFeed::_showGroupsNearView);
                // A taller window shows more of the feed without moving or resizing it.
                area->viewport()->installEventFilter(this);
                break;
            }
        }
    }
    return _watchedArea;
}

std::optional<std::pair<int, int>> CardFeed::_nearBand()
{
    QAbstractScrollArea* area = _scrollArea();
    if (!area || !area->viewport()->isAncestorOf(this)) {
        return std::nullopt;
    }
    const int viewTop = mapFrom(area->viewport(), QPoint(0, 0)).y();
    const int viewHeight = area->viewport()->height();
    // A view's height on either side, so that a scroll by a page finds its cards shown.
    return std::pair{viewTop - viewHeight, viewTop + 2 * viewHeight};
}

void CardFeed::_showGroupsNearView()
{
    const std::optional<std::pair<int, int>> band = _nearBand();
    const QWidget* focused = QApplication::focusWidget();
    for (const Group& group : _groups) {
        const QRect place = group.widget->geometry();
        const bool near = !band || (place.bottom() >= band->first && place.top() <= band->second)
            || (focused && group.widget->isAncestorOf(focused));
        _showGroup(group.widget, near);
    }
}

void CardFeed::_showGroup(QWidget* group, bool shown)
{
    if (shown == group->isHidden()) {
        group->setVisible(shown);
    }
    if (!shown && (!_graveyard || _graveyard->parentWidget() != window())) {
        _graveyard = WidgetGraveyard::of(this);
    }
}

void CardFeed::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    _showGroupsNearView();
}

void CardFeed::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    _showGroupsNearView();
}

bool CardFeed::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && _watchedArea && watched == _watchedArea->viewport()) {
        _showGroupsNearView();
    }
    return QWidget::eventFilter(watched, event);
}

namespace {

void restoreFeedScroll(QScrollArea* scroll, int value, QPointer<const CardFeed> feed, bool lastTry)
{
    // After the turn's layout has reached the scroll bar.
    QTimer::singleShot(0, scroll, [scroll, value, feed, lastTry] {
        QScrollBar* bar = scroll->verticalScrollBar();
        bar->setValue(value);
        if (bar->value() < value && feed && !lastTry) {
            // Once more after the last turn, whose layout the bar may not have met yet.
            restoreFeedScroll(scroll, value, feed, !feed->filling());
        }
    });
}

} // namespace

void restoreScrollAsFilled(QScrollArea* scroll, int value, const CardFeed* feed)
{
    if (value > 0) {
        restoreFeedScroll(scroll, value, feed, false);
    }
}
