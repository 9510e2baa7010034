#include "rosna/frmRosna.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "base/AppInfo.h"
#include "catalog/CataloguePicker.h"
#include "format/NumberText.h"
#include "rosna/RosnaBlock.h"
#include "rosna/frmThermal.h"
#include "ui/FormKit.h"
#include "ui/Forms.h"
#include "ui/MsgBox.h"
#include "ui/NumericBox.h"

namespace kvr::rosna {

using Field = RosnaBox;

namespace {

enum Parent { OnForm, InFrame4, InFrame2, InFrame1, InFrame3 };

struct FrameRow {
    const char* name;
    const char* caption;
    int x, y, w, h;
};
// In the order of Parent after OnForm.
constexpr FrameRow kFrames[] = {
    {"Frame4", "Среднемесячные характеристики наружного  воздуха", 120, 0, 9135, 1455},
    {"Frame2", "Теплофизические характеристики", 120, 1560, 3015, 2895},
    {"Frame1", "Характеристики внутренн. воздуха", 3240, 1560, 3015, 1695},
    {"Frame3", "Характеристики утеплителя", 6480, 1560, 2775, 1335},
};

// A label beside a box sits 30 twips lower so that its text lines up with the box's text.
// A width of 0 sizes the label to its caption; a given size wraps the caption.
struct LabelRow {
    const char* name;
    const char* caption;
    Parent parent;
    int x, y, w, h;
    bool red = false;
};
constexpr LabelRow kLabels[] = {
    {"Label13", "Температура, оС", InFrame4, 120, 510, 0, 0},
    {"Label2", "Упругость водяного пара, гПа", InFrame4, 120, 840, 1620, 495},
    {"Label9", "Слой", InFrame2, 2400, 240, 0, 0},
    {"Label14", "1 - наружный слой", InFrame2, 120, 840, 0, 0, true},
    {"Label7", "Материал", InFrame2, 120, 1080, 0, 0},
    {"Label10", "Толщина слоя, м", InFrame2, 120, 1710, 0, 0},
    {"Label8", "Теплопроводность, Вт/(м*К)", InFrame2, 120, 2070, 0, 0},
    {"Label11", "Паропроницание, мг/(м.ч.Па)", InFrame2, 120, 2400, 1860, 435},
    {"Label3", "Температура ХП, гр", InFrame1, 120, 270, 0, 0},
    {"Label4", "Относ. влажн. ХП, %", InFrame1, 120, 630, 0, 0},
    {"Label5", "Температура ТП, гр", InFrame1, 120, 990, 0, 0},
    {"Label6", "Относ. влажн. ТП, %", InFrame1, 120, 1350, 0, 0},
    {"Label17", "Плотность, кг/м3", InFrame3, 120, 270, 0, 0},
    {"Label16", "Предельно-допустимое отношение dw в утеплителе, %", InFrame3, 120, 600, 1935, 615},
    {"Label15", "Коэфф. теплотехническ. однородности r", OnForm, 6600, 2880, 1860, 570},
    {"Label12", "Район строительства", OnForm, 4560, 3510, 0, 0},
};

constexpr const auto& kMonths = kvr::MonthAbbrev;

// One numeric box: where it stands, what it edits. An index above 0 makes the name that of a
// control array ("Text1_2") and is the month or period the box edits.
struct BoxRow {
    const char* name;
    int index;
    Parent parent;
    int x, y, w, h;
    int maxLength;
    const char* accessible;
    const char* tooltip;
    Field field;
};

// clang-format off
// The monthly boxes, one row per month when expanded; x follows the month. A box of five
// characters is 570 twips wide, so that five digits show whole in the form's font.
constexpr BoxRow kMonthBoxes[] = {
    {"Text12", 0, InFrame4, 0, 480, 570, 285, 5, "Температура, оС", "", Field::MonthTemp},
    {"Text14", 0, InFrame4, 0, 960, 570, 285, 5, "Упругость водяного пара, гПа", "", Field::MonthVapour},
};
constexpr BoxRow kBoxes[] = {
    {"Text1", 1, InFrame1, 2280, 240, 570, 285, 5, "Температура ХП, гр", "", Field::IndoorTemp},
    {"Text2", 1, InFrame1, 2280, 600, 570, 285, 5, "Относ. влажн. ХП, %", "1...100", Field::IndoorHumidity},
    {"Text1", 2, InFrame1, 2280, 960, 570, 285, 5, "Температура ТП, гр", "", Field::IndoorTemp},
    {"Text2", 2, InFrame1, 2280, 1320, 570, 285, 5, "Относ. влажн. ТП, %", "1...100", Field::IndoorHumidity},
    {"Text15", 0, InFrame3, 2040, 240, 495, 285, 4, "Плотность, кг/м3", "", Field::Density},
    {"Text13", 0, InFrame3, 2040, 720, 495, 285, 3, "Предельно-допустимое отношение dw в утеплителе, %", "0...30%", Field::DwLimit},
    {"Text10", 0, OnForm, 8520, 3000, 495, 285, 4, "Коэфф. теплотехническ. однородности r", "", Field::R},
    {"Text7", 0, InFrame2, 2280, 1680, 615, 285, 5, "Толщина слоя, м", ">0", Field::Thickness},
    {"Text5", 0, InFrame2, 2280, 2040, 615, 285, 5, "Теплопроводность, Вт/(м*К)", ">0", Field::Conductivity},
    {"Text8", 0, InFrame2, 2040, 2400, 855, 285, 8, "Паропроницание, мг/(м.ч.Па)", ">0", Field::Permeability},
};
// clang-format on

// The boxes in the order ShowInputs writes them: the months, the indoor air, the insulation.
std::vector<BoxRow> numericRows() {
    std::vector<BoxRow> rows;
    for (int m = 1; m <= 12; ++m) {
        for (BoxRow r : kMonthBoxes) {
            r.index = m;
            r.x = 1800 + 600 * (m - 1);
            rows.push_back(r);
        }
    }
    rows.insert(rows.end(), std::begin(kBoxes), std::end(kBoxes));
    return rows;
}

struct ButtonRow {
    const char* name;
    const char* caption;
    Parent parent;
    int x, y, w, h;
    QColor back;
};

// Captions that do not fit the button's width break at their last blank that fits, as the
// buttons of the original sizes need.
void fitCaption(QPushButton* b) {
    const QFontMetrics fm(b->font());
    const int room = b->width() - 8;
    const QString text = b->text();
    if (fm.horizontalAdvance(text) <= room) return;
    for (qsizetype i = text.lastIndexOf(QLatin1Char(' ')); i > 0;
         i = text.lastIndexOf(QLatin1Char(' '), i - 1)) {
        if (fm.horizontalAdvance(text.left(i)) <= room) {
            b->setText(text.left(i) + QLatin1Char('\n') + text.mid(i + 1));
            return;
        }
    }
}

QByteArrayView bytesOf(const RosnaText& t) {
    return QByteArrayView(t.data(), qsizetype(t.size()));
}

}  // namespace

frmRosna::frmRosna(QWidget* parent)
    : ModuleForm(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      doc_(kvr::Forms::project()) {
    setObjectName(QStringLiteral("frmRosna"));
    setWindowTitle(QStringLiteral("Расчёт влажностного режима ограждения (Rosna)"));
    setFixedTwipSize(this, 9345, 4530);

    std::array<QWidget*, 5> parents{this};
    for (std::size_t i = 0; i < std::size(kFrames); ++i) {
        const FrameRow& f = kFrames[i];
        parents[i + 1] =
            addFrame(this, f.name, QString::fromUtf8(f.caption), twips(f.x, f.y, f.w, f.h));
    }

    for (int m = 1; m <= 12; ++m)
        addLabel(parents[InFrame4], arrayName("Label1", m), QString::fromUtf8(kMonths[m - 1]),
                 twips(1800 + 600 * (m - 1), 240, 570, 255))
            ->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    for (const LabelRow& l : kLabels)
        addLabel(parents[l.parent], l.name, QString::fromUtf8(l.caption), twips(l.x, l.y, l.w, l.h),
                 l.red ? QColor(Qt::red) : QColor());

    for (const BoxRow& r : numericRows()) {
        const QByteArray name = r.index > 0 ? arrayName(r.name, r.index) : QByteArray(r.name);
        QString accessible = QString::fromUtf8(r.accessible);
        if (r.field == Field::MonthTemp || r.field == Field::MonthVapour)
            accessible += QStringLiteral(", ") + QString::fromUtf8(kMonths[r.index - 1]);
        QLineEdit* box = addBox(parents[r.parent], name.constData(), twips(r.x, r.y, r.w, r.h),
                                r.maxLength, accessible, QString::fromUtf8(r.tooltip));
        numericBoxes_.push_back({box, r.field, r.index});
    }
    for (const NumericBox& b : numericBoxes_)
        bindBox(b.box, BoxBinding{rosnaBox(b.field).rule,
                                  [this, b] { return fieldOf(b); },
                                  [this] { InvalidateResults(); },
                                  [this] { ShowInputs(); },
                                  {}});

    materialBox_ = addBox(parents[InFrame2], "Text6", twips(120, 1320, 2775, 285), 25,
                          QStringLiteral("Материал"));
    // The material name does not enter the calculation: editing it keeps the results.
    connect(materialBox_, &QLineEdit::textChanged, this, [this](const QString& text) {
        const int k = shownLayer();
        if (k >= 1) storeFixedText(text, rosna::model(doc_).LayerName[std::size_t(k)]);
    });
    cityBox_ = addBox(this, "Text11", twips(6480, 3480, 2775, 285), 25,
                      QStringLiteral("Район строительства"));
    // The box holds the city; the bytes read stay as they were until the text is edited.
    connect(cityBox_, &QLineEdit::textChanged, this,
            [this](const QString& text) { storeFixedText(text, rosna::model(doc_).City); });

    layerList_ =
        addList(parents[InFrame2], "Combo2", twips(2280, 480, 615, 315), QStringLiteral("Слой"));
    connect(layerList_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0) showLayer();
    });

