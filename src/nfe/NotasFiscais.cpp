#include "nfe/NotasFiscais.h"

#include "dfe/codes/ZIDeChaveAcesso.h"
#include "dfe/codes/ZIDeDFeUtil.h"
#include "dfe/ssl/ZIDeDFeErroSchema.h"
#include "dfe/xml/ZIDeXmlDocument.h"
#include "nfe/danfe/ZIDeDFeDANFeReport.h"
#include "nfe/ZIDeNFe.h"
#include "nfe/xml/NFeXmlWriterApoio.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>

namespace {

const QString kNamespaceNFe = QStringLiteral("http://www.portalfiscal.inf.br/nfe");


// The text of the first <tag>...</tag> (or <tag ...>...</tag>) at or after `de`.
QString TextoDaTag(const QByteArray &xml, const char *tag, qsizetype de = 0)
{
    const QByteArray abre = QByteArray("<") + tag;
    qsizetype i = xml.indexOf(abre, de);
    while (i >= 0) {
        const char seguinte = i + abre.size() < xml.size() ? xml.at(i + abre.size()) : '\0';
        if (seguinte == '>' || seguinte == ' ')
            break;
        i = xml.indexOf(abre, i + 1);
    }
    if (i < 0)
        return {};
    const qsizetype ini = xml.indexOf('>', i);
    const qsizetype fim = xml.indexOf(QByteArray("</") + tag + '>', ini);
    if (ini < 0 || fim < 0)
        return {};
    return QString::fromUtf8(xml.mid(ini + 1, fim - ini - 1));
}

// The text without its XML declaration and the blanks around; a view into `texto`.
QStringView SemDeclaracao(QStringView texto)
{
    QStringView t = texto.trimmed();
    if (t.startsWith(QLatin1String("<?xml"))) {
        const qsizetype fim = t.indexOf(QLatin1String("?>"));
        if (fim >= 0)
            t = t.mid(fim + 2).trimmed();
    }
    return t;
}

QString RemoverDeclaracao(const QString &texto) { return SemDeclaracao(texto).toString(); }

} // namespace

// ---------------------------------------------------------------- NotaFiscal

NotaFiscal::NotaFiscal(TNotasFiscais &lista)
    : m_lista(lista), m_nfe(std::make_unique<TNFe>())
{
    m_writer = std::make_unique<TNFeXmlWriter>(m_nfe.get());
    m_reader = std::make_unique<TNFeXmlReader>(m_nfe.get());

    TZIDeNFe &comp = componente();
    TConfiguracoesNFe &conf = comp.Configuracoes();
    TNFe &n = *m_nfe;
    n.ide.tpNF = TTipoNFe::tnSaida;
    n.ide.indPag = TpcnIndicadorPagamento::ipVista;
    n.ide.verProc = QStringLiteral("ZIDeNFe");
    n.ide.mod = conf.Geral().ModeloDFCodigo();
    n.infNFe.versao = VersaoDFToDbl(conf.Geral().VersaoDF());
    n.ide.tpAmb = conf.WebServices().Ambiente();
    n.ide.tpEmis = conf.Geral().FormaEmissao();
    if (comp.DANFE())
        n.ide.tpImp = comp.DANFE()->TipoDANFE();
    n.emit.enderEmit.xPais = QStringLiteral("BRASIL");
    n.emit.enderEmit.cPais = 1058;
    n.emit.enderEmit.nro = QStringLiteral("SEM NUMERO");
    n.dest.enderDest.xPais = QStringLiteral("BRASIL");
    n.dest.enderDest.cPais = 1058;
}

NotaFiscal::~NotaFiscal() = default;

TZIDeNFe &NotaFiscal::componente() const { return m_lista.Componente(); }

