/*
 * Shows a check result as a Qt table and puts its rows in order. The model keeps a pointer to the
 * result and looks up each cell on request: the row picks the record, the column picks a
 * description from the window's column list, and the role picks the answer. data() settles an
 * unread file first, then a refused module, then ordinary values, so each later step can rely on
 * the earlier ones. The sort model asks the same data() for SortRole, where an invalid answer
 * means a missing value.
 */
#include "check/CheckTableModel.h"

#include <QCollator>
#include <QColor>

#include "base/Text.h"
#include "check/CheckColumns.h"
#include "check/CheckTexts.h"
#include "format/NumberText.h"
#include "page/Footer.h"

namespace kvr {

using namespace checktext;

namespace {

const std::vector<const CheckColumn*>& windowColumns() {
    // Built at the first call and kept, so a column number means the same column for the whole
    // run.
    static const std::vector<const CheckColumn*> columns = [] { return checkColumns(InWindow); }();
    return columns;
}

}  // namespace

int CheckTableModel::columns() {
    return int(windowColumns().size());
}

int CheckTableModel::column(CheckField field, int system) {
    const std::vector<const CheckColumn*>& c = windowColumns();
    // With a negative system the first column of the field wins, whichever system it belongs to.
    for (std::size_t i = 0; i < c.size(); ++i)
        if (c[i]->field == field && (system < 0 || c[i]->system == system)) return int(i);
    return -1;
}

int CheckTableModel::column(const char* key, int system) {
    const std::vector<const CheckColumn*>& c = windowColumns();
    // The key is looked at for Value columns only. qstrcmp compares the characters, so the
    // caller's key need not be the same pointer.
    for (std::size_t i = 0; i < c.size(); ++i)
        if (c[i]->field == CheckField::Value && qstrcmp(c[i]->key, key) == 0 &&
            (system < 0 || c[i]->system == system))
            return int(i);
    return -1;
}

QColor CheckTableModel::failColour() {
    return QColor(246, 196, 196);
}
QColor CheckTableModel::refusedColour() {
    return QColor(255, 220, 168);
}
QColor CheckTableModel::unreadableColour() {
    return QColor(217, 217, 217);
}
QColor CheckTableModel::sameColour() {
    return QColor(255, 243, 176);
}

CheckTableModel::CheckTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void CheckTableModel::setResult(const CheckResult* result, const QLocale& locale) {
    // The pointer must change between the two reset calls, so that views and the sort model drop
    // indexes into the old rows. A null result leaves an empty table.
    beginResetModel();
    result_ = result;
    locale_ = numberLocale(locale);
    endResetModel();
}

void CheckTableModel::refresh() {
    // With no rows the last index would be invalid, hence the test. This signal covers changed
    // contents only; a different number of records needs setResult().
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columns() - 1));
}

int CheckTableModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() || !result_ ? 0 : int(result_->records.size());
}

int CheckTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns();
}

QString CheckTableModel::groupMembers(const CheckRecord& r) const {
    // A tooltip names a large group's first members only.
    constexpr int kShown = 20;
    QStringList lines;
    // A file may share its input in several modules at once, so each such module adds its own
    // caption and list.
    for (Module m : allModules()) {
        const SameInputGroup* g = result_->groupOf(r, m);
        if (!g) continue;
        lines << sameGroupCaption(m, r.sameInput[std::size_t(m)], *g) + QLatin1Char(':');
        // A group holds indexes into the result's records, not names. Of 23 files the first 20 are
        // named and the last line counts the other 3.
        for (std::size_t i = 0; i < g->size() && i < std::size_t(kShown); ++i)
            lines << QStringLiteral("    ") +
                         shownName(result_->records[std::size_t((*g)[i])].file);
        if (g->size() > std::size_t(kShown))
            lines << u(MoreFilesLine).arg(g->size() - std::size_t(kShown));
    }
    return lines.join(QLatin1Char('\n'));
}

QString CheckTableModel::number(float v, const char* pattern) const {
    // locale_ has already passed through numberLocale() in setResult().
    return formatNumber(double(v), u(pattern), locale_);
}

