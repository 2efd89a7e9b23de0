/*
 * Asks the authority for the current situation of one access key and brings a loaded note into
 * line with the answer. The key decides where the question goes; the answer then gives a protocol,
 * a possible cancellation and the events. From these come the result fields, the note's protocol
 * and XML, and a combined text of note and events. Events are cut from the raw answer and can be
 * saved as separate files, even with no note loaded.
 */
#include "nfe/webservices/ZIDeNFeWebServices.h"
#include "dfe/codes/ZIDeChaveAcesso.h"
#include "nfe/webservices/ZIDeNFeWebServicesApoio.h"

#include "dfe/codes/ZIDeDFeUtil.h"
#include "nfe/NotasFiscais.h"
#include "nfe/xml/NFeXmlWriterApoio.h"
#include "dfe/messages/ZIDeProcNFe.h"
#include "dfe/xml/ZIDeGerador.h"

#include <QFile>

using namespace NFeWSApoio;

// ---------------------------------------------------------------- TNFeConsulta

void TNFeConsulta::Limpar()
{
    TZIDeConsultaFamilia::Limpar();
    // The combined XML, protocol and cancellation are renewed so that a query for another key does
    // not show the previous one's data.
    RetNFeDFe.clear();
    m_protNFe = std::make_unique<TProcNFe>();
    m_retCancNFe = std::make_unique<TRetCancNFe>();
}

void TNFeConsulta::DefinirURL()
{
    TConfiguracoesNFe &c = ConfiguracoesFamilia();
    // The first two digits of an access key are the state code: a key starting with 35 gives 35.
    cUF = m_chave.left(2).toInt();
    tpAmb = m_docs.Count() > 0 ? m_docs.Items(0)->NFe().ide.tpAmb : c.WebServices().Ambiente();
    // Asked of the authority the key went to, whatever the form configured now; of the
    // one an event of the key was just sent to, when that is what is asked.
    const QString secao = LocalDoEvento.isEmpty() ? SecaoDaChave(m_chave) : LocalDoEvento;
    LocalizarLayout(ModeloDaChave(m_chave), secao, tpAmb, VersaoDFToDbl(c.Geral().VersaoDF()));
}

void TNFeConsulta::DefinirServicoEAction()
{
    const TConfiguracoesNFe &c = ConfiguracoesFamilia();
    if (c.Geral().VersaoDF() >= TpcnVersaoDF::ve400) {
        DefinirServico4(QStringLiteral("NFeConsultaProtocolo4"), QStringLiteral("nfeConsultaNF"));
        return;
    }
    // All four conditions must hold for the name without the 2: state 29, model NF-e, version 3.10
    // and normal emission. Version 4.00 has already returned above.
    const bool bahia = c.WebServices().UFCodigo() == 29 && c.Geral().ModeloDF() == TpcnModeloDF::moNFe
                       && c.Geral().VersaoDF() == TpcnVersaoDF::ve310
                       && c.Geral().FormaEmissao() == TZIDeTipoEmissao::teNormal;
    Servico = ObterNamespaceWSDL() + (bahia ? QStringLiteral("NfeConsulta") : QStringLiteral("NfeConsulta2"));
    SoapAction = Servico;
}

