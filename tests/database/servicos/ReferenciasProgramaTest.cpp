#include "database/servicos/BancoServicos.h"

#include "database/ReferenciasPrograma.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

namespace {

class ReferenciasPrograma : public BancoServicos
{
protected:
    void marca(const QString &arquivo, const QByteArray &conteudo)
    {
        QFile f(MarcaReferenciaPrograma(*dm, arquivo));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(conteudo);
    }
};

// A fresh installation: the tables a note needs are filled from the program's
// own copies, so a product can get its CFOP and the NCM search finds codes.
TEST_F(ReferenciasPrograma, BancoVazioRecebeCFOPNCMECEST)
{
    ASSERT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CFOP")), 0);
    EXPECT_EQ(CarregaReferenciasPrograma(*dm), 3);

    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CFOP")), 619);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM NCM")), 10452);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CEST_ST")), 983);
    EXPECT_TRUE(dado(QStringLiteral("SELECT DESCR FROM CFOP WHERE COD = 5102")).startsWith(QStringLiteral("Venda")));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM NCM WHERE COD = '01012100'")), 1);
    EXPECT_EQ(dm->ListaCFOPs().size(), 619);
    // cest.csv is Windows-1252: its accents arrive as letters, not as replacement marks.
    EXPECT_GT(conta(QStringLiteral("SELECT COUNT(*) FROM CEST_ST WHERE DESCR CONTAINING :A"),
                    {{QStringLiteral("A"), QStringLiteral("ção")}}),
              0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CEST_ST WHERE DESCR CONTAINING :R"),
                    {{QStringLiteral("R"), QString(QChar(0xFFFD))}}),
              0);
    // The loaders read the copy written to the data folder.
    EXPECT_TRUE(QFile::exists(QDir(servicos.data).filePath(QStringLiteral("NCMs.txt"))));

    // The same copy again: nothing is reloaded, rows changed since stay changed.
    dm->ExecutaSQL(QStringLiteral("DELETE FROM CFOP WHERE COD = 5102"));
    EXPECT_EQ(CarregaReferenciasPrograma(*dm), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CFOP WHERE COD = 5102")), 0);

    // A program whose copy differs from the one loaded last loads it again.
    marca(QStringLiteral("CFOP.txt"), "copia de uma versao anterior\n");
    EXPECT_EQ(CarregaReferenciasPrograma(*dm), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CFOP WHERE COD = 5102")), 1);
}

// Every CEST code comes with its description and the NCMs it covers; a table
// loaded by the loader that kept no NCMs (its mark the file's bare hash) is
// loaded again from the same copy.
TEST_F(ReferenciasPrograma, CestTrazDescricaoENCMsEUmaCargaSemNCMsEhRefeita)
{
    ASSERT_EQ(CarregaReferenciasPrograma(*dm), 3);
    EXPECT_EQ(dado(QStringLiteral("SELECT NCMS FROM CEST_ST WHERE COD = '0301000'")), QStringLiteral("2202"));
    EXPECT_EQ(dado(QStringLiteral("SELECT NCMS FROM CEST_ST WHERE COD = '0100100'")), QStringLiteral("38151210,38151290"));
    // a quoted description holding the separator keeps its NCMs apart
    EXPECT_EQ(dado(QStringLiteral("SELECT NCMS FROM CEST_ST WHERE COD = '0105000'")), QStringLiteral("8483"));
    // only the file's eleven catch-all codes ("Outros ... não relacionados") come without NCMs
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CEST_ST WHERE NCMS IS NULL OR NCMS = ''")), 11);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CEST_ST WHERE DESCR IS NULL OR DESCR = ''")), 0);

    QFile recurso(QStringLiteral(":/referencia/cest.csv"));
    ASSERT_TRUE(recurso.open(QIODevice::ReadOnly));
    const QByteArray arquivo = recurso.readAll();

    marca(QStringLiteral("cest.csv"), QCryptographicHash::hash(arquivo, QCryptographicHash::Sha1).toHex() + '\n');
    dm->ExecutaSQL(QStringLiteral("UPDATE CEST_ST SET NCMS = NULL"));
    EXPECT_EQ(CarregaReferenciasPrograma(*dm), 1);
    EXPECT_EQ(dado(QStringLiteral("SELECT NCMS FROM CEST_ST WHERE COD = '0301000'")), QStringLiteral("2202"));
    EXPECT_EQ(CarregaReferenciasPrograma(*dm), 0) << "marked with the present loader";
}

// A table found empty is filled again even when its copy was loaded before;
// rows that came from elsewhere (the maker's server) are left alone.
TEST_F(ReferenciasPrograma, TabelaEsvaziadaEhCarregadaDeNovoLinhasDeOutraOrigemFicam)
{
    dm->ExecutaSQL(QStringLiteral("INSERT INTO CFOP (COD, DESCR) VALUES (5102, 'do servidor')"));
    EXPECT_EQ(CarregaReferenciasPrograma(*dm), 2); // NCM and CEST
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CFOP")), 1);
    EXPECT_FALSE(QFile::exists(MarcaReferenciaPrograma(*dm, QStringLiteral("CFOP.txt"))));
    dm->ExecutaSQL(QStringLiteral("DELETE FROM CEST_ST"));
    EXPECT_EQ(CarregaReferenciasPrograma(*dm), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CEST_ST")), 983);
}

// The three tables load as one piece of work: a table that fails to load leaves
// every table as it was and marks nothing, so the next start loads them all.
TEST_F(ReferenciasPrograma, FalhaNumaTabelaNaoGuardaNenhumaEAProximaCargaRefazTodas)
{
    dm->ExecutaSQL(QStringLiteral("CREATE EXCEPTION E_CARGA_RECUSADA 'carga recusada'"));
    dm->ExecutaSQL(QStringLiteral("CREATE TRIGGER T_CARGA_RECUSADA FOR CEST_ST BEFORE INSERT AS "
                                  "BEGIN EXCEPTION E_CARGA_RECUSADA; END"));
    EXPECT_THROW(CarregaReferenciasPrograma(*dm), std::exception);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CFOP")), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM NCM")), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CEST_ST")), 0);
    for (const char *arquivo : {"CFOP.txt", "NCMs.txt", "cest.csv"})
        EXPECT_FALSE(QFile::exists(MarcaReferenciaPrograma(*dm, QString::fromLatin1(arquivo)))) << arquivo;

    dm->ExecutaSQL(QStringLiteral("DROP TRIGGER T_CARGA_RECUSADA"));
    EXPECT_EQ(CarregaReferenciasPrograma(*dm), 3);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CFOP")), 619);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM NCM")), 10452);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CEST_ST")), 983);
}

} // namespace
