/*
 * Prints CT-e documents, their events and the voiding request through report forms, to the
 * printer, to files or to a stream. A DACTE operation gathers its documents, takes a layout
 * factory from the registry and hands both to the form's print or save function; events and
 * voiding take their factory from their own form class. The shared base works from the description
 * built here.
 */
#include "cte/print/ZIDeCTeDACTeRL.h"
#include "cte/print/ZIDeCTeDACTeRLRetrato.h"
#include "cte/print/ZIDeCTeDACTeRLRetratoA5.h"

#include "cte/component/Conhecimentos.h"
#include "cte/component/ZIDeCTe.h"
#include "cte/print/ZIDeCTeDAEventoRL.h"
#include "cte/print/ZIDeCTeDAInutRL.h"
#include "dfe/codes/ZIDeChaveAcesso.h"
#include "dfe/print/ZIDeUtilImpressao.h"
#include "dfe/ZIDeVinculo.h"


namespace cte {

using ZIDeDFeUtil::CaracteresChave;

namespace {

// Being function-local, the registry already holds its two layouts at the first registration or
// lookup, whatever the start-up order of other code.
TZIDeLayoutsImpressao<TLayoutDACTe, TfrmDACTeRL::Fabrica> &Layouts()
{
    // The two layouts are there from the start; another may register in their place.
    static TZIDeLayoutsImpressao<TLayoutDACTe, TfrmDACTeRL::Fabrica> m{
        {{TLayoutDACTe::Retrato, [] { return std::make_unique<TfrmDACTeRLRetrato>(); }},
         {TLayoutDACTe::RetratoA5, [] { return std::make_unique<TfrmDACTeRLRetratoA5>(); }}}};
    return m;
}

// The events print with the loaded CT-e of their key even when one is given, and the
// stream is emptied before the events are written into it, as one PDF.
const TZIDeCTeDACTeRL::Descricao &DescricaoCTe()
{
    static const TZIDeCTeDACTeRL::Descricao d{
        [](const TCTe &cte) { return cte.infCte.Id; },
        [](const TInfEventoCollectionItem &ev) { return ev.InfEvento.chCTe; },
        [](const TInfEventoCollectionItem &ev) { return ev.InfEvento.Id; },
        QStringLiteral("-cte.pdf"),
        QStringLiteral("-procEventoCTe.pdf"),
        {.eventoComOCarregado = true, .esvaziarStreamEventos = true},
        QStringLiteral("ZIDeCTe")};
    return d;
}

} // namespace

TZIDeCTeDACTeRL::TZIDeCTeDACTeRL() : TZIDeImpressaoListaDocumentos(DescricaoCTe()) {}

TZIDeCTe &TZIDeCTeDACTeRL::Componente() const
{
    return Associado<EZIDeCTeException>(ZIDeCTE(), m_descricao.componente);
}

TLayoutDACTe TZIDeCTeDACTeRL::LayoutEscolhido() const
{
    return TamanhoPapel == TpcnTamanhoPapel::tpA5 ? TLayoutDACTe::RetratoA5 : TLayoutDACTe::Retrato;
}

void TZIDeCTeDACTeRL::RegistrarLayout(TLayoutDACTe layout, TfrmDACTeRL::Fabrica fabrica)
{
    Layouts().Registrar(layout, std::move(fabrica));
}

TfrmDACTeRL::Fabrica TZIDeCTeDACTeRL::Fabrica(TLayoutDACTe layout) const
{
    return Layouts().Obter<EZIDeCTeException>(layout, QStringLiteral("Layout do DACTE não disponível."));
}

TfrmCTeDAEventoRL::Fabrica TZIDeCTeDACTeRL::FabricaEvento() const { return TfrmCTeDAEventoRLRetrato::Layout(); }

void TZIDeCTeDACTeRL::ImprimirDACTE(TCTe *cte)
{
    const std::vector<TCTe *> docs = Documentos(cte);
    // With nothing to print, no layout is looked up and no print job starts.
    if (docs.empty())
        return;
    TfrmDACTeRL::Imprimir(Fabrica(LayoutEscolhido()), *this, {docs.begin(), docs.end()});
}

void TZIDeCTeDACTeRL::ImprimirDACTEPDF(TCTe *cte)
{
    // Looked up once before the documents are saved, so a missing layout raises before a file is
    // written and all documents use the same factory.
    const TfrmDACTeRL::Fabrica fabrica = Fabrica(LayoutEscolhido());
    SalvarDocumentosPDF(cte, [&](const TCTe &doc, const QString &nome, int indice) {
        TfrmDACTeRL::SalvarPDF(fabrica, *this, doc, nome);
        // The index points into the loaded list; when it is negative there is no loaded item to
        // keep the name, so that step is skipped.
        if (indice >= 0)
            ZIDeCTE()->Conhecimentos().Items(indice)->setNomeArqPDF(nome);
    });
}

void TZIDeCTeDACTeRL::ImprimirDACTEPDF(QIODevice *stream, TCTe *cte)
{
    TDFeReportFortes::ExigirStream<EZIDeCTeException>(stream);
    const std::vector<TCTe *> docs = Documentos(cte);
    const TfrmDACTeRL::Fabrica fabrica = Fabrica(TLayoutDACTe::Retrato);
    // Emptied only after the stream check, the document list and the layout lookup, so a failure
    // in one of those leaves the stream's content as it was.
    TDFeReportFortes::EsvaziarStream(*stream);
    TfrmDACTeRL::SalvarPDF(fabrica, *this, {docs.begin(), docs.end()}, stream);
}

void TZIDeCTeDACTeRL::ImprimirINUTILIZACAO(TCTe *cte)
{
    TfrmCTeDAInutRL::Imprimir(TfrmCTeDAInutRLRetrato::Layout(), *this, Componente().InutCTe(), cte);
}

void TZIDeCTeDACTeRL::ImprimirINUTILIZACAOPDF(TCTe *cte)
{
    const TinutCTe &inut = Componente().InutCTe();
    const QString nome = NomeArquivoPDF(CaracteresChave(inut.ID) + QStringLiteral("-procInutCTe.pdf"));
    // Set before saving, so ArquivoPDF holds the new name even if the save raises.
    setArquivoPDF(nome);
    TfrmCTeDAInutRL::SalvarPDF(TfrmCTeDAInutRLRetrato::Layout(), *this, inut, cte, nome);
}

} // namespace cte
