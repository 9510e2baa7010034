#include "shell/Forms.h"
#include "shell/ModuleForm.h"
#include "report/frmRes.h"

// One line per module form built into the program.
void registerModules() {
    frmRes::registerOpener();
}
