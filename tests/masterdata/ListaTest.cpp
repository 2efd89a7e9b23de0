/*
 * Runs TProduto's listings against a database: product search and filters, expired and sold items,
 * groups and the scale export. BancoCadastros supplies the database, the SQL helpers and the
 * scripted dialogs, and ListaProdutos adds four products whose stock, codes and group make the
 * filters pick different sets. A listing fills a TMemDataset that the test then reads, and most
 * expected lists depend on row order as well as content. Tests that need expiry dates or sales
 * insert those rows first.
 */
#include "BancoCadastros.h"
#include "testutil/Excecao.h"

#include "masterdata/libProdutos.h"
#include "testutil/Ambiente.h"

#include <QDir>
#include <QFile>

using Dialogos::Tipo;

namespace {

Currency M(const char *texto)
{
    return Currency::parseC(QString::fromLatin1(texto));
}

// Starts from the first row wherever the cursor was, and keeps the row order, so one comparison
// checks both filter and sort. The cursor ends past the last row.
QStringList codigos(TMemDataset &d)
{
    QStringList r;
    for (d.primeiro(); !d.eof(); d.proximo())
        r << d.campo(QStringLiteral("CPROD")).asString();
    return r;
}

} // namespace

// Stock is -1 for product 100 (minimum 0), 0 for 781, 3 for 200 (minimum 5) and 10 for 300, which
// is inactive. The tests use these codes literally, so changing a value here shifts several
// expected lists.
class ListaProdutos : public BancoCadastros
{
protected:
    void SetUp() override
    {
        BancoCadastros::SetUp();
        executa(QStringLiteral("INSERT INTO PRODUTOS_TRIB (NCM, CEST) VALUES ('22030000', '')"));
        executa(QStringLiteral("INSERT INTO PRODUTOS_COMB (NCM, CEST) VALUES ('22030000', '')"));
        executa(QStringLiteral("INSERT INTO NCM (COD, DESCR) VALUES ('22030000', 'CERVEJAS')"));
        executa(QStringLiteral("INSERT INTO PRODUTOS_GRUPOS (DESCR) VALUES ('BEBIDAS')"));
        cerveja = produto(QStringLiteral("100"), QStringLiteral("CERVEJA PILSEN"), QStringLiteral("5"), false,
                          QStringLiteral("7891234"), QStringLiteral("-1"));
        executa(QStringLiteral("UPDATE PRODUTOS SET NCM = '22030000', ID_GRUPO = 2, MINIMO = 0 WHERE CPROD = '100'"));
        arroz = produto(QStringLiteral("781"), QStringLiteral("ARROZ"), QStringLiteral("20"), false, QString(),
                        QStringLiteral("0"));
        feijao = produto(QStringLiteral("200"), QStringLiteral("FEIJAO"), QStringLiteral("8"), false,
                         QStringLiteral("5578000"), QStringLiteral("3"));
        executa(QStringLiteral("UPDATE PRODUTOS SET MINIMO = 5 WHERE CPROD = '200'"));
        apagado = produto(QStringLiteral("300"), QStringLiteral("CERVEJA ANTIGA"), QStringLiteral("4"), false, QString(),
                          QStringLiteral("10"));
        // The row stays in the table, and its description also contains CERVEJA, so a search that
        // ignored ATIVO would return it.
        executa(QStringLiteral("UPDATE PRODUTOS SET ATIVO = FALSE WHERE CPROD = '300'"));
    }

    // Takes the search text first and reorders the rest for TProduto::Lista. Group, order,
    // direction and stock condition are all plain int, so the compiler would not notice two of
    // them swapped.
    QStringList lista(const QString &busca, int grupo = 0, int estoque = 0, bool ativo = true, int ordem = 1,
                      int direcao = 0)
    {
        TProduto p;
        TMemDataset d;
        p.Lista(d, grupo, ordem, direcao, estoque, busca, ativo);
        return codigos(d);
    }

    int cerveja = 0, arroz = 0, feijao = 0, apagado = 0;
};

TEST_F(ListaProdutos, BuscaPorDescricaoNCMCodigoEBarras)
{
    // Order 1 gives the rows as inserted: 100, 781, 200 is sorted neither by code nor by
    // description.
    EXPECT_EQ(lista(QString()), (QStringList{QStringLiteral("100"), QStringLiteral("781"), QStringLiteral("200")}));
    EXPECT_EQ(lista(QStringLiteral("cerveja")), QStringList{QStringLiteral("100")}) << "CONTAINING ignores case";
    EXPECT_EQ(lista(QStringLiteral("2203")), QStringList{QStringLiteral("100")}) << "NCM prefix";
    // digits: code prefix (781) and barcode anywhere (7891234, 5578000)
    EXPECT_EQ(lista(QStringLiteral("78")),
              (QStringList{QStringLiteral("100"), QStringLiteral("781"), QStringLiteral("200")}));
    // With ativo false, inactive products replace the active ones: 100 also matches the text but
    // is absent.
    EXPECT_EQ(lista(QStringLiteral("cerveja"), 0, 0, false), QStringList{QStringLiteral("300")});
    EXPECT_EQ(lista(QString(), 2), QStringList{QStringLiteral("100")});
    EXPECT_EQ(lista(QString(), 0, 0, true, 0, 1),
              (QStringList{QStringLiteral("200"), QStringLiteral("100"), QStringLiteral("781")}))
        << "by description, descending";
}

