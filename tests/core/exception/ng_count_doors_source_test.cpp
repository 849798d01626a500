#include "support/ng_count_doors.h"
#include "support/test_registry.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <vector>

namespace {

// The index just past the string or character literal that opens at `start`; a raw string
// (R"x(…)x") ends at its own closing.
qsizetype doorsPastLiteral(const QString& text, qsizetype start)
{
    if (text.at(start) == u'"' && start > 0 && text.at(start - 1) == u'R') {
        const qsizetype open = text.indexOf(u'(', start);
        const QString closing = u')' + text.mid(start + 1, open - start - 1) + u'"';
        const qsizetype end = text.indexOf(closing, open);
        return end < 0 ? text.size() : end + closing.size();
    }
    const QChar quote = text.at(start);
    qsizetype at = start + 1;
    while (at < text.size() && text.at(at) != quote) {
        at += text.at(at) == u'\\' ? 2 : 1;
    }
    return std::min(at + 1, text.size());
}

// The source with its comments and literals blanked: a comment or a text naming NgQty is no
// parameter. A quote between digits separates them (1'000).
QString doorsCodeOnly(const QString& text)
{
    QString code = text;
    const auto blank = [&code](qsizetype from, qsizetype to) {
        for (qsizetype at = from; at < to && at < code.size(); ++at) {
            if (code.at(at) != u'\n') {
                code[at] = u' ';
            }
        }
    };
    for (qsizetype at = 0; at < code.size();) {
        const QChar c = code.at(at);
        const QChar next = at + 1 < code.size() ? code.at(at + 1) : QChar();
        const bool separator = c == u'\'' && at > 0 && code.at(at - 1).isDigit() && next.isLetterOrNumber();
        if ((c == u'"' || c == u'\'') && !separator) {
            const qsizetype end = doorsPastLiteral(code, at);
            blank(at + 1, end - 1);
            at = end;
        } else if (c == u'/' && next == u'/') {
            const qsizetype end = code.indexOf(u'\n', at);
            blank(at, end < 0 ? code.size() : end);
            at = end < 0 ? code.size() : end;
        } else if (c == u'/' && next == u'*') {
            const qsizetype end = code.indexOf(QStringLiteral("*/"), at + 2);
            blank(at, end < 0 ? code.size() : end + 2);
            at = end < 0 ? code.size() : end + 2;
        } else {
            ++at;
        }
    }
    return code;
}

// A class's body in the code: where it opens and closes, and its name.
struct DoorsClassBody {
    qsizetype open = 0;
    qsizetype close = 0;
    QString name;
};

std::vector<DoorsClassBody> doorsClassBodies(const QString& code)
{
    static const QRegularExpression head(QStringLiteral(R"((?:^|[\s>])(?:class|struct)\s+(\w+)[^;{}()]*$)"));
    std::vector<DoorsClassBody> bodies;
    std::vector<std::pair<qsizetype, QString>> open; // each brace open now, with its class's name
    qsizetype statement = 0;
    for (qsizetype at = 0; at < code.size(); ++at) {
        const QChar c = code.at(at);
        if (c == u'{') {
            const QRegularExpressionMatch named = head.match(code.mid(statement, at - statement));
            open.emplace_back(at, named.hasMatch() ? named.captured(1) : QString());
            statement = at + 1;
        } else if (c == u'}') {
            if (!open.empty()) {
                if (!open.back().second.isEmpty()) {
                    bodies.push_back({open.back().first, at, open.back().second});
                }
                open.pop_back();
            }
            statement = at + 1;
        } else if (c == u';') {
            statement = at + 1;
        }
    }
    return bodies;
}

// Every function of `source` with a parameter of type NgQty (as itself, a reference, or inside a
// template such as std::optional<NgQty>): "Class::function" for a member, declared in its class or
// defined outside it, else "function". A lambda is "a lambda".
QSet<QString> functionsTakingNgQty(const QString& source)
{
    static const QRegularExpression token(QStringLiteral(R"(\bNgQty\b)"));
    // A parameter's type is followed by its name, or by the end of the parameter.
    static const QRegularExpression parameterAfter(QStringLiteral(R"(^(?:\s*>)*\s*(?:&&|&|\*)?\s*(?:\w+)?\s*[,)=\[])"));
    static const QRegularExpression calledName(QStringLiteral(R"(((?:\w+\s*::\s*)*~?\w+|\])\s*$)"));
    static const QStringList notFunctions{QStringLiteral("if"),     QStringLiteral("while"),  QStringLiteral("for"),
                                          QStringLiteral("switch"), QStringLiteral("return"), QStringLiteral("sizeof")};
    const QString code = doorsCodeOnly(source);
    const std::vector<DoorsClassBody> classes = doorsClassBodies(code);
    QSet<QString> found;
    for (auto matches = token.globalMatch(code); matches.hasNext();) {
        const QRegularExpressionMatch match = matches.next();
        if (!parameterAfter.match(code.mid(match.capturedEnd(), 200)).hasMatch()) {
            continue;
        }
        // The bracket the parameter list opens with, unless a statement or a body lies between.
        qsizetype at = match.capturedStart() - 1;
        int depth = 0;
        for (; at >= 0; --at) {
            const QChar c = code.at(at);
            if (c == u')') {
                ++depth;
            } else if (c == u'(' && depth-- == 0) {
                break;
            } else if ((c == u'{' || c == u'}' || c == u';') && depth == 0) {
                at = -1;
                break;
            }
        }
        if (at < 0) {
            continue;
        }
        const QRegularExpressionMatch name = calledName.match(code.left(at));
        if (!name.hasMatch() || notFunctions.contains(name.captured(1))) {
            continue;
        }
        QString function = name.captured(1).remove(QRegularExpression(QStringLiteral(R"(\s)")));
        if (function == QLatin1String("]")) {
            found.insert(QStringLiteral("a lambda"));
            continue;
        }
        if (!function.contains(QLatin1String("::"))) {
            // The classes around it, each put before the ones inside it (listed as they close).
            for (const DoorsClassBody& body : classes) {
                if (body.open < at && at < body.close) {
                    function = body.name + QLatin1String("::") + function;
                }
            }
        }
        found.insert(function);
    }
    return found;
}

QStringList sorted(const QSet<QString>& names)
{
    QStringList list(names.begin(), names.end());
    list.sort();
    return list;
}

} // namespace

