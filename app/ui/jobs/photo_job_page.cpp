/*
 * Turns a picture of an order into a new work order: a picked or pasted image is kept in memory
 * and previewed, one of two services reads it, and the reply fills inputs the user corrects before
 * saving the order or printing its label. These actions are coroutines that refuse to start while
 * _busy() is true and stop after a wait when the page is gone. Analysing, saving and printing each
 * hold a flag through a BusyScope, then release it and call _render. A changed flag, picture or
 * result becomes visible only through _render, so it has to follow the change.
 */
#include "ui/jobs/photo_job_page.h"

#include "core/base/busy_scope.h"
#include "core/base/fire_and_forget.h"
#include "core/base/worker.h"
#include "core/jobs/job_label_printing.h"
#include "core/jobs/order_quantity.h"
#include "core/jobs/photo_job_image.h"
#include "core/jobs/photo_job_recognition.h"
#include "core/l10n/app_text.h"
#include "core/platform/bounded_file_read.h"
#include "core/platform/clipboard.h"
#include "core/platform/fitted_image_decode.h"
#include "ui/jobs/job_process_input_row.h"
#include "ui/jobs/new_job_order_fields.h"
#include "ui/jobs/new_job_order_missing_field.h"
#include "ui/jobs/send_new_job_order.h"
#include "ui/navigation/app_navigation.h"
#include "ui/navigation/erp_nav_footer.h"
#include "ui/platform/file_dialogs.h"
#include "ui/toolkit/fitted_image_box.h"
#include "ui/toolkit/icons.h"
#include "ui/toolkit/labeled_text_field.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/snack_bar.h"
#include "ui/toolkit/theme.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace {

// The preview is decoded no larger than this: full width on a wide screen, twice its height
// for high-density screens.
const QSize kPreviewDecodeBounds(1600, 440);

// The label's page size as the print message gives it, in whole millimetres.
QString labelSizeText()
{
    // Rounded to the nearest millimetre for reading only: a width of 49.6 would be shown as 50.
    const JobLabelPdfDebug debug = jobLabelPdfDebug();
    return QString::number(qRound(debug.widthMm)) + QStringLiteral(" × ") + QString::number(qRound(debug.heightMm))
        + QStringLiteral(" mm");
}

} // namespace

const QStringList& PhotoJobPage::textKeys()
{
    // Built once, on the first call. The adjoining literals form one string that is split at
    // single spaces, so a piece followed by another must end in a space, or two keys would run
    // together into one. A key newly used on this page belongs here, since this is the list
    // _loadTexts asks for.
    static const QStringList keys =
        QStringLiteral(
            "photo_job upload_job_image paste_erp_image computer_hint erp_screenshot_hint paste_hint "
            "paste_shortcut_hint upload_first analyze_job analyze_job_mistral analyzing analyzing_mistral "
            "recognition_result recognition_failed recognition_done process_unit no_job_image image_too_large "
            "unsupported_image_type clipboard_no_image clipboard_no_image_hint clipboard_unavailable "
            "clipboard_unavailable_hint prod_job_no control_no drawing_no drawing_no_example quantity quantity_example "
            "process add_process confirm_create_job print_job print_job_header print_job_control_no_label "
            "print_job_failed print_job_need_fields print_job_need_job_no job_no_missing_confirm print_job_pdf_size "
            "print_job_paper_hint print_in_progress material process_example default_vendor delete no_control_no "
            "drawing_no_required "
            "valid_quantity_required check_process job_create_success job_create_failed control_no_already_exists "
            "material_first_process system_connection_failed create_success")
            .split(QLatin1Char(' '))
        + ErpNavFooter::textKeys();
    return keys;
}

