/*
 * Exercises TQVBase through real files, shell commands, local sockets and scripted dialogs. Tests
 * that touch files share a fixture that makes a temporary folder the current one, because routines
 * such as the error log write to relative names. Expected dialogs are queued in a RoteiroDialogos
 * before the call, and cumprido() tells afterwards whether the script was played. The network
 * tests replace the process-wide configuration through setConfigSistema and put the old one back.
 * Expected log places depend on source lines of the throws, so the layout of some statements here
 * is part of the test.
 */
#include "app/QVBase.h"

#include "app/QVConfig.h"
#include "app/libUsuarios.h"
#include "database/QVDB.h"
#include "dfe/ZIDeDFeException.h"
#include "dfe/xml/ZIDeXmlDocument.h"
#include "platform/core/IniFile.h"
#include "platform/net/SmtpCliente.h"
#include "platform/os/Processo.h"
#include "platform/sql/ErroBanco.h"
#include "peers/ApiFalsa.h"
#include "peers/PortaFechada.h"
#include "peers/TlsLocal.h"
#include "testutil/Excecao.h"
#include "testutil/RoteiroDialogos.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QObject>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs the test inside a temporary current folder (the routines write there).
class PastaAtual : public ::testing::Test
{
protected:
    // The old folder is stored before the change because TearDown needs it. A fatal failure here
    // makes googletest skip the test body, so a test cannot go on to write into the folder the run
    // was started from.
    void SetUp() override
    {
        ASSERT_TRUE(pasta.isValid());
        anterior = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(pasta.path()));
    }
    // Runs before the fixture is destroyed, so the process has left the temporary folder when
    // `pasta` deletes it; some systems refuse to remove a folder that is still current.
    void TearDown() override { QDir::setCurrent(anterior); }

    // Reads by full path, whatever the current folder is. A file that is missing or cannot be
    // opened gives an empty array, just as an empty file does; the check that nothing was logged
    // relies on this.
    QByteArray le(const QString &nome) const
    {
        QFile f(pasta.filePath(nome));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The lines of a new exception log after the handler took what `lanca` raised.
    QStringList logDoErro(const std::function<void()> &lanca)
    {
        // The log is appended to, so the old file has to go first; otherwise the first lines
        // returned would belong to an earlier case.
        QFile::remove(pasta.filePath(QStringLiteral("Log_Erros.txt")));
        RoteiroDialogos roteiro;
        // The handler shows a warning besides writing the log. Its text is checked in other tests,
        // so here the script lets it through.
        roteiro.aceitaAvisos();
        try {
            lanca();
            // Reached only when `lanca` returns normally. ADD_FAILURE does not leave the function,
            // so the caller still gets a list: splitting the text of an absent log gives one empty
            // string, which the callers' check for at least 3 lines then catches.
            ADD_FAILURE() << "nada levantado";
        } catch (const std::exception &e) {
            // The catch is by reference, so the handler receives the object that was thrown with
            // its real type, from which the log can name the class.
            TQVBase::TrataExcecao(nullptr, e);
        }
        // Empty parts are kept: an entry of three lines ends with a line break and comes back as
        // four strings, the last one empty. An empty location line therefore keeps its place at
        // index 1.
        return QString::fromUtf8(le(QStringLiteral("Log_Erros.txt"))).split(QLatin1Char('\n'));
    }
    // Missing parent folders are created first, so a name like "a/sub/fundo/2.txt" needs no
    // preparation. WriteOnly truncates, so an existing file is replaced whole.
    void escreve(const QString &nome, const QByteArray &b) const
    {
        QDir().mkpath(QFileInfo(pasta.filePath(nome)).path());
        QFile f(pasta.filePath(nome));
        f.open(QIODevice::WriteOnly);
        f.write(b);
    }

    // googletest builds a new fixture object for each test, so each starts with an empty folder of
    // its own, removed with its contents when the fixture goes.
    QTemporaryDir pasta;
    QString anterior;
};

// Records the addresses the program asks the browser to open.
class Navegador : public QObject
{
    Q_OBJECT
public:
    // URL handlers are global to the process and kept per scheme, so both are taken to stop a real
    // browser from opening. The method is given by name and found through the meta-object, which
    // is why it has to be a slot of a class with Q_OBJECT.
    Navegador()
    {
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "abre");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "abre");
    }
    // Hands both schemes back to the default handling, so the recorder of one test or loop round
    // does not reach into the next.
    ~Navegador() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    }
    // Kept in the order of the requests; the size shows whether the browser was asked for once or
    // not at all.
    QList<QUrl> abertas;
public slots:
    void abre(const QUrl &url) { abertas << url; }
};

} // namespace

// ------------------------------------------------------------------ files

