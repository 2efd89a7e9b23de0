#pragma once

#include "fiscal/ProblemasMontagem.h"
#include "platform/sql/MemDataset.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The groups of the document that come from the NF's side rows: references,
// delivery and pick-up places, transport, an item's fuel and new vehicle, and
// the recipient's document asked of the operator. Each loads its rows through
// the service object (resetting its fields) and fills the model.
class TDataModulo;
class TFiscal;
class TNFe;
struct TProd;
struct TDest;
class TZIDeNFe;

// The item rows of one NF and the rows of every item group (ICMS, the destination
// state's ICMS, PIS, COFINS, IPI, fuel with its origins, new vehicle), each table
// read once for the whole note, when first needed: a note of many items costs a
// few statements, not a few per item. Each Carregar* fills the service object's
// fields of one item exactly as TFiscal's loader of the same name does, an item
// without a row in a group included.
class ItensDaNota
{
public:
    ItensDaNota(TDataModulo &dm, int idNF);

    // The note's items, in their order (by ID).
    const QList<int> &itens() const { return m_itens; }

    void CarregarItem(TFiscal &f, int idItem);
    void CarregarICMS(TFiscal &f, int idItem);
    void CarregarICMSInterestadual(TFiscal &f, int idItem);
    void CarregarPIS(TFiscal &f, int idItem);
    void CarregarCOFINS(TFiscal &f, int idItem);
    void CarregarIPI(TFiscal &f, int idItem);
    void CarregarCombustivel(TFiscal &f, int idItem);
    void CarregarVeiculoNovo(TFiscal &f, int idItem);
    // The fuel origins of the item, in the order they were stored (INDIMPORT,
    // CUFORIG, PORIG), the cursor on the first.
    TDataSet &OrigensCombustivel(int idItem);

    // The rows of one table for the note, found by the item's id.
    struct Linhas {
        bool lidas = false;
        TMemDataset dados;
        QHash<int, QList<int>> porItem;
        // Reads the rows once (the first column is the item's id; :ID_NF the note).
        void le(TDataModulo &dm, const QString &sql, int idNF, const QString &erro);
        // The cursor on the item's first row, or at the end when it has none (every value NULL).
        const TDataSet &de(int idItem);
    };

private:
    TDataModulo &m_dm;
    int m_idNF;
    QList<int> m_itens;
    Linhas m_item, m_icms, m_inter, m_pis, m_cofins, m_ipi, m_comb, m_origens, m_veiculo;
};

namespace FiscalGrupos {

// NF-e only: one NFref per key reference and per producer-note reference, and
// the delivery (kind 0) and pick-up (kind 1) places that the NF has.
void ReferenciasELocais(TFiscal &f, TNFe &nfe, int idNF);
// The freight modality, the carrier with its vehicle, the trailers and the volumes.
void Transporte(TFiscal &f, TNFe &nfe, int idNF);
// The item's fuel group with its origins, and its new vehicle when the chassis
// has more than 7 characters. Invalid codes are added to `problemas`.
void CombustivelEVeiculo(TFiscal &f, ItensDaNota &itens, TProd &prod, int idNF, int idItem,
                         TProblemasMontagem &problemas);
// Asks the operator for the recipient's CNPJ or CPF (check digits verified; an
// empty or cancelled answer means no recipient document) and then the name,
// prefilled with `razao`; the document of a registered client names it, and the
// name is not asked. Fills dest.CNPJCPF and dest.xNome; false when no document
// was given.
bool PedirDestinatario(TDest &dest, const QString &razao);
// The stored XML `xml` of an NF read into `guardada`; false when it is empty or
// cannot be read as a note.
bool LeNotaGuardada(const QString &xml, TZIDeNFe &guardada);
// The recipient's document and name in the stored document of NF `idNF` (the
// customer given when it was built); false, `dest` untouched, when it holds none.
bool DestinatarioGuardado(int idNF, TDest &dest);

} // namespace FiscalGrupos
