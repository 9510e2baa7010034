#include "komnar/frmKomnar.h"
#include "project/Project.h"
#include "rosna/frmRosna.h"
#include "ui/Forms.h"
#include "ui/ModuleForm.h"
#include "ui/frmRes.h"
#include "volna/frmVolna.h"

namespace kvr {

// One line per module form built into the program.
void registerModules() {
    frmRes::registerOpener();
    Forms::setModuleFactory(Module::Rosna, [] { return new rosna::frmRosna; });
    Forms::setModuleFactory(Module::Volna, [] { return new volna::frmVolna; });
    Forms::setModuleFactory(Module::Komnar, [] { return new komnar::frmKomnar; });
}

}  // namespace kvr
