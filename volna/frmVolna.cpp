/*
 * Fills a dialog from tables and keeps it in step with the VolnaModel inside the shared project.
 * The constructor builds the widgets and startUp then fills them, since the edit handlers need
 * widgets that are built last. Typing in a numeric box goes through bindBox to the field that
 * fieldOf finds, while the regime boxes go through storeRegimeParams; both routes end in
 * InvalidateResults, which disables the results button and repaints the graph. CurrentSide and the
 * selected layer decide which part of the model is on show. Loading, opening_ and starting_ mark
 * texts written by the code itself, so that they are not taken for edits.
 */
#include "volna/frmVolna.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTabBar>

#include "catalog/CataloguePicker.h"
#include "format/NumberText.h"
#include "ui/FormKit.h"
#include "ui/Forms.h"
#include "ui/MsgBox.h"
#include "ui/NumericBox.h"
#include "volna/VolnaBlock.h"
#include "volna/VolnaGraph.h"
#include "volna/VolnaTexts.h"

namespace kvr::volna {

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

// Where a control of the tables lives.
enum Parent { InFrame2, InFrame1, InFrame3, OnForm };

// The numeric boxes with a keystroke filter: one row each.
struct NumericRow {
    const char* box;
    const char* labelName;
    const char* caption;
    Parent parent;
    int x, y;  // box, twips in its parent
    // A labelH above 255 marks a caption of two lines. Only then is labelW handed to addLabel;
    // otherwise the width passed is 0.
    int labelX, labelY, labelW, labelH;
    // Also sets the width of the box: 5 or more gives 570 twips, less gives 495.
    int maxLength;
    const char* tip;
    // Picks the rule and the model field through volnaBox, and is the index of the box in
    // numericBoxes_.
    VolnaBox field;
};

// Boxes are created in this order, which is also Qt's default Tab order. A VolnaBox passed to
// showBox needs a row here, because its entry in numericBoxes_ is filled from the row and is
// otherwise null.
constexpr NumericRow kNumericRows[] = {
    {"Text3", "Label3", "Толщина слоя, м", InFrame2, 2400, 1440, 120, 1470, 2220, 255, 5,
     "0.01...<1м", VolnaBox::Thickness},
    {"Text5", "Label5", "Коэфф. теплопр., Вт/(м*К)", InFrame2, 2400, 1800, 120, 1830, 2220, 255, 5,
     ">0", VolnaBox::Conductivity},
    {"Text6", "Label6", "Теплоёмкость, кДж/(кг*К)", InFrame2, 2400, 2160, 120, 2190, 2220, 255, 5,
     ">0", VolnaBox::HeatCapacity},
    {"Text27", "Label30", "Плотность, кг/м3", InFrame2, 2400, 2520, 120, 2550, 2220, 255, 5, ">0",
     VolnaBox::Density},
    {"Text26", "Label29", kvr::volna::PointCountCaption, InFrame1, 2040, 240, 120, 270, 1860, 255,
     3, "20...100", VolnaBox::PointCount},
    {"Text28", "Label31", kvr::volna::EndTimeCaption, InFrame1, 2040, 840, 120, 720, 1860, 450, 3,
     "1...255ч (целые числа)", VolnaBox::EndTime},
    {"Text8", "Label8", kvr::volna::OuterSurfaceCaption, InFrame3, 2040, 240, 120, 270, 1860, 255,
     4, ">0", VolnaBox::AlphaOut},
    {"Text7", "Label7", kvr::volna::InnerSurfaceCaption, InFrame3, 2040, 600, 120, 630, 1860, 255,
     4, ">0", VolnaBox::AlphaIn},
    {"Text24", "Label1", "Коэфф. теплотехнич. однородности r", OnForm, 5280, 2640, 3360, 2520, 1860,
     450, 4, ">0...1", VolnaBox::R},
};

// The boxes of the regime frames.
struct RegimeRow {
    // Index into regimeFrames_ and at the same time the index in the regime list: the boxes of a
    // row are read and written while that entry is current.
    int frame;
    const char* box;
    const char* labelName;  // nullptr: the box shares the label of the row before
    const char* caption;
    int x, y, labelH;
    const char* tip;
    // Read only when solar is null; the solar rows carry 0 here as a filler.
    int slot;                  // slot of RegimeParam[CurrentSide], or
    float VolnaModel::*solar;  // one of the shared solar values
};

// The position of a row is the index of its box in regimeBoxes_. Slots are shared between regimes:
// slot 1 belongs to Text11, Text12, Text2 and Text19 alike, so -20 stored through Text11 is what
// Text12 would show for the same side under regime 1.
constexpr RegimeRow kRegimeRows[] = {
    {0, "Text11", "Label12", kvr::volna::AirTempCaption, 4440, 360, 255, "0...-50", 1, nullptr},
    {1, "Text12", "Label14", "Среднее значение, гр.", 4440, 300, 255, nullptr, 1, nullptr},
    {1, "Text10", "Label15", "Амплитуда колебания, гр.", 4440, 660, 255, nullptr, 2, nullptr},
    {1, "Text9", "Label16", "Время наступления максимума, ч", 4440, 1020, 255, nullptr, 3, nullptr},
    {2, "Text2", "Label17", "Значение, гр.", 3720, 300, 255, nullptr, 1, nullptr},
    {2, "Text4", nullptr, nullptr, 4440, 300, 0, nullptr, 2, nullptr},
    {2, "Text13", "Label18", "Продолжительность похолодания, ч", 4440, 660, 255, nullptr, 3,
     nullptr},
    {2, "Text14", "Label19", "Время наступления минимума, ч", 4440, 1020, 255, nullptr, 4, nullptr},
    {3, "Text23", "Label23", "Коэффициент поглащения солнечной радиации", 4440, 240, 255, "0...10",
     0, &VolnaModel::SolarAbsorption},
    {3, "Text22", "Label24", "Максимум солнечной радиации, Вт/м2", 4440, 600, 255, nullptr, 0,
     &VolnaModel::SolarPeak},
    {3, "Text21", "Label25", "Продолжительность стояния солнца, ч", 4440, 960, 255, nullptr, 0,
     &VolnaModel::SunDuration},
    {3, "Text20", "Label26", "Время максимума, ч", 4440, 1320, 255, "0...10", 0,
     &VolnaModel::SunPeakTime},
    {4, "Text19", "Label22", kvr::volna::TempBeforeSwitchOffCaption, 4440, 300, 255, "0...50", 1,
     nullptr},
    {4, "Text25", "Label28", kvr::volna::CoolingLimitCaption, 4440, 840, 450, "-50...+50", 2,
     nullptr},
};

// Frames start at 3600 twips, so they end at 5340, 60 above Frame7 at 5400. The lowest box,
// Text20, ends at 1320 + 285 = 1605 and still fits.
constexpr int RegimeFrameHeight = 1740;

// The numeric rule turns a maximum length into a limit of typing only.
QLineEdit* box(QWidget* parent, const char* name, QRect tw, int maxLength,
               const QString& accessible, const QString& tip) {
    // The regime rows pass 0 for no limit of their own; 32767 is the default maximum of QLineEdit.
    return addBox(parent, name, tw, maxLength > 0 ? maxLength : 32767, accessible, tip);
}

// A list the user sees but cannot change (the regime list).
class LockFilter : public QObject {
  public:
    using QObject::QObject;

