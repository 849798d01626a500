/*
 * Names an NG record as the screens list it, and wraps its void or correction as a lost write
 * under such a name.
 */
#include "core/exception/ng_record_ref.h"

#include "core/l10n/app_text.h"

QString ngEntryName(const QString& optionName, const QString& quantity)
{
    return optionName + QLatin1Char(' ') + quantity + QStringLiteral(" PCS");
}

QString NgRecordRef::title() const
{
    return ngEntryName(optionName, shownQuantity);
}

LostNgWrite NgRecordRef::voided() const
{
    return LostNgWrite::voided(id, appText("void_ng") + QLatin1Char(' ') + title());
}

LostNgWrite NgRecordRef::corrected(long long quantity) const
{
    // The name carries the new quantity and not shownQuantity, so it tells what was sent.
    return LostNgWrite::corrected(id, quantity, ngEntryName(optionName, QString::number(quantity)));
}
