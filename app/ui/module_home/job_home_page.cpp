/*
 * Runs a module home from its first load to the return from an opened work order. A typed, scanned
 * or tapped number ends up in _openControl(), which holds the page busy while the module's
 * _lookUpAndOpen() runs, then clears the field and reloads the lists. _loadLists() leaves its
 * result or an error key in members, and _renderLists() draws from them, so it can run again when
 * texts arrive. The coroutines that touch members after an await check a QPointer first, because
 * the page can be destroyed while they are suspended.
 */
#include "ui/module_home/job_home_page.h"

#include "core/base/busy_scope.h"
#include "core/base/fire_and_forget.h"
#include "core/l10n/app_text.h"
#include "core/net/api_client.h"
#include "ui/module_home/back_to_system_home_button.h"
#include "ui/module_home/control_no_query_box.h"
#include "ui/navigation/app_navigation.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"

#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>
#include <stdexcept>

JobHomePage::JobHomePage(const Session& session, Config config, QWidget* parent)
    : QWidget(parent)
    , _session(session)
    , _config(std::move(config))
{
    // Read from _config, as `config` has been moved from above.
    setObjectName(_config.pageName);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    QToolButton* refresh = pageRefreshButton(this);
    connect(refresh, &QToolButton::clicked, this, [this] { fireAndForget(_loadLists()); });
    AppNavBar* bar = appNavBar(this, QString(), AppNavBarOptions{{refresh}, true, NavStep::standard});
    _title = bar->titleLabel();
    outer->addWidget(bar);

    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _query = new ControlNoQueryBox(column);
    connect(_query, &ControlNoQueryBox::queried, this,
            [this](const QString& text) { fireAndForget(_openControl(text, false)); });
    connect(_query, &ControlNoQueryBox::scanned, this,
            [this](const QString& text) { fireAndForget(_openControl(text, true)); });
    layout->addWidget(_query);
    _lists = new HomeJobLists(column);
    _lists->setObjectName(_config.listsName);
    connect(_lists, &HomeJobLists::retryRequested, this, [this] { fireAndForget(_loadLists()); });
    connect(_lists, &HomeJobLists::entryTapped, this,
            [this](const QString& controlNo) { fireAndForget(_openControl(controlNo, false)); });
    layout->addWidget(_lists);
    _footer = new BackToSystemHomeButton(NavStep::standard, column);
    layout->addWidget(_footer);
    layout->addStretch(1);
    outer->addWidget(scrollingPageBody(this, column, QMargins(16, 16, 16, 16)), 1);
}

void JobHomePage::start()
{
    _render();
    _renderLists();
    // Reaches the pure virtual _fetchLists() before it returns, because a QCoro task starts
    // running as soon as it is called; from this class's own constructor there would be no
    // override to call.
    fireAndForget(_prepare());
}

QCoro::Task<void> JobHomePage::_afterFirstLoad()
{
    co_return;
}

QCoro::Task<void> JobHomePage::_prepare()
{
    QPointer<JobHomePage> self(this);
    // Texts and lists load side by side; the lists render themselves when they arrive.
    QCoro::Task<void> lists = _loadLists();
    co_await AppText::load(_session.language, _config.textKeys);
    if (self) {
        _render();
        _renderLists();
        _textsDrawn = true;
    }
    // _loadLists() turns a failed fetch into _listErrorKey instead of throwing, so
    // _afterFirstLoad() runs after a failed first load too.
    co_await std::move(lists);
    if (!self) {
        co_return;
    }
    co_await _afterFirstLoad();
}

QCoro::Task<void> JobHomePage::_loadLists()
{
    QPointer<JobHomePage> self(this);
    std::optional<QString> failure;
    std::vector<Json> active;
    std::vector<Json> recent;
    try {
        const Json reply = co_await _fetchLists();
        jsonRequireListsOrAbsent(reply, {"active", "recent"}, "home lists");
        active = jsonObjectList(reply, "active");
        recent = jsonObjectList(reply, "recent");
    } catch (const ApiError& error) {
        failure = error.messageKey;
    } catch (const std::exception&) {
        failure = QStringLiteral("home_lists_failed");
    }
    if (!self) {
        co_return;
    }
    // Both lists were read into locals first, so a failure on the second leaves the earlier pair
    // whole instead of half replaced.
    if (!failure) {
        _active = std::move(active);
        _recent = std::move(recent);
    }
    // From here on a reload shows no spinner: the old lists or error stay until the new answer is
    // drawn.
    _loaded = true;
    _loading = false;
    _listErrorKey = failure.value_or(QString());
    _renderLists();
}

QCoro::Task<void> JobHomePage::_openControl(QString raw, bool fromScan)
{
    // A number that comes in while another is being handled is dropped, not queued.
    if (_busy) {
        co_return;
    }
    const std::optional<QString> accepted = _query->accept(raw, fromScan);
    if (!accepted) {
        _render();
        co_return;
    }
    const QString controlNo = *accepted;
    QPointer<JobHomePage> self(this);
    // Stays set through the screens the number opens and the reload of the lists after them, so a
    // second number cannot start before both are over.
    BusyScope busy(this, _busy);
    _query->begin(controlNo);
    _render();
    try {
        co_await _lookUpAndOpen(controlNo);
        if (!self) {
            co_return;
        }
        _query->finish();
        _render();
        co_await _loadLists();
    } catch (const ApiError& error) {
        if (self) {
            // job_not_found gets the module's own wording, other refusals keep their own key. The
            // key is copied into the lambda, which can be asked again after `error` is gone.
            const bool notFound = error.messageKey == QLatin1String("job_not_found");
            _query->showFailure([key = notFound ? QString::fromLatin1(_config.keys.notFound)
                                                : error.messageKey] { return appText(key); },
                                fromScan);
        }
    } catch (const std::exception&) {
        if (self) {
            _query->showFailure([] { return appText("system_connection_failed"); }, fromScan);
        }
    }
    if (!self) {
        co_return;
    }
    // Cleared before the render, which reads _busy and would otherwise leave the field and the
    // button disabled.
    busy.release();
    _render();
}

void JobHomePage::_render()
{
    const TextKeys& keys = _config.keys;
    _title->setText(appText(keys.title));
    _query->render({appText(keys.fieldLabel), appText("scan_control_no"), appText(keys.query), appText(keys.querying),
                    appText(keys.scanHeading)},
                   _busy);
    _footer->refreshTexts();
}

void JobHomePage::_renderLists()
{
    const TextKeys& keys = _config.keys;
    if (_loading && !_loaded) {
        _lists->showLoading();
    } else if (!_listErrorKey.isEmpty()) {
        // Translated when drawn: a list that fails fast fails before the texts arrive.
        _lists->showError(appText(_listErrorKey), appText("home_lists_retry"));
    } else {
        // The pointers need to hold for this call alone, since showSections() copies the entries.
        _lists->showSections({{appText(keys.activeHeading), appText(keys.noActive), &_active},
                              {appText(keys.recentHeading), appText(keys.noRecent), &_recent}},
                             _config.tile);
    }
}
