#include "core/auth/sign_in_requests.h"
#include "core/base/fire_and_forget.h"
#include "core/packaging/packaging_api.h"
#include "support/await.h"
#include "support/lost_answers.h"
#include "support/test_registry.h"
#include "support_ui/fake_file_dialogs.h"
#include "support_ui/page_scene.h"
#include "support_ui/screenshot.h"
#include "support_ui/shown_scan_error.h"
#include "support_ui/stand_in_scene.h"
#include "ui/main/home_openers.h"
#include "ui/navigation/app_navigation.h"
#include "ui/packaging/packaging_detail_page.h"
#include "ui/packaging/packaging_home_page.h"
#include "ui/packaging/packaging_slot_card.h"
#include "ui/scan/qr_scan_method_host.h"
#include "ui/toolkit/snack_bar.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

// The scan screen's state and its lookup step, as the scan control drives them.
class PackagingHomePageProbe {
public:
    // Keeps a plain pointer and owns nothing, so a probe may only be used while the page it was
    // given still exists.
    explicit PackagingHomePageProbe(PackagingHomePage* page)
        : _page(page)
    {
    }
    // Starts the lookup and returns without waiting for it. The part before the first suspension
    // has run by then, which is why the tests may read busy() or errorText() right after a scan,
    // but must wait for anything that depends on a reply.
    void scan(const QString& text) { fireAndForget(_page->_lookup(text)); }
    bool busy() const { return _page->_busy; }
    QString errorText() const { return _page->_errorText; }
    int resetCounter() const { return _page->_resetCounter; }
    QrScanMethodHost* host() const { return _page->_scanHost; }

private:
    PackagingHomePage* _page;
};

namespace {

// Lookups, saves, uploads and photo downloads all share this address. Tests tell them apart by
// method (GET for photos, POST for the rest) and by the action in the body.
const QString kPath = QStringLiteral("/api/packaging_api.php");

// A session made without signing in, for the scripted server. Its values come back in the
// assertions: the cookie as the Cookie header, the language as "lang" in the request bodies.
Session cookieSession()
{
    Session session;
    session.cookie = QStringLiteral("SID=7");
    session.language = QStringLiteral("zh-TW");
    return session;
}

// Signs in for real, so a server that knows the account must already be running. Blocks until the
// reply is there; the language is then set by hand to match the Chinese texts the test compares.
Session sessionOf(const char* account, const char* password)
{
    const PasswordLoginReply reply =
        awaitTask(postPasswordLogin(QString::fromLatin1(account), QString::fromLatin1(password), false));
    Session session = Session::fromSignIn(reply.user, reply.setCookie);
    session.language = QStringLiteral("zh-TW");
    return session;
}

PackagingGuide guideOf(const char* json)
{
    // The parse result is dereferenced straight away, so the literal has to be a well-formed JSON
    // object. "{}" is enough for a guide with no data.
    return PackagingGuide::fromJson(*parseJsonObject(QByteArray(json)));
}

// Encodes a one-colour picture in memory. The format is named explicitly because a buffer, unlike
// a file, has no suffix from which Qt could derive it.
QByteArray pngOf(QSize size, Qt::GlobalColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Gives the path of the new file, or an empty string if it could not be opened or fully written.
// Empty content counts as success, since zero bytes written equals the size asked for. The file is
// closed on return, so the page reads complete content; the directory object must live until then,
// as its destruction deletes the file.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        return {};
    }
    return path;
}

QList<PackagingSlotCard*> cardsOf(QWidget* page)
{
    return page->findChildren<PackagingSlotCard*>();
}

// Finds a card by its slot number, so tests do not depend on the order in which findChildren lists
// the cards. Gives null for a slot without a card; callers use the result directly and therefore
// ask only for slots 1 to 4.
PackagingSlotCard* cardOf(QWidget* page, long long slotNo)
{
    for (PackagingSlotCard* card : cardsOf(page)) {
        if (card->slotNo() == slotNo) {
            return card;
        }
    }
    return nullptr;
}

QString labelText(QWidget* page, const char* name)
{
    return page->findChild<QLabel*>(QString::fromLatin1(name))->text();
}

// Asks whether the label would be visible if the page were, so the answer reflects the page's own
// hiding of the label and not whether the window is on screen.
bool labelShown(QWidget* page, const char* name)
{
    return page->findChild<QLabel*>(QString::fromLatin1(name))->isVisibleTo(page);
}

// The object name belongs to a wrapping widget, so the line edit is looked for inside it.
QLineEdit* vendorOf(QWidget* page)
{
    return page->findChild<QWidget*>(QStringLiteral("packagingVendorField"))->findChild<QLineEdit*>();
}

QPushButton* saveButtonOf(QWidget* page)
{
    return page->findChild<QPushButton*>(QStringLiteral("saveButton"));
}

