// The window "Проверка группы", driven headless as a teacher would: choose the folder, wait for
// the scan, read the table, sort it, cancel a long scan, open a project by a double-click, save
// the table and the PDFs.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include "GroupFixture.h"
#include "TestSupport.h"
#include "app/AppSetup.h"
#include "app/FileCommands.h"
#include "app/frmMaine.h"
#include "check/GroupCheckWindow.h"
#include "page/Footer.h"
#include "ui/Forms.h"
#include "ui/ModuleForm.h"

using namespace kvr;
using namespace test::group;

namespace {

// Drives the group check window through clicks and keys and compares what its table, messages and
// saved files show with the records behind them. The group folder is made once and shared, so
// tests leave it unchanged and write elsewhere; the main window and the check window are new for
// each test. Most tests begin with scanned(), which chooses the folder and waits for the end of
// the scan. shown() reads the rows as sorted on screen, while cell() looks a record up in the
// unsorted model. Dialogs are answered by FileAnswers and messages caught by MessageLog, which
// must exist before the click that needs them.
QPushButton* button(QWidget* w, const char* name) {
    QPushButton* b = w->findChild<QPushButton*>(QLatin1String(name));
    if (!b) qWarning("no button %s", name);
    return b;
}

// The records' column `c` in the order the table shows them.
QStringList shown(const GroupCheckWindow& w, int c) {
    QStringList out;
    // The table's own model is asked, not w.model(), so a click on a heading changes the order
    // returned here.
    const QAbstractItemModel* m = w.table()->model();
    for (int r = 0; r < m->rowCount(); ++r) out << m->index(r, c).data().toString();
    return out;
}

// The source index of the record named `file` and column `c`.
QModelIndex cell(const GroupCheckWindow& w, const QString& file, int c) {
    // Searches the source model, so the result does not depend on how the table is sorted. To find
    // the cell on screen it must first be mapped through sortedModel(), as doubleClick() does.
    CheckTableModel* m = w.model();
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->index(r, CheckTableModel::column(CheckField::File)).data().toString() == file)
            return m->index(r, c);
    // An unknown name gives an invalid index. Its data is empty, so a comparison with an expected
    // text fails instead of reading some other row.
    return {};
}

// Clicks the middle of a heading: a section that starts at 100 and is 60 wide is hit at 130. Near
// an edge the mouse could take hold of the border and resize the column instead of sorting.
void clickHeader(QTableView* table, int column) {
    QHeaderView* h = table->horizontalHeader();
    const QPoint at(h->sectionViewportPosition(column) + h->sectionSize(column) / 2,
                    h->height() / 2);
    // The click goes to the viewport, because a header view is a scroll area and takes its mouse
    // events there.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
}

}  // namespace