void NotaFiscal::gerarDocumento()
{
    TConfiguracoesNFe &conf = componente().Configuracoes();
    TNFeXmlWriterOptions *op = m_writer->Opcoes();
    op->FormatoAlerta = conf.Geral().FormatoAlerta();
    op->FusoHorario = conf.WebServices().TimeZoneConf();
    op->RetirarAcentos = conf.Geral().RetirarAcentos();
    op->RetirarEspacos = conf.Geral().RetirarEspacos();
    op->IdentarXML = conf.Geral().IdentarXML();
    op->NormatizarMunicipios = conf.Arquivos().NormatizarMunicipios();
    op->PathArquivoMunicipios = conf.Arquivos().PathArquivoMunicipios();
    op->CamposFatObrigatorios = conf.Geral().CamposFatObrigatorios();
    op->ForcarGerarTagRejeicao938 = conf.Geral().ForcarGerarTagRejeicao938();
    op->ForcarGerarTagRejeicao906 = conf.Geral().ForcarGerarTagRejeicao906();
    op->QuebraLinha = conf.WebServices().QuebradeLinha();
    m_writer->setIdCSRT(conf.RespTec().IdCSRT());
    m_writer->setCSRT(conf.RespTec().CSRT());

    const QString idAnterior = m_nfe->infNFe.Id;
    m_writer->GerarXml();
    if (!m_nomeArq.isEmpty() && idAnterior != m_nfe->infNFe.Id) {
        const QString pasta = QFileInfo(m_nomeArq).path();
        m_nomeArq = pasta + QLatin1Char('/') + CalcularNomeArquivo();
    }
    m_alertas = m_writer->ListaDeAlertas().join(QLatin1Char('\n'));
}

QString NotaFiscal::GerarXml()
{
    gerarDocumento();
    SetXMLOriginal(QString::fromUtf8(m_writer->Documento()->ObterXml()));
    m_documentoAtual = true;
    return m_xmlOriginal;
}

void NotaFiscal::Assinar()
{
    TZIDeNFe &comp = componente();
    TConfiguracoesNFe &conf = comp.Configuracoes();
    const bool nfce = m_nfe->ide.mod == 65;
    // An NFC-e is only worth signing when its QR code can be made.
    if (nfce)
        comp.ExigirCSC();
    if (!comp.OnAntesDeAssinar())
        comp.SSL().ValidarCNPJCertificado(m_nfe->emit.CNPJCPF);

    // Any signature of an earlier run stays out of the document that is signed.
    m_nfe->Signature = TSignature();
    m_nfe->infNFeSupl = TinfNFeSupl();
    // The NFC-e block lies outside the signed element. When its QR code does not
    // depend on the signature's digest it is written with the note in one pass;
    // otherwise it is filled after signing and the note is written again.
    bool suplAntes = false;
    if (nfce) {
        fixarChave();
        const QString chave = m_nfe->infNFe.Id;
        suplAntes = !QRCodeUsaDigest();
        if (suplAntes)
            preencherSupl();
        gerarDocumento();
        // The writer has the last word on the key: a block made for another key is redone.
        if (suplAntes && m_nfe->infNFe.Id != chave) {
            preencherSupl();
            gerarDocumento();
        }
    } else {
        gerarDocumento();
    }
    // The writer's document is signed where it is; the signer hands its values back.
    TZIDeXmlDocument &doc = *m_writer->Documento();
    TValoresAssinatura valores;
    const bool emMemoria = !doc.OpcoesGravacao().Contem(TOpcaoGravacaoXml::ogFormatar)
                           && comp.SSL().AssinarDocumento(doc, QStringLiteral("NFe"), QStringLiteral("infNFe"), valores);
    QByteArray assinado;
    if (emMemoria) {
        m_nfe->Signature.URI = valores.URI;
        m_nfe->Signature.DigestValue = valores.DigestValue;
        m_nfe->Signature.SignatureValue = valores.SignatureValue;
        m_nfe->Signature.X509Certificate = valores.X509Certificate;
    } else {
        // Text form (a handler of its own, or a signer that works on text).
        assinado = comp.SSL().Assinar(doc.ObterXml(), QStringLiteral("NFe"), QStringLiteral("infNFe"));
        const qsizetype ref = assinado.indexOf("<Reference URI=\"");
        if (ref >= 0) {
            const qsizetype ini = ref + 16;
            m_nfe->Signature.URI = QString::fromUtf8(assinado.mid(ini, assinado.indexOf('"', ini) - ini));
        }
        const qsizetype sig = assinado.indexOf("<Signature");
        m_nfe->Signature.DigestValue = TextoDaTag(assinado, "DigestValue", sig);
        m_nfe->Signature.SignatureValue = TextoDaTag(assinado, "SignatureValue", sig);
        m_nfe->Signature.X509Certificate = TextoDaTag(assinado, "X509Certificate", sig);
    }

    if (nfce && !suplAntes) {
        preencherSupl();
        gerarDocumento(); // writes the block and the signature from the model
        SetXMLOriginal(QString::fromUtf8(doc.ObterXml()));
        m_documentoAtual = true;
    } else if (emMemoria) {
        SetXMLOriginal(QString::fromUtf8(doc.ObterXml()));
        m_documentoAtual = true;
    } else {
        SetXMLOriginal(QString::fromUtf8(assinado));
    }

    if (conf.Geral().Salvar() && !conf.Arquivos().SalvarApenasNFeProcessadas()) {
        const QString nome = m_nomeArq.isEmpty() ? CalcularNomeArquivoCompleto() : m_nomeArq;
        comp.GravarArquivo(nome, m_xmlAssinado);
    }
}

