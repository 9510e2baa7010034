#pragma once
// Komnar's pages in the page table (project/Modules.h): its report.
#include <vector>

#include "project/Modules.h"

namespace kvr::komnar {

// Its pages in order, its own report first: a new page is one more entry here.
const std::vector<const PageEntry*>& komnarPages();

}  // namespace kvr::komnar
