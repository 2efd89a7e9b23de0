#include "nfe/webservices/ZIDeNFeWebServices.h"

#include "dfe/codes/ZIDeDFeUtil.h"
#include "dfe/messages/ZIDeConsStatServ.h"
#include "dfe/messages/ZIDeProcNFe.h"
#include "dfe/xml/ZIDeGerador.h"
#include "dfe/xml/ZIDeLeitor.h"
#include "nfe/NotasFiscais.h"
#include "nfe/xml/NFeXmlWriterApoio.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <zlib.h>

namespace {

const QString CRLF = QStringLiteral("\r\n");
const QString kNs = QStringLiteral("http://www.portalfiscal.inf.br/nfe");

QString DataHoraBR(const QDateTime &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) : QString();
}

QString Formatar(QString modelo, const QStringList &valores)
{
    for (const QString &v : valores) {
        const qsizetype i = modelo.indexOf(QLatin1String("%s"));
        if (i < 0)
            break;
        modelo.replace(i, 2, v);
    }
    return modelo;
}

QString SemDeclaracao(QString xml)
{
    static const QRegularExpression declaracao(QStringLiteral("^\\s*<\\?xml[^>]*\\?>\\s*"));
    return xml.remove(declaracao);
}

void EsperaPadrao(quint32 ms) { QThread::msleep(ms); }

QByteArray GZip(const QByteArray &dados)
{
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw EZIDeNFeException(QStringLiteral("Falha ao compactar o lote."));
    QByteArray saida(int(deflateBound(&z, uLong(dados.size()))), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(dados.constData()));
    z.avail_in = uInt(dados.size());
    z.next_out = reinterpret_cast<Bytef *>(saida.data());
    z.avail_out = uInt(saida.size());
    const int r = deflate(&z, Z_FINISH);
    saida.truncate(qsizetype(z.total_out));
    deflateEnd(&z);
    if (r != Z_STREAM_END)
        throw EZIDeNFeException(QStringLiteral("Falha ao compactar o lote."));
    return saida;
}

} // namespace

// ---------------------------------------------------------------- TNFeWebService

TNFeWebService::TNFeWebService(TZIDeNFe *owner)
    : TDFeWebService(owner),
      m_nfe(owner)
{
}

void TNFeWebService::Limpar()
{
    TDFeWebService::Limpar();
    if (m_nfe)
        m_nfe->SetStatus(TStatusNFe::stIdle);
}

