/*
 * Shows the check of a folder of project files in a window and runs its long jobs without blocking
 * it. A scan calls checkFiles on a worker thread, which reaches the window only through queued
 * calls; finishScan then moves the outcome into result_, which the table model reads through a
 * pointer. PDFs are written on the window's own thread, one per timer event, into the records of
 * that same result_. Both jobs are stopped through the flag in stop_, and busy() keeps them from
 * overlapping, because each needs result_ to itself.
 */
#include "check/GroupCheckWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTableView>
#include <QThread>
#include <QTimer>

#include "base/Text.h"
#include "check/CheckColumns.h"
#include "check/CheckTexts.h"
#include "format/FilePaths.h"
#include "ui/MsgBox.h"
#include "ui/ProgramSettings.h"

namespace kvr {

using namespace checktext;

namespace {

// Returns a reference to the one slot, so that showFor, destroyInstance and the destructor all
// change the same pointer. It is null while no window exists.
GroupCheckWindow*& instancePointer() {
    static GroupCheckWindow* window = nullptr;
    return window;
}

const char* const kFolderKey = "groupCheck/folder";
const char* const kGeometryKey = "groupCheck/geometry";
const char* const kPdfFolderKey = "groupCheck/pdfFolder";
const char* const kSaveFolderKey = "groupCheck/saveFolder";

// One row per save button: the constructor builds the button from name and caption, and save()
// finds the row again by its format. The suffix carries its dot because it is appended to the
// chosen path as it stands.
struct Export {
    CheckFormat format;
    const char* name;
    const char* caption;
    const char* filter;
    const char* suffix;
};
constexpr Export kExports[] = {
    {CheckFormat::Csv, "saveCsv", SaveCsvCaption, CsvFilter, ".csv"},
    {CheckFormat::Html, "saveHtml", SaveHtmlCaption, HtmlFilter, ".html"},
    {CheckFormat::Json, "saveJson", SaveJsonCaption, JsonFilter, ".json"},
};

// A failure message lists what could not be written, one line each, within reason.
QString failureList(const QStringList& errors, int total) {
    QString text = u(PdfFailuresText).arg(errors.size()).arg(total);
    // With 23 errors the first 20 get a line each and the last line counts the other 3; with 20 or
    // fewer there is no such line.
    const int shown = std::min<int>(int(errors.size()), 20);
    for (int i = 0; i < shown; ++i) text += QLatin1Char('\r') + errors[i];
    if (errors.size() > shown) text += u(MoreErrorsLine).arg(errors.size() - shown);
    return text;
}

}  // namespace

// A table whose first columns stay in view when it scrolls sideways: a second view of the same
// model lies over them, with the same selection, row heights and vertical scrolling.
class FrozenTable : public QTableView {
  public:
    FrozenTable(int frozen, QWidget* parent) : QTableView(parent), count_(frozen) {
        front_ = new QTableView(this);
        front_->setObjectName(QStringLiteral("frozenColumns"));
        // The keyboard stays with the table beneath, so cursor moves pass through its moveCursor
        // and scrollTo.
        front_->setFocusPolicy(Qt::NoFocus);
        front_->verticalHeader()->hide();
        front_->setFrameShape(QFrame::NoFrame);
        front_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        front_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollMode(ScrollPerPixel);
        setVerticalScrollMode(ScrollPerPixel);
        front_->setVerticalScrollMode(ScrollPerPixel);
        // The front view is a sibling of the viewport, not its child, so sideways scrolling does
        // not move it; it has to be stacked above to be seen.
        viewport()->stackUnder(front_);

        // Widths are passed both ways between the two headings. The exchange ends by itself, since
        // setting a section to the width it already has emits no further signal.
        connect(horizontalHeader(), &QHeaderView::sectionResized, this,
                [this](int column, int, int size) {
                    if (column < count_) front_->setColumnWidth(column, size);
                    placeFront();
                });
        connect(front_->horizontalHeader(), &QHeaderView::sectionResized, this,
                [this](int column, int, int size) {
                    if (column < count_) setColumnWidth(column, size);
                });
        connect(horizontalHeader(), &QHeaderView::geometriesChanged, this,
                [this] { placeFront(); });
        connect(verticalHeader(), &QHeaderView::sectionResized, this,
                [this](int row, int, int size) { front_->setRowHeight(row, size); });
        // The two scroll bars drive each other, so a wheel turn over either view moves both.
        // Setting a bar to its present value emits nothing, which ends the loop.
        connect(front_->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
                &QAbstractSlider::setValue);
        connect(verticalScrollBar(), &QAbstractSlider::valueChanged, front_->verticalScrollBar(),
                &QAbstractSlider::setValue);
        // Either heading sorts, and both show how.
        connect(horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
                [this](int column, Qt::SortOrder order) {
                    // Unblocked, the front heading would answer with its own sortIndicatorChanged,
                    // and the connection below would sort the table a second time.
                    const QSignalBlocker quiet(front_->horizontalHeader());
                    front_->horizontalHeader()->setSortIndicator(column, order);
                    front_->horizontalHeader()->viewport()->update();
                });
        connect(front_->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
                [this](int column, Qt::SortOrder order) { sortByColumn(column, order); });
    }

