#include "ui/frmRes.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QEventLoop>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPageLayout>
#include <QPainter>
#include <QProgressDialog>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyle>
#include <QThread>
#include <QWheelEvent>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>

#include "base/Text.h"
#include "project/Project.h"
#include "ui/FormKit.h"
#include "ui/Forms.h"
#include "ui/MsgBox.h"
#include "ui/UiTexts.h"

namespace kvr {

using namespace uitext;

using kvr::twips;

namespace {

// Client size of the window (its least size), its button frame, the scroll bars' thickness
// and the page step, in twips.
constexpr int WindowWidth = 10680, WindowHeight = 9255;
constexpr int FrameTop = 8520, FrameHeight = 735, FrameWidth = 10695;
// What a list keeps when a small screen narrows the window below its layout.
constexpr int LeastListWidth = 1200;
constexpr int BarThickness = 255;
constexpr int ScrollStep = 300;
constexpr int ScrollStepPixels = ScrollStep / kvr::TwipsPerPixel;
// The page stands this far left of the window's edge: its left margin is out of sight.
constexpr int PageLeft = -750;
constexpr double ScreenDpi = 1440.0 / kvr::TwipsPerPixel;

using kvr::FileFailed;
using kvr::NoDriver;
using kvr::PrinterUnavailable;
using kvr::PrintFailed;

frmRes::PrinterSource& printerSource() {
    static frmRes::PrinterSource source;
    return source;
}

std::atomic<int>& runningListings() {
    static std::atomic<int> running{0};
    return running;
}

// The entry the list chooses: the user's default, else the first.
int defaultIndex(const kvr::InstalledQueues& installed) {
    for (int i = 0; i < installed.queues.size(); ++i)
        if (!installed.defaultName.isEmpty() && installed.queues[i].name == installed.defaultName)
            return i;
    return 0;
}

frmRes*& theInstance() {
    static frmRes* viewer = nullptr;
    return viewer;
}

}  // namespace

// The window's surface: the page image copied at the scroll offset.
class frmRes::PageView : public QWidget {
  public:
    explicit PageView(frmRes* owner) : QWidget(owner), owner_(owner) {
        setObjectName(QStringLiteral("PageView"));
        setAccessibleName(u(PageName));
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        const int offset = owner_->vscroll1_->value() * ScrollStep;
        const int across = owner_->hscroll1_->value() * ScrollStepPixels;
        p.drawImage(QPointF(kvr::px(PageLeft) - across, -offset / double(kvr::TwipsPerPixel)),
                    owner_->page_);
    }

    // The wheel over the page scrolls it, also when the event comes from the program.
    void wheelEvent(QWheelEvent* event) override { owner_->wheelEvent(event); }

