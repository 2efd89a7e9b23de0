/*
 * Implements the system-facing half of the toolbox: support files, the administrator countdown,
 * dialogs, file and process work, network probes and the error log. Most routines are static and
 * work on their arguments alone; the network ones share one configuration record that is copied
 * out under a mutex. Only the countdown and the toolkit's translation belong to an instance, which
 * owns both until it is destroyed. A caught error goes through a fixed path: its class and origin
 * are extracted, the entry is appended to the log, and only then does the operator see a message
 * and the database disconnect. Screens that show the error themselves take its text from
 * TextoDoErro, which leaves the connection alone.
 */
#include "app/QVBase.h"

#include "database/QVDB.h"
#include "platform/core/Texto.h"
#include "platform/gui/Dialogos.h"
#include "platform/net/HttpCliente.h"
#include "platform/os/Processo.h"
#include "platform/sql/ErroBanco.h"
#include "platform/core/ValidadorDocumento.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QLocale>
#include <QMutex>
#include <QSaveFile>
#include <QTcpSocket>
#include <QTimer>
#include <QTranslator>
#include <QUrl>

#include <cxxabi.h>
#include <typeinfo>

// Stays null until the creator of the object assigns it; the constructor does not do so.
TQVBase *Base = nullptr;

namespace {

// Guards g_config. Reads and writes go through ConfigSistema and setConfigSistema, so a new
// routine should use those and not touch the record directly.
QMutex g_mutexConfig;
TConfigSistema g_config;

// Resource of each support file, by the file's name without its extension.
QString recursoDe(const QString &nome)
{
    if (nome.compare(QLatin1String("logo300x300"), Qt::CaseInsensitive) == 0)
        return QStringLiteral(":/suporte/logo300x300.bmp");
    if (nome.compare(QLatin1String("fundo"), Qt::CaseInsensitive) == 0)
        return QStringLiteral(":/suporte/fundo.png");
    // An empty path means "no such resource"; SalvaRecurso tests for it before warning.
    return QString();
}

// Gives the readable class name for the log. An error may name another class to be logged through
// classeNoLog; otherwise its dynamic type is used. If demangling fails, the raw type name is
// returned instead of nothing.
QString nomeClasse(const std::exception &e)
{
    const auto *local = dynamic_cast<const LocalDoErro *>(&e);
    const char *bruto = local && local->classeNoLog() ? local->classeNoLog()->name() : typeid(e).name();
    int status = 0;
    char *limpo = abi::__cxa_demangle(bruto, nullptr, nullptr, &status);
    const QString nome = QString::fromLatin1(status == 0 && limpo ? limpo : bruto);
    // __cxa_demangle allocates its result with malloc, so it must be released with free and not
    // delete; a null pointer is accepted.
    std::free(limpo);
    return nome;
}

// Hashes the file in blocks of `bloco` bytes, so a large file is not loaded whole. The block size
// affects only the number of reads, not the digest. An empty file gives the digest of no data; a
// failure to open or read raises EQVBase with the caller's message. The result is lower-case
// hexadecimal.
QString sha1(const QString &arquivo, qint64 bloco, const QString &falha)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw EQVBase(falha.toStdString());
    QCryptographicHash h(QCryptographicHash::Sha1);
    while (!f.atEnd()) {
        const QByteArray b = f.read(bloco);
        if (b.isEmpty() && f.error() != QFileDevice::NoError)
            throw EQVBase(falha.toStdString());
        h.addData(b);
    }
    return QString::fromLatin1(h.result().toHex());
}

} // namespace

// ---------------------------------------------------------------- support files

