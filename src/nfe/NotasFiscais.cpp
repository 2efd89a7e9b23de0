#include "nfe/NotasFiscais.h"

#include "dfe/codes/ZIDeChaveAcesso.h"
#include "dfe/codes/ZIDeDFeUtil.h"
#include "dfe/ssl/ZIDeDFeErroSchema.h"
#include "dfe/xml/ZIDeXmlDocument.h"
#include "dfe/ZIDeVinculo.h"
#include "nfe/danfe/ZIDeDFeDANFeReport.h"
#include "nfe/ZIDeNFe.h"
#include "nfe/xml/NFeXmlWriterApoio.h"
#include "platform/core/LeituraLimitada.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>

namespace {

const QString kNamespaceNFe = QStringLiteral("http://www.portalfiscal.inf.br/nfe");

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

// The local name of a document's root element (one of ListaDocumentos::ElementosDoTexto,
// whose markup is known to be whole): past its declaration, comments and
// instructions, the first start tag's name without its prefix.
QString NomeDaRaiz(QStringView documento)
{
    qsizetype i = 0;
    for (;;) {
        i = documento.indexOf(QLatin1Char('<'), i);
        if (i < 0)
            return {};
        const QStringView resto = documento.mid(i);
        if (resto.startsWith(QLatin1String("<?")))
            i = documento.indexOf(QLatin1String("?>"), i);
        else if (resto.startsWith(QLatin1String("<!--")))
            i = documento.indexOf(QLatin1String("-->"), i);
        else
            break;
        if (i < 0)
            return {};
    }
    qsizetype fim = i + 1;
    while (fim < documento.size() && !documento[fim].isSpace() && documento[fim] != QLatin1Char('>')
           && documento[fim] != QLatin1Char('/'))
        ++fim;
    const QStringView nome = documento.mid(i + 1, fim - i - 1);
    const qsizetype doisPontos = nome.indexOf(QLatin1Char(':'));
    return (doisPontos < 0 ? nome : nome.mid(doisPontos + 1)).toString();
}

} // namespace

// ---------------------------------------------------------------- TFamiliaNFe

const QString &TFamiliaNFe::Namespace() { return kNamespaceNFe; }

// ---------------------------------------------------------------- NotaFiscal

