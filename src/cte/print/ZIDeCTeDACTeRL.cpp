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

#include <QFileInfo>

#include <map>

namespace cte {

using ZIDeDFeUtil::CaracteresChave;

namespace {

std::map<TLayoutDACTe, TfrmDACTeRL::Fabrica> &Layouts()
{
    // The two layouts are there from the start; another may register in their place.
    static std::map<TLayoutDACTe, TfrmDACTeRL::Fabrica> m{
        {TLayoutDACTe::Retrato, [] { return std::make_unique<TfrmDACTeRLRetrato>(); }},
        {TLayoutDACTe::RetratoA5, [] { return std::make_unique<TfrmDACTeRLRetratoA5>(); }}};
    return m;
}

} // namespace

TZIDeCTeDACTeRL::TZIDeCTeDACTeRL() = default;

TZIDeCTe &TZIDeCTeDACTeRL::Componente() const
{
    return Associado<EZIDeCTeException>(ZIDeCTE(), QStringLiteral("ZIDeCTe"));
}

TLayoutDACTe TZIDeCTeDACTeRL::LayoutEscolhido() const
{
    return TamanhoPapel == TpcnTamanhoPapel::tpA5 ? TLayoutDACTe::RetratoA5 : TLayoutDACTe::Retrato;
}

void TZIDeCTeDACTeRL::RegistrarLayout(TLayoutDACTe layout, TfrmDACTeRL::Fabrica fabrica)
{
    Layouts()[layout] = std::move(fabrica);
}

TfrmDACTeRL::Fabrica TZIDeCTeDACTeRL::Fabrica(TLayoutDACTe layout) const
{
    const auto it = Layouts().find(layout);
    if (it == Layouts().end() || !it->second)
        throw EZIDeCTeException(QStringLiteral("Layout do DACTE não disponível."));
    return it->second;
}

std::vector<TCTe *> TZIDeCTeDACTeRL::Documentos(TCTe *cte) const
{
    if (cte)
        return {cte};
    std::vector<TCTe *> r;
    if (ZIDeCTE())
        for (int i = 0; i < ZIDeCTE()->Conhecimentos().Count(); ++i)
            r.push_back(&ZIDeCTE()->Conhecimentos().Items(i)->CTe());
    return r;
}

TCTe *TZIDeCTeDACTeRL::DocumentoDoEvento(const TInfEventoCollectionItem &evento, bool comoArmazenada) const
{
    const QString &ch = evento.InfEvento.chCTe;
    auto *doc = ZIDeCTE()->Conhecimentos().ItemDaChave(comoArmazenada ? ch : CaracteresChave(ch));
    return doc ? &doc->CTe() : nullptr;
}

void TZIDeCTeDACTeRL::ImprimirDACTE(TCTe *cte)
{
    const std::vector<TCTe *> docs = Documentos(cte);
    if (docs.empty())
        return;
    TfrmDACTeRL::Imprimir(Fabrica(LayoutEscolhido()), *this, {docs.begin(), docs.end()});
}

void TZIDeCTeDACTeRL::ImprimirDACTEPDF(TCTe *cte)
{
    setArquivoPDF({});
    const TfrmDACTeRL::Fabrica fabrica = Fabrica(LayoutEscolhido());
    if (cte) {
        const QString nome = NomeArquivoPDF(CaracteresChave(cte->infCte.Id) + QStringLiteral("-cte.pdf"));
        TfrmDACTeRL::SalvarPDF(fabrica, *this, *cte, nome);
        setArquivoPDF(nome);
        return;
    }
    if (!ZIDeCTE())
        return;
    TConhecimentos &lista = ZIDeCTE()->Conhecimentos();
    const bool varios = lista.Count() > 1;
    for (int i = 0; i < lista.Count(); ++i) {
        Conhecimento &doc = *lista.Items(i);
        const QString chave = doc.NumID();
        const QString nome = NomeArquivoPDF(chave + QStringLiteral("-cte.pdf"), varios, chave);
        TfrmDACTeRL::SalvarPDF(fabrica, *this, doc.CTe(), nome);
        setArquivoPDF(nome);
        doc.setNomeArqPDF(nome);
    }
}

void TZIDeCTeDACTeRL::ImprimirDACTEPDF(QIODevice *stream, TCTe *cte)
{
    TDFeReportFortes::ExigirStream<EZIDeCTeException>(stream);
    const std::vector<TCTe *> docs = Documentos(cte);
    const TfrmDACTeRL::Fabrica fabrica = Fabrica(TLayoutDACTe::Retrato);
    TDFeReportFortes::EsvaziarStream(*stream);
    TfrmDACTeRL::SalvarPDF(fabrica, *this, {docs.begin(), docs.end()}, stream);
}

void TZIDeCTeDACTeRL::ImprimirEVENTO(TCTe *cte)
{
    TZIDeCTe &c = Componente();
    const bool carregados = c.Conhecimentos().Count() > 0;
    const auto fabrica = TfrmCTeDAEventoRLRetrato::Layout();
    for (const TInfEventoCollectionItem *ev : c.EventoCTe().Evento)
        TfrmCTeDAEventoRL::Imprimir(fabrica, *this, *ev, carregados ? DocumentoDoEvento(*ev, true) : cte);
}

void TZIDeCTeDACTeRL::ImprimirEVENTOPDF(TCTe *cte)
{
    const auto fabrica = TfrmCTeDAEventoRLRetrato::Layout();
    SalvarEventosPDF(Componente().EventoCTe().Evento, QStringLiteral("-procEventoCTe.pdf"),
                     [&](const TInfEventoCollectionItem &ev, const QString &nome) {
                         const TCTe *doc = cte ? cte : DocumentoDoEvento(ev, false);
                         TfrmCTeDAEventoRL::SalvarPDF(fabrica, *this, ev, doc, nome);
                     });
}

void TZIDeCTeDACTeRL::ImprimirEVENTOPDF(QIODevice *stream, TCTe *cte)
{
    TDFeReportFortes::ExigirStream<EZIDeCTeException>(stream);
    TZIDeCTe &c = Componente();
    const QString chave = cte ? CaracteresChave(cte->infCte.Id) : QString();
    const auto pares = TfrmCTeDAEventoRL::ParesDoStream(
        c.EventoCTe().Evento, cte, c.Conhecimentos().Count() > 0,
        [&](const TInfEventoCollectionItem &ev) { return CaracteresChave(ev.InfEvento.chCTe) == chave; },
        [&](const TInfEventoCollectionItem &ev) { return DocumentoDoEvento(ev, false); });
    if (pares.empty())
        return;
    TDFeReportFortes::EsvaziarStream(*stream);
    TfrmCTeDAEventoRL::SalvarPDF(TfrmCTeDAEventoRLRetrato::Layout(), *this, pares, stream);
}

void TZIDeCTeDACTeRL::ImprimirINUTILIZACAO(TCTe *cte)
{
    TfrmCTeDAInutRL::Imprimir(TfrmCTeDAInutRLRetrato::Layout(), *this, Componente().InutCTe(), cte);
}

void TZIDeCTeDACTeRL::ImprimirINUTILIZACAOPDF(TCTe *cte)
{
    const TinutCTe &inut = Componente().InutCTe();
    const QString nome = NomeArquivoPDF(CaracteresChave(inut.ID) + QStringLiteral("-procInutCTe.pdf"));
    setArquivoPDF(nome);
    TfrmCTeDAInutRL::SalvarPDF(TfrmCTeDAInutRLRetrato::Layout(), *this, inut, cte, nome);
}

} // namespace cte
