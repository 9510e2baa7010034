/*
 * Runs the modal Komnar input form, which edits the model m_ in place. Tables of control rows are
 * expanded by controlRows, turned into widgets by buildControls and bound to model fields by
 * attachRules; the list rules then keep dependent temperatures, K values, enabled states and
 * window marks in step with the chosen types. Two flags steer those rules: quiet_ keeps them from
 * writing the model while a document is being shown, and starting_ keeps them from invalidating
 * the document's results while the form is being constructed. Controls must exist before rules are
 * attached, and rules before values are loaded.
 */
#include "komnar/frmKomnar.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include "komnar/KomnarBlock.h"
#include "ui/FormKit.h"
#include "ui/Forms.h"
#include "ui/MsgBox.h"
#include "ui/NumericBox.h"

namespace kvr::komnar {

namespace {

constexpr QColor Red(255, 0, 0);
constexpr QColor Blue(0, 0, 255);
constexpr QColor WindowBlue(128, 128, 255);
// Five characters, and 570 twips wide so that five digits show whole in the form's font.
constexpr int BoxLength = 5;

// Goes through the number locale, so a fraction such as 1.5 gets the decimal sign of that locale;
// a fixed literal would not.
QString numText(float v) {
    return generalText(v, numberLocale());
}

// Keeps the order of the list, because the index of an entry is the type number stored in the
// model. The size is passed along since a string_view need not end in a zero byte.
QStringList entries(const auto& list) {
    QStringList out;
    for (std::string_view e : list) out << QString::fromUtf8(e.data(), qsizetype(e.size()));
    return out;
}

// The fixed drawing: the outlines of plan and section and the window of the section.
class Sketch : public QWidget {
  public:
    explicit Sketch(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("Sketch"));
        // The sketch is as large as the form, so it must let mouse events through to what lies
        // around it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(QPen(Qt::black, 1));
        // A one-pixel pen draws a rectangle one pixel wider and higher than its size (100 wide
        // covers 101 pixels), so the size is cut by one to stay within the twip measures.
        for (QRect r : {twips(120, 360, 2775, 2295), twips(360, 600, 2295, 1815),
                        twips(3240, 360, 2055, 2535), twips(3480, 480, 1695, 2295)})
            p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setPen(QPen(WindowBlue, 1));
        p.drawRect(twips(3240, 960, 255, 1215).adjusted(0, 0, -1, -1));
        p.drawLine(QPoint(px(3360), px(960)), QPoint(px(3360), px(2160)));
    }
};

// A window mark: a line 10 pixels wide between two twip points.
QWidget* mark(QWidget* parent, const QByteArray& name, int x1, int y1, int x2, int y2) {
    auto* w = new QFrame(parent);
    w->setObjectName(QString::fromLatin1(name));
    // Equal y values mean a horizontal wall. Taking 5 pixels off centres the bar of 10 on its
    // line. The first point must be the left or upper one, or the length turns negative.
    if (y1 == y2)
        w->setGeometry(px(x1), px(y1) - 5, px(x2) - px(x1), 10);
    else
        w->setGeometry(px(x1) - 5, px(y1), 10, px(y2) - px(y1));
    QPalette p = w->palette();
    p.setColor(QPalette::Window, WindowBlue);
    w->setPalette(p);
    // A child widget does not paint its palette's background by itself, so without this the mark
    // would stay invisible even when shown.
    w->setAutoFillBackground(true);
    // Marks start hidden; windowCountRule shows as many as the wall has windows.
    w->hide();
    return w;
}

// Up to three marks of one wall, as x1, y1, x2, y2 in twips. Row k belongs to wall k + 3, and the
// order of the points is the order of appearance: a single window on wall 4 shows the mark from
// 1920 to 2280.
struct MarkRow {
    const char* array;
    int points[3][4];
};
// Walls 3 (bottom), 4 (left), 5 (top), 6 (right).
constexpr MarkRow kMarks[4] = {
    {"Line1", {{480, 2520, 960, 2520}, {1200, 2520, 1800, 2520}, {2040, 2520, 2520, 2520}}},
    {"Line7", {{240, 1920, 240, 2280}, {240, 1320, 240, 1680}, {240, 720, 240, 1080}}},
    {"Line5", {{480, 480, 960, 480}, {1200, 480, 1800, 480}, {2040, 480, 2520, 480}}},
    {"Line8", {{2760, 720, 2760, 1080}, {2760, 1320, 2760, 1680}, {2760, 1920, 2760, 2280}}},
};

// These values index the parents array in buildControls. OnForm has to stay 0, since the form is
// the element set there from the start.
enum Parent { OnForm, InFrame1, InFrame2, InFrame3 };
// Centred is a label with its text aligned to the top centre. One row of kind Marks stands for the
// whole set of 12 window marks.
enum class Kind { Frame, Label, Centred, Box, List, Button, Marks };
// What a control does: a box's rule is its field's; a list or button runs its own.
enum class Role {
    None,
    Box,
    Emissivity,
    Ceiling,
    Floor,
    Wall,
    WindowCount,
    Calculate,
    Results,
    Close
};

// One control in the order of creation, which is the Tab key's order. An element of 0 or more
// makes the name that of a control array ("Text8_2"). A box's or list's caption is its
// accessible name (its tooltip when empty); "%1" in a wall's row stands for the wall's number.
struct ControlRow {
    Kind kind;
    const char* name;
    int element;
    Parent parent;
    const char* caption;
    int x, y, w, h;
    const char* tip = "";
    QColor color = QColor();  // the text's, a button's face
    Role role = Role::None;
    // Has meaning with Role::Box alone. Other rows leave it at its first value, so code must test
    // the role before using it.
    KomnarBox box = KomnarBox::IndoorTemp;
    int index = 0;  // the field's element, a frame's Parent, a wall's or emissivity's row
    const char* text = nullptr;  // what a box holds before anything writes it
    bool off = false;            // disabled until a rule enables it
    int wall = 0;                // the number "%1" stands for
    // It stands over the grid frame's top edge: above the frame, not cut by it.
    bool overGrid = false;
};

// Names are built by testing for element >= 0, so 0 is a real array element and cannot serve as
// the mark for none.
constexpr int NoElement = -1;  // not an element of a control array
const QColor CalculateFace(192, 192, 255);
const QColor ResultsFace(192, 255, 255);

// clang-format off
const ControlRow kHead[] = {
    // The plan.
    {Kind::Label, "Label1", NoElement, OnForm, "План", 1200, 0, 0, 0},
    {Kind::Label, "Label3", NoElement, OnForm, "Стена 3", 840, 2160, 735, 255},
    {Kind::Label, "Label4", NoElement, OnForm, "Стена 4", 360, 1800, 735, 255},
    {Kind::Label, "Label5", NoElement, OnForm, "Стена 5", 1200, 600, 735, 255},
    {Kind::Label, "Label6", NoElement, OnForm, "Стена 6", 2040, 1080, 735, 255},
    {Kind::Centred, "Label7", NoElement, OnForm, "tв, оС", 600, 1200, 495, 495, "", Red},
    {Kind::Box, "Text12", NoElement, OnForm, "tв, оС", 1200, 1320, 570, 285, "", Red, Role::Box, KomnarBox::IndoorTemp},
    {Kind::Box, "Text1", NoElement, OnForm, "Длина основной стены", 1560, 2040, 570, 285, "ширина основной стены, 1...100м", {}, Role::Box, KomnarBox::RoomWidth},
    {Kind::Box, "Text4", NoElement, OnForm, "Глубина помещения", 2040, 1320, 570, 285, "Глубина помещения, 1...100м", {}, Role::Box, KomnarBox::RoomDepth},
    {Kind::Centred, "Label8", NoElement, OnForm, "tн. оС", 360, 2760, 735, 255, "", Blue, Role::None, {}, 0, nullptr, false, 0, true},
    {Kind::Box, "Text22", NoElement, OnForm, "tн. оС", 1320, 2760, 570, 285, "температура наружного воздуха", Blue, Role::Box, KomnarBox::OutdoorTemp, 0, nullptr, false, 0, true},
    {Kind::Marks, "", NoElement, OnForm, "", 0, 0, 0, 0},
    // The section.
    {Kind::Label, "Label9", NoElement, OnForm, "Разрез", 3960, 0, 0, 0},
    {Kind::Box, "Text3", NoElement, OnForm, "Высота окна", 3600, 1560, 570, 285, "Высота окна, 0,1...10м", {}, Role::Box, KomnarBox::WindowHeight},
    {Kind::Box, "Text2", NoElement, OnForm, "Расстояние от пола до низа окна", 3600, 2400, 570, 285, "Расстояние от пола до низа окна, 0,1...10м", {}, Role::Box, KomnarBox::SillHeight},
    {Kind::Label, "Label10", NoElement, OnForm, "Высота, м", 4320, 1200, 0, 0},
    {Kind::Box, "Text5", NoElement, OnForm, "Высота, м", 4560, 1560, 570, 285, "Высота помещения, 1...100м", {}, Role::Box, KomnarBox::RoomHeight},
    // Emissivities, air velocity, infiltration.
    {Kind::Frame, "Frame1", NoElement, OnForm, "Коэфф. излучения", 6120, 0, 2775, 1695, "", {}, Role::None, {}, InFrame1},
    {Kind::Label, "Label11", 0, InFrame1, "Потолок (побелка)", 120, 240, 1815, 255},
    {Kind::Box, "Text13", NoElement, InFrame1, "Потолок (побелка)", 2040, 240, 570, 285, "", {}, Role::Emissivity, {}, 0, nullptr, true},
    {Kind::Label, "Label11", 1, InFrame1, "Пол (дерево)", 120, 600, 1815, 255},
    {Kind::Box, "Text14", NoElement, InFrame1, "Пол (дерево)", 2040, 600, 570, 285, "", {}, Role::Emissivity, {}, 1, nullptr, true},
    {Kind::Label, "Label11", 2, InFrame1, "Стены (штукатурка)", 120, 960, 1815, 255},
    {Kind::Box, "Text15", NoElement, InFrame1, "Стены (штукатурка)", 2040, 960, 570, 285, "", {}, Role::Emissivity, {}, 2, nullptr, true},
    {Kind::Label, "Label11", 3, InFrame1, "Окна (стекло)", 120, 1320, 1815, 255},
    {Kind::Box, "Text16", NoElement, InFrame1, "Окна (стекло)", 2040, 1320, 570, 285, "", {}, Role::Emissivity, {}, 3, nullptr, true},
    {Kind::Label, "Label12", NoElement, OnForm, "Подвижность воздуха, м/с", 6000, 1800, 0, 0},
    {Kind::Box, "Text11", NoElement, OnForm, "Подвижность воздуха, м/с", 8160, 1800, 570, 285, "0...10м/с", {}, Role::Box, KomnarBox::AirVelocity},
    {Kind::Frame, "Frame2", NoElement, OnForm, "Теплопотери помещения, Вт", 6120, 2160, 2775, 735, "", {}, Role::None, {}, InFrame2},
    {Kind::Label, "Label13", NoElement, InFrame2, "Инфильтрация", 120, 240, 0, 0},
    {Kind::Box, "Text9", NoElement, InFrame2, "Инфильтрация", 1920, 240, 615, 285, "0...10000Вт", {}, Role::Box, KomnarBox::Infiltration, 0, "0"},
    // The enclosure grid.
    {Kind::Frame, "Frame3", NoElement, OnForm, "Параметры ограждений", 120, 3000, 8775, 3735, "", {}, Role::None, {}, InFrame3},
    {Kind::Centred, "Label14", NoElement, InFrame3, "Число окон", 3360, 360, 615, 450},
    {Kind::Centred, "Label15", NoElement, InFrame3, "Ширина окна, м", 4080, 360, 735, 450},
    {Kind::Centred, "Label16", NoElement, InFrame3, "Расстояние от левого угла до окна, м", 4800, 240, 1440, 570},
    {Kind::Centred, "Label17", NoElement, InFrame3, "Расстояние между окнами, м", 6240, 240, 1080, 570},
    {Kind::Centred, "Label18", NoElement, InFrame3, "K, Вт/(м2*К)", 7320, 360, 840, 450},
    {Kind::Centred, "Label19", NoElement, InFrame3, "tн. оС", 8100, 240, 570, 255, "", Blue},
};

// The row of wall 3; wall 3 + k stands 360 twips lower, its elements k (the boxes of the
// enclosures 3 + k) on. The K and temperature columns stand 30 and 60 twips left of their
// places, so that the wider boxes keep a margin inside the frame.
const ControlRow kWall[] = {
    {Kind::Label, "Label20", 0, InFrame3, "Тип стены %1", 120, 870, 1080, 255},
    {Kind::List, "Combo3", 0, InFrame3, "Тип стены %1", 1200, 840, 2055, 315, "", {}, Role::Wall},
    {Kind::List, "Combo4", 0, InFrame3, "Число окон, стена %1", 3360, 840, 615, 315, "", {}, Role::WindowCount},
    {Kind::Box, "Text8", 0, InFrame3, "Ширина окна, м, стена %1", 4200, 840, 570, 285, ">0 м", {}, Role::Box, KomnarBox::WindowWidth, 1, nullptr, true},
    {Kind::Box, "Text6", 0, InFrame3, "Расстояние от левого угла до окна, м, стена %1", 5280, 840, 615, 285, ">0 м", {}, Role::Box, KomnarBox::WindowOffset, 1, nullptr, true},
    {Kind::Box, "Text7", 0, InFrame3, "Расстояние между окнами, м, стена %1", 6480, 840, 615, 285, ">0 м", {}, Role::Box, KomnarBox::WindowSpacing, 1, nullptr, true},
    {Kind::Box, "Text10", 3, InFrame3, "K, стена %1", 7410, 840, 570, 285, "Коэфф. теплопередачи стены, >0", {}, Role::Box, KomnarBox::KValue, 3, "1"},
    {Kind::Box, "Text21", 3, InFrame3, "tн, стена %1", 8100, 840, 570, 285, "", Blue, Role::Box, KomnarBox::TempBehind, 3},
};

// Comes after the wall rows, so the Tab key goes from the walls to ceiling, floor, windows and
// buttons. The temperature box of the windows starts disabled and no rule here enables it, because
// its value follows the outdoor temperature.
const ControlRow kTail[] = {
    {Kind::Label, "Label21", 1, InFrame3, "Тип потолка 1", 120, 2430, 1080, 255},
    {Kind::List, "Combo1", NoElement, InFrame3, "Тип потолка 1", 1200, 2400, 6015, 315, "", {}, Role::Ceiling},
    {Kind::Box, "Text10", 1, InFrame3, "K, Тип потолка 1", 7410, 2400, 570, 285, "", {}, Role::Box, KomnarBox::KValue, 1, "1"},
    {Kind::Box, "Text21", 1, InFrame3, "Температура за потолком", 8100, 2400, 570, 285, "Температура за потолком", Blue, Role::Box, KomnarBox::TempBehind, 1},
    {Kind::Label, "Label21", 2, InFrame3, "Тип пола 2", 120, 2790, 1080, 255},
    {Kind::List, "Combo2", NoElement, InFrame3, "Тип пола 2", 1200, 2760, 6015, 315, "", {}, Role::Floor},
    {Kind::Box, "Text10", 2, InFrame3, "K, Тип пола 2", 7410, 2760, 570, 285, "", {}, Role::Box, KomnarBox::KValue, 2, "1"},
    {Kind::Box, "Text21", 2, InFrame3, "Температура за полом", 8100, 2760, 570, 285, "Температура за полом", Blue, Role::Box, KomnarBox::TempBehind, 2},
    {Kind::Label, "Label22", NoElement, InFrame3, "Окно (w)", 6600, 3270, 0, 0},
    {Kind::Box, "Text10", 7, InFrame3, "K, окно", 7410, 3240, 570, 285, "Коэфф. теплопередачи окна, >0", {}, Role::Box, KomnarBox::KValue, 7, "1"},
    {Kind::Box, "Text21", 7, InFrame3, "tн, окно", 8100, 3240, 570, 285, "", Blue, Role::Box, KomnarBox::TempBehind, 7, "1", true},
    // The buttons.
    {Kind::Button, "Command1", NoElement, OnForm, "Расчёт", 120, 6840, 3735, 495, "", CalculateFace, Role::Calculate},
    {Kind::Button, "Command5", NoElement, OnForm, "Результаты\nрасчёта", 3960, 6840, 1095, 495, "", ResultsFace, Role::Results, {}, 0, nullptr, true},
    {Kind::Button, "Command4", NoElement, OnForm, "Закрыть", 8040, 6960, 855, 375, "", {}, Role::Close},
};
// clang-format on

std::vector<ControlRow> controlRows() {
    std::vector<ControlRow> rows(std::begin(kHead), std::end(kHead));
    // Works on copies of the wall rows, leaving the table itself unchanged.
    for (int k = 0; k < 4; ++k)
        for (ControlRow r : kWall) {
            // For k = 2 the K box goes from element and index 3 to 5 and from y 840 to 1560, and
            // its caption names wall 5. The width box goes from index 1 to 3, the element of that
            // wall in the window arrays.
            r.element += k;
            r.y += 360 * k;
            r.index += k;
            r.wall = k + 3;
            rows.push_back(r);
        }
    rows.insert(rows.end(), std::begin(kTail), std::end(kTail));
    return rows;
}

}  // namespace