    const ButtonRow buttons[] = {
        {"Command2", "Добавить слой", InFrame2, 120, 240, 975, 495, QColor(192, 255, 192)},
        {"Command3", "Удалить слой", InFrame2, 1200, 240, 975, 495, QColor(255, 192, 192)},
        {"Command1", "Расчёт", OnForm, 3240, 3960, 3135, 495, QColor(192, 192, 255)},
        {"Command5", "Результаты расчёта", OnForm, 6480, 3960, 1095, 495, QColor(192, 255, 255)},
        {"Command4", "Закрыть", OnForm, 8400, 4080, 855, 375, QColor()},
    };
    std::array<QPushButton*, std::size(buttons)> b{};
    for (std::size_t i = 0; i < std::size(buttons); ++i) {
        const ButtonRow& r = buttons[i];
        b[i] = addButton(parents[r.parent], r.name, QString::fromUtf8(r.caption),
                         twips(r.x, r.y, r.w, r.h), r.back);
    }
    QPushButton* calc = b[2];
    QFont bold = calc->font();
    bold.setPointSize(12);
    bold.setBold(true);
    calc->setFont(bold);
    calc->setDefault(true);
    resultsButton_ = b[3];
    setResultsButton(resultsButton_);
    resultsButton_->setEnabled(false);
    for (QPushButton* button : b) fitCaption(button);
    connect(b[0], &QPushButton::clicked, this, [this] { addLayer(); });
    connect(b[1], &QPushButton::clicked, this, [this] { removeLayer(); });
    connect(calc, &QPushButton::clicked, this, [this] { calculate(); });
    connect(resultsButton_, &QPushButton::clicked, this,
            [] { kvr::Forms::showResults(RosnaModule); });
    connect(b[4], &QPushButton::clicked, this, [this] { accept(); });

