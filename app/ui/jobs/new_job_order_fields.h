#pragma once

#include <QWidget>

class LabeledTextField;
class MaterialFirstStep;

// The inputs a new work order is typed or corrected in: control number, drawing number,
// quantity, then the head of the process list with its fixed material step.
class NewJobOrderFields : public QWidget {
    Q_OBJECT
public:
    explicit NewJobOrderFields(QWidget* parent = nullptr);

    LabeledTextField* controlNo() const { return _controlNo; }
    LabeledTextField* drawingNo() const { return _drawingNo; }
    LabeledTextField* quantity() const { return _quantity; }

    void refreshTexts();

private:
    LabeledTextField* _controlNo;
    LabeledTextField* _drawingNo;
    LabeledTextField* _quantity;
    MaterialFirstStep* _materialStep;
};