bool TNFeConsulta::TratarResposta()
{
    TRetConsSitNFe &r = LerSituacao(m_ret,
                                    {QStringLiteral("NfeConsultaNF2Result"), QStringLiteral("NfeConsultaNFResult"),
                                     QStringLiteral("nfeResultMsg")},
                                    QStringLiteral("Resposta da consulta de protocolo ilegível: "), QStringLiteral("da NF-e"),
                                    &TZIDeNFe::CStatProcessado);

    bool cancelamento = false;
    // A status of 0 means the answer has no separate cancellation element. When there is one, its
    // number and date become the result's.
    if (r.retCancNFe().cStat > 0) {
        *m_retCancNFe = r.retCancNFe();
        nProt = r.retCancNFe().nProt;
        dhRecbto = r.retCancNFe().dhRecbto;
        cancelamento = true;
        Msg = r.xMotivo;
    }
    const TProcDFe &p = r.protNFe();
    TProcNFe &prot = *m_protNFe;
    static_cast<TCamposProtocolo &>(prot) = p;
    prot.Versao = versao;
    prot.XmlProt = r.XMLprotNFe;
    // The collection may be null. There is no early exit, so if several cancellation events are
    // present the last one in the answer supplies number, date and message, also over the element
    // read above.
    if (TRetEventoNFeCollection *eventos = r.procEventoNFe())
        for (int i = 0; i < eventos->Count(); ++i) {
            const TRetEventoNFe &ev = eventos->GetItem(i)->RetEventoNFe;
            for (int j = 0; j < ev.retEvento.Count(); ++j) {
                const NFeEvento::TRetInfEvento &ri = ev.retEvento.GetItem(j)->RetInfEvento;
                if (ri.tpEvento == TZIDeTipoEvento::teCancelamento || ri.tpEvento == TZIDeTipoEvento::teCancSubst) {
                    cancelamento = true;
                    nProt = ri.nProt;
                    dhRecbto = ri.dhRegEvento;
                    Msg = ri.xMotivo;
                }
            }
        }
    // The authorisation protocol fills the result only without a cancellation; otherwise it would
    // overwrite the cancellation's number and date.
    if (!cancelamento && !p.nProt.isEmpty()) {
        nProt = p.nProt;
        dhRecbto = p.dhRecbto;
        Msg = p.xMotivo;
    }

    // For any other status the loaded notes stay untouched and no event is saved.
    const bool resultado = TZIDeNFe::CStatProcessado(cStat) || TZIDeNFe::CStatCancelado(cStat);
    if (!resultado)
        return false;

    QString textoEventos, versaoEventos;
    const qsizetype iniEv = RetWS.indexOf(QLatin1String("<procEventoNFe"));
    if (iniEv >= 0) {
        const qsizetype fimEv = RetWS.indexOf(QLatin1String("</retConsSitNFe"), iniEv);
        // Takes everything from the first event to the closing root tag; if that tag is not found,
        // the length -1 makes mid take the rest.
        textoEventos = RetWS.mid(iniEv, fimEv > iniEv ? fimEv - iniEv : -1);
        const qsizetype v = textoEventos.indexOf(QLatin1String("versao=\""));
        // The 8 skips the characters of versao=" to reach the value, which runs to the next quote.
        // Only the first event's version is read, and SalvarEventos uses it for all of them.
        if (v >= 0)
            versaoEventos = textoEventos.mid(v + 8, textoEventos.indexOf(QLatin1Char('"'), v + 8) - v - 8);
    }
    TConfiguracoesNFe &conf = ConfiguracoesFamilia();
    if (m_docs.Count() == 0) {
        if (ExtrairEventos && conf.Arquivos().SalvarEvento() && !textoEventos.isEmpty())
            SalvarEventos(textoEventos, versaoEventos);
        return true;
    }
    // When none of the loaded notes has this key, the query still counts as successful and nothing
    // is changed.
    NotaFiscal *nota = ProtocoloNFe::NotaDaChave(m_docs, m_chave);
    if (!nota)
        return true;
    const bool cancelada = TZIDeNFe::CStatCancelado(cStat);
    // Decides whether the note's protocol and XML are rewritten: it needs a protocol in the
    // answer, and for a cancelled note the setting as well. A protocol with a processed status
    // turns it on again in either case, and with the setting off it then takes the second branch
    // below.
    bool atualizar = !r.XMLprotNFe.isEmpty();
    if (cancelada && !conf.Geral().AtualizarXMLCancelado())
        atualizar = false;
    if (!atualizar && TZIDeNFe::CStatProcessado(p.cStat))
        atualizar = true;
    const QString digestNota = nota->NFe().Signature.DigestValue;
    // Compared only if both digests are known, without regard to case. It stands before the writes
    // to the note, so a mismatch leaves it as it was.
    if (conf.Geral().ValidarDigest() && !p.digVal.isEmpty() && !digestNota.isEmpty()
        && p.digVal.compare(digestNota, Qt::CaseInsensitive) != 0)
        throw EZIDeNFeException(QStringLiteral("DigestValue do documento ") + nota->NumID()
                                + QStringLiteral(" não confere."));
    TProcNFe &pn = nota->NFe().protNFe;
    // Set even when atualizar is false, so the note in memory shows the queried status.
    pn.cStat = cStat;
    if (atualizar) {
        if (cancelada && conf.Geral().AtualizarXMLCancelado()) {
            // The note's protocol takes the cancellation's number from nProt, while the digest
            // still comes from the authorisation.
            EscreverSituacao(pn, r.chNFe.isEmpty() ? m_chave : r.chNFe, nProt, p.digVal);
            pn.Versao = versao;
            nota->GerarXml();
        } else {
            static_cast<TCamposProtocolo &>(pn) = p;
            pn.Versao = versao;
            pn.XmlProt = r.XMLprotNFe;
            TProcNFe proc;
            // The note's XML is nested in a new document, and an XML declaration is allowed only
            // at the very start, so it is removed first.
            proc.XmlNFe = SemDeclaracao(nota->XMLOriginal());
            // Attributes in single quotes are brought to double quotes. The replacement covers the
            // whole protocol text, not only its attributes.
            proc.XmlProt = QString(r.XMLprotNFe).replace(QLatin1Char('\''), QLatin1Char('"'));
            proc.Versao = versao.isEmpty() ? VersaoServico : versao;
            proc.GerarXml();
            const QString xmlProc = proc.Gerador().ArquivoFormatoXML();
            // If the assembly yields nothing, the note keeps the XML it had.
            if (!xmlProc.isEmpty())
                nota->SetXMLOriginal(xmlProc);
        }
    }
    RetNFeDFe.clear();
    if (!textoEventos.isEmpty()) {
        const QString orig = nota->XMLOriginal();
        const qsizetype a = orig.indexOf(QLatin1String("<nfeProc"));
        // Moves past the end of the opening tag, so that interno holds just the content of
        // nfeProc. For an XML without that wrapper it stays empty, and procNFe is written without
        // content.
        const qsizetype aFim = a >= 0 ? orig.indexOf(QLatin1Char('>'), a) + 1 : -1;
        const qsizetype b = orig.lastIndexOf(QLatin1String("</nfeProc>"));
        const QString interno = a >= 0 && b > aFim ? orig.mid(aFim, b - aFim) : QString();
        RetNFeDFe = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFeDFe><procNFe versao=\"") + versao
                    + QStringLiteral("\">") + interno + QStringLiteral("</procNFe>") + textoEventos
                    + QStringLiteral("</NFeDFe>");
    }
    if (conf.Geral().Salvar() && atualizar) {
        const TNFe &nfe = nota->NFe();
        // The folder follows the issue date or today's date, depending on the setting.
        const QDateTime data = conf.Arquivos().EmissaoPathNFe() ? nfe.ide.dhEmi : QDateTime::currentDateTime();
        const QString pasta = conf.Arquivos().GetPathNFe(data, nfe.emit.CNPJCPF, nfe.emit.IE, nfe.ide.mod);
        if (!RetNFeDFe.isEmpty())
            Componente()->GravarArquivo(m_chave + QStringLiteral("-NFeDFe.xml"), RetNFeDFe, pasta);
        const QString padrao = nota->CalcularNomeArquivoCompleto();
        // A file the note was loaded from is overwritten in place. If its name is not the standard
        // one, GravarXML is called as well.
        if (!nota->NomeArq().isEmpty() && QFile::exists(nota->NomeArq()))
            Componente()->GravarArquivo(nota->NomeArq(), nota->XMLOriginal());
        if (nota->NomeArq() != padrao)
            nota->GravarXML();
        if (ExtrairEventos && !textoEventos.isEmpty())
            SalvarEventos(textoEventos, versaoEventos);
    }
    return true;
}

