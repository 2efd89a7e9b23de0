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

// The engine's own text handed out a few bytes at a time, so that its answers
// end inside lines: the sound database is still found sound, the damaged copy
// still damaged, with the whole lines that say so.
TEST_F(FbValidacaoTest, TextInSmallAnswersIsReadWhole)
{
    enche();
    TFbValidacao sadia(acesso(conexao->banco()));
    sadia.tamanhoResposta = 40;
    const TFbValidacao::Saida s = sadia.executa();
    EXPECT_TRUE(s.linhas.contains("Relation " + QString::number(idItens) + " (ITENS) is ok")) << s.linhas.join('\n').toStdString();
    EXPECT_EQ(TFbValidacao::analisa(s).estado, Estado::Integro) << s.linhas.join('\n').toStdString();

    const QString copia = pasta.filePath(QStringLiteral("danificado.fdb"));
    const int pagina = copiaDanificada(copia);
    ASSERT_GT(pagina, 0);
    TFbValidacao danificada(acesso(copia));
    danificada.tamanhoResposta = 40;
    const TFbValidacao::Analise a = TFbValidacao::analisa(danificada.executa());
    EXPECT_EQ(a.estado, Estado::Danificado) << a.achados.join('\n').toStdString();
    EXPECT_TRUE(a.achados.join('\n').contains("Data page " + QString::number(pagina))) << a.achados.join('\n').toStdString();
    EXPECT_TRUE(a.achados.join('\n').contains("(ITENS) : 1 ERRORS found")) << a.achados.join('\n').toStdString();
}

// Through a server's service manager the text comes the same way, and a sound
// database is found sound however small the answers.
TEST(FbValidacaoServidor, ThroughAServerTheTextIsReadWhole)
{
    FirebirdTeste::isolaTravas();
    ServidorFirebird servidor;
    ASSERT_TRUE(servidor.iniciado()) << servidor.erro().toStdString();
    const QString arquivo = servidor.pastaDados() + QStringLiteral("/validado.fdb");
    {
        TFbConexao c;
        TFbTransacao t(&c);
        BancoTesteConfig::configuraNoServidor(c, t, servidor, arquivo);
        c.criaBanco();
        TFbQuery q(&c);
        q.setSQL(QStringLiteral("CREATE TABLE ITENS (ID INTEGER NOT NULL PRIMARY KEY, TEXTO VARCHAR(200))"));
        q.executa();
        t.commit();
        q.setSQL(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 2000) DO BEGIN "
                                "INSERT INTO ITENS VALUES (:I, LPAD('', 150, 'x')); I = I + 1; END END"));
        q.executa();
        t.commit();
        c.desconecta();
    }
    TFbValidacao::Acesso a;
    a.host = QStringLiteral("127.0.0.1");
    a.porta = servidor.porta();
    a.usuario = QStringLiteral("SYSDBA");
    a.senha = servidor.senha();
    a.banco = arquivo;
    for (int tamanho : {16384, 40}) {
        TFbValidacao v(a);
        v.tamanhoResposta = tamanho;
        const TFbValidacao::Saida s = v.executa();
        EXPECT_TRUE(s.concluida) << tamanho;
        EXPECT_EQ(s.tabelas, QStringList{"ITENS"}) << tamanho;
        const TFbValidacao::Analise an = TFbValidacao::analisa(s);
        EXPECT_EQ(an.estado, Estado::Integro) << tamanho << ": " << an.achados.join('\n').toStdString();
    }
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

