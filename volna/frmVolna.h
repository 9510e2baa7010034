#pragma once
// The Volna form: the wall's layers, the scheme, the two airs on a tab strip, the graph.
#include <QPicture>
#include <QWidget>
#include <array>

#include "ui/ModuleForm.h"
#include "volna/VolnaCalc.h"
#include "volna/VolnaModel.h"
#include "volna/VolnaModule.h"
#include "volna/VolnaRefresh.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTabBar;

namespace kvr::volna {

class frmVolna : public ModuleForm {
    Q_OBJECT
  public:
    explicit frmVolna(QWidget* parent = nullptr);

    void showOpened() override;

    // The input the form edits: the document's.
    const VolnaModel& model() const { return volna::model(doc_); }
    // The results of the last successful calculation while they are current.
    const VolnaResults* results() const { return volna::state(doc_).results(); }
    // What Picture1 shows.
    QPicture graph() const;
    // The size the next calculation prints the graph's header at.
    double headerPoints() const;
    int currentSide() const { return CurrentSide; }

  protected:
    kvr::Module module() const override { return VolnaModule; }
    void prepareCalculation() override;
    void calculated() override;

  private:
    class GraphView;

    void buildLayerFrame();
    void buildSchemeFrames();
    void buildRegimeFrames();
    void buildButtons();
    void startUp();

    int selectedLayer() const;
    void showLayer();
    void addLayer();
    void deleteLayer();
    void sideSelection();
    void regimeChosen(int index);
    void storeRegimeParams();
    void writeRegimeBoxes();
    void ShowInputs();
    void InvalidateResults();
    void showDocument();
    // The model field a numeric box edits now: for a layer box the selected layer's.
    kvr::FieldPtr fieldOf(VolnaBox box);
    void showBox(VolnaBox box);
    // The catalogue's picker: the material of the selected layer.
    void pickMaterial();

    kvr::Project& doc_;
    bool starting_ = false;  // the start-up writes the boxes without editing the document
    std::uint8_t CurrentSide = 1;
    std::uint8_t Loading = 0;
    bool opening_ = false;

    QComboBox* regimeList_ = nullptr;
    QComboBox* layerList_ = nullptr;
    QComboBox* displayList_ = nullptr;
    QTabBar* sideTabs_ = nullptr;
    QLineEdit* layerNameBox_ = nullptr;
    QPushButton* materialButton_ = nullptr;
    std::array<QGroupBox*, 6> regimeFrames_{};
    std::array<QLineEdit*, 9> numericBoxes_{};  // by VolnaBox
    std::array<QLineEdit*, 14> regimeBoxes_{};  // by row of the regime table
    QPushButton* calculateButton_ = nullptr;
    QPushButton* resultsButton_ = nullptr;
    GraphView* graphView_ = nullptr;
};

}  // namespace kvr::volna