TQVBase::TQVBase(bool arquivosSuporte)
{
    // Existing files are left as they are, so a replaced logo survives a restart. A write failure
    // in SalvaRecurso leaves the constructor as an exception, while an unknown resource only
    // warns.
    if (arquivosSuporte) {
        for (const QString &arquivo : ArquivosSuporte())
            if (!QFileInfo::exists(arquivo))
                SalvaRecurso(arquivo);
        // The toolkit's own messages in Portuguese, from Qt's translations.
        auto tradutor = std::make_unique<QTranslator>();
        if (tradutor->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"),
                           QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))
            && QCoreApplication::instance()) {
            // Installing does not pass ownership to the application, so the translator has to be
            // kept in m_tradutor. When loading fails or there is no application, the local pointer
            // frees it and the member stays null.
            QCoreApplication::installTranslator(tradutor.get());
            m_tradutor = std::move(tradutor);
        }
    }
    OnProgressoBanco = nullptr;
    OnProgresso = nullptr;
    m_timerADM = std::make_unique<QTimer>();
    m_timerADM->setInterval(1000);
    // The lambda holds `this`. That stays valid because the object cannot be copied and owns the
    // timer, which dies with it.
    QObject::connect(m_timerADM.get(), &QTimer::timeout, [this] { TimerADMTimer(); });
    ContadorADM = 0;
}

TQVBase::~TQVBase()
{
    // Runs before the members are destroyed, so the application lets go of the translator while it
    // still exists. The instance check covers an object that outlives the application.
    if (m_tradutor && QCoreApplication::instance())
        QCoreApplication::removeTranslator(m_tradutor.get());
}

QStringList TQVBase::ArquivosSuporte()
{
    // Libraries and tools come from the system's packages; only the receipt
    // logo, which the receipt header names, is written out.
    return {QStringLiteral("logo300x300.bmp")};
}

void TQVBase::SalvaRecurso(const QString &caminho)
{
    const QFileInfo fi(caminho);
    const QString ext = fi.fileName().contains(QLatin1Char('.'))
                            ? fi.fileName().mid(fi.fileName().lastIndexOf(QLatin1Char('.')))
                            : QString();
    QString nome = fi.fileName();
    // Removes the extension in either case: "logo300x300.BMP" gives "logo300x300", the name
    // recursoDe looks up.
    if (!ext.isEmpty())
        nome.remove(ext, Qt::CaseInsensitive);
    const QString recurso = recursoDe(nome);
    QFile origem(recurso);
    // The source is opened before the destination, so a missing resource does not truncate or
    // create the target file.
    if (recurso.isEmpty() || !origem.open(QIODevice::ReadOnly)) {
        Aviso(QStringLiteral("O resource ") + nome + QStringLiteral(" não foi encontrado!"));
        return;
    }
    QFile destino(caminho);
    if (!destino.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || destino.write(origem.readAll()) != origem.size())
        throw EQVErro(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(caminho, destino.errorString()));
}

