#pragma once

class TileGridLayout;
class QWidget;

// The ERP home's menu: two columns 12 pixels apart both ways when the menu is at least 600
// wide, else one column with a 12-pixel gap after each entry. Entries are 56 high.
TileGridLayout* newErpHomeMenuLayout(QWidget* parent);
