#pragma once

#include "core/auth/session.h"
#include "support/fake_server.h"

#include "dev_server.h"

#include <QSet>
#include <QString>
#include <QStringList>

// The judge of what a screen or dialog shows a reader with the server's texts failing: no text is
// a translation key, and for a reader of Indonesian or Vietnamese no word is a Chinese word of the
// client's.

// An abnormal pause's reason whose code the client does not list: it shows by its key, as the
// client has no words for it (the stand-in keeps one such pause on purpose).
bool shownTextsIsUnlistedReason(const QString& key);

// A write of the client: every request but the texts, the GETs and the reads sent as POST (a
// look-up, a status, a detail, a QR shown, a fault's time summary).
bool shownTextsIsWrite(const FakeServer::Request& request);

// The server's data as the stand-in holds it, whose words are the factory's and may be Chinese on
// any screen: work orders, runs, records, reasons, faults, guides, machines and people.
QString shownTextsServersData(devserver::DevState& state);

// The Chinese words of a line that are none of the server's data nor the Taiwan calendar's (the
// date picker's, whatever the language): a word the client drew in Chinese for a reader of another
// language.
QStringList shownTextsChineseWordsIn(const QString& line, const QString& serversData);

// The cards the home shows the user: what he may open.
QSet<QString> shownTextsCardsOf(const Session& session);

// Judges shown texts for a reader of `language`.
class ShownWordsJudge {
public:
    ShownWordsJudge(QString language, QString serversData);

    // Each offence of `texts`, shown at `where`: "where: "line" holds key" or "... holds the
    // Chinese word".
    QStringList offencesIn(const QString& where, const QStringList& texts) const;

private:
    QString _language;
    QString _serversData;
    // A built-in text may name a field as the server does ("machine_code 建立後不可修改"): shown
    // whole, it is the client's word and no key.
    QSet<QString> _builtInTexts;
};
