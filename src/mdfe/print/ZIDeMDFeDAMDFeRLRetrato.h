#pragma once

// The DAMDFE on an A4 portrait page: the issuer and the manifest's identification
// with its QR code on every page; the totals, the key with its bar code, the protocol
// and the transport mode's data on the first; the documents carried, two per line,
// for each unloading municipality; and at the foot of the first page the observation,
// the status messages and the printing moment.
#include "dfe/print/ZIDeDocumentoRL.h"
#include "mdfe/model/MDFeClasses.h"
#include "platform/report/Relatorio.h"

#include <QIODevice>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace mdfe {

class TZIDeMDFeDAMDFeRL;

// The form of one manifest: the report, the manifest and the print component.
class TfrlDAMDFeRL : public TZIDeDocumentoRL<TZIDeMDFeDAMDFeRL, TMDFe>
{
public:
    // A4 at 96 dots per inch with 7 mm margins until the print settings say otherwise.
    // The family's names of the base's parts.
    relatorio::Relatorio &RLMDFe = RLDocumento;
    const TMDFe *&fpMDFe = fpDocumento;
    TZIDeMDFeDAMDFeRL *&fpDAMDFe = fpConfig;

    // "DAMDFe - MDFe nº " + nMDF as 000.000.000.
    QString TituloPDF() const override;
    // "Número:" + the number as above + "; Data de emissão: " + dd/mm/yyyy + "; CNPJ: " + the issuer's.
    QString AssuntoPDF() const override;

    // One form per manifest (the portrait layout), all in one job to the printer or the
    // preview, each numbering its pages from 1. An empty list raises "Nenhum relatorio
    // foi inicializado.".
    static void Imprimir(TZIDeMDFeDAMDFeRL &damdfe, const std::vector<const TMDFe *> &lista);
    // One manifest to a PDF file (the folder is created) or into a stream.
    static void SalvarPDF(TZIDeMDFeDAMDFeRL &damdfe, const TMDFe &mdfe, const QString &arquivo);
    static void SalvarPDF(TZIDeMDFeDAMDFeRL &damdfe, const TMDFe &mdfe, QIODevice *stream);
};

class TfrlDAMDFeRLRetrato : public TfrlDAMDFeRL
{
public:
    TfrlDAMDFeRLRetrato();
    void Montar() override;

    // The bands, in page order.
    relatorio::Banda *rlb_1_DadosManifesto = nullptr; // every page
    relatorio::Banda *rlb_2 = nullptr;                // first page
    relatorio::Banda *rlb_2_Rodo = nullptr;           // first page, road mode
    relatorio::Banda *rlb_3_Aereo = nullptr;
    relatorio::Banda *rlb_4_Aquav = nullptr;
    relatorio::Banda *rlb_5_Ferrov = nullptr;
    relatorio::Banda *rlb_7_Documentos_Titulos = nullptr;
    relatorio::SubDetalhe *subItens = nullptr;        // one record per unloading municipality
    relatorio::Banda *rlbItens = nullptr;
    relatorio::Banda *rlb_6_Observacao = nullptr;     // page footer, first page

    // The element of that name in any band, or null.
    relatorio::Elemento *Controle(const QString &nome) const;
    relatorio::Texto *Rotulo(const QString &nome) const;

    // The documents of one unloading municipality as the list prints them: each
    // entry the type padded to 14 and its key or number, dealt into two columns in
    // turn, a line being left + nine blanks + right.
    static QStringList LinhasDocumentos(const TMDFe &mdfe, int municipio);
    // "MODAL RODOVIÁRIO DE CARGA" and the other three.
    static QString TituloModal(TModalMDFe modal);

private:
    std::vector<relatorio::Banda *> Bandas() const;
    void MontarDadosManifesto(double W);
    void MontarTotais(double W);
    void MontarRodo(double W);
    void MontarAquav(double W);
    void MontarDocumentos(double W);
    void MontarObservacao(double W);

    relatorio::FonteTabela m_registro;   // the one record: the manifest
    relatorio::FonteTabela m_municipios; // one row per unloading municipality
};

} // namespace mdfe