frmKomnar::frmKomnar(QWidget* parent)
    : ModuleForm(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      doc_(kvr::Forms::project()),
      m_(komnar::model(doc_)) {
    setObjectName(QStringLiteral("frmKomnar"));
    setWindowTitle(QStringLiteral("Расчёт температуры воздуха и поверхностей ограждений"));
    setModal(true);
    setFixedTwipSize(this, 9015, 7455);
    // The order matters: attachRules needs the box pointers that buildControls stores, and the
    // loading below sets off the list rules, which touch both.
    buildControls();
    attachRules();
    // A form created for a document already opened or calculated shows it and leaves it as it
    // is.
    starting_ = true;
    // A copy is needed because loadSequence resets m_ to the start-up values.
    const KomnarModel document = m_;
    loadSequence();
    // Comparing saved blocks tests what the file would hold, so a differing SurfCount, which is
    // not stored, does not count. A document equal to the start-up model needs no second showing.
    if (saveKomnarBlock(document) != saveKomnarBlock(KomnarModel{})) {
        m_ = document;
        showDocument();
    }
    // Puts the document's model back exactly, undoing whatever the rules wrote into it during
    // loading.
    m_ = document;
    starting_ = false;
    // Loading has switched the button off through InvalidateResults, while starting_ kept the
    // document's state. The button is therefore set from that state at the end.
    resultsButton_->setEnabled(komnar::state(doc_).ResultsValid);
}

frmKomnar::~frmKomnar() {
    // Deleting a focused box moves the focus, and its leave rule would run on a form that is
    // half destroyed: take the controls down while the rules can still see they must not act.
    quiet_ = true;
    // Direct children are enough, because each one deletes its own children; a recursive list
    // would delete the boxes inside the frames twice.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

void frmKomnar::buildControls() {
    // Created before the other controls, so it lies beneath them. rect() already has its final
    // size, as the constructor fixes that before calling this method.
    auto* sketch = new Sketch(this);
    sketch->setGeometry(rect());

    // The form fills the first element and the rest are null until their frame rows are reached. A
    // frame's row must therefore come before the rows of the controls inside it.
    std::array<QWidget*, 4> parents{this};
    std::vector<QWidget*> overGrid;
    for (const ControlRow& r : controlRows()) {
        QWidget* parent = parents[r.parent];
        const QByteArray name = r.element >= 0 ? arrayName(r.name, r.element) : QByteArray(r.name);
        QString caption = QString::fromUtf8(r.caption);
        if (r.wall > 0) caption = caption.arg(r.wall);
        const QRect at = twips(r.x, r.y, r.w, r.h);
        QWidget* made = nullptr;
        switch (r.kind) {
            case Kind::Frame:
                made = parents[std::size_t(r.index)] =
                    addFrame(parent, name.constData(), caption, at);
                // Later siblings are stacked above earlier ones, so the grid frame would cover
                // controls that reach into it. The outdoor temperature box runs from 2760 to 3045
                // twips while the frame begins at 3000, so it is raised again here.
                if (r.index == InFrame3)
                    for (QWidget* w : overGrid) w->raise();
                break;
            case Kind::Label:
                made = addLabel(parent, name.constData(), caption, at, r.color);
                break;
            case Kind::Centred:
                made = addLabel(parent, name.constData(), caption, at, r.color);
                static_cast<QLabel*>(made)->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
                break;
            case Kind::Box: {
                QLineEdit* b = addBox(parent, name.constData(), at, BoxLength, caption,
                                      QString::fromUtf8(r.tip));
                // A default QColor is invalid and means no colour was given, so the box keeps its
                // normal text colour.
                if (r.color.isValid()) {
                    QPalette p = b->palette();
                    p.setColor(QPalette::Text, r.color);
                    b->setPalette(p);
                }
                if (r.text) b->setText(QString::fromUtf8(r.text));
                // boxSlot returns a reference to the member pointer, so this assignment registers
                // the box for attachRules and ShowInputs. Boxes with another role are the four
                // emissivities, which are not bound to the model.
                if (r.role == Role::Box)
                    boxSlot(r.box, r.index) = b;
                else
                    emissivityBoxes_[std::size_t(r.index)] = b;
                made = b;
                break;
            }
            case Kind::List: {
                QComboBox* list = addList(parent, name.constData(), at, caption);
                // Picks the wall for the type and window count lists; for the ceiling and floor
                // lists it is 0 and not used.
                const auto k = std::size_t(r.index);
                (r.role == Role::Ceiling ? ceilingList_
                 : r.role == Role::Floor ? floorList_
                 : r.role == Role::Wall  ? wallLists_[k]
                                         : windowCountLists_[k]) = list;
                made = list;
                break;
            }
            case Kind::Button: {
                QPushButton* b = addButton(parent, name.constData(), caption, at, r.color);
                // A caption broken over two lines reads as one.
                b->setAccessibleName(caption.replace(QLatin1Char('\n'), QLatin1Char(' ')));
                (r.role == Role::Calculate ? calculateButton_
                 : r.role == Role::Results ? resultsButton_
                                           : closeButton_) = b;
                made = b;
                break;
            }
            case Kind::Marks:
                for (int k = 0; k < 4; ++k)
                    for (int j = 0; j < 3; ++j) {
                        const auto& pt = kMarks[k].points[j];
                        windowMarks_[k][j] =
                            mark(this, arrayName(kMarks[k].array, j), pt[0], pt[1], pt[2], pt[3]);
                    }
                break;
        }
        // The row of marks leaves made null, as it creates several widgets, so the pointer is
        // tested first.
        if (made && r.off) made->setEnabled(false);
        if (r.overGrid) overGrid.push_back(made);
    }

    QFont big = calculateButton_->font();
    big.setPointSize(12);
    big.setBold(true);
    calculateButton_->setFont(big);
    // Makes the Enter key press this button in the dialog.
    calculateButton_->setDefault(true);
    setResultsButton(resultsButton_);

    connect(calculateButton_, &QPushButton::clicked, this, [this] { calculate(); });
    connect(closeButton_, &QPushButton::clicked, this, [this] { accept(); });
    connect(resultsButton_, &QPushButton::clicked, this,
            [] { kvr::Forms::showResults(KomnarModule); });
    // The signal also fires when code changes the index, so loadSequence and showDocument run
    // these rules too. Setting the index a list already has fires nothing. Connecting after the
    // table loop means the list pointers are filled by now.
    connect(ceilingList_, &QComboBox::currentIndexChanged, this, [this] { ceilingRule(); });
    connect(floorList_, &QComboBox::currentIndexChanged, this, [this] { floorRule(); });
    for (int k = 0; k < 4; ++k) {
        // k is captured by value, because the loop variable is gone by the time the signal
        // arrives.
        connect(wallLists_[k], &QComboBox::currentIndexChanged, this,
                [this, k] { wallRule(k, WallRule::NewType); });
        connect(windowCountLists_[k], &QComboBox::currentIndexChanged, this,
                [this, k] { windowCountRule(k); });
    }
}

// Returns the pointer itself by reference, for storing during construction and for reading later.
// Window boxes use i = 1..4 for walls 3..6; temperatures and K values use the enclosure number, 7
// for the windows.
QLineEdit*& frmKomnar::boxSlot(KomnarBox box, int i) {
    // Meaningful for the three window cases alone: i = 1 gives slot 0. At i = 0 the subtraction
    // wraps to a huge index, so no other case may use it.
    const auto wall = std::size_t(i - 1);
    switch (box) {
        case KomnarBox::IndoorTemp:
            return indoorTempBox_;
        case KomnarBox::RoomWidth:
            return roomWidthBox_;
        case KomnarBox::RoomDepth:
            return roomDepthBox_;
        case KomnarBox::RoomHeight:
            return roomHeightBox_;
        case KomnarBox::WindowHeight:
            return windowHeightBox_;
        case KomnarBox::SillHeight:
            return sillHeightBox_;
        case KomnarBox::OutdoorTemp:
            return outdoorTempBox_;
        case KomnarBox::Infiltration:
            return infiltrationBox_;
        case KomnarBox::AirVelocity:
            return velocityBox_;
        case KomnarBox::WindowOffset:
            return windowOffsetBoxes_[wall];
        case KomnarBox::WindowWidth:
            return windowWidthBoxes_[wall];
        case KomnarBox::WindowSpacing:
            return windowSpacingBoxes_[wall];
        case KomnarBox::TempBehind:
            return behindBoxes_[std::size_t(i)];
        case KomnarBox::KValue:
            break;
    }
    return kBoxes_[std::size_t(i)];
}

// Gives each box listed by komnarShownBoxes its rule, its field and its follow-up actions. A box
// in the control tables that is missing from that list would get no rule, and ShowInputs would not
// fill it either.
void frmKomnar::attachRules() {
    for (const kvr::BoxAt<KomnarBox>& at : komnarShownBoxes()) {
        const KomnarBox box = at.box;
        const int index = at.index;
        const kvr::BoxField<KomnarModel>& f = komnarBox(box);
        BoxBinding b;
        b.rule = f.rule;
        // Looks the field up in m_ at the time of the call and copies the index and accessor, so
        // the binding survives the end of this loop and whole-model assignments to m_.
        b.field = [this, field = f.at, index] { return field(m_, index); };
        // The air temperatures re-apply the type rules, so that every temperature behind that
        // follows them is current; the windows' outdoor temperature follows the outdoor air's.
        b.changed = [this, box] {
            // Element 7 is set here because the type rules cover enclosures 1 to 6. When the
            // outdoor value goes from -28 to -20, the windows get -20 here and outdoor enclosures
            // get it from the rules, while those of kind Kept stay as entered.
            if (box == KomnarBox::OutdoorTemp) m_.TempBehind[7] = m_.OutdoorTemp;
            if (box == KomnarBox::OutdoorTemp || box == KomnarBox::IndoorTemp) reapplyTypeRules();
            InvalidateResults();
        };
        b.showInputs = [this] { ShowInputs(); };
        // Passed as a function, so the flag is read when a rule runs and not when it is bound.
        b.quiet = [this] { return quiet_; };
        bindBox(boxSlot(box, index), std::move(b));
    }
}

void frmKomnar::refill(QComboBox* list, const QStringList& items) {
    // Clearing a list and adding its first item both move the current index, which would run the
    // rules on a half-filled list.
    const QSignalBlocker block(list);
    list->clear();
    list->addItems(items);
    // Leaves nothing selected, so that the later setCurrentIndex(0) is a real change and does run
    // the rule.
    list->setCurrentIndex(-1);
}

// Brings model and controls to the start-up state. The lists are filled silently, then selected
// one by one so that their rules set the dependent values. Callers that want to keep a document
// must copy m_ first.
void frmKomnar::loadSequence() {
    // The start-up model has a count of 0, so the count of the last calculation is carried over
    // the reset.
    const std::uint8_t surfaces = m_.SurfCount;
    m_ = KomnarModel{};
    m_.SurfCount = surfaces;
    // The texts up to the air velocity repeat the defaults of KomnarModel, so a changed default
    // has to be changed here as well.
    setBoxText(indoorTempBox_, QStringLiteral("21"));
    setBoxText(outdoorTempBox_, QStringLiteral("-28"));
    for (QLineEdit* b : {roomWidthBox_, roomDepthBox_, roomHeightBox_})
        setBoxText(b, QStringLiteral("6"));
    setBoxText(windowHeightBox_, numText(1.5f));
    setBoxText(sillHeightBox_, numText(1.5f));
    setBoxText(velocityBox_, numText(0.2f));
    refill(ceilingList_, entries(kvr::komnar::CeilingTypes));
    refill(floorList_, entries(kvr::komnar::FloorTypes));
    for (int k = 0; k < 4; ++k) {
        refill(wallLists_[k], entries(kvr::komnar::WallTypes));
        refill(windowCountLists_[k], {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                                      QStringLiteral("3")});
        // Going from no selection to 0 runs windowCountRule, which hides the marks and disables
        // the wall's window boxes. Selecting type 0, an outdoor wall, on the next line then
        // enables the count list.
        windowCountLists_[k]->setCurrentIndex(0);
        wallLists_[k]->setCurrentIndex(0);
    }
    // The order must match the index of the emissivity rows: ceiling 0, floor 1, walls 2, windows
    // 3. The values are constants and are shown in disabled boxes.
    const float emis[4] = {kvr::komnar::CeilingEmissivity, kvr::komnar::FloorEmissivity,
                           kvr::komnar::WallEmissivity, kvr::komnar::WindowEmissivity};
    for (int i = 0; i < 4; ++i) setBoxText(emissivityBoxes_[i], numText(emis[i]));
    // Type 0 has outdoor air behind it for both ceiling and floor, so these two selections put -28
    // behind enclosures 1 and 2.
    ceilingList_->setCurrentIndex(0);
    floorList_->setCurrentIndex(0);
}

// Copies the model into the boxes in the order of komnarShownBoxes. An empty window count shows as
// 0. A count that differs from its list runs windowCountRule, and outside quiet mode a count of 0
// then clears that wall's window sizes in the model.
void frmKomnar::ShowInputs() {
    for (const auto& [box, index] : komnarShownBoxes()) {
        setBoxText(boxSlot(box, index), kvr::fieldText(komnarBox(box).at(m_, index)));
        // A wall's count after its window boxes.
        if (box == KomnarBox::WindowSpacing)
            windowCountLists_[std::size_t(index - 1)]->setCurrentIndex(m_.windowCount(index));
    }
}

void frmKomnar::InvalidateResults() {
    // The button goes off even during construction; the flag guards the document's results alone.
    resultsButton_->setEnabled(false);
    if (!starting_) doc_.invalidate(KomnarModule);
}

// In quiet mode the box still gets the value but the model does not, so the box may differ from
// the model until ShowInputs runs.
void frmKomnar::setBehind(int i, float value) {
    if (!quiet_) m_.TempBehind[i] = value;
    setBoxText(behindBoxes_[i], numText(value));
}

// Applies a type to the values of enclosure i. With indoor air at 21, Indoor sets 21 behind it and
// K to 0; Outdoor sets the outdoor temperature and leaves K; Kept changes neither value.
void frmKomnar::enclosureRule(int i, kvr::komnar::Behind behind) {
    if (behind == kvr::komnar::Behind::Indoor) {
        setBehind(i, m_.IndoorTemp);
        // The former K is overwritten, so choosing another type later starts from 0.
        if (!quiet_) m_.KValue[i] = 0;
        setBoxText(kBoxes_[i], QStringLiteral("0"));
    } else if (behind == kvr::komnar::Behind::Outdoor) {
        setBehind(i, m_.OutdoorTemp);
    }
    // K is hidden where it is fixed at 0, and the temperature can be typed for kind Kept alone,
    // since the other kinds derive it.
    kBoxes_[i]->setVisible(behind != kvr::komnar::Behind::Indoor);
    behindBoxes_[i]->setEnabled(behind == kvr::komnar::Behind::Kept);
}

void frmKomnar::ceilingRule() {
    const int t = ceilingList_->currentIndex();
    // Without a selection the index is -1, which the cast to uint8_t would store as type 255.
    if (t < 0) return;
    if (!quiet_) m_.CeilingType = static_cast<std::uint8_t>(t);
    enclosureRule(1, kvr::komnar::ceilingBehind(t));
    InvalidateResults();
}

void frmKomnar::floorRule() {
    const int t = floorList_->currentIndex();
    if (t < 0) return;
    if (!quiet_) m_.FloorType = static_cast<std::uint8_t>(t);
    enclosureRule(2, kvr::komnar::floorBehind(t));
    InvalidateResults();
}

// Sets the type of wall k + 3 and what depends on it. NewType also resets the number of windows,
// SameType does not, and quiet mode writes neither.
void frmKomnar::wallRule(int k, WallRule how) {
    const int t = wallLists_[k]->currentIndex();
    if (t < 0) return;
    const int i = k + 3;
    const kvr::komnar::Behind behind = kvr::komnar::wallBehind(t);
    if (!quiet_) {
        m_.WallType[k] = static_cast<std::uint8_t>(t);
        // A wall of a new type starts without windows. The same type re-applied for a new air
        // temperature keeps what the student entered, and an opened block shown keeps its
        // counts as read.
        if (how == WallRule::NewType) windowCountLists_[k]->setCurrentIndex(0);
    }
    // Both controls are switched off first and then enabled by kind: the temperature box for Kept,
    // the count list for Outdoor. Walls of other types thus offer no choice of windows.
    behindBoxes_[i]->setEnabled(false);
    windowCountLists_[k]->setEnabled(false);
    kBoxes_[i]->setVisible(true);
    enclosureRule(i, behind);
    if (behind == kvr::komnar::Behind::Outdoor) windowCountLists_[k]->setEnabled(true);
    InvalidateResults();
}

void frmKomnar::windowCountRule(int k) {
    // The entries are "0" to "3" in order, so the index is the count itself.
    const int n = windowCountLists_[k]->currentIndex();
    if (n < 0) return;
    // The model first: disabling a focused box runs its leave rule, which shows the model.
    if (!quiet_) {
        m_.WindowCount[k + 1] = static_cast<std::int16_t>(n);
        // A wall without windows keeps no sizes: offset, spacing and width become 0 in the model
        // and in the boxes. In quiet mode this is skipped, so the sizes of an opened document stay
        // as read.
        if (n <= 0) {
            m_.WindowOffset[k + 1] = 0;
            m_.WindowSpacing[k + 1] = 0;
            m_.WindowWidth[k + 1] = 0;
            for (QLineEdit* b :
                 {windowOffsetBoxes_[k], windowSpacingBoxes_[k], windowWidthBoxes_[k]})
                setBoxText(b, QStringLiteral("0"));
        }
    }
    // A count of 2 shows marks 0 and 1 and hides mark 2.
    for (int j = 0; j < 3; ++j) windowMarks_[k][j]->setVisible(j < n);
    windowOffsetBoxes_[k]->setEnabled(n > 0);
    windowWidthBoxes_[k]->setEnabled(n > 0);
    // A distance between windows needs at least two of them, whereas offset and width already
    // apply to one.
    windowSpacingBoxes_[k]->setEnabled(n >= 2);
    InvalidateResults();
}

// Runs after an air temperature has changed. Walls are passed SameType so that their window counts
// survive; ceiling and floor have no windows and need no such distinction.
void frmKomnar::reapplyTypeRules() {
    for (int k = 0; k < 4; ++k) wallRule(k, WallRule::SameType);
    ceilingRule();
    floorRule();
}

void frmKomnar::prepareCalculation() {
    // Refreshes the boxes from the model, so that the form shows the numbers the model holds.
    ShowInputs();
}

void frmKomnar::showDocument() {
    // The start-up sequence first, then the document's model shown with the rules quiet.
    const KomnarModel shown = m_;
    // Resets m_ as well, so the model is copied before this call and assigned back after it.
    loadSequence();
    m_ = shown;
    // From here on selecting a type must not write the model; otherwise it would replace the
    // temperatures and K values read and set the wall's window count to 0.
    quiet_ = true;
    for (int k = 0; k < 4; ++k) wallLists_[k]->setCurrentIndex(m_.WallType[k]);
    ceilingList_->setCurrentIndex(m_.CeilingType);
    floorList_->setCurrentIndex(m_.FloorType);
    // Has to follow the type selections, because their rules put derived temperatures and zero K
    // values into the boxes, and the document's own values must be shown instead.
    ShowInputs();
    // A count the list already showed ran no rule: set the marks and boxes for every wall.
    for (int k = 0; k < 4; ++k) windowCountRule(k);
    quiet_ = false;
}

// Unlike the constructor, this runs with starting_ off, so the document's results are dropped. The
// closing call does so whichever list rules happened to run before it.
void frmKomnar::showOpened() {
    showDocument();
    InvalidateResults();
}

}  // namespace kvr::komnar
