// The report pages of the modules built into the program, each module's own page first.
#include "komnar/KomnarPages.h"
#include "project/Modules.h"
#include "rosna/RosnaPages.h"
#include "volna/VolnaPages.h"

namespace kvr {

const std::vector<const PageEntry*>& pageTable() {
    static const std::vector<const PageEntry*> table{&rosna::rosnaPage(), &rosna::rosnaGraphsPage(),
                                                     &rosna::rosnaThermalPage(),
                                                     &volna::volnaPage(), &komnar::komnarPage()};
    return table;
}

}  // namespace kvr
