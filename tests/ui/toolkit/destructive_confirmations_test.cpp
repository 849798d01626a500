// Every question before an action that destroys data (a deletion, a void, a force close, a badge
// re-issued) is asked with the theme's red answer that Return never presses. The screens' own
// tests drive the named ones; this reads every source of the screens, so that a confirmation
// added anywhere later is held to the rule without being listed anywhere first.
#include "support/test_registry.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>

namespace {

struct ScannedConfirmation {
    QString where;    // file and the first line of its function
    bool destroying;  // its function names a destroying action
    bool destructive; // asked with the red answer that Return does not press
    bool outsideToolkit = false;
    bool keyHandedIn = false; // its texts' keys come from its caller, out of the scan's sight
};

// The source without its comments; string literals are kept whole.
QString withoutComments(const QString& source)
{
    QString out;
    out.reserve(source.size());
    for (qsizetype i = 0; i < source.size(); ++i) {
        const QChar c = source[i];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype start = i;
            for (++i; i < source.size() && source[i] != c; ++i) {
                if (source[i] == QLatin1Char('\\')) {
                    ++i;
                }
            }
            out += source.mid(start, i - start + 1);
        } else if (source.mid(i, 2) == QLatin1String("//")) {
            i = source.indexOf(QLatin1Char('\n'), i);
            if (i < 0) {
                break;
            }
            out += QLatin1Char('\n');
        } else if (source.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = source.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? source.size() : end + 1;
        } else {
            out += c;
        }
    }
    return out;
}

// The argument text of the call whose opening parenthesis is at `open`.
QString callArguments(const QString& text, qsizetype open)
{
    int depth = 0;
    for (qsizetype i = open; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('(')) {
            ++depth;
        } else if (text[i] == QLatin1Char(')') && --depth == 0) {
            return text.mid(open + 1, i - open - 1);
        }
    }
    return text.mid(open + 1);
}

