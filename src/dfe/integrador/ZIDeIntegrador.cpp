/*
 * Sends one command to the Integrador through files and turns its answer into text. Enviar chooses
 * the session number, has the XML built and passes it on to EnviaComando, which writes the file,
 * polls the output folder for an answer with the same number and extracts the payload. The method
 * and parameter writers share one TGerador, so a command has to be opened, filled and closed in
 * that order. The calling thread is blocked during the wait, and failures are logged before they
 * are thrown as exceptions.
 */
#include "dfe/integrador/ZIDeIntegrador.h"

#include "dfe/xml/ZIDeGerador.h"
#include "dfe/xml/ZIDeLeitor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

namespace {

// An empty folder stays empty; adding a slash to it would turn it into the root of the file
// system.
QString ComBarra(QString pasta)
{
    pasta.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!pasta.isEmpty() && !pasta.endsWith(QLatin1Char('/')))
        pasta += QLatin1Char('/');
    return pasta;
}

// The closing slash is required, since file names are appended directly to the folder.
QString PastaPadrao(const char *nome)
{
#ifdef Q_OS_WIN
    return QStringLiteral("C:/Integrador/") + QLatin1String(nome) + QLatin1Char('/');
#else
    return QDir::homePath() + QStringLiteral("/Integrador/") + QLatin1String(nome) + QLatin1Char('/');
#endif
}

// Replaces an existing file and reports success only if every UTF-8 byte was accepted. The file is
// closed on return, so the caller can rename it right away.
bool GravarTexto(const QString &arquivo, const QString &texto)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray dados = texto.toUtf8();
    return f.write(dados) == dados.size();
}

} // namespace

// ---------------------------------------------------------------- answer header

TIntegradorResposta::TIntegradorResposta() : m_leitor(std::make_unique<TLeitor>()) {}

// Defined here because the header only forward-declares TLeitor, and unique_ptr needs the complete
// type to delete it.
TIntegradorResposta::~TIntegradorResposta() = default;

void TIntegradorResposta::Limpar()
{
    Identificador = 0;
    Codigo.clear();
    Valor.clear();
}

// Takes the text of the answer, not a file name. Groups that are missing leave their fields as
// they were, so Limpar has to run first or values of an earlier answer would survive.
void TIntegradorResposta::LerResposta(const QString &resposta)
{
    m_leitor->setArquivo(resposta);
    if (m_leitor->ExtrairGrupo(1, QStringLiteral("Integrador")).isEmpty())
        return;
    if (!m_leitor->ExtrairGrupo(2, QStringLiteral("Identificador")).isEmpty())
        Identificador = m_leitor->LerCampo(TTipoValorXml::tvInteiro, QStringLiteral("valor")).toInt();
    if (!m_leitor->ExtrairGrupo(2, QStringLiteral("IntegradorResposta")).isEmpty()) {
        Codigo = m_leitor->LerCampo(TTipoValorXml::tvTexto, QStringLiteral("Codigo")).toString();
        Valor = m_leitor->LerCampo(TTipoValorXml::tvTexto, QStringLiteral("Valor")).toString();
    }
}

// ---------------------------------------------------------------- file exchange

TComandoIntegrador::TComandoIntegrador(TZIDeIntegrador *owner)
    : Agora([] { return QDateTime::currentDateTime(); }), Dormir([](int ms) { QThread::msleep(ulong(ms)); }),
      m_owner(owner), m_leitor(std::make_unique<TLeitor>()), m_resposta(std::make_unique<TIntegradorResposta>()),
      m_pastaInput(PastaPadrao("Input")), m_pastaOutput(PastaPadrao("Output"))
{
}

TComandoIntegrador::~TComandoIntegrador() = default;

void TComandoIntegrador::setPastaInput(const QString &v) { m_pastaInput = ComBarra(v); }

void TComandoIntegrador::setPastaOutput(const QString &v) { m_pastaOutput = ComBarra(v); }

