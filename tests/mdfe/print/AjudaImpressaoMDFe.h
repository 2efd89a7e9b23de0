#pragma once

// What the DAMDFE tests share: a filled road manifest with its key and QR text, the
// texts a laid-out printout holds, and the printer output recorded instead of printed.
#include "AjudaMDFe.h"
#include "dfe/print/ZIDeDFeReport.h"
#include "mdfe/events/EventoMDFe.h"
#include "mdfe/model/MDFeClasses.h"
#include "platform/report/Documento.h"
#include "testutil/ImpressaoQt.h"

#include "ImpressaoGravada.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace AjudaImpressaoMDFe {

// The 44-digit key of the manifest numbered nMDF (issued in Paraná by the test CNPJ).
QString Chave(int nMDF, TZIDeTipoEmissao tpEmis = TZIDeTipoEmissao::teNormal);
// The QR text as the component writes it for that key in homologation.
QString TextoQR(const QString &chave);
// The complete road manifest of the MDF-e tests numbered nMDF, with its key, QR text,
// an authorised protocol (100) and an observation.
void Preenche(mdfe::TMDFe &m, int nMDF = 1234);
// `n` NF-e keys (distinct, valid) in the manifest's first unloading municipality,
// replacing what it had.
void PreencheNFe(mdfe::TMDFe &m, int n);
// A closure event of the key, answered 135.
void PreencheEncerramento(mdfe::TInfEventoCollectionItem &ev, const QString &chave);

using ImpressaoGravada::SaidaGravada;
using ImpressaoGravada::Textos;
using ImpressaoGravada::TextoTudo;

} // namespace AjudaImpressaoMDFe