  private:
    frmRes* owner_;
};

frmRes::frmRes(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint) {
    setObjectName(QStringLiteral("frmRes"));
    setWindowTitle(u(ViewerTitle));
    // The page is wider and taller than the window: a student may enlarge it to read more.
    setMinimumSize(kvr::px(WindowWidth), kvr::px(WindowHeight));
    resize(minimumSize());
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    view_ = new PageView(this);

    frame1_ = kvr::addFrame(this, "Frame1", QString(), twips(0, FrameTop, FrameWidth, FrameHeight));
    frame1_->setAccessibleName(u(CommandsName));
    QPalette framePal = frame1_->palette();
    framePal.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
    frame1_->setPalette(framePal);
    frame1_->setAutoFillBackground(true);
    combo1_ = kvr::addList(frame1_, "Combo1", twips(120, 240, 2055, 315), u(ModuleName));
    command3_ =
        kvr::addButton(frame1_, "Command3", u(CalculateCaption), twips(2280, 240, 975, 375));
    command2_ =
        kvr::addButton(frame1_, "Command2", QStringLiteral("Copy"), twips(3360, 240, 855, 375));
    combo2_ =
        kvr::addList(frame1_, "Combo2", twips(4920, 240, 3615, 315), QString(), u(PrinterName));
    command1_ = kvr::addButton(frame1_, "Command1", u(PrintCaption), twips(8640, 240, 855, 375));
    command4_ = kvr::addButton(frame1_, "Command4", u(CloseCaption), twips(9720, 240, 855, 375));

    for (QWidget* w : {static_cast<QWidget*>(combo1_), static_cast<QWidget*>(command3_),
                       static_cast<QWidget*>(command2_), static_cast<QWidget*>(combo2_),
                       static_cast<QWidget*>(command1_), static_cast<QWidget*>(command4_)})
        row_.append({w, w->geometry()});

    vscroll1_ = new QScrollBar(Qt::Vertical, this);
    vscroll1_->setObjectName(QStringLiteral("VScroll1"));
    vscroll1_->setAccessibleName(u(PageScrollName));
    vscroll1_->setSingleStep(1);
    hscroll1_ = new QScrollBar(Qt::Horizontal, this);
    hscroll1_->setObjectName(QStringLiteral("HScroll1"));
    hscroll1_->setAccessibleName(u(PageWideScrollName));
    hscroll1_->setSingleStep(1);
    layOut();

    loadLists();

    connect(combo1_, &QComboBox::currentIndexChanged, this, [this] { chooseModule(); });
    connect(combo2_, &QComboBox::currentIndexChanged, this, [this](int i) { choosePrinter(i); });
    connect(combo2_, &QComboBox::activated, this, [this] {
        if (listing_) printerKept_ = true;
    });
    connect(vscroll1_, &QScrollBar::valueChanged, this, [this] { redraw(); });
    connect(hscroll1_, &QScrollBar::valueChanged, view_, [this] { view_->update(); });
    connect(command3_, &QPushButton::clicked, this, [this] { calculate(); });
    connect(command2_, &QPushButton::clicked, this, [this] { copyPage(); });
    connect(command1_, &QPushButton::clicked, this, [this] { print(); });
    connect(command4_, &QPushButton::clicked, this, [this] { hide(); });
    kvr::keepModalOnScreen(this);
}

// The print server's answer reaches the viewer while it lives; a viewer that is gone drops it.
struct frmRes::Listing {
    std::mutex mutex;
    frmRes* viewer = nullptr;
};

frmRes::~frmRes() {
    if (listing_) {
        const std::lock_guard lock(listing_->mutex);
        listing_->viewer = nullptr;
    }
    if (theInstance() == this) theInstance() = nullptr;
}

frmRes& frmRes::instance() {
    if (!theInstance()) theInstance() = new frmRes;
    return *theInstance();
}

void frmRes::destroyInstance() {
    delete theInstance();
    theInstance() = nullptr;
}

void frmRes::registerOpener() {
    kvr::Forms::setViewerOpener([](std::optional<kvr::Module> module) {
        frmRes& viewer = instance();
        if (module) viewer.combo1_->setCurrentIndex(kvr::pagePosition(kvr::modulePage(*module)));
        if (!viewer.isVisible()) viewer.exec();
    });
}

void frmRes::setPrinterSource(PrinterSource source) {
    printerSource() = std::move(source);
}

QString frmRes::pdfEntryText() {
    return u(PdfEntry);
}

int frmRes::printerListingsRunning() {
    return runningListings();
}

bool frmRes::pdfChosen() const {
    const int i = combo2_->currentIndex();
    return i < 0 || i >= printers_.size();
}

void frmRes::loadLists() {
    if (printerSource())
        fillPrinters({printerSource()(), QString(), QString()});
    else
        listPrinters();

    for (kvr::ReportPage p : kvr::allReportPages())
        combo1_->addItem(QString::fromUtf8(kvr::pageEntry(p).name));
    vscroll1_->setMinimum(0);
    combo1_->setCurrentIndex(0);
    chooseModule();
}

void frmRes::listPrinters() {
    // The print server is asked on a thread of its own: one that answers slowly or not at all
    // holds neither the window nor the PDF file meanwhile.
    combo2_->addItem(u(SearchingPrintersText));
    if (auto* model = qobject_cast<QStandardItemModel*>(combo2_->model()))
        model->item(0)->setEnabled(false);
    combo2_->addItem(pdfEntryText());
    combo2_->setCurrentIndex(1);
    geometry_ = kvr::pdfPageGeometry();

    auto listing = std::make_shared<Listing>();
    listing->viewer = this;
    listing_ = listing;
    const kvr::PrintServer server = kvr::currentPrintServer();
    ++runningListings();
    std::thread([listing, server] {
        kvr::usePrintServer(server);
        kvr::InstalledQueues installed = kvr::installedQueues();
        // The entry the list will choose is set up here too: that asks the server again.
        std::optional<kvr::QueueSetup> setup;
        if (!installed.queues.isEmpty())
            setup = kvr::setUpQueue(installed.queues[defaultIndex(installed)].name);
        {
            const std::lock_guard lock(listing->mutex);
            if (frmRes* viewer = listing->viewer)
                QMetaObject::invokeMethod(
                    viewer,
                    [viewer, listing, installed = std::move(installed), setup = std::move(setup)] {
                        if (viewer->listing_ != listing) return;
                        viewer->listing_.reset();
                        viewer->fillPrinters(installed, setup);
                    },
                    Qt::QueuedConnection);
        }
        --runningListings();
    }).detach();
}

void frmRes::fillPrinters(const kvr::InstalledQueues& installed,
                          std::optional<kvr::QueueSetup> setup) {
    printers_ = installed.queues;
    const int chosen = defaultIndex(installed);
    {
        const QSignalBlocker block(combo2_);
        combo2_->clear();
        for (const PrinterEntry& p : printers_) combo2_->addItem(p.name);
        combo2_->addItem(pdfEntryText());
    }
    // With no printer installed the PDF file is the one chosen, so the page still has a sheet;
    // one the user chose while the list was asked stays chosen.
    if (printerKept_ || printers_.isEmpty()) {
        {
            const QSignalBlocker block(combo2_);
            combo2_->setCurrentIndex(int(printers_.size()));
        }
        choosePrinter(int(printers_.size()));
    } else {
        {
            const QSignalBlocker block(combo2_);
            combo2_->setCurrentIndex(chosen);
        }
        choosePrinter(chosen, std::move(setup));
    }
    if (!installed.problem.isEmpty()) printProblem(PrinterUnavailable, installed.problem);
}

void frmRes::choosePrinter(int index, std::optional<kvr::QueueSetup> preset) {
    if (index < 0) return;
    int problem = 0;
    QString description;
    if (index >= printers_.size()) {
        printer_.reset();
        geometry_ = kvr::pdfPageGeometry();
    } else {
        const PrinterEntry& entry = printers_[index];
        if (entry.driver.trimmed().isEmpty()) kvr::message(u(NoPrinterText), kvr::MsgIcon::Warning);
        kvr::QueueSetup setup = preset ? std::move(*preset) : kvr::setUpQueue(entry.name);
        printer_ = std::move(setup.queue);
        problem = setup.problem;
        description = setup.description;
        geometry_ = printer_ ? kvr::printerGeometry(*printer_) : kvr::pdfPageGeometry();
        // A printer that reports no sheet still leaves the viewer a page to show.
        if (geometry_.paper.isEmpty() || geometry_.printable.isEmpty())
            geometry_ = kvr::pdfPageGeometry();
    }
    {
        const QSignalBlocker block(vscroll1_);
        vscroll1_->setValue(0);
    }
    redraw();
    if (problem) printProblem(problem, description);
}

void frmRes::chooseModule() {
    {
        const QSignalBlocker block(vscroll1_);
        vscroll1_->setValue(0);
        hscroll1_->setValue(0);  // the page from its top left corner
    }
    redraw();
}

std::optional<kvr::ReportPage> frmRes::chosenPage() const {
    const int i = combo1_ ? combo1_->currentIndex() : -1;
    if (i < 0 || i >= int(kvr::allReportPages().size())) return std::nullopt;
    return kvr::allReportPages()[std::size_t(i)];
}

std::optional<kvr::Module> frmRes::chosenModule() const {
    const std::optional<kvr::ReportPage> page = chosenPage();
    if (!page) return std::nullopt;
    return kvr::pageEntry(*page).module;
}

kvr::PageDrawing frmRes::moduleDrawing() const {
    const std::optional<kvr::ReportPage> page = chosenPage();
    // The document as it is when the page is drawn.
    return [page](ReportSurface& surface) {
        if (page) kvr::Forms::project().draw(*page, surface);
    };
}

void frmRes::redraw() {
    if (printing_ || !combo1_) return;
    const bool drawn = chosenPage().has_value();
    const kvr::RenderedPage rendered =
        kvr::renderPageImage(moduleDrawing(), geometry_, ScreenDpi, devicePixelRatioF());
    page_ = rendered.image;
    setScrollMaximum(drawn ? rendered.endSheetY : -1);
    view_->update();
}

void frmRes::setScrollMaximum(double endSheetY) {
    endSheetY_ = endSheetY;
    layOut();
}

void frmRes::layOut() {
    // The page area fills the window but for the row of controls at the bottom and the bars;
    // the horizontal bar stands only while the page, from its visible left edge, is wider.
    const int bar = kvr::px(BarThickness), frameHeight = kvr::px(FrameHeight);
    const int areaWidth = width() - bar;
    const int overflow = page_.isNull() ? 0
                                        : int(std::ceil(page_.deviceIndependentSize().width())) +
                                              kvr::px(PageLeft) - areaWidth;
    const bool across = overflow > 0;
    const int areaHeight = height() - frameHeight - (across ? bar : 0);
    view_->setGeometry(0, 0, areaWidth, areaHeight);
    vscroll1_->setGeometry(areaWidth, 0, bar, areaHeight);
    hscroll1_->setGeometry(0, areaHeight, areaWidth, bar);
    hscroll1_->setVisible(across);
    frame1_->setGeometry(0, height() - frameHeight, width(), frameHeight);
    // A window narrower than the layout (a small screen at a large scale) keeps every button in
    // reach: the printer list gives up its width first, then the module list.
    int lack = std::max(0, kvr::px(WindowWidth) - width());
    int shift = 0;
    auto give = [&lack](const QRect& natural) {
        const int g = std::clamp(natural.width() - kvr::px(LeastListWidth), 0, lack);
        lack -= g;
        return g;
    };
    QRect natural1, natural2;
    for (const auto& [w, r] : row_) {
        if (w == combo1_) natural1 = r;
        if (w == combo2_) natural2 = r;
    }
    const int give2 = give(natural2), give1 = give(natural1);
    for (const auto& [w, r] : row_) {
        const int g = w == combo1_ ? give1 : w == combo2_ ? give2 : 0;
        w->setGeometry(r.x() - shift, r.y(), r.width() - g, r.height());
        shift += g;
    }
    {
        const QSignalBlocker block(hscroll1_);
        hscroll1_->setRange(0, across ? (overflow + ScrollStepPixels - 1) / ScrollStepPixels : 0);
        hscroll1_->setPageStep(std::max(1, areaWidth / ScrollStepPixels));
    }
    // The vertical maximum: the offset scrolls the window in twips of the sheet, so the end of
    // the page is taken in those twips too, less the height of the page area, and rounded up:
    // the footer's line must come fully into sight above the bars and the controls.
    int maximum = 0;
    if (endSheetY_ >= 0) {
        const double steps = (endSheetY_ - areaHeight * kvr::TwipsPerPixel) / ScrollStep;
        maximum = std::max(0, static_cast<int>(std::ceil(steps - 1e-9)));
    }
    const QSignalBlocker block(vscroll1_);
    vscroll1_->setMaximum(maximum);
    // A click beside the slider moves by about one window of page.
    vscroll1_->setPageStep(std::max(1, areaHeight * kvr::TwipsPerPixel / ScrollStep));
    view_->update();
}

void frmRes::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    layOut();
}

