/*
 * Shows one packaging guide and lets the user edit its vendor, slot notes and slot photos. The
 * constructor builds the widgets once; after that, state changes go into members and _render
 * copies them to the screen. Saving and uploading share _busy, so one write runs at a time, and
 * both end in _endFailedWrite when the server call fails. Photos live in two maps keyed by slot
 * number: _photoCache holds the bytes for zooming, _pictures the decoded thumbnails for the cards.
 * Coroutines that use the page after a co_await first check a QPointer, because the page may be
 * gone by then.
 */
#include "ui/packaging/packaging_detail_page.h"

#include "core/base/busy_scope.h"
#include "core/base/fire_and_forget.h"
#include "core/base/worker.h"
#include "core/l10n/app_text.h"
#include "core/l10n/labelled_text.h"
#include "core/packaging/packaging_photo_file.h"
#include "core/packaging/packaging_text_keys.h"
#include "ui/module_home/failed_write.h"
#include "ui/navigation/app_navigation.h"
#include "ui/navigation/module_navigation_footer.h"
#include "ui/packaging/packaging_slot_card.h"
#include "ui/platform/image_file_dialog.h"
#include "ui/toolkit/labeled_text_field.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/photo_slot.h"
#include "ui/toolkit/photo_zoom_dialog.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/snack_bar.h"
#include "ui/toolkit/theme.h"
#include "ui/toolkit/tile_grid_layout.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// The card's picture is decoded for the widest box it can get, at twice its size.
const QSize kPictureFrame(700, PackagingSlotCard::kPhotoBoxHeight);

} // namespace

const QStringList& PackagingDetailPage::textKeys()
{
    return packagingTextKeys();
}

// A missing, empty or blank text gives the dash; other text comes back trimmed, so " a " gives
// "a".
QString PackagingDetailPage::_valueOrDash(const std::optional<QString>& text)
{
    const QString trimmed = text.value_or(QString()).trimmed();
    return trimmed.isEmpty() ? QStringLiteral("—") : trimmed;
}

