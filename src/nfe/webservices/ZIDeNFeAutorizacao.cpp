/*
 * Sends a batch of notes for authorisation and writes the protocols of the answer into them; the
 * classes that ask for a batch's result by receipt follow at the end. The sending class first
 * fixes the batch version and the synchronous flag, then chooses the layout, and from these
 * derives the service names, the message and the way the answer is read. Version and layout are
 * shared state, so they must be set before the service and message are built. Protocols that
 * arrive, at once or as a receipt's, are applied to the notes through ProtocoloNFe.
 */
#include "nfe/webservices/ZIDeNFeWebServices.h"
#include "dfe/codes/ZIDeChaveAcesso.h"
#include "nfe/webservices/ZIDeNFeWebServicesApoio.h"

#include "dfe/codes/ZIDeDFeUtil.h"
#include "nfe/NotasFiscais.h"
#include "nfe/xml/NFeXmlWriterApoio.h"
#include "dfe/messages/ZIDeLeituraResposta.h"
#include "dfe/messages/ZIDeProcNFe.h"
#include "dfe/xml/ZIDeGerador.h"
#include "dfe/xml/ZIDeLeitor.h"



using namespace NFeWSApoio;


// ---------------------------------------------------------------- protocol of a note

void ProtocoloNFe::Aplicar(TZIDeNFe &componente, NotaFiscal &nota, const Dados &p, const QString &versaoServico)
{
    TConfiguracoesNFe &conf = componente.Configuracoes();
    // The number is demanded only for a processed status, since a rejected note may come without
    // one. This check and the digest check stand before the first write, so a note keeps its
    // earlier protocol data if either throws.
    if (TZIDeNFe::CStatProcessado(p.cStat))
        DFeWSApoio::ExigirNumeroProtocolo<EZIDeNFeException>(p.nProt, nota.NumID());
    DFeWSApoio::ConferirDigest<EZIDeNFeException>(conf.Geral().ValidarDigest(), p.digVal,
                                                  nota.NFe().Signature.DigestValue, nota.NumID());
    TProcNFe &prot = nota.NFe().protNFe;
    // The cast limits the assignment to the fields shared with TCamposProtocolo, which leaves the
    // other members of protNFe alone; the protocol's XML is therefore set separately.
    static_cast<TCamposProtocolo &>(prot) = p;
    prot.XmlProt = p.xml;
    // A rejected note keeps the status and reason just copied, but is neither assembled into a
    // processed document nor saved here.
    if (!TZIDeNFe::CStatProcessado(p.cStat))
        return;
    // Tells the shared assembly template, through member pointers, which fields of TProcNFe take
    // the two XML parts and which method joins them.
    static constexpr DFeWSApoio::TMontagemProcessado<TProcNFe> kNFeProc{
        &TProcNFe::XmlNFe, &TProcNFe::XmlProt, &TProcNFe::GerarXml, false, "Não foi possível montar o nfeProc do documento "};
    DFeWSApoio::TornarProcessado<EZIDeNFeException>(nota, kNFeProc, p.xml, versaoServico);
    // Comes after the assembly because the setting for processed notes only asks the note whether
    // it is now processed.
    if (conf.Geral().Salvar() && (!conf.Arquivos().SalvarApenasNFeProcessadas() || nota.Processada()))
        nota.GravarXML();
}

// Passes the work to the template shared by the document families. TratarResposta also uses it,
// with a batch answer recast as a receipt answer, so both routes write protocols in the same way.
// The text in msg may be changed by the call.
bool ProtocoloNFe::AplicarRecibo(TZIDeNFe &componente, TNotasFiscais &notas, const TRetConsReciDFe &ret,
                                 const QString &versaoServico, QString &msg)
{
    return DFeWSApoio::AplicarProtocolosRecibo<TServicosNFe>(componente, notas, ret, versaoServico, msg);
}

// ---------------------------------------------------------------- TNFeRecepcao

void TNFeRecepcao::Limpar()
{
    // The answer objects are made anew so that no field of an earlier sending remains. GerarMsgLog
    // reads m_retSinc without a null test, so it must exist from here on.
    TZIDeRecepcaoFamilia::Limpar();
    m_respostaSincrona = false;
    m_retSinc = std::make_unique<TRetConsSitNFe>(VersaoServico);
    m_retAsinc = std::make_unique<TretEnvDFe>();
}

