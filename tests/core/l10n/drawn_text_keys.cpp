/*
 * Reads C++ sources as plain text, with regular expressions and bracket counting in place of a
 * parser, and collects the snake_case literals that reach appText or labelledText or are sent as a
 * message field. Text first goes through sourceText, which drops comments and flattens raw
 * strings, because the later helpers recognise a literal by its quotes alone. From the function
 * bodies found by definitions, the scans work outwards: a function that passes a parameter on as a
 * key has its own callers read in turn. keyArgument blanks what is not a key before most literal
 * searches. Values that cannot be resolved to a literal are reported in lists of their own.
 */
#include "drawn_text_keys.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace {

// The index just past the string literal that opens at `start` (a '"' or '\'').
qsizetype pastQuoted(const QString& text, qsizetype start)
{
    const QChar quote = text.at(start);
    qsizetype at = start + 1;
    while (at < text.size() && text.at(at) != quote) {
        // A backslash takes the next character with it, so an escaped quote does not end the
        // literal.
        at += text.at(at) == u'\\' ? 2 : 1;
    }
    return std::min(at + 1, text.size());
}

// The index just past the bracket that closes the one at `open`, skipping string literals.
qsizetype pastClosing(const QString& text, qsizetype open)
{
    const QChar opening = text.at(open);
    // One kind of bracket is counted, the one found at `open`; the other kinds pass as ordinary
    // characters. Whatever is neither '(' nor '{' is taken for '['.
    const QChar closing = opening == u'(' ? u')' : opening == u'{' ? u'}' : u']';
    int depth = 0;
    for (qsizetype at = open; at < text.size();) {
        const QChar c = text.at(at);
        if (c == u'"' || c == u'\'') {
            at = pastQuoted(text, at);
            continue;
        }
        if (c == opening) {
            ++depth;
        } else if (c == closing && --depth == 0) {
            return at + 1;
        }
        ++at;
    }
    // A bracket that is not closed reaches to the end of the text, so callers get an index they
    // can slice with.
    return text.size();
}

// Where a statement or an expression going on at `from` ends, outside brackets.
enum class Ending {
    Statement,  // at its ';'
    Expression, // also at a ',' or at a bracket closing one opened before it (`if (auto* b = f(x)) {`)
};

// A scan may start in the middle of brackets, so the depth can go below zero. In `f(x)) {` it runs
// 1, 0, -1, and an Expression ends at that second ')', while a Statement goes on to its ';'.
qsizetype endOf(Ending ending, const QString& text, qsizetype from)
{
    const bool expression = ending == Ending::Expression;
    int depth = 0;
    for (qsizetype at = from; at < text.size();) {
        const QChar c = text.at(at);
        if (c == u'"' || c == u'\'') {
            at = pastQuoted(text, at);
            continue;
        }
        if (c == u'(' || c == u'{' || c == u'[') {
            ++depth;
        } else if (c == u')' || c == u'}' || c == u']') {
            if (--depth < 0 && expression) {
                return at;
            }
        } else if ((c == u';' && depth <= 0) || (expression && c == u',' && depth == 0)) {
            return at;
        }
        ++at;
    }
    return text.size();
}

// The arguments of a call's text (between its brackets), split at the commas outside brackets.
QStringList topLevelArguments(const QString& arguments)
{
    // The parts keep their blanks, so `a, f(b, c)` gives `a` and ` f(b, c)`. Empty text gives one
    // empty part, not an empty list, which means that a call without arguments still has an
    // argument 0. Angle brackets are not counted; see withoutTemplateArguments.
    QStringList parts;
    int depth = 0;
    qsizetype start = 0;
    for (qsizetype at = 0; at < arguments.size();) {
        const QChar c = arguments.at(at);
        if (c == u'"' || c == u'\'') {
            at = pastQuoted(arguments, at);
            continue;
        }
        if (c == u'(' || c == u'{' || c == u'[') {
            ++depth;
        } else if (c == u')' || c == u'}' || c == u']') {
            --depth;
        } else if (c == u',' && depth == 0) {
            parts << arguments.mid(start, at - start);
            start = at + 1;
        }
        ++at;
    }
    parts << arguments.mid(start);
    return parts;
}

// The key-shaped words of the string literals in `text`; a literal may hold a list of them
// split by blanks, as "a b c".split(' ') does.
QSet<QString> literalKeys(const QString& text)
{
    static const QRegularExpression literal(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));
    // Lowercase words and digits joined by single underscores, beginning with a letter. One word
    // without an underscore fits too, while `role_` and `_desc` do not: those halves are
    // gluedParts' business.
    static const QRegularExpression keyShape(QStringLiteral("^[a-z][a-z0-9]*(?:_[a-z0-9]+)*$"));
    QSet<QString> keys;
    for (auto it = literal.globalMatch(text); it.hasNext();) {
        for (const QString& word : it.next().captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (keyShape.match(word).hasMatch()) {
                keys.insert(word);
            }
        }
    }
    return keys;
}

