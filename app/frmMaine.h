#pragma once
// The main window: the student's data, the modules, the File and Help menus.
#include <QMainWindow>
#include <QString>
#include <array>
#include <functional>

#include "page/ReportSurface.h"

class QLineEdit;
class QLabel;
class QPushButton;
class QAction;
class QMenu;

namespace kvr {

class frmMaine : public QMainWindow {
    Q_OBJECT
  public:
    explicit frmMaine(QWidget* parent = nullptr);
    ~frmMaine() override;

    // Text1(0..3): surname, first name, patronymic, faculty-year-group.
    QLineEdit* Text1(int i) const { return text1_.at(static_cast<std::size_t>(i)); }
    StudentData student() const;
    // Panel 1 of the status bar.
    QString statusText() const;
    void setStatusText(const QString& text);
    // "Последние проекты" of the File menu.
    QMenu* recentProjectsMenu() const { return recent_; }
    // The file the project was last opened from or saved to; empty for a new project.
    const QString& projectPath() const { return projectPath_; }
    void setProjectPath(const QString& path) { projectPath_ = path; }

    // Asks "Выйти из программы?", or for a changed project whether to save it first; true when
    // the program ends.
    bool confirmExit();
    void showAbout();

    // The file commands; the project-file layer fills them in.
    std::function<void()> onOpen;
    std::function<void()> onSave;
    // Ends the whole program; tests replace it.
    std::function<void()> quitProgram;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    std::array<QLineEdit*, 4> text1_{};
    QLabel* status_ = nullptr;
    QMenu* recent_ = nullptr;
    QString projectPath_;
};

}  // namespace kvr
