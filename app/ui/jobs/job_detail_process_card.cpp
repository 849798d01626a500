/*
 * Draws one process card from a struct of values and keeps it in step with later ones. The header
 * is built at once, the body by _applyOpen the first time the card is open; after that, opening
 * and closing just show or hide it. update compares new values with the held ones and swaps in
 * fresh widgets instead of editing labels in place, so pointers into the old body are reset before
 * each rebuild. The typed material text, the open state and the write lock are members of the
 * card, not of its inner widgets, and so outlast a rebuild. What the user does leaves the card as
 * signals.
 */
#include "ui/jobs/job_detail_process_card.h"

#include "core/l10n/app_text.h"
#include "core/l10n/full_width_punctuation.h"
#include "ui/jobs/job_detail_batch_card.h"
#include "ui/jobs/job_detail_gate_view.h"
#include "ui/toolkit/badge_label.h"
#include "ui/toolkit/card_feed.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/reveal_opened_part.h"
#include "ui/toolkit/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <tuple>
#include <utility>

namespace {

// A count of 12 gives the translated label, a full-width colon and "12 PCS".
QString piecesLine(const char* key, long long value)
{
    return appText(key) + kFullWidthColon + QString::number(value) + QStringLiteral(" PCS");
}

RoundedPanel* box(QWidget* parent, const char* objectName, const QColor& fill, const QColor& outline)
{
    auto* frame = new RoundedPanel(fill, outline, 8, parent);
    frame->setObjectName(QLatin1String(objectName));
    return frame;
}

} // namespace

