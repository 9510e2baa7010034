#include "check/CheckTableModel.h"

#include <QCollator>
#include <QColor>

#include "format/FilePaths.h"
#include "format/NumberText.h"
#include "page/Footer.h"

namespace kvr {

namespace {

constexpr const char* kSystemNames[5] = {"воздушное", "конвекторное", "радиаторное",
                                         "потолочное панельное", "напольное панельное"};

QString u(const char* text) {
    return QString::fromUtf8(text);
}

struct Head {
    const char* text;
    const char* tip;
};
constexpr Head kHeads[CheckTableModel::ColumnCount] = {
    {"Файл", "Файл проекта; двойной щелчок открывает его в главном окне"},
    {"Студент", "Фамилия, имя и отчество, как их печатают отчёты"},
    {"Группа", "Факультет - курс - группа"},
    {"Сохранён", "Когда проект был сохранён"},
    {"Rosna\nRп.вн",
     "Сопротивление паропроницанию между внутренней средой и плоскостью возможной конденсации"},
    {"Rosna\nRп1,тр", "Требуемое: из условия недопустимости накопления влаги за год"},
    {"Rosna\nRп2,тр",
     "Требуемое: из условия ограничения влаги за период с отрицательными "
     "температурами"},
    {"Rosna\nвывод", "Проходит, когда Rп.вн не меньше обоих требуемых"},
    {"Volna\nTn в конце", "Температура внутренней поверхности после последнего шага, °C"},
    {"Volna\nTn наим.", "Наименьшая температура внутренней поверхности, °C"},
    {"Volna\nоткл., ч", "Время отметки отключения, ч"},
    {"Komnar tв\nвозд.", nullptr},
    {"Komnar tв\nконв.", nullptr},
    {"Komnar tв\nрад.", nullptr},
    {"Komnar tв\nпотол.", nullptr},
    {"Komnar tв\nнапол.", nullptr},
    {"Одинаковые\nданные", "Другие файлы, в которых блок модуля совпадает байт в байт"},
};

}  // namespace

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
    beginResetModel();
    result_ = result;
    locale_ = numberLocale(locale);
    endResetModel();
}

void CheckTableModel::refresh() {
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

int CheckTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !result_ ? 0 : int(result_->records.size());
}

int CheckTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

Module CheckTableModel::moduleOf(int column) const {
    if (column >= RpVn && column <= Verdict) return Module::Rosna;
    if (column >= TnEnd && column <= SwitchOff) return Module::Volna;
    return Module::Komnar;
}

QString CheckTableModel::number(float v, const char* pattern) const {
    return formatNumber(double(v), u(pattern), locale_);
}

