/*
 * Shows one fault record and runs the writes on it as coroutines on the page. _load fetches the
 * record and its thumbnails, _applyRecord stores a record and fills the text fields, and _render
 * redraws the rest from _record, _thumbs, _message, _loading and _busy. Writes check _busy before
 * they start and hold it until their answer is handled; those that need a question check it again
 * afterwards. The page can be destroyed during a wait, so coroutines hold a QPointer to it and
 * test that before they touch members again.
 */
#include "ui/machine_fault/machine_fault_detail_page.h"

#include "core/auth/machine_fault_rights.h"
#include "core/base/busy_scope.h"
#include "core/base/fire_and_forget.h"
#include "core/base/taipei_time.h"
#include "core/base/worker.h"
#include "core/l10n/app_text.h"
#include "core/l10n/labelled_text.h"
#include "core/machine_fault/machine_fault_view_values.h"
#include "core/machines/machine_catalog.h"
#include "core/net/transport_failure_keys.h"
#include "core/production/production_reminder_refresh.h"
#include "ui/machine_fault/machine_fault_confirm.h"
#include "ui/machine_fault/machine_fault_photo_pick.h"
#include "ui/module_home/failed_write.h"
#include "ui/navigation/app_navigation.h"
#include "ui/platform/workbook_save.h"
#include "ui/toolkit/dialogs.h"
#include "ui/toolkit/icons.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/photo_slot.h"
#include "ui/toolkit/photo_zoom_dialog.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/snack_bar.h"
#include "ui/toolkit/theme.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// These values are compared with a photo's photoType and sent with an upload; they also choose
// each photo row's heading and object name.
const QString kError = QStringLiteral("error");
const QString kRepair = QStringLiteral("repair");
const QSize kThumbnailFrame(240, PhotoSlot::kFrameHeight);

QPlainTextEdit* textField(QWidget* parent, const char* name)
{
    auto* field = new QPlainTextEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    const int line = field->fontMetrics().lineSpacing();
    // Four text lines plus 16 pixels for the frame and margins: with a line spacing of 18 the
    // field is 18 * 4 + 16 = 88 pixels high. Longer text scrolls.
    field->setFixedHeight(line * 4 + 16);
    return field;
}

} // namespace