void NotaFiscal::fixarChave()
{
    TNFe &n = *m_nfe;
    const QString documento = n.avulsa.CNPJ.isEmpty() ? n.emit.CNPJCPF : n.avulsa.CNPJ;
    const QString chave = NFeApoio::GerarChaveAcesso(n.ide.cUF, n.ide.dhEmi, documento, n.ide.serie, n.ide.nNF,
                                                     TpEmisParaStr(n.ide.tpEmis).toInt(), n.ide.cNF, n.ide.mod);
    n.infNFe.Id = QStringLiteral("NFe") + chave;
    // A code drawn at random is kept, so the writer builds the same key.
    n.ide.cNF = NFeApoio::ExtrairCodigoNumericoChave(n.infNFe.Id);
}

bool NotaFiscal::QRCodeUsaDigest() const
{
    const TpcnVersaoQrCode v =
        TZIDeNFe::VersaoQRCodeEfetiva(componente().Configuracoes().Geral().VersaoQRCode(), m_nfe->infNFe.versao);
    if (v == TpcnVersaoQrCode::veqr300)
        return false;
    if (v == TpcnVersaoQrCode::veqr200)
        return ZIDeDFeUtil::ExtrairTipoEmissaoChave(NumID()) == 9;
    return true;
}

void NotaFiscal::preencherSupl()
{
    TZIDeNFe &comp = componente();
    m_nfe->infNFeSupl.qrCode = comp.MontarURLQRCode(*m_nfe);
    if (m_nfe->infNFe.versao >= 4)
        m_nfe->infNFeSupl.urlChave = comp.MontarURLConsultaNFCe(m_nfe->ide.cUF, m_nfe->ide.tpAmb, m_nfe->infNFe.versao);
}

void NotaFiscal::Validar()
{
    TZIDeNFe &comp = componente();
    TConfiguracoesNFe &conf = comp.Configuracoes();
    const QString texto = m_xmlAssinado.isEmpty() ? m_xmlOriginal : m_xmlAssinado;

    bool okVersao = false;
    const TpcnVersaoDF versao = DblToVersaoDF(okVersao, m_nfe->infNFe.versao);
    const TpcnModeloDF modelo = m_nfe->ide.mod == 65 ? TpcnModeloDF::moNFCe : TpcnModeloDF::moNFe;
    const TLayOut layout = TZIDeNFe::UsaAutorizacao(versao, modelo, m_nfe->ide.cUF) ? TLayOut::LayNfeAutorizacao
                                                                                    : TLayOut::LayNfeRecepcao;
    QString msg;
    bool ok = false;
    bool feito = false;
    // The note's text is still the writer's document in memory: checked as it is.
    TZIDeXmlDocument &doc = *m_writer->Documento();
    if (m_documentoAtual && doc.Raiz() && doc.Raiz()->ObterNome() == QLatin1String("NFe"))
        ok = comp.SSL().ValidarDocumento(doc, comp.NomeArqSchema(layout, m_nfe->infNFe.versao), msg, feito);
    if (!feito) {
        // A note written here starts with its NFe element: no need to cut it out.
        const QString corpo = RemoverDeclaracao(texto);
        QString nfe = corpo.startsWith(QLatin1String("<NFe "))
                          ? texto
                          : ZIDeDFeUtil::ExtrairGrupoComNamespace(texto, QStringLiteral("NFe"), kNamespaceNFe);
        if (nfe.isEmpty()) {
            msg = QStringLiteral("NFe não encontrada no XML");
        } else {
            const QString schema = comp.NomeArqSchema(layout, m_nfe->infNFe.versao);
            ok = comp.SSL().Validar(nfe.toUtf8(), schema, msg);
        }
    }
    if (ok) {
        m_erroValidacao.clear();
        m_erroValidacaoCompleto.clear();
        return;
    }
    m_erroValidacao = QStringLiteral("Falha na validação dos dados da nota: ") + QString::number(m_nfe->ide.nNF)
                      + QLatin1Char('\n') + m_alertas;
    m_erroValidacaoCompleto = m_erroValidacao + QLatin1Char('\n') + msg;
    // The validator's own text stays in ErroValidacaoCompleto (for the log); what
    // is raised names the field in Portuguese.
    throw EZIDeDFeException::CriarComTextoBruto(
        conf.Geral().ExibirErroSchema() ? m_erroValidacao + QLatin1Char('\n') + TraduzirErroSchema(msg)
                                        : m_erroValidacao);
}

