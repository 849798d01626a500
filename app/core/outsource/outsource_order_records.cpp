/*
 * Reads the server's JSON into the outsourcing records. The list result and the history entry both
 * take their items through outsourceOrderItems() and their plain texts through _stringList().
 * Lists are checked for their shape before they are read, so a wrong type fails the whole record
 * instead of passing as an empty list.
 */
#include "core/outsource/outsource_order_records.h"

#include <algorithm>

namespace {

long long integerOf(const Json& object, const char* key)
{
    // Zero is the fallback, so a caller cannot tell an absent number from a real 0.
    return jsonInt(object, key, 0);
}

} // namespace

OutsourceOrderItem OutsourceOrderItem::fromJson(const Json& object)
{
    OutsourceOrderItem item;
    item.id = integerOf(object, "id");
    item.controlNo = jsonText(object, "control_no");
    item.drawingNo = jsonText(object, "drawing_no");
    item.processCode = jsonText(object, "process_code");
    item.processName = jsonText(object, "process_name");
    item.vendorName = jsonText(object, "vendor_name");
    item.productSpec = jsonText(object, "product_spec");
    item.quantity = integerOf(object, "quantity");
    item.sourceQuantity = integerOf(object, "source_quantity");
    // The default applies only when jsonTextOpt() gives no value at all.
    item.unit = jsonTextOpt(object, "unit").value_or(QStringLiteral("PCS"));
    item.dueDate = jsonText(object, "due_date");
    item.itemNote = jsonText(object, "item_note");
    return item;
}

std::vector<OutsourceOrderItem> outsourceOrderItems(const Json& object, const char* key)
{
    jsonRequireListsOrAbsent(object, {key}, "outsource order");
    std::vector<OutsourceOrderItem> items;
    for (const Json& element : jsonObjectList(object, key)) {
        items.push_back(OutsourceOrderItem::fromJson(element));
    }
    return items;
}

QStringList OutsourceOrderHistory::_stringList(const Json& value)
{
    QStringList texts;
    // The callers have already refused a present value of the wrong type, so this mainly serves an
    // absent list.
    if (!value.is_array()) {
        return texts;
    }
    for (const Json& element : value) {
        // Trims before testing, so a text of blanks is dropped as well. Duplicates and order are
        // kept.
        const QString text = jsonText(element).trimmed();
        if (!text.isEmpty()) {
            texts.append(text);
        }
    }
    return texts;
}

OutsourceOrderHistory OutsourceOrderHistory::fromJson(const Json& object)
{
    // Names only the two text lists; outsourceOrderItems() checks "items" itself.
    jsonRequireListsOrAbsent(object, {"drawing_numbers", "control_numbers"}, "outsource order");
    OutsourceOrderHistory order;
    order.id = integerOf(object, "id");
    order.vendorName = jsonText(object, "vendor_name");
    order.processName = jsonText(object, "process_name");
    order.processDate = jsonText(object, "process_date");
    order.orderNo = jsonText(object, "order_no");
    order.dueDate = jsonText(object, "due_date");
    order.handlerName = jsonText(object, "handler_name");
    order.remarks = jsonText(object, "remarks");
    order.printedAt = jsonText(object, "printed_at");
    order.status = jsonText(object, "status");
    order.labelPrintedAt = jsonText(object, "label_printed_at");
    // Read from its own field, not counted from the items.
    order.lineCount = integerOf(object, "line_count");
    // Blanks are dropped from the two lists separately, so equal positions need not belong
    // together: drawings ["", "D2"] become ["D2"], while controls ["C1", "C2"] keep both.
    order.drawingNumbers = _stringList(jsonMember(object, "drawing_numbers"));
    order.controlNumbers = _stringList(jsonMember(object, "control_numbers"));
    order.items = outsourceOrderItems(object, "items");
    return order;
}

OutsourceOrderListResult OutsourceOrderListResult::fromJson(const Json& object)
{
    jsonRequireListsOrAbsent(object, {"vendors"}, "outsource order list");
    OutsourceOrderListResult result;
    result.items = outsourceOrderItems(object, "items");
    QStringList vendors = OutsourceOrderHistory::_stringList(jsonMember(object, "vendors"));
    // Works on the trimmed names, so "A" and " A " become one entry, while "a" and "A" stay two.
    vendors.removeDuplicates();
    // QString compares UTF-16 code units.
    std::sort(vendors.begin(), vendors.end());
    result.vendors = vendors;
    result.currentUserName = jsonText(object, "current_user_name");
    result.canDeleteOrder = jsonFlag(object, "can_delete_order", FlagRule::TrueOnly);
    return result;
}
