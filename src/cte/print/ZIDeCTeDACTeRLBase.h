#pragma once

// Base of the DACTE layouts (A4 portrait, A5): the report of one CT-e, its carried
// documents table, and the entry points that print, preview or write the PDF of
// one or several CT-e. A layout derives from it and builds the bands in Montar.
#include "cte/model/CTeClasses.h"
#include "dfe/print/ZIDeDocumentoRL.h"
#include "platform/report/Relatorio.h"

#include <QIODevice>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace cte {

class TZIDeCTeDACTeRL;

class TfrmDACTeRL : public TZIDeDocumentoRL<TZIDeCTeDACTeRL, TCTe>
{
public:
    TfrmDACTeRL();

    // A4 at 96 dots per inch with 7 mm margins until the layout or the print
    // settings say otherwise. The family's names of the base's parts.
    relatorio::Relatorio &RLCTe = RLDocumento;
    const TCTe *&CTe = fpDocumento;
    TZIDeCTeDACTeRL *&DACTe = fpConfig;

    // The carried documents, two per row: TIPO_1, CNPJCPF_1, DOCUMENTO_1 for the
    // left-hand one and the same fields ending in _2 for the right-hand one.
    relatorio::FonteTabela &TabelaDocumentos() { return *m_tabela; }
    static const QStringList &CamposDocumentos();
    // Creates the table when missing, emptied, and binds the report to it.
    void CriarTabelaDocumentos();
    // The next carried document: an even one (counting from 0) adds a row with its
    // left-hand fields, an odd one fills the right-hand fields of that row; the last
    // row of an odd count stays half filled.
    void AdicionarDocumento(const QString &tipo, const QString &cnpjcpf, const QString &documento);

    // "DACTE - Conhecimento nº " + nCT as 000.000.000.
    QString TituloPDF() const override;
    // "Número:" + number + "; Data de emissão: " + date + "; Destinatário: " + name
    // + "; CNPJ: " + the recipient's document as stored.
    QString PalavrasChavePDF() const override;
    // The one-line summary of the receipt stub: issuer, emission date, taker and the
    // amount to receive.
    QString ResumoCanhoto() const;

    // The layouts' factory; printing and PDF are the base's (Imprimir, SalvarPDF): every
    // CT-e in one job, one CT-e to a PDF file with the print settings' margins, the
    // CT-e of a list as one PDF in a stream with the layout's own margins.
    using Fabrica = std::function<std::unique_ptr<TfrmDACTeRL>()>;

private:
    std::unique_ptr<relatorio::FonteTabela> m_tabela;
    int m_documentos = 0;
};

} // namespace cte
