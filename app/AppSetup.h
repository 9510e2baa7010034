#pragma once
class QApplication;

namespace kvr {
// Russian standard buttons whatever the locale, the Fusion style (it honours the forms' button
// colours), the forms' compact sans face and the program's window icon. Tests call it too.
void setupApplication(QApplication& app);
}  // namespace kvr