void frmRes::calculate() {
    if (const std::optional<kvr::Module> module = chosenModule()) kvr::Forms::calculate(*module);
    {
        const QSignalBlocker block(vscroll1_);
        vscroll1_->setValue(0);
        hscroll1_->setValue(0);  // the page from its top left corner
    }
    redraw();
}

void frmRes::copyPage() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setImage(page_);
}

void frmRes::print() {
    const kvr::PageDrawing draw = moduleDrawing();
    if (pdfChosen()) {
        QString error;
        QString path = kvr::chooseFile(kvr::FileDialogKind::Save, u(PdfFilter), this);
        if (path.isEmpty()) return;
        if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
            path += QStringLiteral(".pdf");
        printing_ = true;
        const bool ok = kvr::writePdf(draw, path, &error);
        printing_ = false;
        if (!ok) printProblem(FileFailed, error);
        return;
    }
    if (!printer_) {
        printProblem(PrinterUnavailable, u(PrinterUnavailableText).arg(combo2_->currentText()));
        return;
    }
    // A queue without a driver would get the page as it is: the device prints no report of it.
    if (printers_[combo2_->currentIndex()].driver.trimmed().isEmpty()) {
        printProblem(NoDriver, u(NoDriverNotSentText).arg(combo2_->currentText()));
        return;
    }
    printing_ = true;
    const QString title =
        kvr::printJobTitle(combo1_->currentText(), kvr::Forms::project().studentData());
    QString error;
    const QByteArray document = kvr::queueDocument(*printer_, draw, title, QLocale(), &error);
    const kvr::PrintOutcome outcome =
        document.isEmpty() ? kvr::PrintOutcome{false, 0, error} : sendInBackground(document, title);
    printing_ = false;
    // A stopped queue took the page but keeps it: the student should know why nothing comes out.
    if (!outcome.message.isEmpty()) printProblem(PrintFailed, outcome.message);
}

