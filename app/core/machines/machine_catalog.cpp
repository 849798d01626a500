/*
 * Picks the text that names a machine on screen and sorts processes into lathe or mill. Both
 * machineDisplayName overloads run one shared template and differ only in where a translation is
 * looked up: the app's texts or the given snapshot. Names from the server and the translated name
 * must both pass machineValueLooksLikeCode, so a bare code is shown only when nothing better is
 * found. The process kind goes from the most explicit source to the least.
 */
#include "core/machines/machine_catalog.h"

#include "core/l10n/app_text.h"
#include "core/l10n/app_text_snapshot.h"

#include <QRegularExpression>

const QStringList& machineNameTextKeys()
{
    // Built on the first call and kept, so the returned reference stays good after the call.
    static const QStringList keys = [] {
        QStringList out;
        for (const SetupMachineDef& row : kSetupMachineCatalog) {
            out.append(QStringLiteral("machine_") + QLatin1String(row.machineCode));
        }
        return out;
    }();
    return keys;
}

bool machineValueLooksLikeCode(const QString& value, const QString& code)
{
    const QString trimmed = value.trimmed();
    // A blank value counts as a code, so it can never pass for a name.
    if (trimmed.isEmpty()) {
        return true;
    }
    const QString trimmedCode = code.trimmed();
    if (!trimmedCode.isEmpty() && trimmed.toUpper() == trimmedCode.toUpper()) {
        return true;
    }
    // The prefix also catches another machine's code: with code "MILL_01", "lathe-02" is still a
    // code, while "Mill 7" is not, since a space follows the prefix.
    static const QRegularExpression codePrefix(QStringLiteral("^(LATHE|MILL)[_-]"),
                                               QRegularExpression::CaseInsensitiveOption);
    return codePrefix.match(trimmed).hasMatch();
}

namespace {

template <typename Translate>
QString displayNameWith(const std::optional<QString>& code, const std::optional<QString>& name,
                        const std::optional<QString>& label, const Translate& translate)
{
    QString current = code.value_or(QString()).trimmed();
    for (const auto& candidate : {name, label}) {
        const QString text = candidate.value_or(QString()).trimmed();
        if (text.isEmpty()) {
            continue;
        }
        if (!machineValueLooksLikeCode(text, current)) {
            return text;
        }
        // Without a code, the first code-like candidate takes its place: name "LATHE_01" alone
        // leads to the key "machine_LATHE_01". A label tried afterwards is then compared with it
        // too.
        if (current.isEmpty()) {
            current = text;
        }
    }
    if (current.isEmpty()) {
        return {};
    }
    const QString key = QStringLiteral("machine_") + current;
    const QString translated = translate(key);
    if (translated.isEmpty()) {
        return current;
    }
    // A lookup that gives back the key itself counts as no translation, so the user sees the code
    // and not "machine_X".
    if (translated != key && !machineValueLooksLikeCode(translated, current)) {
        return translated;
    }
    return current;
}

} // namespace

QString machineDisplayName(const std::optional<QString>& code, const std::optional<QString>& name,
                           const std::optional<QString>& label)
{
    return displayNameWith(code, name, label, [](const QString& key) { return appText(key); });
}

QString machineDisplayName(const AppTextSnapshot& texts, const std::optional<QString>& code,
                           const std::optional<QString>& name, const std::optional<QString>& label)
{
    return displayNameWith(code, name, label, [&texts](const QString& key) { return texts.get(key); });
}

QString setupProcessToken(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return {};
    }
    // "A01|rough" gives "A01"; a text without a bar comes back whole.
    return trimmed.section(QLatin1Char('|'), 0, 0).trimmed();
}

QString setupMachineKindFromProcess(const QString& kind, const QString& processCode, const QString& processName)
{
    const QString lathe = QStringLiteral("lathe");
    const QString mill = QStringLiteral("mill");
    if (kind == lathe || kind == mill) {
        return kind;
    }
    static const QStringList latheTokens{QStringLiteral("A01"), QStringLiteral("A10"), QStringLiteral("A101"),
                                         QStringLiteral("A102")};
    static const QStringList millTokens{QStringLiteral("A13"), QStringLiteral("A20"), QStringLiteral("A201"),
                                        QStringLiteral("A202"), QStringLiteral("A22")};
    // The whole token must match, case included: "A10|x" is a lathe, while "A103" is in neither
    // list and falls through to the name.
    const QString token = setupProcessToken(processCode);
    if (latheTokens.contains(token)) {
        return lathe;
    }
    if (millTokens.contains(token)) {
        return mill;
    }
    // Lathe words are tested first, so a name holding both "bubut" and "frais" gives "lathe".
    const QString lower = processName.toLower();
    if (processName.contains(QStringLiteral(u"車床")) || lower.contains(lathe)
        || lower.contains(QStringLiteral("bubut")) || processName.contains(QStringLiteral(u"tiện"))
        || processName.contains(QStringLiteral(u"Tiện"))) {
        return lathe;
    }
    if (processName.contains(QStringLiteral(u"銑床")) || lower.contains(mill) || lower.contains(QStringLiteral("frais"))
        || processName.contains(QStringLiteral(u"phay")) || processName.contains(QStringLiteral(u"Phay"))) {
        return mill;
    }
    return {};
}