    QTableView* front() const { return front_; }

    // The base call comes first because it creates the selection model that the front view then
    // shares. With a single selection model, a row chosen in either view is chosen in both.
    void setModel(QAbstractItemModel* model) override {
        QTableView::setModel(model);
        front_->setModel(model);
        front_->setSelectionModel(selectionModel());
        front_->setSelectionBehavior(selectionBehavior());
        front_->setSelectionMode(selectionMode());
        // A reset of the model shows every column again.
        connect(model, &QAbstractItemModel::modelReset, this, [this] { syncFront(); });
        syncFront();
    }

    // The front view as the table now stands: its columns, their widths and its place.
    void syncFront() {
        // Before setModel there are no columns to copy.
        if (!model()) return;
        front_->setEditTriggers(editTriggers());
        front_->setWordWrap(wordWrap());
        front_->setSortingEnabled(isSortingEnabled());
        front_->horizontalHeader()->setDefaultAlignment(horizontalHeader()->defaultAlignment());
        {
            // Copying the indicator must not count as a click on the front heading, which would
            // start a sort.
            const QSignalBlocker quiet(front_->horizontalHeader());
            front_->horizontalHeader()->setSortIndicator(horizontalHeader()->sortIndicatorSection(),
                                                         horizontalHeader()->sortIndicatorOrder());
        }
        // The front view holds the whole model and hides what is not frozen: with count_ 2,
        // columns 0 and 1 show and those from 2 on are hidden.
        for (int c = 0; c < model()->columnCount(); ++c) {
            front_->setColumnHidden(c, c >= count_);
            if (c < count_) front_->setColumnWidth(c, columnWidth(c));
        }
        placeFront();
    }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QTableView::resizeEvent(event);
        placeFront();
    }

    // The cursor moved to the left never hides under the front view.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override {
        // The base class only works out the target cell. If that cell lies partly under the front
        // view, the table is scrolled by the overlap: with 300 pixels covered, a cell at 250 and
        // the bar at 400, the bar goes to 400 + 250 - 300 = 350, and the cell then starts at 300,
        // just clear of the frozen columns.
        const QModelIndex current = QTableView::moveCursor(action, modifiers);
        const int covered = frontWidth();
        if (action == MoveLeft && current.column() >= count_ &&
            visualRect(current).left() < covered)
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() +
                                            visualRect(current).left() - covered);
        return current;
    }

    void scrollTo(const QModelIndex& index, ScrollHint hint) override {
        // The front view shows its columns wherever the table stands.
        if (index.column() >= count_) QTableView::scrollTo(index, hint);
    }

  private:
    // Summed from the table's own widths, so it is right even before the front view has been given
    // them.
    int frontWidth() const {
        int width = 0;
        for (int c = 0; c < count_; ++c) width += columnWidth(c);
        return width;
    }
    void placeFront() {
        // The rows line up only under headings of the same height.
        front_->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
        // The height is that of the heading plus the viewport, which leaves the table's horizontal
        // scroll bar uncovered.
        front_->setGeometry(verticalHeader()->width() + frameWidth(), frameWidth(), frontWidth(),
                            viewport()->height() + horizontalHeader()->height());
    }

    int count_;
    QTableView* front_ = nullptr;
};

