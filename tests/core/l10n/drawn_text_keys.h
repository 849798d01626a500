#pragma once

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

// The client's sources read as text, to learn which translation keys it can draw without
// walking its screens.
struct SourceText {
    QString path; // under the checkout, "app/ui/…"
    QString text; // comments blanked, string literals kept
};

// Every .cpp and .h under `root`/app, comments blanked.
std::vector<SourceText> appSources(const QString& root);
// Every .cpp and .h under `root`/`folder`, comments blanked.
std::vector<SourceText> sourcesUnder(const QString& root, const QString& folder);
SourceText sourceText(const QString& path, const QString& raw);

// key → where it was first found ("app/…: appText"), for a failure to name.
using KeySites = QMap<QString, QString>;

// The keys written as literals where a key is expected:
// - the key argument of appText, labelledText and of every function that hands one of its
//   parameters on to such an argument (found in the sources, in the scope of the definition: its
//   folder and the files that include its header), and the literals a variable read there is
//   given in the same source (`const char* labels[] = {"lang_zh_tw", …}`);
// - the lists of keys: files named *_keys / *_key_groups, bodies of functions named …Keys
//   (textKeys, productionTextKeys…), variables named …Keys or k…TextKey/HintKey/LabelKey/TitleKey;
// - what functions named …TextKey, …LabelKey, …StatusKey, …TitleKeyFor, …FailureKey… return;
// - designated fields `.…Key = "…"`.
// A literal compared (`== "other"`) or handed to another call inside a key argument is a code,
// not a key. `familyEnumerators` are the …Keys functions whose literals are parts of composed
// keys rather than keys.
KeySites drawnTextKeys(const std::vector<SourceText>& sources, const QSet<QString>& familyEnumerators);

// A literal that is glued to something else to make a string: `"role_" + code`,
// `QStringLiteral("records_%1_desc").arg(name)`, `key + "_desc"`.
struct KeyComposition {
    QString path;
    QString literal;
    bool operator==(const KeyComposition&) const = default;
};
std::vector<KeyComposition> keyCompositions(const std::vector<SourceText>& sources);

// The key-shaped literals of the initializer of `variable` in `source` (`kRoles{"admin", …}`).
QSet<QString> initializerLiterals(const SourceText& source, const QString& variable);

// appText's arguments that none of the forms above accounts for: neither literals, nor a key
// glued from parts, nor a variable the same source gives literals, nor a value named a key
// (`titleKey`, `error.messageKey`, `statsTitleKeyFor(kind)`). "path: argument", blanks squeezed.
QStringList unaccountedKeyArguments(const std::vector<SourceText>& sources);

// The key-shaped literals the definitions of `function` in `source` return.
QSet<QString> returnedLiterals(const SourceText& source, const QString& function);

// The keys a server's sources send as a reply's `message_key` or `message` (a whole key-shaped
// literal; a message in words is none): the value of each `{"message_key", …}` pair, the
// arguments of the functions that hand a parameter on to one (`refusal("key")`, `refuse(…)`), the
// literals the source gives a variable read there, and what every function returning
// `const char*` returns (the refusal steps, called directly or through tables of them).
// `notKeys` names the functions whose results are not keys (words in the user's language, codes).
struct SentKeys {
    KeySites keys;
    QStringList unread; // "path: value" of a value or a use of the field no form above reads
};
SentKeys sentMessageKeys(const std::vector<SourceText>& sources, const QSet<QString>& notKeys);
