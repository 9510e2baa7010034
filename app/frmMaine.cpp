/*
 * Builds the program's main window from small tables of rows: four boxes for the student's data, a
 * button for each calculation module, the File and Help menus and the status bar. Text typed in a
 * box goes straight on to Forms, and the student there is emptied when the window is destroyed.
 * Opening and saving are callbacks filled in from outside after construction, and so may be empty.
 * Closing the window and the exit command both run through confirmExit(), which asks first and
 * then calls quitProgram.
 */
#include "app/frmMaine.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <span>

#include "app/FileCommands.h"
#include "base/AppInfo.h"
#include "komnar/KomnarModule.h"
#include "project/Project.h"
#include "rosna/RosnaModule.h"
#include "ui/FormKit.h"
#include "ui/Forms.h"
#include "ui/ModuleForm.h"
#include "ui/MsgBox.h"
#include "volna/VolnaModule.h"

namespace kvr {

using namespace kvr;

namespace {

// One caption and its box inside the first frame, in twips. Box position and width vary together
// so that the right edges line up: 1200 + 2655 and 2400 + 1455 both give 3855.
struct StudentRow {
    const char* caption;
    int y;
    int boxX, boxW;
};
// The order is a contract: a row's index becomes the index in text1_, and student() hands the
// texts on in that same order. The constructor's loop and text1_ are both fixed at four.
constexpr StudentRow kStudentRows[] = {
    {"Фамилия", 240, 1200, 2655},
    {"Имя", 600, 1200, 2655},
    {"Отчество", 960, 1200, 2655},
    {"Факультет - Курс - Группа", 1320, 2400, 1455},
};

// The numbers in the object names do not follow the order on screen: the top row is Command2 with
// Label3. Change a row as a whole; the visible texts come from moduleEntry(), not from here.
struct ModuleRow {
    const char* buttonName;
    const char* labelName;
    int y;
    Module module;
};
constexpr ModuleRow kModuleRows[] = {
    {"Command2", "Label3", 240, rosna::RosnaModule},
    {"Command1", "Label2", 720, volna::VolnaModule},
    {"Command3", "Label4", 1200, komnar::KomnarModule},
};

void showModule(Module module) {
    // When Forms gives no form for the module, the click does nothing.
    if (ModuleForm* f = kvr::Forms::module(module)) f->exec();
}

}  // namespace

// CustomizeWindowHint turns off the default title bar hints, so only the title, system menu and
// close button named here are asked for, with no minimize or maximize button.
frmMaine::frmMaine(QWidget* parent)
    : QMainWindow(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmMaine"));
    setWindowTitle(QStringLiteral("Учебные программы по KVR"));
    // Set as a default that a caller can replace later; exit(0) makes the event loop return 0 to
    // main().
    quitProgram = [] { QApplication::exit(0); };

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("frmMaineClient"));
    setCentralWidget(central);
    // The client area below the menu: the frames and the cyan button, the status bar below.
    setFixedTwipSize(central, 4320, 4170);

    QGroupBox* frame1 = addFrame(central, "Frame1", QStringLiteral("Данные пользователя"),
                                 twips(120, 0, 4095, 1815));
    for (int i = 0; i < 4; ++i) {
        const StudentRow& r = kStudentRows[i];
        const QString caption = QString::fromUtf8(r.caption);
        // The label starts at 120 and ends 60 twips before its box: for a box at 1200 it is 1020
        // wide and ends at 1140.
        addLabel(frame1, arrayName("Label1", i), caption, twips(120, r.y + 30, r.boxX - 180, 255));
        text1_[static_cast<std::size_t>(i)] =
            addBox(frame1, arrayName("Text1", i), twips(r.boxX, r.y, r.boxW, 285), 25, caption);
    }

    // The frames stack with a gap of 105 twips: the first ends at 1815, this one runs from 1920 to
    // 3615, and the results button starts at 3720.
    QGroupBox* frame2 = addFrame(central, "Frame2", QStringLiteral("Что будем считать?"),
                                 twips(120, 1920, 4095, 1695));
    for (const ModuleRow& r : kModuleRows) {
        const ModuleEntry& entry = moduleEntry(r.module);
        QPushButton* b = addButton(frame2, r.buttonName, QString::fromUtf8(entry.name),
                                   twips(120, r.y, 855, 375));
        addLabel(frame2, r.labelName, QString::fromUtf8(entry.caption), twips(1080, r.y, 2775, 375))
            ->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // The click comes long after the loop has ended, so the lambda keeps its own copy of the
        // module.
        const Module module = r.module;
        connect(b, &QPushButton::clicked, this, [module] { showModule(module); });
    }

    QPushButton* results = addButton(central, "Command4", QStringLiteral("Результаты расчётов"),
                                     twips(120, 3720, 3975, 375), QColor(192, 255, 255));
    connect(results, &QPushButton::clicked, this, [] { kvr::Forms::showResults(); });