QString TNFeWebService::ConteudoResultado(const QString &retorno, const QStringList &nomes)
{
    for (const QString &nome : nomes) {
        // Opening tag with any prefix and attributes; the closing tag of the same name.
        const QRegularExpression abre(QStringLiteral("<(?:[A-Za-z_][\\w.-]*:)?") + QRegularExpression::escape(nome)
                                          + QStringLiteral("(?:\\s[^>]*)?(/?)>"),
                                      QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = abre.match(retorno);
        if (!m.hasMatch())
            continue;
        if (!m.captured(1).isEmpty())
            return {};
        const QRegularExpression fecha(QStringLiteral("</(?:[A-Za-z_][\\w.-]*:)?") + QRegularExpression::escape(nome)
                                           + QStringLiteral("\\s*>"),
                                       QRegularExpression::CaseInsensitiveOption);
        qsizetype fim = -1;
        for (auto it = fecha.globalMatch(retorno, m.capturedEnd()); it.hasNext();)
            fim = it.next().capturedStart();
        if (fim < 0)
            return {};
        return retorno.mid(m.capturedEnd(), fim - m.capturedEnd()).trimmed();
    }
    return {};
}

void TNFeWebService::InicializarServico()
{
    TDFeWebService::InicializarServico();
    m_cabecalhoGuardado = ElementoCabecalho;
    m_cabecalhoGuardadoValido = true;
    if (ConfiguracoesNFe().Geral().VersaoDF() > TpcnVersaoDF::ve310)
        ElementoCabecalho.clear();
    m_nfe->SetStatus(m_statusServico);
}

void TNFeWebService::DefinirURL()
{
    VersaoServico.clear();
    URL.clear();
    Servico.clear();
    SoapAction.clear();
    const TServicoLayout s = m_nfe->ServicoDoLayout(m_layout);
    URL = s.url;
    Servico = s.servico;
    SoapAction = s.soapAction;
    VersaoServico = QString::number(s.versao, 'f', 2);
}

void TNFeWebService::FinalizarServico()
{
    if (m_cabecalhoGuardadoValido)
        ElementoCabecalho = m_cabecalhoGuardado;
    m_cabecalhoGuardadoValido = false;
    m_nfe->SetStatus(TStatusNFe::stIdle);
}

QString TNFeWebService::GerarVersaoDadosSoap()
{
    if (VersaoServico.isEmpty())
        VersaoServico = m_nfe->VersaoServicoLayout(m_layout);
    return QStringLiteral("<versaoDados>") + VersaoServico + QStringLiteral("</versaoDados>");
}

void TNFeWebService::DefinirServico4(const QString &servico, const QString &operacao)
{
    if (Servico.isEmpty())
        Servico = ObterNamespaceWSDL() + servico;
    if (SoapAction.isEmpty())
        SoapAction = Servico + QLatin1Char('/') + operacao;
}

QString TNFeWebService::SiglaUF(int cUF) const
{
    for (const auto &uf : ZIDeDFeUtil::TabelaUF())
        if (uf.Codigo == cUF)
            return uf.Sigla;
    return {};
}

// ---------------------------------------------------------------- TNFeStatusServico

TNFeStatusServico::TNFeStatusServico(TZIDeNFe *owner)
    : TNFeWebService(owner)
{
    TNFeStatusServico::Limpar();
}

void TNFeStatusServico::Limpar()
{
    TNFeWebService::Limpar();
    m_statusServico = TStatusNFe::stNFeStatusServico;
    m_layout = TLayOut::LayNfeStatusServico;
    ArqEnv = QStringLiteral("ped-sta");
    ArqResp = QStringLiteral("sta");
    versao.clear();
    verAplic.clear();
    cStat = 0;
    xMotivo.clear();
    dhRecbto = {};
    TMed = 0;
    dhRetorno = {};
    xObs.clear();
    tpAmb = ConfiguracoesNFe().WebServices().Ambiente();
    cUF = ConfiguracoesNFe().WebServices().UFCodigo();
}

void TNFeStatusServico::DefinirServicoEAction()
{
    const TConfiguracoesNFe &c = ConfiguracoesNFe();
    const QString wsdl = ObterNamespaceWSDL();
    if (c.Geral().VersaoDF() >= TpcnVersaoDF::ve400) {
        DefinirServico4(QStringLiteral("NFeStatusServico4"), QStringLiteral("nfeStatusServicoNF"));
    } else if (c.WebServices().UFCodigo() == 29 && c.Geral().ModeloDF() == TpcnModeloDF::moNFe
               && c.Geral().VersaoDF() == TpcnVersaoDF::ve310
               && c.Geral().FormaEmissao() == TZIDeTipoEmissao::teNormal) {
        Servico = wsdl + QStringLiteral("NfeStatusServico");
        SoapAction = Servico + QStringLiteral("/NfeStatusServicoNF");
    } else {
        Servico = wsdl + QStringLiteral("NfeStatusServico2");
        SoapAction = Servico;
    }
}

void TNFeStatusServico::DefinirDadosMsg()
{
    TConsStatServ cons(VersaoServico, QStringLiteral("xmlns=\"") + kNs + QLatin1Char('"'), QString(), true);
    cons.tpAmb = ConfiguracoesNFe().WebServices().Ambiente();
    cons.cUF = ConfiguracoesNFe().WebServices().UFCodigo();
    DadosMsg = cons.GerarXml();
}

bool TNFeStatusServico::TratarResposta()
{
    RetWS = ConteudoResultado(RetornoWS, {QStringLiteral("nfeStatusServicoNF2Result"),
                                          QStringLiteral("NfeStatusServicoNFResult"), QStringLiteral("nfeResultMsg")});
    VerificarRetornoWS();
    TRetConsStatServ ret;
    ret.XmlRetorno = RetWS;
    if (!ret.LerXml())
        throw EZIDeNFeException(QStringLiteral("Resposta do serviço de status ilegível: ") + RetWS.left(500));
    versao = ret.versao;
    tpAmb = ret.tpAmb;
    verAplic = ret.verAplic;
    cStat = ret.cStat;
    xMotivo = ret.xMotivo;
    cUF = ret.cUF;
    TMed = ret.tMed;
    dhRetorno = ret.dhRetorno;
    xObs = ret.xObs;
    dhRecbto = ret.dhRecbto;
    Msg = xMotivo + CRLF + xObs;
    if (ConfiguracoesNFe().WebServices().AjustaAguardaConsultaRet())
        ConfiguracoesNFe().WebServices().setAguardarConsultaRet(quint32(qMax(0, TMed)) * 1000);
    return cStat == 107;
}

QString TNFeStatusServico::GerarMsgLog()
{
    return Formatar(QStringLiteral("Versão Layout: %s \r\nAmbiente: %s\r\nVersão Aplicativo: %s \r\nStatus Código: "
                                   "%s\r\nStatus Descrição: %s\r\nUF: %s\r\nRecebimento: %s\r\nTempo Médio: "
                                   "%s\r\nRetorno: %s\r\nObservação: %s\r\n"),
                    {versao, TipoAmbienteParaTexto(tpAmb), verAplic, QString::number(cStat), xMotivo, SiglaUF(cUF),
                     DataHoraBR(dhRecbto), QString::number(TMed), DataHoraBR(dhRetorno), xObs});
}

QString TNFeStatusServico::GerarMsgErro(const std::exception &)
{
    return QStringLiteral("WebService Consulta Status serviço:\r\n- Inativo ou Inoperante tente novamente.");
}

// ---------------------------------------------------------------- protocol of a note

NotaFiscal *ProtocoloNFe::NotaDaChave(TNotasFiscais &notas, const QString &chave)
{
    const QString digitos = NFeApoio::SomenteNumeros(chave);
    if (digitos.isEmpty())
        return nullptr;
    for (int i = 0; i < notas.Count(); ++i)
        if (notas.Items(i)->NumID() == digitos)
            return notas.Items(i);
    return nullptr;
}

void ProtocoloNFe::Aplicar(TZIDeNFe &componente, NotaFiscal &nota, const Dados &p, const QString &versaoServico)
{
    TConfiguracoesNFe &conf = componente.Configuracoes();
    if (conf.Geral().ValidarDigest() && !p.digVal.isEmpty() && p.digVal != nota.NFe().Signature.DigestValue)
        throw EZIDeNFeException(QStringLiteral("DigestValue do documento ") + nota.NumID()
                                + QStringLiteral(" não confere."));
    TProcNFe &prot = nota.NFe().protNFe;
    prot.tpAmb = p.tpAmb;
    prot.verAplic = p.verAplic;
    prot.chNFe = p.chNFe;
    prot.dhRecbto = p.dhRecbto;
    prot.nProt = p.nProt;
    prot.digVal = p.digVal;
    prot.cStat = p.cStat;
    prot.xMotivo = p.xMotivo;
    prot.cMsg = p.cMsg;
    prot.xMsg = p.xMsg;
    prot.XmlProt = p.xml;
    if (!TZIDeNFe::CStatProcessado(p.cStat))
        return;
    TProcNFe proc;
    proc.XmlNFe = SemDeclaracao(nota.XMLAssinado());
    proc.XmlProt = p.xml;
    proc.Versao = versaoServico;
    proc.GerarXml();
    const QString xmlProc = proc.Gerador().ArquivoFormatoXML();
    if (xmlProc.isEmpty())
        throw EZIDeNFeException(QStringLiteral("Não foi possível montar o nfeProc do documento ") + nota.NumID());
    nota.SetXMLOriginal(xmlProc);
    if (conf.Geral().Salvar() && (!conf.Arquivos().SalvarApenasNFeProcessadas() || nota.Processada()))
        nota.GravarXML();
}

bool ProtocoloNFe::AplicarRecibo(TZIDeNFe &componente, TNotasFiscais &notas, const TRetConsReciDFe &ret,
                                 const QString &versaoServico, QString &msg)
{
    const TProtDFeCollection &prots = ret.ProtDFe();
    for (int i = 0; i < prots.Count(); ++i) {
        const TProtDFeCollectionItem &p = *prots.GetItem(i);
        NotaFiscal *nota = NotaDaChave(notas, p.chDFe);
        if (!nota) {
            bool tratado = false;
            componente.RegistrarLog(QStringLiteral("Protocolo da chave ") + p.chDFe
                                        + QStringLiteral(" não corresponde a nenhuma nota carregada."),
                                    tratado);
            continue;
        }
        Dados d;
        d.tpAmb = ret.tpAmb;
        d.verAplic = ret.verAplic;
        d.chNFe = p.chDFe;
        d.dhRecbto = p.dhRecbto;
        d.nProt = p.nProt;
        d.digVal = p.digVal;
        d.cStat = p.cStat;
        d.xMotivo = p.xMotivo;
        d.cMsg = p.cMsg;
        d.xMsg = p.xMsg;
        d.xml = p.XMLprotDFe;
        Aplicar(componente, *nota, d, versaoServico);
    }
    bool algumaConfirmada = false;
    QString pendentes;
    for (int i = 0; i < notas.Count(); ++i) {
        NotaFiscal *n = notas.Items(i);
        if (n->Confirmada())
            algumaConfirmada = true;
        else
            pendentes += QString::number(n->NFe().ide.nNF) + QStringLiteral("->") + QString::number(n->cStat())
                         + QLatin1Char('-') + n->Msg() + CRLF;
    }
    if (!pendentes.isEmpty())
        msg = QStringLiteral("Nota(s) não confirmadas:") + CRLF + pendentes;
    return algumaConfirmada;
}

// ---------------------------------------------------------------- TNFeRecepcao

TNFeRecepcao::TNFeRecepcao(TZIDeNFe *owner, TNotasFiscais &notas)
    : TNFeWebService(owner),
      m_notas(notas)
{
    TNFeRecepcao::Limpar();
}

void TNFeRecepcao::Limpar()
{
    TNFeWebService::Limpar();
    m_statusServico = TStatusNFe::stNFeRecepcao;
    m_layout = TLayOut::LayNfeAutorizacao;
    ArqEnv = QStringLiteral("env-lot");
    ArqResp = QStringLiteral("rec");
    Recibo.clear();
    versao.clear();
    verAplic.clear();
    cStat = 0;
    cUF = 0;
    xMotivo.clear();
    dhRecbto = {};
    TMed = 0;
    Protocolo.clear();
    m_respostaSincrona = false;
    m_retSinc = std::make_unique<TRetConsSitNFe>(VersaoServico);
    m_retAsinc = std::make_unique<TretEnvDFe>();
}

void TNFeRecepcao::InicializarServico()
{
    const int n = m_notas.Count();
    if (ConfiguracoesNFe().Geral().ModeloDF() == TpcnModeloDF::moNFCe) {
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
    m_versaoLote = ConfiguracoesNFe().Geral().VersaoDF();
    if (n > 0) {
        const double v = m_notas.Items(0)->NFe().infNFe.versao;
        m_versaoLote = v >= 4.0 ? TpcnVersaoDF::ve400 : v >= 3.10 ? TpcnVersaoDF::ve310 : TpcnVersaoDF::ve200;
    }
    TNFeWebService::InicializarServico();
    if (m_versaoLote >= TpcnVersaoDF::ve400)
        ElementoCabecalho.clear();
}

void TNFeRecepcao::DefinirURL()
{
    TConfiguracoesNFe &c = ConfiguracoesNFe();
    TpcnModeloDF modelo = c.Geral().ModeloDF();
    int uf = c.WebServices().UFCodigo();
    if (m_notas.Count() > 0) {
        const TNFe &nfe = m_notas.Items(0)->NFe();
        modelo = nfe.ide.mod == 65 ? TpcnModeloDF::moNFCe : TpcnModeloDF::moNFe;
        uf = nfe.ide.cUF;
        if (nfe.ide.tpAmb != c.WebServices().Ambiente())
            throw EZIDeNFeException(QStringLiteral("Ambiente do XML (tpAmb) é diferente do configurado no Componente "
                                                   "(Configuracoes.WebServices.Ambiente)"));
    }
    m_layout = TZIDeNFe::UsaAutorizacao(m_versaoLote, modelo, uf) ? TLayOut::LayNfeAutorizacao
                                                                   : TLayOut::LayNfeRecepcao;
    QString secao = SiglaUF(uf);
    if (c.Geral().FormaEmissao() == TZIDeTipoEmissao::teSVCAN)
        secao = QStringLiteral("SVC-AN");
    else if (c.Geral().FormaEmissao() == TZIDeTipoEmissao::teSVCRS)
        secao = QStringLiteral("SVC-RS");
    VersaoServico.clear();
    URL.clear();
    Servico.clear();
    SoapAction.clear();
    double v = VersaoDFToDbl(m_versaoLote);
    Componente()->LocalizarServico(ModeloDFToPrefixo(modelo), secao, c.WebServices().Ambiente(),
                                   LayOutToServico(m_layout), v, URL, Servico, SoapAction);
    VersaoServico = QString::number(v, 'f', 2);
}

void TNFeRecepcao::DefinirServicoEAction()
{
    const QString wsdl = ObterNamespaceWSDL();
    if (m_layout == TLayOut::LayNfeRecepcao) {
        Servico = wsdl + QStringLiteral("NfeRecepcao2");
        SoapAction = Servico;
    } else if (m_versaoLote < TpcnVersaoDF::ve400) {
        Servico = wsdl + QStringLiteral("NfeAutorizacao");
        SoapAction = Servico;
    } else {
        DefinirServico4(QStringLiteral("NFeAutorizacao4"), QStringLiteral("nfeAutorizacaoLote"));
    }
    if (Zipado) {
        SoapAction += m_versaoLote >= TpcnVersaoDF::ve400 ? QStringLiteral("ZIP") : QStringLiteral("LoteZip");
        ElementoCorpo = QStringLiteral("nfeDadosMsgZip");
    } else {
        ElementoCorpo = QStringLiteral("nfeDadosMsg");
    }
}

void TNFeRecepcao::DefinirDadosMsg()
{
    QString indSinc;
    if (m_layout == TLayOut::LayNfeAutorizacao || ConfiguracoesNFe().Geral().ModeloDF() == TpcnModeloDF::moNFCe
        || m_versaoLote >= TpcnVersaoDF::ve310)
        indSinc = QStringLiteral("<indSinc>") + (Sincrono ? QLatin1Char('1') : QLatin1Char('0'))
                  + QStringLiteral("</indSinc>");
    QString notas;
    for (int i = 0; i < m_notas.Count(); ++i) {
        NotaFiscal *nota = m_notas.Items(i);
        if (nota->XMLAssinado().isEmpty())
            nota->Assinar();
        const QString xml = nota->XMLAssinado();
        const qsizetype ini = xml.indexOf(QLatin1String("<NFe"));
        const qsizetype fim = xml.lastIndexOf(QLatin1String("</NFe>"));
        if (ini < 0 || fim < ini)
            throw EZIDeNFeException(QStringLiteral("NFe não encontrada no XML"));
        notas += xml.mid(ini, fim - ini) + QStringLiteral("</NFe>");
    }
    DadosMsg = QStringLiteral("<enviNFe xmlns=\"") + kNs + QStringLiteral("\" versao=\"") + VersaoServico
               + QStringLiteral("\"><idLote>") + Lote.trimmed() + QStringLiteral("</idLote>") + indSinc + notas
               + QStringLiteral("</enviNFe>");
    if (Zipado) {
        const QByteArray texto = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + DadosMsg.toUtf8();
        DadosMsg = QString::fromLatin1(GZip(texto).toBase64());
    }
    if (DadosMsg.size() > 512000)
        throw EZIDeNFeException(QStringLiteral("Tamanho do XML de Dados superior a 500 Kbytes. Tamanho atual: ")
                                + QString::number(DadosMsg.size() / 1024) + QStringLiteral(" Kbytes"));
    Recibo.clear();
}

bool TNFeRecepcao::TratarResposta()
{
    RetWS = ConteudoResultado(RetornoWS, {QStringLiteral("nfeAutorizacaoLoteResult"),
                                          QStringLiteral("nfeAutorizacaoResult"),
                                          QStringLiteral("nfeAutorizacaoLoteZipResult"), QStringLiteral("nfeResultMsg"),
                                          QStringLiteral("nfeResultMsgZip"), QStringLiteral("nfeRecepcaoLote2Result")});
    VerificarRetornoWS();
    const bool podeSincrono = ConfiguracoesNFe().Geral().ModeloDF() == TpcnModeloDF::moNFCe
                              || m_versaoLote >= TpcnVersaoDF::ve310;
    if (podeSincrono && Sincrono)
        return TratarSincrono();

    m_respostaSincrona = false;
    TretEnvDFe &r = *m_retAsinc;
    r.XmlRetorno = RetWS;
    if (!r.LerXml())
        throw EZIDeNFeException(QStringLiteral("Resposta do envio do lote ilegível: ") + RetWS.left(500));
    // An authority that processes the batch at once answers 104 with the protocols:
    // they are read as a receipt answer's and written into the notes now.
    if (r.cStat == 104) {
        static const QRegularExpression raiz(QStringLiteral("retEnviNFe"), QRegularExpression::CaseInsensitiveOption);
        TRetConsReciDFe ret(QStringLiteral("NFe"));
        ret.Leitor().setArquivo(QString(RetWS).replace(raiz, QStringLiteral("retConsReciNFe")));
        if (!ret.LerXml())
            throw EZIDeNFeException(QStringLiteral("Resposta do envio do lote ilegível: ") + RetWS.left(500));
        m_respostaSincrona = true;
        versao = ret.versao;
        tpAmb = ret.tpAmb;
        verAplic = ret.verAplic;
        cUF = ret.cUF;
        cStat = ret.cStat;
        xMotivo = ret.xMotivo;
        Msg = ret.ProtDFe().Count() > 0 ? ret.ProtDFe().GetItem(0)->xMotivo : xMotivo;
        if (ret.ProtDFe().Count() > 0)
            Protocolo = ret.ProtDFe().GetItem(0)->nProt;
        return ProtocoloNFe::AplicarRecibo(ComponenteNFe(), m_notas, ret, VersaoServico, Msg);
    }
    versao = r.versao;
    tpAmb = r.tpAmb;
    verAplic = r.verAplic;
    cStat = r.cStat;
    xMotivo = r.xMotivo;
    cUF = r.cUF;
    dhRecbto = r.infRec().dhRecbto;
    TMed = r.infRec().tMed;
    Recibo = r.infRec().nRec.trimmed();
    Msg = xMotivo;
    return cStat == 103;
}

bool TNFeRecepcao::TratarSincrono()
{
    m_respostaSincrona = true;
    static const QRegularExpression retEnvi(QStringLiteral("retEnviNFe"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression retReci(QStringLiteral("retConsReciNFe"),
                                            QRegularExpression::CaseInsensitiveOption);
    QString texto = RetWS;
    if (texto.contains(retEnvi))
        texto.replace(retEnvi, QStringLiteral("retConsSitNFe"));
    else
        texto.replace(retReci, QStringLiteral("retConsSitNFe"));
    m_retSinc = std::make_unique<TRetConsSitNFe>(VersaoServico);
    TRetConsSitNFe &r = *m_retSinc;
    r.XmlRetorno = texto;
    if (!r.LerXml())
        throw EZIDeNFeException(QStringLiteral("Resposta do envio do lote ilegível: ") + RetWS.left(500));
    const TProcDFe &p = r.protNFe();
    versao = r.versao;
    tpAmb = r.tpAmb;
    verAplic = r.verAplic;
    dhRecbto = r.dhRecbto;
    cUF = r.cUF;
    Recibo = r.nRec.trimmed();
    cStat = p.cStat > 0 ? p.cStat : r.cStat;
    xMotivo = !p.xMotivo.isEmpty() ? p.xMotivo : r.xMotivo;
    Msg = xMotivo;
    if (!(r.cStat == 104 && TZIDeNFe::CStatConfirmado(p.cStat)))
        return false;
    Protocolo = p.nProt;
    NotaFiscal *nota = ProtocoloNFe::NotaDaChave(m_notas, p.chDFe);
    if (!nota) {
        // An authorisation that names no note of this batch authorises nothing here.
        Msg = QStringLiteral("Protocolo recebido para a chave ") + p.chDFe
              + QStringLiteral(", que não corresponde a nenhuma nota enviada.");
        xMotivo = Msg;
        bool tratado = false;
        Componente()->RegistrarLog(Msg, tratado);
        return false;
    }
    ProtocoloNFe::Dados d;
    d.tpAmb = r.tpAmb;
    d.verAplic = r.verAplic;
    d.chNFe = p.chDFe;
    d.dhRecbto = p.dhRecbto;
    d.nProt = p.nProt;
    d.digVal = p.digVal;
    d.cStat = p.cStat;
    d.xMotivo = p.xMotivo;
    d.cMsg = p.cMsg;
    d.xMsg = p.xMsg;
    d.xml = r.XMLprotNFe;
    ProtocoloNFe::Aplicar(ComponenteNFe(), *nota, d, VersaoServico);
    return true;
}

QString TNFeRecepcao::GerarPrefixoArquivo()
{
    if (!Sincrono)
        return Lote.trimmed();
    if (!Recibo.isEmpty()) {
        ArqResp = QStringLiteral("pro-rec");
        return Recibo;
    }
    ArqResp = QStringLiteral("pro-lot");
    return Lote.trimmed();
}

QString TNFeRecepcao::GerarMsgLog()
{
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
    return QStringLiteral("WebService Envio de Lote:\r\n- Inativo ou Inoperante tente novamente.\r\n")
           + QString::fromUtf8(e.what());
}

// ---------------------------------------------------------------- TNFeRetRecepcao

TNFeRetRecepcao::TNFeRetRecepcao(TZIDeNFe *owner, TNotasFiscais &notas)
    : TNFeWebService(owner),
      Aguardar(EsperaPadrao),
      m_notas(notas)
{
    TNFeRetRecepcao::Limpar();
}

void TNFeRetRecepcao::Limpar()
{
    TNFeWebService::Limpar();
    m_statusServico = TStatusNFe::stNFeRetRecepcao;
    m_layout = TLayOut::LayNfeRetAutorizacao;
    ArqEnv = QStringLiteral("ped-rec");
    ArqResp = QStringLiteral("pro-rec");
    versao.clear();
    verAplic.clear();
    cStat = 0;
    xMotivo.clear();
    cMsg = 0;
    xMsg.clear();
    tpAmb = ConfiguracoesNFe().WebServices().Ambiente();
    cUF = ConfiguracoesNFe().WebServices().UFCodigo();
    if (m_ret)
        for (int i = 0; i < m_ret->ProtDFe().Count(); ++i)
            if (NotaFiscal *nota = ProtocoloNFe::NotaDaChave(m_notas, m_ret->ProtDFe().GetItem(i)->chDFe)) {
                TProcNFe &p = nota->NFe().protNFe;
                p.verAplic.clear();
                p.chNFe.clear();
                p.nProt.clear();
                p.digVal.clear();
                p.xMotivo.clear();
                p.cMsg = 0;
                p.xMsg.clear();
                p.dhRecbto = {};
                p.cStat = 0;
            }
    m_ret = std::make_unique<TRetConsReciDFe>(QStringLiteral("NFe"));
}

void TNFeRetRecepcao::DefinirURL()
{
    TConfiguracoesNFe &c = ConfiguracoesNFe();
    TpcnVersaoDF versaoLote = c.Geral().VersaoDF();
    TpcnModeloDF modelo = c.Geral().ModeloDF();
    int uf = c.WebServices().UFCodigo();
    if (m_notas.Count() > 0) {
        const TNFe &nfe = m_notas.Items(0)->NFe();
        const double v = nfe.infNFe.versao;
        versaoLote = v >= 4.0 ? TpcnVersaoDF::ve400 : v >= 3.10 ? TpcnVersaoDF::ve310 : TpcnVersaoDF::ve200;
        modelo = nfe.ide.mod == 65 ? TpcnModeloDF::moNFCe : TpcnModeloDF::moNFe;
        uf = nfe.ide.cUF;
    }
    m_layout = TZIDeNFe::UsaAutorizacao(versaoLote, modelo, uf) ? TLayOut::LayNfeRetAutorizacao
                                                                 : TLayOut::LayNfeRetRecepcao;
    QString secao = SiglaUF(uf);
    if (c.Geral().FormaEmissao() == TZIDeTipoEmissao::teSVCAN)
        secao = QStringLiteral("SVC-AN");
    else if (c.Geral().FormaEmissao() == TZIDeTipoEmissao::teSVCRS)
        secao = QStringLiteral("SVC-RS");
    VersaoServico.clear();
    URL.clear();
    Servico.clear();
    SoapAction.clear();
    double v = VersaoDFToDbl(versaoLote);
    Componente()->LocalizarServico(ModeloDFToPrefixo(modelo), secao, c.WebServices().Ambiente(),
                                   LayOutToServico(m_layout), v, URL, Servico, SoapAction);
    VersaoServico = QString::number(v, 'f', 2);
}

void TNFeRetRecepcao::DefinirServicoEAction()
{
    const QString wsdl = ObterNamespaceWSDL();
    if (m_layout == TLayOut::LayNfeRetRecepcao) {
        Servico = wsdl + QStringLiteral("NfeRetRecepcao2");
        SoapAction = Servico;
    } else if (VersaoServico != QLatin1String("4.00")) {
        Servico = wsdl + QStringLiteral("NfeRetAutorizacao");
        SoapAction = Servico;
    } else {
        DefinirServico4(QStringLiteral("NFeRetAutorizacao4"), QStringLiteral("nfeRetAutorizacaoLote"));
    }
}

void TNFeRetRecepcao::DefinirDadosMsg()
{
    TConsReciDFe cons(VersaoServico, QStringLiteral("xmlns=\"") + kNs + QLatin1Char('"'), QStringLiteral("NFe"));
    cons.tpAmb = ConfiguracoesNFe().WebServices().Ambiente();
    cons.nRec = Recibo;
    cons.GerarXml();
    DadosMsg = cons.Gerador().ArquivoFormatoXML();
}

bool TNFeRetRecepcao::TratarResposta()
{
    ++Consultas;
    RetWS = ConteudoResultado(RetornoWS, {QStringLiteral("nfeRetAutorizacaoResult"),
                                          QStringLiteral("nfeRetAutorizacaoLoteResult"), QStringLiteral("nfeResultMsg"),
                                          QStringLiteral("nfeRetRecepcao2Result")});
    VerificarRetornoWS();
    m_ret = std::make_unique<TRetConsReciDFe>(QStringLiteral("NFe"));
    m_ret->Leitor().setArquivo(RetWS);
    if (!m_ret->LerXml())
        throw EZIDeNFeException(QStringLiteral("Resposta da consulta do recibo ilegível: ") + RetWS.left(500));
    versao = m_ret->versao;
    tpAmb = m_ret->tpAmb;
    verAplic = m_ret->verAplic;
    cStat = m_ret->cStat;
    cUF = m_ret->cUF;
    xMotivo = m_ret->xMotivo;
    Msg = xMotivo;
    cMsg = m_ret->cMsg;
    xMsg = m_ret->xMsg;
    return cStat == 105;
}

void TNFeRetRecepcao::FinalizarServico()
{
    // The status stays on while the retries run; Executar clears it.
    const TStatusNFe atual = ComponenteNFe().Status();
    TNFeWebService::FinalizarServico();
    ComponenteNFe().SetStatus(atual);
}

bool TNFeRetRecepcao::Executar()
{
    ComponenteNFe().SetStatus(TStatusNFe::stNFeRetRecepcao);
    struct Ocioso {
        TZIDeNFe &c;
        ~Ocioso() { c.SetStatus(TStatusNFe::stIdle); }
    } ocioso{ComponenteNFe()};
    Consultas = 0;
    TWebServicesConf &ws = ConfiguracoesNFe().WebServices();
    Aguardar(ws.AguardarConsultaRet());
    const quint32 intervalo = ws.IntervaloTentativas() > 1000 ? ws.IntervaloTentativas() : 1000;
    int tentativas = 0;
    bool processando = TNFeWebService::Executar();
    while (processando && tentativas < ws.Tentativas()) {
        ++tentativas;
        Aguardar(intervalo);
        processando = TNFeWebService::Executar();
    }
    if (cStat != 104)
        return false;
    return TratarProtocolos();
}

bool TNFeRetRecepcao::TratarProtocolos()
{
    TProtDFeCollection &prots = m_ret->ProtDFe();
    if (prots.Count() > 0) {
        Msg = prots.GetItem(0)->xMotivo;
        xMotivo = Msg;
    }
    const bool confirmada = ProtocoloNFe::AplicarRecibo(ComponenteNFe(), m_notas, *m_ret, VersaoServico, Msg);
    if (prots.Count() > 0) {
        ChaveNFe = prots.GetItem(0)->chDFe;
        Protocolo = prots.GetItem(0)->nProt;
        cStat = prots.GetItem(0)->cStat;
    }
    return confirmada;
}

QString TNFeRetRecepcao::GerarMsgLog()
{
    return Formatar(QStringLiteral("Versão Layout: %s \r\nAmbiente: %s \r\nVersão Aplicativo: %s \r\nRecibo: %s "
                                   "\r\nStatus Código: %s \r\nStatus Descrição: %s \r\nUF: %s \r\ncMsg: %s \r\nxMsg: "
                                   "%s \r\n"),
                    {versao, TipoAmbienteParaTexto(tpAmb), verAplic, Recibo, QString::number(cStat), xMotivo,
                     SiglaUF(cUF), QString::number(cMsg), xMsg});
}

QString TNFeRetRecepcao::GerarMsgErro(const std::exception &e)
{
    return QStringLiteral("WebService Retorno de Lote:\r\n- Inativo ou Inoperante tente novamente.\r\n")
           + QString::fromUtf8(e.what());
}

// ---------------------------------------------------------------- TNFeConsulta

TNFeConsulta::TNFeConsulta(TZIDeNFe *owner, TNotasFiscais &notas)
    : TNFeWebService(owner),
      m_notas(notas)
{
    TNFeConsulta::Limpar();
}

void TNFeConsulta::Limpar()
{
    TNFeWebService::Limpar();
    m_statusServico = TStatusNFe::stNFeConsulta;
    m_layout = TLayOut::LayNfeConsulta;
    ArqEnv = QStringLiteral("ped-sit");
    ArqResp = QStringLiteral("sit");
    verAplic.clear();
    cStat = 0;
    xMotivo.clear();
    nProt.clear();
    dhRecbto = {};
    versao.clear();
    RetNFeDFe.clear();
    tpAmb = ConfiguracoesNFe().WebServices().Ambiente();
    cUF = ConfiguracoesNFe().WebServices().UFCodigo();
    m_protNFe = std::make_unique<TProcNFe>();
    m_retCancNFe = std::make_unique<TRetCancNFe>();
    m_ret.reset();
}

void TNFeConsulta::SetchNFe(const QString &valor)
{
    if (valor == m_chNFe)
        return;
    const QString digitos = NFeApoio::SomenteNumeros(valor);
    if (!ZIDeDFeUtil::ValidarChaveAcesso(digitos))
        throw EZIDeNFeException(QStringLiteral("Chave \"") + valor + QStringLiteral("\" inválida."));
    m_chNFe = digitos;
}

void TNFeConsulta::DefinirURL()
{
    TConfiguracoesNFe &c = ConfiguracoesNFe();
    URL.clear();
    VersaoServico.clear();
    Servico.clear();
    SoapAction.clear();
    const QString mod = m_chNFe.mid(20, 2);
    const TpcnModeloDF modelo = mod == QLatin1String("65")   ? TpcnModeloDF::moNFCe
                                : mod == QLatin1String("55") ? TpcnModeloDF::moNFe
                                                             : c.Geral().ModeloDF();
    cUF = m_chNFe.left(2).toInt();
    tpAmb = m_notas.Count() > 0 ? m_notas.Items(0)->NFe().ide.tpAmb : c.WebServices().Ambiente();
    QString secao = SiglaUF(cUF);
    if (c.Geral().FormaEmissao() == TZIDeTipoEmissao::teSVCAN)
        secao = QStringLiteral("SVC-AN");
    else if (c.Geral().FormaEmissao() == TZIDeTipoEmissao::teSVCRS)
        secao = QStringLiteral("SVC-RS");
    double v = VersaoDFToDbl(c.Geral().VersaoDF());
    Componente()->LocalizarServico(ModeloDFToPrefixo(modelo), secao, tpAmb, LayOutToServico(m_layout), v, URL, Servico,
                                   SoapAction);
    VersaoServico = QString::number(v, 'f', 2);
}

void TNFeConsulta::DefinirServicoEAction()
{
    const TConfiguracoesNFe &c = ConfiguracoesNFe();
    if (c.Geral().VersaoDF() >= TpcnVersaoDF::ve400) {
        DefinirServico4(QStringLiteral("NFeConsultaProtocolo4"), QStringLiteral("nfeConsultaNF"));
        return;
    }
    const bool bahia = c.WebServices().UFCodigo() == 29 && c.Geral().ModeloDF() == TpcnModeloDF::moNFe
                       && c.Geral().VersaoDF() == TpcnVersaoDF::ve310
                       && c.Geral().FormaEmissao() == TZIDeTipoEmissao::teNormal;
    Servico = ObterNamespaceWSDL() + (bahia ? QStringLiteral("NfeConsulta") : QStringLiteral("NfeConsulta2"));
    SoapAction = Servico;
}

void TNFeConsulta::DefinirDadosMsg()
{
    if (m_chNFe.isEmpty())
        throw EZIDeNFeException(QStringLiteral("Chave de acesso não informada para a consulta."));
    TConsSitNFe cons;
    cons.tpAmb = tpAmb;
    cons.chNFe = m_chNFe;
    cons.Versao = VersaoServico;
    DadosMsg = cons.GerarXml();
}

QString TNFeConsulta::GerarUFSoap()
{
    return QStringLiteral("<cUF>") + QString::number(cUF) + QStringLiteral("</cUF>");
}

bool TNFeConsulta::TratarResposta()
{
    RetWS = ConteudoResultado(RetornoWS, {QStringLiteral("NfeConsultaNF2Result"), QStringLiteral("NfeConsultaNFResult"),
                                          QStringLiteral("nfeResultMsg")});
    VerificarRetornoWS();
    m_ret = std::make_unique<TRetConsSitNFe>(VersaoServico);
    TRetConsSitNFe &r = *m_ret;
    r.XmlRetorno = RetWS;
    if (!r.LerXml())
        throw EZIDeNFeException(QStringLiteral("Resposta da consulta de protocolo ilegível: ") + RetWS.left(500));
    versao = r.versao;
    tpAmb = r.tpAmb;
    verAplic = r.verAplic;
    cStat = r.cStat;
    xMotivo = r.xMotivo;
    cUF = r.cUF;
    Msg = xMotivo;

    bool cancelamento = false;
    if (r.retCancNFe().cStat > 0) {
        *m_retCancNFe = r.retCancNFe();
        nProt = r.retCancNFe().nProt;
        dhRecbto = r.retCancNFe().dhRecbto;
        cancelamento = true;
        Msg = r.xMotivo;
    }
    const TProcDFe &p = r.protNFe();
    TProcNFe &prot = *m_protNFe;
    prot.tpAmb = p.tpAmb;
    prot.verAplic = p.verAplic;
    prot.chNFe = p.chDFe;
    prot.dhRecbto = p.dhRecbto;
    prot.nProt = p.nProt;
    prot.digVal = p.digVal;
    prot.cStat = p.cStat;
    prot.xMotivo = p.xMotivo;
    prot.cMsg = p.cMsg;
    prot.xMsg = p.xMsg;
    prot.Versao = versao;
    prot.XmlProt = r.XMLprotNFe;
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
    if (!cancelamento && !p.nProt.isEmpty()) {
        nProt = p.nProt;
        dhRecbto = p.dhRecbto;
        Msg = p.xMotivo;
    }

    const bool resultado = TZIDeNFe::CStatProcessado(cStat) || TZIDeNFe::CStatCancelado(cStat);
    if (!resultado)
        return false;

    QString textoEventos, versaoEventos;
    const qsizetype iniEv = RetWS.indexOf(QLatin1String("<procEventoNFe"));
    if (iniEv >= 0) {
        const qsizetype fimEv = RetWS.indexOf(QLatin1String("</retConsSitNFe"), iniEv);
        textoEventos = RetWS.mid(iniEv, fimEv > iniEv ? fimEv - iniEv : -1);
        const qsizetype v = textoEventos.indexOf(QLatin1String("versao=\""));
        if (v >= 0)
            versaoEventos = textoEventos.mid(v + 8, textoEventos.indexOf(QLatin1Char('"'), v + 8) - v - 8);
    }
    TConfiguracoesNFe &conf = ConfiguracoesNFe();
    if (m_notas.Count() == 0) {
        if (ExtrairEventos && conf.Arquivos().SalvarEvento() && !textoEventos.isEmpty())
            SalvarEventos(textoEventos, versaoEventos);
        return true;
    }
    NotaFiscal *nota = ProtocoloNFe::NotaDaChave(m_notas, m_chNFe);
    if (!nota)
        return true;
    const bool cancelada = TZIDeNFe::CStatCancelado(cStat);
    bool atualizar = !r.XMLprotNFe.isEmpty();
    if (cancelada && !conf.Geral().AtualizarXMLCancelado())
        atualizar = false;
    if (!atualizar && TZIDeNFe::CStatProcessado(p.cStat))
        atualizar = true;
    const QString digestNota = nota->NFe().Signature.DigestValue;
    if (conf.Geral().ValidarDigest() && !p.digVal.isEmpty() && !digestNota.isEmpty()
        && p.digVal.compare(digestNota, Qt::CaseInsensitive) != 0)
        throw EZIDeNFeException(QStringLiteral("DigestValue do documento ") + nota->NumID()
                                + QStringLiteral(" não confere."));
    TProcNFe &pn = nota->NFe().protNFe;
    pn.cStat = cStat;
    if (atualizar) {
        if (cancelada && conf.Geral().AtualizarXMLCancelado()) {
            pn.tpAmb = r.tpAmb;
            pn.verAplic = r.verAplic;
            pn.chNFe = r.chNFe.isEmpty() ? m_chNFe : r.chNFe;
            pn.cStat = r.cStat;
            pn.xMotivo = r.xMotivo;
            pn.dhRecbto = dhRecbto;
            pn.nProt = nProt;
            pn.digVal = p.digVal;
            pn.Versao = versao;
            nota->GerarXml();
        } else {
            pn.tpAmb = p.tpAmb;
            pn.verAplic = p.verAplic;
            pn.chNFe = p.chDFe;
            pn.dhRecbto = p.dhRecbto;
            pn.nProt = p.nProt;
            pn.digVal = p.digVal;
            pn.cStat = p.cStat;
            pn.xMotivo = p.xMotivo;
            pn.cMsg = p.cMsg;
            pn.xMsg = p.xMsg;
            pn.Versao = versao;
            pn.XmlProt = r.XMLprotNFe;
            TProcNFe proc;
            proc.XmlNFe = SemDeclaracao(nota->XMLOriginal());
            proc.XmlProt = QString(r.XMLprotNFe).replace(QLatin1Char('\''), QLatin1Char('"'));
            proc.Versao = versao.isEmpty() ? VersaoServico : versao;
            proc.GerarXml();
            const QString xmlProc = proc.Gerador().ArquivoFormatoXML();
            if (!xmlProc.isEmpty())
                nota->SetXMLOriginal(xmlProc);
        }
    }
    RetNFeDFe.clear();
    if (!textoEventos.isEmpty()) {
        const QString orig = nota->XMLOriginal();
        const qsizetype a = orig.indexOf(QLatin1String("<nfeProc"));
        const qsizetype aFim = a >= 0 ? orig.indexOf(QLatin1Char('>'), a) + 1 : -1;
        const qsizetype b = orig.lastIndexOf(QLatin1String("</nfeProc>"));
        const QString interno = a >= 0 && b > aFim ? orig.mid(aFim, b - aFim) : QString();
        RetNFeDFe = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFeDFe><procNFe versao=\"") + versao
                    + QStringLiteral("\">") + interno + QStringLiteral("</procNFe>") + textoEventos
                    + QStringLiteral("</NFeDFe>");
    }
    if (conf.Geral().Salvar() && atualizar) {
        const TNFe &nfe = nota->NFe();
        const QDateTime data = conf.Arquivos().EmissaoPathNFe() ? nfe.ide.dhEmi : QDateTime::currentDateTime();
        const QString pasta = conf.Arquivos().GetPathNFe(data, nfe.emit.CNPJCPF, nfe.emit.IE, nfe.ide.mod);
        if (!RetNFeDFe.isEmpty())
            Componente()->GravarArquivo(m_chNFe + QStringLiteral("-NFeDFe.xml"), RetNFeDFe, pasta);
        const QString padrao = nota->CalcularNomeArquivoCompleto();
        if (!nota->NomeArq().isEmpty() && QFile::exists(nota->NomeArq()))
            Componente()->GravarArquivo(nota->NomeArq(), nota->XMLOriginal());
        if (nota->NomeArq() != padrao)
            nota->GravarXML();
        if (ExtrairEventos && !textoEventos.isEmpty())
            SalvarEventos(textoEventos, versaoEventos);
    }
    return true;
}

void TNFeConsulta::SalvarEventos(QString eventos, const QString &versaoEventos)
{
    TConfiguracoesNFe &conf = ConfiguracoesNFe();
    static const QRegularExpression soDigitos(QStringLiteral("^\\d+$"));
    while (!eventos.isEmpty()) {
        const qsizetype ini = eventos.indexOf(QLatin1String("<procEventoNFe"));
        const qsizetype fim = eventos.indexOf(QLatin1String("</procEventoNFe>"));
        if (ini < 0 || fim < ini)
            break;
        const QString elemento = eventos.mid(ini, fim + 16 - ini);
        eventos = eventos.mid(fim + 16);
        const qsizetype abre = elemento.indexOf(QLatin1Char('>'));
        const QString interno = elemento.mid(abre + 1, elemento.size() - 16 - abre - 1);
        const QString xml = QStringLiteral("<procEventoNFe versao=\"") + versaoEventos + QStringLiteral("\" xmlns=\"")
                            + kNs + QStringLiteral("\">") + interno + QStringLiteral("</procEventoNFe>");
        // The file name comes from the answer: only an Id of digits (type, key and
        // sequence) or, without an Id, the time stamp is used; anything else is skipped.
        QString id;
        const qsizetype pid = elemento.indexOf(QLatin1String("Id="));
        if (pid >= 0) {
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
        const QDateTime data(QDate::fromString(conteudo("dhEvento").left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
        QString doc = conteudo("CNPJ");
        if (doc.isEmpty())
            doc = conteudo("CPF");
        const QString pasta = conf.Arquivos().GetPathEvento(tipo, doc, QString(), data);
        if (conf.Arquivos().SalvarEvento())
            Componente()->GravarArquivo(id + QStringLiteral("-procEventoNFe.xml"), xml, pasta);
    }
}

QString TNFeConsulta::GerarMsgLog()
{
    return Formatar(QStringLiteral("Versão Layout: %s \r\nIdentificador: %s \r\nAmbiente: %s \r\nVersão Aplicativo: "
                                   "%s \r\nStatus Código: %s \r\nStatus Descrição: %s \r\nUF: %s \r\nChave Acesso: "
                                   "%s \r\nRecebimento: %s \r\nProtocolo: %s \r\nDigest Value: %s \r\n"),
                    {versao, m_chNFe, TipoAmbienteParaTexto(tpAmb), verAplic, QString::number(cStat), xMotivo,
                     SiglaUF(cUF), m_chNFe, DataHoraBR(dhRecbto), nProt, m_protNFe->digVal});
}

QString TNFeConsulta::GerarMsgErro(const std::exception &e)
{
    return QStringLiteral("WebService Consulta:\r\n- Inativo ou Inoperante tente novamente.\r\n")
           + QString::fromUtf8(e.what());
}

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
    ArqEnv = QStringLiteral("ped-eve");
    ArqResp = QStringLiteral("eve");
    cStat = 0;
    xMotivo.clear();
    CNPJ.clear();
    IE.clear();
    tpAmb = ConfiguracoesNFe().WebServices().Ambiente();
    m_retorno = std::make_unique<TRetEventoNFe>();
    m_eventosAssinados.clear();
}

void TNFeEnvEvento::DefinirURL()
{
    using E = TZIDeTipoEvento;
    TConfiguracoesNFe &c = ConfiguracoesNFe();
    if (m_evento.evento.Count() == 0)
        throw EZIDeNFeException(QStringLiteral("ERRO: Nenhum Evento adicionado ao Lote"));
    const NFeEvento::TInfEvento &inf = m_evento.evento.GetItem(0)->infEvento;
    m_layout = TLayOut::LayNFeEvento;
    double v = VersaoDFToDbl(c.Geral().VersaoDF());
    CNPJ = inf.CNPJCPF;
    tpAmb = inf.tpAmb;
    IE = inf.detEvento.IE;
    const QString chave = NFeApoio::SomenteNumeros(inf.chNFe);
    const QString mod = chave.mid(20, 2);
    const TpcnModeloDF modelo = mod == QLatin1String("65")   ? TpcnModeloDF::moNFCe
                                : mod == QLatin1String("55") ? TpcnModeloDF::moNFe
                                                             : c.Geral().ModeloDF();
    QString uf = SiglaUF(chave.left(2).toInt());
    if (c.Geral().FormaEmissao() == TZIDeTipoEmissao::teSVCAN)
        uf = QStringLiteral("SVC-AN");
    else if (c.Geral().FormaEmissao() == TZIDeTipoEmissao::teSVCRS)
        uf = QStringLiteral("SVC-RS");
    const E t = inf.tpEvento;
    if (t == E::teEPECNFe && c.WebServices().UFCodigo() == 35 && c.Geral().ModeloDF() == TpcnModeloDF::moNFCe) {
        m_layout = TLayOut::LayNFCeEPEC;
    } else {
        if (t != E::teCCe && t != E::teCancelamento && t != E::tePedProrrog1 && t != E::tePedProrrog2
            && t != E::teCanPedProrrog1 && t != E::teCanPedProrrog2 && t != E::teCancSubst) {
            m_layout = TLayOut::LayNFeEventoAN;
            uf = QStringLiteral("AN");
        }
        if (t == E::teInsucessoEntregaNFe || t == E::teCancInsucessoEntregaNFe
            || (int(t) >= int(E::teCancGenerico) && int(t) <= int(E::teAtualizacaoDataPrevisaoEntrega))) {
            m_layout = TLayOut::LayNFeEvento;
            uf = QStringLiteral("SVRS");
        } else if (t == E::teConcFinanceira || t == E::teCancConcFinanceira) {
            m_layout = TLayOut::LayNFeEvento;
            uf = c.Geral().ModeloDF() == TpcnModeloDF::moNFe ? QStringLiteral("SVRS") : SiglaUF(chave.left(2).toInt());
        }
    }
    URL.clear();
    Servico.clear();
    SoapAction.clear();
    Componente()->LocalizarServico(ModeloDFToPrefixo(modelo), uf, tpAmb, LayOutToServico(m_layout), v, URL, Servico,
                                   SoapAction);
    VersaoServico = QString::number(v, 'f', 2);
}

void TNFeEnvEvento::DefinirServicoEAction()
{
    if (ConfiguracoesNFe().Geral().VersaoDF() < TpcnVersaoDF::ve400) {
        Servico = ObterNamespaceWSDL() + QStringLiteral("RecepcaoEvento");
        SoapAction = Servico;
        return;
    }
    DefinirServico4(QStringLiteral("NFeRecepcaoEvento4"), QStringLiteral("nfeRecepcaoEvento"));
}

QString TNFeEnvEvento::ArquivoSchema(const QString &nome) const
{
    const QDir raiz(ConfiguracoesNFe().Arquivos().PathSchemas());
    if (raiz.exists(nome))
        return raiz.filePath(nome);
    for (const QString &pacote : raiz.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (QFile::exists(raiz.filePath(pacote + QLatin1Char('/') + nome)))
            return raiz.filePath(pacote + QLatin1Char('/') + nome);
    return {};
}

void TNFeEnvEvento::DefinirDadosMsg()
{
    m_evento.idLote = idLote;
    m_evento.Versao = VersaoServico;
    QStringList schemasDet;
    for (int i = 0; i < m_evento.evento.Count(); ++i) {
        NFeEvento::TInfEvento &inf = m_evento.evento.GetItem(i)->infEvento;
        // Every event of the batch goes to the first one's environment.
        inf.tpAmb = tpAmb;
        if (inf.cOrgao == 0)
            inf.cOrgao = NFeApoio::SomenteNumeros(inf.chNFe).left(2).toInt();
        const QString codigo = inf.ObterTpEventoStr();
        QString nome = codigo.isEmpty() ? QString() : QStringLiteral("e") + codigo;
        if (inf.tpEvento == TZIDeTipoEvento::teEPECNFe)
            nome += ComponenteNFe().NomeModeloDFe();
        schemasDet << (nome.isEmpty() ? QString() : ArquivoSchema(nome + QStringLiteral("_v") + VersaoServico + QStringLiteral(".xsd")));
    }
    m_evento.GerarXml();
    const QString xml = m_evento.Xml;
    const qsizetype primeiro = xml.indexOf(QLatin1String("<evento"));
    const qsizetype fimEnv = xml.lastIndexOf(QLatin1String("</envEvento>"));
    if (primeiro < 0 || fimEnv < primeiro)
        throw EZIDeNFeException(QStringLiteral("Falha na validação da Mensagem do Evento: nenhum evento gerado"));
    QString cabecalho = SemDeclaracao(xml.left(primeiro));
    QString eventos = xml.mid(primeiro, fimEnv - primeiro);

    // Each event is signed on its own infEvento and keeps its own signature.
    m_eventosAssinados.clear();
    QString assinados;
    while (!eventos.isEmpty()) {
        const qsizetype fim = eventos.indexOf(QLatin1String("</evento>"));
        if (fim < 0)
            break;
        QString um = eventos.left(fim + 9);
        eventos = eventos.mid(fim + 9);
        const qsizetype abre = um.indexOf(QLatin1Char('>'));
        if (!um.left(abre).contains(QLatin1String("xmlns=")))
            um.insert(7, QStringLiteral(" xmlns=\"") + kNs + QLatin1Char('"'));
        QString assinado;
        try {
            assinado = QString::fromUtf8(Componente()->SSL().Assinar(um.toUtf8(), QStringLiteral("evento"),
                                                                     QStringLiteral("infEvento")));
        } catch (const std::exception &e) {
            throw EZIDeNFeException(QStringLiteral("Falha ao assinar o Envio de Evento ") + QString::fromUtf8(e.what()));
        }
        assinado = SemDeclaracao(assinado);
        m_eventosAssinados << assinado;
        assinados += assinado;
    }
    DadosMsg = cabecalho + assinados + QStringLiteral("</envEvento>");

    QString msg;
    const QString schemaLote = ArquivoSchema(SchemaNFeToStr(LayOutToSchema(TLayOut::LayNFeEvento)) + QStringLiteral("_v")
                                             + VersaoServico + QStringLiteral(".xsd"));
    bool definido = !schemaLote.isEmpty();
    for (const QString &s : schemasDet)
        if (s.isEmpty())
            definido = false;
    if (!definido || !Componente()->SSL().Validar(DadosMsg.toUtf8(), schemaLote, msg)) {
        if (!definido && msg.isEmpty())
            msg = QStringLiteral("Schema do Evento não foi definido");
        throw EZIDeNFeException(QStringLiteral("Falha na validação da Mensagem do Evento: ") + msg);
    }
    for (int i = 0; i < m_eventosAssinados.size(); ++i) {
        const QString &ev = m_eventosAssinados.at(i);
        const qsizetype ini = ev.indexOf(QLatin1String("<detEvento"));
        const qsizetype abre = ini >= 0 ? ev.indexOf(QLatin1Char('>'), ini) + 1 : -1;
        const qsizetype fim = ev.indexOf(QLatin1String("</detEvento>"));
        if (ini < 0 || fim < abre)
            continue;
        const QString det = QStringLiteral("<detEvento versao=\"") + VersaoServico + QStringLiteral("\" xmlns=\"") + kNs
                            + QStringLiteral("\">") + ev.mid(abre, fim - abre) + QStringLiteral("</detEvento>");
        if (!Componente()->SSL().Validar(det.toUtf8(), schemasDet.value(i), msg))
            throw EZIDeNFeException(QStringLiteral("Falha na validação dos dados do Evento: ") + msg);
    }
}

namespace {
// Each element `tag` (whole, tags included) of the text, in order.
QStringList Elementos(const QString &texto, const QString &tag)
{
    QStringList r;
    const QString abre = QLatin1Char('<') + tag, fecha = QStringLiteral("</") + tag + QLatin1Char('>');
    qsizetype de = 0;
    while (true) {
        qsizetype i = texto.indexOf(abre, de);
        while (i >= 0 && i + abre.size() < texto.size() && texto.at(i + abre.size()) != QLatin1Char(' ')
               && texto.at(i + abre.size()) != QLatin1Char('>'))
            i = texto.indexOf(abre, i + 1);
        if (i < 0)
            break;
        const qsizetype f = texto.indexOf(fecha, i);
        if (f < 0)
            break;
        r << texto.mid(i, f + fecha.size() - i);
        de = f + fecha.size();
    }
    return r;
}

QString ConteudoDe(const QString &elemento)
{
    const qsizetype a = elemento.indexOf(QLatin1Char('>')) + 1;
    const qsizetype f = elemento.lastIndexOf(QLatin1String("</"));
    return a > 0 && f >= a ? elemento.mid(a, f - a) : QString();
}
} // namespace

bool TNFeEnvEvento::TratarResposta()
{
    m_evento.idLote = idLote;
    RetWS = ConteudoResultado(RetornoWS, {QStringLiteral("nfeRecepcaoEventoResult"),
                                          QStringLiteral("nfeRecepcaoEventoNFResult"), QStringLiteral("nfeResultMsg")});
    VerificarRetornoWS();
    m_retorno = std::make_unique<TRetEventoNFe>();
    m_retorno->XmlRetorno = RetWS;
    if (!m_retorno->LerXml())
        throw EZIDeNFeException(QStringLiteral("Resposta do envio de evento ilegível: ") + RetWS.left(500));
    cStat = m_retorno->cStat;
    xMotivo = m_retorno->xMotivo;
    tpAmb = m_retorno->tpAmb;
    Msg = xMotivo;
    if (cStat != 128)
        return false;

    // Each answer is matched to its event by key, type and sequence; each processed
    // event joins that event's own infEvento and signature with that answer.
    const QStringList retornos = Elementos(RetWS, QStringLiteral("retEvento"));
    const QString versao = ComponenteNFe().VersaoServicoLayout(TLayOut::LayNFeEvento);
    TConfiguracoesNFe &conf = ConfiguracoesNFe();
    for (int i = 0; i < m_evento.evento.Count(); ++i) {
        NFeEvento::TInfEventoCollectionItem &item = *m_evento.evento.GetItem(i);
        const NFeEvento::TInfEvento &inf = item.infEvento;
        const QString chave = NFeApoio::SomenteNumeros(inf.chNFe);
        int achado = -1;
        for (int j = 0; j < m_retorno->retEvento.Count() && achado < 0; ++j) {
            const NFeEvento::TRetInfEvento &r = m_retorno->retEvento.GetItem(j)->RetInfEvento;
            if (NFeApoio::SomenteNumeros(r.chNFe) == chave && r.tpEvento == inf.tpEvento
                && r.nSeqEvento == inf.nSeqEvento)
                achado = j;
        }
        if (achado < 0)
            continue;
        NFeEvento::TRetInfEvento &r = m_retorno->retEvento.GetItem(achado)->RetInfEvento;
        item.RetInfEvento.tpAmb = r.tpAmb;
        item.RetInfEvento.nProt = r.nProt;
        item.RetInfEvento.dhRegEvento = r.dhRegEvento;
        item.RetInfEvento.cStat = r.cStat;
        item.RetInfEvento.xMotivo = r.xMotivo;
        item.RetInfEvento.chNFe = r.chNFe;
        item.RetInfEvento.tpEvento = r.tpEvento;
        item.RetInfEvento.nSeqEvento = r.nSeqEvento;
        if (r.cStat != 135 && r.cStat != 136 && r.cStat != 155)
            continue;
        const QString assinado = m_eventosAssinados.value(i);
        const QStringList infEnv = Elementos(assinado, QStringLiteral("infEvento"));
        const QStringList assinatura = Elementos(assinado, QStringLiteral("Signature"));
        const QStringList infRet = Elementos(retornos.value(achado), QStringLiteral("infEvento"));
        if (infEnv.isEmpty() || assinatura.isEmpty() || infRet.isEmpty())
            continue;
        const QString proc = QStringLiteral("<procEventoNFe versao=\"") + versao + QStringLiteral("\" xmlns=\"") + kNs
                             + QStringLiteral("\"><evento versao=\"") + versao + QStringLiteral("\">") + infEnv.first()
                             + QStringLiteral("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">")
                             + ConteudoDe(assinatura.first()) + QStringLiteral("</Signature></evento><retEvento versao=\"")
                             + versao + QStringLiteral("\">") + infRet.first()
                             + QStringLiteral("</retEvento></procEventoNFe>");
        if (conf.Arquivos().SalvarEvento()) {
            const QString id = NFeApoio::SomenteNumeros(inf.Id);
            if (id.size() != 52) {
                bool tratado = false;
                Componente()->RegistrarLog(QStringLiteral("Evento com identificador inválido não foi salvo: ") + inf.Id,
                                           tratado);
            } else {
                const NFeEvento::TInfEvento &primeiro = m_evento.evento.GetItem(0)->infEvento;
                const QString pasta = conf.Arquivos().GetPathEvento(primeiro.tpEvento, CNPJ, IE, QDateTime());
                const QString nome = id + QStringLiteral("-procEventoNFe.xml");
                Componente()->GravarArquivo(nome, proc, pasta);
                r.NomeArquivo = QDir(pasta).filePath(nome);
                item.RetInfEvento.NomeArquivo = r.NomeArquivo;
            }
        }
        r.XML = proc;
        item.RetInfEvento.XML = proc;
    }
    return true;
}

QString TNFeEnvEvento::GerarMsgLog()
{
    QString m = Formatar(QStringLiteral("Versão Layout: %s \r\nAmbiente: %s \r\nVersão Aplicativo: %s \r\nStatus "
                                        "Código: %s \r\nStatus Descrição: %s \r\n"),
                         {m_retorno->versao, TipoAmbienteParaTexto(m_retorno->tpAmb), m_retorno->verAplic,
                          QString::number(m_retorno->cStat), m_retorno->xMotivo});
    if (m_retorno->retEvento.Count() > 0)
        m += QStringLiteral("Recebimento: ") + DataHoraBR(m_retorno->retEvento.GetItem(0)->RetInfEvento.dhRegEvento)
             + QStringLiteral(" \r\n");
    return m;
}

QString TNFeEnvEvento::GerarMsgErro(const std::exception &e)
{
    return QStringLiteral("WebService Evento:\r\n- Inativo ou Inoperante tente novamente.\r\n")
           + QString::fromUtf8(e.what());
}

// ---------------------------------------------------------------- TNFeInutilizacao

TNFeInutilizacao::TNFeInutilizacao(TZIDeNFe *owner)
    : TNFeWebService(owner)
{
    TNFeInutilizacao::Limpar();
}

void TNFeInutilizacao::Limpar()
{
    TNFeWebService::Limpar();
    m_statusServico = TStatusNFe::stNFeInutilizacao;
    m_layout = TLayOut::LayNfeInutilizacao;
    ArqEnv = QStringLiteral("ped-inu");
    ArqResp = QStringLiteral("inu");
    verAplic.clear();
    cStat = 0;
    xMotivo.clear();
    versao.clear();
    dhRecbto = {};
    nProt.clear();
    XMLProcInutNFe.clear();
    tpAmb = ConfiguracoesNFe().WebServices().Ambiente();
    cUF = ConfiguracoesNFe().WebServices().UFCodigo();
}

void TNFeInutilizacao::SetxJust(const QString &valor)
{
    const QString texto = valor.trimmed();
    // A refused text never leaves the previous one in place for the next send.
    if (texto.isEmpty() || texto.size() < 15)
        m_xJust.clear();
    if (texto.isEmpty())
        Componente()->LevantarErro(
            QStringLiteral("Informar uma Justificativa para Inutilização de numeração da Nota Fiscal Eletronica"));
    // Counted in characters: an accented letter is one, whatever its bytes.
    else if (texto.size() < 15)
        Componente()->LevantarErro(QStringLiteral(
            "A Justificativa para Inutilização de numeração da Nota Fiscal Eletronica deve ter no minimo 15 caracteres"));
    else
        m_xJust = texto;
}

void TNFeInutilizacao::DefinirURL()
{
    VersaoServico.clear();
    URL.clear();
    Servico.clear();
    SoapAction.clear();
    if (mod != 55 && mod != 65)
        throw EZIDeNFeException(QStringLiteral("Modelo Inválido: ") + QString::number(mod));
    TConfiguracoesNFe &c = ConfiguracoesNFe();
    double v = VersaoDFToDbl(c.Geral().VersaoDF());
    Componente()->LocalizarServico(ModeloDFToPrefixo(mod == 65 ? TpcnModeloDF::moNFCe : TpcnModeloDF::moNFe),
                                   c.WebServices().UF(), c.WebServices().Ambiente(), LayOutToServico(m_layout), v, URL,
                                   Servico, SoapAction);
    VersaoServico = QString::number(v, 'f', 2);
}

void TNFeInutilizacao::DefinirServicoEAction()
{
    const TConfiguracoesNFe &c = ConfiguracoesNFe();
    const QString wsdl = ObterNamespaceWSDL();
    if (c.Geral().VersaoDF() >= TpcnVersaoDF::ve400) {
        DefinirServico4(QStringLiteral("NFeInutilizacao4"), QStringLiteral("nfeInutilizacaoNF"));
    } else if (c.WebServices().UFCodigo() == 29 && mod == 55 && c.Geral().VersaoDF() == TpcnVersaoDF::ve310
               && c.Geral().FormaEmissao() == TZIDeTipoEmissao::teNormal) {
        if (Servico.isEmpty())
            Servico = wsdl + QStringLiteral("NfeInutilizacao");
        SoapAction = Servico + QStringLiteral("/NfeInutilizacao");
    } else {
        Servico = wsdl + QStringLiteral("NfeInutilizacao2");
        SoapAction = Servico;
    }
}

void TNFeInutilizacao::DefinirDadosMsg()
{
    if (m_xJust.isEmpty())
        throw EZIDeNFeException(
            QStringLiteral("Informar uma Justificativa para Inutilização de numeração da Nota Fiscal Eletronica"));
    TinutNFe inut;
    inut.tpAmb = ConfiguracoesNFe().WebServices().Ambiente();
    inut.cUF = ConfiguracoesNFe().WebServices().UFCodigo();
    inut.ano = ano;
    inut.CNPJCPF = CNPJ;
    inut.mod = mod;
    inut.serie = serie;
    inut.nNFIni = nNFIni;
    inut.nNFFin = nNFFin;
    inut.xJust = m_xJust;
    inut.versao = VersaoServico;
    QString xml;
    inut.GerarXml(xml);
    try {
        DadosMsg = SemDeclaracao(QString::fromUtf8(
            Componente()->SSL().Assinar(xml.toUtf8(), QStringLiteral("inutNFe"), QStringLiteral("infInut"))));
    } catch (const std::exception &e) {
        throw EZIDeNFeException(QStringLiteral("Falha ao assinar Inutilização Nota Fiscal Eletrônica ")
                                + QString::fromUtf8(e.what()));
    }
    Id = inut.Id;
}

QString TNFeInutilizacao::GerarPrefixoArquivo() { return NFeApoio::SomenteNumeros(Id).trimmed(); }

bool TNFeInutilizacao::TratarResposta()
{
    RetWS = ConteudoResultado(RetornoWS, {QStringLiteral("nfeInutilizacaoNF2Result"),
                                          QStringLiteral("nfeInutilizacaoNFResult"), QStringLiteral("nfeResultMsg")});
    VerificarRetornoWS();
    TRetInutNFe r;
    r.XmlRetorno = RetWS;
    if (!r.LerXml())
        throw EZIDeNFeException(QStringLiteral("Resposta da inutilização ilegível: ") + RetWS.left(500));
    versao = r.versao;
    tpAmb = r.tpAmb;
    verAplic = r.verAplic;
    cStat = r.cStat;
    xMotivo = r.xMotivo;
    cUF = r.cUF;
    dhRecbto = r.dhRecbto;
    nProt = r.nProt;
    Msg = xMotivo;
    if (cStat == 102 || cStat == 563) {
        XMLProcInutNFe = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ProcInutNFe versao=\"")
                         + VersaoServico + QStringLiteral("\" xmlns=\"") + kNs + QStringLiteral("\">") + DadosMsg + RetWS
                         + QStringLiteral("</ProcInutNFe>");
        TConfiguracoesNFe &conf = ConfiguracoesNFe();
        QString pasta = conf.Arquivos().GetPathInu(conf.Arquivos().SepararPorCNPJ() ? CNPJ : QString(), QString(),
                                                   ModeloDFToPrefixo(mod == 65 ? TpcnModeloDF::moNFCe
                                                                               : TpcnModeloDF::moNFe));
        if (!pasta.endsWith(QLatin1Char('/')))
            pasta += QLatin1Char('/');
        const QString nome = GerarPrefixoArquivo() + QStringLiteral("-procInutNFe.xml");
        NomeArquivo = pasta + nome;
        if (conf.Geral().Salvar())
            Componente()->GravarArquivo(nome, XMLProcInutNFe, pasta);
    }
    return cStat == 102;
}

QString TNFeInutilizacao::GerarMsgLog()
{
    return Formatar(QStringLiteral("Versão Layout: %s \r\nAmbiente: %s \r\nVersão Aplicativo: %s \r\nStatus Código: "
                                   "%s \r\nStatus Descrição: %s \r\nUF: %s \r\nRecebimento: %s \r\n"),
                    {versao, TipoAmbienteParaTexto(tpAmb), verAplic, QString::number(cStat), xMotivo, SiglaUF(cUF),
                     DataHoraBR(dhRecbto)});
}

QString TNFeInutilizacao::GerarMsgErro(const std::exception &e)
{
    return QStringLiteral("WebService Inutilização:\r\n- Inativo ou Inoperante tente novamente.\r\n")
           + QString::fromUtf8(e.what());
}

// ---------------------------------------------------------------- TNFeConsultaCadastro

TNFeConsultaCadastro::TNFeConsultaCadastro(TZIDeNFe *owner)
    : TNFeWebService(owner)
{
    TNFeConsultaCadastro::Limpar();
}

void TNFeConsultaCadastro::Limpar()
{
    TNFeWebService::Limpar();
    m_statusServico = TStatusNFe::stNFeCadastro;
    m_layout = TLayOut::LayNfeCadastro;
    ArqEnv = QStringLiteral("ped-cad");
    ArqResp = QStringLiteral("cad");
    verAplic.clear();
    cStat = 0;
    xMotivo.clear();
    versao.clear();
    dhCons = {};
    cUF = ConfiguracoesNFe().WebServices().UFCodigo();
    m_ret = std::make_unique<TRetConsCad>();
}

bool TNFeConsultaCadastro::ParaMT() const
{
    return ConfiguracoesNFe().Geral().VersaoDF() >= TpcnVersaoDF::ve400 && UF.toUpper() == QLatin1String("MT");
}

void TNFeConsultaCadastro::InicializarServico()
{
    TNFeWebService::InicializarServico();
    m_corpoGuardado = ElementoCorpo;
    m_corpoGuardadoValido = true;
    if (ParaMT())
        ElementoCorpo = QStringLiteral("consultaCadastro");
}

void TNFeConsultaCadastro::FinalizarServico()
{
    TNFeWebService::FinalizarServico();
    if (m_corpoGuardadoValido)
        ElementoCorpo = m_corpoGuardado;
    m_corpoGuardadoValido = false;
}

void TNFeConsultaCadastro::DefinirURL()
{
    TConfiguracoesNFe &c = ConfiguracoesNFe();
    VersaoServico.clear();
    URL.clear();
    Servico.clear();
    SoapAction.clear();
    if (UF.isEmpty())
        UF = c.WebServices().UF();
    double v = VersaoDFToDbl(c.Geral().VersaoDF());
    Componente()->LocalizarServico(ComponenteNFe().NomeModeloDFe(), UF.toUpper(), c.WebServices().Ambiente(),
                                   LayOutToServico(m_layout), v, URL, Servico, SoapAction);
    VersaoServico = QString::number(v, 'f', 2);
}

void TNFeConsultaCadastro::DefinirServicoEAction()
{
    if (ConfiguracoesNFe().Geral().VersaoDF() < TpcnVersaoDF::ve400) {
        Servico = ObterNamespaceWSDL() + QStringLiteral("CadConsultaCadastro2");
        SoapAction = Servico;
        return;
    }
    DefinirServico4(QStringLiteral("CadConsultaCadastro4"), QStringLiteral("consultaCadastro"));
}

void TNFeConsultaCadastro::DefinirDadosMsg()
{
    TConsCad cons;
    cons.UF = UF.toUpper();
    cons.IE = IE;
    cons.CNPJ = CNPJ;
    cons.CPF = CPF;
    cons.Versao = VersaoServico;
    DadosMsg = cons.GerarXml();
    if (ParaMT())
        DadosMsg = QStringLiteral("<nfeDadosMsg>") + DadosMsg + QStringLiteral("</nfeDadosMsg>");
}

QString TNFeConsultaCadastro::GerarUFSoap()
{
    for (const auto &uf : ZIDeDFeUtil::TabelaUF())
        if (uf.Sigla.compare(UF, Qt::CaseInsensitive) == 0)
            return QStringLiteral("<cUF>") + QString::number(uf.Codigo) + QStringLiteral("</cUF>");
    return QStringLiteral("<cUF></cUF>");
}

bool TNFeConsultaCadastro::TratarResposta()
{
    RetWS = ConteudoResultado(RetornoWS, {QStringLiteral("consultaCadastroResult"),
                                          QStringLiteral("consultaCadastro2Result"), QStringLiteral("nfeResultMsg"),
                                          QStringLiteral("consultaCadastro4Result")});
    VerificarRetornoWS();
    m_ret = std::make_unique<TRetConsCad>();
    m_ret->XmlRetorno = RetWS;
    if (!m_ret->LerXml())
        throw EZIDeNFeException(QStringLiteral("Resposta da consulta de cadastro ilegível: ") + RetWS.left(500));
    versao = m_ret->versao;
    verAplic = m_ret->verAplic;
    cStat = m_ret->cStat;
    xMotivo = m_ret->xMotivo;
    dhCons = m_ret->dhCons;
    cUF = m_ret->cUF;
    Msg = xMotivo;
    return cStat == 111 || cStat == 112;
}

QString TNFeConsultaCadastro::GerarMsgLog()
{
    return Formatar(QStringLiteral("Versão Layout: %s \r\nVersão Aplicativo: %s \r\nStatus Código: %s \r\nStatus "
                                   "Descrição: %s \r\nUF: %s \r\nConsulta: %s \r\n"),
                    {versao, verAplic, QString::number(cStat), xMotivo, SiglaUF(cUF), DataHoraBR(dhCons)});
}

QString TNFeConsultaCadastro::GerarMsgErro(const std::exception &e)
{
    return QStringLiteral("WebService Consulta Cadastro:\r\n- Inativo ou Inoperante tente novamente.\r\n")
           + QString::fromUtf8(e.what());
}

// ---------------------------------------------------------------- TAdministrarCSCNFCe

TAdministrarCSCNFCe::TAdministrarCSCNFCe(TZIDeNFe *owner)
    : TNFeWebService(owner)
{
    TAdministrarCSCNFCe::Limpar();
}

void TAdministrarCSCNFCe::Limpar()
{
    TNFeWebService::Limpar();
    m_statusServico = TStatusNFe::stAdmCSCNFCe;
    m_layout = TLayOut::LayAdministrarCSCNFCe;
    ArqEnv = QStringLiteral("ped-csc");
    ArqResp = QStringLiteral("csc");
    m_ret = std::make_unique<TRetAdmCSCNFCe>();
}

void TAdministrarCSCNFCe::InicializarServico()
{
    TNFeWebService::InicializarServico();
    // This service always sends its SOAP header.
    ElementoCabecalho = QStringLiteral("nfeCabecMsg");
}

void TAdministrarCSCNFCe::DefinirServicoEAction()
{
    Servico = ObterNamespaceWSDL() + QStringLiteral("CscNFCe");
    SoapAction = Servico + QStringLiteral("/admCscNFCe");
}

void TAdministrarCSCNFCe::DefinirDadosMsg()
{
    TAdmCSCNFCe adm;
    adm.Versao = VersaoServico;
    adm.tpAmb = ConfiguracoesNFe().WebServices().Ambiente();
    adm.indOp = indOp;
    adm.raizCNPJ = raizCNPJ;
    adm.idCsc = idCsc;
    adm.codigoCsc = codigoCsc;
    DadosMsg = adm.GerarXml();
}

bool TAdministrarCSCNFCe::TratarResposta()
{
    RetWS = ConteudoResultado(RetornoWS, {QStringLiteral("admCscNFCeResult")});
    VerificarRetornoWS();
    m_ret = std::make_unique<TRetAdmCSCNFCe>();
    m_ret->XmlRetorno = RetWS;
    if (!m_ret->LerXml())
        throw EZIDeNFeException(QStringLiteral("Resposta da administração do CSC ilegível: ") + RetWS.left(500));
    Msg = m_ret->xMotivo;
    return m_ret->cStat >= 150 && m_ret->cStat <= 153;
}

QString TAdministrarCSCNFCe::GerarMsgLog()
{
    return Formatar(QStringLiteral("Versão Layout: %s \r\nAmbiente: %s \r\nStatus Código: %s \r\nStatus Descrição: "
                                   "%s \r\n"),
                    {m_ret->versao, TipoAmbienteParaTexto(m_ret->tpAmb), QString::number(m_ret->cStat), m_ret->xMotivo});
}

QString TAdministrarCSCNFCe::GerarMsgErro(const std::exception &)
{
    return QStringLiteral("WebService Administrar CSC da NFC-e:\r\n- Inativo ou Inoperante tente novamente.");
}

// ---------------------------------------------------------------- TNFeEnvioWebService

TNFeEnvioWebService::TNFeEnvioWebService(TZIDeNFe *owner)
    : TNFeWebService(owner)
{
    TNFeEnvioWebService::Limpar();
}

void TNFeEnvioWebService::Limpar()
{
    TNFeWebService::Limpar();
    m_statusServico = TStatusNFe::stEnvioWebService;
    Versao.clear();
}

void TNFeEnvioWebService::DefinirDadosMsg()
{
    static const QRegularExpression versao(QStringLiteral("<[A-Za-z_][^>]*?\\sversao\\s*=\\s*[\"']([^\"']*)[\"']"));
    const QRegularExpressionMatch m = versao.match(XMLEnvio);
    Versao = m.hasMatch() ? m.captured(1) : QString();
    DadosMsg = XMLEnvio;
}

QString TNFeEnvioWebService::GerarVersaoDadosSoap()
{
    return QStringLiteral("<versaoDados>") + Versao + QStringLiteral("</versaoDados>");
}

bool TNFeEnvioWebService::TratarResposta()
{
    RetWS = ConteudoResultado(RetornoWS, {QStringLiteral("Body")});
    VerificarRetornoWS();
    return true;
}

QString TNFeEnvioWebService::GerarMsgErro(const std::exception &)
{
    return QStringLiteral("WebService: ") + Servico + QStringLiteral("\r\n- Inativo ou Inoperante tente novamente.");
}

// ---------------------------------------------------------------- TDistribuicaoDFe

TDistribuicaoDFe::TDistribuicaoDFe(TZIDeNFe *owner)
    : TNFeWebService(owner),
      Agora([] { return QDateTime::currentDateTime(); })
{
    TDistribuicaoDFe::Limpar();
}

void TDistribuicaoDFe::Limpar()
{
    TNFeWebService::Limpar();
    m_statusServico = TStatusNFe::stDistDFeInt;
    m_layout = TLayOut::LayDistDFeInt;
    ArqEnv = QStringLiteral("con-dist-dfe");
    ArqResp = QStringLiteral("dist-dfe");
    ElementoCorpo = QStringLiteral("nfeDistDFeInteresse");
    ElementoCabecalho.clear();
    m_ret = std::make_unique<TRetDistDFeInt>(Componente(), QStringLiteral("NFe"));
    listaArqs.clear();
}

void TDistribuicaoDFe::InicializarServico()
{
    // After an improper-use answer the authority refuses every query for an hour and
    // counts each new one against the taxpayer: nothing is sent before that.
    if (m_bloqueadoAte.isValid() && Agora() < m_bloqueadoAte)
        throw EZIDeNFeException(QStringLiteral("Consumo indevido da distribuição de DF-e: nova consulta só a partir de ")
                                + m_bloqueadoAte.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) + QLatin1Char('.'));
    TNFeWebService::InicializarServico();
}

void TDistribuicaoDFe::DefinirURL()
{
    TConfiguracoesNFe &c = ConfiguracoesNFe();
    VersaoServico.clear();
    URL.clear();
    Servico.clear();
    SoapAction.clear();
    const QString mod = NFeApoio::SomenteNumeros(chNFe).mid(20, 2);
    const TpcnModeloDF modelo = mod == QLatin1String("65")   ? TpcnModeloDF::moNFCe
                                : mod == QLatin1String("55") ? TpcnModeloDF::moNFe
                                                             : c.Geral().ModeloDF();
    double v = VersaoDFToDbl(c.Geral().VersaoDF());
    Componente()->LocalizarServico(ModeloDFToPrefixo(modelo), QStringLiteral("AN"), c.WebServices().Ambiente(),
                                   LayOutToServico(m_layout), v, URL, Servico, SoapAction);
    VersaoServico = QString::number(v, 'f', 2);
}

void TDistribuicaoDFe::DefinirServicoEAction()
{
    Servico = ObterNamespaceWSDL() + QStringLiteral("NFeDistribuicaoDFe");
    SoapAction = Servico + QStringLiteral("/nfeDistDFeInteresse");
}

void TDistribuicaoDFe::DefinirDadosMsg()
{
    TDistDFeInt dist(VersaoServico, QStringLiteral("xmlns=\"") + kNs + QLatin1Char('"'), QStringLiteral("nfeDadosMsg"),
                     QStringLiteral("consChNFe"), QStringLiteral("chNFe"), true);
    dist.tpAmb = ConfiguracoesNFe().WebServices().Ambiente();
    dist.cUFAutor = cUFAutor;
    dist.CNPJCPF = CNPJCPF;
    dist.ultNSU = ultNSU.trimmed();
    dist.NSU = NSU.trimmed();
    dist.chDFe = chNFe.trimmed();
    DadosMsg = dist.GerarXml();
}

bool TDistribuicaoDFe::TratarResposta()
{
    RetWS = ConteudoResultado(RetornoWS, {QStringLiteral("nfeDistDFeInteresseResult"), QStringLiteral("nfeResultMsg")});
    VerificarRetornoWS();
    m_ret = std::make_unique<TRetDistDFeInt>(Componente(), QStringLiteral("NFe"));
    m_ret->XmlRetorno = RetWS;
    // A batch that does not read whole is refused whole: taking part of it would move
    // the caller's last NSU past the documents that were lost.
    if (!m_ret->LerXml())
        throw EZIDeNFeException(QStringLiteral("Resposta da distribuição de DF-e ilegível: ") + RetWS.left(500));
    Msg = m_ret->xMotivo;
    listaArqs.clear();
    if (m_ret->cStat == 656)
        m_bloqueadoAte = Agora().addSecs(3600);
    if (m_ret->cStat != 137 && m_ret->cStat != 138)
        return false;

    TConfiguracoesNFe &conf = ConfiguracoesNFe();
    static const QRegularExpression chave44(QStringLiteral("^\\d{44}$"));
    static const QRegularExpression soDigitos(QStringLiteral("^\\d+$"));
    for (int i = 0; i < m_ret->docZip().Count(); ++i) {
        TdocZipCollectionItem &item = *m_ret->docZip().GetItem(i);
        NomeArq.clear();
        if (item.XML.isEmpty())
            continue;
        const bool emissao = conf.Arquivos().EmissaoPathNFe();
        QDateTime data = QDateTime::currentDateTime();
        if (emissao)
            data = item.resDFe.dhEmi.isValid()        ? item.resDFe.dhEmi
                   : item.resEvento.dhEvento.isValid() ? item.resEvento.dhEvento
                                                       : item.procEvento.dhEvento;
        // File names come from the authority's answer: only a 44-digit key or an Id
        // made of digits names a file; anything else is skipped and logged.
        QString pasta, motivo;
        bool evento = false;
        switch (item.schema) {
        case TSchemaDFe::schresNFe:
        case TSchemaDFe::schprocNFe:
            if (chave44.match(item.resDFe.chDFe).hasMatch())
                NomeArq = item.resDFe.chDFe
                          + (item.schema == TSchemaDFe::schresNFe ? QStringLiteral("-resNFe.xml") : QStringLiteral("-nfe.xml"));
            else
                motivo = QStringLiteral("chave \"") + item.resDFe.chDFe.left(60) + QLatin1Char('"');
            if (!NomeArq.isEmpty())
                pasta = conf.Arquivos().ObterPathDownload(item.resDFe.xNome, item.resDFe.CNPJCPF, item.resDFe.IE, data);
            break;
        case TSchemaDFe::schresEvento: {
            evento = true;
            NFeEvento::TInfEvento tipo;
            tipo.tpEvento = item.resEvento.tpEvento;
            const QString codigo = tipo.ObterTpEventoStr();
            if (chave44.match(item.resEvento.chDFe).hasMatch() && codigo.size() == 6)
                NomeArq = codigo + item.resEvento.chDFe
                          + QString::number(item.resEvento.nSeqEvento).rightJustified(2, QLatin1Char('0'))
                          + QStringLiteral("-resEventoNFe.xml");
            else
                motivo = QStringLiteral("chave \"") + item.resEvento.chDFe.left(60) + QLatin1Char('"');
            if (!NomeArq.isEmpty())
                pasta = conf.Arquivos().ObterPathEvento(item.resEvento.tpEvento, item.resDFe.xNome,
                                                        item.resEvento.CNPJCPF, item.resDFe.IE, data);
            break;
        }
        case TSchemaDFe::schprocEventoNFe: {
            evento = true;
            QString id = item.procEvento.Id;
            if (id.startsWith(QLatin1String("ID")))
                id = id.mid(2);
            if (id.size() == 52 && soDigitos.match(id).hasMatch())
                NomeArq = id + QStringLiteral("-procEventoNFe.xml");
            else
                motivo = QStringLiteral("identificador \"") + item.procEvento.Id.left(60) + QLatin1Char('"');
            if (!NomeArq.isEmpty())
                pasta = conf.Arquivos().ObterPathEvento(item.procEvento.tpEvento, item.resDFe.xNome,
                                                        item.procEvento.CNPJ, item.resDFe.IE, data);
            break;
        }
        default:
            motivo = QStringLiteral("esquema de outro documento");
            break;
        }
        if (NomeArq.isEmpty()) {
            item.NomeArq.clear();
            bool tratado = false;
            Componente()->RegistrarLog(QStringLiteral("Documento do NSU ") + item.NSU.left(20)
                                           + QStringLiteral(" não foi salvo: ") + motivo,
                                       tratado);
            continue;
        }
        const QString completo = QDir(pasta).filePath(NomeArq);
        listaArqs << completo;
        item.NomeArq = completo;
        if (conf.Geral().Salvar() && (!evento || conf.Arquivos().SalvarEvento()))
            Componente()->GravarArquivo(NomeArq, item.XML, pasta);
    }
    return true;
}

QString TDistribuicaoDFe::GerarMsgLog()
{
    return Formatar(QStringLiteral("Versão Layout: %s \r\nAmbiente: %s \r\nVersão Aplicativo: %s \r\nStatus Código: %s "
                                   "\r\nStatus Descrição: %s \r\nResposta: %s \r\nÚltimo NSU: %s \r\nMáximo NSU: %s \r\n"),
                    {m_ret->versao, TipoAmbienteParaTexto(m_ret->tpAmb), m_ret->verAplic, QString::number(m_ret->cStat),
                     m_ret->xMotivo, DataHoraBR(m_ret->dhResp), m_ret->ultNSU, m_ret->maxNSU});
}

QString TDistribuicaoDFe::GerarMsgErro(const std::exception &)
{
    return QStringLiteral("WebService Distribuição de DFe:\r\n- Inativo ou Inoperante tente novamente.");
}

// ---------------------------------------------------------------- TWebServices

TWebServices::TWebServices(TZIDeNFe *owner)
    : m_nfe(owner),
      m_status(std::make_unique<TNFeStatusServico>(owner)),
      m_enviar(std::make_unique<TNFeRecepcao>(owner, owner->NotasFiscais())),
      m_retorno(std::make_unique<TNFeRetRecepcao>(owner, owner->NotasFiscais())),
      m_consulta(std::make_unique<TNFeConsulta>(owner, owner->NotasFiscais())),
      m_envEvento(std::make_unique<TNFeEnvEvento>(owner, owner->EventoNFe())),
      m_inutilizacao(std::make_unique<TNFeInutilizacao>(owner)),
      m_consultaCadastro(std::make_unique<TNFeConsultaCadastro>(owner)),
      m_csc(std::make_unique<TAdministrarCSCNFCe>(owner)),
      m_envioWebService(std::make_unique<TNFeEnvioWebService>(owner)),
      m_distribuicao(std::make_unique<TDistribuicaoDFe>(owner))
{
}

TWebServices::~TWebServices() = default;

bool TWebServices::Envia(const QString &lote, bool sincrono, bool zipado)
{
    m_enviar->Limpar();
    m_retorno->Limpar();
    m_enviar->Lote = lote;
    m_enviar->Sincrono = sincrono;
    m_enviar->Zipado = zipado;
    const bool enviado = m_enviar->Executar();
    if (!enviado)
        m_nfe->LevantarErro(m_enviar->Msg);
    // A failure the log handler takes as handled goes on (to the receipt of a 103),
    // but is never reported as success.
    if (m_enviar->RespostaSincrona() && (m_enviar->Recibo.isEmpty() || m_enviar->cStat != 103))
        return enviado;
    if (m_enviar->Recibo.isEmpty())
        return false;
    m_retorno->Recibo = m_enviar->Recibo;
    const bool processado = m_retorno->Executar();
    if (!processado)
        m_nfe->LevantarErro(m_retorno->Msg);
    return processado;
}

void TWebServices::InutilizarNumeracao(const QString &cnpj, const QString &justificativa, int ano, int modelo,
                                       int serie, int numeroInicial, int numeroFinal)
{
    const QString digitos = NFeApoio::SomenteNumeros(cnpj);
    if (!ZIDeDFeUtil::CNPJouCPFValido(digitos))
        throw EZIDeNFeException(QStringLiteral("CNPJ: ") + digitos + QStringLiteral(", inválido."));
    TNFeInutilizacao &inu = *m_inutilizacao;
    inu.CNPJ = digitos;
    inu.mod = modelo;
    inu.serie = serie;
    inu.ano = ano;
    inu.nNFIni = numeroInicial;
    inu.nNFFin = numeroFinal;
    inu.SetxJust(justificativa);
    if (!inu.Executar())
        m_nfe->LevantarErro(inu.Msg);
}
