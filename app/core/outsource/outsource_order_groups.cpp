/*
 * Sorts pending items into the cards of the order screen and words those cards.
 * outsourceOrderGroups() collects items under a combined key in one pass and then orders the
 * groups; the other functions turn a group, a vendor name or a status into text or a translation
 * key.
 */
#include "core/outsource/outsource_order_groups.h"

#include "core/l10n/app_text.h"

#include <QHash>

#include <algorithm>

namespace {

constexpr int kListedItems = 3;

QString groupKey(const OutsourceOrderItem& item)
{
    return item.processCode + QLatin1Char('|') + item.processName + QLatin1Char('|') + item.vendorName;
}

QString sortText(const OutsourceOrderGroup& group)
{
    // first() needs a group with at least one item, which holds because a group is created
    // together with its first item.
    return group.first().processName + QLatin1Char('|') + group.first().vendorName;
}

} // namespace

std::vector<OutsourceOrderGroup> outsourceOrderGroups(const std::vector<OutsourceOrderItem>& items)
{
    std::vector<OutsourceOrderGroup> groups;
    // Holds positions, not pointers, because push_back() may move the groups in memory.
    QHash<QString, std::size_t> indexOf;
    for (const OutsourceOrderItem& item : items) {
        const QString key = groupKey(item);
        const auto found = indexOf.constFind(key);
        if (found == indexOf.constEnd()) {
            // The size before push_back() is the position the new group is about to take.
            indexOf.insert(key, groups.size());
            groups.push_back(OutsourceOrderGroup{key, {item}});
        } else {
            groups[*found].items.push_back(item);
        }
    }
    // The sort text leaves out the process code, so groups that differ only in it compare equal; a
    // plain sort could swap them.
    std::stable_sort(groups.begin(), groups.end(), [](const OutsourceOrderGroup& a, const OutsourceOrderGroup& b) {
        return sortText(a) < sortText(b);
    });
    return groups;
}

bool isOutsourceVendorUnassigned(const QString& vendorName)
{
    return vendorName.trimmed().isEmpty();
}

QString outsourceVendorText(const QString& vendorName)
{
    return isOutsourceVendorUnassigned(vendorName) ? appText("outsource_order_unassigned_vendor") : vendorName;
}

QStringList outsourceGroupLines(const OutsourceOrderGroup& group)
{
    QStringList lines;
    // Five items give three lines and "＋ 2"; three items give three lines and no rest line.
    const std::size_t listed = std::min<std::size_t>(group.items.size(), kListedItems);
    for (std::size_t i = 0; i < listed; ++i) {
        const OutsourceOrderItem& item = group.items[i];
        lines.append(item.controlNo + QStringLiteral(u"　") + item.drawingNo + QStringLiteral(u"　")
                     + QString::number(item.quantity) + QLatin1Char(' ') + item.unit);
    }
    if (group.items.size() > listed) {
        lines.append(QStringLiteral(u"＋ ") + QString::number(group.items.size() - listed));
    }
    return lines;
}

const char* outsourceHistoryStatusKey(const QString& status)
{
    if (status == QLatin1String("awaiting_return")) {
        return "outsource_order_waiting_return";
    }
    if (status == QLatin1String("completed")) {
        return "outsource_order_completed";
    }
    // Any other status, a blank one included, ends up here.
    return "outsource_order_label_pending";
}
