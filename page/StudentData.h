#pragma once
// The student's data that every report prints, apart from the drawing: the document and the
// headless commands hold it without QtGui.
#include <QString>

namespace kvr {

// The student's data as the main window holds it; every report prints it.
struct StudentData {
    QString surname, firstName, patronymic, group;
    // Surname, first name and patronymic, each trimmed, joined by single blanks.
    QString fullName() const;
};

}  // namespace kvr