MachineFaultDetailPage::MachineFaultDetailPage(const Session& session, long long faultId, QWidget* parent)
    : QWidget(parent)
    , _session(session)
    , _faultId(faultId)
    , _api(session.cookie, session.language)
    , _frame(this, {.messageLines = 6})
{
    setObjectName(QStringLiteral("machineFaultDetailPage"));
    // Everything that needs a record sits in this one widget, so _render can hide it all with a
    // single call while there is none.
    _recordPart = new QWidget(_frame.column());
    auto* part = new QVBoxLayout(_recordPart);
    part->setContentsMargins(0, 0, 0, 0);
    part->setSpacing(10);
    _facts = new QVBoxLayout;
    _facts->setSpacing(4);
    part->addLayout(_facts);
    _exportButton = fullWidthButton(_recordPart, QString(), 44, "outlined");
    _exportButton->setObjectName(QStringLiteral("exportButton"));
    // A slot cannot await, so each button hands its coroutine to fireAndForget. The handlers test
    // rights and _busy themselves rather than rely on the button's state.
    connect(_exportButton, &QPushButton::clicked, this, [this] { fireAndForget(_exportExcel()); });
    part->addWidget(_exportButton);
    _photosHeading = plainTextLabel(_recordPart, 16, QFont::Bold);
    part->addWidget(_photosHeading);
    _faultPhotos = new QVBoxLayout;
    part->addLayout(_faultPhotos);
    _reasonLabel = plainTextLabel(_recordPart, 14, QFont::Bold);
    part->addWidget(_reasonLabel);
    _reason = textField(_recordPart, "faultReasonField");
    part->addWidget(_reason);
    _partsLabel = plainTextLabel(_recordPart, 14, QFont::Bold);
    part->addWidget(_partsLabel);
    _parts = textField(_recordPart, "replacedPartsField");
    part->addWidget(_parts);
    _methodLabel = plainTextLabel(_recordPart, 14, QFont::Bold);
    part->addWidget(_methodLabel);
    _method = textField(_recordPart, "repairMethodField");
    part->addWidget(_method);
    _repairPhotos = new QVBoxLayout;
    part->addLayout(_repairPhotos);
    _saveButton = fullWidthButton(_recordPart, QString(), 44, "filled");
    _saveButton->setObjectName(QStringLiteral("saveButton"));
    connect(_saveButton, &QPushButton::clicked, this, [this] { fireAndForget(_maintain(Maintenance::save)); });
    part->addWidget(_saveButton);
    _completeButton = fullWidthButton(_recordPart, QString(), 44, "outlined");
    _completeButton->setObjectName(QStringLiteral("completeButton"));
    connect(_completeButton, &QPushButton::clicked, this, [this] { fireAndForget(_maintain(Maintenance::complete)); });
    part->addWidget(_completeButton);
    _clearButton = fullWidthButton(_recordPart, QString(), 44, "filled");
    _clearButton->setObjectName(QStringLiteral("clearButton"));
    _clearButton->setProperty("destructive", true);
    connect(_clearButton, &QPushButton::clicked, this, [this] { fireAndForget(_clearFault()); });
    part->addWidget(_clearButton);
    _deleteButton = fullWidthButton(_recordPart, QString(), 44, "outlined");
    _deleteButton->setObjectName(QStringLiteral("deleteRecordButton"));
    _deleteButton->setProperty("destructive", true);
    _deleteButton->setIcon(toolkitIcon(ToolkitIcon::Clear, ThemeColor::error));
    connect(_deleteButton, &QPushButton::clicked, this, [this] { fireAndForget(_deleteRecord()); });
    part->addWidget(_deleteButton);
    _frame.columnLayout()->addWidget(_recordPart);
    _frame.finishColumn();

    // _record is still empty here, so this draws just the frame in its loading state; the record
    // part stays hidden until _load has filled it.
    _render();
    fireAndForget(_load());
}

bool MachineFaultDetailPage::_mayManage() const
{
    return canManageMachineFault(_session);
}

MachineFaultTexts MachineFaultDetailPage::_texts() const
{
    return {_reason->toPlainText(), _parts->toPlainText(), _method->toPlainText()};
}

// Overwrites whatever is typed in the three fields. A caller that must keep the typed texts has to
// read them with _texts() first and put them back, as _rereadRecord does.
void MachineFaultDetailPage::_applyRecord(const MachineFaultRecord& record)
{
    _record = record;
    _reason->setPlainText(record.faultReason);
    _parts->setPlainText(record.replacedParts);
    _method->setPlainText(record.repairMethod);
}

// Runs once from the constructor and again after a fault was cleared. It catches a failed read
// itself and shows it as the message; a record that was shown before then stays.
QCoro::Task<void> MachineFaultDetailPage::_load()
{
    QPointer<MachineFaultDetailPage> self(this);
    // The translations come first, because _render and the error texts below look up their words
    // with appText.
    co_await AppText::load(_session.language, machineFaultScreenTextKeys());
    if (!self) {
        co_return;
    }
    // Already true on the first run, but a run after a clear has to set it again.
    _loading = true;
    _message.clear();
    _render();
    try {
        const MachineFaultRecord record = co_await _api.detail(_faultId);
        if (!self) {
            co_return;
        }
        _applyRecord(record);
        // Awaited while _loading is still true, so _cachePhoto does not redraw for each photo; the
        // single _render at the end shows them together.
        co_await _prefetchThumbs(record);
    } catch (const std::exception& error) {
        if (self) {
            _message = machineFaultErrorText(error);
        }
    }
    if (!self) {
        co_return;
    }
    _loading = false;
    _render();
}