// The doors the NG count tables judge are every door of the code: every function of the client's
// core that takes an NgQty (the count the rule let out) is named by a door of the shared list, and
// every function a door names takes one.
class NgCountDoorsSourceTest : public QObject {
    Q_OBJECT
private slots:
    void everyFunctionTakingACountIsNamedByADoor()
    {
        QSet<QString> inCode;
        QDirIterator files(QStringLiteral(TOVRA_SOURCE_DIR "/app/core"),
                           {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
            inCode.unite(functionsTakingNgQty(QString::fromUtf8(file.readAll())));
        }
        QSet<QString> named;
        for (const NgCountDoor& door : ngCountDoors()) {
            QVERIFY2(!door.sends.isEmpty(), qPrintable(door.name));
            named.unite(QSet<QString>(door.sends.begin(), door.sends.end()));
        }
        QVERIFY(inCode.size() > 5);
        const QStringList unnamed = sorted(QSet<QString>(inCode).subtract(named));
        QVERIFY2(unnamed.isEmpty(), qPrintable(QStringLiteral("no door names ") + unnamed.join(QStringLiteral(", "))));
        const QStringList gone = sorted(QSet<QString>(named).subtract(inCode));
        QVERIFY2(gone.isEmpty(),
                 qPrintable(QStringLiteral("no function takes an NgQty: ") + gone.join(QStringLiteral(", "))));
        const QStringList names = ngCountDoorNames();
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
    }

    // What the reading finds in a small source: parameters of members declared in their class or
    // defined outside it, of free functions and of lambdas; not a count made, held or mentioned.
    void theReadingFindsEveryParameterAndNothingElse()
    {
        const QString source = QStringLiteral(R"src(
            // send(NgQty count) in a comment
            class Api : public Base {
            public:
                QCoro::Task<Json> add(NgGatePass pass, NgQty quantity, QString note) const;
                struct Inner { void mark(const NgQty& held); };
                std::optional<NgQty> kept;
            private:
                void (*_unnamed)(int);
            };
            Json Api::update(long long id,
                             NgQty count) const
            {
                const NgQty made = NgQty(3);
                const auto text = QStringLiteral("body(NgQty q)");
                call(made, [](std::optional<NgQty> later) { return later; });
                return {};
            }
            const long long many = 1'000;
            Json batchBody(NgQty);
            NgCountRuling judged() { return {NgQty(count), none}; }
        )src");
        const QStringList expected{QStringLiteral("Api::Inner::mark"), QStringLiteral("Api::add"),
                                   QStringLiteral("Api::update"), QStringLiteral("a lambda"),
                                   QStringLiteral("batchBody")};
        QCOMPARE(sorted(functionsTakingNgQty(source)), expected);
    }
};

TOVRA_TEST(NgCountDoorsSourceTest)
#include "ng_count_doors_source_test.moc"