kvr::PrintOutcome frmRes::sendInBackground(const QByteArray& document, const QString& title) {
    // The server's answers are waited for on a thread of their own: the window goes on drawing
    // and the student may cancel, however slowly a server answers.
    struct Job {
        kvr::PrintCancel cancel;
        kvr::PrintOutcome outcome;
    };
    auto job = std::make_shared<Job>();
    const kvr::PrintQueue queue = *printer_;
    QProgressDialog progress(u(SendingText).arg(combo2_->currentText()), u(CancelCaption), 0, 0,
                             this);
    progress.setObjectName(QStringLiteral("PrintProgress"));
    progress.setWindowTitle(windowTitle());
    progress.setWindowModality(Qt::WindowModal);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    progress.setMinimumDuration(300);
    connect(&progress, &QProgressDialog::canceled, this, [job] { job->cancel.cancel(); });
    QEventLoop loop;
    std::unique_ptr<QThread> thread(QThread::create([job, queue, document, title] {
        job->outcome = kvr::sendToQueue(queue, document, title, &job->cancel);
    }));
    connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    thread->start();
    progress.setValue(0);
    loop.exec();
    thread->wait();
    return job->outcome;
}

void frmRes::printProblem(int number, const QString& description) {
    kvr::message(u(PrintProblemText) + QString::number(number) + QLatin1Char(' ') + description,
                 kvr::MsgIcon::None, QMessageBox::Ok);
}

