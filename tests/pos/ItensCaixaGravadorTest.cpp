// The sale-in-progress file as its writer keeps it: after every change the file
// read back is the buffer, line for line and in order; lines rung are appended
// (no whole copy), a write that fails leaves the file as it was, and a last
// line cut short by a crash is left out without spoiling what comes after.
#include "ArquivoItensTeste.h"
#include "pos/ItensCaixa.h"
#include "platform/core/Literais.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <functional>
#include <sys/resource.h>

namespace {

using ::Literais::S;

// A buffer with the register's kinds of columns.
TMemDataset buffer()
{
    TMemDataset d;
    d.adicionaColuna(S("ID"), Valor::Tipo::Inteiro);
    d.adicionaColuna(S("XPROD"), Valor::Tipo::Texto);
    d.adicionaColuna(S("TOTAL"), Valor::Tipo::Moeda, 2);
    return d;
}

// Puts a line at a position of the buffer (the dataset itself only appends).
void insere(TMemDataset &d, int posicao, int id, const QString &xprod)
{
    TMemDataset novo;
    for (const auto &c : d.definicao())
        novo.adicionaColuna(c.nome, c.tipo, c.escala);
    const auto copia = [&](int linha) {
        novo.adiciona();
        for (int c = 0; c < d.definicao().size(); ++c)
            novo.setCampo(d.definicao()[c].nome, d.valor(linha, c));
    };
    for (int l = 0; l < posicao; ++l)
        copia(l);
    novo.adiciona();
    novo.setCampo(S("ID"), id);
    novo.setCampo(S("XPROD"), xprod);
    novo.setCampo(S("TOTAL"), Currency::fromInt64(id) / Currency(4));
    for (int l = posicao; l < d.quantidade(); ++l)
        copia(l);
    d = novo;
}

void grava(const QString &arquivo, const QByteArray &bytes)
{
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class GravadorTest : public ::testing::Test
{
protected:
    QTemporaryDir pasta;
    QString arquivo = ItensCaixa::Arquivo(pasta.path());
    TMemDataset d = buffer();

    // The file read back holds the buffer's lines, in order.
    void confere(const char *passo)
    {
        SCOPED_TRACE(passo);
        TMemDataset lido;
        QString erro;
        ASSERT_TRUE(ItensCaixa::Le(lido, arquivo, &erro)) << erro.toStdString();
        EXPECT_EQ(lido.definicao().size(), d.definicao().size());
        EXPECT_EQ(linhas(lido), linhas(d));
    }
};

struct Passo {
    const char *nome;
    std::function<void(TMemDataset &)> muda;
    bool inteira; // a whole copy is written (not an append)
};

TEST_F(GravadorTest, CadaMudancaChegaAoArquivoEAsLinhasNovasSoSeAcrescentam)
{
    const QList<Passo> passos = {
        {"primeira linha", [](TMemDataset &x) { insere(x, 0, 1, S("ARROZ")); }, true}, // no file yet
        {"nova no topo", [](TMemDataset &x) { insere(x, 0, 2, S("FEIJAO")); }, false},
        {"outra no topo", [](TMemDataset &x) { insere(x, 0, 3, S("CAFE \"TORRADO\"\nLINHA")); }, false},
        {"nada muda", [](TMemDataset &) {}, false},
        {"nova no fim", [](TMemDataset &x) { insere(x, x.quantidade(), 4, S("SAL")); }, false},
        {"nova no meio", [](TMemDataset &x) { insere(x, 2, 5, S("OLEO")); }, false},
        {"duas juntas (mesa)",
         [](TMemDataset &x) {
             insere(x, x.quantidade(), 6, S("MESA A"));
             insere(x, x.quantidade(), 7, S("MESA B"));
         },
         false},
        {"valor mudado", [](TMemDataset &x) { x.setPosicao(1), x.setCampo(S("TOTAL"), Currency(9)); }, true},
        {"linha excluída", [](TMemDataset &x) { x.setPosicao(0), x.exclui(); }, true},
        {"id repetido no topo", [](TMemDataset &x) { insere(x, 0, 6, S("REPETIDO")); }, false},
        {"nova ordem", [](TMemDataset &x) { x.ordena(S("ID"), false); }, true},
        {"duas separadas", [](TMemDataset &x) { insere(x, 0, 8, S("A")), insere(x, 3, 9, S("B")); }, true},
        {"coluna nova", [](TMemDataset &x) { x.adicionaColuna(S("ACRESCIMO"), Valor::Tipo::Moeda, 4); }, true},
        {"depois da coluna", [](TMemDataset &x) { insere(x, 0, 10, S("CHA")); }, false},
        {"tudo limpo", [](TMemDataset &x) { x.limpaLinhas(); }, true},
        {"venda nova", [](TMemDataset &x) { insere(x, 0, 1, S("PAO")); }, false},
    };
    ItensCaixa::Gravador g(arquivo);
    for (const Passo &p : passos) {
        SCOPED_TRACE(p.nome);
        const int copias = g.copiasInteiras();
        p.muda(d);
        QString erro;
        ASSERT_TRUE(g.Grava(d, &erro)) << erro.toStdString();
        EXPECT_EQ(g.copiasInteiras() - copias, p.inteira ? 1 : 0);
        confere(p.nome);
    }
    // a second writer opened on the file goes on appending to it
    ItensCaixa::Gravador outro(arquivo);
    TMemDataset lido;
    ASSERT_TRUE(outro.Le(lido));
    insere(lido, 0, 2, S("LEITE"));
    d = lido;
    ASSERT_TRUE(outro.Grava(d));
    EXPECT_EQ(outro.copiasInteiras(), 0);
    confere("outro gravador");
}

// A file of the earlier versions (the whole copy with no line break after it)
// reads as it did; the first line rung after it writes a whole copy, not a
// record glued to its last character.
TEST_F(GravadorTest, ArquivoDeUmaLinhaSoDeVersaoAnterior)
{
    grava(arquivo, R"({"colunas":[{"nome":"ID","tipo":"inteiro"},{"nome":"XPROD","tipo":"texto"},)"
                   R"({"nome":"TOTAL","tipo":"moeda","escala":2}],"linhas":[[1,"ARROZ","20.0000"]]})");
    ItensCaixa::Gravador g(arquivo);
    ASSERT_TRUE(g.Le(d));
    ASSERT_EQ(d.quantidade(), 1);
    EXPECT_EQ(d.valor(0, 2).asCurrency(), Currency(20));
    insere(d, 0, 2, S("FEIJAO"));
    ASSERT_TRUE(g.Grava(d));
    EXPECT_EQ(g.copiasInteiras(), 1);
    confere("depois da primeira linha");
}

// The program or the machine stopped in the middle of an append: the piece of
// line is no line; what was whole reads as before, and the next save does not
// build on the piece.
TEST_F(GravadorTest, LinhaCortadaNoFimFicaDeForaENaoEstragaAProxima)
{
    {
        ItensCaixa::Gravador g(arquivo);
        insere(d, 0, 1, S("ARROZ"));
        ASSERT_TRUE(g.Grava(d));
        insere(d, 0, 2, S("FEIJAO"));
        ASSERT_TRUE(g.Grava(d));
    }
    const TMemDataset inteiras = d;
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write(R"({"insere":0,"linhas":[[3,"CA)");
    f.close();

    ItensCaixa::Gravador g(arquivo);
    TMemDataset lido;
    QString erro;
    ASSERT_TRUE(g.Le(lido, &erro)) << erro.toStdString();
    EXPECT_EQ(linhas(lido), linhas(inteiras));
    d = lido;
    insere(d, 0, 3, S("CAFE"));
    ASSERT_TRUE(g.Grava(d));
    EXPECT_EQ(g.copiasInteiras(), 1);
    confere("depois da linha cortada");
}

// A garbled line in the middle is no torn write: the file is refused whole,
// never read up to the fault as if the rest did not exist.
TEST_F(GravadorTest, RegistroIlegivelNoMeioEUmErro)
{
    const QByteArray copia = R"({"colunas":[{"nome":"ID","tipo":"inteiro"},{"nome":"XPROD","tipo":"texto"},)"
                             R"({"nome":"TOTAL","tipo":"moeda","escala":2}],"linhas":[]})"
                             "\n";
    const QByteArray boa = R"({"insere":0,"linhas":[[1,"ARROZ","20.0000"]]})"
                           "\n";
    const struct {
        const char *nome;
        QByteArray meio;
    } casos[] = {
        {"json quebrado", R"({"insere":0,"linhas":[[2,"FEIJAO")"
                          "\n"},
        {"posição além do fim", R"({"insere":5,"linhas":[[2,"FEIJAO","1.0000"]]})"
                                "\n"},
        {"posição negativa", R"({"insere":-1,"linhas":[[2,"FEIJAO","1.0000"]]})"
                             "\n"},
        {"sem posição", R"({"linhas":[[2,"FEIJAO","1.0000"]]})"
                        "\n"},
        {"valor ilegível", R"({"insere":0,"linhas":[[2,"FEIJAO","1,O"]]})"
                           "\n"},
        {"coluna a menos", R"({"insere":0,"linhas":[[2,"FEIJAO"]]})"
                           "\n"},
        {"linha vazia", "\n"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        grava(arquivo, copia + boa + c.meio + boa);
        TMemDataset lido = buffer();
        QString erro;
        EXPECT_FALSE(ItensCaixa::Le(lido, arquivo, &erro));
        EXPECT_FALSE(erro.isEmpty());
        EXPECT_EQ(lido.quantidade(), 0); // left as it was
    }
}

// An append that the file system refuses half-way (here the file size limit)
// is cut back off: the file holds what it held, and the next save writes the
// line that was missing.
TEST_F(GravadorTest, AcrescimoQueFalhaDeixaOArquivoComoEstava)
{
    ItensCaixa::Gravador g(arquivo);
    insere(d, 0, 1, S("ARROZ"));
    ASSERT_TRUE(g.Grava(d));
    const QByteArray antes = conteudo(arquivo);

    rlimit antigo{};
    getrlimit(RLIMIT_FSIZE, &antigo);
    auto *sinal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit pequeno = antigo;
    pequeno.rlim_cur = rlim_t(antes.size() + 10); // room for part of the record only
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &pequeno), 0);
    insere(d, 0, 2, S("FEIJAO COM NOME LONGO"));
    QString erro;
    const bool gravou = g.Grava(d, &erro);
    setrlimit(RLIMIT_FSIZE, &antigo);
    std::signal(SIGXFSZ, sinal);

    EXPECT_FALSE(gravou);
    EXPECT_FALSE(erro.isEmpty());
    EXPECT_EQ(conteudo(arquivo), antes);
    insere(d, 0, 3, S("CAFE"));
    ASSERT_TRUE(g.Grava(d));
    confere("depois da falha");
}

// Someone removed the file under the writer (the register clears it that way
// when it cannot rewrite it): the next save makes it again, whole.
TEST_F(GravadorTest, ArquivoRemovidoEFeitoDeNovo)
{
    ItensCaixa::Gravador g(arquivo);
    insere(d, 0, 1, S("ARROZ"));
    ASSERT_TRUE(g.Grava(d));
    ASSERT_TRUE(QFile::remove(arquivo));
    insere(d, 0, 2, S("FEIJAO"));
    ASSERT_TRUE(g.Grava(d));
    confere("depois de removido");
}

} // namespace
