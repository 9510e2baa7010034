#pragma once
// What the shell and the results viewer need of a module form. A form edits its module's part
// of the program's document (kvr::Forms::project()); it holds no model of its own.
#include <QDialog>

#include "project/Modules.h"

class QPushButton;

namespace kvr {

class ModuleForm : public QDialog {
    Q_OBJECT
  public:
    using QDialog::QDialog;
    // Presses "Расчёт" (Command1) with all its messages, also while the form is hidden: the
    // results go out of date, the form hands what its boxes hold to the document, the document
    // calculates; a refusal is the form's warning, success lights the results button.
    void calculate();
    // Module_Open: the document has just been opened; the form writes its input into the boxes,
    // whose rules run as they do on opening, and shows whether its results are current.
    virtual void showOpened() = 0;

  protected:
    virtual kvr::Module module() const = 0;
    // The module's own steps before the document calculates.
    virtual void prepareCalculation() {}
    // And after a calculation that gave results.
    virtual void calculated() {}
    // The button that opens the results; calculate() switches it.
    void setResultsButton(QPushButton* button) { resultsButton_ = button; }

  private:
    QPushButton* resultsButton_ = nullptr;
};

}  // namespace kvr