// Leaves out the photo downloads, which go to the same address as GET requests and would otherwise
// upset the counts of saves, uploads and lookups.
QList<FakeServer::Request> postsTo(const FakeServer& server)
{
    QList<FakeServer::Request> posts;
    for (const FakeServer::Request& request : server.requestsTo(kPath)) {
        if (request.method == "POST") {
            posts.append(request);
        }
    }
    return posts;
}

// A guide screen pushed over a scripted server.
struct DetailScene : PageScene {
    PackagingDetailPage* page = nullptr;
    FakeFileDialogs* dialogs = nullptr;

    // The fake dialogs are installed before the page is built. Ownership passes to FileDialogs,
    // and the raw pointer kept here lets a test set the answer and read the calls while the scene
    // lives. "J1" is the control number with which the page looks the guide up again after a lost
    // answer.
    explicit DetailScene(const char* guide, QSize size = QSize(1280, 1400))
        : PageScene(size)
    {
        auto fake = std::make_unique<FakeFileDialogs>();
        dialogs = fake.get();
        FileDialogs::install(std::move(fake));
        page = new PackagingDetailPage(cookieSession(), QStringLiteral("J1"), guideOf(guide));
        appPageRouteDetached(&navigator, page);
    }
    // The dialogs are installed through a static call and would otherwise stay in place for the
    // next test.
    ~DetailScene() { FileDialogs::install(nullptr); }
};

} // namespace

// Qt Test runs each private slot as a test, except those ending in _data, which fill the rows for
// the slot of the same name. As the class is declared in a .cpp file, the moc output has to be
// included at the end.
class PackagingPagesTest : public QObject {
    Q_OBJECT
private slots:
    void theModuleCardOpensTheScanScreen()
    {
        PageScene scene;
        openHomeFirstScreen(QStringLiteral("module_packaging"), cookieSession(), &scene.navigator);
        // The scene starts with one page of its own, so a depth of 2 means exactly one page was
        // opened.
        QCOMPARE(scene.navigator.depth(), 2);
        QVERIFY(qobject_cast<PackagingHomePage*>(scene.navigator.topPage()));
    }

    // Both rows carry a prefix of another kind of code. They have to be refused on the screen
    // itself, before any lookup.
    void scansThatAreNoControlNumberSendNothing_data()
    {
        QTest::addColumn<QString>("scan");
        QTest::newRow("machine label") << "TOVRAMACHINE1:LATHE_01";
        QTest::newRow("employee badge") << "TOVRAQR1:abcdef";
    }
    void scansThatAreNoControlNumberSendNothing()
    {
        QFETCH(QString, scan);
        PageScene scene;
        auto* page = new PackagingHomePage(cookieSession());
        appPageRouteDetached(&scene.navigator, page);
        PackagingHomePageProbe probe(page);
        probe.scan(scan);
        // Compared without waiting: the refusal must be complete by the time scan() returns, with
        // no server involved.
        QCOMPARE(probe.errorText(), appText("scan_format_mismatch"));
        QCOMPARE(probe.host()->errorText(), probe.errorText());
        QCOMPARE(probe.resetCounter(), 1);
        // At once, under the method buttons the control has returned to.
        QTRY_COMPARE(shownScanError(page), appText("scan_format_mismatch"));
        saveScreenshot(scene.navigator, QStringLiteral("packaging_scan_refused.png"));
        QVERIFY(!probe.busy());
        // Keeps the event loop turning for a moment, so a request or page change that was merely
        // queued would still be caught by the two checks below.
        QTest::qWait(50); // nothing is sent and nothing opens
        QVERIFY(scene.server.requestsTo(kPath).isEmpty());
        QCOMPARE(scene.navigator.depth(), 2);
    }

