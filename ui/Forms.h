#pragma once
// The program's one document, the module forms that edit it and the results viewer that draws
// from it: each window created on first use, then only hidden.
#include <functional>
#include <optional>

#include "project/Modules.h"

namespace kvr {
class ModuleForm;
struct Project;
struct StudentData;
}  // namespace kvr

namespace kvr::Forms {

using kvr::Module;

// The document every window edits and draws from.
kvr::Project& project();
// The student's data the document's reports print: the main window writes its boxes here as
// they change. Until a window does, and after it is gone, the data is empty.
void setStudent(const StudentData& student);

using ModuleFactory = std::function<ModuleForm*()>;
void setModuleFactory(Module module, ModuleFactory factory);
// The form, created on first use; nullptr for a module without a form in this program.
ModuleForm* module(Module module);
// The form if it exists, without creating it.
ModuleForm* existing(Module module);

// "Расчёт" of the module with all its messages: its form's where the form exists (also while it
// is hidden), else the document's alone.
void calculate(Module module);

// Opening: every form is created (each edits what is opened), the document takes the project
// read, and every form shows it through its boxes.
void openProject(const kvr::Project& read);

// Shows the results viewer modally with `module` chosen (none: as last chosen).
using ViewerOpener = std::function<void(std::optional<Module> module)>;
void setViewerOpener(ViewerOpener opener);
void showResults(std::optional<Module> module = std::nullopt);

// Deletes every form and starts a new document (tests start each case from a fresh program).
void destroyAll();

}  // namespace kvr::Forms

namespace kvr {

// Sets the factories of every module built into the program.
void registerModules();

}  // namespace kvr