// Whether a function destroys data, by its name (`_deleteRecord`, `_forceClose`) and the keys it
// names ("delete_photo", "void_ng", "qr_reissue_confirm"); the undoing of one does not.
bool namesDestroyingAction(const QString& function)
{
    static const QRegularExpression name(QStringLiteral(R"(([\w:~]+)\()"));
    static const QRegularExpression literal(QStringLiteral(R"("[^"\n]*")"));
    static const QRegularExpression words(
        QStringLiteral(R"(\w*(?:[dD]elet|[rR]emov|[rR]evok|[rR]eissu|[fF]orce_?[cC]los|void_|_void|[a-z]Void)\w*)"));
    QStringList names{name.match(function).captured(1)};
    for (QRegularExpressionMatchIterator it = literal.globalMatch(function); it.hasNext();) {
        names.append(it.next().captured());
    }
    for (QRegularExpressionMatchIterator it = words.globalMatch(names.join(QLatin1Char(' '))); it.hasNext();) {
        if (!it.next().captured().contains(QLatin1String("undo"), Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

// Whether a call's texts are looked up by keys that are no literals, named by its caller.
bool handsKeysIn(const QString& arguments)
{
    static const QRegularExpression lookUp(QStringLiteral(R"(\bappText\()"));
    for (QRegularExpressionMatchIterator it = lookUp.globalMatch(arguments); it.hasNext();) {
        if (!callArguments(arguments, it.next().capturedEnd() - 1).contains(QLatin1Char('"'))) {
            return true;
        }
    }
    return false;
}

// Where a function's signature begins in the text before its closing brace: the line above
// its opening brace that is not a continuation; -1 for text that is no function.
qsizetype signatureStart(const QString& text)
{
    static const QRegularExpression openingBrace(QStringLiteral(R"(\n\{[ \t]*\n)"));
    const QRegularExpressionMatch brace = openingBrace.match(text);
    if (!brace.hasMatch()) {
        return -1;
    }
    qsizetype lineEnd = brace.capturedStart();
    while (lineEnd > 0) {
        const qsizetype lineStart = text.lastIndexOf(QLatin1Char('\n'), lineEnd - 1) + 1;
        if (lineStart < lineEnd && !text[lineStart].isSpace()) {
            return lineStart;
        }
        lineEnd = lineStart - 1;
    }
    return -1;
}

// The confirmations a source asks, each with what its function does. A function runs from its
// signature to the closing brace at the start of a line (the house style).
QList<ScannedConfirmation> confirmationsIn(const QString& file, const QString& source)
{
    QList<ScannedConfirmation> found;
    static const QRegularExpression functionEnd(QStringLiteral(R"(\n\}[^\n]*)"));
    static const QRegularExpression confirmButton(QStringLiteral(R"(\baddButton\()"));
    const QString text = withoutComments(source);
    qsizetype start = 0;
    while (start < text.size()) {
        const QRegularExpressionMatch end = functionEnd.match(text, start);
        const qsizetype stop = end.hasMatch() ? end.capturedEnd() : text.size();
        QString function = text.mid(start, stop - start);
        // What stands above the signature (includes, constants) is no part of the function.
        if (const qsizetype signature = signatureStart(function); signature >= 0) {
            function = function.mid(signature);
        }
        const QString where = file + QStringLiteral(": ") + function.trimmed().section(QLatin1Char('\n'), 0, 0);
        const bool destroying = namesDestroyingAction(function);
        for (qsizetype at = function.indexOf(QLatin1String("showConfirmDialog(")); at >= 0;
             at = function.indexOf(QLatin1String("showConfirmDialog("), at + 1)) {
            const QString arguments = callArguments(function, function.indexOf(QLatin1Char('('), at));
            found.append({where, destroying, arguments.contains(QLatin1String("ConfirmStyle::destructive")), false,
                          handsKeysIn(arguments)});
        }
        // A dialog of its own: its accepting button is the answer.
        for (QRegularExpressionMatchIterator it = confirmButton.globalMatch(function); it.hasNext();) {
            const QRegularExpressionMatch call = it.next();
            const QString arguments = callArguments(function, call.capturedEnd() - 1);
            if (arguments.contains(QLatin1String("AcceptRole")) || arguments.contains(QLatin1String("YesRole"))) {
                found.append({where, destroying, function.contains(QLatin1String("markDestructive("))});
            }
        }
        if (function.contains(QLatin1String("QMessageBox"))) {
            found.append({where, destroying, false, true});
        }
        start = stop;
    }
    return found;
}

// What breaks the rule: a destroying action asked plainly, or a question outside the toolkit's.
QStringList faultsOf(const QList<ScannedConfirmation>& confirmations)
{
    QStringList faults;
    for (const ScannedConfirmation& confirmation : confirmations) {
        if (confirmation.outsideToolkit) {
            faults.append(confirmation.where + QStringLiteral(" asks outside ui/toolkit/dialogs"));
        } else if (confirmation.keyHandedIn) {
            faults.append(confirmation.where + QStringLiteral(" asks with keys handed in: name them where it asks"));
        } else if (confirmation.destroying && !confirmation.destructive) {
            faults.append(confirmation.where + QStringLiteral(" confirms a destroying action with a plain answer"));
        }
    }
    return faults;
}

// Every confirmation of the screens' sources; the toolkit's own dialogs are what they use.
QList<ScannedConfirmation> confirmationsOfTheScreens()
{
    QList<ScannedConfirmation> found;
    const QString root = QStringLiteral(TOVRA_SOURCE_DIR "/app/ui");
    QDirIterator files(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString file = path.mid(root.size() + 1);
        if (file.startsWith(QLatin1String("toolkit/dialogs."))) {
            continue;
        }
        QFile source(path);
        if (source.open(QIODevice::ReadOnly)) {
            found += confirmationsIn(file, QString::fromUtf8(source.readAll()));
        }
    }
    return found;
}

} // namespace

class DestructiveConfirmationsTest : public QObject {
    Q_OBJECT
private slots:
    // Faults planted in small sources are found; what keeps the rule is not.
    void theScanFindsAPlantedFault_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("fault");
        const QString ask = QStringLiteral("QCoro::Task<void> Page::%1()\n{\n"
                                           "    co_await showConfirmDialog(this, {}, appText(\"%2\"), cancel,\n"
                                           "                               appText(\"%2\")%3);\n}\n");
        const QString destructive = QStringLiteral(", ConfirmStyle::destructive");
        QTest::newRow("a deletion asked plainly") << ask.arg("_deleteThing", "thing", "") << true;
        QTest::newRow("a deletion asked in red") << ask.arg("_deleteThing", "thing", destructive) << false;
        QTest::newRow("a void named by its key") << ask.arg("_ask", "void_thing", "") << true;
        QTest::newRow("a force close named by its key") << ask.arg("_ask", "force_close_thing", "") << true;
        QTest::newRow("a re-issue named by its key") << ask.arg("_ask", "qr_reissue", "") << true;
        QTest::newRow("a plain question") << ask.arg("_resume", "resume_confirm", "") << false;
        QTest::newRow("a deletion in a comment only")
            << QStringLiteral("// delete_it\n") + ask.arg("_resume", "resume", "") << false;
        QTest::newRow("the keyword delete") << QStringLiteral("void Page::_resume()\n{\n    delete _old;\n"
                                                              "    fireAndForget(showConfirmDialog(this, a, b, c, "
                                                              "d));\n}\n")
                                            << false;
        const QString ownDialog =
            QStringLiteral("QCoro::Task<bool> askToRemove(QWidget* parent)\n{\n"
                           "    auto* buttons = new QDialogButtonBox(dialog);\n"
                           "    auto* cancel = buttons->addButton(c, QDialogButtonBox::RejectRole);\n"
                           "    auto* confirm = buttons->addButton(t, QDialogButtonBox::AcceptRole);\n"
                           "%1}\n");
        QTest::newRow("its own dialog, plain") << ownDialog.arg("") << true;
        QTest::newRow("its own dialog, in red")
            << ownDialog.arg(QStringLiteral("    markDestructive(confirm, cancel);\n")) << false;
        QTest::newRow("a message box") << QStringLiteral("void Page::_ask()\n{\n    QMessageBox::question(this, a, "
                                                         "b);\n}\n")
                                       << true;
        QTest::newRow("keys handed in") << QStringLiteral("QCoro::Task<bool> Page::_confirm(const char* key)\n{\n"
                                                          "    co_return co_await showConfirmDialog(this, {}, b, c, "
                                                          "appText(key));\n}\n")
                                        << true;
        QTest::newRow("the undoing of a force close")
            << ask.arg("_undoForceClose", "undo_force_close_job", "") << false;
        // Each function is judged by itself.
        QTest::newRow("a deletion beside a plain question")
            << ask.arg("_deleteThing", "thing", destructive) + ask.arg("_resume", "resume", "") << false;
    }
    void theScanFindsAPlantedFault()
    {
        QFETCH(QString, source);
        QFETCH(bool, fault);
        const QList<ScannedConfirmation> found = confirmationsIn(QStringLiteral("planted.cpp"), source);
        QVERIFY(!found.isEmpty());
        QCOMPARE(!faultsOf(found).isEmpty(), fault);
    }

    // The rule over every screen's source. The known destroying confirmations are among those
    // found, so a scan that stopped seeing them would not pass for a clean one.
    void everyDestroyingConfirmationIsRed()
    {
        const QList<ScannedConfirmation> found = confirmationsOfTheScreens();
        const QStringList faults = faultsOf(found);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QStringList destroying;
        for (const ScannedConfirmation& confirmation : found) {
            if (confirmation.destroying) {
                destroying.append(confirmation.where);
            }
        }
        for (const char* known :
             {"machine_fault/machine_fault_detail_page.cpp: QCoro::Task<void> MachineFaultDetailPage::_deletePhoto",
              "machine_fault/machine_fault_confirm.cpp: QCoro::Task<bool> confirmMachineFaultRecordDelete",
              "jobs/job_detail_page_close_actions.cpp: QCoro::Task<void> JobDetailPage::_forceCloseJob",
              "field_work/offline_work_page_actions.cpp: QCoro::Task<void> OfflineWorkPage::_forceClose",
              "jobs/listed_job_deletion.cpp: QCoro::Task<bool> deleteListedJob",
              "exception/ng_void_confirmation.cpp: QCoro::Task<bool> confirmNgVoidOf",
              "outsource/pending_items_deletion_dialog.cpp: QCoro::Task<QList<long long>> choosePendingItemsToDelete",
              "outsource/outsource_order_page.cpp: QCoro::Task<void> OutsourceOrderPage::_deleteOpenedOrder",
              "production/production_abnormal_history_page.cpp: QCoro::Task<void> "
              "ProductionAbnormalHistoryPage::_deleteRecord",
              "admin/admin_machines_page.cpp: QCoro::Task<void> AdminMachinesPage::_confirmDelete",
              "admin/employee_edit_page.cpp: QCoro::Task<void> EmployeeEditPage::_delete",
              "admin/employee_edit_page.cpp: QCoro::Task<void> EmployeeEditPage::_generateQr"}) {
            const bool seen = std::any_of(destroying.cbegin(), destroying.cend(),
                                          [known](const QString& where) { return where.startsWith(known); });
            QVERIFY2(seen, known);
        }
    }
};

TOVRA_TEST(DestructiveConfirmationsTest)
#include "destructive_confirmations_test.moc"