void TNFeRecepcao::InicializarServico()
{
    const int n = m_docs.Count();
    // The model comes from the configuration at this point, while DefinirURL takes it from the
    // first note. NFC-e is forced to synchronous sending, and a second one in the batch is refused
    // before anything is sent.
    if (ConfiguracoesFamilia().Geral().ModeloDF() == TpcnModeloDF::moNFCe) {
        Sincrono = true;
        if (n > 1)
            throw EZIDeNFeException(
                QStringLiteral("ERRO: Conjunto de NFC-e transmitidas (máximo de 1 NFC-e) excedido. Quantidade atual: ")
                + QString::number(n));
    } else if (n > 50) {
        throw EZIDeNFeException(
            QStringLiteral("ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: ")
            + QString::number(n));
    }
    // The authorities take a batch of a single note synchronously only.
    if (n == 1)
        Sincrono = true;
    // The configured version serves only an empty batch; otherwise the first note decides for the
    // whole batch: 4.00 gives ve400, 3.10 gives ve310, and anything lower gives ve200.
    m_versaoLote = ConfiguracoesFamilia().Geral().VersaoDF();
    if (n > 0) {
        const double v = m_docs.Items(0)->NFe().infNFe.versao;
        m_versaoLote = v >= 4.0 ? TpcnVersaoDF::ve400 : v >= 3.10 ? TpcnVersaoDF::ve310 : TpcnVersaoDF::ve200;
    }
    // Runs after m_versaoLote is fixed, and before the header element is cleared, so that whatever
    // the base class puts there does not survive for version 4.00.
    TNFeWebService::InicializarServico();
    if (m_versaoLote >= TpcnVersaoDF::ve400)
        ElementoCabecalho.clear();
}

void TNFeRecepcao::DefinirURL()
{
    TConfiguracoesNFe &c = ConfiguracoesFamilia();
    TpcnModeloDF modelo = c.Geral().ModeloDF();
    int uf = c.WebServices().UFCodigo();
    // The first note's model, state and environment matter more than the configuration, so the
    // batch goes to the authority of the notes themselves. The whole batch is taken to share them,
    // as no other note is looked at.
    if (m_docs.Count() > 0) {
        const TNFe &nfe = m_docs.Items(0)->NFe();
        modelo = nfe.ide.mod == 65 ? TpcnModeloDF::moNFCe : TpcnModeloDF::moNFe;
        uf = nfe.ide.cUF;
        ExigirAmbienteConfigurado(nfe.ide.tpAmb);
    }
    // This choice steers DefinirServicoEAction and DefinirDadosMsg, which test Layout, and must be
    // made before them.
    Layout = TZIDeNFe::UsaAutorizacao(m_versaoLote, modelo, uf) ? TLayOut::LayNfeAutorizacao
                                                                   : TLayOut::LayNfeRecepcao;
    LocalizarLayout(modelo, SecaoDoUF(SiglaUF(uf)), c.WebServices().Ambiente(), VersaoDFToDbl(m_versaoLote));
}

void TNFeRecepcao::DefinirServicoEAction()
{
    const QString wsdl = ObterNamespaceWSDL();
    if (Layout == TLayOut::LayNfeRecepcao) {
        Servico = wsdl + QStringLiteral("NfeRecepcao2");
        SoapAction = Servico;
    } else if (m_versaoLote < TpcnVersaoDF::ve400) {
        Servico = wsdl + QStringLiteral("NfeAutorizacao");
        SoapAction = Servico;
    } else {
        DefinirServico4(QStringLiteral("NFeAutorizacao4"), QStringLiteral("nfeAutorizacaoLote"));
    }
    // Only SoapAction gets the suffix; Servico keeps its name. Below 4.00, NfeAutorizacao becomes
    // NfeAutorizacaoLoteZip in the action, while from 4.00 on the suffix is ZIP. The body element
    // changes too.
    if (Zipado) {
        SoapAction += m_versaoLote >= TpcnVersaoDF::ve400 ? QStringLiteral("ZIP") : QStringLiteral("LoteZip");
        ElementoCorpo = QStringLiteral("nfeDadosMsgZip");
    } else {
        ElementoCorpo = QStringLiteral("nfeDadosMsg");
    }
}

