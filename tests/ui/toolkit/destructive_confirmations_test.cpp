// Every dialog the screens open is judged by what its answer does, in support_ui/dialog_sites.h:
// a destroying question is driven through its screen by the end-to-end test, which presses
// Return on it. Words in a source cannot tell what an answer sends, so this does not judge: it
// finds every place that opens a dialog and fails on one nobody has judged yet, so that a
// question added anywhere later is held to the rule.
#include "support/test_registry.h"
#include "support_ui/dialog_sites.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <string>

namespace {

struct FoundDialogSite {
    QString name;        // "<file> <function>"
    bool outsideToolkit; // a message box or a nested event loop instead of ui/toolkit/dialogs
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

// Whether a function opens a dialog: through the toolkit, or one of its own shown by itself.
bool sourceOpensDialog(const QString& function)
{
    static const QRegularExpression toolkit(QStringLiteral(R"(\b(?:showConfirmDialog|awaitDialog)\()"));
    static const QRegularExpression shown(QStringLiteral(R"((?:->|\.)(?:show|open|exec)\(\))"));
    return toolkit.match(function).hasMatch()
        || (function.contains(QLatin1String("QDialog")) && shown.match(function).hasMatch());
}

// The dialogs a source opens, one site a function. A function runs from its signature to the
// closing brace at the start of a line (the house style), and is named by its first call-like
// name: `Page::_delete`, `askPieceTime`.
QList<FoundDialogSite> dialogSitesIn(const QString& file, const QString& source)
{
    QList<FoundDialogSite> found;
    static const QRegularExpression functionEnd(QStringLiteral(R"(\n\}[^\n]*)"));
    static const QRegularExpression name(QStringLiteral(R"(([\w:~]+)\()"));
    static const QRegularExpression nested(QStringLiteral(R"(\bQMessageBox\b|\bexec\()"));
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
        const bool outside = nested.match(function).hasMatch();
        if (outside || sourceOpensDialog(function)) {
            found.append({file + QLatin1Char(' ') + name.match(function).captured(1), outside});
        }
        start = stop;
    }
    return found;
}

// Every dialog the screens open; the toolkit's own dialogs are what they open them with.
QList<FoundDialogSite> dialogSitesOfTheScreens()
{
    QList<FoundDialogSite> found;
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
            found += dialogSitesIn(file, QString::fromUtf8(source.readAll()));
        }
    }
    return found;
}

template <std::size_t N>
bool judgedIn(const std::array<std::string_view, N>& sites, const QString& name)
{
    return std::any_of(sites.begin(), sites.end(), [&](std::string_view site) {
        return QLatin1String(site.data(), qsizetype(site.size())) == name;
    });
}

// What breaks the rule: a dialog opened outside the toolkit, or one nobody has judged.
QStringList faultsOf(const QList<FoundDialogSite>& sites)
{
    QStringList faults;
    for (const FoundDialogSite& site : sites) {
        if (site.outsideToolkit) {
            faults.append(site.name + QStringLiteral(" asks outside ui/toolkit/dialogs"));
        } else if (!judgedIn(kDestroyingQuestionSites, site.name) && !judgedIn(kPlainDialogSites, site.name)) {
            faults.append(site.name + QStringLiteral(" opens a dialog that support_ui/dialog_sites.h does not judge"));
        }
    }
    return faults;
}

} // namespace

