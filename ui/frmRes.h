#pragma once
// The results viewer: one module's report as a page on screen, scrolled in steps of
// 300 twips; recalculation, printing (installed printers and a PDF file), Copy. The window may
// be enlarged: the page area grows, the row of controls stays at the bottom.
#include <QDialog>
#include <QImage>
#include <QList>
#include <functional>
#include <memory>
#include <optional>

#include "page/PageRender.h"
#include "project/Modules.h"
#include "ui/PrintQueue.h"

class QComboBox;
class QPushButton;
class QScrollBar;
class QGroupBox;

namespace kvr {

class frmRes : public QDialog {
    Q_OBJECT
  public:
    explicit frmRes(QWidget* parent = nullptr);
    ~frmRes() override;

    // The one viewer of the program, created on first use.
    static frmRes& instance();
    // Deletes it (tests start each case from a fresh program state).
    static void destroyInstance();
    // Registers the viewer as the one kvr::Forms::showResults opens.
    static void registerOpener();

    // The printers the list offers; tests replace the print service's list.
    using PrinterSource = std::function<QList<PrinterEntry>()>;
    static void setPrinterSource(PrinterSource source);
    static QString pdfEntryText();

    QComboBox* Combo1() const { return combo1_; }
    QComboBox* Combo2() const { return combo2_; }
    QPushButton* Command1() const { return command1_; }
    QPushButton* Command2() const { return command2_; }
    QPushButton* Command3() const { return command3_; }
    QPushButton* Command4() const { return command4_; }
    QScrollBar* VScroll1() const { return vscroll1_; }
    // Shown while the page is wider than its area; steps of 300 twips like the vertical one.
    QScrollBar* HScroll1() const { return hscroll1_; }

    // The page image as last drawn on screen (Picture1).
    const QImage& pageImage() const { return page_; }
    // The sheet the page is sized to: the chosen printer's, or A4 of the PDF entry.
    const PageGeometry& pageGeometry() const { return geometry_; }
    // Whether the chosen entry is the PDF file.
    bool pdfChosen() const;
    // Whether the print server is still being asked for the printer list: meanwhile the list
    // offers the PDF file only.
    bool listingPrinters() const { return listing_ != nullptr; }
    // How many askings of the print server are still under way, also of viewers since gone.
    static int printerListingsRunning();

    // Draws the chosen module's page on the page image and shows it at the scroll offset.
    void redraw();
    // "Печать" on the chosen entry.
    void print();

  protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    class PageView;

    struct Listing;

    void loadLists();
    void listPrinters();
    void fillPrinters(const kvr::InstalledQueues& installed,
                      std::optional<kvr::QueueSetup> setup = std::nullopt);
    // `setup`: the entry's queue as already set up, else it is set up here.
    void choosePrinter(int index, std::optional<kvr::QueueSetup> setup = std::nullopt);
    void chooseModule();
    void calculate();
    void copyPage();
    void setScrollMaximum(double endSheetY);
    void layOut();
    void fitScreen();
    void printProblem(int number, const QString& description);
    kvr::PrintOutcome sendInBackground(const QByteArray& document, const QString& title);
    // The chosen entry of the list: a report page, and the module whose results it shows.
    std::optional<kvr::ReportPage> chosenPage() const;
    std::optional<kvr::Module> chosenModule() const;
    kvr::PageDrawing moduleDrawing() const;

    QGroupBox* frame1_ = nullptr;
    QComboBox* combo1_ = nullptr;
    QComboBox* combo2_ = nullptr;
    QPushButton* command1_ = nullptr;
    QPushButton* command2_ = nullptr;
    QPushButton* command3_ = nullptr;
    QPushButton* command4_ = nullptr;
    QScrollBar* vscroll1_ = nullptr;
    QScrollBar* hscroll1_ = nullptr;
    PageView* view_ = nullptr;

    QList<PrinterEntry> printers_;
    std::shared_ptr<Listing> listing_;  // the asking under way, if any
    bool printerKept_ = false;          // the user chose the PDF file while the list was asked
    std::optional<kvr::PrintQueue> printer_;
    PageGeometry geometry_;
    QImage page_;
    double endSheetY_ = -1;  // where the page drawn ends; -1: nothing drawn
    bool printing_ = false;
    bool centred_ = false;
    // The controls of the bottom row at the layout's places, left to right.
    QList<std::pair<QWidget*, QRect>> row_;
};

}  // namespace kvr
