/*
 * Talks to the maker's web API over HTTP: each operation checks that a base address is set, builds
 * a request, runs it to the end and turns the reply into a result or a warning. Reference files
 * take the longest path: VerificaArquivo compares the local SHA-1 with the server's, has
 * BaixaArquivo fetch the file when they differ, then hashes the copy again before reporting it as
 * new. BackupOnline is a front for API_UPLOAD. Every object holds its own copy of the settings, so
 * replacing the defaults later does not touch clients already built.
 */
#include "app/QVAPI.h"

#include "app/QVBase.h"
#include "platform/core/Caminhos.h"
#include "platform/gui/Dialogos.h"
#include "platform/net/HttpCliente.h"
#include "platform/net/JsonOrdenado.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProgressBar>
#include <QUrl>

#include <stdexcept>

namespace {

// The line break inside the messages.
const QString QL = QStringLiteral("\n");

// Being local to a function, the shared settings are built on first use. Until setConfigPadrao
// runs they are empty, which leaves clients made from them switched off.
TConfigAPI &configPadrao()
{
    static TConfigAPI config;
    return config;
}

// The text is stored as UTF-8, so the handlers below must read what() back with QString::fromUtf8
// to keep the accents.
std::runtime_error erro(const QString &texto)
{
    return std::runtime_error(texto.toStdString());
}

// Slashes are encoded as well, so a name stays a single path segment: "a b/c" becomes "a%20b%2Fc".
QString segmento(const QString &s)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(s));
}

// The HTTP options of every call: the account and the trusted CAs of the settings.
net::OpcoesHttp opcoesHttp(const TConfigAPI &config)
{
    net::OpcoesHttp o;
    o.usuario = config.Usuario;
    o.senha = config.Senha;
    o.caBundle = config.CaBundle;
    return o;
}

} // namespace

TQVAPI::TQVAPI()
    : TQVAPI(configPadrao())
{
}

TQVAPI::TQVAPI(TConfigAPI config)
    : m_config(std::move(config))
{
}

void TQVAPI::setConfigPadrao(const TConfigAPI &config)
{
    configPadrao() = config;
}

TConfigAPI TQVAPI::ConfigPadrao()
{
    return configPadrao();
}

// Each operation that sends a request calls this first and leaves at once on true, before any file
// or network work. The name passed in is used just for the log line.
bool TQVAPI::desligado(const char *operacao) const
{
    if (Ativo())
        return false;
    qInfo("API do fabricante desligada (nenhum endereço configurado): %s não executado.", operacao);
    return true;
}

QString TQVAPI::url(const QString &caminho) const
{
    QString base = m_config.UrlBase.trimmed();
    // caminho brings its own leading slash, so those at the end of the base are cut: a base ending
    // in "host//" plus "/api/x" ends in "host/api/x".
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + caminho;
}

QString TQVAPI::site() const
{
    return m_config.UrlSite.isEmpty() ? m_config.UrlBase : m_config.UrlSite;
}

QString TQVAPI::NomeArquivo(int indice)
{
    static const char *const nomes[] = {"ibpt.csv", "anp.csv", "cbenef.txt", "cest.csv",
                                        "CFOP.txt", "Contabilidade.txt", "NCMs.txt"};
    // The upper bound is the last position of the array above and has to move with it when a name
    // is added.
    if (indice < 0 || indice > 6)
        return QString();
    return QString::fromLatin1(nomes[indice]);
}

QString TQVAPI::CaminhoLocal(int indice) const
{
    return Caminhos::CaminhoArmazenado(m_config.LocalData) + QLatin1Char('/') + NomeArquivo(indice);
}

QString TQVAPI::Sha1Arquivo(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw erro(QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(caminho, f.errorString()));
    QCryptographicHash hash(QCryptographicHash::Sha1);
    if (!hash.addData(&f))
        throw erro(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(caminho, f.errorString()));
    return QString::fromLatin1(hash.result().toHex());
}

void TQVAPI::EnviaVersaoSistema()
{
    if (desligado("EnviaVersaoSistema"))
        return;
    const bool valido = m_config.ValidaCNPJCPF ? m_config.ValidaCNPJCPF(m_config.CNPJEmissor)
                                               : TQVBase::ValidaCNPJCPF(m_config.CNPJEmissor, false);
    if (!valido)
        return;
    try {
        net::RequisicaoHttp req;
        req.metodo = "POST";
        req.url = url(QStringLiteral("/api/clientes/versao_sistema"));
        req.cabecalhos = {{"Content-Type", "application/json"}};
        req.corpo = net::JsonOrdenado()
                        .texto(QStringLiteral("versao"), m_config.VersaoSistema)
                        .texto(QStringLiteral("cnpj"), m_config.CNPJEmissor)
                        .toJson();
        const net::RespostaHttp resp = net::HttpCliente(opcoesHttp(m_config)).executar(req);
        if (!resp.ok)
            throw erro(resp.erro);
        if (resp.status != 200) {
            Dialogos::aviso(resp.corpo.isEmpty() ? QStringLiteral("O servidor respondeu HTTP %1").arg(resp.status)
                                                 : QString::fromUtf8(resp.corpo));
        }
    } catch (const std::exception &e) {
        Dialogos::aviso(QStringLiteral("Erro: ") + QString::fromUtf8(e.what()));
    }
}