// Takes the record by value: the loop refers into its photo list across waits, during which
// _record may be replaced or the page destroyed. Photos are fetched one after another, and those
// already in _photoCache are skipped.
QCoro::Task<void> MachineFaultDetailPage::_prefetchThumbs(MachineFaultRecord record)
{
    QPointer<MachineFaultDetailPage> self(this);
    for (const MachineFaultPhoto& photo : record.photos) {
        if (!self) {
            co_return;
        }
        if (_photoCache.contains(photo.id)) {
            continue;
        }
        try {
            QByteArray bytes = co_await _api.photoBytes(photo.id);
            if (!self) {
                co_return;
            }
            // The page may be gone after this wait too; the check at the head of the loop catches
            // that before the next photo.
            co_await _cachePhoto(photo.id, std::move(bytes));
        } catch (const std::exception&) {
            // The slot keeps its progress ring until a later fetch succeeds.
        }
    }
}

// Keeps the full bytes for zooming and for the workbook, and scales the thumbnail on a worker so
// that decoding does not block the interface.
QCoro::Task<void> MachineFaultDetailPage::_cachePhoto(long long photoId, QByteArray bytes)
{
    QPointer<MachineFaultDetailPage> self(this);
    _photoCache.insert(photoId, bytes);
    QImage thumbnail = co_await onWorker(&photoThumbnail, bytes, kThumbnailFrame);
    // _sendPhotoDeletion may have removed the photo while the worker ran; without the second test
    // a thumbnail would be stored for a photo that no longer exists.
    if (self && _photoCache.contains(photoId)) {
        // A null image is stored as well: its presence tells _photoRow that the bytes could not be
        // decoded, while a missing entry means still waiting.
        _thumbs.insert(photoId, std::move(thumbnail));
        if (!_loading) {
            _render();
        }
    }
}

// Picks a photo, uploads it, then reads the record again so that the page shows the server's list.
// If that second read fails, the record from the upload's answer is shown instead, with a message
// that says so.
QCoro::Task<void> MachineFaultDetailPage::_pickAndUpload(QString photoType)
{
    QPointer<MachineFaultDetailPage> self(this);
    MachineFaultPhotoPick pick = co_await pickMachineFaultPhoto(_busy, _mayManage(), _record, photoType);
    if (!self) {
        co_return;
    }
    // Another write may have started while the picker was open, so _busy is tested again. A pick
    // with neither photo nor message ends without any change on the page.
    if (!pick.photo || _busy) {
        if (pick.message) {
            _message = *pick.message;
            _render();
        }
        co_return;
    }
    BusyScope busy(this, _busy);
    _message = pick.message.value_or(QString());
    _render();
    const MachineFaultPickedPhoto photo = std::move(*pick.photo);
    MachineFaultRecord uploaded;
    // Carries the error out of the catch block, because C++ does not allow co_await inside a
    // handler and an unknown outcome needs another read.
    std::optional<FailedWrite> failure;
    try {
        uploaded = co_await _api.uploadPhoto(photo.bytes, photo.mime, _faultId, photo.safeUploadName, photo.displayName,
                                             photoType);
    } catch (const std::exception& error) {
        failure = failedWrite<MachineFaultApiException>(error, "machine_fault_save_failed");
        // The cast gives null for any other exception type, and the failure then keeps the words
        // failedWrite chose.
        const auto* lost = dynamic_cast<const MachineFaultApiException*>(&error);
        if (lost && lost->messageKey == TransportFailureKey::machineFaultPhotoTimeout) {
            // The time-out's text asks to upload again, yet the photo may be stored: the record
            // read again shows whether it is.
            failure->words = [] { return appText("nas_connection_failed"); };
        }
    }
    if (failure) {
        if (self && failure->outcomeUnknown) {
            // The photo may be stored though its answer was lost.
            co_await _rereadRecord();
        }
        if (self) {
            // Released before _render, which reads _busy: the other way round the buttons would be
            // drawn disabled and stay so until the next redraw.
            busy.release();
            _message = failure->text();
            _render();
        }
        co_return;
    }
    if (!self) {
        co_return;
    }
    bool reloaded = false;
    MachineFaultRecord shown = uploaded;
    try {
        MachineFaultRecord fresh = co_await _api.detail(_faultId);
        if (!self) {
            co_return;
        }
        // _prefetchThumbs swallows failed photo fetches, so a missing thumbnail does not count as
        // a failed reload. Only locals are touched up to the end of the try block, so the page is
        // tested after it.
        co_await _prefetchThumbs(fresh);
        // A fresh record without a single photo, straight after an upload, is not shown; the
        // upload's own answer is kept.
        if (!fresh.photos.empty()) {
            shown = std::move(fresh);
        }
        reloaded = true;
    } catch (const std::exception&) {
        reloaded = false;
    }
    if (!self) {
        co_return;
    }
    if (!reloaded) {
        // The reload failed before its thumbnails were fetched, so those of the upload's answer
        // are fetched here.
        co_await _prefetchThumbs(uploaded);
        if (!self) {
            co_return;
        }
    }
    _applyRecord(shown);
    busy.release();
    _message = appText(reloaded ? "machine_fault_photo_upload_success" : "machine_fault_photo_uploaded_refresh_failed");
    _render();
}

