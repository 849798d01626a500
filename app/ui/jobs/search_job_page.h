#pragma once

#include "core/auth/session.h"
#include "core/net/json_read.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <QCoroTask>

#include <vector>

class CardFeed;
class PlainTextLabel;
class ProgressCircle;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// Finds work orders by drawing or control number and lists them as cards tinted by their age.
// A card opens the work-order detail; users with the right delete from here.
class SearchJobPage : public QWidget {
    Q_OBJECT
public:
    explicit SearchJobPage(const Session& session, QWidget* parent = nullptr);

    static const QStringList& textKeys();

private:
    friend class SearchJobPageProbe;

    QCoro::Task<void> _loadTexts();
    // With the spinner the list and message empty first; the quiet search keeps them until
    // the reply. Quiet searches are not serialised: the last reply decides. The search after a
    // write (`afterWrite`) is: one that runs may have been answered before the write, so it
    // follows the running ones.
    QCoro::Task<void> _searchJobs(bool showSpinner = true, bool afterWrite = false);
    QCoro::Task<void> _openJob(QString controlNo);
    QCoro::Task<void> _deleteJob(Json entry);
    void _clearSearch();
    bool _canDeleteJob() const;

    void _render();
    void _renderResults();

    const Session _session;

    bool _loading = false;
    bool _deleting = false;
    int _searchesRunning = 0;
    bool _searchAfterRunning = false;
    bool _searchAfterRunningWithSpinner = false;
    QString _message;
    std::vector<Json> _results;

    PlainTextLabel* _title = nullptr;
    PlainTextLabel* _inputLabel = nullptr;
    QLineEdit* _input = nullptr;
    QPushButton* _searchButton = nullptr;
    ProgressCircle* _spinner = nullptr;
    QLabel* _searchIcon = nullptr;
    PlainTextLabel* _searchText = nullptr;
    PlainTextLabel* _messageLine = nullptr;
    QWidget* _resultsColumn = nullptr;
    CardFeed* _resultCards = nullptr;
};