// The dialog has no parent, so nothing deletes it with the owner by itself; showFor arranges that.
// The owner is kept by reference for openRow and must live as long as the window.
GroupCheckWindow::GroupCheckWindow(QWidget& owner, OpenProject open)
    : QDialog(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      owner_(owner),
      open_(std::move(open)) {
    setObjectName(QStringLiteral("GroupCheckWindow"));
    setWindowTitle(u(WindowTitle));
    setModal(false);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* folderLabel = new QLabel(u(FolderLabel), this);
    folder_ = new QLineEdit(this);
    folder_->setObjectName(QStringLiteral("folder"));
    folder_->setAccessibleName(u(FolderName));
    folder_->setPlaceholderText(u(FolderPlaceholder));
    folder_->setClearButtonEnabled(true);
    folderLabel->setBuddy(folder_);
    auto* choose = new QPushButton(u(ChooseFolderCaption), this);
    choose->setObjectName(QStringLiteral("chooseFolder"));
    auto* again = new QPushButton(u(CheckCaption), this);
    again->setToolTip(u(CheckTip));
    again->setObjectName(QStringLiteral("rescan"));
    top->addWidget(folderLabel);
    top->addWidget(folder_, 1);
    top->addWidget(choose);
    top->addWidget(again);
    layout->addLayout(top);

    // Data runs from model_ through sorted_ to the table. Indexes that come from the table
    // therefore belong to sorted_ and need mapping before they are used on result_.
    model_ = new CheckTableModel(this);
    sorted_ = new CheckSortModel(this);
    sorted_->setSourceModel(model_);
    auto* table = new FrozenTable(2, this);
    table_ = table;
    table_->setObjectName(QStringLiteral("records"));
    table_->setAccessibleName(u(TableName));
    table_->setModel(sorted_);
    // The records come in the order of the check until a heading is clicked.
    table_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Switching sorting on sorts at once by the current indicator, so the indicator has to be
    // cleared before this line.
    table_->setSortingEnabled(true);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setWordWrap(false);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // setModel has already synchronised the front view, but with the settings of that moment;
    // sorting, word wrap, edit triggers and heading alignment were set after it.
    table->syncFront();
    frozen_ = table->front();
    layout->addWidget(table_, 1);

    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("summary"));
    summary_->setWordWrap(true);
    layout->addWidget(summary_);

    auto* bottom = new QHBoxLayout;
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("progress"));
    progress_->setAccessibleName(u(ProgressName));
    progress_->setRange(0, 1);
    progress_->setValue(0);
    progress_->setTextVisible(true);
    progress_->setFormat(QString());
    cancel_ = new QPushButton(u(CancelCaption), this);
    cancel_->setObjectName(QStringLiteral("cancel"));
    cancel_->setEnabled(false);
    cancel_->setAutoDefault(false);
    bottom->addWidget(progress_, 1);
    bottom->addWidget(cancel_);
    bottom->addSpacing(12);
    for (const Export& e : kExports) {
        auto* b = new QPushButton(u(e.caption), this);
        b->setObjectName(QLatin1String(e.name));
        const CheckFormat format = e.format;
        connect(b, &QPushButton::clicked, this, [this, format] { save(format); });
        bottom->addWidget(b);
        actions_ << b;
    }
    auto* pdfs = new QPushButton(u(AllPdfCaption), this);
    pdfs->setObjectName(QStringLiteral("writePdfs"));
    auto* close = new QPushButton(u(CloseCaption), this);
    close->setObjectName(QStringLiteral("close"));
    bottom->addWidget(pdfs);
    bottom->addWidget(close);
    layout->addLayout(bottom);

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("status"));
    layout->addWidget(status_);

    // actions_ holds the buttons that setBusy switches off during a job. Cancel and close are left
    // out: cancel is enabled the other way round, and close must work at any time.
    for (QPushButton* b : {choose, again}) actions_ << b;
    actions_ << pdfs;
    // In a dialog Enter presses an auto-default button. Here Enter in the folder field should only
    // start the check through returnPressed.
    for (QPushButton* b : actions_) b->setAutoDefault(false);
    close->setAutoDefault(false);

    connect(choose, &QPushButton::clicked, this, [this] { chooseAndScan(); });
    connect(again, &QPushButton::clicked, this, [this] { scanTyped(); });
    connect(folder_, &QLineEdit::returnPressed, this, [this] { scanTyped(); });
    connect(folder_, &QLineEdit::textChanged, this, [this] {
        if (QPushButton* b = findChild<QPushButton*>(QStringLiteral("rescan")))
            b->setEnabled(!busy() && !folder().trimmed().isEmpty());
    });
    connect(cancel_, &QPushButton::clicked, this, [this] { cancel(); });
    connect(pdfs, &QPushButton::clicked, this, [this] { writePdfs(); });
    connect(close, &QPushButton::clicked, this, [this] { reject(); });
    for (QTableView* view : {table_, frozen_})
        connect(view, &QTableView::doubleClicked, this,
                [this](const QModelIndex& i) { openRow(i); });

    // Set after the connections and the buttons exist, because the change of text looks up the
    // rescan button. The setBusy call below then gives every button its first state.
    folder_->setText(programSettings().value(QLatin1String(kFolderKey)).toString());
    summary_->setText(folder().isEmpty() ? u(ChooseFolderHint) : u(CheckFolderHint));
    setBusy(false);
    resize(1100, 560);
}

