#include "ui/machine_fault/machine_fault_list_page.h"

#include "core/l10n/app_text.h"
#include "core/machine_fault/machine_fault_rights.h"
#include "core/machine_fault/machine_fault_view_values.h"
#include "ui/machine_fault/machine_fault_confirm.h"
#include "ui/machine_fault/machine_fault_detail_page.h"
#include "ui/navigation/app_navigation.h"

#include <QPointer>

MachineFaultListPage::MachineFaultListPage(const Session& session, QWidget* parent)
    : QWidget(parent)
    , _session(session)
    , _api(session.cookie, session.language)
{
}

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
    if (!canManageMachineFault(_session.permissions, _session.role)) {
        return MachineFaultCard::Delete::hidden;
    }
    return _deleting.contains(faultId) ? MachineFaultCard::Delete::running : MachineFaultCard::Delete::offered;
}

QCoro::Task<void> MachineFaultListPage::_deleteRecord(long long faultId)
{
    if (!canManageMachineFault(_session.permissions, _session.role) || _deleting.contains(faultId)) {
        co_return;
    }
    QPointer<MachineFaultListPage> self(this);
    const bool confirmed = co_await confirmMachineFaultRecordDelete(this);
    // A second press may have been confirmed meanwhile; one deletion per record.
    if (!confirmed || !self || _deleting.contains(faultId)) {
        co_return;
    }
    _deleting.insert(faultId);
    _render();
    QString message;
    try {
        co_await _api.deleteRecord(faultId);
        if (!self) {
            co_return;
        }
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
    _message = message;
    _render();
}
