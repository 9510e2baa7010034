#pragma once
// The Rosna input form: the monthly climate, the indoor air, the layers and the insulation.
#include <vector>

#include "rosna/RosnaCalc.h"
#include "rosna/RosnaModel.h"
#include "rosna/RosnaModule.h"
#include "rosna/RosnaRefresh.h"
#include "ui/ModuleForm.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace kvr::rosna {

class frmRosna : public ModuleForm {
    Q_OBJECT
  public:
    explicit frmRosna(QWidget* parent = nullptr);

    void showOpened() override;

    // The input the form edits: the document's.
    const RosnaModel& model() const { return rosna::model(doc_); }
    // The results of the last successful calculation while they are current.
    const RosnaResults* results() const { return rosna::state(doc_).results(); }

    void ShowInputs();
    void InvalidateResults();

  protected:
    kvr::Module module() const override { return RosnaModule; }
    void prepareCalculation() override;

  private:
    struct NumericBox {
        QLineEdit* box;
        RosnaBox field;
        int index;  // month or period; the layer fields follow the layer list
    };

    int shownLayer() const;
    // The model field the box edits now: for a layer box the shown layer's.
    kvr::FieldPtr fieldOf(const NumericBox& b);
    void showBox(const NumericBox& b);
    void showLayer();
    void addLayer();
    void removeLayer();
    void showDocument();
    // The catalogues' pickers: the climate of a place, the material of the shown layer.
    void pickPlace();
    void pickMaterial();
    // "Теплозащита…": the check's dialog on this wall; its thickness goes into the layer's box.
    void openThermal();
    void applyThickness(int layer, float thickness);

    kvr::Project& doc_;
    bool starting_ = false;  // the start-up writes the boxes without editing the document

    std::vector<NumericBox> numericBoxes_;
    QLineEdit* materialBox_ = nullptr;
    QLineEdit* cityBox_ = nullptr;
    QPushButton* placeButton_ = nullptr;
    QPushButton* materialButton_ = nullptr;
    QPushButton* thermalButton_ = nullptr;
    QComboBox* layerList_ = nullptr;
    QPushButton* resultsButton_ = nullptr;
};

}  // namespace kvr::rosna