void frmRes::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) redraw();
}

void frmRes::fitScreen() {
    QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s) return;
    // The title bar and borders count too: the window manager's, once it has framed the window,
    // else the style's title bar.
    QSize decoration = frameGeometry().size() - size();
    if (decoration.isEmpty())
        decoration = QSize(0, style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this));
    const QSize room = (s->availableGeometry().size() - decoration).expandedTo(QSize(1, 1));
    const QSize least = QSize(kvr::px(WindowWidth), kvr::px(WindowHeight)).boundedTo(room);
    setMinimumSize(least);
    if (width() > room.width() || height() > room.height()) resize(size().boundedTo(room));
}

void frmRes::showEvent(QShowEvent* event) {
    fitScreen();
    if (!centred_) {
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
        centred_ = true;
    }
    QDialog::showEvent(event);
    redraw();
}

void frmRes::keyPressEvent(QKeyEvent* event) {
    // The lists keep their own keys; these reach the window from the buttons and the page.
    switch (event->key()) {
        // clang-format off
        case Qt::Key_PageDown: vscroll1_->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
        case Qt::Key_PageUp: vscroll1_->triggerAction(QAbstractSlider::SliderPageStepSub); break;
        case Qt::Key_Home: vscroll1_->triggerAction(QAbstractSlider::SliderToMinimum); break;
        case Qt::Key_End: vscroll1_->triggerAction(QAbstractSlider::SliderToMaximum); break;
        case Qt::Key_Left:
            hscroll1_->triggerAction(QAbstractSlider::SliderSingleStepSub);
            break;
        case Qt::Key_Right:
            hscroll1_->triggerAction(QAbstractSlider::SliderSingleStepAdd);
            break;
        default: QDialog::keyPressEvent(event); return;
            // clang-format on
    }
    event->accept();
}

void frmRes::wheelEvent(QWheelEvent* event) {
    // A sideways wheel, or the wheel with Shift, moves the page across.
    const bool across = event->angleDelta().x() != 0 || (event->modifiers() & Qt::ShiftModifier);
    const int delta =
        event->angleDelta().x() != 0 ? event->angleDelta().x() : event->angleDelta().y();
    const int notches = delta / 120;
    QScrollBar* bar = across ? hscroll1_ : vscroll1_;
    if (notches != 0) bar->setValue(bar->value() - 3 * notches);
    event->accept();
}

}  // namespace kvr