QVariant CheckTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !result_ || index.row() >= rowCount()) return {};
    const CheckRecord& r = result_->records[std::size_t(index.row())];
    const int c = index.column();
    const CheckColumn& column = *windowColumns()[std::size_t(c)];
    // Answered before the record's state is looked at, so an unread or refused row can also be
    // traced back to its record after sorting.
    if (role == RecordRole) return index.row();

    // An unread record has no results to show, so this branch returns for every role. The reason
    // takes the student's cell, and the grey background covers the whole row.
    if (!r.read()) {
        switch (role) {
            case Qt::DisplayRole:
                if (column.field == CheckField::File) return shownName(r.file);
                if (column.field == CheckField::Student) return u(UnreadPrefix) + r.error;
                return {};
            case Qt::ToolTipRole:
                return u(UnreadPrefix) + r.error;
            case Qt::BackgroundRole:
                return unreadableColour();
            case Qt::ForegroundRole:
                return column.field == CheckField::Student ? QVariant(QColor(122, 0, 0))
                                                           : QVariant();
            // Only the file column has a key here, so sorting by any other column puts unread
            // files last.
            case SortRole:
                return column.field == CheckField::File ? QVariant(r.file) : QVariant();
            default:
                return {};
        }
    }

    if (column.module && !r.module(*column.module).ok) {
        const ModuleCheck& mc = r.module(*column.module);
        // A word the width of a number, so that a long message widens no column; the message in
        // full is the tooltip.
        switch (role) {
            case Qt::DisplayRole:
                return u(ErrorCell);
            case Qt::ToolTipRole:
                return mc.message;
            case Qt::BackgroundRole:
                return refusedColour();
            // This covers SortRole too: a refused cell has no key and sorts among the missing
            // values.
            default:
                return {};
        }
    }

    // Empty means there is no verdict, which is different from a failed one; the cases below keep
    // the two apart.
    const std::optional<bool> pass = columnPass(column, r);
    const std::optional<float> value = columnNumber(column, r);
    // Worked out for its own column only. An empty text means no shared input, and the sort key,
    // tooltip and colour all test for that.
    const QString same =
        column.field == CheckField::SameInput ? sameInputText(*result_, r) : QString();
    switch (role) {
        case Qt::DisplayRole:
            switch (column.field) {
                case CheckField::File:
                    return shownName(r.file);
                case CheckField::Student:
                    return r.student;
                case CheckField::Group:
                    return r.group;
                case CheckField::Saved:
                    return r.saved.date().isValid() ? generalDateText(r.saved, locale_) : QString();
                case CheckField::Verdict:
                    return verdictText(pass);
                case CheckField::SameInput:
                    return same;
                default:
                    break;
            }
            if (value) return number(*value, column.pattern);
            return {};
        case SortRole:
            switch (column.field) {
                case CheckField::File:
                    return r.file;
                case CheckField::Student:
                    // An empty text would sort before every name; an invalid key sends it to the
                    // end instead.
                    return r.student.isEmpty() ? QVariant() : QVariant(r.student);
                case CheckField::Group:
                    return r.group.isEmpty() ? QVariant() : QVariant(r.group);
                case CheckField::Saved:
                    // The key runs from year to second with padded numbers, so comparing texts
                    // compares times. The displayed text depends on the locale and need not sort
                    // that way.
                    return r.saved.date().isValid()
                               ? QVariant(r.saved.date().toString(Qt::ISODate) +
                                          r.saved.time().toString(QStringLiteral("THH:mm:ss")))
                               : QVariant();
                case CheckField::Verdict:
                    return verdictText(pass);
                case CheckField::SameInput:
                    return same.isEmpty() ? QVariant() : QVariant(same);
                default:
                    break;
            }
            // lessThan() looks for the double type to compare as numbers, so the unrounded value
            // decides even where two cells look alike.
            if (value) return double(*value);
            return {};
        case Qt::ToolTipRole:
            if (column.field == CheckField::File) return shownName(r.path) + u(OpenProjectTip);
            // A module's value may tell more of its calculation (Rosna's verdict its
            // three resistances).
            if (column.own && column.module)
                if (const auto tip = moduleEntry(*column.module).checkTip) {
                    // The tip formats its numbers through number(), so they follow the table's
                    // locale. An empty tip falls through to the checks below.
                    const QString t = tip(*column.own, r.module(*column.module).values,
                                          [this](float v, const char* p) { return number(v, p); });
                    if (!t.isEmpty()) return t;
                }
            if (column.field == CheckField::SameInput)
                return same.isEmpty() ? QVariant() : QVariant(groupMembers(r));
            return {};
        case Qt::BackgroundRole:
            // An empty pass does not equal false, so a cell without a verdict keeps its normal
            // background.
            if (column.field == CheckField::Verdict && pass == false) return failColour();
            if (column.field == CheckField::SameInput && !same.isEmpty()) return sameColour();
            return {};
        case Qt::ForegroundRole:
            // Here pass alone asks whether there is a verdict, and *pass is the verdict itself.
            if (column.field == CheckField::Verdict && pass)
                return *pass ? QColor(10, 90, 10) : QColor(139, 0, 0);
            return {};
        case Qt::TextAlignmentRole:
            if (value) return int(Qt::AlignRight | Qt::AlignVCenter);
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
    }
}

QVariant CheckTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columns()) return {};
    const CheckColumn& column = *windowColumns()[std::size_t(section)];
    if (role == Qt::DisplayRole) return column.window;
    // The first click on a heading sorts up: the smallest value, the first name first.
    if (role == Qt::InitialSortOrderRole) return int(Qt::AscendingOrder);
    if (role == Qt::ToolTipRole) {
        if (column.field == CheckField::File) return column.tip + u(OpenColumnTip);
        return column.tip;
    }
    return {};
}

bool CheckSortModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const QVariant a = left.data(CheckTableModel::SortRole);
    const QVariant b = right.data(CheckTableModel::SortRole);
    // Missing values go last whichever way the column is sorted.
    const bool up = sortOrder() == Qt::AscendingOrder;
    // For a descending sort Qt calls this with the two sides swapped, so the answer is turned
    // round to keep missing values last. Descending, a missing left side against a present right
    // side gives true, which places the missing one after the other.
    if (!a.isValid() || !b.isValid()) {
        if (a.isValid() == b.isValid())
            return up ? left.row() < right.row() : left.row() > right.row();
        const bool aFirst = a.isValid();
        return up ? aFirst : !aFirst;
    }
    // Equal numbers do not return here; they fall through to the comparison by row at the end.
    if (a.typeId() == QMetaType::Double && b.typeId() == QMetaType::Double) {
        if (a.toDouble() != b.toDouble()) return a.toDouble() < b.toDouble();
    } else {
        // Built once, since a sort makes many comparisons. Numeric mode reads runs of digits as
        // numbers, so "Файл 2" comes before "Файл 10".
        static const QCollator collator = [] {
            QCollator c{QLocale(QLocale::Russian, QLocale::Russia)};
            c.setNumericMode(true);
            return c;
        }();
        const int order = collator.compare(a.toString(), b.toString());
        if (order != 0) return order < 0;
    }
    // Equal keys keep the order of the files, in both directions.
    return up ? left.row() < right.row() : left.row() > right.row();
}

}  // namespace kvr