TEST_F(ListaProdutos, CondicoesDeEstoqueEOrdemInvalida)
{
    // Conditions 1, 2 and 3 pick negative, zero and positive stock: -1, 0 and 3. Condition 4
    // compares with MINIMO: -1 is below 0 and 3 is below 5.
    EXPECT_EQ(lista(QString(), 0, 1), QStringList{QStringLiteral("100")});
    EXPECT_EQ(lista(QString(), 0, 2), QStringList{QStringLiteral("781")});
    EXPECT_EQ(lista(QString(), 0, 3), QStringList{QStringLiteral("200")});
    EXPECT_EQ(lista(QString(), 0, 4), (QStringList{QStringLiteral("100"), QStringLiteral("200")}))
        << "each product against its own minimum";
    TProduto p;
    TMemDataset d;
    EXPECT_EXCECAO_INICIA(ErroBanco, p.Lista(d, 0, 7, 0, 0, QString(), true), QStringLiteral("Erro ao listar produtos!\r"));
}

TEST_F(ListaProdutos, VencidosNCMInvalidosEGrupos)
{
    executa(QStringLiteral("INSERT INTO PRODUTOS_OUTROS (ID_PRODUTO, VALIDADE) VALUES (:A, '2020-05-01')"),
            {{QStringLiteral("A"), arroz}});
    executa(QStringLiteral("INSERT INTO PRODUTOS_OUTROS (ID_PRODUTO, VALIDADE) VALUES (:A, '2021-01-10')"),
            {{QStringLiteral("A"), feijao}});
    executa(QStringLiteral("INSERT INTO PRODUTOS_OUTROS (ID_PRODUTO, VALIDADE) VALUES (:A, '2099-01-01')"),
            {{QStringLiteral("A"), cerveja}});
    TProduto p;
    p.setATIVOS(true);
    // The earliest expiry among active products opens the period and today closes it, so 2099
    // stays out.
    EXPECT_EQ(p.MenorValidade(), QDate(2020, 5, 1));
    p.setINICIO(p.MenorValidade());
    p.setFIM(QDate::currentDate());
    TMemDataset d;
    p.ListaVencidos(d);
    EXPECT_EQ(p.QTD_REG(), 2);
    EXPECT_EQ(codigos(d), (QStringList{QStringLiteral("200"), QStringLiteral("781")})) << "latest expiry first";
    // Only 300 is inactive and it has no expiry row, so there is no minimum and DataZero() is
    // returned.
    p.setATIVOS(false);
    EXPECT_EQ(p.MenorValidade(), TProduto::DataZero());

    // the products with an empty NCM (all but the beer) are invalid
    EXPECT_EQ(p.ListaNCMInvalidos(d, true), 2);

    p.setAcao(acNovo);
    const int id = p.SalvaGrupo(QStringLiteral("  LATICINIOS  "));
    EXPECT_GT(id, 2);
    // With acEditar, SalvaGrupo renames the group in ID_GRUPO and returns the same id. A second
    // insert would make the count below 4 instead of 3.
    p.setAcao(acEditar);
    p.setID_GRUPO(id);
    EXPECT_EQ(p.SalvaGrupo(QStringLiteral("FRIOS")), id);
    EXPECT_EQ(p.BuscaGrupos(d), 3);
    const TItensCombo grupos = p.ListaGrupos(true);
    ASSERT_EQ(grupos.size(), 4);
    EXPECT_EQ(grupos.at(0), (std::pair<QString, int>{QStringLiteral("TODOS"), 0}));
    EXPECT_EQ(grupos.at(1).first, QStringLiteral("BEBIDAS"));
    EXPECT_EQ(grupos.at(3), (std::pair<QString, int>{QStringLiteral("FRIOS"), id}));
}

