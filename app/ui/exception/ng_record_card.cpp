/*
 * Turns one NG record into a column of text lines, with a void button beside them when the record
 * has a void target. All text is read during construction and the record is not kept, so a changed
 * record needs a new card. The card sends nothing itself: a click on the button leaves as
 * voidRequested, and the owner can block further clicks through setVoidEnabled.
 */
#include "ui/exception/ng_record_card.h"

#include "core/exception/ng_record.h"
#include "core/l10n/app_text.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/theme.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

NgRecordCard::NgRecordCard(const Json& record, QWidget* parent)
    : TappableCard(ThemeColor::cardFill, ThemeColor::cardOutline, parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 12, 12);
    auto* column = new QVBoxLayout;
    column->setSpacing(3);
    row->addLayout(column, 1);

    PlainTextLabel* title = plainTextLabel(this, 17, QFont::Bold);
    title->setObjectName(QStringLiteral("cardTitle"));
    const QString drawing = jsonText(record, "drawing_no");
    // Without a drawing number the control number becomes the title, and then shows twice, as the
    // first line below repeats it.
    title->setText(drawing.isEmpty() ? jsonText(record, "control_no") : drawing);
    column->addWidget(title);

    const QString colon = QStringLiteral(u"：");
    // A valid colour also makes the line bold; the default one is invalid and gives normal weight.
    const auto addLine = [&](const QString& text, const QColor& color = {}) {
        PlainTextLabel* line = plainTextLabel(this, 14, color.isValid() ? QFont::Bold : QFont::Normal, color);
        line->setObjectName(QStringLiteral("cardLine"));
        line->setText(text);
        keepOnOneLine(line);
        column->addWidget(line);
    };
    // Null is tested for stage and quantity before they become text, so a null stage reads "-" and
    // a null quantity "0".
    const Json& stage = jsonMember(record, "stage_no");
    const Json& quantity = ngShownQuantity(record);
    addLine(appText("exc_control") + colon + jsonText(record, "control_no"));
    addLine(appText("exc_type") + colon + ngTypeText(record));
    addLine(appText("exc_process") + colon + ngProcessText(record));
    addLine(appText("exc_stage") + colon + (stage.is_null() ? QStringLiteral("-") : jsonText(stage)));
    addLine(appText("exc_machine") + colon + ngMachineText(record));
    addLine(appText("exc_reason") + colon + jsonText(record, "option_name"));
    addLine(appText("exc_qty") + colon + (quantity.is_null() ? QStringLiteral("0") : jsonText(quantity)));
    if (ngIsVoided(record)) {
        addLine(appText("ng_voided"), ThemeColor::errorText);
    }
    addLine(appText("stats_ng_registrar") + colon + ngRegistrarText(record));
    addLine(appText("exc_time") + colon + jsonText(record, "created_at"));

    // A button that could send nothing (voided, no right, no usable address) is not shown.
    if (ngVoidTarget(record)) {
        _void = new QPushButton(shownText(appText("void_ng")), this);
        _void->setObjectName(QStringLiteral("voidButton"));
        _void->setFlat(true);
        // A child widget without a cursor of its own takes its parent's, so this keeps the button
        // from showing the card's.
        _void->setCursor(Qt::ArrowCursor);
        setTextColor(_void, ThemeColor::danger);
        connect(_void, &QPushButton::clicked, this, &NgRecordCard::voidRequested);
        row->addWidget(_void, 0, Qt::AlignVCenter);
    }
}

void NgRecordCard::setVoidEnabled(bool enabled)
{
    // The pointer stays null on a card built without the button, and the call then does nothing.
    if (_void) {
        _void->setEnabled(enabled);
    }
}