// False covers both a copy that is already current and a failed check or download, so a caller can
// take true alone as the sign to load the file again.
bool TQVAPI::VerificaArquivo(int indice)
{
    if (desligado("VerificaArquivo"))
        return false;
    const QString nome = NomeArquivo(indice);
    const QString local = CaminhoLocal(indice);
    // A copy that exists but cannot be read is not ours to hide: the error goes up.
    const QString hashLocal = QFileInfo::exists(local) ? Sha1Arquivo(local) : QString();

    QString hashServidor;
    try {
        net::RequisicaoHttp req;
        req.url = url(QStringLiteral("/api/download/hash/") + segmento(nome));
        req.cabecalhos = {{"Accept", "application/json"}};
        req.somente200 = true;
        const net::RespostaHttp resp = net::HttpCliente(opcoesHttp(m_config)).executar(req);
        if (!resp.ok)
            throw erro(resp.erro);
        QJsonParseError falha;
        const QJsonDocument doc = QJsonDocument::fromJson(resp.corpo, &falha);
        if (falha.error != QJsonParseError::NoError)
            throw erro(QStringLiteral("resposta inválida do servidor: ") + falha.errorString());
        const QJsonValue hash = doc.object().value(QStringLiteral("hash"));
        if (!doc.isObject() || !hash.isString())
            throw erro(QStringLiteral("a resposta do servidor não traz o membro \"hash\""));
        hashServidor = hash.toString();
    } catch (const std::exception &e) {
        Dialogos::aviso(QStringLiteral("Erro ao obter o hash do arquivo ") + nome + QStringLiteral("!") + QL
                        + QStringLiteral("Erro: ") + QString::fromUtf8(e.what()));
        return false;
    }

    // With no local copy hashLocal is empty and differs from any hash the server announces, which
    // starts the first download.
    if (hashServidor == hashLocal)
        return false;
    if (!BaixaArquivo(indice))
        return false;

    // What arrived must be what the server announced, or the loader would fill
    // its table from a damaged file whose hash then never matches again.
    QString hashNovo;
    // A copy that cannot be read leaves hashNovo empty, so it is handled below as a mismatch
    // instead of as an exception.
    try {
        hashNovo = Sha1Arquivo(local);
    } catch (const std::exception &) {
    }
    if (hashNovo.compare(hashServidor, Qt::CaseInsensitive) != 0) {
        // Emptying the file makes its hash differ from the announced one, so the next check
        // downloads it again, and no damaged rows stay behind to be loaded.
        QFile::resize(local, 0);
        Dialogos::aviso(QStringLiteral("O arquivo ") + nome
                        + QStringLiteral(" baixado não confere com o hash informado pelo servidor e será baixado "
                                         "novamente na próxima verificação."));
        return false;
    }
    return true;
}

// Downloads without looking at any hash; comparing the content is left to VerificaArquivo, which
// calls this.
bool TQVAPI::BaixaArquivo(int indice)
{
    if (desligado("BaixaArquivo"))
        return false;
    const QString nome = NomeArquivo(indice);
    const QString local = CaminhoLocal(indice);
    const QString pasta = QFileInfo(local).path();
    if (!QDir(pasta).exists())
        QDir().mkdir(pasta); // one level; a failure shows up when the file is created

    const QString titulo = QStringLiteral("Erro ao baixar arquivo com verificação SHA1!") + QL + QStringLiteral("Erro: ");
    QFile arquivo(local);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        Dialogos::aviso(titulo + arquivo.errorString());
        return false;
    }
    net::HttpCliente cliente(opcoesHttp(m_config));
    // The callback runs inside executar and uses this object and its bar, so both must outlive the
    // transfer.
    cliente.setProgresso([this](qint64 total, qint64 recebido) { ProgressoDownload(total, recebido); });
    net::RequisicaoHttp req;
    req.url = url(QStringLiteral("/api/download/") + segmento(nome));
    req.cabecalhos = {{"Accept", "application/octet-stream"}};
    req.destino = &arquivo;
    req.somente200 = true;
    net::RespostaHttp resp = cliente.executar(req);
    // QFile buffers its writes, so a full disk may show up just here. The flush is done by hand
    // because close() would ignore a failed write.
    if (resp.ok && !arquivo.flush()) {
        resp.ok = false;
        resp.erro = arquivo.errorString();
    }
    arquivo.close();

    if (resp.ok && resp.status == 200)
        return true;
    // 304 means not modified: there is no new copy, but no warning either.
    if (resp.status == 304)
        return false;
    Dialogos::aviso(titulo + resp.erro);
    return false;
}

void TQVAPI::ProgressoDownload(qint64 total, qint64 recebido)
{
    // Percentage rounded to the nearest whole: adding half of total first makes 99 of 200 bytes
    // (9900 + 100) / 200 = 50. A total of zero or less leaves the bar alone and avoids dividing by
    // zero.
    if (m_barra && total > 0)
        m_barra->setValue(int((recebido * 100 + total / 2) / total));
    // The transfer blocks the GUI thread, so pending events are handled here to keep the windows
    // repainting. Other slots can therefore run in the middle of a download.
    QCoreApplication::processEvents();
}