class DestructiveConfirmationsTest : public QObject {
    Q_OBJECT
private slots:
    // Sites planted in small sources are found and named; what opens no dialog is not.
    void theScanFindsEveryDialog_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("site"); // empty: none
        QTest::addColumn<bool>("outside");
        QTest::newRow("a question") << QStringLiteral(
            "QCoro::Task<void> Page::_wipe()\n{\n"
            "    const bool yes = co_await showConfirmDialog(this, a, b, c, d);\n}\n")
                                    << QStringLiteral("planted.cpp Page::_wipe") << false;
        QTest::newRow("a question in a lambda")
            << QStringLiteral("QCoro::Task<void> Page::_wipe()\n{\n    const Step question = [this] {\n"
                              "        return showConfirmDialog(this, a, b, c, d);\n    };\n}\n")
            << QStringLiteral("planted.cpp Page::_wipe") << false;
        QTest::newRow("a plain dialog of its own, awaited")
            << QStringLiteral("QCoro::Task<bool> askToWipe(QWidget* parent)\n{\n"
                              "    auto* dialog = new QDialog(parent);\n"
                              "    co_return co_await awaitDialog(dialog) == QDialog::Accepted;\n}\n")
            << QStringLiteral("planted.cpp askToWipe") << false;
        QTest::newRow("a dialog of its own, opened by itself")
            << QStringLiteral("void Page::_wipe()\n{\n    auto* dialog = new QDialog(this);\n"
                              "    connect(dialog, &QDialog::accepted, this, &Page::_send);\n    dialog->open();\n}\n")
            << QStringLiteral("planted.cpp Page::_wipe") << false;
        QTest::newRow("a message box") << QStringLiteral(
            "void Page::_wipe()\n{\n    QMessageBox::question(this, a, b);\n}\n")
                                       << QStringLiteral("planted.cpp Page::_wipe") << true;
        QTest::newRow("a nested event loop")
            << QStringLiteral("void Page::_wipe()\n{\n    WipeDialog dialog(this);\n    dialog.exec();\n}\n")
            << QStringLiteral("planted.cpp Page::_wipe") << true;
        QTest::newRow("a second function after the first")
            << QStringLiteral("void Page::_render()\n{\n    _label->show();\n}\n\n"
                              "QCoro::Task<void> Page::_wipe()\n{\n    co_await awaitDialog(new QDialog(this));\n}\n")
            << QStringLiteral("planted.cpp Page::_wipe") << false;
        QTest::newRow("a widget shown, no dialog")
            << QStringLiteral("void Page::_render()\n{\n    _label->show();\n}\n") << QString() << false;
        QTest::newRow("a question in a comment only")
            << QStringLiteral("void Page::_render()\n{\n    // showConfirmDialog(this, a, b, c, d);\n}\n") << QString()
            << false;
    }
    void theScanFindsEveryDialog()
    {
        QFETCH(QString, source);
        QFETCH(QString, site);
        QFETCH(bool, outside);
        const QList<FoundDialogSite> found = dialogSitesIn(QStringLiteral("planted.cpp"), source);
        if (site.isEmpty()) {
            QVERIFY(found.isEmpty());
            return;
        }
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().name, site);
        QCOMPARE(found.first().outsideToolkit, outside);
        QVERIFY(!faultsOf(found).isEmpty()); // no planted site is judged
    }

    // Every dialog of the screens is judged, and every judged site still opens one: a list that
    // named sites no longer there would pass whatever took their place.
    void everyDialogIsJudged()
    {
        const QList<FoundDialogSite> found = dialogSitesOfTheScreens();
        const QStringList faults = faultsOf(found);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QStringList stale;
        const auto check = [&](std::string_view site) {
            const QString name = QString::fromLatin1(site.data(), qsizetype(site.size()));
            if (std::none_of(found.cbegin(), found.cend(),
                             [&](const FoundDialogSite& at) { return at.name == name; })) {
                stale.append(name);
            }
        };
        std::for_each(kDestroyingQuestionSites.begin(), kDestroyingQuestionSites.end(), check);
        std::for_each(kPlainDialogSites.begin(), kPlainDialogSites.end(), check);
        QVERIFY2(stale.isEmpty(),
                 qPrintable(QStringLiteral("judged but not found:\n") + stale.join(QLatin1Char('\n'))));
    }

    // A site is judged one way: listed as plain too, a destroying question would count as either.
    void noSiteIsJudgedBothWays()
    {
        for (std::string_view site : kDestroyingQuestionSites) {
            QVERIFY2(std::find(kPlainDialogSites.begin(), kPlainDialogSites.end(), site) == kPlainDialogSites.end(),
                     std::string(site).c_str());
        }
    }
};

TOVRA_TEST(DestructiveConfirmationsTest)
#include "destructive_confirmations_test.moc"