    // The catalogues' buttons take no room of their own: "…" stands in the right end of the
    // city box, whose text stops before it (its label leaves no gap to the left); the
    // material's stands under the layer list, in the row of its red note.
    placeButton_ =
        addButton(cityBox_, "CommandCity", QStringLiteral("…"), twips(2775 - 285, 0, 285, 285));
    cityBox_->setTextMargins(0, 0, placeButton_->width(), 0);
    materialButton_ = addButton(parents[InFrame2], "CommandMaterial", QStringLiteral("…"),
                                twips(2580, 810, 315, 255));
    for (auto [button, tip] : {std::pair{placeButton_, kvr::PlacePickerTip},
                               std::pair{materialButton_, kvr::MaterialPickerTip}}) {
        button->setToolTip(QString::fromUtf8(tip));
        button->setAccessibleName(QString::fromUtf8(tip));
    }
    connect(placeButton_, &QPushButton::clicked, this, [this] { pickPlace(); });
    connect(materialButton_, &QPushButton::clicked, this, [this] { pickMaterial(); });
    // The thermal-protection check stands in the free corner under the indoor air, left of the
    // city's label.
    thermalButton_ = addButton(this, "CommandThermal", QStringLiteral("Теплозащита…"),
                               twips(3240, 3360, 1290, 375));
    thermalButton_->setToolTip(
        QStringLiteral("Теплозащита ограждения: сопротивление "
                       "теплопередаче и толщина утеплителя"));
    connect(thermalButton_, &QPushButton::clicked, this, [this] { openThermal(); });
    // The tables above are in the order ShowInputs writes the boxes, not the order a student
    // fills them in.
    orderTabsByPosition(this);
    QWidget::setTabOrder(cityBox_, placeButton_);

