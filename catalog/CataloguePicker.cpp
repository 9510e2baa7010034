/*
 * Shows a modal dialog for choosing a material or a climate place and returns a copy of what the
 * form should write. The model keeps the indexes of the entries that pass the filter, and each
 * change of filter, current row or conductivity condition ends in one refresh that rebuilds the
 * labels, the notes and the state of the take button from the current entry. The pick is computed
 * from that same entry, so the preview and the result share one source. The model holds the
 * catalogue by reference, so the catalogue must outlive any use of the model.
 */
#include "catalog/CataloguePicker.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "base/Text.h"
#include "catalog/CatalogueWrite.h"
#include "format/FilePaths.h"
#include "format/FixedText.h"
#include "format/NumberText.h"
#include "ui/MsgBox.h"
#include "ui/NumericBox.h"

namespace kvr {

namespace {

// Headings for columns 0 to 11 of the monthly table. The same index selects the month in a place's
// temperature and pressure, so the order must stay January to December.
constexpr const char* kMonths[12] = {"ЯНВ", "ФЕВ", "МАР", "АПР", "МАЙ", "ИЮН",
                                     "ИЮЛ", "АВГ", "СЕН", "ОКТ", "НОЯ", "ДЕК"};
// The stored value is "A" or "B". Reading compares with "B" exactly, so a missing key or any other
// text selects A.
const char* const kConditionKey = "catalogue/conductivity";

// QSettings can be neither copied nor moved. Returning it by value works because C++17 builds the
// result directly in the caller, so keep this a single return of a temporary.
QSettings settings() {
    return QSettings(QStringLiteral("KVR"), QStringLiteral("kvr"));
}

// An absent value shows as a dash, which keeps it distinct from a stored zero. The narrowing to
// float matches writePickedValue, so the table formats a number just as the pick does.
QString valueText(const std::optional<double>& v) {
    return v ? generalText(float(*v)) : QStringLiteral("—");
}

// An empty file marks an entry that is built in. Otherwise the narrow column shows the file name
// without its folders, and the label under the table gives the fuller text.
QString fileColumnText(const QString& file) {
    return file.isEmpty() ? u("встроенный") : visibleText(QFileInfo(file).fileName());
}

// A name cut to the field; the blanks the cut leaves at its end are padding in the file.
QString cutName(const QString& name) {
    // Blanks are removed after the cut, because the cut itself can expose one. With a limit of 25,
    // a name whose 25th character is a space comes out 24 characters long. Blanks at the end of a
    // shorter name go as well.
    QString s = name.left(CatalogueNameLimit);
    while (s.endsWith(QLatin1Char(' '))) s.chop(1);
    return s;
}

// The text the project file will hold: cut to the field, with what its code page lacks as "?".
QString storedText(const QString& name) {
    // The round trip through the code page is what exposes the losses: a Greek "λ" has no place in
    // CP1251 and comes back as "?". showCurrent compares this result with the plain cut to decide
    // whether to warn.
    return decodeCp1251(encodeCp1251(cutName(name)));
}

// Rows as high as a line of the font, so that the list shows many.
void compactRows(QTableView* t) {
    // The fixed mode keeps every row at the default height. The constructor reads that height back
    // to work out how tall the tables must be, so it has to be set before those sums.
    t->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 6);
}

QTableWidgetItem* item(const QString& text, Qt::Alignment align = Qt::AlignLeft) {
    auto* i = new QTableWidgetItem(text);
    // Leaving out the editable flag makes the cell read-only by itself, whatever the table's edit
    // triggers are. The table that receives the item through setItem owns it.
    i->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    i->setTextAlignment(align | Qt::AlignVCenter);
    return i;
}

QString folderHint() {
    return u(
        "файлы справочников кафедры кладутся в папку ~/.local/share/kvr/catalogues/ "
        "или /usr/share/kvr/catalogues/");
}

// A column of the materials' table: its heading (symbol and unit) and the value it shows.
struct ValueColumn {
    const char* heading;
    std::optional<double> MaterialEntry::*value;
    MaterialValue shownFor;  // the form's value the column serves
};
// The model stores indexes into this array, and its order is the order on screen. One form value
// can bring two columns: a form that fills conductivity and thickness gets indexes 2, 3, 5 and 6,
// so both λ columns show whichever condition is chosen. The line break in a heading is also where
// the constructor splits it to measure the width.
constexpr ValueColumn kMaterialColumns[] = {
    {"ρ,\nкг/м³", &MaterialEntry::density, MaterialValue::Density},
    {"c,\nкДж/(кг·°С)", &MaterialEntry::heatCapacity, MaterialValue::HeatCapacity},
    {"λА,\nВт/(м·°С)", &MaterialEntry::conductivityA, MaterialValue::Conductivity},
    {"λБ,\nВт/(м·°С)", &MaterialEntry::conductivityB, MaterialValue::Conductivity},
    {"μ,\nмг/(м·ч·Па)", &MaterialEntry::permeability, MaterialValue::Permeability},
    {"δ листа,\nм", &MaterialEntry::thickness, MaterialValue::Thickness},
    {"Rп листа,\nм²·ч·Па/мг", &MaterialEntry::resistance, MaterialValue::Thickness},
};

}  // namespace

