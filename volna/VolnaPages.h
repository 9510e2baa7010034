#pragma once
// Volna's pages in the page table (project/Modules.h): its report.
#include <vector>

#include "project/Modules.h"

namespace kvr::volna {

// Its pages in order, its own report first: a new page is one more entry here.
const std::vector<const PageEntry*>& volnaPages();

}  // namespace kvr::volna
