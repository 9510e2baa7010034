#include "check/CheckColumns.h"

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
    std::vector<CheckColumn> c;
    const auto add = [&](CheckColumn column) { c.push_back(std::move(column)); };
    const QString project = u("Проект");

    add({CheckField::File,
         {},
         -1,
         u("Файл"),
         u("Файл"),
         project,
         u("Файл"),
         u("Файл"),
         u("Файл проекта"),
         nullptr,
         nullptr,
         kEverywhere});
    add({CheckField::Read, {}, -1, {}, {}, {}, {}, u("Прочитан"), {}, nullptr, nullptr, InCsv});
    add({CheckField::Reason, {}, -1, {}, {}, {}, {}, u("Причина"), {}, nullptr, nullptr, InCsv});
    add({CheckField::Student,
         {},
         -1,
         u("Студент"),
         u("Студент"),
         project,
         u("Студент"),
         u("Студент"),
         u("Фамилия, имя и отчество, как их печатают отчёты"),
         nullptr,
         nullptr,
         kEverywhere});
    add({CheckField::Group,
         {},
         -1,
         u("Группа"),
         u("Группа"),
         project,
         u("Группа"),
         u("Группа"),
         u("Факультет - курс - группа"),
         nullptr,
         nullptr,
         kEverywhere});
    add({CheckField::Saved,
         {},
         -1,
         {},
         u("Сохранён"),
         project,
         u("Сохранён"),
         u("Сохранён"),
         u("Когда проект был сохранён"),
         nullptr,
         nullptr,
         kTables});

    const QString rosna = u("Rosna");
    add({CheckField::RpVn,
         Module::Rosna,
         -1,
         {},
         u("Rosna\nRп.вн"),
         rosna,
         u("Rп.вн"),
         u("Rosna: Rп.вн"),
         u("Сопротивление паропроницанию между внутренней средой и плоскостью возможной "
           "конденсации"),
         "Rp_vn",
         "0.00",
         kTables});
    add({CheckField::Rp1Tr,
         Module::Rosna,
         -1,
         {},
         u("Rosna\nRп1,тр"),
         rosna,
         u("Rп1,тр"),
         u("Rosna: Rп1,тр"),
         u("Требуемое: из условия недопустимости накопления влаги за год"),
         "Rp1_tr",
         "0.00",
         kTables});
    add({CheckField::Rp2Tr,
         Module::Rosna,
         -1,
         {},
         u("Rosna\nRп2,тр"),
         rosna,
         u("Rп2,тр"),
         u("Rosna: Rп2,тр"),
         u("Требуемое: из условия ограничения влаги за период с отрицательными температурами"),
         "Rp2_tr",
         "0.00",
         kTables});
    add({CheckField::Verdict, Module::Rosna, -1, u("Rosna"), u("Rosna\nвывод"), rosna, u("Вывод"),
         u("Rosna: вывод"), u("Проходит, когда Rп.вн не меньше обоих требуемых"), "verdict",
         nullptr, kEverywhere});
    add({CheckField::Refusal,
         Module::Rosna,
         -1,
         {},
         {},
         {},
         {},
         u("Rosna: отказ"),
         {},
         nullptr,
         nullptr,
         InCsv});

    const QString volna = u("Volna");
    add({CheckField::TnEnd, Module::Volna, -1, u("Volna Tn"), u("Volna\nTn в конце"), volna,
         u("Tn в конце"), u("Volna: Tn в конце"),
         u("Температура внутренней поверхности после последнего шага, °C"), "TnEnd", "0.00",
         kEverywhere});
    add({CheckField::TnMin,
         Module::Volna,
         -1,
         {},
         u("Volna\nTn наим."),
         volna,
         u("Tn наим."),
         u("Volna: Tn наименьшая"),
         u("Наименьшая температура внутренней поверхности, °C"),
         "TnMin",
         "0.00",
         kTables});
    add({CheckField::SwitchOff,
         Module::Volna,
         -1,
         {},
         u("Volna\nоткл., ч"),
         volna,
         u("Отключение, ч"),
         u("Volna: отметка отключения, ч"),
         u("Время отметки отключения, ч"),
         "SwitchOffMark",
         "0.00",
         kTables});
    add({CheckField::Refusal,
         Module::Volna,
         -1,
         {},
         {},
         {},
         {},
         u("Volna: отказ"),
         {},
         nullptr,
         nullptr,
         InCsv});

    struct PerSystem {
        CheckField field;
        const char *band, *csv, *tip, *key, *pattern;
        unsigned outputs;
    };
    const PerSystem komnar[] = {
        {CheckField::AirTemp, "Komnar: t воздуха, °C", "Komnar: t воздуха, ",
         "Температура воздуха, °C: отопление ", "AirTemp", "0.00", kEverywhere},
        {CheckField::RadTemp, "Komnar: t радиационная, °C", "Komnar: t радиационная, ",
         "Радиационная температура, °C: отопление ", "RadTemp", "0.00", InHtml | InCsv},
        {CheckField::HeatLoss, "Komnar: теплопотери, Вт", "Komnar: теплопотери, ",
         "Теплопотери, Вт: отопление ", "HeatLoss", "0.0", InHtml | InCsv},
    };
    for (const PerSystem& p : komnar)
        for (int s = 0; s < SystemCount; ++s)
            add({p.field, Module::Komnar, s,
                 p.outputs & OnTerminal ? u("tв ") + systemShortName(s) : QString(),
                 p.outputs & InWindow ? u("Komnar tв\n") + systemShortName(s) : QString(),
                 u(p.band), systemShortName(s), u(p.csv) + systemName(s), u(p.tip) + systemName(s),
                 p.key, p.pattern, p.outputs});
    add({CheckField::Refusal,
         Module::Komnar,
         -1,
         {},
         {},
         {},
         {},
         u("Komnar: отказ"),
         {},
         nullptr,
         nullptr,
         InCsv});

    add({CheckField::SameInput,
         {},
         -1,
         u("Одинаковые данные"),
         u("Одинаковые\nданные"),
         {},
         u("Одинаковые данные"),
         {},
         u("Другие файлы, в которых блок модуля совпадает байт в байт"),
         nullptr,
         nullptr,
         OnTerminal | InWindow | InHtml});
    for (Module m : AllModules)
        add({CheckField::SameInModule,
             m,
             -1,
             {},
             {},
             {},
             {},
             u("Одинаковые данные: ") + u(moduleName(m)),
             {},
             nullptr,
             nullptr,
             InCsv});
    add({CheckField::Report, {}, -1, {}, {}, {}, {}, u("Отчёт PDF"), {}, nullptr, nullptr, InCsv});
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

}  // namespace kvr
