#pragma once

#include <QString>
#include <QStringList>

// The groups of the document that come from the NF's side rows: references,
// delivery and pick-up places, transport, an item's fuel and new vehicle, and
// the recipient's document asked of the operator. Each loads its rows through
// the service object (resetting its fields) and fills the model.
class TFiscal;
class TNFe;
struct TProd;
struct TDest;

namespace FiscalGrupos {

// NF-e only: one NFref per key reference and per producer-note reference, and
// the delivery (kind 0) and pick-up (kind 1) places that the NF has.
void ReferenciasELocais(TFiscal &f, TNFe &nfe, int idNF);
// The freight modality, the carrier with its vehicle, the trailers and the volumes.
void Transporte(TFiscal &f, TNFe &nfe, int idNF);
// The item's fuel group with its origins, and its new vehicle when the chassis
// has more than 7 characters. Invalid codes are added to `problemas`.
void CombustivelEVeiculo(TFiscal &f, TProd &prod, int idNF, int idItem, QStringList &problemas);
// Asks the operator for the recipient's CNPJ or CPF (check digits verified; an
// empty or cancelled answer means no recipient document) and then the name,
// prefilled with `razao`. Fills dest.CNPJCPF and dest.xNome; false when no
// document was given.
bool PedirDestinatario(TDest &dest, const QString &razao);

} // namespace FiscalGrupos
