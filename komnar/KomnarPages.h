#pragma once
// Komnar's pages in the page table (project/Modules.h): its report.
#include "project/Modules.h"

namespace kvr::komnar {

const PageEntry& komnarPage();

}  // namespace kvr::komnar