  protected:
    // Returning true stops the event before the list sees it. Painting and other events pass, and
    // setCurrentIndex still works because a call from code is not an input event.
    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseButtonRelease:
            case QEvent::KeyPress:
            // Without this a turn of the wheel over the closed list would change the regime.
            case QEvent::Wheel:
                return true;
            default:
                return false;
        }
    }
};

}  // namespace

// Picture1: white, showing the graph of the document's current results in its own face.
class frmVolna::GraphView : public QFrame {
  public:
    // Keeps a reference to the project, not a copy, so each repaint reads the current state and
    // the project must outlive the view.
    GraphView(QWidget* parent, const kvr::Project& doc) : QFrame(parent), doc_(doc) {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setLineWidth(2);
    }

    // The graph as the box shows it; empty without current results.
    QPicture graph() const {
        const VolnaResults* results = volna::state(doc_).results();
        if (!results) return QPicture();
        // headerAt5Points belongs to the results being drawn, so a repaint gives the same header
        // as the run did. The size for the next run comes from another flag, see headerPoints.
        const VolnaGraphStyle style{
            font(), volnaHeaderPoints(font(), volna::state(doc_).headerAt5Points), numberLocale()};
        return volnaGraphPicture(volna::model(doc_), *results, style);
    }

  protected:
    // The inner block ends the painter before QFrame::paintEvent opens its own, as Qt allows one
    // active painter on a widget at a time. The frame is drawn last, over the edge of the picture.
    void paintEvent(QPaintEvent* e) override {
        {
            QPainter p(this);
            const QRect inner = contentsRect();
            p.fillRect(inner, Qt::white);
            p.setClipRect(inner);
            // The picture is built anew at each repaint, so a call of update() is enough after the
            // results change. An empty picture leaves the box white.
            const QPicture picture = graph();
            if (picture.size() > 0) p.drawPicture(inner.topLeft(), picture);
        }
        QFrame::paintEvent(e);
    }

