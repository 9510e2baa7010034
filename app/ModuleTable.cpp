// The modules built into the program: the one list that names them all, in the order of their
// blocks in the project file. A module's core entry (no QtGui type) and its pages are listed
// apart, so that the core alone can be linked without the pages.
#include <cstdlib>

#include "komnar/KomnarModule.h"
#include "project/Modules.h"
#include "rosna/RosnaModule.h"
#include "volna/VolnaModule.h"

namespace kvr {

const std::vector<const ModuleEntry*>& moduleTable() {
    static const std::vector<const ModuleEntry*> table = [] {
        std::vector<const ModuleEntry*> t{&rosna::rosnaEntry(), &volna::volnaEntry(),
                                          &komnar::komnarEntry()};
        // Each module knows its place: the table must hold them there.
        for (std::size_t i = 0; i < t.size(); ++i)
            if (moduleIndex(t[i]->module) != i) std::abort();
        return t;
    }();
    return table;
}

}  // namespace kvr
