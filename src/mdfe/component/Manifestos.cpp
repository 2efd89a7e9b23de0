#include "mdfe/component/Manifestos.h"

#include "dfe/codes/ZIDeChaveAcesso.h"
#include "dfe/codes/ZIDeDFeUtil.h"
#include "dfe/messages/ZIDeLeituraResposta.h"
#include "dfe/ssl/ZIDeDFeErroSchema.h"
#include "dfe/xml/ZIDeXmlDocument.h"
#include "dfe/xml/ZIDeXmlReader.h"
#include "mdfe/component/ZIDeMDFe.h"
#include "mdfe/xml/MDFeXmlReader.h"
#include "mdfe/xml/MDFeXmlWriter.h"
#include "platform/core/FusoHorario.h"

#include <QFileInfo>

#include <exception>

namespace mdfe {

namespace {

const QString &kNamespaceMDFe = LeituraResposta::kNamespaceMDFe;

// The first element named `nome` (local name) in the MDF-e namespace, from `no` down.
// An element the writer built without a namespace of its own is in the default
// namespace declared above it, as the parser of its text would put it.
TZIDeXmlNode *ProcurarElemento(TZIDeXmlNode *no, const QString &nome, const QString &padraoAcima = {})
{
    if (!no)
        return nullptr;
    QString padrao = padraoAcima;
    const TZIDeXMLNamespaceList &declarados = no->Namespaces();
    for (int i = 0; i < declarados.Quantidade(); ++i)
        if (declarados.GetItem(i)->Prefixo().isEmpty())
            padrao = declarados.GetItem(i)->Href();
    QString ns = no->ObterNamespace();
    if (ns.isEmpty() && !no->ObterNome().contains(QLatin1Char(':')))
        ns = padrao;
    if (ns == kNamespaceMDFe && no->ObterNomeLocal() == nome)
        return no;
    for (TZIDeXmlNode *filho : no->Filhos())
        if (TZIDeXmlNode *achado = ProcurarElemento(filho, nome, padrao))
            return achado;
    return nullptr;
}

// Whether a child of an element in the MDF-e namespace is in it too (see ProcurarElemento).
bool FilhoNoNamespaceMDFe(TZIDeXmlNode *filho)
{
    return ProcurarElemento(filho, filho->ObterNomeLocal(), kNamespaceMDFe) == filho;
}

// Where the first manifest of the text ends: after its envelope when the manifest
// sits in one (mdfeProc, MDFeProc or procMDFe opened before it), else after </MDFe>.
// -1 when the text holds no complete manifest.
qsizetype FimDoPrimeiroManifesto(QStringView texto)
{
    static const QLatin1String kFimMDFe("</MDFe>");
    const qsizetype fimMDFe = texto.indexOf(kFimMDFe);
    if (fimMDFe < 0)
        return -1;
    struct Envelope {
        QLatin1String abre, fecha;
    };
    static const Envelope kEnvelopes[] = {
        {QLatin1String("<mdfeProc"), QLatin1String("</mdfeProc>")},
        {QLatin1String("<MDFeProc"), QLatin1String("</MDFeProc>")},
        {QLatin1String("<procMDFe"), QLatin1String("</procMDFe>")},
    };
    for (const Envelope &e : kEnvelopes) {
        const qsizetype abre = texto.indexOf(e.abre);
        if (abre < 0 || abre > fimMDFe)
            continue;
        const qsizetype fecha = texto.indexOf(e.fecha, fimMDFe);
        if (fecha >= 0)
            return fecha + e.fecha.size();
    }
    return fimMDFe + kFimMDFe.size();
}

} // namespace

// ---------------------------------------------------------------- TManifesto

TManifesto::TManifesto(TManifestos &lista)
    : m_lista(lista), m_mdfe(std::make_unique<TMDFe>())
{
    m_writer = std::make_unique<TMDFeXmlWriter>(m_mdfe.get());
    m_reader = std::make_unique<TMDFeXmlReader>(m_mdfe.get());

    TConfiguracoesMDFe &conf = componente().Configuracoes();
    TMDFe &m = *m_mdfe;
    m.ide.verProc = QStringLiteral("ZIDeMDFe");
    m.ide.mod = QStringLiteral("58");
    m.infMDFe.versao = VersaoMDFeParaDbl(conf.Geral().VersaoDF());
    m.ide.tpAmb = conf.WebServices().Ambiente();
    m.ide.tpEmis = conf.Geral().FormaEmissao();
}

TManifesto::~TManifesto() = default;

TZIDeMDFe &TManifesto::componente() const { return m_lista.Componente(); }

void TManifesto::gerarDocumento()
{
    TConfiguracoesMDFe &conf = componente().Configuracoes();
    TMDFeXmlWriterOptions *op = m_writer->Opcoes();
    op->FormatoAlerta = conf.Geral().FormatoAlerta();
    op->RetirarAcentos = conf.Geral().RetirarAcentos();
    op->RetirarEspacos = conf.Geral().RetirarEspacos();
    op->IdentarXML = conf.Geral().IdentarXML();
    op->QuebraLinha = conf.WebServices().QuebradeLinha();
    op->NormatizarMunicipios = conf.Arquivos().NormatizarMunicipios();
    op->PathArquivoMunicipios = conf.Arquivos().PathArquivoMunicipios();
    // Moments are written with the offset of the configured time-zone rule.
    if (!(ConfiguracaoFusoHorario() == conf.WebServices().TimeZoneConf()))
        DefinirConfiguracaoFusoHorario(conf.WebServices().TimeZoneConf());
    m_writer->setIdCSRT(conf.RespTec().IdCSRT());
    m_writer->setCSRT(conf.RespTec().CSRT());

    const QString idAnterior = m_mdfe->infMDFe.Id;
    m_writer->GerarXml();
    if (!m_nomeArq.isEmpty() && idAnterior != m_mdfe->infMDFe.Id)
        m_nomeArq = CalcularNomeArquivoCompleto(QString(), QFileInfo(m_nomeArq).path());
    m_alertas = m_writer->ListaDeAlertas().join(QLatin1Char('\n'));
}

QString TManifesto::GerarXML()
{
    gerarDocumento();
    // The text only: elements the writer builds take their namespace when parsed (or
    // signed), so validation reads this text back.
    SetXMLOriginal(QString::fromUtf8(m_writer->Documento()->ObterXml()));
    return m_xmlOriginal;
}

void TManifesto::fixarChave()
{
    TMDFe &m = *m_mdfe;
    bool ok = false;
    const int modelo = m.ide.mod.trimmed().toInt(&ok);
    if (!ok)
        return; // the writer says why
    const QString chave = ZIDeDFeUtil::GerarChaveAcesso(m.ide.cUF, m.ide.dhEmi, m.emit.CNPJCPF, m.ide.serie,
                                                        m.ide.nMDF, TpEmisParaStr(m.ide.tpEmis).toInt(), m.ide.cMDF,
                                                        modelo);
    m.infMDFe.Id = QStringLiteral("MDFe") + chave;
    m.ide.cMDF = chave.mid(35, 8).toInt();
}

void TManifesto::Assinar()
{
    TZIDeMDFe &comp = componente();
    TConfiguracoesMDFe &conf = comp.Configuracoes();
    if (!comp.OnAntesDeAssinar())
        comp.SSL().ValidarCNPJCertificado(m_mdfe->emit.CNPJCPF);

    // A signature of an earlier run stays out of the manifest that is signed. The QR
    // code lies outside the signed element and needs only the key: it is written with
    // the manifest, which is then signed where it stands.
    m_mdfe->signature = TSignature();
    fixarChave();
    const QString chave = m_mdfe->infMDFe.Id;
    m_mdfe->infMDFeSupl.qrCodMDFe = comp.GerarURLQRCode(*m_mdfe);
    gerarDocumento();
    // The writer has the last word on the key: a QR code made for another key is redone.
    if (m_mdfe->infMDFe.Id != chave) {
        m_mdfe->infMDFeSupl.qrCodMDFe = comp.GerarURLQRCode(*m_mdfe);
        gerarDocumento();
    }

    TZIDeXmlDocument &doc = *m_writer->Documento();
    TValoresAssinatura valores;
    if (!doc.OpcoesGravacao().Contem(TOpcaoGravacaoXml::ogFormatar)
        && comp.SSL().AssinarDocumento(doc, QStringLiteral("MDFe"), QStringLiteral("infMDFe"), valores)) {
        m_mdfe->signature.URI = valores.URI;
        m_mdfe->signature.DigestValue = valores.DigestValue;
        m_mdfe->signature.SignatureValue = valores.SignatureValue;
        m_mdfe->signature.X509Certificate = valores.X509Certificate;
        SetXMLOriginal(QString::fromUtf8(doc.ObterXml()));
        m_documentoAtual = true;
    } else {
        // Text form (a handler of its own, or a signer that works on text): the values
        // are read back from the signed text.
        const QByteArray assinado = comp.SSL().Assinar(doc.ObterXml(), QStringLiteral("MDFe"), QStringLiteral("infMDFe"));
        TZIDeXmlDocument lido;
        lido.CarregarXml(assinado);
        const TZIDeXmlNode *raiz = ProcurarElemento(lido.Raiz(), QStringLiteral("MDFe"));
        LerSignature(raiz ? raiz->Filhos().LocalizarPorNomeLocalUtf8("Signature") : nullptr, m_mdfe->signature);
        SetXMLOriginal(QString::fromUtf8(assinado));
    }

    if (conf.Arquivos().Salvar() && !conf.Arquivos().SalvarApenasMDFeProcessados()) {
        const QString nome = m_nomeArq.isEmpty() ? CalcularNomeArquivoCompleto() : m_nomeArq;
        comp.GravarArquivo(nome, m_xmlAssinado);
    }
}

void TManifesto::Validar()
{
    TZIDeMDFe &comp = componente();
    TConfiguracoesMDFe &conf = comp.Configuracoes();
    const TMDFe &m = *m_mdfe;

    // The writer's document when it is what XMLOriginal holds; the stored text otherwise.
    TZIDeXmlDocument lido;
    TZIDeXmlDocument *doc = m_writer->Documento();
    QString msg;
    if (!m_documentoAtual) {
        doc = &lido;
        try {
            lido.CarregarXml(m_xmlAssinado.isEmpty() ? m_xmlOriginal : m_xmlAssinado);
        } catch (const std::exception &e) {
            msg = QString::fromUtf8(e.what());
        }
    }
    TZIDeXmlNode *no = msg.isEmpty() ? ProcurarElemento(doc->Raiz(), QStringLiteral("MDFe")) : nullptr;
    if (!no && msg.isEmpty())
        msg = QStringLiteral("MDFe não encontrada no XML");

    const auto falhar = [&](const QString &inicio) {
        m_erroValidacao = inicio + QString::number(m.ide.nMDF) + QLatin1Char('\n') + m_alertas;
        m_erroValidacaoCompleto = m_erroValidacao + QLatin1Char('\n') + msg;
        // The validator's own text stays in ErroValidacaoCompleto; what is raised names
        // the field in Portuguese.
        throw EZIDeMDFeException(conf.Geral().ExibirErroSchema()
                                     ? m_erroValidacao + QLatin1Char('\n') + TraduzirErroSchema(msg)
                                     : m_erroValidacao);
    };
    if (!no)
        falhar(QStringLiteral("Falha na validação dos dados do Manifesto: "));

    // The modal element as a document of its own, in the MDF-e namespace.
    const TZIDeXmlNode *infModal = ProcurarElemento(no, QStringLiteral("infModal"));
    const TZIDeXmlNode *modal = nullptr;
    TSchemaMDFe schema = TSchemaMDFe::schErro;
    if (infModal)
        for (TZIDeXmlNode *f : infModal->Filhos()) {
            const TSchemaMDFe s = TZIDeMDFe::IdentificarSchemaModal(QStringLiteral("<infModal><") + f->ObterNomeLocal()
                                                                    + QStringLiteral("></infModal>"));
            if (s != TSchemaMDFe::schErro && FilhoNoNamespaceMDFe(f)) {
                modal = f;
                schema = s;
                break;
            }
        }
    const QByteArray trecho = modal ? modal->ObterXmlExternoAutonomo() : QByteArray();
    if (trecho.isEmpty())
        msg = QStringLiteral("infModal não encontrada no XML");
    if (trecho.isEmpty()
        || !comp.SSL().Validar(trecho, comp.NomeArqSchemaModal(schema, m.infMDFe.versao), msg))
        falhar(QStringLiteral("Falha na validação do Modal do Manifesto: "));

    const QString arquivo = comp.NomeArqSchema(TLayOutMDFe::LayMDFeRecepcao, m.infMDFe.versao);
    bool ok = false;
    bool feito = false;
    if (no == doc->Raiz())
        ok = comp.SSL().ValidarDocumento(*doc, arquivo, msg, feito);
    if (!feito)
        ok = comp.SSL().Validar(no == doc->Raiz() ? doc->ObterXml() : no->ObterXmlExternoAutonomo(), arquivo, msg);
    if (!ok)
        falhar(QStringLiteral("Falha na validação dos dados do Manifesto: "));
    m_erroValidacao.clear();
    m_erroValidacaoCompleto.clear();
}

bool TManifesto::LerXML(const QString &xml)
{
    // Read before it is kept: a manifest the reader refuses is never copied in.
    m_reader->setArquivo(xml);
    m_reader->LerXml();
    SetXMLOriginal(xml);
    return true;
}

QString TManifesto::CalcularNomeArquivo() const
{
    const QString nome = ListaDocumentos::NomePelaChave(NumID(), QStringLiteral("-mdfe.xml"));
    if (nome.isEmpty())
        throw EZIDeMDFeException(QStringLiteral("ID Inválido. Impossível Salvar XML"));
    return nome;
}

QString TManifesto::CalcularPathArquivo() const
{
    TConfiguracoesMDFe &conf = componente().Configuracoes();
    const QDateTime data = conf.Arquivos().EmissaoPathMDFe() ? m_mdfe->ide.dhEmi : QDateTime::currentDateTime();
    return ListaDocumentos::ComBarra(conf.Arquivos().GetPathMDFe(data, m_mdfe->emit.CNPJCPF, m_mdfe->emit.IE));
}

QString TManifesto::CalcularNomeArquivoCompleto(const QString &nomeArquivo, const QString &pasta) const
{
    return ListaDocumentos::NomeArquivoCompleto(
        nomeArquivo, pasta, [this] { return CalcularNomeArquivo(); }, [this] { return CalcularPathArquivo(); });
}

bool TManifesto::GravarXML(const QString &nomeArquivo, const QString &pasta)
{
    if (m_xmlOriginal.isEmpty())
        GerarXML();
    m_nomeArq = CalcularNomeArquivoCompleto(nomeArquivo, pasta);
    return componente().GravarArquivo(m_nomeArq, m_xmlOriginal);
}

QString TManifesto::XMLAssinado()
{
    if (m_xmlAssinado.isEmpty())
        Assinar();
    return m_xmlAssinado;
}

QString TManifesto::NumID() const { return ZIDeDFeUtil::CaracteresChave(m_mdfe->infMDFe.Id); }
bool TManifesto::Confirmado() const { return TZIDeMDFe::EhCStatAutorizado(cStat()); }
bool TManifesto::Processado() const { return TZIDeMDFe::EhCStatProcessado(cStat()); }

void TManifesto::Imprimir()
{
    TImpressaoMDFe *damdfe = componente().DAMDFE();
    if (!damdfe)
        throw EZIDeMDFeException(QStringLiteral("Componente DAMDFE não associado."));
    damdfe->ImprimirDAMDFe(m_mdfe.get());
}

// ---------------------------------------------------------------- TManifestos

TManifestos::TManifestos(TZIDeMDFe *componente)
    : TZIDeListaDocumentos(componente)
{
    if (!componente)
        throw EZIDeMDFeException(QStringLiteral("AOwner deve ser do tipo TZIDeMDFe"));
}

void TManifestos::GerarMDFe()
{
    ParaCada([](TManifesto &m) { m.GerarXML(); });
}

bool TManifestos::GravarXML(const QString &caminho)
{
    return GravarTodos<EZIDeMDFeException>(
        caminho, [](TManifesto &m, const QString &nome, const QString &pasta) { return m.GravarXML(nome, pasta); },
        true, QStringLiteral("MDF-e"));
}

bool TManifestos::LoadFromFile(const QString &arquivo, bool gerarMDFe)
{
    const int antes = Count();
    const bool ok = LoadFromString(LerArquivoXml(arquivo), gerarMDFe);
    DarNomeArquivo(antes, arquivo);
    return ok;
}

bool TManifestos::LoadFromStream(QIODevice &stream, bool gerarMDFe)
{
    stream.seek(0);
    return LoadFromString(TextoXmlRecebido(stream.read(TamanhoMaximoXml + 1)), gerarMDFe);
}

bool TManifestos::LoadFromString(const QString &texto, bool gerarMDFe)
{
    return CarregarTexto(
        texto,
        [](QStringView resto) { return ListaDocumentos::TrechoAte(resto, FimDoPrimeiroManifesto(resto)); },
        gerarMDFe, [](TManifesto &m, const QString &xml) { m.LerXML(xml); }, [](TManifesto &m) { m.GerarXML(); });
}

} // namespace mdfe