  private:
    const kvr::Project& doc_;
};

// The order of the builders matters. buildSchemeFrames looks up Frame2 made by buildLayerFrame,
// and InvalidateResults uses the button and the graph view that buildButtons makes, without a null
// test. Box texts are therefore first written in startUp.
frmVolna::frmVolna(QWidget* parent)
    : ModuleForm(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      doc_(kvr::Forms::project()) {
    setObjectName(QStringLiteral("frmVolna"));
    setWindowTitle(QStringLiteral("Volna"));
    setModal(true);
    setFixedTwipSize(this, 12495, 7605);
    buildLayerFrame();
    buildSchemeFrames();
    buildRegimeFrames();
    buildButtons();
    startUp();
}

void frmVolna::buildLayerFrame() {
    QGroupBox* frame2 = addFrame(this, "Frame2", QStringLiteral("Теплофизические характеристики"),
                                 twips(120, 0, 3015, 3015));
    QPushButton* add = addButton(frame2, "Command2", QStringLiteral("Добавить\nслой"),
                                 twips(120, 240, 975, 495), QColor(192, 255, 192));
    QPushButton* del = addButton(frame2, "Command3", QStringLiteral("Удалить\nслой"),
                                 twips(1200, 240, 975, 495), QColor(255, 192, 192));
    layerList_ = addList(frame2, "Combo2", twips(2280, 360, 615, 315), QStringLiteral("Слой"));
    // Under the layer list, in the row of the red note; created here, so that Tab reaches it
    // after the list.
    materialButton_ =
        addButton(frame2, "CommandMaterial", QStringLiteral("…"), twips(2580, 810, 315, 255));
    materialButton_->setToolTip(QString::fromUtf8(kvr::MaterialPickerTip));
    materialButton_->setAccessibleName(QString::fromUtf8(kvr::MaterialPickerTip));
    connect(materialButton_, &QPushButton::clicked, this, &frmVolna::pickMaterial);
    addLabel(frame2, "Label2", QStringLiteral("1 - наружный слой"), twips(120, 840, 0, 0),
             QColor(255, 0, 0));
    addLabel(frame2, "Label4", QStringLiteral("Слой"), twips(120, 1110, 450, 255));
    layerNameBox_ = box(frame2, "Text1", twips(600, 1080, 2295, 285), 25, QStringLiteral("Слой"),
                        QStringLiteral("Материал слоя"));
    add->setAccessibleName(QStringLiteral("Добавить слой"));
    del->setAccessibleName(QStringLiteral("Удалить слой"));
    connect(add, &QPushButton::clicked, this, &frmVolna::addLayer);
    connect(del, &QPushButton::clicked, this, &frmVolna::deleteLayer);
    // The index is -1 when the list has no selection; there is no layer to show then.
    connect(layerList_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) showLayer();
    });
    // Qt sends textChanged for text set by code as well. pickMaterial relies on that to get the
    // picked name stored, and opening_ holds it off while a document is being shown.
    connect(layerNameBox_, &QLineEdit::textChanged, this, [this](const QString& text) {
        // The name is no input of the calculation: it never clears the results.
        if (opening_) return;
        storeFixedText(
            text, volna::model(doc_).LayerName[static_cast<std::size_t>(selectedLayer())], true);
    });
}