PackagingDetailPage::PackagingDetailPage(const Session& session, QString controlNo, PackagingGuide guide,
                                         QWidget* parent)
    : QWidget(parent)
    , _session(session)
    , _api(session.cookie, session.language)
    , _controlNo(std::move(controlNo))
{
    setObjectName(QStringLiteral("packagingDetailPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    AppNavBar* bar = appNavBar(this, QString(), AppNavBarOptions{{}, true, NavStep::standard});
    _title = bar->titleLabel();
    outer->addWidget(bar);

    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    _heading = plainTextLabel(column, 20, QFont::Bold);
    _heading->setObjectName(QStringLiteral("packagingHeading"));
    layout->addWidget(_heading);
    _drawingLine = plainTextLabel(column, 15);
    _drawingLine->setObjectName(QStringLiteral("packagingDrawingLine"));
    layout->addWidget(_drawingLine);
    _vendor = new LabeledTextField(column);
    _vendor->setObjectName(QStringLiteral("packagingVendorField"));
    layout->addWidget(_vendor);
    for (PlainTextLabel** line : {&_createdAtLine, &_updatedAtLine, &_createdByLine, &_updatedByLine}) {
        *line = plainTextLabel(column, 14, QFont::Normal, ThemeColor::secondaryText);
        layout->addWidget(*line);
    }
    _createdAtLine->setObjectName(QStringLiteral("packagingCreatedAt"));
    _updatedAtLine->setObjectName(QStringLiteral("packagingUpdatedAt"));
    _createdByLine->setObjectName(QStringLiteral("packagingCreatedBy"));
    _updatedByLine->setObjectName(QStringLiteral("packagingUpdatedBy"));
    _slotGrid = new QWidget(column);
    _slotGrid->setObjectName(QStringLiteral("packagingSlotGrid"));
    // The grid uses one height for its tiles, so the cards are all created first to find the
    // tallest, and added to the layout in a second loop.
    int cardHeight = 0;
    for (long long slotNo = 1; slotNo <= PackagingGuide::kShownSlots; ++slotNo) {
        auto* card = new PackagingSlotCard(slotNo, _slotGrid);
        connect(card, &PackagingSlotCard::choosePressed, this, [this](long long n) { fireAndForget(_pickPhoto(n)); });
        connect(card, &PackagingSlotCard::picturePressed, this, [this](long long n) { fireAndForget(_showPhoto(n)); });
        cardHeight = std::max(cardHeight, card->sizeHint().height());
        _cards[std::size_t(slotNo - 1)] = card;
    }
    auto* grid = new TileGridLayout(TileGridMetrics{.tileHeight = cardHeight,
                                                    .columnSpacing = PackagingSlotCard::kSpacing,
                                                    .rowSpacing = PackagingSlotCard::kSpacing,
                                                    .stackSpacing = PackagingSlotCard::kSpacing},
                                    &PackagingSlotCard::cardsInARow, _slotGrid);
    for (PackagingSlotCard* card : _cards) {
        grid->addWidget(card);
    }
    layout->addWidget(_slotGrid);

    _saveButton = fullWidthButton(column, QString(), 48, "filled");
    _saveButton->setObjectName(QStringLiteral("saveButton"));
    connect(_saveButton, &QPushButton::clicked, this, [this] { fireAndForget(_save()); });
    layout->addWidget(_saveButton);
    _footer = new ModuleNavigationFooter({}, column);
    layout->addWidget(_footer);
    layout->addStretch(1);
    outer->addWidget(scrollingPageBody(this, column, QMargins(16, 16, 16, 16)), 1);

    // The order matters: _applyGuide needs the cards and sets _guide, which _render then reads.
    // _prepare comes last and renders again once the texts are loaded.
    _applyGuide(guide);
    _render();
    fireAndForget(_prepare());
}

// slotNo counts from 1 and must lie within 1 to kShownSlots; slot 1 is at index 0.
PackagingSlotCard* PackagingDetailPage::_card(long long slotNo) const
{
    return _cards.at(std::size_t(slotNo - 1));
}

QCoro::Task<void> PackagingDetailPage::_prepare()
{
    QPointer<PackagingDetailPage> self(this);
    co_await AppText::load(_session.language, textKeys());
    if (!self) {
        co_return;
    }
    _render();
    co_await _prefetchPhotos(_guide);
}

// Takes the guide by value, so the loop keeps a stable slot list while a save or upload replaces
// _guide during a co_await. Slots already cached are skipped, so a later call fetches just those
// that were dropped or had failed.
QCoro::Task<void> PackagingDetailPage::_prefetchPhotos(PackagingGuide guide)
{
    QPointer<PackagingDetailPage> self(this);
    for (const PackagingSlot& slot : guide.slotList) {
        // Only the shown slots, and the first entry of a number, as the cards read them.
        const bool shown = slot.slotNo >= 1 && slot.slotNo <= PackagingGuide::kShownSlots;
        if (!shown || !slot.hasPhoto || slot.id <= 0 || _photoCache.contains(slot.slotNo)) {
            continue;
        }
        // The try is inside the loop, so one failed download does not keep the later slots from
        // being fetched.
        try {
            QByteArray bytes = co_await _api.photoBytes(slot.id);
            if (!self) {
                co_return;
            }
            // An upload meanwhile brought a newer picture.
            if (!_photoCache.contains(slot.slotNo)) {
                co_await _cachePhoto(slot.slotNo, std::move(bytes));
            }
        } catch (const PackagingApiException&) {
            // The slot stays without a picture.
        }
        if (!self) {
            co_return;
        }
    }
    _render();
}

// Stores the bytes before decoding, so the photo can be zoomed at once and a newer one can be
// noticed after the wait. It does not render; the caller does.
QCoro::Task<void> PackagingDetailPage::_cachePhoto(long long slotNo, QByteArray bytes)
{
    QPointer<PackagingDetailPage> self(this);
    _photoCache.insert(slotNo, bytes);
    QImage picture = co_await onWorker(&photoThumbnail, bytes, kPictureFrame);
    // A later photo of the slot wins over one still decoding.
    if (self && _photoCache.value(slotNo) == bytes) {
        _pictures.insert(slotNo, std::move(picture));
    }
}

// Takes one entry per card, empty notes included, so clearing a note is sent to the server too.
PackagingNotes PackagingDetailPage::_notes() const
{
    PackagingNotes notes;
    for (const PackagingSlotCard* card : _cards) {
        notes.emplace_back(card->slotNo(), card->noteText());
    }
    return notes;
}

// Without uploadedSlot each note field takes the stored text. After an upload, which sends the
// note of its own slot alone, the other fields keep unsaved edits: if slot 2 was applied as "a"
// and now reads "b", uploading to slot 1 leaves "b" in place for the next save.
void PackagingDetailPage::_applyGuide(const PackagingGuide& guide, std::optional<long long> uploadedSlot)
{
    _guide = guide;
    _vendor->setText(guide.vendor);
    for (PackagingSlotCard* card : _cards) {
        const QString stored = guide.slot(card->slotNo()).note;
        const bool editedElsewhere =
            uploadedSlot && card->slotNo() != *uploadedSlot && card->noteText() != _appliedNotes.value(card->slotNo());
        if (!editedElsewhere) {
            card->setNoteText(stored);
        }
        // Recorded even when the field keeps its own text, because the next comparison must be
        // against what the server holds.
        _appliedNotes.insert(card->slotNo(), stored);
    }
}

QCoro::Task<void> PackagingDetailPage::_save()
{
    if (_busy) {
        co_return;
    }
    QPointer<PackagingDetailPage> self(this);
    BusyScope busy(this, _busy);
    // Must follow the BusyScope: _render is what turns _busy into locked controls.
    _render();
    // The error is carried out of the catch block because C++ does not allow co_await inside a
    // handler.
    std::optional<FailedWrite> failure;
    try {
        const PackagingGuide saved = co_await _api.save(_guide.drawingNo, _notes(), _vendor->text());
        if (!self) {
            co_return;
        }
        _applyGuide(saved);
    } catch (const PackagingApiException& error) {
        failure = failedWrite<PackagingApiException>(error, "packaging_save_failed");
    }
    if (!self) {
        co_return;
    }
    if (failure) {
        co_await _endFailedWrite(busy, *failure);
        co_return;
    }
    // Released before rendering, otherwise the controls would be drawn still locked.
    busy.release();
    _render();
    SnackBar::show(this, [] { return appText("packaging_saved"); });
}

// The scope belongs to the caller's coroutine frame, so the caller has to co_await this call. When
// the outcome is unknown, busy stays held while the guide is read again, so no new write starts
// from the old one; it is released before the photo downloads, which need not block editing.
QCoro::Task<void> PackagingDetailPage::_endFailedWrite(BusyScope& busy, FailedWrite failure)
{
    QPointer<PackagingDetailPage> self(this);
    SnackBar::show(this, failure.words);
    bool photosChanged = false;
    if (failure.outcomeUnknown) {
        photosChanged = co_await _readAfterLostAnswer();
        if (!self) {
            co_return;
        }
    }
    busy.release();
    _render();
    if (photosChanged) {
        co_await _prefetchPhotos(_guide);
    }
}

// True means the guide was read, whether or not a photo differs; _prefetchPhotos then passes over
// the slots still cached.
QCoro::Task<bool> PackagingDetailPage::_readAfterLostAnswer()
{
    // The write may have been stored. The guide shows what the server holds, but the vendor and
    // notes stay as typed: saving them again does no harm, losing them would.
    QPointer<PackagingDetailPage> self(this);
    try {
        const PackagingGuide stored = co_await _api.lookup(_controlNo);
        if (!self) {
            co_return false;
        }
        _takeStoredGuide(stored);
        co_return true;
    } catch (const PackagingApiException&) {
        // The guide shown stays as it was.
    }
    co_return false;
}

// Compares slot ids with the old guide, so _guide may be replaced only after the loop. The note
// fields are untouched while _appliedNotes moves to the server's text: if the lost write did store
// "b", a field reading "b" no longer counts as edited; if the server still has "a", it does.
void PackagingDetailPage::_takeStoredGuide(const PackagingGuide& guide)
{
    for (PackagingSlotCard* card : _cards) {
        const long long slotNo = card->slotNo();
        // A photo stored meanwhile is fetched again; the one shown may not be it.
        if (guide.slot(slotNo).id != _guide.slot(slotNo).id) {
            _photoCache.remove(slotNo);
            _pictures.remove(slotNo);
        }
        _appliedNotes.insert(slotNo, guide.slot(slotNo).note);
    }
    _guide = guide;
}

QCoro::Task<void> PackagingDetailPage::_pickPhoto(long long slotNo)
{
    if (_busy) {
        co_return;
    }
    QPointer<PackagingDetailPage> self(this);
    PackagingPhotoRead read;
    try {
        const std::optional<QString> path = co_await openImageFileDialog(appText("choose_from_gallery"));
        // _busy is not held while the dialog is open or the file is read, so it is checked again
        // after each wait. If a save has started meanwhile, the picked photo is dropped. No path
        // means nothing was chosen.
        if (!self || !path || _busy) {
            co_return;
        }
        read = co_await onWorker(&readPackagingPhotoFile, *path, slotNo);
    } catch (const std::exception&) {
        // An exception from the dialog or from reading becomes an ordinary refusal, so both kinds
        // are reported in the one place below.
        read = {std::nullopt, QStringLiteral("packaging_photo_invalid")};
    }
    if (!self || _busy) {
        co_return;
    }
    if (!read.photo) {
        SnackBar::show(this, [key = read.refusalKey] { return appText(key); });
        co_return;
    }
    const MachineFaultPickedPhoto photo = std::move(*read.photo);
    BusyScope busy(this, _busy);
    _render();
    PackagingGuide uploaded;
    std::optional<FailedWrite> failure;
    try {
        // Sends this slot's note and the vendor along with the photo; the notes of other slots are
        // not part of the request.
        uploaded = co_await _api.uploadPhoto(photo.bytes, photo.mime, _guide.drawingNo, photo.safeUploadName,
                                             _card(slotNo)->noteText(), photo.displayName, slotNo, _vendor->text());
    } catch (const PackagingApiException& error) {
        failure = failedWrite<PackagingApiException>(error, "packaging_save_failed");
    }
    if (!self) {
        co_return;
    }
    if (failure) {
        co_await _endFailedWrite(busy, *failure);
        co_return;
    }
    // Passing slotNo protects unsaved notes in the other slots from being overwritten by the
    // answer.
    _applyGuide(uploaded, slotNo);
    // The uploaded bytes go straight into the cache, so no download is needed. Busy is held until
    // the thumbnail is decoded, and the render below can show it.
    co_await _cachePhoto(slotNo, photo.bytes);
    if (!self) {
        co_return;
    }
    busy.release();
    _render();
    SnackBar::show(this, [] { return appText("packaging_saved"); });
}

// Opens the cached bytes rather than the smaller thumbnail; a slot whose photo has not arrived
// does nothing.
QCoro::Task<void> PackagingDetailPage::_showPhoto(long long slotNo)
{
    if (_photoCache.contains(slotNo)) {
        co_await showPhotoBytesZoomed(this, _photoCache.value(slotNo));
    }
}

// Can be called at any time after construction. It sets labels, pictures and locks but not the
// vendor text or the notes, so rendering in the middle of typing does not reset them; _applyGuide
// is what writes those.
void PackagingDetailPage::_render()
{
    _title->setText(appText("packaging_detail"));
    _heading->setText(appText(_guide.exists ? "packaging_existing_guide" : "packaging_new_guide"));
    _drawingLine->setText(labelledText("drawing_no", _guide.drawingNo));
    _vendor->setLabel(appText("packaging_vendor"));
    _vendor->input()->setReadOnly(_busy);
    _createdAtLine->setText(labelledText("packaging_created_at", _valueOrDash(_guide.createdAt)));
    _updatedAtLine->setText(labelledText("packaging_updated_at", _valueOrDash(_guide.updatedAt)));
    _createdByLine->setText(labelledText("packaging_created_by", _guide.createdByName));
    // The name lines disappear when empty, while the two date lines stay and show a dash.
    _createdByLine->setVisible(!_guide.createdByName.isEmpty());
    _updatedByLine->setText(labelledText("packaging_updated_by", _guide.updatedByName));
    _updatedByLine->setVisible(!_guide.updatedByName.isEmpty());
    for (PackagingSlotCard* card : _cards) {
        card->retranslate();
        // A slot without a thumbnail yields a null image, which replaces a picture that was
        // dropped from _pictures.
        card->setPicture(_pictures.value(card->slotNo()));
        card->setOriginalName(_guide.slot(card->slotNo()).originalName);
        card->setBusy(_busy);
    }
    _saveButton->setText(appText("packaging_save"));
    _saveButton->setEnabled(!_busy);
    _footer->refreshTexts();
}