// The literals of `text` that are glued to something else to make a key: with a leading or
// trailing underscore or a placeholder, next to a '+' or followed by .arg(: `"role_" +`,
// `+ QStringLiteral("_desc")`, `"records_%1_desc").arg(`.
QStringList gluedParts(const QString& text)
{
    // The first group catches a literal standing before a '+' or `.arg(`, the second one standing
    // after a '+', possibly inside a wrapper call. A match fills one of the two groups, hence the
    // choice made below.
    static const QRegularExpression glued(QStringLiteral(
        R"re("([a-z0-9_]*(?:_|%\d)[a-z0-9_%]*)"\s*\)?\s*(?:\+|\.arg\()|\+\s*(?:[\w:]+\s*\(\s*)?"(_[a-z0-9_]+|[a-z0-9_]+_)")re"));
    static const QRegularExpression letter(QStringLiteral("[a-z]"));
    QStringList parts;
    for (auto it = glued.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString literal = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
        // The first group also matches an underscore in the middle, so a whole key such as
        // `"open_orders" +` gets this far and is dropped here. Asking for a letter drops bare
        // joints such as `"_"` and `"%1_%2"`.
        if ((literal.startsWith(u'_') || literal.endsWith(u'_') || literal.contains(u'%'))
            && literal.contains(letter)) {
            parts << literal;
        }
    }
    return parts;
}

// A key argument with what is not a key blanked: the arguments of calls other than the string
// wrappers (`jsonText(record, "ng_type")`) and the literals it is compared with (`== "sample"`).
// A key glued together is left to its family: none of its literals is a key.
QString keyArgument(QString argument)
{
    // An empty result makes the callers' literal searches find nothing, so half a key is not
    // reported as a whole one.
    if (!gluedParts(argument).isEmpty()) {
        return {};
    }
    static const QRegularExpression call(QStringLiteral(R"(\b([A-Za-z_][\w:]*)\s*\()"));
    // Calls that merely wrap a literal; their arguments are the key itself and must stay readable.
    static const QSet<QString> wrappers{QStringLiteral("QStringLiteral"),    QStringLiteral("QLatin1String"),
                                        QStringLiteral("QLatin1StringView"), QStringLiteral("QString::fromLatin1"),
                                        QStringLiteral("QString::fromUtf8"), QStringLiteral("QString"),
                                        QStringLiteral("QAnyStringView")};
    for (qsizetype from = 0;;) {
        const QRegularExpressionMatch found = call.match(argument, from);
        if (!found.hasMatch()) {
            break;
        }
        const qsizetype open = found.capturedEnd() - 1;
        const qsizetype close = pastClosing(argument, open);
        // `close` is one past the bracket, so the text between the brackets is two shorter than
        // the distance: in `f(ab)`, open is 1 and close is 5, which leaves 2. Empty brackets have
        // nothing to blank.
        if (const qsizetype inside = close - open - 2; inside > 0 && !wrappers.contains(found.captured(1))) {
            // Blanks of the same length keep the brackets and all that follows in place.
            argument.replace(open + 1, inside, QString(inside, u' '));
        }
        // The search goes on just inside the bracket, not after the call, so that a call nested in
        // a wrapper is found and blanked too.
        from = open + 1;
    }
    static const QRegularExpression compared(
        QStringLiteral(R"re([=!]=\s*(?:[\w:]+\s*\(\s*)?"(?:[^"\\]|\\.)*"|"(?:[^"\\]|\\.)*"\s*\)?\s*[=!]=)re"));
    // Comparisons go in either order of their operands, and the choices stay: `kind == "sample" ?
    // "a_b" : "c_d"` keeps `a_b` and `c_d` and loses `sample`.
    return argument.replace(compared, QStringLiteral(" "));
}

// A parameter list with what stands between a template's angle brackets blanked, so that its
// commas split no parameter: `std::map<long long, Photo> State::*photos, const char* key`.
QString withoutTemplateArguments(QString parameters)
{
    // The brackets themselves and the length stay. In the example above, the comma after `long
    // long` is blanked, which leaves the one that parts the two parameters. A '>' with no '<' open
    // before it changes nothing.
    int depth = 0;
    for (QChar& c : parameters) {
        if (c == u'<') {
            ++depth;
        } else if (c == u'>' && depth > 0) {
            --depth;
        } else if (depth > 0) {
            c = u' ';
        }
    }
    return parameters;
}

// A function found in a source. `source` points into the vector given to definitions, so that
// vector must outlive this and must not grow meanwhile. `parameterNames` runs in the order of the
// parameters, which lets an index in it serve as an argument index at the calls. `body` includes
// its braces.
struct Definition {
    const SourceText* source;
    QString name;
    QStringList parameterNames;
    QString body;
};

