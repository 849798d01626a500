#pragma once

#include "core/setup/setup_machine_option.h"

#include <QString>
#include <QWidget>
#include <QCoroTask>

#include <functional>
#include <optional>
#include <vector>

class QPushButton;

// The machine picker of the setup screens: a caption and a bordered field that opens a list of
// the offered machines. It keeps no choice of its own: the screen holds the selected code and
// builds the picker anew with the code the callback handed it.
class SetupMachineDropdown : public QWidget {
    Q_OBJECT
public:
    using Chosen = std::function<void(const QString& code)>;

    SetupMachineDropdown(std::vector<SetupMachineOption> machines, std::optional<QString> selectedCode, Chosen onChosen,
                         QWidget* parent = nullptr);

    // The field's text: the selected machine's name, else "setup_select_machine".
    QString fieldText() const;

private:
    QCoro::Task<void> _openList();

    std::vector<SetupMachineOption> _machines;
    std::optional<QString> _selectedCode;
    Chosen _onChosen;
    QPushButton* _field = nullptr;
};