TEST_F(PastaAtual, Sha1DosArquivos)
{
    escreve(QStringLiteral("abc.txt"), "abc");
    // 200000 is a multiple of neither block size: it makes 195 blocks of 1024 with 320 bytes over,
    // and 3 blocks of 65536 with 3392 over. Both functions thus have to handle a short last block.
    QByteArray grande(200000, 'a');
    escreve(QStringLiteral("grande.bin"), grande);
    EXPECT_EQ(TQVBase::Sha1Arquivo(QStringLiteral("abc.txt")), QStringLiteral("a9993e364706816aba3e25717850c26c9cd0d89d"));
    EXPECT_EQ(TQVBase::ExtraiSha1(QStringLiteral("abc.txt")), QStringLiteral("a9993e364706816aba3e25717850c26c9cd0d89d"));
    // Blocks of 1024 and 65536 bytes give the same digest of a file of many blocks.
    EXPECT_EQ(TQVBase::Sha1Arquivo(QStringLiteral("grande.bin")), TQVBase::ExtraiSha1(QStringLiteral("grande.bin")));
    // A SHA-1 has 20 bytes, hence 40 hex digits. This also rules out that the two calls above
    // agreed by both returning an empty text.
    EXPECT_EQ(TQVBase::Sha1Arquivo(QStringLiteral("grande.bin")).size(), 40);

    // The two functions report a missing file differently: one with a general text, the other with
    // its own name and the file's name in the message.
    EXPECT_EXCECAO(std::exception, TQVBase::Sha1Arquivo(QStringLiteral("falta.txt")), QStringLiteral("File not found"));
    EXPECT_EXCECAO(std::exception, TQVBase::ExtraiSha1(QStringLiteral("falta.txt")),
                   QStringLiteral("ExtraiSha1: Arquivo não encontrado: falta.txt"));
}

TEST_F(PastaAtual, ListaEApagaPastas)
{
    escreve(QStringLiteral("a/1.txt"), "1");
    escreve(QStringLiteral("a/sub/fundo/2.txt"), "2");
    escreve(QStringLiteral("b/3.txt"), "3");
    // Starts with an entry to show that ListaArquivos adds to the caller's list and does not clear
    // it.
    QStringList lista{QStringLiteral("ja estava")};
    // Several folders travel in one text separated by semicolons. Subfolders are walked too (2.txt
    // lies two levels down), and the entries come back as full paths.
    TQVBase::ListaArquivos(pasta.filePath(QStringLiteral("a")) + QLatin1Char(';') + pasta.filePath(QStringLiteral("b")),
                           lista);
    // The order in which a file system hands out entries is not fixed, so the list is sorted
    // before the comparison. The entry that was there before ends up last because "j" sorts after
    // the start of an absolute path.
    lista.sort();
    EXPECT_EQ(lista, (QStringList{pasta.filePath(QStringLiteral("a/1.txt")), pasta.filePath(QStringLiteral("a/sub/fundo/2.txt")),
                                  pasta.filePath(QStringLiteral("b/3.txt")), QStringLiteral("ja estava")}));

    TQVBase::ApagaPasta(pasta.filePath(QStringLiteral("nao-existe"))); // nothing happens
    // The folder still holds files and nested subfolders, so its disappearance shows that the
    // delete is recursive, while its neighbour `b` has to survive.
    TQVBase::ApagaPasta(pasta.filePath(QStringLiteral("a")));
    EXPECT_FALSE(QFileInfo::exists(pasta.filePath(QStringLiteral("a"))));
    EXPECT_TRUE(QFileInfo::exists(pasta.filePath(QStringLiteral("b/3.txt"))));
}

TEST(QVBaseSistema, PastaEVersaoDoPrograma)
{
    // The executable's own folder, whatever the current folder is (the program
    // makes its data folder the current one).
    QTemporaryDir outra;
    const QString antes = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(outra.path()));
    const QString p = TQVBase::PastaSistema();
    // Put back right after the call: the checks do not need the other folder, and `outra` is
    // deleted at the end of the test.
    QDir::setCurrent(antes);
    // Comparing QDir objects instead of texts keeps a mere difference in spelling, such as a final
    // slash, from passing as a different folder.
    EXPECT_NE(QDir(p), QDir(outra.path()));
    // Names are joined to this path with a "/" of their own, as two lines below, so it must not
    // end with one.
    EXPECT_FALSE(p.endsWith(QLatin1Char('/')));
    const QString executavel = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    EXPECT_TRUE(QFileInfo(p + QLatin1Char('/') + executavel).isExecutable()) << p.toStdString();
    const QDateTime m = QFileInfo(QCoreApplication::applicationFilePath()).lastModified();
    // The version is the date on which the executable was last modified: a file of 5 March 2026
    // gives "26.03.05". The expected text is computed from the same file, so the test holds
    // whatever the build day.
    EXPECT_EQ(TQVBase::VersaoSistema(), m.toString(QStringLiteral("yy.MM.dd")));
    // The comparison above would also hold if both texts were empty; the pattern insists on three
    // parts of two digits.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d\\d$")).match(TQVBase::VersaoSistema()).hasMatch());
}

// ------------------------------------------------------------------ dialogs

