#pragma once

#include <QString>

class QComboBox;
class TDataModulo;

// Fills the edit screens' combo boxes from the database's code lists. Each item
// carries its code as item data (TQVBase::PegaIDCombo reads it).
namespace CombosBanco {

// Clears the combo box; the states in alphabetical order of abbreviation.
void ListaUFs(TDataModulo &db, QComboBox *combo);
// The municipalities of a state; what the user typed in the combo box stays.
void ListaMunicipios(TDataModulo &db, QComboBox *combo, const QString &uf);
// Puts the municipalities `itens` in the combo box; what the user typed stays.
void PoeMunicipios(QComboBox *combo, const QList<std::pair<QString, int>> &itens);
// Clears the combo box; the CFOP codes in order.
void ListaCFOPs(TDataModulo &db, QComboBox *combo);
// Appends the names of the database's own tables (the items already there stay)
// and selects the first item.
void ListaTabelas(TDataModulo &db, QComboBox *combo);

} // namespace CombosBanco
