/*
 * Sends events about a CT-e, checks them before they leave and joins the answer to what was sent.
 * DestinoDoEvento works out authoriser and layout from the access key and event type,
 * DefinirDadosMsg writes, signs and validates the message, MontarEnvelopeSoap wraps it, and
 * TratarResposta pairs each event with its answer. m_evento holds the events from writing to
 * answer. DadosMsg holds the signed text, which goes into the envelope and later into the process
 * document, so it must not change between the two.
 */
#include "cte/webservices/ZIDeCTeWebServices.h"

#include "cte/webservices/ZIDeCTeWebServicesApoio.h"
#include "dfe/ZIDeEventoDFe.h"
#include "dfe/ssl/ZIDeDFeErroSchema.h"
#include "dfe/codes/ZIDeChaveAcesso.h"
#include "dfe/codes/ZIDeDFeUtil.h"
#include "dfe/messages/ZIDeLeituraResposta.h"
#include "dfe/xml/ZIDeLeituraXml.h"
#include "dfe/xml/ZIDeXmlDocument.h"

namespace cte {

using namespace CTeWSApoio;

namespace {

// The schema of the group of each event type this service sends (schErro for the
// others).
constexpr std::pair<TZIDeTipoEvento, TSchemaCTe> kSchemasGrupoEventoCTe[] = {
    {TZIDeTipoEvento::teCCe, TSchemaCTe::schevCCeCTe},
    {TZIDeTipoEvento::teCancelamento, TSchemaCTe::schevCancCTe},
    {TZIDeTipoEvento::teEPEC, TSchemaCTe::schevEPECCTe},
    {TZIDeTipoEvento::teMultiModal, TSchemaCTe::schevRegMultimodal},
    {TZIDeTipoEvento::tePrestDesacordo, TSchemaCTe::schevPrestDesacordo},
    {TZIDeTipoEvento::teGTV, TSchemaCTe::schevGTV},
    {TZIDeTipoEvento::teComprEntrega, TSchemaCTe::schevCECTe},
    {TZIDeTipoEvento::teCancComprEntrega, TSchemaCTe::schevCancCECTe},
    {TZIDeTipoEvento::teCancPrestDesacordo, TSchemaCTe::schevCancPrestDesacordo},
    {TZIDeTipoEvento::teInsucessoEntregaCTe, TSchemaCTe::schevIECTe},
    {TZIDeTipoEvento::teCancInsucessoEntregaCTe, TSchemaCTe::schevCancIECTe},
};

// Used both for the answer as a whole and for each event in it, so the two are judged by the same
// three codes.
bool Aceito(int cStat) { return cStat == 134 || cStat == 135 || cStat == 136; }

} // namespace

// Model and state are both read from the access key, so a key whose model is not a CT-e one throws
// here. Types outside the doEstado list, such as teEPEC, get the LayCTeEventoAN layout.
TCTeEnvEvento::TDestinoEvento TCTeEnvEvento::DestinoDoEvento(const TInfEvento &inf)
{
    using E = TZIDeTipoEvento;
    // Besides returning the destination, the method leaves the event's IE in the service.
    IE = inf.detEvento.IE;
    const QString chave = ZIDeDFeUtil::CaracteresChave(inf.chCTe);
    const TModeloCTe modelo = ModeloDaChave(chave);
    const E t = inf.tpEvento;
    const bool doEstado = t == E::teCCe || t == E::teCancelamento || t == E::teMultiModal || t == E::tePrestDesacordo
                          || t == E::teGTV || t == E::teComprEntrega || t == E::teCancComprEntrega
                          || t == E::teCancPrestDesacordo || t == E::teInsucessoEntregaCTe
                          || t == E::teCancInsucessoEntregaCTe;
    // The first two characters of the key give the state, but LocalDeEnvio lets the authoriser of
    // the configured emission form take precedence over it.
    return {ModeloCTeToPrefixo(modelo), LocalDeEnvio(chave.left(2).toInt()),
            doEstado ? TLayOutCTe::LayCTeEvento : TLayOutCTe::LayCTeEventoAN};
}

// Needs at least one event in m_evento. The first one supplies the type that selects the group
// schema, and it alone gets the environment and organ filled in here.
void TCTeEnvEvento::DefinirDadosMsg()
{
    TInfEventoCollectionItem &origem = *m_evento.Evento.GetItem(0);
    TInfEvento &inf = origem.InfEvento;
    // inf refers to the event held in m_evento, so these values change that event itself. They
    // have to be set before GerarXml to appear in the XML.
    inf.tpAmb = TpAmb;
    // An organ code already filled in is kept; zero means it has to be obtained from the event.
    if (inf.cOrgao == 0)
        inf.cOrgao = inf.ObterCOrgao();
    m_evento.idLote = idLote;
    m_evento.Versao = VersaoServico;
    // The writer's options are the component's.
    ZIDeEventoDFe::AplicarOpcoes(*m_evento.GetOpcoes(), ConfiguracoesFamilia());
    m_evento.GerarXml();
    const QString xml = m_evento.XML;
    if (xml.isEmpty())
        throw EZIDeCTeException(QStringLiteral("Falha na validação dos dados do Evento: nenhum evento gerado"));

    AssinarXml(xml, QStringLiteral("eventoCTe"), QStringLiteral("infEvento"),
               QStringLiteral("Falha ao assinar o Envio de Evento "));
    // The text is placed inside the SOAP body, and an XML declaration is only allowed at the very
    // start of a document.
    DadosMsg = SemDeclaracao(DadosMsg);

    // A type without an entry in the table yields schErro, and a bare XML declaration then takes
    // the place of its group.
    const TSchemaCTe sch = DFeWSApoio::ValorDoTipoEvento(inf.tpEvento, kSchemasGrupoEventoCTe, TSchemaCTe::schErro);
    const QString grupo = sch != TSchemaCTe::schErro
                              ? DFeWSApoio::DetalheDoEvento(DadosMsg, QString::fromLatin1(GrupoEventoCTe(inf.tpEvento)), Ns())
                              : QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");

    const double v = VersaoServico.toDouble();
    QString msg;
    // Two checks, both after signing: the whole message against the layout's schema, then the
    // event's own group against the schema of its type. A failure in either throws before anything
    // is sent.
    const QString schemaEvento = ComponenteFamilia().GerarNomeArqSchema(Layout, v);
    if (!Componente()->SSL().Validar(DadosMsg.toUtf8(), schemaEvento, msg))
        throw EZIDeCTeException(QStringLiteral("Falha na validação dos dados do Evento: ") + TraduzirErroSchema(msg));
    msg.clear();
    const QString schemaGrupo = ComponenteFamilia().GerarNomeArqSchemaEvento(sch, v);
    if (!Componente()->SSL().Validar(grupo.toUtf8(), schemaGrupo, msg))
        throw EZIDeCTeException(QStringLiteral("Falha na validação dos dados do Evento: ") + TraduzirErroSchema(msg));
}

// State code 51 gets the prefix soap and the others soap12. Both are bound to the same namespace,
// so only the prefix differs.
void TCTeEnvEvento::MontarEnvelopeSoap()
{
    const QString p = ConfiguracoesFamilia().WebServices().UFCodigo() == 51 ? QStringLiteral("soap") : QStringLiteral("soap12");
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
    LerRespostaEvento(QStringLiteral("cteRecepcaoEventoResult"), QStringLiteral("Resposta do envio de evento ilegível"));
    // A rejected event gets its answer too, but no document is built or saved.
    const bool resultado = Aceito(cStat);

    TConfiguracoesCTe &conf = ConfiguracoesFamilia();
    // The answer's version of the event layout, as the services table gives it.
    const QString v = ComponenteFamilia().LerVersaoDeParams(TLayOutCTe::LayCTeEvento);
    // Goes through the events sent, not the answers received: an event without an answer is
    // skipped and keeps its RetInfEvento as it was.
    for (int i = 0; i < m_evento.Evento.Count(); ++i) {
        TInfEventoCollectionItem &item = *m_evento.Evento.GetItem(i);
        const TInfEvento &inf = item.InfEvento;
        TRetInfEvento *r =
            ZIDeEventoDFe::RespostaDoEvento(m_retorno->retEvento, inf, &TInfEvento::chCTe, &TRetInfEvento::chCTe);
        if (!r)
            continue;
        ZIDeEventoDFe::CopiarResposta(item.RetInfEvento, *r, &TRetInfEvento::chCTe);
        // Both levels must be accepted. With 135 for the whole answer and a refusal for one event,
        // that event still has its answer copied above, but proc stays empty and nothing is kept
        // for it.
        const QString proc =
            resultado && Aceito(r->cStat)
                ? ZIDeEventoDFe::ProcEvento(DescricaoDocumentosEventoCTe(), v, DadosMsg, r->XML)
                : QString();
        if (proc.isEmpty())
            continue;
        // An Id that gives no file name leaves the name empty; the message passed below, with at
        // most 70 characters of the Id, is meant for that case.
        const QString id = ZIDeDFeUtil::NomeArquivoDeIdEvento(inf.Id);
        GuardarProcEvento(
            item, *r, proc, conf.Arquivos().SalvarEvento(), id.isEmpty() ? QString() : id + QStringLiteral("-procEventoCTe.xml"),
            [&] {
                return conf.Arquivos().ObterPathEvento(m_evento.Evento.GetItem(0)->InfEvento.tpEvento, inf.CNPJ,
                                                       inf.detEvento.IE, QDateTime());
            },
            QStringLiteral("Evento com identificador inválido não foi salvo: ") + inf.Id.left(70));
    }
    // Reflects the status of the answer as a whole, so true does not mean that each event was
    // accepted.
    return resultado;
}

QString TCTeEnvEvento::GerarMsgLog()
{
    return DFeWSApoio::MsgLogRetornoEvento(*m_retorno, m_retorno->versao, m_retorno->verAplic);
}

} // namespace cte
