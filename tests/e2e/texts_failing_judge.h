#pragma once

#include "dev_server.h"

#include <QSet>
#include <QString>
#include <QStringList>

// An abnormal pause's reason whose code the client does not list: it shows by its key, as the
// client has no words for it (the stand-in keeps one such pause on purpose).
bool shownTextsIsUnlistedReason(const QString& key);

// What a screen or dialog may not show a reader of `language` while the server's texts fail, so
// that the built-in ones show: a translation key, and to an Indonesian or Vietnamese reader a
// Chinese word that is none of the server's data (held by the stand-in `state` as it is built).
class TextsFailingJudge {
public:
    TextsFailingJudge(devserver::DevState& state, const QString& language);

    // One line for each offence of the texts shown at `where`: "where: "line" holds what".
    QStringList offencesIn(const QString& where, const QStringList& texts) const;

private:
    bool _ownLanguage;
    QSet<QString> _builtInTexts;
    QString _serversData;
};
