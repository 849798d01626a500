#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// What `root` shows: every text painted by it and by its scrolled columns whole (below the fold
// too), and the texts of its labels, buttons, fields, choices and list rows, cards a feed keeps
// hidden until scrolled to included.
QStringList shownTextsOf(QWidget* root);

// The translation keys a shown line holds: snake_case identifiers standing alone, not part of a
// file name, a path or an address.
QStringList translationKeysIn(const QString& line);
