#pragma once
// What the shell and the results viewer need of a module form. A form edits its module's part
// of the program's document (Forms::project()); it holds no model of its own.
#include <QDialog>

class ModuleForm : public QDialog {
    Q_OBJECT
  public:
    using QDialog::QDialog;
    // Presses "Расчёт" (Command1) with all its messages, also while the form is hidden.
    virtual void calculate() = 0;
    // Module_Open: the document has just been opened; the form writes its input into the boxes,
    // whose rules run as they do on opening, and shows whether its results are current.
    virtual void showOpened() = 0;
};