QByteArray TQVBase::RecursoFundo()
{
    QFile f(recursoDe(QStringLiteral("fundo")));
    // A resource that cannot be opened gives an empty array, with no warning.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ---------------------------------------------------------------- countdown

void TQVBase::ArmaADM(bool ligado)
{
    // Arming again while the countdown runs starts it over from 180. Turning it off does not call
    // OnFimADM; that callback belongs to the countdown running out.
    if (ligado) {
        ContadorADM = 180;
        m_timerADM->start();
    } else {
        ContadorADM = 0;
        m_timerADM->stop();
    }
}

void TQVBase::TimerADMTimer()
{
    // One tick per second: 180 ticks take three minutes, and the tick that brings the counter from
    // 1 to 0 ends the mode.
    --ContadorADM;
    if (ContadorADM <= 0) {
        // The timer is stopped and the counter cleared before the callback, so a callback that
        // arms the countdown again is not undone here.
        m_timerADM->stop();
        ContadorADM = 0;
        if (OnFimADM)
            OnFimADM();
    }
}

// ---------------------------------------------------------------- dialogs

QString TQVBase::FiltroQt(const QString &filtro)
{
    const QStringList partes = filtro.split(QLatin1Char('|'));
    QStringList saida;
    for (int i = 0; i + 1 < partes.size(); i += 2) {
        QString padroes = partes[i + 1];
        padroes.replace(QLatin1Char(';'), QLatin1Char(' '));
        saida << partes[i] + QStringLiteral(" (") + padroes + QStringLiteral(")");
    }
    // Text without any pair, such as one with no "|", is passed on unchanged.
    if (saida.isEmpty())
        return filtro;
    return saida.join(QStringLiteral(";;"));
}

static Dialogos::Resposta pedeArquivo(Dialogos::Tipo tipo, const QString &titulo, const QString &filtro)
{
    Dialogos::Pedido p;
    p.tipo = tipo;
    p.titulo = titulo;
    p.texto = titulo;
    p.filtro = filtro.isEmpty() ? QString() : TQVBase::FiltroQt(filtro);
    return Dialogos::perguntar(p);
}

bool TQVBase::SelecionaPasta(const QString &titulo, QString &pasta)
{
    // The output is cleared before asking, so a cancelled dialog leaves it empty and not with its
    // former value. AbreArquivo and SalvaArquivo do the same.
    pasta.clear();
    const Dialogos::Resposta r = pedeArquivo(Dialogos::Tipo::Pasta, titulo, QString());
    if (r.aceito)
        pasta = r.valor;
    return r.aceito;
}

bool TQVBase::AbreArquivo(const QString &titulo, const QString &filtro, QString &arquivo)
{
    arquivo.clear();
    const Dialogos::Resposta r = pedeArquivo(Dialogos::Tipo::AbrirArquivo, titulo, filtro);
    if (r.aceito)
        arquivo = r.valor;
    return r.aceito;
}

bool TQVBase::AbreArquivos(const QString &titulo, const QString &filtro, QStringList &arquivos)
{
    const Dialogos::Resposta r = pedeArquivo(Dialogos::Tipo::AbrirArquivos, titulo, filtro);
    // The chosen paths arrive as one text separated by line breaks. They are appended to the
    // caller's list, which is not cleared first.
    if (r.aceito)
        arquivos << r.valor.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return r.aceito;
}

bool TQVBase::SalvaArquivo(const QString &titulo, const QString &filtro, QString &arquivo)
{
    arquivo.clear();
    const Dialogos::Resposta r = pedeArquivo(Dialogos::Tipo::SalvarArquivo, titulo, filtro);
    if (r.aceito)
        arquivo = r.valor;
    return r.aceito;
}

// ---------------------------------------------------------------- files

QString TQVBase::PastaSistema()
{
    QString pasta = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    // Trailing slashes are cut so callers can append "/name"; the length test keeps the root
    // folder "/" whole.
    while (pasta.size() > 1 && pasta.endsWith(QLatin1Char('/')))
        pasta.chop(1);
    return pasta;
}

QString TQVBase::VersaoSistema()
{
    const QString programa = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    // The version is the modification date of the executable, for example "24.03.15", so anything
    // that changes the file's timestamp changes the version too.
    return QFileInfo(programa).lastModified().toString(QStringLiteral("yy.MM.dd"));
}

void TQVBase::ListaArquivos(const QString &pastas, QStringList &lista)
{
    // Folders come separated by ";" and are searched with their subfolders, hidden files included.
    // Results are added to what the list already holds.
    for (const QString &pasta : pastas.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        QDirIterator it(pasta.trimmed(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            lista << it.next();
    }
}

void TQVBase::ApagaPasta(const QString &pasta)
{
    QDir dir(pasta);
    // QDir takes an empty path as the current folder, so without the blank test an empty argument
    // would delete the working directory's contents.
    if (pasta.trimmed().isEmpty() || !dir.exists())
        return;
    if (dir.removeRecursively())
        return;
    // Whatever could not go stays; the routine reports nothing.
    QDir().rmdir(pasta);
}

QString TQVBase::Sha1Arquivo(const QString &arquivo)
{
    return sha1(arquivo, 1024, QStringLiteral("File not found"));
}

QString TQVBase::ExtraiSha1(const QString &arquivo)
{
    return sha1(arquivo, 65536, QStringLiteral("ExtraiSha1: Arquivo não encontrado: %1").arg(arquivo));
}

// ---------------------------------------------------------------- processes

bool TQVBase::ExecutaComando(const QString &comando, bool /*mostra*/, bool espera)
{
    try {
        const os::ResultadoProcesso r = os::executaLinhaComando(comando, espera);
        // Without waiting there is no exit code to judge, hence false even when the command
        // started.
        return espera && r.ok();
    } catch (const os::ErroProcesso &e) {
        // Process errors are turned into the toolbox's own class, so callers need not know the
        // process layer.
        throw EQVErro(QString::fromUtf8(e.what()));
    }
}

bool TQVBase::Reinicia()
{
    const QString programa = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    if (programa.isEmpty())
        return false;
    // The first argument is the program's own path, which startDetached receives separately;
    // passing it again would give the new instance an extra argument. True means only that the
    // process was started.
    return QProcess::startDetached(programa, QCoreApplication::arguments().mid(1));
}

// ---------------------------------------------------------------- network

void TQVBase::setConfigSistema(const TConfigSistema &config)
{
    QMutexLocker l(&g_mutexConfig);
    g_config = config;
}

TConfigSistema TQVBase::ConfigSistema()
{
    // Returns a copy, so callers can wait on the network without holding the lock.
    QMutexLocker l(&g_mutexConfig);
    return g_config;
}

bool TQVBase::TemInternet()
{
    const TConfigSistema c = ConfigSistema();
    const QString alvo = c.HostInternet.trimmed();
    if (alvo.isEmpty())
        return false;
    const QUrl url = QUrl::fromUserInput(alvo.contains(QStringLiteral("://")) ? alvo : QStringLiteral("tcp://") + alvo);
    const int porta = url.port(url.scheme() == QLatin1String("http") ? 80 : 443);
    QTcpSocket s;
    s.connectToHost(url.host(), quint16(porta));
    // Blocks the calling thread for up to TempoInternetMs. A successful connection is the whole
    // test; no data is exchanged.
    const bool ok = s.waitForConnected(c.TempoInternetMs);
    s.abort();
    return ok;
}

void TQVBase::AbreURL(const QString &endereco)
{
    QDesktopServices::openUrl(QUrl::fromUserInput(endereco));
}

bool TQVBase::ConsultaCNPJ(const QString &cnpj, TDadosEmpresa &dados)
{
    // digits and capital letters only (a CNPJ may have letters): nothing else reaches the address
    QString digitos = ValidadorDocumento::caracteresDocumento(cnpj);
    if (digitos == QLatin1String("0"))
        digitos.clear();
    const TConfigSistema c = ConfigSistema();
    // The messages thrown inside this block only lead to the handler, which discards them and
    // shows one fixed notice.
    try {
        net::OpcoesHttp op;
        op.caBundle = c.CaBundle;
        op.seguirRedirecionamentos = true;
        op.tempoConexaoMs = 10000;
        op.tempoLeituraMs = 20000;
        net::RequisicaoHttp req;
        QString base = c.UrlConsultaCNPJ.trimmed();
        while (base.endsWith(QLatin1Char('/')))
            base.chop(1);
        if (base.isEmpty())
            throw EQVErro(QStringLiteral("serviço de consulta de CNPJ não configurado"));
        req.url = base + QStringLiteral("/v1/cnpj/") + digitos;
        req.cabecalhos = {{"Accept", "application/json"}};
        const net::RespostaHttp resp = net::HttpCliente(op).executar(req);
        if (!resp.ok || resp.status < 200 || resp.status > 299)
            throw EQVErro(resp.erro);
        QJsonParseError falha;
        const QJsonDocument doc = QJsonDocument::fromJson(resp.corpo, &falha);
        if (falha.error != QJsonParseError::NoError || !doc.isObject())
            throw EQVErro(QStringLiteral("resposta inválida"));
        const QJsonObject o = doc.object();
        // Requires the key to hold a JSON string: a missing, null or numeric value fails the whole
        // look-up, while an empty string is accepted.
        auto texto = [&](const char *chave) {
            const QJsonValue v = o.value(QLatin1String(chave));
            if (!v.isString())
                throw EQVErro(QStringLiteral("chave ausente: ") + QLatin1String(chave));
            return v.toString().trimmed();
        };
        // Fields are written as they are read, so a failure at a later key leaves the record
        // partly filled. Callers must not use it after false.
        dados.Nome = texto("nome");
        dados.Fantasia = texto("fantasia");
        dados.Logradouro = texto("logradouro");
        dados.Numero = texto("numero");
        dados.Complemento = texto("complemento");
        dados.Bairro = texto("bairro");
        // The CEP is stored as an integer and loses any leading zero; FormataCEP pads it back to
        // eight digits.
        dados.CEP = Texto::SoNumerosInt(Texto::SoNumeros(texto("cep"), true));
        dados.UF = texto("uf");
        dados.Municipio = texto("municipio");
        dados.Telefone = texto("telefone");
        dados.Telefone2.clear();
        const QDate abertura = QDate::fromString(texto("abertura"), QStringLiteral("dd/MM/yyyy"));
        if (!abertura.isValid())
            throw EQVErro(QStringLiteral("data de abertura inválida"));
        dados.Abertura = QDateTime(abertura, QTime(0, 0));
        dados.Email = texto("email");
        return true;
    } catch (const std::exception &) {
        Aviso(QStringLiteral("Não foi possivel o carregamento de dados automático!\rVocê será direcionado para o site "
                             "da receita!"));
        QString receita = c.UrlReceita.trimmed();
        while (receita.endsWith(QLatin1Char('/')))
            receita.chop(1);
        AbreURL(receita + QStringLiteral("/servicos/cnpjreva/cnpjreva_solicitacao.asp"));
    }
    return false;
}

// ---------------------------------------------------------------- exception log

void TQVBase::GravaLogErro(const QString &classe, const QString &mensagem, const QString &local,
                           const QDateTime &quando)
{
    const QString linha1 = quando.toString(QStringLiteral("dd/MM/yyyy - hh:mm:ss >> ")) + classe
                           + QStringLiteral(" >> ") + mensagem;
    QFile f(QStringLiteral("Log_Erros.txt"));
    // A log that cannot be opened is skipped silently, since this runs while another error is
    // being handled and a new one would hide it.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    // The origin is cut to 200 characters and may be empty, which still leaves its line in place
    // so each entry keeps the same shape.
    QString entrada = linha1 + QStringLiteral("\n") + local.left(200) + QStringLiteral("\n")
                      + QString(64, QLatin1Char('=')) + QStringLiteral("\n");
    f.write(entrada.toUtf8());
}

void TQVBase::TrataExcecao(const QString &classe, const QString &mensagem, const QString &local,
                           const QString &textoOperador)
{
    // The class of the error and its technical text are for whoever reads the log; the
    // operator reads the sentence made for them, or the message.
    GravaLogErro(classe, mensagem, local);
    Aviso(textoOperador.isEmpty() ? mensagem : textoOperador);
    // The disconnection waits until the notice returns, and is skipped when there is no database
    // object.
    if (DataModulo)
        DataModulo->Desconecta();
}

namespace {

QString localDoErro(const std::exception &e)
{
    // Every exception class of the program knows where it was raised.
    if (const auto *b = dynamic_cast<const ErroBanco *>(&e); b && !b->rotina().isEmpty())
        return b->rotina(); // the routine that ran the failing statement (its text is in the message)
    if (const auto *q = dynamic_cast<const LocalDoErro *>(&e))
        return q->textoLocal();
    return QString();
}

} // namespace

void TQVBase::TrataExcecao(const QObject * /*sender*/, const std::exception &e)
{
    const QString mensagem = QString::fromUtf8(e.what());
    const QString operador = TextoParaOperador(e);
    // An operator text equal to the technical one is passed as empty, and the other overload then
    // shows the message itself.
    TrataExcecao(nomeClasse(e), mensagem, localDoErro(e), operador == mensagem ? QString() : operador);
}

QString TQVBase::TextoDoErro(const std::exception &e, const QString &contexto)
{
    const QString mensagem = QString::fromUtf8(e.what());
    const QString operador = TextoParaOperador(e);
    // Logged only when the two texts differ: otherwise the screen already shows the technical text
    // and nothing would be lost.
    if (operador != mensagem)
        GravaLogErro(contexto.isEmpty() ? nomeClasse(e) : contexto + QStringLiteral(" >> ") + nomeClasse(e), mensagem,
                     localDoErro(e));
    return operador;
}