void frmVolna::buildSchemeFrames() {
    QGroupBox* frame1 =
        addFrame(this, "Frame1", u(kvr::volna::SchemeCaption), twips(3240, 0, 2655, 1215));
    QGroupBox* frame3 =
        addFrame(this, "Frame3", u(kvr::volna::HeatTransferCaption), twips(3240, 1320, 2655, 1095));
    // Found by its object name, so buildLayerFrame must have run and the name must stay "Frame2".
    QWidget* frame2 = findChild<QGroupBox*>(QStringLiteral("Frame2"));
    for (const NumericRow& r : kNumericRows) {
        QWidget* parent = r.parent == InFrame2   ? frame2
                          : r.parent == InFrame1 ? static_cast<QWidget*>(frame1)
                          : r.parent == InFrame3 ? static_cast<QWidget*>(frame3)
                                                 : static_cast<QWidget*>(this);
        const QString caption = u(r.caption);
        addLabel(parent, r.labelName, caption,
                 twips(r.labelX, r.labelY, r.labelH > 255 ? r.labelW : 0, r.labelH));
        // Five digits show whole in a box 570 twips wide; the layer boxes keep their right edge
        // in line with the name box above them.
        const int w = r.maxLength >= 5 ? 570 : 495;
        // Widening goes to the left. Text3 has x 2400 and width 570, so it starts at 2325 and ends
        // at 2895, the same right edge as Text1 (600 + 2295). A box of width 495 stays at its x.
        QLineEdit* b =
            box(parent, r.box, twips(r.x + 495 - w, r.y, w, 285), r.maxLength, caption, u(r.tip));
        numericBoxes_[std::size_t(r.field)] = b;
        const VolnaBox field = r.field;
        // The field is given as a function, not as a pointer: which layer it belongs to changes
        // with the selection, and fieldOf works it out at each call.
        bindBox(b, BoxBinding{volnaBox(field).rule,
                              [this, field] { return fieldOf(field); },
                              [this] { InvalidateResults(); },
                              [this] { ShowInputs(); },
                              {}});
    }
}

kvr::FieldPtr frmVolna::fieldOf(VolnaBox box) {
    const kvr::BoxField<VolnaModel>& f = volnaBox(box);
    // Fields that do not belong to a layer get index 0. For a layer field the index is the layer
    // number, counted from 1.
    return f.at(volna::model(doc_), f.layer ? selectedLayer() : 0);
}

void frmVolna::showBox(VolnaBox box) {
    setBoxText(numericBoxes_[std::size_t(box)], kvr::fieldText(fieldOf(box)));
}

