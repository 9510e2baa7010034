#include "shell/Forms.h"
#include "shell/ModuleForm.h"
#include "report/frmRes.h"
#include "rosna/frmRosna.h"

// One line per module form built into the program.
void registerModules() {
    frmRes::registerOpener();
    Forms::setModuleFactory(Forms::Rosna, [] { return new frmRosna; });
}
