// Online validation of a database by the engine in this process: a sound
// database, a copy with a data page overwritten, a file that is no database, a
// run stopped by its caller, and how the engine's text is read.
#include "BancoTeste.h"

#include "platform/sql/FbValidacao.h"

#include <QFile>

#include <atomic>
#include <thread>

namespace {

using Estado = TFbValidacao::Estado;

class FbValidacaoTest : public BancoTeste
{
protected:
    // Two tables with rows enough for several data pages each.
    void enche()
    {
        executa(QStringLiteral("CREATE TABLE ITENS (ID INTEGER NOT NULL PRIMARY KEY, TEXTO VARCHAR(200))"));
        executa(QStringLiteral("CREATE TABLE NOTAS (ID INTEGER NOT NULL PRIMARY KEY, VALOR NUMERIC(15,4))"));
        executa(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 4000) DO BEGIN "
                               "INSERT INTO ITENS VALUES (:I, LPAD('', 150, 'x')); "
                               "INSERT INTO NOTAS VALUES (:I, :I * 1.5); I = I + 1; END END"));
        query->setSQL(QStringLiteral("SELECT RDB$RELATION_ID FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'ITENS'"));
        query->abre();
        idItens = query->campo(QStringLiteral("RDB$RELATION_ID")).asInteger();
        query->fecha();
        transacao->commit();
    }

    TFbValidacao::Acesso acesso(const QString &arquivo) const
    {
        TFbValidacao::Acesso a;
        a.usuario = QStringLiteral("SYSDBA");
        a.banco = arquivo;
        return a;
    }

    // A copy of the database with one data page of ITENS (not its first)
    // overwritten past its page header. Returns the page number, -1 when none.
    int copiaDanificada(const QString &destino)
    {
        conexao->desconecta();
        EXPECT_TRUE(QFile::copy(conexao->banco(), destino));
        QFile f(destino);
        EXPECT_TRUE(f.open(QIODevice::ReadWrite));
        const int tamanhoPagina = 8192;
        int vistas = 0;
        for (qint64 pagina = 1; pagina * tamanhoPagina < f.size(); ++pagina) {
            f.seek(pagina * tamanhoPagina);
            const QByteArray cabeca = f.read(24);
            // Page type 5 is a data page; its relation id follows the sequence.
            const int relacao = quint8(cabeca.at(20)) | (quint8(cabeca.at(21)) << 8);
            if (cabeca.at(0) != 5 || relacao != idItens)
                continue;
            if (++vistas < 3)
                continue;
            f.seek(pagina * tamanhoPagina + 16);
            f.write(QByteArray(256, '\xAB'));
            return int(pagina);
        }
        return -1;
    }

    int idItens = 0;
};

TEST_F(FbValidacaoTest, SoundDatabaseInUseIsFoundSound)
{
    enche();
    // The program's own connection stays open, with rows read, during the check.
    query->setSQL(QStringLiteral("SELECT COUNT(*) AS N FROM ITENS"));
    query->abre();
    EXPECT_EQ(query->campo(QStringLiteral("N")).asInteger(), 4000);
    const TFbValidacao::Saida s = TFbValidacao(acesso(conexao->banco())).executa();
    EXPECT_TRUE(s.concluida);
    EXPECT_FALSE(s.cancelada);
    EXPECT_EQ(s.tabelas, QStringList({"ITENS", "NOTAS"}));
    EXPECT_TRUE(s.linhas.contains("Relation " + QString::number(idItens) + " (ITENS) is ok")) << s.linhas.join('\n').toStdString();
    const TFbValidacao::Analise a = TFbValidacao::analisa(s);
    EXPECT_EQ(a.estado, Estado::Integro) << a.achados.join('\n').toStdString();
    EXPECT_TRUE(a.achados.isEmpty());
    // And the connection still works afterwards.
    query->fecha();
    executa(QStringLiteral("INSERT INTO NOTAS VALUES (5000, 1)"));
}

TEST_F(FbValidacaoTest, OverwrittenDataPageIsFoundDamaged)
{
    enche();
    const QString copia = pasta.filePath(QStringLiteral("danificado.fdb"));
    const int pagina = copiaDanificada(copia);
    ASSERT_GT(pagina, 0);
    const TFbValidacao::Saida s = TFbValidacao(acesso(copia)).executa();
    const TFbValidacao::Analise a = TFbValidacao::analisa(s);
    EXPECT_EQ(a.estado, Estado::Danificado) << s.linhas.join('\n').toStdString();
    EXPECT_TRUE(a.achados.join('\n').contains("Data page " + QString::number(pagina))) << a.achados.join('\n').toStdString();
    EXPECT_TRUE(a.achados.join('\n').contains("(ITENS) : 1 ERRORS found")) << a.achados.join('\n').toStdString();
}

TEST_F(FbValidacaoTest, FileThatIsNoDatabaseRaises)
{
    const QString falso = pasta.filePath(QStringLiteral("texto.fdb"));
    QFile f(falso);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(3 * 8192, 'z'));
    f.close();
    EXPECT_THROW(TFbValidacao(acesso(falso)).executa(), ErroBanco);
    EXPECT_THROW(TFbValidacao(acesso(pasta.filePath(QStringLiteral("nada.fdb")))).executa(), ErroBanco);
}

