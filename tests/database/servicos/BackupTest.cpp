/*
 * Exercises TQVBackup: naming the backup file, running the external tool to back up and restore,
 * rotating old copies and checking a database's integrity. Most tests first replace the outside
 * world: ProgramaGbak points at a generated shell script that logs its arguments, or setValidador
 * installs a lambda with a chosen answer. They then compare the log, the uploads noted in
 * servicos, the files left in the backup folder and the dialogs met by RoteiroDialogos. Tool paths
 * and validator are static, shared by the whole process, so the fixture puts them back after each
 * test.
 */
#include "database/servicos/BancoServicos.h"

#include "database/QVBackup.h"

#include <QDirIterator>
#include <QFileInfo>

#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <mutex>
#include <thread>

namespace {

class Backup : public BancoServicos
{
protected:
    void SetUp() override
    {
        BancoServicos::SetUp();
        gbakOriginal = TQVBackup::ProgramaGbak;
        gfixOriginal = TQVBackup::ProgramaGfix;
    }
    void TearDown() override
    {
        // Done here and not at the end of a test because a failed ASSERT leaves the test early.
        // The validator lambdas capture the test's locals by reference and must not be called once
        // it has returned.
        TQVBackup::ProgramaGbak = gbakOriginal;
        TQVBackup::ProgramaGfix = gfixOriginal;
        TQVBackup::setValidador({});
        BancoServicos::TearDown();
    }

