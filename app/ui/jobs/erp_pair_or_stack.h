#pragma once

#include <QWidget>

class PairOrStackLayout;

// Two blocks side by side, each half the width less the gap and aligned at their tops, once the
// width reaches kSideBySideWidth; one above the other below it.
class ErpPairOrStack : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSideBySideWidth = 700;
    static constexpr int kGap = 12;

    ErpPairOrStack(QWidget* first, QWidget* second, QWidget* parent = nullptr);

    bool isSideBySide() const;

private:
    PairOrStackLayout* _layout;
};