// The name a declaration introduces: the default value is cut off at the first '=' and an array
// suffix is skipped, so `const char* labels[] = {}` gives `labels`. Empty text gives an empty
// name, which is what a function without parameters gets as its single entry.
QString lastWord(const QString& declaration)
{
    static const QRegularExpression word(QStringLiteral(R"((\w+)\s*(?:\[[^\]]*\])?\s*$)"));
    const QRegularExpressionMatch found = word.match(declaration.section(QLatin1Char('='), 0, 0));
    return found.hasMatch() ? found.captured(1) : QString();
}

// Every function body in the sources: a name, its bracketed parameters and a brace block.
std::vector<Definition> definitions(const std::vector<SourceText>& sources)
{
    static const QRegularExpression named(QStringLiteral(R"(\b([A-Za-z_]\w*)\s*\()"));
    // What may stand between a parameter list and its body: const, noexcept, override and a
    // trailing return type, in that order. A declaration or a plain call, followed by ';' or an
    // operator, does not match.
    static const QRegularExpression bodyStart(
        QStringLiteral(R"(^\s*(?:const\s*)?(?:noexcept\s*)?(?:override\s*)?(?:->\s*[\w:<>&*, ]+)?\s*\{)"));
    // `if (x) {` has the same shape as a function with a body, so these words have to be ruled out
    // by name.
    static const QSet<QString> statements{QStringLiteral("if"),     QStringLiteral("for"),    QStringLiteral("while"),
                                          QStringLiteral("switch"), QStringLiteral("return"), QStringLiteral("catch")};
    std::vector<Definition> found;
    for (const SourceText& source : sources) {
        const QString& text = source.text;
        // Each search resumes right after the '(' and not after the body. A method of a local
        // struct is therefore a definition of its own, and its text is also part of the outer
        // function's body.
        for (auto it = named.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            if (statements.contains(match.captured(1))) {
                continue;
            }
            const qsizetype open = match.capturedEnd() - 1;
            const qsizetype close = pastClosing(text, open);
            // The body's '{' has to come within 120 characters of the closing bracket.
            const QRegularExpressionMatch start =
                bodyStart.match(QStringView(text).mid(close, 120), 0, QRegularExpression::NormalMatch);
            if (!start.hasMatch()) {
                continue;
            }
            // The match counts from `close` and ends on the brace: for `f(a) const {`, close is 4
            // and the match is 8 long, so the brace is at 11.
            const qsizetype brace = close + start.capturedEnd() - 1;
            QStringList parameters;
            for (const QString& parameter :
                 topLevelArguments(withoutTemplateArguments(text.mid(open + 1, close - open - 2)))) {
                parameters << lastWord(parameter);
            }
            found.push_back(
                {&source, match.captured(1), parameters, text.mid(brace, pastClosing(text, brace) - brace)});
        }
    }
    return found;
}

QString folderOf(const QString& path)
{
    return path.section(QLatin1Char('/'), 0, -2);
}

// A function that takes a key: its name, the source that defines it (empty: every source may
// call it) and the index of the key among its arguments.
struct KeyTaker {
    QString name;
    QString definedIn;
    int keyIndex;
};

// Whether `caller` sees the function: it is global, defined in the caller's folder, or the
// caller includes the header of its source.
bool inScope(const KeyTaker& taker, const SourceText& caller)
{
    // With no `definedIn`, as for the two functions keyTakers starts from, any caller is in scope.
    if (taker.definedIn.isEmpty() || folderOf(taker.definedIn) == folderOf(caller.path)) {
        return true;
    }
    // Includes are compared as written relative to `app/`: a function in `app/core/orders.cpp` is
    // visible where `#include "core/orders.h"` appears. The path has to begin with `app/`, as
    // those from appSources do. An include reached through another header does not count.
    QString header = taker.definedIn.mid(QStringLiteral("app/").size());
    header = header.left(header.lastIndexOf(QLatin1Char('.'))) + QStringLiteral(".h");
    return caller.text.contains(QStringLiteral("#include \"%1\"").arg(header));
}

// The argument texts of every call of `name` in `text`.
std::vector<QStringList> callsOf(const QString& text, const QString& name)
{
    // This matches by name and bracket alone, so declarations and definitions of `name` come back
    // too, with their parameters as the arguments.
    const QRegularExpression call(QStringLiteral(R"(\b%1\s*\()").arg(QRegularExpression::escape(name)));
    std::vector<QStringList> calls;
    for (auto it = call.globalMatch(text); it.hasNext();) {
        const qsizetype open = it.next().capturedEnd() - 1;
        const qsizetype close = pastClosing(text, open);
        calls.push_back(topLevelArguments(text.mid(open + 1, close - open - 2)));
    }
    return calls;
}

