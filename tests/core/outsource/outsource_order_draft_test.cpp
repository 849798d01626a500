/*
 * Checks how a draft of an outsource order is started, ticked, reloaded and turned into a
 * registration, voucher texts and label values, along with its date helpers and the check of an
 * item edit. Drafts come from OutsourceOrderDraft::start with items made by the local builders,
 * are changed through setTicked, keepReloaded or direct field writes, and are then read back. The
 * ticked ids and the item list are separate state: ticks can outlive the items they point to, so
 * results are tested against both. The class keeps no members, so no slot depends on another
 * having run.
 */
#include "core/outsource/outsource_item_edit.h"
#include "core/outsource/outsource_order_draft.h"
#include "support/test_registry.h"

#include <QTest>

namespace {

// Passed in wherever the code needs the current day, so expected dates do not depend on the clock
// of the machine running the tests.
const QDate kToday(2026, 3, 7);

// Builds an item whose texts derive from its id, so item(3) carries JC-3 and D3. An empty control
// falls back to that number; pass one to give two items the same control number. Several tests
// rely on the defaults: vendor V, and a due date written with dashes.
OutsourceOrderItem item(long long id, const QString& control = {})
{
    OutsourceOrderItem one;
    one.id = id;
    one.controlNo = control.isEmpty() ? QStringLiteral("JC-%1").arg(id) : control;
    one.drawingNo = QStringLiteral("D%1").arg(id);
    one.processName = QStringLiteral(u"電鍍");
    one.vendorName = QStringLiteral("V");
    one.quantity = 10;
    one.sourceQuantity = 10;
    one.dueDate = QStringLiteral("2026-03-20");
    return one;
}

// Ids run from 1 without gaps, so an item's id is also its position in the list. The tests around
// the limit of 500 depend on this.
std::vector<OutsourceOrderItem> items(long long count)
{
    std::vector<OutsourceOrderItem> list;
    for (long long id = 1; id <= count; ++id) {
        list.push_back(item(id));
    }
    return list;
}

// Reduces a list to its ids in order, so one comparison covers membership as well as sequence.
QList<long long> idsOf(const std::vector<OutsourceOrderItem>& list)
{
    QList<long long> ids;
    for (const OutsourceOrderItem& one : list) {
        ids.append(one.id);
    }
    return ids;
}

} // namespace

class OutsourceOrderDraftTest : public QObject {
    Q_OBJECT
private slots:
    // With 620 items the ticks stop at 500 while the whole list is kept. The header comes from the
    // first item: its vendor keeps the surrounding blanks, and its due date changes from
    // 2026-03-20 to 2026/03/20.
    void startsWithTheFirst500TickedAndTheFirstItemsHeader()
    {
        std::vector<OutsourceOrderItem> group = items(620);
        group.front().vendorName = QStringLiteral(" V1 ");
        const OutsourceOrderDraft draft = OutsourceOrderDraft::start(group, QStringLiteral("H"), kToday);
        QCOMPARE(draft.selected.size(), 500);
        // Ids equal positions here, so 500 and 501 are the two sides of the limit.
        QVERIFY(draft.selected.contains(500) && !draft.selected.contains(501));
        QCOMPARE(draft.vendor, QStringLiteral(" V1 "));
        QCOMPARE(draft.dueDate, QStringLiteral("2026/03/20"));
        QCOMPARE(draft.handler, QStringLiteral("H"));
        QCOMPARE(draft.processDate, kToday);
        QVERIFY(!draft.locked() && !draft.labelsPrinted);
        QCOMPARE(draft.items.size(), std::size_t(620));
    }

    // setTicked returns whether the selection changed, so false means either refused at the limit
    // or already in that state. The count goes from 500 to 499 when 3 is unticked, back to 500
    // with 501, and then 502 is refused again.
    void aTickBeyondThe500thIsRefusedUntilOneIsUnticked()
    {
        OutsourceOrderDraft draft = OutsourceOrderDraft::start(items(620), QString(), kToday);
        QVERIFY(!draft.setTicked(501, true));
        QVERIFY(!draft.selected.contains(501));
        QVERIFY(!draft.setTicked(7, true)); // already ticked: no change
        QVERIFY(draft.setTicked(3, false));
        QVERIFY(!draft.setTicked(3, false));
        QVERIFY(draft.setTicked(501, true));
        QCOMPARE(draft.selected.size(), 500);
        QVERIFY(!draft.setTicked(502, true));
    }

