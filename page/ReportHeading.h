#pragma once
// The heading every report page starts with, written once: its title lines in bold at 12 points
// from the top of the page, the student's name and group in a column on the right.
#include <initializer_list>
#include <optional>

#include "page/ReportSurface.h"
#include "page/StudentData.h"

namespace kvr {

// Prints the title lines from the top of the page and then the student's full name and group
// from column `column`: at the top line, or, with `linesUp`, that many lines above the line
// after the title (a page whose name block starts lower). The surface is left at the line
// after the group, in the heading's font, not bold.
void printReportHeading(ReportSurface& s,
                        std::initializer_list<std::initializer_list<PrintItem>> title,
                        const StudentData& student, int column,
                        std::optional<int> linesUp = std::nullopt);

}  // namespace kvr
