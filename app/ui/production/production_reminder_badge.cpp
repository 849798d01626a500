/*
 * Builds the reminder chip, a drawn stopwatch beside a text, and decides whether a list entry or a
 * run gets one. Both sources pass the same clock test and then go through productionReminderBadge,
 * which makes the chip from stage and minutes. A null result means that there is nothing to show,
 * so callers must test for it.
 */
#include "ui/production/production_reminder_badge.h"

#include "core/production/production_reminder_texts.h"
#include "ui/toolkit/plain_text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// A stopwatch on the icons' 24 x 24 grid.
QPixmap timerIcon(const QColor& color, int size, qreal pixelRatio)
{
    QPixmap pixmap(QSize(size, size) * pixelRatio);
    pixmap.setDevicePixelRatio(pixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 24.0, size / 24.0);
    painter.setPen(QPen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawEllipse(QPointF(12, 13.5), 8, 8);
    painter.drawLine(QPointF(9.5, 2.5), QPointF(14.5, 2.5));
    painter.drawLine(QPointF(12, 2.5), QPointF(12, 5.5));
    painter.drawLine(QPointF(12, 13.5), QPointF(12, 9));
    painter.drawLine(QPointF(18, 6.5), QPointF(19.5, 5));
    return pixmap;
}

// Either sign of a pause is enough to stop the clock: an in_progress run with timingPaused false
// still counts as stopped when its timing state says paused.
bool clockRuns(const QString& status, bool timingPaused, const QString& timingState)
{
    return status == QLatin1String("in_progress") && !timingPaused && !productionTimingStateIsPaused(timingState);
}

} // namespace

ProductionReminderChip::ProductionReminderChip(const QString& label, QWidget* parent)
    : RoundedPanel(QColor::fromRgba(kFill), QColor(), 8, parent)
{
    setObjectName(QStringLiteral("productionReminderChip"));
    setFocusPolicy(Qt::NoFocus);
    // Maximum keeps a layout from stretching the chip beyond the width of its content.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    const QColor ink = QColor::fromRgba(kInk);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("reminderChipIcon"));
    icon->setPixmap(timerIcon(ink, kIconSize, devicePixelRatioF()));
    icon->setFixedSize(kIconSize, kIconSize);
    row->addWidget(icon);
    auto* text = new PlainTextLabel(this);
    text->setObjectName(QStringLiteral("reminderChipText"));
    text->setWordWrap(false);
    text->setText(QStringLiteral("⏱ ") + label);
    QFont font = text->font();
    font.setWeight(QFont::DemiBold);
    text->setFont(font);
    QPalette palette = text->palette();
    palette.setColor(QPalette::WindowText, ink);
    text->setPalette(palette);
    row->addWidget(text);
    _text = text;
}

// Includes the stopwatch sign and the space put before the label, so it differs from the label
// passed in.
QString ProductionReminderChip::text() const
{
    return _text->text();
}

ProductionReminderChip* productionReminderBadge(long long minutes, const QString& stage, QWidget* parent)
{
    const QString label = productionReminderListLabel(stage, minutes);
    // An empty label is how the text function says that this stage and these minutes call for no
    // reminder.
    if (label.isEmpty()) {
        return nullptr;
    }
    return new ProductionReminderChip(label, parent);
}

ProductionReminderChip* productionOverdueBadgeFromMap(const Json& entry, QWidget* parent)
{
    // Tested before the minutes are read: an entry whose clock stands gets no chip, however late
    // it is.
    if (!clockRuns(jsonText(entry, "status"), jsonFlag(entry, "timing_paused", FlagRule::ProductionSetup),
                   jsonText(entry, "timing_state"))) {
        return nullptr;
    }
    return productionReminderBadge(productionIntFromJson(jsonMember(entry, "minutes_after_expected")),
                                   productionReminderStageFromJson(entry), parent);
}

ProductionReminderChip* productionOverdueBadgeFromRun(const std::optional<ProductionRunInfo>& run, QWidget* parent)
{
    // The empty optional is tested first, since the fields after it may only be read from an
    // existing run.
    if (!run || !clockRuns(run->status, run->timingPaused, run->timingState)) {
        return nullptr;
    }
    return productionReminderBadge(run->minutesAfterExpected, run->reminderStage, parent);
}