TEST_F(FbValidacaoTest, StopAskedBeforeTheRunEndsIt)
{
    enche();
    std::atomic_bool parar{true};
    const TFbValidacao::Saida s = TFbValidacao(acesso(conexao->banco())).executa(&parar);
    EXPECT_TRUE(s.cancelada);
    EXPECT_FALSE(s.concluida);
    EXPECT_EQ(TFbValidacao::analisa(s).estado, Estado::Inconclusivo);
    // The engine let go of the run: the database is still usable and a full
    // run goes through.
    executa(QStringLiteral("INSERT INTO NOTAS VALUES (6000, 1)"));
    EXPECT_EQ(TFbValidacao::analisa(TFbValidacao(acesso(conexao->banco())).executa()).estado, Estado::Integro);
}

// How the text is read: only a complete run with every table "is ok" is sound.
TEST(FbValidacaoAnalise, ReadsTheTextStrictly)
{
    const QStringList sadio = {"Validation started", "Relation 128 (A)", "process pointer page    0 of    1",
                               "Index 1 (RDB$PRIMARY1)", "Relation 128 (A) is ok", "Relation 129 (B)",
                               "process pointer page    0 of    1", "Relation 129 (B) is ok", "Validation finished"};
    struct Caso {
        const char *nome;
        QStringList linhas;
        QStringList tabelas;
        bool concluida;
        Estado esperado;
        QString achado; // a line expected among the findings
    };
    QStringList semB = sadio;
    semB.removeAt(semB.indexOf("Relation 129 (B) is ok"));
    QStringList cortado = sadio.mid(0, 4);
    QStringList comErro = sadio;
    comErro.insert(3, "Error: Data page 250 {sequence 58} is confused");
    comErro.replace(comErro.indexOf("Relation 128 (A) is ok"), "Relation 128 (A) : 1 ERRORS found");
    QStringList aviso = sadio;
    aviso.insert(3, "Warning: Pointer page 181 {sequence 0} bits {0x01 full} are not consistent");
    QStringList pulada = sadio;
    pulada.replace(pulada.indexOf("Relation 129 (B) is ok"), "Relation 129 (B) : lock timeout, skipped");
    const Caso casos[] = {
        {"sound", sadio, {"A", "B"}, true, Estado::Integro, {}},
        {"table not closed", semB, {"A", "B"}, true, Estado::Inconclusivo, "A tabela B não foi verificada até o fim."},
        {"a listed table never walked", sadio, {"A", "B", "C"}, true, Estado::Inconclusivo,
         "A tabela C não foi verificada."},
        {"no tables walked", {"Validation started", "Validation finished"}, {"A"}, true, Estado::Inconclusivo,
         "A tabela A não foi verificada."},
        {"no tables listed", {"Validation started", "Validation finished"}, {}, true, Estado::Inconclusivo,
         "O banco de dados não lista nenhuma tabela."},
        {"cut short", cortado, {"A", "B"}, false, Estado::Inconclusivo, "A verificação não chegou ao fim."},
        {"ended without its last line", sadio.mid(0, sadio.size() - 1), {"A", "B"}, true, Estado::Inconclusivo,
         "A verificação não chegou ao fim."},
        {"errors", comErro, {"A", "B"}, true, Estado::Danificado, "Relation 128 (A) : 1 ERRORS found"},
        {"warnings only", aviso, {"A", "B"}, true, Estado::Danificado,
         "Warning: Pointer page 181 {sequence 0} bits {0x01 full} are not consistent"},
        {"table skipped", pulada, {"A", "B"}, true, Estado::Inconclusivo, "Relation 129 (B) : lock timeout, skipped"},
        {"empty answer", {}, {"A"}, true, Estado::Inconclusivo, "A verificação não chegou ao fim."},
    };
    for (const Caso &c : casos) {
        TFbValidacao::Saida s;
        s.linhas = c.linhas;
        s.tabelas = c.tabelas;
        s.concluida = c.concluida;
        const TFbValidacao::Analise a = TFbValidacao::analisa(s);
        EXPECT_EQ(a.estado, c.esperado) << c.nome;
        if (!c.achado.isEmpty())
            EXPECT_TRUE(a.achados.contains(c.achado)) << c.nome << ": " << a.achados.join('|').toStdString();
        else
            EXPECT_TRUE(a.achados.isEmpty()) << c.nome;
    }
}

TEST(FbValidacaoAnalise, TimeStampsAreTakenOff)
{
    EXPECT_EQ(TFbValidacao::semHora("16:03:25.78 Relation 128 (T) is ok "), "Relation 128 (T) is ok");
    EXPECT_EQ(TFbValidacao::semHora("9:03:25.7 Validation started"), "Validation started");
    EXPECT_EQ(TFbValidacao::semHora("Relation 128 (T) is ok"), "Relation 128 (T) is ok");
}

} // namespace