// appText and labelledText, then every function that hands a key parameter on to a key
// argument of one already found, until no more are found.
std::vector<KeyTaker> keyTakers(const std::vector<Definition>& definitions)
{
    std::vector<KeyTaker> takers{{QStringLiteral("appText"), QString(), 0},
                                 {QStringLiteral("labelledText"), QString(), 0}};
    // One entry is kept for a name in a file, so overloads in the same file share the entry of the
    // first one found.
    const auto known = [&](const Definition& definition) {
        return std::any_of(takers.cbegin(), takers.cend(), [&](const KeyTaker& taker) {
            return taker.name == definition.name
                && (taker.definedIn.isEmpty() || taker.definedIn == definition.source->path);
        });
    };
    // A function may hand its key to one that is found later in the same pass, so the passes
    // repeat until one adds nothing. That point is reached, because each earlier pass makes at
    // least one more definition known and their number is fixed.
    for (bool grown = true; grown;) {
        grown = false;
        for (const Definition& definition : definitions) {
            if (known(definition)) {
                continue;
            }
            // The first parameter found to be handed on becomes the key index; the ones after it
            // are not looked at.
            for (int index = 0; index < definition.parameterNames.size() && !known(definition); ++index) {
                const QString& parameter = definition.parameterNames.at(index);
                if (parameter.isEmpty()) {
                    continue;
                }
                const QRegularExpression use(QStringLiteral(R"(\b%1\b)").arg(parameter));
                // The parameter as the key itself, not as what picks one (`type == kError ? "a" : "b"`).
                static const QRegularExpression comparison(QStringLiteral(R"([\w.:>-]+\s*[=!]=\s*[\w.:>-]+)"));
                // The loop below goes over a copy, because push_back on `takers` could move the
                // elements being walked.
                const std::vector<KeyTaker> current = takers;
                for (const KeyTaker& taker : current) {
                    if (!inScope(taker, *definition.source)) {
                        continue;
                    }
                    for (const QStringList& arguments : callsOf(definition.body, taker.name)) {
                        // A call may leave out trailing default arguments, hence the size check.
                        // Since keyArgument blanks other calls, `appText(pick(kind))` does not
                        // make `kind` a key parameter.
                        if (taker.keyIndex < arguments.size()
                            && keyArgument(arguments.at(taker.keyIndex)).remove(comparison).contains(use)) {
                            takers.push_back({definition.name, definition.source->path, index});
                            grown = true;
                            // This leaves the loop over the calls alone; the check after it ends
                            // the loop over the takers.
                            break;
                        }
                    }
                    if (known(definition)) {
                        break;
                    }
                }
            }
        }
    }
    return takers;
}

void addAll(KeySites& sites, const QSet<QString>& keys, const QString& site)
{
    for (const QString& key : keys) {
        // The first site found for a key is the one reported, so the order of the scans in
        // drawnTextKeys decides which site is shown.
        if (!sites.contains(key)) {
            sites.insert(key, site);
        }
    }
}

// The variable a key argument reads, when it is one: `maintenance`, `labels[i]`, `*refusal`.
QString variableOf(const QString& argument)
{
    // Member access, calls and literals do not fit this shape and give an empty name.
    static const QRegularExpression variable(QStringLiteral(R"(^\s*\*?\s*([A-Za-z_]\w*)\s*(?:\[[^\]]*\])?\s*$)"));
    const QRegularExpressionMatch found = variable.match(argument);
    return found.hasMatch() ? found.captured(1) : QString();
}

// What the source gives `variable` where it declares or sets it, as key arguments are read:
// `const char* labels[] = {"lang_zh_tw", …}`, `maintenance = open ? "x_open" : "x_done"`.
QString valuesOf(const QString& text, const QString& variable)
{
    // The lookahead keeps a comparison with `==` from passing for an assignment.
    const QRegularExpression set(
        QStringLiteral(R"(\b%1\s*(?:\[[^\]]*\])?\s*(=|\{)(?!=))").arg(QRegularExpression::escape(variable)));
    // The search covers the whole text without regard to scope, so values given to variables of
    // the same name in other functions are gathered as well.
    QString values;
    for (auto it = set.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const qsizetype start = match.capturedStart(1);
        const qsizetype end =
            match.captured(1) == QLatin1String("{") ? pastClosing(text, start) : endOf(Ending::Statement, text, start);
        // The added blank keeps the values of separate assignments apart.
        values += keyArgument(text.mid(start + 1, end - start - 1)) + u' ';
    }
    return values;
}

} // namespace

