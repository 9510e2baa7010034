#pragma once
// Rosna's pages in the page table (project/Modules.h): its report, the graph page and the
// thermal-protection page.
#include <vector>

#include "project/Modules.h"

namespace kvr::rosna {

// Its pages in order, its own report first: a new page is one more entry here.
const std::vector<const PageEntry*>& rosnaPages();

}  // namespace kvr::rosna
