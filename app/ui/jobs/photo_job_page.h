#pragma once

#include "core/auth/session.h"
#include "core/jobs/create_job_request.h"
#include "ui/toolkit/snack_bar.h"

#include <QByteArray>
#include <QStringList>
#include <QWidget>
#include <QCoroTask>

#include <optional>
#include <vector>

class FittedImageBox;
class JobProcessInputRow;
class LabeledTextField;
class NewJobOrderFields;
class PlainTextLabel;
class QPushButton;
class QVBoxLayout;
struct PhotoJobService;

// Creates a work order from a picture of one: pasted or picked, read by one of two server
// services, corrected by hand, then created and, independently, printed as a label. After a
// creation the screen empties itself for the next picture.
class PhotoJobPage : public QWidget {
    Q_OBJECT
public:
    explicit PhotoJobPage(const Session& session, QWidget* parent = nullptr);

    static const QStringList& textKeys();

protected:
    void showEvent(QShowEvent* event) override;

private:
    friend class PhotoJobPageProbe;

    // One editable process step; a recognised one keeps the name and code it was read with.
    struct ProcessRow {
        JobProcessInputRow* inputs = nullptr;
        QString recognisedName;
        QString code;
    };

    QCoro::Task<void> _loadTexts();
    bool _busy() const;
    // More than kMaxPhotoJobImageBytes keeps the current picture.
    void _setImageBytes(QByteArray bytes, QString fileName);
    QCoro::Task<void> _decodePreview(QByteArray bytes, int generation);
    QCoro::Task<void> _pickImageFile();
    QCoro::Task<void> _pasteFromClipboard();
    QCoro::Task<void> _analyzeWithProvider(const PhotoJobService& service, bool PhotoJobPage::*busyFlag);
    void _addRow(const QString& name, const QString& recognisedName, const QString& code, const QString& vendor);
    void _removeRow(JobProcessInputRow* inputs);
    void _clearRows();
    std::vector<NewJobProcess> _processesForSave() const;
    QCoro::Task<void> _saveJob();
    void _resetForNextJob();
    QCoro::Task<void> _printJob();
    void _showMessage(SnackBar::Words message);
    void _render();

    const Session _session;

    std::optional<QByteArray> _imageBytes;
    QString _imageFileName;
    int _imageGeneration = 0;
    bool _analyzingGemini = false;
    bool _analyzingMistral = false;
    bool _saving = false;
    bool _printing = false;
    bool _resultShown = false;
    std::vector<ProcessRow> _rows;

    PlainTextLabel* _title = nullptr;
    QList<PlainTextLabel*> _hints;
    QPushButton* _pasteButton = nullptr;
    QPushButton* _uploadButton = nullptr;
    FittedImageBox* _preview = nullptr;
    QPushButton* _geminiButton = nullptr;
    QPushButton* _mistralButton = nullptr;
    QWidget* _result = nullptr;
    PlainTextLabel* _resultHeading = nullptr;
    LabeledTextField* _jobNo = nullptr;
    NewJobOrderFields* _fields = nullptr;
    QVBoxLayout* _rowsColumn = nullptr;
    QPushButton* _addButton = nullptr;
    QPushButton* _createButton = nullptr;
    QPushButton* _printButton = nullptr;
    PlainTextLabel* _paperHint = nullptr;
};
