#pragma once
// The modal dialog "Теплозащита ограждения": the inputs of the thermal-protection check of the
// wall the Rosna form holds, the check's verdicts, and the insulation thickness it asks for.
#include <QDialog>
#include <QString>
#include <functional>
#include <optional>

#include "rosna/RosnaModel.h"
#include "rosna/ThermalCalc.h"
#include "rosna/ThermalModel.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kvr::rosna {

// What the "…" button takes from a climate catalogue's place; a value the place lacks stays
// empty and leaves its box alone.
struct ThermalPlace {
    QString name;
    std::optional<double> heatingDays, heatingTemp;      // ≤ 8 °С
    std::optional<double> heatingDays10, heatingTemp10;  // ≤ 10 °С
    std::optional<double> designTemp;                    // the coldest five days, 0.92
};
using ThermalPlacePicker = std::function<std::optional<ThermalPlace>(QWidget* parent)>;
// The picker the dialog's "…" opens; tests set their own. Without one the climate catalogue's.
void setThermalPlacePicker(ThermalPlacePicker picker);

class frmThermal : public QDialog {
    Q_OBJECT
  public:
    // `wall` is the Rosna form's model, read at each "Расчёт"; `input` the project's inputs.
    frmThermal(const RosnaModel& wall, const std::optional<ThermalModel>& input,
               QWidget* parent = nullptr);

    // The inputs once the student has filled anything in; nothing while untouched.
    const std::optional<ThermalModel>& input() const { return input_; }
    // The results of the last "Расчёт" while the inputs and the wall are as they were.
    const ThermalResults* results() const { return results_ ? &*results_ : nullptr; }

    // Each edit of the inputs.
    std::function<void(const ThermalModel&)> inputChanged;
    // "Применить толщину": the insulation layer and δокр; the caller writes it as typing would.
    std::function<void(int layer, float thickness)> applyThickness;

  private:
    ThermalModel& edit();
    void edited();
    void showInputs();
    void calculate();
    void apply();
    void pickPlace();
    // The picked place's figures of the type's heating period (and its tн with `design`).
    void writePlaceFigures(bool design);
    void showResults(const QString& text);

    const RosnaModel& wall_;
    std::optional<ThermalModel> input_;
    ThermalModel shown_;  // what the boxes stand for while input_ is empty
    std::optional<ThermalResults> results_;
    bool showing_ = false;

    QComboBox* typeList_ = nullptr;
    QLineEdit* daysBox_ = nullptr;
    QLineEdit* tempBox_ = nullptr;
    QLineEdit* designBox_ = nullptr;
    QLineEdit* factorBox_ = nullptr;
    QPushButton* placeButton_ = nullptr;
    QPushButton* applyButton_ = nullptr;
    QLabel* resultsLabel_ = nullptr;
    // The place last picked, so that a change of type takes the other period's figures.
    std::optional<ThermalPlace> place_;
};

}  // namespace kvr::rosna
