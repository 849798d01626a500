#include "core/l10n/app_text.h"
#include "support/api_paths.h"
#include "support/fake_clipboard.h"
#include "support/fake_font_source.h"
#include "support/fake_pdf_printer.h"
#include "support/lost_answers.h"
#include "support/stdout_capture.h"
#include "support/test_registry.h"
#include "support/time_limits.h"
#include "support_ui/fake_file_dialogs.h"
#include "support_ui/page_scene.h"
#include "support_ui/screenshot.h"
#include "support_ui/stand_in_scene.h"
#include "ui/jobs/job_process_input_row.h"
#include "ui/jobs/new_job_order_fields.h"
#include "ui/jobs/photo_job_page.h"
#include "ui/toolkit/fitted_image_box.h"
#include "ui/toolkit/labeled_text_field.h"
#include "ui/toolkit/theme.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

// The photo screen's state and steps, as its controls drive them.
class PhotoJobPageProbe {
public:
    explicit PhotoJobPageProbe(PhotoJobPage* page)
        : _page(page)
    {
    }
    bool busy() const { return _page->_busy(); }
    std::optional<QByteArray> imageBytes() const { return _page->_imageBytes; }
    QString imageFileName() const { return _page->_imageFileName; }
    bool resultShown() const { return _page->_resultShown; }
    void setImage(const QByteArray& bytes, const QString& name) { _page->_setImageBytes(bytes, name); }
    // Each row as "label|name|vendor".
    QStringList rows() const
    {
        // The label is part of the text because a recognised row carries its process code there:
        // "A01|CNC 車床| 自家 ". A row without a code has the general label, as in "製程||". Spaces are
        // kept so that tests can see whether a value was trimmed.
        QStringList out;
        for (const auto& row : _page->_rows) {
            out << row.inputs->nameField()->label() + QLatin1Char('|') + row.inputs->nameField()->text()
                    + QLatin1Char('|') + row.inputs->vendorField()->text();
        }
        return out;
    }
    // The index is not checked; ask only for rows that exist. After the usual recognition these
    // are 0 and 1, and each press of the add button appends one.
    JobProcessInputRow* row(int index) const { return _page->_rows[size_t(index)].inputs; }
    LabeledTextField* jobNo() const { return _page->_jobNo; }
    LabeledTextField* controlNo() const { return _page->_fields->controlNo(); }
    LabeledTextField* drawingNo() const { return _page->_fields->drawingNo(); }
    LabeledTextField* quantity() const { return _page->_fields->quantity(); }
    // Always in the order job number, control number, drawing number, quantity, which the expected
    // lists in the tests follow.
    QStringList fields() const
    {
        return {jobNo()->text(), controlNo()->text(), drawingNo()->text(), quantity()->text()};
    }
    // The six buttons that are locked while an action runs. The button that adds a row is left out
    // because it stays usable then.
    QList<QPushButton*> actionButtons() const
    {
        return {_page->_pasteButton,   _page->_uploadButton, _page->_geminiButton,
                _page->_mistralButton, _page->_createButton, _page->_printButton};
    }
    QPushButton* paste() const { return _page->_pasteButton; }
    QPushButton* upload() const { return _page->_uploadButton; }
    QPushButton* gemini() const { return _page->_geminiButton; }
    QPushButton* mistral() const { return _page->_mistralButton; }
    QPushButton* create() const { return _page->_createButton; }
    QPushButton* print() const { return _page->_printButton; }
    QPushButton* addRow() const { return _page->_addButton; }
    FittedImageBox* preview() const { return _page->_preview; }

private:
    // Not owned: the probe is made afresh for each look and must not be used after the page is
    // gone.
    PhotoJobPage* _page;
};

namespace {

const QString kGeminiPath = QStringLiteral("/api/photo_job_analyze_api.php");
const QString kMistralPath = QStringLiteral("/api/mistral_ocr_analyze_api.php");
const QString kCreatePath = QStringLiteral("/api/create_job_api.php");
// Starts with the bytes of a JPEG, which is enough to be taken for one; the rest is no real image.
// The space after \xE0 also ends the hex escape, which would otherwise take in a following letter
// from a to f.
const QByteArray kJpeg("\xFF\xD8\xFF\xE0 a picture");

// The first step has a display name that differs from its process name and a vendor with spaces,
// so tests can tell what is shown from what is sent. The job number differs from the control
// number for the same reason.
const QByteArray kRecognised = R"({"success":true,"job_no":"MO-77","control_no":"JC-77","drawing_no":"DWG-1",
    "quantity":12,"processes":[
    {"process_name":"車床","display_name":"CNC 車床","code":"A01","default_vendor":" 自家 "},
    {"process_name":"電鍍","code":"D03","default_vendor":"宏昌"}]})";