// Resets the results of one command only; folders and time-out are settings and stay.
void TComandoIntegrador::Limpar()
{
    m_erro.clear();
    m_ultimaResposta.clear();
    m_erroTimeout = false;
    m_resposta->Limpar();
}

// Without an owner the line is dropped, so the exchange also works on its own.
void TComandoIntegrador::Log(const QString &linha)
{
    if (m_owner)
        m_owner->GravarLog(linha);
}

void TComandoIntegrador::Falhar(const QString &mensagem)
{
    Log(QStringLiteral("EComandoIntegradorException: ") + mensagem);
    throw EComandoIntegradorException(mensagem);
}

// The result of writing is not looked at, so a failed copy does not stop the exchange. Copies go
// into one subfolder per day, such as 20250131, and the extension is removed from the name before
// .xml is added, so it never appears twice.
void TComandoIntegrador::Backup(const QString &conteudo, const QString &nome)
{
    if (m_pastaBackup.isEmpty())
        return;
    const QString pasta = ComBarra(m_pastaBackup) + Agora().toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('/');
    QDir().mkpath(pasta);
    GravarTexto(pasta + QFileInfo(nome).completeBaseName() + QStringLiteral(".xml"), conteudo);
}

// Writes under .tmp and renames afterwards, so that a program looking for .xml files never meets a
// half-written command. The base comes without an extension, and the final path is returned
// because EnviaComando must later check and delete that file.
QString TComandoIntegrador::CriarXml(const QString &base, const QString &comando)
{
    const QString temporario = base + QStringLiteral(".tmp");
    Log(QStringLiteral("Criando arquivo: ") + temporario);
    GravarTexto(temporario, comando);
    if (!QFile::exists(temporario))
        Falhar(QStringLiteral("Erro ao criar o arquivo: ") + temporario);
    Backup(comando, QFileInfo(base).fileName() + QStringLiteral(".xml"));
    const QString definitivo = base + QStringLiteral(".xml");
    Log(QStringLiteral("Renomeando arquivo: ") + temporario + QStringLiteral(" para: ") + definitivo);
    // QFile::rename does not overwrite, so a file already present under the final name ends in an
    // exception.
    if (!QFile::rename(temporario, definitivo))
        Falhar(QStringLiteral("Erro ao renomear o arquivo: ") + temporario + QStringLiteral(" para: ") + definitivo);
    return definitivo;
}

QString TComandoIntegrador::EnviaComando(int numeroSessao, const QString &Nome, const QString &Comando,
                                         int TimeOutComando)
{
    Limpar();
    const QString base = m_pastaInput + Nome.toLower() + QLatin1Char('-') + QString::number(numeroSessao);
    QString arquivo = CriarXml(base, Comando);

    // Zero or less selects the configured time-out, which is what Enviar uses. Small values are
    // raised: 10 seconds become 25.
    int segundos = TimeOutComando > 0 ? TimeOutComando : m_timeout;
    if (segundos <= 25)
        segundos = 25;
    // Both limits come from Agora, so a replacement clock has to advance or the loop would not end
    // without an answer.
    const QDateTime fim = Agora().addSecs(segundos);
    QDateTime novaTentativa = Agora().addSecs(5);

    QString resposta = AguardaArqResposta(numeroSessao);
    // The limit is tested only between looks, and each look sleeps for every file it reads, so a
    // crowded output folder can stretch the wait beyond the time-out.
    while (resposta.isEmpty() && Agora() < fim) {
        Dormir(100);
        resposta = AguardaArqResposta(numeroSessao);
        if (resposta.isEmpty() && Agora() > novaTentativa) {
            novaTentativa = Agora().addSecs(5);
            // The Integrador has not taken the command: write it again under a new name.
            if (QFile::exists(arquivo)) {
                Log(QStringLiteral("Apagando arquivo não processado: ") + arquivo);
                QFile::remove(arquivo);
                // The time suffix gives the repeated command a new name. The variable must follow
                // it, since the next check and the final deletion work on the current file.
                arquivo = CriarXml(base + QLatin1Char('-') + Agora().toString(QStringLiteral("HHmmss")), Comando);
            }
        }
    }

    // Runs before the time-out is raised, so a command that was given up does not stay behind to
    // be carried out later.
    if (QFile::exists(arquivo)) {
        Log(QStringLiteral("Apagando arquivo: ") + arquivo);
        QFile::remove(arquivo);
    }

    if (resposta.isEmpty()) {
        // Set before the exception so that a caller who catches it can recognise a time-out
        // through ErroTimeout; the flag lasts until the next Limpar.
        m_erroTimeout = true;
        Falhar(QStringLiteral("Sem Resposta do Integrador"));
    }
    Backup(resposta, Nome + QStringLiteral("-resposta-") + QString::number(numeroSessao) + QStringLiteral(".xml"));

    Log(QStringLiteral("RespostaIntegrador: ") + resposta);
    m_ultimaResposta = resposta;
    m_resposta->LerResposta(resposta);
    // An answer with this code goes back whole, without PegaResposta, so Erro stays empty for it.
    if (m_resposta->Codigo == QLatin1String("EE"))
        return resposta;
    return PegaResposta(resposta);
}