void TNFeRecepcao::DefinirDadosMsg()
{
    // Stays empty, leaving the tag out of the message, when the layout is the old reception, the
    // configured model is not NFC-e and the version is below 3.10.
    QString indSinc;
    if (Layout == TLayOut::LayNfeAutorizacao || ConfiguracoesFamilia().Geral().ModeloDF() == TpcnModeloDF::moNFCe
        || m_versaoLote >= TpcnVersaoDF::ve310)
        indSinc = QStringLiteral("<indSinc>") + (Sincrono ? QLatin1Char('1') : QLatin1Char('0'))
                  + QStringLiteral("</indSinc>");
    QString notas;
    for (int i = 0; i < m_docs.Count(); ++i) {
        NotaFiscal *nota = m_docs.Items(i);
        // An existing signed XML is sent as it is; signing happens only when there is none, which
        // is why the text is read again afterwards.
        if (nota->XMLAssinado().isEmpty())
            nota->Assinar();
        const QString xml = nota->XMLAssinado();
        // Cuts out the bare NFe element, dropping an XML declaration or an nfeProc wrapper around
        // it. The search is case-sensitive, so "<NFe" does not match "<nfeProc". The text inside
        // is not altered, because a change would break the signature.
        const qsizetype ini = xml.indexOf(QLatin1String("<NFe"));
        const qsizetype fim = xml.lastIndexOf(QLatin1String("</NFe>"));
        if (ini < 0 || fim < ini)
            throw EZIDeNFeException(QStringLiteral("NFe não encontrada no XML"));
        // The cut ends just before the closing tag, so that tag is added back.
        notas += xml.mid(ini, fim - ini) + QStringLiteral("</NFe>");
    }
    DadosMsg = QStringLiteral("<enviNFe xmlns=\"") + Ns() + QStringLiteral("\" versao=\"") + VersaoServico
               + QStringLiteral("\"><idLote>") + Lote.trimmed() + QStringLiteral("</idLote>") + indSinc + notas
               + QStringLiteral("</enviNFe>");
    if (Zipado) {
        // Compression works on bytes, so the message is first encoded as UTF-8, with a matching
        // declaration in front. Base64 is plain ASCII, which makes the Latin-1 conversion back to
        // QString lossless.
        const QByteArray texto = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + DadosMsg.toUtf8();
        DadosMsg = QString::fromLatin1(CompactarGZip(texto).toBase64());
    }
    // Measured after the compression, so the limit applies to the text that is really sent.
    const QString excesso = DFeWSApoio::ExcessoDadosMsg(DadosMsg);
    if (!excesso.isEmpty())
        throw EZIDeNFeException(excesso);
    // Clears the receipt of an earlier batch, so that it cannot be taken for this one's.
    Recibo.clear();
}

