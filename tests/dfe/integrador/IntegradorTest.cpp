// The Integrador bridge against a folder watcher of the test: a thread that takes each
// command file from the input folder and answers it in the output folder, as the
// state's program does.
#include "dfe/integrador/ZIDeIntegrador.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include "testutil/ImpressaoQt.h"
#include "testutil/Excecao.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

// Readable QString values in the failure messages.

namespace {

// A file that cannot be opened reads as empty text, so callers cannot tell it from an empty file.
QString Ler(const QString &arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The file is closed when f goes out of scope, so its content is fully written once this returns.
// A failed ASSERT leaves only this function, not the calling test.
void Gravar(const QString &arquivo, const QString &texto)
{
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(texto.toUtf8());
}

// Builds an answer whose code and body are chosen by the caller; corpo sits beside
// IntegradorResposta, not inside it. The session is turned into text so that one arg call fills
// all the places in a single pass, and a percent sign in corpo is not taken for a placeholder.
QString RespostaIntegrador(int sessao, const QString &codigo, const QString &corpo)
{
    return QStringLiteral("<Integrador><Identificador><Valor>%1</Valor></Identificador>"
                          "<IntegradorResposta><Codigo>%2</Codigo><Valor>Processado</Valor></IntegradorResposta>%3"
                          "</Integrador>")
        .arg(QString::number(sessao), codigo, corpo);
}

// Takes every command file of the input folder and writes the answer that `responder`
// gives (nothing when it gives an empty text) into the output folder.
class Observador
{
public:
    using Responder = std::function<QString(int sessao, const QString &comando)>;

    // The thread starts inside the initializer list and uses the other members at once, so they
    // must already be built.
    Observador(const QString &entrada, const QString &saida, Responder responder)
        : m_entrada(entrada), m_saida(saida), m_responder(std::move(responder)), m_thread([this] { Rodar(); })
    {
    }
    // The flag ends the loop after its current sweep. Joining here keeps the thread from touching
    // members that are being destroyed.
    ~Observador()
    {
        m_parar = true;
        m_thread.join();
    }
    // Returns a copy made under the lock, because the thread may still be appending.
    QStringList Comandos() const
    {
        std::lock_guard<std::mutex> l(m_mutex);
        return m_comandos;
    }

private:
    // Polls the input folder until told to stop. Each command is read, removed and recorded before
    // its answer is written, so a test that has received the answer will also find the command in
    // Comandos.
    void Rodar()
    {
        static const QRegularExpression sessao(QStringLiteral("<Identificador><Valor>(\\d+)</Valor>"));
        while (!m_parar) {
            const QDir dir(m_entrada);
            // The xml filter leaves alone the .tmp files under which the bridge first creates its
            // commands.
            for (const QString &nome : dir.entryList({QStringLiteral("*.xml")}, QDir::Files)) {
                const QString caminho = dir.filePath(nome);
                const QString comando = Ler(caminho);
                QFile::remove(caminho);
                {
                    std::lock_guard<std::mutex> l(m_mutex);
                    m_comandos << nome + QLatin1Char('\n') + comando;
                }
                // A command without a session number gives 0, since the empty capture does not
                // convert.
                const int n = sessao.match(comando).captured(1).toInt();
                const QString resposta = m_responder(n, comando);
                if (resposta.isEmpty())
                    continue;
                const QString base = QDir(m_saida).filePath(QStringLiteral("resp-%1").arg(n));
                // Written under .tmp and then renamed, so an .xml answer never appears half
                // written.
                Gravar(base + QStringLiteral(".tmp"), resposta);
                QFile::rename(base + QStringLiteral(".tmp"), base + QStringLiteral(".xml"));
            }
            QThread::msleep(20);
        }
    }

    QString m_entrada, m_saida;
    Responder m_responder;
    std::atomic<bool> m_parar{false};
    mutable std::mutex m_mutex;
    QStringList m_comandos;
    // Must stay the last member: members are built in declaration order, and the running thread
    // needs the mutex, the flag and the responder.
    std::thread m_thread;
};

// Gives each test its own temporary in and out folders and a bridge pointed at them. Log lines are
// collected in memory, where the tests search them.
class Integrador : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        QDir(tmp.path()).mkpath(QStringLiteral("in"));
        QDir(tmp.path()).mkpath(QStringLiteral("out"));
        integrador.setPastaInput(Pasta("in"));
        integrador.setPastaOutput(Pasta("out"));
        integrador.OnGravarLog = [this](const QString &linha, bool &tratado) {
            log << linha;
            // Marks the line as handled, which keeps the bridge from writing it to a log file.
            tratado = true;
        };
    }
    QString Pasta(const char *nome) const { return QDir(tmp.path()).filePath(QLatin1String(nome)); }
    // Sets up a complete status request. Limpar comes first, so a test can call this again before
    // a second Enviar without leftovers from the first.
    void PrepararStatus()
    {
        integrador.Limpar();
        integrador.DefinirParametro(QStringLiteral("versaoDados"), QStringLiteral("4.00"));
        integrador.DefinirParametro(QStringLiteral("cUF"), QStringLiteral("41"));
        integrador.NomeComponente = QStringLiteral("NFE");
        // Passing true puts an H before the method name, so the bridge sends HNfeStatusServico4.
        integrador.DefinirNomeMetodo(QStringLiteral("NfeStatusServico4"), true);
        integrador.DefinirParametro(QStringLiteral("dados"), QStringLiteral("PHNvYXA+"));
    }

