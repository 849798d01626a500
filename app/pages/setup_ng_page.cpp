/*
 * Lets a user enter an NG quantity with a reason and an optional note for one work order, and void
 * records already listed. The constructor builds the lasting widgets once; _render then refreshes
 * their texts and states from _payload, _chosen, _other and the two flags, and rebuilds the record
 * rows. _load brings the texts first and the reason options second. _save and _voidNg each hold
 * their own flag during the request and, on success, hand the new payload to _close. Each
 * coroutine keeps a QPointer to the page and tests it after a wait, since the page may be
 * destroyed meanwhile.
 */
#include "pages/setup_ng_page.h"

#include "base/busy_scope.h"
#include "base/fire_and_forget.h"
#include "exception/ng_quantity_input.h"
#include "exception/ng_record.h"
#include "exception_ui/ng_void_confirmation.h"
#include "l10n/app_text.h"
#include "navigation/app_navigation.h"
#include "navigation/module_home_routes.h"
#include "navigation/module_navigation_footer.h"
#include "setup/setup_language_keys.h"
#include "setup/setup_write_outcome.h"
#include "toolkit/labeled_text_field.h"
#include "toolkit/navigator.h"
#include "toolkit/page_frame.h"
#include "toolkit/plain_text_label.h"
#include "toolkit/snack_bar.h"
#include "toolkit/theme.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QString kColon = QStringLiteral(u"：");

// The quantity a record shows: display_quantity, else quantity; null when neither is there.
const Json& recordQuantity(const Json& record)
{
    // The result is a reference, so the record must outlive it; do not pass a temporary.
    return firstPresent(record, {"display_quantity", "quantity"});
}

} // namespace

const QStringList& SetupNgPage::textKeys()
{
    // Built on the first call rather than at program start, so it does not rely on the order in
    // which globals of different files are initialised.
    static const QStringList keys = kSetupLanguageKeys + QStringList{QStringLiteral("ng_not_registered"),
                                                                     QStringLiteral("void_ng"),
                                                                     QStringLiteral("ng_void_confirm"),
                                                                     QStringLiteral("ng_void_deduct_hint"),
                                                                     QStringLiteral("ng_voided"),
                                                                     QStringLiteral("ng_void_success"),
                                                                     QStringLiteral("ng_void_no_permission"),
                                                                     QStringLiteral("ng_already_voided"),
                                                                     QStringLiteral("setup_drawing_no"),
                                                                     QStringLiteral("setup_machine_no"),
                                                                     QStringLiteral("setup_ng_reason"),
                                                                     QStringLiteral("setup_ng_qty"),
                                                                     QStringLiteral("dialog_cancel")};
    return keys;
}

