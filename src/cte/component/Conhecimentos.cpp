#include "cte/component/Conhecimentos.h"

#include "cte/component/ZIDeCTe.h"
#include "cte/print/ZIDeCTeDACTEClass.h"
#include "cte/xml/CTeXmlReader.h"
#include "cte/xml/CTeXmlWriter.h"
#include "dfe/codes/ZIDeChaveAcesso.h"
#include "dfe/codes/ZIDeDFeUtil.h"
#include "dfe/ssl/ZIDeDFeErroSchema.h"
#include "dfe/xml/ZIDeXmlDocument.h"
#include "platform/core/FusoHorario.h"

#include <QFile>
#include <QFileInfo>

#include <exception>

namespace cte {

namespace {

const QString kNamespaceCTe = QStringLiteral("http://www.portalfiscal.inf.br/cte");

// The document element of a model: CTe, CTeOS, GTVe or CTeSimp.
QString ElementoDoDocumento(const TCTe &cte)
{
    if (cte.ide.tpCTe == TpcteTipoCTe::tcCTeSimp || cte.ide.tpCTe == TpcteTipoCTe::tcSubstCTeSimpl)
        return QStringLiteral("CTeSimp");
    switch (cte.ide.mod) {
    case 64: return QStringLiteral("GTVe");
    case 67: return QStringLiteral("CTeOS");
    default: return QStringLiteral("CTe");
    }
}

// The first element named `nome` (local name) in the CT-e namespace, from `no` down.
TZIDeXmlNode *ProcurarElemento(TZIDeXmlNode *no, const QString &nome)
{
    if (!no)
        return nullptr;
    if (no->ObterNomeLocal() == nome && no->ObterNamespace() == kNamespaceCTe)
        return no;
    for (TZIDeXmlNode *filho : no->Filhos())
        if (TZIDeXmlNode *achado = ProcurarElemento(filho, nome))
            return achado;
    return nullptr;
}

QString TextoFilho(const TZIDeXmlNode *no, const char *nome)
{
    const TZIDeXmlNode *f = no ? no->Filhos().LocalizarPorNomeLocalUtf8(nome) : nullptr;
    return f ? f->ObterConteudo() : QString();
}

} // namespace

// ---------------------------------------------------------------- Conhecimento

Conhecimento::Conhecimento(TConhecimentos &lista)
    : m_lista(lista), m_cte(std::make_unique<TCTe>())
{
    m_writer = std::make_unique<TCTeXmlWriter>(m_cte.get());
    m_reader = std::make_unique<TCTeXmlReader>(m_cte.get());

    TConfiguracoesCTe &conf = componente().Configuracoes();
    TCTe &c = *m_cte;
    c.ide.tpCTe = TpcteTipoCTe::tcNormal;
    c.ide.verProc = QStringLiteral("ZIDeCTe");
    c.ide.indGlobalizado = TIndicador::tiNao;
    c.infCTeNorm.infCteSub.indAlteraToma = TIndicador::tiNao;
    c.ide.mod = conf.Geral().ModeloDFCodigo();
    c.infCte.versao = VersaoCTeToDbl(conf.Geral().VersaoDF());
    c.ide.tpAmb = conf.WebServices().Ambiente();
    c.ide.tpEmis = conf.Geral().FormaEmissao();
    if (componente().DACTE())
        c.ide.tpImp = componente().DACTE()->TipoDACTE;
}

void Conhecimento::Imprimir()
{
    TZIDeCTeDACTEClass *dacte = componente().DACTE();
    if (!dacte)
        throw EZIDeCTeException(QStringLiteral("Componente DACTE não associado."));
    dacte->ImprimirDACTE(m_cte.get());
}

Conhecimento::~Conhecimento() = default;

TZIDeCTe &Conhecimento::componente() const { return m_lista.Componente(); }

void Conhecimento::gerarDocumento()
{
    TConfiguracoesCTe &conf = componente().Configuracoes();
    TCTeXmlWriterOptions *op = m_writer->Opcoes();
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

    const QString idAnterior = m_cte->infCte.Id;
    m_writer->GerarXml();
    if (!m_nomeArq.isEmpty() && idAnterior != m_cte->infCte.Id)
        m_nomeArq = CalcularNomeArquivoCompleto(QString(), QFileInfo(m_nomeArq).path());
    m_alertas = m_writer->ListaDeAlertas().join(QLatin1Char('\n'));
}

QString Conhecimento::GerarXML()
{
    gerarDocumento();
    // The text only: elements the writer builds take their namespace when parsed (or
    // signed), so validation reads this text back.
    SetXMLOriginal(QString::fromUtf8(m_writer->Documento()->ObterXml()));
    return m_xmlOriginal;
}

void Conhecimento::fixarChave()
{
    TCTe &c = *m_cte;
    const QString chave = ZIDeDFeUtil::GerarChaveAcesso(c.ide.cUF, c.ide.dhEmi, c.emit.CNPJCPF, c.ide.serie, c.ide.nCT,
                                                        TpEmisParaStr(c.ide.tpEmis).toInt(), c.ide.cCT, c.ide.mod);
    c.infCte.Id = QStringLiteral("CTe") + chave;
    c.ide.cCT = chave.mid(35, 8).toInt();
}

void Conhecimento::Assinar()
{
    TZIDeCTe &comp = componente();
    TConfiguracoesCTe &conf = comp.Configuracoes();
    if (!comp.OnAntesDeAssinar())
        comp.SSL().ValidarCNPJCertificado(m_cte->emit.CNPJCPF);

    // A signature of an earlier run stays out of the document that is signed. The QR
    // code lies outside the signed element and needs only the key: it is written with
    // the document, which is then signed where it stands.
    m_cte->signature = TSignature();
    fixarChave();
    const QString chave = m_cte->infCte.Id;
    m_cte->infCTeSupl.qrCodCTe = comp.ObterURLQRCode(*m_cte);
    gerarDocumento();
    // The writer has the last word on the key: a QR code made for another key is redone.
    if (m_cte->infCte.Id != chave) {
        m_cte->infCTeSupl.qrCodCTe = comp.ObterURLQRCode(*m_cte);
        gerarDocumento();
    }

    const QString elemento = ElementoDoDocumento(*m_cte);
    TZIDeXmlDocument &doc = *m_writer->Documento();
    TValoresAssinatura valores;
    if (!doc.OpcoesGravacao().Contem(TOpcaoGravacaoXml::ogFormatar)
        && comp.SSL().AssinarDocumento(doc, elemento, QStringLiteral("infCte"), valores)) {
        m_cte->signature.URI = valores.URI;
        m_cte->signature.DigestValue = valores.DigestValue;
        m_cte->signature.SignatureValue = valores.SignatureValue;
        m_cte->signature.X509Certificate = valores.X509Certificate;
        SetXMLOriginal(QString::fromUtf8(doc.ObterXml()));
        m_documentoAtual = true;
    } else {
        // Text form (a handler of its own, or a signer that works on text): the values
        // are read back from the signed text by local names.
        const QByteArray assinado = comp.SSL().Assinar(doc.ObterXml(), elemento, QStringLiteral("infCte"));
        TZIDeXmlDocument lido;
        lido.CarregarXml(assinado);
        const TZIDeXmlNode *raiz = ProcurarElemento(lido.Raiz(), elemento);
        const TZIDeXmlNode *sig = raiz ? raiz->Filhos().LocalizarPorNomeLocalUtf8("Signature") : nullptr;
        const TZIDeXmlNode *info = sig ? sig->Filhos().LocalizarPorNomeLocalUtf8("SignedInfo") : nullptr;
        const TZIDeXmlNode *ref = info ? info->Filhos().LocalizarPorNomeLocalUtf8("Reference") : nullptr;
        const TZIDeXmlAttribute *uri = ref ? ref->Atributos().Localizar(QStringLiteral("URI")) : nullptr;
        const TZIDeXmlNode *key = sig ? sig->Filhos().LocalizarPorNomeLocalUtf8("KeyInfo") : nullptr;
        const TZIDeXmlNode *x509 = key ? key->Filhos().LocalizarPorNomeLocalUtf8("X509Data") : nullptr;
        m_cte->signature.URI = uri ? uri->ObterConteudo() : QString();
        m_cte->signature.DigestValue = TextoFilho(ref, "DigestValue");
        m_cte->signature.SignatureValue = TextoFilho(sig, "SignatureValue");
        m_cte->signature.X509Certificate = TextoFilho(x509, "X509Certificate");
        SetXMLOriginal(QString::fromUtf8(assinado));
    }

    if (conf.Arquivos().Salvar() && !conf.Arquivos().SalvarApenasCTeProcessados()) {
        const QString nome = m_nomeArq.isEmpty() ? CalcularNomeArquivoCompleto() : m_nomeArq;
        comp.GravarArquivo(nome, m_xmlAssinado);
    }
}

void Conhecimento::Validar()
{
    TZIDeCTe &comp = componente();
    TConfiguracoesCTe &conf = comp.Configuracoes();
    const TCTe &c = *m_cte;

    TLayOutCTe layout = TLayOutCTe::LayCTeRecepcao;
    const QString elemento = ElementoDoDocumento(c);
    if (elemento == QLatin1String("GTVe"))
        layout = TLayOutCTe::LayCTeRecepcaoGTVe;
    else if (elemento == QLatin1String("CTeOS"))
        layout = TLayOutCTe::LayCTeRecepcaoOS;
    else if (elemento == QLatin1String("CTeSimp"))
        layout = TLayOutCTe::LayCTeRecepcaoSimp;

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
    TZIDeXmlNode *no = msg.isEmpty() ? ProcurarElemento(doc->Raiz(), elemento) : nullptr;
    if (!no && msg.isEmpty())
        msg = elemento + QStringLiteral(" não encontrada no XML");

    const auto falhar = [&](const QString &inicio) {
        m_erroValidacao = inicio + QString::number(c.ide.nCT) + QLatin1Char('\n') + m_alertas;
        m_erroValidacaoCompleto = m_erroValidacao + QLatin1Char('\n') + msg;
        // The validator's own text stays in ErroValidacaoCompleto; what is raised names
        // the field in Portuguese.
        throw EZIDeCTeException(conf.Geral().ExibirErroSchema()
                                    ? m_erroValidacao + QLatin1Char('\n') + TraduzirErroSchema(msg)
                                    : m_erroValidacao);
    };
    if (!no)
        falhar(QStringLiteral("Falha na validação dos dados do Conhecimento: "));

    const bool tipoComModal = c.ide.tpCTe == TpcteTipoCTe::tcNormal || c.ide.tpCTe == TpcteTipoCTe::tcSubstituto
                              || c.ide.tpCTe == TpcteTipoCTe::tcCTeSimp
                              || c.ide.tpCTe == TpcteTipoCTe::tcSubstCTeSimpl;
    const bool modeloComModal = c.ide.mod == 57
                                || (c.ide.mod == 67 && c.ide.modal == TModal::mdRodoviario
                                    && c.ide.tpServ != TpcteTipoServico::tsTranspValores);
    if (tipoComModal && modeloComModal) {
        // The modal element as a document of its own, in the CT-e namespace.
        const TZIDeXmlNode *infModal = ProcurarElemento(no, QStringLiteral("infModal"));
        const TZIDeXmlNode *modal = nullptr;
        if (infModal)
            for (const TZIDeXmlNode *f : infModal->Filhos())
                if (f->ObterNamespace() == kNamespaceCTe) {
                    modal = f;
                    break;
                }
        QByteArray trecho;
        TSchemaCTe schema = TSchemaCTe::schErro;
        if (modal) {
            trecho = modal->ObterXmlExternoAutonomo();
            schema = TZIDeCTe::IdentificarSchemaModal(QStringLiteral("<infModal><") + modal->ObterNomeLocal()
                                                      + QStringLiteral("></infModal>"));
        }
        const QString arquivo = comp.GerarNomeArqSchemaModal(schema, c.infCte.versao);
        if (trecho.isEmpty())
            msg = QStringLiteral("infModal não encontrada no XML");
        if (trecho.isEmpty() || !comp.SSL().Validar(trecho, arquivo, msg))
            falhar(QStringLiteral("Falha na validação do Modal do Conhecimento: "));
    }

    const QString arquivo = comp.GerarNomeArqSchema(layout, c.infCte.versao);
    bool ok = false;
    bool feito = false;
    if (no == doc->Raiz())
        ok = comp.SSL().ValidarDocumento(*doc, arquivo, msg, feito);
    if (!feito)
        ok = comp.SSL().Validar(no == doc->Raiz() ? doc->ObterXml() : no->ObterXmlExternoAutonomo(), arquivo, msg);
    if (!ok)
        falhar(QStringLiteral("Falha na validação dos dados do Conhecimento: "));
    m_erroValidacao.clear();
    m_erroValidacaoCompleto.clear();
}

bool Conhecimento::LerXML(const QString &xml)
{
    // Read before it is kept: a document the reader refuses is never copied in.
    m_reader->setArquivo(xml);
    m_reader->LerXml();
    SetXMLOriginal(xml);
    return true;
}

QString Conhecimento::CalcularNomeArquivo() const
{
    const QString nome = ListaDocumentos::NomePelaChave(NumID(), QStringLiteral("-cte.xml"));
    if (nome.isEmpty())
        throw EZIDeCTeException(QStringLiteral("ID Inválido. Impossível Salvar XML"));
    return nome;
}

QString Conhecimento::CalcularPathArquivo() const
{
    TConfiguracoesCTe &conf = componente().Configuracoes();
    const QDateTime data = conf.Arquivos().EmissaoPathCTe() ? m_cte->ide.dhEmi : QDateTime::currentDateTime();
    return ListaDocumentos::ComBarra(conf.Arquivos().ObterPathCTe(data, m_cte->emit.CNPJCPF, m_cte->emit.IE, 0));
}

QString Conhecimento::CalcularNomeArquivoCompleto(const QString &nomeArquivo, const QString &pasta) const
{
    return ListaDocumentos::NomeArquivoCompleto(
        nomeArquivo, pasta, [this] { return CalcularNomeArquivo(); }, [this] { return CalcularPathArquivo(); });
}

bool Conhecimento::GravarXML(const QString &nomeArquivo, const QString &pasta)
{
    if (m_xmlOriginal.isEmpty())
        GerarXML();
    m_nomeArq = CalcularNomeArquivoCompleto(nomeArquivo, pasta);
    return componente().GravarArquivo(m_nomeArq, m_xmlOriginal);
}

QString Conhecimento::XMLAssinado()
{
    if (m_xmlAssinado.isEmpty())
        Assinar();
    return m_xmlAssinado;
}

QString Conhecimento::NumID() const { return ZIDeDFeUtil::CaracteresChave(m_cte->infCte.Id); }
bool Conhecimento::Confirmado() const { return TZIDeCTe::CStatConfirmado(cStat()); }
bool Conhecimento::Processado() const { return TZIDeCTe::CStatProcessado(cStat()); }

// ---------------------------------------------------------------- TConhecimentos

TConhecimentos::TConhecimentos(TZIDeCTe *componente)
    : TZIDeListaDocumentos(componente)
{
    if (!componente)
        throw EZIDeCTeException(QStringLiteral("AOwner deve ser do tipo TZIDeCTe"));
}

void TConhecimentos::GerarCTe()
{
    ParaCada([](Conhecimento &c) { c.GerarXML(); });
}

void TConhecimentos::Imprimir()
{
    TZIDeCTeDACTEClass *dacte = Componente().DACTE();
    if (!dacte)
        throw EZIDeCTeException(QStringLiteral("Componente DACTE não associado."));
    dacte->ImprimirDACTE(nullptr);
}

void TConhecimentos::ImprimirPDF()
{
    TZIDeCTeDACTEClass *dacte = Componente().DACTE();
    if (!dacte)
        throw EZIDeCTeException(QStringLiteral("Componente DACTE não associado."));
    dacte->ImprimirDACTEPDF(static_cast<TCTe *>(nullptr));
}

bool TConhecimentos::GravarXML(const QString &caminho)
{
    return GravarTodos<EZIDeCTeException>(
        caminho, [](Conhecimento &c, const QString &nome, const QString &pasta) { return c.GravarXML(nome, pasta); },
        true, QStringLiteral("CT-e"));
}

bool TConhecimentos::LoadFromFile(const QString &arquivo, bool gerarCTe)
{
    const int antes = Count();
    const bool ok = LoadFromString(LerArquivoXml(arquivo), gerarCTe);
    DarNomeArquivo(antes, arquivo);
    return ok;
}

bool TConhecimentos::LoadFromStream(QIODevice &stream, bool gerarCTe)
{
    stream.seek(0);
    return LoadFromString(TextoXmlRecebido(stream.read(TamanhoMaximoXml + 1)), gerarCTe);
}

bool TConhecimentos::LoadFromString(const QString &texto, bool gerarCTe)
{
    // The model of the text's first kind found decides the closing tags of all its documents.
    struct Tipo {
        QLatin1String fechamentoDocumento;
        QLatin1String envelopes[2];
    };
    static const Tipo kTipos[] = {
        {QLatin1String("</CTeOS>"), {QLatin1String("</cteOSProc>"), QLatin1String("</procCTeOS>")}},
        {QLatin1String("</GTVe>"), {QLatin1String("</GTVeProc>"), QLatin1String("</procGTVe>")}},
        {QLatin1String("</CTeSimp>"), {QLatin1String("</cteSimpProc>"), QLatin1String("</procCTeSimp>")}},
        {QLatin1String("</CTe>"), {QLatin1String("</cteProc>"), QLatin1String("</procCTe>")}},
    };
    const Tipo *tipo = &kTipos[3];
    for (const Tipo &t : kTipos)
        if (texto.contains(t.fechamentoDocumento)) {
            tipo = &t;
            break;
        }

    const auto localizar = [tipo](QStringView resto) {
        if (!resto.contains(tipo->fechamentoDocumento))
            return ListaDocumentos::TTrecho();
        QLatin1String fecha = tipo->fechamentoDocumento;
        for (QLatin1String e : tipo->envelopes)
            if (resto.contains(e)) {
                fecha = e;
                break;
            }
        return ListaDocumentos::TrechoAte(resto, resto.indexOf(fecha) + fecha.size());
    };
    return CarregarTexto(
        texto, localizar, gerarCTe, [](Conhecimento &c, const QString &xml) { c.LerXML(xml); },
        [](Conhecimento &c) { c.GerarXML(); });
}

} // namespace cte