GroupCheckWindow::~GroupCheckWindow() {
    stop_->store(true);
    // The scan stops after the file in hand; a read never blocks.
    if (worker_) {
        // The thread must have ended before its object is deleted, and its function still uses
        // this window as the target of its calls. Calls already queued are dropped together with
        // the window.
        worker_->wait();
        delete worker_;
    }
    if (instancePointer() == this) instancePointer() = nullptr;
}

// Creates the window on the first call and reuses it afterwards; owner and open are taken only
// when it is created.
GroupCheckWindow& GroupCheckWindow::showFor(QWidget& owner, OpenProject open) {
    GroupCheckWindow*& w = instancePointer();
    if (!w) {
        w = new GroupCheckWindow(owner, std::move(open));
        // It is no child of the main window, so that either can come to the front; it goes
        // with it.
        QObject::connect(&owner, &QObject::destroyed, w, [] { destroyInstance(); });
    }
    w->show();
    w->raise();
    w->activateWindow();
    return *w;
}

GroupCheckWindow* GroupCheckWindow::existing() {
    return instancePointer();
}

// Does nothing when there is no window, since deleting null is allowed.
void GroupCheckWindow::destroyInstance() {
    delete instancePointer();
    instancePointer() = nullptr;
}

QString GroupCheckWindow::folder() const {
    return folder_->text();
}

// A scan counts as running until finishScan clears worker_, a PDF run until finishPdfs resets
// batch_. Both happen on the window's thread, so no lock is needed.
bool GroupCheckWindow::busy() const {
    return worker_ != nullptr || batch_ != nullptr;
}

// Reads result_, so a new result must be in place before the call. When idle with no records, the
// save and PDF buttons stay off, choosing a folder is possible, and rescan also needs a folder
// that is not blank.
void GroupCheckWindow::setBusy(bool on) {
    for (QPushButton* b : actions_) b->setEnabled(!on);
    const bool haveRecords = !result_.records.empty();
    for (QPushButton* b : actions_)
        if (b->objectName() != QLatin1String("chooseFolder") &&
            b->objectName() != QLatin1String("rescan"))
            b->setEnabled(!on && haveRecords);
    if (QPushButton* again = findChild<QPushButton*>(QStringLiteral("rescan")))
        again->setEnabled(!on && !folder().trimmed().isEmpty());
    cancel_->setEnabled(on);
    folder_->setReadOnly(on);
}

void GroupCheckWindow::chooseAndScan() {
    const QString start = folder().isEmpty() ? QDir::homePath() : folder();
    const QString chosen = chooseFolder(start, this);
    if (chosen.isEmpty()) return;
    scan(chosen);
}

// Also reached by Enter in the folder field, which is only read-only during a job and not
// disabled, hence the test of busy() here.
void GroupCheckWindow::scanTyped() {
    if (busy()) return;
    const QString typed = folder().trimmed();
    if (typed.isEmpty()) return;
    const QString path = QDir::fromNativeSeparators(typed);
    if (!QFileInfo(path).isDir()) {
        message(u(FolderNotFoundText).arg(printablePath(typed)), MsgIcon::Warning);
        return;
    }
    scan(path);
}

void GroupCheckWindow::showProgress(int done, int total, const QString& what) {
    progress_->setFormat(u(ProgressFormat));
    // A range of 0 to 0 would turn the bar into a moving busy indicator, so a total of 0 is shown
    // as 0 of 1.
    progress_->setRange(0, std::max(total, 1));
    progress_->setValue(done);
    status_->setText(what);
}

