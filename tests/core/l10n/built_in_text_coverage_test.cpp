#include "core/admin/admin_machine_list.h"
#include "core/admin/reminder_diag_rows.h"
#include "core/jobs/record_categories.h"
#include "core/l10n/app_text_fallback.h"
#include "core/modules/home_modules.h"
#include "core/net/transport_failure_keys.h"
#include "core/production/production_abnormal_reasons.h"
#include "core/setup/setup_status_text.h"
#include "drawn_text_keys.h"
#include "support/test_registry.h"

#include <QDebug>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <functional>

namespace {

const std::vector<SourceText>& clientSources()
{
    static const std::vector<SourceText> sources = appSources(QStringLiteral(TOVRA_SOURCE_DIR));
    return sources;
}

const SourceText& clientSource(const QString& path)
{
    const auto& sources = clientSources();
    const auto found =
        std::find_if(sources.cbegin(), sources.cend(), [&](const SourceText& source) { return source.path == path; });
    if (found == sources.cend()) {
        qFatal("no source %s", qPrintable(path));
    }
    return *found;
}

QStringList withPrefix(const QString& prefix, const QSet<QString>& parts)
{
    QStringList keys;
    for (const QString& part : parts) {
        keys << prefix + part;
    }
    return keys;
}

// The stand-in server's sources: the refusals and messages it sends back are keys the client draws.
const std::vector<SourceText>& serverSources()
{
    static const std::vector<SourceText> sources =
        sourcesUnder(QStringLiteral(TOVRA_SOURCE_DIR), QStringLiteral("devserver"));
    return sources;
}

// The stand-in's functions whose results go out as a message but are no key: a batch's message
// in the employee's own words, a department's code.
const QSet<QString> kServerNotKeys{QStringLiteral("batchMessageIn"), QStringLiteral("statsDeptOf")};

// Where a key is glued together at run time, the table its parts come from. A new composition
// in app/ fails `everyComposedKeyIsAKnownFamily` until it is entered here: with the keys it can
// make, or with none when what it makes has no built-in text (an object name, a request id, a
// reply's field, a machine's name).
struct KeyFamily {
    const char* path;
    const char* literal;
    std::function<QStringList()> keys;
};

const std::vector<KeyFamily>& keyFamilies()
{
    static const std::vector<KeyFamily> families{
        {"app/core/admin/admin_machine_list.cpp", "machine_kind_",
         [] {
             QStringList keys;
             for (const char* kind : {"lathe", "mill", "drill", "other"}) {
                 keys << machineKindLabelKey(QLatin1String(kind)) << machineQrKindLabelKey(QLatin1String(kind));
             }
             return keys;
         }},
        {"app/core/admin/employee_role_label.cpp", "role_",
         [] {
             return withPrefix(
                 QStringLiteral("role_"),
                 initializerLiterals(clientSource(QStringLiteral("app/core/admin/employee_role_label.cpp")),
                                     QStringLiteral("kRoles")));
         }},
        {"app/ui/admin/employee_edit_page.cpp", "role_",
         [] {
             return withPrefix(QStringLiteral("role_"),
                               initializerLiterals(clientSource(QStringLiteral("app/ui/admin/employee_edit_page.cpp")),
                                                   QStringLiteral("kRoles")));
         }},
        // The role of the employee shown, one of the roles the edit page offers.
        {"app/ui/admin/employee_permissions_page.cpp", "role_",
         [] {
             return withPrefix(QStringLiteral("role_"),
                               initializerLiterals(clientSource(QStringLiteral("app/ui/admin/employee_edit_page.cpp")),
                                                   QStringLiteral("kRoles")));
         }},
        {"app/core/admin/reminder_diag_rows.cpp", "admin_reminder_diag_", [] { return reminderDiagTextKeys(); }},
        {"app/core/production/production_abnormal_reasons.cpp", "prod_abnormal_reason_",
         [] {
             QStringList keys;
             for (const char* code : kProductionAbnormalReasonCodes) {
                 keys << productionAbnormalReasonLabelKey(QLatin1String(code));
             }
             return keys;
         }},
        // A run's reason code where the server sent no label key: one of the same codes.
        {"app/core/field_work/machine_occupancy.cpp", "prod_abnormal_reason_",
         [] {
             QStringList keys;
             for (const char* code : kProductionAbnormalReasonCodes) {
                 keys << QStringLiteral("prod_abnormal_reason_") + QLatin1String(code);
             }
             return keys;
         }},
        {"app/core/jobs/record_categories.cpp", "process_",
         [] {
             QStringList keys;
             for (const RecordCategory& category : recordCategories()) {
                 keys << category.titleKey;
             }
             return keys;
         }},
        {"app/core/jobs/record_categories.cpp", "records_%1_desc",
         [] {
             QStringList keys;
             for (const RecordCategory& category : recordCategories()) {
                 keys << category.descriptionKey;
             }
             return keys;
         }},
        {"app/core/modules/home_modules.h", "_desc",
         [] {
             QStringList keys;
             for (const HomeModuleSpec& module : kHomeModules) {
                 keys << module.keyText() << module.descKey();
             }
             return keys;
         }},
        {"app/ui/main/home_module_sections.cpp", "_desc",
         [] {
             QStringList keys;
             for (const QString& key :
                  initializerLiterals(clientSource(QStringLiteral("app/ui/main/home_module_sections.cpp")),
                                      QStringLiteral("shortcuts"))) {
                 keys << key << key + QStringLiteral("_desc");
             }
             return keys;
         }},
        // The factory's machine names are its server's data, as its machines are: a machine the
        // server's texts do not name shows its code.
        {"app/core/machines/machine_catalog.cpp", "machine_", nullptr},
        // Not texts: request ids, the diagnostics' event names, a reply's fields, object names.
        {"app/core/admin/occupancy_clear_pass.cpp", "occ_clear_", nullptr},
        {"app/core/production/production_overdue_monitor.cpp", "lifecycle_", nullptr},
        {"app/core/setup/erp_gate_progress.cpp", "_status", nullptr},
        {"app/core/setup/erp_gate_progress.cpp", "_machine", nullptr},
        {"app/core/setup/erp_gate_progress.cpp", "_stage", nullptr},
        {"app/core/setup/erp_gate_progress.cpp", "_total", nullptr},
        {"app/ui/main/home_module_sections.cpp", "heading_", nullptr},
        {"app/ui/main/home_module_sections.cpp", "card_", nullptr},
        {"app/ui/main/home_module_sections.cpp", "grid_", nullptr},
    };
    return families;
}

// appText's arguments read from elsewhere than the forms the scan follows, and the function of
// the same source whose returns they are (none: the server's key, or a fallback key its client
// names). A new one fails `everyKeyArgumentIsAccountedFor` until it
// is entered here.
struct ReadKeyArgument {
    const char* path;
    const char* argument;
    const char* returnedBy;
};

const ReadKeyArgument kReadKeyArguments[] = {
    {"app/core/auth/session_controller.cpp", "*inputError", nullptr},
    {"app/core/auth/sign_in_flow.cpp", "*inputError", "passwordSignInInputErrorKey"},
    {"app/core/auth/sign_in_requests.cpp", "refusal.text", nullptr},
    {"app/core/jobs/job_request_error.cpp", "text.text", nullptr},
    {"app/ui/admin/machine_dialogs.cpp", "*missing", "_missingInput"},
    {"app/ui/field_work/field_work_page_views.cpp", "reason", nullptr},
    {"app/ui/jobs/job_detail_page_corrections.cpp", "*refusal", nullptr},
    // A setup status's words: the keys of setupStatusText's table, added below.
    {"app/core/setup/erp_lathe_mill_overlay.cpp", "setupStatusText(stage.status)", nullptr},
    {"app/ui/setup/setup_home_page.cpp", "setupStatusText(status)", nullptr},
    {"app/ui/setup/setup_job_page.cpp", "setupStatusText(stage.status)", nullptr},
    {"app/ui/setup/setup_stage_page.cpp", "setupStatusText(stage.status)", nullptr},
};

// The words setupStatusText gives the status codes of its table.
QStringList setupStatusKeys()
{
    QStringList keys;
    for (const QString& code : initializerLiterals(clientSource(QStringLiteral("app/core/setup/setup_status_text.cpp")),
                                                   QStringLiteral("keys"))) {
        if (const QString key = setupStatusText(code); key != code) {
            keys << key;
        }
    }
    return keys;
}

// The functions that list a family's keys by gluing parts: their literals are parts, not keys.
const QSet<QString> kFamilyEnumerators{QStringLiteral("reminderDiagTextKeys")};

// Every key the client can draw: the literals where keys are expected, the keys of the
// families composed at run time and the keys a client gives for a transport failure.
KeySites everyDrawnKey()
{
    KeySites sites = drawnTextKeys(clientSources(), kFamilyEnumerators);
    for (const KeyFamily& family : keyFamilies()) {
        if (!family.keys) {
            continue;
        }
        for (const QString& key : family.keys()) {
            sites.insert(key,
                         QString::fromLatin1(family.path) + QStringLiteral(": \"") + QLatin1String(family.literal)
                             + QStringLiteral("\" family"));
        }
    }
    for (const QLatin1String key : TransportFailureKey::all) {
        sites.insert(key, QStringLiteral("app/core/net/transport_failure_keys.h"));
    }
    for (const ReadKeyArgument& read : kReadKeyArguments) {
        if (read.returnedBy) {
            for (const QString& key :
                 returnedLiterals(clientSource(QString::fromLatin1(read.path)), QString::fromLatin1(read.returnedBy))) {
                sites.insert(key,
                             QString::fromLatin1(read.path) + QStringLiteral(": ") + QLatin1String(read.returnedBy));
            }
        }
    }
    for (const QString& key : setupStatusKeys()) {
        sites.insert(key, QStringLiteral("app/core/setup/setup_status_text.cpp"));
    }
    // The refusals and messages the server sends: the client draws the key (ng_entry_page's
    // `refusal`, job_detail_page_corrections' `*refusal`, an error's messageKey).
    const KeySites sent = sentMessageKeys(serverSources(), kServerNotKeys).keys;
    for (auto it = sent.cbegin(); it != sent.cend(); ++it) {
        if (!sites.contains(it.key())) {
            sites.insert(it.key(), it.value());
        }
    }
    return sites;
}

QSet<QString> builtInKeys(const AppTextFallbackLanguage& language)
{
    QSet<QString> keys;
    for (const auto& entry : language.entries) {
        keys.insert(entry.first);
    }
    return keys;
}

QSet<QString> keysIn(const std::vector<SourceText>& sources)
{
    const KeySites sites = drawnTextKeys(sources, kFamilyEnumerators);
    return QSet<QString>(sites.keyBegin(), sites.keyEnd());
}

} // namespace

