/*
 * Serves scripted answers over HTTPS from a thread of its own and keeps what the clients sent. The
 * constructor binds a port and starts the loop; requests of the five registered methods all reach
 * one handler, which records them, checks the credentials and looks up the answer. The test fills
 * the script and reads the records while the server is using them, so both sides take the same
 * lock.
 */
#include "peers/ApiFalsa.h"

#include "peers/PortaPropria.h"
#include "peers/TlsLocal.h"

#include <httplib.h>

#include <QFile>

#include <chrono>
#include <mutex>
#include <thread>

struct ApiFalsa::Impl {
    std::unique_ptr<httplib::SSLServer> servidor;
    std::thread linha;
    // Written only in the constructor, before the thread starts, so porta() and urlBase() read it
    // without the lock.
    int porta = 0;
    mutable std::mutex trava;
    QMap<QPair<QByteArray, QByteArray>, Resposta> roteiro;
    QList<Requisicao> recebidas;
    QByteArray basicEsperado; // "Basic <base64>", empty: not required

    void atende(const httplib::Request &req, httplib::Response &res)
    {
        Requisicao r;
        r.metodo = QByteArray::fromStdString(req.method);
        r.caminho = QByteArray::fromStdString(req.path);
        // A header sent more than once keeps only the last value, since insert replaces the
        // earlier one.
        for (const auto &[nome, valor] : req.headers)
            r.cabecalhos.insert(QByteArray::fromStdString(nome).toLower(), QByteArray::fromStdString(valor));
        r.corpo = QByteArray::fromStdString(req.body);

        Resposta resposta;
        {
            // The answer is copied out under the lock, so a later responde cannot change it while
            // the response is being filled.
            std::lock_guard<std::mutex> g(trava);
            recebidas.append(r);
            if (!basicEsperado.isEmpty() && r.cabecalho("Authorization") != basicEsperado) {
                resposta.status = 401;
                resposta.corpo = R"({"erro":"credenciais"})";
            } else {
                resposta = roteiro.value({r.metodo, r.caminho},
                                         Resposta{404, R"({"erro":"rota desconhecida"})", "application/json", {}});
            }
        }
        res.status = resposta.status;
        for (const auto &[nome, valor] : resposta.cabecalhos)
            res.set_header(nome.toStdString(), valor.toStdString());
        // HTTP allows no body with these two statuses.
        if (resposta.status != 204 && resposta.status != 304)
            res.set_content(resposta.corpo.toStdString(), resposta.tipo.toStdString());
    }
};

ApiFalsa::ApiFalsa(const TlsLocal &tls)
    : d(std::make_unique<Impl>())
{
    d->servidor = std::make_unique<httplib::SSLServer>(QFile::encodeName(tls.certificado).constData(),
                                                       QFile::encodeName(tls.chave).constData());
    auto h = [this](const httplib::Request &req, httplib::Response &res) { d->atende(req, res); };
    d->servidor->Get(".*", h);
    d->servidor->Post(".*", h);
    d->servidor->Put(".*", h);
    d->servidor->Delete(".*", h);
    d->servidor->Patch(".*", h);
    portaPropria(*d->servidor);
    d->porta = d->servidor->bind_to_any_port("127.0.0.1");
    // The thread does not exist yet at this point, so throwing leaves nothing to stop or join.
    if (d->porta <= 0)
        throw std::runtime_error("ApiFalsa: não foi possível abrir uma porta em 127.0.0.1");
    // The socket already listens after the bind: requests wait in its queue until
    // the loop below accepts them.
    d->linha = std::thread([this] { d->servidor->listen_after_bind(); });
    // stop() only works once the loop runs; a test that ends at once would
    // otherwise leave it running forever.
    for (int i = 0; i < 10000 && !d->servidor->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

ApiFalsa::~ApiFalsa()
{
    // stop has to come before join, which would otherwise wait for a loop that nobody ends. The
    // join is needed too: destroying a std::thread that is still joinable terminates the program.
    d->servidor->stop();
    if (d->linha.joinable())
        d->linha.join();
}

int ApiFalsa::porta() const
{
    return d->porta;
}

QString ApiFalsa::urlBase() const
{
    return QStringLiteral("https://127.0.0.1:%1").arg(d->porta);
}

void ApiFalsa::responde(const QByteArray &metodo, const QByteArray &caminho, const Resposta &resposta)
{
    std::lock_guard<std::mutex> g(d->trava);
    d->roteiro.insert({metodo, caminho}, resposta);
}

void ApiFalsa::exigeBasic(const QByteArray &usuario, const QByteArray &senha)
{
    std::lock_guard<std::mutex> g(d->trava);
    d->basicEsperado = "Basic " + (usuario + ':' + senha).toBase64();
}

QList<ApiFalsa::Requisicao> ApiFalsa::requisicoes() const
{
    std::lock_guard<std::mutex> g(d->trava);
    return d->recebidas;
}

void ApiFalsa::limpa()
{
    std::lock_guard<std::mutex> g(d->trava);
    d->recebidas.clear();
}
