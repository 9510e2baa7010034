#pragma once
// Volna's pages in the page table (project/Modules.h): its report.
#include "project/Modules.h"

namespace kvr::volna {

const PageEntry& volnaPage();

}  // namespace kvr::volna