QString NotaFiscal::CalcularNomeArquivo() const
{
    const QString nome = ListaDocumentos::NomePelaChave(NumID(), QStringLiteral("-nfe.xml"));
    if (nome.isEmpty())
        throw EZIDeNFeException(QStringLiteral("ID Inválido. Impossível Salvar XML"));
    return nome;
}

QString NotaFiscal::CalcularNomeArquivoCompleto(const QString &nomeArquivo, const QString &pasta) const
{
    return ListaDocumentos::NomeArquivoCompleto(nomeArquivo, pasta, [this] { return CalcularNomeArquivo(); }, [this] {
        TConfiguracoesNFe &conf = componente().Configuracoes();
        const QDateTime data = conf.Arquivos().EmissaoPathNFe() ? m_nfe->ide.dhEmi : QDateTime::currentDateTime();
        return conf.Arquivos().GetPathNFe(data, m_nfe->emit.CNPJCPF, m_nfe->emit.IE, m_nfe->ide.mod);
    });
}

bool NotaFiscal::GravarXML(const QString &nomeArquivo, const QString &pasta)
{
    if (m_xmlOriginal.isEmpty())
        GerarXml();
    m_nomeArq = CalcularNomeArquivoCompleto(nomeArquivo, pasta);
    return componente().GravarArquivo(m_nomeArq, m_xmlOriginal);
}

bool NotaFiscal::LerXml(const QString &xml)
{
    // Read before it is kept: a document the reader refuses is never copied into the note.
    m_reader->setArquivo(xml);
    m_reader->LerXml();
    SetXMLOriginal(xml);
    return true;
}

void NotaFiscal::Imprimir()
{
    TZIDeNFe &comp = componente();
    if (!comp.DANFE())
        throw EZIDeNFeException(QStringLiteral("Componente DA") + comp.NomeModeloDFe() + QStringLiteral(" não associado."));
    if (m_nfe->ide.mod == 65)
        comp.ExigirCSC();
    comp.DANFE()->ImprimirDANFE(m_nfe.get());
}

void NotaFiscal::ImprimirPDF()
{
    TZIDeNFe &comp = componente();
    if (!comp.DANFE())
        throw EZIDeNFeException(QStringLiteral("Componente DA") + comp.NomeModeloDFe() + QStringLiteral(" não associado."));
    if (m_nfe->ide.mod == 65)
        comp.ExigirCSC();
    comp.DANFE()->ImprimirDANFEPDF(m_nfe.get());
}

void NotaFiscal::EnviarEmail(const QString &para, const QString &assunto, const QStringList *mensagem, bool enviarPDF,
                             const QStringList *copias, const QStringList *anexos, const QStringList *responderPara,
                             const QStringList *copiasOcultas)
{
    TZIDeNFe &comp = componente();
    QString xml = m_xmlOriginal;
    if (xml.isEmpty())
        xml = GerarXml();
    QBuffer documento;
    documento.setData(xml.toUtf8());
    QStringList arquivos = anexos ? *anexos : QStringList();
    if (enviarPDF) {
        ImprimirPDF();
        const QStringList pdfs = comp.DANFE()->ArquivoPDF().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        if (!pdfs.isEmpty())
            arquivos << pdfs.last();
    }
    comp.SetStatus(TStatusNFe::stNFeEmail);
    struct VoltaAoOcioso {
        TZIDeNFe &c;
        ~VoltaAoOcioso() { c.SetStatus(TStatusNFe::stIdle); }
    } volta{comp};
    comp.EnviarEmail(para, assunto, mensagem, copias, &arquivos, &documento, CalcularNomeArquivo(), responderPara,
                     copiasOcultas);
}

