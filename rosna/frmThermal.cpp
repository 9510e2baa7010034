/*
 * Builds the modal thermal-protection dialog, runs the check on the wall model it was given and
 * shows the verdicts as text. Box edits, type changes and picked places all write through edit()
 * and end in edited(), which drops the old results and passes the inputs to inputChanged.
 * calculate() fills results_, and apply() hands the layer and thickness from there to
 * applyThickness, so applying needs a successful calculation first. The flag showing_ keeps the
 * dialog's own filling of the controls from counting as an edit.
 */
#include "rosna/frmThermal.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "base/Text.h"
#include "catalog/Catalogue.h"
#include "catalog/CataloguePicker.h"
#include "format/BoxRule.h"
#include "format/NumberText.h"
#include "ui/FormKit.h"
#include "ui/MsgBox.h"
#include "ui/NumericBox.h"

namespace kvr::rosna {

namespace {

// A function-local static is built on first use, so the hook can be set at any point of start-up.
// It starts empty, which makes frmThermal::pickPlace() fall back to the climate catalogue.
ThermalPlacePicker& placePicker() {
    static ThermalPlacePicker picker;
    return picker;
}

// The place the climate catalogue's picker takes, with its heating periods and coldest five
// days where the catalogue holds them (what it lacks the dialog leaves to the student).
std::optional<ThermalPlace> catalogueThermalPlace(QWidget* parent) {
    PlaceFill fill;
    fill.written = u("Запишутся zот, tот и tн пункта; район строительства в Rosna не меняется.");
    const std::optional<PlacePick> pick = pickPlace(fill, parent);
    if (!pick) return std::nullopt;
    const PlaceEntry& e = pick->place;
    ThermalPlace p;
    p.name = pick->name;
    p.heatingDays = e.heatingDays;
    p.heatingTemp = e.heatingTemperature;
    p.heatingDays10 = e.heatingDays10;
    p.heatingTemp10 = e.heatingTemperature10;
    p.designTemp = e.coldestFiveDays;
    return p;
}

// Whether the type's heating period is that of daily means at or below 10 °С.
bool tenDegreePeriod(int type) {
    // Types count from 1 and the table from 0. The range test has to come first: type 0 would
    // otherwise turn into a huge unsigned index.
    return type >= 1 && type <= BuildingTypeCount &&
           BuildingTypes[std::size_t(type - 1)].periodLimit == 10;
}

// Vertical positions are in twips, 1440 to the inch. The order of the rows matters, because the
// constructor hands the boxes to daysBox_, tempBox_, designBox_ and factorBox_ by index.
struct BoxRow {
    const char* name;
    const char* caption;
    int y;
    int maxLength;
    const char* tooltip;
};
// clang-format off
constexpr BoxRow kBoxes[] = {
    {"Text1", "Продолжительность отопительного периода zот, сут", 960, 3, "1...366"},
    {"Text2", "Средняя температура отопительного периода tот, °С", 1320, 5, "-60...+20"},
    {"Text3", "Расчётная температура наружного воздуха tн, °С", 1680, 5, "-70...+20"},
    {"Text4", "Региональный коэффициент mр", 2040, 4, "0,63...1"},
};
// clang-format on

}  // namespace

// Replaces the hook for every dialog of the program; an empty function brings the catalogue's
// picker back.
void setThermalPlacePicker(ThermalPlacePicker picker) {
    placePicker() = std::move(picker);
}

// The wall is held by reference and must outlive the dialog, while the inputs are copied: the
// caller learns of edits through inputChanged or input().
frmThermal::frmThermal(const RosnaModel& wall, const std::optional<ThermalModel>& input,
                       QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      wall_(wall),
      input_(input),
      shown_(input.value_or(ThermalModel{})) {
    setObjectName(QStringLiteral("frmThermal"));
    setWindowTitle(u("Теплозащита ограждения"));
    setModal(true);
    setFixedTwipSize(this, 7800, 5040);

    addLabel(this, "Label1", u("Тип здания"), twips(120, 120, 0, 0));
    typeList_ = addList(this, "Combo1", twips(120, 360, 7560, 315), u("Тип здания"));
    for (int t = 1; t <= BuildingTypeCount; ++t)
        typeList_->addItem(QString::number(t) + u(". ") +
                           u(BuildingTypes[std::size_t(t - 1)].name));
    addLabel(this, "Label6",
             u("Отопительный период: сут и °С при средней за сутки ≤ 8 °С (тип 2: ≤ 10 °С)"),
             twips(120, 720, 0, 0));

    std::array<QLineEdit*, 4> boxes{};
    for (std::size_t i = 0; i < std::size(kBoxes); ++i) {
        const BoxRow& r = kBoxes[i];
        // Rows 0 to 3 become Label2 to Label5, between Label1 above and Label6, which are named by
        // hand.
        addLabel(this, (QByteArray("Label") + QByteArray::number(int(i) + 2)).constData(),
                 u(r.caption), twips(120, r.y + 30, 0, 0));
        boxes[i] = addBox(this, r.name, twips(5640, r.y, 855, 285), r.maxLength, u(r.caption),
                          u(r.tooltip));
    }
    daysBox_ = boxes[0];
    tempBox_ = boxes[1];
    designBox_ = boxes[2];
    factorBox_ = boxes[3];
    // Each field is looked up anew through edit() and no pointer is kept: the first edit moves the
    // inputs from shown_ to input_, and a stored pointer would go on writing to shown_.
    const std::array<std::pair<QLineEdit*, std::function<FieldPtr()>>, 4> fields{{
        {daysBox_, [this] { return FieldPtr(&edit().HeatingDays); }},
        {tempBox_, [this] { return FieldPtr(&edit().HeatingTemp); }},
        {designBox_, [this] { return FieldPtr(&edit().DesignTemp); }},
        {factorBox_, [this] { return FieldPtr(&edit().RegionFactor); }},
    }};
    for (const auto& [box, field] : fields) {
        BoxRule rule;
        // Only the two temperatures can be negative, so only their boxes let a lone minus stand
        // while typing.
        rule.allowLoneMinus = box == tempBox_ || box == designBox_;
        rule.leave = Leave::None;
        bindBox(box,
                BoxBinding{rule, field, [this] { edited(); }, {}, [this] { return showing_; }});
    }

    placeButton_ = addButton(this, "CommandPlace", u("…"), twips(6600, 960, 375, 1005));
    placeButton_->setToolTip(u("Пункт из справочника: zот, tот и tн"));
    placeButton_->setAccessibleName(placeButton_->toolTip());
    connect(placeButton_, &QPushButton::clicked, this, [this] { pickPlace(); });

    QPushButton* calc = addButton(this, "Command1", u("Расчёт"), twips(120, 2520, 2400, 495),
                                  QColor(192, 192, 255));
    QFont bold = calc->font();
    bold.setBold(true);
    calc->setFont(bold);
    calc->setDefault(true);
    applyButton_ = addButton(this, "Command2", u("Применить толщину"), twips(2640, 2520, 2400, 495),
                             QColor(192, 255, 192));
    applyButton_->setEnabled(false);
    QPushButton* close = addButton(this, "Command3", u("Закрыть"), twips(6720, 2640, 960, 375));
    connect(calc, &QPushButton::clicked, this, [this] { calculate(); });
    connect(applyButton_, &QPushButton::clicked, this, [this] { apply(); });
    // Closing has nothing left to save, as every edit was already reported by edited().
    connect(close, &QPushButton::clicked, this, [this] { accept(); });

    resultsLabel_ = addLabel(this, "Label7", QString(), twips(120, 3120, 7560, 1800));
    resultsLabel_->setAccessibleName(u("Результаты"));
    resultsLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    connect(typeList_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (showing_ || index < 0) return;
        // Read before the type is overwritten, since the place's figures are rewritten only when
        // the period limit changes. Between two types of the same limit, figures typed by hand
        // stay. The design temperature does not depend on the type, hence the false below.
        const bool before = tenDegreePeriod(edit().BuildingType);
        edit().BuildingType = std::uint8_t(index + 1);
        edited();
        // A place picked here gives the figures of the new type's heating period.
        const bool ten = tenDegreePeriod(index + 1);
        if (place_ && ten != before) writePlaceFigures(false);
    });

    showInputs();
    orderTabsByPosition(this);
    keepModalOnScreen(this);
}

// Writing through this reference alone does not make the inputs count as given; edited() must
// follow.
ThermalModel& frmThermal::edit() {
    return input_ ? *input_ : shown_;
}

// Call it after the field has been written: on the first edit it copies shown_ into input_, and a
// value written to shown_ later would be lost.
void frmThermal::edited() {
    if (showing_) return;
    if (!input_) input_ = shown_;
    results_.reset();
    applyButton_->setEnabled(false);
    resultsLabel_->clear();
    if (inputChanged) inputChanged(*input_);
}

void frmThermal::showInputs() {
    showing_ = true;
    const ThermalModel& m = edit();
    const int type = m.BuildingType;
    // Type 3 selects index 2; a type outside the table selects nothing, and the handler ignores
    // the resulting -1.
    typeList_->setCurrentIndex(type >= 1 && type <= BuildingTypeCount ? type - 1 : -1);
    // A new check shows empty boxes where nothing has been given.
    const bool fresh = !input_;
    setBoxText(daysBox_, fresh ? QString() : kvr::fieldText(FieldPtr(&edit().HeatingDays)));
    setBoxText(tempBox_, fresh ? QString() : kvr::fieldText(FieldPtr(&edit().HeatingTemp)));
    setBoxText(designBox_, fresh ? QString() : kvr::fieldText(FieldPtr(&edit().DesignTemp)));
    // Shown even for a new check, so the default coefficient is visible and not an empty box.
    setBoxText(factorBox_, kvr::fieldText(FieldPtr(&edit().RegionFactor)));
    showing_ = false;
}

void frmThermal::showResults(const QString& text) {
    resultsLabel_->setText(text);
}

void frmThermal::calculate() {
    // Cleared before the calculation, so that a refused one leaves neither old verdicts nor an
    // active apply button beside its message.
    results_.reset();
    applyButton_->setEnabled(false);
    resultsLabel_->clear();
    const ThermalOutcome out = calculateThermal(wall_, edit());
    if (!out.results) {
        kvr::message(QString::fromStdString(out.message), kvr::MsgIcon::Warning);
        return;
    }
    results_ = out.results;
    const ThermalResults& r = *results_;
    const QLocale l = numberLocale();
    auto f = [&l](double v, const char* p) {
        return kvr::formatNumber(v, QString::fromLatin1(p), l);
    };
    auto verdict = [](bool held) {
        return held ? u("условие выполнено") : u("условие не выполнено");
    };
    QStringList lines;
    lines << u("ГСОП = ") + f(r.GSOP, "0") + u(" °С·сут/год");
    lines << u("R0 = ") + f(r.R0, "0.00") + u(" ≥ R0норм = ") + f(r.R0_norm, "0.00") +
                 u(" м²·°С/Вт: ") + verdict(r.passR0);
    // An absent limit is printed as "не ограничен" in place of a number; the dew point below is
    // treated likewise.
    lines << u("Δt0 = ") + f(r.dt0, "0.00") + u(" ≤ Δtн = ") +
                 (r.dt_n ? f(*r.dt_n, "0.00") + u(" °С: ") : u("не ограничен: ")) +
                 verdict(r.passDt);
    lines << u("τв = ") + f(r.tau_v, "0.00") + u(" > tр = ") +
                 (r.t_dew ? f(*r.t_dew, "0.00") + u(" °С: ") : u("не определена: ")) +
                 verdict(r.passDew);
    lines << u("Слой утеплителя ") + QString::number(r.InsulationLayer) + u(": δтр = ") +
                 f(r.delta_tr, "0.000") + u(" м, δокр = ") + f(r.delta_round, "0.00") + u(" м");
    showResults(lines.join(QLatin1Char('\n')));
    applyButton_->setEnabled(r.delta_round > 0);
}

void frmThermal::apply() {
    if (!results_) return;
    // Copied out because results_ is reset before the closing message uses both values.
    const int layer = results_->InsulationLayer;
    const float thickness = results_->delta_round;
    if (applyThickness) applyThickness(layer, thickness);
    // The wall has changed: the verdicts shown belong to the old one.
    results_.reset();
    applyButton_->setEnabled(false);
    showResults(u("Толщина слоя ") + QString::number(layer) + u(" принята ") +
                kvr::formatNumber(thickness, QStringLiteral("0.00"), numberLocale()) +
                u(" м. Нажмите «Расчёт» в Rosna для проверки влажностного режима."));
}

void frmThermal::pickPlace() {
    const ThermalPlacePicker& hook = placePicker();
    const std::optional<ThermalPlace> place = hook ? hook(this) : catalogueThermalPlace(this);
    if (!place) return;
    // Must be set before writePlaceFigures(), which reads place_. A cancelled pick returns earlier
    // and keeps the previous place.
    place_ = place;
    writePlaceFigures(true);
    const bool ten = tenDegreePeriod(edit().BuildingType);
    const std::optional<double> days = ten ? place->heatingDays10 : place->heatingDays;
    const std::optional<double> temp = ten ? place->heatingTemp10 : place->heatingTemp;
    // Only the period of the current type is checked: under a 10 °С type, a place lacking just
    // heatingDays gives no message.
    if (!days || !temp || !place->designTemp)
        kvr::message(u("В справочнике для пункта «") + place->name +
                         u("» нет части данных отопительного периода; недостающие значения "
                           "введите сами."),
                     kvr::MsgIcon::Information);
}

void frmThermal::writePlaceFigures(bool design) {
    if (!place_) return;
    const bool ten = tenDegreePeriod(edit().BuildingType);
    // A figure the place lacks empties its box, and the field is 0 as the box stands for, so
    // that no figure of the place before stays behind an empty box.
    const auto write = [this](QLineEdit* box, const std::optional<double>& value, auto field) {
        // Taken before the box is rewritten, as afterwards its old text is gone. If the box held
        // 205 and the new place has no figure, the field becomes 0 and edited() drops the results.
        const bool held = !box->text().isEmpty();
        kvr::writePickedValue(box, value);
        if (value || !held) return;
        kvr::storeInto(FieldPtr(&(edit().*field)), 0);
        edited();
    };
    // Fields are passed as member pointers and resolved through edit() at each write, since the
    // first write may switch the inputs from shown_ to input_.
    write(daysBox_, ten ? place_->heatingDays10 : place_->heatingDays, &ThermalModel::HeatingDays);
    write(tempBox_, ten ? place_->heatingTemp10 : place_->heatingTemp, &ThermalModel::HeatingTemp);
    if (design) write(designBox_, place_->designTemp, &ThermalModel::DesignTemp);
}

}  // namespace kvr::rosna
