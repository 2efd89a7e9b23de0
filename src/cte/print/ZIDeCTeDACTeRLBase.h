#pragma once

// Base of the DACTE layouts (A4 portrait, A5): the report of one CT-e, its carried
// documents table, and the entry points that print, preview or write the PDF of
// one or several CT-e. A layout derives from it and builds the bands in Montar.
#include "cte/model/CTeClasses.h"
#include "platform/report/Relatorio.h"

#include <QIODevice>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace cte {

class TZIDeCTeDACTeRL;

class TfrmDACTeRL
{
public:
    TfrmDACTeRL();
    virtual ~TfrmDACTeRL();
    TfrmDACTeRL(const TfrmDACTeRL &) = delete;
    TfrmDACTeRL &operator=(const TfrmDACTeRL &) = delete;

    // A4 at 96 dots per inch with 7 mm margins until the layout or the print
    // settings say otherwise.
    relatorio::Relatorio RLCTe;
    const TCTe *CTe = nullptr;
    TZIDeCTeDACTeRL *DACTe = nullptr;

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

    // Builds the bands for CTe (the layout's own work).
    virtual void Montar() = 0;
    // Scales the built layout by NovaEscala over the screen's dots per inch when
    // AlterarEscalaPadrao is on.
    void AjustarEscala();
    // "DACTE - Conhecimento nº " + nCT as 000.000.000.
    QString TituloPDF() const;
    // "Número:" + number + "; Data de emissão: " + date + "; Destinatário: " + name
    // + "; CNPJ: " + the recipient's document as stored.
    QString PalavrasChavePDF() const;
    // The one-line summary of the receipt stub: issuer, emission date, taker and the
    // amount to receive.
    QString ResumoCanhoto() const;

    using Fabrica = std::function<std::unique_ptr<TfrmDACTeRL>()>;
    // Every CT-e in one job, each numbering its pages from 1, to the printer or the
    // preview; an empty list does nothing. Nothing is left behind when a layout fails.
    static void Imprimir(const Fabrica &fabrica, TZIDeCTeDACTeRL &dacte, const std::vector<const TCTe *> &lista);
    // One CT-e to a PDF file, with the print settings' margins.
    static void SalvarPDF(const Fabrica &fabrica, TZIDeCTeDACTeRL &dacte, const TCTe &cte, const QString &arquivo);
    // The CT-e of the list, in order, as one PDF written into the stream (the layout's
    // own margins); the title and keywords are the first one's.
    static void SalvarPDF(const Fabrica &fabrica, TZIDeCTeDACTeRL &dacte, const std::vector<const TCTe *> &lista,
                          QIODevice *stream);

private:
    // A built instance for the CT-e, scaled, margins applied when asked.
    static std::unique_ptr<TfrmDACTeRL> Cria(const Fabrica &fabrica, TZIDeCTeDACTeRL &dacte, const TCTe &cte,
                                             bool margens);
    std::unique_ptr<relatorio::FonteTabela> m_tabela;
    int m_documentos = 0;
};

} // namespace cte
