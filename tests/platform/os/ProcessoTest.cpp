/*
 * Checks how a child process is started, awaited and reported, by running real programs and
 * looking at what they leave behind. Each case fills a PedidoProcesso, passes it to executa and
 * inspects the result's start, end and exit code flags, or the output, the log or marker file.
 * Scripts go through the sh helper, while the argument case runs printf directly so that no shell
 * stands in between.
 */
#include "platform/os/Processo.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace os;

namespace {

// With sh -c, the word after the script becomes $0, so the extra "sh" is what makes args start at
// $1. Without it the first argument would vanish into $0.
PedidoProcesso sh(const QString &script, const QStringList &args = {})
{
    PedidoProcesso p;
    p.programa = QStringLiteral("/bin/sh");
    p.argumentos = QStringList{QStringLiteral("-c"), script, QStringLiteral("sh")} + args;
    return p;
}

} // namespace

TEST(Processo, CodigoDeSaidaDecideOResultado)
{
    struct Caso {
        const char *script;
        bool ok;
        // The code is the exit status, or -1 when a signal ended the child: kill -9 $$ makes the
        // shell kill itself, so it started but left no status.
        int codigo;
    } casos[] = {{"exit 0", true, 0}, {"exit 1", false, 1}, {"exit 3", false, 3}, {"kill -9 $$", false, -1}};
    for (const Caso &c : casos) {
        const ResultadoProcesso r = executa(sh(QString::fromLatin1(c.script)));
        EXPECT_TRUE(r.iniciado) << c.script;
        EXPECT_EQ(r.ok(), c.ok) << c.script;
        EXPECT_EQ(r.codigo, c.codigo) << c.script;
    }
}

TEST(Processo, ArgumentosChegamIntactosSemShell)
{
    // Blanks, quotes, ';' and '$' in an argument are data, never shell syntax.
    const QStringList args{QStringLiteral("a b"), QStringLiteral("x\"; rm -rf /tmp/nada; echo \""),
                           QStringLiteral("$HOME"), QStringLiteral("")};
    PedidoProcesso p;
    p.programa = QStringLiteral("printf");
    // printf repeats its format for each remaining argument, so four arguments give four lines and
    // the empty one still shows as "[]". The doubled backslash leaves the \n for printf to expand.
    p.argumentos = QStringList{QStringLiteral("[%s]\\n")} + args;
    const ResultadoProcesso r = executa(p);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(QString::fromUtf8(r.saida),
              QStringLiteral("[a b]\n[x\"; rm -rf /tmp/nada; echo \"]\n[$HOME]\n[]\n"));
}

TEST(Processo, AmbienteDoFilhoLevaCredenciais)
{
    PedidoProcesso p = sh(QStringLiteral("printf '%s/%s' \"$ISC_USER\" \"$ISC_PASSWORD\""));
    p.ambiente.insert(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"));
    p.ambiente.insert(QStringLiteral("ISC_PASSWORD"), QStringLiteral("s3 cr;et"));
    const ResultadoProcesso r = executa(p);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.saida, QByteArray("SYSDBA/s3 cr;et"));
}

TEST(Processo, ProgramaInexistenteLevantaErro)
{
    PedidoProcesso p;
    p.programa = QStringLiteral("programa-que-nao-existe-trovex");
    EXPECT_THROW(executa(p), ErroProcesso);
    p.programa = QStringLiteral("/nao/existe/gbak");
    EXPECT_THROW(executa(p), ErroProcesso);
    // The lookup alone reports a missing program with an empty string, where executa throws.
    EXPECT_TRUE(localizaPrograma(QStringLiteral("programa-que-nao-existe-trovex")).isEmpty());
    EXPECT_FALSE(localizaPrograma(QStringLiteral("sh")).isEmpty());
}

TEST(Processo, SaidaAcrescentadaAoArquivo)
{
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("log_bkp.txt"));
    for (int i = 0; i < 2; ++i) {
        // The run number arrives as $1, so the lines left by the two runs can be told apart.
        PedidoProcesso p = sh(QStringLiteral("echo saida$1; echo erro$1 >&2"), {QString::number(i)});
        p.saidaEmArquivo = log;
        ASSERT_TRUE(executa(p).ok());
    }
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray tudo = f.readAll();
    EXPECT_TRUE(tudo.contains("saida0") && tudo.contains("erro0") && tudo.contains("saida1") && tudo.contains("erro1"))
        << tudo.constData();
    // Only the order between runs is checked; the order of output and error lines within one run
    // is left open.
    EXPECT_LT(tudo.indexOf("saida0"), tudo.indexOf("saida1"));
}

TEST(Processo, SemEsperarSoIniciaELimiteMataOProcesso)
{
    QTemporaryDir dir;
    const QString marca = dir.filePath(QStringLiteral("marca"));
    PedidoProcesso p = sh(QStringLiteral("sleep 0.3; touch \"$1\""), {marca});
    p.esperar = false;
    const ResultadoProcesso r = executa(p);
    EXPECT_TRUE(r.iniciado);
    EXPECT_FALSE(r.terminou);
    EXPECT_FALSE(r.ok());
    // The child sleeps 0.3 s before it touches the marker, so a marker already present would mean
    // that executa had waited.
    EXPECT_FALSE(QFile::exists(marca));

    PedidoProcesso longo = sh(QStringLiteral("sleep 5"));
    // 200 ms against a 5 s sleep: the child starts, but the limit runs out before it can finish.
    longo.limiteMs = 200;
    const ResultadoProcesso r2 = executa(longo);
    EXPECT_TRUE(r2.iniciado);
    EXPECT_FALSE(r2.terminou);
    EXPECT_FALSE(r2.ok());
}

TEST(Processo, LinhaDoOperadorPassaPeloShell)
{
    EXPECT_TRUE(executaLinhaComando(QStringLiteral("true && exit 0"), true).ok());
    // Status 7 is reached only if || is read as an operator, which takes a shell.
    EXPECT_FALSE(executaLinhaComando(QStringLiteral("false || exit 7"), true).ok());
    EXPECT_EQ(executaLinhaComando(QStringLiteral("exit 7"), true).codigo, 7);
}