PhotoJobPage::PhotoJobPage(const Session& session, QWidget* parent)
    : QWidget(parent)
    , _session(session)
    , _imageFileName(defaultPhotoJobImageName())
{
    setObjectName(QStringLiteral("photoJobPage"));
    // The page itself can take the keyboard focus by Tab or by a click, which keeps the paste
    // shortcut below within reach when no input is focused.
    setFocusPolicy(Qt::StrongFocus);
    // A focused text input takes Ctrl+V for its own text first.
    auto* paste = new QShortcut(QKeySequence::Paste, this);
    // The shortcut works while the focus is on this page or on a widget inside it, so it does not
    // catch a paste meant for another part of the window.
    paste->setContext(Qt::WidgetWithChildrenShortcut);
    connect(paste, &QShortcut::activated, this, [this] { fireAndForget(_pasteFromClipboard()); });

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    AppNavBar* bar = appNavBar(this, QString(), AppNavBarOptions{{}, true, NavStep::standard});
    // The bar is created with an empty title; _render writes the words through this label.
    _title = bar->titleLabel();
    outer->addWidget(bar);

    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    // The four labels pair by position with the four keys in _render. A fifth label without a
    // fifth key would make _render read past the end of its array.
    for (int i = 0; i < 4; ++i) {
        PlainTextLabel* hint = plainTextLabel(column, i == 0 ? 15 : 13, i == 0 ? QFont::Bold : QFont::Normal,
                                              i == 0 ? QColor() : ThemeColor::secondaryText);
        layout->addWidget(hint);
        _hints.append(hint);
    }

    _pasteButton = fullWidthButton(column, QString(), 52, "filled");
    _pasteButton->setObjectName(QStringLiteral("pasteImageButton"));
    _pasteButton->setIcon(toolkitIcon(ToolkitIcon::ContentPaste, Qt::white));
    connect(_pasteButton, &QPushButton::clicked, this, [this] { fireAndForget(_pasteFromClipboard()); });
    layout->addWidget(_pasteButton);
    _uploadButton = fullWidthButton(column, QString(), 48, "outlined");
    _uploadButton->setObjectName(QStringLiteral("uploadImageButton"));
    _uploadButton->setIcon(toolkitIcon(ToolkitIcon::Upload));
    connect(_uploadButton, &QPushButton::clicked, this, [this] { fireAndForget(_pickImageFile()); });
    layout->addWidget(_uploadButton);

    _preview = new FittedImageBox(220, 8, column);
    _preview->setObjectName(QStringLiteral("imagePreview"));
    layout->addWidget(_preview);

    _geminiButton = fullWidthButton(column, QString(), 52, "filled");
    _geminiButton->setObjectName(QStringLiteral("analyzeGeminiButton"));
    // The member pointer tells the shared coroutine which flag to hold, and so which of the two
    // buttons changes its words while the request runs.
    connect(_geminiButton, &QPushButton::clicked, this,
            [this] { fireAndForget(_analyzeWithProvider(geminiPhotoJobService(), &PhotoJobPage::_analyzingGemini)); });
    layout->addWidget(_geminiButton);
    _mistralButton = fullWidthButton(column, QString(), 52, "filled");
    _mistralButton->setObjectName(QStringLiteral("analyzeMistralButton"));
    connect(_mistralButton, &QPushButton::clicked, this, [this] {
        fireAndForget(_analyzeWithProvider(mistralPhotoJobService(), &PhotoJobPage::_analyzingMistral));
    });
    layout->addWidget(_mistralButton);

    _result = new QWidget(column);
    _result->setObjectName(QStringLiteral("recognitionResult"));
    auto* result = new QVBoxLayout(_result);
    result->setContentsMargins(0, 12, 0, 0);
    result->setSpacing(12);
    _resultHeading = plainTextLabel(_result, 18, QFont::Bold);
    result->addWidget(_resultHeading);
    _jobNo = new LabeledTextField(_result);
    _jobNo->setObjectName(QStringLiteral("jobNoField"));
    result->addWidget(_jobNo);
    _fields = new NewJobOrderFields(_result);
    result->addWidget(_fields);
    auto* rows = new QWidget(_result);
    _rowsColumn = new QVBoxLayout(rows);
    _rowsColumn->setContentsMargins(0, 0, 0, 0);
    _rowsColumn->setSpacing(12);
    result->addWidget(rows);
    _addButton = fullWidthButton(_result, QString(), 48, "outlined");
    _addButton->setObjectName(QStringLiteral("addProcessButton"));
    // A row added by hand has no code, and that is how _processesForSave knows to send its typed
    // name.
    connect(_addButton, &QPushButton::clicked, this, [this] { _addRow({}, {}, {}, {}); });
    result->addWidget(_addButton);
    _createButton = fullWidthButton(_result, QString(), 52, "filled");
    _createButton->setObjectName(QStringLiteral("createJobButton"));
    connect(_createButton, &QPushButton::clicked, this, [this] { fireAndForget(_saveJob()); });
    result->addWidget(_createButton);
    _printButton = fullWidthButton(_result, QString(), 52, "outlined");
    _printButton->setObjectName(QStringLiteral("printJobButton"));
    connect(_printButton, &QPushButton::clicked, this, [this] { fireAndForget(_printJob()); });
    result->addWidget(_printButton);
    _paperHint = plainTextLabel(_result, 12, QFont::Normal, ThemeColor::secondaryText);
    result->addWidget(_paperHint);
    layout->addWidget(_result);

    layout->addWidget(new ErpNavFooter(NavStep::standard, column));
    layout->addStretch(1);
    outer->addWidget(scrollingPageBody(this, column, QMargins(16, 16, 16, 16)), 1);

    // Comes after the last widget is built, because _render writes to them without testing for
    // null. It draws the page with the texts at hand; _loadTexts draws it again once its own have
    // arrived.
    _render();
    fireAndForget(_loadTexts());
}

