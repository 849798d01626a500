#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QAbstractScrollArea;
class WidgetGraveyard;
class QScrollArea;
class QLayout;

// A column of cards that a list of any length fills without holding the window: the first
// cardsPerTurn() cards are built at once, the rest at most as many per turn of the event loop
// and no more than a turn's time allows. Each turn's cards go into a block that is shown
// whole, so that the page is laid out once per turn: a card shown on its own in a shown column
// lays out every layout above it again, which made a long list cost the square of its length.
// Groups of cards far from the view are hidden, and cards dropped by a rebuild or left with the
// screen are deleted a turn's time at a time: a long list costs as much as its shown part to
// paint, to leave and to take away.
class CardFeed : public QWidget {
    Q_OBJECT
public:
    // Builds the card at an index, without a parent.
    using BuildCard = std::function<QWidget*(qsizetype index)>;

    // More than a screenful of the smallest cards.
    static constexpr int kCardsPerTurn = 24;
    // A later turn's time: with the layout and paint after it, input waits well under 50 ms.
    static constexpr int kTurnBudgetMs = 8;
    // Small enough to show in a few milliseconds when scrolled to.
    static constexpr int kBlocksPerGroup = 8;

    explicit CardFeed(int spacing, QWidget* parent = nullptr);
    ~CardFeed() override;

    void setCardsPerTurn(int count) { _cardsPerTurn = count; }
    int cardsPerTurn() const { return _cardsPerTurn; }

    // Drops every card and builds `count` anew with `build`.
    void setCards(qsizetype count, BuildCard build);
    // Keeps the cards built below `count` (the caller has brought them up to date, or
    // replaced them), drops the others and builds the missing ones with `build`.
    void updateCards(qsizetype count, BuildCard build);
    // Puts `card` in the place of the built card at `index`, which is deleted.
    void replaceCard(qsizetype index, QWidget* card);
    void clear() { setCards(0, {}); }

    // Empties every feed within a screen that is leaving, before it is hidden and deleted: Qt
    // walks every widget of a screen for each of its ancestors as it deletes it, and once more
    // to hide it, which held the window for a second with 20,000 cards.
    static void releaseWithin(const QWidget* leaving);

    qsizetype count() const { return _count; }
    qsizetype builtCount() const { return qsizetype(_cards.size()); }
    bool filling() const { return builtCount() < _count; }
    QWidget* card(qsizetype index) const { return _cards.at(size_t(index)); }
    const std::vector<QWidget*>& cards() const { return _cards; }

signals:
    // A turn's cards are in place (the first ones included).
    void cardsAdded();

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

    void _dropFrom(qsizetype index);
    // `timed`: stops at the turn's time, after one card at least.
    void _buildTurn(bool timed);
    // The last group, or a new one when it is full.
    QLayout* _openGroup();
    void _scheduleTurn();
    // The scroll area the feed is in, watched for scrolls; none outside one.
    QAbstractScrollArea* _scrollArea();
    // The feed's rows near the view (top and bottom), none when it is not in a scroll area.
    std::optional<std::pair<int, int>> _nearBand();
    // Shows the groups near the view and hides the others (not one that holds the focus): what
    // is hidden costs nothing to lay out, paint, hide or take away with the screen. Decided on a
    // move or resize of the feed and on a scroll or resize of the view.
    void _showGroupsNearView();
    // Hidden, it has a graveyard of the window to go to with the feed.
    void _showGroup(QWidget* group, bool shown);

    struct Group {
        QWidget* widget;
        qsizetype firstCard;
    };

    QLayout* _layout;
    int _spacing;
    int _cardsPerTurn = kCardsPerTurn;
    qsizetype _count = 0;
    BuildCard _build;
    std::vector<QWidget*> _cards;
    std::vector<Group> _groups;
    QPointer<QAbstractScrollArea> _watchedArea;
    // Where the hidden groups go with the feed.
    QPointer<WidgetGraveyard> _graveyard;
    bool _turnPending = false;
};

// Puts the scroll position of a page whose feed was built anew back as the cards come: at
// once when the first turn's cards reach it, else with the turn that does.
void restoreScrollAsFilled(QScrollArea* scroll, int value, const CardFeed* feed);