QCoro::Task<void> MachineFaultDetailPage::_runBusy(Step step)
{
    QPointer<MachineFaultDetailPage> self(this);
    BusyScope busy(this, _busy);
    _render();
    // Set in the handler and acted on after it, since co_await is not allowed inside a catch
    // block.
    bool reread = false;
    try {
        if (co_await step()) {
            // The step closed the page: busy is kept and nothing is redrawn, so no button becomes
            // usable again on the way out.
            busy.keep();
            co_return;
        }
    } catch (const std::exception& error) {
        if (self) {
            _message = machineFaultErrorText(error);
            reread = failedWrite<MachineFaultApiException>(error, "nas_connection_failed").outcomeUnknown;
        }
    }
    if (self && reread) {
        // Still busy during this read, so no other write can start until the server's state is
        // known. The error message set above is left alone and shows in the final _render.
        co_await _rereadRecord();
    }
    if (self) {
        busy.release();
        _render();
    }
}

QCoro::Task<void> MachineFaultDetailPage::_rereadRecord()
{
    QPointer<MachineFaultDetailPage> self(this);
    try {
        const MachineFaultRecord record = co_await _api.detail(_faultId);
        if (!self) {
            co_return;
        }
        // The typed maintenance texts stay for another try; the record's state is the server's.
        const MachineFaultTexts typed = _texts();
        _applyRecord(record);
        _reason->setPlainText(typed.faultReason);
        _parts->setPlainText(typed.replacedParts);
        _method->setPlainText(typed.repairMethod);
        co_await _prefetchThumbs(record);
    } catch (const std::exception&) {
        // What was shown stays, under the failure's message.
    }
}

// Both functions are taken by value, so they live in this coroutine while the dialog is open,
// after the caller's own copies may be gone.
QCoro::Task<void> MachineFaultDetailPage::_runBusyOnceConfirmed(Step question, Step step)
{
    QPointer<MachineFaultDetailPage> self(this);
    const bool confirmed = co_await question();
    // Another write may have started while the question was open.
    if (confirmed && self && !_busy) {
        co_await _runBusy(step);
    }
}

QCoro::Task<void> MachineFaultDetailPage::_deletePhoto(long long photoId)
{
    if (!_mayManage() || _busy) {
        co_return;
    }
    const Step question = [this] {
        return showConfirmDialog(this, {}, appText("delete_photo_confirm"), appText("dialog_cancel"),
                                 appText("delete_photo"), ConfirmStyle::destructive);
    };
    // The lambda only creates the member coroutine's task, which receives its own copy of photoId,
    // so nothing depends on the lambda's captures once the call has returned.
    const Step step = [this, photoId] { return _sendPhotoDeletion(photoId); };
    co_await _runBusyOnceConfirmed(question, step);
}

