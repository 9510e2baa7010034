#include "shell/Forms.h"
#include "shell/ModuleForm.h"

// One line per module form built into the program.
void registerModules() {
}
