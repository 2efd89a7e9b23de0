// The file chooser's dates (and a folder's type) are Brazilian, whatever the machine's language, and the
// C library's numbers stay as the user's environment says.
//
// The locale is settled before the application object exists, so each case runs
// in a new process of this program, started the way the program starts.
#include "platform/core/Currency.h"
#include "platform/gui/Traducao.h"
#include "testutil/OutroProcesso.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileSystemModel>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>

namespace {

const char *const VariavelFilho = "TROVEX_TESTE_DATAS";

void ListaENumerosNoFilho();

// As the program's first step, before main builds the application object; only in
// the process started by the test below, which runs the check registered here.
[[maybe_unused]] const bool g_preparado = [] {
    if (qEnvironmentVariableIsEmpty(VariavelFilho))
        return false;
    gui::preparaDatasBrasileiras();
    return OutroProcesso::Registra(VariavelFilho, "DatasArquivosFilho", "FileListAndNumbers", __FILE__, __LINE__,
                                   ListaENumerosNoFilho);
}();

QString textoLocal(const char *categoria)
{
    const int c = qstrcmp(categoria, "LC_NUMERIC") == 0 ? LC_NUMERIC : LC_CTYPE;
    const char *nome = std::setlocale(c, nullptr);
    return QString::fromLatin1(nome ? nome : "");
}

// What the file list shows in `coluna` for `arquivo` (3: its modification time,
// 2: its type), once it has read the folder.
QString textoNaLista(const QString &pasta, const QString &arquivo, int coluna)
{
    QFileSystemModel modelo;
    const QModelIndex raiz = modelo.setRootPath(pasta);
    QElapsedTimer relogio;
    relogio.start();
    QModelIndex i;
    while (relogio.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        i = modelo.index(arquivo);
        if (i.isValid() && modelo.rowCount(raiz) > 0) {
            const QString texto = modelo.index(i.row(), coluna, i.parent()).data().toString();
            if (!texto.isEmpty())
                return texto;
        }
    }
    return QString();
}

// Run as the other process by the test below: the program's start, then what the
// user sees and what the C library reads.
void ListaENumerosNoFilho()
{
    gui::instalaTraducaoPortugues();

    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    QFile f(pasta.filePath(QStringLiteral("nota.xml")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<a/>");
    f.flush(); // written before the time is set, or the write sets it again
    const QDateTime quando(QDate(2026, 12, 14), QTime(10, 30));
    ASSERT_TRUE(f.setFileTime(quando, QFileDevice::FileModificationTime));
    f.close();

    const QLocale esperado(qEnvironmentVariable("TROVEX_TESTE_DATA_LOCAL"));
    const QString data = textoNaLista(pasta.path(), f.fileName(), 3);
    EXPECT_EQ(data.toStdString(), esperado.toString(quando, QLocale::ShortFormat).toStdString());
    if (esperado.name() == QLatin1String("pt_BR")) {
        EXPECT_EQ(data.toStdString(), "14/12/2026 10:30");
    }

    // a folder's type in Portuguese too (the toolkit's catalogue lacks it)
    ASSERT_TRUE(QDir(pasta.path()).mkdir(QStringLiteral("notas")));
    EXPECT_EQ(textoNaLista(pasta.path(), pasta.filePath(QStringLiteral("notas")), 2).toStdString(), "Pasta");

    // numbers read by the C library, by Qt and by the program, as before
    EXPECT_EQ(textoLocal("LC_NUMERIC").toStdString(), qEnvironmentVariable("TROVEX_TESTE_NUMEROS").toStdString());
    if (qEnvironmentVariableIsSet("TROVEX_TESTE_CARACTERES")) {
        EXPECT_EQ(textoLocal("LC_CTYPE").toStdString(), qEnvironmentVariable("TROVEX_TESTE_CARACTERES").toStdString());
    }
    EXPECT_EQ(std::strtod("1234.5", nullptr), 1234.5);
    double lido = 0;
    EXPECT_EQ(std::sscanf("2.25", "%lf", &lido), 1);
    EXPECT_EQ(lido, 2.25);
    char escrito[16];
    std::snprintf(escrito, sizeof escrito, "%.2f", 3.5);
    EXPECT_STREQ(escrito, "3.50");
    EXPECT_EQ(QStringLiteral("1234.5").toDouble(), 1234.5);
    bool ok = false;
    EXPECT_EQ(Currency::parse(QStringLiteral("1.234,56"), &ok), Currency::fromRaw(12345600));
    EXPECT_TRUE(ok);
    EXPECT_EQ(Currency::parseC(QStringLiteral("1234.5600"), &ok), Currency::fromRaw(12345600));
    EXPECT_TRUE(ok);

    // programs started from here see the user's own environment
    EXPECT_EQ(qEnvironmentVariable("LC_TIME").toStdString(), qEnvironmentVariable("TROVEX_TESTE_LC_TIME").toStdString());
}

struct Ambiente {
    const char *nome;
    QList<std::pair<const char *, const char *>> variaveis; // the user's own, beside an empty environment
    const char *datas;                                      // the locale the file list writes dates in
    // The C library's categories, as before (characters: unchecked where the toolkit
    // may move a plain "C" to a UTF-8 one by itself).
    const char *numeros, *caracteres;
};

// What the machine's environment says and what the file list shows: Brazilian,
// unless the user chose a way for dates. (This machine may lack the Brazilian
// locale: the C library must keep the user's environment all the same.)
TEST(DatasArquivos, FileChooserDatesAreBrazilianAndNumbersAsBefore)
{
    const Ambiente casos[] = {
        {"LANG=C", {{"LANG", "C"}}, "pt_BR", "C", nullptr},
        {"LANG=C.UTF-8", {{"LANG", "C.UTF-8"}}, "pt_BR", "C.UTF-8", "C.UTF-8"},
        {"no language", {}, "pt_BR", "C", nullptr},
        {"user's LC_TIME", {{"LANG", "C.UTF-8"}, {"LC_TIME", "C"}}, "C", "C.UTF-8", "C.UTF-8"},
        {"user's LC_ALL", {{"LC_ALL", "C.UTF-8"}}, "C", "C.UTF-8", "C.UTF-8"},
    };
    for (const Ambiente &c : casos) {
        SCOPED_TRACE(c.nome);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString &k : env.keys())
            if (k.startsWith(QLatin1String("LC_")) || k == QLatin1String("LANG") || k == QLatin1String("LANGUAGE"))
                env.remove(k);
        QString lcTime;
        for (const auto &[k, v] : c.variaveis) {
            env.insert(QString::fromLatin1(k), QString::fromLatin1(v));
            if (qstrcmp(k, "LC_TIME") == 0)
                lcTime = QString::fromLatin1(v);
        }
        env.insert(QString::fromLatin1(VariavelFilho), QStringLiteral("1"));
        env.insert(QStringLiteral("TROVEX_TESTE_DATA_LOCAL"), QString::fromLatin1(c.datas));
        env.insert(QStringLiteral("TROVEX_TESTE_NUMEROS"), QString::fromLatin1(c.numeros));
        if (c.caracteres)
            env.insert(QStringLiteral("TROVEX_TESTE_CARACTERES"), QString::fromLatin1(c.caracteres));
        env.insert(QStringLiteral("TROVEX_TESTE_LC_TIME"), lcTime);
        QProcess filho;
        filho.setProcessEnvironment(env);
        filho.setProcessChannelMode(QProcess::MergedChannels);
        filho.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=DatasArquivosFilho.FileListAndNumbers"});
        ASSERT_TRUE(filho.waitForFinished(60000));
        const QString saida = QString::fromLocal8Bit(filho.readAll());
        EXPECT_EQ(filho.exitStatus(), QProcess::NormalExit) << saida.toStdString();
        EXPECT_EQ(filho.exitCode(), 0) << saida.toStdString();
        EXPECT_TRUE(saida.contains(QLatin1String("[  PASSED  ] 1 test")) && !saida.contains(QLatin1String("SKIPPED")))
            << saida.toStdString();
    }
}

} // namespace
