#pragma once
// The Rosna input form: the monthly climate, the indoor air, the layers and the insulation.
#include <vector>

#include "doc/Project.h"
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
    void showOpened() override;

    // The input the form edits: the document's.
    const RosnaModel& model() const { return doc_.rosna; }
    // The results of the last successful calculation while they are current.
    const RosnaResults* results() const { return doc_.rosnaState.results(); }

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
    void showDocument();

    kvr::Project& doc_;
    bool starting_ = false;  // the start-up writes the boxes without editing the document

    std::vector<NumericBox> numeric_;
    QLineEdit* material_ = nullptr;    // Text6
    QLineEdit* city_ = nullptr;        // Text11
    QComboBox* layers_ = nullptr;      // Combo2
    QPushButton* results5_ = nullptr;  // Command5
};