QString TComandoIntegrador::AguardaArqResposta(int numeroSessao)
{
    Log(Agora().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + QStringLiteral(" - AguardaArqResposta, sessao: ")
        + QString::number(numeroSessao));
    // The names are collected before the first pause; a file that arrives later is seen by the
    // next call. Files of other sessions are read but left in place.
    const QDir pasta(m_pastaOutput);
    const QStringList nomes = pasta.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
    Dormir(50);
    for (const QString &nome : nomes) {
        const QString caminho = pasta.filePath(nome);
        QString texto;
        // Pauses before each attempt, which gives the writer time to finish, and waits at most 2.5
        // seconds per file. If no attempt opens it, the text stays empty and the file is skipped
        // below.
        for (int tentativa = 0; tentativa < 5; ++tentativa) {
            Dormir(500);
            QFile f(caminho);
            if (f.open(QIODevice::ReadOnly)) {
                texto = QString::fromUtf8(f.readAll());
                break;
            }
        }
        m_leitor->setArquivo(texto);
        if (m_leitor->ExtrairGrupo(1, QStringLiteral("Identificador")).isEmpty())
            continue;
        if (m_leitor->LerCampo(TTipoValorXml::tvInteiro, QStringLiteral("Valor")).toInt() == numeroSessao) {
            // Deleting the matched answer prevents a later look from finding it again.
            QFile::remove(caminho);
            return texto.trimmed();
        }
    }
    return QString();
}

// "retorno" takes precedence over "Resposta", and "Erro" is read independently of both. An answer
// with only an error gives an empty result, which Enviar turns into an exception carrying that
// error.
QString TComandoIntegrador::PegaResposta(const QString &Resp)
{
    QString resultado;
    m_leitor->setArquivo(Resp);
    if (!m_leitor->ExtrairGrupo(1, QStringLiteral("retorno")).isEmpty())
        resultado = m_leitor->LerCampo(TTipoValorXml::tvTexto, QStringLiteral("retorno")).toString();
    else if (!m_leitor->ExtrairGrupo(1, QStringLiteral("Resposta")).isEmpty())
        resultado = m_leitor->LerCampo(TTipoValorXml::tvTexto, QStringLiteral("Resposta")).toString();
    const QString erro = m_leitor->ExtrairGrupo(1, QStringLiteral("Erro"));
    if (!erro.isEmpty())
        m_erro = erro;
    // The whole answer is returned only when neither a payload nor an error was found.
    if (resultado.isEmpty() && m_erro.isEmpty())
        resultado = Resp;
    return resultado;
}

