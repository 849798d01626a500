#pragma once

#include "core/auth/session.h"
#include "core/machine_fault/handbook_image.h"
#include "core/machine_fault/machine_fault_api.h"
#include "core/machine_fault/machine_fault_handbook_export.h"
#include "core/machine_fault/machine_fault_record.h"
#include "ui/machine_fault/machine_fault_screen_frame.h"

#include <QHash>
#include <QImage>
#include <QString>
#include <QWidget>
#include <QCoroTask>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class PlainTextLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

// One fault record, where its maintenance is written up: the facts, its state, the three
// maintenance texts, three fault and three repair photos, and the actions on the record. Closes
// with true when the record was deleted.
class MachineFaultDetailPage : public QWidget {
    Q_OBJECT
public:
    MachineFaultDetailPage(const Session& session, long long faultId, QWidget* parent = nullptr);

private:
    friend class MachineFaultDetailPageProbe;

    // Photos the handbook could not place, and those it can.
    using PreparedPhotos = std::pair<QStringList, std::vector<HandbookImage>>;

    QCoro::Task<void> _load();
    QCoro::Task<void> _prefetchThumbs(MachineFaultRecord record);
    QCoro::Task<void> _cachePhoto(long long photoId, QByteArray bytes);
    QCoro::Task<void> _pickAndUpload(QString photoType);
    // One write at a time: the page shows busy while `step` runs, an error shows as the message,
    // and the page takes input again after it, unless the step is true: the screen is leaving.
    using Step = std::function<QCoro::Task<bool>()>;
    QCoro::Task<void> _runBusy(Step step);
    // The same once `question` (a dialog, true when confirmed) is confirmed and no write started meanwhile.
    QCoro::Task<void> _runBusyOnceConfirmed(Step question, Step step);
    // After a write whose outcome is unknown: the record read again, the typed texts kept.
    QCoro::Task<void> _rereadRecord();
    QCoro::Task<void> _deletePhoto(long long photoId);
    QCoro::Task<bool> _sendPhotoDeletion(long long photoId);
    QCoro::Task<void> _deleteRecord();
    QCoro::Task<bool> _sendRecordDeletion();
    // Saving writes the three texts; completing writes them and marks the maintenance done.
    enum class Maintenance { save, complete };
    QCoro::Task<void> _maintain(Maintenance maintenance);
    QCoro::Task<bool> _writeMaintenance(Maintenance maintenance);
    QCoro::Task<void> _clearFault();
    QCoro::Task<bool> _sendClear();
    QCoro::Task<void> _exportExcel();
    QCoro::Task<PreparedPhotos> _prepareHandbookPhotos(MachineFaultRecord record, QString photoType);
    QCoro::Task<void> _showPhoto(long long photoId);
    void _applyRecord(const MachineFaultRecord& record);
    MachineFaultTexts _texts() const;
    bool _mayManage() const;
    QWidget* _photoRow(const QString& photoType);
    void _render();

    const Session _session;
    const long long _faultId;
    const MachineFaultApi _api;
    MachineFaultScreenFrame _frame;

    bool _loading = true;
    bool _busy = false;
    QString _message;
    std::optional<MachineFaultRecord> _record;
    QHash<long long, QByteArray> _photoCache;
    QHash<long long, QImage> _thumbs; // a null image: bytes that are no picture

    QWidget* _recordPart = nullptr;
    QVBoxLayout* _facts = nullptr;
    QPushButton* _exportButton = nullptr;
    PlainTextLabel* _photosHeading = nullptr;
    QVBoxLayout* _faultPhotos = nullptr;
    PlainTextLabel* _reasonLabel = nullptr;
    QPlainTextEdit* _reason = nullptr;
    PlainTextLabel* _partsLabel = nullptr;
    QPlainTextEdit* _parts = nullptr;
    PlainTextLabel* _methodLabel = nullptr;
    QPlainTextEdit* _method = nullptr;
    QVBoxLayout* _repairPhotos = nullptr;
    QPushButton* _saveButton = nullptr;
    QPushButton* _completeButton = nullptr;
    QPushButton* _clearButton = nullptr;
    QPushButton* _deleteButton = nullptr;
};
