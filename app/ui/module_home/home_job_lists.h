#pragma once

#include "core/net/json_read.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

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
    QVBoxLayout* _layout = nullptr;
};