// Makes a PNG that really decodes, for tests in which the contents must be recognised as PNG or
// the preview has to show a picture.
QByteArray png(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0xE3, 0xF2, 0xFD));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A page on screen with its clipboard, file dialogs and server replaced. The two raw pointers
// refer to fakes owned by the installed Clipboard and FileDialogs and are valid for the life of
// the scene.
struct PhotoScene : PageScene {
    FakeClipboard* clipboard = nullptr;
    FakeFileDialogs* dialogs = nullptr;
    QPointer<PhotoJobPage> page;

    PhotoScene()
    {
        // Each fake's address is kept before ownership is moved to install(); afterwards the
        // unique_ptr is empty. Fakes and texts are set up before the page is made, so that the
        // page finds them from its first step.
        auto ownClipboard = std::make_unique<FakeClipboard>();
        clipboard = ownClipboard.get();
        Clipboard::install(std::move(ownClipboard));
        auto ownDialogs = std::make_unique<FakeFileDialogs>();
        dialogs = ownDialogs.get();
        FileDialogs::install(std::move(ownDialogs));
        // The texts differ from message to message, so a comparison with a snack shows exactly
        // which one the page chose.
        server.on("", kLanguageApiPath,
                  FakeServer::Response::json(
                      R"({"status":"ok","translations":{"recognition_done":"辨識完成","process_unit":"道製程",
                      "recognition_failed":"辨識失敗","job_no_missing_confirm":"請確認製令編號",
                      "no_job_image":"沒有圖片","upload_first":"請先上傳圖片","image_too_large":"圖片太大",
                      "clipboard_no_image":"剪貼簿沒有圖片","clipboard_no_image_hint":"請先截圖",
                      "clipboard_unavailable":"無法讀取剪貼簿","clipboard_unavailable_hint":"請改用上傳",
                      "check_process":"請輸入製程","job_create_success":"建立成功","no_control_no":"請輸入管制編號",
                      "print_job_need_job_no":"需要製令編號","print_job_need_fields":"欄位不足",
                      "print_job_failed":"列印失敗","print_job_pdf_size":"標籤尺寸",
                      "system_connection_failed":"系統連線失敗"}})"));
        page = new PhotoJobPage(Session{.role = QStringLiteral("office"), .cookie = QStringLiteral("SID=5")});
        navigator.pushDetached(page);
        // Until its texts arrive the page shows keys; a loaded machine can take longer than a
        // fixed pause for that.
        [[maybe_unused]] const bool loaded =
            QTest::qWaitFor([] { return appText("image_too_large") == QStringLiteral("圖片太大"); }, 5000);
        QCoreApplication::processEvents();
    }
    ~PhotoScene()
    {
        // Takes the fakes out again so that the next test does not meet this scene's clipboard or
        // dialogs. The pointers kept in the scene must not be used past this point.
        Clipboard::install(nullptr);
        FileDialogs::install(nullptr);
    }
    PhotoJobPageProbe probe() const { return PhotoJobPageProbe(page); }
    // Waits until no action runs. It is meant to follow a click, which sets the busy state before
    // it returns; called with nothing running it is true at once. A deleted page counts as idle,
    // since it has nothing left to wait for. The extra turn of the event loop lets widgets changed
    // at the end appear.
    bool settle()
    {
        const bool idle = QTest::qWaitFor([this] { return !page || !probe().busy(); }, 5000);
        QCoreApplication::processEvents();
        return idle;
    }
    // Offers the bytes, presses paste and waits until the page holds exactly them. For a picture
    // that is refused it gives false after 2 seconds, so tests of refusals press the button
    // themselves.
    bool paste(const QByteArray& bytes)
    {
        clipboard->offeredBytes = bytes;
        probe().paste()->click();
        return QTest::qWaitFor([this, bytes] { return probe().imageBytes() == bytes; }, 2000);
    }
    // A picture and the reply of the first service, recognised.
    bool recognise(const QByteArray& reply = kRecognised)
    {
        // Replaces any earlier answer of this service, so a second call can bring another result.
        // A picture is pasted only when there is none, which lets a test choose its own first.
        // True means that the page became idle, not that the recognition succeeded: what it made
        // of the reply is for the test to check.
        server.on("POST", kGeminiPath, FakeServer::Response::json(reply));
        if (!probe().imageBytes() && !paste(kJpeg)) {
            return false;
        }
        probe().gemini()->click();
        return settle();
    }
};

} // namespace

