#include "cte/webservices/ZIDeCTeWebServices.h"

#include "cte/webservices/ZIDeCTeWebServicesApoio.h"
#include "dfe/ssl/ZIDeDFeErroSchema.h"
#include "dfe/codes/ZIDeChaveAcesso.h"
#include "dfe/codes/ZIDeDFeUtil.h"
#include "dfe/messages/ZIDeLeituraResposta.h"
#include "dfe/xml/ZIDeLeituraXml.h"
#include "dfe/xml/ZIDeXmlDocument.h"

#include <QDir>

namespace cte {

using namespace CTeWSApoio;

namespace {

// The event types this service sends, with the schema and element of their group.
constexpr DFeWSApoio::SchemaDoEvento<TSchemaCTe> kSchemasEvento[] = {
    {TZIDeTipoEvento::teCCe, TSchemaCTe::schevCCeCTe, "evCCeCTe"},
    {TZIDeTipoEvento::teCancelamento, TSchemaCTe::schevCancCTe, "evCancCTe"},
    {TZIDeTipoEvento::teEPEC, TSchemaCTe::schevEPECCTe, "evEPECCTe"},
    {TZIDeTipoEvento::teMultiModal, TSchemaCTe::schevRegMultimodal, "evRegMultimodal"},
    {TZIDeTipoEvento::tePrestDesacordo, TSchemaCTe::schevPrestDesacordo, "evPrestDesacordo"},
    {TZIDeTipoEvento::teGTV, TSchemaCTe::schevGTV, "evGTV"},
    {TZIDeTipoEvento::teComprEntrega, TSchemaCTe::schevCECTe, "evCECTe"},
    {TZIDeTipoEvento::teCancComprEntrega, TSchemaCTe::schevCancCECTe, "evCancCECTe"},
    {TZIDeTipoEvento::teCancPrestDesacordo, TSchemaCTe::schevCancPrestDesacordo, "evCancPrestDesacordo"},
    {TZIDeTipoEvento::teInsucessoEntregaCTe, TSchemaCTe::schevIECTe, "evIECTe"},
    {TZIDeTipoEvento::teCancInsucessoEntregaCTe, TSchemaCTe::schevCancIECTe, "evCancIECTe"},
};

QString PrimeiroElemento(const QString &texto, const QString &tag)
{
    return DFeWSApoio::Elementos(texto, tag).value(0);
}

using DFeWSApoio::ConteudoDe;

bool Aceito(int cStat) { return cStat == 134 || cStat == 135 || cStat == 136; }

} // namespace

TCTeEnvEvento::TCTeEnvEvento(TZIDeCTe *owner, TEventoCTe &evento)
    : TCTeWebService(owner),
      m_evento(evento)
{
    TCTeEnvEvento::Limpar();
}

TCTeEnvEvento::~TCTeEnvEvento() = default;

void TCTeEnvEvento::Limpar()
{
    TCTeWebService::Limpar();
    Status = TStatusCTe::stCTeEvento;
    Layout = TLayOutCTe::LayCTeEvento;
    ArqEnv = QStringLiteral("ped-eve");
    ArqResp = QStringLiteral("eve");
    cStat = 0;
    xMotivo.clear();
    CNPJ.clear();
    TpAmb = ConfiguracoesCTe().WebServices().Ambiente();
    m_retorno = std::make_unique<TRetEventoCTe>();
}

void TCTeEnvEvento::DefinirURL()
{
    using E = TZIDeTipoEvento;
    TConfiguracoesCTe &conf = ConfiguracoesCTe();
    const int n = m_evento.Evento.Count();
    if (n == 0)
        throw EZIDeCTeException(QStringLiteral("ERRO: Nenhum Evento adicionado ao Lote"));
    // An eventoCTe carries one event: a longer list is refused before anything is signed.
    if (n > 1)
        throw EZIDeCTeException(QStringLiteral("ERRO: Conjunto de Eventos transmitidos (máximo de 1) excedido. "
                                               "Quantidade atual: ")
                                + QString::number(n));
    ElementoCabecalho.clear();
    VersaoServico.clear();
    URL.clear();
    const TInfEvento &inf = m_evento.Evento.GetItem(0)->InfEvento;
    CNPJ = inf.CNPJ;
    IE = inf.detEvento.IE;
    TpAmb = inf.tpAmb;
    const QString chave = ZIDeDFeUtil::CaracteresChave(inf.chCTe);
    bool ok = false;
    const TModeloCTe modelo = StrToModeloCTe(ok, chave.mid(20, 2));
    if (!ok)
        throw EZIDeCTeException(QStringLiteral("Modelo da chave ") + chave + QStringLiteral(" não é de CT-e."));
    QString local;
    switch (conf.Geral().FormaEmissao()) {
    case TZIDeTipoEmissao::teSVCRS: local = QStringLiteral("SVC-RS"); break;
    case TZIDeTipoEmissao::teSVCSP: local = QStringLiteral("SVC-SP"); break;
    default: local = SiglaUF(chave.left(2).toInt()); break;
    }
    const E t = inf.tpEvento;
    const bool doEstado = t == E::teCCe || t == E::teCancelamento || t == E::teMultiModal || t == E::tePrestDesacordo
                          || t == E::teGTV || t == E::teComprEntrega || t == E::teCancComprEntrega
                          || t == E::teCancPrestDesacordo || t == E::teInsucessoEntregaCTe
                          || t == E::teCancInsucessoEntregaCTe;
    Layout = doEstado ? TLayOutCTe::LayCTeEvento : TLayOutCTe::LayCTeEventoAN;
    double v = VersaoCTeToDbl(conf.Geral().VersaoDF());
    ComponenteCTe().LocalizarURLServico(ModeloCTeToPrefixo(modelo), local, TpAmb, LayOutCTeToServico(Layout), v, URL);
    VersaoServico = QString::number(v, 'f', 2);
}

void TCTeEnvEvento::DefinirServicoEAction()
{
    DefinirServico(Versao400() ? QStringLiteral("CTeRecepcaoEventoV4") : QStringLiteral("CteRecepcaoEvento"),
                   QStringLiteral("/cteRecepcaoEvento"));
}

void TCTeEnvEvento::DefinirDadosMsg()
{
    TInfEventoCollectionItem &origem = *m_evento.Evento.GetItem(0);
    TInfEvento &inf = origem.InfEvento;
    inf.tpAmb = TpAmb;
    if (inf.cOrgao == 0)
        inf.cOrgao = inf.ObterCOrgao();
    m_evento.idLote = idLote;
    m_evento.Versao = VersaoServico;
    // The writer's options are the component's.
    TConfiguracoesCTe &conf = ConfiguracoesCTe();
    TZIDeXmlWriterOptions *op = m_evento.GetOpcoes();
    op->FormatoAlerta = conf.Geral().FormatoAlerta();
    op->RetirarAcentos = conf.Geral().RetirarAcentos();
    op->RetirarEspacos = conf.Geral().RetirarEspacos();
    op->IdentarXML = conf.Geral().IdentarXML();
    op->QuebraLinha = conf.WebServices().QuebradeLinha();
    m_evento.GerarXml();
    const QString xml = m_evento.XML;
    if (xml.isEmpty())
        throw EZIDeCTeException(QStringLiteral("Falha na validação dos dados do Evento: nenhum evento gerado"));

    AssinarXml(xml, QStringLiteral("eventoCTe"), QStringLiteral("infEvento"),
               QStringLiteral("Falha ao assinar o Envio de Evento "));
    DadosMsg = SemDeclaracao(DadosMsg);

    const auto *sch = DFeWSApoio::SchemaDe(kSchemasEvento, inf.tpEvento);
    const QString grupo = sch ? DFeWSApoio::DetalheDoEvento(DadosMsg, QString::fromLatin1(sch->grupo), Ns())
                              : QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");

    const double v = VersaoServico.toDouble();
    QString msg;
    const QString schemaEvento = ComponenteCTe().GerarNomeArqSchema(Layout, v);
    if (!Componente()->SSL().Validar(DadosMsg.toUtf8(), schemaEvento, msg))
        throw EZIDeCTeException(QStringLiteral("Falha na validação dos dados do Evento: ") + TraduzirErroSchema(msg));
    msg.clear();
    const QString schemaGrupo =
        ComponenteCTe().GerarNomeArqSchemaEvento(sch ? sch->schema : TSchemaCTe::schErro, v);
    if (!Componente()->SSL().Validar(grupo.toUtf8(), schemaGrupo, msg))
        throw EZIDeCTeException(QStringLiteral("Falha na validação dos dados do Evento: ") + TraduzirErroSchema(msg));
}

void TCTeEnvEvento::MontarEnvelopeSoap()
{
    const QString p = ConfiguracoesCTe().WebServices().UFCodigo() == 51 ? QStringLiteral("soap") : QStringLiteral("soap12");
    EnvelopeSoap = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><") + p
                   + QStringLiteral(":Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                                    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:")
                   + p + QStringLiteral("=\"http://www.w3.org/2003/05/soap-envelope\"><") + p
                   + QStringLiteral(":Body><cteDadosMsg xmlns=\"") + Servico + QStringLiteral("\">") + DadosMsg
                   + QStringLiteral("</cteDadosMsg></") + p + QStringLiteral(":Body></") + p
                   + QStringLiteral(":Envelope>");
}

bool TCTeEnvEvento::TratarResposta()
{
    m_evento.idLote = idLote;
    RetWS = ConteudoResultado(RetornoWS, {QStringLiteral("cteRecepcaoEventoResult")});
    VerificarRetornoWS();
    m_retorno = std::make_unique<TRetEventoCTe>();
    m_retorno->XmlRetorno = RetWS;
    if (!m_retorno->LerXml() || m_retorno->retEvento.Count() == 0)
        throw EZIDeCTeException(LeituraResposta::Ilegivel(QStringLiteral("Resposta do envio de evento ilegível")) + RetWS.left(500));
    cStat = m_retorno->cStat;
    xMotivo = m_retorno->xMotivo;
    TpAmb = m_retorno->tpAmb;
    Msg = xMotivo;
    // A rejected event gets its answer too, but no document is built or saved.
    const bool resultado = Aceito(cStat);

    TConfiguracoesCTe &conf = ConfiguracoesCTe();
    // The answer's version of the event layout, as the services table gives it.
    const QString v = ComponenteCTe().LerVersaoDeParams(TLayOutCTe::LayCTeEvento);
    const QString infEnviado = PrimeiroElemento(DadosMsg, QStringLiteral("infEvento"));
    const QString assinatura = PrimeiroElemento(DadosMsg, QStringLiteral("Signature"));
    for (int i = 0; i < m_evento.Evento.Count(); ++i) {
        TInfEventoCollectionItem &item = *m_evento.Evento.GetItem(i);
        const TInfEvento &inf = item.InfEvento;
        // Matched by key, type and sequence: an answer for another event is never taken.
        TRetInfEvento *r = nullptr;
        for (auto *ri : m_retorno->retEvento)
            if (ri->RetInfEvento.chCTe == inf.chCTe && ri->RetInfEvento.tpEvento == inf.tpEvento
                && ri->RetInfEvento.nSeqEvento == inf.nSeqEvento) {
                r = &ri->RetInfEvento;
                break;
            }
        if (!r)
            continue;
        item.RetInfEvento.tpAmb = r->tpAmb;
        item.RetInfEvento.nProt = r->nProt;
        item.RetInfEvento.dhRegEvento = r->dhRegEvento;
        item.RetInfEvento.cStat = r->cStat;
        item.RetInfEvento.xMotivo = r->xMotivo;
        item.RetInfEvento.chCTe = r->chCTe;
        item.RetInfEvento.tpEvento = r->tpEvento;
        item.RetInfEvento.nSeqEvento = r->nSeqEvento;
        item.RetInfEvento.xEvento = r->xEvento;
        item.RetInfEvento.cOrgao = r->cOrgao;
        item.RetInfEvento.verAplic = r->verAplic;
        item.RetInfEvento.Id = r->Id;
        if (!resultado || !Aceito(r->cStat) || infEnviado.isEmpty() || assinatura.isEmpty())
            continue;
        // The document as built: its entities stay, so it stays well formed and verifiable.
        const QString proc = QStringLiteral("<procEventoCTe versao=\"") + v + QStringLiteral("\" xmlns=\"") + Ns()
                             + QStringLiteral("\"><eventoCTe versao=\"") + v + QStringLiteral("\">") + infEnviado
                             + QStringLiteral("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">")
                             + ConteudoDe(assinatura) + QStringLiteral("</Signature></eventoCTe><retEventoCTe versao=\"")
                             + v + QStringLiteral("\">") + r->XML + QStringLiteral("</retEventoCTe></procEventoCTe>");
        if (conf.Arquivos().SalvarEvento()) {
            const QString id = ZIDeDFeUtil::NomeArquivoDeIdEvento(inf.Id);
            if (id.isEmpty()) {
                bool tratado = false;
                Componente()->RegistrarLog(QStringLiteral("Evento com identificador inválido não foi salvo: ")
                                               + inf.Id.left(70),
                                           tratado);
            } else {
                const QString pasta =
                    conf.Arquivos().ObterPathEvento(m_evento.Evento.GetItem(0)->InfEvento.tpEvento, inf.CNPJ,
                                                    inf.detEvento.IE, QDateTime());
                const QString nome = id + QStringLiteral("-procEventoCTe.xml");
                Componente()->GravarArquivo(nome, proc, pasta);
                r->NomeArquivo = QDir(pasta).filePath(nome);
                item.RetInfEvento.NomeArquivo = r->NomeArquivo;
            }
        }
        const QString comDeclaracao = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + proc;
        r->XML = comDeclaracao;
        item.RetInfEvento.XML = comDeclaracao;
    }
    return resultado;
}

QString TCTeEnvEvento::GerarMsgLog()
{
    const bool registro = m_retorno->retEvento.Count() > 0;
    return DFeWSApoio::MsgLogEvento(m_retorno->versao, TipoAmbienteParaTexto(m_retorno->tpAmb), m_retorno->verAplic,
                                    m_retorno->cStat, m_retorno->xMotivo, registro,
                                    registro ? m_retorno->retEvento.GetItem(0)->RetInfEvento.dhRegEvento : QDateTime());
}

} // namespace cte
