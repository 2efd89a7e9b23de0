/*
 * Exercises the ways of delivering raw bytes to a printer: network address, file, device path and
 * spooler queue. The spelling of the destination decides which one criaSaida returns; abre then
 * opens it and envia sends one job. Errors are expected at a definite step: malformed addresses at
 * creation, an unreachable printer or a missing spooler at opening, a refused job at sending. The
 * queue tests put a scripted lp first in PATH and read the files it writes beside itself.
 */
#include "peers/ImpressoraRede.h"
#include "peers/PortaFechada.h"
#include "platform/posprinter/SaidaBruta.h"
#include "testutil/Excecao.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <thread>

using namespace posprinter;

namespace {

// A file that cannot be opened reads as empty, so comparing it with an expected content fails
// instead of stopping the test.
QByteArray le(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(SaidaBruta, NetworkPrinterGetsTheWholeJobOnce)
{
    ImpressoraRede impressora;
    // The job is large so that it is unlikely to go out in a single write, and its first byte
    // differs from the rest so that a lost or shifted start would show.
    QByteArray grande(300000, 'x');
    grande[0] = '\x1b';
    for (const QString &destino : {impressora.endereco(), QStringLiteral("tcp://127.0.0.1:%1").arg(impressora.porta())}) {
        auto s = criaSaida(destino);
        s->abre();
        s->envia(grande);
    }
    ASSERT_TRUE(impressora.espera(2));
    EXPECT_EQ(impressora.trabalhos().value(0), grande);
    EXPECT_EQ(impressora.trabalhos().value(1), grande);
}

TEST(SaidaBruta, UnreachablePrinterFailsWhenOpened)
{
    const PortaFechada fechada;
    // Created outside the lambda, so that only an error thrown by abre can satisfy the test.
    auto s = criaSaida(QStringLiteral("socket://127.0.0.1:%1").arg(fechada.porta()), 2000);
    const QString mensagem = MensagemDaExcecao<ErroSaida>([&] { s->abre(); });
    EXPECT_TRUE(mensagem.contains(QStringLiteral("127.0.0.1"))) << mensagem.toStdString();
}

TEST(SaidaBruta, MalformedAddressesAreRefused)
{
    // In turn: no host, a port above 65535, a path after the port, and a blank destination.
    for (const char *d : {"socket://", "socket://127.0.0.1:99999", "tcp://127.0.0.1:9100/x", "  "})
        EXPECT_THROW(criaSaida(QString::fromLatin1(d)), ErroSaida) << d;
}

TEST(SaidaBruta, FileOutputAppendsEachJob)
{
    QTemporaryDir dir;
    const QString arq = dir.filePath(QStringLiteral("saida.prn"));
    // Both spellings name the same file, so the second job must land after the first.
    for (const char *prefixo : {"file:", "file://"}) {
        auto s = criaSaida(QString::fromLatin1(prefixo) + arq);
        s->abre();
        s->envia(QByteArray("\x1b@A", 3));
    }
    EXPECT_EQ(le(arq), QByteArray("\x1b@A\x1b@A", 6));
}

TEST(SaidaBruta, DeviceMustExistAndIsWrittenInPlace)
{
    QTemporaryDir dir;
    EXPECT_THROW(criaSaida(QStringLiteral("/dev/trovex-nao-existe"))->abre(), ErroSaida);

    // A FIFO stands in for the printer's device node: the bytes arrive unchanged,
    // and it is opened in place (never created or truncated).
    const QString fifo = dir.filePath(QStringLiteral("lp0"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QByteArray lido;
    // Opening a FIFO normally blocks until the other end is opened too, so reader and writer need
    // separate threads.
    std::thread leitor([&] {
        QFile f(fifo);
        if (f.open(QIODevice::ReadOnly))
            lido = f.readAll();
    });
    // Paths under /dev/ are devices; the FIFO is named through /dev/.. to be one.
    const QString viaDev = QStringLiteral("/dev/../") + QDir::root().relativeFilePath(fifo);
    auto s = criaSaida(viaDev);
    s->abre();
    s->envia(QByteArray("\x1b\x70\x00\x19\xfa", 5));
    // The output object still exists here, so the end of file that readAll waits for must come
    // from envia having closed its end, not from the destructor.
    leitor.join();
    EXPECT_EQ(lido, QByteArray("\x1b\x70\x00\x19\xfa", 5));
}

// A stand-in for the spooler's lp: writes its arguments, one per line, and the job
// it read, and answers as the queue is set up to.
class FilaImpressao : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // PATH belongs to the whole process; the saved value lets TearDown give later tests the
    // original one.
    QByteArray pathAntes;

    void SetUp() override
    {
        pathAntes = qgetenv("PATH");
        const QString lp = dir.filePath(QStringLiteral("lp"));
        QFile f(lp);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The script finds its folder from $0. It stores the job before looking for the file
        // "recusa", so even a refused job is read to its end.
        f.write("#!/bin/sh\n"
                "d=\"$(dirname \"$0\")\"\n"
                "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$d/args\"\n"
                "cat > \"$d/job\"\n"
                "if [ -f \"$d/recusa\" ]; then echo 'lp: The printer or class does not exist.' >&2; exit 1; fi\n"
                "exit 0\n");
        // Closing writes out the buffered script and releases the file before anything tries to
        // run it.
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The test folder comes first so that its lp hides the system's; the other folders remain
        // because the script needs dirname and cat.
        qputenv("PATH", QFile::encodeName(dir.path()) + ":/usr/bin:/bin");
    }
    void TearDown() override { qputenv("PATH", pathAntes); }
};

TEST_F(FilaImpressao, QueueNameReachesLpAsOneArgumentNeverThroughAShell)
{
    // Had any shell read this name, the separator or the $(...) would have created one of the two
    // INJETADO files in the test folder.
    const QString nome = QStringLiteral("Termica; touch %1/INJETADO $(touch %1/INJETADO2) `id`").arg(dir.path());
    auto s = criaSaida(nome);
    s->abre();
    // The length is explicit because the job ends in a zero byte, which has to reach lp too.
    s->envia(QByteArray("\x1b@X\n\x1dV\x00", 7));
    EXPECT_EQ(le(dir.filePath(QStringLiteral("args"))),
              (QStringLiteral("-s\n-d\n") + nome + QStringLiteral("\n-o\nraw\n-\n")).toUtf8());
    EXPECT_EQ(le(dir.filePath(QStringLiteral("job"))), QByteArray("\x1b@X\n\x1dV\x00", 7));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("INJETADO"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("INJETADO2"))));
}

TEST_F(FilaImpressao, RefusedJobIsAnErrorWithTheSpoolersWords)
{
    // The temporary QFile closes at once and leaves an empty file, whose mere presence makes the
    // scripted lp refuse.
    QFile(dir.filePath(QStringLiteral("recusa"))).open(QIODevice::WriteOnly);
    auto s = criaSaida(QStringLiteral("Inexistente"));
    s->abre();
    // The refusal appears here, since lp answers only after it has read the job. The message must
    // hold both its error text and the queue name.
    const QString mensagem = MensagemDaExcecao<ErroSaida>([&] { s->envia("X"); });
    EXPECT_TRUE(mensagem.contains(QStringLiteral("does not exist"))) << mensagem.toStdString();
    EXPECT_TRUE(mensagem.contains(QStringLiteral("Inexistente"))) << mensagem.toStdString();
}

TEST_F(FilaImpressao, WithoutTheSpoolerTheQueueCannotBeOpened)
{
    QFile::remove(dir.filePath(QStringLiteral("lp")));
    // Deleting the script is not enough: with the usual folders still in PATH, a system lp could
    // be found.
    qputenv("PATH", QFile::encodeName(dir.path()));
    EXPECT_THROW(criaSaida(QStringLiteral("Termica"))->abre(), ErroSaida);
}

} // namespace

// Besides the system's queues, the operator is offered the printer devices found
// and the network and file forms, in the spelling criaSaida reads.
TEST(SaidaBruta, SaidasDiretasListamDispositivosRedeEArquivo)
{
    QTemporaryDir dev;
    ASSERT_TRUE(dev.isValid());
    QDir(dev.path()).mkpath(QStringLiteral("usb"));
    // Names are created out of order and mixed with other devices: the listing must sort usb/lp0
    // before usb/lp1, put usb first and leave out tty0 and hiddev0. Plain files are enough for it.
    for (const char *n : {"usb/lp1", "usb/lp0", "lp0", "tty0", "usb/hiddev0"}) {
        QFile f(QDir(dev.path()).filePath(QString::fromLatin1(n)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString d = dev.path();
    EXPECT_EQ(posprinter::saidasDiretas(d),
              (QStringList{d + QStringLiteral("/usb/lp0"), d + QStringLiteral("/usb/lp1"), d + QStringLiteral("/lp0"),
                           QStringLiteral("socket://192.168.0.100:9100"), QStringLiteral("file:cupom.prn")}));
}