QCoro::Task<bool> MachineFaultDetailPage::_sendPhotoDeletion(long long photoId)
{
    QPointer<MachineFaultDetailPage> self(this);
    const MachineFaultRecord record = co_await _api.deletePhoto(photoId);
    if (self) {
        // Both entries go together: the bytes so that they are not zoomed or exported again, the
        // thumbnail so that a worker's late result finds no cached photo and is dropped.
        _photoCache.remove(photoId);
        _thumbs.remove(photoId);
        _applyRecord(record);
    }
    co_return false;
}

QCoro::Task<void> MachineFaultDetailPage::_deleteRecord()
{
    if (!_mayManage() || !_record || _busy) {
        co_return;
    }
    const Step question = [this] { return confirmMachineFaultRecordDelete(this); };
    const Step step = [this] { return _sendRecordDeletion(); };
    co_await _runBusyOnceConfirmed(question, step);
}

QCoro::Task<bool> MachineFaultDetailPage::_sendRecordDeletion()
{
    QPointer<MachineFaultDetailPage> self(this);
    // _record is set or replaced but never emptied, so the test in _deleteRecord still holds after
    // the dialog. An exception here goes to _runBusy, which shows it and leaves the page open.
    co_await _api.deleteRecord(_record->id);
    if (!self) {
        co_return false;
    }
    // The screen is leaving; nothing more is taken.
    popPage(this, true);
    co_return true;
}

// Saving and completing ask no question and go straight to _runBusy.
QCoro::Task<void> MachineFaultDetailPage::_maintain(Maintenance maintenance)
{
    if (!_mayManage() || !_record || _busy) {
        co_return;
    }
    const Step step = [this, maintenance] { return _writeMaintenance(maintenance); };
    co_await _runBusy(step);
}

// Handles its own errors instead of letting _runBusy put them in the message line, and returns
// false on every path because the page stays open.
QCoro::Task<bool> MachineFaultDetailPage::_writeMaintenance(Maintenance maintenance)
{
    QPointer<MachineFaultDetailPage> self(this);
    // Read before the first wait, while the fields certainly exist; the rest of the write uses
    // this copy.
    const MachineFaultTexts texts = _texts();
    // A completion goes on to the end when the screen has gone meanwhile: it runs on copies.
    const MachineFaultApi api = _api;
    const long long faultId = _faultId;
    // The buttons stand at the foot of a long page: their outcome shows in the snack bar, where
    // the user is, not in the message line at the top.
    FailedWrite failure;
    try {
        // The texts are stored first in both cases. When completing, a failure of the second call
        // therefore leaves the texts saved and the maintenance not confirmed as complete.
        MachineFaultRecord record =
            co_await api.updateMaintenance(faultId, texts.faultReason, texts.repairMethod, texts.replacedParts);
        if (maintenance == Maintenance::complete) {
            record = co_await api.completeMaintenance(faultId);
            // The production side re-reads run and fault state, whether this screen is still shown or not.
            ProductionReminderRefresh::notify();
        }
        if (self) {
            _applyRecord(record);
            if (maintenance == Maintenance::save) {
                SnackBar::show(this, [] { return appText("save"); });
            }
        }
        co_return false;
    } catch (const std::exception& error) {
        failure = failedWrite<MachineFaultApiException>(error, "nas_connection_failed");
    }
    if (!self) {
        co_return false;
    }
    SnackBar::show(this, failure.words);
    if (failure.outcomeUnknown) {
        // It may have been saved though its answer was lost: the record shows what the server holds.
        co_await _rereadRecord();
    }
    co_return false;
}

QCoro::Task<void> MachineFaultDetailPage::_clearFault()
{
    // _record is tested first because isActive() is called on it further along the condition.
    // Clearing has its own right, apart from _mayManage, and applies only to an active fault.
    if (!_record || !canClearMachineFault(_session) || !_record->isActive() || _busy) {
        co_return;
    }
    const Step question = [this] { return confirmMachineFaultClear(this); };
    const Step step = [this] { return _sendClear(); };
    co_await _runBusyOnceConfirmed(question, step);
}

