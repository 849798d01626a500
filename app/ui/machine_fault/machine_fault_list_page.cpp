/*
 * Runs the loading, filtering and deleting that the record screens have in common. A derived
 * screen builds its rows in _frame, then calls its own _render() and _load(); from there _load()
 * drives the screen's _fetch() and _render(). Each load takes a number from _generation, and a
 * reply counts only while its number is the latest. The coroutines hold a QPointer to the page, as
 * it may be destroyed while they wait.
 */
#include "ui/machine_fault/machine_fault_list_page.h"

#include "core/auth/machine_fault_rights.h"
#include "core/base/fire_and_forget.h"
#include "core/l10n/app_text.h"
#include "core/machine_fault/machine_fault_view_values.h"
#include "ui/machine_fault/machine_fault_confirm.h"
#include "ui/machine_fault/machine_fault_detail_page.h"
#include "ui/navigation/app_navigation.h"
#include "ui/toolkit/card_feed.h"
#include "ui/toolkit/plain_text_label.h"

#include <QComboBox>
#include <QVBoxLayout>

#include <algorithm>

// Starts no load and draws nothing: _render() and _fetch() are pure virtual here, so the derived
// constructor has to do both once its widgets exist.
MachineFaultListPage::MachineFaultListPage(const Session& session, MachineFaultScreenFrame::Look look, QWidget* parent)
    : QWidget(parent)
    , _session(session)
    , _api(session.cookie, session.language)
    , _frame(this, look)
{
}

QCoro::Task<void> MachineFaultListPage::_load()
{
    QPointer<MachineFaultListPage> self(this);
    co_await AppText::load(_session.language, machineFaultScreenTextKeys());
    if (!self) {
        co_return;
    }
    // The number is raised before the refusal check, so a refusal also discards the replies of
    // earlier loads. If load 2 is waiting when load 3 starts, the reply to 2 finds _generation at
    // 3 and is dropped.
    const LoadTicket load{self, ++_generation};
    if (const QString refusal = _loadRefusal(); !refusal.isEmpty()) {
        _loading = false;
        _message = refusal;
        _render();
        co_return;
    }
    _loading = true;
    _message.clear();
    _render();
    try {
        // False means the page is gone or a newer load has taken over. Members must not be touched
        // then; the newer load ends the progress view itself.
        if (!co_await _fetch(load)) {
            co_return;
        }
    } catch (const std::exception& error) {
        if (!load.current()) {
            co_return;
        }
        // The records of the last good load stay, so the message appears above the old content.
        _message = machineFaultErrorText(error);
    }
    _loading = false;
    _render();
}

void MachineFaultListPage::_addMachineFilter()
{
    QWidget* column = _frame.column();
    _machineLabel = plainTextLabel(column, 14);
    _frame.columnLayout()->addWidget(_machineLabel);
    _machineField = new QComboBox(column);
    _machineField->setObjectName(QStringLiteral("machineFilter"));
    _frame.columnLayout()->addWidget(_machineField);
    // Stores the machine code held as item data, since the visible text is a label made for
    // reading.
    connect(_machineField, &QComboBox::activated, this, [this](int index) {
        _machine = _machineField->itemData(index).toString();
        fireAndForget(_load());
    });
}

void MachineFaultListPage::_renderMachineFilter(const QStringList& codes, const QHash<QString, QString>& names)
{
    _machineLabel->setText(appText("machine_fault_filter_machine"));
    _machineField->clear();
    _machineField->addItem(appText("machine_fault_all_machines"), QString());
    for (const QString& code : codes) {
        _machineField->addItem(machineFaultMachineOption(code, names.value(code)), code);
    }
    // findData() gives -1 for a code not in the list, which would leave the box blank; max() turns
    // that into row 0, all machines. With codes A and B and B chosen, the row is 2.
    _machineField->setCurrentIndex(std::max(0, _machineField->findData(_machine)));
}

// The handlers keep the id, not the record, because a later load may replace the list behind the
// card.
MachineFaultCard* MachineFaultListPage::_recordCard(const QString& title, const QStringList& lines, long long faultId,
                                                    MachineFaultCard::Delete deletion)
{
    auto* card = new MachineFaultCard(title, lines, deletion);
    connect(card, &MachineFaultCard::tapped, this, [this, faultId] { fireAndForget(_openDetail(faultId)); });
    connect(card, &MachineFaultCard::deletePressed, this, [this, faultId] { fireAndForget(_deleteRecord(faultId)); });
    return card;
}

CardFeed* MachineFaultListPage::_addCardFeed()
{
    auto* feed = new CardFeed(8, _frame.column());
    _frame.columnLayout()->addWidget(feed);
    return feed;
}

// With no records the feed gets a single item, the empty text. Its builder keeps the two char
// pointers, so pass string literals or others that outlive the feed's building.
void MachineFaultListPage::_showCards(CardFeed* feed, qsizetype count, std::function<QWidget*(qsizetype)> build,
                                      const char* emptyObjectName, const char* emptyTextKey)
{
    if (count == 0) {
        feed->setCards(1, [emptyObjectName, emptyTextKey](qsizetype) -> QWidget* {
            return _emptyListText(emptyObjectName, emptyTextKey);
        });
        return;
    }
    feed->setCards(count, std::move(build));
}

PlainTextLabel* MachineFaultListPage::_emptyListText(const char* objectName, const char* textKey)
{
    PlainTextLabel* none = plainTextLabel(nullptr, 14);
    none->setObjectName(QString::fromLatin1(objectName));
    none->setText(appText(textKey));
    return none;
}

// Waits until the opened page closes, then loads again to pick up changes made there.
QCoro::Task<void> MachineFaultListPage::_openAndReload(QWidget* page)
{
    QPointer<MachineFaultListPage> self(this);
    co_await appPageRoute(this, page);
    if (self) {
        co_await _load();
    }
}

QCoro::Task<void> MachineFaultListPage::_openDetail(long long faultId)
{
    return _openAndReload(new MachineFaultDetailPage(_session, faultId));
}

MachineFaultCard::Delete MachineFaultListPage::_deletion(long long faultId) const
{
    if (!canManageMachineFault(_session)) {
        return MachineFaultCard::Delete::hidden;
    }
    return _deleting.contains(faultId) ? MachineFaultCard::Delete::running : MachineFaultCard::Delete::offered;
}

QCoro::Task<void> MachineFaultListPage::_deleteRecord(long long faultId)
{
    if (!canManageMachineFault(_session) || _deleting.contains(faultId)) {
        co_return;
    }
    QPointer<MachineFaultListPage> self(this);
    const bool confirmed = co_await confirmMachineFaultRecordDelete(this);
    // A second press may have been confirmed meanwhile; one deletion per record.
    if (!confirmed || !self || _deleting.contains(faultId)) {
        co_return;
    }
    // Marking the id before drawing turns the button into the progress ring and makes further
    // presses return early.
    _deleting.insert(faultId);
    _render();
    QString message;
    try {
        co_await _api.deleteRecord(faultId);
        if (!self) {
            co_return;
        }
        // The id stays marked during this load, so the old card does not offer deletion again
        // before the fresh list arrives.
        co_await _load();
        message = appText("delete_fault_record_success");
    } catch (const std::exception& error) {
        // A lost connection too: the record stays and its button is offered again.
        message = machineFaultErrorText(error);
    }
    if (!self) {
        co_return;
    }
    _deleting.remove(faultId);
    // Set after the load, because _load() clears _message when it starts.
    _message = message;
    _render();
}
