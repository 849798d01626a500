#pragma once

#include "core/auth/session.h"
#include "core/jobs/records_requests.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <QCoroTask>

class PlainTextLabel;
class QStackedWidget;
class QWidget;
class TileGridLayout;
struct RecordCategory;

// The records overview: nine category tiles with the number of work orders the server counts
// for each; a tile opens that category's list.
class RecordsPage : public QWidget {
    Q_OBJECT
public:
    explicit RecordsPage(const Session& session, QWidget* parent = nullptr);

    static const QStringList& textKeys();

private:
    friend class RecordsPageProbe;

    QCoro::Task<void> _preparePage();
    // Not serialised: two loads may run at once and the last to finish decides.
    QCoro::Task<void> _loadCounts(bool showSpinner = true);
    QCoro::Task<void> _openList(RecordCategory category);
    void _render();

    const Session _session;

    bool _loading = true;
    QString _message;
    RecordCounts _counts;

    PlainTextLabel* _title = nullptr;
    QStackedWidget* _body = nullptr;
    PlainTextLabel* _messageLine = nullptr;
    QWidget* _tiles = nullptr;
    TileGridLayout* _tileLayout = nullptr;
};
