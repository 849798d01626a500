#pragma once

#include <QString>

#include <vector>

// One tile of the records overview. The key names the category's count in the counts reply and
// is the `process` of its list request; the server decides which work orders belong to it.
struct RecordCategory {
    QString key;
    QString titleKey;
    QString descriptionKey;
    QString type;    // "active" or "completed"
    QString process; // the key, empty for the completed list
};

// The nine categories in the order the overview shows them: eight process categories, then
// the completed orders.
const std::vector<RecordCategory>& recordCategories();

// The category of a process key; nullptr for a key that is none of the eight.
const RecordCategory* recordProcessCategory(const QString& process);
