/*
 * Builds two labelled inputs side by side and turns their texts into one number of seconds. The
 * texts stay as typed until pieceSeconds reads them. bothEmpty lets a screen tell blank fields
 * from an unusable entry, which pieceSeconds alone cannot.
 */
#include "ui/setup/piece_time_fields.h"

#include "core/l10n/app_text.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/theme.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Empty text, letters, decimals and numbers too large for the type all fail to convert and count
// as 0: " 5 " gives 5, "2.5" gives 0.
long long integerOrZero(const QLineEdit* input)
{
    bool ok = false;
    const long long value = input->text().trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

// Hands the new label back through the pointer, still without text, because retranslate fills it
// later.
QLineEdit* numberInput(QWidget* parent, QVBoxLayout* column, PlainTextLabel** label)
{
    *label = plainTextLabel(parent, 13, QFont::Normal, ThemeColor::secondaryText);
    column->addWidget(*label);
    auto* input = new QLineEdit(parent);
    input->setMinimumHeight(44);
    // Only a hint for on-screen keyboards; other characters can still be typed or pasted.
    input->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    column->addWidget(input);
    return input;
}

} // namespace

PieceTimeFields::PieceTimeFields(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pieceTimeFields"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* minutes = new QVBoxLayout;
    minutes->setSpacing(4);
    _minutes = numberInput(this, minutes, &_minutesLabel);
    _minutes->setObjectName(QStringLiteral("pieceMinutes"));
    // Takes up the height that the hint fills in the other column, keeping both inputs level.
    minutes->addStretch(1);
    row->addLayout(minutes, 1);
    auto* seconds = new QVBoxLayout;
    seconds->setSpacing(4);
    _seconds = numberInput(this, seconds, &_secondsLabel);
    _seconds->setObjectName(QStringLiteral("pieceSeconds"));
    PlainTextLabel* hint = plainTextLabel(this, 12, QFont::Normal, ThemeColor::mutedText);
    hint->setObjectName(QStringLiteral("pieceSecondsHint"));
    hint->setText(QStringLiteral("0–59"));
    seconds->addWidget(hint);
    row->addLayout(seconds, 1);
    retranslate();
}

bool PieceTimeFields::bothEmpty() const
{
    return _minutes->text().trimmed().isEmpty() && _seconds->text().trimmed().isEmpty();
}

void PieceTimeFields::setParts(const PieceTimeParts& parts)
{
    _minutes->setText(QString::number(parts.minutes));
    _seconds->setText(QString::number(parts.seconds));
}

std::optional<long long> PieceTimeFields::pieceSeconds() const
{
    // With minutes blank and 45 in seconds the parts are 0 and 45, a valid time; two blanks give 0
    // and 0, hence no value.
    return piecePartsToSeconds(integerOrZero(_minutes), integerOrZero(_seconds));
}

void PieceTimeFields::retranslate()
{
    _minutesLabel->setText(appText("setup_minutes"));
    _secondsLabel->setText(appText("prod_seconds_unit"));
}
