#include "shell/Forms.h"
#include "shell/ModuleForm.h"
#include "komnar/frmKomnar.h"
#include "report/frmRes.h"
#include "rosna/frmRosna.h"
#include "volna/frmVolna.h"

// One line per module form built into the program.
void registerModules() {
    frmRes::registerOpener();
    Forms::setModuleFactory(Forms::Rosna, [] { return new frmRosna; });
    Forms::setModuleFactory(Forms::Volna, [] { return new frmVolna; });
    Forms::setModuleFactory(Forms::Komnar, [] { return new frmKomnar; });
}
