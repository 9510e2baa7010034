#pragma once
// "Проверка группы": the group check of `kvr check` in a window. The teacher chooses a folder or
// types its path, the scan runs off the GUI thread, the records fill a table sorted by a click on
// a heading whose file and student columns stay in view, a double-click opens a project in the
// main window, and the table is saved as CSV, HTML or JSON or as every student's PDF, with the
// same writers as the command line.
#include <QDialog>
#include <QLocale>
#include <atomic>
#include <functional>
#include <memory>

#include "check/CheckTableModel.h"
#include "check/CheckWriters.h"
#include "check/GroupCheck.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class QThread;

namespace kvr {

class GroupCheckWindow : public QDialog {
    Q_OBJECT
  public:
    // Opens a student's project with the ordinary open routine; false when it was refused.
    using OpenProject = std::function<bool(const QString& path)>;
    GroupCheckWindow(QWidget& owner, OpenProject open);
    ~GroupCheckWindow() override;

    // The one window of the program, created on first use and shown in front.
    // It goes when `owner` goes.
    static GroupCheckWindow& showFor(QWidget& owner, OpenProject open);
    static GroupCheckWindow* existing();
    // Deletes it (tests start each case from a fresh program state).
    static void destroyInstance();

    // Scans `folder` off the GUI thread; the table shows the records when it ends.
    void scan(const QString& folder);
    // Stops the scan or the PDFs after the file in hand.
    void cancel();
    bool busy() const;

    QString folder() const;
    const CheckResult& result() const { return result_; }
    CheckTableModel* model() const { return model_; }
    CheckSortModel* sortedModel() const { return sorted_; }
    QTableView* table() const { return table_; }
    // The view of the file and the student that stays over the table's left edge.
    QTableView* frozenColumns() const { return frozen_; }
    QProgressBar* progressBar() const { return progress_; }

  signals:
    void scanFinished();
    void reportsFinished();

  protected:
    void reject() override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void chooseAndScan();
    // Scans the folder typed or pasted into the field, or says that there is none.
    void scanTyped();
    void finishScan(CheckResult result);
    void showProgress(int done, int total, const QString& what);
    void setBusy(bool on);
    void openRow(const QModelIndex& index);
    void save(CheckFormat format);
    void writePdfs();
    void pdfStep();
    void finishPdfs();

    QWidget& owner_;
    OpenProject open_;
    QLocale locale_;
    CheckResult result_;
    CheckTableModel* model_ = nullptr;
    CheckSortModel* sorted_ = nullptr;
    QLineEdit* folder_ = nullptr;
    QTableView* table_ = nullptr;
    QTableView* frozen_ = nullptr;
    QLabel* summary_ = nullptr;
    QLabel* status_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QList<QPushButton*> actions_;  // disabled while the scan or the PDFs run

    QThread* worker_ = nullptr;
    std::shared_ptr<std::atomic<bool>> stop_ = std::make_shared<std::atomic<bool>>(false);
    std::unique_ptr<ReportBatch> batch_;
    QString batchFolder_;
    QStringList batchErrors_;
    bool restored_ = false;
};

}  // namespace kvr
