#pragma once
// What the shell and the results viewer need of a module form.
#include <QByteArray>
#include <QByteArrayView>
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
    // Module_SAVE: the module's file block as the form now holds it.
    virtual QByteArray saveBlock() = 0;
    // Module_Open: puts a block into the model and the boxes. The project-file layer has
    // checked the block (it parses) before any form is touched.
    virtual void openBlock(QByteArrayView block) = 0;
};
