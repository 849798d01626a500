#pragma once

#include "ui/toolkit/tappable_card.h"

#include <QString>

// A category of the records overview: its title with the count between full-width
// parentheses, and its description cut after two lines. A click opens its list (tapped).
class RecordCategoryTile : public TappableCard {
    Q_OBJECT
public:
    RecordCategoryTile(const QString& title, long long count, const QString& description, QWidget* parent = nullptr);
};