NotaFiscal::NotaFiscal(TNotasFiscais &lista)
    : TZIDeDocumentoFiscal(lista)
{
    TZIDeNFe &comp = componente();
    TConfiguracoesNFe &conf = comp.Configuracoes();
    TNFe &n = *m_modelo;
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

void NotaFiscal::opcoesDaFamilia()
{
    TConfiguracoesNFe &conf = componente().Configuracoes();
    TNFeXmlWriterOptions *op = m_writer->Opcoes();
    op->CamposFatObrigatorios = conf.Geral().CamposFatObrigatorios();
    op->ForcarGerarTagRejeicao938 = conf.Geral().ForcarGerarTagRejeicao938();
    op->ForcarGerarTagRejeicao906 = conf.Geral().ForcarGerarTagRejeicao906();
}

void NotaFiscal::antesDeAssinar()
{
    // An NFC-e is only worth signing when its QR code can be made.
    if (m_modelo->ide.mod == 65)
        componente().ExigirCSC();
}

void NotaFiscal::gerarParaAssinar()
{
    // The NFC-e block lies outside the signed element. When its QR code does not
    // depend on the signature's digest it is written with the note in one pass;
    // otherwise it is filled after signing and the note is written again.
    m_modelo->infNFeSupl = TinfNFeSupl();
    m_suplAntes = false;
    if (m_modelo->ide.mod != 65) {
        gerarDocumento();
        return;
    }
    fixarChave();
    m_suplAntes = !QRCodeUsaDigest();
    if (m_suplAntes)
        gerarComSuplemento();
    else
        gerarDocumento();
}

void NotaFiscal::depoisDeAssinar()
{
    if (m_modelo->ide.mod != 65 || m_suplAntes)
        return;
    preencherSuplemento();
    gerarDocumento(); // writes the block and the signature from the model
    SetXMLOriginal(QString::fromUtf8(m_writer->Documento()->ObterXml()));
    m_documentoAtual = true;
}

void NotaFiscal::fixarChave()
{
    TNFe &n = *m_modelo;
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
        TZIDeNFe::VersaoQRCodeEfetiva(componente().Configuracoes().Geral().VersaoQRCode(), m_modelo->infNFe.versao);
    if (v == TpcnVersaoQrCode::veqr300)
        return false;
    if (v == TpcnVersaoQrCode::veqr200)
        return ZIDeDFeUtil::ExtrairTipoEmissaoChave(NumID()) == 9;
    return true;
}

void NotaFiscal::preencherSuplemento()
{
    TZIDeNFe &comp = componente();
    m_modelo->infNFeSupl.qrCode = comp.MontarURLQRCode(*m_modelo);
    if (m_modelo->infNFe.versao >= 4)
        m_modelo->infNFeSupl.urlChave =
            comp.MontarURLConsultaNFCe(m_modelo->ide.cUF, m_modelo->ide.tpAmb, m_modelo->infNFe.versao);
}

QString NotaFiscal::arquivoSchema() const
{
    bool okVersao = false;
    const TpcnVersaoDF versao = DblToVersaoDF(okVersao, m_modelo->infNFe.versao);
    const TpcnModeloDF modelo = m_modelo->ide.mod == 65 ? TpcnModeloDF::moNFCe : TpcnModeloDF::moNFe;
    const TLayOut layout = TZIDeNFe::UsaAutorizacao(versao, modelo, m_modelo->ide.cUF) ? TLayOut::LayNfeAutorizacao
                                                                                        : TLayOut::LayNfeRecepcao;
    return componente().NomeArqSchema(layout, m_modelo->infNFe.versao);
}

void NotaFiscal::Validar()
{
    TZIDeNFe &comp = componente();
    TConfiguracoesNFe &conf = comp.Configuracoes();
    const QString texto = m_xmlAssinado.isEmpty() ? m_xmlOriginal : m_xmlAssinado;

    QString msg;
    bool ok = false;
    bool feito = false;
    // The note's text is still the writer's document in memory: checked as it is.
    TZIDeXmlDocument &doc = *m_writer->Documento();
    if (m_documentoAtual && doc.Raiz() && doc.Raiz()->ObterNome() == QLatin1String("NFe"))
        ok = comp.SSL().ValidarDocumento(doc, arquivoSchema(), msg, feito);
    if (!feito) {
        // A note written here starts with its NFe element: no need to cut it out.
        const QString corpo = RemoverDeclaracao(texto);
        QString nfe = corpo.startsWith(QLatin1String("<NFe "))
                          ? texto
                          : ZIDeDFeUtil::ExtrairGrupoComNamespace(texto, QStringLiteral("NFe"), kNamespaceNFe);
        if (nfe.isEmpty())
            msg = QStringLiteral("NFe não encontrada no XML");
        else
            ok = comp.SSL().Validar(nfe.toUtf8(), arquivoSchema(), msg);
    }
    if (ok) {
        m_erroValidacao.clear();
        m_erroValidacaoCompleto.clear();
        return;
    }
    m_erroValidacao = TFamiliaNFe::kFalhaDados + QString::number(m_modelo->ide.nNF)
                      + QLatin1Char('\n') + m_alertas;
    m_erroValidacaoCompleto = m_erroValidacao + QLatin1Char('\n') + msg;
    // The validator's own text stays in ErroValidacaoCompleto (for the log); what
    // is raised names the field in Portuguese.
    throw EZIDeDFeException::CriarComTextoBruto(
        conf.Geral().ExibirErroSchema() ? m_erroValidacao + QLatin1Char('\n') + TraduzirErroSchema(msg)
                                        : m_erroValidacao);
}

QString NotaFiscal::CalcularPathArquivo() const
{
    TConfiguracoesNFe &conf = componente().Configuracoes();
    const QDateTime data = conf.Arquivos().EmissaoPathNFe() ? m_modelo->ide.dhEmi : QDateTime::currentDateTime();
    return conf.Arquivos().GetPathNFe(data, m_modelo->emit.CNPJCPF, m_modelo->emit.IE, m_modelo->ide.mod);
}

void NotaFiscal::Imprimir()
{
    TZIDeNFe &comp = componente();
    TZIDeDFeDANFeReport &danfe = Associado<EZIDeNFeException>(comp.DANFE(), QStringLiteral("DA") + comp.NomeModeloDFe());
    if (m_modelo->ide.mod == 65)
        comp.ExigirCSC();
    danfe.ImprimirDANFE(m_modelo.get());
}

void NotaFiscal::ImprimirPDF()
{
    TZIDeNFe &comp = componente();
    TZIDeDFeDANFeReport &danfe = Associado<EZIDeNFeException>(comp.DANFE(), QStringLiteral("DA") + comp.NomeModeloDFe());
    if (m_modelo->ide.mod == 65)
        comp.ExigirCSC();
    danfe.ImprimirDANFEPDF(m_modelo.get());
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

int NotaFiscal::cStat() const { return m_modelo->protNFe.cStat; }
QString NotaFiscal::Msg() const { return m_modelo->protNFe.xMotivo; }
bool NotaFiscal::Confirmada() const { return TZIDeNFe::CStatConfirmado(cStat()); }
bool NotaFiscal::Processada() const { return TZIDeNFe::CStatProcessado(cStat()); }

// ---------------------------------------------------------------- TNotasFiscais

TNotasFiscais::TNotasFiscais(TZIDeNFe *componente)
    : TZIDeListaDocumentos(componente, QStringLiteral("TZIDeNFe"))
{
}

void TNotasFiscais::Imprimir()
{
    TZIDeDFeDANFeReport &danfe = Associado<EZIDeNFeException>(Componente().DANFE(), QStringLiteral("DANFE"));
    ParaCada([this](NotaFiscal &n) {
        if (n.NFe().ide.mod == 65)
            Componente().ExigirCSC();
    });
    danfe.ImprimirDANFE(static_cast<TNFe *>(nullptr));
}

void TNotasFiscais::ImprimirPDF()
{
    TZIDeDFeDANFeReport &danfe = Associado<EZIDeNFeException>(Componente().DANFE(), QStringLiteral("DANFE"));
    ParaCada([this](NotaFiscal &n) {
        if (n.NFe().ide.mod == 65)
            Componente().ExigirCSC();
    });
    danfe.ImprimirDANFEPDF(static_cast<TNFe *>(nullptr));
}

QString TNotasFiscais::TextoDoArquivo(const QString &arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw EZIDeNFeException(QStringLiteral("Não foi possível abrir o arquivo \"%1\"").arg(arquivo));
    // Read in the encoding the declaration names; bytes not valid in it are refused.
    QString texto = TextoXmlRecebido(LeituraLimitada::LerAte(f, TamanhoMaximoXml + 1));
    if (!texto.trimmed().startsWith(QLatin1String("<?xml")))
        texto = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + texto;
    return texto;
}

bool TNotasFiscais::LoadFromString(const QString &texto, bool gerarXml)
{
    // The text is read as XML, document by document: a note cut short, or anything
    // after the last one, refuses the whole text before any note is loaded. Each
    // document is a processed note (nfeProc, procNFe) or a bare one (NFe); a text
    // that holds no note at all (a summary, say) loads nothing.
    const std::vector<QStringView> documentos = ListaDocumentos::ElementosDoTexto(texto, TFamiliaNFe::kSigla, QStringLiteral("da"));
    int notas = 0;
    qsizetype outro = -1;
    for (size_t i = 0; i < documentos.size(); ++i) {
        const QString raiz = NomeDaRaiz(documentos[i]);
        if (raiz == QLatin1String("NFe") || raiz == QLatin1String("nfeProc") || raiz == QLatin1String("procNFe"))
            ++notas;
        else if (outro < 0)
            outro = qsizetype(i);
    }
    if (notas > 0 && outro >= 0)
        throw EZIDeNFeException(QStringLiteral("Texto da NF-e recusado: o documento %1 (<%2>) não é uma NF-e.")
                                    .arg(outro + 1)
                                    .arg(NomeDaRaiz(documentos[size_t(outro)])));
    if (notas == 0)
        return Count() > 0;
    const auto ler = [](NotaFiscal &n, const QString &xml) { n.LerXml(xml); };
    const auto gerar = [](NotaFiscal &n) { n.GerarXml(); };
    for (QStringView documento : documentos)
        CarregarUm(documento, gerarXml, ler, gerar);
    return Count() > 0;
}
