/*
 * Shows a read-only report about the client, the signed-in account, the server's health and the
 * calendar data. The constructor creates the empty list, draws once and starts _load, which awaits
 * the texts and then a single health request. Its result lands in _health, or a failure text in
 * _message, and _render rebuilds the lines from these two and _loading. State has to be set before
 * _render is called, since the labels do not follow later changes. After a co_await, _load goes on
 * only if its QPointer shows that the page still exists.
 */
#include "ui/admin/admin_info_page.h"

#include "core/admin/admin_health_lines.h"
#include "core/admin/admin_text_keys.h"
#include "core/base/app_identity.h"
#include "core/base/fire_and_forget.h"
#include "core/l10n/app_text.h"
#include "core/net/api_debug.h"
#include "ui/admin/failure_text.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/theme.h"

#include <QPointer>
#include <QVBoxLayout>

AdminInfoPage::AdminInfoPage(const Session& session, QWidget* parent)
    : QWidget(parent)
    , _language(session.language)
    , _role(session.role)
    , _api(session.cookie, session.language)
    , _frame(this, {})
{
    setObjectName(QStringLiteral("adminInfoPage"));
    _lines = _frame.addList(6);
    _frame.rows()->addSpacing(16);

    // _lines must exist by now, because _render clears it even while loading.
    _render();
    fireAndForget(_load());
}

QCoro::Task<void> AdminInfoPage::_load()
{
    QPointer<AdminInfoPage> self(this);
    co_await AppText::load(_language, kAdminTextKeys);
    if (!self) {
        co_return;
    }
    _loading = true;
    _message.clear();
    _render();
    try {
        Json reply = co_await _api.get(QStringLiteral("health"));
        if (!self) {
            co_return;
        }
        _health = std::move(reply);
        // The comparison is exact: "ok" leaves the message empty, while "OK" or "error" sets it.
        // The reply is kept either way, so the status rows are still drawn from it.
        if (jsonText(_health, "db") != QLatin1String("ok")) {
            _message = appText("health_db_failed");
        }
    } catch (const std::exception& failure) {
        // Read once: the health stays the empty object the screen started with.
        if (!self) {
            co_return;
        }
        _message = failureText<AdminApiException>(failure, "health_gateway_failed");
    }
    _loading = false;
    _render();
}

void AdminInfoPage::_render()
{
    _frame.render(appText("admin_system_info"), _loading);
    clearRebuiltLayout(_lines);
    if (_loading) {
        return;
    }
    // Returns the label so that a caller can replace the shared object name, as the message and
    // calendar lines do. Bold text gets size 16, other text 15.
    const auto line = [this](const QString& text, QFont::Weight weight = QFont::Normal, const QColor& color = {}) {
        PlainTextLabel* label = plainTextLabel(nullptr, weight == QFont::Bold ? 16 : 15, weight, color);
        label->setObjectName(QStringLiteral("infoLine"));
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setText(text);
        _lines->addWidget(label);
        return label;
    };
    const auto row = [&](const char* captionKey, const QString& value) {
        return line(appText(captionKey) + QStringLiteral("：") + value);
    };
    const auto heading = [&](const char* key) {
        _lines->addSpacing(16);
        line(appText(key), QFont::Bold);
    };
    if (!_message.isEmpty()) {
        line(_message, QFont::Normal, ThemeColor::errorText)->setObjectName(QStringLiteral("messageLine"));
        _lines->addSpacing(12);
    }
    row("admin_app_version", AppIdentity::version());
    row("admin_build", AppIdentity::buildDate());
    row("admin_platform", appText("admin_platform_windows"));

    heading("admin_logged_in");
    const Json& user = jsonMember(_health, "user");
    row("employee_account", jsonText(user, "employee_code"));
    row("employee_name_label", jsonText(user, "employee_name"));
    // Without these members in the reply, as after a failed request, the session's own language
    // and role are shown.
    row("user_language", jsonTextOpt(user, "language").value_or(_language));
    row("admin_role", jsonTextOpt(user, "role").value_or(_role));

    heading("admin_connection");
    const HealthStatusWords words = healthStatusWords(_health);
    row("admin_gateway", appText(healthStatusKey(words.gateway)));
    row("admin_nas_api", appText(healthStatusKey(words.nasApi)));
    row("admin_db", appText(healthStatusKey(words.db)));
    const std::optional<ApiSuccessTime> lastSuccess = lastApiSuccessAt();
    row("admin_last_api", lastSuccess ? lastSuccess->toText() : QStringLiteral("-"));

    heading("admin_calendar");
    for (const QString& text : healthCalendarLines(_health)) {
        line(text)->setObjectName(QStringLiteral("calendarLine"));
    }
}
