#include "komnar/frmKomnar.h"
#include "project/Project.h"
#include "rosna/frmRosna.h"
#include "ui/Forms.h"
#include "ui/ModuleForm.h"
#include "ui/frmRes.h"
#include "volna/frmVolna.h"

// One line per module form built into the program.
void registerModules() {
    frmRes::registerOpener();
    kvr::Forms::setModuleFactory(kvr::Module::Rosna, [] { return new frmRosna; });
    kvr::Forms::setModuleFactory(kvr::Module::Volna, [] { return new frmVolna; });
    kvr::Forms::setModuleFactory(kvr::Module::Komnar, [] { return new frmKomnar; });
}
