#pragma once
// Rosna's pages in the page table (project/Modules.h): its report and the graph page.
#include "project/Modules.h"

namespace kvr::rosna {

const PageEntry& rosnaPage();
const PageEntry& rosnaGraphsPage();

}  // namespace kvr::rosna