TEST(QVBaseSistema, DialogosDeArquivo)
{
    // Labels and masks alternate between bars. Each pair becomes "label (mask)", and the pairs are
    // joined with ";;" as Qt expects.
    EXPECT_EQ(TQVBase::FiltroQt(QStringLiteral("Arquivos XML|*.xml|Todos|*.*")), QStringLiteral("Arquivos XML (*.xml);;Todos (*.*)"));
    // Inside one pair the masks are separated by ";" on the way in and by a space on the way out.
    EXPECT_EQ(TQVBase::FiltroQt(QStringLiteral("Backup|*.fbk;*.FBK")), QStringLiteral("Backup (*.fbk *.FBK)"));

    RoteiroDialogos roteiro;
    // The answers stand in the order of the calls below. Each gives the kind of dialog, its title,
    // whether the operator accepts, and the chosen path; the second one is a cancel and has no
    // path.
    roteiro.espera(Dialogos::Tipo::Pasta, QStringLiteral("Escolha a pasta"), true, QStringLiteral("/tmp/x"));
    roteiro.espera(Dialogos::Tipo::AbrirArquivo, QStringLiteral("Abrir XML"), false);
    // Several chosen files are written in the script as one text with a line break between the
    // paths.
    roteiro.espera(Dialogos::Tipo::AbrirArquivos, QStringLiteral("Vários"), true, QStringLiteral("/a.xml\n/b.xml"));
    roteiro.espera(Dialogos::Tipo::SalvarArquivo, QStringLiteral("Salvar"), true, QStringLiteral("/c.csv"));
    QString s = QStringLiteral("antigo");
    EXPECT_TRUE(TQVBase::SelecionaPasta(QStringLiteral("Escolha a pasta"), s));
    EXPECT_EQ(s, QStringLiteral("/tmp/x"));
    // `s` still holds "/tmp/x" from the folder dialog, so the next check would notice a cancel
    // that left the old text in place.
    EXPECT_FALSE(TQVBase::AbreArquivo(QStringLiteral("Abrir XML"), QStringLiteral("XML|*.xml"), s));
    EXPECT_TRUE(s.isEmpty()); // the out text is emptied first
    QStringList l{QStringLiteral("/z.xml")};
    EXPECT_TRUE(TQVBase::AbreArquivos(QStringLiteral("Vários"), QStringLiteral("XML|*.xml"), l));
    // The multiple choice appends: the entry that was already in the list stays in front of the
    // two new ones.
    EXPECT_EQ(l, (QStringList{QStringLiteral("/z.xml"), QStringLiteral("/a.xml"), QStringLiteral("/b.xml")}));
    EXPECT_TRUE(TQVBase::SalvaArquivo(QStringLiteral("Salvar"), QStringLiteral("CSV|*.csv"), s));
    EXPECT_EQ(s, QStringLiteral("/c.csv"));
    EXPECT_TRUE(roteiro.cumprido());
    ASSERT_EQ(roteiro.mostrados().size(), 4);
    // Index 1 is the cancelled dialog, made valid by the size check above. Its recorded filter
    // shows that the mask reached the dialog in Qt's form, not as the caller wrote it.
    EXPECT_EQ(roteiro.mostrados()[1].filtro, QStringLiteral("XML (*.xml)"));
}

// ------------------------------------------------------------------ processes

TEST_F(PastaAtual, ExecutaComando)
{
    // True takes two things here: the command is waited for (last argument) and it ends with code
    // 0. Without waiting, the call returns while the command runs, so the false of the third line
    // means "no result yet" and not "failed".
    EXPECT_TRUE(TQVBase::ExecutaComando(QStringLiteral("exit 0"), false, true));
    EXPECT_FALSE(TQVBase::ExecutaComando(QStringLiteral("exit 1"), true, true));
    EXPECT_FALSE(TQVBase::ExecutaComando(QStringLiteral("sleep 0.2"), false, false)); // still running
    // The operator's command list runs as a shell line, in the current folder.
    EXPECT_TRUE(TQVBase::ExecutaComando(QStringLiteral("echo ok > saida.txt && test -s saida.txt"), false, true));
    // The redirection and "&&" work only if a shell reads the line. Finding the file in the
    // temporary folder shows that the command started in the current folder of the process.
    EXPECT_EQ(le(QStringLiteral("saida.txt")), QByteArray("ok\n"));
}

// ------------------------------------------------------------------ exception log

TEST_F(PastaAtual, ErroDeBancoRegistraARotinaQueRodouOComando)
{
    RoteiroDialogos roteiro;
    // The operator reads the message; the class of the error goes to the log only.
    roteiro.espera(Dialogos::Tipo::Aviso, QStringLiteral("Erro ao Executar comando SQL!"));
    // The routine and the SQL are handed over explicitly here, so the expected location is a fixed
    // text and not a source line of this test.
    TQVBase::TrataExcecao(nullptr, ErroBanco(QStringLiteral("Erro ao Executar comando SQL!"), 335544665L,
                                             QStringLiteral("int TClientes::Salva()"),
                                             QStringLiteral("INSERT INTO CLIENTES (NOME) VALUES (:NOME)")));
    const QStringList todas = QString::fromUtf8(le(QStringLiteral("Log_Erros.txt"))).split(QLatin1Char('\n'));
    // Fatal on purpose: indexing a shorter list would go out of range and end the whole run.
    ASSERT_GE(todas.size(), 3);
    // Index 1 is the location line of an entry. It holds the routine named in the exception, which
    // tells a maintainer more than the place where the database error object was made.
    EXPECT_EQ(todas[1], QStringLiteral("int TClientes::Salva()"));
}