// The entries the filter lets through, as indexes into the catalogue: a keystroke rebuilds the
// index in one pass (narrowing the last one when the text was typed on), and the view asks
// only for the rows it shows.
class CatalogueEntriesModel : public QAbstractTableModel {
  public:
    CatalogueEntriesModel(const Catalogue& c, CatalogueKind kind, std::vector<int> columns,
                          QObject* parent)
        : QAbstractTableModel(parent), c_(c), kind_(kind), columns_(std::move(columns)) {
        // Fills the rows before a view is attached. filtered_ is still false here, so nothing can
        // be narrowed from the empty initial rows_.
        setFilter(QString());
    }

    // A valid parent means the view asks for the children of a cell. A flat table must answer 0
    // there, and columnCount does the same.
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(rows_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        // The two extra columns are the name at the start and the file at the end. Places have no
        // value columns, so their table has just these two and the file is column 1.
        return parent.isValid() ? 0 : int(columns_.size()) + 2;
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
        if (section == 0) return kind_ == CatalogueKind::Climates ? u("Пункт") : u("Название");
        if (section == columnCount() - 1) return u("Файл");
        // Section 0 is the name, so value column n sits at columns_[n - 1]. The two returns above
        // keep the first and last sections away from this lookup.
        return u(kMaterialColumns[columns_[std::size_t(section - 1)]].heading);
    }
    // Translates a visible row to a catalogue index through rows_, then picks the text by column.
    // The order of the returns matters: the name answers both display and tooltip, the other
    // columns have no tooltip, and the value lookup at the end is reached for materials alone,
    // since a place has no column between the name and the file.
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount()) return {};
        const int entry = rows_[std::size_t(index.row())];
        const int last = columnCount() - 1;
        if (role == Qt::TextAlignmentRole)
            return int(
                (index.column() == 0 || index.column() == last ? Qt::AlignLeft : Qt::AlignRight) |
                Qt::AlignVCenter);
        if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
        const bool places = kind_ == CatalogueKind::Climates;
        const QString& name =
            places ? c_.places[std::size_t(entry)].name : c_.materials[std::size_t(entry)].name;
        const QString& file =
            places ? c_.places[std::size_t(entry)].file : c_.materials[std::size_t(entry)].file;
        // A long name is cut in its column; the whole of it shows on pointing and below.
        if (index.column() == 0) return visibleText(name);
        if (role == Qt::ToolTipRole) return {};
        if (index.column() == last) return fileColumnText(file);
        const MaterialEntry& m = c_.materials[std::size_t(entry)];
        return valueText(m.*(kMaterialColumns[columns_[std::size_t(index.column() - 1)]].value));
    }

    // Collects the new rows in a local vector and swaps it in between the reset calls, so the view
    // never sees a half-built list. All three branches keep the rows in catalogue order. The keys
    // must run parallel to the entries, because a key's position is used directly as the index of
    // its material or place.
    void setFilter(const QString& text) {
        const SearchWords words(text);
        const std::vector<QString>& keys =
            kind_ == CatalogueKind::Climates ? c_.placeKeys : c_.materialKeys;
        std::vector<int> rows;
        if (words.empty()) {
            rows.resize(keys.size());
            for (std::size_t i = 0; i < keys.size(); ++i) rows[i] = int(i);
        } else if (filtered_ && last_.narrowedBy(words)) {
            for (int r : rows_)
                if (words.matches(keys[std::size_t(r)])) rows.push_back(r);
        } else {
            for (std::size_t i = 0; i < keys.size(); ++i)
                if (words.matches(keys[i])) rows.push_back(int(i));
        }
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
        last_ = words;
        filtered_ = true;
    }
    // Returns -1 for a row outside the list, including the -1 that an invalid QModelIndex reports.
    // Callers rely on this and pass the current row without checking it first.
    int entryAt(int row) const {
        return row >= 0 && row < rowCount() ? rows_[std::size_t(row)] : -1;
    }

  private:
    // A reference, not a share of ownership: whoever replaces the catalogue must keep the old one
    // alive until this model is deleted, as addProjectPlace does.
    const Catalogue& c_;
    CatalogueKind kind_;
    std::vector<int> columns_;  // indexes into kMaterialColumns
    // Ascending indexes into the catalogue's places or materials, one for each visible row.
    std::vector<int> rows_;
    SearchWords last_{QString()};
    bool filtered_ = false;
};