class PhotoJobPageTest : public QObject {
    Q_OBJECT
private slots:
    void imageLimit_data()
    {
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<bool>("accepted");
        // The limit itself is still accepted: 15 × 1024 × 1024 = 15728640 bytes. One byte more is
        // refused.
        QTest::newRow("15 MiB") << qsizetype(15728640) << true;
        QTest::newRow("one byte more") << qsizetype(15728641) << false;
    }
    void imageLimit()
    {
        QFETCH(qsizetype, size);
        QFETCH(bool, accepted);
        PhotoScene scene;
        QVERIFY(scene.paste(kJpeg));
        // Filled with x and given a JPEG start, three bytes for three, so the size stays as asked
        // and size alone decides the outcome.
        QByteArray big(size, 'x');
        big.replace(0, 3, "\xFF\xD8\xFF");
        scene.clipboard->offeredBytes = big;
        // Leaves only messages of the second paste in the list, which must be empty when the
        // picture is accepted.
        scene.snacks.clear();
        scene.probe().paste()->click();
        if (accepted) {
            QTRY_VERIFY(scene.probe().imageBytes() == big);
            QCOMPARE(scene.snacks.all(), QStringList());
        } else {
            // The earlier picture stays: wait for the refusal, not for what was already there.
            QTRY_COMPARE(scene.snack(), QStringLiteral("圖片太大"));
            QVERIFY(scene.probe().imageBytes() == kJpeg);
        }
    }

