#include "ui/toolkit/card_feed.h"

#include <QHash>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The feed's blocks top to bottom. Each block's height is kept per width until the block
// changes, so that a turn's pass costs a look-up per block; a box layout asks every block's
// minimum height for a width again (uncached in Qt), and so every card's.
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
        int width = 0;
        for (const QLayoutItem* block : _blocks) {
            width = std::max(width, block->sizeHint().width());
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
        const int height = block->heightForWidth(width);
        if (known.size() == kWidthsKept) {
            known.erase(known.begin());
        }
        known.emplace_back(width, height);
        return height;
    }

    std::vector<QLayoutItem*> _blocks;
    mutable QHash<const QWidget*, Heights> _heights;
};

// A block's cards top to bottom; tells the feed when they change.
class CardFeedBlockLayout : public QVBoxLayout {
public:
    CardFeedBlockLayout(QWidget* block, CardFeedLayout* feed, int spacing)
        : QVBoxLayout(block)
        , _feed(feed)
    {
        setContentsMargins(0, 0, 0, 0);
        setSpacing(spacing);
    }
    void invalidate() override
    {
        QVBoxLayout::invalidate();
        if (QWidget* block = parentWidget(); block && block->parentWidget()) {
            _feed->blockChanged(block);
        }
    }

private:
    CardFeedLayout* _feed;
};

} // namespace

CardFeed::CardFeed(int spacing, QWidget* parent)
    : QWidget(parent)
    , _layout(new CardFeedLayout(this, spacing))
    , _spacing(spacing)
{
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
    _buildTurn();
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
        QWidget* block = _cards.back()->parentWidget();
        const qsizetype inBlock = block->layout()->count();
        if (builtCount() - inBlock >= index) {
            // The whole block goes: one hide instead of one per card.
            _cards.resize(_cards.size() - size_t(inBlock));
            _layout->removeWidget(block);
            block->hide();
            block->deleteLater();
            continue;
        }
        QWidget* card = _cards.back();
        _cards.pop_back();
        block->layout()->removeWidget(card);
        card->hide();
        card->deleteLater();
    }
}

void CardFeed::_buildTurn()
{
    const qsizetype end = std::min(_count, builtCount() + qsizetype(std::max(1, _cardsPerTurn)));
    if (builtCount() >= end) {
        return;
    }
    // Cards added to a block that has no parent yet are not shown one by one: they show with
    // the block, in one layout pass.
    auto* block = new QWidget;
    block->setObjectName(QStringLiteral("cardFeedBlock"));
    auto* blockLayout = new CardFeedBlockLayout(block, static_cast<CardFeedLayout*>(_layout), _spacing);
    for (qsizetype index = builtCount(); index < end; ++index) {
        QWidget* card = _build(index);
        blockLayout->addWidget(card);
        _cards.push_back(card);
    }
    _layout->addWidget(block);
    block->show();
    if (filling()) {
        _scheduleTurn();
    }
    emit cardsAdded();
}

void CardFeed::_scheduleTurn()
{
    if (_turnPending) {
        return;
    }
    _turnPending = true;
    QTimer::singleShot(0, this, [this] {
        _turnPending = false;
        _buildTurn();
    });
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
