/*
 * Holds the fixed table of record categories and finds the process ones by key. The table is built
 * once and not changed afterwards, so pointers into it stay valid.
 */
#include "core/jobs/record_categories.h"

namespace {

// For "lathe" the title key is "process_lathe" and the description key "records_lathe_desc".
RecordCategory active(const char* key)
{
    const QString name = QLatin1String(key);
    return {name, QStringLiteral("process_") + name, QStringLiteral("records_%1_desc").arg(name),
            QStringLiteral("active"), name};
}

} // namespace

const std::vector<RecordCategory>& recordCategories()
{
    static const std::vector<RecordCategory> categories{
        active("material"),
        active("lathe"),
        active("mill"),
        active("offline"),
        active("category_a"),
        active("category_b"),
        active("category_c"),
        active("other"),
        {QStringLiteral("completed"), QStringLiteral("records_completed"), QStringLiteral("records_completed_desc"),
         QStringLiteral("completed"), QString()},
    };
    return categories;
}

const RecordCategory* recordProcessCategory(const QString& process)
{
    for (const RecordCategory& category : recordCategories()) {
        // The completed entry has an empty process; without the type test an empty key would find
        // it.
        if (category.type == QLatin1String("active") && category.process == process) {
            return &category;
        }
    }
    return nullptr;
}