    QTemporaryDir tmp;
    TZIDeIntegrador integrador;
    QStringList log;
};

} // namespace

TEST_F(Integrador, ComandoGeradoSemQuebrasComValoresFiltrados)
{
    integrador.NomeComponente = QStringLiteral("NFE");
    integrador.DefinirNomeMetodo(QStringLiteral("NfeStatusServico2Soap12"), true);
    EXPECT_EQ(integrador.NomeMetodo, QStringLiteral("HNfeStatusServico2Soap12"));
    integrador.DefinirParametro(QStringLiteral("cUF"), QStringLiteral("35"));
    integrador.DefinirParametro(QStringLiteral("cUF"), QStringLiteral("41")); // replaces
    // Covers the filtering of values: accents are removed, the double space collapses into one,
    // and the markup characters are escaped.
    integrador.DefinirParametro(QStringLiteral("texto"), QStringLiteral("Ação  com\nquebra & <x>"));
    // A value already wrapped in CDATA has to pass through untouched; escaping it would change its
    // content.
    integrador.DefinirParametro(QStringLiteral("bruto"), QStringLiteral("<![CDATA[<a>&</a>]]>"));
    const QString longo(150, QLatin1Char('9'));
    integrador.DefinirParametro(QStringLiteral("longo"), longo);
    // Five calls leave four parameters, because the second cUF overwrote the first in place.
    ASSERT_EQ(integrador.Parametros.size(), 4);

    const QString xml = integrador.GerarArquivo();
    // No session has been drawn yet, so the identifier is 0.
    EXPECT_TRUE(xml.startsWith(QStringLiteral("<Integrador><Identificador><Valor>0</Valor></Identificador>"
                                              "<Componente Nome=\"NFE\"><Metodo Nome=\"HNfeStatusServico2Soap12\"><Parametros>"
                                              "<Parametro><Nome>cUF</Nome><Valor>41</Valor></Parametro>")))
        << xml.toStdString();
    EXPECT_TRUE(xml.endsWith(QStringLiteral("</Parametros></Metodo></Componente></Integrador>")));
    EXPECT_FALSE(xml.contains(QLatin1Char('\n')));
    EXPECT_TRUE(xml.contains(QStringLiteral("<Nome>texto</Nome><Valor>Acao com")));
    EXPECT_TRUE(xml.contains(QStringLiteral("&amp; &lt;x&gt;</Valor>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<Valor><![CDATA[<a>&</a>]]></Valor>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<Valor>") + longo + QStringLiteral("</Valor>")));

    integrador.DefinirNomeMetodo(QStringLiteral("NfeStatusServico2Soap12"), false);
    EXPECT_EQ(integrador.NomeMetodo, QStringLiteral("NfeStatusServico2Soap12"));
}

