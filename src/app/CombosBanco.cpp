/*
 * Copies code lists into combo boxes through one helper that only appends, leaving the clearing to
 * its callers; table names go in as plain text without a code.
 */
#include "app/CombosBanco.h"

#include "database/QVDB.h"

#include <QComboBox>

namespace CombosBanco {

namespace {

void poe(QComboBox *combo, const QList<std::pair<QString, int>> &itens)
{
    for (const auto &[texto, codigo] : itens)
        combo->addItem(texto, codigo);
}

} // namespace

void ListaUFs(TDataModulo &db, QComboBox *combo)
{
    combo->clear();
    poe(combo, db.ListaUFs());
}

void ListaMunicipios(TDataModulo &db, QComboBox *combo, const QString &uf)
{
    PoeMunicipios(combo, db.ListaMunicipios(uf));
}

void PoeMunicipios(QComboBox *combo, const QList<std::pair<QString, int>> &itens)
{
    // Read before clear(), which would wipe it.
    const QString texto = combo->currentText();
    combo->clear();
    poe(combo, itens);
    combo->setCurrentIndex(-1);
    combo->setEditText(texto);
    // setEditText does nothing on a fixed list, so the old text is looked up instead; when the new
    // items lack it, findText gives -1 and nothing is selected.
    if (!combo->isEditable())
        combo->setCurrentIndex(combo->findText(texto));
}

void ListaCFOPs(TDataModulo &db, QComboBox *combo)
{
    combo->clear();
    poe(combo, db.ListaCFOPs());
}

void ListaTabelas(TDataModulo &db, QComboBox *combo)
{
    QStringList lista;
    db.ListaTabelas(lista);
    combo->addItems(lista);
    combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
}

} // namespace CombosBanco