// The focus is taken only when no widget inside the page holds it, so showing the page again does
// not pull the cursor out of an input.
void PhotoJobPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Ctrl+V works at once, without a click into the screen first.
    if (!focusWidget()) {
        setFocus();
    }
}

// The page may be closed while the texts load, hence the guarded pointer: after the wait, no
// member may be touched before it has been tested.
QCoro::Task<void> PhotoJobPage::_loadTexts()
{
    QPointer<PhotoJobPage> self(this);
    co_await AppText::load(_session.language, textKeys());
    if (!self) {
        co_return;
    }
    _render();
}

// True while any of the four flags is set, so one running action blocks the others. The flags stay
// separate because each analyse button picks its words by its own.
bool PhotoJobPage::_busy() const
{
    return _analyzingGemini || _analyzingMistral || _saving || _printing;
}

void PhotoJobPage::_setImageBytes(QByteArray bytes, QString fileName)
{
    // A picture of exactly the limit passes. A larger one is refused before anything is changed,
    // so the earlier picture and its result stay as they were.
    if (bytes.size() > kMaxPhotoJobImageBytes) {
        _showMessage([] { return appText("image_too_large"); });
        return;
    }
    _imageBytes = std::move(bytes);
    _imageFileName = std::move(fileName);
    // The old result belongs to the old picture and is hidden with it. Its inputs and rows keep
    // their contents until the next successful recognition overwrites them.
    _resultShown = false;
    _preview->clearImage();
    _render();
    // The coroutine takes its own copy of the bytes, so replacing the picture during the decoding
    // does not disturb it. The number is raised first and passed along as the mark of this
    // picture.
    fireAndForget(_decodePreview(*_imageBytes, ++_imageGeneration));
}

// Decodes off to the side and shows the preview only if its picture is still the current one. With
// one picture decoding as generation 4, choosing another makes the counter 5; when the first
// finishes, 4 no longer matches and its image is dropped, whichever decoding ends first.
QCoro::Task<void> PhotoJobPage::_decodePreview(QByteArray bytes, int generation)
{
    QPointer<PhotoJobPage> self(this);
    const QImage preview = co_await onWorker(&decodeImageFitted, std::move(bytes), kPreviewDecodeBounds);
    // A newer picture, or none, has taken this one's place meanwhile.
    if (!self || generation != _imageGeneration || !_imageBytes) {
        co_return;
    }
    _preview->setImage(preview);
}

QCoro::Task<void> PhotoJobPage::_pickImageFile()
{
    // Tested before the dialog opens, so no file can be chosen while an action runs.
    if (_busy()) {
        co_return;
    }
    QPointer<PhotoJobPage> self(this);
    try {
        const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        const QStringList extensions{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                     QStringLiteral("webp")};
        const std::optional<QString> path = co_await FileDialogs::instance().openFile(
            appText("upload_job_image"), QStringLiteral("Images"), extensions, pictures);
        // A closed page and a cancelled dialog end alike, without a message and with the earlier
        // picture kept.
        if (!self || !path) {
            co_return;
        }
        // Measured before it is read: a file over the limit is never loaded.
        std::optional<QByteArray> bytes = co_await onWorker(&readFileUpTo, *path, qint64(kMaxPhotoJobImageBytes));
        if (!self) {
            co_return;
        }
        // An empty result is worded as a file over the limit; a failure that arrives as an
        // exception gets the words in the handler below.
        if (!bytes) {
            _showMessage([] { return appText("image_too_large"); });
            co_return;
        }
        const QString name = QFileInfo(*path).fileName();
        // The name is trimmed only for the test: a blank one gives way to the default, any other
        // is kept exactly as the file has it.
        _setImageBytes(std::move(*bytes), name.trimmed().isEmpty() ? defaultPhotoJobImageName() : name);
    } catch (const std::exception&) {
        if (self) {
            _showMessage([] { return appText("system_connection_failed"); });
        }
    }
}

