/*
 * Shows the fault pauses of a run as a header with totals above a list that folds away. The
 * constructor works out the totals and builds all boxes at once; later only the visibility of
 * _details changes. That visibility is itself the open state, so there is no separate flag to keep
 * in step. Taps on the header arrive through the event filter and taps on the arrow through its
 * clicked signal, and both end in _toggleByTap.
 */
#include "ui/machine_fault/fault_pause_section.h"

#include "core/base/saturating_math.h"
#include "core/l10n/app_text.h"
#include "core/l10n/duration_format.h"
#include "core/l10n/full_width_punctuation.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/reveal_opened_part.h"
#include "ui/toolkit/rounded_panel.h"
#include "ui/toolkit/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QColor kOpenBorder(0xE6, 0x51, 0x00);
const QColor kOpenFill(0xFF, 0xF3, 0xE0);
const QColor kOpenHeadline(0xBF, 0x36, 0x0C);
const QColor kClosedBorder(0xE0, 0xE0, 0xE0);
const QColor kClosedFill(0xF5, 0xF5, 0xF5);

// The display state is asked first, so a pause still awaiting its resume keeps that headline even
// if it has a resume time. A missing and an empty resume time count the same. A state that fits
// none of the cases is shown as it came.
QString headlineOf(const FaultPauseSectionKeys& keys, const FaultPauseInfo& pause)
{
    if (pause.displayState == QLatin1String("awaiting_resume")) {
        return appText(keys.awaitingResume);
    }
    if (pause.displayState == QLatin1String("fault_paused")) {
        return appText(keys.faultHandling);
    }
    if (!pause.resumedAt.value_or(QString()).isEmpty()) {
        return appText(keys.resumed);
    }
    return pause.displayState;
}

QFrame* pauseBox(QWidget* parent, const FaultPauseSectionKeys& keys, const FaultPauseInfo& pause)
{
    // isOpen alone picks the fill, the border and the headline colour, independently of the state
    // that picks the words.
    auto* box =
        new RoundedPanel(pause.isOpen ? kOpenFill : kClosedFill, pause.isOpen ? kOpenBorder : kClosedBorder, 8, parent);
    box->setObjectName(QStringLiteral("faultPauseBox"));
    box->setProperty("open", pause.isOpen);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(4);
    PlainTextLabel* headline = plainTextLabel(box, 15, QFont::Bold, pause.isOpen ? kOpenHeadline : ThemeColor::text);
    headline->setObjectName(QStringLiteral("faultPauseHeadline"));
    headline->setText(headlineOf(keys, pause));
    layout->addWidget(headline);
    const QString dash = QStringLiteral("—");
    // Of these labels only the resume time differs between the two key sets; the others use the
    // "prod_" words on both screens. A missing maintenance or resume time shows a dash, a missing
    // start stays blank.
    const std::pair<const char*, QString> lines[] = {
        {"prod_fault_start", pause.pausedAt.value_or(QString())},
        {"prod_maintenance_done", pause.maintenanceCompletedAt.value_or(dash)},
        {keys.resumedAt, pause.resumedAt.value_or(dash)},
        {"prod_fault_pause_period", formatWorkDuration(pause.wallPauseSeconds)},
        {"prod_effective_downtime", formatWorkDuration(pause.effectivePauseSeconds)},
    };
    for (const auto& [key, value] : lines) {
        PlainTextLabel* line = plainTextLabel(box, 14);
        line->setObjectName(QStringLiteral("faultPauseLine"));
        line->setText(appText(key) + kFullWidthColon + value);
        layout->addWidget(line);
    }
    return box;
}

} // namespace

const FaultPauseSectionKeys& FaultPauseSectionKeys::setup()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const FaultPauseSectionKeys keys{"setup_fault_records", "setup_awaiting_resume", "setup_fault_handling",
                                            "setup_resume", "setup_resume_at"};
    return keys;
}

const FaultPauseSectionKeys& FaultPauseSectionKeys::production()
{
    static const FaultPauseSectionKeys keys{"prod_fault_records", "prod_awaiting_resume", "prod_fault_handling",
                                            "prod_resume", "prod_resume_at"};
    return keys;
}