    // A stand-in tool that records its arguments and credentials, writes `bytes`
    // bytes to its last argument and exits with `codigo`.
    QString ferramentaFalsa(int codigo, int bytes)
    {
        // Each call rewrites the same script, but the log it names is appended to. A test that
        // runs the tool twice has to remove the log in between or read both runs.
        const QString script = pasta.filePath(QStringLiteral("gbak-falso.sh"));
        registro = pasta.filePath(QStringLiteral("gbak-falso.txt"));
        QFile f(script);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        // Each argument is logged in its own brackets, so one with spaces or quotes still shows as
        // one. The empty loop leaves the last argument in `ultimo`, which for a backup is the
        // target file. With `bytes` at 0 no file is created. The arg calls fill %1, %2 and %3 in
        // order: log, size, exit code.
        f.write(QStringLiteral("#!/bin/sh\n"
                               "for a in \"$@\"; do printf '[%s]' \"$a\" >> '%1'; done\n"
                               "printf '\\n%s/%s\\n' \"$ISC_USER\" \"$ISC_PASSWORD\" >> '%1'\n"
                               "for ultimo in \"$@\"; do :; done\n"
                               "if [ %2 -gt 0 ]; then head -c %2 /dev/zero > \"$ultimo\"; fi\n"
                               "exit %3\n")
                    .arg(registro)
                    .arg(bytes)
                    .arg(codigo)
                    .toUtf8());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return script;
    }
    QString registrado() const
    {
        // An absent log reads as an empty string, which is how tests see that no tool ran.
        QFile f(registro);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // A backup folder of `n` copies of `bytes` bytes; copy i is i hours older
    // than the newest, names in the reverse order of their age.
    void copias(const QList<qint64> &tamanhos)
    {
        // copia0 is the oldest: with 8 sizes it is dated 8 hours before now and copia7 1 hour
        // before, so rotation should reach copia0 first.
        QDir().mkpath(servicos.backup);
        const QDateTime base = QDateTime::currentDateTime();
        for (int i = 0; i < tamanhos.size(); ++i) {
            QFile f(QDir(servicos.backup).filePath(QStringLiteral("copia%1.fbk").arg(i)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.resize(tamanhos[i]);
            // The time is set last because resizing the file would move its modification time to
            // now.
            ASSERT_TRUE(f.setFileTime(base.addSecs(-3600 * (tamanhos.size() - i)), QFileDevice::FileModificationTime));
        }
    }
    QStringList restantes() const
    {
        QStringList l = QDir(servicos.backup).entryList({QStringLiteral("*.fbk")}, QDir::Files, QDir::Name);
        return l;
    }

    QString gbakOriginal, gfixOriginal, registro;
};

} // namespace

TEST_F(Backup, NomeDoArquivoEPastaCriada)
{
    // Executa is not called: the constructor alone creates the folder, which SetUp does not, and
    // puts the name in servicos. Date parts are padded with zeros, so 5 March 2024 at 14:07:09
    // becomes 2024.03.05_14.07.09 and names sort by date.
    TQVBackup b(ctx, servicos, QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    EXPECT_EQ(QFileInfo(b.ArquivoBackup()).fileName(), QStringLiteral("2024.03.05_14.07.09.fbk"));
    EXPECT_EQ(QFileInfo(b.ArquivoBackup()).absolutePath(), QFileInfo(servicos.backup).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(servicos.backup).isDir());
    EXPECT_EQ(servicos.nomeBackup, QStringLiteral("2024.03.05_14.07.09.fbk"));
    EXPECT_EQ(b.Modo(), mbBackup);
    EXPECT_TRUE(b.OrigemRestaura().isEmpty());
}

TEST_F(Backup, IdaEVoltaComGbak)
{
    dm->ExecutaSQL(QStringLiteral("INSERT INTO CFOP (COD, DESCR) VALUES (5102, 'Venda de mercadoria')"));
    fecha(); // the embedded engine of this process lets go of the file
    servicos.log = true;
    servicos.online = true;

    TQVBackup b(ctx, servicos);
    ASSERT_TRUE(b.Executa());
    EXPECT_GT(QFileInfo(b.ArquivoBackup()).size(), 0);
    EXPECT_GT(QFileInfo(pasta.filePath(QStringLiteral("log_bkp.txt"))).size(), 0);
    EXPECT_EQ(servicos.enviados, QStringList{servicos.cnpj + QLatin1Char('|') + b.ArquivoBackup()});

    const QString restaurado = pasta.filePath(QStringLiteral("restaurado com espaco.fdb"));
    TQVBackup r(ctx, servicos);
    r.setModo(mbRestaura);
    r.setOrigemRestaura(b.ArquivoBackup());
    r.setDestinoRestaura(restaurado);
    ASSERT_TRUE(r.Executa());
    EXPECT_EQ(servicos.enviados.size(), 1); // nothing uploaded after a restore

    // abre opens whatever file ctx.local names, so the row read below comes from the restored
    // copy, not from the original.
    ctx.local = restaurado;
    abre();
    EXPECT_EQ(dado(QStringLiteral("SELECT DESCR FROM CFOP WHERE COD = 5102")), QStringLiteral("Venda de mercadoria"));
}

TEST_F(Backup, ArgumentosECredenciaisNoAmbiente)
{
    fecha();
    // The semicolons, quotes and spaces would break a command line run as text by a shell. They
    // have to arrive unchanged, each value as one argument or variable.
    ctx.usuario = QStringLiteral("OPERADOR");
    ctx.senha = QStringLiteral("se;cr\"eta");
    ctx.local = pasta.filePath(QStringLiteral("banco; com \"aspas\".fdb"));
    // Ten bytes are enough for success, but some are needed: the next test shows that exit code 0
    // without a file counts as a failure.
    TQVBackup::ProgramaGbak = ferramentaFalsa(0, 10);
    TQVBackup b(ctx, servicos, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    ASSERT_TRUE(b.Executa());
    const QString linha = registrado();
    EXPECT_EQ(linha, QStringLiteral("[-b][-l][-t][-z][-v][%1][%2]\nOPERADOR/se;cr\"eta\n").arg(ctx.local, b.ArquivoBackup()));
    // The log's first line holds the arguments, which a process list can show to other users. The
    // password belongs only in the second, taken from the environment.
    EXPECT_FALSE(linha.section(QLatin1Char('\n'), 0, 0).contains(ctx.senha));
}

TEST_F(Backup, FalhaNaoContaNemVaiParaAWeb)
{
    fecha();
    servicos.online = true;
    // Two ways to fail: the tool reports an error although it wrote 500 bytes, or reports success
    // and leaves no file.
    struct Caso {
        int codigo, bytes;
    } casos[] = {{1, 500}, {0, 0}};
    for (const Caso &c : casos) {
        TQVBackup::ProgramaGbak = ferramentaFalsa(c.codigo, c.bytes);
        // Eight copies are one more than rotation keeps, so a rotation after the failure would
        // show as a missing file.
        copias({500000, 500000, 500000, 500000, 500000, 500000, 500000, 500000});
        TQVBackup b(ctx, servicos);
        RoteiroDialogos roteiro;
        roteiro.espera(Dialogos::Tipo::Aviso, QStringLiteral("Falha ao realizar o backup do banco de dados!"));
        EXPECT_FALSE(b.Executa()) << c.codigo << "/" << c.bytes;
        EXPECT_TRUE(roteiro.cumprido());
        EXPECT_TRUE(servicos.enviados.isEmpty());
        // At least 8 and not exactly 8, because the 500 bytes of the failed run may still lie in
        // the folder as a ninth file.
        EXPECT_GE(restantes().size(), 8); // no copy removed after a failure
        QDir(servicos.backup).removeRecursively();
    }

    TQVBackup r(ctx, servicos);
    r.setModo(mbRestaura);
    r.setOrigemRestaura(pasta.filePath(QStringLiteral("x.fbk")));
    r.setDestinoRestaura(pasta.filePath(QStringLiteral("novo.fdb")));
    TQVBackup::ProgramaGbak = ferramentaFalsa(2, 0);
    RoteiroDialogos roteiro;
    roteiro.espera(Dialogos::Tipo::Aviso, QStringLiteral("Falha ao restaurar o banco de dados!"));
    EXPECT_FALSE(r.Executa());
}

TEST_F(Backup, FerramentaAusente)
{
    fecha();
    TQVBackup::ProgramaGbak = QStringLiteral("/nao/existe/gbak");
    servicos.online = true;
    TQVBackup b(ctx, servicos);
    RoteiroDialogos roteiro;
    roteiro.espera(Dialogos::Tipo::Aviso, QStringLiteral("Arquivo /nao/existe/gbak não encontrado!"));
    EXPECT_FALSE(b.Executa());
    EXPECT_TRUE(servicos.enviados.isEmpty());
}

TEST_F(Backup, ModosDeRede)
{
    fecha();
    ctx.tipo = tcRedeLocal;
    ctx.ip = QStringLiteral("10.0.0.5");
    ctx.local = QStringLiteral("/srv/dados/db.fdb");
    ctx.senha = QStringLiteral("segredo");
    // The script writes no file, yet the backup below counts as done. With -se the server's
    // service manager does the work and the target path is the server's, so no local file is
    // measured or uploaded, even with online set.
    TQVBackup::ProgramaGbak = ferramentaFalsa(0, 0);
    servicos.online = true;
    {
        TQVBackup b(ctx, servicos);
        EXPECT_TRUE(b.Executa());
        EXPECT_EQ(registrado(), QStringLiteral("[-b][-v][-se][10.0.0.5:service_mgr][/srv/dados/db.fdb][%1]\nSYSDBA/segredo\n")
                                    .arg(b.ArquivoBackup()));
        EXPECT_TRUE(servicos.enviados.isEmpty());
    }
    // The last check wants an empty log, so the entry of the backup above has to go first.
    QFile::remove(registro);
    {
        TQVBackup r(ctx, servicos);
        r.setModo(mbRestaura);
        EXPECT_FALSE(r.Executa());
    }
    ctx.tipo = tcLinuxOnline;
    {
        TQVBackup b(ctx, servicos);
        EXPECT_FALSE(b.Executa());
    }
    EXPECT_TRUE(registrado().isEmpty()); // nothing ran
    EXPECT_TRUE(servicos.enviados.isEmpty());
}

// The network mode's backup reaches the server's service manager as the program's
// own connection reaches the server: by its address, and by its port when the
// server listens on another than the usual one. A failure still says so first.
struct CasoPortaServidor {
    const char *nome;
    int porta;
    const char *servico;
};
// GoogleTest finds this overload by the argument's type; without it a failing case is printed as
// raw bytes.
void PrintTo(const CasoPortaServidor &c, std::ostream *os) { *os << c.nome; }

class BackupNaPortaDoServidor : public Backup, public ::testing::WithParamInterface<CasoPortaServidor>
{
};

TEST_P(BackupNaPortaDoServidor, GerenciadorDeServicosNoEnderecoEPortaDaConexao)
{
    const CasoPortaServidor &c = GetParam();
    fecha();
    ctx.tipo = tcRedeLocal;
    // The expected argument has no blanks around the address, so they have to be trimmed on the
    // way to the tool.
    ctx.ip = QStringLiteral(" 127.0.0.1 ");
    ctx.porta = c.porta;
    ctx.local = QStringLiteral("/srv/dados/db.fdb");
    ctx.senha = QStringLiteral("segredo");
    for (const int codigo : {0, 1}) {
        SCOPED_TRACE(codigo == 0 ? "a ferramenta conclui" : "a ferramenta falha");
        QFile::remove(registro);
        TQVBackup::ProgramaGbak = ferramentaFalsa(codigo, 0);
        TQVBackup b(ctx, servicos);
        RoteiroDialogos roteiro;
        if (codigo != 0)
            roteiro.espera(Dialogos::Tipo::Aviso, QStringLiteral("Falha ao realizar o backup do banco de dados!"));
        EXPECT_EQ(b.Executa(), codigo == 0);
        EXPECT_TRUE(roteiro.cumprido());
        if (codigo != 0) {
            ASSERT_EQ(roteiro.textos().size(), 1);
            EXPECT_TRUE(roteiro.textos().first().startsWith(QStringLiteral("Falha ao realizar o backup do banco de dados!")))
                << roteiro.textos().first().toStdString();
        }
        EXPECT_EQ(registrado().toStdString(),
                  QStringLiteral("[-b][-v][-se][%1][/srv/dados/db.fdb][%2]\nSYSDBA/segredo\n")
                      .arg(QString::fromLatin1(c.servico), b.ArquivoBackup())
                      .toStdString());
    }
}

INSTANTIATE_TEST_SUITE_P(, BackupNaPortaDoServidor,
                         ::testing::Values(CasoPortaServidor{"PortaPropria", 3051, "127.0.0.1/3051:service_mgr"},
                                           CasoPortaServidor{"PortaDeOutroServidor", 13050, "127.0.0.1/13050:service_mgr"},
                                           CasoPortaServidor{"PortaUsual", 3050, "127.0.0.1:service_mgr"}),
                         [](const ::testing::TestParamInfo<CasoPortaServidor> &i) { return std::string(i.param.nome); });

TEST_F(Backup, RodizioGuardaSete)
{
    // `ficam` lists the copies that have to remain. Eight copies lose copia0, ten lose copia0 to
    // copia2. One copy of 399999 bytes among eight stops the rotation: nothing is removed and the
    // warning appears, while exactly 400000 bytes passes. With seven copies there is nothing to
    // remove, and even a 10-byte one raises no warning.
    struct Caso {
        const char *nome;
        QList<qint64> tamanhos;
        QStringList ficam;
        bool aviso;
    } casos[] = {
        {"oito", QList<qint64>(8, 500000),
         {"copia1.fbk", "copia2.fbk", "copia3.fbk", "copia4.fbk", "copia5.fbk", "copia6.fbk", "copia7.fbk"}, false},
        {"dez", QList<qint64>(10, 500000),
         {"copia3.fbk", "copia4.fbk", "copia5.fbk", "copia6.fbk", "copia7.fbk", "copia8.fbk", "copia9.fbk"}, false},
        {"umPequeno", {500000, 500000, 500000, 399999, 500000, 500000, 500000, 500000},
         {"copia0.fbk", "copia1.fbk", "copia2.fbk", "copia3.fbk", "copia4.fbk", "copia5.fbk", "copia6.fbk", "copia7.fbk"},
         true},
        {"limite400000", {500000, 500000, 500000, 400000, 500000, 500000, 500000, 500000},
         {"copia1.fbk", "copia2.fbk", "copia3.fbk", "copia4.fbk", "copia5.fbk", "copia6.fbk", "copia7.fbk"}, false},
        {"seteComUmMinusculo", {500000, 10, 500000, 500000, 500000, 500000, 500000},
         {"copia0.fbk", "copia1.fbk", "copia2.fbk", "copia3.fbk", "copia4.fbk", "copia5.fbk", "copia6.fbk"}, false},
    };
    for (const Caso &c : casos) {
        QDir(servicos.backup).removeRecursively();
        copias(c.tamanhos);
        TQVBackup b(ctx, servicos);
        RoteiroDialogos roteiro;
        if (c.aviso)
            roteiro.espera(Dialogos::Tipo::Aviso, QStringLiteral("Atenção!\rFalha no backup!\rEntre em contato com o suporte imediatamente!"));
        b.ApagaBackupsAntigos();
        EXPECT_TRUE(roteiro.cumprido()) << c.nome;
        EXPECT_EQ(restantes(), c.ficam) << c.nome;
    }
}

TEST_F(Backup, RodizioUsaADataDeModificacao)
{
    // Names in one order, ages in the other: the oldest by time goes.
    copias(QList<qint64>(8, 500000));
    // copias made copia7 the newest. Dated 30 days back it becomes the oldest, whereas rotation by
    // name would take copia0.
    const QString velho = QDir(servicos.backup).filePath(QStringLiteral("copia7.fbk"));
    QFile f(velho);
    // ReadWrite keeps the content. WriteOnly alone would truncate the file to 0 bytes, and the
    // size check would then stop the rotation.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addDays(-30), QFileDevice::FileModificationTime));
    f.close();
    TQVBackup b(ctx, servicos);
    b.ApagaBackupsAntigos();
    EXPECT_FALSE(QFile::exists(velho));
    EXPECT_EQ(restantes().size(), 7);
    // The extension is matched without regard to case.
    QFile g(QDir(servicos.backup).filePath(QStringLiteral("MAIUSCULA.FBK")));
    g.open(QIODevice::WriteOnly);
    // Seven copies remain from above, so this is the eighth. Its 60 days make it the oldest, and
    // 500000 bytes keep it clear of the size warning.
    g.resize(500000);
    g.setFileTime(QDateTime::currentDateTime().addDays(-60), QFileDevice::FileModificationTime);
    g.close();
    b.ApagaBackupsAntigos();
    EXPECT_FALSE(g.exists());
}

TEST_F(Backup, VerificacaoDoBanco)
{
    // No validator is installed yet, so the first three checks go to the real engine, which needs
    // the file released.
    fecha();
    {
        TQVBackup b(ctx, servicos);
        // True means that a problem was reported, so false is the answer for a sound file.
        EXPECT_FALSE(b.VerificaIntegridade()); // healthy: the tool says nothing
    }

    // A damaged copy: bytes of several pages overwritten.
    const QString danificado = pasta.filePath(QStringLiteral("danificado.fdb"));
    ASSERT_TRUE(QFile::copy(ctx.local, danificado));
    {
        QFile f(danificado);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const qint64 tamanho = f.size();
        // The first write is at byte 24592, 16 bytes into the fourth block of 8192, and the next
        // ones follow 16384 bytes apart. Every second block is hit from there on, while the file's
        // header at the start stays in place.
        for (qint64 pos = 3 * 8192 + 16; pos < tamanho; pos += 2 * 8192) {
            f.seek(pos);
            f.write(QByteArray(256, '\xAB'));
        }
    }
    ctx.local = danificado;
    {
        TQVBackup b(ctx, servicos);
        RoteiroDialogos roteiro;
        roteiro.aceitaAvisos();
        EXPECT_TRUE(b.VerificaIntegridade());
        ASSERT_EQ(roteiro.mostrados().size(), 1);
        EXPECT_FALSE(roteiro.mostrados().first().texto.trimmed().isEmpty());
    }

    // A file the engine cannot read as a database: reported, never taken as sound.
    const QString texto = pasta.filePath(QStringLiteral("texto.fdb"));
    {
        QFile f(texto);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4 * 8192, 'z'));
    }
    ctx.local = texto;
    {
        TQVBackup b(ctx, servicos);
        RoteiroDialogos roteiro;
        roteiro.aceitaAvisos();
        EXPECT_TRUE(b.VerificaIntegridade());
        ASSERT_EQ(roteiro.mostrados().size(), 1);
        EXPECT_TRUE(roteiro.mostrados().first().texto.contains(QStringLiteral("Não foi possível verificar o banco de dados")))
            << roteiro.mostrados().first().texto.toStdString();
    }

    // No local file: nothing runs.
    ctx.local = pasta.filePath(QStringLiteral("nao-existe.fdb"));
    int chamadas = 0;
    TQVBackup::setValidador([&](const TFbValidacao::Acesso &, const std::atomic_bool *) {
        ++chamadas;
        return TFbValidacao::Saida();
    });
    {
        TQVBackup b(ctx, servicos);
        EXPECT_FALSE(b.VerificaIntegridade());
    }
    TQVBackup::setValidador({});
    EXPECT_EQ(chamadas, 0);
}

// What the engine answers decides the outcome: errors and answers that do not
// show every table sound are reported with what was found; a sound answer
// shows nothing.
TEST_F(Backup, VerificacaoLeARespostaDoMotor)
{
    fecha();
    struct Caso {
        const char *nome;
        QStringList linhas;
        bool relatou;
        QString trecho; // expected in the warning
    };
    // A sound answer has an `is ok` line for the table and the closing line. The second case ends
    // properly but holds an error, which the warning has to quote. The third stops after naming
    // the table, and that is reported too.
    const Caso casos[] = {
        {"sound", {"Validation started", "Relation 128 (CONFIG)", "Relation 128 (CONFIG) is ok", "Validation finished"},
         false, {}},
        {"errors",
         {"Validation started", "Relation 128 (CONFIG)", "Error: Data page 250 {sequence 58} is confused",
          "Relation 128 (CONFIG) : 1 ERRORS found", "Validation finished"},
         true, QStringLiteral("Error: Data page 250 {sequence 58} is confused")},
        {"cut short", {"Validation started", "Relation 128 (CONFIG)"}, true,
         QStringLiteral("Não foi possível confirmar que o banco de dados está íntegro")},
    };
    for (const Caso &c : casos) {
        TQVBackup::setValidador([&](const TFbValidacao::Acesso &a, const std::atomic_bool *) {
            EXPECT_TRUE(QFileInfo(a.banco).isAbsolute()) << a.banco.toStdString();
            TFbValidacao::Saida s;
            s.linhas = c.linhas;
            s.tabelas = {QStringLiteral("CONFIG")};
            s.concluida = c.linhas.contains(QStringLiteral("Validation finished"));
            return s;
        });
        TQVBackup b(ctx, servicos);
        RoteiroDialogos roteiro;
        roteiro.aceitaAvisos();
        EXPECT_EQ(b.VerificaIntegridade(), c.relatou) << c.nome;
        if (c.relatou) {
            ASSERT_EQ(roteiro.mostrados().size(), 1) << c.nome;
            EXPECT_TRUE(roteiro.mostrados().first().texto.contains(c.trecho))
                << c.nome << ": " << roteiro.mostrados().first().texto.toStdString();
        } else {
            EXPECT_TRUE(roteiro.mostrados().isEmpty()) << c.nome;
        }
    }
    TQVBackup::setValidador({});
}

// The check as a task for another thread: it shows nothing itself, hands back
// what VerificaIntegridade would show, and a second check asked for while one
// runs starts no second run of the tool: it gets the running one's outcome.
TEST_F(Backup, VerificacaoEmOutraThreadNuncaDuasAoMesmoTempo)
{
    fecha();
    // A validation that takes its time and records when it runs.
    std::mutex trava;
    // This local and the lambda `registrado` below hide the fixture's members of the same names.
    QStringList registro;
    std::atomic_bool liberar{false};
    TQVBackup::setValidador([&](const TFbValidacao::Acesso &, const std::atomic_bool *cancelar) {
        {
            std::lock_guard<std::mutex> g(trava);
            registro << QStringLiteral("inicio");
        }
        // Holds the validation open until the test lets it go or its caller cancels. The pointer
        // is tested before it is read, so a check without a cancel flag works too.
        while (!liberar && !(cancelar && *cancelar))
            QThread::msleep(5);
        TFbValidacao::Saida s;
        s.cancelada = cancelar && *cancelar;
        // Derived from the stored value and not from the flag, which another thread could change
        // in between.
        s.concluida = !s.cancelada;
        s.tabelas = {QStringLiteral("CONFIG")};
        s.linhas = {"Validation started", "Relation 128 (CONFIG)", "Error: Data page 9 {sequence 0} is confused",
                    "Relation 128 (CONFIG) : 1 ERRORS found", "Validation finished"};
        {
            std::lock_guard<std::mutex> g(trava);
            registro << QStringLiteral("fim");
        }
        return s;
    });
    const auto registrado = [&] {
        std::lock_guard<std::mutex> g(trava);
        return registro;
    };
    RoteiroDialogos roteiro; // nothing may be shown: an unexpected dialog fails the test
    TQVBackup b(ctx, servicos);
    auto tarefa1 = b.PreparaVerificacao();
    auto tarefa2 = b.PreparaVerificacao();
    TQVBackup::ResultadoVerificacao r1, r2;
    std::thread t1([&] { r1 = tarefa1(); });
    // The second is asked for once the first is running.
    while (registrado().isEmpty())
        QThread::msleep(5);
    std::thread t2([&] { r2 = tarefa2(); });
    // Gives t2 time to attach to the run in progress. If that run ended first, t2 would start one
    // of its own and the log would hold four entries.
    QThread::msleep(50);
    liberar = true;
    t1.join();
    t2.join();
    EXPECT_EQ(registrado(), QStringList({"inicio", "fim"}));
    for (const auto &r : {r1, r2}) {
        EXPECT_TRUE(r.relatou);
        EXPECT_FALSE(r.cancelada);
        EXPECT_TRUE(r.aviso.contains(QStringLiteral("Error: Data page 9 {sequence 0} is confused")))
            << r.aviso.toStdString();
    }
    EXPECT_TRUE(roteiro.mostrados().isEmpty());

    // Once it ended, a new check runs again.
    EXPECT_TRUE(b.PreparaVerificacao()().relatou);
    // The gate is still open, so this run did not wait and added its own pair: 2 + 2 entries.
    EXPECT_EQ(registrado().size(), 4);

    // A stopped check reports nothing, and a check that joined it runs on its own.
    liberar = false;
    auto cancelar = std::make_shared<std::atomic_bool>(false);
    auto parada = b.PreparaVerificacao(cancelar);
    TQVBackup::ResultadoVerificacao r3, r4;
    std::thread t3([&] { r3 = parada(); });
    // Four entries exist already, so the fifth is the start of the run to be stopped.
    while (registrado().size() < 5)
        QThread::msleep(5);
    auto seguinte = b.PreparaVerificacao();
    std::thread t4([&] { r4 = seguinte(); });
    QThread::msleep(50);
    *cancelar = true;
    t3.join();
    // Entry 6 is the end of the stopped run and entry 7 the start of t4's own, which then waits
    // because liberar is still false. The cancelled outcome is not passed on to t4.
    while (registrado().size() < 7)
        QThread::msleep(5);
    liberar = true;
    t4.join();
    EXPECT_TRUE(r3.cancelada);
    EXPECT_FALSE(r3.relatou);
    EXPECT_TRUE(r3.aviso.isEmpty());
    EXPECT_FALSE(r4.cancelada);
    EXPECT_TRUE(r4.relatou);
    // Strict pairs show that no run began while another was going; an overlap would put two starts
    // in a row.
    EXPECT_EQ(registrado(), QStringList({"inicio", "fim", "inicio", "fim", "inicio", "fim", "inicio", "fim"}));
    TQVBackup::setValidador({});

    // A database that is not there when the check is prepared is not checked.
    ctx.local = pasta.filePath(QStringLiteral("nao-existe.fdb"));
    TQVBackup semArquivo(ctx, servicos);
    const auto r = semArquivo.PreparaVerificacao()();
    EXPECT_FALSE(r.relatou);
    EXPECT_TRUE(r.aviso.isEmpty());
}
