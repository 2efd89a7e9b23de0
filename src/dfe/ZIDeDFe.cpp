/*
 * Core of the document component: it sets up configuration and the SSL layer, writes XML files,
 * finds schema files, sends mail and reports errors. Iniciar has to run before saving or schema
 * lookup, since both read the configuration it creates. Errors go through RegistrarLog, whose
 * handler may mark them as handled; otherwise an exception is raised. While a TAplicandoResposta
 * object lives, a file that cannot be saved is logged and queued instead, until
 * TomarArquivosNaoGravados collects the list.
 */
#include "dfe/ZIDeDFe.h"

#include "dfe/ZIDeDFeException.h"
#include "dfe/ssl/ZIDeDFeHttpOpenSSL.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace {
const QString CRLF = QStringLiteral("\r\n");
const QString DeclaracaoUTF8 = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
} // namespace

bool XmlEhUTF8(const QString &xml)
{
    // Only the first 50 characters are examined, enough for the usual declaration: in
    // DeclaracaoUTF8, "encoding" is at index 20 and "utf-8" at 30. An encoding named further on
    // counts as absent.
    const QString inicio = xml.left(50).toLower();
    const qsizetype e = inicio.indexOf(QLatin1String("encoding"));
    return e >= 0 && inicio.indexOf(QLatin1String("utf-8"), e) > e;
}

QString ConverteXMLtoUTF8(const QString &xml)
{
    if (XmlEhUTF8(xml))
        return xml;
    // A text that opens with an element has no declaration to take out.
    if (xml.startsWith(QLatin1Char('<')) && !xml.startsWith(QLatin1String("<?xml")))
        return DeclaracaoUTF8 + xml;
    // Only the declaration changes here, not the characters; GravarArquivo does the byte encoding
    // with toUtf8. The pattern also takes white space before the declaration, which XML does not
    // allow there.
    QString t = xml;
    static const QRegularExpression declaracao(QStringLiteral("^\\s*<\\?xml[^>]*\\?>"));
    t.remove(declaracao);
    return DeclaracaoUTF8 + t;
}

