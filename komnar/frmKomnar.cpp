#include "komnar/frmKomnar.h"

#include <QApplication>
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

QString numText(float v) {
    return generalText(v, numberLocale());
}

QStringList entries(const auto& list) {
    QStringList out;
    for (std::string_view e : list) out << QString::fromUtf8(e.data(), qsizetype(e.size()));
    return out;
}

QLineEdit* numberBox(QWidget* parent, const QByteArray& name, QRect tw, const QString& accessible,
                     const QString& tip = QString(), QColor color = QColor()) {
    QLineEdit* b = addBox(parent, name.constData(), tw, BoxLength, accessible, tip);
    if (color.isValid()) {
        QPalette p = b->palette();
        p.setColor(QPalette::Text, color);
        b->setPalette(p);
    }
    return b;
}

QLabel* centred(QWidget* parent, const char* name, const QString& caption, QRect tw,
                QColor color = QColor()) {
    QLabel* l = addLabel(parent, name, caption, tw, color);
    l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return l;
}

// The fixed drawing: the outlines of plan and section and the window of the section.
class Sketch : public QWidget {
  public:
    explicit Sketch(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("Sketch"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(QPen(Qt::black, 1));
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
    if (y1 == y2)
        w->setGeometry(px(x1), px(y1) - 5, px(x2) - px(x1), 10);
    else
        w->setGeometry(px(x1) - 5, px(y1), 10, px(y2) - px(y1));
    QPalette p = w->palette();
    p.setColor(QPalette::Window, WindowBlue);
    w->setPalette(p);
    w->setAutoFillBackground(true);
    w->hide();
    return w;
}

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

}  // namespace

frmKomnar::frmKomnar(QWidget* parent)
    : ModuleForm(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      doc_(kvr::Forms::project()),
      m_(komnar::model(doc_)) {
    setObjectName(QStringLiteral("frmKomnar"));
    setWindowTitle(QStringLiteral("Расчёт температуры воздуха и поверхностей ограждений"));
    setModal(true);
    setFixedTwipSize(this, 9015, 7455);
    buildControls();
    attachRules();
    // A form created for a document already opened or calculated shows it and leaves it as it
    // is.
    starting_ = true;
    const KomnarModel document = m_;
    loadSequence();
    if (saveKomnarBlock(document) != saveKomnarBlock(KomnarModel{})) {
        m_ = document;
        showDocument();
    }
    m_ = document;
    starting_ = false;
    resultsButton_->setEnabled(komnar::state(doc_).ResultsValid);
}

frmKomnar::~frmKomnar() {
    // Deleting a focused box moves the focus, and its leave rule would run on a form that is
    // half destroyed: take the controls down while the rules can still see they must not act.
    quiet_ = true;
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

void frmKomnar::buildControls() {
    auto* sketch = new Sketch(this);
    sketch->setGeometry(rect());

    // The plan.
    addLabel(this, "Label1", QStringLiteral("План"), twips(1200, 0, 0, 0));
    struct WallLabel {
        const char* name;
        const char* caption;
        int x, y;
    };
    for (const WallLabel& l :
         {WallLabel{"Label3", "Стена 3", 840, 2160}, WallLabel{"Label4", "Стена 4", 360, 1800},
          WallLabel{"Label5", "Стена 5", 1200, 600}, WallLabel{"Label6", "Стена 6", 2040, 1080}})
        addLabel(this, l.name, QString::fromUtf8(l.caption), twips(l.x, l.y, 735, 255));
    centred(this, "Label7", QStringLiteral("tв, оС"), twips(600, 1200, 495, 495), Red);
    indoorTempBox_ =
        numberBox(this, "Text12", twips(1200, 1320, 570, 285), QStringLiteral("tв, оС"), {}, Red);
    roomWidthBox_ = numberBox(this, "Text1", twips(1560, 2040, 570, 285),
                              QStringLiteral("Длина основной стены"),
                              QStringLiteral("ширина основной стены, 1...100м"));
    roomDepthBox_ =
        numberBox(this, "Text4", twips(2040, 1320, 570, 285), QStringLiteral("Глубина помещения"),
                  QStringLiteral("Глубина помещения, 1...100м"));
    QLabel* label8 =
        centred(this, "Label8", QStringLiteral("tн. оС"), twips(360, 2760, 735, 255), Blue);
    outdoorTempBox_ =
        numberBox(this, "Text22", twips(1320, 2760, 570, 285), QStringLiteral("tн. оС"),
                  QStringLiteral("температура наружного воздуха"), Blue);
    for (int k = 0; k < 4; ++k)
        for (int j = 0; j < 3; ++j) {
            const auto& pt = kMarks[k].points[j];
            windowMarks_[k][j] =
                mark(this, arrayName(kMarks[k].array, j), pt[0], pt[1], pt[2], pt[3]);
        }

    // The section.
    addLabel(this, "Label9", QStringLiteral("Разрез"), twips(3960, 0, 0, 0));
    windowHeightBox_ =
        numberBox(this, "Text3", twips(3600, 1560, 570, 285), QStringLiteral("Высота окна"),
                  QStringLiteral("Высота окна, 0,1...10м"));
    sillHeightBox_ = numberBox(this, "Text2", twips(3600, 2400, 570, 285),
                               QStringLiteral("Расстояние от пола до низа окна"),
                               QStringLiteral("Расстояние от пола до низа окна, 0,1...10м"));
    addLabel(this, "Label10", QStringLiteral("Высота, м"), twips(4320, 1200, 0, 0));
    roomHeightBox_ =
        numberBox(this, "Text5", twips(4560, 1560, 570, 285), QStringLiteral("Высота, м"),
                  QStringLiteral("Высота помещения, 1...100м"));

    // Emissivities, air velocity, infiltration.
    QGroupBox* emis =
        addFrame(this, "Frame1", QStringLiteral("Коэфф. излучения"), twips(6120, 0, 2775, 1695));
    const char* emisLabels[4] = {"Потолок (побелка)", "Пол (дерево)", "Стены (штукатурка)",
                                 "Окна (стекло)"};
    for (int i = 0; i < 4; ++i) {
        const int y = 240 + 360 * i;
        addLabel(emis, arrayName("Label11", i).constData(), QString::fromUtf8(emisLabels[i]),
                 twips(120, y, 1815, 255));
        emissivityBoxes_[i] =
            addBox(emis, QByteArray("Text1") + QByteArray::number(3 + i), twips(2040, y, 570, 285),
                   BoxLength, QString::fromUtf8(emisLabels[i]));
        emissivityBoxes_[i]->setEnabled(false);
    }
    addLabel(this, "Label12", QStringLiteral("Подвижность воздуха, м/с"), twips(6000, 1800, 0, 0));
    velocityBox_ =
        numberBox(this, "Text11", twips(8160, 1800, 570, 285),
                  QStringLiteral("Подвижность воздуха, м/с"), QStringLiteral("0...10м/с"));
    QGroupBox* losses = addFrame(this, "Frame2", QStringLiteral("Теплопотери помещения, Вт"),
                                 twips(6120, 2160, 2775, 735));
    addLabel(losses, "Label13", QStringLiteral("Инфильтрация"), twips(120, 240, 0, 0));
    infiltrationBox_ = numberBox(losses, "Text9", twips(1920, 240, 615, 285),
                                 QStringLiteral("Инфильтрация"), QStringLiteral("0...10000Вт"));

    // The enclosure grid.
    QGroupBox* grid = addFrame(this, "Frame3", QStringLiteral("Параметры ограждений"),
                               twips(120, 3000, 8775, 3735));
    // The outdoor temperature stands over the frame's top edge; above it, not cut by it.
    label8->raise();
    outdoorTempBox_->raise();
    centred(grid, "Label14", QStringLiteral("Число окон"), twips(3360, 360, 615, 450));
    centred(grid, "Label15", QStringLiteral("Ширина окна, м"), twips(4080, 360, 735, 450));
    centred(grid, "Label16", QStringLiteral("Расстояние от левого угла до окна, м"),
            twips(4800, 240, 1440, 570));
    centred(grid, "Label17", QStringLiteral("Расстояние между окнами, м"),
            twips(6240, 240, 1080, 570));
    centred(grid, "Label18", QStringLiteral("K, Вт/(м2*К)"), twips(7320, 360, 840, 450));
    centred(grid, "Label19", QStringLiteral("tн. оС"), twips(8100, 240, 570, 255), Blue);

    // The K and temperature columns stand 30 and 60 twips left of their places, so that the
    // wider boxes keep a margin inside the frame.
    const QStringList wallTypes = entries(kvr::komnar::WallTypes);
    for (int k = 0; k < 4; ++k) {
        const int y = 840 + 360 * k;
        const QString row = QStringLiteral("Тип стены %1").arg(k + 3);
        addLabel(grid, arrayName("Label20", k).constData(), row, twips(120, y + 30, 1080, 255));
        wallLists_[k] =
            addList(grid, arrayName("Combo3", k).constData(), twips(1200, y, 2055, 315), row);
        windowCountLists_[k] =
            addList(grid, arrayName("Combo4", k).constData(), twips(3360, y, 615, 315),
                    QStringLiteral("Число окон, стена %1").arg(k + 3));
        const QString wall = QStringLiteral(", стена %1").arg(k + 3);
        windowWidthBoxes_[k] =
            numberBox(grid, arrayName("Text8", k), twips(4200, y, 570, 285),
                      QStringLiteral("Ширина окна, м") + wall, QStringLiteral(">0 м"));
        windowOffsetBoxes_[k] = numberBox(
            grid, arrayName("Text6", k), twips(5280, y, 615, 285),
            QStringLiteral("Расстояние от левого угла до окна, м") + wall, QStringLiteral(">0 м"));
        windowSpacingBoxes_[k] =
            numberBox(grid, arrayName("Text7", k), twips(6480, y, 615, 285),
                      QStringLiteral("Расстояние между окнами, м") + wall, QStringLiteral(">0 м"));
        kBoxes_[k + 3] =
            numberBox(grid, arrayName("Text10", k + 3), twips(7410, y, 570, 285),
                      QStringLiteral("K") + wall, QStringLiteral("Коэфф. теплопередачи стены, >0"));
        behindBoxes_[k + 3] = numberBox(grid, arrayName("Text21", k + 3), twips(8100, y, 570, 285),
                                        QStringLiteral("tн") + wall, {}, Blue);
        for (QLineEdit* b : {windowWidthBoxes_[k], windowOffsetBoxes_[k], windowSpacingBoxes_[k]})
            b->setEnabled(false);
    }
    struct Row {
        int i, y, listWidth;
        const char* label;
        const char* tip;
    };
    for (const Row& r : {Row{1, 2400, 6015, "Тип потолка 1", "Температура за потолком"},
                         Row{2, 2760, 6015, "Тип пола 2", "Температура за полом"}}) {
        const QString row = QString::fromUtf8(r.label);
        addLabel(grid, arrayName("Label21", r.i).constData(), row, twips(120, r.y + 30, 1080, 255));
        QComboBox* list =
            addList(grid, r.i == 1 ? "Combo1" : "Combo2", twips(1200, r.y, r.listWidth, 315), row);
        (r.i == 1 ? ceilingList_ : floorList_) = list;
        kBoxes_[r.i] = numberBox(grid, arrayName("Text10", r.i), twips(7410, r.y, 570, 285),
                                 QStringLiteral("K, ") + row);
        behindBoxes_[r.i] = numberBox(grid, arrayName("Text21", r.i), twips(8100, r.y, 570, 285),
                                      QString::fromUtf8(r.tip), QString::fromUtf8(r.tip), Blue);
    }
    addLabel(grid, "Label22", QStringLiteral("Окно (w)"), twips(6600, 3270, 0, 0));
    kBoxes_[7] =
        numberBox(grid, arrayName("Text10", 7), twips(7410, 3240, 570, 285),
                  QStringLiteral("K, окно"), QStringLiteral("Коэфф. теплопередачи окна, >0"));
    behindBoxes_[7] = numberBox(grid, arrayName("Text21", 7), twips(8100, 3240, 570, 285),
                                QStringLiteral("tн, окно"), {}, Blue);
    behindBoxes_[7]->setEnabled(false);

    // The buttons.
    calculateButton_ = addButton(this, "Command1", QStringLiteral("Расчёт"),
                                 twips(120, 6840, 3735, 495), QColor(192, 192, 255));
    QFont big = calculateButton_->font();
    big.setPointSize(12);
    big.setBold(true);
    calculateButton_->setFont(big);
    calculateButton_->setDefault(true);
    resultsButton_ = addButton(this, "Command5", QStringLiteral("Результаты\nрасчёта"),
                               twips(3960, 6840, 1095, 495), QColor(192, 255, 255));
    resultsButton_->setAccessibleName(QStringLiteral("Результаты расчёта"));
    resultsButton_->setEnabled(false);
    setResultsButton(resultsButton_);
    closeButton_ =
        addButton(this, "Command4", QStringLiteral("Закрыть"), twips(8040, 6960, 855, 375));

    // The texts the boxes hold before anything writes them.
    for (int i = 1; i <= 7; ++i) kBoxes_[i]->setText(QStringLiteral("1"));
    behindBoxes_[7]->setText(QStringLiteral("1"));
    infiltrationBox_->setText(QStringLiteral("0"));

    connect(calculateButton_, &QPushButton::clicked, this, [this] { calculate(); });
    connect(closeButton_, &QPushButton::clicked, this, [this] { accept(); });
    connect(resultsButton_, &QPushButton::clicked, this,
            [] { kvr::Forms::showResults(KomnarModule); });
    connect(ceilingList_, &QComboBox::currentIndexChanged, this, [this] { ceilingRule(); });
    connect(floorList_, &QComboBox::currentIndexChanged, this, [this] { floorRule(); });
    for (int k = 0; k < 4; ++k) {
        connect(wallLists_[k], &QComboBox::currentIndexChanged, this,
                [this, k] { wallRule(k, WallRule::NewType); });
        connect(windowCountLists_[k], &QComboBox::currentIndexChanged, this,
                [this, k] { windowCountRule(k); });
    }
}

QLineEdit* frmKomnar::boxOf(KomnarBox box, int i) const {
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

void frmKomnar::attachRules() {
    for (const kvr::BoxAt<KomnarBox>& at : komnarShownBoxes()) {
        const KomnarBox box = at.box;
        const int index = at.index;
        const kvr::BoxField<KomnarModel>& f = komnarBox(box);
        BoxBinding b;
        b.rule = f.rule;
        b.field = [this, field = f.at, index] { return field(m_, index); };
        // The air temperatures re-apply the type rules, so that every temperature behind that
        // follows them is current; the windows' outdoor temperature follows the outdoor air's.
        b.changed = [this, box] {
            if (box == KomnarBox::OutdoorTemp) m_.TempBehind[7] = m_.OutdoorTemp;
            if (box == KomnarBox::OutdoorTemp || box == KomnarBox::IndoorTemp) reapplyTypeRules();
            InvalidateResults();
        };
        b.showInputs = [this] { ShowInputs(); };
        b.quiet = [this] { return quiet_; };
        bindBox(boxOf(box, index), std::move(b));
    }
}

void frmKomnar::refill(QComboBox* list, const QStringList& items) {
    const QSignalBlocker block(list);
    list->clear();
    list->addItems(items);
    list->setCurrentIndex(-1);
}

void frmKomnar::loadSequence() {
    const std::uint8_t surfaces = m_.SurfCount;
    m_ = KomnarModel{};
    m_.SurfCount = surfaces;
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
        windowCountLists_[k]->setCurrentIndex(0);
        wallLists_[k]->setCurrentIndex(0);
    }
    const float emis[4] = {kvr::komnar::CeilingEmissivity, kvr::komnar::FloorEmissivity,
                           kvr::komnar::WallEmissivity, kvr::komnar::WindowEmissivity};
    for (int i = 0; i < 4; ++i) setBoxText(emissivityBoxes_[i], numText(emis[i]));
    ceilingList_->setCurrentIndex(0);
    floorList_->setCurrentIndex(0);
}

void frmKomnar::ShowInputs() {
    for (const auto& [box, index] : komnarShownBoxes()) {
        setBoxText(boxOf(box, index), kvr::fieldText(komnarBox(box).at(m_, index)));
        // A wall's count after its window boxes.
        if (box == KomnarBox::WindowSpacing)
            windowCountLists_[std::size_t(index - 1)]->setCurrentIndex(m_.windowCount(index));
    }
}

void frmKomnar::InvalidateResults() {
    resultsButton_->setEnabled(false);
    if (!starting_) doc_.invalidate(KomnarModule);
}

void frmKomnar::setBehind(int i, float value) {
    if (!quiet_) m_.TempBehind[i] = value;
    setBoxText(behindBoxes_[i], numText(value));
}

void frmKomnar::enclosureRule(int i, kvr::komnar::Behind behind) {
    if (behind == kvr::komnar::Behind::Indoor) {
        setBehind(i, m_.IndoorTemp);
        if (!quiet_) m_.KValue[i] = 0;
        setBoxText(kBoxes_[i], QStringLiteral("0"));
    } else if (behind == kvr::komnar::Behind::Outdoor) {
        setBehind(i, m_.OutdoorTemp);
    }
    kBoxes_[i]->setVisible(behind != kvr::komnar::Behind::Indoor);
    behindBoxes_[i]->setEnabled(behind == kvr::komnar::Behind::Kept);
}

void frmKomnar::ceilingRule() {
    const int t = ceilingList_->currentIndex();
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
    behindBoxes_[i]->setEnabled(false);
    windowCountLists_[k]->setEnabled(false);
    kBoxes_[i]->setVisible(true);
    enclosureRule(i, behind);
    if (behind == kvr::komnar::Behind::Outdoor) windowCountLists_[k]->setEnabled(true);
    InvalidateResults();
}

void frmKomnar::windowCountRule(int k) {
    const int n = windowCountLists_[k]->currentIndex();
    if (n < 0) return;
    // The model first: disabling a focused box runs its leave rule, which shows the model.
    if (!quiet_) {
        m_.WindowCount[k + 1] = static_cast<std::int16_t>(n);
        if (n <= 0) {
            m_.WindowOffset[k + 1] = 0;
            m_.WindowSpacing[k + 1] = 0;
            m_.WindowWidth[k + 1] = 0;
            for (QLineEdit* b :
                 {windowOffsetBoxes_[k], windowSpacingBoxes_[k], windowWidthBoxes_[k]})
                setBoxText(b, QStringLiteral("0"));
        }
    }
    for (int j = 0; j < 3; ++j) windowMarks_[k][j]->setVisible(j < n);
    windowOffsetBoxes_[k]->setEnabled(n > 0);
    windowWidthBoxes_[k]->setEnabled(n > 0);
    windowSpacingBoxes_[k]->setEnabled(n >= 2);
    InvalidateResults();
}

void frmKomnar::reapplyTypeRules() {
    for (int k = 0; k < 4; ++k) wallRule(k, WallRule::SameType);
    ceilingRule();
    floorRule();
}

void frmKomnar::prepareCalculation() {
    ShowInputs();
}

void frmKomnar::showDocument() {
    // The start-up sequence first, then the document's model shown with the rules quiet.
    const KomnarModel shown = m_;
    loadSequence();
    m_ = shown;
    quiet_ = true;
    for (int k = 0; k < 4; ++k) wallLists_[k]->setCurrentIndex(m_.WallType[k]);
    ceilingList_->setCurrentIndex(m_.CeilingType);
    floorList_->setCurrentIndex(m_.FloorType);
    ShowInputs();
    // A count the list already showed ran no rule: set the marks and boxes for every wall.
    for (int k = 0; k < 4; ++k) windowCountRule(k);
    quiet_ = false;
}

void frmKomnar::showOpened() {
    showDocument();
    InvalidateResults();
}

}  // namespace kvr::komnar