QCoro::Task<bool> MachineFaultDetailPage::_sendClear()
{
    QPointer<MachineFaultDetailPage> self(this);
    // The fault is cleared by machine code, not by record id.
    co_await _api.clear(_record->machineCode);
    if (self) {
        // The answer to the clear is not used; the whole record is read again for its new state
        // and times. _runBusy still holds busy meanwhile, and _load reports a failed read by
        // itself.
        co_await _load();
    }
    co_return false;
}

// Prepares the photos of one type for the workbook. A photo that cannot be fetched or converted
// only adds its name to the first list, so one bad photo does not stop the export.
QCoro::Task<MachineFaultDetailPage::PreparedPhotos>
MachineFaultDetailPage::_prepareHandbookPhotos(MachineFaultRecord record, QString photoType)
{
    QPointer<MachineFaultDetailPage> self(this);
    PreparedPhotos prepared;
    for (const MachineFaultPhoto& photo : machineFaultHandbookPhotos(record, photoType)) {
        const QString name = machineFaultPhotoName(photo);
        try {
            // value() gives an empty array for an unknown id, so contains() decides whether a
            // fetch is needed, not the emptiness of the bytes.
            QByteArray bytes = _photoCache.value(photo.id);
            if (!_photoCache.contains(photo.id)) {
                bytes = co_await _api.photoBytes(photo.id);
                if (!self) {
                    // The partial result is of no consequence: _exportExcel tests the page as well
                    // and ends.
                    co_return prepared;
                }
                _photoCache.insert(photo.id, bytes);
            }
            std::optional<HandbookImage> image = co_await prepareHandbookImage(bytes);
            if (!self) {
                co_return prepared;
            }
            if (image) {
                prepared.second.push_back(std::move(*image));
            } else {
                prepared.first.append(name);
            }
        } catch (const std::exception&) {
            prepared.first.append(name);
        }
    }
    co_return prepared;
}

// Open to users without the right to manage, since it changes nothing on the server. The steps are
// a fresh record, the photos of both types, the workbook built on a worker, and the save; an error
// in any of them ends in the one export message.
QCoro::Task<void> MachineFaultDetailPage::_exportExcel()
{
    if (!_record || _busy) {
        co_return;
    }
    QPointer<MachineFaultDetailPage> self(this);
    if (_record->maintenanceStatus != QStringLiteral("completed")) {
        const bool confirmed = co_await showConfirmDialog(this, {}, appText("machine_fault_export_pending_confirm"),
                                                          appText("dialog_cancel"), appText("export_anyway"));
        // The page may have closed, or a write may have started, while the question was open.
        if (!confirmed || !self || _busy) {
            co_return;
        }
    }
    BusyScope busy(this, _busy);
    _message = appText("machine_fault_export_preparing");
    _render();
    try {
        // Read again so that the workbook is built from the server's present record, not from the
        // one loaded when the page opened.
        const MachineFaultRecord record = co_await _api.detail(_faultId);
        if (!self) {
            co_return;
        }
        _applyRecord(record);
        _render();
        PreparedPhotos faults = co_await _prepareHandbookPhotos(record, kError);
        if (!self) {
            co_return;
        }
        PreparedPhotos repairs = co_await _prepareHandbookPhotos(record, kRepair);
        if (!self) {
            co_return;
        }
        // Fault photos come before repair photos: one failed name in the first list and two in the
        // second give three names, the fault photo's first.
        const QStringList failed = faults.first + repairs.first;
        const MachineFaultHandbookInput input =
            machineFaultHandbookInput(record, _texts(), std::move(faults.second), std::move(repairs.second));
        const QByteArray workbook = co_await onWorker(&buildMachineFaultHandbookXlsx, input);
        if (!self) {
            co_return;
        }
        if (workbook.isEmpty()) {
            // Thrown to reach the handler below, which shows the same message as any other failed
            // export.
            throw std::runtime_error("the handbook workbook came out empty");
        }
        const WorkbookSaveResult result =
            co_await saveWorkbook(machineFaultHandbookFileName(record, taipeiToday()), workbook);
        if (!self) {
            co_return;
        }
        busy.release();
        if (result.status == QStringLiteral("saved")) {
            _message = machineFaultExportSuccessMessage(failed);
        } else if (result.status == QStringLiteral("copied")) {
            // Nothing was written; the name went to the clipboard.
            _message = appText("export_failed");
        } else {
            // Any other status removes the "preparing" message, which would otherwise stay on the
            // page.
            _message.clear();
        }
    } catch (const std::exception&) {
        if (!self) {
            co_return;
        }
        busy.release();
        _message = appText("export_failed");
    }
    _render();
}