void GroupCheckWindow::scan(const QString& chosen) {
    if (busy()) return;
    const QString path = QDir::cleanPath(chosen);
    folder_->setText(QDir::toNativeSeparators(path));
    programSettings().setValue(QLatin1String(kFolderKey), path);
    // The model was given a pointer to result_, so it lets go before the records are replaced.
    model_->setResult(nullptr, locale_);
    result_ = CheckResult{};
    summary_->clear();
    // Each run gets a new flag, so an earlier cancel cannot stop it. The worker holds its own
    // share of the flag and never reads the member stop_.
    stop_ = std::make_shared<std::atomic<bool>>(false);
    setBusy(true);
    progress_->setFormat(QString());
    progress_->setRange(0, 0);  // the files are not counted yet
    status_->setText(u(SearchingText));

    const std::shared_ptr<std::atomic<bool>> stop = stop_;
    const QLocale locale = locale_;
    // Everything the worker needs is captured by value. It uses the window only to queue calls, so
    // labels, bar and records are touched on the window's thread alone.
    worker_ = QThread::create([this, stop, locale, path] {
        CheckObserver observer;
        observer.cancelled = [stop] { return stop->load(); };
        observer.progress = [this](int done, int total, const QString& file) {
            QMetaObject::invokeMethod(
                this,
                [this, done, total, file] {
                    showProgress(done, total, u(CheckingPrefix) + shownName(file));
                },
                Qt::QueuedConnection);
        };
        CheckResult result =
            checkFiles(findProjectFiles({path}, observer.cancelled), locale, observer);
        // checkFiles asks for a stop only before a file. If the search was stopped and gave no
        // files, it never asks, and the result would look complete.
        if (stop->load()) result.cancelled = true;
        QMetaObject::invokeMethod(
            this, [this, r = std::move(result)]() mutable { finishScan(std::move(r)); },
            Qt::QueuedConnection);
    });
    worker_->setObjectName(QStringLiteral("groupCheckScan"));
    worker_->start();
}

void GroupCheckWindow::finishScan(CheckResult result) {
    if (worker_) {
        // The queued call can arrive before the thread function has quite returned, so the thread
        // is waited for before it is deleted.
        worker_->wait();
        delete worker_;
        worker_ = nullptr;
    }
    result_ = std::move(result);
    model_->setResult(&result_, locale_);
    table_->resizeColumnsToContents();
    // A long name or message should not push every other column out of sight.
    for (int c = 0; c < CheckTableModel::columns() - 1; ++c)
        table_->setColumnWidth(c, std::min(table_->columnWidth(c), 260));
    // The cast holds because the constructor always makes table_ a FrozenTable.
    static_cast<FrozenTable*>(table_)->syncFront();
    const int files = result_.summary.files;
    progress_->setFormat(u(ProgressFormat));
    progress_->setRange(0, std::max(files, 1));
    progress_->setValue(files);
    // Cancelling is tested before the empty case: a search that was cut short does not show that
    // the folder has no projects.
    QString summary = summaryLine(result_.summary);
    if (result_.cancelled)
        summary += u(CancelledSummary);
    else if (files == 0)
        summary = u(NoProjectsText);
    summary_->setText(summary);
    status_->setText(result_.cancelled ? u(CheckCancelledText) : u(CheckFinishedText));
    setBusy(false);
    emit scanFinished();
}

// Only raises the flag. A scan still ends through finishScan and a PDF run through finishPdfs,
// which restore the buttons; with no job running it has no effect, as the next run brings its own
// flag.
void GroupCheckWindow::cancel() {
    stop_->store(true);
}

void GroupCheckWindow::openRow(const QModelIndex& index) {
    // After sorting, the first row on screen may be record 5, so the row is mapped back first. An
    // invalid index gives -1 and is refused below.
    const int row = sorted_->mapToSource(index).row();
    if (row < 0 || row >= int(result_.records.size())) return;
    const CheckRecord& r = result_.records[std::size_t(row)];
    if (!r.read()) return;
    // The ordinary open routine, with its checks and messages.
    if (!open_ || !open_(r.path)) return;
    owner_.show();
    owner_.raise();
    owner_.activateWindow();
}