bool TQVAPI::RegistraRelatorioXML(int modelo, const QString &cnpj, bool emitido)
{
    if (desligado("RegistraRelatorioXML"))
        return false;
    // The punctuation of a formatted number is dropped: "11.222.333/0001-00" is sent as
    // "11222333000100".
    QString digitos;
    for (QChar ch : cnpj)
        if (ch.isDigit())
            digitos += ch;
    net::RequisicaoHttp req;
    req.metodo = "POST";
    req.url = url(QStringLiteral("/api/clientes/registra_relatorio_xml"));
    req.cabecalhos = {{"Content-Type", "application/json"}};
    req.corpo = net::JsonOrdenado()
                    .inteiro(QStringLiteral("modelo"), modelo)
                    .texto(QStringLiteral("cnpj"), digitos)
                    .logico(QStringLiteral("emitido"), emitido)
                    .toJson();
    const net::RespostaHttp resp = net::HttpCliente(opcoesHttp(m_config)).executar(req);
    if (!resp.ok) {
        Dialogos::aviso(QStringLiteral("Falha ao inserir relatório do XML no servidor: ") + site());
        return false;
    }
    if (resp.status == 200)
        return true;
    Dialogos::aviso(resp.corpo.isEmpty() ? QStringLiteral("O servidor respondeu HTTP %1").arg(resp.status)
                                         : QString::fromUtf8(resp.corpo));
    return false;
}

bool TQVAPI::API_UPLOAD(const QString &ARota, const QString &AArquivo)
{
    if (desligado("API_UPLOAD"))
        return false;
    try {
        if (ARota.isEmpty())
            throw erro(QStringLiteral("ARota não pode ser vazia."));
        if (AArquivo.isEmpty())
            throw erro(QStringLiteral("AArquivo não pode ser vazio."));
        if (!QFileInfo(AArquivo).isFile())
            throw erro(QStringLiteral("Arquivo não encontrado para upload: %1").arg(AArquivo));
        // The hash is taken before sending and travels as the last part of the URL, so the file
        // must not change until the upload ends or the two would no longer agree.
        const QString sha1 = Sha1Arquivo(AArquivo);
        const QString nome = QFileInfo(AArquivo).fileName();
        const QString caminho = ARota + QLatin1Char('/') + nome + QLatin1Char('/') + sha1;

        net::OpcoesHttp opcoes = opcoesHttp(m_config);
        opcoes.manterConexao = false;
        opcoes.tempoConexaoMs = 15000;
        opcoes.tempoLeituraMs = 120000;
        net::RequisicaoHttp req;
        req.metodo = "POST";
        // Slashes in the route are kept as separators. The route must begin with one, because
        // url() joins base and path with nothing between. Route "/api/x" and file "a b.zip" give
        // "/api/x/a%20b.zip/" followed by the 40 hash digits.
        req.url = url(QString::fromLatin1(QUrl::toPercentEncoding(ARota, "/")) + QLatin1Char('/') + segmento(nome)
                      + QLatin1Char('/') + sha1);
        req.cabecalhos = {{"Content-Type", "application/octet-stream"}, {"Accept", "application/json"}};
        req.arquivoCorpo = AArquivo; // its length goes as Content-Length
        const net::RespostaHttp resp = net::HttpCliente(opcoes).executar(req);
        if (!resp.ok)
            throw erro(resp.erro);
        // 201 (created) counts as success here too, unlike in the other requests.
        if (resp.status != 200 && resp.status != 201) {
            throw erro(QStringLiteral("Servidor retornou HTTP %1. Verifique a rota: %2").arg(resp.status).arg(caminho)
                       + QL + QStringLiteral("Resposta: ") + QString::fromUtf8(resp.corpo));
        }
        return true;
    } catch (const std::exception &e) {
        Dialogos::aviso(QStringLiteral("QuorApi - function API_UPLOAD") + QL + QStringLiteral("Erro ao efetuar UPLOAD em: ")
                        + site() + ARota + QL + QStringLiteral("Arquivo: ") + AArquivo + QL + QStringLiteral("Erro: ")
                        + QString::fromUtf8(e.what()));
        return false;
    }
}

void TQVAPI::BackupOnline(const QString &cnpj, const QString &arquivo)
{
    if (desligado("BackupOnline"))
        return;
    // A missing file gets its own message below, without reaching API_UPLOAD. Otherwise the result
    // is dropped, since API_UPLOAD has already warned of a failure.
    if (QFileInfo(arquivo).isFile()) {
        API_UPLOAD(QStringLiteral("/api/uploads/backup_cliente/") + cnpj, arquivo);
        return;
    }
    Dialogos::aviso(QStringLiteral("QuorApi - procedure BackupOnline") + QL + QStringLiteral("O Arquivo \"") + arquivo
                    + QStringLiteral("\" não pode ser encotrado e o backup online reserva não será executado!"));
}
