/*
 * Shows a catalogue in a modal dialog and hands back the entry the user picks for a layer or for
 * the climate. The table has one row per entry in the catalogue's order, so a row number is also
 * the index of the entry; filtering hides rows and does not remove or move them. Typing, moving
 * through the list or switching the conductivity condition refreshes the details below the table.
 * The entry functions load the catalogue, name skipped files, run the dialog and return a pick; a
 * value missing from it leaves its box alone.
 */
#include "catalog/CataloguePicker.h"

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
#include <QTableWidget>
#include <QVBoxLayout>

#include "format/FilePaths.h"
#include "format/FixedText.h"
#include "format/NumberText.h"
#include "ui/MsgBox.h"
#include "ui/NumericBox.h"

namespace kvr {

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

constexpr const char* kMonths[12] = {"ЯНВ", "ФЕВ", "МАР", "АПР", "МАЙ", "ИЮН",
                                     "ИЮЛ", "АВГ", "СЕН", "ОКТ", "НОЯ", "ДЕК"};
// Holds "A" or "B", the condition chosen last, from one run of the dialog to the next.
const char* const kConditionKey = "catalogue/conductivity";

// QSettings cannot be copied; returning a temporary works because it is built straight in the
// caller's place.
QSettings settings() {
    return QSettings(QStringLiteral("KVR"), QStringLiteral("kvr"));
}

// The columns of the materials' table: the value, its symbol and unit.
// Each form sees the values it fills.
struct ValueColumn {
    const char* heading;
    // A pointer to the member, so that one loop can fill the value columns with m.*(v.value).
    std::optional<double> MaterialEntry::*value;
    bool rosna, volna;
};
// The order here is the order in the table: entry i stands in table column i + 1, after the name.
// The columns are filled for both forms and the constructor hides those a form does not use: ρ and
// c for RosnaLayer, μ for VolnaLayer.
constexpr ValueColumn kMaterialColumns[] = {
    {"ρ,\nкг/м³", &MaterialEntry::density, false, true},
    {"c,\nкДж/(кг·°С)", &MaterialEntry::heatCapacity, false, true},
    {"λА,\nВт/(м·°С)", &MaterialEntry::conductivityA, true, true},
    {"λБ,\nВт/(м·°С)", &MaterialEntry::conductivityB, true, true},
    {"μ,\nмг/(м·ч·Па)", &MaterialEntry::permeability, true, false},
};

// Narrows to float just as writePickedValue does, so the list shows the same text that goes into
// the box. A missing value is a dash, which keeps it apart from a zero.
QString valueText(const std::optional<double>& v) {
    return v ? generalText(float(*v)) : QStringLiteral("—");
}

// Just the file's name, to keep the column narrow; the label below the table tells more through
// entryFileText.
QString fileColumnText(const QString& file) {
    return file.isEmpty() ? u("образец") : printablePath(QFileInfo(file).fileName());
}

// A name cut to the field; the blanks the cut leaves at its end are padding in the file.
QString cutName(const QString& name) {
    // If the 25th character is a blank, 24 are left. Blanks inside the name stay.
    QString s = name.left(CatalogueNameLimit);
    while (s.endsWith(QLatin1Char(' '))) s.chop(1);
    return s;
}

// The text the project file will hold: cut to the field, with what its code page lacks as "?".
QString storedText(const QString& name) {
    // Encoding and decoding again shows beforehand what will be lost; showCurrent compares the
    // result with cutName to decide on its warning.
    return decodeCp1251(encodeCp1251(cutName(name)));
}

// Rows as high as a line of the font, so that the list shows many.
void compactRows(QTableWidget* t) {
    // The fixed mode makes rows take the default height set next instead of fitting their
    // contents.
    t->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 6);
}