// Takes the text by value because the loop consumes it: each pass cuts one event off the front
// before anything else, so a skipped event cannot be met again. A missing closing tag ends the
// loop.
void TNFeConsulta::SalvarEventos(QString eventos, const QString &versaoEventos)
{
    TConfiguracoesNFe &conf = ConfiguracoesFamilia();
    static const QRegularExpression soDigitos(QStringLiteral("^\\d+$"));
    while (!eventos.isEmpty()) {
        const qsizetype ini = eventos.indexOf(QLatin1String("<procEventoNFe"));
        const qsizetype fim = eventos.indexOf(QLatin1String("</procEventoNFe>"));
        if (ini < 0 || fim < ini)
            break;
        // 16 is the length of the closing tag </procEventoNFe>, here and in the cuts below.
        const QString elemento = eventos.mid(ini, fim + 16 - ini);
        eventos = eventos.mid(fim + 16);
        const qsizetype abre = elemento.indexOf(QLatin1Char('>'));
        const QString interno = elemento.mid(abre + 1, elemento.size() - 16 - abre - 1);
        // The opening tag is rebuilt with version and namespace, because an event cut out of the
        // answer may have relied on the namespace declared by its parent.
        const QString xml = QStringLiteral("<procEventoNFe versao=\"") + versaoEventos + QStringLiteral("\" xmlns=\"")
                            + Ns() + QStringLiteral("\">") + interno + QStringLiteral("</procEventoNFe>");
        // The file name comes from the answer: only an Id of digits (type, key and
        // sequence) or, without an Id, the time stamp is used; anything else is skipped.
        QString id;
        const qsizetype pid = elemento.indexOf(QLatin1String("Id="));
        if (pid >= 0) {
            // Skips the 6 characters of Id="ID and takes 52: 6 digits of type, 44 of key and 2 of
            // sequence.
            id = elemento.mid(pid + 6, 52);
            if (id.size() != 52 || !soDigitos.match(id).hasMatch()) {
                bool tratado = false;
                Componente()->RegistrarLog(QStringLiteral("Evento com identificador inválido não foi salvo: ")
                                               + elemento.mid(pid, 70),
                                           tratado);
                continue;
            }
        } else {
            id = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
        }
        // Returns the text of the first element with this name, up to the next tag, or an empty
        // string if there is none. It finds only tags written without attributes.
        auto conteudo = [&](const char *tag) {
            const QString abreTag = QLatin1Char('<') + QLatin1String(tag) + QLatin1Char('>');
            const qsizetype i = xml.indexOf(abreTag);
            if (i < 0)
                return QString();
            const qsizetype d = i + abreTag.size();
            return xml.mid(d, xml.indexOf(QLatin1Char('<'), d) - d);
        };
        bool ok = false;
        const TZIDeTipoEvento tipo = StrToTpEventoNFe(ok, conteudo("tpEvento"));
        // Only the first 10 characters, the date, are used: "2024-05-10T08:30:00-03:00" becomes
        // midnight of 2024-05-10.
        const QDateTime data(QDate::fromString(conteudo("dhEvento").left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
        QString doc = conteudo("CNPJ");
        if (doc.isEmpty())
            doc = conteudo("CPF");
        const QString pasta = conf.Arquivos().GetPathEvento(tipo, doc, QString(), data);
        // Tested here too because TratarResposta checks this setting only on the path without
        // loaded notes.
        if (conf.Arquivos().SalvarEvento())
            Componente()->GravarArquivo(id + QStringLiteral("-procEventoNFe.xml"), xml, pasta);
    }
}

QString TNFeConsulta::GerarMsgLog()
{
    // The digest is that of the protocol copied in TratarResposta; after Limpar it belongs to a
    // fresh, unfilled object.
    return MsgLogSituacao(nProt, m_protNFe->digVal);
}

QString TNFeConsulta::GerarMsgErro(const std::exception &e)
{
    return MsgInativo(QStringLiteral("Consulta"), e);
}