    // The menus as rows: "&" marks the Alt mnemonic (shown underlined, not as a letter); a row
    // without a name is a separator line, a row with a submenu fills in the window's pointer.
    struct MenuRow {
        const char* name;
        const char* caption;
        QKeySequence shortcut;
        std::function<void()> command;
        // A pointer to a member, because the menu does not exist yet when the rows are written;
        // addMenu stores it through this pointer.
        QMenu* frmMaine::*submenu = nullptr;
    };
    const MenuRow fileRows[] = {
        {"mnuOpen", "&Открыть", QKeySequence(Qt::CTRL | Qt::Key_O),
         [this] {
             // Looked up at each click, so a callback set after construction takes effect; while
             // it is empty the command does nothing.
             if (onOpen) onOpen();
         }},
        {"mnuGroupCheck", "&Проверка группы…", {}, [this] { kvr::showGroupCheck(*this); }},
        {"mnuSave", "&Сохранить", QKeySequence(Qt::CTRL | Qt::Key_S),
         [this] {
             if (onSave) onSave();
         }},
        {"mnuRecent", "Пос&ледние проекты", {}, {}, &frmMaine::recent_},
        {nullptr, nullptr, {}, {}},
        {"mnuResults", "&Результаты расчётов", {}, [] { kvr::Forms::showResults(); }},
        {nullptr, nullptr, {}, {}},
        {"mnuExit", "&Выход", {}, [this] { confirmExit(); }},
    };
    const MenuRow helpRows[] = {
        {"mnuAbout", "&О программе", QKeySequence(Qt::Key_F1), [this] { showAbout(); }},
    };
    auto addMenu = [this](const char* name, const char* caption, std::span<const MenuRow> rows) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf8(caption));
        menu->setObjectName(QString::fromLatin1(name));
        for (const MenuRow& r : rows) {
            // Separator and submenu rows must leave the loop before the action is made: their
            // command is empty, and calling an empty std::function throws.
            if (!r.name) {
                menu->addSeparator();
                continue;
            }
            if (r.submenu) {
                QMenu* sub = menu->addMenu(QString::fromUtf8(r.caption));
                sub->setObjectName(QString::fromLatin1(r.name));
                this->*r.submenu = sub;
                continue;
            }
            QAction* action = menu->addAction(QString::fromUtf8(r.caption));
            action->setObjectName(QString::fromLatin1(r.name));
            action->setShortcut(r.shortcut);
            // connect() keeps its own copy of the command, so the local row arrays may go when the
            // constructor ends.
            connect(action, &QAction::triggered, this, r.command);
        }
    };
    addMenu("mnuFile", "&Файл", fileRows);
    // Filled afresh whenever it opens, so that a project deleted meanwhile shows disabled.
    connect(recent_, &QMenu::aboutToShow, this,
            [this] { fillRecentProjectsMenu(*this, *recent_); });
    // recent_ is set only by the addMenu call for the File menu, so this must come after it.
    // Filling it here gives the menu its content before it is first opened.
    fillRecentProjectsMenu(*this, *recent_);
    addMenu("mnuHelp", "&Помощь", helpRows);

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("StatusBar1Panel1"));
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    statusBar()->setSizeGripEnabled(false);
    statusBar()->setFixedHeight(px(255));
    statusBar()->addWidget(status_, 1);

    // Holds the window at its size hint, so the user cannot resize it; the fixed sizes of the
    // client area and status bar feed that hint.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // The reports print the boxes as they stand; opening a project writes them too.
    for (QLineEdit* box : text1_)
        connect(box, &QLineEdit::textChanged, this, [this] { kvr::Forms::setStudent(student()); });
    // textChanged fires only on a change, so the initial empty texts are handed over once by hand.
    kvr::Forms::setStudent(student());
}

frmMaine::~frmMaine() {
    kvr::Forms::setStudent({});
}

StudentData frmMaine::student() const {
    return StudentData{text1_[0]->text(), text1_[1]->text(), text1_[2]->text(), text1_[3]->text()};
}

QString frmMaine::statusText() const {
    return status_->text();
}

void frmMaine::setStatusText(const QString& text) {
    status_->setText(text);
}

bool frmMaine::confirmExit() {
    // A changed project: whether to save it is the question, and Отмена keeps the program.
    if (kvr::Forms::project().modified()) {
        // False means the question was not settled, so nothing ends. A changed project gets this
        // one question only, not the exit question as well.
        if (!settleUnsavedChanges(*this)) return false;
    } else if (message(QStringLiteral("Выйти из программы?"), MsgIcon::Question,
                       QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
        return false;
    }
    // With an empty quitProgram the answer is still true, although nothing is ended here.
    if (quitProgram) quitProgram();
    return true;
}

void frmMaine::showAbout() {
    message(QStringLiteral("Программа предназначена только для учебных целей курса строительной "
                           "теплофизики.") +
                QLatin1Char('\r') + QStringLiteral("Версия: ") + QString::fromUtf8(VersionText),
            MsgIcon::Information);
}

void frmMaine::closeEvent(QCloseEvent* event) {
    // The window never closes by itself: either the program ends or nothing changes.
    event->ignore();
    // The result is not needed: the event is already ignored, and after a yes the program ends
    // through quitProgram, not through this close.
    confirmExit();
}

}  // namespace kvr