QCoro::Task<void> MachineFaultDetailPage::_showPhoto(long long photoId)
{
    // A photo whose bytes have not arrived yet cannot be opened; the tap does nothing.
    if (_photoCache.contains(photoId)) {
        co_await showPhotoBytesZoomed(this, _photoCache.value(photoId));
    }
}

// Builds a new row on each call, with no parent; _render adds it to a layout, which gives it one.
QWidget* MachineFaultDetailPage::_photoRow(const QString& photoType)
{
    auto* row = new QWidget;
    row->setObjectName(photoType == kError ? QStringLiteral("faultPhotoRow") : QStringLiteral("repairPhotoRow"));
    auto* layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    PlainTextLabel* heading = plainTextLabel(row, 15, QFont::Bold);
    heading->setText(appText(photoType == kError ? "machine_fault_photos" : "machine_fault_repair_photos"));
    layout->addWidget(heading);
    auto* slotRow = new QHBoxLayout;
    slotRow->setSpacing(8);
    std::vector<MachineFaultPhoto> photos;
    std::copy_if(_record->photos.begin(), _record->photos.end(), std::back_inserter(photos),
                 [&photoType](const MachineFaultPhoto& photo) { return photo.photoType == photoType; });
    // Sorting by id keeps each photo in the same slot whatever order the server lists them in: ids
    // 12, 7, 9 are shown as 7, 9, 12.
    std::stable_sort(photos.begin(), photos.end(),
                     [](const MachineFaultPhoto& a, const MachineFaultPhoto& b) { return a.id < b.id; });
    const bool mayManage = _mayManage();
    const PhotoSlotTexts slotTexts{appText("machine_fault_photo_invalid"), appText("delete_photo"),
                                   appText("choose_from_gallery")};
    // Photos fill the slots from the left and the rest are empty: with two photos, slots 0 and 1
    // show them and slot 2 offers a choice. Photos beyond the third get no slot.
    for (std::size_t slot = 0; slot < 3; ++slot) {
        PhotoSlot* widget = nullptr;
        if (slot < photos.size()) {
            const MachineFaultPhoto& photo = photos[slot];
            PhotoSlot::Picture picture = PhotoSlot::Picture::waiting;
            if (_thumbs.contains(photo.id)) {
                picture =
                    _thumbs.value(photo.id).isNull() ? PhotoSlot::Picture::undecodable : PhotoSlot::Picture::shown;
            }
            widget = new PhotoSlot(picture, _thumbs.value(photo.id), machineFaultPhotoName(photo), mayManage, _busy,
                                   slotTexts, row);
            // The id is captured by value because the local photo list is gone by the time the
            // slot is pressed.
            connect(widget, &PhotoSlot::openPressed, this, [this, id = photo.id] { fireAndForget(_showPhoto(id)); });
            connect(widget, &PhotoSlot::deletePressed, this,
                    [this, id = photo.id] { fireAndForget(_deletePhoto(id)); });
        } else {
            widget = new PhotoSlot(mayManage, _busy, slotTexts, row);
            connect(widget, &PhotoSlot::choosePressed, this,
                    [this, photoType] { fireAndForget(_pickAndUpload(photoType)); });
        }
        slotRow->addWidget(widget, 1, Qt::AlignTop);
    }
    layout->addLayout(slotRow);
    return row;
}