// Leaves out the editable flag, so a cell can be selected but not changed. The table owns the item
// once it is set.
QTableWidgetItem* item(const QString& text, Qt::Alignment align = Qt::AlignLeft) {
    auto* i = new QTableWidgetItem(text);
    i->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    i->setTextAlignment(align | Qt::AlignVCenter);
    return i;
}

QString folderHint() {
    return u(
        "файлы справочников кафедры кладутся в папку ~/.local/share/kvr/catalogues/ "
        "или /usr/share/kvr/catalogues/");
}

}  // namespace

// Builds the dialog from top to bottom, with the filter connected last. showCurrent touches the
// table, the labels and the button, so nothing may call it before they exist; the call of filter()
// at the end makes the first selection and fills the details.
CataloguePicker::CataloguePicker(Catalogue catalogue, PickerUse use, QWidget* parent)
    : QDialog(parent), catalogue_(std::move(catalogue)), use_(use) {
    const bool places = use_ == PickerUse::Climate;
    setObjectName(QStringLiteral("CataloguePicker"));
    setWindowTitle(places ? u("Справочник климата") : u("Справочник материалов"));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* findLabel = new QLabel(u("&Найти:"), this);
    filter_ = new QLineEdit(this);
    filter_->setObjectName(QStringLiteral("filter"));
    filter_->setAccessibleName(u("Найти"));
    filter_->setPlaceholderText(places ? u("начните вводить название пункта")
                                       : u("начните вводить название материала"));
    filter_->setClearButtonEnabled(true);
    findLabel->setBuddy(filter_);
    top->addWidget(findLabel);
    top->addWidget(filter_, 1);
    layout->addLayout(top);

    if (!places) {
        auto* row = new QHBoxLayout;
        auto* label = new QLabel(u("Теплопроводность для условий эксплуатации:"), this);
        auto* a = new QRadioButton(u("&А"), this);
        auto* b = new QRadioButton(u("&Б"), this);
        a->setObjectName(QStringLiteral("conditionA"));
        b->setObjectName(QStringLiteral("conditionB"));
        a->setAccessibleName(u("Теплопроводность для условий А"));
        b->setAccessibleName(u("Теплопроводность для условий Б"));
        condition_ = new QButtonGroup(this);
        // The ids are the values of Condition, so checkedId() can be compared with them directly.
        condition_->addButton(a, int(Condition::A));
        condition_->addButton(b, int(Condition::B));
        // Anything but a stored "B", nothing stored included, means condition А. The button is
        // checked before the signal is connected: the handler calls showCurrent, and the table and
        // labels are not made yet.
        const bool remembered =
            settings().value(QLatin1String(kConditionKey)).toString() == QLatin1String("B");
        (remembered ? b : a)->setChecked(true);
        connect(condition_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
            // A switch sends the signal twice, for the button going off and for the one coming on;
            // the second is enough.
            if (!on) return;
            // Stored at once, so the choice is remembered even if the dialog is then cancelled.
            settings().setValue(QLatin1String(kConditionKey), id == int(Condition::B)
                                                                  ? QStringLiteral("B")
                                                                  : QStringLiteral("A"));
            // The condition decides which conductivity would be taken, and so which value the note
            // may list as missing.
            showCurrent();
        });
        row->addWidget(label);
        row->addWidget(a);
        row->addWidget(b);
        row->addStretch(1);
        layout->addLayout(row);
    }

    table_ = new QTableWidget(this);
    table_->setObjectName(QStringLiteral("entries"));
    table_->setAccessibleName(places ? u("Пункты") : u("Материалы"));
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setWordWrap(false);
    table_->verticalHeader()->hide();
    // Tab then leaves the table for the next control instead of stepping from cell to cell.
    table_->setTabKeyNavigation(false);
    QStringList headings{places ? u("Пункт") : u("Название")};
    if (!places)
        for (const ValueColumn& c : kMaterialColumns) headings << u(c.heading);
    headings << u("Файл");
    table_->setColumnCount(int(headings.size()));
    table_->setHorizontalHeaderLabels(headings);
    // Row r shows entry r, and the other methods index the catalogue by row. Sorting the table
    // would break that.
    const int rows = int(places ? catalogue_.places.size() : catalogue_.materials.size());
    table_->setRowCount(rows);
    for (int r = 0; r < rows; ++r) {
        int c = 0;
        if (places) {
            const PlaceEntry& p = catalogue_.places[std::size_t(r)];
            table_->setItem(r, c++, item(p.name));
            table_->item(r, 0)->setToolTip(p.name);
            table_->setItem(r, c++, item(fileColumnText(p.file)));
            continue;
        }
        const MaterialEntry& m = catalogue_.materials[std::size_t(r)];
        table_->setItem(r, c++, item(m.name));
        // A long name is cut in its column; the whole of it shows on pointing and below.
        table_->item(r, 0)->setToolTip(m.name);
        // The counter `c` runs on from the name: the values take columns 1 to 5 and the file
        // column 6.
        for (const ValueColumn& v : kMaterialColumns)
            table_->setItem(r, c++, item(valueText(m.*(v.value)), Qt::AlignRight));
        table_->setItem(r, c++, item(fileColumnText(m.file)));
    }
    if (!places)
        for (std::size_t i = 0; i < std::size(kMaterialColumns); ++i)
            table_->setColumnHidden(int(i) + 1, use_ == PickerUse::RosnaLayer
                                                    ? !kMaterialColumns[i].rosna
                                                    : !kMaterialColumns[i].volna);
    QHeaderView* h = table_->horizontalHeader();
    h->setDefaultAlignment(Qt::AlignCenter);
    h->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Must follow the call for all sections, which would set the name column back to its contents.
    // The name takes the width the others leave.
    h->setSectionResizeMode(0, QHeaderView::Stretch);
    compactRows(table_);
    const int em = fontMetrics().horizontalAdvance(QLatin1Char('M'));
    table_->setMinimumWidth(60 * em);
    // Uses the row height that compactRows has just set, so it has to come after it.
    table_->setMinimumHeight(12 * table_->verticalHeader()->defaultSectionSize());
    layout->addWidget(table_, 1);

    if (places) {
        months_ = new QTableWidget(2, 12, this);
        months_->setObjectName(QStringLiteral("months"));
        months_->setAccessibleName(u("Среднемесячные значения"));
        months_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // The months are there to be read; without focus they do not catch Tab or the arrows.
        months_->setFocusPolicy(Qt::NoFocus);
        months_->setSelectionMode(QAbstractItemView::NoSelection);
        QStringList monthHeadings;
        for (const char* m : kMonths) monthHeadings << u(m);
        months_->setHorizontalHeaderLabels(monthHeadings);
        months_->setVerticalHeaderLabels({u("t, °С"), u("e, гПа")});
        compactRows(months_);
        // Room for "-00,0" in every month.
        const int cell = fontMetrics().horizontalAdvance(QStringLiteral("-00,00")) + 8;
        months_->horizontalHeader()->setMinimumSectionSize(cell);
        months_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        months_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        months_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The header, two rows and the frame on both sides. The scroll bars are off, so a smaller
        // height would hide part of the second row with no way to reach it.
        const int height = months_->horizontalHeader()->sizeHint().height() +
                           2 * months_->verticalHeader()->defaultSectionSize() +
                           2 * months_->frameWidth();
        months_->setFixedHeight(height);
        months_->setMinimumWidth(12 * cell + months_->verticalHeader()->sizeHint().width() +
                                 2 * months_->frameWidth());
        // Empty items are put in now because showCurrent calls setText on them without checking
        // that they exist.
        for (int r = 0; r < 2; ++r)
            for (int m = 0; m < 12; ++m) months_->setItem(r, m, item(QString(), Qt::AlignRight));
        layout->addWidget(months_);
    }

    const auto addLabel = [&](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setWordWrap(true);
        // Names and sources come from files; as plain text, a "<" in them is shown and not taken
        // for markup.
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
    take_ = buttons->addButton(u("Выбрать"), QDialogButtonBox::AcceptRole);
    take_->setObjectName(QStringLiteral("take"));
    QPushButton* cancel = buttons->addButton(u("Отмена"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancel"));
    // With this off, Enter in the filter goes to the default button and not to this one.
    cancel->setAutoDefault(false);
    take_->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // With nothing found there is no entry to return, so the dialog stays open.
        if (currentEntry() >= 0) accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    connect(filter_, &QLineEdit::textChanged, this, &CataloguePicker::filter);
    // Also runs when filter() moves the current row, not just on the user's own steps.
    connect(table_, &QTableWidget::currentCellChanged, this, [this] { showCurrent(); });
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this] {
        if (currentEntry() >= 0) accept();
    });
    filter_->installEventFilter(this);

    // An empty filter shows all rows and makes the first one current. It ends in showCurrent even
    // for an empty catalogue, which then disables the button and shows the hint.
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
            // The table handles the key as if it had the focus. Returning true keeps the line edit
            // from handling it as well.
            QApplication::sendEvent(table_, event);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Hides the rows that do not match and keeps a current row in sight. The key has no blanks, so
// "пено бетон" finds "Пенобетон". A material is also found by its short name, though the table has
// no column for it.
void CataloguePicker::filter(const QString& text) {
    const QString key = searchKey(text);
    int first = -1;
    for (int r = 0; r < table_->rowCount(); ++r) {
        // A filter of blanks alone gives an empty key and matches everything, like an empty one.
        bool match = key.isEmpty();
        if (!match && use_ == PickerUse::Climate) {
            match = searchKey(catalogue_.places[std::size_t(r)].name).contains(key);
        } else if (!match) {
            const MaterialEntry& m = catalogue_.materials[std::size_t(r)];
            match = searchKey(m.name).contains(key) || searchKey(m.shortName).contains(key);
        }
        table_->setRowHidden(r, !match);
        if (match && first < 0) first = r;
    }
    const int current = table_->currentRow();
    // With no match there must be no current row, or a hidden entry would stay current.
    if (first < 0) {
        table_->clearSelection();
        // The current row is left alone while it still matches; otherwise the first match takes
        // its place, so Enter works without a step in the list.
        table_->setCurrentCell(-1, -1);
    } else if (current < 0 || table_->isRowHidden(current)) {
        table_->setCurrentCell(first, 0);
    }
    // Called directly, since the table sends its signal only when the current cell changes.
    showCurrent();
}

// The index of the chosen entry, or -1. A hidden row counts as none: while filter() is still
// hiding rows, the old current row may already be out of sight.
int CataloguePicker::currentEntry() const {
    const int r = table_->currentRow();
    return r >= 0 && !table_->isRowHidden(r) ? r : -1;
}

// Null when nothing is chosen or when the dialog shows climates. The pointer leads into catalogue_
// and is good as long as the dialog lives.
const MaterialEntry* CataloguePicker::currentMaterial() const {
    const int r = currentEntry();
    return use_ != PickerUse::Climate && r >= 0 ? &catalogue_.materials[std::size_t(r)] : nullptr;
}

const PlaceEntry* CataloguePicker::currentPlace() const {
    const int r = currentEntry();
    return use_ == PickerUse::Climate && r >= 0 ? &catalogue_.places[std::size_t(r)] : nullptr;
}

// The climate dialog has no such buttons; condition_ is then null and the answer is A.
Condition CataloguePicker::condition() const {
    return condition_ && condition_->checkedId() == int(Condition::B) ? Condition::B : Condition::A;
}

// Copies just the values the calling form fills; the others stay as MaterialPick makes them. With
// nothing chosen the pick is returned untouched.
MaterialPick CataloguePicker::materialPick() const {
    MaterialPick p;
    const MaterialEntry* m = currentMaterial();
    if (!m) return p;
    p.name = cutName(m->layerName());
    // A missing value for the chosen condition is not replaced by the other condition's: it stays
    // unset, and showCurrent lists it as missing.
    p.conductivity = condition() == Condition::B ? m->conductivityB : m->conductivityA;
    if (use_ == PickerUse::RosnaLayer) {
        p.permeability = m->permeability;
    } else {
        p.heatCapacity = m->heatCapacity;
        p.density = m->density;
    }
    return p;
}

// The months are copied as they stand, unset ones included.
PlacePick CataloguePicker::placePick() const {
    PlacePick p;
    const PlaceEntry* e = currentPlace();
    if (!e) return p;
    p.name = cutName(e->name);
    p.temperature = e->temperature;
    p.pressure = e->pressure;
    return p;
}

// Refills everything below the table for the current entry. Notes on the catalogue as a whole are
// appended first and notes on the entry are then put in front, so the last one prepended, on
// missing values, is read first.
void CataloguePicker::showCurrent() {
    const bool places = use_ == PickerUse::Climate;
    const int r = currentEntry();
    take_->setEnabled(r >= 0);
    QStringList notes;
    if (places && catalogue_.places.empty()) {
        notes << u("В справочнике нет ни одного пункта: пункты берутся из файла кафедры (") +
                     folderHint() + u(") или добавляются командой kvr catalogue add-place.");
    } else if (!places && catalogue_.sampleOnly(CatalogueKind::Materials)) {
        notes << u("Это встроенный образец из нескольких материалов, а не справочник кафедры; ") +
                     folderHint() + QLatin1Char('.');
    }
    for (const FileWithProblems& f : catalogue_.withProblems)
        notes << QStringLiteral(
                     "В файле %1 есть ошибки (%2), строки или значения с ними не "
                     "прочитаны; их перечислит kvr catalogue check.")
                     .arg(printablePath(f.path))
                     .arg(f.problems);
    // Either the catalogue is empty or the filter matched nothing; "Ничего не найдено." is shown
    // just for the second. The texts of the former entry are cleared, so that they do not stand
    // beside a disabled button.
    if (r < 0) {
        name_->setText(QString());
        source_->setText(u("Источник: —"));
        file_->setText(u("Файл: —"));
        written_->setText(table_->rowCount() > 0 ? u("Ничего не найдено.") : QString());
        if (months_)
            for (int row = 0; row < 2; ++row)
                for (int m = 0; m < 12; ++m) months_->item(row, m)->setText(QString());
        note_->setText(notes.join(QLatin1Char('\n')));
        return;
    }
    // For a material this is the short name when there is one: the text that would be written. The
    // label name_ shows the full name instead, and the notes on length and characters below are
    // about the written one.
    const QString name = places ? catalogue_.places[std::size_t(r)].name
                                : catalogue_.materials[std::size_t(r)].layerName();
    const QString source = places ? catalogue_.places[std::size_t(r)].source
                                  : catalogue_.materials[std::size_t(r)].source;
    const QString file =
        places ? catalogue_.places[std::size_t(r)].file : catalogue_.materials[std::size_t(r)].file;
    name_->setText(places ? catalogue_.places[std::size_t(r)].name
                          : catalogue_.materials[std::size_t(r)].name);
    source_->setText(u("Источник: ") + (source.isEmpty() ? u("не указан") : source));
    file_->setText(u("Файл: ") + entryFileText(file));
    const QString stored = storedText(name);
    written_->setText(
        (places ? u("В «Район строительства» запишется: «") : u("В имя слоя запишется: «")) +
        stored + u("»"));
    if (name.size() > CatalogueNameLimit)
        notes.prepend(QStringLiteral("Название длиннее %1 знаков: записаны будут только первые %1.")
                          .arg(CatalogueNameLimit));
    // Compared with the cut name and not the whole one, so that the cut itself does not count as a
    // loss. A Greek λ, which code page 1251 lacks, comes back as "?" and brings up the note.
    if (stored != cutName(name))
        notes.prepend(u("Знаки, которых нет в кодировке файла проекта, запишутся как «?»."));

    QStringList missing;
    if (places) {
        const PlaceEntry& p = catalogue_.places[std::size_t(r)];
        for (int m = 0; m < 12; ++m) {
            months_->item(0, m)->setText(valueText(p.temperature[std::size_t(m)]));
            months_->item(1, m)->setText(valueText(p.pressure[std::size_t(m)]));
            // Slot 0 is listed as "t1", the heading the column has in the file.
            if (!p.temperature[std::size_t(m)]) missing << QStringLiteral("t%1").arg(m + 1);
            if (!p.pressure[std::size_t(m)]) missing << QStringLiteral("e%1").arg(m + 1);
        }
    } else {
        // Asks for the very pick the dialog would return, so the list of missing values cannot
        // differ from what the form gets.
        const MaterialPick pick = materialPick();
        if (!pick.conductivity) missing << (condition() == Condition::B ? u("λБ") : u("λА"));
        if (use_ == PickerUse::RosnaLayer && !pick.permeability) missing << u("μ");
        if (use_ == PickerUse::VolnaLayer && !pick.heatCapacity) missing << u("c");
        if (use_ == PickerUse::VolnaLayer && !pick.density) missing << u("ρ");
    }
    // The promise that the boxes stay as they were is kept by writePickedValue, which does nothing
    // for an unset value.
    if (!missing.isEmpty())
        notes.prepend(u("Нет значений ") + missing.join(QStringLiteral(", ")) +
                      u(": их поля останутся как были."));
    note_->setText(notes.join(QLatin1Char('\n')));
}

namespace {

// A file skipped is named once while the skipped files stay the same, not at every pick.
void nameSkippedFiles(const Catalogue& c) {
    // Lives as long as the program and is shared by both kinds of pick, so a message shown for a
    // material is not shown again for a place.
    static QString lastShown;
    const QString text = c.skippedMessage();
    if (text == lastShown) return;
    // An empty text is remembered too: if the skipped files are put right and the same trouble
    // comes back later, it is named again.
    lastShown = text;
    if (!text.isEmpty()) message(text, MsgIcon::Warning);
}

}  // namespace

// Asks for the catalogue at each pick. The skipped files are named before the catalogue is moved
// into the dialog, as `c` is not to be used after that. nullopt means the user cancelled or no
// material was chosen, and the caller should change nothing.
std::optional<MaterialPick> pickMaterial(PickerUse use, QWidget* parent) {
    Catalogue c = loadCatalogue();
    nameSkippedFiles(c);
    CataloguePicker picker(std::move(c), use, parent);
    if (picker.exec() != QDialog::Accepted || !picker.currentMaterial()) return std::nullopt;
    // The pick is a value of its own and outlives the dialog; a pointer from currentMaterial would
    // not.
    return picker.materialPick();
}

// Works as pickMaterial does, with the use fixed to Climate, so there are no condition buttons and
// the table of months is shown.
std::optional<PlacePick> pickPlace(QWidget* parent) {
    Catalogue c = loadCatalogue();
    nameSkippedFiles(c);
    CataloguePicker picker(std::move(c), PickerUse::Climate, parent);
    if (picker.exec() != QDialog::Accepted || !picker.currentPlace()) return std::nullopt;
    return picker.placePick();
}

// Leaves the box alone when the catalogue has no value, so what the user typed there earlier
// survives. The text is made from a float, as in the picker's list.
void writePickedValue(QLineEdit* box, const std::optional<double>& value) {
    if (value) setBoxText(box, generalText(float(*value)));
}

}  // namespace kvr