// Tells what the form asks for, which can be more than a pick writes: a form may fill a thickness
// while the chosen material is no sheet. For the pick itself use MaterialPick::writes.
bool MaterialFill::fills(MaterialValue v) const {
    return std::find(values.begin(), values.end(), v) != values.end();
}

bool MaterialPick::writes(MaterialValue v) const {
    return std::any_of(values.begin(), values.end(),
                       [&](const PickedValue& p) { return p.what == v; });
}

std::optional<double> MaterialPick::value(MaterialValue v) const {
    for (const PickedValue& p : values)
        if (p.what == v) return p.value;
    // No value has two meanings here: the pick leaves this box alone, or it writes the box as
    // empty. Call writes() first where the difference matters.
    return std::nullopt;
}

// The public constructors differ in the kind they pass on and leave the other fill empty. The
// shared constructor can therefore query either fill without harm.
CataloguePicker::CataloguePicker(std::shared_ptr<const Catalogue> catalogue, MaterialFill fill,
                                 QWidget* parent)
    : CataloguePicker(std::move(catalogue), CatalogueKind::Materials, std::move(fill), {}, parent) {
}

CataloguePicker::CataloguePicker(std::shared_ptr<const Catalogue> catalogue, PlaceFill fill,
                                 QWidget* parent)
    : CataloguePicker(std::move(catalogue), CatalogueKind::Climates, {}, std::move(fill), parent) {}

CataloguePicker::~CataloguePicker() = default;

