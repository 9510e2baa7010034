#pragma once
// Rosna's pages in the page table (project/Modules.h): its report, the graph page and the
// thermal-protection page.
#include "project/Modules.h"

namespace kvr::rosna {

const PageEntry& rosnaPage();
const PageEntry& rosnaGraphsPage();
// "Rosna — теплозащита"; in a student's PDF only when the project holds the check's inputs.
const PageEntry& rosnaThermalPage();

}  // namespace kvr::rosna