// The engine's text comes in pieces cut wherever its output stood: the lines
// are put together again whatever the cuts, and what they say is read as from
// the whole text.
namespace pedacos {

// A sound run as the engine writes it: a time stamp on each line, blank lines between tables.
const QByteArray Sadio = "15:03:42.48 Validation started\n\n"
                         "15:03:42.48 Relation 128 (A)\n"
                         "15:03:42.48   process pointer page    0 of    1\n"
                         "15:03:42.48 Index 1 (RDB$PRIMARY1)\n"
                         "15:03:42.48 Relation 128 (A) is ok\n\n"
                         "15:03:42.48 Relation 129 (B)\n"
                         "15:03:42.48   process pointer page    0 of    1\n"
                         "15:03:42.48 Relation 129 (B) is ok\n\n"
                         "15:03:42.48 Validation finished\n";
const QStringList LinhasSadias = {"Validation started", "Relation 128 (A)", "process pointer page    0 of    1",
                                  "Index 1 (RDB$PRIMARY1)", "Relation 128 (A) is ok", "Relation 129 (B)",
                                  "process pointer page    0 of    1", "Relation 129 (B) is ok",
                                  "Validation finished"};
const QByteArray LinhaDeA = "15:03:42.48 Relation 128 (A) is ok\n";
const QByteArray Erro = "15:03:42.49 Error: Data page 250 {sequence 58} is confused\n";

struct Caso {
    std::string nome;
    std::vector<QByteArray> pedacos;
    bool concluida;        // false: the run was cut short (stopped by the caller)
    QStringList tabelas;
    Estado esperado;
    QString achado;        // among the findings; empty: no findings
    QStringList linhas;    // the lines read; empty: not looked at
};

void PrintTo(const Caso &c, std::ostream *os)
{
    *os << c.nome;
}

// The sound text cut in two at `pos`.
std::vector<QByteArray> emDois(const QByteArray &t, qsizetype pos)
{
    return {t.left(pos), t.mid(pos)};
}

std::vector<QByteArray> umByteCada(const QByteArray &t)
{
    std::vector<QByteArray> r;
    for (char c : t)
        r.emplace_back(1, c);
    return r;
}

std::vector<Caso> casos()
{
    const QStringList ab = {"A", "B"};
    std::vector<Caso> r;
    // The "is ok" line of table A cut at every place, its time stamp and line end included.
    const qsizetype inicio = Sadio.indexOf(LinhaDeA);
    for (qsizetype i = 0; i <= LinhaDeA.size(); ++i)
        r.push_back({"LinhaOkCortadaEm" + std::to_string(i), emDois(Sadio, inicio + i), true, ab, Estado::Integro, {},
                     LinhasSadias});
    r.push_back({"UmByteCada", umByteCada(Sadio), true, ab, Estado::Integro, {}, LinhasSadias});
    r.push_back({"TudoNumaResposta", {Sadio}, true, ab, Estado::Integro, {}, LinhasSadias});
    QByteArray crlf = Sadio;
    crlf.replace("\n", "\r\n");
    r.push_back({"FinsDeLinhaCRLF", emDois(crlf, 77), true, ab, Estado::Integro, {}, LinhasSadias});
    // The engine ended the run itself: its last line is whole even without its end.
    r.push_back({"UltimaLinhaSemFim", {Sadio.chopped(1)}, true, ab, Estado::Integro, {}, LinhasSadias});

    // Cut short in the middle of a line: that start of a line is no finding.
    const qsizetype meioDeB = Sadio.indexOf("Relation 129 (B) is ok") + 10;
    r.push_back({"CortadaNoMeioDeUmaLinha", {Sadio.left(meioDeB)}, false, ab, Estado::Inconclusivo,
                 "A verificação foi interrompida.", {LinhasSadias.mid(0, 7)}});
    QByteArray comErro = Sadio;
    comErro.insert(inicio, Erro);
    const qsizetype meioDoErro = comErro.indexOf("Error") + 8;
    r.push_back({"CortadaNoMeioDeUmErro", {comErro.left(meioDoErro)}, false, ab, Estado::Inconclusivo,
                 "A verificação foi interrompida.", {}});

    // A damage line is a finding whatever the cuts, and so is the table's count.
    comErro.replace("Relation 128 (A) is ok", "Relation 128 (A) : 1 ERRORS found");
    const qsizetype posErro = comErro.indexOf(Erro);
    for (qsizetype i : {qsizetype(0), qsizetype(5), qsizetype(12), qsizetype(20), Erro.size() - 1})
        r.push_back({"ErroCortadoEm" + std::to_string(i), emDois(comErro, posErro + i), true, ab,
                     Estado::Danificado, "Error: Data page 250 {sequence 58} is confused", {}});
    r.push_back({"ErroUmByteCada", umByteCada(comErro), true, ab, Estado::Danificado,
                 "Relation 128 (A) : 1 ERRORS found", {}});

    // A table skipped, or listed and never walked, leaves the database not shown sound.
    QByteArray pulada = Sadio;
    pulada.replace("Relation 129 (B) is ok", "Relation 129 (B) : lock timeout, skipped");
    r.push_back({"TabelaPulada", emDois(pulada, pulada.indexOf("lock") + 2), true, ab, Estado::Inconclusivo,
                 "Relation 129 (B) : lock timeout, skipped", {}});
    r.push_back({"TabelaNaoVerificada", emDois(Sadio, 100), true, {"A", "B", "C"}, Estado::Inconclusivo,
                 "A tabela C não foi verificada.", {}});
    return r;
}

class Pedacos : public ::testing::TestWithParam<Caso>
{
};

TEST_P(Pedacos, AreReadAsWholeLines)
{
    const Caso &c = GetParam();
    TFbValidacao::Linhas leitor;
    for (const QByteArray &p : c.pedacos)
        leitor.recebe(p);
    leitor.termina(c.concluida);
    TFbValidacao::Saida s;
    s.linhas = leitor.linhas();
    s.tabelas = c.tabelas;
    s.concluida = c.concluida;
    s.cancelada = !c.concluida;
    if (!c.linhas.isEmpty()) {
        EXPECT_EQ(s.linhas, c.linhas) << s.linhas.join('|').toStdString();
    }
    const TFbValidacao::Analise a = TFbValidacao::analisa(s);
    EXPECT_EQ(a.estado, c.esperado) << a.achados.join('|').toStdString();
    if (c.achado.isEmpty())
        EXPECT_TRUE(a.achados.isEmpty()) << a.achados.join('|').toStdString();
    else
        EXPECT_TRUE(a.achados.contains(c.achado)) << a.achados.join('|').toStdString();
    // No finding is a piece of a line.
    for (const QString &l : a.achados)
        EXPECT_FALSE(l.contains(QLatin1String("15:03"))) << l.toStdString();
}

INSTANTIATE_TEST_SUITE_P(FbValidacao, Pedacos, ::testing::ValuesIn(casos()),
                         [](const ::testing::TestParamInfo<Caso> &i) { return i.param.nome; });

} // namespace pedacos

TEST(FbValidacaoAnalise, TimeStampsAreTakenOff)
{
    EXPECT_EQ(TFbValidacao::semHora("16:03:25.78 Relation 128 (T) is ok "), "Relation 128 (T) is ok");
    EXPECT_EQ(TFbValidacao::semHora("9:03:25.7 Validation started"), "Validation started");
    EXPECT_EQ(TFbValidacao::semHora("Relation 128 (T) is ok"), "Relation 128 (T) is ok");
}

} // namespace