    // Start-up: layer 1 shown, the model's values in the boxes. A form created for a document
    // already opened or calculated shows it and leaves it as it is.
    starting_ = true;
    const RosnaModel document = rosna::model(doc_);
    cityBox_->setText(QStringLiteral("Москва"));
    layerList_->addItem(QStringLiteral("1"));
    layerList_->setCurrentIndex(0);
    rosna::model(doc_).LayerCount = 1;
    ShowInputs();
    InvalidateResults();
    if (saveRosnaBlock(document) != saveRosnaBlock(RosnaModel{})) {
        rosna::model(doc_) = document;
        showDocument();
    }
    rosna::model(doc_) = document;
    starting_ = false;
    resultsButton_->setEnabled(rosna::state(doc_).ResultsValid);
}

int frmRosna::shownLayer() const {
    return layerList_ ? layerList_->currentIndex() + 1 : 0;
}

kvr::FieldPtr frmRosna::fieldOf(const NumericBox& b) {
    const kvr::BoxField<RosnaModel>& f = rosnaBox(b.field);
    if (!f.layer) return f.at(rosna::model(doc_), b.index);
    const int shown = shownLayer();
    return shown >= 1 ? f.at(rosna::model(doc_), shown)
                      : kvr::FieldPtr(static_cast<float*>(nullptr));
}

void frmRosna::showBox(const NumericBox& b) {
    setBoxText(b.box, kvr::fieldText(fieldOf(b)));
}

void frmRosna::ShowInputs() {
    for (const NumericBox& b : numericBoxes_)
        if (!rosnaBox(b.field).layer) showBox(b);
}

void frmRosna::InvalidateResults() {
    if (resultsButton_) resultsButton_->setEnabled(false);
    if (!starting_) doc_.invalidate(RosnaModule);
}

void frmRosna::showLayer() {
    for (const NumericBox& b : numericBoxes_)
        if (rosnaBox(b.field).layer) showBox(b);
    const int k = shownLayer();
    if (k >= 1)
        setBoxText(materialBox_,
                   shownFixedText(bytesOf(rosna::model(doc_).LayerName[std::size_t(k)])));
}

void frmRosna::addLayer() {
    const int count = layerList_->count();
    if (count >= RosnaMaxLayers) return;
    layerList_->addItem(QString::number(count + 1));
    // A layer removed earlier comes back with its old values: removing clears nothing.
    layerList_->setCurrentIndex(count);
    rosna::model(doc_).LayerCount = std::uint8_t(layerList_->count());
}

void frmRosna::removeLayer() {
    const int count = layerList_->count();
    if (count < 2) return;
    layerList_->removeItem(count - 1);
    layerList_->setCurrentIndex(count - 2);
    rosna::model(doc_).LayerCount = std::uint8_t(layerList_->count());
}

