/*
 * Drives a SetupMachineDropdown through its child widgets to pin down the field's text, the list a
 * press opens and the code a chosen row hands back. openList() is the shared way in: it presses
 * the field and returns the dialog it finds showing. Choices reach the tests through the callback
 * given to the constructor, which appends to a local list, so an unchanged list proves that
 * nothing was chosen. App texts are emptied before each test, and the field text test loads its
 * prompt from a fake server.
 */
#include "core/l10n/app_text.h"
#include "support/await.h"
#include "support/server_scene.h"
#include "support/test_registry.h"
#include "support_ui/screenshot.h"
#include "ui/setup/setup_machine_dropdown.h"
#include "ui/toolkit/dialogs.h"

#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

namespace {

const std::vector<SetupMachineOption> kOffers{{"M1", "一號機", "mill"}, {"M2", "", "mill"}};

// Returns the dialog showing after one press of the field, or null when none is; the dialog stays
// a descendant of the dropdown.
QDialog* openList(SetupMachineDropdown& dropdown)
{
    dropdown.show();
    QTest::mouseClick(dropdown.findChild<QPushButton*>(QStringLiteral("machineField")), Qt::LeftButton);
    // The press has to return while the list is open: a list run in a nested event loop would hold
    // up mouseClick() until it closed.
    QCoreApplication::processEvents();
    // An earlier list may still wait for its deletion.
    for (QDialog* dialog : dropdown.findChildren<QDialog*>(QStringLiteral("machineList"))) {
        if (dialog->isVisible()) {
            return dialog;
        }
    }
    return nullptr;
}

} // namespace

// The machine picker: its field text, its list and what it hands back.
class SetupMachineDropdownTest : public QObject {
    Q_OBJECT
private slots:
    void init() { AppText::clear(); }

    void fieldText_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("text");
        // A code outside the offers reads as the prompt, not as the raw code; the null QString of
        // the last row stands for no selection.
        QTest::newRow("offered") << "M1" << QStringLiteral(u"一號機");
        QTest::newRow("not offered") << "MILL_03" << QStringLiteral(u"請選擇機台");
        QTest::newRow("none") << QString() << QStringLiteral(u"請選擇機台");
    }
    void fieldText()
    {
        QFETCH(QString, selected);
        QFETCH(QString, text);
        // The prompt is the server's text: this class loads it, whatever the process holds.
        ServerScene scene;
        scene.server.on(
            "", QStringLiteral("/api/language_api.php"),
            FakeServer::Response::json(R"({"status":"ok","translations":{"setup_select_machine":"請選擇機台"}})"));
        QVERIFY(awaitTask(AppText::load(QStringLiteral("zh-TW"), {QStringLiteral("setup_select_machine")})));
        const SetupMachineDropdown dropdown(kOffers, selected.isNull() ? std::nullopt : std::optional(selected),
                                            nullptr);
        QCOMPARE(dropdown.fieldText(), text);
    }

    void noOffersOpensNothing()
    {
        SetupMachineDropdown dropdown({}, std::nullopt, nullptr);
        QVERIFY(!openList(dropdown));
    }

    void rowHandsBackItsCode()
    {
        QStringList chosen;
        SetupMachineDropdown dropdown(kOffers, QStringLiteral("M2"),
                                      [&chosen](const QString& code) { chosen << code; });
        QDialog* dialog = openList(dropdown);
        QVERIFY(dialog);
        auto* list = dialog->findChild<QListWidget*>();
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->item(0)->text(), QStringLiteral(u"一號機"));
        QCOMPARE(list->item(1)->text(), QStringLiteral("M2  ✓"));
        // Emitting the list's own signal picks row 1 without needing its place on the screen. M2
        // is already selected, yet picking it again still calls back.
        emit list->itemClicked(list->item(1));
        QTRY_COMPARE(chosen, QStringList{"M2"});

        dialog = openList(dropdown);
        QVERIFY(dialog);
        dialog->reject();
        QTest::qWait(20); // nothing is chosen
        QCOMPARE(chosen, QStringList{"M2"});
    }

    // A dialog of its own: a title, every row without scrolling, a cancel that chooses nothing.
    void theListIsADialogWithACancel()
    {
        std::vector<SetupMachineOption> offers;
        for (int number = 1; number <= 6; ++number) {
            offers.push_back({QStringLiteral("MILL_0%1").arg(number), QString(), QStringLiteral("mill")});
        }
        QStringList chosen;
        QWidget screen;
        screen.resize(1280, 720);
        auto* layout = new QVBoxLayout(&screen);
        auto* dropdown = new SetupMachineDropdown(
            offers, std::nullopt, [&chosen](const QString& code) { chosen << code; }, &screen);
        layout->addWidget(dropdown);
        layout->addStretch(1);
        screen.show();
        QDialog* dialog = openList(*dropdown);
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->width() >= kDialogTextMinWidth);
        // init() emptied the texts and none are loaded here, so both sides must go through the
        // same key.
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("dialogHeading"))->text(), appText("setup_select_machine"));
        auto* list = dialog->findChild<QListWidget*>();
        QCOMPARE(list->count(), 6);
        // A maximum of 0 means all six rows fit the view, with nothing left to scroll.
        QCOMPARE(list->verticalScrollBar()->maximum(), 0);
        saveScreenshotWithDialog(screen, *dialog, QStringLiteral("setup_machine_list.png"));

        dialog->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
        QTRY_VERIFY(!dialog->isVisible());
        QTest::qWait(20); // nothing is chosen
        QVERIFY(chosen.isEmpty());
    }
};

TOVRA_TEST(SetupMachineDropdownTest)
#include "setup_machine_dropdown_test.moc"
