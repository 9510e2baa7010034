/*
 * Hands Forms a factory for each module's form, keyed by that module's constant, after frmRes has
 * registered its own opener.
 */
#include "komnar/KomnarModule.h"
#include "komnar/frmKomnar.h"
#include "rosna/RosnaModule.h"
#include "rosna/frmRosna.h"
#include "ui/Forms.h"
#include "ui/ModuleForm.h"
#include "ui/frmRes.h"
#include "volna/VolnaModule.h"
#include "volna/frmVolna.h"

namespace kvr {

// One line per module form built into the program.
void registerModules() {
    frmRes::registerOpener();
    // No form is built here: each call of the lambda makes a new one and keeps no pointer to it.
    Forms::setModuleFactory(rosna::RosnaModule, [] { return new rosna::frmRosna; });
    Forms::setModuleFactory(volna::VolnaModule, [] { return new volna::frmVolna; });
    Forms::setModuleFactory(komnar::KomnarModule, [] { return new komnar::frmKomnar; });
}

}  // namespace kvr
