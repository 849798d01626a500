#pragma once

#include "core/auth/session.h"
#include "core/net/json_read.h"
#include "ui/module_home/home_job_lists.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <QCoroTask>

#include <vector>

class BackToSystemHomeButton;
class ControlNoQueryBox;
class PlainTextLabel;

// A module home that opens a work order: a control number typed, scanned or tapped in the lists
// of active and recent jobs is looked up and opens the module's screens; back here the field
// empties and the lists reload. The module gives its texts, how an entry is drawn, its client's
// calls and what an opened number pushes.
class JobHomePage : public QWidget {
    Q_OBJECT
public:
    // The keys of the texts the home shows.
    struct TextKeys {
        const char* title;
        const char* fieldLabel;
        const char* query;
        const char* querying;
        const char* scanHeading;
        const char* notFound; // a look-up the server answers with job_not_found
        const char* activeHeading;
        const char* noActive;
        const char* recentHeading;
        const char* noRecent;
    };
    struct Config {
        QString pageName;
        QString listsName;
        QStringList textKeys; // loaded once, before anything opens
        TextKeys keys;
        HomeJobLists::TileFactory tile;
    };

protected:
    JobHomePage(const Session& session, Config config, QWidget* parent);

    // The first load of texts and lists; the module's constructor calls it last, once its
    // client exists.
    void start();

    const Session& session() const { return _session; }

    // The module's `home_lists` reply, with `active` and `recent`.
    virtual QCoro::Task<Json> _fetchLists() const = 0;
    // Looks the number up and runs the screens it opens until the user is back here. Throws
    // the client's ApiError when the look-up is refused.
    virtual QCoro::Task<void> _lookUpAndOpen(QString controlNo) = 0;
    // Runs once the first texts and lists are in.
    virtual QCoro::Task<void> _afterFirstLoad();

    QCoro::Task<void> _loadLists();
    QCoro::Task<void> _openControl(QString raw, bool fromScan);

    // Protected rather than private so that the module pages' test probes reach them.
    bool _busy = false;
    bool _loaded = false;
    // The first texts are in and drawn: the lists drawn before them have been drawn again.
    bool _textsDrawn = false;
    QString _listErrorKey;
    ControlNoQueryBox* _query = nullptr;

private:
    QCoro::Task<void> _prepare();
    void _render();
    void _renderLists();

    const Session _session;
    const Config _config;

    bool _loading = true;
    std::vector<Json> _active;
    std::vector<Json> _recent;

    PlainTextLabel* _title = nullptr;
    HomeJobLists* _lists = nullptr;
    BackToSystemHomeButton* _footer = nullptr;
};
