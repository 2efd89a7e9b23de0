/*
 * Builds the state and municipality tables through dm and compares them with known totals, sample
 * rows and the progress reported on the way. The tests create the tables themselves, states before
 * municipalities, then query them with conta and dado. Progress steps pile up in servicos.passos,
 * so a test clears that list to see the steps of the next call alone. A creation can be run again:
 * a complete table causes no step, a short one is filled up.
 */
#include "database/servicos/BancoServicos.h"

#include <QComboBox>

namespace {

// One state and the number of municipalities it must have. The numbers in kContagens add up to
// 5570, the total the tests expect, so a row filed under an unlisted state would break one of the
// checks.
struct Contagem {
    const char *uf;
    int municipios;
};

// The per-state counts of the IBGE table the program ships.
constexpr Contagem kContagens[] = {
    {"RO", 52}, {"AC", 22}, {"AM", 62}, {"RR", 15}, {"PA", 144}, {"AP", 16}, {"TO", 139},
    {"MA", 217}, {"PI", 224}, {"CE", 184}, {"RN", 167}, {"PB", 223}, {"PE", 185}, {"AL", 102},
    {"SE", 75}, {"BA", 417}, {"MG", 853}, {"ES", 78}, {"RJ", 92}, {"SP", 645}, {"PR", 399},
    {"SC", 295}, {"RS", 497}, {"MS", 79}, {"MT", 141}, {"GO", 246}, {"DF", 1},
};

class Municipios : public BancoServicos
{
};

} // namespace

TEST_F(Municipios, UFsComProgressoEUmaVezSo)
{
    dm->CriaUFs();
    // Two steps come before the RO insert at index 2, and the 27 states bring the total to 2 + 27
    // = 29. ASSERT stops here on a mismatch because the loop below indexes the list.
    ASSERT_EQ(servicos.passos.size(), 29);
    for (int i = 0; i < 29; ++i) {
        EXPECT_EQ(servicos.passos[i].maximo, 29);
        EXPECT_EQ(servicos.passos[i].posicao, i);
        EXPECT_EQ(servicos.passos[i].titulo, QStringLiteral("Criando UFs..."));
    }
    EXPECT_TRUE(servicos.passos[0].detalhe.startsWith(QStringLiteral("CREATE TABLE UFS")));
    EXPECT_EQ(servicos.passos[2].detalhe, QStringLiteral("INSERT INTO UFS (CODIGO, ESTADO, UF) VALUES (11, 'RONDONIA', 'RO')"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM UFS")), 27);
    EXPECT_EQ(dado(QStringLiteral("SELECT ESTADO FROM UFS WHERE CODIGO = 24")), QStringLiteral("RIO GRANDE DO NORTE"));

    servicos.passos.clear();
    dm->CriaUFs();
    EXPECT_TRUE(servicos.passos.isEmpty());

    // A table left short is completed.
    dm->ExecutaSQL(QStringLiteral("DELETE FROM UFS WHERE CODIGO > 40"));
    // The delete takes PR (41) and DF (53) among others, so a count of 27 shows that the missing
    // rows came back.
    dm->CriaUFs();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM UFS")), 27);
}

TEST_F(Municipios, TabelaIBGECompletaPorEstado)
{
    dm->CriaUFs();
    // Drops the 29 state steps, which would otherwise be counted among the 5570 municipality steps
    // checked below.
    servicos.passos.clear();
    dm->CriaMunicipios();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MUNICIPIOS")), 5570);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(DISTINCT CODIGO) FROM MUNICIPIOS")), 5570);
    for (const Contagem &c : kContagens)
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MUNICIPIOS WHERE UF = :UF"),
                        {{QStringLiteral("UF"), QString::fromLatin1(c.uf)}}),
                  c.municipios)
            << c.uf;
    // Every code's first two digits are its state's code.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MUNICIPIOS M JOIN UFS U ON U.UF = M.UF "
                                   "WHERE CAST(M.CODIGO / 100000 AS INTEGER) <> U.CODIGO")),
              0);
    // Names are stored in capitals without accents, with a blank for the apostrophe (D OESTE) and
    // the hyphen kept (GUAJARA-MIRIM).
    struct Linha {
        int codigo;
        const char *nome, *uf;
    } telling[] = {{1100015, "ALTA FLORESTA D OESTE", "RO"}, {1100106, "GUAJARA-MIRIM", "RO"},
                   {4106902, "CURITIBA", "PR"}, {5105507, "VILA BELA DA SANTISSIMA TRINDADE", "MT"},
                   {5300108, "BRASILIA", "DF"}};
    for (const Linha &l : telling) {
        EXPECT_EQ(dado(QStringLiteral("SELECT NOME FROM MUNICIPIOS WHERE CODIGO = :C"), {{QStringLiteral("C"), l.codigo}}),
                  QString::fromLatin1(l.nome));
        EXPECT_EQ(dado(QStringLiteral("SELECT UF FROM MUNICIPIOS WHERE CODIGO = :C"), {{QStringLiteral("C"), l.codigo}}),
                  QString::fromLatin1(l.uf));
    }
    // Progress: one step a row, first RO, last DF.
    ASSERT_EQ(servicos.passos.size(), 5570);
    EXPECT_EQ(servicos.passos.first().titulo, QStringLiteral("Criando Municípios..."));
    EXPECT_EQ(servicos.passos.first().detalhe,
              QStringLiteral("INSERT INTO MUNICIPIOS (CODIGO, NOME, UF) VALUES (1100015, 'ALTA FLORESTA D OESTE', 'RO')"));
    EXPECT_EQ(servicos.passos.last().posicao, 5569);
    EXPECT_EQ(servicos.passos.last().maximo, 5570);
    EXPECT_TRUE(servicos.passos.last().detalhe.contains(QStringLiteral("5300108")));
    EXPECT_TRUE(dm->InsertsMunicipios.isEmpty());

    // Present and complete: nothing runs; left short: completed.
    servicos.passos.clear();
    dm->CriaMunicipios();
    EXPECT_TRUE(servicos.passos.isEmpty());
    // Removes 645 rows, leaving 4925 for the next call to complete.
    dm->ExecutaSQL(QStringLiteral("DELETE FROM MUNICIPIOS WHERE UF = 'SP'"));
    dm->CriaMunicipios();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MUNICIPIOS")), 5570);
}