bool TNFeRecepcao::TratarResposta()
{
    // The result element is named differently from service to service and between plain and zipped
    // calls, hence the list of candidates.
    RetWS = ConteudoResultado(RetornoWS, {QStringLiteral("nfeAutorizacaoLoteResult"),
                                          QStringLiteral("nfeAutorizacaoResult"),
                                          QStringLiteral("nfeAutorizacaoLoteZipResult"), QStringLiteral("nfeResultMsg"),
                                          QStringLiteral("nfeResultMsgZip"), QStringLiteral("nfeRecepcaoLote2Result")});
    VerificarRetornoWS();
    // Sincrono alone is not enough: a single NF-e of version 2.00 has it set by
    // InicializarServico, yet its answer is read as asynchronous below.
    const bool podeSincrono = ConfiguracoesFamilia().Geral().ModeloDF() == TpcnModeloDF::moNFCe
                              || m_versaoLote >= TpcnVersaoDF::ve310;
    if (podeSincrono && Sincrono)
        return TratarSincrono();

    m_respostaSincrona = false;
    TretEnvDFe &r = *m_retAsinc;
    r.XmlRetorno = RetWS;
    if (!r.LerXml())
        throw EZIDeNFeException(LeituraResposta::Ilegivel(QStringLiteral("Resposta do envio do lote ilegível"))
                                    + RetWS.left(500));
    // An authority that processes the batch at once answers 104 with the protocols:
    // they are read as a receipt answer's and written into the notes now.
    if (r.cStat == 104) {
        // The receipt reader expects its own root name, so the root is renamed in a copy; RetWS
        // keeps the answer as received.
        static const QRegularExpression raiz(QStringLiteral("retEnviNFe"), QRegularExpression::CaseInsensitiveOption);
        TRetConsReciDFe ret(QStringLiteral("NFe"));
        ret.Leitor().setArquivo(QString(RetWS).replace(raiz, QStringLiteral("retConsReciNFe")));
        if (!ret.LerXml())
            throw EZIDeNFeException(LeituraResposta::Ilegivel(QStringLiteral("Resposta do envio do lote ilegível"))
                                    + RetWS.left(500));
        m_respostaSincrona = true;
        CopiarCabecalho(ret);
        // Protocolo and Msg hold one value each, so the first protocol stands for the batch; the
        // notes get their own ones through AplicarRecibo.
        Msg = ret.ProtDFe().Count() > 0 ? ret.ProtDFe().GetItem(0)->xMotivo : xMotivo;
        if (ret.ProtDFe().Count() > 0)
            Protocolo = ret.ProtDFe().GetItem(0)->nProt;
        return ProtocoloNFe::AplicarRecibo(ComponenteFamilia(), m_docs, ret, VersaoServico, Msg);
    }
    CopiarResposta(r);
    Msg = xMotivo;
    // Any other status returns false, with the status and reason already copied for the caller to
    // show.
    return cStat == 103;
}

