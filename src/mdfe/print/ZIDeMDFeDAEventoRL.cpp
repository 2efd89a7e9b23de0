/*
 * Lays out the page for one MDF-e event. The constructor creates the bands, and Montar then fills
 * them from the event, the authority's answer and, when there is one, the manifest. The static
 * functions choose the wording by event type, and whether TituloEvento has a text for a type also
 * decides if a description is printed. The event and the settings must be set before Montar runs,
 * while a null manifest only leaves its own band and the issuer's unfilled.
 */
#include "mdfe/print/ZIDeMDFeDAEventoRL.h"

#include "dfe/codes/ZIDeChaveAcesso.h"
#include "dfe/codes/ZIDeDFeUtil.h"
#include "dfe/print/ZIDeEventoRL.h"
#include "dfe/print/ZIDeUtilImpressao.h"
#include "mdfe/print/ZIDeMDFeDAMDFeRL.h"

#include <QDateTime>

namespace mdfe {

using relatorio::Banda;
using relatorio::TipoBanda;
using E = TZIDeTipoEvento;

namespace {

// A pointer to the shared Px function, so U(90) means Px(90). Band heights here are given in that
// function's input unit, whereas the width W comes straight from the report.
constexpr auto U = &ZIDeEventoRL::Px;

QString DataHora(const QDateTime &d) { return ZIDeUtilImpressao::FormatDateTimeBr(d); }

} // namespace

// ---------------------------------------------------------------- base

QString TfrmMDFeDAEventoRL::TituloPDF() const
{
    // The key comes from the answer, not from the manifest, so the title also works when fpMDFe is
    // null. The event pointer is used unchecked and must be set first.
    return QStringLiteral("DAMDFe EVENTO - MDFe %1").arg(fpEventoMDFe->RetInfEvento.chMDFe);
}

QString TfrmMDFeDAEventoRL::AssuntoPDF() const
{
    const TRetInfEvento &r = fpEventoMDFe->RetInfEvento;
    // One arg call with three values replaces all the markers in a single pass, so a percent sign
    // inside a value can't be taken for another marker. Sequence number 1 appears as 000.000.001.
    return QStringLiteral("Número: %1; Data de emissão: %2; CNPJ: %3")
        .arg(ZIDeDFeUtil::FormatarNumeroDocumento(r.nSeqEvento),
             ZIDeUtilImpressao::FormatDateBr(r.dhRegEvento, QStringLiteral("dd/MM/yyyy")),
             fpEventoMDFe->InfEvento.CNPJ);
}

// Returns a factory rather than a form: each call of it builds a fresh one, owned by the caller,
// so bands and handlers aren't carried over from one printout to the next.
TfrmMDFeDAEventoRL::Fabrica TfrmMDFeDAEventoRL::Layout()
{
    return [] { return std::make_unique<TfrmMDFeDAEventoRLRetrato>(); };
}

void TfrmMDFeDAEventoRL::Compor(bool)
{
    // The list flag is dropped and the base composes a list as it does a single event. The call
    // must name the base class, since an unqualified Compor would call this override again without
    // end.
    TZIDeEventoRL::Compor(false);
}

// ---------------------------------------------------------------- portrait layout

TfrmMDFeDAEventoRLRetrato::TfrmMDFeDAEventoRLRetrato()
{
    relatorio::Relatorio &r = RLMDFeEvento;
    rlb_01_Titulo = &r.titulo();
    // Distribuir receives the addresses of the pointers and fills them in. Montar dereferences
    // these members without a null check, so a band used there must be obtained in this
    // constructor. The class keeps plain pointers and deletes none of them.
    ZIDeBandasImpressao::Distribuir(
        r, TipoBanda::CabecalhoColunas,
        {&rlb_02_Documento, &rlb_03_Emitente, &rlb_04_Tomador, &rlb_05_Evento, &rlb_06_Descricao, &rlb_07_Correcao});
    rlb_09_Itens = &r.detalhe();
    // The system line comes before rlb_08_HeaderItens despite the numbers in their names, and
    // Bandas() lists them in the same order.
    ZIDeBandasImpressao::Distribuir(r, TipoBanda::RodapeColunas, {&rlb_10_Sistema, &rlb_08_HeaderItens});
}

// Follows the order in which the constructor obtains the bands, not their numbering. A band added
// there has to be added here too.
std::vector<Banda *> TfrmMDFeDAEventoRLRetrato::Bandas() const
{
    return {rlb_01_Titulo,    rlb_02_Documento, rlb_03_Emitente, rlb_04_Tomador, rlb_05_Evento,
            rlb_06_Descricao, rlb_07_Correcao,  rlb_09_Itens,    rlb_10_Sistema, rlb_08_HeaderItens};
}

QStringList TfrmMDFeDAEventoRLRetrato::LinhasTitulo(TZIDeTipoEvento tipo)
{
    // The order of the lines is fixed: heading, notice of no fiscal value, where to check the
    // event. Types that StrParaTpEventoMDFe recognises but that have no case here, such as
    // teEncerramentoFisco, return an empty list, and Montar then uses its generic wording.
    switch (tipo) {
    case E::teCancelamento:
        return {QStringLiteral("CANCELAMENTO"),
                QStringLiteral("Não possui valor fiscal, simples representação do Cancelamento indicado abaixo."),
                QStringLiteral("CONSULTE A AUTENTICIDADE DO CANCELAMENTO NO SITE DA SEFAZ AUTORIZADORA.")};
    case E::teEncerramento:
        return {QStringLiteral("ENCERRAMENTO"),
                QStringLiteral("Não possui valor fiscal, simples representação do Encerramento indicado abaixo."),
                QStringLiteral("CONSULTE A AUTENTICIDADE DO ENCERRAMENTO NO SITE DA SEFAZ AUTORIZADORA.")};
    case E::teInclusaoCondutor:
        return {QStringLiteral("INCLUSÃO DE CONDUTOR"),
                QStringLiteral("Não possui valor fiscal, simples representação da Inclusão de Condutor indicada abaixo."),
                QStringLiteral("CONSULTE A AUTENTICIDADE DA INCLUSÃO DE CONDUTOR NO SITE DA SEFAZ AUTORIZADORA.")};
    case E::teInclusaoDFe:
        return {QStringLiteral("INCLUSÃO DE DOCUMENTOS FISCAIS ELETRÔNICOS"),
                QStringLiteral("Não possui valor fiscal, simples representação da Inclusão de DF-e indicada abaixo."),
                QStringLiteral("CONSULTE A AUTENTICIDADE DA INCLUSÃO DE DF-e NO SITE DA SEFAZ AUTORIZADORA.")};
    case E::tePagamentoOperacao:
        return {QStringLiteral("PAGAMENTO DA OPERAÇÃO DE TRANSPORTE"),
                QStringLiteral("Não possui valor fiscal, simples representação do Pagamento da Operação de Transporte "
                               "indicada abaixo."),
                QStringLiteral("CONSULTE A AUTENTICIDADE DO PAGAMENTO DA OPERAÇÃO NO SITE DA SEFAZ AUTORIZADORA.")};
    case E::teConfirmaServMDFe:
        return {QStringLiteral("CONFIRMAÇÃO DO SERVIÇO DE TRANSPORTE"),
                QStringLiteral("Não possui valor fiscal, simples representação da Confirmação do Serviço de Transp. "
                               "indicada abaixo."),
                QStringLiteral("CONSULTE A AUTENTICIDADE DA CONFIRMAÇÃO DO SERVIÇO DE TRANSPORTE NO SITE DA SEFAZ "
                               "AUTORIZADORA.")};
    case E::teAlteracaoPagtoServMDFe:
        return {QStringLiteral("CANCELAMENTO DO PAGAMENTO DA OPERAÇÃO DE TRANSPORTE"),
                QStringLiteral("Não possui valor fiscal, simples representação do Cancelamento do Pag. da Operação de "
                               "Transp. indicada abaixo."),
                QStringLiteral("CONSULTE A AUTENTICIDADE DO CANCELAMENTO DO PAG. DA OPERAÇÃO NO SITE DA SEFAZ "
                               "AUTORIZADORA.")};
    default: return {};
    }
}

// More than a label: TipoComDescricao reads an empty result as "no description". Adding a type
// here therefore switches its description on, so LinhasDescricao needs a case for it as well, or
// the heading would stand over an empty text.
QString TfrmMDFeDAEventoRLRetrato::TituloEvento(TZIDeTipoEvento tipo)
{
    switch (tipo) {
    case E::teCancelamento: return QStringLiteral("CANCELAMENTO");
    case E::teEncerramento: return QStringLiteral("ENCERRAMENTO");
    case E::teInclusaoCondutor: return QStringLiteral("INCLUSÃO DE CONDUTOR");
    case E::teInclusaoDFe: return QStringLiteral("INCLUSÃO DE DF-e");
    case E::tePagamentoOperacao: return QStringLiteral("PAGAMENTO DA OPERAÇÃO DE TRANSPORTE");
    case E::teConfirmaServMDFe: return QStringLiteral("CONFIRMAÇÃO DO SERVIÇO DE TRANSPORTE");
    case E::teAlteracaoPagtoServMDFe: return QStringLiteral("CANCELAMENTO DO PAG. DA OPERAÇÃO DE TRANSP.");
    default: return {};
    }
}

bool TfrmMDFeDAEventoRLRetrato::TipoComDescricao(TZIDeTipoEvento tipo) { return !TituloEvento(tipo).isEmpty(); }

QStringList TfrmMDFeDAEventoRLRetrato::LinhasDescricao(const TInfEvento &ev)
{
    // Labels are padded with spaces to a common width, 27 characters before the colon for
    // cancellation and closing, so that the values line up. This depends on the fixed-pitch
    // Courier New that Montar passes for the memo.
    const TDetEvento &d = ev.detEvento;
    switch (ev.tpEvento) {
    case E::teCancelamento:
        return {QStringLiteral("Protocolo do MDFe Cancelado: ") + d.nProt,
                QStringLiteral("Motivo do Cancelamento     : ") + d.xJust};
    case E::teEncerramento:
        // An invalid date formats as an empty string in Qt, so a closing without a date prints the
        // label alone.
        return {QStringLiteral("Protocolo do MDFe Encerrado: ") + d.nProt,
                QStringLiteral("Data do Encerramento       : ") + d.dtEnc.toString(QStringLiteral("dd/MM/yyyy")),
                QStringLiteral("Código da UF               : ") + QString::number(d.cUF),
                QStringLiteral("Código do Município        : ") + QString::number(d.cMun)};
    case E::teInclusaoCondutor:
        return {QStringLiteral("Dados do Motorista"), QStringLiteral("CPF : ") + d.CPF, QStringLiteral("Nome: ") + d.xNome};
    // The one type whose text grows with its data: a line for the loading place plus one for each
    // document, so three documents give four lines. The braces are required because a later case
    // label may not jump over the initialisation of r.
    case E::teInclusaoDFe: {
        QStringList r{QStringLiteral("Chaves das NF-e - Local de Carregamento: ") + d.xMunCarrega};
        for (const TInfDocCollectionItem *i : d.infDoc)
            r << i->chNFe + QStringLiteral(" - ") + i->xMunDescarga;
        return r;
    }
    case E::tePagamentoOperacao: return {QStringLiteral("Protocolo do MDFe Pago: ") + d.nProt};
    case E::teConfirmaServMDFe: return {QStringLiteral("Protocolo de Confirmação do Serviço: ") + d.nProt};
    case E::teAlteracaoPagtoServMDFe: return {QStringLiteral("Protocolo de Alteração do MDFe Pago: ") + d.nProt};
    default: return {};
    }
}

// Reads the clock for the system line, so printing the same event twice gives different pages.
void TfrmMDFeDAEventoRLRetrato::Montar()
{
    TZIDeMDFeDAMDFeRL &c = *fpDAMDFe;
    const TInfEvento &ev = fpEventoMDFe->InfEvento;
    const TRetInfEvento &ret = fpEventoMDFe->RetInfEvento;
    // The page handlers set further down capture this reference and run after Montar has returned.
    // That works because it names the form's own report, not a local; the form must therefore
    // outlive the printing.
    relatorio::Relatorio &r = RLMDFeEvento;
    r.tituloDocumento = QStringLiteral("Evento: ") + ZIDeDFeUtil::FormatarNumeroDocumento(ev.nSeqEvento);
    const double W = r.larguraUtil();
    const bool homologacao = ev.tpAmb == TZIDeTipoAmbiente::taHomologacao;
    // Kept apart from homologacao because the description band can be needed for either reason.
    const bool comDescricao = TipoComDescricao(ev.tpEvento);

    // Title: the event type and two fixed lines, in a frame.
    QStringList linhas = LinhasTitulo(ev.tpEvento);
    // An event type without its own wording still gets a complete three-line title, so the notice
    // of no fiscal value is never missing.
    if (linhas.isEmpty())
        linhas = QStringList{QStringLiteral("EVENTO"),
                             QStringLiteral("Não possui valor fiscal, simples representação do evento indicado abaixo."),
                             QStringLiteral("CONSULTE A AUTENTICIDADE DO EVENTO NO SITE DA SEFAZ AUTORIZADORA.")};
    ZIDeEventoRL::BandaTitulo(*rlb_01_Titulo, W, linhas);

    // The manifest: identification, key and its bar code.
    Banda &d = *rlb_02_Documento;
    // Called with or without a manifest, so the band's state is set in both cases. Its content is
    // written only inside the test below, which guards every read through fpMDFe.
    ZIDeEventoRL::BandasDoDocumento({&d}, U(90), fpMDFe != nullptr);
    if (fpMDFe) {
        const TMDFe &m = *fpMDFe;
        // The key is taken from the manifest's Id once and passed on twice, grouped for reading
        // and plain as the last field. The fields are matched by position and most are strings, so
        // two swapped ones would still compile and print in the wrong place.
        const QString chave = ZIDeDFeUtil::CaracteresChave(m.infMDFe.Id);
        ZIDeEventoRL::BandaDocumento(
            d, W,
            {QStringLiteral("MANIFESTO ELETRÔNICO DE DOCUMENTOS FISCAIS- MDF-e"), QStringLiteral("rllTituloMDFe"),
             m.ide.mod, QString::number(m.ide.serie), ZIDeDFeUtil::FormatarNumeroDocumento(m.ide.nMDF),
             QStringLiteral("rllNumMDFe"), DataHora(m.ide.dhEmi), ZIDeDFeUtil::FormatarChaveAcesso(chave), chave});
    }

    // The issuer.
    Banda &em = *rlb_03_Emitente;
    ZIDeEventoRL::BandasDoDocumento({&em}, U(120), fpMDFe != nullptr);
    if (fpMDFe) {
        // The issuer is read from the manifest, as the event supplies only a CNPJ. Without a
        // manifest, that number in the PDF subject is the only trace of the issuer given here.
        const Temit &e = fpMDFe->emit;
        using namespace ZIDeUtilImpressao;
        ZIDeEventoRL::BandaParte(
            em, W,
            {QStringLiteral("EMITENTE"), QStringLiteral("Emitente"), QStringLiteral("CNPJ"),
             QStringLiteral("rllInscEstEmitente"), e.xNome, FormatarCNPJouCPF(e.CNPJCPF),
             e.enderEmit.xLgr + QStringLiteral(", ") + e.enderEmit.nro, e.enderEmit.xBairro, FormatarCEP(e.enderEmit.CEP),
             e.enderEmit.xMun + QStringLiteral(" - ") + e.enderEmit.UF, FormatarFone(e.enderEmit.fone), e.IE});
    }

    // The taker band of the design never prints on an MDF-e event.
    rlb_04_Tomador->altura = U(120);
    // The band still has to exist, because Bandas() returns it and the first-page loop below sets
    // a handler on it.
    rlb_04_Tomador->visivel = false;

    // The event and the authority's answer.
    TDFeReportFortes::BandaEvento(
        *rlb_05_Evento, W,
        {TituloEvento(ev.tpEvento), QString::number(ev.ObterCOrgao()), ZIDeEventoRL::Ambiente(ev.tpAmb), DataHora(ev.dhEvento),
         ev.ObterTipoEvento(), ev.ObterDescEvento(), QString::number(ev.nSeqEvento),
         QString::number(ret.cStat) + QStringLiteral(" - ") + ret.xMotivo, QStringLiteral("Nº PROTOCOLO"),
         ret.nProt + QLatin1Char(' ') + DataHora(ret.dhRegEvento)});

    // The homologation banner and the event type's own text.
    Banda &k = *rlb_06_Descricao;
    k.altura = U(112);
    // An unmapped type in production hides the band. The same type in homologation shows it for
    // the banner alone, and a type with a description shows it in either environment.
    k.visivel = comDescricao || homologacao;
    // The flags travel separately from the band's visibility, so a band shown only for the banner
    // can be told from one with a description. In the first case LinhasDescricao returns an empty
    // list.
    ZIDeEventoRL::BandaTexto(k, W,
                             {QStringLiteral("rllMsgTeste"), QStringLiteral("DESCRIÇÃO"),
                              QStringLiteral("rllTituloDescricao"), QStringLiteral("rlmDescricao"),
                              QStringLiteral("Courier New"), 8, LinhasDescricao(ev), homologacao, comDescricao,
                              comDescricao});

    // The correction band of the design never prints on an MDF-e event.
    rlb_07_Correcao->altura = U(360);
    rlb_07_Correcao->visivel = false;

    // The issuer, the event and its text head the first page only: a list of keys
    // longer than the page goes on under the manifest's band rather than printing
    // them all again.
    for (Banda *b : {rlb_03_Emitente, rlb_04_Tomador, rlb_05_Evento, rlb_06_Descricao})
        b->antesImprimir = [&r](Banda &) { return r.paginaAtual() == 1; };

    // The detail band: bound to the items table, which holds no rows.
    TDFeReportFortes::BandaItensEvento(*rlb_09_Itens, W);

    // Printing moment and system line.
    TDFeReportFortes::BandaSistemaEvento(*rlb_10_Sistema, W, DataHora(QDateTime::currentDateTime()),
                                         c.Sistema + QStringLiteral(" - ") + c.Usuario);
    // Only the height is set here; no text is placed on this band.
    rlb_08_HeaderItens->altura = U(16);
}

} // namespace mdfe
