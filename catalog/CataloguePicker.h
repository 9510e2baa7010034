#pragma once
// The picker of a catalogue entry: a filter that narrows the list as one types, a table of
// the values with their units, the source and the file of the chosen entry; Enter or a
// double-click takes it, Escape cancels.
#include <QDialog>
#include <array>
#include <optional>

#include "catalog/Catalogue.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace kvr {

// What the picker fills: a Rosna layer (λ and μ), a Volna layer (λ, c and ρ), or the climate.
enum class PickerUse { RosnaLayer, VolnaLayer, Climate };
// The conditions of use whose conductivity a pick takes.
enum class Condition { A, B };

// What a pick writes into the form's boxes; a value the entry lacks leaves its box alone.
struct MaterialPick {
    QString name;  // cut to the field's 25 characters
    std::optional<double> conductivity, permeability, heatCapacity, density;
};
struct PlacePick {
    QString name;
    std::array<std::optional<double>, 12> temperature, pressure;
};

class CataloguePicker : public QDialog {
    Q_OBJECT
  public:
    CataloguePicker(Catalogue catalogue, PickerUse use, QWidget* parent = nullptr);

    // The entry the table shows as current, if any.
    const MaterialEntry* currentMaterial() const;
    const PlaceEntry* currentPlace() const;
    Condition condition() const;
    MaterialPick materialPick() const;
    PlacePick placePick() const;

  private:
    void filter(const QString& text);
    void showCurrent();
    int currentEntry() const;
    bool eventFilter(QObject* watched, QEvent* event) override;

    Catalogue catalogue_;
    PickerUse use_;
    QLineEdit* filter_ = nullptr;
    QTableWidget* table_ = nullptr;
    QTableWidget* months_ = nullptr;
    QButtonGroup* condition_ = nullptr;
    QLabel* name_ = nullptr;
    QLabel* source_ = nullptr;
    QLabel* file_ = nullptr;
    QLabel* written_ = nullptr;
    QLabel* note_ = nullptr;
    QPushButton* take_ = nullptr;
};

// Reads the catalogue, names the files it skipped in one message, shows the picker modally and
// returns what was taken (nothing when cancelled).
std::optional<MaterialPick> pickMaterial(PickerUse use, QWidget* parent);
std::optional<PlacePick> pickPlace(QWidget* parent);

// Writes a picked value into a numeric box as typing it would (its rule stores it, the results
// are invalidated); a missing value leaves the box as it is.
void writePickedValue(QLineEdit* box, const std::optional<double>& value);

// The tooltips of the forms' buttons that open the pickers.
inline constexpr const char* PlacePickerTip = "Выбрать пункт из справочника";
inline constexpr const char* MaterialPickerTip = "Материал из справочника";

}  // namespace kvr