QVariant CheckTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !result_ || index.row() >= rowCount()) return {};
    const CheckRecord& r = result_->records[std::size_t(index.row())];
    const int c = index.column();
    if (role == RecordRole) return index.row();

    if (!r.read()) {
        switch (role) {
            case Qt::DisplayRole:
                if (c == File) return printablePath(r.file);
                if (c == Student) return QStringLiteral("Не прочитан: ") + r.error;
                return {};
            case Qt::ToolTipRole:
                return QStringLiteral("Не прочитан: ") + r.error;
            case Qt::BackgroundRole:
                return unreadableColour();
            case Qt::ForegroundRole:
                return c == Student ? QVariant(QColor(122, 0, 0)) : QVariant();
            case SortRole:
                return c == File ? QVariant(r.file) : QVariant();
            default:
                return {};
        }
    }

    const bool inModule = c >= RpVn && c < SameInput;
    const ModuleCheck& mc = inModule ? r.module(moduleOf(c)) : r.modules[0];
    const bool first = c == RpVn || c == TnEnd || c == AirTemp;
    if (inModule && !mc.ok) {
        switch (role) {
            case Qt::DisplayRole:
                return first ? mc.message : QVariant();
            case Qt::ToolTipRole:
                return mc.message;
            case Qt::BackgroundRole:
                return refusedColour();
            default:
                return {};
        }
    }

    const bool pass = r.rosna.pass;
    auto values = [&]() -> std::optional<float> {
        switch (c) {
            case RpVn:
                return r.rosna.Rp_vn;
            case Rp1Tr:
                return r.rosna.Rp1_tr;
            case Rp2Tr:
                return r.rosna.Rp2_tr;
            case TnEnd:
                return r.volna.TnEnd;
            case TnMin:
                return r.volna.TnMin;
            case SwitchOff:
                return r.volna.SwitchOffMark;
            default:
                break;
        }
        if (c >= AirTemp && c < AirTemp + 5) return r.komnar.AirTemp[std::size_t(c - AirTemp)];
        return std::nullopt;
    };
    auto same = [&](const QString& between) {
        QStringList parts;
        for (Module m : AllModules) {
            QStringList names;
            for (int j : r.sameInput[std::size_t(m)])
                names << printablePath(result_->records[std::size_t(j)].file);
            if (!names.isEmpty())
                parts << u(moduleName(m)) + QStringLiteral(": ") + names.join(QStringLiteral(", "));
        }
        return parts.join(between);
    };

    switch (role) {
        case Qt::DisplayRole:
            switch (c) {
                case File:
                    return printablePath(r.file);
                case Student:
                    return r.student;
                case Group:
                    return r.group;
                case Saved:
                    return r.saved.date().isValid() ? generalDateText(r.saved, locale_) : QString();
                case Verdict:
                    return pass ? u("проходит") : u("не проходит");
                case SameInput:
                    return same(QStringLiteral("; "));
                default:
                    break;
            }
            if (const auto v = values()) return number(*v, "0.00");
            return {};
        case SortRole:
            switch (c) {
                case File:
                    return r.file;
                case Student:
                    return r.student.isEmpty() ? QVariant() : QVariant(r.student);
                case Group:
                    return r.group.isEmpty() ? QVariant() : QVariant(r.group);
                case Saved:
                    return r.saved.date().isValid()
                               ? QVariant(r.saved.date().toString(Qt::ISODate) +
                                          r.saved.time().toString(QStringLiteral("THH:mm:ss")))
                               : QVariant();
                case Verdict:
                    return pass ? u("проходит") : u("не проходит");
                case SameInput: {
                    const QString t = same(QStringLiteral("; "));
                    return t.isEmpty() ? QVariant() : QVariant(t);
                }
                default:
                    break;
            }
            if (const auto v = values()) return double(*v);
            return {};
        case Qt::ToolTipRole:
            if (c == File)
                return printablePath(r.path) + QStringLiteral("\nДвойной щелчок открывает проект.");
            if (c == Verdict)
                return QStringLiteral("Rп.вн = %1, Rп1,тр = %2, Rп2,тр = %3")
                    .arg(number(r.rosna.Rp_vn, "0.00"), number(r.rosna.Rp1_tr, "0.00"),
                         number(r.rosna.Rp2_tr, "0.00"));
            if (c >= AirTemp && c < AirTemp + 5) {
                const std::size_t s = std::size_t(c - AirTemp);
                return QStringLiteral(
                           "Отопление %1: t воздуха %2 °C, t радиационная %3 °C, "
                           "теплопотери %4 Вт")
                    .arg(u(kSystemNames[s]), number(r.komnar.AirTemp[s], "0.00"),
                         number(r.komnar.RadTemp[s], "0.00"), number(r.komnar.HeatLoss[s], "0.0"));
            }
            if (c == SameInput) {
                const QString t = same(QStringLiteral("\n"));
                return t.isEmpty() ? QVariant() : QVariant(t);
            }
            return {};
        case Qt::BackgroundRole:
            if (c == Verdict && !pass) return failColour();
            if (c == SameInput && !same(QString()).isEmpty()) return sameColour();
            return {};
        case Qt::ForegroundRole:
            if (c == Verdict) return pass ? QColor(10, 90, 10) : QColor(139, 0, 0);
            return {};
        case Qt::TextAlignmentRole:
            if (values()) return int(Qt::AlignRight | Qt::AlignVCenter);
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
    }
}

QVariant CheckTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount) return {};
    if (role == Qt::DisplayRole) return u(kHeads[section].text);
    // The first click on a heading sorts up: the smallest value, the first name first.
    if (role == Qt::InitialSortOrderRole) return int(Qt::AscendingOrder);
    if (role == Qt::ToolTipRole) {
        if (section >= AirTemp && section < AirTemp + 5)
            return QStringLiteral("Температура воздуха, °C: отопление ") +
                   u(kSystemNames[section - AirTemp]);
        return u(kHeads[section].tip);
    }
    return {};
}

bool CheckSortModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const QVariant a = left.data(CheckTableModel::SortRole);
    const QVariant b = right.data(CheckTableModel::SortRole);
    // Missing values go last whichever way the column is sorted.
    const bool up = sortOrder() == Qt::AscendingOrder;
    if (!a.isValid() || !b.isValid()) {
        if (a.isValid() == b.isValid())
            return up ? left.row() < right.row() : left.row() > right.row();
        const bool aFirst = a.isValid();
        return up ? aFirst : !aFirst;
    }
    if (a.typeId() == QMetaType::Double && b.typeId() == QMetaType::Double) {
        if (a.toDouble() != b.toDouble()) return a.toDouble() < b.toDouble();
    } else {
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
