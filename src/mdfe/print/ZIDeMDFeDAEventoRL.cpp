#include "mdfe/print/ZIDeMDFeDAEventoRL.h"

#include "dfe/codes/ZIDeChaveAcesso.h"
#include "dfe/codes/ZIDeDFeUtil.h"
#include "dfe/print/ZIDeBandasImpressao.h"
#include "dfe/print/ZIDeUtilImpressao.h"
#include "mdfe/print/ZIDeMDFeDAMDFeRL.h"

#include <QDateTime>

namespace mdfe {

using relatorio::Banda;
using relatorio::Elemento;
using relatorio::Texto;
using relatorio::TipoBanda;
using E = TZIDeTipoEvento;

namespace {

constexpr double U(double px) { return TDFeReportFortes::PxParaMm(px); }
constexpr double kMargemProjeto = 7; // mm
constexpr double kAlturaCampo = TDFeReportFortes::kAlturaCaixaEvento;

QString DataHora(const QDateTime &d) { return ZIDeUtilImpressao::FormatDateTimeBr(d); }

QString Ambiente(TZIDeTipoAmbiente a) { return TDFeReportFortes::AmbienteEvento(a == TZIDeTipoAmbiente::taProducao); }

constexpr auto Campo = &TDFeReportFortes::CaixaEvento;
constexpr auto Cabecalho = &TDFeReportFortes::CabecalhoEvento;

} // namespace

// ---------------------------------------------------------------- base

TfrmMDFeDAEventoRL::TfrmMDFeDAEventoRL()
    : m_tabela(TDFeReportFortes::CamposItensEvento())
{
    RLMDFeEvento.papel = relatorio::Papel::A4();
    RLMDFeEvento.margens = {kMargemProjeto, kMargemProjeto, kMargemProjeto, kMargemProjeto};
    RLMDFeEvento.setFonte(&m_tabela);
}

TfrmMDFeDAEventoRL::~TfrmMDFeDAEventoRL() = default;

QString TfrmMDFeDAEventoRL::TituloPDF() const
{
    return QStringLiteral("DAMDFe EVENTO - MDFe %1").arg(fpEventoMDFe->RetInfEvento.chMDFe);
}

QString TfrmMDFeDAEventoRL::AssuntoPDF() const
{
    const TRetInfEvento &r = fpEventoMDFe->RetInfEvento;
    return QStringLiteral("Número: %1; Data de emissão: %2; CNPJ: %3")
        .arg(ZIDeDFeUtil::FormatarNumeroDocumento(r.nSeqEvento),
             ZIDeUtilImpressao::FormatDateBr(r.dhRegEvento, QStringLiteral("dd/MM/yyyy")),
             fpEventoMDFe->InfEvento.CNPJ);
}

std::unique_ptr<TfrmMDFeDAEventoRL> TfrmMDFeDAEventoRL::Cria(TZIDeMDFeDAMDFeRL &damdfe,
                                                             const TInfEventoCollectionItem &evento, const TMDFe *mdfe)
{
    auto f = std::make_unique<TfrmMDFeDAEventoRLRetrato>();
    f->fpDAMDFe = &damdfe;
    f->fpEventoMDFe = &evento;
    f->fpMDFe = mdfe;
    f->Montar();
    if (damdfe.AlterarEscalaPadrao)
        f->RLMDFeEvento.escala(TDFeReportFortes::FatorEscala(damdfe));
    TDFeReportFortes::AplicarMargens(f->RLMDFeEvento, damdfe);
    return f;
}

void TfrmMDFeDAEventoRL::Imprimir(TZIDeMDFeDAMDFeRL &damdfe, const TInfEventoCollectionItem &evento, const TMDFe *mdfe)
{
    auto f = Cria(damdfe, evento, mdfe);
    TDFeReportFortes::Imprime(damdfe, f->RLMDFeEvento.prepara(), f->RLMDFeEvento.tituloDocumento);
}

void TfrmMDFeDAEventoRL::SalvarPDF(TZIDeMDFeDAMDFeRL &damdfe, const TInfEventoCollectionItem &evento,
                                   const TMDFe *mdfe, const QString &arquivo)
{
    const QString nome = TDFeReportFortes::PrepararFiltroPDF(damdfe, arquivo);
    auto f = Cria(damdfe, evento, mdfe);
    TDFeReportFortes::GravaPDF(f->RLMDFeEvento.prepara(), f->TituloPDF(), nullptr, nome, f->AssuntoPDF());
}

void TfrmMDFeDAEventoRL::SalvarPDF(TZIDeMDFeDAMDFeRL &damdfe, const std::vector<Par> &eventos, QIODevice *stream)
{
    if (eventos.empty())
        return;
    std::vector<std::unique_ptr<TfrmMDFeDAEventoRL>> formularios;
    relatorio::Composicao documento;
    for (const Par &p : eventos) {
        formularios.push_back(Cria(damdfe, *p.first, p.second));
        documento.adiciona(formularios.back()->RLMDFeEvento, true);
    }
    const TfrmMDFeDAEventoRL &primeiro = *formularios.front();
    TDFeReportFortes::GravaPDF(documento.prepara(), primeiro.TituloPDF(), stream, {}, primeiro.AssuntoPDF());
}

// ---------------------------------------------------------------- portrait layout

TfrmMDFeDAEventoRLRetrato::TfrmMDFeDAEventoRLRetrato()
{
    relatorio::Relatorio &r = RLMDFeEvento;
    rlb_01_Titulo = &r.titulo();
    rlb_02_Documento = &r.cabecalhoColunas();
    rlb_03_Emitente = &r.adicionaBanda(TipoBanda::CabecalhoColunas);
    rlb_04_Tomador = &r.adicionaBanda(TipoBanda::CabecalhoColunas);
    rlb_05_Evento = &r.adicionaBanda(TipoBanda::CabecalhoColunas);
    rlb_06_Descricao = &r.adicionaBanda(TipoBanda::CabecalhoColunas);
    rlb_07_Correcao = &r.adicionaBanda(TipoBanda::CabecalhoColunas);
    rlb_09_Itens = &r.detalhe();
    rlb_10_Sistema = &r.rodapeColunas();
    rlb_08_HeaderItens = &r.adicionaBanda(TipoBanda::RodapeColunas);
}

std::vector<Banda *> TfrmMDFeDAEventoRLRetrato::Bandas() const
{
    return {rlb_01_Titulo,    rlb_02_Documento, rlb_03_Emitente, rlb_04_Tomador, rlb_05_Evento,
            rlb_06_Descricao, rlb_07_Correcao,  rlb_09_Itens,    rlb_10_Sistema, rlb_08_HeaderItens};
}

Elemento *TfrmMDFeDAEventoRLRetrato::Controle(const QString &nome) const
{
    return ZIDeBandasImpressao::Elemento(Bandas(), nome);
}

Texto *TfrmMDFeDAEventoRLRetrato::Rotulo(const QString &nome) const
{
    return ZIDeBandasImpressao::Rotulo(Bandas(), nome);
}

QStringList TfrmMDFeDAEventoRLRetrato::LinhasTitulo(TZIDeTipoEvento tipo)
{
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
    const TDetEvento &d = ev.detEvento;
    switch (ev.tpEvento) {
    case E::teCancelamento:
        return {QStringLiteral("Protocolo do MDFe Cancelado: ") + d.nProt,
                QStringLiteral("Motivo do Cancelamento     : ") + d.xJust};
    case E::teEncerramento:
        return {QStringLiteral("Protocolo do MDFe Encerrado: ") + d.nProt,
                QStringLiteral("Data do Encerramento       : ") + d.dtEnc.toString(QStringLiteral("dd/MM/yyyy")),
                QStringLiteral("Código da UF               : ") + QString::number(d.cUF),
                QStringLiteral("Código do Município        : ") + QString::number(d.cMun)};
    case E::teInclusaoCondutor:
        return {QStringLiteral("Dados do Motorista"), QStringLiteral("CPF : ") + d.CPF, QStringLiteral("Nome: ") + d.xNome};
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

void TfrmMDFeDAEventoRLRetrato::Montar()
{
    TZIDeMDFeDAMDFeRL &c = *fpDAMDFe;
    const TInfEvento &ev = fpEventoMDFe->InfEvento;
    const TRetInfEvento &ret = fpEventoMDFe->RetInfEvento;
    relatorio::Relatorio &r = RLMDFeEvento;
    r.tituloDocumento = QStringLiteral("Evento: ") + ZIDeDFeUtil::FormatarNumeroDocumento(ev.nSeqEvento);
    const double W = r.larguraUtil();
    const bool homologacao = ev.tpAmb == TZIDeTipoAmbiente::taHomologacao;
    const bool comDescricao = TipoComDescricao(ev.tpEvento);

    // Title: the event type and two fixed lines, in a frame.
    QStringList linhas = LinhasTitulo(ev.tpEvento);
    if (linhas.isEmpty())
        linhas = QStringList{QStringLiteral("EVENTO"),
                             QStringLiteral("Não possui valor fiscal, simples representação do evento indicado abaixo."),
                             QStringLiteral("CONSULTE A AUTENTICIDADE DO EVENTO NO SITE DA SEFAZ AUTORIZADORA.")};
    Banda &t = *rlb_01_Titulo;
    t.altura = U(73);
    t.retangulo(QRectF(0, 0, W, U(73) - 1.5));
    Texto &titulo = t.rotulo(QRectF(0, 2, W, 6), linhas.at(0));
    titulo.tamanho(12).negrito().alinha(Qt::AlignCenter);
    titulo.nome = QStringLiteral("rllTituloEvento");
    Texto &l1 = t.rotulo(QRectF(0, 9, W, 4), linhas.at(1));
    l1.tamanho(8).alinha(Qt::AlignCenter);
    l1.nome = QStringLiteral("rllLinha1");
    Texto &l2 = t.rotulo(QRectF(0, 13, W, 4), linhas.at(2));
    l2.tamanho(8).alinha(Qt::AlignCenter);
    l2.nome = QStringLiteral("rllLinha2");

    // The manifest: identification, key and its bar code.
    Banda &d = *rlb_02_Documento;
    d.altura = U(90);
    d.visivel = fpMDFe != nullptr;
    if (fpMDFe) {
        const TMDFe &m = *fpMDFe;
        const QString chave = ZIDeDFeUtil::CaracteresChave(m.infMDFe.Id);
        Cabecalho(d, W, QStringLiteral("MANIFESTO ELETRÔNICO DE DOCUMENTOS FISCAIS- MDF-e"), QStringLiteral("rllTituloMDFe"));
        const double L = W - 82;
        double y = 4.5;
        Campo(d, 0, y, L * 0.15, QStringLiteral("MODELO"), m.ide.mod, QStringLiteral("rllModelo"));
        Campo(d, L * 0.15, y, L * 0.15, QStringLiteral("SÉRIE"), QString::number(m.ide.serie), QStringLiteral("rllSerie"));
        Campo(d, L * 0.3, y, L * 0.3, QStringLiteral("NÚMERO"), ZIDeDFeUtil::FormatarNumeroDocumento(m.ide.nMDF),
              QStringLiteral("rllNumMDFe"));
        Campo(d, L * 0.6, y, L * 0.4, QStringLiteral("DATA E HORA DE EMISSÃO"), DataHora(m.ide.dhEmi),
              QStringLiteral("rllEmissao"));
        y += kAlturaCampo;
        Campo(d, 0, y, L, QStringLiteral("Chave de acesso"), ZIDeDFeUtil::FormatarChaveAcesso(chave),
              QStringLiteral("rllChave"));
        d.retangulo(QRectF(L + 1, 4.5, W - L - 1, 2 * kAlturaCampo));
        d.codigoBarras(QRectF(L + 3, 5.5, W - L - 5, 2 * kAlturaCampo - 2), relatorio::TipoCodigo::Code128, chave)
            .nome = QStringLiteral("rliBarCode");
    }

    // The issuer.
    Banda &em = *rlb_03_Emitente;
    em.altura = U(120);
    em.visivel = fpMDFe != nullptr;
    if (fpMDFe) {
        const Temit &e = fpMDFe->emit;
        using namespace ZIDeUtilImpressao;
        Cabecalho(em, W, QStringLiteral("EMITENTE"), QStringLiteral("rllTituloEmitente"));
        double y = 4.5;
        Campo(em, 0, y, W * 0.7, QStringLiteral("NOME / RAZÃO SOCIAL"), e.xNome, QStringLiteral("rllRazaoEmitente"));
        Campo(em, W * 0.7, y, W * 0.3, QStringLiteral("CNPJ"), FormatarCNPJouCPF(e.CNPJCPF),
              QStringLiteral("rllCNPJEmitente"));
        y += kAlturaCampo;
        Campo(em, 0, y, W * 0.5, QStringLiteral("ENDEREÇO"), e.enderEmit.xLgr + QStringLiteral(", ") + e.enderEmit.nro,
              QStringLiteral("rllEnderecoEmitente"));
        Campo(em, W * 0.5, y, W * 0.3, QStringLiteral("BAIRRO"), e.enderEmit.xBairro, QStringLiteral("rllBairroEmitente"));
        Campo(em, W * 0.8, y, W * 0.2, QStringLiteral("CEP"), FormatarCEP(e.enderEmit.CEP), QStringLiteral("rllCEPEmitente"));
        y += kAlturaCampo;
        Campo(em, 0, y, W * 0.4, QStringLiteral("MUNICÍPIO"), e.enderEmit.xMun + QStringLiteral(" - ") + e.enderEmit.UF,
              QStringLiteral("rllMunicipioEmitente"));
        Campo(em, W * 0.4, y, W * 0.3, QStringLiteral("FONE / FAX"), FormatarFone(e.enderEmit.fone),
              QStringLiteral("rllFoneEmitente"));
        Campo(em, W * 0.7, y, W * 0.3, QStringLiteral("INSCRIÇÃO ESTADUAL"), e.IE, QStringLiteral("rllInscEstEmitente"));
    }

    // The taker band of the design never prints on an MDF-e event.
    rlb_04_Tomador->altura = U(120);
    rlb_04_Tomador->visivel = false;

    // The event and the authority's answer.
    TDFeReportFortes::BandaEvento(
        *rlb_05_Evento, W,
        {TituloEvento(ev.tpEvento), QString::number(ev.ObterCOrgao()), Ambiente(ev.tpAmb), DataHora(ev.dhEvento),
         ev.ObterTipoEvento(), ev.ObterDescEvento(), QString::number(ev.nSeqEvento),
         QString::number(ret.cStat) + QStringLiteral(" - ") + ret.xMotivo, QStringLiteral("Nº PROTOCOLO"),
         ret.nProt + QLatin1Char(' ') + DataHora(ret.dhRegEvento)});

    // The homologation banner and the event type's own text.
    Banda &k = *rlb_06_Descricao;
    k.altura = U(112);
    k.visivel = comDescricao || homologacao;
    Texto &banner = k.rotulo(QRectF(0, 0.5, W, 8), QStringLiteral("AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"));
    banner.tamanho(16).negrito().alinha(Qt::AlignCenter);
    banner.cor = QColor(0x80, 0x80, 0x80);
    banner.nome = QStringLiteral("rllMsgTeste");
    banner.visivel = homologacao;
    Texto &tituloDesc = k.rotulo(QRectF(0, 9, W, 3.6), QStringLiteral("DESCRIÇÃO"));
    tituloDesc.tamanho(7.5).negrito();
    tituloDesc.nome = QStringLiteral("rllTituloDescricao");
    tituloDesc.visivel = comDescricao;
    Texto &memo = k.memo(QRectF(0.5, 13, W - 1, 4), LinhasDescricao(ev).join(QLatin1Char('\n')));
    memo.familia(QStringLiteral("Courier New")).tamanho(8);
    memo.nome = QStringLiteral("rlmDescricao");
    memo.visivel = comDescricao;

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
    rlb_08_HeaderItens->altura = U(16);
}

} // namespace mdfe