CataloguePicker::CataloguePicker(std::shared_ptr<const Catalogue> catalogue, CatalogueKind kind,
                                 MaterialFill materials, PlaceFill places, QWidget* parent)
    : QDialog(parent),
      catalogue_(catalogue ? std::move(catalogue) : std::make_shared<const Catalogue>()),
      kind_(kind),
      materialFill_(std::move(materials)),
      placeFill_(std::move(places)) {
    const bool climates = kind_ == CatalogueKind::Climates;
    setObjectName(QStringLiteral("CataloguePicker"));
    setWindowTitle(climates ? u("Справочник климата") : u("Справочник материалов"));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* findLabel = new QLabel(u("&Найти:"), this);
    filter_ = new QLineEdit(this);
    filter_->setObjectName(QStringLiteral("filter"));
    filter_->setAccessibleName(u("Найти"));
    filter_->setPlaceholderText(climates ? u("начните вводить название пункта")
                                         : u("начните вводить название материала"));
    filter_->setClearButtonEnabled(true);
    findLabel->setBuddy(filter_);
    top->addWidget(findLabel);
    top->addWidget(filter_, 1);
    layout->addLayout(top);

    // Without a conductivity box the choice has no effect, so the buttons are not made and
    // condition_ stays null. condition() then reports A.
    if (!climates && materialFill_.fills(MaterialValue::Conductivity)) {
        auto* row = new QHBoxLayout;
        auto* label = new QLabel(u("Теплопроводность для условий эксплуатации:"), this);
        auto* a = new QRadioButton(u("&А"), this);
        auto* b = new QRadioButton(u("&Б"), this);
        a->setObjectName(QStringLiteral("conditionA"));
        b->setObjectName(QStringLiteral("conditionB"));
        a->setAccessibleName(u("Теплопроводность для условий А"));
        b->setAccessibleName(u("Теплопроводность для условий Б"));
        condition_ = new QButtonGroup(this);
        condition_->addButton(a, int(Condition::A));
        condition_->addButton(b, int(Condition::B));
        const bool remembered =
            settings().value(QLatin1String(kConditionKey)).toString() == QLatin1String("B");
        (remembered ? b : a)->setChecked(true);
        connect(condition_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
            // Switching an exclusive pair emits twice, once for the button going off and once for
            // the one going on. Reacting to the second alone saves the setting and refreshes the
            // labels once.
            if (!on) return;
            settings().setValue(QLatin1String(kConditionKey), id == int(Condition::B)
                                                                  ? QStringLiteral("B")
                                                                  : QStringLiteral("A"));
            showCurrent();
        });
        row->addWidget(label);
        row->addWidget(a);
        row->addWidget(b);
        row->addStretch(1);
        layout->addLayout(row);
    }

    // The columns of the values this form fills.
    std::vector<int> columns;
    if (!climates)
        for (std::size_t i = 0; i < std::size(kMaterialColumns); ++i)
            if (materialFill_.fills(kMaterialColumns[i].shownFor)) columns.push_back(int(i));
    // The model is built on the catalogue held by catalogue_, not on the constructor's argument,
    // which has been moved from by now.
    model_ = new CatalogueEntriesModel(*catalogue_, kind_, columns, this);
    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("entries"));
    table_->setAccessibleName(climates ? u("Пункты") : u("Материалы"));
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setWordWrap(false);
    table_->verticalHeader()->hide();
    // Tab then leaves the table for the next control instead of walking through its cells.
    table_->setTabKeyNavigation(false);
    QHeaderView* h = table_->horizontalHeader();
    h->setDefaultAlignment(Qt::AlignCenter);
    // Widths from the headings and the widest number, never from measuring every row.
    const QFontMetrics fm = fontMetrics();
    // Takes the widest line of the heading, but no less than the sample number. For
    // "c,\nкДж/(кг·°С)" the two parts are measured apart and the unit decides. The file column
    // goes through the same loop, so a long file name does not widen it, and the name column takes
    // the space that is left.
    for (int c = 1; c < model_->columnCount(); ++c) {
        int width = fm.horizontalAdvance(QStringLiteral("00000,000"));
        for (const QString& part : model_->headerData(c, Qt::Horizontal, Qt::DisplayRole)
                                       .toString()
                                       .split(QLatin1Char('\n')))
            width = std::max(width, fm.horizontalAdvance(part));
        h->setSectionResizeMode(c, QHeaderView::Fixed);
        h->resizeSection(c, width + 16);
    }
    h->setSectionResizeMode(0, QHeaderView::Stretch);
    compactRows(table_);
    const int em = fm.horizontalAdvance(QLatin1Char('M'));
    table_->setMinimumWidth(60 * em);
    // Room for twelve rows. The row height was set by compactRows above and must be known by this
    // point.
    table_->setMinimumHeight(12 * table_->verticalHeader()->defaultSectionSize());
    layout->addWidget(table_, 1);

    if (climates) {
        months_ = new QTableWidget(2, 12, this);
        months_->setObjectName(QStringLiteral("months"));
        months_->setAccessibleName(u("Среднемесячные значения"));
        months_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // The monthly table is for reading, so it stays out of the Tab order and a click on it
        // does not take the focus from the filter.
        months_->setFocusPolicy(Qt::NoFocus);
        months_->setSelectionMode(QAbstractItemView::NoSelection);
        QStringList monthHeadings;
        for (const char* m : kMonths) monthHeadings << u(m);
        months_->setHorizontalHeaderLabels(monthHeadings);
        months_->setVerticalHeaderLabels({u("t, °С"), u("e, гПа")});
        compactRows(months_);
        // Room for "-00,0" in every month.
        const int cell = fm.horizontalAdvance(QStringLiteral("-00,00")) + 8;
        months_->horizontalHeader()->setMinimumSectionSize(cell);
        months_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        months_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        months_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Heading, two rows and the frame at top and bottom. The scroll bars are switched off, so
        // a smaller height would hide part of the pressure row with no way to reach it.
        const int height = months_->horizontalHeader()->sizeHint().height() +
                           2 * months_->verticalHeader()->defaultSectionSize() +
                           2 * months_->frameWidth();
        months_->setFixedHeight(height);
        months_->setMinimumWidth(12 * cell + months_->verticalHeader()->sizeHint().width() +
                                 2 * months_->frameWidth());
        // Creates all 24 cells in advance. showCurrent calls setText on the result of item()
        // without a null check, so no cell may be left out.
        for (int r = 0; r < 2; ++r)
            for (int m = 0; m < 12; ++m) months_->setItem(r, m, item(QString(), Qt::AlignRight));
        layout->addWidget(months_);
    }

    // Each call also puts its label into the layout, so the order of the calls below is the order
    // on screen.
    const auto addLabel = [&](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setWordWrap(true);
        // The texts come from catalogue files. Plain format shows a "<" in a name as a character
        // instead of letting Qt take it for markup.
        l->setTextFormat(Qt::PlainText);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(l);
        return l;
    };
    name_ = addLabel("name");
    QFont bold = name_->font();
    bold.setBold(true);
    name_->setFont(bold);
    source_ = addLabel("source");
    file_ = addLabel("file");
    written_ = addLabel("written");
    note_ = addLabel("note");
    QPalette warn = note_->palette();
    warn.setColor(QPalette::WindowText, QColor(160, 0, 0));
    note_->setPalette(warn);

    auto* buttons = new QDialogButtonBox(this);
    // An empty function tests as false. addProjectPlace calls projectPlace without testing it
    // again, which holds because this button is its one caller.
    if (climates && placeFill_.projectPlace) {
        addPlace_ = buttons->addButton(u(AddProjectPlaceText), QDialogButtonBox::ActionRole);
        addPlace_->setObjectName(QStringLiteral("addProjectPlace"));
        addPlace_->setAutoDefault(false);
        addPlace_->setToolTip(u("Записать район строительства проекта и его климат в свой "
                                "справочник: ") +
                              visibleText(userPlacesFile()));
        connect(addPlace_, &QPushButton::clicked, this, &CataloguePicker::addProjectPlace);
    }
    take_ = buttons->addButton(u("Выбрать"), QDialogButtonBox::AcceptRole);
    take_->setObjectName(QStringLiteral("take"));
    QPushButton* cancel = buttons->addButton(u("Отмена"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setAutoDefault(false);
    // Makes Enter in the filter press this button. The other buttons give up autoDefault so that
    // they do not become the default when they get the focus.
    take_->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // Guards against closing with nothing chosen. The double-click handler makes the same
        // test, since it does not go through the button and its enabled state.
        if (currentEntry() >= 0) accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    connect(filter_, &QLineEdit::textChanged, this, &CataloguePicker::filter);
    connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { showCurrent(); });
    connect(table_, &QTableView::doubleClicked, this, [this] {
        if (currentEntry() >= 0) accept();
    });
    filter_->installEventFilter(this);

    // Makes the first entry current and fills the labels. It must come after all widgets are made,
    // because showCurrent uses the button, the labels and the monthly table without checking most
    // of them.
    filter(QString());
    filter_->setFocus();
}

