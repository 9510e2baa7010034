#pragma once
// The Volna form: the wall's layers, the scheme, the two airs on a tab strip, the graph.
#include <QPicture>
#include <QWidget>
#include <array>

#include "doc/Project.h"
#include "shell/ModuleForm.h"
#include "volna/VolnaCalc.h"
#include "volna/VolnaModel.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTabBar;

class frmVolna : public ModuleForm {
    Q_OBJECT
  public:
    explicit frmVolna(QWidget* parent = nullptr);

    void calculate() override;
    void showOpened() override;

    // The input the form edits: the document's.
    const VolnaModel& model() const { return doc_.volna; }
    // The results of the last successful calculation while they are current.
    const VolnaResults* results() const { return doc_.volnaState.results(); }
    // What Picture1 shows.
    const QPicture& graph() const { return doc_.volnaState.graph; }
    // The size the next calculation prints the graph's header at.
    double headerPoints() const;
    int currentSide() const { return CurrentSide; }

  private:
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

    kvr::Project& doc_;
    bool starting_ = false;  // the start-up writes the boxes without editing the document
    std::uint8_t CurrentSide = 1;
    std::uint8_t Loading = 0;
    bool opening_ = false;

    QComboBox* Combo1 = nullptr;
    QComboBox* Combo2 = nullptr;
    QComboBox* Combo4 = nullptr;
    QTabBar* TabStrip1 = nullptr;
    QLineEdit* Text1 = nullptr;
    std::array<QGroupBox*, 6> Frame5{};
    QPushButton* Command1 = nullptr;
    QPushButton* Command5 = nullptr;
    QWidget* Picture1 = nullptr;
};