void frmVolna::buildRegimeFrames() {
    sideTabs_ = new QTabBar(this);
    sideTabs_->setObjectName(QStringLiteral("TabStrip1"));
    sideTabs_->setAccessibleName(QStringLiteral("Воздух"));
    sideTabs_->setExpanding(false);
    sideTabs_->setDrawBase(false);
    sideTabs_->blockSignals(true);
    sideTabs_->addTab(QStringLiteral("Наружный воздух"));
    sideTabs_->addTab(QStringLiteral("Внутренний воздух"));
    sideTabs_->setCurrentIndex(0);
    sideTabs_->blockSignals(false);
    const QRect strip = twips(120, 3120, 5295, 3255);
    sideTabs_->setGeometry(strip.x(), strip.y(), strip.width(), sideTabs_->sizeHint().height());
    auto* page = new QFrame(this);
    page->setObjectName(QStringLiteral("TabStrip1Page"));
    page->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    const int tabH = sideTabs_->sizeHint().height();
    // The page starts one pixel above the bottom of the tabs and gains that pixel in height, so
    // its bottom stays on the strip's. With tabs 24 high in a strip of 217, it starts at 23 and is
    // 194 high, ending at 217.
    page->setGeometry(strip.x(), strip.y() + tabH - 1, strip.width(), strip.height() - tabH + 1);
    // The page goes behind the controls lying on it, and the tabs go in front so that they cover
    // the overlapping pixel.
    page->lower();
    sideTabs_->raise();

    // The six frames lie on the same spot and start hidden; regimeChosen shows one at a time.
    for (int i = 0; i < 6; ++i) {
        regimeFrames_[static_cast<std::size_t>(i)] =
            addFrame(this, arrayName("Frame5", i), u(kvr::volna::RegimeFrames[i]),
                     twips(240, 3600, 5055, RegimeFrameHeight));
        regimeFrames_[static_cast<std::size_t>(i)]->hide();
    }
    // regimeBoxes_ is indexed by table row, so a new row must not compile until the array in the
    // header has grown with it.
    static_assert(std::tuple_size_v<decltype(regimeBoxes_)> == std::size(kRegimeRows));
    for (const RegimeRow& r : kRegimeRows) {
        QGroupBox* frame = regimeFrames_[static_cast<std::size_t>(r.frame)];
        const QString caption = r.caption ? u(r.caption) : QString();
        // A two-line label is raised by 60 and given 4260 twips, ending at 4380, just short of the
        // box at 4440. For Text25 at y 840 it starts at 780; a one-line label would start at 870.
        if (r.labelName)
            addLabel(frame, r.labelName, caption,
                     twips(120, r.y + (r.labelH > 255 ? -60 : 30), r.labelH > 255 ? 4440 - 180 : 0,
                           r.labelH));
        // Text4 has no caption of its own: it stands to the right of Text2 in the same line, so it
        // gets a separate accessible name.
        QLineEdit* b = box(frame, r.box, twips(r.x, r.y, 495, 285), 0,
                           caption.isEmpty() ? u("Значение, гр. (наименьшее)") : caption,
                           r.tip ? u(r.tip) : QString());
        // The subtraction gives the row number because r is a reference into the table; with a
        // copy of the row it would be meaningless.
        regimeBoxes_[std::size_t(&r - kRegimeRows)] = b;
        // No filter here (any text stands), but the numbers still take a typed point.
        acceptDecimalPoint(b);
        connect(b, &QLineEdit::textChanged, this, [this] { storeRegimeParams(); });
    }

    QGroupBox* frame7 =
        addFrame(this, "Frame7", QStringLiteral("Режим расчёта"), twips(240, 5400, 5055, 855));
    regimeList_ =
        addList(frame7, "Combo1", twips(120, 330, 4815, 315), QStringLiteral("Режим расчёта"));
    // The list is the filter's parent and deletes it.
    regimeList_->installEventFilter(new LockFilter(regimeList_));
    regimeList_->setFocusPolicy(Qt::NoFocus);
    // Qt sends this only when the index really changes. If both sides have the same regime,
    // switching tabs leaves the right frame already showing.
    connect(regimeList_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) regimeChosen(i);
    });
    connect(sideTabs_, &QTabBar::currentChanged, this, [this](int) { sideSelection(); });
}