// The comparison is byte for byte, so encoding, padding, line ends and item order all count. The
// items cover accents, a long description, prices of 0.99, 10000 and -5.50, and codes entered out
// of order.
TEST_F(BancoCadastros, ExportacaoDaBalancaIgualAoArquivoDeReferencia)
{
    produto(QStringLiteral("0042"), QStringLiteral("PAO FRANCES"), QStringLiteral("12.90"), true);
    produto(QStringLiteral("55"), QStringLiteral("NAO PESADO"), QStringLiteral("1"), false);
    produto(QStringLiteral("0001"), QStringLiteral("PÃO DE QUEIJO COM CATUPIRY E ORÉGANO"), QStringLiteral("0.99"), true);
    produto(QStringLiteral("0003"), QStringLiteral("BALDE"), QStringLiteral("10000"), true);
    executa(QStringLiteral("UPDATE PRODUTOS SET ATIVO = FALSE WHERE CPROD = '0003'")); // deleted ones go too
    produto(QStringLiteral("0004"), QStringLiteral("TROCA"), QStringLiteral("-5.50"), true);

    roteiro->espera(Tipo::Aviso, QStringLiteral("Itens de balança esportados com sucesso!"));
    TProduto p;
    p.ExportaBalanca(pasta.path());
    QFile gerado(pasta.filePath(QStringLiteral("ToledoMGV5/TXITENS.TXT")));
    ASSERT_TRUE(gerado.open(QIODevice::ReadOnly));
    QFile referencia(Ambiente::pastaFonte() + QStringLiteral("/tests/masterdata/dados/TXITENS.TXT"));
    ASSERT_TRUE(referencia.open(QIODevice::ReadOnly)) << referencia.fileName().toStdString();
    EXPECT_EQ(gerado.readAll(), referencia.readAll());

    // no scale item: an empty file, and still the message
    executa(QStringLiteral("UPDATE PRODUTOS SET BALANCA = FALSE"));
    roteiro->espera(Tipo::Aviso, QStringLiteral("Itens de balança esportados com sucesso!"));
    p.ExportaBalanca(pasta.path());
    // A new QFileInfo asks the file system again, while gerado is still open from the first export
    // and already read to its end.
    EXPECT_EQ(QFileInfo(gerado.fileName()).size(), 0);
}

TEST_F(ListaProdutos, VendidosSoDeVendasAtivasNoPeriodo)
{
    executa(QStringLiteral("INSERT INTO ABERTURAS_CAIXAS (ID, ID_USUARIO, NCAIXA, ABERTO) VALUES (1, 1, 3, TRUE)"));
    // Adds a sale of one item at unit price 2 with no discount, so the total is twice the
    // quantity. The client, user and seller are the rows with ID 1.
    const auto venda = [&](int id, const char *data, bool ativa, int produto, const char *qtd) {
        executa(QStringLiteral("INSERT INTO VENDAS (ID, ID_CLIENTE, ID_USUARIO, ID_TIPO_VENDA, ID_VENDEDOR, "
                               "ID_ABERTURA_CAIXA, NCAIXA, DATA, HORA, ATIVO) VALUES (:ID, 1, 1, 1, 1, 1, 3, :D, "
                               "'10:00:00', :A)"),
                {{QStringLiteral("ID"), id}, {QStringLiteral("D"), QString::fromLatin1(data)}, {QStringLiteral("A"), ativa}});
        executa(QStringLiteral("INSERT INTO VENDA_ITENS (ID_VENDA, ID_PRODUTO, NCAIXA, DESCR, VALOR, QTD, DESCONTO) "
                               "VALUES (:ID, :P, 3, 'ITEM', 2, :Q, 0)"),
                {{QStringLiteral("ID"), id}, {QStringLiteral("P"), produto}, {QStringLiteral("Q"), M(qtd)}});
    };
    venda(1, "2026-03-01", true, cerveja, "2");
    venda(2, "2026-03-02", false, cerveja, "5"); // deleted sale
    venda(3, "2026-03-03", true, arroz, "1");
    venda(4, "2026-05-01", true, cerveja, "7"); // outside the period

    TProduto p;
    TMemDataset d;
    p.ListaVendidos(d, cerveja, QDate(2026, 3, 1), QDate(2026, 3, 31));
    // Sale 1 alone passes: 2 is inactive, 3 is of another product and 4 is from May. TOTAL is 2 x
    // 2 - 0 = 4.
    ASSERT_EQ(d.quantidade(), 1);
    EXPECT_EQ(d.campo(QStringLiteral("ID_VENDA")).asInteger(), 1);
    EXPECT_EQ(d.campo(QStringLiteral("RAZAO")).asString(), QStringLiteral("CONSUMIDOR SEM CADASTRO"));
    EXPECT_EQ(d.campo(QStringLiteral("TOTAL")).asCurrency(), M("4"));
    p.ListaVendidos(d, 0, QDate(2026, 3, 1), QDate(2026, 3, 31));
    EXPECT_EQ(d.quantidade(), 2) << "product 0: every product";
    p.ListaVendidosPorVendedor(d, 0, QDate(2026, 1, 1), QDate(2026, 12, 31));
    // The whole year lets sale 4 in beside 1 and 3, while the inactive sale 2 stays out.
    EXPECT_EQ(d.quantidade(), 3);
    EXPECT_EQ(d.campo(QStringLiteral("VENDEDOR")).asString(), QStringLiteral("GERENTE"));
}
