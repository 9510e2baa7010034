/*
 * Binds the wall calculation to the project's module table: volnaEntry() describes the module and
 * create() makes its document. The document holds the input model and the state of the last run,
 * and passes storage, JSON and calculation on to the functions for them. Results live only as long
 * as the input they came from: opening a changed input or starting a run drops them through
 * invalidate(). The free document() functions are the typed way back from a project to this part.
 */
#include "volna/VolnaModule.h"

#include <algorithm>

#include "base/AppInfo.h"
#include "volna/VolnaBlock.h"
#include "volna/VolnaFields.h"
#include "volna/VolnaJson.h"
#include "volna/VolnaRefresh.h"

namespace kvr::volna {

namespace {

QString u(const char* text) {
    return QString::fromUtf8(text);
}

// Same order as the list checkValues() fills, so a column's value is the index of its number
// there.
enum Value { TnEnd, TnMin, SwitchOff };

// The outputs are a bit mask: tables is 14, everywhere adds bit 1 for the terminal and makes 15.
// TnEnd alone has that bit, and so alone has a terminal heading.
std::vector<ModuleCheckColumn> checkColumns() {
    constexpr unsigned tables = 2 | 4 | 8;  // the window, HTML, CSV
    constexpr unsigned everywhere = 1 | tables;
    const QString band = u("Volna");
    return {
        {.value = TnEnd,
         .terminal = u("Volna Tn"),
         .window = u("Volna\nTn в конце"),
         .band = band,
         .html = u("Tn в конце"),
         .csv = u("Volna: Tn в конце"),
         .tip = u("Температура внутренней поверхности после последнего шага, °C"),
         .key = "TnEnd",
         .pattern = "0.00",
         .outputs = everywhere},
        {.value = TnMin,
         .window = u("Volna\nTn наим."),
         .band = band,
         .html = u("Tn наим."),
         .csv = u("Volna: Tn наименьшая"),
         .tip = u("Наименьшая температура внутренней поверхности, °C"),
         .key = "TnMin",
         .pattern = "0.00",
         .outputs = tables},
        {.value = SwitchOff,
         .window = u("Volna\nоткл., ч"),
         .band = band,
         .html = u("Отключение, ч"),
         .csv = u("Volna: отметка отключения, ч"),
         .tip = u("Время отметки отключения, ч"),
         .key = "SwitchOffMark",
         .pattern = "0.00",
         .outputs = tables},
    };
}

std::unique_ptr<ModuleDocument> create() {
    return std::make_unique<VolnaDocument>();
}

}  // namespace

// Copies the state along with the model, so the results and both font flags go into the clone.
std::unique_ptr<ModuleDocument> VolnaDocument::clone() const {
    return std::make_unique<VolnaDocument>(*this);
}

QByteArray VolnaDocument::block() const {
    return saveVolnaBlock(model);
}

// The model is replaced only once the whole block has been read; a refused block leaves it as it
// was.
bool VolnaDocument::readBlock(QByteArrayView bytes, qsizetype* length,
                              fields::BlockRefusal* refused) {
    std::optional<VolnaModel> m = readFieldBlock<VolnaModel>(bytes, length, refused);
    if (!m) return false;
    model = *m;
    return true;
}

QCborMap VolnaDocument::toJson() const {
    return volnaModelToJson(model);
}

void VolnaDocument::fromJson(JsonReader object) {
    fields::JsonFieldReader(std::move(object)).walk(model);
}

// Compares the serialised model before and after the refresh, so reopening the same input keeps
// the results of the last run.
void VolnaDocument::open(const ModuleDocument& read, const QLocale& locale) {
    const QByteArray before = saveVolnaBlock(model);
    model = refreshVolna(volna::document(read).model, locale);
    // Input that no box shows (other layers, the other side, the layer count) counts too.
    if (saveVolnaBlock(model) != before) invalidate();
}

// Old results go first, so a refused run leaves none behind and returns its message; an empty
// string means success. A refusal returns before the font flags are touched.
QString VolnaDocument::calculate(const QLocale&) {
    invalidate();
    state.outcome = calculateVolna(model);
    if (!state.outcome.results) return QString::fromStdString(state.outcome.message);
    // The run drew its graph in Picture1, the header at the box's size, and left the box at 5
    // points.
    state.headerAt5Points = state.Picture1At5Points;
    // Must follow the copy above: the first successful run gets headerAt5Points false, the next
    // ones true.
    state.Picture1At5Points = true;
    state.ResultsValid = true;
    return {};
}

QCborMap VolnaDocument::calcJson() const {
    return volnaCalcJson(state.outcome);
}

// Without results the three entries stay as resize() made them. The minimum is taken over the
// profiles after the steps, not the start profile: Tn of 18, 15 and 16 gives an end of 16 and a
// low of 15.
ModuleCheckValues VolnaDocument::checkValues() const {
    ModuleCheckValues v;
    v.values.resize(3);
    if (const VolnaResults* x = state.results()) {
        // The inner surface is the last node of each profile.
        const float end = x->Steps.empty() ? x->NodeTemp[x->NodeCount] : x->Steps.back().Tn;
        float low = end;
        for (const VolnaStep& s : x->Steps) low = std::min(low, s.Tn);
        v.values = {end, low, x->SwitchOffMark};
    }
    return v;
}

const ModuleEntry& volnaEntry() {
    static const ModuleEntry entry{.module = VolnaModule,
                                   .key = "volna",
                                   .name = "Volna",
                                   .caption = VolnaCaption,
                                   .create = create,
                                   .blockSize = VolnaBlockSize,
                                   .minBlockSize = VolnaBlockSize,
                                   .checkColumns = checkColumns};
    return entry;
}

// The cast is unchecked and relies on the VolnaModule slot holding a VolnaDocument, which is what
// create() makes.
VolnaDocument& document(Project& p) {
    return static_cast<VolnaDocument&>(p.module(VolnaModule));
}

const VolnaDocument& document(const Project& p) {
    return static_cast<const VolnaDocument&>(p.module(VolnaModule));
}

const VolnaDocument& document(const ModuleDocument& part) {
    return static_cast<const VolnaDocument&>(part);
}

}  // namespace kvr::volna
