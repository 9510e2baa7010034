/*
 * Runs a module's calculation from its form: the results button stays off and the old results are
 * invalidated until the document calculates without refusing, and calculated() runs before the
 * button lights.
 */
#include "ui/ModuleForm.h"

#include <QPushButton>

#include "project/Project.h"
#include "ui/Forms.h"
#include "ui/MsgBox.h"

namespace kvr {

void ModuleForm::calculate() {
    kvr::Project& doc = kvr::Forms::project();
    if (resultsButton_) resultsButton_->setEnabled(false);
    doc.invalidate(module());
    prepareCalculation();
    const QString refused = doc.calculate(module());
    if (!refused.isEmpty()) {
        kvr::message(refused, kvr::MsgIcon::Warning);
        return;
    }
    calculated();
    if (resultsButton_) resultsButton_->setEnabled(true);
}

}  // namespace kvr
