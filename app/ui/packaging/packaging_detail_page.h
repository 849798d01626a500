#pragma once

#include "core/auth/session.h"
#include "core/base/busy_scope.h"
#include "core/packaging/packaging_api.h"
#include "core/packaging/packaging_guide.h"
#include "ui/module_home/failed_write.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QCoroTask>

#include <array>
#include <optional>

class LabeledTextField;
class ModuleNavigationFooter;
class PackagingSlotCard;
class PlainTextLabel;
class QPushButton;

// The packaging guide of one drawing number, new or stored: the vendor and the four photo slots
// with their notes; saves them and uploads a slot's photo, one write at a time. `controlNo` is
// the work order the guide was looked up by, and is looked up by again after a lost answer.
class PackagingDetailPage : public QWidget {
    Q_OBJECT
public:
    PackagingDetailPage(const Session& session, QString controlNo, PackagingGuide guide, QWidget* parent = nullptr);

    static const QStringList& textKeys();

private:
    friend class PackagingDetailPageProbe;

    // The text trimmed, or "—" when it is empty or none.
    static QString _valueOrDash(const std::optional<QString>& text);

    QCoro::Task<void> _prepare();
    // The photos of the shown slots, fetched one after the other; one redraw at the end.
    QCoro::Task<void> _prefetchPhotos(PackagingGuide guide);
    QCoro::Task<void> _save();
    QCoro::Task<void> _pickPhoto(long long slotNo);
    QCoro::Task<void> _showPhoto(long long slotNo);
    // Caches the bytes of a slot and decodes them on a worker for its card.
    QCoro::Task<void> _cachePhoto(long long slotNo, QByteArray bytes);
    // The guide's vendor and notes go into the fields. After an upload of `uploadedSlot`, a note
    // the user changed in another slot since the last guide keeps its text.
    void _applyGuide(const PackagingGuide& guide, std::optional<long long> uploadedSlot = std::nullopt);
    // After a failed save or upload: its text, the guide looked up again when the answer was
    // lost, then the page free again.
    QCoro::Task<void> _endFailedWrite(BusyScope& busy, FailedWrite failure);
    // After a save or upload whose answer was lost: the guide is looked up again and what the
    // server stores shows (dates, names, photos), while the vendor and notes stay as typed.
    // True when it read the guide; photos that changed are then fetched once the screen is idle.
    QCoro::Task<bool> _readAfterLostAnswer();
    void _takeStoredGuide(const PackagingGuide& guide);
    PackagingNotes _notes() const;
    PackagingSlotCard* _card(long long slotNo) const;
    void _render();

    const Session _session;
    const PackagingApi _api;
    const QString _controlNo;
    PackagingGuide _guide;

    bool _busy = false;
    QHash<long long, QByteArray> _photoCache; // by slot number
    QHash<long long, QImage> _pictures;       // decoded for the cards; null when not a picture
    QHash<long long, QString> _appliedNotes;  // the notes of the last guide put in the fields

    PlainTextLabel* _title = nullptr;
    PlainTextLabel* _heading = nullptr;
    PlainTextLabel* _drawingLine = nullptr;
    LabeledTextField* _vendor = nullptr;
    PlainTextLabel* _createdAtLine = nullptr;
    PlainTextLabel* _updatedAtLine = nullptr;
    PlainTextLabel* _createdByLine = nullptr;
    PlainTextLabel* _updatedByLine = nullptr;
    std::array<PackagingSlotCard*, PackagingGuide::kShownSlots> _cards{};
    QWidget* _slotGrid = nullptr;
    QPushButton* _saveButton = nullptr;
    ModuleNavigationFooter* _footer = nullptr;
};
