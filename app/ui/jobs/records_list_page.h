#pragma once

#include "core/auth/session.h"
#include "core/net/json_read.h"
#include "ui/toolkit/navigator.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <QCoroTask>

#include <vector>

class CardFeed;
class ErpNavFooter;
class PlainTextLabel;
class QScrollArea;
class QStackedWidget;

// The work orders of one records category, as cards tinted by their age. A card opens the
// work-order detail; users with the right delete from here. It refuses an ordinary pop and
// leaves with whether an order was changed or deleted while it was open.
class RecordsListPage : public QWidget, public PopGuard {
    Q_OBJECT
public:
    // `type` is "active" or "completed"; `process` a category key, empty for the completed list.
    RecordsListPage(const Session& session, QString type, QString process, QWidget* parent = nullptr);

    QCoro::Task<bool> mayPop() override;

    static const QStringList& textKeys();

private:
    friend class RecordsListPageProbe;

    QCoro::Task<void> _preparePage();
    // Ignored while another load runs, quiet or not; except the read after a write
    // (`afterWrite`): the running load may have been answered before the write, so that one
    // follows it.
    QCoro::Task<void> _loadJobs(bool showSpinner = true, bool afterWrite = false);
    QCoro::Task<void> _openJob(QString controlNo);
    QCoro::Task<void> _deleteJob(Json entry);
    void _popWithChangeFlag();
    QString _pageTitle() const;
    bool _canDeleteJob() const;
    bool _isCompletedList() const;
    void _render();
    // The work orders' cards, built anew; the list comes back at the scroll position it had.
    void _renderCards(int scrolled);

    const Session _session;
    const QString _type;
    const QString _process;

    bool _loading = true;
    QString _message;
    std::vector<Json> _jobs;
    bool _changed = false;
    bool _inFlight = false;
    bool _readAfterRunningLoad = false;
    bool _deleting = false;

    PlainTextLabel* _title = nullptr;
    QStackedWidget* _body = nullptr;
    QScrollArea* _scroll = nullptr;
    QWidget* _column = nullptr;
    PlainTextLabel* _messageLine = nullptr;
    CardFeed* _cards = nullptr;
    ErpNavFooter* _footer = nullptr;
};