    // Qt Test pairs this slot with the one of the same name without _data and runs that once per
    // row. Rename both together, and keep column names and types in step with the QFETCH lines.
    void printingIsRefusedWithTheFirstReason_data()
    {
        QTest::addColumn<QString>("vendor");
        QTest::addColumn<QList<long long>>("unticked");
        QTest::addColumn<QString>("refusal");
        const QList<long long> all{1, 2, 3};
        // An empty refusal stands for no refusal at all, because the test turns a missing value
        // into an empty string.
        QTest::newRow("ready") << "V" << QList<long long>() << QString();
        QTest::newRow("vendor of blanks") << "   " << QList<long long>() << "outsource_order_vendor_required";
        // Both conditions fail here, which fixes the order of the checks: the vendor is reported
        // before the missing ticks.
        QTest::newRow("no vendor and no tick") << "" << all << "outsource_order_vendor_required";
        QTest::newRow("no tick") << "V" << all << "outsource_order_select_1_to_5";
    }
    void printingIsRefusedWithTheFirstReason()
    {
        QFETCH(QString, vendor);
        QFETCH(QList<long long>, unticked);
        QFETCH(QString, refusal);
        OutsourceOrderDraft draft = OutsourceOrderDraft::start(items(3), QString(), kToday);
        draft.vendor = vendor;
        for (const long long id : unticked) {
            draft.setTicked(id, false);
        }
        QCOMPARE(draft.printRefusal().value_or(QString()), refusal);
    }

    // After the reload the list holds only item 1, which is unticked, while the selection still
    // holds 2. The leftover tick stays in the set but yields no selected item, so printing is
    // refused as if nothing were ticked.
    void ticksThatAreNoLongerShownDoNotCount()
    {
        OutsourceOrderDraft draft = OutsourceOrderDraft::start(items(2), QString(), kToday);
        draft.setTicked(1, false);
        draft.keepReloaded({item(1)});
        QCOMPARE(draft.selected, QSet<long long>({2}));
        QVERIFY(draft.selectedItems().empty());
        QCOMPARE(draft.printRefusal().value_or(QString()), QStringLiteral("outsource_order_select_1_to_5"));
    }

    void registrationAndDocumentsTakeTheTickedItemsInListOrder()
    {
        // The list runs 3, 2, 1 so that list order differs from id order: once 3 is unticked, the
        // result must be 2, 1 and not 1, 2. Items 2 and 1 share a control number to show that
        // duplicates survive in the labels.
        std::vector<OutsourceOrderItem> group{item(3), item(2, QStringLiteral("JC-1")), item(1)};
        group[1].processName = QStringLiteral("X");
        group[2].controlNo = QStringLiteral("JC-1");
        OutsourceOrderDraft draft = OutsourceOrderDraft::start(group, QStringLiteral(" H "), QDate(2026, 3, 7));
        // Unticking 2 and ticking it again must not move it behind 1, since the order comes from
        // the list and not from the ticking.
        draft.setTicked(2, false);
        draft.setTicked(2, true);
        draft.setTicked(3, false);
        // The fields are written with blanks or line breaks around them. The draft stores them as
        // typed, and trimming shows up only in the registration and the voucher texts.
        draft.vendor = QStringLiteral(" V ");
        draft.orderNo = QStringLiteral(" OS-9 ");
        draft.dueDate = QStringLiteral(" 2026/04/01 ");
        draft.remarks = QStringLiteral("\n急件\n");

        const OutsourceOrderRegistration registration = draft.registration();
        QCOMPARE(registration.itemIds, QList<long long>({2, 1}));
        QCOMPARE(registration.vendorName, QStringLiteral("V"));
        QCOMPARE(registration.processDate, QStringLiteral("2026-03-07"));
        QCOMPARE(registration.orderNo, QStringLiteral("OS-9"));
        QCOMPARE(registration.dueDate, QStringLiteral("2026-04-01"));
        QCOMPARE(registration.handlerName, QStringLiteral("H"));
        QCOMPARE(registration.remarks, QStringLiteral(u"急件"));

        // The voucher shows dates with slashes, while the registration above writes the same days
        // with dashes.
        const OutsourceVoucherTexts texts = draft.voucherTexts();
        QCOMPARE(texts.vendorName, QStringLiteral("V"));
        QCOMPARE(texts.processDate, QStringLiteral("2026/03/07"));
        QCOMPARE(texts.dueDate, QStringLiteral("2026/04/01"));
        QCOMPARE(texts.orderNo, QStringLiteral("OS-9"));
        // The job is named after the first ticked item's process.
        QCOMPARE(draft.voucherJobName(), QStringLiteral("outsource-X-2026/03/07"));
        QCOMPARE(draft.labelJobName(), QStringLiteral("outsource-label-2026/03/07"));
        // One value is produced per ticked item, so the shared control number appears twice
        // instead of being merged.
        QCOMPARE(draft.labelValues(), QStringList({"JC-1", "JC-1"}));
    }

