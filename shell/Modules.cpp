#include "shell/Forms.h"
#include "shell/ModuleForm.h"
#include "komnar/frmKomnar.h"

// One line per module form built into the program.
void registerModules() {
    Forms::setModuleFactory(Forms::Komnar, [] { return new frmKomnar; });
}
