/*
 * Sends events about a manifest, such as its cancellation or closure, and records their
 * registration. DefinirDadosMsg fills, generates, signs and validates the batch in m_evento,
 * raising an exception at the first failure, so nothing invalid under the schemas is sent.
 * TratarResposta then pairs each event sent with its own answer and joins the two into the
 * processed document. It reuses the signed DadosMsg for that, so the text must stay unchanged
 * between the two steps.
 */
#include "mdfe/webservices/ZIDeMDFeWebServices.h"

#include "dfe/ZIDeDFeWebServiceApoio.h"
#include "dfe/ZIDeEventoDFe.h"
#include "dfe/ssl/ZIDeDFeErroSchema.h"
#include "dfe/codes/ZIDeChaveAcesso.h"
#include "dfe/codes/ZIDeDFeUtil.h"
#include "dfe/messages/ZIDeLeituraResposta.h"
#include "mdfe/webservices/ZIDeMDFeNomes.h"

namespace mdfe {

using DFeWSApoio::SemDeclaracao;

namespace {

// The schema of the detail of each event type this service sends (schErro for the
// others).
constexpr std::pair<TZIDeTipoEvento, TSchemaMDFe> kSchemasDetalheEventoMDFe[] = {
    {TZIDeTipoEvento::teCancelamento, TSchemaMDFe::schevCancMDFe},
    {TZIDeTipoEvento::teEncerramento, TSchemaMDFe::schevEncMDFe},
    {TZIDeTipoEvento::teInclusaoCondutor, TSchemaMDFe::schevIncCondutorMDFe},
    {TZIDeTipoEvento::teInclusaoDFe, TSchemaMDFe::schevInclusaoDFeMDFe},
    {TZIDeTipoEvento::tePagamentoOperacao, TSchemaMDFe::schevPagtoOperMDFe},
    {TZIDeTipoEvento::teConfirmaServMDFe, TSchemaMDFe::schevConfirmaServMDFe},
    {TZIDeTipoEvento::teAlteracaoPagtoServMDFe, TSchemaMDFe::schevAlteracaoPagtoServMDFe},
};

// Just these two statuses count as a registration; with any other, TratarResposta leaves the
// events as they were.
bool Registrado(int cStat) { return cStat == 135 || cStat == 136; }

} // namespace

QString TMDFeEnvEvento::GerarPathEvento(const QString &cnpj, const QString &ie)
{
    // The folder depends on the type of the batch's first event; an empty batch falls back to
    // teNaoMapeado instead of reading a missing item.
    const TZIDeTipoEvento tipo =
        m_evento.Evento.Count() > 0 ? m_evento.Evento.GetItem(0)->InfEvento.tpEvento : TZIDeTipoEvento::teNaoMapeado;
    return ConfiguracoesFamilia().Arquivos().GetPathEvento(tipo, cnpj, ie, QDateTime());
}

TMDFeEnvEvento::TDestinoEvento TMDFeEnvEvento::DestinoDoEvento(const TInfEvento &inf)
{
    // An event goes to the state that issued the key, read from its first two digits: a key
    // starting with 35 goes to SP.
    const QString chave = ZIDeDFeUtil::CaracteresChave(inf.chMDFe);
    return {QStringLiteral("MDFe"), ZIDeDFeUtil::SiglaDoCodigoUF(chave.left(2).toInt()), TLayOutMDFe::LayMDFeEvento};
}

// The order matters: type, fields, generation, signature, validation. The batch must hold at least
// one event, since the first is read at once.
void TMDFeEnvEvento::DefinirDadosMsg()
{
    TInfEvento &inf = m_evento.Evento.GetItem(0)->InfEvento;
    const TSchemaMDFe sch =
        DFeWSApoio::ValorDoTipoEvento(inf.tpEvento, kSchemasDetalheEventoMDFe, TSchemaMDFe::schErro);
    // A type without a detail schema could not be checked: it is not sent.
    if (sch == TSchemaMDFe::schErro)
        throw EZIDeMDFeException(QStringLiteral("Falha na validação dos dados do Evento: tipo de evento ")
                                 + TpEventoParaStr(inf.tpEvento) + QStringLiteral(" não é aceito pelo MDF-e"));
    // These values become part of the generated XML, so they have to be set before GerarXml.
    inf.tpAmb = tpAmb;
    m_evento.idLote = idLote;
    m_evento.Versao = VersaoServico;
    // The writer's options are the component's.
    ZIDeEventoDFe::AplicarOpcoes(*m_evento.GetOpcoes(), ConfiguracoesFamilia());
    // A generation that reports success but leaves no text is treated as a failure as well.
    if (!m_evento.GerarXml() || m_evento.XML.isEmpty())
        throw EZIDeMDFeException(QStringLiteral("Falha na validação dos dados do Evento: nenhum evento gerado"));

    // Signed only once the content is final: a later change inside infEvento would invalidate the
    // signature. Removing the declaration afterwards does not touch the signed element.
    AssinarXml(ConverteXMLtoUTF8(m_evento.XML), QStringLiteral("eventoMDFe"), QStringLiteral("infEvento"),
               QStringLiteral("Falha ao assinar o Envio de Evento "));
    DadosMsg = SemDeclaracao(DadosMsg);

    // The detail on its own, in the MDF-e namespace, for its own schema.
    const QString detalhe =
        DFeWSApoio::DetalheDoEvento(DadosMsg, QString::fromLatin1(GrupoEventoMDFe(inf.tpEvento)),
                                     DescricaoDocumentosEventoMDFe().ns);

    Msg.clear();
    const double v = VersaoServico.toDouble();
    QString erro;
    // The whole message is checked first and the detail only if that passes, so erro describes the
    // check that failed.
    if (!Componente()->SSL().Validar(DadosMsg.toUtf8(), ComponenteFamilia().NomeArqSchema(Layout, v), erro)
        || !Componente()->SSL().Validar(detalhe.toUtf8(), ComponenteFamilia().NomeArqSchemaEvento(sch, v), erro)) {
        // Kept in Msg as well as in the exception, so the translated reason is still there after
        // the exception is caught.
        Msg = TraduzirErroSchema(erro);
        throw EZIDeMDFeException(QStringLiteral("Falha na validação dos dados do Evento: ") + Msg);
    }
}

bool TMDFeEnvEvento::TratarResposta()
{
    // An answer without its registration (infEvento), or one that does not read whole,
    // tells nothing about the event.
    LerRespostaEvento(QStringLiteral("mdfeRecepcaoEventoResult"),
                      QStringLiteral("Resposta do envio de evento do MDF-e ilegível"));
    // A refused event changes nothing.
    if (!Registrado(cStat))
        return false;

    TConfiguracoesMDFe &conf = ConfiguracoesFamilia();
    const QString v = ComponenteFamilia().VersaoServico(TLayOutMDFe::LayMDFeEvento);
    // Becomes true once one event sent has a matching answer from which a processed document could
    // be built.
    bool algum = false;
    for (int i = 0; i < m_evento.Evento.Count(); ++i) {
        TInfEventoCollectionItem &item = *m_evento.Evento.GetItem(i);
        const TInfEvento &inf = item.InfEvento;
        // The answer is looked up by the event's own data, not by its position, so a different
        // order does no harm. Null means the authority said nothing about this event.
        TRetInfEvento *r = ZIDeEventoDFe::RespostaDoEvento(m_retorno->retEvento, inf, &TInfEvento::chMDFe,
                                                           &TRetInfEvento::chMDFe);
        const QString proc = r ? ZIDeEventoDFe::ProcEvento(DescricaoDocumentosEventoMDFe(), v, DadosMsg, r->XML) : QString();
        // An event without an answer, or whose joined document came out empty, keeps its previous
        // RetInfEvento.
        if (proc.isEmpty())
            continue;
        algum = true;
        ZIDeEventoDFe::CopiarResposta(item.RetInfEvento, *r, &TRetInfEvento::chMDFe);
        // The folder is passed as a function, so it is worked out only if asked for. An Id that
        // cannot name a file gives an empty name, and the message for that case goes along.
        GuardarProcEvento(item, *r, proc, conf.Arquivos().SalvarEvento(),
                          NomesMDFe::NomeDeIdEvento(inf.Id, QStringLiteral("-procEventoMDFe.xml")),
                          [&] { return GerarPathEvento(inf.CNPJ); },
                          QStringLiteral("Nome de arquivo inválido na resposta da SEFAZ: identificador de evento \"")
                              + inf.Id.left(70) + QLatin1Char('"'));
    }
    // A registration of some other event is no registration of this one.
    if (!algum) {
        // cStat still holds the registered status here, so the returned false and this text are
        // what tell the caller that the event did not go through.
        Msg = QStringLiteral("Resposta do evento não corresponde ao evento enviado (chave, tipo e sequência): ")
              + xMotivo;
        return false;
    }
    return true;
}

QString TMDFeEnvEvento::GerarMsgLog()
{
    const TRetEventoMDFe &r = *m_retorno;
    // The application version comes from the first event's answer, or is empty when the return
    // lists none.
    return DFeWSApoio::MsgLogRetornoEvento(
        r, r.Versao, r.retEvento.Count() > 0 ? r.retEvento.GetItem(0)->RetInfEvento.verAplic : QString());
}

} // namespace mdfe
