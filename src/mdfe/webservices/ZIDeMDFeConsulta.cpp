/*
 * Handles three queries: the situation of one access key, a taxpayer's manifests not yet closed,
 * and the documents distributed to an interested party. For each, Limpar empties the results, the
 * request is built from the configuration and the caller's fields, and TratarResposta reads the
 * answer into m_ret and tells by status code whether it succeeded. VersaoServico goes into the
 * requests, so it has to be settled before DefinirDadosMsg runs. The situation query also carries
 * its answer into the loaded manifest with the same key and saves the files. The distribution
 * gives each full document received a name and a folder.
 */
#include "mdfe/webservices/ZIDeMDFeWebServices.h"

#include "dfe/ZIDeDFeWebServiceApoio.h"
#include "dfe/codes/ZIDeChaveAcesso.h"
#include "dfe/codes/ZIDeDFeUtil.h"
#include "dfe/messages/ZIDeLeituraResposta.h"
#include "dfe/xml/ZIDeGerador.h"
#include "dfe/xml/ZIDeValorXml.h"
#include "mdfe/component/Manifestos.h"
#include "mdfe/webservices/ZIDeMDFeNomes.h"
#include "platform/core/ValidadorDocumento.h"

#include <QDir>

namespace mdfe {

using DFeWSApoio::ConteudoDe;
using DFeWSApoio::DataHoraBR;
using DFeWSApoio::Elementos;
using DFeWSApoio::Formatar;
using DFeWSApoio::SemDeclaracao;

namespace {

QString Ns() { return LeituraResposta::kNamespaceMDFe; }

} // namespace

void TMDFeConsulta::Limpar()
{
    // The family's reset covers the shared fields; only the combined document is this class's own,
    // and left in place it could pass for the result of the next key.
    TZIDeConsultaFamilia::Limpar();
    XMLMDFeDFe.clear();
}

void TMDFeConsulta::DefinirURL()
{
    TConfiguracoesMDFe &conf = ConfiguracoesFamilia();
    VersaoServico.clear();
    URL.clear();
    // Comes before the first use of m_chave, whose two leading characters choose the state just
    // below.
    ExigirChave();
    // The state that issued the key answers for it.
    cUF = m_chave.left(2).toInt();
    double versao = VersaoMDFeParaDbl(conf.Geral().VersaoDF());
    // The first loaded manifest decides the environment, even when the configuration names
    // another; the configured one serves only a query made by key alone.
    tpAmb = m_docs.Count() > 0 ? m_docs.Items(0)->MDFe().ide.tpAmb : conf.WebServices().Ambiente();
    Layout = TLayOutMDFe::LayMDFeConsulta;
    // (an event of the key goes to that state too: LocalDoEvento names it, when set)
    const QString local = LocalDoEvento.isEmpty() ? ZIDeDFeUtil::SiglaDoCodigoUF(cUF) : LocalDoEvento;
    ComponenteFamilia().LocalizarURLServico(QStringLiteral("MDFe"), local, tpAmb, LayOutParaServico(Layout), versao,
                                            URL);
    // Fixed at two decimals with a point whatever the locale, so 3 becomes "3.00".
    VersaoServico = QString::number(versao, 'f', 2);
}

// Works in three steps: reads the answer, picks which protocol stands for the situation, then
// updates the loaded manifest with that key. Protocolo, dhRecbto and Msg are already filled when a
// status is refused, so the caller can still show them.
bool TMDFeConsulta::TratarResposta()
{
    TRetConsSitMDFe &r = LerSituacao(m_ret, {QStringLiteral("mdfeConsultaMDFResult")},
                                     TCabecaIlegivel::ComMotivo(QStringLiteral("Resposta da consulta do MDF-e ilegível")),
                                     QStringLiteral("do MDF-e"), &TZIDeMDFe::EhCStatProcessado);

    // A cancellation or a closure among the events gives the situation's protocol (the
    // last one wins); otherwise the authorisation's.
    bool cancelado = false, encerrado = false;
    // The collection may be null, which leaves both flags false and the authorisation's protocol
    // in charge.
    if (TRetEventoMDFeCollection *eventos = r.procEventoMDFe())
        for (int i = 0; i < eventos->Count(); ++i)
            for (const auto *item : eventos->GetItem(i)->RetEventoMDFe.retEvento) {
                const TRetInfEvento &ri = item->RetInfEvento;
                // Other events, such as the inclusion of a driver, do not change the situation and
                // must not replace its protocol.
                if (ri.tpEvento != TZIDeTipoEvento::teCancelamento && ri.tpEvento != TZIDeTipoEvento::teEncerramento)
                    continue;
                (ri.tpEvento == TZIDeTipoEvento::teCancelamento ? cancelado : encerrado) = true;
                // Last means last in the answer's order, as dhRegEvento is not compared: a closure
                // followed by a cancellation leaves the cancellation's protocol, date and reason
                // here.
                Protocolo = ri.nProt;
                dhRecbto = ri.dhRegEvento;
                Msg = ri.xMotivo;
            }
    const TProcDFe &p = r.protMDFe();
    // An authorisation without a number is not copied, so it cannot blank the three fields.
    if (!cancelado && !encerrado && !p.nProt.isEmpty()) {
        Protocolo = p.nProt;
        dhRecbto = p.dhRecbto;
        Msg = p.xMotivo;
    }
    if (!TZIDeMDFe::EhCStatProcessado(cStat) && !TZIDeMDFe::EhCStatCancelado(cStat) && cStat != 132)
        return false;

    // A query by key alone has no manifest to update, but its events can still be saved. With
    // manifests loaded, that step belongs to AtualizarManifesto.
    if (m_docs.Count() == 0) {
        if (ExtrairEventos)
            SalvarEventos();
        return true;
    }
    // Only the first manifest with the key is updated. Finding none is no failure, since the
    // authority did answer.
    for (int i = 0; i < m_docs.Count(); ++i)
        if (m_docs.Items(i)->NumID() == m_chave) {
            AtualizarManifesto(*m_docs.Items(i));
            break;
        }
    return true;
}

// Joins the XML of the events in the answer's order. Each loses its declaration because the result
// is placed inside a larger document, where XML allows none. Gives an empty text when there is no
// answer or no event.
QString TMDFeConsulta::TextoEventos() const
{
    QString texto;
    if (TRetEventoMDFeCollection *eventos = m_ret ? m_ret->procEventoMDFe() : nullptr)
        for (int i = 0; i < eventos->Count(); ++i)
            texto += SemDeclaracao(eventos->GetItem(i)->RetEventoMDFe.XML);
    return texto;
}

// Brings one manifest into line with the answer: status first, then protocol, processed XML,
// combined document and files. It reads m_ret without a test, so it may only run after
// TratarResposta has read the answer.
void TMDFeConsulta::AtualizarManifesto(TManifesto &m)
{
    TRetConsSitMDFe &r = *m_ret;
    const TProcDFe &p = r.protMDFe();
    // A cancelled manifest keeps its authorisation: only its status follows.
    const bool atualizar = !r.XMLprotMDFe().isEmpty() && !TZIDeMDFe::EhCStatCancelado(cStat);
    // Takes place before anything in the manifest is written, so the protocol's digest meets the
    // manifest as it was loaded.
    ProtocoloMDFe::ConferirDigest(ComponenteFamilia(), m, p.digVal);
    TProcDFe &prot = m.MDFe().procMDFe;
    prot.cStat = cStat;
    // An answer without the protocol's XML stops here too: there is nothing to join to the
    // manifest, and no file is saved.
    if (!atualizar)
        return;
    // The protocol's own key, the manifest's (checked when the answer was read); for a
    // closed manifest, the closure's protocol.
    EscreverSituacao(prot, p.chDFe, Protocolo, p.digVal);
    // Keep this ahead of the combined document, which looks for mdfeProc in the manifest's XML.
    ProtocoloMDFe::MontarProcessado(m, m.XMLOriginal(), r.XMLprotMDFe(), VersaoServico);

    // Stays empty for a manifest without events, and the saving step below relies on that to write
    // no combined file.
    XMLMDFeDFe.clear();
    const QString eventos = TextoEventos();
    if (!eventos.isEmpty()) {
        // value(0) yields an empty string instead of failing when the element is absent.
        const QString proc = Elementos(m.XMLOriginal(), QStringLiteral("mdfeProc")).value(0);
        // The content is taken out of mdfeProc because procMDFe replaces it as the wrapper; the
        // events follow as a sibling group with the same version.
        XMLMDFeDFe = QStringLiteral("<MDFeDFe><procMDFe versao=\"") + versao + QStringLiteral("\">") + ConteudoDe(proc)
                     + QStringLiteral("</procMDFe><procEventoMDFe versao=\"") + versao + QStringLiteral("\">") + eventos
                     + QStringLiteral("</procEventoMDFe></MDFeDFe>");
    }

    TConfiguracoesMDFe &conf = ConfiguracoesFamilia();
    // These settings govern the disk only: XMLMDFeDFe and the manifest are already updated for the
    // caller when this returns.
    if (!conf.Arquivos().Salvar() || (conf.Arquivos().SalvarApenasMDFeProcessados() && !m.Processado()))
        return;
    if (!XMLMDFeDFe.isEmpty()) {
        const TMDFe &mdfe = m.MDFe();
        // The folder follows either the emission date or the present moment, as configured.
        const QDateTime data = conf.Arquivos().EmissaoPathMDFe() ? mdfe.ide.dhEmi : QDateTime::currentDateTime();
        const QString pasta = conf.Arquivos().GetPathMDFe(data, mdfe.emit.CNPJCPF, mdfe.emit.IE);
        const QString nome = NomesMDFe::NomeDeChave(m_chave, QStringLiteral("-MDFeDFe.xml"));
        // A refused name costs only the combined file: it is logged and the manifest is still
        // saved below.
        if (nome.isEmpty())
            NomesMDFe::Recusado(ComponenteFamilia(), QStringLiteral("chave \"") + m_chave.left(60) + QLatin1Char('"'));
        else
            ComponenteFamilia().GravarArquivo(nome, XMLMDFeDFe, pasta);
    }
    ProtocoloMDFe::Salvar(ComponenteFamilia(), m);
    if (ExtrairEventos)
        SalvarEventos();
}

// Writes one file per event of the answer, and does nothing when saving events is off or the
// answer brought none.
void TMDFeConsulta::SalvarEventos()
{
    TConfiguracoesMDFe &conf = ConfiguracoesFamilia();
    TRetEventoMDFeCollection *eventos = m_ret ? m_ret->procEventoMDFe() : nullptr;
    if (!conf.Arquivos().SalvarEvento() || !eventos)
        return;
    for (int i = 0; i < eventos->Count(); ++i) {
        const TRetEventoMDFe &ev = eventos->GetItem(i)->RetEventoMDFe;
        // The outer element is removed and written anew; an event whose XML yields no content is
        // skipped.
        const QString conteudo = ConteudoDe(Elementos(SemDeclaracao(ev.XML), QStringLiteral("procEventoMDFe")).value(0));
        if (conteudo.isEmpty())
            continue;
        // The new root declares the namespace itself, because the file no longer has the answer
        // around it to inherit one from.
        const QString texto = QStringLiteral("<procEventoMDFe versao=\"") + versao + QStringLiteral("\" xmlns=\"") + Ns()
                              + QStringLiteral("\">") + conteudo + QStringLiteral("</procEventoMDFe>");
        // Named by the event's Id only when it is one; otherwise by the moment.
        QString nome = NomesMDFe::NomeDeIdEvento(ev.InfEvento.Id, QStringLiteral("-procEventoMDFe.xml"));
        // Unlike the distribution, a bad Id does not lose the event: the refusal is logged and
        // fourteen digits, from year to second, take its place.
        if (nome.isEmpty()) {
            NomesMDFe::Recusado(ComponenteFamilia(), QStringLiteral("identificador de evento \"")
                                                      + ev.InfEvento.Id.left(70) + QLatin1Char('"'));
            nome = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"))
                   + QStringLiteral("-procEventoMDFe.xml");
        }
        const QString cnpj = ev.InfEvento.CNPJ;
        // Only the day of the event reaches the folder's choice; the time is set to midnight.
        const QDateTime data(ev.InfEvento.dhEvento.date(), QTime(0, 0));
        const QString pasta = conf.Arquivos().GetPathEvento(ev.InfEvento.tpEvento, cnpj, QString(), data);
        // ArquivosEventos lists just the files whose writing succeeded, with their folder.
        if (ComponenteFamilia().GravarArquivo(nome, texto, pasta))
            ArquivosEventos << QDir(pasta).filePath(nome);
    }
}

QString TMDFeConsulta::GerarMsgLog()
{
    // The log may be asked for before any answer was read, hence the test for null.
    return MsgLogSituacao(Protocolo, m_ret ? m_ret->protMDFe().digVal : QString());
}

// ---------------------------------------------------------------- not closed

QString TConsMDFeNaoEnc::GerarXML() const
{
    const QString doc = ValidadorDocumento::caracteresDocumento(CNPJCPF);
    // The length left after caracteresDocumento picks the element: 14 characters go as CNPJ, any
    // other length as CPF.
    const QString parte = doc.size() == 14 ? QStringLiteral("<CNPJ>") + doc + QStringLiteral("</CNPJ>")
                                           : QStringLiteral("<CPF>") + doc + QStringLiteral("</CPF>");
    return QStringLiteral("<consMDFeNaoEnc xmlns=\"") + Ns() + QStringLiteral("\" versao=\"") + EscaparTextoXml(Versao)
           + QStringLiteral("\"><tpAmb>") + TipoAmbienteParaTexto(tpAmb)
           + QStringLiteral("</tpAmb><xServ>CONSULTAR NÃO ENCERRADOS</xServ>") + parte
           + QStringLiteral("</consMDFeNaoEnc>");
}

TMDFeConsultaMDFeNaoEnc::TMDFeConsultaMDFeNaoEnc(TZIDeMDFe *owner)
    : TMDFeWebService(owner)
{
    // Named with its class because a constructor never reaches an override further down. It also
    // creates m_ret and m_infMDFe, which the other methods use without a test.
    TMDFeConsultaMDFeNaoEnc::Limpar();
}

void TMDFeConsultaMDFeNaoEnc::Limpar()
{
    TMDFeWebService::Limpar();
    Identificar(TStatusMDFe::stMDFeConsulta, TLayOutMDFe::LayMDFeConsNaoEnc, QStringLiteral("ped-cons"), QStringLiteral("cons"));
    LimparResposta(ConfiguracoesFamilia().WebServices().Ambiente(), ConfiguracoesFamilia().WebServices().UFCodigo());
    // A fresh collection each time, since TratarResposta only appends: otherwise a second query
    // would add to the first one's list.
    m_infMDFe = std::make_unique<TRetInfMDFeCollection>();
    m_ret = std::make_unique<TRetConsMDFeNaoEnc>();
}

void TMDFeConsultaMDFeNaoEnc::DefinirDadosMsg()
{
    TConsMDFeNaoEnc cons;
    cons.tpAmb = ConfiguracoesFamilia().WebServices().Ambiente();
    cons.CNPJCPF = CNPJCPF;
    cons.Versao = VersaoServico;
    DadosMsg = cons.GerarXML();
}

bool TMDFeConsultaMDFeNaoEnc::TratarResposta()
{
    LerResultado(m_ret, {QStringLiteral("mdfeConsNaoEncResult")},
                 QStringLiteral("Resposta da consulta de MDF-e não encerrados ilegível: "));
    // Has to come before Msg is set, which takes the xMotivo copied here.
    CopiarCabecalho(*m_ret);
    Msg = xMotivo;
    // The list may be null when the answer has no manifests. Key and protocol are copied into
    // m_infMDFe, which the service keeps apart from the raw answer.
    if (TRetInfMDFeCollection *lidos = m_ret->infMDFe())
        for (int i = 0; i < lidos->Count(); ++i) {
            TRetInfMDFeCollectionItem *item = m_infMDFe->New();
            item->chMDFe = lidos->GetItem(i)->chMDFe;
            item->nProt = lidos->GetItem(i)->nProt;
        }
    return cStat == 111 || cStat == 112;
}

QString TMDFeConsultaMDFeNaoEnc::GerarMsgLog()
{
    // The values come from the answer itself, not from the service's fields, so the log shows what
    // the authority returned.
    return Formatar(QStringLiteral("Versão Layout: %s \r\nAmbiente: %s \r\nVersão Aplicativo: %s \r\nStatus Código: %s "
                                   "\r\nStatus Descrição: %s \r\nUF: %s \r\n"),
                    {m_ret->versao, TipoAmbienteParaTexto(m_ret->tpAmb), m_ret->verAplic,
                     QString::number(m_ret->cStat), m_ret->xMotivo, ZIDeDFeUtil::SiglaDoCodigoUF(m_ret->cUF)});
}

// The exception's text is left out: whatever failed, the user gets this one message.
QString TMDFeConsultaMDFeNaoEnc::GerarMsgErro(const std::exception &)
{
    return QStringLiteral("WebService Consulta MDF-e nao Encerradas:\r\n- Inativo ou Inoperante tente novamente.");
}

// ---------------------------------------------------------------- distribution

TDistribuicaoDFe::TDistribuicaoDFe(TZIDeMDFe *owner)
    : TZIDeDistribuicaoFamilia(owner)
{
    TDistribuicaoDFe::Limpar();
}

void TDistribuicaoDFe::Limpar()
{
    TZIDeDistribuicaoFamilia::Limpar();
    NomeArq.clear();
    ArquivosRecebidos.clear();
}

void TDistribuicaoDFe::DefinirURL()
{
    // Set before the base's DefinirURL, which takes no argument and can learn the service only
    // from the members.
    Layout = TLayOutMDFe::LayMDFeDistDFeInt;
    TMDFeWebService::DefinirURL();
    // The distribution has a layout of its own: its request is refused under any
    // other version.
    if (!URL.isEmpty())
        VersaoServico = QString::fromLatin1(kVersaoDistribuicao);
}

void TDistribuicaoDFe::DefinirDadosMsg()
{
    // The request is shared by the document families; these arguments give it the MDF-e namespace
    // and the element names for a query by key.
    TDistDFeInt dist(VersaoServico, QStringLiteral("xmlns=\"") + Ns() + QLatin1Char('"'), QString(),
                     QStringLiteral("consChMDFe"), QStringLiteral("chMDFe"), false);
    DadosMsg = GerarPedido(dist, ConfiguracoesFamilia().WebServices().Ambiente(), chMDFe);
}

// Files every document before the status is judged. NomeArq ends up with the name of the last
// document, or empty if that one was skipped.
bool TDistribuicaoDFe::TratarResposta()
{
    LerResposta({QStringLiteral("mdfeDistDFeInteresseResult")});

    TConfiguracoesMDFe &conf = ConfiguracoesFamilia();
    for (int i = 0; i < m_ret->docZip().Count(); ++i) {
        TdocZipCollectionItem &item = *m_ret->docZip().GetItem(i);
        NomeArq.clear();
        // Cleared first, so a document skipped below shows an empty name.
        item.NomeArq.clear();
        if (item.XML.isEmpty())
            continue;
        QDateTime data = QDateTime::currentDateTime();
        // With folders by emission date, a document lacking a valid dhEmi, as an event may, uses
        // the event's date.
        if (conf.Arquivos().EmissaoPathMDFe())
            data = item.resDFe.dhEmi.isValid() ? item.resDFe.dhEmi : item.procEvento.dhEvento;
        // Names come from the authority's answer: only a key or an event Id made of
        // digits names a file; anything else is skipped and logged.
        QString recusado, pasta;
        bool evento = false;
        switch (item.schema) {
        case TSchemaDFe::schprocMDFe:
            NomeArq = NomesMDFe::NomeDeChave(item.resDFe.chDFe, QStringLiteral("-mdfe.xml"));
            if (NomeArq.isEmpty())
                recusado = QStringLiteral("chave \"") + item.resDFe.chDFe.left(60) + QLatin1Char('"');
            else
                pasta = conf.Arquivos().ObterPathDownload(item.resDFe.xNome, item.resDFe.CNPJCPF, item.resDFe.IE, data);
            break;
        case TSchemaDFe::schprocEventoMDFe:
            evento = true;
            NomeArq = NomesMDFe::NomeDeIdEvento(item.procEvento.Id, QStringLiteral("-procEventoMDFe.xml"));
            if (NomeArq.isEmpty())
                recusado = QStringLiteral("identificador \"") + item.procEvento.Id.left(60) + QLatin1Char('"');
            else
                pasta = conf.Arquivos().ObterPathEvento(item.procEvento.tpEvento, item.resDFe.xNome,
                                                        item.procEvento.CNPJ, item.resDFe.IE, data);
            break;
        default:
            // Summaries are listed in the answer only.
            break;
        }
        // Two cases arrive here: a refused name, which left its reason in recusado and is logged,
        // and a type that is not filed, which passes silently.
        if (NomeArq.isEmpty()) {
            if (!recusado.isEmpty())
                NomesMDFe::Recusado(ComponenteFamilia(), QStringLiteral("documento do NSU ") + item.NSU.left(20)
                                                          + QStringLiteral(": ") + recusado);
            continue;
        }
        // Recorded even when saving is off: the list holds bare names, the item the path the file
        // has or would have.
        ArquivosRecebidos << NomeArq;
        item.NomeArq = QDir(pasta).filePath(NomeArq);
        // An event needs both settings on; a manifest needs only the general one.
        if (conf.Arquivos().Salvar() && (!evento || conf.Arquivos().SalvarEvento()))
            ComponenteFamilia().GravarArquivo(NomeArq, item.XML, pasta);
    }
    Msg = m_ret->xMotivo;
    return m_ret->cStat == 137 || m_ret->cStat == 138;
}

} // namespace mdfe
