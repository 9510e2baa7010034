/*
 * Sets the title and the student's lines through the surface's own print position, so the order of
 * the calls decides where each part lands.
 */
#include "page/ReportHeading.h"

namespace kvr {

void printReportHeading(ReportSurface& s,
                        std::initializer_list<std::initializer_list<PrintItem>> title,
                        const StudentData& student, int column, std::optional<int> linesUp) {
    s.setCurrentY(0);
    s.setColor(Qt::black);
    s.setFontSize(12);
    const double top = s.currentY();
    s.setBold(true);
    for (const auto& line : title) s.print(line);
    s.setBold(false);
    // After a three-line title, linesUp 2 starts the name on the title's second line.
    s.setCurrentY(linesUp ? s.currentY() - *linesUp * s.textHeight(QStringLiteral("1")) : top);
    s.printInColumn(column, student.fullName());
    s.printInColumn(column, student.group);
}

}  // namespace kvr