    void datesAreWrittenWithFourDigitYears_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("slash");
        QTest::addColumn<QString>("api");
        QTest::newRow("march") << QDate(2026, 3, 7) << "2026/03/07"
                               << "2026-03-07";
        QTest::newRow("december") << QDate(2099, 12, 31) << "2099/12/31"
                                  << "2099-12-31";
        // A year below 1000 is padded with zeros, so 987 becomes 0987 and the text keeps its fixed
        // width in both forms.
        QTest::newRow("early year") << QDate(987, 1, 2) << "0987/01/02"
                                    << "0987-01-02";
    }
    void datesAreWrittenWithFourDigitYears()
    {
        QFETCH(QDate, date);
        QFETCH(QString, slash);
        QFETCH(QString, api);
        QCOMPARE(outsourceSlashDate(date), slash);
        QCOMPARE(outsourceApiDate(date), api);
    }

    // A readable date is used with either separator, and a time after it is ignored. Text that
    // gives no real day, such as 2026/02/30, falls back to today. A real date outside the range is
    // moved to the nearest end instead: 2019/12/31 opens on 2020-01-01 and 2100/01/02 on
    // 2100-01-01.
    void theDuePickerOpensOnTheFieldsDate_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QDate>("start");
        QTest::newRow("shown") << "2026/03/09" << QDate(2026, 3, 9);
        QTest::newRow("as the server sends it") << "2026-03-09" << QDate(2026, 3, 9);
        QTest::newRow("with a time") << "2026-03-09 08:30:00" << QDate(2026, 3, 9);
        QTest::newRow("with an ISO time") << "2026-03-09T08:30" << QDate(2026, 3, 9);
        QTest::newRow("empty") << "" << kToday;
        QTest::newRow("no date") << "soon" << kToday;
        QTest::newRow("no such day") << "2026/02/30" << kToday;
        QTest::newRow("before the range") << "2019/12/31" << QDate(2020, 1, 1);
        QTest::newRow("after the range") << "2100/01/02" << QDate(2100, 1, 1);
    }
    void theDuePickerOpensOnTheFieldsDate()
    {
        QFETCH(QString, field);
        QFETCH(QDate, start);
        QCOMPARE(outsourceDueDatePickerStart(field, kToday), start);
    }

    // The reload brings 9, 3, 2, 7 to a draft of 1, 2, 3, which leaves 3, 2: newcomers are
    // dropped, and order and values come from the reload, hence quantity 4. The ticks are not
    // pruned, so 1 stays selected although its item is gone.
    void aReloadKeepsOnlyTheFormerItemsInTheReloadedOrder()
    {
        OutsourceOrderDraft draft = OutsourceOrderDraft::start({item(1), item(2), item(3)}, QString(), kToday);
        OutsourceOrderItem edited = item(2);
        edited.quantity = 4;
        draft.keepReloaded({item(9), item(3), edited, item(7)});
        QCOMPARE(idsOf(draft.items), QList<long long>({3, 2}));
        QCOMPARE(draft.items[1].quantity, 4LL);
        QCOMPARE(draft.selected, QSet<long long>({1, 2, 3}));
        draft.keepReloaded({item(9)});
        QVERIFY(draft.items.empty());
    }

    // One missing item or one changed vendor is enough to count as having left. Extra pending
    // items and a different order do not matter, as the first row shows with 9, 3, 2, 1.
    void itemsLeaveTheGroupWhenGoneOrMovedToAnotherVendor_data()
    {
        QTest::addColumn<QList<long long>>("pending");
        QTest::addColumn<QString>("vendorOfTwo");
        QTest::addColumn<bool>("left");
        QTest::newRow("all pending, others besides") << QList<long long>{9, 3, 2, 1} << "V" << false;
        QTest::newRow("one gone") << QList<long long>{1, 3} << "V" << true;
        QTest::newRow("none pending") << QList<long long>{9} << "V" << true;
        QTest::newRow("one moved") << QList<long long>{1, 2, 3} << "W" << true;
        QTest::newRow("one without a vendor now") << QList<long long>{1, 2, 3} << "" << true;
    }
    void itemsLeaveTheGroupWhenGoneOrMovedToAnotherVendor()
    {
        QFETCH(QList<long long>, pending);
        QFETCH(QString, vendorOfTwo);
        QFETCH(bool, left);
        std::vector<OutsourceOrderItem> group{item(1), item(2), item(3)};
        for (OutsourceOrderItem& shown : group) {
            shown.vendorName = QStringLiteral("V");
        }
        const OutsourceOrderDraft draft = OutsourceOrderDraft::start(group, QString(), kToday);
        std::vector<OutsourceOrderItem> reloaded;
        for (const long long id : pending) {
            OutsourceOrderItem again = item(id);
            // Only item 2 takes the vendor from the row. In rows where 2 is not pending, the
            // result therefore rests on the missing ids alone.
            again.vendorName = id == 2 ? vendorOfTwo : QStringLiteral("V");
            reloaded.push_back(again);
        }
        QCOMPARE(draft.leftTheGroup(reloaded), left);
    }

    // The source quantity is 10, so whole numbers from 1 to 10 pass, with blanks around them
    // allowed. Zero can stand for a refusal in the expected column because it is never an accepted
    // quantity.
    void anItemEditNeedsAQuantityWithinTheSourceAndAUnit_data()
    {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<long long>("expected"); // 0: refused
        QTest::newRow("within") << " 10 "
                                << "PCS" << 10LL;
        QTest::newRow("one") << "1"
                             << "kg" << 1LL;
        QTest::newRow("zero") << "0"
                              << "PCS" << 0LL;
        QTest::newRow("above the source") << "11"
                                          << "PCS" << 0LL;
        QTest::newRow("negative") << "-3"
                                  << "PCS" << 0LL;
        // Refused although its value is whole: the text must be an integer, not merely equal to
        // one.
        QTest::newRow("decimal") << "5.0"
                                 << "PCS" << 0LL;
        QTest::newRow("no number") << "abc"
                                   << "PCS" << 0LL;
        // This is 2^64 + 5. Cut down to 64 bits it would become 5 and pass as within the source,
        // so overflow has to be refused and not wrapped.
        QTest::newRow("beyond 64 bits") << "18446744073709551621"
                                        << "PCS" << 0LL;
        QTest::newRow("unit of blanks") << "5"
                                        << "   " << 0LL;
        QTest::newRow("no unit") << "5"
                                 << "" << 0LL;
    }
    void anItemEditNeedsAQuantityWithinTheSourceAndAUnit()
    {
        QFETCH(QString, quantity);
        QFETCH(QString, unit);
        QFETCH(long long, expected);
        // The values are matched to fields by position and are all strings, so reordering the
        // fields of OutsourceItemEdit would still compile here while testing the wrong ones.
        const OutsourceItemEdit edit{QStringLiteral("V"), QString(), quantity, unit, QString()};
        QCOMPARE(edit.checkedQuantity(10).value_or(0), expected);
    }
};

// The generated moc source is included below because a Q_OBJECT class defined in a .cpp file needs
// it, and it has to come after the class definition.
TOVRA_TEST(OutsourceOrderDraftTest)
#include "outsource_order_draft_test.moc"
