#pragma once
// The Komnar input form: the room's plan and section, the enclosure grid, the boxes and their
// rules, and the calculation button.
#include <array>

#include "komnar/KomnarModule.h"
#include "komnar/KomnarRefresh.h"
#include "ui/ModuleForm.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace kvr::komnar {

class frmKomnar : public ModuleForm {
    Q_OBJECT
  public:
    explicit frmKomnar(QWidget* parent = nullptr);
    ~frmKomnar() override;

    void showOpened() override;

    // The input the form edits: the document's.
    const KomnarModel& model() const { return komnar::model(doc_); }
    // The results of the last successful calculation while they belong to the input.
    const KomnarResults* results() const { return komnar::state(doc_).results(); }

  protected:
    kvr::Module module() const override { return KomnarModule; }
    void prepareCalculation() override;

  private:
    void buildControls();
    void attachRules();
    // The box of a numeric field: element i is the wall (1..4) or the enclosure (1..7).
    QLineEdit*& boxSlot(KomnarBox box, int i);
    void loadSequence();
    void ShowInputs();
    void InvalidateResults();

    void ceilingRule();
    void floorRule();
    enum class WallRule { NewType, SameType };
    void wallRule(int k, WallRule how);
    void windowCountRule(int k);
    void reapplyTypeRules();
    // Shared part of the ceiling and floor rules.
    void enclosureRule(int i, kvr::komnar::Behind behind);
    void setBehind(int i, float value);
    void refill(QComboBox* list, const QStringList& entries);

    void showDocument();

    kvr::Project& doc_;
    KomnarModel& m_;  // the document's model
    // While an opened block is shown, the rules only set the controls' states.
    bool quiet_ = false;
    bool starting_ = false;  // the start-up writes the boxes without editing the document

    QLineEdit *roomWidthBox_ = nullptr, *sillHeightBox_ = nullptr, *windowHeightBox_ = nullptr,
              *roomDepthBox_ = nullptr, *roomHeightBox_ = nullptr, *infiltrationBox_ = nullptr,
              *velocityBox_ = nullptr, *indoorTempBox_ = nullptr, *outdoorTempBox_ = nullptr;
    std::array<QLineEdit*, 4> windowOffsetBoxes_{}, windowSpacingBoxes_{}, windowWidthBoxes_{},
        emissivityBoxes_{};
    std::array<QLineEdit*, 8> kBoxes_{}, behindBoxes_{};  // 1..7
    QComboBox *ceilingList_ = nullptr, *floorList_ = nullptr;
    std::array<QComboBox*, 4> wallLists_{}, windowCountLists_{};
    std::array<std::array<QWidget*, 3>, 4> windowMarks_{};
    QPushButton *calculateButton_ = nullptr, *closeButton_ = nullptr, *resultsButton_ = nullptr;
};

}  // namespace kvr::komnar
