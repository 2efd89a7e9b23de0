/*
 * Sends CT-e, CT-e OS, simplified CT-e and GTV-e documents and applies the authorisation that
 * comes back. EhLote separates two paths: a batch, whose answer brings a receipt to be queried
 * later, and a single document, whose answer may already hold its protocol. The configured model,
 * Sincrono and the 4.00 test together decide layout, service, message format and reading of the
 * answer, so they must not change between sending and reading. m_retLote holds the batch answer
 * and m_retSinc the single one.
 */
#include "cte/webservices/ZIDeCTeWebServices.h"

#include "cte/component/Conhecimentos.h"
#include "cte/webservices/ZIDeCTeWebServicesApoio.h"
#include "dfe/messages/ZIDeLeituraResposta.h"

namespace cte {

using namespace CTeWSApoio;

// Both answers are replaced by new objects, so nothing from an earlier send remains. References
// taken from the old ones must not be used after this.
void TCTeRecepcao::Limpar()
{
    TZIDeVersaoDoPrimeiro::Limpar();
    m_retLote = std::make_unique<TretEnvDFe>();
    m_retSinc = std::make_unique<TRetEnvioCTe>();
}

// Only model moCTe can go as a batch. The other models send one document whatever Sincrono says.
bool TCTeRecepcao::EhLote() const { return ConfiguracoesFamilia().Geral().ModeloDF() == TModeloCTe::moCTe && !Sincrono; }

// From 4.00 on, Sincrono is forced on, which makes EhLote false for every model. The caller's
// choice is overwritten, so code that runs after the send must read the flag again.
void TCTeRecepcao::InicializarServico()
{
    if (Versao400())
        Sincrono = true;
    TZIDeVersaoDoPrimeiro::InicializarServico();
}

// Layout must be set before the lookup on the last line, which is not given it as an argument. The
// header element is used only below 4.00, and for moCTe only in a batch.
void TCTeRecepcao::DefinirURL()
{
    const bool abaixo4 = !Versao400();
    const QString cabecalho = QStringLiteral("cteCabecMsg");
    switch (ConfiguracoesFamilia().Geral().ModeloDF()) {
    case TModeloCTe::moCTe:
        Layout = Sincrono ? TLayOutCTe::LayCTeRecepcaoSinc : TLayOutCTe::LayCTeRecepcao;
        ElementoCabecalho = !Sincrono && abaixo4 ? cabecalho : QString();
        break;
    case TModeloCTe::moCTeOS:
        Layout = TLayOutCTe::LayCTeRecepcaoOS;
        ElementoCabecalho = abaixo4 ? cabecalho : QString();
        break;
    case TModeloCTe::moCTeSimp:
        Layout = TLayOutCTe::LayCTeRecepcaoSimp;
        ElementoCabecalho.clear();
        break;
    case TModeloCTe::moGTVe:
        Layout = TLayOutCTe::LayCTeRecepcaoGTVe;
        ElementoCabecalho.clear();
        break;
    }
    DefinirURLPeloDocumento(m_docs, VersaoDF, cUF);
}

// Service and action form a pair that varies with model, version and, for moCTe, Sincrono.
// TratarResposta looks for result elements named after these actions, such as cteOSRecepcaoResult
// for cteOSRecepcao, so a new action needs its result name there too.
void TCTeRecepcao::DefinirServicoEAction()
{
    const bool v4 = Versao400();
    switch (ConfiguracoesFamilia().Geral().ModeloDF()) {
    case TModeloCTe::moCTe:
        if (!Sincrono)
            DefinirServico(QStringLiteral("CteRecepcao"), QStringLiteral("cteRecepcaoLote"));
        else if (v4)
            DefinirServico(QStringLiteral("CTeRecepcaoSincV4"), QStringLiteral("cteRecepcao"));
        else
            DefinirServico(QStringLiteral("CteRecepcaoSinc"), QStringLiteral("cteRecepcaoSinc"));
        break;
    case TModeloCTe::moCTeOS:
        if (v4)
            DefinirServico(QStringLiteral("CTeRecepcaoOSV4"), QStringLiteral("cteRecepcaoOS"));
        else
            DefinirServico(QStringLiteral("CteRecepcaoOS"), QStringLiteral("cteOSRecepcao"));
        break;
    case TModeloCTe::moCTeSimp:
        // The simplified CT-e has one service name only, the V4 one, whatever the configured
        // version.
        DefinirServico(QStringLiteral("CTeRecepcaoSimpV4"), QStringLiteral("cteRecepcaoSimp"));
        break;
    case TModeloCTe::moGTVe:
        DefinirServico(v4 ? QStringLiteral("CTeRecepcaoGTVeV4") : QStringLiteral("CTeRecepcaoGTVe"),
                       QStringLiteral("cteRecepcaoGTVe"));
        break;
    }
}

// Cuts the root element out of the signed XML without rewriting it, since a change inside the
// signed part would break the signature. Whatever stands before or after the root, such as an XML
// declaration, is left behind.
QString TCTeRecepcao::TextoDoDocumento(Conhecimento &doc, const QString &raiz)
{
    const QString xml = doc.XMLAssinado();
    const QString abre = QLatin1Char('<') + raiz;
    const QString fecha = QStringLiteral("</") + raiz + QLatin1Char('>');
    // The opening tag of the root itself, never of a longer name (CTe of CTeOS).
    qsizetype ini = -1;
    for (qsizetype i = xml.indexOf(abre); i >= 0; i = xml.indexOf(abre, i + 1)) {
        // When the match ends the text, a null character is used, which passes none of the tests
        // below. Looking for CTe in a CTeOS document finds the letter O here and moves on.
        const QChar depois = i + abre.size() < xml.size() ? xml.at(i + abre.size()) : QChar();
        if (depois == QLatin1Char('>') || depois == QLatin1Char('/') || depois.isSpace()) {
            ini = i;
            break;
        }
    }
    // Without an opening tag the closing one is not searched for, so one test covers both being
    // absent.
    const qsizetype fim = ini < 0 ? -1 : xml.indexOf(fecha, ini);
    if (fim < 0)
        throw EZIDeCTeException(QStringLiteral("Elemento ") + raiz + QStringLiteral(" não encontrado no XML assinado do CT-e ")
                                + doc.NumID());
    // The length includes the closing tag: with the root opening at 40 and CTe closing at 900 in 6
    // characters, 866 characters are taken.
    return xml.mid(ini, fim + fecha.size() - ini);
}

// Raises an error for two or more documents; one or none passes. The first arg fills both places
// marked %1, and the count goes to %2.
void TCTeRecepcao::ExigirUmDocumento(const QString &tipo)
{
    if (m_docs.Count() > 1)
        ComponenteFamilia().LevantarErro(QStringLiteral("ERRO: Conjunto de %1 transmitidos (máximo de 1 %1) excedido. "
                                                    "Quantidade atual: %2")
                                         .arg(tipo)
                                         .arg(m_docs.Count()));
}

// A batch is one enviCTe element around all the documents as plain XML. A single send is the
// document alone, compressed or not depending on model and version.
void TCTeRecepcao::DefinirDadosMsg()
{
    const TModeloCTe modelo = ConfiguracoesFamilia().Geral().ModeloDF();
    const bool v4 = Versao400();
    QString raiz;
    bool compactar = false;
    DadosMsg.clear();
    if (EhLote()) {
        QString documentos;
        // Every document is cut to its root first, as XML declarations in the middle of the batch
        // would make it malformed.
        for (int i = 0; i < m_docs.Count(); ++i)
            documentos += TextoDoDocumento(*m_docs.Items(i), QStringLiteral("CTe"));
        DadosMsg = QStringLiteral("<enviCTe xmlns=\"") + Ns() + QStringLiteral("\" versao=\"") + VersaoServico
                   + QStringLiteral("\"><idLote>") + Lote.trimmed() + QStringLiteral("</idLote>") + documentos
                   + QStringLiteral("</enviCTe>");
    } else {
        switch (modelo) {
        case TModeloCTe::moCTe:
            ExigirUmDocumento(QStringLiteral("CT-e"));
            raiz = QStringLiteral("CTe");
            compactar = true;
            break;
        case TModeloCTe::moCTeOS:
            ExigirUmDocumento(QStringLiteral("CT-e OS"));
            raiz = QStringLiteral("CTeOS");
            // CT-e OS and simplified CT-e are compressed only from 4.00 on, while CT-e and GTV-e
            // are compressed in any version when sent singly.
            compactar = v4;
            break;
        case TModeloCTe::moCTeSimp:
            ExigirUmDocumento(QStringLiteral("CT-e Simplificado"));
            raiz = QStringLiteral("CTeSimp");
            compactar = v4;
            break;
        case TModeloCTe::moGTVe:
            ExigirUmDocumento(QStringLiteral("GTV-e"));
            raiz = QStringLiteral("GTVe");
            compactar = true;
            break;
        }
        if (m_docs.Count() > 0)
            DadosMsg = TextoDoDocumento(*m_docs.Items(0), raiz);
        // GZip output is binary, so it is turned into Base64 to travel as text inside XML. With no
        // documents DadosMsg stays empty and is not compressed.
        if (compactar && !DadosMsg.isEmpty())
            DadosMsg = QString::fromLatin1(CompactarGZip(DadosMsg.toUtf8()).toBase64());
    }
    // Checked last, so the text measured is the one that will travel, after any compression.
    const QString excesso = ExcessoDadosMsg(DadosMsg);
    if (!excesso.isEmpty())
        ComponenteFamilia().LevantarErro(excesso);
    // A receipt from an earlier send must not be taken for this one's.
    Recibo.clear();
}

bool TCTeRecepcao::TratarResposta()
{
    // The element name varies with the service called, so all the known ones are tried.
    RetWS = ConteudoResultado(RetornoWS,
                              {QStringLiteral("cteRecepcaoLoteResult"), QStringLiteral("cteRecepcaoOSResult"),
                               QStringLiteral("cteOSRecepcaoResult"), QStringLiteral("cteRecepcaoOSCTResult"),
                               QStringLiteral("cteRecepcaoSincResult"), QStringLiteral("CTeRecepcaoGTVeResult"),
                               QStringLiteral("cteRecepcaoSimpResult"), QStringLiteral("cteRecepcaoResult")});
    VerificarRetornoWS();
    if (EhLote()) {
        TretEnvDFe &r = *m_retLote;
        r.XmlRetorno = RetWS;
        LeituraResposta::EsquecerMotivo();
        if (!r.LerXml())
            throw EZIDeCTeException(LeituraResposta::Ilegivel(QStringLiteral("Resposta do envio do lote ilegível"))
                                    + RetWS.left(500));
        CopiarResposta(r);
        Msg = xMotivo;
        // A batch ends here with 103, and no document is changed: the protocols come with the
        // later receipt query.
        return cStat == 103;
    }

    TRetEnvioCTe &r = *m_retSinc;
    if (!r.LerXml(RetWS))
        throw EZIDeCTeException(LeituraResposta::Ilegivel(QStringLiteral("Resposta do envio do CT-e ilegível")) + RetWS.left(500));
    CopiarCabecalho(r);
    if (ConfiguracoesFamilia().Geral().ModeloDF() == TModeloCTe::moCTe)
        dhRecbto = r.prot.dhRecbto;
    // The protocol's status replaces the one of the answer when there is one: an answer with 104
    // around a protocol with 100 leaves cStat at 100. Without a protocol status the answer's own
    // stays.
    cStat = r.prot.cStat > 0 ? r.prot.cStat : r.cStat;
    xMotivo = !r.prot.xMotivo.isEmpty() ? r.prot.xMotivo : r.xMotivo;
    Msg = xMotivo;
    // An ordinary refusal is not an exception: its status and reason are already in place for the
    // caller.
    if (!TZIDeCTe::CStatProcessado(r.prot.cStat))
        return false;
    // A protocol inside a rejected answer, or of another environment, authorises nothing.
    if (!TZIDeCTe::CStatProcessado(r.cStat) && r.cStat != 104) {
        Msg = QStringLiteral("Resposta do envio recusada: o lote foi rejeitado (cStat %1 - %2), mas traz um "
                             "protocolo de autorização.")
                  .arg(r.cStat)
                  .arg(r.xMotivo);
        throw EZIDeCTeException(Msg);
    }
    const TZIDeTipoAmbiente ambiente = ConfiguracoesFamilia().WebServices().Ambiente();
    // Answer and protocol each state an environment, and both must equal the configured one. The
    // message names the answer's if that differs, otherwise the protocol's.
    if (r.tpAmb != ambiente || r.prot.tpAmb != ambiente) {
        Msg = QStringLiteral("Resposta do envio recusada: o ambiente da resposta (%1) não é o do envio (%2).")
                  .arg(TipoAmbienteParaTexto(r.tpAmb != ambiente ? r.tpAmb : r.prot.tpAmb),
                       TipoAmbienteParaTexto(ambiente));
        throw EZIDeCTeException(Msg);
    }
    // The document is found by the access key in the protocol, not by its position in the list.
    Conhecimento *doc = ProtocoloCTe::DocumentoDaChave(m_docs, r.prot.chDFe);
    if (!doc) {
        // An authorisation that names no document of this send authorises nothing here.
        RecusarProtocoloSemDocumento(r.prot.chDFe, QStringLiteral("nenhum CT-e enviado"));
        return false;
    }
    // Written with the answer's environment and application version.
    ProtocoloCTe::Dados d = r.prot;
    d.tpAmb = r.tpAmb;
    d.verAplic = r.verAplic;
    // The whole authorisation first (the document's protocol and processed XML, the
    // send's protocol), its file last: one that cannot be written undoes none of it.
    ProtocoloCTe::Tomar(ComponenteFamilia(), *doc, d, VersaoServico);
    // Set only after Tomar has succeeded, so a protocol that fails its checks there is not
    // recorded for the send.
    Protocolo = r.prot.nProt;
    ProtocoloCTe::Salvar(ComponenteFamilia(), *doc);
    return true;
}

QString TCTeRecepcao::GerarMsgLog()
{
    // Each path fills only its own answer object, so the log must follow the same test as
    // TratarResposta.
    if (EhLote())
        return Formatar(QStringLiteral("Versão Layout: %s \r\nAmbiente: %s \r\nVersão Aplicativo: %s \r\nStatus Código: "
                                       "%s \r\nStatus Descrição: %s \r\nUF: %s \r\nRecibo: %s \r\nRecebimento: %s "
                                       "\r\nTempo Médio: %s \r\n"),
                        {m_retLote->versao, TipoAmbienteParaTexto(m_retLote->tpAmb), m_retLote->verAplic,
                         QString::number(m_retLote->cStat), m_retLote->xMotivo, SiglaUF(m_retLote->cUF),
                         m_retLote->infRec().nRec, DataHoraBR(m_retLote->infRec().dhRecbto),
                         QString::number(m_retLote->infRec().tMed)});
    const TRetEnvioCTe &r = *m_retSinc;
    const bool cte = ConfiguracoesFamilia().Geral().ModeloDF() == TModeloCTe::moCTe;
    const int codigo = cte ? (r.prot.cStat > 0 ? r.prot.cStat : r.cStat) : r.cStat;
    const QString motivo = cte ? r.prot.xMotivo : r.xMotivo;
    return Formatar(QStringLiteral("Versão Layout: %s \r\nAmbiente: %s \r\nVersão Aplicativo: %s \r\nStatus Código: %s "
                                   "\r\nStatus Descrição: %s \r\nUF: %s \r\ndhRecbto: %s \r\nchCTe: %s \r\n"),
                    {r.versao, TipoAmbienteParaTexto(r.tpAmb), r.verAplic, QString::number(codigo), motivo,
                     SiglaUF(r.cUF), DataHoraBR(r.prot.dhRecbto), r.prot.chDFe});
}

// Not simply the opposite of EhLote: moCTeOS is true whatever the flag says, while a GTV-e with
// Sincrono off gives false in both.
bool TCTeRecepcao::EnvioSincrono() const
{
    return ConfiguracoesFamilia().Geral().ModeloDF() == TModeloCTe::moCTeOS || Sincrono;
}

} // namespace cte
