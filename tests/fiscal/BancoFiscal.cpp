/*
 * Prepares the database and the program objects that the fiscal tests run on, and offers shortcuts
 * that insert products, tax rules, notes and items. SetUp copies a template database into the
 * terminal's folder, opens it through a generated Config.ini and publishes the terminal's objects
 * in the globals DataModulo and Config. TearDown withdraws those globals before the terminal, a
 * member of the fixture, is destroyed. The SQL helpers work on the terminal's own data module.
 */
#include "BancoFiscal.h"

#include "database/Tabelas.h"
#include "peers/firebird/ServidorFirebird.h"
#include "platform/crypt/QVCrypt.h"
#include "testutil/ModeloBanco.h"

#include <QFile>


QString BancoFiscalModelo::modelo()
{
    return BancoTeste::modeloEsquema(QStringLiteral("fiscal"));
}

// The file is written and closed before TConfig is built on its folder. The two objects refer to
// each other: the data module takes the settings in its constructor, and the settings get the data
// module through setDataModulo before Carrega runs.
void Terminal::abre(const QString &arquivo, int tipoConexao, int caixa, const QByteArray &extra)
{
    ASSERT_TRUE(pasta.isValid());
    QByteArray ini = "[CONFIGS]\nTIPO CONEXAO=" + QByteArray::number(tipoConexao) + "\nLOCAL BANCO="
                     + arquivo.toUtf8() + "\nCAIXA=" + QByteArray::number(caixa) + "\n";
    // Appended after CAIXA with no new header, so plain lines fall into the CONFIGS section.
    ini += extra;
    QFile f(pasta.filePath(QStringLiteral("Config.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(ini);
    f.close();
    config = std::make_unique<TConfig>(pasta.path());
    dm = std::make_unique<TDataModulo>(*config);
    config->setDataModulo(dm.get());
    config->Carrega();
}

Terminal::~Terminal()
{
    // The settings hold a pointer to the data module, so they go first. Left to the members'
    // declaration order, dm would be destroyed before config; pasta, declared first, is removed
    // last.
    config.reset();
    dm.reset();
}

void BancoFiscal::SetUp()
{
    FirebirdTeste::isolaTravas();
    roteiro = std::make_unique<RoteiroDialogos>();
    const QString origem = BancoFiscalModelo::modelo();
    ASSERT_FALSE(origem.isEmpty());
    ASSERT_TRUE(term.pasta.isValid());
    // Set before the terminal opens, so the key folder is this test's temporary one.
    QVCrypt::setPastaChave(term.pasta.path());
    const QString arquivo = term.pasta.filePath(QStringLiteral("db.fdb"));
    ASSERT_TRUE(ModeloBanco::copia(origem, arquivo));
    term.abre(arquivo, tcWindowsLocalEmbarcado, 1);
    DataModulo = term.dm.get();
    Config = term.config.get();
}

void BancoFiscal::TearDown()
{
    // Cleared here because term is destroyed only after TearDown; otherwise the globals would
    // point to dead objects between tests.
    DataModulo = nullptr;
    Config = nullptr;
    // Fails the test when a dialog it announced never appeared.
    EXPECT_TRUE(roteiro->cumprido());
}

void BancoFiscal::executa(const QString &sql, const TParametros &params)
{
    BancoTeste::executa(*term.dm, sql, params);
}

Valor BancoFiscal::valor(const QString &sql, const TParametros &params)
{
    return BancoTeste::valor(*term.dm, sql, params);
}

int BancoFiscal::produto(const QString &cprod, const QString &ucom, const QString &utrib, Currency qtrib,
                         const QString &ncm, const QString &cest)
{
    // The rule is inserted only when this NCM and CEST have none, so one set earlier by
    // regraTributaria is kept. RDB$DATABASE has exactly one row, giving one insert or none, and
    // the CASTs give a type to parameters that stand alone in a select list.
    executa(QStringLiteral("INSERT INTO PRODUTOS_TRIB (NCM, CEST, CFOP, ICMS_CST) SELECT CAST(:NCM AS VARCHAR(8)), "
                           "CAST(:CEST AS VARCHAR(7)), '5102', 102 FROM RDB$DATABASE WHERE NOT EXISTS "
                           "(SELECT 1 FROM PRODUTOS_TRIB WHERE NCM = :NCM AND CEST = :CEST)"),
            {{"NCM", ncm}, {"CEST", cest}});
    executa(QStringLiteral("INSERT INTO PRODUTOS_COMB (NCM, CEST, CPRODANP) SELECT CAST(:NCM AS VARCHAR(8)), "
                           "CAST(:CEST AS VARCHAR(7)), 0 FROM RDB$DATABASE WHERE NOT EXISTS "
                           "(SELECT 1 FROM PRODUTOS_COMB WHERE NCM = :NCM AND CEST = :CEST)"),
            {{"NCM", ncm}, {"CEST", cest}});
    executa(QStringLiteral("INSERT INTO PRODUTOS (ID_GRUPO, ID_FORNECEDOR, CPROD, XPROD, UCOM, UTRIB, QTRIB, NCM, CEST, ATIVO) "
                           "VALUES (1, 1, :CPROD, :XPROD, :UCOM, :UTRIB, :QTRIB, :NCM, :CEST, TRUE)"),
            {{"CPROD", cprod}, {"XPROD", QStringLiteral("Produto ") + cprod}, {"UCOM", ucom}, {"UTRIB", utrib},
             {"QTRIB", qtrib}, {"NCM", ncm}, {"CEST", cest}});
    // The id is found again by CPROD, so a test should give each product its own code.
    return valor(QStringLiteral("SELECT ID FROM PRODUTOS WHERE CPROD = :C"), {{"C", cprod}}).asInteger();
}

void BancoFiscal::regraTributaria(const QString &ncm, const QString &cest, const QString &cfop, int cst,
                                  Currency picms, Currency pred, Currency adrem, Currency pisCofinsPred,
                                  Currency ppis, Currency pcofins)
{
    // MATCHING on NCM and CEST overwrites an existing rule, including the default one from
    // produto, so the two helpers can be called in either order.
    executa(QStringLiteral("UPDATE OR INSERT INTO PRODUTOS_TRIB (NCM, CEST, CFOP, ICMS_CST, ICMS_PORCENT, ICMS_PRED, "
                           "ADREMICMSRET, PIS_COFINS_PRED, PIS_CST, PIS_PORCENT, COFINS_CST, COFINS_PORCENT) VALUES "
                           "(:NCM, :CEST, :CFOP, :CST, :PICMS, :PRED, :ADREM, :PCP, 1, :PPIS, 1, :PCOFINS) MATCHING (NCM, CEST)"),
            {{"NCM", ncm}, {"CEST", cest}, {"CFOP", cfop}, {"CST", cst}, {"PICMS", picms}, {"PRED", pred},
             {"ADREM", adrem}, {"PCP", pisCofinsPred}, {"PPIS", ppis}, {"PCOFINS", pcofins}});
}

int BancoFiscal::nf(int modelo, int cstat, const QDate &emissao, int finnfe, int tpnf, Currency vprod, int cliente)
{
    // Static, so numbers go on rising across the tests of one process: the first note gets 1001,
    // the next 1002, and no two notes made here share a number.
    static int numero = 1000;
    ++numero;
    // Discount, insurance, freight, other costs and ST are zero, which is why VNF takes the same
    // value as VPROD.
    executa(QStringLiteral("INSERT INTO NF (MOD, SERIE, NNF, CSTAT, DATA_EMISSAO, FINNFE, TPNF, VPROD, VDESC, VSEG, "
                           "VFRETE, VOUTRO, VST, VNF, ID_CLIENTE) VALUES (:MOD, '1', :NNF, :CSTAT, :DATA, :FIN, :TPNF, :VPROD, "
                           "0, 0, 0, 0, 0, :VPROD, :CLI)"),
            {{"MOD", modelo}, {"NNF", QString::number(numero)}, {"CSTAT", cstat}, {"DATA", emissao}, {"FIN", finnfe},
             {"TPNF", tpnf}, {"VPROD", vprod}, {"CLI", cliente}});
    // Takes the highest id as the new note's, which holds while ids grow and nothing else inserts
    // notes in between.
    return valor(QStringLiteral("SELECT MAX(ID) FROM NF")).asInteger();
}

int BancoFiscal::item(int idNF, Currency qcom, Currency vuncom)
{
    // Goes through the program's own InserirItem instead of a direct INSERT, unlike the note
    // above. Code and description are fixed, so tests tell items apart by the returned id.
    TFiscal f;
    f.ID_NF = idNF;
    f.CPROD = QStringLiteral("X");
    f.XPROD = QStringLiteral("Item");
    f.QCOM = qcom;
    f.VUNCOM = vuncom;
    return f.InserirItem();
}
