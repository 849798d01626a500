#pragma once

#include <QWidget>

class PlainTextLabel;

// The head of a new order's process list: the heading, the note that the material step comes
// first, and that step itself in a read-only box. The material step is the server's; it is
// never typed or sent.
class MaterialFirstStep : public QWidget {
    Q_OBJECT
public:
    explicit MaterialFirstStep(QWidget* parent = nullptr);

    // Texts of "process", "material_first_process" and "material".
    void refreshTexts();

private:
    PlainTextLabel* _heading;
    PlainTextLabel* _note;
    PlainTextLabel* _material;
};