TEST_F(Integrador, TrocaDeArquivosComObservadorDaPasta)
{
    // An answer for session 1234 lies waiting before the request is sent. Its name sorts ahead of
    // resp-4321.xml, so the bridge has to pick by session and not take the first file.
    Gravar(QDir(Pasta("out")).filePath(QStringLiteral("a-outra-sessao.xml")),
           RespostaIntegrador(1234, QStringLiteral("AA"), QStringLiteral("<Resposta><retorno>alheio</retorno></Resposta>")));
    integrador.setPastaBackup(Pasta("bkp"));
    // Fixes the session number, so that file names and contents can be compared.
    integrador.OnGetNumeroSessao = [](int &n) { n = 4321; };
    Observador obs(Pasta("in"), Pasta("out"), [](int sessao, const QString &) {
        return RespostaIntegrador(sessao, QStringLiteral("AA"),
                                  QStringLiteral("<Resposta><retorno>107|Servi&#231;o em Opera&#231;&#227;o|41</retorno></Resposta>"));
    });

    PrepararStatus();
    const QString r = integrador.Enviar();
    // The numeric character references come back as accented letters, and the text is then split
    // at each '|' into Respostas.
    EXPECT_EQ(r, QStringLiteral("107|Serviço em Operação|41"));
    EXPECT_EQ(integrador.Respostas, (QStringList{QStringLiteral("107"), QStringLiteral("Serviço em Operação"), QStringLiteral("41")}));
    EXPECT_EQ(integrador.numeroSessao, 4321);
    EXPECT_FALSE(integrador.ErroTimeout());
    EXPECT_EQ(integrador.ComandoIntegrador().IntegradorResposta().Identificador, 4321);
    EXPECT_EQ(integrador.ComandoIntegrador().IntegradorResposta().Codigo, QStringLiteral("AA"));
    EXPECT_EQ(integrador.ComandoIntegrador().IntegradorResposta().Valor, QStringLiteral("Processado"));

    const QStringList comandos = obs.Comandos();
    ASSERT_EQ(comandos.size(), 1);
    EXPECT_TRUE(comandos.first().startsWith(QStringLiteral("hnfestatusservico4-")));
    // Observador records the file name, a line break and the content, so section 0 is the name:
    // the method in lower case first, the session number last.
    EXPECT_TRUE(comandos.first().section(QLatin1Char('\n'), 0, 0).endsWith(QStringLiteral("-4321.xml")));
    // The bridge puts numeroSessao ahead of the parameters set by the test.
    EXPECT_TRUE(comandos.first().contains(QStringLiteral(
        "<Parametros><Parametro><Nome>numeroSessao</Nome><Valor>4321</Valor></Parametro>"
        "<Parametro><Nome>versaoDados</Nome><Valor>4.00</Valor></Parametro>")));

    // Only the answer of this session was taken; the other one stays.
    EXPECT_EQ(QDir(Pasta("out")).entryList(QDir::Files), QStringList{QStringLiteral("a-outra-sessao.xml")});
    EXPECT_TRUE(QDir(Pasta("in")).entryList(QDir::Files).isEmpty());

    // Backups of the command and of the answer, in a folder per day.
    const QStringList dias = QDir(Pasta("bkp")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(dias.size(), 1);
    const QStringList copias = QDir(Pasta("bkp") + QLatin1Char('/') + dias.first()).entryList(QDir::Files);
    EXPECT_EQ(copias.size(), 2) << copias.join(QLatin1Char(' ')).toStdString();
    // Exactly one of the two copies is the answer, which makes the other the command.
    EXPECT_EQ(copias.filter(QStringLiteral("-resposta-4321.xml")).size(), 1);

    EXPECT_FALSE(log.filter(QStringLiteral("Sessão: 4321, Dados: <Integrador>")).isEmpty());
    EXPECT_FALSE(log.filter(QStringLiteral("RespostaIntegrador: ")).isEmpty());
}

TEST_F(Integrador, CodigoEEVoltaInteiroEAspasIniciaisRetiradas)
{
    QString corpo = QStringLiteral("<Erro><Codigo>999</Codigo></Erro>");
    QString codigo = QStringLiteral("EE");
    // Captures by reference, so the test can change the next answer. It does so after Enviar has
    // returned, when no command is waiting.
    Observador obs(Pasta("in"), Pasta("out"), [&](int sessao, const QString &) { return RespostaIntegrador(sessao, codigo, corpo); });

    PrepararStatus();
    const QString inteiro = integrador.Enviar();
    // Code EE makes Enviar return the entire answer as XML instead of extracting a return value.
    EXPECT_TRUE(inteiro.startsWith(QStringLiteral("<Integrador><Identificador>")));
    EXPECT_TRUE(inteiro.contains(QStringLiteral("<Codigo>EE</Codigo>")));

    codigo = QStringLiteral("AA");
    // The text starts with a backslash and a quote; both are stripped before the split, leaving
    // a|b.
    corpo = QStringLiteral("<retorno>\\\"a|b</retorno>");
    PrepararStatus();
    EXPECT_EQ(integrador.Enviar(), QStringLiteral("a|b"));
    EXPECT_EQ(integrador.Respostas, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

// With code AA but no retorno, an Erro group becomes an exception carrying its text. The same
// group under code EE is returned as part of the XML instead.
TEST_F(Integrador, SoGrupoDeErroLevantaComOTextoDoErro)
{
    Observador obs(Pasta("in"), Pasta("out"), [](int sessao, const QString &) {
        return RespostaIntegrador(sessao, QStringLiteral("AA"), QStringLiteral("<Erro>Certificado inválido</Erro>"));
    });
    PrepararStatus();
    EXPECT_EXCECAO_CONTEM(EIntegradorException, integrador.Enviar(), QStringLiteral("Certificado inválido"));
    EXPECT_FALSE(log.filter(QStringLiteral("EIntegradorException: ")).isEmpty());
}

// No Observador runs here, so a command file written by mistake would still be in the folder when
// it is checked.
TEST_F(Integrador, SemMetodoLevantaSemGravarArquivo)
{
    integrador.DefinirParametro(QStringLiteral("cUF"), QStringLiteral("41"));
    EXPECT_THROW(integrador.Enviar(), EIntegradorException);
    EXPECT_TRUE(QDir(Pasta("in")).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(log.filter(QStringLiteral("EIntegradorException: NomeMetodo não definido")).isEmpty());
}

TEST_F(Integrador, NumeroSessaoZeroMantemOSorteado)
{
    int sorteado = -1;
    // The handler receives the number already drawn and may replace it. Setting 0 declines, and
    // the drawn one is used both as numeroSessao and as the first parameter, stored as name=value
    // text.
    integrador.OnGetNumeroSessao = [&](int &n) {
        sorteado = n;
        n = 0;
    };
    integrador.Limpar();
    EXPECT_THROW(integrador.Enviar(), EIntegradorException); // no method: stops before any file
    EXPECT_EQ(integrador.numeroSessao, sorteado);
    EXPECT_TRUE(integrador.Parametros.first().startsWith(QStringLiteral("numeroSessao=") + QString::number(sorteado)));
}

TEST_F(Integrador, PastaDeEntradaInexistente)
{
    // The bridge does not create a missing input folder; writing the command fails and raises.
    integrador.setPastaInput(Pasta("nao-existe"));
    PrepararStatus();
    EXPECT_EXCECAO_INICIA(EComandoIntegradorException, integrador.Enviar(), QStringLiteral("Erro ao criar o arquivo: "));
}

namespace {

// A clock that moves only when the bridge sleeps.
struct RelogioFalso {
    QDateTime agora{QDate(2024, 3, 5), QTime(10, 0, 0)};
    qint64 dormido = 0;
    // Replaces the bridge's clock and sleep, so waits of up to a minute take no real time. The
    // callbacks keep a pointer to this object, which must therefore outlive every wait made
    // through them.
    void Instalar(TComandoIntegrador &c)
    {
        c.Agora = [this] { return agora; };
        c.Dormir = [this](int ms) {
            agora = agora.addMSecs(ms);
            dormido += ms;
        };
    }
};

} // namespace

TEST_F(Integrador, TempoEsgotadoComMinimoDeVinteECincoSegundosERegravacao)
{
    // Expected waits: a timeout of 10 is raised to the minimum of 25, while 60 is kept. A non-zero
    // timeout given to the command itself takes over, so 40 wins against 10.
    struct Caso {
        int timeout;
        int comando;
        int esperaSegundos;
    } casos[] = {{10, 0, 25}, {25, 0, 25}, {60, 0, 60}, {10, 40, 40}};
    for (const Caso &c : casos) {
        // The log belongs to the fixture and would otherwise add up over the cases and spoil the
        // counts.
        log.clear();
        RelogioFalso relogio;
        relogio.Instalar(integrador.ComandoIntegrador());
        integrador.setTimeout(c.timeout);
        EXPECT_EXCECAO(EComandoIntegradorException,
                       integrador.ComandoIntegrador().EnviaComando(77, QStringLiteral("HNfeTeste-20240305100000"),
                                                                   QStringLiteral("<Integrador/>"), c.comando),
                       QStringLiteral("Sem Resposta do Integrador"));
        EXPECT_TRUE(integrador.ErroTimeout());
        EXPECT_GE(relogio.dormido, c.esperaSegundos * 1000) << c.timeout;
        // The wait advances in sleep steps and may overshoot the limit, but by less than 300 ms.
        EXPECT_LT(relogio.dormido, c.esperaSegundos * 1000 + 300) << c.timeout;
        // Rewritten every 5 seconds under a new name; the last one deleted at the end.
        const QStringList regravados = log.filter(QStringLiteral("Apagando arquivo não processado: "));
        // A rewrite due exactly at the limit does not happen. For 25 seconds they fall at 5, 10,
        // 15 and 20, and (25-1)/5 = 4; 40 seconds give 7 and 60 give 11.
        EXPECT_EQ(regravados.size(), (c.esperaSegundos - 1) / 5) << c.timeout;
        // The first rewrite: the name in lower case, session 77, and the fake clock at 10:00:05 as
        // the suffix.
        EXPECT_FALSE(log.filter(QStringLiteral("Criando arquivo: ") + Pasta("in")
                                + QStringLiteral("/hnfeteste-20240305100000-77-100005.tmp"))
                         .isEmpty());
        // The colon right after arquivo keeps the "não processado" lines out of this count.
        EXPECT_EQ(log.filter(QStringLiteral("Apagando arquivo: ")).size(), 1);
        EXPECT_TRUE(QDir(Pasta("in")).entryList(QDir::Files).isEmpty());
    }
}

// Uses a bridge without the fixture, whose handler would mark each line as handled. The first line
// is left unhandled and goes to the file; the second is handled and must not.
TEST(IntegradorLog, ArquivoDeLogSoQuandoNaoTratado)
{
    QTemporaryDir tmp;
    TZIDeIntegrador i;
    i.ArqLOG = QDir(tmp.path()).filePath(QStringLiteral("integrador.log"));
    bool tratar = false;
    i.OnGravarLog = [&](const QString &, bool &t) { t = tratar; };
    i.GravarLog(QStringLiteral("primeira"));
    tratar = true;
    i.GravarLog(QStringLiteral("segunda"));
    const QString texto = Ler(i.ArqLOG);
    // Anchored at both ends, so a second line in the file would break the match. It also fixes the
    // time stamp, with a colon before the milliseconds.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d:\\d{3} - primeira\n$"))
                    .match(texto)
                    .hasMatch())
        << texto.toStdString();
}