// Prepares raw file text for the scans: comments go, plain literals are copied untouched, raw
// strings are flattened. Offsets in the result do not match the file's, so positions are to be
// used with `text` alone. Because a literal is copied as a whole, the `//` in `"a//b"` does not
// start a comment.
SourceText sourceText(const QString& path, const QString& raw)
{
    QString text;
    text.reserve(raw.size());
    for (qsizetype at = 0; at < raw.size();) {
        if (raw.mid(at, 2) == QLatin1String("//")) {
            const qsizetype end = raw.indexOf(u'\n', at);
            // The newline itself is kept, so that the code lines on both sides stay apart.
            at = end < 0 ? raw.size() : end;
        } else if (raw.mid(at, 2) == QLatin1String("/*")) {
            const qsizetype end = raw.indexOf(QLatin1String("*/"), at + 2);
            at = end < 0 ? raw.size() : end + 2;
        } else if (raw.at(at) == u'"' && at > 0 && raw.at(at - 1) == u'R') {
            // A raw string: its content kept as one literal without quotes or escapes in it.
            const qsizetype paren = raw.indexOf(u'(', at);
            const QString closing = u')' + raw.mid(at + 1, paren - at - 1) + u'"';
            const qsizetype end = raw.indexOf(closing, paren);
            QString content = raw.mid(paren + 1, end - paren - 1);
            content.replace(u'"', u' ').replace(u'\\', u' ');
            text += u'"' + content + u'"';
            at = end + closing.size();
        } else if (raw.at(at) == u'"' || raw.at(at) == u'\'') {
            const qsizetype end = pastQuoted(raw, at);
            text += raw.mid(at, end - at);
            at = end;
        } else {
            text += raw.at(at);
            ++at;
        }
    }
    return {path, text};
}

std::vector<SourceText> appSources(const QString& root)
{
    return sourcesUnder(root, QStringLiteral("app"));
}

std::vector<SourceText> sourcesUnder(const QString& root, const QString& folder)
{
    std::vector<SourceText> sources;
    QDirIterator files(root + u'/' + folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            // The root and its slash are cut off, which leaves paths such as
            // `app/core/orders.cpp`, the form inScope compares. A file that does not open is left
            // out of the list.
            sources.push_back(sourceText(path.mid(root.size() + 1), QString::fromUtf8(file.readAll())));
        }
    }
    // QDirIterator promises no order. Sorting keeps the results the same between runs and
    // machines, in particular the site that addAll keeps for a key.
    std::sort(sources.begin(), sources.end(), [](const SourceText& a, const SourceText& b) { return a.path < b.path; });
    return sources;
}