void frmVolna::buildButtons() {
    addLabel(this, "Label32", QStringLiteral("Режим показа результата"),
             twips(120, 6450, 1440, 450));
    displayList_ = addList(this, "Combo4", twips(1560, 6480, 3615, 315),
                           QStringLiteral("Режим показа результата"));
    calculateButton_ = addButton(this, "Command1", QStringLiteral("Расчёт"),
                                 twips(120, 6960, 3135, 495), QColor(192, 192, 255));
    QFont big = calculateButton_->font();
    big.setPointSize(12);
    big.setBold(true);
    calculateButton_->setFont(big);
    calculateButton_->setDefault(true);
    resultsButton_ = addButton(this, "Command5", QStringLiteral("Результаты\nрасчёта"),
                               twips(3480, 6960, 1095, 495), QColor(192, 255, 255));
    resultsButton_->setAccessibleName(QStringLiteral("Результаты расчёта"));
    resultsButton_->setEnabled(false);
    setResultsButton(resultsButton_);
    QPushButton* close =
        addButton(this, "Command4", QStringLiteral("Закрыть"), twips(11520, 7200, 855, 375));
    graphView_ = new GraphView(this, doc_);
    graphView_->setObjectName(QStringLiteral("Picture1"));
    graphView_->setAccessibleName(QStringLiteral("График температур поверхностей"));
    graphView_->setGeometry(twips(6000, 0, 6375, 7095));

    connect(calculateButton_, &QPushButton::clicked, this, &frmVolna::calculate);
    connect(resultsButton_, &QPushButton::clicked, this,
            [] { kvr::Forms::showResults(VolnaModule); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

void frmVolna::startUp() {
    // A form created for a document already opened or calculated shows it and leaves it as it
    // is.
    starting_ = true;
    // A copy, since the steps below write starting values into the live model. It is put back at
    // the end, so none of them stay in the document.
    const VolnaModel document = volna::model(doc_);
    for (const char* item : kvr::volna::RegimeItems) regimeList_->addItem(u(item));
    // Qt selects the first item added to an empty list by itself. Going back to -1 makes the
    // choice in sideSelection a change even for entry 0, so regimeChosen runs.
    regimeList_->setCurrentIndex(-1);
    layerList_->addItem(QStringLiteral("1"));
    layerList_->setCurrentIndex(0);
    showLayer();
    displayList_->addItems({QStringLiteral("Распределение температур по толщине"),
                            QStringLiteral("Распределение температур"),
                            QStringLiteral("Температура внутренней поверхности")});
    // Regime is indexed by CurrentSide: 1 is the outdoor tab, 2 the indoor one.
    volna::model(doc_).Regime[1] = 0;
    volna::model(doc_).Regime[2] = 4;
    setBoxText(numericBoxes_[std::size_t(VolnaBox::R)], generalText(0.87f));
    setBoxText(numericBoxes_[std::size_t(VolnaBox::PointCount)], generalText(100LL));
    sideSelection();
    ShowInputs();
    // The list stays fixed on its third entry, the temperature of the inner surface.
    displayList_->setCurrentIndex(2);
    displayList_->setEnabled(false);
    InvalidateResults();
    // The models are compared in their saved form: a document that would save just like a new one
    // counts as blank and is not shown again.
    if (saveVolnaBlock(document) != saveVolnaBlock(VolnaModel{})) {
        volna::model(doc_) = document;
        showDocument();
    }
    // Needed a second time because showing the document writes the boxes, and their rules may
    // store the shown text back.
    volna::model(doc_) = document;
    starting_ = false;
    // InvalidateResults has disabled the button above, but with starting_ set it left the
    // project's results alone, so their state can be read here.
    resultsButton_->setEnabled(volna::state(doc_).ResultsValid);
}

// Takes the number from the item's text, not from its index: the item "3" at index 2 gives 3. An
// empty list, or a number outside the range, gives 0, which is no real layer but still a valid
// index.
int frmVolna::selectedLayer() const {
    const int i = layerList_->currentText().toInt();
    return i >= 0 && i <= VolnaMaxLayers ? i : 0;
}

void frmVolna::showLayer() {
    const auto i = static_cast<std::size_t>(selectedLayer());
    for (VolnaBox b :
         {VolnaBox::Conductivity, VolnaBox::Thickness, VolnaBox::HeatCapacity, VolnaBox::Density})
        showBox(b);
    // 25 bytes is the fixed length of a stored name and matches the typing limit of the box.
    setBoxText(layerNameBox_,
               shownFixedText(QByteArrayView(volna::model(doc_).LayerName[i].data(), 25), true));
}

void frmVolna::pickMaterial() {
    // Without a real layer the picked values would go to entry 0.
    if (selectedLayer() < 1) return;
    const std::optional<kvr::MaterialPick> pick = kvr::pickMaterial(PickerUse::VolnaLayer, this);
    // Nothing was picked, so the layer keeps its values.
    if (!pick) return;
    // Written through the boxes rather than into the model, so the picked values take the same
    // path as typed ones. Thickness is left as it was.
    setBoxText(layerNameBox_, pick->name);
    writePickedValue(numericBoxes_[std::size_t(VolnaBox::Conductivity)], pick->conductivity);
    writePickedValue(numericBoxes_[std::size_t(VolnaBox::HeatCapacity)], pick->heatCapacity);
    writePickedValue(numericBoxes_[std::size_t(VolnaBox::Density)], pick->density);
    // As leaving a layer box: each shows the value it stored.
    showLayer();
}

// The list leads and LayerCount follows it: with three items, "4" is added, LayerCount becomes 4
// and index 3 is selected. The new layer shows whatever the model holds there, including values
// left by a layer deleted earlier.
void frmVolna::addLayer() {
    if (layerList_->count() >= VolnaMaxLayers) return;
    layerList_->addItem(QString::number(layerList_->count() + 1));
    volna::model(doc_).LayerCount = static_cast<std::uint8_t>(layerList_->count());
    layerList_->setCurrentIndex(layerList_->count() - 1);
}

// Removes the last layer, whichever is selected: with three layers and layer 1 selected, layer 3
// goes and layer 2 becomes selected. One layer has to remain.
void frmVolna::deleteLayer() {
    if (layerList_->count() < 2) return;
    // The values of the removed layer stay in the model and are saved with it.
    layerList_->removeItem(layerList_->count() - 1);
    volna::model(doc_).LayerCount = static_cast<std::uint8_t>(layerList_->count());
    layerList_->setCurrentIndex(layerList_->count() - 1);
}

// The order is essential. Loading is set first so that filling the boxes stores nothing.
// CurrentSide must change before the list does, because regimeChosen writes Regime[CurrentSide]
// and would otherwise put the new side's regime on the old side. The boxes come last, since their
// rows are chosen by the list.
void frmVolna::sideSelection() {
    Loading = 1;
    CurrentSide = sideTabs_->currentIndex() == 0 ? 1 : 2;
    // A stored regime outside the list is shown as entry 0.
    regimeList_->setCurrentIndex(volna::model(doc_).Regime[CurrentSide] < VolnaRegimeCount
                                     ? volna::model(doc_).Regime[CurrentSide]
                                     : 0);
    writeRegimeBoxes();
    // Cleared whatever it was before, so a caller that had set Loading itself finds it at 0
    // afterwards.
    Loading = 0;
}

// Changes the frame and the stored regime but does not fill the boxes; sideSelection does that
// next. The index must be below the six frames, as it is not tested here.
void frmVolna::regimeChosen(int index) {
    for (QGroupBox* f : regimeFrames_) f->hide();
    regimeFrames_[static_cast<std::size_t>(index)]->show();
    volna::model(doc_).Regime[CurrentSide] = static_cast<std::uint8_t>(index);
}

void frmVolna::writeRegimeBoxes() {
    const int regime = regimeList_->currentIndex();
    const auto& sideSlots = volna::model(doc_).RegimeParam[CurrentSide];
    for (const RegimeRow& r : kRegimeRows) {
        if (r.frame != regime) continue;
        // A solar value is read straight from the model and is the same on both tabs; other values
        // come from the current side's slots.
        const float v =
            r.solar ? volna::model(doc_).*(r.solar) : sideSlots[static_cast<std::size_t>(r.slot)];
        setBoxText(regimeBoxes_[std::size_t(&r - kRegimeRows)], generalText(v));
    }
}

// Rereads the boxes of the current regime whenever one of them changes. With the indoor tab,
// regime 4 and "22" in Text19, the value goes to RegimeParam[2][1].
void frmVolna::storeRegimeParams() {
    InvalidateResults();
    // Comes after the invalidation, so a text change during loading stores nothing but still
    // clears the results.
    if (Loading == 1) return;
    const int regime = regimeList_->currentIndex();
    auto& sideSlots = volna::model(doc_).RegimeParam[CurrentSide];
    for (const RegimeRow& r : kRegimeRows) {
        if (r.frame != regime) continue;
        const QLineEdit* b = regimeBoxes_[std::size_t(&r - kRegimeRows)];
        const auto v = convertNumber(b->text(), NumKind::Real);
        // A text that is not a number, such as one half typed, leaves the last stored value in
        // place.
        if (!v) continue;
        if (r.solar)
            volna::model(doc_).*(r.solar) = static_cast<float>(*v);
        else
            sideSlots[static_cast<std::size_t>(r.slot)] = static_cast<float>(*v);
    }
}

// The five inputs that do not depend on the layer; showLayer handles the other four.
void frmVolna::ShowInputs() {
    for (VolnaBox b : {VolnaBox::PointCount, VolnaBox::EndTime, VolnaBox::AlphaOut,
                       VolnaBox::AlphaIn, VolnaBox::R})
        showBox(b);
}

void frmVolna::InvalidateResults() {
    resultsButton_->setEnabled(false);
    // During start-up the document may already hold valid results, which filling the boxes must
    // not discard.
    if (!starting_) doc_.invalidate(VolnaModule);
    graphView_->update();
}

double frmVolna::headerPoints() const {
    // Uses Picture1At5Points, the state the next run will meet, where the drawn graph uses the
    // flag kept for its own run.
    return volnaHeaderPoints(graphView_->font(), volna::state(doc_).Picture1At5Points);
}

QPicture frmVolna::graph() const {
    return graphView_->graph();
}

void frmVolna::prepareCalculation() {
    // Refills the regime boxes from the model, so a text that could not be stored gives way to the
    // value the calculation will use.
    sideSelection();
    graphView_->update();
    volna::model(doc_).LayerCount = static_cast<std::uint8_t>(layerList_->count());
}

void frmVolna::calculated() {
    graphView_->update();
}

// Rebuilds the list and the boxes from the model. Writing the boxes may change the model, so both
// callers keep a copy and put it back afterwards.
void frmVolna::showDocument() {
    opening_ = true;
    Loading = 1;
    // Keeps clear() and addItem() from calling showLayer on a half-built list; it is called once
    // below, when the list is complete.
    layerList_->blockSignals(true);
    layerList_->clear();
    for (int i = 1; i <= volna::model(doc_).LayerCount; ++i)
        layerList_->addItem(QString::number(i));
    layerList_->setCurrentIndex(0);
    layerList_->blockSignals(false);
    showLayer();
    sideSelection();
    ShowInputs();
    Loading = 0;
    opening_ = false;
}

void frmVolna::showOpened() {
    // The boxes' rules store what they show, which the document already holds as opened.
    const VolnaModel opened = volna::model(doc_);
    showDocument();
    volna::model(doc_) = opened;
    // Set from the project's state, because writing the boxes may have disabled the button.
    resultsButton_->setEnabled(volna::state(doc_).ResultsValid);
    graphView_->update();
}

}  // namespace kvr::volna