QCoro::Task<void> PhotoJobPage::_pasteFromClipboard()
{
    // Needed although the paste button is disabled while busy: the shortcut gets here too, and
    // _render does not switch that off.
    if (_busy()) {
        co_return;
    }
    QPointer<PhotoJobPage> self(this);
    std::optional<QByteArray> bytes;
    try {
        // The two ways to fail get different words: an exception means the clipboard could not be
        // read, while a missing or empty result means it holds no picture.
        bytes = co_await Clipboard::instance().imageBytes();
    } catch (const std::exception&) {
        if (self) {
            _showMessage([] {
                return appText("clipboard_unavailable") + QLatin1Char('\n') + appText("clipboard_unavailable_hint");
            });
        }
        co_return;
    }
    if (!self) {
        co_return;
    }
    if (!bytes || bytes->isEmpty()) {
        _showMessage(
            [] { return appText("clipboard_no_image") + QLatin1Char('\n') + appText("clipboard_no_image_hint"); });
        co_return;
    }
    // The name is worked out from the bytes, so this has to come before they are moved away.
    const QString name = filenameForImageBytes(*bytes);
    _setImageBytes(std::move(*bytes), name);
}

// Serves both analyse buttons; `busyFlag` names the member to hold during the request. The service
// is taken by reference and must stay alive until the reply is in. A refusal or an exception
// leaves the inputs and rows as they were, and only a successful reply replaces them.
QCoro::Task<void> PhotoJobPage::_analyzeWithProvider(const PhotoJobService& service, bool PhotoJobPage::*busyFlag)
{
    if (_busy()) {
        co_return;
    }
    if (!_imageBytes) {
        _showMessage([] { return appText("upload_first"); });
        co_return;
    }
    BusyScope analyzing(this, this->*busyFlag);
    _render();
    QPointer<PhotoJobPage> self(this);
    // Put before refusals and failures, so the user sees which of the two services gave up.
    const QString prefix = service.label + QStringLiteral("：");
    try {
        const PhotoJobRecognitionReply reply =
            co_await recognisePhotoJob(service, *_imageBytes, _imageFileName, _session.cookie);
        if (!self) {
            co_return;
        }
        if (!reply.success) {
            _showMessage([prefix, refusal = reply.refusal] { return prefix + refusal; });
        } else {
            const PhotoJobRecognition& recognition = reply.recognition;
            // The four inputs are overwritten even where the reply is empty, so no value from an
            // earlier picture is left beside the new ones.
            _jobNo->setText(recognition.fields.jobNo);
            _fields->controlNo()->setText(recognition.fields.controlNo);
            _fields->drawingNo()->setText(recognition.drawingNo);
            _fields->quantity()->setText(recognition.quantity);
            // Without this a second analysis would add its rows below those of the first.
            _clearRows();
            for (const PhotoJobRecognisedProcess& process : recognition.processes) {
                _addRow(process.shownName, process.processName, process.code, process.defaultVendor);
            }
            // Leaves one blank row to type into when no process was recognised. It sends nothing
            // while its name is empty.
            if (_rows.empty()) {
                _addRow({}, {}, {}, {});
            }
            _resultShown = true;
            // Counted from the reply and not from the rows: with no process recognised one blank
            // row is shown, yet the message says 0. Both values are copied into the words because
            // the reply ends with this block.
            const auto count = recognition.processes.size();
            const bool jobNoMissing = recognition.fields.jobNo.trimmed().isEmpty();
            _showMessage([count, jobNoMissing] {
                QString done = appText("recognition_done") + QLatin1Char(' ') + QString::number(count)
                    + QLatin1Char(' ') + appText("process_unit");
                if (jobNoMissing) {
                    done += QStringLiteral("；") + appText("job_no_missing_confirm");
                }
                return done;
            });
        }
    } catch (const std::exception&) {
        if (!self) {
            co_return;
        }
        _showMessage([prefix] { return prefix + appText("recognition_failed"); });
    }
    // Both ways here have tested the page since the wait. The flag has to go before _render, which
    // reads it to enable the buttons again.
    analyzing.release();
    _render();
}