bool CataloguePicker::eventFilter(QObject* watched, QEvent* event) {
    // The arrows move through the list while the filter keeps the focus, so that a student
    // types, steps to the entry and presses Enter without leaving the keyboard's home row.
    if (watched == filter_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
            key == Qt::Key_PageDown) {
            // The table handles the key at once and moves its current row, which reaches
            // showCurrent through currentRowChanged. Returning true keeps the line edit from
            // handling the same key again.
            QApplication::sendEvent(table_, event);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CataloguePicker::filter(const QString& text) {
    // The entry shown stays current while the filter keeps it.
    const int before = model_->entryAt(table_->currentIndex().row());
    model_->setFilter(text);
    int row = -1;
    if (before >= 0)
        for (int r = 0; r < model_->rowCount() && row < 0; ++r)
            if (model_->entryAt(r) == before) row = r;
    if (row < 0 && model_->rowCount() > 0) row = 0;
    if (row >= 0) {
        table_->setCurrentIndex(model_->index(row, 0));
        table_->scrollTo(model_->index(row, 0));
    } else {
        table_->clearSelection();
    }
    // Needed for an empty list above all: no row becomes current there, so no signal would clear
    // the labels and disable the take button.
    showCurrent();
}

int CataloguePicker::shownEntries() const {
    return model_->rowCount();
}

// Gives an index into the catalogue, not a row, or -1 when nothing is current. Such an index is
// good for the present catalogue_ and must not be carried over a reload.
int CataloguePicker::currentEntry() const {
    const QModelIndex i = table_->currentIndex();
    return i.isValid() ? model_->entryAt(i.row()) : -1;
}

// The pointer leads into catalogue_, so it lasts no longer than the picker's hold on that
// catalogue. It is null in a climate picker as well as when nothing is current.
const MaterialEntry* CataloguePicker::currentMaterial() const {
    const int r = currentEntry();
    return kind_ == CatalogueKind::Materials && r >= 0 ? &catalogue_->materials[std::size_t(r)]
                                                       : nullptr;
}

const PlaceEntry* CataloguePicker::currentPlace() const {
    const int r = currentEntry();
    return kind_ == CatalogueKind::Climates && r >= 0 ? &catalogue_->places[std::size_t(r)]
                                                      : nullptr;
}

Condition CataloguePicker::condition() const {
    return condition_ && condition_->checkedId() == int(Condition::B) ? Condition::B : Condition::A;
}

// Walks the form's list, so the values come out in the form's order. A value the material lacks is
// still added, as none, so that its box gets emptied. A thickness for an ordinary material is left
// out altogether: with B chosen, a form asking for conductivity and thickness gets one item, λБ,
// and keeps its own thickness.
MaterialPick CataloguePicker::materialPick() const {
    MaterialPick p;
    const MaterialEntry* m = currentMaterial();
    if (!m) return p;
    p.name = cutName(m->layerName());
    p.sheet = m->sheet();
    for (MaterialValue v : materialFill_.values) {
        switch (v) {
            case MaterialValue::Conductivity:
                p.values.push_back(
                    {v, condition() == Condition::B ? m->conductivityB : m->conductivityA});
                break;
            case MaterialValue::Permeability:
                p.values.push_back({v, m->layerPermeability()});
                break;
            case MaterialValue::HeatCapacity:
                p.values.push_back({v, m->heatCapacity});
                break;
            case MaterialValue::Density:
                p.values.push_back({v, m->density});
                break;
            case MaterialValue::Thickness:
                // A layer's thickness is the student's, but a sheet is as thick as it is made.
                if (m->sheet()) p.values.push_back({v, m->thickness});
                break;
        }
    }
    return p;
}

PlacePick CataloguePicker::placePick() const {
    PlacePick p;
    const PlaceEntry* e = currentPlace();
    if (!e) return p;
    // The cut applies to the name for the form's field. The copied entry keeps its full name.
    p.name = cutName(e->name);
    p.place = *e;
    return p;
}

// Rebuilds everything below the table from the current entry and keeps no state between calls, so
// it may be called at any time once the widgets exist. It must agree with materialPick about what
// gets written, which is why it calls that method to find the missing values.
void CataloguePicker::showCurrent() {
    const bool climates = kind_ == CatalogueKind::Climates;
    const Catalogue& c = *catalogue_;
    const int r = currentEntry();
    take_->setEnabled(r >= 0);
    // Remarks about the catalogue are appended first and those about the entry are prepended
    // later, so the last one prepended ends on top. From the top the order is: missing values,
    // sheet material, characters lost, name too long, then the catalogue's own problems.
    QStringList notes;
    if (climates && c.places.empty()) {
        notes << u("В справочнике нет ни одного пункта: пункты берутся из файла кафедры (") +
                     folderHint() + u(") или добавляются командой kvr catalogue add-place.");
    }
    for (const FileWithProblems& f : c.withProblems)
        notes << QStringLiteral(
                     "В файле %1 есть ошибки (%2), строки или значения с ними не "
                     "прочитаны; их перечислит kvr catalogue check.")
                     .arg(visibleText(f.path))
                     .arg(f.problems);
    if (r < 0) {
        name_->setText(QString());
        source_->setText(u("Источник: —"));
        file_->setText(u("Файл: —"));
        // Separates a filter that matches nothing from a catalogue that has nothing to match; the
        // second leaves this line blank.
        const bool any = climates ? !c.places.empty() : !c.materials.empty();
        written_->setText(any ? u("Ничего не найдено.") : QString());
        if (months_)
            for (int row = 0; row < 2; ++row)
                for (int m = 0; m < 12; ++m) months_->item(row, m)->setText(QString());
        note_->setText(notes.join(QLatin1Char('\n')));
        return;
    }
    const std::size_t i = std::size_t(r);
    const QString fullName = climates ? c.places[i].name : c.materials[i].name;
    // For a material the name written to the layer can differ from the catalogue's name. The full
    // name goes to the heading and the search for replaced entries, this one to the preview and
    // the length check.
    const QString name = climates ? c.places[i].name : c.materials[i].layerName();
    const QString source = climates ? c.places[i].source : c.materials[i].source;
    const QString file = climates ? c.places[i].file : c.materials[i].file;
    name_->setText(visibleText(fullName));
    source_->setText(u("Источник: ") + (source.isEmpty() ? u("не указан") : visibleText(source)));
    QString fileText = u("Файл: ") + entryFileText(file);
    if (const QString replaced = c.replacedText(
            climates ? CatalogueKind::Climates : CatalogueKind::Materials, fullName, file);
        !replaced.isEmpty())
        fileText += u(" (") + replaced + u(")");
    file_->setText(fileText);
    const QString stored = storedText(name);
    // A form that writes the place somewhere else supplies its own sentence, which replaces the
    // standard one.
    if (climates && !placeFill_.written.isEmpty())
        written_->setText(placeFill_.written);
    else
        written_->setText(
            (climates ? u("В «Район строительства» запишется: «") : u("В имя слоя запишется: «")) +
            visibleText(stored) + u("»"));
    // With a limit of 25, a name of 25 characters passes and one of 26 gets the note. A single arg
    // call fills both %1 marks, because arg replaces every occurrence of the lowest one.
    if (name.size() > CatalogueNameLimit)
        notes.prepend(QStringLiteral("Название длиннее %1 знаков: записаны будут только первые %1.")
                          .arg(CatalogueNameLimit));
    // Compared with the cut name rather than the whole one, so that shortening alone does not
    // raise this note.
    if (stored != cutName(name))
        notes.prepend(u("Знаки, которых нет в кодировке файла проекта, запишутся как «?»."));

    QStringList missing;
    if (climates) {
        const PlaceEntry& p = c.places[i];
        for (int m = 0; m < 12; ++m) {
            months_->item(0, m)->setText(valueText(p.temperature[std::size_t(m)]));
            months_->item(1, m)->setText(valueText(p.pressure[std::size_t(m)]));
        }
        // The cold-period figures, where the file gives them, for the forms that take them.
        if (p.heatingDays || p.heatingTemperature || p.heatingDays10 || p.heatingTemperature10 ||
            p.coldestFiveDays)
            source_->setText(source_->text() +
                             QStringLiteral("\nОтопительный период (≤ 8 °С): %1 сут, %2 °С; "
                                            "(≤ 10 °С): %3 сут, %4 °С; пятидневка tн5: %5 °С")
                                 .arg(valueText(p.heatingDays), valueText(p.heatingTemperature),
                                      valueText(p.heatingDays10), valueText(p.heatingTemperature10),
                                      valueText(p.coldestFiveDays)));
    } else {
        const MaterialPick pick = materialPick();
        // Looks at what the pick would write, so a conductivity missing for the condition not
        // chosen goes unmentioned, and so does the thickness of an ordinary material.
        for (const PickedValue& v : pick.values) {
            if (v.value) continue;
            switch (v.what) {
                case MaterialValue::Conductivity:
                    missing << (condition() == Condition::B ? u("λБ") : u("λА"));
                    break;
                case MaterialValue::Permeability:
                    missing << u("μ");
                    break;
                case MaterialValue::HeatCapacity:
                    missing << u("c");
                    break;
                case MaterialValue::Density:
                    missing << u("ρ");
                    break;
                case MaterialValue::Thickness:
                    missing << u("δ");
                    break;
            }
        }
        if (pick.sheet && materialFill_.fills(MaterialValue::Permeability))
            notes.prepend(
                u("Листовой материал: запишутся его толщина и μ = δ / Rп, так что "
                  "сопротивление слоя паропроницанию равно Rп листа."));
    }
    if (!missing.isEmpty())
        notes.prepend(u("Нет значений ") + missing.join(QStringLiteral(", ")) +
                      u(": их поля останутся пустыми, впишите значения сами."));
    note_->setText(notes.join(QLatin1Char('\n')));
}

// Writes the project's place to the user's file, then reloads the catalogue and moves the table to
// a new model. When there is no place or the file is not changed, it returns before touching the
// catalogue, so the list and the choice stay as they were.
void CataloguePicker::addProjectPlace() {
    const std::optional<PlaceEntry> place = placeFill_.projectPlace();
    if (!place) {
        message(u("В проекте нет района строительства с климатом."), MsgIcon::Warning);
        return;
    }
    const QString path = userPlacesFile();
    QString error;
    const AddPlaceResult result = addPlaceToFile(path, *place, &error);
    if (result != AddPlaceResult::Added) {
        message(QStringLiteral("Пункт не добавлен в «%1»: %2").arg(visibleText(path), error),
                MsgIcon::Warning);
        return;
    }
    message(QStringLiteral("Пункт «%1» добавлен в «%2».")
                .arg(visibleText(place->name), visibleText(path)),
            MsgIcon::Information);
    // The picker shows the catalogue with the new place, chosen; the old one lives on until
    // its model is gone.
    const std::shared_ptr<const Catalogue> previous = catalogue_;
    catalogue_ = loadCatalogue();
    const QString key = entryKey(place->name);
    auto* model = new CatalogueEntriesModel(*catalogue_, kind_, {}, this);
    // The view must get the new model before the old one is deleted. setModel also creates a new
    // selection model, so the connection made in the constructor no longer serves and is made
    // again below.
    table_->setModel(model);
    delete model_;
    model_ = model;
    connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { showCurrent(); });
    // Clearing the box would emit textChanged and run filter(), which would select the first row
    // and refresh the labels before the new place is found.
    filter_->blockSignals(true);
    filter_->clear();
    filter_->blockSignals(false);
    model_->setFilter(QString());
    for (int r = 0; r < model_->rowCount(); ++r) {
        const int e = model_->entryAt(r);
        const PlaceEntry& p = catalogue_->places[std::size_t(e)];
        // The name alone is not enough, since another file may hold a place with the same key. If
        // no entry matches, nothing becomes current and showCurrent presents the empty state.
        if (entryKey(p.name) == key && p.file == path) {
            table_->setCurrentIndex(model_->index(r, 0));
            table_->scrollTo(model_->index(r, 0));
            break;
        }
    }
    showCurrent();
}

namespace {

// A file skipped is named once while the skipped files stay the same, not at every pick.
void nameSkippedFiles(const Catalogue& c) {
    // Shared by both pickers for the life of the program. An empty message is remembered too, so a
    // problem that goes away and later returns is named again.
    static QString lastShown;
    const QString text = c.skippedMessage();
    if (text == lastShown) return;
    lastShown = text;
    if (!text.isEmpty()) message(text, MsgIcon::Warning);
}

}  // namespace

std::optional<MaterialPick> pickMaterial(const MaterialFill& fill, QWidget* parent) {
    std::shared_ptr<const Catalogue> c = loadCatalogue();
    // Has to come before the next line, which moves the pointer into the picker.
    nameSkippedFiles(*c);
    CataloguePicker picker(std::move(c), fill, parent);
    if (picker.exec() != QDialog::Accepted || !picker.currentMaterial()) return std::nullopt;
    // The pick is returned by value, so it stays usable after the picker and its hold on the
    // catalogue are gone.
    return picker.materialPick();
}

// Follows the same steps as pickMaterial. The returned place is a full copy of the entry, so the
// form needs no access to the catalogue.
std::optional<PlacePick> pickPlace(const PlaceFill& fill, QWidget* parent) {
    std::shared_ptr<const Catalogue> c = loadCatalogue();
    nameSkippedFiles(*c);
    CataloguePicker picker(std::move(c), fill, parent);
    if (picker.exec() != QDialog::Accepted || !picker.currentPlace()) return std::nullopt;
    return picker.placePick();
}

void writePickedValue(QLineEdit* box, const std::optional<double>& value) {
    // An absent value is passed on as empty text, not as "0" or the dash the table shows.
    setBoxText(box, value ? generalText(float(*value)) : QString());
}

}  // namespace kvr