bool TNFeRecepcao::TratarSincrono()
{
    m_respostaSincrona = true;
    static const QRegularExpression retEnvi(QStringLiteral("retEnviNFe"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression retReci(QStringLiteral("retConsReciNFe"),
                                            QRegularExpression::CaseInsensitiveOption);
    // The answer is read by the class for a situation query, so its root, which may have either of
    // two names, is renamed first. The work is done on a copy of RetWS.
    QString texto = RetWS;
    if (texto.contains(retEnvi))
        texto.replace(retEnvi, QStringLiteral("retConsSitNFe"));
    else
        texto.replace(retReci, QStringLiteral("retConsSitNFe"));
    m_retSinc = std::make_unique<TRetConsSitNFe>(VersaoServico);
    TRetConsSitNFe &r = *m_retSinc;
    r.XmlRetorno = texto;
    if (!r.LerXml())
        throw EZIDeNFeException(LeituraResposta::Ilegivel(QStringLiteral("Resposta do envio do lote ilegível"))
                                    + RetWS.left(500));
    const TProcDFe &p = r.protNFe();
    CopiarCabecalho(r);
    dhRecbto = r.dhRecbto;
    Recibo = r.nRec.trimmed();
    // The note's own result goes before the batch's: with batch status 104 and protocol status
    // 100, cStat becomes 100. Without a protocol, p.cStat is 0 and the batch status remains.
    cStat = p.cStat > 0 ? p.cStat : r.cStat;
    xMotivo = !p.xMotivo.isEmpty() ? p.xMotivo : r.xMotivo;
    Msg = xMotivo;
    // Both levels must agree: the batch processed and the note's protocol confirmed. Otherwise no
    // note is changed.
    if (!(r.cStat == 104 && TZIDeNFe::CStatConfirmado(p.cStat)))
        return false;
    Protocolo = p.nProt;
    NotaFiscal *nota = ProtocoloNFe::NotaDaChave(m_docs, p.chDFe);
    if (!nota) {
        // An authorisation that names no note of this batch authorises nothing here.
        RecusarProtocoloSemDocumento(p.chDFe, QStringLiteral("nenhuma nota enviada"));
        xMotivo = Msg;
        return false;
    }
    // Written with the answer's environment and application version.
    ProtocoloNFe::Dados d(p, r.XMLprotNFe);
    d.tpAmb = r.tpAmb;
    d.verAplic = r.verAplic;
    ProtocoloNFe::Aplicar(ComponenteFamilia(), *nota, d, VersaoServico);
    return true;
}

QString TNFeRecepcao::GerarMsgLog()
{
    // The flag records how the answer was really read, not how it was asked for. The synchronous
    // text shows the note's key; the other shows the receipt and mean time. Values fill the %s
    // marks in order, so text and list must change together.
    if (m_respostaSincrona)
        return Formatar(QStringLiteral("Versão Layout: %s \r\nAmbiente: %s \r\nVersão Aplicativo: %s \r\nStatus Código: "
                                       "%s \r\nStatus Descrição: %s \r\nUF: %s \r\ndhRecbto: %s \r\nchNFe: %s \r\n"),
                        {versao, TipoAmbienteParaTexto(tpAmb), verAplic, QString::number(cStat), xMotivo, SiglaUF(cUF),
                         DataHoraBR(dhRecbto), m_retSinc->protNFe().chDFe});
    return Formatar(QStringLiteral("Versão Layout: %s \r\nAmbiente: %s \r\nVersão Aplicativo: %s \r\nStatus Código: %s "
                                   "\r\nStatus Descrição: %s \r\nUF: %s \r\nRecibo: %s \r\nRecebimento: %s \r\nTempo "
                                   "Médio: %s \r\n"),
                    {versao, TipoAmbienteParaTexto(tpAmb), verAplic, QString::number(cStat), xMotivo, SiglaUF(cUF),
                     Recibo, DataHoraBR(dhRecbto), QString::number(TMed)});
}

QString TNFeRecepcao::GerarMsgErro(const std::exception &e)
{
    return MsgInativo(QStringLiteral("Envio de Lote"), e);
}

// ---------------------------------------------------------------- TNFeRetRecepcao

void TNFeRetRecepcao::DefinirURL()
{
    TConfiguracoesNFe &c = ConfiguracoesFamilia();
    TpcnVersaoDF versaoLote = c.Geral().VersaoDF();
    TpcnModeloDF modelo = c.Geral().ModeloDF();
    int uf = c.WebServices().UFCodigo();
    // Derives version, model and state from the first note by the same rules as the sending, so
    // the receipt is asked of the authority that issued it.
    if (m_docs.Count() > 0) {
        const TNFe &nfe = m_docs.Items(0)->NFe();
        const double v = nfe.infNFe.versao;
        versaoLote = v >= 4.0 ? TpcnVersaoDF::ve400 : v >= 3.10 ? TpcnVersaoDF::ve310 : TpcnVersaoDF::ve200;
        modelo = nfe.ide.mod == 65 ? TpcnModeloDF::moNFCe : TpcnModeloDF::moNFe;
        uf = nfe.ide.cUF;
    }
    Layout = TZIDeNFe::UsaAutorizacao(versaoLote, modelo, uf) ? TLayOut::LayNfeRetAutorizacao
                                                                 : TLayOut::LayNfeRetRecepcao;
    LocalizarLayout(modelo, SecaoDoUF(SiglaUF(uf)), c.WebServices().Ambiente(), VersaoDFToDbl(versaoLote));
}

void TNFeRetRecepcao::DefinirServicoEAction()
{
    const QString wsdl = ObterNamespaceWSDL();
    // Must follow DefinirURL, which sets Layout. The version is told here by the exact text of
    // VersaoServico, not by a batch version as when sending.
    if (Layout == TLayOut::LayNfeRetRecepcao) {
        Servico = wsdl + QStringLiteral("NfeRetRecepcao2");
        SoapAction = Servico;
    } else if (VersaoServico != QLatin1String("4.00")) {
        Servico = wsdl + QStringLiteral("NfeRetAutorizacao");
        SoapAction = Servico;
    } else {
        DefinirServico4(QStringLiteral("NFeRetAutorizacao4"), QStringLiteral("nfeRetAutorizacaoLote"));
    }
}

void TNFeRetRecepcao::FinalizarServico()
{
    // The status stays on while the retries run; Executar clears it.
    const TStatusNFe atual = ComponenteFamilia().Status();
    // Status is read before and set again after this call, so whatever the base class leaves there
    // is replaced.
    TNFeWebService::FinalizarServico();
    ComponenteFamilia().SetStatus(atual);
}

QString TNFeRetRecepcao::GerarMsgErro(const std::exception &e)
{
    return MsgInativo(QStringLiteral("Retorno de Lote"), e);
}

// ---------------------------------------------------------------- TNFeRecibo

QString TNFeRecibo::GerarMsgErro(const std::exception &e)
{
    return MsgInativo(QStringLiteral("Recibo"), e);
}