class BuiltInTextCoverageTest : public QObject {
    Q_OBJECT

private slots:
    // The scanner's call forms on small sources: what it must find and what it must pass by.
    void findsTheKeysOfEachForm_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("keys");
        const QString page = QStringLiteral("app/ui/x/x_page.cpp");
        QTest::newRow("literal") << page << QStringLiteral(R"(void f() { label->setText(appText("a_new_key")); })")
                                 << QStringList{QStringLiteral("a_new_key")};
        QTest::newRow("labelled") << page << QStringLiteral(R"(auto t = labelledText("x_qty", QString::number(n));)")
                                  << QStringList{QStringLiteral("x_qty")};
        QTest::newRow("either of a choice")
            << page << QStringLiteral(R"(appText(open ? "x_open" : QStringLiteral("x_closed"));)")
            << QStringList{QStringLiteral("x_closed"), QStringLiteral("x_open")};
        QTest::newRow("compared codes and a call's arguments are no keys")
            << page
            << QStringLiteral(R"(appText(jsonText(r, "ng_type") == QLatin1String("setup") ? "x_setup" : "x_prod");)")
            << QStringList{QStringLiteral("x_prod"), QStringLiteral("x_setup")};
        QTest::newRow("through a helper's key parameter")
            << page
            << QStringLiteral(
                   "QString line(QLabel* to, const char* labelKey, int n) { return appText(labelKey) + n; }\n"
                   "void g() { line(a, \"x_line\", 1); line(b, \"x_other\", 2); jsonInt(c, \"reply_field\"); }")
            << QStringList{QStringLiteral("x_line"), QStringLiteral("x_other")};
        QTest::newRow("a list of keys split at blanks")
            << page
            << QStringLiteral(
                   R"(const QStringList& P::textKeys() { static const QStringList k = QStringLiteral("x_a x_b").split(' '); return k; })")
            << QStringList{QStringLiteral("x_a"), QStringLiteral("x_b")};
        QTest::newRow("a variable given literals")
            << page
            << QStringLiteral(
                   R"(void f() { const char* state = open ? "x_open" : "x_done"; const char* labels[] = {"x_a", "x_b"}; l->setText(appText(state) + appText(labels[i])); })")
            << QStringList{QStringLiteral("x_a"), QStringLiteral("x_b"), QStringLiteral("x_done"),
                           QStringLiteral("x_open")};
        QTest::newRow("a list variable") << page
                                         << QStringLiteral(
                                                R"(const char* const kPeriodKeys[] = {"x_today", "x_week"};)")
                                         << QStringList{QStringLiteral("x_today"), QStringLiteral("x_week")};
        QTest::newRow("what a key function returns")
            << page
            << QStringLiteral(
                   R"(QString statusTextKey(const QString& code) { if (code == QLatin1String("done")) { return QStringLiteral("x_done"); } return "x_open"; })")
            << QStringList{QStringLiteral("x_done"), QStringLiteral("x_open")};
        QTest::newRow("a glued key is left to its family")
            << page
            << QStringLiteral(
                   R"(QString reasonLabelKey(const QString& c) { return QStringLiteral("x_reason_") + (c.isEmpty() ? QStringLiteral("other") : c); })")
            << QStringList{};
        QTest::newRow("a list file") << QStringLiteral("app/core/x/x_text_keys.cpp")
                                     << QStringLiteral(R"(const QStringList kX{QStringLiteral("x_listed")};)")
                                     << QStringList{QStringLiteral("x_listed")};
        QTest::newRow("comments are not read")
            << page << QStringLiteral("// appText(\"x_said\")\n/* appText(\"x_said_too\") */ int x;") << QStringList{};
    }

    void findsTheKeysOfEachForm()
    {
        QFETCH(QString, path);
        QFETCH(QString, source);
        QFETCH(QStringList, keys);
        QStringList found = keysIn({sourceText(path, source)}).values();
        found.sort();
        QCOMPARE(found, keys);
    }

    void findsTheCompositions()
    {
        const SourceText source =
            sourceText(QStringLiteral("app/core/x/x.cpp"),
                       QStringLiteral(R"(QString a(const QString& c) { return QStringLiteral("x_status_") + c; }
                              QString b(const QString& k) { return k + QStringLiteral("_desc"); }
                              QString d(const QString& n) { return QStringLiteral("x_%1_desc").arg(n); }
                              QString e() { return appText("x_whole") + QStringLiteral("：") + "%1"; })"));
        const std::vector<KeyComposition> found = keyCompositions({source});
        QStringList literals;
        for (const KeyComposition& composition : found) {
            literals << composition.literal;
        }
        QCOMPARE(literals,
                 (QStringList{QStringLiteral("x_status_"), QStringLiteral("_desc"), QStringLiteral("x_%1_desc")}));
    }

    void namesTheKeyArgumentsItCannotFollow()
    {
        const SourceText source =
            sourceText(QStringLiteral("app/ui/x/x_page.cpp"),
                       QStringLiteral(R"(void f(const Reply& reply, const QString& titleKey, const char* label) {
                                  e->setText(appText(label));
                                  a->setText(appText(reply.word));
                                  b->setText(appText(titleKey) + appText(error.messageKey));
                                  c->setText(appText(open ? "x_open" : "x_done"));
                                  d->setText(appText(QStringLiteral("x_") + code)); })"));
        QCOMPARE(unaccountedKeyArguments({source}), QStringList{QStringLiteral("app/ui/x/x_page.cpp: reply.word")});
    }

    // The forms the server's refusals and messages go out through, on small sources.
    void findsTheKeysTheServerSends()
    {
        const SourceText source = sourceText(
            QStringLiteral("devserver/x_routes.cpp"),
            QString::fromUtf8(
                R"(Json refusal(const char* key) { return Json{{"success", false}, {"message_key", key}}; })"
                R"(void refuse(Response& response, const char* key, int status) { replyJson(response, refusal(key), status); })"
                R"(const char* startX(State& state) { if (state.busy) { return "x_busy"; } return nullptr; })"
                R"(void routes(Server& server) {)"
                R"(    server.Post("/x", [](const Request& request, Response& response) {)"
                R"(        replyJson(response, Json{{"success", false}, {"message_key", "x_pair"}, {"message", "x not found"}});)"
                R"(        refuse(response, "x_helper", 403);)"
                R"(        const char* refused = "x_failed";)"
                R"(        if (request.flag) { refused = startX(state); })"
                R"(        if (const char* busy = startX(state)) { return Json{{"success", false}, {"message_key", busy}}; })"
                R"(        replyJson(response, refused ? refusal(refused) : done());)"
                R"(        replyJson(response, Json{{"success", false}, {"message", wordsIn(language)}});)"
                R"(    });)"
                R"(})"));
        const SentKeys sent = sentMessageKeys({source}, {QStringLiteral("wordsIn")});
        QStringList keys = sent.keys.keys();
        keys.sort();
        QCOMPARE(keys,
                 (QStringList{QStringLiteral("x_busy"), QStringLiteral("x_failed"), QStringLiteral("x_helper"),
                              QStringLiteral("x_pair")}));
        QCOMPARE(sent.unread, QStringList());
    }

    // A value or a use of the field the scan cannot read fails rather than passing its key by.
    void namesTheServerFormsItCannotRead()
    {
        const SourceText source = sourceText(
            QStringLiteral("devserver/x_routes.cpp"),
            QString::fromUtf8(
                R"(void routes(Reply& reply, const Json& body) {)"
                R"(    reply.body["message_key"] = "x_set";)"
                R"(    replyJson(response, Json{{"success", false}, {"message_key", body.value("key", "")}});)"
                R"(    replyJson(response, Json{{"success", false}, {"message", wordsIn(language)}});)"
                R"(})"));
        const QStringList unread = sentMessageKeys({source}, {}).unread;
        QCOMPARE(unread,
                 (QStringList{QStringLiteral("devserver/x_routes.cpp: \"message_key\"] = \"x_set\""),
                              QStringLiteral("devserver/x_routes.cpp: body.value(\"key\", \"\")"),
                              QStringLiteral("devserver/x_routes.cpp: wordsIn(language)")}));
    }

    // Every refusal and message the stand-in server sends is read by the scan, so its keys are
    // among the drawn ones below.
    void everyServerMessageIsRead()
    {
        const SentKeys sent = sentMessageKeys(serverSources(), kServerNotKeys);
        QVERIFY2(sent.unread.isEmpty(),
                 qPrintable(QStringLiteral("a message the server sends in a form the scan does not read:\n")
                            + sent.unread.join(u'\n')));
        QVERIFY(sent.keys.size() > 100);
        QVERIFY(sent.keys.contains(QStringLiteral("job_already_force_closed")));
    }

    // Every key the client can draw has its own built-in text in each of the three languages:
    // with the server's texts down, a screen still speaks the user's language.
    void everyDrawnKeyHasABuiltInTextInEachLanguage()
    {
        const KeySites drawn = everyDrawnKey();
        QVERIFY(drawn.size() > 1000);
        QStringList missing;
        for (const AppTextFallbackLanguage& language : appTextFallbackTable()) {
            const QSet<QString> own = builtInKeys(language);
            for (auto it = drawn.cbegin(); it != drawn.cend(); ++it) {
                if (!own.contains(it.key())) {
                    missing << language.language + u' ' + it.key() + QStringLiteral(" (") + it.value() + u')';
                }
            }
        }
        // Every missing key is named (a failure message is cut short), then counted.
        for (const QString& line : std::as_const(missing)) {
            qWarning().noquote() << "no built-in text:" << line;
        }
        QCOMPARE(missing.size(), 0);
    }

    void idAndViTextsHoldNoChinese()
    {
        static const QRegularExpression han(QStringLiteral("\\p{Han}"));
        QStringList chinese;
        for (const AppTextFallbackLanguage& language : appTextFallbackTable()) {
            if (language.language == QLatin1String("zh-TW")) {
                continue;
            }
            for (const auto& [key, text] : language.entries) {
                if (text.contains(han)) {
                    chinese << language.language + u' ' + key + QStringLiteral(": ") + text;
                }
            }
        }
        for (const QString& line : std::as_const(chinese)) {
            qWarning().noquote() << "a Chinese word:" << line;
        }
        QCOMPARE(chinese.size(), 0);
    }

    // A screen draws its words through keys; a Chinese literal under app/ui is either a code it
    // compares, a word the toolkit has in each language, or one of the screens below that no
    // Indonesian or Vietnamese account opens (their modules are the office's and the admin's).
    void screensDrawNoChineseLiteral()
    {
        static const QSet<QString> allowed{
            QStringLiteral("app/ui/jobs/material_process.cpp: 材料"),
            QStringLiteral("app/ui/jobs/material_process.cpp: 素材"),
            QStringLiteral("app/ui/toolkit/toolkit_locale.cpp: 返回"),
            QStringLiteral("app/ui/toolkit/toolkit_locale.cpp: 取消"),
            // The admin's trial reminder.
            QStringLiteral("app/ui/production/production_reminder_dialog.cpp: 測試"),
            // Every card of this build opens its screen.
            QStringLiteral("app/ui/navigation/module_not_available.h: 此功能尚未開放"),
            // The war room and the outsourcing orders.
            QStringLiteral("app/ui/war_room/war_room_page.cpp: ：30秒"),
            QStringLiteral("app/ui/outsource/outsource_item_edit_dialog.cpp: 取消"),
            QStringLiteral("app/ui/outsource/outsource_order_card.cpp: 加工單號："),
            QStringLiteral("app/ui/outsource/outsource_order_card.cpp: 、"),
            QStringLiteral("app/ui/outsource/outsource_order_card.cpp: 預交日："),
            QStringLiteral("app/ui/outsource/outsource_order_card.cpp: 經辦人："),
            QStringLiteral("app/ui/outsource/outsource_order_card.cpp: 備註："),
            QStringLiteral("app/ui/outsource/outsource_order_editor_page.cpp: 取消"),
            QStringLiteral("app/ui/outsource/outsource_order_editor_page.cpp: 確定"),
            QStringLiteral("app/ui/outsource/outsource_order_editor_page.cpp: 列印預覽"),
            QStringLiteral("app/ui/outsource/outsource_order_editor_page.cpp: 整單備註"),
            QStringLiteral("app/ui/outsource/outsource_order_editor_page.cpp: 加工日期"),
            QStringLiteral("app/ui/outsource/outsource_order_editor_page.cpp: 加工單號"),
            QStringLiteral("app/ui/outsource/outsource_order_editor_page.cpp: 預交日"),
            QStringLiteral("app/ui/outsource/outsource_order_editor_page.cpp: 經辦人"),
        };
        static const QRegularExpression literal(
            QStringLiteral("'(?:[^'\\\\\\n]|\\\\.)+'|\"((?:[^\"\\\\\\n]|\\\\.)*)\""));
        static const QRegularExpression han(QStringLiteral("\\p{Han}"));
        QStringList drawn;
        for (const SourceText& source : clientSources()) {
            if (!source.path.startsWith(QLatin1String("app/ui/"))) {
                continue;
            }
            for (auto it = literal.globalMatch(source.text); it.hasNext();) {
                const QString text = it.next().captured(1);
                const QString site = source.path + QStringLiteral(": ") + text;
                if (text.contains(han) && !allowed.contains(site)) {
                    drawn << site;
                }
            }
        }
        for (const QString& line : std::as_const(drawn)) {
            qWarning().noquote() << "a Chinese literal on a screen:" << line;
        }
        QCOMPARE(drawn.size(), 0);
    }

    // A key glued at run time is only covered when its family is known above.
    void everyComposedKeyIsAKnownFamily()
    {
        QStringList unknown;
        for (const KeyComposition& composition : keyCompositions(clientSources())) {
            const auto& families = keyFamilies();
            const bool known = std::any_of(families.cbegin(), families.cend(), [&](const KeyFamily& family) {
                return composition.path == QLatin1String(family.path)
                    && composition.literal == QLatin1String(family.literal);
            });
            if (!known) {
                unknown << composition.path + QStringLiteral(": \"") + composition.literal + u'"';
            }
        }
        QVERIFY2(unknown.isEmpty(),
                 qPrintable(QStringLiteral("keys composed with no known family:\n") + unknown.join(u'\n')));
    }

    // A key read from elsewhere is only covered when where it comes from is known above.
    void everyKeyArgumentIsAccountedFor()
    {
        QStringList known;
        for (const ReadKeyArgument& read : kReadKeyArguments) {
            known << QString::fromLatin1(read.path) + QStringLiteral(": ") + QLatin1String(read.argument);
        }
        const QStringList unaccounted = unaccountedKeyArguments(clientSources());
        QStringList unknown;
        for (const QString& argument : unaccounted) {
            if (!known.contains(argument)) {
                unknown << argument;
            }
        }
        QVERIFY2(unknown.isEmpty(),
                 qPrintable(QStringLiteral("appText reads a key from an unknown source:\n") + unknown.join(u'\n')));
        for (const QString& read : std::as_const(known)) {
            QVERIFY2(unaccounted.contains(read), qPrintable(read));
        }
        QVERIFY(setupStatusKeys().size() >= 3);
    }

    // A family entered above that its source no longer composes, or that lists no key, is stale.
    void everyKnownFamilyIsStillComposed()
    {
        const std::vector<KeyComposition> found = keyCompositions(clientSources());
        for (const KeyFamily& family : keyFamilies()) {
            const KeyComposition composition{QString::fromLatin1(family.path), QString::fromLatin1(family.literal)};
            QVERIFY2(std::find(found.cbegin(), found.cend(), composition) != found.cend(), family.literal);
            if (family.keys) {
                QVERIFY2(!family.keys().isEmpty(), family.literal);
            }
        }
    }
};

TOVRA_TEST(BuiltInTextCoverageTest)

#include "built_in_text_coverage_test.moc"