FaultPauseSection::FaultPauseSection(const FaultPauseSectionKeys& keys, const std::vector<FaultPauseInfo>& pauses,
                                     long long reportedCount, long long reportedTotalSeconds, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("faultPauseSection"));
    // A reported total below 1 is replaced by the sum of the effective pauses: reported 0 with
    // pauses of 60 and 90 seconds gives 150. The saturating addition keeps extreme values from
    // overflowing.
    long long total = reportedTotalSeconds;
    if (total < 1) {
        total = 0;
        for (const FaultPauseInfo& pause : pauses) {
            total = saturatingAdd(total, pause.effectivePauseSeconds);
        }
    }
    // Decided apart from the total, so one figure may be reported and the other counted. A
    // reported 3 is shown even if only two pauses are listed; a reported 0 would give 2.
    const long long count = reportedCount >= 1 ? reportedCount : static_cast<long long>(pauses.size());

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new RoundedPanel(ThemeColor::cardFill, ThemeColor::cardOutline, 12, this);
    card->setObjectName(QStringLiteral("faultPauseCard"));
    outer->addWidget(card);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(8);

    auto* header = new QWidget(card);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    auto* texts = new QVBoxLayout;
    PlainTextLabel* title = plainTextLabel(header, 16, QFont::Bold);
    title->setObjectName(QStringLiteral("faultPauseTitle"));
    title->setText(appText(keys.title));
    texts->addWidget(title);
    PlainTextLabel* subtitle = plainTextLabel(header, 14, QFont::Normal, ThemeColor::secondaryText);
    subtitle->setObjectName(QStringLiteral("faultPauseSubtitle"));
    // The two figures share one line, parted by a full-width space.
    subtitle->setText(appText("prod_fault_count") + kFullWidthColon + QString::number(count) + QStringLiteral(u"　")
                      + appText("prod_effective_downtime_total") + kFullWidthColon + formatWorkDuration(total));
    texts->addWidget(subtitle);
    headerLayout->addLayout(texts, 1);
    _toggle = new QToolButton(header);
    _toggle->setObjectName(QStringLiteral("faultPauseToggle"));
    _toggle->setAutoRaise(true);
    headerLayout->addWidget(_toggle);
    layout->addWidget(header);

    _details = new QWidget(card);
    auto* details = new QVBoxLayout(_details);
    details->setContentsMargins(0, 0, 0, 0);
    details->setSpacing(8);
    PlainTextLabel* hint = plainTextLabel(_details, 13, QFont::Normal, ThemeColor::mutedText);
    hint->setText(appText("prod_view_fault_details"));
    details->addWidget(hint);
    // Boxes keep the order of the given list. The pauses and keys are used only during
    // construction, so the caller need not keep them for the section.
    for (const FaultPauseInfo& pause : pauses) {
        details->addWidget(pauseBox(_details, keys, pause));
    }
    layout->addWidget(_details);
    // The button handles its own clicks, so a tap on the arrow needs this connection beside the
    // header's filter.
    connect(_toggle, &QToolButton::clicked, this, [this] { _toggleByTap(); });
    // The whole header opens and closes the list, not only its small arrow.
    _header = header;
    _header->setCursor(Qt::PointingHandCursor);
    _header->installEventFilter(this);
    // Comes last because it needs both _details and _toggle; it also gives the arrow its first
    // direction.
    setExpanded(false);
}

bool FaultPauseSection::eventFilter(QObject* watched, QEvent* event)
{
    // The type is tested before the cast, which is valid only for mouse events. Other buttons and
    // other events go on to the base class.
    if (watched == _header && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        _toggleByTap();
        // Consumes the release, so it does not travel on to the widgets around the header.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void FaultPauseSection::_toggleByTap()
{
    setExpanded(!isExpanded());
    // Only a tap that opens the list scrolls to it; closing it, or calling setExpanded directly,
    // leaves the scroll position alone.
    if (isExpanded()) {
        revealOpenedPart(this);
    }
}

bool FaultPauseSection::isExpanded() const
{
    // Asks for the widget's own hidden flag. isVisible would also be false while the section or a
    // parent is not on screen yet, and an opened list would then count as closed.
    return !_details->isHidden();
}

void FaultPauseSection::setExpanded(bool expanded)
{
    _details->setVisible(expanded);
    _toggle->setArrowType(expanded ? Qt::UpArrow : Qt::DownArrow);
}
