#pragma once
// The picker of a catalogue entry: a filter that narrows the list as one types (words in any
// order), a table of the values with their units, the source and the file of the chosen entry;
// Enter or a double-click takes it, Escape cancels. What a pick fills is the form's to say.
#include <QDialog>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "catalog/Catalogue.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTableWidget;

namespace kvr {

class CatalogueEntriesModel;

// The conditions of use whose conductivity a pick takes.
enum class Condition { A, B };

// A value of a material that a form's box takes.
enum class MaterialValue { Conductivity, Permeability, HeatCapacity, Density, Thickness };

// What a form fills from a material: its values, in the form's order. A sheet's thickness is
// written only where the form fills a thickness; an ordinary material never writes it.
struct MaterialFill {
    std::vector<MaterialValue> values;
    bool fills(MaterialValue v) const;
};

// What a form fills from a place; `projectPlace` (when given) is the form's own place, which the
// picker offers to add to the user's catalogue.
struct PlaceFill {
    std::function<std::optional<PlaceEntry>()> projectPlace;
    // What the pick writes, when it is not the form's place ("В «Район строительства» …").
    QString written = {};
};

// One box a pick writes: its value, or none to empty the box.
struct PickedValue {
    MaterialValue what;
    std::optional<double> value;
};

struct MaterialPick {
    QString name;  // cut to the field's 25 characters
    std::vector<PickedValue> values;
    bool sheet = false;
    // Whether the pick writes the box of `v`, and what (none: the box is emptied).
    bool writes(MaterialValue v) const;
    std::optional<double> value(MaterialValue v) const;
};

struct PlacePick {
    QString name;
    PlaceEntry place;  // every value of the entry, the optional ones included
};

class CataloguePicker : public QDialog {
    Q_OBJECT
  public:
    CataloguePicker(std::shared_ptr<const Catalogue> catalogue, MaterialFill fill,
                    QWidget* parent = nullptr);
    CataloguePicker(std::shared_ptr<const Catalogue> catalogue, PlaceFill fill,
                    QWidget* parent = nullptr);
    ~CataloguePicker() override;

    // The entry the table shows as current, if any.
    const MaterialEntry* currentMaterial() const;
    const PlaceEntry* currentPlace() const;
    Condition condition() const;
    MaterialPick materialPick() const;
    PlacePick placePick() const;
    // The entries the filter lets through.
    int shownEntries() const;

  private:
    CataloguePicker(std::shared_ptr<const Catalogue> catalogue, CatalogueKind kind,
                    MaterialFill materials, PlaceFill places, QWidget* parent);
    void filter(const QString& text);
    void showCurrent();
    int currentEntry() const;
    void addProjectPlace();
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::shared_ptr<const Catalogue> catalogue_;
    CatalogueKind kind_;
    MaterialFill materialFill_;
    PlaceFill placeFill_;
    CatalogueEntriesModel* model_ = nullptr;
    QLineEdit* filter_ = nullptr;
    QTableView* table_ = nullptr;
    QTableWidget* months_ = nullptr;
    QButtonGroup* condition_ = nullptr;
    QLabel* name_ = nullptr;
    QLabel* source_ = nullptr;
    QLabel* file_ = nullptr;
    QLabel* written_ = nullptr;
    QLabel* note_ = nullptr;
    QPushButton* take_ = nullptr;
    QPushButton* addPlace_ = nullptr;
};

// Reads the catalogue (kept while its files stay the same), names the files it skipped in one
// message, shows the picker modally and returns what was taken (nothing when cancelled).
std::optional<MaterialPick> pickMaterial(const MaterialFill& fill, QWidget* parent);
std::optional<PlacePick> pickPlace(const PlaceFill& fill, QWidget* parent);

// Writes a picked value into a numeric box as typing it would (its rule stores it, the results
// are invalidated); a missing value empties the box, and the form stores 0 in its field, so that
// no value of the previous entry stays behind it.
void writePickedValue(QLineEdit* box, const std::optional<double>& value);

// The tooltips of the forms' buttons that open the pickers.
inline constexpr const char* PlacePickerTip = "Выбрать пункт из справочника";
inline constexpr const char* MaterialPickerTip = "Материал из справочника";
// The climate picker's button that adds the project's place to the user's catalogue.
inline constexpr const char* AddProjectPlaceText = "Добавить пункт из проекта";

}  // namespace kvr
