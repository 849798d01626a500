#pragma once

#include "core/l10n/app_text.h"
#include "core/net/json_read.h"
#include "support_ui/page_scene.h"
#include "support_ui/visible_dialog.h"
#include "ui/production/production_abnormal_detail_page.h"
#include "ui/production/production_abnormal_history_page.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <initializer_list>
#include <utility>

// What the abnormal history and detail tests read off the screens and how they answer dialogs.

class ProductionAbnormalHistoryPageProbe {
public:
    static bool idle(ProductionAbnormalHistoryPage* page) { return page->_loadsRunning == 0; }
};

class ProductionAbnormalDetailPageProbe {
public:
    static bool loaded(ProductionAbnormalDetailPage* page) { return !page->_loading; }
};

inline const QString kAbnormalPath = QStringLiteral("/api/production_api.php");

// The requests of the production endpoint with that action, in its query or its JSON body.
inline QList<FakeServer::Request> requestsForAction(const FakeServer& server, const char* action)
{
    QList<FakeServer::Request> out;
    for (const FakeServer::Request& request : server.requestsTo(kAbnormalPath)) {
        const QString named = request.method == "GET"
            ? request.queryValue(QStringLiteral("action"))
            : jsonText(parseJsonObject(request.body).value_or(Json::object()), "action");
        if (named == QLatin1String(action)) {
            out.append(request);
        }
    }
    return out;
}

// The texts of the visible labels of that name, in layout order.
inline QStringList abnormalLabelTexts(QWidget* page, const char* name)
{
    QCoreApplication::processEvents();
    QStringList texts;
    for (const QLabel* label : page->findChildren<QLabel*>(QLatin1String(name))) {
        if (label->isVisibleTo(page)) {
            texts << label->text();
        }
    }
    return texts;
}

// The record cards the history shows.
inline QList<QWidget*> abnormalCards(QWidget* page)
{
    QCoreApplication::processEvents();
    QList<QWidget*> shown;
    for (QWidget* card : page->findChildren<QWidget*>(QStringLiteral("abnormalCard"))) {
        if (card->isVisibleTo(page)) {
            shown << card;
        }
    }
    return shown;
}

// The translated labels with their values, as a card or detail line joins them: "label：value",
// pairs apart by an ideographic space.
inline QString abnormalLine(std::initializer_list<std::pair<const char*, const char*>> pairs)
{
    QStringList parts;
    for (const auto& [key, value] : pairs) {
        parts << appText(QLatin1String(key)) + QStringLiteral(u"：") + QString::fromUtf8(value);
    }
    return parts.join(QStringLiteral(u"　"));
}

// Presses the named button of the visible dialog of that name.
inline void pressInDialog(QWidget* page, const char* dialog, const char* button)
{
    QDialog* shown = visibleDialog(page, dialog);
    QVERIFY(shown);
    shown->findChild<QPushButton*>(QLatin1String(button))->click();
}

// A history reply with these records.
inline QByteArray historyReply(const Json& items, const Json& canManage = true, long long todayCount = 0,
                               long long todaySeconds = 0)
{
    return QByteArray::fromStdString(Json{
        {"success", true},
        {"items", items},
        {"today_abnormal_count", todayCount},
        {"today_abnormal_seconds", todaySeconds},
        {"can_manage", canManage}}.dump());
}

// An ended pause of a lathe, with its id.
inline Json endedPause(long long id)
{
    return Json{{"id", id},
                {"is_open", false},
                {"status", "resumed"},
                {"reason_code", "tool_wear"},
                {"control_no", "JC-1"},
                {"drawing_no", "DWG-1"},
                {"machine_name", "1號車床"},
                {"machine_code", "LATHE_01"},
                {"process_name", "車床"},
                {"paused_at", "2026-03-02 08:00:00"},
                {"effective_pause_seconds", 5400},
                {"started_by_name", "Budi"}};
}
