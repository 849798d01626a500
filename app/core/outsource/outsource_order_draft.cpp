/*
 * Turns a loaded group of items into what the order editor prints and registers.
 * OutsourceOrderDraft::start() fills the draft, setTicked() changes the set of ticked ids, and the
 * label values and the registration read the items back through selectedItems(), because the set
 * has no order of its own. Text fields stay as typed in the draft and are trimmed only when
 * voucherTexts() or registration() hands them out. After a reload, leftTheGroup() compares the
 * shown items with the new list and keepReloaded() replaces them.
 */
#include "core/outsource/outsource_order_draft.h"

#include "core/outsource/outsource_document_error.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Pads each part by hand: 5 March 2024 with "/" gives "2024/03/05".
QString joinedDate(QDate date, QChar separator)
{
    const QLatin1Char zero('0');
    return QString::number(date.year()).rightJustified(4, zero) + separator
        + QString::number(date.month()).rightJustified(2, zero) + separator
        + QString::number(date.day()).rightJustified(2, zero);
}

} // namespace

QString outsourceSlashDate(QDate date)
{
    return joinedDate(date, QLatin1Char('/'));
}

QString outsourceApiDate(QDate date)
{
    return joinedDate(date, QLatin1Char('-'));
}

QDate outsourcePickerDate(QDate date)
{
    return std::clamp(date, kOutsourcePickerFirstDay, kOutsourcePickerLastDay);
}

QDate outsourceDueDatePickerStart(const QString& dueDate, QDate today)
{
    // An ISO calendar date, optionally followed by a time.
    static const QRegularExpression kIsoDate(QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})(?:[T ]\d.*)?$)"));
    // Slashes become dashes first, so one pattern reads both forms. Month and day need two digits:
    // "2024/03/05" is read, "2024/3/5" is not and opens the picker at today.
    QString text = dueDate;
    text.replace(QLatin1Char('/'), QLatin1Char('-'));
    const QRegularExpressionMatch match = kIsoDate.match(text);
    QDate date;
    if (match.hasMatch()) {
        date = QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    }
    // Covers two cases, since a QDate is invalid both when nothing matched and when the day does
    // not exist, as with 2024-02-30.
    return outsourcePickerDate(date.isValid() ? date : today);
}

OutsourceOrderDraft OutsourceOrderDraft::start(std::vector<OutsourceOrderItem> items, const QString& defaultHandler,
                                               QDate today)
{
    OutsourceOrderDraft draft;
    // The size of the set counts distinct ids, so a repeated id takes no extra place under the
    // limit. Items past it stay in the list, unticked.
    for (const OutsourceOrderItem& item : items) {
        if (draft.selected.size() >= kOutsourceDocumentMaxEntries) {
            break;
        }
        draft.selected.insert(item.id);
    }
    // Has to run before `items` is moved into the draft below, since it reads the first item.
    if (!items.empty()) {
        draft.vendor = items.front().vendorName;
        // Replaces in a copy, so the item itself keeps the date as it was loaded.
        draft.dueDate = QString(items.front().dueDate).replace(QLatin1Char('-'), QLatin1Char('/'));
    }
    draft.items = std::move(items);
    draft.handler = defaultHandler;
    draft.processDate = today;
    return draft;
}

bool OutsourceOrderDraft::setTicked(long long id, bool ticked)
{
    // Unticking needs no limit check; remove() reports whether the id was in the set.
    if (!ticked) {
        return selected.remove(id);
    }
    if (selected.contains(id) || selected.size() >= kOutsourceDocumentMaxEntries) {
        return false;
    }
    selected.insert(id);
    return true;
}

// Goes through `items`, not through the set, which gives list order and leaves out ticked ids that
// no longer have an item.
std::vector<OutsourceOrderItem> OutsourceOrderDraft::selectedItems() const
{
    std::vector<OutsourceOrderItem> chosen;
    std::copy_if(items.begin(), items.end(), std::back_inserter(chosen),
                 [this](const OutsourceOrderItem& item) { return selected.contains(item.id); });
    return chosen;
}

