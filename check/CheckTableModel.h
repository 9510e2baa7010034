#pragma once
// The records of a group check as a table: file, student, group, saved, each module's key
// results or its refusal, the Rosna verdict and the same input. A failed verdict, a refused
// module and an unreadable file stand out in colour, with the message in full as the tooltip.
#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

#include "check/CheckColumns.h"
#include "check/GroupCheck.h"

namespace kvr {

class CheckTableModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    // The window's columns are those of the column table it shows, in its order: how many, and
    // where a field's column stands (of one heating system, 0 to 4, for the per-system ones);
    // -1 for one the window does not show.
    static int columns();
    static int column(CheckField field, int system = -1);
    // The column of a module's value by its JSON key ("Rp_vn", "AirTemp" of a system).
    static int column(const char* key, int system = -1);
    // The key a column sorts by: a number, a text, or nothing (sorted last either way).
    static constexpr int SortRole = Qt::UserRole;
    // The index of the record in the result.
    static constexpr int RecordRole = Qt::UserRole + 1;

    // The colours that make a row or a cell stand out.
    static QColor failColour();
    static QColor refusedColour();
    static QColor unreadableColour();
    static QColor sameColour();

    explicit CheckTableModel(QObject* parent = nullptr);

    // The result shown; it must outlive its showing (until the next call).
    void setResult(const CheckResult* result, const QLocale& locale);
    const CheckResult* result() const { return result_; }
    // The records changed in place (their PDFs).
    void refresh();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

  private:
    QString number(float v, const char* pattern) const;
    QString groupMembers(const CheckRecord& record) const;

    const CheckResult* result_ = nullptr;
    QLocale locale_;
};

// Sorts by CheckTableModel::SortRole: numbers as numbers, texts in Russian order, missing values
// last in both directions, equal keys in file order.
class CheckSortModel : public QSortFilterProxyModel {
    Q_OBJECT
  public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

  protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};

}  // namespace kvr