// `name` is what the input shows and the user may edit; `recognisedName` and `code` are kept
// beside it for sending. The row is labelled with its code, or with the general word for a process
// when it has none.
void PhotoJobPage::_addRow(const QString& name, const QString& recognisedName, const QString& code,
                           const QString& vendor)
{
    auto* inputs = new JobProcessInputRow(JobProcessInputRow::Vendor::shown, _rowsColumn->parentWidget());
    inputs->nameField()->setText(name);
    inputs->vendorField()->setText(vendor);
    inputs->refreshTexts(code.isEmpty() ? appText("process") : code);
    connect(inputs, &JobProcessInputRow::removeRequested, this, [this, inputs] { _removeRow(inputs); });
    _rowsColumn->addWidget(inputs);
    _rows.push_back(ProcessRow{inputs, recognisedName, code});
}

// Finds the row by its widget, since positions shift as rows are removed. The widget lives on for
// a moment after its entry is erased, so a repeated signal from it finds no entry and is ignored.
void PhotoJobPage::_removeRow(JobProcessInputRow* inputs)
{
    const auto found =
        std::find_if(_rows.begin(), _rows.end(), [inputs](const ProcessRow& row) { return row.inputs == inputs; });
    if (found == _rows.end()) {
        return;
    }
    _rows.erase(found);
    // Deleted later: the row's own button is sending the signal that got here.
    inputs->hide();
    inputs->deleteLater();
}

// The widgets are deleted only when control is back in the event loop; hiding them at once keeps
// the old rows from showing among new ones added straight after.
void PhotoJobPage::_clearRows()
{
    for (const ProcessRow& row : _rows) {
        row.inputs->hide();
        row.inputs->deleteLater();
    }
    _rows.clear();
}

// Collects what the rows send, in the order they are shown. For a row read as name A with code B
// and then renamed C, A and B are sent, together with whatever its vendor input holds now.
std::vector<NewJobProcess> PhotoJobPage::_processesForSave() const
{
    std::vector<NewJobProcess> processes;
    for (const ProcessRow& row : _rows) {
        const QString name = row.inputs->nameField()->text().trimmed();
        // The shown name still decides whether a row counts: emptying it leaves out a recognised
        // step as well.
        if (name.isEmpty()) {
            continue;
        }
        const QString vendor = row.inputs->vendorField()->text().trimmed();
        // A recognised step goes as it was read; editing its name changes nothing sent.
        processes.push_back(row.code.isEmpty() ? NewJobProcess{name, QString(), vendor}
                                               : NewJobProcess{row.recognisedName, row.code, vendor});
    }
    return processes;
}

// Checks the form, sends the order and empties the page if it was created. The values are read
// before the first wait, so what goes out is the form as it stood at the click.
QCoro::Task<void> PhotoJobPage::_saveJob()
{
    if (_busy()) {
        co_return;
    }
    NewJobOrder order{_fields->controlNo()->text().trimmed(), _fields->drawingNo()->text().trimmed(),
                      orderQuantityFromText(_fields->quantity()->text()), _processesForSave()};
    // The processes are a variant; std::get cannot fail here because the order was just filled
    // with this very vector type.
    const auto processCount = std::get<std::vector<NewJobProcess>>(order.processes).size();
    // The fields are checked before the processes, so a form lacking both a drawing number and a
    // process gets the words for the drawing number.
    if (const std::optional<SnackBar::Words> missing = missingNewJobOrderField(order, "no_control_no")) {
        _showMessage(*missing);
        co_return;
    }
    if (processCount == 0) {
        _showMessage([] { return appText("check_process"); });
        co_return;
    }
    BusyScope saving(this, _saving);
    _render();
    // An order that exists after a lost answer clears the form as after a success; otherwise
    // everything stays as recognised and corrected.
    const auto showMessage = [this](SnackBar::Words message) { _showMessage(std::move(message)); };
    QCoro::Task<std::optional<bool>> sending = sendNewJobOrder(this, std::move(order), _session, showMessage);
    const std::optional<bool> created = co_await std::move(sending);
    // With no result the run ends without touching the page again; false goes on below and keeps
    // the form for another try.
    if (!created) {
        co_return;
    }
    if (*created) {
        // Done before the render below, which then shows the emptied form and the enabled buttons
        // together.
        _resetForNextJob();
    }
    saving.release();
    _render();
}

