#pragma once

#include "core/setup/piece_time.h"

#include <QWidget>

#include <optional>

class PlainTextLabel;
class QLineEdit;

// The two numeric fields of a piece time, minutes and seconds (with the hint "0–59" under the
// seconds), side by side. The screen owns what they hold; nothing here checks the range.
class PieceTimeFields : public QWidget {
    Q_OBJECT
public:
    explicit PieceTimeFields(QWidget* parent = nullptr);

    QLineEdit* minutesInput() const { return _minutes; }
    QLineEdit* secondsInput() const { return _seconds; }
    bool bothEmpty() const;
    void setParts(const PieceTimeParts& parts);
    // The typed piece time: each text trimmed and read as an integer (0 when it is none), then
    // combined; none for a negative part, seconds above 59, or a total of 0.
    std::optional<long long> pieceSeconds() const;
    // Shows the labels again, after the screen loaded its texts.
    void retranslate();

private:
    QLineEdit* _minutes = nullptr;
    QLineEdit* _seconds = nullptr;
    PlainTextLabel* _minutesLabel = nullptr;
    PlainTextLabel* _secondsLabel = nullptr;
};