// ---------------------------------------------------------------- command writers

void TMetodo::GerarMetodo(int numeroSessao, const QString &NomeComponente, const QString &NomeMetodo)
{
    // The groups opened here remain open for the parameters and are closed by FinalizarMetodo, so
    // the two calls belong in pairs.
    m_gerador->GerarGrupo(QStringLiteral("Integrador"));
    m_gerador->GerarGrupo(QStringLiteral("Identificador"));
    m_gerador->GerarCampo(TTipoValorXml::tvTexto, QString(), QStringLiteral("Valor"), 1, 99, 1,
                          QString::number(numeroSessao), QStringLiteral("Valor do Identificador"));
    m_gerador->GerarGrupo(QStringLiteral("/Identificador"));
    // The names become attribute values inside a tag put together by hand, so they must be escaped
    // here.
    m_gerador->GerarGrupo(QStringLiteral("Componente Nome=\"") + EscaparTextoXml(NomeComponente) + QLatin1Char('"'));
    m_gerador->GerarGrupo(QStringLiteral("Metodo Nome=\"") + EscaparTextoXml(NomeMetodo) + QLatin1Char('"'));
    m_gerador->GerarGrupo(QStringLiteral("Parametros"));
}

// Closes the groups in the reverse order of GerarMetodo; a group added there needs its counterpart
// here.
void TMetodo::FinalizarMetodo()
{
    m_gerador->GerarGrupo(QStringLiteral("/Parametros"));
    m_gerador->GerarGrupo(QStringLiteral("/Metodo"));
    m_gerador->GerarGrupo(QStringLiteral("/Componente"));
    m_gerador->GerarGrupo(QStringLiteral("/Integrador"));
}

void TParametro::GerarParametro(const QString &Nome, const QString &Valor, bool ParseTextoXML, TTipoValorXml Tipo)
{
    m_gerador->GerarGrupo(QStringLiteral("Parametro"));
    m_gerador->GerarCampo(TTipoValorXml::tvTexto, QString(), QStringLiteral("Nome"), 1, 99, 1, Nome,
                          QStringLiteral("Nome do Parâmetro"));
    m_gerador->GerarCampo(Tipo, QString(), QStringLiteral("Valor"), 1, 99, 1, Valor, QStringLiteral("Valor do Parâmetro"),
                          ParseTextoXML);
    m_gerador->GerarGrupo(QStringLiteral("/Parametro"));
}

// ---------------------------------------------------------------- component

TZIDeIntegrador::TZIDeIntegrador()
    : m_gerador(std::make_unique<TGerador>()), m_comando(std::make_unique<TComandoIntegrador>(this)),
      m_parametro(std::make_unique<TParametro>(m_gerador.get())), m_metodo(std::make_unique<TMetodo>(m_gerador.get()))
{
    Limpar();
}

TZIDeIntegrador::~TZIDeIntegrador() = default;

// Clears the command data; the last Respostas, the log file and the handlers are kept.
void TZIDeIntegrador::Limpar()
{
    numeroSessao = 0;
    NomeMetodo.clear();
    NomeComponente.clear();
    Parametros.clear();
}

void TZIDeIntegrador::DefinirNomeMetodo(const QString &metodo, bool homologacao)
{
    NomeMetodo = homologacao ? QStringLiteral("H") + metodo : metodo;
}

void TZIDeIntegrador::DefinirParametro(const QString &nome, const QString &valor)
{
    const QString linha = nome + QLatin1Char('=') + valor;
    // The equals sign is part of the comparison, so setting "nome" does not replace
    // "nomeCliente=...". A replaced parameter keeps its position in the command.
    for (QString &p : Parametros)
        if (p.startsWith(nome + QLatin1Char('='))) {
            p = linha;
            return;
        }
    Parametros.append(linha);
}