// Brings the page back to its state without a picture. It does not render, so the caller must do
// that for the result area to disappear.
void PhotoJobPage::_resetForNextJob()
{
    _clearRows();
    for (LabeledTextField* field : {_jobNo, _fields->controlNo(), _fields->drawingNo(), _fields->quantity()}) {
        field->setText(QString());
    }
    _imageBytes.reset();
    // Makes a preview still being decoded stale, so it cannot appear on the emptied page.
    ++_imageGeneration;
    _preview->clearImage();
    _imageFileName = defaultPhotoJobImageName();
    _resultShown = false;
}

// Prints from the inputs as they stand and does not ask whether the order was saved. The job
// number, which saving does not need, is checked first and has its own words; the other three
// values share one message.
QCoro::Task<void> PhotoJobPage::_printJob()
{
    if (_busy()) {
        co_return;
    }
    const QString jobNo = _jobNo->text().trimmed();
    const QString controlNo = _fields->controlNo()->text().trimmed();
    const QString drawingNo = _fields->drawingNo()->text().trimmed();
    const long long quantity = orderQuantityFromText(_fields->quantity()->text());
    if (jobNo.isEmpty()) {
        _showMessage([] { return appText("print_job_need_job_no"); });
        co_return;
    }
    if (controlNo.isEmpty() || drawingNo.isEmpty() || quantity <= 0) {
        _showMessage([] { return appText("print_job_need_fields"); });
        co_return;
    }
    BusyScope printing(this, _printing);
    _render();
    // Shown before the printing starts, so the user can compare the label size with the paper.
    _showMessage([] { return appText("print_job_pdf_size") + QLatin1Char(' ') + labelSizeText(); });
    QPointer<PhotoJobPage> self(this);
    try {
        co_await printJobLabel(controlNo, drawingNo, jobNo, quantity);
    } catch (const std::exception&) {
        if (!self) {
            co_return;
        }
        // There is no return after the message: a failed print goes on to the lines below, which
        // enable the buttons again.
        _showMessage([] { return appText("print_job_failed"); });
    }
    // Tested once more for the way without an exception, where nothing has checked the page since
    // the wait.
    if (!self) {
        co_return;
    }
    printing.release();
    _render();
}

void PhotoJobPage::_showMessage(SnackBar::Words message)
{
    SnackBar::show(this, std::move(message));
}

// Brings the widgets in line with the members and the loaded texts. It can be called at any time
// after the constructor has built them, and it waits for nothing.
void PhotoJobPage::_render()
{
    _title->setText(appText("photo_job"));
    const char* hintKeys[] = {"computer_hint", "erp_screenshot_hint", "paste_hint", "paste_shortcut_hint"};
    for (int i = 0; i < _hints.size(); ++i) {
        _hints[i]->setText(appText(hintKeys[i]));
    }
    const bool busy = _busy();
    _pasteButton->setText(shownText(appText("paste_erp_image")));
    _uploadButton->setText(shownText(appText("upload_job_image")));
    // The placeholder goes as soon as there are bytes, so a picture still being decoded does not
    // leave a request to upload one on the screen.
    _preview->setPlaceholder(_imageBytes ? QString() : appText("upload_first"));
    _geminiButton->setText(shownText(appText(_analyzingGemini ? "analyzing" : "analyze_job")));
    _mistralButton->setText(shownText(appText(_analyzingMistral ? "analyzing_mistral" : "analyze_job_mistral")));
    for (QPushButton* button :
         {_pasteButton, _uploadButton, _geminiButton, _mistralButton, _createButton, _printButton}) {
        button->setEnabled(!busy);
    }

    // One flag shows or hides the inputs, the rows and the create and print buttons together, as
    // they share this parent.
    _result->setVisible(_resultShown);
    _resultHeading->setText(appText("recognition_result"));
    _jobNo->setLabel(appText("prod_job_no"));
    _fields->refreshTexts();
    for (const ProcessRow& row : _rows) {
        // Follows the same rule as _addRow, so a row with a code keeps it as its label when the
        // texts are loaded again.
        row.inputs->refreshTexts(row.code.isEmpty() ? appText("process") : row.code);
    }
    _addButton->setText(shownText(QStringLiteral("＋ ") + appText("add_process")));
    _createButton->setText(shownText(appText("confirm_create_job")));
    _printButton->setText(shownText(appText("print_job")));
    _paperHint->setText(appText("print_job_paper_hint"));
    // The constructor keeps no pointer to the footer, so it is looked up by type among the page's
    // descendants.
    for (auto* footer : findChildren<ModuleNavigationFooter*>()) {
        footer->refreshTexts();
    }
}
