#pragma once

#include "core/net/json_read.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class CardFeed;
class QVBoxLayout;
class TappableCard;

// The job lists of the module homes that open a work order: a spinner while the first load
// runs, the failure with a retry button, or the sections of entries, each a tappable card.
class HomeJobLists : public QWidget {
    Q_OBJECT
public:
    struct Section {
        QString heading;
        QString emptyText; // shown when the section has no entry
        const std::vector<Json>* entries;
    };
    using TileFactory = std::function<TappableCard*(QWidget* parent, const Json& entry)>;

    explicit HomeJobLists(QWidget* parent = nullptr);

    void showLoading();
    void showError(const QString& text, const QString& retryText);
    // A tap on an entry asks for its `control_no`.
    void showSections(const std::vector<Section>& sections, const TileFactory& tile);

signals:
    void retryRequested();
    void entryTapped(const QString& controlNo);

private:
    // The sections shown, kept for the cards still to be built.
    struct ShownSection {
        QString heading;
        QString emptyText;
        std::vector<Json> entries;
    };
    // A row of the list: a section's heading, its empty text, or one of its entries.
    static constexpr qsizetype kHeadingRow = -1;
    static constexpr qsizetype kEmptyRow = -2;
    struct Row {
        size_t section;
        qsizetype entry;
    };

    QVBoxLayout* _layout = nullptr; // the spinner or the failure
    CardFeed* _feed = nullptr;
    std::vector<ShownSection> _shown;
    std::vector<Row> _rows;
};