// Gathers keys in three rounds: arguments of the key takers, then lists and fields recognised by
// their names, then functions recognised by theirs. Functions named in `familyEnumerators` are
// left out of the reading of whole `…Keys` bodies.
KeySites drawnTextKeys(const std::vector<SourceText>& sources, const QSet<QString>& familyEnumerators)
{
    KeySites sites;
    const std::vector<Definition> found = definitions(sources);

    for (const KeyTaker& taker : keyTakers(found)) {
        for (const SourceText& source : sources) {
            if (!inScope(taker, source)) {
                continue;
            }
            for (const QStringList& arguments : callsOf(source.text, taker.name)) {
                if (taker.keyIndex >= arguments.size()) {
                    continue;
                }
                const QString& argument = arguments.at(taker.keyIndex);
                const QString site = source.path + QStringLiteral(": ") + taker.name;
                addAll(sites, literalKeys(keyArgument(argument)), site);
                // An argument that is just a variable holds no literal itself, so what the source
                // assigns to it is read instead. For `appText(labels[i])` the site ends in
                // `appText via labels`.
                if (const QString variable = variableOf(argument); !variable.isEmpty()) {
                    addAll(sites, literalKeys(valuesOf(source.text, variable)),
                           site + QStringLiteral(" via ") + variable);
                }
            }
        }
    }

    static const QRegularExpression listFile(QStringLiteral(R"(_(?:keys|key_groups)\.(?:cpp|h)$)"));
    // Names ending in `Keys`, and constants such as `kEmptyHintKey`, where they get a value. Their
    // initializers skip keyArgument, so literals inside nested calls count as keys here too.
    static const QRegularExpression listVariable(QStringLiteral(
        R"(\b(k[A-Z]\w*Keys|\w+Keys|k[A-Z]\w*(?:Text|Hint|Label|Title)Key)\s*(?:\[[^\]]*\])?\s*(=|\{)(?!=))"));
    // A member set straight to a literal, as in `.titleKey = "a_b"`. The quote must follow the
    // '=', so a comparison does not match.
    static const QRegularExpression keyField(QStringLiteral(R"re(\.\w*Key\s*=\s*("(?:[^"\\]|\\.)*"))re"));
    for (const SourceText& source : sources) {
        if (listFile.match(source.path).hasMatch()) {
            addAll(sites, literalKeys(source.text), source.path + QStringLiteral(": a list of keys"));
        }
        for (auto it = listVariable.globalMatch(source.text); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            const qsizetype start = match.capturedStart(2);
            const qsizetype end = match.captured(2) == QLatin1String("{")
                ? pastClosing(source.text, start)
                : endOf(Ending::Statement, source.text, start);
            addAll(sites, literalKeys(source.text.mid(start, end - start)),
                   source.path + QStringLiteral(": ") + match.captured(1));
        }
        for (auto it = keyField.globalMatch(source.text); it.hasNext();) {
            addAll(sites, literalKeys(it.next().captured(1)), source.path + QStringLiteral(": a …Key field"));
        }
    }

    static const QRegularExpression listFunction(QStringLiteral("Keys$"));
    // Functions that pick one key, such as `statusKey` or `refusalKeyFor`. Just their return
    // expressions are read, since the rest of the body may hold literals they merely compare with.
    static const QRegularExpression keyFunction(
        QStringLiteral("(?:Text|Label|Status|Title|Hint|Failure|Error|Refusal|Reason)Key(?:For)?$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression returned(QStringLiteral(R"(\breturn\b([^;]*);)"));
    for (const Definition& definition : found) {
        const QString site = definition.source->path + QStringLiteral(": ") + definition.name;
        if (definition.name.contains(listFunction) && !familyEnumerators.contains(definition.name)) {
            addAll(sites, literalKeys(definition.body), site);
        }
        if (definition.name.contains(keyFunction)) {
            for (auto it = returned.globalMatch(definition.body); it.hasNext();) {
                addAll(sites, literalKeys(keyArgument(it.next().captured(1))), site);
            }
        }
    }
    return sites;
}

std::vector<KeyComposition> keyCompositions(const std::vector<SourceText>& sources)
{
    std::vector<KeyComposition> found;
    for (const SourceText& source : sources) {
        for (const QString& literal : gluedParts(source.text)) {
            const KeyComposition composition{source.path, literal};
            // A composition that equals one already listed is not added again; the list keeps the
            // order of first appearance.
            if (std::find(found.cbegin(), found.cend(), composition) == found.cend()) {
                found.push_back(composition);
            }
        }
    }
    return found;
}

// Unlike valuesOf, this reads just the first place where the variable is followed by '=' or '{',
// and takes all key-shaped literals there without blanking calls. A variable that is not found
// gives an empty set.
QSet<QString> initializerLiterals(const SourceText& source, const QString& variable)
{
    const QRegularExpression declared(
        QStringLiteral(R"(\b%1\s*(?:\[[^\]]*\])?\s*(=|\{)(?!=))").arg(QRegularExpression::escape(variable)));
    const QRegularExpressionMatch match = declared.match(source.text);
    if (!match.hasMatch()) {
        return {};
    }
    const qsizetype start = match.capturedStart(1);
    const qsizetype end = match.captured(1) == QLatin1String("{") ? pastClosing(source.text, start)
                                                                  : endOf(Ending::Statement, source.text, start);
    return literalKeys(source.text.mid(start, end - start));
}

QStringList unaccountedKeyArguments(const std::vector<SourceText>& sources)
{
    static const QRegularExpression literal(QStringLiteral("\""));
    static const QRegularExpression namedKey(QStringLiteral("[kK]ey"));
    // A parameter handed on: the function is a key taker, whose callers' literals are read.
    QSet<QString> handedOn;
    for (const Definition& definition : definitions(sources)) {
        for (const QStringList& arguments : callsOf(definition.body, QStringLiteral("appText"))) {
            // value(0) gives an empty string when there is no argument. Simplifying the blanks
            // here and in the second pass lets the same argument match however it is wrapped over
            // lines.
            const QString argument = arguments.value(0).simplified();
            if (const QString variable = variableOf(argument);
                !variable.isEmpty() && definition.parameterNames.contains(variable)) {
                // The entry names the file and not the function, so it accounts for the same
                // argument text anywhere in that file.
                handedOn.insert(definition.source->path + QStringLiteral(": ") + argument);
            }
        }
    }
    QStringList unaccounted;
    for (const SourceText& source : sources) {
        for (const QStringList& arguments : callsOf(source.text, QStringLiteral("appText"))) {
            const QString argument = arguments.value(0).simplified();
            const QString variable = variableOf(argument);
            // An argument is accounted for if it holds a literal, has `key` or `Key` in its text,
            // is a parameter handed on, or is a variable that the source gives at least one key.
            const bool accounted = argument.contains(literal) || argument.contains(namedKey)
                || handedOn.contains(source.path + QStringLiteral(": ") + argument)
                || (!variable.isEmpty() && !literalKeys(valuesOf(source.text, variable)).isEmpty());
            if (!accounted && !argument.isEmpty()) {
                unaccounted << source.path + QStringLiteral(": ") + argument;
            }
        }
    }
    return unaccounted;
}

QSet<QString> returnedLiterals(const SourceText& source, const QString& function)
{
    static const QRegularExpression returned(QStringLiteral(R"(\breturn\b([^;]*);)"));
    QSet<QString> keys;
    // The definitions point into this vector, so it needs a name and has to live through the loop.
    // Overloads of `function` all add their literals.
    const std::vector<SourceText> sources{source};
    for (const Definition& definition : definitions(sources)) {
        if (definition.name != function) {
            continue;
        }
        for (auto it = returned.globalMatch(definition.body); it.hasNext();) {
            keys.unite(literalKeys(keyArgument(it.next().captured(1))));
        }
    }
    return keys;
}

namespace {

// The string literals of `text` that are each one whole key: a message in words
// ("job not found") is none.
QSet<QString> wholeLiteralKeys(const QString& text)
{
    static const QRegularExpression literal(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));
    static const QRegularExpression keyShape(QStringLiteral("^[a-z][a-z0-9]*(?:_[a-z0-9]+)*$"));
    QSet<QString> keys;
    for (auto it = literal.globalMatch(text); it.hasNext();) {
        // The content is tested without being split: literalKeys would read `job`, `not` and
        // `found` out of that message.
        if (const QString content = it.next().captured(1); keyShape.match(content).hasMatch()) {
            keys.insert(content);
        }
    }
    return keys;
}

// What `text` gives `variable` where it declares or sets it: `refused = "x"`, `const char* busy = f()`.
QString givenValues(const QString& text, const QString& variable)
{
    const QRegularExpression set(QStringLiteral(R"(\b%1\s*=(?!=))").arg(QRegularExpression::escape(variable)));
    QString values;
    for (auto it = set.globalMatch(text); it.hasNext();) {
        const qsizetype start = it.next().capturedEnd();
        // Stopping at the end of the expression matters for a variable declared in a condition: in
        // `if (auto* b = f(x)) {` the value is `f(x)`, without the bracket of the `if` or the
        // block after it.
        values += keyArgument(text.mid(start, endOf(Ending::Expression, text, start) - start)) + u' ';
    }
    return values;
}

// The name of the function an expression calls as a whole: `closedOrderRefusal(state, no)`.
QString calledName(const QString& expression)
{
    static const QRegularExpression call(QStringLiteral(R"(^\s*([A-Za-z_][\w:]*)\s*\()"));
    const QRegularExpressionMatch found = call.match(expression);
    if (!found.hasMatch()) {
        return {};
    }
    const qsizetype open = found.capturedEnd() - 1;
    // Something left after the closing bracket means the call is part of a larger expression:
    // `f(x).size()` gives an empty name.
    return expression.mid(pastClosing(expression, open)).trimmed().isEmpty() ? found.captured(1) : QString();
}

} // namespace

SentKeys sentMessageKeys(const std::vector<SourceText>& sources, const QSet<QString>& notKeys)
{
    SentKeys sent;
    const std::vector<Definition> found = definitions(sources);

    // The functions whose `const char*` is a refusal's key or none (setup, sample and run steps, and
    // the steps reached through a table of them); their returned literals are all sent.
    static const QRegularExpression keyReturner(QStringLiteral(R"(\bconst\s+char\s*\*\s*([A-Za-z_]\w*)\s*\()"));
    static const QRegularExpression returned(QStringLiteral(R"(\breturn\b([^;]*);)"));
    // Bare names, to recognise a call from any source. The set below adds the path, so that a
    // function of the same name in another file, with another return type, does not have its
    // literals read.
    QSet<QString> returners;
    QSet<QString> returnerDefinitions; // "path: name"
    for (const SourceText& source : sources) {
        for (auto it = keyReturner.globalMatch(source.text); it.hasNext();) {
            const QString name = it.next().captured(1);
            returners.insert(name);
            returnerDefinitions.insert(source.path + QStringLiteral(": ") + name);
        }
    }
    for (const Definition& definition : found) {
        if (!returnerDefinitions.contains(definition.source->path + QStringLiteral(": ") + definition.name)
            || notKeys.contains(definition.name)) {
            continue;
        }
        for (auto it = returned.globalMatch(definition.body); it.hasNext();) {
            addAll(sent.keys, wholeLiteralKeys(keyArgument(it.next().captured(1))),
                   definition.source->path + QStringLiteral(": ") + definition.name);
        }
    }

    // A value sent as the message: its literals, what the source gives the variable it reads, a
    // returner's key; a parameter hands the function's callers' arguments on.
    struct Sender {
        QString name;
        int keyIndex;
    };
    std::vector<Sender> senders;
    const auto readValue = [&](const SourceText& source, const Definition* within, const QString& value,
                               const QString& site) {
        const QString expression = keyArgument(value);
        const QSet<QString> literals = wholeLiteralKeys(expression);
        addAll(sent.keys, literals, site);
        const QString variable = variableOf(value);
        const QString called = calledName(value);
        if (!variable.isEmpty() && within && within->parameterNames.contains(variable)) {
            // The parameter's value is known to the callers alone, so the function joins the queue
            // and its calls are read later.
            const Sender sender{within->name, int(within->parameterNames.indexOf(variable))};
            // Without this check, a function that passes its parameter on to itself would be
            // queued again and again, and the loop over the senders would not end.
            if (std::none_of(senders.cbegin(), senders.cend(), [&](const Sender& known) {
                    return known.name == sender.name && known.keyIndex == sender.keyIndex;
                })) {
                senders.push_back(sender);
            }
        } else if (!variable.isEmpty()) {
            // Within a function just its own body is searched, so a variable of the same name
            // elsewhere in the file adds nothing.
            const QString given = givenValues(within ? within->body : source.text, variable);
            addAll(sent.keys, wholeLiteralKeys(given), site + QStringLiteral(" via ") + variable);
            // Either no assignment was found or keyArgument blanked the values, as it does with a
            // glued key.
            if (given.trimmed().isEmpty()) {
                sent.unread << source.path + QStringLiteral(": ") + value.simplified();
            }
        } else if (!called.isEmpty()) {
            // A returner's literals were collected above, so its call needs no more work. The
            // result of a function in neither set is listed as unread.
            if (!returners.contains(called) && !notKeys.contains(called)) {
                sent.unread << source.path + QStringLiteral(": ") + value.simplified();
            }
        } else if (literals.isEmpty() && !expression.contains(u'"') && value.trimmed() != QLatin1String("nullptr")) {
            sent.unread << source.path + QStringLiteral(": ") + value.simplified();
        }
    };
    // The innermost named function around a place in a source, if any.
    const auto enclosing = [&](const SourceText& source, qsizetype at) -> const Definition* {
        const Definition* inner = nullptr;
        for (const Definition& definition : found) {
            // Sources are told apart by address, so `source` must be an element of `sources` and
            // not a copy of it.
            if (definition.source != &source) {
                continue;
            }
            const qsizetype start = source.text.indexOf(definition.body);
            // Bodies may be nested; the shortest one that holds the place is the innermost. Its
            // parameters are the ones readValue looks at.
            if (start <= at && at < start + definition.body.size()
                && (!inner || definition.body.size() < inner->body.size())) {
                inner = &definition;
            }
        }
        return inner;
    };

    // Every "message_key" and "message" opens a pair `{"message_key", value}`; any other use is a
    // form this scan does not read.
    static const QRegularExpression field(QStringLiteral(R"re("(?:message_key|message)")re"));
    for (const SourceText& source : sources) {
        for (auto it = field.globalMatch(source.text); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            // The nearest '{' before the field opens its pair: in `{{"message_key", key}, {"id",
            // 3}}` that is the inner one, which gives two parts, the first being the field.
            const qsizetype open = source.text.lastIndexOf(u'{', match.capturedStart());
            const QStringList pair = open < 0
                ? QStringList()
                : topLevelArguments(source.text.mid(open + 1, pastClosing(source.text, open) - open - 2));
            if (pair.size() != 2 || pair.at(0).trimmed() != match.captured()) {
                const qsizetype start = match.capturedStart();
                sent.unread << source.path + QStringLiteral(": ")
                        + source.text.mid(start, endOf(Ending::Statement, source.text, start) - start).simplified();
                continue;
            }
            readValue(source, enclosing(source, open), pair.at(1),
                      source.path + QStringLiteral(": ") + match.captured());
        }
    }
    // The senders' callers, until no more senders are found.
    for (std::size_t next = 0; next < senders.size(); ++next) {
        const Sender sender = senders.at(next);
        const QRegularExpression call(QStringLiteral(R"(\b%1\s*\()").arg(sender.name));
        static const QRegularExpression declared(QStringLiteral(R"([\w>*&]\s*$)"));
        static const QRegularExpression statement(QStringLiteral(R"(\b(?:return|co_return|else|case)\s*$)"));
        for (const SourceText& source : sources) {
            for (auto it = call.globalMatch(source.text); it.hasNext();) {
                const QRegularExpressionMatch match = it.next();
                // Twelve characters are enough to show the word before the name, `co_return`
                // included. Near the start of the text fewer are taken, so that the slice stops at
                // the name.
                const QString before = source.text.mid(std::max<qsizetype>(0, match.capturedStart() - 12),
                                                       std::min<qsizetype>(12, match.capturedStart()));
                // A type before the name, as in `void fail(`, marks a declaration. `return fail(`
                // looks the same to the first pattern, so the second one lets such keywords
                // through as calls.
                if (declared.match(before).hasMatch() && !statement.match(before).hasMatch()) {
                    continue; // the function's own declaration or definition
                }
                const qsizetype open = match.capturedEnd() - 1;
                const QStringList arguments =
                    topLevelArguments(source.text.mid(open + 1, pastClosing(source.text, open) - open - 2));
                if (sender.keyIndex < arguments.size()) {
                    readValue(source, enclosing(source, open), arguments.at(sender.keyIndex),
                              source.path + QStringLiteral(": ") + sender.name);
                }
            }
        }
    }
    // The same text can be reached from several calls or through several senders.
    sent.unread.removeDuplicates();
    return sent;
}
