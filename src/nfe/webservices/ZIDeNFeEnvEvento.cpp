/*
 * Sends a batch of NF-e events and files each registered one together with its answer. DefinirURL
 * takes the route, environment and taxpayer data from the first event, and DefinirDadosMsg then
 * fills in, signs and validates the whole batch, so the address has to be settled first. The
 * signed texts wait in m_eventosAssinados, in batch order, until TratarResposta joins each with
 * its matching answer. An empty batch, a failed signature, a schema error or an unreadable answer
 * ends in an exception, whereas a refused batch only returns false.
 */
#include "nfe/webservices/ZIDeNFeWebServices.h"
#include "dfe/ZIDeEventoDFe.h"
#include "dfe/messages/ZIDeLeituraResposta.h"
#include "dfe/codes/ZIDeChaveAcesso.h"
#include "dfe/ssl/ZIDeDFeErroSchema.h"
#include "nfe/webservices/ZIDeNFeWebServicesApoio.h"

#include "dfe/codes/ZIDeDFeUtil.h"
#include "nfe/NotasFiscais.h"
#include "nfe/xml/NFeXmlWriterApoio.h"
#include "dfe/xml/ZIDeEscapaXml.h"
#include "dfe/xml/ZIDeLeituraXml.h"
#include "dfe/xml/ZIDeXmlDocument.h"

#include <QDir>
#include <QFile>

using namespace NFeWSApoio;

// ---------------------------------------------------------------- TNFeEnvEvento

TNFeEnvEvento::TNFeEnvEvento(TZIDeNFe *owner, TEventoNFe &evento)
    : TNFeWebService(owner),
      m_evento(evento)
{
    TNFeEnvEvento::Limpar();
}

void TNFeEnvEvento::Limpar()
{
    TNFeWebService::Limpar();
    m_statusServico = TStatusNFe::stNFeEvento;
    m_layout = TLayOut::LayNFeEvento;
    ZIDeEventoDFe::LimparEnvio(*this);
    IE.clear();
    LocalDoEvento.clear();
    tpAmb = ConfiguracoesFamilia().WebServices().Ambiente();
    // A fresh object rather than a null pointer, so GerarMsgLog can dereference m_retorno even
    // before an answer has been read.
    m_retorno = std::make_unique<TRetEventoNFe>();
    m_eventosAssinados.clear();
}

// Chooses layout and section from the type of the first event alone, so events that need different
// routes must not share a batch. The starting point is the state in the first two digits of the
// key; the tests below replace it step by step, and their order matters.
void TNFeEnvEvento::DefinirURL()
{
    using E = TZIDeTipoEvento;
    TConfiguracoesNFe &c = ConfiguracoesFamilia();
    if (m_evento.evento.Count() == 0)
        throw EZIDeNFeException(QStringLiteral("ERRO: Nenhum Evento adicionado ao Lote"));
    const NFeEvento::TInfEvento &inf = m_evento.evento.GetItem(0)->infEvento;
    m_layout = TLayOut::LayNFeEvento;
    double v = VersaoDFToDbl(c.Geral().VersaoDF());
    // These three outlive this call: DefinirDadosMsg stamps tpAmb on every event, and
    // TratarResposta uses CNPJ and IE to find the folder.
    CNPJ = inf.CNPJCPF;
    tpAmb = inf.tpAmb;
    IE = inf.detEvento.IE;
    const QString chave = ZIDeDFeUtil::CaracteresChave(inf.chNFe);
    const TpcnModeloDF modelo = ModeloDaChave(chave);
    QString uf = SecaoDoUF(SiglaUF(chave.left(2).toInt()));
    const E t = inf.tpEvento;
    // This case changes only the layout and keeps the section derived from the key. It depends on
    // the configured state and model, not on those in the key.
    if (t == E::teEPECNFe && c.WebServices().UFCodigo() == 35 && c.Geral().ModeloDF() == TpcnModeloDF::moNFCe) {
        m_layout = TLayOut::LayNFCeEPEC;
    } else {
        // Any type not named here goes to "AN" for the moment; the next test may still move it
        // elsewhere.
        if (t != E::teCCe && t != E::teCancelamento && t != E::tePedProrrog1 && t != E::tePedProrrog2
            && t != E::teCanPedProrrog1 && t != E::teCanPedProrrog2 && t != E::teCancSubst) {
            m_layout = TLayOut::LayNFeEventoAN;
            uf = QStringLiteral("AN");
        }
        // Overrides the "AN" just set. The range compares enumerator positions, so an enumerator
        // inserted between teCancGenerico and teAtualizacaoDataPrevisaoEntrega is routed to "SVRS"
        // as well, and reordering the enum changes the routes.
        if (t == E::teInsucessoEntregaNFe || t == E::teCancInsucessoEntregaNFe
            || (int(t) >= int(E::teCancGenerico) && int(t) <= int(E::teAtualizacaoDataPrevisaoEntrega))) {
            m_layout = TLayOut::LayNFeEvento;
            uf = QStringLiteral("SVRS");
        } else if (t == E::teConcFinanceira || t == E::teCancConcFinanceira) {
            m_layout = TLayOut::LayNFeEvento;
            // The configured model decides here: moNFe goes to "SVRS", any other model to the
            // state in the key.
            uf = c.Geral().ModeloDF() == TpcnModeloDF::moNFe ? QStringLiteral("SVRS") : SiglaUF(chave.left(2).toInt());
        }
    }
    LocalDoEvento = uf;
    LocalizarLayout(modelo, uf, tpAmb, v);
}