    // Follows one scan from refusal to success and back. The screen stays busy from the good scan
    // until the guide is closed, not just until the reply arrives, and that is what keeps a second
    // code from opening another guide on top.
    void aControlNumberOpensItsGuideAndLeavingResetsTheScan()
    {
        PageScene scene;
        scene.server.on("POST", kPath, FakeServer::Response::json(R"({"ok":true,"guide":{"drawing_no":"D1"}})"));
        auto* page = new PackagingHomePage(cookieSession());
        appPageRouteDetached(&scene.navigator, page);
        QCoreApplication::processEvents();
        saveScreenshot(scene.navigator, QStringLiteral("packaging_scan.png"));
        PackagingHomePageProbe probe(page);
        probe.scan(QStringLiteral("TOVRAQR1:x")); // an error first, cleared by the good scan
        probe.scan(QStringLiteral(" J1 "));
        // Still true here because the reply cannot have been handled yet. The host must show the
        // same state as the page, as it is the part the user operates.
        QVERIFY(probe.busy());
        QVERIFY(probe.host()->isBusy());
        QTRY_VERIFY(qobject_cast<PackagingDetailPage*>(scene.navigator.topPage()));
        QCOMPARE(postsTo(scene.server).size(), 1);
        // The scan was " J1 " with blanks on both sides; the control number goes out trimmed.
        QCOMPARE(postsTo(scene.server).first().body,
                 QByteArray(R"({"action":"lookup","control_no":"J1","lang":"zh-TW"})"));
        QCOMPARE(postsTo(scene.server).first().header("Cookie"), QByteArray("SID=7"));
        QVERIFY(probe.busy());
        probe.scan(QStringLiteral("J2")); // ignored while the guide is open
        QCOMPARE(postsTo(scene.server).size(), 1);

        scene.navigator.pop();
        QTRY_VERIFY(!probe.busy());
        QCOMPARE(scene.navigator.topPage(), page);
        QVERIFY(probe.errorText().isEmpty());
        // One reset from the refused scan and one from leaving the guide. The good scan itself
        // adds none, and neither does the ignored J2.
        QCOMPARE(probe.resetCounter(), 2);
        QCOMPARE(probe.host()->resetNonce(), 2);
        QCOMPARE(probe.host()->mode(), QrScanUiMode::choose);
        QVERIFY(!probe.host()->isBusy());
    }

    void aFailedLookupShowsItsKeyUnderTheInput()
    {
        PageScene scene;
        scene.server.on("POST", kPath, FakeServer::Response::json(R"({"ok":false,"message_key":"job_not_found"})"));
        auto* page = new PackagingHomePage(cookieSession());
        appPageRouteDetached(&scene.navigator, page);
        PackagingHomePageProbe probe(page);
        // Waits until the translated text has arrived. Scanning earlier could put something other
        // than the Chinese message into the error text compared below.
        QTRY_COMPARE(appText("job_not_found"), QStringLiteral("找不到製令"));
        probe.scan(QStringLiteral("J404"));
        QTRY_VERIFY(!probe.busy());
        QCOMPARE(probe.errorText(), QStringLiteral("找不到製令"));
        QCOMPARE(probe.host()->errorText(), QStringLiteral("找不到製令"));
        QCOMPARE(probe.resetCounter(), 1);
        QCOMPARE(scene.navigator.topPage(), page);
    }

    // Missing dates and missing names are treated differently: a date line stays and shows a dash,
    // also when the value is only blanks as in updated_at here, while a line naming a person is
    // hidden when the name is empty or absent.
    void aNewGuideShowsDashesAndEmptySlots()
    {
        DetailScene scene(R"({"exists":false,"drawing_no":"D1","created_by_name":"","updated_at":"  "})");
        QWidget* page = scene.page;
        QCOMPARE(labelText(page, "packagingHeading"), appText("packaging_new_guide"));
        QCOMPARE(labelText(page, "packagingDrawingLine"), appText("drawing_no") + QStringLiteral("：D1"));
        QCOMPARE(labelText(page, "packagingCreatedAt"), QStringLiteral("建立日期：—"));
        QCOMPARE(labelText(page, "packagingUpdatedAt"), QStringLiteral("最後更新：—"));
        QVERIFY(!labelShown(page, "packagingCreatedBy"));
        QVERIFY(!labelShown(page, "packagingUpdatedBy"));
        QCOMPARE(scene.snacks.all(), QStringList());
        // The guide lists no slots at all, yet there are four cards: their number is fixed and
        // does not follow the reply.
        QCOMPARE(cardsOf(page).size(), 4);
        for (PackagingSlotCard* card : cardsOf(page)) {
            QVERIFY(!card->hasPicture());
            QVERIFY(card->noteText().isEmpty());
            QVERIFY(!card->findChild<QWidget*>(QStringLiteral("packagingOriginalName")));
        }
        QTest::qWait(50); // nothing is sent
        QVERIFY(scene.server.requestsTo(kPath).isEmpty());
        saveScreenshot(scene.navigator, QStringLiteral("packaging_new_guide.png"));
    }

