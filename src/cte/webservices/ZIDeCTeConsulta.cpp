/*
 * Asks the authority for the situation of one CT-e by its access key and applies the answer to the
 * loaded document, if there is one. DefinirURL takes the model, state and authority from the key;
 * TratarResposta then reads the answer into m_ret, works out which protocol, date and message to
 * report, and updates the document. When the answer carries events, it can also join document and
 * events in RetCTeDFe and have SalvarEventos write each event to disk. Limpar empties the results
 * kept between queries.
 */
#include "cte/webservices/ZIDeCTeWebServices.h"

#include "cte/component/Conhecimentos.h"
#include "cte/model/CTeClasses.h"
#include "cte/webservices/ZIDeCTeWebServicesApoio.h"
#include "dfe/codes/ZIDeChaveAcesso.h"
#include "dfe/ZIDeDFeWebServiceApoio.h"
#include "dfe/codes/ZIDeDFeUtil.h"
#include "dfe/messages/ZIDeLeituraResposta.h"
#include "dfe/xml/ZIDeGerador.h"

#include <QDir>

namespace cte {

using namespace CTeWSApoio;

QString TConsSitCTe::GerarXML() const
{
    return DFeWSApoio::PedidoSituacao(QStringLiteral("CTe"), LeituraResposta::kNamespaceCTe, versao, tpAmb, chCTe);
}

// ---------------------------------------------------------------- TCTeConsulta

void TCTeConsulta::Limpar()
{
    TZIDeConsultaFamilia::Limpar();
    RetCTeDFe.clear();
    m_prot = {};
    m_retCanc = {};
}

void TCTeConsulta::DefinirURL()
{
    // Version 4.00 is sent without a header element; earlier versions name it cteCabecMsg.
    ElementoCabecalho = Versao400() ? QString() : QStringLiteral("cteCabecMsg");
    VersaoServico.clear();
    URL.clear();
    // The key must be checked before the lines below, which cut the model and the state code out
    // of it.
    ExigirChave();
    const TModeloCTe modelo = ModeloDaChave(m_chave);
    cUF = m_chave.left(2).toInt();
    // A loaded document decides the environment, so a CT-e is looked up where it was issued even
    // if the configuration now points elsewhere.
    TpAmb = m_docs.Count() > 0 ? m_docs.Items(0)->CTe().ide.tpAmb : ConfiguracoesFamilia().WebServices().Ambiente();
    // Asked of the authority the key went to, whatever the form configured now; of the
    // one an event of the key was just sent to, when that is what is asked.
    const QString local = LocalDoEvento.isEmpty() ? LocalDaChave(m_chave) : LocalDoEvento;
    LocalizarURLDoLayout(ModeloCTeToPrefixo(modelo), local, TpAmb, VersaoConfigurada());
}

// Returns false only when the status is neither processed nor cancelled. An answer that matches no
// loaded document still counts as a success, because the query itself was answered.
bool TCTeConsulta::TratarResposta()
{
    TRetConsSitCTe &r = LerSituacao(m_ret, {QStringLiteral("cteConsultaCTResult")},
                                    TCabecaIlegivel::ComMotivo(QStringLiteral("Resposta da consulta de protocolo ilegível")),
                                    QStringLiteral("do CT-e"), &TZIDeCTe::CStatProcessado);
    dhRecbto = r.dhRecbto;
    // A rejected answer keeps its own reason: nothing it carries (a protocol, events)
    // speaks for the CT-e.
    if (!TZIDeCTe::CStatProcessado(cStat) && !TZIDeCTe::CStatCancelado(cStat))
        return false;

    // Cancellation can arrive in two ways, as a retCancCTe record or as an event. The flag keeps
    // the authorisation protocol further down from replacing the cancellation's number and date.
    bool cancelado = false;
    if (r.retCancCTe().cStat > 0) {
        m_retCanc = r.retCancCTe();
        cancelado = true;
        Protocolo = m_retCanc.nProt;
        DhRecbto = m_retCanc.dhRecbto;
    }
    const TProcDFe &p = r.protCTe();
    // Kept for a cancelled CT-e too: the log message takes its digest value from here, whatever
    // Protocolo ends up holding.
    m_prot = ProtocoloCTe::Dados(p, r.XMLprotCTe());
    if (TRetEventoCTeCollection *eventos = r.procEventoCTe())
        for (int i = 0; i < eventos->Count(); ++i) {
            const TRetEventoCTe &ev = eventos->GetItem(i)->RetEventoNFe;
            // The loop does not stop at the first match, so with several cancellation events the
            // last one supplies the values, and an event overrides what retCancCTe gave above.
            for (const auto *item : ev.retEvento)
                if (item->RetInfEvento.tpEvento == TZIDeTipoEvento::teCancelamento) {
                    cancelado = true;
                    Protocolo = item->RetInfEvento.nProt;
                    DhRecbto = item->RetInfEvento.dhRegEvento;
                    Msg = item->RetInfEvento.xMotivo;
                }
        }
    if (!cancelado && !p.nProt.isEmpty()) {
        Protocolo = p.nProt;
        DhRecbto = p.dhRecbto;
        Msg = p.xMotivo;
    }

    TConfiguracoesCTe &conf = ConfiguracoesFamilia();
    const bool temEventos = eventosNaResposta(r);
    // With no document loaded there is nothing to update, and the events are all that may be
    // saved.
    if (m_docs.Count() == 0) {
        if (ExtrairEventos && conf.Arquivos().SalvarEvento() && temEventos)
            SalvarEventos();
        return true;
    }
    Conhecimento *doc = ProtocoloCTe::DocumentoDaChave(m_docs, m_chave);
    if (!doc)
        return true;
    // The document keeps its authorisation: a cancellation lives in retCancCTe and the
    // events, never in the document's protocol record.
    bool atualizar = !r.XMLprotCTe().isEmpty() && !TZIDeCTe::CStatCancelado(p.cStat);
    // Requires the protocol's XML in the answer and a protocol whose own status is not a
    // cancellation; otherwise the loaded document stays untouched.
    if (atualizar) {
        ProtocoloCTe::Aplicar(ComponenteFamilia(), *doc, m_prot, VersaoServico);
        RetCTeDFe.clear();
        if (temEventos) {
            const QString orig = doc->XMLOriginal();
            const qsizetype a = orig.indexOf(QLatin1String("<cteProc"));
            // Finds the content between the cteProc tags, skipping the attributes of the opening
            // one: if the text starts with <cteProc v="4">, a is 0, the closing bracket is at 14
            // and aFim is 15. The content then runs from aFim up to b.
            const qsizetype aFim = a >= 0 ? orig.indexOf(QLatin1Char('>'), a) + 1 : -1;
            const qsizetype b = orig.lastIndexOf(QLatin1String("</cteProc>"));
            QString eventosTexto;
            for (int i = 0; i < r.procEventoCTe()->Count(); ++i)
                eventosTexto += SemDeclaracao(r.procEventoCTe()->GetItem(i)->RetEventoNFe.XmlEvento);
            // Without both cteProc tags RetCTeDFe stays empty, and the saving below is skipped.
            // Only the inner content is copied, because procCTe takes the place of the old
            // wrapper.
            if (a >= 0 && b > aFim)
                RetCTeDFe = QStringLiteral("<CTeDFe><procCTe versao=\"") + versao + QStringLiteral("\">")
                            + orig.mid(aFim, b - aFim) + QStringLiteral("</procCTe><procEventoCTe versao=\"") + versao
                            + QStringLiteral("\">") + eventosTexto + QStringLiteral("</procEventoCTe></CTeDFe>");
        }
        if (!RetCTeDFe.isEmpty() && conf.Arquivos().Salvar()
            && (!conf.Arquivos().SalvarApenasCTeProcessados() || doc->Processado())) {
            const TCTe &cte = doc->CTe();
            // The folder goes by the issue date or by today's date, depending on the
            // configuration.
            const QDateTime data = conf.Arquivos().EmissaoPathCTe() ? cte.ide.dhEmi : QDateTime::currentDateTime();
            const QString pasta = conf.Arquivos().ObterPathCTe(data, cte.emit.CNPJCPF, cte.emit.IE, cte.ide.mod);
            Componente()->GravarArquivo(m_chave + QStringLiteral("-CTeDFe.xml"), RetCTeDFe, pasta);
        }
    }
    if (ExtrairEventos && temEventos)
        SalvarEventos();
    return true;
}

bool TCTeConsulta::eventosNaResposta(const TRetConsSitCTe &r)
{
    return r.procEventoCTe() && r.procEventoCTe()->Count() > 0;
}

// Writes each event of the last answer to its own file. The checks at the top cover a call before
// any answer was read or with saving turned off.
void TCTeConsulta::SalvarEventos()
{
    TConfiguracoesCTe &conf = ConfiguracoesFamilia();
    if (!conf.Arquivos().SalvarEvento() || !m_ret || !m_ret->procEventoCTe())
        return;
    TRetEventoCTeCollection &eventos = *m_ret->procEventoCTe();
    for (int i = 0; i < eventos.Count(); ++i) {
        const TRetEventoCTe &ev = eventos.GetItem(i)->RetEventoNFe;
        // The file is named by an event identifier only (type, key, sequence): anything
        // else in an answer never becomes a path.
        const QString id = ZIDeDFeUtil::NomeArquivoDeIdEvento(ev.InfEvento.Id);
        if (id.isEmpty()) {
            bool tratado = false;
            Componente()->RegistrarLog(QStringLiteral("Evento com identificador inválido não foi salvo: ")
                                           + ev.InfEvento.Id.left(70),
                                       tratado);
            // One unusable identifier skips that event only; the remaining ones are still saved.
            continue;
        }
        // Only the day is passed on for choosing the folder; the time is set to midnight.
        const QDateTime data(ev.InfEvento.dhEvento.date(), QTime(0, 0));
        const QString pasta = conf.Arquivos().ObterPathEvento(ev.InfEvento.tpEvento, ev.InfEvento.CNPJ, QString(), data);
        const QString nome = id + QStringLiteral("-procEventoCTe.xml");
        // A path is listed only when the write reports success, so ArquivosEventos holds no file
        // that failed to be written.
        if (Componente()->GravarArquivo(nome, SemDeclaracao(ev.XmlEvento), pasta))
            ArquivosEventos << QDir(pasta).filePath(nome);
    }
}

QString TCTeConsulta::GerarMsgLog()
{
    return MsgLogSituacao(Protocolo, m_prot.digVal);
}

} // namespace cte
