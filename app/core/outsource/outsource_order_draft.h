#pragma once

#include "core/outsource/outsource_order_pdf.h"
#include "core/outsource/outsource_order_records.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The first and last day the editor's date pickers offer.
inline const QDate kOutsourcePickerFirstDay{2020, 1, 1};
inline const QDate kOutsourcePickerLastDay{2100, 1, 1};

// A date as the voucher prints it: year (at least four digits), month and day joined by "/".
QString outsourceSlashDate(QDate date);
// A date as the server takes it: the same parts joined by "-".
QString outsourceApiDate(QDate date);
// Where the due-date picker opens: the field's date read as year-month-day (with "/" or "-",
// optionally followed by a time), today when it is none; clamped into the pickers' range.
QDate outsourceDueDatePickerStart(const QString& dueDate, QDate today);
// A date moved into the pickers' range.
QDate outsourcePickerDate(QDate date);

// What `mark_printed` registers: the ticked ids in list order and the trimmed header, dates
// in the server's form.
struct OutsourceOrderRegistration {
    QList<long long> itemIds;
    QString vendorName;
    QString processDate;
    QString orderNo;
    QString dueDate;
    QString handlerName;
    QString remarks;
};

// What the order editor works on: the group's items, which of them are ticked and the order
// header. The order id is set once `mark_printed` succeeded; from then on the draft is locked.
struct OutsourceOrderDraft {
    std::vector<OutsourceOrderItem> items;
    QSet<long long> selected;
    QString vendor;
    QString orderNo;
    QString dueDate; // as shown, with "/"
    QString handler;
    QString remarks;
    QDate processDate;
    bool labelsPrinted = false;
    std::optional<long long> orderId;

    // The first 500 items ticked, vendor and due date from the first item.
    static OutsourceOrderDraft start(std::vector<OutsourceOrderItem> items, const QString& defaultHandler, QDate today);

    bool locked() const { return orderId.has_value(); }
    // Ticks or unticks an item; a tick beyond the 500th is refused. True when the tick changed.
    bool setTicked(long long id, bool ticked);
    // The ticked items in list order.
    std::vector<OutsourceOrderItem> selectedItems() const;
    // The key of the message that refuses printing, none when voucher and labels may print.
    std::optional<QString> printRefusal() const;

    OutsourceVoucherTexts voucherTexts() const;
    QString voucherJobName() const;
    QString labelJobName() const;
    // One label value per ticked item, duplicates kept.
    QStringList labelValues() const;
    OutsourceOrderRegistration registration() const;

    // After a reload: the reloaded items whose ids were shown before, in the reloaded order.
    void keepReloaded(const std::vector<OutsourceOrderItem>& reloaded);
    // Whether an item shown is no longer pending in the reloaded list or has another vendor now.
    bool leftTheGroup(const std::vector<OutsourceOrderItem>& reloaded) const;
};
