#pragma once

#include <QWidget>

#include <functional>
#include <vector>

class QScrollArea;
class QLayout;

// A column of cards that a list of any length fills without holding the window: the first
// cardsPerTurn() cards are built at once, the rest as many per turn of the event loop. Each
// turn's cards go into a block that is shown whole, so that the page is laid out once per turn:
// a card shown on its own in a shown column lays out every layout above it again, which made
// a long list cost the square of its length.
class CardFeed : public QWidget {
    Q_OBJECT
public:
    // Builds the card at an index, without a parent.
    using BuildCard = std::function<QWidget*(qsizetype index)>;

    // More than a screenful of the smallest cards.
    static constexpr int kCardsPerTurn = 24;

    explicit CardFeed(int spacing, QWidget* parent = nullptr);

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

    qsizetype count() const { return _count; }
    qsizetype builtCount() const { return qsizetype(_cards.size()); }
    bool filling() const { return builtCount() < _count; }
    QWidget* card(qsizetype index) const { return _cards.at(size_t(index)); }
    const std::vector<QWidget*>& cards() const { return _cards; }

signals:
    // A turn's cards are in place (the first ones included).
    void cardsAdded();

private:
    void _dropFrom(qsizetype index);
    void _buildTurn();
    void _scheduleTurn();

    QLayout* _layout;
    int _spacing;
    int _cardsPerTurn = kCardsPerTurn;
    qsizetype _count = 0;
    BuildCard _build;
    std::vector<QWidget*> _cards;
    bool _turnPending = false;
};

// Puts the scroll position of a page whose feed was built anew back as the cards come: at
// once when the first turn's cards reach it, else with the turn that does.
void restoreScrollAsFilled(QScrollArea* scroll, int value, const CardFeed* feed);
