#pragma once
// The module forms and the results viewer: each created on first use, then only hidden.
#include <functional>

class ModuleForm;

namespace Forms {

// Module order everywhere but ResultsValid: the viewer's list, the blocks of the project file.
enum Module : int { Rosna = 0, Volna = 1, Komnar = 2 };

using ModuleFactory = std::function<ModuleForm*()>;
void setModuleFactory(int module, ModuleFactory factory);
// The form, created on first use; nullptr for a module that is not built in.
ModuleForm* module(int module);
// The form if it exists, without creating it.
ModuleForm* existing(int module);

// Shows the results viewer modally with `module` chosen (-1: as last chosen).
using ViewerOpener = std::function<void(int module)>;
void setViewerOpener(ViewerOpener opener);
void showResults(int module);

// Deletes every form (tests start each case from a fresh program state).
void destroyAll();

}  // namespace Forms

// Sets the factories of every module built into the program.
void registerModules();
