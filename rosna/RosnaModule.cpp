/*
 * Holds Rosna's share of a project: its inputs, its last calculation and its entry in the module
 * table. calculate() runs on model, keeps the outcome in state and records the input that produced
 * it in state.calculated, which open() later compares to decide whether the results are still
 * current. The optional thermal inputs travel in the extra block and extra JSON, beside the main
 * ones. Their check is not stored: thermalOutcome() and calcJson() work it out on each call from
 * the model, the Rosna outcome and the thermal inputs. rosnaEntry() gives the table the factory,
 * the check columns and their tip.
 */
#include "rosna/RosnaModule.h"

#include "base/AppInfo.h"
#include "base/Text.h"
#include "format/FixedText.h"
#include "format/NumberText.h"
#include "rosna/RosnaBlock.h"
#include "rosna/RosnaFields.h"
#include "rosna/RosnaJson.h"
#include "rosna/RosnaRefresh.h"
#include "rosna/ThermalBlock.h"
#include "rosna/ThermalFields.h"
#include "rosna/ThermalJson.h"

namespace kvr::rosna {

namespace {

// What the calculation reads: the names of the city and the layers are only printed.
QByteArray physics(RosnaModel m) {
    // m is a copy, so blanking the names leaves the caller's model alone. Two models then count as
    // equal when their saved blocks match byte for byte.
    m.City = {};
    m.LayerName = {};
    return saveRosnaBlock(m);
}

// Positions in ModuleCheckValues::values. checkValues() fills its list in this order, so a new
// entry needs a place there and in the size used when there are no results.
enum Value { RpVn, Rp1Tr, Rp2Tr, R0, R0Norm };
// Position in ModuleCheckValues::verdicts, numbered apart from Value: both start at 0, and the
// column's kind tells which list is meant.
enum Verdict { ThermalVerdict };

// The order here is the order of the columns in the list. Columns that share a band text stand
// next to each other.
std::vector<ModuleCheckColumn> checkColumns() {
    // Bit flags: tables is 14 and everywhere is 15. The columns that add bit 1 are the ones that
    // give a .terminal text.
    constexpr unsigned tables = 2 | 4 | 8;  // the window, HTML, CSV
    constexpr unsigned everywhere = 1 | tables;
    const QString band = u("Rosna");
    using C = ModuleCheckColumn;
    return {
        {.value = RpVn,
         .window = u("Rosna\nRп.вн"),
         .band = band,
         .html = u("Rп.вн"),
         .csv = u("Rosna: Rп.вн"),
         .tip = u("Сопротивление паропроницанию между внутренней средой и плоскостью "
                  "возможной конденсации"),
         .key = "Rp_vn",
         .pattern = "0.00",
         .outputs = tables},
        {.value = Rp1Tr,
         .window = u("Rosna\nRп1,тр"),
         .band = band,
         .html = u("Rп1,тр"),
         .csv = u("Rosna: Rп1,тр"),
         .tip = u("Требуемое: из условия недопустимости накопления влаги за год"),
         .key = "Rp1_tr",
         .pattern = "0.00",
         .outputs = tables},
        {.value = Rp2Tr,
         .window = u("Rosna\nRп2,тр"),
         .band = band,
         .html = u("Rп2,тр"),
         .csv = u("Rosna: Rп2,тр"),
         .tip = u("Требуемое: из условия ограничения влаги за период с отрицательными "
                  "температурами"),
         .key = "Rp2_tr",
         .pattern = "0.00",
         .outputs = tables},
        {.kind = C::Verdict,
         .terminal = u("Rosna"),
         .window = u("Rosna\nвывод"),
         .band = band,
         .html = u("Вывод"),
         .csv = u("Rosna: вывод"),
         .tip = u("Проходит, когда Rп.вн не меньше обоих требуемых"),
         .key = "verdict",
         .outputs = everywhere},
        {.value = R0,
         .terminal = u("R0"),
         .window = u("Теплозащита\nR0"),
         .band = u("Теплозащита"),
         .html = u("R0"),
         .csv = u("Теплозащита: R0"),
         .tip = u("Приведённое сопротивление теплопередаче ограждения, м²·°С/Вт"),
         .key = "R0",
         .pattern = "0.00",
         .outputs = everywhere},
        {.value = R0Norm,
         .terminal = u("R0норм"),
         .window = u("Теплозащита\nR0норм"),
         .band = u("Теплозащита"),
         .html = u("R0норм"),
         .csv = u("Теплозащита: R0норм"),
         .tip = u("Нормируемое сопротивление теплопередаче по ГСОП, м²·°С/Вт"),
         .key = "R0_norm",
         .pattern = "0.00",
         .outputs = everywhere},
        {.kind = C::Verdict,
         .value = ThermalVerdict,
         .terminal = u("теплозащита"),
         .window = u("Теплозащита\nвывод"),
         .band = u("Теплозащита"),
         .html = u("теплозащита"),
         .csv = u("Теплозащита: вывод"),
         .tip = u("Проходит, когда R0 ≥ R0норм, Δt0 ≤ Δtн и τв > tр; «—» без исходных данных "
                  "теплозащиты"),
         .key = "thermal",
         .outputs = everywhere},
    };
}

QString checkTip(const ModuleCheckColumn& column, const ModuleCheckValues& v,
                 const CheckNumberText& number) {
    // Rosna's own verdict column sets no .value and is told apart by a negative one. The thermal
    // verdict has value 0, so it gets an empty tip, as do the number columns.
    if (column.kind != ModuleCheckColumn::Verdict || column.value >= 0) return {};
    // A value that is absent shows as 0.00 in the tip.
    auto at = [&](int i) { return number(v.values[std::size_t(i)].value_or(0.0f), "0.00"); };
    return QStringLiteral("Rп.вн = %1, Rп1,тр = %2, Rп2,тр = %3")
        .arg(at(RpVn), at(Rp1Tr), at(Rp2Tr));
}

std::unique_ptr<ModuleDocument> create() {
    return std::make_unique<RosnaDocument>();
}

}  // namespace

std::unique_ptr<ModuleDocument> RosnaDocument::clone() const {
    // The copy takes the state along with the inputs, so a clone keeps its results and whether
    // they are current.
    return std::make_unique<RosnaDocument>(*this);
}

QByteArray RosnaDocument::block() const {
    return saveRosnaBlock(model);
}

bool RosnaDocument::readBlock(QByteArrayView bytes, qsizetype* length,
                              fields::BlockRefusal* refused) {
    // The model is replaced only after the whole block was read; a refused block leaves it as it
    // was.
    std::optional<RosnaModel> m = readFieldBlock<RosnaModel>(bytes, length, refused);
    if (!m) return false;
    model = *m;
    return true;
}

QByteArray RosnaDocument::extraBlock() const {
    // Without thermal inputs the block is empty, which differs from a payload of default values.
    return thermal ? thermalPayload(*thermal) : QByteArray();
}

bool RosnaDocument::readExtraBlock(QByteArrayView bytes) {
    // A payload of the wrong length also clears the thermal inputs held before, because the empty
    // optional is assigned before the result is tested.
    thermal = openThermalPayload(bytes);
    return thermal.has_value();
}

QCborMap RosnaDocument::extraJson() const {
    return thermal ? thermalModelToJson(*thermal) : QCborMap();
}

void RosnaDocument::extraFromJson(JsonReader object) {
    // Read into a fresh model, so nothing of the previous thermal inputs survives. Afterwards the
    // document has thermal inputs whatever the object held.
    ThermalModel m;
    fields::JsonFieldReader(std::move(object)).walk(m);
    thermal = m;
}

std::optional<ThermalOutcome> RosnaDocument::thermalOutcome() const {
    // A returned outcome can still be a refusal, for example with no building type chosen, so
    // callers test its results too.
    if (!thermal || !state.results()) return std::nullopt;
    return calculateThermal(model, state.outcome, *thermal);
}

QCborMap RosnaDocument::toJson() const {
    return rosnaModelToJson(model);
}

void RosnaDocument::fromJson(JsonReader object) {
    // Walks the existing model, unlike extraFromJson(): a field the walk does not write keeps its
    // present value.
    fields::JsonFieldReader(std::move(object)).walk(model);
}

void RosnaDocument::open(const ModuleDocument& read, const QLocale& locale) {
    // Only the inputs come from `read`. The state stays this document's own, so its results
    // survive when the refreshed input is physically the same.
    model = refreshRosna(rosna::document(read).model, locale);
    thermal = rosna::document(read).thermal;
    // Results computed from other input do not stay current because the boxes happen to show
    // the same texts (the layers behind the list, for instance).
    if (physics(model) != physics(state.calculated)) invalidate();
}

QString RosnaDocument::calculate(const QLocale&) {
    // Cleared first, so a calculation that fails leaves no earlier results marked as current.
    state.ResultsValid = false;
    state.outcome = calculateRosna(model);
    // The message is the return value of a failure; an empty string means success.
    // state.calculated still describes the last input that succeeded.
    if (!state.outcome.results) return QString::fromStdString(state.outcome.message);
    state.calculated = model;
    state.ResultsValid = true;
    return {};
}

QCborMap RosnaDocument::calcJson() const {
    // Uses the outcome itself, not state.results(): after a failed calculation calculateThermal()
    // passes Rosna's refusal message on.
    QCborMap o = rosnaCalcJson(state.outcome);
    if (thermal)
        o[QStringLiteral("thermal")] =
            thermalCalcJson(calculateThermal(model, state.outcome, *thermal));
    return o;
}

std::optional<ProjectClimate> RosnaDocument::climate() const {
    ProjectClimate c;
    c.city = fromFixedText(QByteArrayView(model.City.data(), qsizetype(model.City.size())));
    // The city is a fixed-width field passed at its full size, so leftover NULs are dropped and
    // the padding spaces trimmed.
    c.city.remove(QChar(0));
    c.city = c.city.simplified();
    // The values as the form shows them, not the float's long tail.
    const QLocale locale = numberLocale(QLocale::c());
    // The model counts months from 1 and ProjectClimate from 0: i = 0 takes MonthTemp[1], January.
    // Writing and reading use one locale, so the decimal separator agrees, and a single such as
    // 0.1f arrives as 0.1 instead of 0.10000000149.
    for (std::size_t i = 0; i < 12; ++i) {
        c.temperature[i] = locale.toDouble(generalText(model.MonthTemp[i + 1], locale));
        c.pressure[i] = locale.toDouble(generalText(model.MonthVapourPressure[i + 1], locale));
    }
    return c;
}

ModuleCheckValues RosnaDocument::checkValues() const {
    ModuleCheckValues v;
    if (const RosnaResults* x = state.results()) {
        // In the order of Value. The last place, R0Norm, stays empty until the thermal check below
        // supplies it.
        v.values = {x->Rp_vn, x->Rp1_tr, x->Rp2_tr, x->Rtotal, std::nullopt};
        v.pass = passesVapourCheck(*x);
    } else {
        // Keeps the list at full length without results, so R0Norm and the tip can still index it.
        v.values.resize(5);
        v.pass = false;
    }
    v.verdicts.resize(1);
    if (thermal) {
        const std::optional<ThermalOutcome> t = thermalOutcome();
        const ThermalResults* r = t && t->results ? &*t->results : nullptr;
        if (r) v.values[R0Norm] = r->R0_norm;
        // Once thermal inputs exist the verdict is set: missing results or a refusal count as not
        // passed. Without inputs the entry is left as resize() made it.
        v.verdicts[ThermalVerdict] = r && r->passR0 && r->passDt && r->passDew;
    }
    return v;
}

const ModuleEntry& rosnaEntry() {
    // Built on the first call and kept for the life of the program, so the reference may be held.
    // Equal blockSize and minBlockSize give the block a single length.
    static const ModuleEntry entry{.module = RosnaModule,
                                   .key = "rosna",
                                   .name = "Rosna",
                                   .caption = RosnaCaption,
                                   .create = create,
                                   .blockSize = RosnaBlockSize,
                                   .minBlockSize = RosnaBlockSize,
                                   .checkColumns = checkColumns,
                                   .checkTip = checkTip,
                                   .extraTag = "THRM",
                                   .extraKey = "thermal"};
    return entry;
}

RosnaDocument& document(Project& p) {
    // The cast is unchecked: it relies on the project keeping a RosnaDocument, as create() makes,
    // in the RosnaModule place.
    return static_cast<RosnaDocument&>(p.module(RosnaModule));
}

const RosnaDocument& document(const Project& p) {
    return static_cast<const RosnaDocument&>(p.module(RosnaModule));
}

const RosnaDocument& document(const ModuleDocument& part) {
    // The caller must pass Rosna's own part; another module's document here would be undefined
    // behaviour.
    return static_cast<const RosnaDocument&>(part);
}

}  // namespace kvr::rosna
