#pragma once
// What the shell and the results viewer need of a module form.
#include <QDialog>

class ReportSurface;

class ModuleForm : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;
    // Presses "Расчёт" (Command1) with all its messages, also while the form is hidden.
    virtual void calculate() = 0;
    // The module's report (ResRosna, ResVolna, ResKomnar) on the given surface.
    virtual void drawReport(ReportSurface& surface) = 0;
};
