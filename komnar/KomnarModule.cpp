/*
 * Ties the Komnar calculation into the program's module table. komnarEntry supplies the factory,
 * block sizes, check columns and tip function, and KomnarDocument holds one model beside the
 * outcome of its last run. Input arrives through readBlock, fromJson or open; calculate runs on
 * the model and stores the outcome, which calcJson and checkValues then read. checkColumns,
 * checkTip and checkValues share one numbering of values, so a change to the order of systems or
 * values has to reach the three of them.
 */
#include "komnar/KomnarModule.h"

#include "base/AppInfo.h"
#include "komnar/KomnarBlock.h"
#include "komnar/KomnarFields.h"
#include "komnar/KomnarJson.h"
#include "komnar/KomnarRefresh.h"

namespace kvr::komnar {

namespace {

// The Cyrillic literals are UTF-8 bytes, so they need this conversion; reading them as Latin-1
// would garble them.
QString u(const char* text) {
    return QString::fromUtf8(text);
}

// The heating systems in the order of the results.
constexpr int SystemCount = 5;
constexpr const char* kSystems[SystemCount] = {"воздушное", "конвекторное", "радиаторное",
                                               "потолочное панельное", "напольное панельное"};
constexpr const char* kSystemsShort[SystemCount] = {"возд.", "конв.", "рад.", "потол.", "напол."};

// The values per system: air, radiant temperature, heat loss, five each.
enum Value { AirTemp = 0, RadTemp = SystemCount, HeatLoss = 2 * SystemCount };

// A column's value is its group's start plus the system: the radiant temperature of system 2 is 5
// + 2 = 7, the slot that checkValues fills for it.
std::vector<ModuleCheckColumn> checkColumns() {
    // Single bits, so that outputs can be combined: air temperature carries 1 + 2 + 4 + 8 = 15,
    // the other two values 4 + 8 = 12 and therefore get empty terminal and window heads.
    constexpr unsigned onTerminal = 1, inWindow = 2, inHtml = 4, inCsv = 8;
    struct PerSystem {
        int value;
        const char *band, *csv, *tip, *key, *pattern;
        unsigned outputs;
    };
    const PerSystem values[] = {
        {AirTemp, "Komnar: t воздуха, °C", "Komnar: t воздуха, ",
         "Температура воздуха, °C: отопление ", "AirTemp", "0.00",
         onTerminal | inWindow | inHtml | inCsv},
        {RadTemp, "Komnar: t радиационная, °C", "Komnar: t радиационная, ",
         "Радиационная температура, °C: отопление ", "RadTemp", "0.00", inHtml | inCsv},
        {HeatLoss, "Komnar: теплопотери, Вт", "Komnar: теплопотери, ",
         "Теплопотери, Вт: отопление ", "HeatLoss", "0.0", inHtml | inCsv},
    };
    std::vector<ModuleCheckColumn> c;
    for (const PerSystem& p : values)
        for (int s = 0; s < SystemCount; ++s)
            c.push_back(
                {.value = p.value + s,
                 .system = s,
                 .terminal = p.outputs & onTerminal ? u("tв ") + u(kSystemsShort[s]) : QString(),
                 .window =
                     p.outputs & inWindow ? u("Komnar tв\n") + u(kSystemsShort[s]) : QString(),
                 .band = u(p.band),
                 .html = u(kSystemsShort[s]),
                 .csv = u(p.csv) + u(kSystems[s]),
                 .tip = u(p.tip) + u(kSystems[s]),
                 .key = p.key,
                 .pattern = p.pattern,
                 .outputs = p.outputs});
    return c;
}

// The air temperature's cell tells all three values of its system.
QString checkTip(const ModuleCheckColumn& column, const ModuleCheckValues& v,
                 const CheckNumberText& number) {
    // An empty tip for a column without a system and for the two other values: radiant temperature
    // of system 2 has value 7, which differs from 0 + 2.
    if (column.system < 0 || column.value != AirTemp + column.system) return {};
    auto at = [&](int i, const char* pattern) {
        // The offset picks the same system in another group, so heat loss of system 3 is read at
        // 10 + 3 = 13. A missing value is worded as zero.
        return number(v.values[std::size_t(i + column.system)].value_or(0.0f), pattern);
    };
    return QStringLiteral(
               "Отопление %1: t воздуха %2 °C, t радиационная %3 °C, "
               "теплопотери %4 Вт")
        .arg(u(kSystems[column.system]), at(AirTemp, "0.00"), at(RadTemp, "0.00"),
             at(HeatLoss, "0.0"));
}

std::unique_ptr<ModuleDocument> create() {
    return std::make_unique<KomnarDocument>();
}

}  // namespace

// The copy takes the state along with the model, so a clone keeps the results of the last run.
std::unique_ptr<ModuleDocument> KomnarDocument::clone() const {
    return std::make_unique<KomnarDocument>(*this);
}

QByteArray KomnarDocument::block() const {
    return saveKomnarBlock(model);
}

bool KomnarDocument::readBlock(QByteArrayView bytes, qsizetype* length,
                               fields::BlockRefusal* refused) {
    // Read by its content: empty window counts make the block shorter.
    std::optional<KomnarModel> m = readFieldBlock<KomnarModel>(bytes, length, refused);
    // A refused block leaves the model as it was, because the assignment comes after this test.
    if (!m) return false;
    model = *m;
    return true;
}

QCborMap KomnarDocument::toJson() const {
    return komnarModelToJson(model);
}

void KomnarDocument::fromJson(JsonReader object) {
    fields::JsonFieldReader(std::move(object)).walk(model);
}

void KomnarDocument::open(const ModuleDocument& read, const QLocale& locale) {
    // The number of surfaces belongs to the last calculation, not to the file.
    const std::uint8_t surfaces = model.SurfCount;
    // refreshKomnar passes on the count of the model it was given, so the saved count has to be
    // put back after this call.
    model = refreshKomnar(komnar::document(read).model, locale);
    model.SurfCount = surfaces;
    invalidate();
}

// An empty string means success; otherwise the text is the reason the calculation gave for
// producing no results.
QString KomnarDocument::calculate(const QLocale&) {
    state.outcome = calculateKomnar(model);
    // A run changes its input (the window rows), refused or not; the report prints it so.
    model = state.outcome.model;
    state.ResultsValid = state.outcome.results.has_value();
    return state.ResultsValid ? QString() : QString::fromStdString(state.outcome.message);
}

QCborMap KomnarDocument::calcJson() const {
    return komnarCalcJson(state.outcome);
}

// Returns 15 slots in the numbering of checkColumns. Without results they stay without a value,
// which differs from a calculated zero.
ModuleCheckValues KomnarDocument::checkValues() const {
    ModuleCheckValues v;
    v.values.resize(3 * SystemCount);
    if (const KomnarResults* x = state.results()) {
        // The air and the radiant temperature follow the surfaces in the results' rows.
        const int n = x->SurfCount;
        // Systems are numbered from 1 in the results but from 0 in the slots, hence s beside i.
        for (int s = 1; s <= SystemCount; ++s) {
            const std::size_t i = std::size_t(s - 1);
            // With 7 surfaces the air temperature stands in row 10 and the radiant one in row 9;
            // the rows shift with the number of surfaces.
            v.values[AirTemp + i] = x->SurfTemp[std::size_t(n + 3)][std::size_t(s)];
            v.values[RadTemp + i] = x->SurfTemp[std::size_t(n + 2)][std::size_t(s)];
            v.values[HeatLoss + i] = x->HeatLoss[std::size_t(s)];
        }
    }
    return v;
}

// The entry is built on the first call and lives until the program ends, so callers may keep the
// reference.
const ModuleEntry& komnarEntry() {
    static const ModuleEntry entry{.module = KomnarModule,
                                   .key = "komnar",
                                   .name = "Komnar",
                                   .caption = KomnarCaption,
                                   .create = create,
                                   .blockSize = KomnarBlockSize,
                                   .minBlockSize = KomnarMinBlockSize,
                                   .checkColumns = checkColumns,
                                   .checkTip = checkTip};
    return entry;
}

// The cast is unchecked: it relies on the project holding a KomnarDocument at the place
// KomnarModule names.
KomnarDocument& document(Project& p) {
    return static_cast<KomnarDocument&>(p.module(KomnarModule));
}

const KomnarDocument& document(const Project& p) {
    return static_cast<const KomnarDocument&>(p.module(KomnarModule));
}

const KomnarDocument& document(const ModuleDocument& part) {
    return static_cast<const KomnarDocument&>(part);
}

}  // namespace kvr::komnar