    // The expected numbers come from a 12 pixel gap. At 760 each card gets (760 - 12) / 2 = 374
    // and the second starts at 374 + 12 = 386; at 1200 it is 594 and 606. At 759, one pixel below
    // the limit, a card takes the full width and the second starts at 0, under the first.
    void cardsStandTwoInARowFrom760_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("cardWidth");
        QTest::addColumn<int>("secondLeft");
        QTest::newRow("760") << 760 << 374 << 386;
        QTest::newRow("759") << 759 << 759 << 0;
        QTest::newRow("1200") << 1200 << 594 << 606;
    }
    void cardsStandTwoInARowFrom760()
    {
        QFETCH(int, width);
        QFETCH(int, cardWidth);
        QFETCH(int, secondLeft);
        DetailScene scene("{}");
        QLayout* grid = scene.page->findChild<QWidget*>(QStringLiteral("packagingSlotGrid"))->layout();
        // Sets the width on the layout directly, so the limit is tested on the grid's own width,
        // whatever margins or window size surround it.
        grid->setGeometry(QRect(0, 0, width, grid->heightForWidth(width)));
        const QList<PackagingSlotCard*> cards = cardsOf(scene.page);
        for (PackagingSlotCard* card : cards) {
            QCOMPARE(card->width(), cardWidth);
        }
        QCOMPARE(cardOf(scene.page, 2)->x(), secondLeft);
        // Holds in both arrangements: with two in a row slot 3 opens the second row, and in a
        // single column it comes after slot 2.
        QCOMPARE(cardOf(scene.page, 3)->y() > cardOf(scene.page, 2)->y(), true);
    }

    void aStoredGuideFetchesItsPhotosOneAfterAnother()
    {
        // The flags come as true and as "1", and both must count as set. Only ids 11 and 12 are
        // worth a request: id 13 has no photo, id 0 names no stored entry, and slot 9 has no card.
        // Id 11 belongs to slot 2 and is listed first, so the expected order differs from the slot
        // order.
        const char* guide = R"({"exists":"1","drawing_no":"D1","vendor":"宏盛","created_at":" 2026-10-12 09:30 ",
            "created_by_name":"林美玲","updated_by_name":"陳志明",
            "slots":[{"id":11,"slot_no":2,"has_photo":true,"original_name":"b.png","note":"two"},
                     {"id":12,"slot_no":1,"has_photo":"1","note":"one"},
                     {"id":13,"slot_no":3,"has_photo":false},
                     {"id":0,"slot_no":4,"has_photo":true},
                     {"id":14,"slot_no":9,"has_photo":true}]})";
        DetailScene scene(guide);
        const QByteArray png = pngOf(QSize(40, 30), Qt::darkBlue);
        scene.server.on("GET", kPath, [png](const FakeServer::Request& request) {
            if (request.queryValue(QStringLiteral("id")) == QStringLiteral("11")) {
                FakeServer::Response photo;
                photo.headers = {{"Content-Type", "image/png"}};
                photo.body = png;
                return photo;
            }
            // Id 12 gets a 404. Its card stays without a picture, but its note and the other
            // card's photo are shown all the same.
            return FakeServer::Response::json(R"({"ok":false,"message_key":"packaging_photo_not_found"})", 404);
        });
        QWidget* page = scene.page;
        QTRY_VERIFY(cardOf(page, 2)->hasPicture());
        QStringList ids;
        for (const FakeServer::Request& request : scene.server.requestsTo(kPath)) {
            QCOMPARE(request.method, QByteArray("GET"));
            ids << request.queryValue(QStringLiteral("id"));
        }
        QCOMPARE(ids, QStringList({"11", "12"}));
        QVERIFY(!cardOf(page, 1)->hasPicture());
        QVERIFY(!cardOf(page, 3)->hasPicture());
        QCOMPARE(labelText(page, "packagingHeading"), appText("packaging_existing_guide"));
        QCOMPARE(labelText(page, "packagingCreatedAt"), QStringLiteral("建立日期：2026-10-12 09:30"));
        QCOMPARE(labelText(page, "packagingCreatedBy"), QStringLiteral("建立人員：林美玲"));
        QVERIFY(labelShown(page, "packagingUpdatedBy"));
        QCOMPARE(vendorOf(page)->text(), QStringLiteral("宏盛"));
        QCOMPARE(cardOf(page, 1)->noteText(), QStringLiteral("one"));
        QCOMPARE(cardOf(page, 2)->noteText(), QStringLiteral("two"));
        QVERIFY(cardOf(page, 2)->findChild<QWidget*>(QStringLiteral("packagingOriginalName")));
        QVERIFY(!cardOf(page, 1)->findChild<QWidget*>(QStringLiteral("packagingOriginalName")));
        saveScreenshot(scene.navigator, QStringLiteral("packaging_stored_guide.png"));
    }

    void saveSendsTheFieldsAndShowsTheOutcome()
    {
        DetailScene scene(R"({"exists":true,"drawing_no":"D1","vendor":"old"})");
        FakeServer::Response saved = FakeServer::Response::json(
            R"({"ok":true,"guide":{"exists":true,"drawing_no":"D1","vendor":"V","slots":[{"slot_no":1,"note":"a "}]}})");
        // The server keeps this reply back until releaseHeld(), which gives the test time to look
        // at the screen while the save is under way.
        saved.held = true;
        scene.server.on("POST", kPath, saved);
        QWidget* page = scene.page;
        vendorOf(page)->setText(QStringLiteral(" V "));
        cardOf(page, 1)->noteField()->setPlainText(QStringLiteral("a "));
        saveButtonOf(page)->click();
        QVERIFY(!saveButtonOf(page)->isEnabled());
        // The reply writes the fields back, so nothing may be typed into them meanwhile.
        QVERIFY(vendorOf(page)->isReadOnly());
        QVERIFY(cardOf(page, 3)->noteField()->isReadOnly());
        // A second click during the save. The count of one POST further down proves that it sent
        // nothing.
        saveButtonOf(page)->click();
        QTRY_COMPARE(scene.server.heldCount(), 1);
        scene.server.releaseHeld();
        QTRY_COMPARE(scene.snack(), QStringLiteral("包裝資料已儲存"));
        QVERIFY(saveButtonOf(page)->isEnabled());
        QVERIFY(!vendorOf(page)->isReadOnly());
        QVERIFY(!cardOf(page, 3)->noteField()->isReadOnly());
        QCOMPARE(postsTo(scene.server).size(), 1);
        const FakeServer::Request request = postsTo(scene.server).first();
        // The vendor is trimmed from " V " to "V", while the note keeps its trailing blank. All
        // four notes are sent, the empty ones too, though only slot 1 was filled in.
        QCOMPARE(request.body,
                 QByteArray(R"({"action":"save","drawing_no":"D1","vendor":"V",)"
                            R"("notes":{"1":"a ","2":"","3":"","4":""},"lang":"zh-TW"})"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json; charset=utf-8"));
        QCOMPARE(vendorOf(page)->text(), QStringLiteral("V"));

        // A refusal keeps the fields as the user left them.
        scene.server.on("POST", kPath,
                        FakeServer::Response::json(R"({"ok":false,"message_key":"packaging_drawing_required"})"));
        cardOf(page, 2)->noteField()->setPlainText(QStringLiteral("typed"));
        saveButtonOf(page)->click();
        QTRY_COMPARE(scene.snack(), QStringLiteral("缺少圖號"));
        QCOMPARE(cardOf(page, 2)->noteText(), QStringLiteral("typed"));
    }

    // The save button lies at the bottom of a long page: its result shows over the window, where
    // the user looks, and nothing moves under the pointer.
    void theSaveResultShowsWithoutMovingTheButton_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("message");
        QTest::newRow("saved") << QByteArray(R"({"ok":true,"guide":{"exists":true,"drawing_no":"D1","vendor":"V"}})")
                               << QStringLiteral("包裝資料已儲存");
        QTest::newRow("refused") << QByteArray(R"({"ok":false,"message_key":"packaging_save_failed"})")
                                 << QStringLiteral("包裝資料儲存失敗");
    }
    void theSaveResultShowsWithoutMovingTheButton()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, message);
        // The window is low on purpose: the page must be taller than its viewport, or there would
        // be nothing to scroll and the button could not be at the bottom of a long page.
        DetailScene scene(R"({"exists":true,"drawing_no":"D1","vendor":"old"})", QSize(900, 640));
        scene.server.on("POST", kPath, FakeServer::Response::json(reply));
        QPushButton* save = saveButtonOf(scene.page);
        auto* scroll = scene.page->findChild<QScrollArea*>();
        QVERIFY(scroll);
        // The texts loaded, the page laid out with them.
        QTRY_COMPARE(scene.server.requests().size(), 1);
        ServerScene::settleRequests();
        QCoreApplication::processEvents();
        QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
        // Taken in window coordinates, so that both a changed layout and a changed scroll position
        // would show as a difference after the save.
        const QRect before(save->mapTo(save->window(), QPoint()), save->size());
        QVERIFY(scroll->viewport()->rect().contains(QRect(save->mapTo(scroll->viewport(), QPoint()), save->size())));
        save->click();
        QTRY_COMPARE(scene.snack(), message);
        QTRY_VERIFY(save->isEnabled());
        QCoreApplication::processEvents();
        QCOMPARE(QRect(save->mapTo(save->window(), QPoint()), save->size()), before);
        // Shown, and over no part of the button.
        auto* bar = save->window()->findChild<SnackBar*>();
        QVERIFY(bar && bar->isVisible());
        QVERIFY(!QRect(bar->mapTo(save->window(), QPoint()), bar->size()).intersects(before));
        saveScreenshot(
            scene.navigator,
            QStringLiteral("packaging_save_result_%1.png").arg(QString::fromLatin1(QTest::currentDataTag())));
    }

    // Each row breaks one rule at a time. The first file is a readable PNG padded with zero bytes
    // to 8 * 1024 * 1024 + 1 = 8388609 bytes, so only its size is wrong. The GIF row holds valid
    // PNG bytes, so the name alone is refused; the .jpg row has an accepted name but unreadable
    // content.
    void photosThatFailTheChecksAreNotSent_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        const QByteArray png = pngOf(QSize(4, 4), Qt::red);
        QTest::newRow("one byte over 8 MiB")
            << "big.png" << png + QByteArray(8388609 - png.size(), '\0') << "照片檔案過大（上限 8 MB）";
        QTest::newRow("GIF name") << "a.gif" << png << "照片格式不正確";
        QTest::newRow("not a picture") << "a.jpg" << QByteArray(64, 'x') << "照片格式不正確";
        QTest::newRow("empty") << "a.png" << QByteArray() << "照片格式不正確";
    }
    void photosThatFailTheChecksAreNotSent()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        DetailScene scene(R"({"drawing_no":"D1"})");
        QTemporaryDir dir;
        scene.dialogs->openAnswer = writeFile(dir, name, bytes);
        cardOf(scene.page, 1)->findChild<QPushButton*>(QStringLiteral("choosePhotoButton"))->click();
        QTRY_COMPARE(scene.snack(), message);
        QTest::qWait(50); // nothing is sent
        QVERIFY(postsTo(scene.server).isEmpty());
        // A refused file must not leave the screen locked.
        QVERIFY(saveButtonOf(scene.page)->isEnabled());
    }

    // An upload also brings back the whole guide, which must not wipe out unsaved work. Slot 1 was
    // changed from "stored 1" to "unsaved 1" and keeps it although the reply says "server 1"; slot
    // 2 was left alone and takes "server 2"; slot 3 is the one uploaded, and its note went along
    // with the photo.
    void anUploadShowsThePictureAndKeepsUnsavedNotesElsewhere()
    {
        DetailScene scene(R"({"exists":true,"drawing_no":"D1","vendor":"old","slots":[
            {"slot_no":1,"note":"stored 1"},{"slot_no":2,"note":"stored 2"},{"slot_no":3,"note":"stored 3"}]})");
        scene.server.on("POST", kPath, FakeServer::Response::json(R"({"ok":true,"guide":{"exists":true,
            "drawing_no":"D1","vendor":"V","slots":[{"slot_no":1,"note":"server 1"},{"slot_no":2,"note":"server 2"},
            {"id":5,"slot_no":3,"note":"sent 3","has_photo":true,"original_name":"a.png"}]}})"));
        QWidget* page = scene.page;
        QTemporaryDir dir;
        const QByteArray png = pngOf(QSize(60, 40), Qt::darkGreen);
        // Exactly 8 MiB: trailing bytes after the picture's end leave it readable.
        const QByteArray largest = png + QByteArray(8388608 - png.size(), '\0');
        scene.dialogs->openAnswer = writeFile(dir, QStringLiteral("a.png"), largest);
        cardOf(page, 1)->noteField()->setPlainText(QStringLiteral("unsaved 1"));
        cardOf(page, 3)->noteField()->setPlainText(QStringLiteral("sent 3"));
        vendorOf(page)->setText(QStringLiteral("V"));
        cardOf(page, 3)->findChild<QPushButton*>(QStringLiteral("choosePhotoButton"))->click();
        QTRY_COMPARE(scene.snack(), QStringLiteral("包裝資料已儲存"));
        QVERIFY(cardOf(page, 3)->hasPicture());
        QCOMPARE(cardOf(page, 1)->noteText(), QStringLiteral("unsaved 1"));
        QCOMPARE(cardOf(page, 2)->noteText(), QStringLiteral("server 2"));
        QCOMPARE(cardOf(page, 3)->noteText(), QStringLiteral("sent 3"));
        QVERIFY(cardOf(page, 3)->findChild<QWidget*>(QStringLiteral("packagingOriginalName")));

        const QList<FakeServer::Request> posts = postsTo(scene.server);
        QCOMPARE(posts.size(), 1);
        const QList<FakeServer::MultipartPart>& parts = posts.first().parts;
        // The parts are checked by position, so adding or reordering form fields changes these
        // indexes: drawing number at 1, slot at 3, note at 4, original name at 5, and the file
        // itself last.
        QCOMPARE(parts.size(), 8);
        QCOMPARE(parts.at(1).body, QByteArray("D1"));
        QCOMPARE(parts.at(3).body, QByteArray("3"));
        QCOMPARE(parts.at(4).body, QByteArray("sent 3"));
        QCOMPARE(parts.at(5).body, QByteArray("a.png")); // the name, not the folder
        QCOMPARE(parts.last().fileName, QByteArray("a.png"));
        QCOMPARE(parts.last().contentType, QByteArray("image/png"));
        QCOMPARE(parts.last().body.size(), 8388608);
        QVERIFY(scene.dialogs->calls.first().extensions.contains(QStringLiteral("webp")));
        QCOMPARE(scene.dialogs->calls.first().filterLabel, QStringLiteral("images"));
    }

    // The chosen file passes the local checks, so the message comes from the server's reply. The
    // card must stay empty: a picture appears only once the upload has succeeded, not when the
    // file is chosen.
    void aFailedUploadShowsItsKey()
    {
        DetailScene scene(R"({"drawing_no":"D1"})");
        scene.server.on("POST", kPath,
                        FakeServer::Response::json(R"({"ok":false,"message_key":"packaging_photo_write_failed"})"));
        QTemporaryDir dir;
        scene.dialogs->openAnswer = writeFile(dir, QStringLiteral("a.png"), pngOf(QSize(8, 8), Qt::red));
        cardOf(scene.page, 2)->findChild<QPushButton*>(QStringLiteral("choosePhotoButton"))->click();
        QTRY_COMPARE(scene.snack(), QStringLiteral("無法寫入包裝照片"));
        QVERIFY(!cardOf(scene.page, 2)->hasPicture());
        QVERIFY(saveButtonOf(scene.page)->isEnabled());
    }

    // A save or upload whose answer was lost may have been stored: the guide is looked up again
    // once by the work order's control number and shows what the server holds (who updated it,
    // the photo stored), while the vendor and notes stay as typed and the message stays the
    // failure. A refusal looks nothing up.
    void aLostAnswerLooksTheGuideUpAgainAndKeepsWhatIsTyped_data()
    {
        QTest::addColumn<bool>("upload");
        QTest::addColumn<FakeServer::Response>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("lost");
        // Builds the same set of rows for saving and for uploading: one refusal, which is a
        // definite answer, and one row for every kind of lost answer the helper lists.
        for (const bool upload : {false, true}) {
            const char* write = upload ? "upload" : "save";
            QTest::addRow("%s refused", write)
                << upload << FakeServer::Response::json(R"({"ok":false,"message_key":"packaging_no_permission"})")
                << QStringLiteral("沒有包裝步驟權限") << false;
            for (const auto& [name, answer] : lostAnswers()) {
                QTest::addRow("%s %s", write, name) << upload << answer << QStringLiteral("包裝資料儲存失敗") << true;
            }
        }
    }
    void aLostAnswerLooksTheGuideUpAgainAndKeepsWhatIsTyped()
    {
        QFETCH(bool, upload);
        QFETCH(FakeServer::Response, answer);
        QFETCH(QString, message);
        QFETCH(bool, lost);
        DetailScene scene(R"({"exists":true,"drawing_no":"D1","vendor":"old","slots":[{"slot_no":1,"note":"old 1"}]})");
        // The server holds a newer guide than the one shown: slot 2 has a photo now, the guide names
        // who saved it, and its vendor and note are not the ones typed here.
        scene.server.on("POST", kPath, [answer](const FakeServer::Request& request) {
            // An upload is recognised by its multipart parts and a save by not being a lookup;
            // both get the answer under test. Only the lookup gets the newer guide.
            if (!request.parts.isEmpty() || !request.body.contains(R"("action":"lookup")")) {
                return answer;
            }
            return FakeServer::Response::json(R"({"ok":true,"guide":{"exists":true,"drawing_no":"D1",
                "vendor":"stored V","updated_by_name":"陳志明","slots":[{"slot_no":1,"note":"stored 1"},
                {"id":21,"slot_no":2,"has_photo":true,"original_name":"a.png","note":""}]}})");
        });
        const QByteArray png = pngOf(QSize(40, 30), Qt::darkGreen);
        scene.server.on("GET", kPath, [png](const FakeServer::Request&) {
            FakeServer::Response photo;
            photo.headers = {{"Content-Type", "image/png"}};
            photo.body = png;
            return photo;
        });
        QWidget* page = scene.page;
        vendorOf(page)->setText(QStringLiteral("typed V"));
        cardOf(page, 1)->noteField()->setPlainText(QStringLiteral("typed 1"));
        QTemporaryDir dir;
        if (upload) {
            scene.dialogs->openAnswer = writeFile(dir, QStringLiteral("a.png"), pngOf(QSize(8, 8), Qt::red));
            cardOf(page, 2)->findChild<QPushButton*>(QStringLiteral("choosePhotoButton"))->click();
        } else {
            saveButtonOf(page)->click();
        }
        QTRY_COMPARE(scene.snack(), message);
        // The message alone is not enough to go on: the requests are counted only after the button
        // is enabled again, when the follow-up lookup has also finished.
        QTRY_VERIFY(saveButtonOf(page)->isEnabled());
        QList<FakeServer::Request> lookups;
        for (const FakeServer::Request& request : postsTo(scene.server)) {
            if (request.body.contains(R"("action":"lookup")")) {
                lookups.append(request);
            }
        }
        // The write went out exactly once. A lost answer leads to a lookup and never to a second
        // attempt, which might store the same thing twice.
        QCOMPARE(postsTo(scene.server).size() - lookups.size(), 1);
        QCOMPARE(lookups.size(), lost ? 1 : 0);
        if (lost) {
            QCOMPARE(lookups.first().body, QByteArray(R"({"action":"lookup","control_no":"J1","lang":"zh-TW"})"));
            QCOMPARE(labelText(page, "packagingUpdatedBy"), QStringLiteral("更新人員：陳志明"));
            // The photo stored meanwhile is fetched once the screen is idle again.
            QTRY_VERIFY(cardOf(page, 2)->hasPicture());
            QCOMPARE(scene.server.requestsTo(kPath).last().queryValue(QStringLiteral("id")), QStringLiteral("21"));
        } else {
            // After a refusal the screen still shows the guide it was opened with, which names
            // nobody as its updater and has no photo in slot 2.
            QVERIFY(!labelShown(page, "packagingUpdatedBy"));
            QVERIFY(!cardOf(page, 2)->hasPicture());
        }
        // Checked again at the end, because the successful lookup must not replace the failure
        // message with one of its own.
        QCOMPARE(scene.snack(), message);
        QCOMPARE(vendorOf(page)->text(), QStringLiteral("typed V"));
        QCOMPARE(cardOf(page, 1)->noteText(), QStringLiteral("typed 1"));
        if (lost && upload) {
            saveScreenshot(scene.navigator, QStringLiteral("packaging_lost_upload.png"));
        }
    }

    // The whole path with a signed-in user: scan, guide with two stored photos, upload to slot 3,
    // note in slot 4, save. The guide is then read back through a separate API call, which shows
    // that the changes reached the server and are not just on the screen.
    void theOfficeUserKeepsAGuideOnTheStandIn()
    {
        StandInScene scene(QSize(1100, 1500));
        setAppNavigator(&scene.navigator);
        auto fake = std::make_unique<FakeFileDialogs>();
        FakeFileDialogs* dialogs = fake.get();
        FileDialogs::install(std::move(fake));
        const Session office = sessionOf("O001", "office123");
        auto* home = new PackagingHomePage(office);
        appPageRouteDetached(&scene.navigator, home);
        PackagingHomePageProbe(home).scan(QStringLiteral("JC20261020-001"));
        QTRY_VERIFY(qobject_cast<PackagingDetailPage*>(scene.navigator.topPage()));
        QWidget* page = scene.navigator.topPage();
        QTRY_VERIFY(cardOf(page, 1)->hasPicture() && cardOf(page, 2)->hasPicture());
        QCOMPARE(labelText(page, "packagingDrawingLine"), QStringLiteral("圖號：DWG-7731-A"));
        saveScreenshot(scene.navigator, QStringLiteral("packaging_stand_in_guide.png"));

        QTemporaryDir dir;
        dialogs->openAnswer = writeFile(dir, QStringLiteral("label.png"), pngOf(QSize(120, 80), Qt::darkYellow));
        cardOf(page, 3)->findChild<QPushButton*>(QStringLiteral("choosePhotoButton"))->click();
        QTRY_COMPARE(scene.snack(), QStringLiteral("包裝資料已儲存"));
        QVERIFY(cardOf(page, 3)->hasPicture());
        cardOf(page, 4)->noteField()->setPlainText(QStringLiteral("封箱後貼易碎標籤"));
        saveButtonOf(page)->click();
        // The typed note is already in the field, so the wait rests on the button: a click
        // disables it at once, and it is enabled again when the save is over.
        QTRY_VERIFY(saveButtonOf(page)->isEnabled()
                    && cardOf(page, 4)->noteText() == QStringLiteral("封箱後貼易碎標籤"));
        saveScreenshot(scene.navigator, QStringLiteral("packaging_stand_in_saved.png"));

        const PackagingGuide stored =
            awaitTask(PackagingApi(office.cookie, office.language).lookup(QStringLiteral("JC20261020-001")));
        QVERIFY(stored.slot(3).hasPhoto);
        QCOMPARE(stored.slot(3).originalName, QStringLiteral("label.png"));
        QCOMPARE(stored.slot(4).note, QStringLiteral("封箱後貼易碎標籤"));
        // This test installed the dialogs and the navigator itself instead of through DetailScene,
        // so it also has to remove both. The navigator belongs to the scene and is gone when the
        // test returns.
        FileDialogs::install(nullptr);
        setAppNavigator(nullptr);
    }
};

TOVRA_TEST(PackagingPagesTest)
#include "packaging_pages_test.moc"