// A failed send shows the operator its sentence; the technical text (codes, address, the
// library's words) goes to the log only.
TEST_F(PastaAtual, FalhaDeEnvioMostraAFraseEGuardaOTextoTecnico)
{
    const QString frase = QStringLiteral("Sem comunicação com o serviço da SEFAZ: o endereço do serviço não foi "
                                         "encontrado. Verifique a conexão com a internet.");
    // The fragments searched for below ("Erro Interno", "Could not resolve", "URL:") occur only in
    // this text and not in the sentence, so finding one tells which of the two was used.
    const QString tecnico = QStringLiteral("Erro Interno: 6\r\nErro HTTP: 0\r\nURL: https://sefaz.invalid/ws\r\n"
                                           "Could not resolve host: sefaz.invalid");
    RoteiroDialogos roteiro;
    roteiro.espera(Dialogos::Tipo::Aviso, frase);
    TQVBase::TrataExcecao(nullptr, EZIDeDFeExceptionTransmissao(tecnico, frase));
    EXPECT_TRUE(roteiro.cumprido());
    for (const QString &t : roteiro.textos())
        EXPECT_FALSE(t.contains(QStringLiteral("Erro Interno")) || t.contains(QStringLiteral("Could not resolve"))
                     || t.contains(QStringLiteral("URL:")))
            << t.toStdString();
    const QString log = QString::fromUtf8(le(QStringLiteral("Log_Erros.txt")));
    EXPECT_TRUE(log.contains(QStringLiteral("Erro Interno: 6"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Could not resolve host: sefaz.invalid"))) << log.toStdString();
    EXPECT_FALSE(log.contains(frase));

    // What a screen shows of a caught error: the sentence, with the technical text logged
    // under the screen's context; an error without a sentence shows its text and logs nothing.
    QFile::remove(pasta.filePath(QStringLiteral("Log_Erros.txt")));
    // The second argument is the context: it stands in the first log line between the time and the
    // class name, as linhas[0] shows. The log was deleted just before, so that line comes from
    // this call.
    EXPECT_EQ(TQVBase::TextoDoErro(EZIDeDFeExceptionTransmissao(tecnico, frase), QStringLiteral("NF 7")), frase);
    const QStringList linhas = QString::fromUtf8(le(QStringLiteral("Log_Erros.txt"))).split(QLatin1Char('\n'));
    ASSERT_GE(linhas.size(), 3);
    EXPECT_TRUE(linhas[0].contains(QStringLiteral(">> NF 7 >> EZIDeDFeExceptionTransmissao >> Erro Interno: 6")))
        << linhas[0].toStdString();
    // Deleted again, so that an empty read after the next call proves that nothing was written.
    QFile::remove(pasta.filePath(QStringLiteral("Log_Erros.txt")));
    EXPECT_EQ(TQVBase::TextoDoErro(EQVErro(QStringLiteral("Chave inválida")), QStringLiteral("NF 7")),
              QStringLiteral("Chave inválida"));
    EXPECT_TRUE(le(QStringLiteral("Log_Erros.txt")).isEmpty());
}

// Two errors in a row, one of a standard class and one of the program's own, must leave two
// complete entries: time, class and message on the first line, the place on the second, and a rule
// of 64 equal signs on the third.
TEST_F(PastaAtual, LogDeErrosTresLinhasPorErro)
{
    ASSERT_EQ(DataModulo, nullptr); // no database object: nothing to disconnect
    RoteiroDialogos roteiro;
    roteiro.espera(Dialogos::Tipo::Aviso, QStringLiteral("primeiro"));
    roteiro.espera(Dialogos::Tipo::Aviso, QStringLiteral("segundo"));
    // Only the day is compared later, so the seconds that pass before the entry is written do not
    // matter.
    const QDateTime antes = QDateTime::currentDateTime();
    // Handed over without being thrown. This plain standard exception carries no place, so its
    // location line is written empty but still written, which keeps the entry at three lines.
    TQVBase::TrataExcecao(nullptr, std::runtime_error("primeiro"));
    int linhaDoThrow = 0;
    try {
        // The + 1 points at the throw on the next line. The two statements must stay together: a
        // line put between them would shift the throw and the expected "file:line" would no longer
        // fit.
        linhaDoThrow = __LINE__ + 1;
        throw EQVErro(QStringLiteral("segundo"));
    } catch (const std::exception &e) {
        TQVBase::TrataExcecao(nullptr, e);
    }
    EXPECT_TRUE(roteiro.cumprido());
    // No class name of the program's code reaches the operator.
    for (const QString &t : roteiro.textos())
        EXPECT_FALSE(t.contains(QStringLiteral(">>")) || t.contains(QStringLiteral("EQVErro"))
                     || t.contains(QStringLiteral("runtime_error")))
            << t.toStdString();

    const QStringList linhas = QString::fromUtf8(le(QStringLiteral("Log_Erros.txt"))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(linhas.size(), 5); // the first entry's location line is empty
    // With empty parts kept, entries start at multiples of 3: indexes 0 to 2 are the first error,
    // 3 to 5 the second, and 6 is the empty text after the last line break.
    const QStringList todas = QString::fromUtf8(le(QStringLiteral("Log_Erros.txt"))).split(QLatin1Char('\n'));
    ASSERT_EQ(todas.size(), 7); // six lines and the final line break
    EXPECT_TRUE(todas[0].startsWith(antes.toString(QStringLiteral("dd/MM/yyyy - "))));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} - \\d\\d:\\d\\d:\\d\\d >> std::runtime_error >> primeiro$"))
                    .match(todas[0])
                    .hasMatch())
        << todas[0].toStdString();
    EXPECT_TRUE(todas[1].isEmpty());
    EXPECT_EQ(todas[2], QString(64, QLatin1Char('=')));
    EXPECT_TRUE(todas[3].endsWith(QStringLiteral(">> EQVErro >> segundo")));
    EXPECT_TRUE(todas[4].contains(QStringLiteral("QVBaseSistemaTest.cpp:%1").arg(linhaDoThrow))) << todas[4].toStdString();
    EXPECT_EQ(todas[5], QString(64, QLatin1Char('=')));
    EXPECT_FALSE(QFile::exists(QStringLiteral("Temp.txt")));
}

TEST_F(PastaAtual, LogDeErrosFormatoFixo)
{
    // The time is a parameter, which lets the entry be compared byte for byte. The date is written
    // day first and single digits are padded: 14:5:9 becomes 14:05:09. The file is read in binary,
    // so the line breaks are checked as plain "\n".
    TQVBase::GravaLogErro(QStringLiteral("EConvertError"), QStringLiteral("'x' is not a valid integer"),
                          QStringLiteral("UnitX.pas"), QDateTime(QDate(2026, 12, 11), QTime(14, 5, 9)));
    EXPECT_EQ(le(QStringLiteral("Log_Erros.txt")),
              QByteArray("11/12/2026 - 14:05:09 >> EConvertError >> 'x' is not a valid integer\nUnitX.pas\n")
                  + QByteArray(64, '=') + "\n");
}

// Every exception class of the program: the log's location line names the line
// that raised it, whichever class it was.
TEST_F(PastaAtual, LogDeErrosLocalDeCadaClasse)
{
    struct Caso {
        const char *classe;
        std::function<void()> lanca;
    };
    // Each lambda stores its own line here just before it throws, and the loop reads it after
    // logDoErro has run the lambda. The capture is by reference, so the variable has to be
    // declared before the table and outlive it.
    int linha = 0;
    // In each row the assignment and the throw must share one source line, or __LINE__ would name
    // a different one from the throw. EZIDeDFeException comes twice because it can be made by its
    // constructor or by CriarComTextoBruto; with the second, the log must name the calling line
    // and not one inside the function.
    const Caso casos[] = {
        {"EQVBase", [&] { linha = __LINE__; throw EQVBase("x"); }},
        {"EQVErro", [&] { linha = __LINE__; throw EQVErro(QStringLiteral("x")); }},
        {"EQVConfig", [&] { linha = __LINE__; throw EQVConfig(QStringLiteral("x")); }},
        {"EUsuarios", [&] { linha = __LINE__; throw EUsuarios("x"); }},
        {"ErroBanco", [&] { linha = __LINE__; throw ErroBanco(QStringLiteral("x"), 335544345); }},
        {"IniFile::Erro", [&] { linha = __LINE__; throw IniFile::Erro("x"); }},
        {"os::ErroProcesso", [&] { linha = __LINE__; throw os::ErroProcesso("x"); }},
        {"net::ErroEmail", [&] { linha = __LINE__; throw net::ErroEmail(QStringLiteral("x")); }},
        {"EZIDeXmlException", [&] { linha = __LINE__; throw EZIDeXmlException(QStringLiteral("x")); }},
        {"EZIDeDFeException", [&] { linha = __LINE__; throw EZIDeDFeException(QStringLiteral("x")); }},
        {"EZIDeDFeException", [&] { linha = __LINE__; throw EZIDeDFeException::CriarComTextoBruto(QStringLiteral("x")); }},
    };
    for (const Caso &c : casos) {
        const QStringList linhas = logDoErro(c.lanca);
        ASSERT_GE(linhas.size(), 3) << c.classe;
        EXPECT_TRUE(linhas[0].contains(QLatin1String(c.classe))) << linhas[0].toStdString();
        EXPECT_TRUE(linhas[1].contains(QStringLiteral("QVBaseSistemaTest.cpp:%1").arg(linha)))
            << c.classe << ": " << linhas[1].toStdString();
    }
}

// The standard exceptions the program raises (callers catch them by their standard
// type) also carry their place; the log names the standard type.
TEST_F(PastaAtual, LogDeErrosLocalDasExcecoesPadrao)
{
    struct Caso {
        const char *classe;
        const char *arquivo; // the source that raises it
        std::function<void()> lanca;
    };
    // These errors are raised inside the program's functions, where the line may move with edits,
    // so only the source file's name is expected. Currency(1) / Currency(0) divides by zero;
    // Arredonda(10, 1e10) ends in the overflow error.
    const Caso casos[] = {
        {"std::domain_error", "Currency.cpp", [] { (void)(Currency(1) / Currency(0)); }},
        {"std::overflow_error", "QVBase.cpp", [] { TQVBase::Arredonda(10, 1e10); }},
    };
    for (const Caso &c : casos) {
        const QStringList linhas = logDoErro(c.lanca);
        ASSERT_GE(linhas.size(), 3) << c.classe;
        // The separators on both sides make the name fill its whole field, so a derived class or
        // an added prefix would not pass.
        EXPECT_TRUE(linhas[0].contains(QStringLiteral(" >> %1 >> ").arg(QLatin1String(c.classe)))) << linhas[0].toStdString();
        EXPECT_TRUE(linhas[1].contains(QLatin1String(c.arquivo))) << c.classe << ": " << linhas[1].toStdString();
    }
}

// ------------------------------------------------------------------ countdown

TEST(QVBaseSistema, ContagemDoModoAdministrador)
{
    TQVBase base(false);
    int fins = 0;
    base.OnFimADM = [&] { ++fins; };
    EXPECT_FALSE(base.TimerADM()->isActive());
    // One tick a second: the 180 set by ArmaADM last three minutes.
    EXPECT_EQ(base.TimerADM()->interval(), 1000);
    base.ArmaADM(true);
    EXPECT_EQ(base.ContadorADM, 180);
    EXPECT_TRUE(base.TimerADM()->isActive());
    // The tick handler is called by hand and no event loop runs here, so the test does not wait
    // and the real timer adds no ticks of its own. 179 calls take the counter from 180 to 1, one
    // short of the end.
    for (int i = 0; i < 179; ++i)
        base.TimerADMTimer();
    EXPECT_EQ(base.ContadorADM, 1);
    EXPECT_EQ(fins, 0);
    // The tick that brings the counter to 0 also stops the timer and calls OnFimADM, once.
    base.TimerADMTimer();
    EXPECT_EQ(base.ContadorADM, 0);
    EXPECT_FALSE(base.TimerADM()->isActive());
    EXPECT_EQ(fins, 1);

    base.ArmaADM(true);
    for (int i = 0; i < 100; ++i)
        base.TimerADMTimer();
    base.ArmaADM(false); // by hand at tick 100
    EXPECT_EQ(base.ContadorADM, 0);
    EXPECT_FALSE(base.TimerADM()->isActive());
    // Still 1, from the first round: disarming by hand resets the counter without calling
    // OnFimADM, so the callback means that the time ran out.
    EXPECT_EQ(fins, 1);
}

// ------------------------------------------------------------------ support files

TEST_F(PastaAtual, ArquivosDeSuporteSoQuandoFaltam)
{
    {
        // Building the object is what writes the missing support files. The scope ends it before
        // the file is examined, and the callbacks and counter are checked in their initial state.
        TQVBase base;
        EXPECT_FALSE(base.OnProgressoBanco);
        EXPECT_FALSE(base.OnProgresso);
        EXPECT_EQ(base.ContadorADM, 0);
    }
    // The expected bytes come from the resource compiled into the program, so the file on disk is
    // compared with its own source. "BM" opens every BMP file and rules out an empty resource.
    QFile recurso(QStringLiteral(":/suporte/logo300x300.bmp"));
    ASSERT_TRUE(recurso.open(QIODevice::ReadOnly));
    const QByteArray logo = recurso.readAll();
    EXPECT_EQ(logo.left(2), QByteArray("BM"));
    EXPECT_EQ(le(QStringLiteral("logo300x300.bmp")), logo);

    // Another file of the same name is never replaced; a deleted one comes back.
    escreve(QStringLiteral("logo300x300.bmp"), "meu logo");
    { TQVBase base; }
    EXPECT_EQ(le(QStringLiteral("logo300x300.bmp")), QByteArray("meu logo"));
    QFile::remove(pasta.filePath(QStringLiteral("logo300x300.bmp")));
    { TQVBase base; }
    EXPECT_EQ(le(QStringLiteral("logo300x300.bmp")), logo);

    // The background picture is read from memory only.
    EXPECT_EQ(TQVBase::RecursoFundo().mid(1, 3), QByteArray("PNG"));
    // The relative name is looked up in the fixture's folder, where a written support file would
    // appear. The offset of 1 in the line above skips the non-text byte that stands before the
    // letters PNG in the file signature.
    EXPECT_FALSE(QFile::exists(QStringLiteral("fundo.png")));

    RoteiroDialogos roteiro;
    // The message gives the name without its extension: "libcrypto-1_1.dll" is reported as
    // "libcrypto-1_1". An unknown resource ends in a warning, not in an exception, and leaves no
    // file behind.
    roteiro.espera(Dialogos::Tipo::Aviso, QStringLiteral("O resource libcrypto-1_1 não foi encontrado!"));
    TQVBase::SalvaRecurso(QStringLiteral("libcrypto-1_1.dll"));
    EXPECT_TRUE(roteiro.cumprido());
    EXPECT_FALSE(QFile::exists(QStringLiteral("libcrypto-1_1.dll")));
}

TEST_F(PastaAtual, MensagensDoToolkitEmPortugues)
{
    // qt6-translations-l10n is one of the program's packages (scripts/install-deps).
    const QString qm = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_pt_BR.qm");
    // Stops with the path when the translation file is absent, so that a gap in the installation
    // is not taken for an error of TQVBase.
    ASSERT_TRUE(QFile::exists(qm)) << qm.toStdString();
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    {
        TQVBase base;
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
    }
    // The translation lasts only as long as the object: once it is destroyed the source text is
    // back. The object must therefore stay alive while Portuguese texts are wanted.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

// ------------------------------------------------------------------ network

TEST(QVBaseSistema, TemInternetContraOHostConfigurado)
{
    // A copy of the configuration, which the whole process shares. It is set again at the end,
    // after three different hosts have been tried.
    const TConfigSistema antes = TQVBase::ConfigSistema();
    QTcpServer servidor;
    // Port 0 lets the system pick a free port, read back from the server below. Listening is
    // enough for the check: the system completes the connection without the test accepting it.
    ASSERT_TRUE(servidor.listen(QHostAddress::LocalHost, 0));
    TConfigSistema c;
    c.TempoInternetMs = 2000;
    c.HostInternet = QStringLiteral("127.0.0.1:%1").arg(servidor.serverPort());
    TQVBase::setConfigSistema(c);
    EXPECT_TRUE(TQVBase::TemInternet());
    // Kept alive while its port number is in use, so that the address configured below goes on
    // being the one it provides.
    const PortaFechada fechada;
    c.HostInternet = QStringLiteral("127.0.0.1:%1").arg(fechada.porta());
    TQVBase::setConfigSistema(c);
    EXPECT_FALSE(TQVBase::TemInternet());
    c.HostInternet.clear();
    TQVBase::setConfigSistema(c);
    // An empty host answers false and raises nothing.
    EXPECT_FALSE(TQVBase::TemInternet());
    TQVBase::setConfigSistema(antes);
}

namespace {

class ConsultaCNPJ : public ::testing::Test
{
protected:
    // Points the lookup at the local server and gives it the matching certificate authority. The
    // slash added to the base address must not show up twice: the requests are expected as
    // "/v1/cnpj/...". UrlReceita only needs to be recognisable, since a Navegador catches it in
    // the tests.
    void SetUp() override
    {
        antes = TQVBase::ConfigSistema();
        TConfigSistema c;
        c.UrlConsultaCNPJ = api.urlBase() + QStringLiteral("/");
        c.UrlReceita = QStringLiteral("https://receita.exemplo");
        c.CaBundle = TlsLocal::compartilhado().ca;
        TQVBase::setConfigSistema(c);
    }
    void TearDown() override { TQVBase::setConfigSistema(antes); }

    // The reply holds the details that need converting: spaces around the name, a CEP with dot and
    // dash, a date with the day first. Without the e-mail, the key is left out altogether instead
    // of being sent empty.
    static QByteArray resposta(bool comEmail)
    {
        QByteArray j = "{\"nome\":\" EMPRESA EXEMPLO LTDA \",\"fantasia\":\"EXEMPLO\",\"logradouro\":\"RUA XV\","
                       "\"numero\":\"100\",\"complemento\":\"SALA 2\",\"bairro\":\"CENTRO\",\"cep\":\"80.020-310\","
                       "\"uf\":\"PR\",\"municipio\":\"CURITIBA\",\"telefone\":\"(41) 3333-4444\","
                       "\"abertura\":\"05/03/2001\"";
        if (comEmail)
            j += ",\"email\":\"contato@exemplo.com.br\"";
        return j + "}";
    }

    // A member, so it exists before SetUp runs and its address can go into the configuration.
    ApiFalsa api{TlsLocal::compartilhado()};
    TConfigSistema antes;
};

} // namespace

TEST_F(ConsultaCNPJ, PreencheOsDados)
{
    api.responde("GET", "/v1/cnpj/11222333000181", {200, resposta(true)});
    TDadosEmpresa d;
    // Two fields start filled to show opposite treatments: Telefone2, which the reply does not
    // bring, is emptied, while Codigo keeps its 9.
    d.Telefone2 = QStringLiteral("x");
    d.Codigo = 9;
    Navegador nav;
    // The punctuation is dropped before the request: the number typed here must arrive as
    // 11222333000181, the path registered above.
    EXPECT_TRUE(TQVBase::ConsultaCNPJ(QStringLiteral("11.222.333/0001-81"), d));
    EXPECT_EQ(d.Nome, QStringLiteral("EMPRESA EXEMPLO LTDA"));
    EXPECT_EQ(d.Fantasia, QStringLiteral("EXEMPLO"));
    // Stored as a number: "80.020-310" loses its dot and dash and becomes 80020310.
    EXPECT_EQ(d.CEP, 80020310);
    EXPECT_EQ(d.UF, QStringLiteral("PR"));
    EXPECT_EQ(d.Municipio, QStringLiteral("CURITIBA"));
    EXPECT_EQ(d.Logradouro, QStringLiteral("RUA XV"));
    EXPECT_EQ(d.Numero, QStringLiteral("100"));
    EXPECT_EQ(d.Complemento, QStringLiteral("SALA 2"));
    EXPECT_EQ(d.Bairro, QStringLiteral("CENTRO"));
    EXPECT_EQ(d.Telefone, QStringLiteral("(41) 3333-4444"));
    EXPECT_TRUE(d.Telefone2.isEmpty());
    EXPECT_EQ(d.Email, QStringLiteral("contato@exemplo.com.br"));
    // "05/03/2001" is 5 March; read month first it would be 3 May.
    EXPECT_EQ(d.Abertura.date(), QDate(2001, 3, 5));
    EXPECT_EQ(d.Codigo, 9);
    EXPECT_TRUE(nav.abertas.isEmpty());
}

// A CNPJ with letters is asked for whole (its digits alone are another company's
// number, or none), typed with its punctuation and in small letters alike.
TEST_F(ConsultaCNPJ, CNPJComLetrasConsultadoInteiro)
{
    for (const char *digitado : {"12.ABC.345/01DE-35", "12.abc.345/01de-35"}) {
        // Cleared in each round, so that the request examined below belongs to this spelling.
        api.limpa();
        // Both spellings must arrive in capitals and without punctuation. The digits alone would
        // be 123450135, nine characters instead of fourteen.
        api.responde("GET", "/v1/cnpj/12ABC34501DE35", {200, resposta(true)});
        TDadosEmpresa d;
        Navegador nav;
        RoteiroDialogos roteiro; // no message expected
        EXPECT_TRUE(TQVBase::ConsultaCNPJ(QString::fromLatin1(digitado), d)) << digitado;
        EXPECT_TRUE(roteiro.cumprido()) << digitado;
        ASSERT_FALSE(api.requisicoes().isEmpty()) << digitado;
        EXPECT_EQ(api.requisicoes().last().caminho, QByteArray("/v1/cnpj/12ABC34501DE35")) << digitado;
        EXPECT_EQ(d.Nome, QStringLiteral("EMPRESA EXEMPLO LTDA")) << digitado;
        EXPECT_TRUE(nav.abertas.isEmpty()) << digitado;
    }
}

TEST_F(ConsultaCNPJ, FalhasAvisamEAbremAReceita)
{
    // One way for the lookup to fail per row. `caminho` is the request that must reach the server
    // even so, and `preencheNome` tells whether the reply was good enough for fields to be filled
    // before the failure.
    struct Caso {
        const char *nome;
        const char *cnpj;
        const char *caminho;
        int status;
        QByteArray corpo;
        bool preencheNome;
    } casos[] = {
        {"semEmail", "11222333000181", "/v1/cnpj/11222333000181", 200, resposta(false), true},
        {"vazio", "", "/v1/cnpj/", 404, "", false},
        {"erroHttp", "11222333000181", "/v1/cnpj/11222333000181", 500, resposta(true), false},
        {"naoJson", "11222333000181", "/v1/cnpj/11222333000181", 200, "<html>", false},
    };
    for (const Caso &c : casos) {
        api.limpa();
        // The row marked 404 registers no answer, so the lookup meets the server's own reply to a
        // path it does not know. Its CNPJ is empty, and the request goes out all the same, as
        // "/v1/cnpj/".
        if (c.status != 404)
            api.responde("GET", c.caminho, {c.status, c.corpo});
        TDadosEmpresa d;
        Navegador nav;
        RoteiroDialogos roteiro;
        roteiro.espera(Dialogos::Tipo::Aviso,
                       QStringLiteral("Não foi possivel o carregamento de dados automático!\rVocê será direcionado para o site da receita!"));
        // A failure is reported as one, even when some fields were read.
        EXPECT_FALSE(TQVBase::ConsultaCNPJ(QString::fromLatin1(c.cnpj), d)) << c.nome;
        EXPECT_TRUE(roteiro.cumprido()) << c.nome;
        // Fatal because abertas[0] is read next; it also demands that one failure opens exactly
        // one page.
        ASSERT_EQ(nav.abertas.size(), 1) << c.nome;
        EXPECT_EQ(nav.abertas[0].toString(), QStringLiteral("https://receita.exemplo/servicos/cnpjreva/cnpjreva_solicitacao.asp"));
        ASSERT_FALSE(api.requisicoes().isEmpty()) << c.nome;
        EXPECT_EQ(api.requisicoes().last().caminho, QByteArray(c.caminho)) << c.nome;
        // Fields read before the failure keep their values.
        EXPECT_EQ(d.Nome.isEmpty(), !c.preencheNome) << c.nome;
        // Only the reply without an e-mail gets here: its date was filled although the lookup
        // reports a failure. The row with status 500 carries the complete reply, yet the check
        // above wants its name empty, so a body under an error status is not used.
        if (c.preencheNome) {
            EXPECT_EQ(d.Abertura.date(), QDate(2001, 3, 5));
        }
    }
}

#include "QVBaseSistemaTest.moc"