    void pastedBytesUploadUnderTheirContentsName_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("jpeg") << kJpeg << "erp_screenshot.jpg";
        // The length is given because the text contains null bytes, at which a plain C string
        // would end. The 20 bytes are 4 for RIFF, 4 for the size, 4 for WEBP and 8 for the rest.
        QTest::newRow("webp") << QByteArray("RIFF\x24\0\0\0WEBPVP8 data", 20) << "erp_screenshot.webp";
        QTest::newRow("png") << png(QSize(8, 8)) << "erp_screenshot.png";
        // Contents of an unknown kind are not refused; they go out under the PNG name.
        QTest::newRow("anything else") << QByteArray("GIF89a....") << "erp_screenshot.png";
    }
    void pastedBytesUploadUnderTheirContentsName()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, fileName);
        PhotoScene scene;
        QVERIFY(scene.paste(bytes));
        // The picture is already there, so recognise() sends this one. The bare answer will do,
        // since the test looks only at the request.
        QVERIFY(scene.recognise(R"({"success":true})"));
        const auto requests = scene.server.requestsTo(kGeminiPath);
        QCOMPARE(requests.size(), 1);
        const FakeServer::Request& request = requests.first();
        QCOMPARE(request.parts.size(), 1);
        QCOMPARE(request.parts.first().name, QByteArray("image"));
        QCOMPARE(QString::fromUtf8(request.parts.first().fileName), fileName);
        // The type is the same general one for every kind of picture; only the file name tells
        // them apart.
        QCOMPARE(request.parts.first().contentType, QByteArray("application/octet-stream"));
        QCOMPARE(request.parts.first().body, bytes);
        QCOMPARE(request.header("Cookie"), QByteArray("SID=5"));
        QVERIFY(request.rawQuery.isEmpty());
    }

    void pickedFileKeepsItsNameAndStartsInThePictures()
    {
        PhotoScene scene;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("單據 1.jpg"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kJpeg);
        // Closed before the dialog hands out the path, so that the bytes are on disk when the page
        // reads them.
        file.close();
        scene.dialogs->openAnswer = path;
        scene.probe().upload()->click();
        // Retried until it holds, because the picture may arrive after the click has returned.
        QTRY_COMPARE(scene.probe().imageBytes(), std::optional<QByteArray>(kJpeg));
        QCOMPARE(scene.probe().imageFileName(), QStringLiteral("單據 1.jpg"));
        const FakeFileDialogs::Call call = scene.dialogs->calls.first();
        // The dialog offers the three kinds that pasted pictures are named after, with both
        // spellings of JPEG, and opens in the user's pictures folder.
        QCOMPARE(call.extensions, (QStringList{"jpg", "jpeg", "png", "webp"}));
        QCOMPARE(call.startFolder, QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
        QVERIFY(scene.recognise(R"({"success":true})"));
        QCOMPARE(QString::fromUtf8(scene.server.requestsTo(kGeminiPath).first().parts.first().fileName),
                 QStringLiteral("單據 1.jpg"));
    }

    void pickedFileOverTheLimitOrUnreadable_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QString>("message");
        QTest::newRow("over 15 MiB") << true << QStringLiteral("圖片太大");
        // The dialog returns a path where no file was ever made, as when a file vanishes between
        // picking and reading.
        QTest::newRow("gone") << false << QStringLiteral("系統連線失敗");
    }
    void pickedFileOverTheLimitOrUnreadable()
    {
        QFETCH(bool, exists);
        QFETCH(QString, message);
        PhotoScene scene;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big.png"));
        if (exists) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Sets the length without writing contents, one byte over the 15 MiB limit. The size
            // alone must be enough for the refusal.
            QVERIFY(file.resize(15728641));
        }
        scene.dialogs->openAnswer = path;
        scene.probe().upload()->click();
        QTRY_COMPARE(scene.snack(), message);
        QVERIFY(!scene.probe().imageBytes());
    }

    void clipboardWithoutImage_data()
    {
        QTest::addColumn<bool>("unusable");
        QTest::addColumn<QByteArray>("offered");
        QTest::addColumn<QString>("message");
        // Empty bytes and no bytes at all both mean that there is no picture. A clipboard that
        // cannot be used has its own message, which points to uploading instead.
        QTest::newRow("empty") << false << QByteArray() << QStringLiteral("剪貼簿沒有圖片\n請先截圖");
        QTest::newRow("nothing offered") << false << QByteArray("none") << QStringLiteral("剪貼簿沒有圖片\n請先截圖");
        QTest::newRow("unusable") << true << QByteArray() << QStringLiteral("無法讀取剪貼簿\n請改用上傳");
    }
    void clipboardWithoutImage()
    {
        QFETCH(bool, unusable);
        QFETCH(QByteArray, offered);
        QFETCH(QString, message);
        PhotoScene scene;
        scene.clipboard->unusable = unusable;
        // The table's column holds plain bytes, which cannot say "no value". The word none is the
        // mark for that and is turned into an empty optional here.
        scene.clipboard->offeredBytes = offered == "none" ? std::nullopt : std::optional<QByteArray>(offered);
        scene.probe().paste()->click();
        QTRY_COMPARE(scene.snack(), message);
        QVERIFY(!scene.probe().imageBytes());
    }

    void ctrlVPastesUnlessATextFieldHasTheFocus()
    {
        PhotoScene scene;
        // Focus is given only within the active window, and which widget has the focus decides
        // where Ctrl+V goes.
        QApplication::setActiveWindow(&scene.navigator);
        scene.clipboard->offeredBytes = kJpeg;
        QTRY_VERIFY(scene.page->hasFocus());
        QTest::keyClick(scene.page, Qt::Key_V, Qt::ControlModifier);
        QTRY_COMPARE(scene.probe().imageBytes(), std::optional<QByteArray>(kJpeg));

        // The drawing number field belongs to the result, which is hidden until a recognition; a
        // hidden field could not take the focus.
        QVERIFY(scene.recognise());
        scene.clipboard->offeredBytes = QByteArray("\xFF\xD8\xFF other");
        // Two clipboards are in play: the page reads pictures from the fake one, while a line edit
        // pastes text from the application's own. Filling both shows which of them the key press
        // used.
        QGuiApplication::clipboard()->setText(QStringLiteral("typed"));
        QLineEdit* input = scene.probe().drawingNo()->input();
        input->setFocus();
        // Emptied so that the field ends with exactly the pasted text, not with it added to DWG-1.
        input->clear();
        QTest::keyClick(input, Qt::Key_V, Qt::ControlModifier);
        QTest::qWait(50); // the picture is not replaced
        QCOMPARE(input->text(), QStringLiteral("typed"));
        QCOMPARE(scene.probe().imageBytes(), std::optional<QByteArray>(kJpeg));
    }

    void recognitionFillsTheResult_data()
    {
        // Holds raw JSON that is put into the reply, so the quotes in "\"12\"" make the value a
        // text and not a number.
        QTest::addColumn<QByteArray>("quantity");
        QTest::addColumn<QString>("shown");
        QTest::newRow("12") << QByteArray("12") << "12";
        QTest::newRow("\"12\"") << QByteArray("\"12\"") << "12";
        QTest::newRow("0") << QByteArray("0") << "";
        QTest::newRow("-1") << QByteArray("-1") << "";
        QTest::newRow("12.5") << QByteArray("12.5") << "";
        // A number written with a decimal point does not count as a quantity, even when its
        // fraction is zero. It leaves the field empty, as 0, negative numbers and null do.
        QTest::newRow("12.0") << QByteArray("12.0") << "";
        QTest::newRow("null") << QByteArray("null") << "";
    }
    void recognitionFillsTheResult()
    {
        QFETCH(QByteArray, quantity);
        QFETCH(QString, shown);
        PhotoScene scene;
        QVERIFY(!scene.page->findChild<QWidget*>(QStringLiteral("recognitionResult"))->isVisible());
        QByteArray reply = kRecognised;
        // The searched text must match kRecognised letter for letter. If it did not, nothing would
        // be replaced and every row would run with 12.
        reply.replace("\"quantity\":12", "\"quantity\":" + quantity);
        QVERIFY(scene.recognise(reply));
        QCOMPARE(scene.probe().fields(), (QStringList{"MO-77", "JC-77", "DWG-1", shown}));
        // The display name is preferred where there is one, so the first row shows CNC 車床; the
        // second falls back to its process name. The vendor keeps its spaces here and is trimmed
        // only when the order is created.
        QCOMPARE(scene.probe().rows(), (QStringList{"A01|CNC 車床| 自家 ", "D03|電鍍|宏昌"}));
        QVERIFY(scene.page->findChild<QWidget*>(QStringLiteral("recognitionResult"))->isVisible());
        QCOMPARE(scene.snack(), QStringLiteral("辨識完成 2 道製程"));
    }

    void emptyProcessesGiveOneEmptyRow()
    {
        PhotoScene scene;
        QVERIFY(scene.recognise(R"({"success":true,"job_no":"MO-1","control_no":"C","processes":[]})"));
        // The user gets one blank row to type into, yet the message still counts 0, the number of
        // steps recognised.
        QCOMPARE(scene.probe().rows(), QStringList{QStringLiteral(u"製程||")});
        QCOMPARE(scene.snack(), QStringLiteral("辨識完成 0 道製程"));
    }

    void blankJobNumberAsksToConfirm()
    {
        PhotoScene scene;
        // Answers for the second service only. The job number of two spaces counts as missing, so
        // the request to confirm it is added to the usual message.
        scene.server.on(
            "POST", kMistralPath,
            FakeServer::Response::json(R"({"success":true,"job_no":"  ","control_no":"C","processes":[]})"));
        QVERIFY(scene.paste(kJpeg));
        scene.probe().mistral()->click();
        QVERIFY(scene.settle());
        QCOMPARE(scene.snack(), QStringLiteral("辨識完成 0 道製程；請確認製令編號"));
        // Pressing one service's button must not ask the other as well.
        QCOMPARE(scene.server.requestsTo(kGeminiPath).size(), 0);
    }

    void failedRecognitionLeavesTheResult_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        // A message sent by the server goes before the text of its key. The name of the service is
        // put in front, so the user knows which of the two failed.
        QTest::newRow("refusal with message and key")
            << QByteArray(R"({"success":false,"message":"圖片模糊","message_key":"no_job_image"})")
            << QStringLiteral("Gemini AI：圖片模糊");
        QTest::newRow("refusal with key")
            << QByteArray(R"({"success":false,"message_key":"no_job_image"})") << QStringLiteral("Gemini AI：沒有圖片");
        // Claims success but sends an object where a list belongs. This is treated as a failure,
        // so the job number X must not reach the fields.
        QTest::newRow("processes not a list")
            << QByteArray(R"({"success":true,"job_no":"X","processes":{}})") << QStringLiteral("Gemini AI：辨識失敗");
        // An empty body is the mark for a server that never answers; the page then has to give up
        // by its time limit.
        QTest::newRow("silence") << QByteArray() << QStringLiteral("Gemini AI：辨識失敗");
    }
    void failedRecognitionLeavesTheResult()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        PhotoScene scene;
        // A first success fills the page, so that there is something a failed second attempt could
        // damage.
        QVERIFY(scene.recognise());
        const QStringList fields = scene.probe().fields();
        const QStringList rows = scene.probe().rows();
        // Shortens the time limit only in the row without an answer. Being declared out here, it
        // lasts until the end of the test and so covers the whole wait.
        std::optional<ScopedTimeLimitCut> divisor;
        if (body.isEmpty()) {
            divisor.emplace("POST", kGeminiPath);
            ScopedTimeLimitCut::silence(scene.server, "POST", kGeminiPath);
        } else {
            scene.server.on("POST", kGeminiPath, FakeServer::Response::json(body));
        }
        scene.probe().gemini()->click();
        QVERIFY(scene.settle());
        QCOMPARE(scene.snack(), message);
        QCOMPARE(scene.probe().fields(), fields);
        QCOMPARE(scene.probe().rows(), rows);
        QVERIFY(scene.probe().resultShown());
    }

    void recognitionWithoutImageAsksForOne()
    {
        PhotoScene scene;
        scene.probe().gemini()->click();
        // Read right after the click without waiting: the missing picture is noticed before
        // anything is sent.
        QCOMPARE(scene.snack(), QStringLiteral("請先上傳圖片"));
        QVERIFY(scene.server.requestsTo(kGeminiPath).isEmpty());
    }

    void createSendsRecognisedStepsAsRead()
    {
        PhotoScene scene;
        QVERIFY(scene.recognise());
        scene.server.on("POST", kCreatePath,
                        FakeServer::Response::json(R"({"success":true,"message_key":"job_create_success"})"));
        // Renaming a recognised step changes only what is shown. The name sent below is still 車床,
        // together with its code A01.
        scene.probe().row(0)->nameField()->setText(QStringLiteral("改過的名字"));
        // A step whose name is blank is left out of the order, so 電鍍 is missing from the request.
        scene.probe().row(1)->nameField()->setText(QStringLiteral("  "));
        // A row added by hand has no recognised step behind it: its typed name is sent, trimmed,
        // with an empty code.
        scene.probe().addRow()->click();
        scene.probe().row(2)->nameField()->setText(QStringLiteral(" 研磨 "));
        scene.probe().row(2)->vendorField()->setText(QStringLiteral(" 乙 "));
        scene.probe().create()->click();
        QVERIFY(scene.settle());
        const auto requests = scene.server.requestsTo(kCreatePath);
        QCOMPARE(requests.size(), 1);
        // Compared as bytes, so the order of the keys and the quantity as a number are fixed as
        // well. The recognised job number is shown to the user but is no part of the request.
        QCOMPARE(requests.first().body,
                 QByteArray(R"({"control_no":"JC-77","drawing_no":"DWG-1","quantity":12,"processes":[)"
                            R"({"process_name":"車床","process_code":"A01","default_vendor":"自家"},)"
                            R"({"process_name":"研磨","process_code":"","default_vendor":"乙"}]})"));
        QVERIFY(!requests.first().body.contains("MO-77"));
        QCOMPARE(scene.snack(), QStringLiteral("建立成功"));
        // Ready for the next picture.
        QCOMPARE(scene.probe().fields(), (QStringList{"", "", "", ""}));
        QVERIFY(scene.probe().rows().isEmpty());
        QVERIFY(!scene.probe().imageBytes());
        // Back to the default name, so a picture set next does not go out under the name of the
        // last one.
        QCOMPARE(scene.probe().imageFileName(), QStringLiteral("erp_screenshot.png"));
        QVERIFY(!scene.page->findChild<QWidget*>(QStringLiteral("recognitionResult"))->isVisible());
        QCOMPARE(scene.probe().preview()->placeholder(), QStringLiteral("請先上傳圖片"));
        QVERIFY(!scene.probe().preview()->hasImage());
    }

    void createChecks_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("message");
        // Each row spoils one part of an otherwise complete result, so the message shows which
        // check stopped the creation.
        QTest::newRow("control number") << "controlNo" << QStringLiteral("請輸入管制編號");
        QTest::newRow("quantity") << "quantity" << QStringLiteral(u"請輸入大於 0 的數量");
        QTest::newRow("every name empty") << "names" << QStringLiteral("請輸入製程");
    }
    void createChecks()
    {
        QFETCH(QString, field);
        QFETCH(QString, message);
        PhotoScene scene;
        QVERIFY(scene.recognise());
        // Both names have to go, one empty and one of spaces: blank rows are skipped, so a single
        // remaining name would be enough to create the order.
        if (field == QLatin1String("names")) {
            scene.probe().row(0)->nameField()->setText(QString());
            scene.probe().row(1)->nameField()->setText(QStringLiteral(" "));
        } else {
            (field == QLatin1String("controlNo") ? scene.probe().controlNo() : scene.probe().quantity())
                ->setText(QStringLiteral(" "));
        }
        scene.probe().create()->click();
        // The check happens within the click, so the message is there at once and no request may
        // follow.
        QCOMPARE(scene.snack(), message);
        QVERIFY(scene.server.requestsTo(kCreatePath).isEmpty());
    }

    void refusedCreationKeepsTheScreen()
    {
        PhotoScene scene;
        QVERIFY(scene.recognise());
        scene.server.on("POST", kCreatePath,
                        FakeServer::Response::json(R"({"success":false,"message_key":"control_no_already_exists"})"));
        scene.probe().create()->click();
        QVERIFY(scene.settle());
        // The expected text is asked from appText like the page's own, because the scene's
        // translations do not include this key.
        QCOMPARE(scene.snack(), appText("control_no_already_exists"));
        QCOMPARE(scene.probe().fields(), (QStringList{"MO-77", "JC-77", "DWG-1", "12"}));
        // The picture and the fields stay, so the user can correct the control number and press
        // create again.
        QVERIFY(scene.probe().imageBytes());
        QVERIFY(scene.probe().create()->isEnabled());
    }

    // The order may have been created though the answer was lost: looked up once, found it
    // clears the screen for the next picture as after a success, saying so; else everything stays
    // under the connection failure.
    void lostAnswerLooksTheOrderUp_data() { addLostCreationRows(); }
    void lostAnswerLooksTheOrderUp()
    {
        // The rows give the way the answer gets lost and whether the order exists all the same.
        // The second decides what the look-up answers.
        QFETCH(FakeServer::Response, answer);
        QFETCH(bool, created);
        PhotoScene scene;
        QVERIFY(scene.recognise());
        scene.server.on("POST", kCreatePath, answer);
        scene.server.on("GET", kJobDetailApiPath,
                        created ? FakeServer::Response::json(R"({"success":true,"job":{"control_no":"JC-77"}})")
                                : FakeServer::Response::json(R"({"success":false,"message_key":"job_not_found"})"));
        scene.snacks.clear();
        scene.probe().create()->click();
        QVERIFY(scene.settle());
        // Found, the last word is the creation's, over the connection failure.
        QStringList shown{QStringLiteral("系統連線失敗")};
        if (created) {
            shown << appText("job_create_success");
        }
        QCOMPARE(scene.snacks.all(), shown);
        // One creation request only: sending it again could create the order a second time, so the
        // page asks for it by control number instead.
        QCOMPARE(scene.server.requestsTo(kCreatePath).size(), 1);
        const auto lookUps = scene.server.requestsTo(kJobDetailApiPath);
        QCOMPARE(lookUps.size(), 1);
        QCOMPARE(lookUps.first().queryValue(QStringLiteral("control_no")), QStringLiteral("JC-77"));
        QCOMPARE(scene.probe().fields(),
                 created ? (QStringList{"", "", "", ""}) : (QStringList{"MO-77", "JC-77", "DWG-1", "12"}));
        // The picture goes together with the fields: cleared when the order was found, kept for
        // another try when it was not.
        QCOMPARE(bool(scene.probe().imageBytes()), !created);
        QVERIFY(scene.probe().create()->isEnabled());
    }

    void everyActionWaitsWhileOneRuns_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("recognition") << "recognition";
        QTest::newRow("creation") << "creation";
    }
    void everyActionWaitsWhileOneRuns()
    {
        QFETCH(QString, action);
        PhotoScene scene;
        // Fills the page so that both actions have what they need. It also accounts for one of the
        // requests to the first service counted at the end.
        QVERIFY(scene.recognise());
        FakeServer::Response late = FakeServer::Response::json(kRecognised);
        // The server keeps a held answer back until releaseHeld(), which keeps the action running
        // for as long as the checks need.
        late.held = true;
        scene.server.on("POST", kGeminiPath, late);
        scene.server.on("POST", kMistralPath, late);
        scene.server.on("POST", kCreatePath, late);
        (action == QLatin1String("recognition") ? scene.probe().gemini() : scene.probe().create())->click();
        // Holds right after the click, before the request has reached the server, so a quick
        // second press finds the buttons locked already.
        QVERIFY(scene.probe().busy());
        for (QPushButton* button : scene.probe().actionButtons()) {
            QVERIFY2(!button->isEnabled(), qPrintable(button->objectName()));
        }
        QVERIFY(scene.probe().addRow()->isEnabled());
        scene.clipboard->offeredBytes = QByteArray("\xFF\xD8\xFF new");
        // The shortcut does not pass through the disabled paste button, so it needs its own check:
        // the new picture offered here must not be taken.
        QTest::keyClick(scene.page, Qt::Key_V, Qt::ControlModifier);
        // Exactly one request is waiting, the one of the action that was started.
        QTRY_COMPARE(scene.server.heldCount(), 1);
        QVERIFY(scene.probe().busy());
        scene.server.releaseHeld();
        QVERIFY(scene.settle());
        // One request comes from the recognition at the start and one from the action: 2 + 0 for
        // recognition, 1 + 1 for creation.
        QCOMPARE(scene.server.requestsTo(kGeminiPath).size() + scene.server.requestsTo(kCreatePath).size(), 2);
        QVERIFY(scene.server.requestsTo(kMistralPath).isEmpty());
        // Holds whether the action kept the old picture or cleared it, since an empty optional
        // differs from the new bytes too.
        QVERIFY(scene.probe().imageBytes() != QByteArray("\xFF\xD8\xFF new"));
        for (QPushButton* button : scene.probe().actionButtons()) {
            QVERIFY(button->isEnabled());
        }
    }

    // What the press shows at once (the label's size as printing starts, or what is missing), and
    // what printing ends with, read from what was shown: a failed print may end before a look.
    void printChecksAndPrints_data()
    {
        QTest::addColumn<QString>("emptied");
        QTest::addColumn<bool>("fonts");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("ending");
        // The ending is empty when nothing more is said after the first message, both after a good
        // print and after a refused one.
        QTest::newRow("printed") << "" << true << QStringLiteral("標籤尺寸 80 × 50 mm") << QString();
        QTest::newRow("no job number") << "jobNo" << true << QStringLiteral("需要製令編號") << QString();
        QTest::newRow("no drawing number") << "drawingNo" << true << QStringLiteral("欄位不足") << QString();
        QTest::newRow("no quantity") << "quantity" << true << QStringLiteral("欄位不足") << QString();
        // Without fonts the label cannot be made. The size is shown first all the same, because
        // the failure comes only after printing has started.
        QTest::newRow("print fails") << "" << false << QStringLiteral("標籤尺寸 80 × 50 mm")
                                     << QStringLiteral("列印失敗");
    }
    void printChecksAndPrints()
    {
        QFETCH(QString, emptied);
        QFETCH(bool, fonts);
        QFETCH(QString, message);
        QFETCH(QString, ending);
        // Both fakes stand before the scene, so they are in place when the page prints and, being
        // destroyed in reverse order, outlast it.
        ScopedFakePdfPrinter printer;
        ScopedFakeFontSource source;
        if (fonts) {
            offerLabelSystemFonts(*source, true);
        }
        StdoutCapture capture;
        PhotoScene scene;
        QVERIFY(scene.recognise());
        // Each field is spoiled in a different way: spaces for the job number, an empty text for
        // the drawing number and 0 for the quantity. All three count as missing.
        if (emptied == QLatin1String("jobNo")) {
            scene.probe().jobNo()->setText(QStringLiteral(" "));
        } else if (emptied == QLatin1String("drawingNo")) {
            scene.probe().drawingNo()->setText(QString());
        } else if (emptied == QLatin1String("quantity")) {
            scene.probe().quantity()->setText(QStringLiteral("0"));
        }
        // True when the press gets past the field checks. Whether a print job results depends on
        // the fonts as well.
        const bool sent = emptied.isEmpty();
        if (sent) {
            // Announced before the click, since it applies only to messages still to come. Qt
            // fails a test whose announced message never appears, so the rows stopped by a check
            // must not ask for it.
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^JobLabel PDF")));
        }
        scene.snacks.clear();
        scene.probe().print()->click();
        QVERIFY(scene.settle());
        const QStringList shown = ending.isEmpty() ? QStringList{message} : QStringList{message, ending};
        QTRY_COMPARE(scene.snacks.all(), shown);
        QCOMPARE(printer->jobs.size(), sent && fonts ? 1 : 0);
        if (sent && fonts) {
            // The print job is named after the control number, not after the job number MO-77.
            QCOMPARE(printer->jobs.first().jobName, QStringLiteral("TovraJobLabel_JC-77"));
            QVERIFY(!scene.snacks.all().contains(QStringLiteral("列印失敗")));
        }
        // Printing a label must not create the order along the way.
        QVERIFY(scene.server.requestsTo(kCreatePath).isEmpty());
    }

    void drawnWithARecognisedResult()
    {
        applyTovraTheme(*qApp);
        StandInScene scene(QSize(1280, 1600));
        {
            std::lock_guard lock(scene.standIn.state().mutex);
            scene.standIn.state().sessions["photo-test"] = "O001";
        }
        auto clipboard = std::make_unique<FakeClipboard>();
        // A wide picture that really decodes: the wait further down needs the preview to show it.
        clipboard->offeredBytes = png(QSize(1200, 500));
        Clipboard::install(std::move(clipboard));
        auto* page = new PhotoJobPage(Session{.role = QStringLiteral("office"), .cookie = "PHPSESSID=photo-test"});
        scene.navigator.pushDetached(page);
        PhotoJobPageProbe probe(page);
        // Waits for the loaded texts, as the first screenshot would otherwise show the page before
        // its translations.
        QVERIFY(QTest::qWaitFor([] { return AppText::holdsLoadedText(QStringLiteral("photo_job")); }, 5000));
        saveScreenshot(scene.navigator, QStringLiteral("photo_job_empty_1280.png"));
        probe.paste()->click();
        QVERIFY(QTest::qWaitFor([&] { return probe.preview()->hasImage(); }, 5000));
        probe.gemini()->click();
        // Both conditions are needed: the result may be shown while the action is still finishing,
        // and idle alone is also true before a result exists.
        QVERIFY(QTest::qWaitFor([&] { return probe.resultShown() && !probe.busy(); }, 5000));
        QCOMPARE(probe.rows().size(), 3);
        QVERIFY(probe.controlNo()->text().startsWith(QLatin1String("JC")));
        QCoreApplication::processEvents();
        saveScreenshot(scene.navigator, QStringLiteral("photo_job_recognised_1280.png"));
        Clipboard::install(nullptr);
    }
};

TOVRA_TEST(PhotoJobPageTest)
#include "photo_job_page_test.moc"