// The handler runs first and can keep the line out of the file by setting tratado. A log file that
// cannot be opened is passed over silently, so logging does not interrupt a command.
void TZIDeIntegrador::GravarLog(const QString &linha)
{
    bool tratado = false;
    if (OnGravarLog)
        OnGravarLog(linha, tratado);
    if (tratado || ArqLOG.isEmpty())
        return;
    QFile f(ArqLOG);
    if (f.open(QIODevice::Append))
        f.write((QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yy HH:mm:ss:zzz")) + QStringLiteral(" - ")
                 + linha + QLatin1Char('\n'))
                    .toUtf8());
}

QString TZIDeIntegrador::GerarArquivo()
{
    // The generator is reused for each command, so alerts and text of the previous one are emptied
    // first.
    m_gerador->ListaDeAlertas().clear();
    m_gerador->setArquivoFormatoXML(QString());
    m_gerador->setArquivoFormatoTXT(QString());
    m_metodo->GerarMetodo(numeroSessao, NomeComponente, NomeMetodo);
    for (const QString &linha : std::as_const(Parametros)) {
        // Splits at the first equals sign only: "a=b=c" gives the name a and the value b=c. A line
        // without one becomes a name with an empty value.
        const qsizetype igual = linha.indexOf(QLatin1Char('='));
        const QString nome = igual < 0 ? linha : linha.left(igual);
        const QString valor = igual < 0 ? QString() : linha.mid(igual + 1);
        // A value that already brings a CDATA section switches ParseTextoXML off; other values
        // leave it on.
        m_parametro->GerarParametro(nome, valor, !valor.contains(QLatin1String("<![CDATA[")), TTipoValorXml::tvTexto);
    }
    m_metodo->FinalizarMetodo();
    return m_gerador->ArquivoFormatoXML();
}

QString TZIDeIntegrador::Enviar(bool AdicionarNumeroSessao)
{
    Respostas.clear();
    m_comando->Limpar();

    const int sorteado = int(QRandomGenerator::global()->bounded(999999));
    int numero = sorteado;
    // The handler receives the drawn number and may change it. The outcome has to be stored before
    // GerarArquivo, which writes numeroSessao into the command as the key for finding the answer.
    if (OnGetNumeroSessao)
        OnGetNumeroSessao(numero);
    if (numero <= 0)
        numero = sorteado;
    numeroSessao = numero;

    if (AdicionarNumeroSessao)
        Parametros.insert(0, QStringLiteral("numeroSessao=") + QString::number(numero));
    const QString comando = GerarArquivo();

    auto falhar = [this](const QString &mensagem) {
        GravarLog(QStringLiteral("EIntegradorException: ") + mensagem);
        throw EIntegradorException(mensagem);
    };
    // Checked before anything is written to the input folder, so a command without a method name
    // leaves no file behind.
    if (NomeMetodo.isEmpty())
        falhar(QStringLiteral("NomeMetodo não definido"));

    const QString nome = NomeMetodo + QLatin1Char('-') + m_comando->Agora().toString(QStringLiteral("yyyyMMddHHmmss"));
    GravarLog(QStringLiteral("Sessão: ") + QString::number(numero) + QStringLiteral(", Dados: ") + comando);
    QString resposta = m_comando->EnviaComando(numero, nome, comando, 0);
    GravarLog(QStringLiteral("Sessão: ") + QString::number(numero) + QStringLiteral(", Resposta: ") + resposta);

    if (resposta.isEmpty()) {
        const QString erro = m_comando->Erro();
        falhar(erro.isEmpty() ? QStringLiteral("Sem resposta do Integrador") : erro);
    }
    // Removes a leading backslash and quote, two literal characters, which would otherwise stick
    // to the first entry of Respostas.
    if (resposta.startsWith(QLatin1String("\\\"")))
        resposta.remove(0, 2);
    Respostas = resposta.split(QLatin1Char('|'));
    return resposta;
}