std::optional<QString> OutsourceOrderDraft::printRefusal() const
{
    if (vendor.trimmed().isEmpty()) {
        return QStringLiteral("outsource_order_vendor_required");
    }
    // Counts the items found rather than the ids in the set, as keepReloaded() can drop an item
    // whose id stays ticked. The vendor is checked before this, so a draft lacking both reports
    // the vendor.
    const std::size_t count = selectedItems().size();
    if (count == 0 || count > std::size_t(kOutsourceDocumentMaxEntries)) {
        return QStringLiteral("outsource_order_select_1_to_5");
    }
    return std::nullopt;
}

OutsourceVoucherTexts OutsourceOrderDraft::voucherTexts() const
{
    // Filled by position: the order must follow the fields of OutsourceVoucherTexts. They are
    // QStrings throughout, so two swapped values would still compile.
    return OutsourceVoucherTexts{vendor.trimmed(),  outsourceSlashDate(processDate),
                                 orderNo.trimmed(), dueDate.trimmed(),
                                 handler.trimmed(), remarks.trimmed()};
}

QString OutsourceOrderDraft::voucherJobName() const
{
    const std::vector<OutsourceOrderItem> chosen = selectedItems();
    // The first ticked item names the process; with none ticked that part of the name is empty.
    const QString process = chosen.empty() ? QString() : chosen.front().processName;
    return QStringLiteral("outsource-") + process + QLatin1Char('-') + outsourceSlashDate(processDate);
}

QString OutsourceOrderDraft::labelJobName() const
{
    return QStringLiteral("outsource-label-") + outsourceSlashDate(processDate);
}

QStringList OutsourceOrderDraft::labelValues() const
{
    QStringList values;
    for (const OutsourceOrderItem& item : selectedItems()) {
        values.append(item.controlNo);
    }
    return values;
}

OutsourceOrderRegistration OutsourceOrderDraft::registration() const
{
    OutsourceOrderRegistration registration;
    for (const OutsourceOrderItem& item : selectedItems()) {
        registration.itemIds.append(item.id);
    }
    registration.vendorName = vendor.trimmed();
    registration.processDate = outsourceApiDate(processDate);
    registration.orderNo = orderNo.trimmed();
    // Only the separator changes, the field's text is not parsed: "2024/3/5" leaves as "2024-3-5",
    // while the process date above is padded.
    registration.dueDate = dueDate.trimmed().replace(QLatin1Char('/'), QLatin1Char('-'));
    registration.handlerName = handler.trimmed();
    registration.remarks = remarks.trimmed();
    return registration;
}

// Items pending now but not shown before are not added. `selected` stays as it is, which
// selectedItems() allows for.
void OutsourceOrderDraft::keepReloaded(const std::vector<OutsourceOrderItem>& reloaded)
{
    QSet<long long> shown;
    for (const OutsourceOrderItem& item : items) {
        shown.insert(item.id);
    }
    std::vector<OutsourceOrderItem> kept;
    std::copy_if(reloaded.begin(), reloaded.end(), std::back_inserter(kept),
                 [&shown](const OutsourceOrderItem& item) { return shown.contains(item.id); });
    items = std::move(kept);
}

// Ask this before keepReloaded(): afterwards `items` comes from the reloaded list itself, so no
// difference would be left to find. Unticked items count too, and vendor names are compared
// exactly, blanks included.
bool OutsourceOrderDraft::leftTheGroup(const std::vector<OutsourceOrderItem>& reloaded) const
{
    QHash<long long, QString> vendors;
    for (const OutsourceOrderItem& item : reloaded) {
        vendors.insert(item.id, item.vendorName);
    }
    return std::any_of(items.begin(), items.end(), [&vendors](const OutsourceOrderItem& item) {
        const auto found = vendors.constFind(item.id);
        return found == vendors.constEnd() || *found != item.vendorName;
    });
}
