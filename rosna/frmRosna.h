#pragma once
// The Rosna input form: the monthly climate, the indoor air, the layers and the insulation.
#include <QByteArray>
#include <QByteArrayView>
#include <optional>
#include <vector>

#include "rosna/RosnaCalc.h"
#include "rosna/RosnaModel.h"
#include "shell/ModuleForm.h"

class QComboBox;
class QLineEdit;
class QPushButton;

class frmRosna : public ModuleForm {
    Q_OBJECT
  public:
    explicit frmRosna(QWidget* parent = nullptr);

    void calculate() override;
    void drawReport(ReportSurface& surface) override;
    QByteArray saveBlock() override;
    void openBlock(QByteArrayView block) override;

    // The input as the form now holds it, the city box included.
    const RosnaModel& model();
    // The results of the last successful calculation (printed only while they are current).
    const RosnaResults* results() const { return results_ ? &*results_ : nullptr; }

    void ShowInputs();
    void InvalidateResults();

    // The model fields that numeric boxes edit.
    enum class Field {
        MonthTemp,
        MonthVapour,
        IndoorTemp,
        IndoorHumidity,
        Density,
        DwLimit,
        R,
        Thickness,
        Conductivity,
        Permeability
    };

  private:
    struct NumericBox {
        QLineEdit* box;
        Field field;
        int index;  // month or period; the layer fields follow the layer list
    };

    int shownLayer() const;
    QString fieldText(Field field, int index) const;
    void storeField(Field field, int index, double value);
    void leaveBox(const NumericBox& b);
    void showLayer();
    void addLayer();
    void removeLayer();
    void syncCity();

    RosnaModel model_;
    std::optional<RosnaResults> results_;
    RosnaModel calculated_;  // the input of results_

    std::vector<NumericBox> numeric_;
    QLineEdit* material_ = nullptr;    // Text6
    QLineEdit* city_ = nullptr;        // Text11
    QComboBox* layers_ = nullptr;      // Combo2
    QPushButton* results5_ = nullptr;  // Command5
};
