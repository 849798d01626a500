#pragma once

#include "core/auth/session.h"
#include "ui/toolkit/snack_bar.h"

#include <QStringList>
#include <QWidget>
#include <QCoroTask>

#include <vector>

class BusyScope;
class JobProcessInputRow;
class NewJobOrderFields;
class PlainTextLabel;
class QPushButton;
class QVBoxLayout;

// The form on which an office user types a new work order. When the server accepts it, the
// work-order detail of the new control number takes the form's place.
class CreateJobPage : public QWidget {
    Q_OBJECT
public:
    explicit CreateJobPage(const Session& session, QWidget* parent = nullptr);

    static const QStringList& textKeys();

private:
    friend class CreateJobPageProbe;

    QCoro::Task<void> _loadTexts();
    void _addProcess();
    // The only input left is cleared instead: the list never becomes empty.
    void _removeProcess(JobProcessInputRow* row);
    // The trimmed names in screen order, empty ones left out.
    QStringList _enteredProcesses() const;
    QCoro::Task<void> _saveJob();
    void _openCreated(const QString& controlNo, BusyScope& saving);
    void _showMessage(SnackBar::Words message);
    void _render();

    const Session _session;
    bool _saving = false;

    PlainTextLabel* _title = nullptr;
    NewJobOrderFields* _fields = nullptr;
    QVBoxLayout* _processColumn = nullptr;
    std::vector<JobProcessInputRow*> _processInputs;
    QPushButton* _addButton = nullptr;
    QPushButton* _saveButton = nullptr;
};