void frmRosna::pickPlace() {
    kvr::PlaceFill fill;
    // The form's own place, as its boxes show it, for "Добавить пункт из проекта".
    fill.projectPlace = [this]() -> std::optional<kvr::PlaceEntry> {
        kvr::PlaceEntry p;
        p.name = cityBox_->text().simplified();
        const QLocale locale = numberLocale();
        for (std::size_t m = 0; m < 12; ++m) {
            p.temperature[m] = locale.toDouble(generalText(model().MonthTemp[m + 1]));
            p.pressure[m] = locale.toDouble(generalText(model().MonthVapourPressure[m + 1]));
        }
        p.source = QStringLiteral("проект");
        return p;
    };
    const std::optional<kvr::PlacePick> pick = kvr::pickPlace(fill, this);
    if (!pick) return;
    setBoxText(cityBox_, pick->name);
    for (const NumericBox& b : numericBoxes_) {
        const auto m = std::size_t(b.index - 1);
        if (b.field == Field::MonthTemp) writePickedValue(b.box, pick->place.temperature[m]);
        if (b.field == Field::MonthVapour) writePickedValue(b.box, pick->place.pressure[m]);
    }
    // As leaving a monthly box: every box shows what the model now holds.
    ShowInputs();
}

void frmRosna::pickMaterial() {
    using kvr::MaterialValue;
    if (shownLayer() < 1) return;
    const kvr::MaterialFill fill{
        {MaterialValue::Conductivity, MaterialValue::Permeability, MaterialValue::Thickness}};
    const std::optional<kvr::MaterialPick> pick = kvr::pickMaterial(fill, this);
    if (!pick) return;
    setBoxText(materialBox_, pick->name);
    const auto valueOf = [](Field f) {
        return f == Field::Conductivity   ? std::optional(MaterialValue::Conductivity)
               : f == Field::Permeability ? std::optional(MaterialValue::Permeability)
               : f == Field::Thickness    ? std::optional(MaterialValue::Thickness)
                                          : std::nullopt;
    };
    for (const NumericBox& b : numericBoxes_)
        if (const auto v = valueOf(b.field); v && pick->writes(*v)) {
            writePickedValue(b.box, pick->value(*v));
            if (!pick->value(*v)) {
                kvr::storeInto(fieldOf(b), 0);
                InvalidateResults();
            }
        }
    // As leaving a layer box: each shows the value it stored; a value the entry lacks stays
    // an empty box for the student to fill.
    showLayer();
    for (const NumericBox& b : numericBoxes_)
        if (const auto v = valueOf(b.field); v && pick->writes(*v) && !pick->value(*v))
            setBoxText(b.box, QString());
}

void frmRosna::openThermal() {
    RosnaDocument& d = rosna::document(doc_);
    frmThermal dialog(d.model, d.thermal, this);
    dialog.inputChanged = [this](const ThermalModel& m) { rosna::document(doc_).thermal = m; };
    dialog.applyThickness = [this](int layer, float t) { applyThickness(layer, t); };
    dialog.exec();
}

void frmRosna::applyThickness(int layer, float thickness) {
    if (layer < 1 || layer > layerList_->count()) return;
    // As a student would: show the layer, then write the thickness into its box.
    layerList_->setCurrentIndex(layer - 1);
    for (const NumericBox& b : numericBoxes_)
        if (b.field == Field::Thickness) setBoxText(b.box, kvr::generalText(thickness));
}

void frmRosna::prepareCalculation() {
    ShowInputs();
}

void frmRosna::showDocument() {
    setBoxText(cityBox_, shownFixedText(bytesOf(rosna::model(doc_).City)));
    // The list is rebuilt silently and then set to layer 1, so the layer boxes show the values
    // read, as edits of the boxes.
    {
        const QSignalBlocker quiet(layerList_);
        layerList_->clear();
        for (int k = 1; k <= rosna::model(doc_).LayerCount; ++k)
            layerList_->addItem(QString::number(k));
        layerList_->setCurrentIndex(-1);
    }
    layerList_->setCurrentIndex(0);
    ShowInputs();
}

void frmRosna::showOpened() {
    // The boxes' rules store what they show, which the document already holds as opened.
    const RosnaModel opened = rosna::model(doc_);
    showDocument();
    rosna::model(doc_) = opened;
    resultsButton_->setEnabled(rosna::state(doc_).ResultsValid);
}

}  // namespace kvr::rosna