// Can run at any time, also when a thumbnail arrives while the user is typing: it rebuilds the
// facts and photo rows but leaves the contents of the three text fields alone.
void MachineFaultDetailPage::_render()
{
    _frame.render(appText("machine_fault_detail"), _loading, _message);
    _recordPart->setVisible(_record.has_value());
    if (!_record) {
        return;
    }
    const MachineFaultRecord& record = *_record;
    // Emptied and rebuilt each time, because the number of fact lines depends on which values the
    // record has.
    clearRebuiltLayout(_facts);
    PlainTextLabel* name = plainTextLabel(nullptr, 20, QFont::Bold);
    name->setObjectName(QStringLiteral("machineName"));
    name->setText(machineDisplayName(record.machineCode, record.machineName));
    _facts->addWidget(name);
    QStringList lines{labelledText("admin_machine_code", record.machineCode),
                      labelledText("fault_started_at", MachineFaultRecord::formatWhen(record.faultStartedAt)),
                      labelledText("fault_cleared_at", MachineFaultRecord::formatWhen(record.faultClearedAt)),
                      labelledText("machine_fault_reported_by", record.faultStartedByName)};
    if (!record.faultClearedByName.isEmpty()) {
        lines << labelledText("machine_fault_cleared_by", record.faultClearedByName);
    }
    lines << machineFaultWorkTypeLabel(record.relatedWorkType);
    if (!record.relatedControlNo.isEmpty()) {
        lines << record.relatedControlNo;
    }
    if (!record.relatedProcessName.isEmpty()) {
        lines << labelledText("setup_current_process", record.relatedProcessName);
    }
    // Stage 0 or below counts as no stage and gets no line.
    if (record.relatedStageNo > 0) {
        lines << machineFaultStageText(record.relatedStageNo);
    }
    for (const QString& line : lines) {
        PlainTextLabel* label = plainTextLabel(nullptr, 14);
        label->setText(line);
        _facts->addWidget(label);
    }
    PlainTextLabel* state =
        plainTextLabel(nullptr, 15, QFont::Bold, record.isActive() ? ThemeColor::errorText : QColor());
    state->setObjectName(QStringLiteral("stateLine"));
    state->setText(machineFaultStateText(record));
    _facts->addWidget(state);

    const bool mayManage = _mayManage();
    _exportButton->setText(appText("export_excel"));
    _exportButton->setEnabled(!_busy);
    _photosHeading->setText(appText("machine_fault_take_upload"));
    clearRebuiltLayout(_faultPhotos);
    _faultPhotos->addWidget(_photoRow(kError));
    clearRebuiltLayout(_repairPhotos);
    _repairPhotos->addWidget(_photoRow(kRepair));
    _reasonLabel->setText(appText("fault_reason"));
    _partsLabel->setText(appText("replaced_parts"));
    _methodLabel->setText(appText("repair_method"));
    // Read-only rather than hidden, so users without the right to manage can still read the
    // write-up. The fields are not locked while a write runs; only the buttons are.
    for (QPlainTextEdit* field : {_reason, _parts, _method}) {
        field->setReadOnly(!mayManage);
    }
    _saveButton->setText(appText("save"));
    _completeButton->setText(appText("mark_maintenance_complete"));
    _clearButton->setText(appText("clear_machine_fault"));
    _deleteButton->setText(appText("delete_fault_record"));
    _saveButton->setVisible(mayManage);
    _completeButton->setVisible(mayManage);
    _deleteButton->setVisible(mayManage);
    // Shown by its own right and only for an active fault, so it disappears once a cleared record
    // has been read.
    _clearButton->setVisible(canClearMachineFault(_session) && record.isActive());
    // These follow _busy, so a caller that changes _busy must call _render before the change
    // shows.
    for (QPushButton* button : {_saveButton, _completeButton, _clearButton, _deleteButton}) {
        button->setEnabled(!_busy);
    }
}
