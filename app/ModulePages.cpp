// The report pages of the modules built into the program, each module's as it lists them.
#include "komnar/KomnarPages.h"
#include "project/Modules.h"
#include "rosna/RosnaPages.h"
#include "volna/VolnaPages.h"

namespace kvr {

const std::vector<const PageEntry*>& pageTable() {
    static const std::vector<const PageEntry*> table = [] {
        std::vector<const PageEntry*> t;
        for (const auto* pages :
             {&rosna::rosnaPages(), &volna::volnaPages(), &komnar::komnarPages()})
            t.insert(t.end(), pages->begin(), pages->end());
        return t;
    }();
    return table;
}

}  // namespace kvr