QString NotaFiscal::NumID() const { return ZIDeDFeUtil::CaracteresChave(m_nfe->infNFe.Id); }
int NotaFiscal::cStat() const { return m_nfe->protNFe.cStat; }
QString NotaFiscal::Msg() const { return m_nfe->protNFe.xMotivo; }
bool NotaFiscal::Confirmada() const { return TZIDeNFe::CStatConfirmado(cStat()); }
bool NotaFiscal::Processada() const { return TZIDeNFe::CStatProcessado(cStat()); }

// ---------------------------------------------------------------- TNotasFiscais

TNotasFiscais::TNotasFiscais(TZIDeNFe *componente)
    : TZIDeListaDocumentos(componente)
{
    if (!componente)
        throw EZIDeNFeException(QStringLiteral("AOwner deve ser do tipo TZIDeNFe"));
}

void TNotasFiscais::GerarNFe()
{
    ParaCada([](NotaFiscal &n) { n.GerarXml(); });
}

bool TNotasFiscais::GravarXML(const QString &caminho)
{
    // A file name is taken for every note alike.
    return GravarTodos<EZIDeNFeException>(
        caminho, [](NotaFiscal &n, const QString &nome, const QString &pasta) { return n.GravarXML(nome, pasta); },
        false, QStringLiteral("NF-e"));
}

void TNotasFiscais::Imprimir()
{
    if (!Componente().DANFE())
        throw EZIDeNFeException(QStringLiteral("Componente DANFE não associado."));
    ParaCada([this](NotaFiscal &n) {
        if (n.NFe().ide.mod == 65)
            Componente().ExigirCSC();
    });
    Componente().DANFE()->ImprimirDANFE(static_cast<TNFe *>(nullptr));
}

void TNotasFiscais::ImprimirPDF()
{
    if (!Componente().DANFE())
        throw EZIDeNFeException(QStringLiteral("Componente DANFE não associado."));
    ParaCada([this](NotaFiscal &n) {
        if (n.NFe().ide.mod == 65)
            Componente().ExigirCSC();
    });
    Componente().DANFE()->ImprimirDANFEPDF(static_cast<TNFe *>(nullptr));
}

bool TNotasFiscais::LoadFromFile(const QString &arquivo, bool gerarXml)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw EZIDeNFeException(QStringLiteral("Não foi possível abrir o arquivo \"%1\"").arg(arquivo));
    // Read in the encoding the declaration names; bytes not valid in it are refused.
    QString texto = TextoXmlRecebido(f.read(TamanhoMaximoXml + 1));
    if (!texto.trimmed().startsWith(QLatin1String("<?xml")))
        texto = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + texto;
    const int antes = Count();
    const bool ok = LoadFromString(texto, gerarXml);
    DarNomeArquivo(antes, arquivo);
    return ok;
}

bool TNotasFiscais::LoadFromStream(QIODevice &stream, bool gerarXml)
{
    stream.seek(0);
    return LoadFromString(TextoXmlRecebido(stream.read(TamanhoMaximoXml + 1)), gerarXml);
}

bool TNotasFiscais::LoadFromString(const QString &texto, bool gerarXml)
{
    // Processed documents first (each carries its NFe), then bare notes.
    const auto localizar = [](QStringView resto) {
        if (!resto.contains(QLatin1String("</NFe>")))
            return ListaDocumentos::TTrecho();
        QLatin1String abre("<NFe"), fecha("</NFe>");
        if (resto.contains(QLatin1String("</nfeProc>"))) {
            abre = QLatin1String("<nfeProc");
            fecha = QLatin1String("</nfeProc>");
        } else if (resto.contains(QLatin1String("</procNFe>"))) {
            abre = QLatin1String("<procNFe");
            fecha = QLatin1String("</procNFe>");
        }
        const qsizetype ini = resto.indexOf(abre);
        const qsizetype fim = resto.indexOf(fecha, ini < 0 ? 0 : ini);
        if (ini < 0 || fim < 0)
            return ListaDocumentos::TTrecho();
        return ListaDocumentos::TTrecho{ini, fim + fecha.size()};
    };
    return CarregarTexto(
        SemDeclaracao(ListaDocumentos::SemBOM(texto)), localizar, gerarXml,
        [](NotaFiscal &n, const QString &xml) { n.LerXml(xml); }, [](NotaFiscal &n) { n.GerarXml(); });
}