void TNFeEnvEvento::DefinirServicoEAction()
{
    // Below version 4.00 the SOAP action is the service name itself, with no operation added.
    if (ConfiguracoesFamilia().Geral().VersaoDF() < TpcnVersaoDF::ve400) {
        Servico = ObterNamespaceWSDL() + QStringLiteral("RecepcaoEvento");
        SoapAction = Servico;
        return;
    }
    DefinirServico4(QStringLiteral("NFeRecepcaoEvento4"), QStringLiteral("nfeRecepcaoEvento"));
}

// Finds a schema file in the schema folder itself or in its direct subfolders, not deeper. The
// folder itself wins, then the first subfolder in name order, so a file present in two packages is
// taken from the one that sorts first. An empty result means not found, and callers test for that.
QString TNFeEnvEvento::ArquivoSchema(const QString &nome) const
{
    const QDir raiz(ConfiguracoesFamilia().Arquivos().PathSchemas());
    if (raiz.exists(nome))
        return raiz.filePath(nome);
    for (const QString &pacote : raiz.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (QFile::exists(raiz.filePath(pacote + QLatin1Char('/') + nome)))
            return raiz.filePath(pacote + QLatin1Char('/') + nome);
    return {};
}

// Works in a fixed order: complete the events, generate the XML, sign each event, assemble the
// batch, then validate. Values changed after GerarXml would not reach the message.
void TNFeEnvEvento::DefinirDadosMsg()
{
    m_evento.idLote = idLote;
    m_evento.Versao = VersaoServico;
    QStringList schemasDet;
    for (int i = 0; i < m_evento.evento.Count(); ++i) {
        NFeEvento::TInfEvento &inf = m_evento.evento.GetItem(i)->infEvento;
        // Every event of the batch goes to the first one's environment.
        inf.tpAmb = tpAmb;
        // Zero counts as "not given" and is replaced by the key's first two digits: a key starting
        // with 31 gives 31. A value already set is kept.
        if (inf.cOrgao == 0)
            inf.cOrgao = ZIDeDFeUtil::CaracteresChave(inf.chNFe).left(2).toInt();
        const QString codigo = inf.ObterTpEventoStr();
        QString nome = codigo;
        if (inf.tpEvento == TZIDeTipoEvento::teEPECNFe)
            nome += ComponenteFamilia().NomeModeloDFe();
        // The event's schema file is named "e<code>_v<version>.xsd" for most events and
        // "<code>_v<version>.xsd" for some (110150): either form is accepted.
        QString arquivo;
        if (!codigo.isEmpty()) {
            const QString sufixo = QStringLiteral("_v") + VersaoServico + QStringLiteral(".xsd");
            // For code 110150 and version 1.00 this looks for "e110150_v1.00.xsd" first and
            // "110150_v1.00.xsd" second.
            arquivo = ArquivoSchema(QStringLiteral("e") + nome + sufixo);
            if (arquivo.isEmpty())
                arquivo = ArquivoSchema(nome + sufixo);
        }
        // Added even when empty, so that position i here still belongs to event i; the check
        // before validation turns an empty entry into an error.
        schemasDet << arquivo;
    }
    m_evento.GerarXml();
    // The batch is taken from the writer's tree: its lot number and each event element,
    // which is signed on its own infEvento and keeps its own signature.
    const TZIDeXmlNode *env = m_evento.Documento() ? m_evento.Documento()->Raiz() : nullptr;
    // A missing document gives an empty list, so both cases end in the same exception.
    const std::vector<TZIDeXmlNode *> eventos = env ? LeituraXml::Todos(env, "evento") : std::vector<TZIDeXmlNode *>();
    if (eventos.empty())
        throw EZIDeNFeException(QStringLiteral("Falha na validação da Mensagem do Evento: nenhum evento gerado"));
    const TZIDeXmlNode *lote = LeituraXml::No(env, "idLote");
    const QString cabecalho = QStringLiteral("<envEvento xmlns=\"") + Ns() + QStringLiteral("\" versao=\"")
                              + EscaparTextoXml(m_evento.Versao) + QStringLiteral("\">")
                              + (lote ? QString::fromUtf8(lote->ObterXmlExterno()) : QString());

    m_eventosAssinados.clear();
    QString assinados;
    for (const TZIDeXmlNode *evento : eventos) {
        // Its own text declares the namespace it holds; in one line, as the batch's text.
        QByteArray um = evento->ObterXmlExternoAutonomo();
        // Line breaks must go before signing: they are part of the content the digest covers, and
        // removing them afterwards would break the signature.
        um.replace('\r', QByteArray()).replace('\n', QByteArray());
        QString assinado;
        try {
            assinado = QString::fromUtf8(Componente()->SSL().Assinar(um, QStringLiteral("evento"),
                                                                     QStringLiteral("infEvento")));
        } catch (const std::exception &e) {
            throw EZIDeNFeException(QStringLiteral("Falha ao assinar o Envio de Evento ") + QString::fromUtf8(e.what()));
        }
        // The signed text is placed inside envEvento, and XML allows a declaration only at the
        // very start of a document.
        assinado = SemDeclaracao(assinado);
        // TratarResposta picks these texts by event index, so their order must stay that of the
        // batch.
        m_eventosAssinados << assinado;
        assinados += assinado;
    }
    // Joined as plain text: parsing and writing the signed events again could change what was
    // signed.
    DadosMsg = cabecalho + assinados + QStringLiteral("</envEvento>");

    QString msg;
    const QString schemaLote = ArquivoSchema(SchemaNFeToStr(LayOutToSchema(TLayOut::LayNFeEvento)) + QStringLiteral("_v")
                                             + VersaoServico + QStringLiteral(".xsd"));
    // The batch schema and one schema per event must all be found; a single missing file stops the
    // send before any validation runs.
    bool definido = !schemaLote.isEmpty();
    for (const QString &s : schemasDet)
        if (s.isEmpty())
            definido = false;
    if (!definido || !Componente()->SSL().Validar(DadosMsg.toUtf8(), schemaLote, msg)) {
        if (!definido && msg.isEmpty())
            msg = QStringLiteral("Schema do Evento não foi definido");
        throw EZIDeNFeException(QStringLiteral("Falha na validação da Mensagem do Evento: ") + TraduzirErroSchema(msg));
    }
    // The batch schema comes first, then the detEvento part of each signed event is checked
    // against the schema of its own type.
    for (int i = 0; i < m_eventosAssinados.size(); ++i) {
        const QString det = DFeWSApoio::DetalheDoEvento(m_eventosAssinados.at(i), QStringLiteral("detEvento"), Ns());
        if (!Componente()->SSL().Validar(det.toUtf8(), schemasDet.value(i), msg))
            throw EZIDeNFeException(QStringLiteral("Falha na validação dos dados do Evento: ") + TraduzirErroSchema(msg));
    }
}


// Returns true once the batch itself is accepted with status 128, even if single events in it were
// refused; the outcome of each event is in its RetInfEvento.
bool TNFeEnvEvento::TratarResposta()
{
    m_evento.idLote = idLote;
    RetWS = ConteudoResultado(RetornoWS, {QStringLiteral("nfeRecepcaoEventoResult"),
                                          QStringLiteral("nfeRecepcaoEventoNFResult"), QStringLiteral("nfeResultMsg")});
    VerificarRetornoWS();
    m_retorno = std::make_unique<TRetEventoNFe>();
    m_retorno->XmlRetorno = RetWS;
    if (!m_retorno->LerXml())
        throw EZIDeNFeException(LeituraResposta::Ilegivel(QStringLiteral("Resposta do envio de evento ilegível"))
                                + RetWS.left(500));
    cStat = m_retorno->cStat;
    xMotivo = m_retorno->xMotivo;
    tpAmb = m_retorno->tpAmb;
    Msg = xMotivo;
    if (cStat != 128)
        return false;

    // Each answer is matched to its event by key, type and sequence; each processed
    // event joins that event's own infEvento and signature with that answer.
    const QString versao = ComponenteFamilia().VersaoServicoLayout(TLayOut::LayNFeEvento);
    const TZIDeDescricaoEvento descricao{QStringLiteral("evento"), QStringLiteral("procEventoNFe"),
                                         QStringLiteral("retEvento"), Ns()};
    TConfiguracoesNFe &conf = ConfiguracoesFamilia();
    for (int i = 0; i < m_evento.evento.Count(); ++i) {
        NFeEvento::TInfEventoCollectionItem &item = *m_evento.evento.GetItem(i);
        const NFeEvento::TInfEvento &inf = item.infEvento;
        NFeEvento::TRetInfEvento *r = ZIDeEventoDFe::RespostaDoEvento(m_retorno->retEvento, inf,
                                                                      &NFeEvento::TInfEvento::chNFe,
                                                                      &NFeEvento::TRetInfEvento::chNFe);
        // An event without a matching answer is left as it was, and the others are still handled.
        if (!r)
            continue;
        // Copied before the status test, so a refused event also carries its code and reason.
        ZIDeEventoDFe::CopiarResposta(item.RetInfEvento, *r, &NFeEvento::TRetInfEvento::chNFe);
        // Only these three statuses lead to a combined document and a file.
        if (r->cStat != 135 && r->cStat != 136 && r->cStat != 155)
            continue;
        // Needs r->XML as it was received, so it must run before that field is overwritten below.
        // A missing signed text comes through value(i) as an empty string instead of an index
        // error.
        const QString proc = ZIDeEventoDFe::ProcEvento(descricao, versao, m_eventosAssinados.value(i), r->XML);
        if (proc.isEmpty())
            continue;
        // The registration first, in the answer and in the event; its file last.
        r->XML = proc;
        item.RetInfEvento.XML = proc;
        if (conf.Arquivos().SalvarEvento()) {
            const QString id = ZIDeDFeUtil::CaracteresChave(inf.Id);
            // An id that does not reduce to exactly 52 characters passes an empty file name, along
            // with the message for that case.
            const QString caminho = ZIDeEventoDFe::GravarProcEvento(
                *Componente(), id.size() == 52 ? id + QStringLiteral("-procEventoNFe.xml") : QString(),
                [&] {
                    return conf.Arquivos().GetPathEvento(m_evento.evento.GetItem(0)->infEvento.tpEvento, CNPJ, IE,
                                                         QDateTime());
                },
                proc, QStringLiteral("Evento com identificador inválido não foi salvo: ") + inf.Id);
            // An empty path means nothing was written, so the file names stay unset while the
            // combined XML is still kept in memory.
            if (!caminho.isEmpty()) {
                r->NomeArquivo = caminho;
                item.RetInfEvento.NomeArquivo = caminho;
            }
        }
    }
    return true;
}

QString TNFeEnvEvento::GerarMsgLog()
{
    return DFeWSApoio::MsgLogRetornoEvento(*m_retorno, m_retorno->versao, m_retorno->verAplic);
}

QString TNFeEnvEvento::GerarMsgErro(const std::exception &e)
{
    return MsgInativo(QStringLiteral("Evento"), e);
}