void GroupCheckWindow::save(CheckFormat format) {
    if (busy() || result_.records.empty()) return;
    const Export* e = &kExports[0];
    for (const Export& x : kExports)
        if (x.format == format) e = &x;
    const QString start =
        programSettings().value(QLatin1String(kSaveFolderKey), folder()).toString();
    QString path = chooseFile(FileDialogKind::Save, u(e->filter), this, start);
    if (path.isEmpty()) return;
    // The suffix is added, not exchanged: if checkFormatOf does not take "group.txt" for CSV, a
    // CSV save goes to "group.txt.csv".
    if (checkFormatOf(path) != format) path += QLatin1String(e->suffix);
    programSettings().setValue(QLatin1String(kSaveFolderKey), QFileInfo(path).absolutePath());
    // Asked about the completed name, because the added suffix may have turned the chosen name
    // into that of another existing file.
    if (QFileInfo::exists(path) &&
        message(u(ReplaceFileText).arg(QDir::toNativeSeparators(path)), MsgIcon::Question,
                QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    progress_->setFormat(QStringLiteral("%p%"));
    progress_->setRange(0, 1);
    progress_->setValue(0);
    status_->setText(u(WritingPrefix) + QDir::toNativeSeparators(path));
    QString why;
    const bool ok = writeCheckFile(path, checkOutput(format, result_, locale_, path), &why);
    progress_->setValue(1);
    if (!ok) {
        status_->setText(u(NotWrittenText));
        message(u(CannotWriteText).arg(QDir::toNativeSeparators(path), why), MsgIcon::Critical);
        return;
    }
    status_->setText(u(WrittenPrefix) + QDir::toNativeSeparators(path));
}

void GroupCheckWindow::writePdfs() {
    if (busy() || result_.records.empty()) return;
    const QString start =
        programSettings().value(QLatin1String(kPdfFolderKey), folder()).toString();
    const QString dir = chooseFolder(start, this);
    if (dir.isEmpty()) return;
    programSettings().setValue(QLatin1String(kPdfFolderKey), dir);
    batchFolder_ = dir;
    batchErrors_.clear();
    stop_ = std::make_shared<std::atomic<bool>>(false);
    // The batch keeps a reference to result_ and writes into its records. While it exists busy()
    // is true, so no scan can replace them.
    batch_ = std::make_unique<ReportBatch>(result_, dir, locale_);
    setBusy(true);
    // The reports are drawn here, between events, one student at a time: the text cache of the
    // report surfaces belongs to this thread.
    QTimer::singleShot(0, this, [this] { pdfStep(); });
}

// Writes one PDF and queues itself again, so that painting and the cancel button get their turn
// between two files. A stop therefore takes effect before the next PDF, never in the middle of
// one.
void GroupCheckWindow::pdfStep() {
    if (!batch_) return;
    if (batch_->atEnd() || stop_->load()) {
        finishPdfs();
        return;
    }
    showProgress(batch_->done(), batch_->total(),
                 QStringLiteral("PDF: ") + shownName(batch_->nextFile()));
    if (!batch_->writeNext())
        batchErrors_ << result_.records[std::size_t(batch_->lastRecord())].reportError;
    progress_->setValue(batch_->done());
    QTimer::singleShot(0, this, [this] { pdfStep(); });
}

void GroupCheckWindow::finishPdfs() {
    // The counts are read before the batch is released. It is released before the message box,
    // whose event loop lets the user start another job.
    const int total = batch_->total();
    const int done = batch_->done();
    const bool stopped = !batch_->atEnd();
    batch_.reset();
    // The batch changed the records' report fields behind the model's back, so the table has to be
    // told.
    model_->refresh();
    setBusy(false);
    // Failed PDFs are included in done and are subtracted here: 10 done of 12 with 2 errors is
    // reported as 8 of 12.
    status_->setText(
        u(PdfsWrittenText)
            .arg(done - int(batchErrors_.size()))
            .arg(total)
            .arg(QDir::toNativeSeparators(batchFolder_), stopped ? u(StoppedNote) : QString()));
    if (!batchErrors_.isEmpty()) message(failureList(batchErrors_, total), MsgIcon::Critical);
    emit reportsFinished();
}

// Closing stops the running job but only hides the window, so its records are still there when
// showFor shows it again.
void GroupCheckWindow::reject() {
    cancel();
    QDialog::reject();
}

void GroupCheckWindow::showEvent(QShowEvent* event) {
    // The stored geometry is applied on the first showing only; later ones keep the place the
    // window has.
    if (!restored_) {
        restored_ = true;
        const QByteArray geometry =
            programSettings().value(QLatin1String(kGeometryKey)).toByteArray();
        if (!geometry.isEmpty()) restoreGeometry(geometry);
    }
    QDialog::showEvent(event);
}

void GroupCheckWindow::hideEvent(QHideEvent* event) {
    // A spontaneous hide comes from the window system, for example on minimising; the geometry is
    // stored only when the program itself hides the window.
    if (!event->spontaneous())
        programSettings().setValue(QLatin1String(kGeometryKey), saveGeometry());
    QDialog::hideEvent(event);
}

}  // namespace kvr