// Keeps the ASCII digits and accepts them only at the exact length: "12-34" with tamanho 4 gives
// "1234", with 5 an empty string.
QString NomeArquivoDeDigitos(const QString &texto, int tamanho)
{
    QString d;
    for (QChar c : texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            d += c;
    return d.size() == tamanho ? d : QString();
}

TZIDeDFe::TZIDeDFe() = default;

TZIDeDFe::~TZIDeDFe()
{
    // Explicit resets release the SSL layer before the configuration, whatever the members'
    // declaration order, and while the component's other members still exist.
    m_ssl.reset();
    m_configuracoes.reset();
}

std::unique_ptr<TConfiguracoes> TZIDeDFe::CriarConfiguracoes() { return std::make_unique<TConfiguracoes>(this); }

void TZIDeDFe::Iniciar()
{
    // A repeated call changes nothing, so settings altered after the first one are not copied to
    // the SSL layer from here.
    if (m_configuracoes)
        return;
    RegistrarHttpOpenSSL();
    m_ssl = std::make_unique<TDFeSSL>();
    m_configuracoes = CriarConfiguracoes();
    // A separate step after construction, because the family's group factories are overrides that
    // a base class constructor could not reach. The groups must exist before the copies below read
    // them.
    m_configuracoes->Criar();
    TConfiguracoes &c = *m_configuracoes;
    m_ssl->setURLPFX(c.Certificados().URLPFX());
    m_ssl->setArquivoPFX(c.Certificados().ArquivoPFX());
    m_ssl->setDadosPFX(c.Certificados().DadosPFX());
    m_ssl->setNameSpaceURI(ObterNamespaceURI());
    m_ssl->setNumeroSerie(c.Certificados().NumeroSerie());
    m_ssl->setSenha(c.Certificados().Senha());
    m_ssl->setProxyHost(c.WebServices().ProxyHost());
    m_ssl->setProxyPass(c.WebServices().ProxyPass());
    m_ssl->setProxyPort(c.WebServices().ProxyPort());
    m_ssl->setProxyUser(c.WebServices().ProxyUser());
    m_ssl->setTimeOut(c.WebServices().TimeOut());
    m_ssl->setTimeOutPorThread(c.WebServices().TimeOutPorThread());
    m_ssl->setCaBundle(c.WebServices().CaBundle());
    m_ssl->setRepositorioConfianca(c.Certificados().RepositorioConfianca());
    m_ssl->setModuloPKCS11(c.Certificados().ModuloPKCS11());
    m_ssl->setSSLCryptLib(c.Geral().SSLCryptLib());
    m_ssl->setSSLHttpLib(c.Geral().SSLHttpLib());
    m_ssl->setSSLXmlSignLib(c.Geral().SSLXmlSignLib());
    m_servicosCarregados = false;
}

void TZIDeDFe::RegistrarLog(const QString &linha, bool &tratado)
{
    // Cleared first, so an empty line or an absent handler leaves the error unhandled and the
    // caller goes on to raise it.
    tratado = false;
    if (!linha.isEmpty() && OnGerarLog)
        OnGerarLog(linha, tratado);
}

void TZIDeDFe::DefinirCodigoStatus(uint8_t codigo)
{
    if (codigo == m_codigoStatus)
        return;
    // Stored before the notification, so a handler that reads the status sees the new code;
    // setting the same code again notifies nobody.
    m_codigoStatus = codigo;
    if (OnStatusChange)
        OnStatusChange();
}

void TZIDeDFe::EnviarEmail(const QString &para, const QString &assunto, const QStringList *mensagem,
                           const QStringList *copias, const QStringList *anexos, QIODevice *documento,
                           const QString &nomeAnexo, const QStringList *responderPara,
                           const QStringList *copiasOcultas)
{
    StatusEnviandoEmail(true);
    // The destructor puts the status back on every way out, including the exceptions thrown below
    // for an absent mail component or a failed send.
    struct VoltaAoOcioso {
        TZIDeDFe &c;
        ~VoltaAoOcioso() { c.StatusEnviandoEmail(false); }
    } volta{*this};
    TZIDeMail *mail = m_mail.data();
    if (!mail)
        throw EZIDeDFeException(QStringLiteral("Componente ZIDeMail não associado"));
    mail->LimparMensagem();
    mail->AdicionarDestinatario(para);
    mail->Subject = assunto;
    if (mensagem) {
        // The same lines serve as the HTML body and, with the tags stripped, as the plain text
        // one. A null mensagem sets neither.
        const QString texto = mensagem->join(QStringLiteral("\r\n"));
        mail->setCorpoHTML(texto);
        mail->setCorpoTexto(TZIDeMail::StripHTML(texto));
    }
    // Has to come before the stream and the files are attached, or it would drop them; it also
    // keeps an earlier message's attachments out of this one.
    mail->LimparAnexos();
    if (documento) {
        // The whole stream, whatever its position.
        if (!documento->isOpen())
            documento->open(QIODevice::ReadOnly);
        documento->seek(0);
        mail->AdicionarAnexo(documento->readAll(), nomeAnexo);
    }
    if (anexos)
        for (const QString &arquivo : *anexos)
            mail->AdicionarAnexoArquivo(arquivo);
    if (copias)
        for (const QString &e : *copias)
            mail->AdicionarCopia(e);
    if (copiasOcultas)
        for (const QString &e : *copiasOcultas)
            mail->AdicionarCopiaOculta(e);
    if (responderPara)
        for (const QString &e : *responderPara)
            mail->AdicionarResponderPara(e);
    mail->Enviar();
}

// Can return normally: when the log handler marks the error as handled nothing is thrown, so
// callers must follow it with their own failure return. With "Erro ao salvar." and a cause "x" the
// text is both, on two lines; with an empty message it is the cause alone.
void TZIDeDFe::LevantarErro(const QString &mensagem, const std::exception *erro)
{
    QString texto = mensagem;
    if (erro) {
        const QString msgErro = QString::fromUtf8(erro->what());
        texto = texto.isEmpty() ? msgErro : texto + CRLF + msgErro;
    }
    bool tratado = false;
    RegistrarLog(QStringLiteral("ERRO: ") + texto, tratado);
    if (!tratado)
        throw EZIDeDFeException::CriarComTextoBruto(texto);
}

// Accepts 1 to 20 events. For 0 or 21 the false result is reached only if the log handler took the
// error; otherwise LevantarErro throws.
bool TZIDeDFe::ConferirQuantidadeEventos(int quantidade)
{
    if (quantidade <= 0) {
        LevantarErro(QStringLiteral("ERRO: Nenhum Evento adicionado ao Lote"));
        return false;
    }
    if (quantidade > 20) {
        LevantarErro(QStringLiteral("ERRO: Conjunto de Eventos transmitidos (máximo de 20) excedido. Quantidade atual: ")
                     + QString::number(quantidade));
        return false;
    }
    return true;
}

namespace {

// A file that could not be written: what() says it in full ("Não foi possível criar a
// pasta "<pasta>": <reason>"), `motivo` in a few words with the system's reason.
struct ErroGravacao : std::runtime_error {
    ErroGravacao(const QString &texto, const QString &motivo)
        : std::runtime_error(texto.toStdString()), motivo(motivo)
    {
    }
    QString motivo;
};

// The folder made, with its parents; the system's reason when it cannot be (a file
// standing where it goes, a share gone offline, a full disk, no permission).
void CriarPasta(const QString &pasta)
{
    std::error_code erro;
    // Going through UTF-16 keeps accented folder names intact whatever the system's code page.
    const std::filesystem::path caminho(pasta.toStdU16String());
    std::filesystem::create_directories(caminho, erro);
    // Confirms that what stands at the path is a folder even when creation reported no error. The
    // last test keeps the system's own reason if the check itself fails, instead of overwriting it
    // with not_a_directory.
    if (!erro && !std::filesystem::is_directory(caminho, erro) && !erro)
        erro = std::make_error_code(std::errc::not_a_directory);
    if (!erro)
        return;
    const QString sistema = QString::fromLocal8Bit(erro.message().c_str());
    throw ErroGravacao(QStringLiteral("Não foi possível criar a pasta \"%1\": %2").arg(pasta, sistema),
                       QStringLiteral("a pasta não pôde ser criada (%1)").arg(sistema));
}

} // namespace

TZIDeDFe::TAplicandoResposta::TAplicandoResposta(TZIDeDFe &componente)
    : m_componente(componente)
{
    // A counter rather than a flag, so nested scopes work: 0, 1, 2, back to 1, and failures are
    // still queued until the outermost scope ends. The component must outlive the object.
    ++m_componente.m_aplicandoResposta;
}

TZIDeDFe::TAplicandoResposta::~TAplicandoResposta() { --m_componente.m_aplicandoResposta; }

// Hands over the list and leaves it empty, so each failure is reported once.
QList<TArquivoNaoGravado> TZIDeDFe::TomarArquivosNaoGravados() { return std::exchange(m_naoGravados, {}); }

// Returns true only once the file is committed. False means the failure was queued by
// GuardarNaoGravado or handled by the log handler; in the remaining cases it throws.
bool TZIDeDFe::GravarArquivo(const QString &nomeArquivo, const QString &conteudo, const QString &pasta,
                             bool manterConteudo)
{
    const QFileInfo info(nomeArquivo);
    const QString nome = info.fileName();
    // QFileInfo gives "." as the path of a bare name, which would hide the fallbacks, hence the
    // test for a slash. "a/b.xml" goes to folder a whatever pasta says; "b.xml" goes to pasta, or
    // to PathSalvar when that is empty.
    QString destino = nomeArquivo.contains(QLatin1Char('/')) ? info.path() : QString();
    if (destino.isEmpty())
        destino = pasta;
    if (destino.isEmpty())
        destino = m_configuracoes->Arquivos().PathSalvar();
    try {
        if (nome.isEmpty())
            throw EZIDeDFeException(QStringLiteral("Nome de arquivo não informado"));
        if (!destino.endsWith(QLatin1Char('/')))
            destino += QLatin1Char('/');

        QString texto = conteudo;
        texto.remove(QStringLiteral("<-><->"));
        // With manterConteudo a declaration may be put in front but none is taken out. A kept text
        // that already declares UTF-8 takes the other branch, where ConverteXMLtoUTF8 returns it
        // unchanged.
        if (manterConteudo && !XmlEhUTF8(texto))
            texto = DeclaracaoUTF8 + texto;
        else
            texto = ConverteXMLtoUTF8(texto);

        CriarPasta(destino);
        // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
        // write leaves an existing file as it was.
        QSaveFile f(destino + nome);
        if (!f.open(QIODevice::WriteOnly) || f.write(texto.toUtf8()) < 0 || !f.commit())
            throw ErroGravacao(f.errorString(),
                               QStringLiteral("o arquivo não pôde ser gravado (%1)").arg(f.errorString()));
        return true;
    } catch (const EZIDeDFeException &e) {
        // No name: logged, raised unless handled.
        if (GuardarNaoGravado(destino, nome, e.Message()))
            return false;
        bool tratado = false;
        RegistrarLog(QStringLiteral("ERRO: ") + e.Message(), tratado);
        if (!tratado)
            throw;
        return false;
    } catch (const std::exception &e) {
        // The queued notice takes the short reason, while LevantarErro below uses the full text
        // from what().
        const auto *gravacao = dynamic_cast<const ErroGravacao *>(&e);
        if (GuardarNaoGravado(destino, nome, gravacao ? gravacao->motivo : QString::fromUtf8(e.what())))
            return false;
        LevantarErro(QStringLiteral("Erro ao salvar."), &e);
        return false;
    }
}

bool TZIDeDFe::GuardarNaoGravado(QString pasta, const QString &nome, const QString &motivo)
{
    // False tells GravarArquivo to raise the error itself, as no answer is being applied.
    if (m_aplicandoResposta <= 0)
        return false;
    // The answer being applied stands: the file is only missing here.
    bool tratado = false;
    // The handler's verdict is ignored, since nothing is thrown here either way.
    RegistrarLog(QStringLiteral("ERRO: Erro ao salvar.") + CRLF + motivo, tratado);
    // Trailing slashes go for display, "/a/b/" becoming "/a/b", but a lone "/" stays.
    while (pasta.size() > 1 && pasta.endsWith(QLatin1Char('/')))
        pasta.chop(1);
    m_naoGravados.append({pasta, nome, motivo});
    return true;
}

QString TextoArquivosNaoGravados(const QString &decisao, const QList<TArquivoNaoGravado> &falhas)
{
    // Lines are separated by a bare carriage return throughout this message. An empty list would
    // still get the plural heading, so call it only with failures to show.
    QString texto = QStringLiteral("A resposta da SEFAZ foi guardada: ") + decisao.trimmed() + QLatin1Char('\r');
    texto += falhas.size() == 1 ? QStringLiteral("Mas este arquivo dela não pôde ser salvo nesta máquina:")
                                : QStringLiteral("Mas estes arquivos dela não puderam ser salvos nesta máquina:");
    for (const TArquivoNaoGravado &f : falhas)
        texto += QStringLiteral("\rArquivo: %1\rPasta: %2\rMotivo: %3").arg(f.nome, f.pasta, f.motivo);
    texto += QStringLiteral("\rConfira a pasta dos documentos (unidade de rede, espaço em disco).");
    return texto;
}

// No schema by default; given an empty name, LocalizarSchema returns with its arguments untouched.
QString TZIDeDFe::NomeSchemaDoServico(const QString &) const { return QString(); }

QString TZIDeDFe::VersaoDoArquivoSchema(const QString &arquivo) const
{
    // A name without the separator has no version; the empty text becomes 0 in TextoParaVersao,
    // and LocalizarSchema then skips the file.
    const qsizetype p = arquivo.indexOf(m_separadorVersao);
    if (p < 0)
        return QString();
    const qsizetype inicio = p + m_separadorVersao.size();
    const qsizetype fim = arquivo.indexOf(QLatin1String(".xsd"), inicio);
    if (fim < 0)
        return arquivo.mid(inicio, arquivo.size() - 1 - inicio);
    return arquivo.mid(inicio, fim - inicio);
}

QString TZIDeDFe::VersaoParaTexto(double versao) const
{
    if (versao <= 0)
        return QString();
    // Two decimals and a dot whatever the locale, so 4 gives "4.00", the form searched for in file
    // names.
    return QString::number(versao, 'f', 2);
}

double TZIDeDFe::TextoParaVersao(const QString &texto) const
{
    // Accepts a decimal comma, "4,00" giving 4; text that is not a number gives 0.
    QString t = texto.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? v : 0;
}

// versao goes in as the version wanted and comes out as the one found. Zero can mean an
// unversioned file or no file at all, so test arquivo, which is empty when nothing matched. Throws
// when no .xsd file is found.
void TZIDeDFe::LocalizarSchema(const QString &schema, double &versao, QString &arquivo)
{
    if (schema.isEmpty())
        return;
    double encontrada = 0;
    arquivo.clear();
    const QString pasta = m_configuracoes->Arquivos().PathSchemas();
    // The listing is kept until the configured folder changes, so schema files added meanwhile are
    // not noticed. An empty listing is not kept: the next call scans again.
    if (m_pastaListaSchemas != pasta) {
        m_listaSchemas.clear();
        m_pastaListaSchemas = pasta;
    }
    if (m_listaSchemas.isEmpty()) {
        // The folder itself first, then each package folder (one level, in name
        // order), as the signing layer looks them up; entries are relative paths.
        const QDir raiz(pasta);
        m_listaSchemas = raiz.entryList({QStringLiteral("*.xsd")}, QDir::Files);
        std::sort(m_listaSchemas.begin(), m_listaSchemas.end(),
                  [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        for (const QString &pacote : raiz.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            QStringList doPacote = QDir(raiz.filePath(pacote)).entryList({QStringLiteral("*.xsd")}, QDir::Files);
            std::sort(doPacote.begin(), doPacote.end(),
                      [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
            for (const QString &n : std::as_const(doPacote))
                m_listaSchemas << pacote + QLatin1Char('/') + n;
        }
        if (m_listaSchemas.isEmpty())
            throw EZIDeDFeException(QStringLiteral("Nenhum arquivo de Schema encontrado na pasta: ") + CRLF + pasta);
    }
    const auto nomeDoArquivo = [](const QString &relativo) { return relativo.mid(relativo.lastIndexOf(QLatin1Char('/')) + 1); };
    const QString procurado = versao == 0 ? schema + QStringLiteral(".xsd")
                                          : schema + m_separadorVersao + VersaoParaTexto(versao) + QStringLiteral(".xsd");
    QString achado;
    // The first match wins, so a file in the folder itself comes before one of the same name in a
    // package folder.
    for (const QString &n : std::as_const(m_listaSchemas))
        if (nomeDoArquivo(n).compare(procurado, Qt::CaseInsensitive) == 0) {
            achado = n;
            encontrada = versao;
            break;
        }
    // Without an exact match, takes the highest version not above the one wanted: asked for 4.00
    // with 2.00 and 3.10 present, it picks 3.10. Between equal versions the earlier entry stays.
    if (achado.isEmpty() && versao > 0) {
        const QString prefixo = schema + m_separadorVersao;
        for (const QString &n : std::as_const(m_listaSchemas)) {
            const QString nome = nomeDoArquivo(n);
            if (!nome.startsWith(prefixo))
                continue;
            const double v = TextoParaVersao(VersaoDoArquivoSchema(nome));
            if (v > 0 && v > encontrada && v <= versao) {
                encontrada = v;
                achado = n;
            }
        }
    }
    versao = encontrada;
    // No separator is added, so PathSchemas has to end in one.
    if (!achado.isEmpty())
        arquivo = pasta + achado;
}
