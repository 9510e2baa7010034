#pragma once
// The Komnar input form: the room's plan and section, the enclosure grid, the boxes and their
// rules, and the calculation button.
#include <array>

#include "doc/Project.h"
#include "shell/ModuleForm.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;

class frmKomnar : public ModuleForm {
    Q_OBJECT
  public:
    explicit frmKomnar(QWidget* parent = nullptr);
    ~frmKomnar() override;

    void calculate() override;
    void showOpened() override;

    // The input the form edits: the document's.
    const KomnarModel& model() const { return doc_.komnar; }
    // The results of the last successful calculation while they belong to the input.
    const KomnarResults* results() const { return doc_.komnarState.results(); }

  private:
    enum class Range { None, K, Infiltration, Velocity };
    enum class Follow { None, Indoor, Outdoor };

    void buildControls();
    void attachRules();
    void loadSequence();
    void ShowInputs();
    void InvalidateResults();

    void ceilingRule();
    void floorRule();
    void wallRule(int k);
    void windowCountRule(int k);
    void reapplyTypeRules();
    // Shared part of the ceiling and floor rules.
    void enclosureRule(int i, komnar::Behind behind);
    void setBehind(int i, float value);
    void refill(QComboBox* list, const QStringList& entries);

    void showDocument();

    kvr::Project& doc_;
    KomnarModel& m_;  // the document's model
    // While an opened block is shown, the rules only set the controls' states.
    bool quiet_ = false;
    bool starting_ = false;  // the start-up writes the boxes without editing the document

    QLineEdit *text1_ = nullptr, *text2_ = nullptr, *text3_ = nullptr, *text4_ = nullptr,
              *text5_ = nullptr, *text9_ = nullptr, *text11_ = nullptr, *text12_ = nullptr,
              *text22_ = nullptr;
    std::array<QLineEdit*, 4> text6_{}, text7_{}, text8_{}, emissivity_{};
    std::array<QLineEdit*, 8> text10_{}, text21_{};  // 1..7
    QComboBox *combo1_ = nullptr, *combo2_ = nullptr;
    std::array<QComboBox*, 4> combo3_{}, combo4_{};
    std::array<std::array<QWidget*, 3>, 4> marks_{};
    QPushButton *command1_ = nullptr, *command4_ = nullptr, *command5_ = nullptr;
};
