// The page table of a program of the core alone (project/Modules.h): it has no pages.
#include "project/Modules.h"

namespace kvr {

const std::vector<const PageEntry*>& pageTable() {
    static const std::vector<const PageEntry*> none;
    return none;
}

}  // namespace kvr
