#include "check/CheckColumns.h"

#include "format/FilePaths.h"

namespace kvr {

namespace {

QString u(const char* text) {
    return QString::fromUtf8(text);
}

constexpr const char* kSystems[SystemCount] = {"воздушное", "конвекторное", "радиаторное",
                                               "потолочное панельное", "напольное панельное"};
constexpr const char* kSystemsShort[SystemCount] = {"возд.", "конв.", "рад.", "потол.", "напол."};

constexpr unsigned kEverywhere = OnTerminal | InWindow | InHtml | InCsv;
constexpr unsigned kTables = InWindow | InHtml | InCsv;

std::vector<CheckColumn> makeColumns() {
    using F = CheckField;
    std::vector<CheckColumn> c;
    const QString project = u("Проект");
    c.push_back({.field = F::File,
                 .terminal = u("Файл"),
                 .window = u("Файл"),
                 .band = project,
                 .html = u("Файл"),
                 .csv = u("Файл"),
                 .tip = u("Файл проекта"),
                 .outputs = kEverywhere});
    c.push_back({.field = F::Read, .csv = u("Прочитан"), .outputs = InCsv});
    c.push_back({.field = F::Reason, .csv = u("Причина"), .outputs = InCsv});
    c.push_back({.field = F::Student,
                 .terminal = u("Студент"),
                 .window = u("Студент"),
                 .band = project,
                 .html = u("Студент"),
                 .csv = u("Студент"),
                 .tip = u("Фамилия, имя и отчество, как их печатают отчёты"),
                 .outputs = kEverywhere});
    c.push_back({.field = F::Group,
                 .terminal = u("Группа"),
                 .window = u("Группа"),
                 .html = u("Группа"),
                 .csv = u("Группа"),
                 .tip = u("Факультет - курс - группа"),
                 .outputs = kEverywhere});
    c.push_back({.field = F::Saved,
                 .window = u("Сохранён"),
                 .html = u("Сохранён"),
                 .csv = u("Сохранён"),
                 .tip = u("Когда проект был сохранён"),
                 .outputs = kTables});

    const QString rosna = u("Rosna");
    c.push_back({.field = F::RpVn,
                 .module = Module::Rosna,
                 .window = u("Rosna\nRп.вн"),
                 .band = rosna,
                 .html = u("Rп.вн"),
                 .csv = u("Rosna: Rп.вн"),
                 .tip = u("Сопротивление паропроницанию между внутренней средой и плоскостью "
                          "возможной конденсации"),
                 .key = "Rp_vn",
                 .pattern = "0.00",
                 .outputs = kTables});
    c.push_back({.field = F::Rp1Tr,
                 .module = Module::Rosna,
                 .window = u("Rosna\nRп1,тр"),
                 .band = rosna,
                 .html = u("Rп1,тр"),
                 .csv = u("Rosna: Rп1,тр"),
                 .tip = u("Требуемое: из условия недопустимости накопления влаги за год"),
                 .key = "Rp1_tr",
                 .pattern = "0.00",
                 .outputs = kTables});
    c.push_back({.field = F::Rp2Tr,
                 .module = Module::Rosna,
                 .window = u("Rosna\nRп2,тр"),
                 .band = rosna,
                 .html = u("Rп2,тр"),
                 .csv = u("Rosna: Rп2,тр"),
                 .tip = u("Требуемое: из условия ограничения влаги за период с отрицательными "
                          "температурами"),
                 .key = "Rp2_tr",
                 .pattern = "0.00",
                 .outputs = kTables});
    c.push_back({.field = F::Verdict,
                 .module = Module::Rosna,
                 .terminal = u("Rosna"),
                 .window = u("Rosna\nвывод"),
                 .band = rosna,
                 .html = u("Вывод"),
                 .csv = u("Rosna: вывод"),
                 .tip = u("Проходит, когда Rп.вн не меньше обоих требуемых"),
                 .key = "verdict",
                 .outputs = kEverywhere});
    c.push_back(
        {.field = F::Refusal, .module = Module::Rosna, .csv = u("Rosna: отказ"), .outputs = InCsv});

    const QString volna = u("Volna");
    c.push_back({.field = F::TnEnd,
                 .module = Module::Volna,
                 .terminal = u("Volna Tn"),
                 .window = u("Volna\nTn в конце"),
                 .band = volna,
                 .html = u("Tn в конце"),
                 .csv = u("Volna: Tn в конце"),
                 .tip = u("Температура внутренней поверхности после последнего шага, °C"),
                 .key = "TnEnd",
                 .pattern = "0.00",
                 .outputs = kEverywhere});
    c.push_back({.field = F::TnMin,
                 .module = Module::Volna,
                 .window = u("Volna\nTn наим."),
                 .band = volna,
                 .html = u("Tn наим."),
                 .csv = u("Volna: Tn наименьшая"),
                 .tip = u("Наименьшая температура внутренней поверхности, °C"),
                 .key = "TnMin",
                 .pattern = "0.00",
                 .outputs = kTables});
    c.push_back({.field = F::SwitchOff,
                 .module = Module::Volna,
                 .window = u("Volna\nоткл., ч"),
                 .band = volna,
                 .html = u("Отключение, ч"),
                 .csv = u("Volna: отметка отключения, ч"),
                 .tip = u("Время отметки отключения, ч"),
                 .key = "SwitchOffMark",
                 .pattern = "0.00",
                 .outputs = kTables});
    c.push_back(
        {.field = F::Refusal, .module = Module::Volna, .csv = u("Volna: отказ"), .outputs = InCsv});

    // Komnar's values, one column per heating system.
    struct PerSystem {
        CheckField field;
        const char *band, *csv, *tip, *key, *pattern;
        unsigned outputs;
    };
    const PerSystem komnar[] = {
        {F::AirTemp, "Komnar: t воздуха, °C", "Komnar: t воздуха, ",
         "Температура воздуха, °C: отопление ", "AirTemp", "0.00", kEverywhere},
        {F::RadTemp, "Komnar: t радиационная, °C", "Komnar: t радиационная, ",
         "Радиационная температура, °C: отопление ", "RadTemp", "0.00", InHtml | InCsv},
        {F::HeatLoss, "Komnar: теплопотери, Вт", "Komnar: теплопотери, ",
         "Теплопотери, Вт: отопление ", "HeatLoss", "0.0", InHtml | InCsv},
    };
    for (const PerSystem& p : komnar)
        for (int s = 0; s < SystemCount; ++s)
            c.push_back(
                {.field = p.field,
                 .module = Module::Komnar,
                 .system = s,
                 .terminal = p.outputs & OnTerminal ? u("tв ") + systemShortName(s) : QString(),
                 .window = p.outputs & InWindow ? u("Komnar tв\n") + systemShortName(s) : QString(),
                 .band = u(p.band),
                 .html = systemShortName(s),
                 .csv = u(p.csv) + systemName(s),
                 .tip = u(p.tip) + systemName(s),
                 .key = p.key,
                 .pattern = p.pattern,
                 .outputs = p.outputs});
    c.push_back({.field = F::Refusal,
                 .module = Module::Komnar,
                 .csv = u("Komnar: отказ"),
                 .outputs = InCsv});

    c.push_back({.field = F::SameInput,
                 .terminal = u("Одинаковые данные"),
                 .window = u("Одинаковые\nданные"),
                 .html = u("Одинаковые данные"),
                 .tip = u("Группа файлов, в которых блок модуля совпадает байт в байт: её номер "
                          "и (число файлов в ней)"),
                 .outputs = OnTerminal | InWindow | InHtml});
    for (Module m : AllModules) {
        const QString same = u("Одинаковые данные: ") + u(moduleName(m));
        c.push_back(
            {.field = F::SameGroup, .module = m, .csv = same + u(", группа"), .outputs = InCsv});
        c.push_back({.field = F::SameSize,
                     .module = m,
                     .csv = same + u(", файлов в группе"),
                     .outputs = InCsv});
    }
    c.push_back({.field = F::Report, .csv = u("Отчёт PDF"), .outputs = InCsv});
    return c;
}

}  // namespace

QString systemName(int system) {
    return u(kSystems[system]);
}

QString systemShortName(int system) {
    return u(kSystemsShort[system]);
}

const std::vector<CheckColumn>& checkColumns() {
    static const std::vector<CheckColumn> columns = makeColumns();
    return columns;
}

std::vector<const CheckColumn*> checkColumns(CheckOutput output) {
    std::vector<const CheckColumn*> out;
    for (const CheckColumn& c : checkColumns())
        if (c.shownIn(output)) out.push_back(&c);
    return out;
}

std::optional<float> columnNumber(const CheckColumn& column, const CheckRecord& r) {
    if (!column.isNumber() || !column.module || !r.read() || !r.module(*column.module).ok)
        return std::nullopt;
    const std::size_t s = std::size_t(std::max(column.system, 0));
    switch (column.field) {
        case CheckField::RpVn:
            return r.rosna.Rp_vn;
        case CheckField::Rp1Tr:
            return r.rosna.Rp1_tr;
        case CheckField::Rp2Tr:
            return r.rosna.Rp2_tr;
        case CheckField::TnEnd:
            return r.volna.TnEnd;
        case CheckField::TnMin:
            return r.volna.TnMin;
        case CheckField::SwitchOff:
            return r.volna.SwitchOffMark;
        case CheckField::AirTemp:
            return r.komnar.AirTemp[s];
        case CheckField::RadTemp:
            return r.komnar.RadTemp[s];
        case CheckField::HeatLoss:
            return r.komnar.HeatLoss[s];
        default:
            return std::nullopt;
    }
}

QString verdictText(bool pass) {
    return pass ? u("проходит") : u("не проходит");
}

QString sameInputText(const CheckResult& result, const CheckRecord& r) {
    QStringList parts;
    for (Module m : AllModules)
        if (const SameInputGroup* g = result.groupOf(r, m))
            parts << QStringLiteral("%1 %2 (%3)")
                         .arg(u(moduleName(m)))
                         .arg(r.sameInput[std::size_t(m)])
                         .arg(g->size());
    return parts.join(QStringLiteral("; "));
}

QString sameGroupCaption(Module module, int number, const SameInputGroup& group) {
    return QStringLiteral("%1, группа %2 (файлов: %3)")
        .arg(u(moduleName(module)))
        .arg(number)
        .arg(group.size());
}

QString sameInputHeading() {
    return u(
        "Одинаковые данные: файлы, в которых блок модуля совпадает байт в байт (новые "
        "проекты не в счёт)");
}

QString shownName(const QString& file) {
    return visibleText(file);
}

QString isolatedName(const QString& file) {
    return QChar(0x2068) + shownName(file) + QChar(0x2069);
}

}  // namespace kvr