// Qt Test runs the private slots in the order of their declaration, with init() and cleanup()
// around each test and each data row.
class TestGroupWindow : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        // If this fails, the run ends before init() clears any settings.
        QVERIFY(config_.ready());
        // The settings of the tests never mix with the user's.
        kvr::setupApplication(*qApp);
        // The default locale decides how numbers are written. The saved files are later compared
        // with output made with QLocale(), which is this one.
        QLocale::setDefault(QLocale::c());
        registerModules();
        setReportClock([] { return QDateTime(QDate(2026, 12, 21), QTime(9, 30)); });
        QVERIFY(root_.isValid());
        // The name holds a space and Cyrillic letters, so the paths in these tests are not plain
        // ASCII.
        group_ = root_.filePath(QStringLiteral("группа 1"));
        test::makeGroup(group_);
    }
    void init() {
        // Clears the remembered folder and window size, which would otherwise reach the next test.
        QSettings(QStringLiteral("KVR"), QStringLiteral("kvr")).clear();
        kvr::Forms::destroyAll();
        main_ = std::make_unique<frmMaine>();
        // Needed for each new main window: the menu item and the opening of a project are tried
        // through it.
        installFileCommands(*main_);
    }
    void cleanup() {
        // The check window was shown with a reference to the main window, so it is destroyed first
        // and the main window after it.
        GroupCheckWindow::destroyInstance();
        main_.reset();
        kvr::Forms::destroyAll();
    }

    void theFileMenuOpensIt() {
        QMenu* file = main_->menuBar()->actions().at(0)->menu();
        const QList<QAction*> items = file->actions();
        // The ampersand only marks the shortcut letter in a menu text and is taken out before
        // comparing.
        QCOMPARE(QString(items.at(0)->text()).remove(QLatin1Char('&')), QStringLiteral("Открыть"));
        QCOMPARE(QString(items.at(1)->text()).remove(QLatin1Char('&')),
                 QStringLiteral("Проверка группы…"));
        items.at(1)->trigger();
        GroupCheckWindow* w = GroupCheckWindow::existing();
        QVERIFY(w && w->isVisible());
        QCOMPARE(w->windowTitle(), QStringLiteral("Проверка группы"));
        // Russian throughout.
        for (QPushButton* b : w->findChildren<QPushButton*>())
            QVERIFY2(b->text().contains(QRegularExpression(QStringLiteral("[А-Яа-я]"))),
                     qPrintable(b->text()));
        for (int c = 0; c < CheckTableModel::columns(); ++c)
            QVERIFY(!w->model()->headerData(c, Qt::Horizontal).toString().isEmpty());
        // A second time it is the same window.
        items.at(1)->trigger();
        // The pointer is compared, so a second window with the same content would not pass.
        QCOMPARE(GroupCheckWindow::existing(), w);
    }

    void scanShowsEveryRecord() {
        GroupCheckWindow& w = scanned();
        CheckTableModel* m = w.model();
        // The unreadable file counts as a row too.
        QCOMPARE(m->rowCount(), kExpectedOrder.size());
        QCOMPARE(shown(w, CheckTableModel::column(CheckField::File)), kExpectedOrder);

        // Verdicts, with their colours and the values behind them.
        QCOMPARE(cell(w, kIvanov, CheckTableModel::column(CheckField::Verdict)).data().toString(),
                 QStringLiteral("проходит"));
        // A pass has no background value at all, so the cell keeps the table's normal colour.
        QVERIFY(!cell(w, kIvanov, CheckTableModel::column(CheckField::Verdict))
                     .data(Qt::BackgroundRole)
                     .isValid());
        const QModelIndex fail = cell(w, kSidorov, CheckTableModel::column(CheckField::Verdict));
        QCOMPARE(fail.data().toString(), QStringLiteral("не проходит"));
        QCOMPARE(fail.data(Qt::BackgroundRole).value<QColor>(), CheckTableModel::failColour());
        // The tooltip gives the computed value behind the verdict; only its beginning is compared.
        QVERIFY(fail.data(Qt::ToolTipRole).toString().startsWith(QStringLiteral("Rп.вн = ")));
        const CheckRecord& ivanov = w.result().records[1];
        QCOMPARE(ivanov.file, kIvanov);
        // SortRole hands out the number itself, not the text of the cell. Sorting by text would
        // put "10" before "9".
        QCOMPARE(cell(w, kIvanov, CheckTableModel::column("Rp_vn"))
                     .data(CheckTableModel::SortRole)
                     .toDouble(),
                 double(*ivanov.module(kvr::rosna::RosnaModule).values.values[0]));
        QCOMPARE(cell(w, kIvanov, CheckTableModel::column(CheckField::Student)).data().toString(),
                 QStringLiteral("Иванов Иван Иванович"));
        QCOMPARE(cell(w, kSidorov, CheckTableModel::column(CheckField::Group)).data().toString(),
                 QStringLiteral("ТГВ-3-1"));

        // A refused module: "ошибка" in every cell, coloured, the message in full as the tooltip,
        // and no column widened by it.
        for (int system = 0; system < 5; ++system) {
            // The module's value has one column for each of the five systems, and a refusal must
            // show in each of them.
            const int c = CheckTableModel::column("AirTemp", system);
            const QModelIndex k = cell(w, kSidorov, c);
            QCOMPARE(k.data().toString(), QStringLiteral("ошибка"));
            QCOMPARE(k.data(Qt::BackgroundRole).value<QColor>(), CheckTableModel::refusedColour());
            QCOMPARE(k.data(Qt::ToolTipRole).toString(), QString::fromUtf8(kKomnarRefusal));
            // Half the width of the full message is the limit, so a column stretched to fit the
            // refusal fails.
            QVERIFY2(w.table()->columnWidth(c) < w.table()->fontMetrics().horizontalAdvance(
                                                     QString::fromUtf8(kKomnarRefusal)) /
                                                     2,
                     qPrintable(QString::number(w.table()->columnWidth(c))));
        }
        QCOMPARE(cell(w, kExpectedOrder[0], CheckTableModel::column("Rp_vn"))
                     .data(Qt::BackgroundRole)
                     .value<QColor>(),
                 CheckTableModel::refusedColour());

        // An unreadable file: the whole row grey, the reason in the student's place and as tooltip.
        for (int c = 0; c < CheckTableModel::columns(); ++c)
            QCOMPARE(cell(w, kForeign, c).data(Qt::BackgroundRole).value<QColor>(),
                     CheckTableModel::unreadableColour());
        QCOMPARE(cell(w, kForeign, CheckTableModel::column(CheckField::Student)).data().toString(),
                 QStringLiteral("Не прочитан: ") + QString::fromUtf8(NotMyFileText));
        QCOMPARE(cell(w, kForeign, CheckTableModel::column(CheckField::File))
                     .data(Qt::ToolTipRole)
                     .toString(),
                 QStringLiteral("Не прочитан: ") + QString::fromUtf8(NotMyFileText));

        // The same input: the group's number and size, marked, its members in the tooltip.
        const QModelIndex same = cell(w, kIvanov, CheckTableModel::column(CheckField::SameInput));
        // The text is the module, the number of the group of equal inputs and, in brackets, how
        // many files are in it: Rosna, group 1, two files.
        QCOMPARE(same.data().toString(), QStringLiteral("Rosna 1 (2)"));
        QCOMPARE(same.data(Qt::BackgroundRole).value<QColor>(), CheckTableModel::sameColour());
        QCOMPARE(same.data(Qt::ToolTipRole).toString(),
                 QStringLiteral("Rosna, группа 1 (файлов: 2):\n    ") + kIvanov +
                     QStringLiteral("\n    ") + kPetrov);
        QCOMPARE(cell(w, kPetrov, CheckTableModel::column(CheckField::SameInput)).data().toString(),
                 QStringLiteral("Rosna 1 (2)"));
        // A file whose input matches no other has an empty cell, not a group of one.
        QCOMPARE(cell(w, kExpectedOrder[0], CheckTableModel::column(CheckField::SameInput))
                     .data()
                     .toString(),
                 QString());

        // The label is compared with summaryLine() applied to the window's own result, so the
        // wording of the line is not repeated here.
        QCOMPARE(w.findChild<QLabel*>(QStringLiteral("summary"))->text(),
                 summaryLine(w.result().summary));
        // Six files were looked at, the unreadable one included.
        QCOMPARE(w.progressBar()->value(), 6);
        QVERIFY(button(&w, "saveCsv")->isEnabled());
        QVERIFY(!button(&w, "cancel")->isEnabled());
    }

    void aClickOnAHeadingSorts() {
        GroupCheckWindow& w = scanned();
        clickHeader(w.table(), CheckTableModel::column("Rp_vn"));
        // The smallest first; the records without a value last, in file order.
        const QStringList up = {kSidorov,          kIvanov,           kPetrov,
                                kExpectedOrder[0], kExpectedOrder[2], kForeign};
        // Three records have a value and come in ascending order; the other three follow in file
        // order.
        QCOMPARE(shown(w, CheckTableModel::column(CheckField::File)), up);
        clickHeader(w.table(), CheckTableModel::column("Rp_vn"));
        // Not the first list reversed: Ivanov and Petrov have the same input and so the same
        // value, and they keep their file order. The records without a value stay last in this
        // direction too.
        const QStringList down = {kIvanov,           kPetrov,           kSidorov,
                                  kExpectedOrder[0], kExpectedOrder[2], kForeign};
        QCOMPARE(shown(w, CheckTableModel::column(CheckField::File)), down);
        // Another column starts ascending again, whatever the direction of the column before. The
        // unreadable file stays last, although its cell in this column holds a text.
        clickHeader(w.table(), CheckTableModel::column(CheckField::Student));
        QCOMPARE(shown(w, CheckTableModel::column(CheckField::File)),
                 QStringList(
                     {kIvanov, kExpectedOrder[0], kExpectedOrder[2], kPetrov, kSidorov, kForeign}));
    }

    // The window stays responsive while a large folder is read, and a cancelled scan shows what
    // it read.
    void cancelAScanMidway() {
        QTemporaryDir big;
        const QByteArray project = test::readAll(test::fixturePath("project-known.kvr"));
        const int count = 3000;
        // A hundred files go into each of thirty folders: number 250 becomes "папка 2/студент
        // 250.kvr".
        for (int i = 0; i < count; ++i)
            test::writeFile(
                big.filePath(QStringLiteral("папка %1/студент %2.kvr").arg(i / 100).arg(i)),
                project);
        GroupCheckWindow& w = showGroupCheck(*main_);
        QSignalSpy done(&w, &GroupCheckWindow::scanFinished);
        w.scan(big.path());
        // scan() returns while the work goes on, so the state of the buttons can be checked at
        // once.
        QVERIFY(w.busy());
        QVERIFY(button(&w, "cancel")->isEnabled());
        QVERIFY(!button(&w, "chooseFolder")->isEnabled());
        // The progress bar moves while this thread keeps handling events.
        QTRY_VERIFY_WITH_TIMEOUT(
            w.progressBar()->maximum() == count && w.progressBar()->value() > 0, 60000);
        // At this point the total is known and at least one file is done, so the cancel falls into
        // the reading and not into the search for files.
        QTest::mouseClick(button(&w, "cancel"), Qt::LeftButton);
        QVERIFY(done.wait(60000));
        // A cancelled scan also ends with scanFinished; this flag tells it from a complete one.
        QVERIFY(w.result().cancelled);
        const int rows = w.model()->rowCount();
        // Both ends are excluded: no rows would mean that the part already read was thrown away,
        // and 3000 that the cancel had no effect.
        QVERIFY2(rows > 0 && rows < count, qPrintable(QString::number(rows)));
        QVERIFY(w.findChild<QLabel*>(QStringLiteral("summary"))
                    ->text()
                    .contains(QStringLiteral("прервана")));
        QVERIFY(!w.busy());
        QVERIFY(button(&w, "chooseFolder")->isEnabled());
    }

    // The folder is typed or pasted into its field; Enter scans it.
    void aTypedOrPastedFolderIsScanned_data() {
        QTest::addColumn<bool>("paste");
        QTest::newRow("typed") << false;
        QTest::newRow("pasted") << true;
    }
    void aTypedOrPastedFolderIsScanned() {
        QFETCH(bool, paste);
        GroupCheckWindow& w = showGroupCheck(*main_);
        QLineEdit* field = w.findChild<QLineEdit*>(QStringLiteral("folder"));
        QVERIFY(field && !field->isReadOnly());
        // Made before the key that starts the scan, so that its signal cannot be missed.
        QSignalSpy done(&w, &GroupCheckWindow::scanFinished);
        test::MessageLog log;
        QTest::mouseClick(field, Qt::LeftButton);
        if (paste) {
            QApplication::clipboard()->setText(group_);
            // Everything in the field is selected first, so the pasted path replaces its content
            // and is not inserted into it.
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        } else {
            test::typeInto(field, group_);
        }
        QCOMPARE(field->text(), group_);
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(done.wait(60000));
        // The scan must raise no message of any kind.
        QCOMPARE(log.texts(), QStringList());
        QCOMPARE(shown(w, CheckTableModel::column(CheckField::File)), kExpectedOrder);
        QCOMPARE(w.folder(), group_);
        // The button checks what the field holds.
        QSignalSpy again(&w, &GroupCheckWindow::scanFinished);
        QTest::mouseClick(button(&w, "rescan"), Qt::LeftButton);
        QVERIFY(again.wait(60000));
        QCOMPARE(w.model()->rowCount(), kExpectedOrder.size());
    }

    void aFolderThatIsNotThereIsNamed() {
        GroupCheckWindow& w = showGroupCheck(*main_);
        QLineEdit* field = w.findChild<QLineEdit*>(QStringLiteral("folder"));
        field->clear();
        // Only the name is formed; the folder is never created.
        const QString missing = root_.filePath(QStringLiteral("нет такой"));
        test::typeInto(field, missing);
        test::MessageLog log;
        QTest::keyClick(field, Qt::Key_Return);
        // The message is there as soon as the key press returns, without waiting for a scan: the
        // folder is checked before any scan begins.
        QCOMPARE(log.texts(), QStringList{QStringLiteral("Папка «%1» не найдена.").arg(missing)});
        QCOMPARE(log.calls()[0].icon, MsgIcon::Warning);
        QVERIFY(!w.busy());
        QCOMPARE(w.model()->rowCount(), 0);
        QCOMPARE(field->text(), missing);  // kept, to be mended
    }

    // Scrolled to the far right, the file and the student stay at the left edge, row by row with
    // the rest; a click there sorts and a double-click opens as anywhere in the table.
    void theFileAndTheStudentStayInView() {
        GroupCheckWindow& w = scanned();
        // Narrow enough for the columns not to fit, so that there is something to scroll.
        w.resize(700, 420);
        QTableView* table = w.table();
        QTableView* front = w.frozenColumns();
        QVERIFY(front && front->isVisible());
        QCOMPARE(front->model(), table->model());
        // With one model and one selection shared, a row that is sorted or selected in one view is
        // so in the other.
        QCOMPARE(front->selectionModel(), table->selectionModel());
        // The scroll range is worked out when the new size is laid out, which may take a few
        // rounds of the event loop.
        QTRY_VERIFY(table->horizontalScrollBar()->maximum() > 0);
        table->horizontalScrollBar()->setValue(table->horizontalScrollBar()->maximum());
        // A negative position means that the table's own file column has left the view on the
        // left. What is seen there now comes from the front view.
        QVERIFY(table->columnViewportPosition(CheckTableModel::column(CheckField::File)) < 0);
        const int frontWidth = table->columnWidth(CheckTableModel::column(CheckField::File)) +
                               table->columnWidth(CheckTableModel::column(CheckField::Student));
        QCOMPARE(front->geometry().left(), table->viewport()->geometry().left());
        QCOMPARE(front->width(), frontWidth);
        // The front view has the full model, so the columns other than the file and the student
        // must be hidden in it one by one.
        for (int c = 0; c < CheckTableModel::columns(); ++c)
            QCOMPARE(front->isColumnHidden(c),
                     c != CheckTableModel::column(CheckField::File) &&
                         c != CheckTableModel::column(CheckField::Student));
        QCOMPARE(front->columnWidth(CheckTableModel::column(CheckField::Student)),
                 table->columnWidth(CheckTableModel::column(CheckField::Student)));
        // What it shows lies over the table's own columns, at the left edge.
        const QPoint at = front->mapTo(&w, front->visualRect(front->model()->index(1, 0)).center());
        // childAt gives the topmost widget at a point, so this proves that the front view lies
        // above the table.
        QCOMPARE(w.childAt(at), front->viewport());
        QCOMPARE(
            front->model()->index(1, CheckTableModel::column(CheckField::File)).data().toString(),
            kIvanov);
        // Row by row with the table, scrolled down too.
        const auto rowTop = [&](QTableView* view, int row, int column) {
            // The two viewports have different origins, so the top of the row is mapped into the
            // window before the heights are compared.
            const QRect r = view->visualRect(view->model()->index(row, column));
            return view->viewport()->mapTo(&w, r.topLeft()).y();
        };
        // Checked at the top and at the very bottom, since the front view has to follow the
        // table's vertical scrolling.
        for (int scroll : {0, table->verticalScrollBar()->maximum()}) {
            table->verticalScrollBar()->setValue(scroll);
            for (int row = 0; row < 6; ++row)
                QCOMPARE(rowTop(front, row, CheckTableModel::column(CheckField::File)),
                         rowTop(table, row, CheckTableModel::column(CheckField::SameInput)));
        }

        // A click on the front heading sorts the table, and both headings show it.
        QHeaderView* head = front->horizontalHeader();
        // Ten pixels from the left edge of the heading is inside the section and away from the
        // border that resizes it.
        QTest::mouseClick(
            head->viewport(), Qt::LeftButton, {},
            QPoint(head->sectionViewportPosition(CheckTableModel::column(CheckField::Student)) + 10,
                   head->height() / 2));
        QCOMPARE(shown(w, CheckTableModel::column(CheckField::File)),
                 QStringList(
                     {kIvanov, kExpectedOrder[0], kExpectedOrder[2], kPetrov, kSidorov, kForeign}));
        QCOMPARE(table->horizontalHeader()->sortIndicatorSection(),
                 int(CheckTableModel::column(CheckField::Student)));
        QCOMPARE(head->sortIndicatorSection(), int(CheckTableModel::column(CheckField::Student)));

        // A double-click on the student there opens the project.
        test::MessageLog log;
        // After the sort by student, Ivanov is in row 0, so the double-click must bring his name
        // into the main window.
        table->verticalScrollBar()->setValue(0);
        const QRect rect = front->visualRect(
            front->model()->index(0, CheckTableModel::column(CheckField::Student)));
        QTest::mouseClick(front->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(front->viewport(), Qt::LeftButton, {}, rect.center());
        QCOMPARE(log.texts(), QStringList());
        QCOMPARE(main_->Text1(0)->text(), QStringLiteral("Иванов"));
    }

    // A name with an escape character or a right-to-left override is shown escaped, so that it
    // cannot pass for another.
    void hostileNamesAreShownEscaped() {
        QTemporaryDir dir;
        const QByteArray project = test::readAll(test::fixturePath("project-known.kvr"));
        test::writeFile(dir.filePath(QStringLiteral("a\x1b[31mb.kvr")), project);
        test::writeFile(dir.filePath(QStringLiteral("abc\u202Efdp.kvr")), project);
        GroupCheckWindow& w = showGroupCheck(*main_);
        QSignalSpy done(&w, &GroupCheckWindow::scanFinished);
        w.scan(dir.path());
        QVERIFY(done.wait(60000));
        QStringList names = shown(w, CheckTableModel::column(CheckField::File));
        // Sorted here, so the order in the table plays no part in this test.
        names.sort();
        QCOMPARE(names, QStringList({QStringLiteral("a\\x1B[31mb.kvr"),
                                     QStringLiteral("abc\\u202Efdp.kvr")}));
        // Both files hold the same project and so form one group of equal inputs. The tooltip
        // lists its members and must escape their names as the table does.
        const QString members = w.model()
                                    ->index(0, CheckTableModel::column(CheckField::SameInput))
                                    .data(Qt::ToolTipRole)
                                    .toString();
        QVERIFY2(members.contains(QStringLiteral("a\\x1B[31mb.kvr")) &&
                     !members.contains(QChar(0x1b)) && !members.contains(QChar(0x202E)),
                 qPrintable(members));
    }

    void aDoubleClickOpensTheProject() {
        GroupCheckWindow& w = scanned();
        test::MessageLog log;
        // An unreadable row opens nothing.
        doubleClick(w, kForeign);
        // The main window is new in this test, so an empty field shows that nothing was loaded.
        QCOMPARE(main_->Text1(0)->text(), QString());
        doubleClick(w, kIvanov);
        QCOMPARE(log.texts(), QStringList());
        QCOMPARE(main_->Text1(0)->text(), QStringLiteral("Иванов"));
        QCOMPARE(main_->Text1(3)->text(), QStringLiteral("ТГВ-3-1"));
        // Opening a project also fills the form of its module, not only the fields of the main
        // window.
        ModuleForm* rosna = kvr::Forms::existing(kvr::rosna::RosnaModule);
        QVERIFY(rosna);
        QCOMPARE(rosna->findChild<QLineEdit*>(QStringLiteral("Text7"))->text(),
                 QStringLiteral("0.12"));
        // The window becomes active through events, hence the waiting. The cast is needed because
        // the macro compares two values of the same type.
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), static_cast<QWidget*>(main_.get()),
                                  5000);
    }

    void eachFormatIsSavedAndReadsBack_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("name");
        QTest::newRow("CSV") << "saveCsv"
                             << "группа.csv";
        QTest::newRow("HTML") << "saveHtml"
                              << "группа.html";
        QTest::newRow("JSON") << "saveJson"
                              << "группа.json";
        // This name has no dot, so the window must add .json itself.
        QTest::newRow("extension added") << "saveJson"
                                         << "группа";
    }
    void eachFormatIsSavedAndReadsBack() {
        QFETCH(QString, button);
        QFETCH(QString, name);
        GroupCheckWindow& w = scanned();
        QTemporaryDir out;
        QString path = out.filePath(name);
        {
            test::FileAnswers files({path});
            test::MessageLog log;
            // The fetched text named button hides the helper of that name, so the helper is called
            // with the global scope in front.
            QTest::mouseClick(::button(&w, qPrintable(button)), Qt::LeftButton);
            QCOMPARE(log.texts(), QStringList());
            QCOMPARE(files.calls().size(), std::size_t(1));
            QCOMPARE(files.calls()[0].kind, FileDialogKind::Save);
        }
        // Follows what the window does to a name without an extension, so the file is read where
        // it was really written.
        if (!name.contains(QLatin1Char('.'))) path += QStringLiteral(".json");
        const QByteArray bytes = test::readAll(path);
        // The result is dereferenced unchecked, so the path must end in an extension that
        // checkFormatOf knows; each data row gives one.
        const CheckFormat format = *checkFormatOf(path);
        // The very writer of `kvr check -o`.
        QCOMPARE(bytes, checkOutput(format, w.result(), QLocale(), path));
        QCOMPARE(w.progressBar()->value(), w.progressBar()->maximum());
        switch (format) {
            case CheckFormat::Json: {
                const QJsonArray files =
                    QJsonDocument::fromJson(bytes).object()[QStringLiteral("files")].toArray();
                QCOMPARE(files.size(), 6);
                QCOMPARE(files[1][QStringLiteral("file")].toString(), kIvanov);
                QCOMPARE(files[1][QStringLiteral("rosna")][QStringLiteral("verdict")].toString(),
                         QStringLiteral("pass"));
                break;
            }
            case CheckFormat::Csv: {
                // These three bytes are the UTF-8 byte order mark, by which spreadsheet programs
                // recognise the encoding.
                QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
                const QList<QByteArray> lines = bytes.split('\n');
                // One heading, six records and the empty piece after the last line break make
                // eight.
                QCOMPARE(lines.size(), 1 + 6 + 1);
                QVERIFY(QString::fromUtf8(lines[2]).startsWith(
                    kIvanov + QStringLiteral(";да;;Иванов Иван Иванович;")));
                break;
            }
            case CheckFormat::Html:
                // A readable record's row starts with an id and an unreadable one's with a class,
                // so the two counts together must give the six files.
                QCOMPARE(
                    QString::fromUtf8(bytes).count(QStringLiteral("<tr id=\"r")) +
                        QString::fromUtf8(bytes).count(QStringLiteral("<tr class=\"unreadable\"")),
                    6);
                break;
        }
    }

    void aFileThatCannotBeWrittenIsNamed() {
        GroupCheckWindow& w = scanned();
        // The parent folder is never made, so the file cannot be created there.
        const QString path = root_.filePath(QStringLiteral("нет такой папки/группа.csv"));
        test::FileAnswers files({path});
        test::MessageLog log;
        QTest::mouseClick(button(&w, "saveCsv"), Qt::LeftButton);
        QCOMPARE(log.calls().size(), std::size_t(1));
        // The text after the colon is the reason and may differ between systems, so only the part
        // before it is compared.
        QVERIFY2(log.last().startsWith(QStringLiteral("Не удалось записать файл «%1»: ").arg(path)),
                 qPrintable(log.last()));
        QCOMPARE(log.calls()[0].icon, MsgIcon::Critical);
    }

    void anExistingFileIsReplacedOnlyWhenAsked() {
        GroupCheckWindow& w = scanned();
        QTemporaryDir out;
        const QString path = out.filePath(QStringLiteral("группа.json"));
        test::writeFile(path, "прежний");
        test::FileAnswers files({path});
        // The log answers the question with No, and the old content must then stay.
        test::MessageLog log(QMessageBox::No);
        QTest::mouseClick(button(&w, "saveJson"), Qt::LeftButton);
        QVERIFY(log.last().startsWith(QStringLiteral("Заменить существующий файл")));
        QCOMPARE(test::readAll(path), QByteArray("прежний"));
    }

    void everyStudentsPdf() {
        GroupCheckWindow& w = scanned();
        QTemporaryDir out;
        QSignalSpy done(&w, &GroupCheckWindow::reportsFinished);
        test::FileAnswers files({out.path()});
        test::MessageLog log;
        QTest::mouseClick(button(&w, "writePdfs"), Qt::LeftButton);
        QVERIFY(w.busy());
        QVERIFY(done.wait(120000));
        QCOMPARE(log.texts(), QStringList());
        QCOMPARE(files.calls()[0].kind, FileDialogKind::Folder);
        // Five, not six: the unreadable project gets no PDF and is not counted in the progress.
        QCOMPARE(w.progressBar()->value(), 5);
        QStringList pdfs;
        // After the run each readable record holds the path of its PDF.
        for (const CheckRecord& r : w.result().records)
            if (r.read()) pdfs << r.report;
        QCOMPARE(pdfs.size(), 5);
        for (const QString& p : pdfs) {
            QVERIFY2(p.startsWith(out.path()) && p.endsWith(QLatin1String(".pdf")), qPrintable(p));
            QVERIFY(test::readAll(p).startsWith("%PDF"));
        }
        // The subfolders of the group are repeated under the chosen folder, so students with the
        // same file name in different folders do not collide.
        QVERIFY(QFileInfo::exists(
            out.filePath(QStringLiteral("ТГВ-31/вложенная папка/Сидоров Семён.pdf"))));
    }

    void pdfsThatCannotBeWrittenAreListed() {
        GroupCheckWindow& w = scanned();
        QTemporaryDir out;
        // A file where the folder ТГВ-31 must go: the PDFs of its four students cannot be written.
        test::writeFile(out.filePath(QStringLiteral("ТГВ-31")), "не папка");
        QSignalSpy done(&w, &GroupCheckWindow::reportsFinished);
        test::FileAnswers files({out.path()});
        test::MessageLog log;
        QTest::mouseClick(button(&w, "writePdfs"), Qt::LeftButton);
        QVERIFY(done.wait(120000));
        QCOMPARE(log.calls().size(), std::size_t(1));
        const QStringList lines = log.last().split(QLatin1Char('\r'));
        // Five readable projects, four of them under ТГВ-31, whose place is taken by a file.
        QCOMPARE(lines[0], QStringLiteral("Не удалось записать PDF: 4 из 5."));
        // The line with the count and one line for each of the four failures.
        QCOMPARE(lines.size(), 5);
        QVERIFY2(lines[1].startsWith(
                     QStringLiteral("Не удалось записать файл «%1/ТГВ-31/").arg(out.path())),
                 qPrintable(lines[1]));
        // The fifth project lies directly in the group folder, so its PDF needs no subfolder and
        // is written in spite of the other failures.
        QVERIFY(QFileInfo::exists(out.filePath(QStringLiteral("Новый проект.pdf"))));
    }

    void remembersTheFolderAndTheSizeAndEscapeCloses() {
        {
            // The reference lives only in this block, because the window behind it is destroyed
            // right after.
            GroupCheckWindow& w = scanned();
            w.resize(950, 480);
            QTest::keyClick(&w, Qt::Key_Escape);
            QVERIFY(!w.isVisible());
        }
        // Without this, showGroupCheck could hand back the same object, and the size and folder
        // would not have to come from the settings.
        GroupCheckWindow::destroyInstance();
        GroupCheckWindow& again = showGroupCheck(*main_);
        QCOMPARE(again.size(), QSize(950, 480));
        QCOMPARE(again.folder(), group_);
        test::FileAnswers files;  // cancels
        QTest::mouseClick(button(&again, "chooseFolder"), Qt::LeftButton);
        QCOMPARE(files.calls().size(), std::size_t(1));
        QCOMPARE(files.calls()[0].kind, FileDialogKind::Folder);
        // The dialog opens in the remembered folder. Since it was cancelled, no scan may start.
        QCOMPARE(files.calls()[0].directory, group_);
        QVERIFY(!again.busy());
    }

  private:
    // The window after the teacher chose the group folder and the scan ended.
    GroupCheckWindow& scanned() {
        GroupCheckWindow& w = showGroupCheck(*main_);
        QSignalSpy done(&w, &GroupCheckWindow::scanFinished);
        test::FileAnswers files({group_});
        QTest::mouseClick(button(&w, "chooseFolder"), Qt::LeftButton);
        // QVERIFY returns without a value when it fails, which a function that returns a reference
        // cannot do. A scan that hangs is therefore only warned of here, and the caller's own
        // checks fail.
        if (!done.wait(60000)) qWarning("the scan did not end");
        return w;
    }

    void doubleClick(GroupCheckWindow& w, const QString& file) {
        const QModelIndex source = cell(w, file, CheckTableModel::column(CheckField::Student));
        // visualRect needs an index of the sorted model, while cell() gives one of the source
        // model, so the index is mapped first.
        const QModelIndex at = w.sortedModel()->mapFromSource(source);
        const QRect rect = w.table()->visualRect(at);
        // A real double-click: press and release, then the second press that the system reports
        // as a double-click.
        QTest::mouseClick(w.table()->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(w.table()->viewport(), Qt::LeftButton, {}, rect.center());
    }

    test::PrivateSettings config_;
    QTemporaryDir root_;
    // Set once in initTestCase() and shared by the tests, which must not write into this folder.
    QString group_;
    // Held by pointer, so that init() can make a new main window and cleanup() can destroy it at a
    // chosen moment.
    std::unique_ptr<frmMaine> main_;
};

QTEST_MAIN(TestGroupWindow)
#include "test_group_window.moc"