TEST_F(Municipios, SoMunicipiosQuandoUFsJaExistem)
{
    dm->CriaUFs();
    servicos.passos.clear();
    // On a complete table this second call adds no step, so the first step seen belongs to the
    // municipalities.
    dm->CriaUFs();
    dm->CriaMunicipios();
    ASSERT_FALSE(servicos.passos.isEmpty());
    EXPECT_EQ(servicos.passos.first().titulo, QStringLiteral("Criando Municípios..."));
}

TEST_F(Municipios, ListasDeCodigos)
{
    using Lista = QList<std::pair<QString, int>>;
    dm->CriaUFs();
    dm->CriaMunicipios();
    // Sorted by the state's letters, not by code: AC (12) comes first although RO has the lower
    // code 11.
    const Lista ufs = dm->ListaUFs();
    ASSERT_EQ(ufs.size(), 27);
    EXPECT_EQ(ufs.first(), (std::pair<QString, int>(QStringLiteral("AC"), 12)));
    EXPECT_EQ(ufs.last().first, QStringLiteral("TO"));

    // Blanks around the state are dropped and lower case is accepted.
    EXPECT_EQ(dm->ListaMunicipios(QStringLiteral(" df ")),
              (Lista{{QStringLiteral("BRASILIA"), 5300108}}));
    const Lista pr = dm->ListaMunicipios(QStringLiteral("pr"));
    EXPECT_EQ(pr.size(), 399);
    EXPECT_TRUE(pr.contains({QStringLiteral("CURITIBA"), 4106902}));
    EXPECT_TRUE(dm->ListaMunicipios(QStringLiteral("   ")).isEmpty());
    // The state is bound: a quote in it is data, not SQL.
    EXPECT_TRUE(dm->ListaMunicipios(QStringLiteral("SP' OR '1'='1")).isEmpty());

    EXPECT_TRUE(dm->ListaCFOPs().isEmpty());
    dm->ExecutaSQL(QStringLiteral("INSERT INTO CFOP (COD, DESCR) VALUES (5102, 'Venda')"));
    dm->ExecutaSQL(QStringLiteral("INSERT INTO CFOP (COD, DESCR) VALUES (1102, 'Compra')"));
    // The rows went in as 5102, 1102 and come back in ascending order, each code both as text and
    // as number.
    EXPECT_EQ(dm->ListaCFOPs(), (Lista{{QStringLiteral("1102"), 1102}, {QStringLiteral("5102"), 5102}}));
}