JobDetailProcessCard::JobDetailProcessCard(JobDetailProcessCardValues values, bool open, bool canEditBatch,
                                           const QString& materialText, bool materialBusy, QWidget* parent)
    : RoundedPanel(ThemeColor::cardFill, ThemeColor::cardOutline, 10, parent)
    , _values(std::move(values))
    , _open(open)
    , _canEditBatch(canEditBatch)
    , _materialText(materialText)
    , _materialBusy(materialBusy)
{
    setObjectName(QStringLiteral("processCard"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The header comes before _applyOpen, which writes to the chevron that _buildHeader creates. A
    // card that starts open gets its body in that same call.
    _header = _buildHeader();
    layout->addWidget(_header);
    _applyOpen();
}

void JobDetailProcessCard::update(JobDetailProcessCardValues values, bool materialBusy)
{
    // How a card starts matters only before it is built.
    values.startsOpen = _values.startsOpen;
    // Leaving here keeps the present widgets, and with them the focus and cursor of a field being
    // typed in. Past this point a built body is replaced whole, even when a single value differs.
    if (values == _values && materialBusy == _materialBusy) {
        return;
    }
    // std::tie holds references into the card and copies nothing, so the tuples are for comparing
    // on the spot while both cards are alive.
    const auto headerOf = [](const JobDetailProcessCardValues& card) {
        return std::tie(card.orderText, card.title, card.statusText, card.vendor, card.enabled);
    };
    // No overlay and an overlay without a headline compare as equal, since the header shows no
    // line for either.
    const auto headlineOf = [](const JobDetailProcessCardValues& card) {
        return card.overlay ? card.overlay->headline : std::nullopt;
    };
    // Has to be worked out before the move below overwrites the old values.
    const bool headerChanged = headerOf(values) != headerOf(_values) || headlineOf(values) != headlineOf(_values);
    _values = std::move(values);
    _materialBusy = materialBusy;
    if (headerChanged) {
        QWidget* old = _header;
        // _buildHeader also points _chevron at the new label, so _applyOpen below does not write
        // to the one in the old header.
        _header = _buildHeader();
        _swap(old, _header);
    }
    if (_body) {
        QWidget* old = _body;
        if (_batchCards) {
            // Its turns still to come would build the old batches.
            _batchCards->clear();
            _batchCards = nullptr;
        }
        // These point into the old body, and the new one may lack some of the parts. A pointer
        // left over would dangle once the old body is deleted, and _applyWritesEnabled or an
        // accessor would still hand it on.
        _tempCloseButton = nullptr;
        _materialField = nullptr;
        _materialButton = nullptr;
        _editBatchButtons.clear();
        _gateView = nullptr;
        _body = _buildBody();
        _swap(old, _body);
    }
    // A card that was opened and closed again still has a body, which is rebuilt as well. This
    // call hides the new one in that case and sets the arrow of a new header.
    _applyOpen();
}

void JobDetailProcessCard::_swap(QWidget* old, QWidget* replacement)
{
    // replaceWidget returns the layout item that held the old widget, and the caller owns it.
    // Deleting the item does not delete the widget.
    delete layout()->replaceWidget(old, replacement);
    // The old widget stays a child of the card until the event loop deletes it, so without this it
    // could still be seen beside its replacement.
    old->hide();
    old->deleteLater();
}

QWidget* JobDetailProcessCard::_buildHeader()
{
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("processCardHeader"));
    header->setEnabled(_values.enabled);
    // A plain QWidget has no clicked signal; eventFilter turns a mouse release on the header into
    // a toggle.
    header->installEventFilter(this);
    if (_values.enabled) {
        header->setCursor(Qt::PointingHandCursor);
    }
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(14);

    auto* circle =
        new BadgeLabel(QString(), _values.enabled ? ThemeColor::badgeFill : ThemeColor::mutedBadgeFill, 20, header);
    circle->setObjectName(QStringLiteral("processOrder"));
    circle->setAlignment(Qt::AlignCenter);
    QFont bold = circle->font();
    bold.setBold(true);
    circle->setFont(bold);
    // A circle for a few digits; a longer order number widens it, and a huge one is cut with a sign.
    circle->fitText(_values.orderText, QSize(40, 40), 96);
    setTextColor(circle, _values.enabled ? ThemeColor::badgeText : ThemeColor::disabledText);
    row->addWidget(circle, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    // A locked step reads grey, like its order circle.
    PlainTextLabel* title =
        plainTextLabel(header, 17, QFont::Bold, _values.enabled ? QColor() : ThemeColor::disabledText);
    title->setObjectName(QStringLiteral("processTitle"));
    keepOnOneLine(title);
    title->setText(_values.title);
    texts->addWidget(title);
    // The status is a word; a vendor's name and a headline may need more lines.
    QList<std::pair<QString, bool>> subtitles{{appText("status_label") + kFullWidthColon + _values.statusText, false}};
    // The flag in each pair tells the loop below whether the line may wrap.
    if (!_values.vendor.isEmpty()) {
        subtitles.append({appText("default_vendor") + kFullWidthColon + _values.vendor, true});
    }
    // An opened body with totals repeats this headline as its first line.
    if (_values.overlay && _values.overlay->headline) {
        subtitles.append({*_values.overlay->headline, true});
    }
    for (const auto& [line, wraps] : subtitles) {
        PlainTextLabel* label = plainTextLabel(header, 14, QFont::Normal, ThemeColor::mutedText);
        label->setObjectName(QStringLiteral("processSubtitle"));
        if (!wraps) {
            keepOnOneLine(label);
        }
        label->setText(line);
        texts->addWidget(label);
    }
    row->addLayout(texts, 1);

    // Left without text or colour here: _applyOpen sets both, so it has to run after every build
    // of the header.
    _chevron = new QLabel(header);
    _chevron->setObjectName(QStringLiteral("processChevron"));
    row->addWidget(_chevron, 0, Qt::AlignVCenter);
    return header;
}

QWidget* JobDetailProcessCard::_buildBody()
{
    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("processCardBody"));
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(16, 0, 16, 16);
    layout->setSpacing(10);
    // The gate view takes the place of the totals, the batches and the material block, so
    // showMaterialBlock has no effect beside it. The closing controls follow in both cases.
    if (_values.gateView) {
        _addGateView(body, layout);
    } else {
        _addTotalsView(body, layout);
        if (_values.showMaterialBlock) {
            _addMaterialBlock(body, layout);
        }
    }
    _addClosingControls(body, layout);
    // New buttons start out enabled. Without this call, a body built while a write runs would
    // offer them again.
    _applyWritesEnabled();
    return body;
}

void JobDetailProcessCard::_addTotalsView(QWidget* body, QVBoxLayout* layout)
{
    RoundedPanel* totals = box(body, "processTotals", ThemeColor::panelFill, QColor());
    auto* totalsLayout = new QVBoxLayout(totals);
    totalsLayout->setContentsMargins(12, 10, 12, 10);
    totalsLayout->setSpacing(4);
    QStringList overlayLines;
    if (const auto& overlay = _values.overlay) {
        if (overlay->headline) {
            overlayLines << *overlay->headline;
        }
        if (overlay->completedLabel) {
            overlayLines << *overlay->completedLabel;
        }
        overlayLines << overlay->lines;
    }
    const QStringList pieceLines{piecesLine("total_processed", _values.processed),
                                 piecesLine("total_ng", _values.ngTotal), piecesLine("total_good", _values.good),
                                 piecesLine("available_to_start", _values.available)};
    // Overlay texts come first and may wrap, as their length is not known here; the four counts
    // stay on one line each.
    const auto addLines = [totals, totalsLayout](const QStringList& lines, bool wrap) {
        for (const QString& line : lines) {
            PlainTextLabel* label = plainTextLabel(totals, 15);
            label->setObjectName(QStringLiteral("totalsLine"));
            if (!wrap) {
                keepOnOneLine(label);
            }
            label->setText(line);
            totalsLayout->addWidget(label);
        }
    };
    addLines(overlayLines, true);
    addLines(pieceLines, false);
    layout->addWidget(totals);

    PlainTextLabel* heading = plainTextLabel(body, 16, QFont::Bold);
    heading->setObjectName(QStringLiteral("batchSectionHeading"));
    heading->setText(appText(_values.material ? "material_qty_confirm_title" : "batch_records"));
    layout->addWidget(heading);

    // A process of many batches builds them a few per turn, as the page builds its cards.
    _batchCards = new CardFeed(layout->spacing(), body);
    _batchCards->setObjectName(QStringLiteral("batchCards"));
    // The feed may call this in a later turn of the event loop, long after this method has
    // returned, and it then reads _values afresh. An index fits only while the batches are
    // unchanged, which is one more reason for update to clear the feed.
    _batchCards->setCards(qsizetype(_values.batches.size()), [this](qsizetype index) {
        const int i = int(index);
        auto* batchCard = new JobDetailBatchCard(_values.batches.at(size_t(i)), _canEditBatch);
        if (QPushButton* edit = batchCard->editButton()) {
            connect(edit, &QPushButton::clicked, this, [this, i] { emit editBatchRequested(i); });
            // A card built in a later turn misses the pass of _applyWritesEnabled over the list,
            // so its button takes the current flag here. Adding it to the list lets later changes
            // reach it.
            edit->setEnabled(_writesEnabled);
            _editBatchButtons.push_back(edit);
        }
        return batchCard;
    });
    layout->addWidget(_batchCards);
    if (_values.batches.empty()) {
        RoundedPanel* empty = box(body, "noBatchRecords", QColor(), ThemeColor::boxOutline);
        auto* emptyLayout = new QVBoxLayout(empty);
        emptyLayout->setContentsMargins(12, 12, 12, 12);
        PlainTextLabel* label = plainTextLabel(empty, 14, QFont::Normal, ThemeColor::mutedText);
        label->setText(appText("no_batch_records"));
        emptyLayout->addWidget(label);
        layout->addWidget(empty);
    }
}

void JobDetailProcessCard::_addGateView(QWidget* body, QVBoxLayout* layout)
{
    // Needs _values.gateView to hold a value; _buildBody checks that before calling.
    _gateView = new JobDetailGateView(*_values.gateView, body);
    connect(_gateView, &JobDetailGateView::productionStageToggled, this, &JobDetailProcessCard::productionStageToggled);
    connect(_gateView, &JobDetailGateView::productionQtyEditRequested, this,
            &JobDetailProcessCard::productionQtyEditRequested);
    layout->addWidget(_gateView);
}

void JobDetailProcessCard::_addMaterialBlock(QWidget* body, QVBoxLayout* layout)
{
    PlainTextLabel* heading = plainTextLabel(body, 15, QFont::Bold);
    heading->setText(appText("batch_material_quantity"));
    layout->addWidget(heading);

    _materialField = new QLineEdit(_materialText, body);
    _materialField->setObjectName(QStringLiteral("materialQtyField"));
    // This hint guides on-screen keyboards and filters nothing, so materialTextChanged can carry
    // any text.
    _materialField->setInputMethodHints(Qt::ImhDigitsOnly);
    _materialField->setPlaceholderText(appText("max_available") + QLatin1Char(' ') + QString::number(_values.available)
                                       + QStringLiteral(" PCS"));
    _materialField->setMinimumHeight(44);
    _materialField->setTextMargins(8, 0, 8, 0);
    // The field and the button follow _materialBusy, which changes through update;
    // setWritesEnabled does not touch them.
    _materialField->setEnabled(!_materialBusy);
    // Connected after the constructor has filled in the text, so building the body again does not
    // report a change the user never made.
    connect(_materialField, &QLineEdit::textChanged, this, [this](const QString& typed) {
        _materialText = typed;
        emit materialTextChanged(typed);
    });
    layout->addWidget(_materialField);

    _materialButton = fullWidthButton(
        body, appText(_materialBusy ? "material_qty_processing" : "confirm_material_qty_and_complete"), 52, "filled");
    _materialButton->setObjectName(QStringLiteral("materialConfirmButton"));
    _materialButton->setEnabled(!_materialBusy);
    connect(_materialButton, &QPushButton::clicked, this, &JobDetailProcessCard::materialConfirmRequested);
    layout->addWidget(_materialButton);
}

void JobDetailProcessCard::_addClosingControls(QWidget* body, QVBoxLayout* layout)
{
    // Values made by jobDetailProcessCardValues do not ask for both this button and the banner:
    // the button needs a process that is not closed, the banner a closed one.
    if (_values.showTempClose) {
        _tempCloseButton = fullWidthButton(body, QStringLiteral(u"✓ ") + appText("temp_close_process"), 52, "outlined");
        _tempCloseButton->setObjectName(QStringLiteral("tempCloseButton"));
        _tempCloseButton->setProperty("destructive", true);
        connect(_tempCloseButton, &QPushButton::clicked, this, &JobDetailProcessCard::tempCloseRequested);
        layout->addWidget(_tempCloseButton);
    }
    if (_values.banner) {
        const bool temp = _values.banner->tempClosed;
        RoundedPanel* banner =
            box(body, "closedBanner", temp ? ThemeColor::warningFill : ThemeColor::successFill, QColor());
        auto* bannerLayout = new QVBoxLayout(banner);
        bannerLayout->setContentsMargins(14, 12, 14, 12);
        PlainTextLabel* label =
            plainTextLabel(banner, 15, QFont::Bold, temp ? ThemeColor::warningText : ThemeColor::success);
        label->setObjectName(QStringLiteral("closedBannerText"));
        label->setAlignment(Qt::AlignCenter);
        label->setText(_values.banner->text);
        bannerLayout->addWidget(label);
        layout->addWidget(banner);
    }
}

void JobDetailProcessCard::setWritesEnabled(bool enabled)
{
    // Kept as well as applied, because a body or batch card built later reads it.
    _writesEnabled = enabled;
    _applyWritesEnabled();
}

void JobDetailProcessCard::_applyWritesEnabled()
{
    if (_tempCloseButton) {
        _tempCloseButton->setEnabled(_writesEnabled);
    }
    for (QPushButton* edit : _editBatchButtons) {
        edit->setEnabled(_writesEnabled);
    }
    if (_gateView) {
        _gateView->setWritesEnabled(_writesEnabled);
    }
}

void JobDetailProcessCard::toggle()
{
    if (!_values.enabled) {
        return;
    }
    _open = !_open;
    // The body must exist and be visible before revealOpenedPart is called on the card.
    _applyOpen();
    if (_open) {
        revealOpenedPart(this);
    }
    // Sent last, so a receiver finds isOpen() and the body already in their new state.
    emit toggled(_open);
}

// Brings the widgets in line with _open and can be repeated without harm; the constructor, update
// and toggle all end up here. Closing hides the body but keeps it, so its batch cards need not be
// built again.
void JobDetailProcessCard::_applyOpen()
{
    if (_open && !_body) {
        _body = _buildBody();
        layout()->addWidget(_body);
    }
    if (_body) {
        _body->setVisible(_open);
    }
    _chevron->setText(_open ? QStringLiteral(u"▲") : QStringLiteral(u"▼"));
    setTextColor(_chevron, _values.enabled ? ThemeColor::chevron : ThemeColor::disabledChevron);
}

bool JobDetailProcessCard::eventFilter(QObject* watched, QEvent* event)
{
    // A header replaced by update keeps this filter until it is deleted, but no longer equals
    // _header, so its late events toggle nothing.
    if (watched == _header && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Qt sends the release to the widget that took the press, even when the pointer has left
        // it. On a header 60 pixels high, letting go at y = 75 therefore does not toggle.
        if (mouse->button() == Qt::LeftButton && _header->rect().contains(mouse->position().toPoint())) {
            toggle();
            return true;
        }
    }
    return RoundedPanel::eventFilter(watched, event);
}