// Widgets are created without texts, because _render fills them in. It can therefore run only
// after the last widget exists, and it runs again when _load has the texts.
SetupNgPage::SetupNgPage(const SetupApi& api, SetupPayload payload, QWidget* parent)
    : QWidget(parent)
    , _api(api)
    , _payload(std::move(payload))
{
    setObjectName(QStringLiteral("setupNgPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    _bar = appNavBar(this, QString());
    outer->addWidget(_bar);

    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    _drawingLine = plainTextLabel(column, 18, QFont::Bold);
    _drawingLine->setObjectName(QStringLiteral("drawingLine"));
    layout->addWidget(_drawingLine);
    _reasonCaption = plainTextLabel(column, 15, QFont::Bold);
    layout->addWidget(_reasonCaption);
    _reasons = new QVBoxLayout;
    _reasons->setContentsMargins(0, 0, 0, 0);
    _reasons->setSpacing(4);
    layout->addLayout(_reasons);

    // Built once: what the user typed survives every redraw.
    _quantityField = new LabeledTextField(column);
    _quantityField->setObjectName(QStringLiteral("quantityField"));
    // This is only a hint to on-screen keyboards. A hardware keyboard can still enter other
    // characters, so _save parses the text itself.
    _quantityField->input()->setInputMethodHints(Qt::ImhDigitsOnly);
    _quantityField->setText(QStringLiteral("1"));
    layout->addWidget(_quantityField);
    _noteField = new LabeledTextField(column);
    _noteField->setObjectName(QStringLiteral("noteField"));
    layout->addWidget(_noteField);
    _confirmButton = fullWidthButton(column, QString(), 48, "filled");
    _confirmButton->setObjectName(QStringLiteral("confirmButton"));
    connect(_confirmButton, &QPushButton::clicked, this, [this] { fireAndForget(_save()); });
    layout->addWidget(_confirmButton);

    _records = new QVBoxLayout;
    _records->setContentsMargins(0, 12, 0, 0);
    _records->setSpacing(0);
    layout->addLayout(_records);
    _footer = new ModuleNavigationFooter({false, kSetupHomeRoute}, column);
    layout->addWidget(_footer);
    layout->addStretch(1);
    outer->addWidget(scrollingPageBody(this, column, QMargins(16, 16, 16, 16)), 1);

    _render();
    fireAndForget(_load());
}

// Texts come first so that the page is readable while the options are still on their way. A failed
// options request leaves _options empty and the rest of the page usable.
QCoro::Task<void> SetupNgPage::_load()
{
    QPointer<SetupNgPage> self(this);
    co_await AppText::load(_api.language(), textKeys());
    if (!self) {
        co_return;
    }
    _render();
    try {
        // The reply goes into a local first: assigning straight to _options would write to the
        // page before the check that it still exists.
        std::vector<Json> options = co_await _api.ngOptions();
        if (!self) {
            co_return;
        }
        _options = std::move(options);
        // Rows must exist before _render, which ticks the one matching _chosen.
        _renderReasons();
        _render();
    } catch (const std::exception&) {
        // No reasons: saving asks for one.
    }
}

// _other follows the latest choice, so moving from an "other" reason to a plain one hides the note
// field through _render but keeps its text.
void SetupNgPage::_chooseReason(const Json& option)
{
    _chosen = jsonInt(option, "id");
    _other = jsonFlag(option, "is_other", FlagRule::TrueOnly);
    _render();
}

// The quantity is judged before the reason, so the one that cancels closes the page even with no
// reason chosen. The refusals return before the busy flag is taken and leave the input as typed.
QCoro::Task<void> SetupNgPage::_save()
{
    if (_busy) {
        co_return;
    }
    const NgQtyInputResult quantity = parseNgQuantityInput(_quantityField->text());
    if (quantity.kind == NgQtyInputKind::empty || quantity.kind == NgQtyInputKind::invalid) {
        SnackBar::show(this, appText("setup_ng_qty_invalid"));
        co_return;
    }
    if (quantity.kind == NgQtyInputKind::cancel) {
        SnackBar::show(this, appText("ng_not_registered"));
        _close(std::nullopt);
        co_return;
    }
    if (!_chosen) {
        SnackBar::show(this, appText("setup_ng_reason_required"));
        co_return;
    }
    QPointer<SetupNgPage> self(this);
    // Taken only once the input is accepted. The _render that follows disables the confirm button,
    // and the test at the top stops a save that starts some other way.
    BusyScope busy(this, _busy);
    _render();
    // The note goes out whatever reason is chosen: what was typed under an "other" one stays.
    const SetupWriteOutcome outcome = co_await awaitSetupWrite(
        _api.addNg(_payload.job.controlNo, _noteField->text().trimmed(), *_chosen, quantity.value));
    if (!self) {
        co_return;
    }
    if (outcome.payload) {
        // The page is leaving, so it stays busy and accepts no second save during the pop.
        busy.keep();
        _close(outcome.payload);
        co_return;
    }
    // Must come before _render, which reads _busy to decide whether the confirm button is enabled
    // again.
    busy.release();
    _render();
    SnackBar::show(this, appText(outcome.failureKey()));
}

// The record is taken by value so that it lives in the coroutine frame: _render below rebuilds the
// rows and drops the button whose handler held its own copy.
QCoro::Task<void> SetupNgPage::_voidNg(Json record)
{
    if (_voiding || ngIsVoided(record) || jsonFlagOff(record, "can_void", FlagRule::TrueOnly)) {
        co_return;
    }
    const long long id = jsonInt(record, "id");
    // An id below 1 is dropped silently, before the dialog opens and before a request is made.
    if (id < 1) {
        co_return;
    }
    const long long quantity = jsonInt(recordQuantity(record));
    QString machine;
    // The machine is only shown in the confirmation. The record's own one wins, then that of the
    // active run, then that of the sample run; with none of them the text stays empty.
    if (const Json& code = jsonMember(record, "machine_no"); !code.is_null()) {
        machine = jsonText(code);
    } else if (_payload.activeRun) {
        machine = _payload.activeRun->machineNo;
    } else if (_payload.sampleRun) {
        machine = _payload.sampleRun->machineNo;
    }
    QPointer<SetupNgPage> self(this);
    const bool confirmed = co_await confirmNgVoidOf(this, _payload.job.drawingNo, machine,
                                                    jsonText(record, "option_name"), QString::number(quantity));
    // _voiding is tested again because the dialog was open without the flag being held, so another
    // void may have started in the meantime.
    if (!self || !confirmed || _voiding) {
        co_return;
    }
    // One void at a time, whatever the number of clicks.
    BusyScope voiding(this, _voiding);
    _render();
    const SetupWriteOutcome outcome = co_await awaitSetupWrite(_api.voidNg(_payload.job.controlNo, id));
    if (!self) {
        co_return;
    }
    if (outcome.payload) {
        voiding.keep();
        _payload = *outcome.payload;
        SnackBar::show(this, appText("ng_void_success"));
        _close(outcome.payload);
        co_return;
    }
    voiding.release();
    _render();
    SnackBar::show(this, appText(outcome.failureKey()));
}

void SetupNgPage::_close(const std::optional<SetupPayload>& result)
{
    // A reply can arrive after another page has been pushed on top; popping then would remove that
    // page instead. Without a result the opener gets an invalid QVariant, which tells it that
    // nothing changed.
    if (Navigator* navigator = Navigator::of(this); navigator && navigator->topPage() == this) {
        navigator->pop(result ? QVariant::fromValue(*result) : QVariant());
    }
}

// Runs only when new options arrive, not on each _render. The old rows are cleared first, so a
// second call does not add duplicates.
void SetupNgPage::_renderReasons()
{
    clearRebuiltLayout(_reasons);
    QWidget* box = _drawingLine->parentWidget();
    for (const Json& option : _options) {
        auto* row = new QRadioButton(shownText(jsonText(option, "name")), box);
        row->setObjectName(QStringLiteral("reasonRow"));
        // Qt refuses to uncheck the checked button of an auto-exclusive group, which would block
        // _showChosenReason from setting each row by itself. With this off, clicking the checked
        // row unchecks it, and the _render in _chooseReason checks it again.
        row->setAutoExclusive(false);
        row->setProperty("optionId", jsonInt(option, "id"));
        connect(row, &QRadioButton::clicked, this, [this, option] { _chooseReason(option); });
        _reasons->addWidget(row);
    }
}

// The rows stay while a reason is chosen: rebuilding them under the click would delete the
// button being clicked and lose the keyboard focus.
void SetupNgPage::_showChosenReason()
{
    for (int i = 0; i < _reasons->count(); ++i) {
        if (auto* row = qobject_cast<QRadioButton*>(_reasons->itemAt(i)->widget())) {
            // With options 3 and 5 and _chosen at 5, row 3 is unchecked and row 5 checked; with no
            // choice all are unchecked. setChecked does not emit clicked, so this does not lead
            // back into _chooseReason.
            row->setChecked(_chosen && row->property("optionId").toLongLong() == *_chosen);
        }
    }
}

// Rebuilt on each _render, so the void buttons follow _voiding. An order without records gets no
// heading either.
void SetupNgPage::_renderRecords()
{
    clearRebuiltLayout(_records);
    if (_payload.ngRecords.empty()) {
        return;
    }
    QWidget* box = _drawingLine->parentWidget();
    PlainTextLabel* heading = plainTextLabel(box, 16, QFont::Bold);
    heading->setObjectName(QStringLiteral("recordsHeading"));
    heading->setText(appText("setup_ng"));
    _records->addWidget(heading);
    for (const Json& record : _payload.ngRecords) {
        auto* row = new QWidget(box);
        row->setObjectName(QStringLiteral("ngRecordRow"));
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 6, 0, 6);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        const bool voided = ngIsVoided(record);
        const Json& quantity = recordQuantity(record);
        // A record named "Scratch" with quantity 2 reads "Scratch 2 PCS"; with no quantity it
        // reads "Scratch 0 PCS". A voided one gets its mark appended in full-width brackets.
        QString title = jsonText(record, "option_name") + QLatin1Char(' ')
            + (quantity.is_null() ? QStringLiteral("0") : jsonText(quantity)) + QStringLiteral(" PCS");
        if (voided) {
            title += QStringLiteral(u"（") + appText("ng_voided") + QStringLiteral(u"）");
        }
        PlainTextLabel* titleLabel = plainTextLabel(row, 15, QFont::Bold);
        titleLabel->setObjectName(QStringLiteral("ngRecordTitle"));
        titleLabel->setText(title);
        texts->addWidget(titleLabel);
        PlainTextLabel* registrar = plainTextLabel(row, 13, QFont::Normal, ThemeColor::secondaryText);
        registrar->setObjectName(QStringLiteral("ngRecordRegistrar"));
        registrar->setText(appText("stats_ng_registrar") + kColon + jsonText(record, "created_by_name"));
        texts->addWidget(registrar);
        rowLayout->addLayout(texts, 1);
        if (!voided && jsonFlag(record, "can_void", FlagRule::TrueOnly)) {
            auto* voidButton = new QPushButton(shownText(appText("void_ng")), row);
            voidButton->setObjectName(QStringLiteral("voidNgButton"));
            voidButton->setFlat(true);
            voidButton->setEnabled(!_voiding);
            // The handler owns a copy of the record, because the loop variable refers into
            // _payload, which a successful void replaces.
            connect(voidButton, &QPushButton::clicked, this, [this, record] { fireAndForget(_voidNg(record)); });
            rowLayout->addWidget(voidButton);
        }
        _records->addWidget(row);
    }
}

// Safe to repeat at any time: the typed quantity and note are not touched, only labels, visibility
// and enabled states.
void SetupNgPage::_render()
{
    _bar->titleLabel()->setText(appText("setup_ng"));
    _drawingLine->setText(appText("setup_drawing_no") + kColon + _payload.job.drawingNo);
    _reasonCaption->setText(appText("setup_ng_reason"));
    _showChosenReason();
    _quantityField->setLabel(appText("setup_ng_qty"));
    _noteField->setLabel(appText("setup_ng_other_note"));
    _noteField->setVisible(_other);
    _confirmButton->setEnabled(!_busy);
    _confirmButton->setText(shownText(appText("setup_confirm")));
    _renderRecords();
    _footer->refreshTexts();
}
