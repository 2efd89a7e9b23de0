// The XML import into a real database: purchase entries with their pre-linked
// items, own notes issued elsewhere and clones, each file in one transaction.
#include "BancoFiscal.h"

#include "dfe/codes/ZIDeDFeUtil.h"
#include "dfe/print/ZIDeDFeReport.h"
#include "fiscal/libImportNF.h"
#include "platform/crypt/QVCrypt.h"
#include "platform/gui/Dialogos.h"
#include "platform/report/Documento.h"
#include "testutil/Ambiente.h"
#include "testutil/pdf/FerramentasPdf.h"

#include <QCryptographicHash>
#include <QFile>

#include <functional>

namespace {

// These values must agree with the fixture files. In an access key the issuer's CNPJ stands at
// positions 7 to 20, so the two keys of own notes contain kEmpresa and the purchase key contains
// the supplier's CNPJ.
const QString kEmpresa = QStringLiteral("11222333000181");
const QString kChaveCompra = QStringLiteral("35250311444777000161550030000880011135724682");
const QString kChavePropria = QStringLiteral("41250311222333000181550010000051201876543211");
const QString kChaveNFCe = QStringLiteral("41250311222333000181650010000099011876543210");

QString Fixtura(const QString &nome)
{
    return Ambiente::pastaFonte() + QStringLiteral("/tests/fiscal/importacao/") + nome;
}

// Returns the bytes without any text conversion, so they can be compared with the stored XML. If
// the file cannot be opened the failure is recorded and the result is empty.
QByteArray Ler(const QString &arquivo)
{
    QFile f(arquivo);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << arquivo.toStdString();
    return f.readAll();
}

// A digest keeps a failure message down to 40 characters a side where the documents themselves
// would fill pages.
QByteArray Sha1(const QByteArray &b) { return QCryptographicHash::hash(b, QCryptographicHash::Sha1).toHex(); }

// Works on a real database with one terminal. The helpers import a file and read the tables back
// by SQL, so the tests judge the rows that were committed or rolled back.
class ImportNF : public BancoFiscal
{
protected:
    void SetUp() override
    {
        BancoFiscal::SetUp();
        // With this CNPJ the purchase fixture is addressed to the company and the own notes are
        // issued by it, so neither asks a question. Tests that want the question change it.
        term.config->setCNPJEmissor(kEmpresa);
        // The program's own sender address: it must never reach a third party's record.
        QVCrypt::setContaEmail({QStringLiteral("programa@trovex.com.br"), {}, {}, {}, {}});
    }
    void TearDown() override
    {
        // The account is set through static calls and outlives the fixture, so it is emptied
        // before the next test.
        QVCrypt::setContaEmail({});
        BancoFiscal::TearDown();
    }

    // Imports `arquivo` as `tipo`; the instance afterwards.
    std::unique_ptr<TImportNF> importa(const QString &arquivo, TTipoImporta tipo)
    {
        // A new instance for each call, handed to the caller so that ID_NF, CHAVE and the other
        // results can be read afterwards. An exception from ImportarXML goes on to the test, and
        // the unique_ptr frees the instance.
        auto i = std::make_unique<TImportNF>(term.dm.get(), term.config.get());
        // The file and the kind are inputs of ImportarXML and have to be set before it runs.
        i->Arquivo = arquivo;
        i->TipoImportacao = tipo;
        i->ImportarXML();
        return i;
    }
    // A copy of fixture `nome` changed by `muda`, in the test's folder.
    QString variante(const QString &nome, const std::function<void(QByteArray &)> &muda)
    {
        // The change is made on a copy in memory, so the fixture in the source tree stays as it
        // is.
        QByteArray xml = Ler(Fixtura(nome));
        muda(xml);
        // The prefix is part of what the tests check: the messages quote the file as
        // "var-compra-procNFe.xml". Two variants of one fixture share this path, so the second
        // overwrites the first.
        const QString arq = term.pasta.filePath(QStringLiteral("var-") + nome);
        QFile f(arq);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The QFile is closed, and its buffer written out, when the function returns, before the
        // caller opens the path.
        f.write(xml);
        return arq;
    }
    // The supplier note of the reader's tests. Its key is no valid key (check
    // digit and the CNPJ in it; the reader does not look, the import refuses
    // it): the copy carries a valid one.
    QString notaDoFornecedor()
    {
        QByteArray xml = Ler(Ambiente::pastaFonte() + QStringLiteral("/tests/nfe/reader/dados/nfeProc-400-fornecedor.xml"));
        // The replacement reaches every place where the old key stands in the file, so its copies
        // stay equal.
        xml.replace("35250344555666000199550010000123451123456784", "35250311444777000161550010000123451123456780");
        const QString arq = term.pasta.filePath(QStringLiteral("nfeProc-400-fornecedor.xml"));
        QFile f(arq);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(xml);
        return arq;
    }
    // Counts the rows of a table, with an optional condition. The table and the condition are
    // pasted as text, and the values in the condition are bound through p.
    int conta(const QString &tabela, const QString &onde = QString(), const TParametros &p = {})
    {
        return valor(QStringLiteral("SELECT COUNT(*) FROM ") + tabela + (onde.isEmpty() ? QString() : QStringLiteral(" WHERE ") + onde), p)
            .asInteger();
    }
    // A failure of the engine whenever the third row of `tabela` of one document is inserted.
    void falhaNoTerceiroItem(const QString &tabela, const QString &chavePai)
    {
        // The exception has to exist before the trigger that names it is created.
        executa(QStringLiteral("CREATE EXCEPTION E_TESTE_TERCEIRO 'falha forcada no terceiro item'"));
        // The trigger runs before the row goes in, so at the third insert it counts two and
        // raises. It counts the rows with the same parent, so rows of other documents do not set
        // it off. %1 is the table and %2 the column that points to the parent.
        executa(QStringLiteral("CREATE TRIGGER T_TESTE_TERCEIRO FOR %1 BEFORE INSERT AS BEGIN "
                               "IF ((SELECT COUNT(*) FROM %1 WHERE %2 = NEW.%2) >= 2) THEN EXCEPTION E_TESTE_TERCEIRO; END")
                    .arg(tabela, chavePai));
    }
    void semFalha()
    {
        // The trigger goes first, because Firebird does not drop an exception that a trigger still
        // uses.
        executa(QStringLiteral("DROP TRIGGER T_TESTE_TERCEIRO"));
        executa(QStringLiteral("DROP EXCEPTION E_TESTE_TERCEIRO"));
    }
    // The NF-e counter as stored.
    QString contador()
    {
        // Compared as text by the tests, which look at the row in CONFIG and not at the value held
        // by the configuration object.
        return valor(QStringLiteral("SELECT VALOR FROM CONFIG WHERE CAMPO = 'NF_NUMERO_55'")).asString().trimmed();
    }
    Valor colEntrada(int id, const char *coluna)
    {
        return valor(QStringLiteral("SELECT %1 FROM XML_ENTRADA WHERE ID = :ID").arg(QLatin1String(coluna)), {{"ID", id}});
    }
    Valor colNF(int id, const char *coluna)
    {
        return valor(QStringLiteral("SELECT %1 FROM NF WHERE ID = :ID").arg(QLatin1String(coluna)), {{"ID", id}});
    }
    // Finds an item by its entry and its position, ID_ITEM, and not by the row's own ID.
    Valor colItem(int entrada, int item, const char *coluna)
    {
        return valor(QStringLiteral("SELECT %1 FROM XML_ENT_ITENS WHERE ID_XML_ENTRADA = :E AND ID_ITEM = :I")
                         .arg(QLatin1String(coluna)),
                     {{"E", entrada}, {"I", item}});
    }
};

// ---------------------------------------------------------------- purchase entry

TEST_F(ImportNF, CompraComProtocoloViraEntradaComItensEFornecedor)
{
    // Counted beforehand so that the check below is on the difference and does not depend on how
    // many suppliers the database starts with.
    const int fornecedoresAntes = conta(QStringLiteral("FORNECEDORES"));
    auto imp = importa(Fixtura(QStringLiteral("compra-procNFe.xml")), tiEntrada);
    const int id = imp->ID_NF;
    // Without an entry the column checks below would read nothing, so the test stops here.
    ASSERT_GT(id, 0);
    EXPECT_EQ(imp->CHAVE, kChaveCompra);
    EXPECT_EQ(imp->CSTAT, 100);
    EXPECT_EQ(imp->NPROT, QStringLiteral("141250000000001"));

    // The supplier registered from the issuer, without any e-mail.
    ASSERT_EQ(conta(QStringLiteral("FORNECEDORES")), fornecedoresAntes + 1);
    const int forn = imp->ID_FORNECEDOR;
    EXPECT_EQ(colEntrada(id, "ID_FORNECEDOR").asInteger(), forn);
    // Reads one column of the supplier just registered. It captures forn, so it can only be
    // defined once the import has given that id.
    auto colForn = [&](const char *c) {
        return valor(QStringLiteral("SELECT %1 FROM FORNECEDORES WHERE ID = :ID").arg(QLatin1String(c)), {{"ID", forn}});
    };
    EXPECT_EQ(colForn("CNPJ").asString(), QStringLiteral("11444777000161"));
    // NULL and an empty text both count as no CPF.
    EXPECT_TRUE(colForn("CPF").ehNulo() || colForn("CPF").asString().isEmpty());
    EXPECT_EQ(colForn("IE").asString(), QStringLiteral("111222333444"));
    EXPECT_EQ(colForn("RAZAO").asString(), QStringLiteral("FERRAGENS PAULISTAS LTDA"));
    EXPECT_EQ(colForn("FANTASIA").asString(), QStringLiteral("FERRAGENS PAULISTAS LTDA"));
    EXPECT_EQ(colForn("COD_MUNIC").asInteger(), 3550308);
    EXPECT_EQ(colForn("COMPLEMENTO").asString(), QStringLiteral("GALPAO 2"));
    // SetUp put the program's own sender address in place, so a supplier filled from there would
    // fail here.
    EXPECT_TRUE(colForn("EMAIL").asString().trimmed().isEmpty()) << colForn("EMAIL").asString().toStdString();

    // The header.
    EXPECT_EQ(colEntrada(id, "DATA").asDate(), QDate(2025, 3, 10));
    EXPECT_EQ(colEntrada(id, "DATA_E_S").asDate(), QDate(2025, 3, 10));
    EXPECT_EQ(colEntrada(id, "SERIE").asInteger(), 3);
    EXPECT_EQ(colEntrada(id, "NNF").asInteger(), 88001);
    EXPECT_EQ(colEntrada(id, "CHAVE").asString(), kChaveCompra);
    EXPECT_EQ(colEntrada(id, "CNPJ_EMIT").asString(), QStringLiteral("11444777000161"));
    // A new entry starts as not booked, which is what DataPendenteMaisAntiga looks for.
    EXPECT_FALSE(colEntrada(id, "IMPORTADO").asBoolean());
    EXPECT_EQ(colEntrada(id, "VNF").asCurrency(), Currency::parse(QStringLiteral("63.59")));
    EXPECT_EQ(colEntrada(id, "VIPI").asCurrency(), Currency::parse(QStringLiteral("1.24")));
    EXPECT_EQ(colEntrada(id, "MODFRETE").asInteger(), 1);
    EXPECT_EQ(colEntrada(id, "INFCPL").asString(), QStringLiteral("PEDIDO DE COMPRA 4471"));
    // The stored XML is the file, byte for byte.
    EXPECT_EQ(Sha1(colEntrada(id, "XML").asBytes()), Sha1(Ler(Fixtura(QStringLiteral("compra-procNFe.xml")))));

    // Items numbered by position (the file's nItem are 10, 20, 30, 40).
    ASSERT_EQ(conta(QStringLiteral("XML_ENT_ITENS"), QStringLiteral("ID_XML_ENTRADA = :E"), {{"E", id}}), 4);
    // The first and the last item are found under 1 and 4, although the file numbers them 10 and
    // 40.
    EXPECT_EQ(colItem(id, 1, "CPROD_EXT").asString(), QStringLiteral("FORN-001"));
    EXPECT_EQ(colItem(id, 4, "CPROD_EXT").asString(), QStringLiteral("FORN-004"));
    // Every valid CST stored as its number: exempt items are not CST 00.
    EXPECT_EQ(colItem(id, 1, "ICMS_CST").asInteger(), 0);
    // An enumerator that fell back to 0 would turn these items into taxed ones, so three different
    // codes are checked.
    EXPECT_EQ(colItem(id, 2, "ICMS_CST").asInteger(), 40);
    EXPECT_EQ(colItem(id, 3, "ICMS_CST").asInteger(), 60);
    EXPECT_EQ(colItem(id, 4, "ICMS_CST").asInteger(), 41);
    EXPECT_EQ(colItem(id, 1, "IPI_CST").asInteger(), 50);
    EXPECT_EQ(colItem(id, 2, "IPI_CST").asInteger(), 53);
    EXPECT_EQ(colItem(id, 1, "IPI_VALOR").asCurrency(), Currency::parse(QStringLiteral("1.24")));
    EXPECT_EQ(colItem(id, 1, "IPI_CENQ").asString(), QStringLiteral("999"));
    EXPECT_EQ(colItem(id, 1, "PIS_CST").asInteger(), 1);
    EXPECT_EQ(colItem(id, 2, "COFINS_CST").asInteger(), 7);
    EXPECT_EQ(colItem(id, 1, "ICMS_PORCENT").asCurrency(), Currency(12));
    // vUnCom 1.23456 to 4 places; the _ORIG columns keep what was received.
    EXPECT_EQ(colItem(id, 1, "CUSTO").asCurrency(), Currency::parse(QStringLiteral("1.2346")));
    // The received cost is also held at four places: 1.23456 becomes 1.2346 in both columns.
    EXPECT_EQ(colItem(id, 1, "CUSTO_ORIG").asCurrency(), Currency::parse(QStringLiteral("1.2346")));
    EXPECT_EQ(colItem(id, 1, "QTD_ORIG").asCurrency(), Currency(10));
    EXPECT_FALSE(colItem(id, 1, "FRACIONADO").asBoolean());
    // An empty cBarra takes the cEAN ("SEM GTIN" included).
    EXPECT_EQ(colItem(id, 1, "CBARRA").asString(), QStringLiteral("7891000315507"));
    // The text is kept as received, not turned into an empty code.
    EXPECT_EQ(colItem(id, 2, "CBARRA").asString(), QStringLiteral("SEM GTIN"));
    EXPECT_EQ(colItem(id, 2, "CBARRATRIB").asString(), QStringLiteral("SEM GTIN"));
    // A description of 300 characters keeps its first 240.
    EXPECT_EQ(colItem(id, 2, "INFADPROD").asString().size(), 240);
    // No earlier entry has linked this supplier's codes, so there is no internal code to propose.
    EXPECT_TRUE(colItem(id, 1, "CPROD_INT").asString().isEmpty());
}

TEST_F(ImportNF, NotaDoFornecedorDosTestesDoLeitor)
{
    // A second supplier file, written for other tests, guards against an import that fits only the
    // fixtures of this folder.
    auto imp = importa(notaDoFornecedor(), tiEntrada);
    ASSERT_GT(imp->ID_NF, 0);
    // The supplier comes from the issuer's data and not from the CNPJ inside the key. In this copy
    // the two differ, since only the key was replaced.
    EXPECT_EQ(valor(QStringLiteral("SELECT CNPJ FROM FORNECEDORES WHERE ID = :ID"), {{"ID", imp->ID_FORNECEDOR}}).asString(),
              QStringLiteral("44555666000199"));
    EXPECT_EQ(colItem(imp->ID_NF, 1, "ICMS_CST").asInteger(), 0);
    EXPECT_EQ(colItem(imp->ID_NF, 2, "ICMS_CST").asInteger(), 60);
    EXPECT_EQ(colItem(imp->ID_NF, 1, "CPROD_EXT").asString(), QStringLiteral("CAF-500"));
    EXPECT_EQ(imp->INDIEDEST, 1);
}

TEST_F(ImportNF, EmitenteComOnzeDigitosViraFornecedorPorCPF)
{
    // Only the issuer's tag changes. The key keeps its CNPJ and stays valid, so the import gets as
    // far as the supplier.
    const QString arq = variante(QStringLiteral("compra-procNFe.xml"), [](QByteArray &x) {
        x.replace("<emit><CNPJ>11444777000161</CNPJ>", "<emit><CPF>52998224725</CPF>");
    });
    auto imp = importa(arq, tiEntrada);
    ASSERT_GT(imp->ID_NF, 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT CPF FROM FORNECEDORES WHERE ID = :ID"), {{"ID", imp->ID_FORNECEDOR}}).asString(),
              QStringLiteral("52998224725"));
    // The document must go to one column only; the CNPJ stays empty for a person.
    EXPECT_TRUE(valor(QStringLiteral("SELECT CNPJ FROM FORNECEDORES WHERE ID = :ID"), {{"ID", imp->ID_FORNECEDOR}})
                    .asString()
                    .isEmpty());
    // The entry has a single column for the issuer's document, and it takes the CPF as well.
    EXPECT_EQ(colEntrada(imp->ID_NF, "CNPJ_EMIT").asString(), QStringLiteral("52998224725"));
}

TEST_F(ImportNF, PreVinculoPeloCodigoDoEmitenteDepoisPelaDescricao)
{
    // Earlier entries: the same issuer linked FORN-001 twice (the later row wins) and
    // FORN-003 to "IGNORADO"; another issuer linked the description of FORN-002; a
    // code of spaces does not count.
    executa(QStringLiteral("INSERT INTO XML_ENTRADA (ID, CNPJ_EMIT, CHAVE, IMPORTADO) VALUES (9001, '11444777000161', '1', TRUE)"));
    // The two keys differ because the database refuses a second entry with the same CHAVE.
    executa(QStringLiteral("INSERT INTO XML_ENTRADA (ID, CNPJ_EMIT, CHAVE, IMPORTADO) VALUES (9002, '99888777000166', '2', TRUE)"));
    // The columns are the entry, the supplier's code, the description and the internal code. The
    // order of the rows matters: P-1 is inserted after P-ANTIGO and so is the later link.
    const char *linhas[][4] = {{"9001", "FORN-001", "X", "P-ANTIGO"}, {"9001", "FORN-001", "X", "P-1"},
                               {"9001", "FORN-003", "X", "IGNORADO"}, {"9002", "OUTRO-7", "ARRUELA LISA 10MM", "P-2"},
                               {"9001", "FORN-004", "CHAVE DE BOCA 10MM", "   "}};
    for (const auto &l : linhas)
        executa(QStringLiteral("INSERT INTO XML_ENT_ITENS (ID_XML_ENTRADA, CPROD_EXT, XPROD, CPROD_INT) VALUES (:E, :C, :X, :I)"),
                {{"E", QString::fromLatin1(l[0]).toInt()}, {"C", QString::fromLatin1(l[1])}, {"X", QString::fromLatin1(l[2])},
                 {"I", QString::fromLatin1(l[3])}});
    auto imp = importa(Fixtura(QStringLiteral("compra-procNFe.xml")), tiEntrada);
    // Both links of FORN-001 match by issuer and code, and the later one is taken.
    EXPECT_EQ(colItem(imp->ID_NF, 1, "CPROD_INT").asString(), QStringLiteral("P-1"));
    // This issuer has no link for FORN-002, so the search goes on by description and finds the one
    // made under another issuer.
    EXPECT_EQ(colItem(imp->ID_NF, 2, "CPROD_INT").asString(), QStringLiteral("P-2"));
    // "IGNORADO" is carried over like any other internal code.
    EXPECT_EQ(colItem(imp->ID_NF, 3, "CPROD_INT").asString(), QStringLiteral("IGNORADO"));
    // The earlier row of FORN-004 matches, but its code is made of spaces, so the item stays
    // without a link.
    EXPECT_TRUE(colItem(imp->ID_NF, 4, "CPROD_INT").asString().isEmpty());
}

TEST_F(ImportNF, FalhaNoTerceiroItemDaEntradaNaoDeixaNadaEOArquivoEntraDepois)
{
    const int fornecedores = conta(QStringLiteral("FORNECEDORES"));
    falhaNoTerceiroItem(QStringLiteral("XML_ENT_ITENS"), QStringLiteral("ID_XML_ENTRADA"));
    // The instance is built here and not by importa because the same object is used again after
    // the failure.
    TImportNF imp(term.dm.get(), term.config.get());
    imp.Arquivo = Fixtura(QStringLiteral("compra-procNFe.xml"));
    imp.TipoImportacao = tiEntrada;
    // A try block and not EXPECT_THROW, because the text of the message is checked too.
    try {
        imp.ImportarXML();
        ADD_FAILURE() << "the forced failure did not stop the import";
    } catch (const ErroBanco &e) {
        // The message opens with the step that failed, and the engine's own text comes after it.
        EXPECT_TRUE(e.mensagem().startsWith(QStringLiteral("Erro ao salvar item!\r"))) << e.mensagem().toStdString();
        EXPECT_TRUE(e.mensagem().contains(QStringLiteral("falha forcada"))) << e.mensagem().toStdString();
    }
    // Nothing of the file: no entry, no item, no supplier.
    EXPECT_EQ(conta(QStringLiteral("XML_ENTRADA")), 0);
    EXPECT_EQ(conta(QStringLiteral("XML_ENT_ITENS")), 0);
    // The third item fails after two others went in. An unchanged count shows that the supplier is
    // part of the same transaction.
    EXPECT_EQ(conta(QStringLiteral("FORNECEDORES")), fornecedores);

    semFalha();
    // The second run starts from the same object, so nothing left over from the failed one may get
    // in its way.
    imp.ImportarXML();
    // No warning appears, so the key was not taken for one already registered.
    EXPECT_TRUE(roteiro->mostrados().isEmpty());
    ASSERT_GT(imp.ID_NF, 0);
    EXPECT_EQ(conta(QStringLiteral("XML_ENT_ITENS"), QStringLiteral("ID_XML_ENTRADA = :E"), {{"E", imp.ID_NF}}), 4);
    EXPECT_EQ(conta(QStringLiteral("FORNECEDORES")), fornecedores + 1);
}

TEST_F(ImportNF, ChaveJaLancadaOuDeNotaPropriaERecusadaEDestinatarioDeOutroCNPJPergunta)
{
    auto primeira = importa(Fixtura(QStringLiteral("compra-procNFe.xml")), tiEntrada);
    ASSERT_GT(primeira->ID_NF, 0);
    // The same key again (as in one batch): refused, nothing more written.
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Essa chave já está cadastrada!"));
    // The instance is dropped: what matters is the warning and the counts below.
    importa(Fixtura(QStringLiteral("compra-procNFe.xml")), tiEntrada);
    EXPECT_EQ(conta(QStringLiteral("XML_ENTRADA")), 1);
    EXPECT_EQ(conta(QStringLiteral("XML_ENT_ITENS")), 4);

    // The company's own note (its key in NF): refused before the recipient question.
    auto propria = importa(Fixtura(QStringLiteral("propria-procNFe.xml")), tiSaida);
    ASSERT_GT(propria->ID_NF, 0);
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Chave ") + kChavePropria + QStringLiteral(" já importada!"));
    auto recusada = importa(Fixtura(QStringLiteral("propria-procNFe.xml")), tiEntrada);
    // The refused import still tells the caller which note holds the key.
    EXPECT_EQ(recusada->ID_NF, propria->ID_NF);
    EXPECT_EQ(conta(QStringLiteral("XML_ENTRADA")), 1);

    // A purchase addressed to another CNPJ asks; "No" writes nothing, "Yes" imports.
    executa(QStringLiteral("DELETE FROM XML_ENTRADA"));
    // The company now has the supplier's CNPJ, so the recipient in the file is someone else. The
    // entry was deleted first because a key already registered would be refused before the
    // question.
    term.config->setCNPJEmissor(QStringLiteral("11444777000161"));
    // The last argument is the answer given to the question: false for "No" here and true for
    // "Yes" below.
    roteiro->espera(Dialogos::Tipo::Confirmacao, QStringLiteral("O CNPJ do destinatário é diferente do CNPJ cadastrado no sistema!"),
                    false);
    auto nao = importa(Fixtura(QStringLiteral("compra-procNFe.xml")), tiEntrada);
    EXPECT_EQ(nao->ID_NF, 0);
    EXPECT_EQ(conta(QStringLiteral("XML_ENTRADA")), 0);
    // The same question as above, matched by another part of its text.
    roteiro->espera(Dialogos::Tipo::Confirmacao, QStringLiteral("Deseja continuar?"), true);
    auto sim = importa(Fixtura(QStringLiteral("compra-procNFe.xml")), tiEntrada);
    EXPECT_GT(sim->ID_NF, 0);

    // No kind chosen: the warning and nothing read.
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Escolha um tipo de importação!"));
    // The path does not exist and still no file error appears, so the kind is checked before the
    // file is opened.
    auto nenhum = importa(QStringLiteral("/arquivo/que/nao/existe.xml"), tiNenhum);
    EXPECT_EQ(nenhum->ID_NF, 0);
}

// A company whose CNPJ holds letters: a purchase addressed to it imports without a
// question; one addressed to a CNPJ of the same digits and other letters is
// another company's, and asks.
TEST_F(ImportNF, DestinatarioDeCNPJAlfanumericoComparadoComAsLetras)
{
    // Configured with punctuation while the file has none, so the comparison has to drop the dots,
    // slash and dash but keep the letters.
    term.config->setCNPJEmissor(QStringLiteral("12.ABC.345/01DE-35"));
    // Makes a copy of the purchase addressed to the given CNPJ. Each call writes the same file
    // again, so a copy must be imported before the next one is made.
    const auto para = [&](const QByteArray &cnpj) {
        return variante(QStringLiteral("compra-procNFe.xml"), [&](QByteArray &x) {
            x.replace("<dest><CNPJ>" + kEmpresa.toLatin1() + "</CNPJ>", "<dest><CNPJ>" + cnpj + "</CNPJ>");
        });
    };
    roteiro->espera(Dialogos::Tipo::Confirmacao, QStringLiteral("O CNPJ do destinatário é diferente do CNPJ cadastrado no sistema!"),
                    false);
    // The digits are the same and one letter differs, N in place of C. A comparison by digits
    // would take it for the company's own.
    auto outra = importa(para("12ABN34501DE35"), tiEntrada);
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(outra->ID_NF, 0);
    EXPECT_EQ(conta(QStringLiteral("XML_ENTRADA")), 0);

    auto propria = importa(para("12ABC34501DE35"), tiEntrada);
    EXPECT_GT(propria->ID_NF, 0);
    // One dialog over both imports: the question for the other company, and none for the purchase
    // addressed to this one.
    EXPECT_EQ(roteiro->mostrados().size(), 1) << roteiro->textos().join(QStringLiteral(" | ")).toStdString();
}

TEST_F(ImportNF, ArquivoQueNaoEhNFeNaoGravaNada)
{
    // A total that cannot be read as a number makes the whole file unusable, where a default of 0
    // would go unnoticed.
    const QString arq = variante(QStringLiteral("compra-procNFe.xml"), [](QByteArray &x) {
        x.replace("<vNF>63.59</vNF>", "<vNF>63,5x</vNF>");
    });
    EXPECT_ANY_THROW(importa(arq, tiEntrada));
    EXPECT_EQ(conta(QStringLiteral("XML_ENTRADA")), 0);
    // The supplier must be missing too, and not just the entry.
    EXPECT_EQ(conta(QStringLiteral("FORNECEDORES"), QStringLiteral("CNPJ = '11444777000161'")), 0);
}

// ---------------------------------------------------------------- own notes

TEST_F(ImportNF, NFePropriaComTodosOsGruposEClienteComOEmailDaNota)
{
    // Imported as an own note, so the document goes to NF and its child tables and the recipient
    // becomes a client.
    auto imp = importa(Fixtura(QStringLiteral("propria-procNFe.xml")), tiSaida);
    const int id = imp->ID_NF;
    ASSERT_GT(id, 0);
    EXPECT_EQ(colNF(id, "CHAVE").asString(), kChavePropria);
    EXPECT_EQ(colNF(id, "MOD").asInteger(), 55);
    // SERIE and NNF are compared as text here, unlike in XML_ENTRADA, where they are read as
    // integers.
    EXPECT_EQ(colNF(id, "SERIE").asString(), QStringLiteral("1"));
    EXPECT_EQ(colNF(id, "NNF").asString(), QStringLiteral("5120"));
    EXPECT_EQ(colNF(id, "CSTAT").asInteger(), 100);
    EXPECT_EQ(colNF(id, "NPROT").asString(), QStringLiteral("141250000000002"));
    EXPECT_EQ(colNF(id, "XMOTIVO").asString(), QStringLiteral("Autorizado o uso da NF-e"));
    EXPECT_EQ(colNF(id, "CRT").asInteger(), 1);
    EXPECT_EQ(colNF(id, "IDDEST").asInteger(), 2);
    EXPECT_EQ(colNF(id, "INDFINAL").asInteger(), 1);
    EXPECT_EQ(colNF(id, "MODFRETE").asInteger(), 0);
    EXPECT_EQ(colNF(id, "DATA_EMISSAO").asDate(), QDate(2025, 3, 12));
    EXPECT_EQ(colNF(id, "XPED").asString(), QStringLiteral("PED-5120"));
    EXPECT_EQ(colNF(id, "VPROD").asCurrency(), Currency(15525));
    // No sale stands behind an imported note, so the link is NULL and not 0.
    EXPECT_TRUE(colNF(id, "ID_VENDA").ehNulo());
    EXPECT_EQ(Sha1(colNF(id, "XML").asBytes()), Sha1(Ler(Fixtura(QStringLiteral("propria-procNFe.xml")))));

    // The recipient registered as a client by CPF, with the note's e-mail.
    const int cli = colNF(id, "ID_CLIENTE").asInteger();
    // The instance and the stored note must point to the same client.
    EXPECT_EQ(cli, imp->ID_DESTINATARIO);
    auto colCli = [&](const char *c) {
        return valor(QStringLiteral("SELECT %1 FROM CLIENTES WHERE ID = :ID").arg(QLatin1String(c)), {{"ID", cli}});
    };
    EXPECT_EQ(colCli("CPF").asString(), QStringLiteral("52998224725"));
    EXPECT_EQ(colCli("EMAIL").asString(), QStringLiteral("joao@cliente.com.br"));
    EXPECT_EQ(colCli("UF").asString(), QStringLiteral("SC"));
    EXPECT_EQ(colCli("INDIEDEST").asInteger(), 9);

    // Places, transport, trailer, volume.
    EXPECT_EQ(conta(QStringLiteral("NF_ENDERECOS"), QStringLiteral("ID_NF = :N AND TIPO = 0 AND CNPJCPF = '52998224725'"), {{"N", id}}), 1);
    // The note has no place of TIPO 1, and none may be made up from the recipient's address.
    EXPECT_EQ(conta(QStringLiteral("NF_ENDERECOS"), QStringLiteral("ID_NF = :N AND TIPO = 1"), {{"N", id}}), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT XNOME FROM NF_FRETE WHERE ID_NF = :N"), {{"N", id}}).asString(),
              QStringLiteral("TRANSPORTES RAPIDOS LTDA"));
    EXPECT_EQ(valor(QStringLiteral("SELECT VEIC_PLACA FROM NF_FRETE WHERE ID_NF = :N"), {{"N", id}}).asString(),
              QStringLiteral("ABC1D23"));
    EXPECT_EQ(valor(QStringLiteral("SELECT PLACA FROM NF_REBOQUE WHERE ID_NF = :N"), {{"N", id}}).asString(),
              QStringLiteral("XYZ9876"));
    EXPECT_EQ(valor(QStringLiteral("SELECT PESOB FROM NF_VOLUMES WHERE ID_NF = :N"), {{"N", id}}).asCurrency(),
              Currency::parse(QStringLiteral("142.25")));

    // Two payments: the card keeps brand 99, cash has none, the change is stored once.
    TMemDataset pag;
    // Ordered by ID, so the rows come in the order of insertion and the first is the cash payment.
    term.dm->Copia(pag, QStringLiteral("SELECT TPAG, TBAND, VPAG, VTROCO, CAUT FROM NF_PAG WHERE ID_NF = :N ORDER BY ID"), {{"N", id}});
    ASSERT_EQ(pag.quantidade(), 2);
    pag.primeiro();
    EXPECT_EQ(pag.campo(QStringLiteral("TPAG")).asInteger(), 1);
    // Without a card the brand is -1, which keeps it apart from the real brand 99 of the next
    // payment.
    EXPECT_EQ(pag.campo(QStringLiteral("TBAND")).asInteger(), -1);
    EXPECT_EQ(pag.campo(QStringLiteral("VTROCO")).asCurrency(), Currency(5));
    pag.proximo();
    EXPECT_EQ(pag.campo(QStringLiteral("TPAG")).asInteger(), 3);
    EXPECT_EQ(pag.campo(QStringLiteral("TBAND")).asInteger(), 99);
    EXPECT_EQ(pag.campo(QStringLiteral("VPAG")).asCurrency(), Currency(15000));
    // The change of 5 stands on the first payment alone. Repeated here it would be counted twice
    // by a sum over the payments.
    EXPECT_EQ(pag.campo(QStringLiteral("VTROCO")).asCurrency(), Currency());
    EXPECT_EQ(pag.campo(QStringLiteral("CAUT")).asString(), QStringLiteral("AUT778899"));

    // References: the NF-e key and the producer note of "2405" (May 2024).
    EXPECT_EQ(valor(QStringLiteral("SELECT CHAVE FROM NF_REF WHERE ID_NF = :N"), {{"N", id}}).asString(), kChaveCompra);
    EXPECT_EQ(valor(QStringLiteral("SELECT AAMM FROM NF_REF_PROD WHERE ID_NF = :N"), {{"N", id}}).asString(),
              QStringLiteral("2405"));
    EXPECT_EQ(valor(QStringLiteral("SELECT NNF FROM NF_REF_PROD WHERE ID_NF = :N"), {{"N", id}}).asString(),
              QStringLiteral("345"));

    // Items with their codes as numbers: CSOSN 500 and 102, origins 0, 4 and 7.
    TMemDataset itens;
    term.dm->Copia(itens, QStringLiteral("SELECT ID, CSOSN_CST, ORIG, IPI_CST, IPI_VALOR FROM NF_ITENS WHERE ID_NF = :N ORDER BY ID"),
                   {{"N", id}});
    // Stops the test on another count, because cst, orig and ids are read by position below.
    ASSERT_EQ(itens.quantidade(), 3);
    QList<int> ids;
    // Read in step with the rows through k: item 0 has CSOSN 500 and origin 0, and the last item
    // 102 and 7.
    const int cst[] = {500, 102, 102}, orig[] = {0, 4, 7};
    int k = 0;
    for (itens.primeiro(); !itens.eof(); itens.proximo(), ++k) {
        ids << itens.campo(QStringLiteral("ID")).asInteger();
        EXPECT_EQ(itens.campo(QStringLiteral("CSOSN_CST")).asInteger(), cst[k]) << k;
        EXPECT_EQ(itens.campo(QStringLiteral("ORIG")).asInteger(), orig[k]) << k;
        EXPECT_EQ(itens.campo(QStringLiteral("IPI_CST")).asInteger(), 49) << k;
    }
    // Fuel with its two origins only on the fuel item; vehicle and interstate ICMS on theirs.
    auto linhas = [&](const char *tabela, int item) {
        // Counts the rows of one item in a child table, which shows both that a group was stored
        // and that it was not stored for the wrong item.
        return conta(QLatin1String(tabela), QStringLiteral("ID_ITEM = :I"), {{"I", item}});
    };
    EXPECT_EQ(linhas("NF_ITEM_COMB", ids[0]), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT CPRODANP FROM NF_ITEM_COMB WHERE ID_ITEM = :I"), {{"I", ids[0]}}).asInteger(), 320102001);
    EXPECT_EQ(linhas("NF_ITEM_COMB_ORIG", ids[0]), 2);
    // Each origin has its own row, and exactly one of the two may hold this combination.
    EXPECT_EQ(conta(QStringLiteral("NF_ITEM_COMB_ORIG"), QStringLiteral("ID_ITEM = :I AND INDIMPORT = 1 AND CUFORIG = 35 AND PORIG = 40"),
                    {{"I", ids[0]}}),
              1);
    // A group that is absent from the item leaves no row at all, not a row of zeros.
    EXPECT_EQ(linhas("NF_ITEM_COMB", ids[1]), 0);
    EXPECT_EQ(linhas("NF_ITEM_VEIC_NOVO", ids[1]), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT CHASSI FROM NF_ITEM_VEIC_NOVO WHERE ID_ITEM = :I"), {{"I", ids[1]}}).asString(),
              QStringLiteral("9C2KC1670FR500001"));
    EXPECT_EQ(linhas("NF_ITEM_VEIC_NOVO", ids[0]), 0);
    EXPECT_EQ(linhas("NF_ITEM_ICMS_INTER", ids[2]), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT VICMSUFDEST FROM NF_ITEM_ICMS_INTER WHERE ID_ITEM = :I"), {{"I", ids[2]}}).asCurrency(),
              Currency(20));
    EXPECT_EQ(linhas("NF_ITEM_ICMS_INTER", ids[0]), 0);
    // These three tables have a row for every item of the note, unlike the optional groups above.
    for (int item : ids) {
        EXPECT_EQ(linhas("NF_ITEM_ICMS", item), 1);
        EXPECT_EQ(linhas("NF_ITEM_PIS", item), 1);
        EXPECT_EQ(linhas("NF_ITEM_COFINS", item), 1);
    }
    EXPECT_EQ(valor(QStringLiteral("SELECT CST FROM NF_ITEM_PIS WHERE ID_ITEM = :I"), {{"I", ids[0]}}).asInteger(), 49);
}

TEST_F(ImportNF, NFCePropriaSemClienteComOsCodigosDoMEIEDoPIX)
{
    // Counted before the import to prove that a note without a recipient registers nobody.
    const int clientes = conta(QStringLiteral("CLIENTES"));
    auto imp = importa(Fixtura(QStringLiteral("propria-procNFCe.xml")), tiSaida);
    const int id = imp->ID_NF;
    ASSERT_GT(id, 0);
    EXPECT_EQ(colNF(id, "MOD").asInteger(), 65);
    // NULL and not 0, because there is no client to point to.
    EXPECT_TRUE(colNF(id, "ID_CLIENTE").ehNulo());
    EXPECT_EQ(conta(QStringLiteral("CLIENTES")), clientes);
    EXPECT_EQ(colNF(id, "CRT").asInteger(), 4);
    EXPECT_EQ(colNF(id, "CHAVE").asString(), kChaveNFCe);
    // An instant payment has no card, so it gets the same -1 as cash.
    EXPECT_EQ(conta(QStringLiteral("NF_PAG"), QStringLiteral("ID_NF = :N AND TPAG = 17 AND TBAND = -1"), {{"N", id}}), 1);
    EXPECT_EQ(conta(QStringLiteral("NF_PAG"), QStringLiteral("ID_NF = :N AND TPAG = 99"), {{"N", id}}), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT CSOSN_CST FROM NF_ITENS WHERE ID_NF = :N"), {{"N", id}}).asInteger(), 102);
    // A note without transport data leaves no freight row.
    EXPECT_EQ(conta(QStringLiteral("NF_FRETE"), QStringLiteral("ID_NF = :N"), {{"N", id}}), 0);
}

TEST_F(ImportNF, EmitenteDeOutroCNPJPerguntaAntesDeImportarNotaPropria)
{
    // The company's CNPJ is changed so that the issuer in the file no longer matches. For an own
    // note the issuer is compared, where a purchase compares the recipient.
    term.config->setCNPJEmissor(QStringLiteral("11444777000161"));
    roteiro->espera(Dialogos::Tipo::Confirmacao, QStringLiteral("O CNPJ do Emissor é diferente do CNPJ cadastrado no sistema!"), false);
    auto imp = importa(Fixtura(QStringLiteral("propria-procNFe.xml")), tiSaida);
    EXPECT_EQ(imp->ID_NF, 0);
    EXPECT_EQ(conta(QStringLiteral("NF")), 0);
}

TEST_F(ImportNF, FalhaNoTerceiroItemDaNotaNaoDeixaNadaEANotaEntraDepois)
{
    // The empty function makes a plain copy of the fixture, which both imports below read.
    const QString arq = variante(QStringLiteral("compra-procNFe.xml"), [](QByteArray &) {});
    const int clientes = conta(QStringLiteral("CLIENTES"));
    term.config->setNumeroNotaFiscal55(120);
    falhaNoTerceiroItem(QStringLiteral("NF_ITENS"), QStringLiteral("ID_NF"));
    // By the third item the clone has already taken a number and registered its client, so there
    // is something to undo in several tables.
    EXPECT_THROW(importa(arq, tiClonagem), ErroBanco);
    // Nothing of the clone: no note, no child row, no client, the number given back.
    EXPECT_EQ(conta(QStringLiteral("NF")), 0);
    EXPECT_EQ(conta(QStringLiteral("NF_ITENS")), 0);
    EXPECT_EQ(conta(QStringLiteral("NF_ITEM_ICMS")), 0);
    EXPECT_EQ(conta(QStringLiteral("NF_PAG")), 0);
    EXPECT_EQ(conta(QStringLiteral("CLIENTES")), clientes);
    // The number is taken inside the import's transaction, so the rollback returns it. A counter
    // left at 121 would make a gap in the numbering.
    EXPECT_EQ(contador(), QStringLiteral("120"));

    semFalha();
    auto imp = importa(arq, tiClonagem);
    ASSERT_GT(imp->ID_NF, 0);
    EXPECT_EQ(conta(QStringLiteral("NF_ITENS"), QStringLiteral("ID_NF = :N"), {{"N", imp->ID_NF}}), 4);
    // The retry gets the very number that the failed attempt had held.
    EXPECT_EQ(colNF(imp->ID_NF, "NNF").asString(), QStringLiteral("120"));
}

// ---------------------------------------------------------------- clones

TEST_F(ImportNF, CloneTomaONumeroDoContadorEOEmitenteViraClienteSemEmail)
{
    term.config->setNumeroNotaFiscal55(120);
    // The series comes from the configuration and not from the file, whose series is 3.
    const int serie = term.config->SerieNotaFiscal55();
    auto imp = importa(Fixtura(QStringLiteral("compra-procNFe.xml")), tiClonagem);
    const int id = imp->ID_NF;
    ASSERT_GT(id, 0);
    EXPECT_EQ(colNF(id, "NNF").asString(), QStringLiteral("120"));
    EXPECT_EQ(colNF(id, "SERIE").asString(), QString::number(serie));
    // The counter holds the next free number: 120 was used, so 121 is stored.
    EXPECT_EQ(contador(), QStringLiteral("121"));
    // The clone is a new note that has not been sent. Key, protocol and status of the original
    // must not come with it.
    EXPECT_TRUE(colNF(id, "CHAVE").asString().isEmpty());
    EXPECT_EQ(colNF(id, "CSTAT").asInteger(), 0);
    EXPECT_TRUE(colNF(id, "NPROT").asString().isEmpty());
    EXPECT_EQ(colNF(id, "XMOTIVO").asString(), QStringLiteral("CLONADA DO XML"));
    // The clone is dated on the day of the import, not with the date in the file. A run that
    // crosses midnight could see two different days.
    EXPECT_EQ(colNF(id, "DATA_EMISSAO").asDate(), QDate::currentDate());
    EXPECT_EQ(colNF(id, "CRT").asInteger(), 3);
    EXPECT_EQ(Sha1(colNF(id, "XML").asBytes()), Sha1(Ler(Fixtura(QStringLiteral("compra-procNFe.xml")))));
    // The issuer, a supplier, becomes a client without the program's sender address.
    const int cli = colNF(id, "ID_CLIENTE").asInteger();
    EXPECT_EQ(valor(QStringLiteral("SELECT CNPJ FROM CLIENTES WHERE ID = :ID"), {{"ID", cli}}).asString(),
              QStringLiteral("11444777000161"));
    // Read once for two checks: the first names the address that could leak in, and the second
    // accepts no other address either.
    const QString email = valor(QStringLiteral("SELECT EMAIL FROM CLIENTES WHERE ID = :ID"), {{"ID", cli}}).asString();
    EXPECT_FALSE(email.contains(QStringLiteral("programa@trovex.com.br")));
    EXPECT_TRUE(email.trimmed().isEmpty());
    // The exempt items keep CST 40 and 41 in the clone that will be transmitted.
    EXPECT_EQ(conta(QStringLiteral("NF_ITENS"), QStringLiteral("ID_NF = :N AND CSOSN_CST IN (40, 41)"), {{"N", id}}), 2);

    // A second clone of the same file takes the next number, the same client.
    auto outra = importa(Fixtura(QStringLiteral("compra-procNFe.xml")), tiClonagem);
    // The number moves on by one while the client is found again and not registered twice.
    EXPECT_EQ(colNF(outra->ID_NF, "NNF").asString(), QStringLiteral("121"));
    EXPECT_EQ(colNF(outra->ID_NF, "ID_CLIENTE").asInteger(), cli);
    // A number typed by hand on another note is passed over, as CriarNF does.
    executa(QStringLiteral("UPDATE NF SET NNF = '123' WHERE ID = :ID"), {{"ID", outra->ID_NF}});
    // The counter points to 123, which the note changed above already holds, so the third clone
    // has to move on to 124.
    term.config->setNumeroNotaFiscal55(123);
    auto terceira = importa(Fixtura(QStringLiteral("compra-procNFe.xml")), tiClonagem);
    EXPECT_EQ(colNF(terceira->ID_NF, "NNF").asString(), QStringLiteral("124"));
}

TEST_F(ImportNF, CloneDeNFCeERecusado)
{
    // A known start, so the last check can show that the refused clone used up no number.
    term.config->setNumeroNotaFiscal55(50);
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Não é permitido esse tipo para esse modelo de NF"));
    auto imp = importa(Fixtura(QStringLiteral("propria-procNFCe.xml")), tiClonagem);
    EXPECT_EQ(imp->ID_NF, 0);
    EXPECT_EQ(conta(QStringLiteral("NF")), 0);
    EXPECT_EQ(contador(), QStringLiteral("50"));
}

TEST_F(ImportNF, ReferenciaSemFormaGuardadaEIgnoradaComAviso)
{
    // Swaps the reference to an NF-e for one to a CT-e, which has no table of its own here. The
    // producer's reference beside it is left alone.
    const QString arq = variante(QStringLiteral("propria-procNFe.xml"), [](QByteArray &x) {
        x.replace("<NFref><refNFe>" + kChaveCompra.toLatin1() + "</refNFe></NFref>",
                  "<NFref><refCTe>41250311222333000181570010000000011000000017</refCTe></NFref>");
    });
    // The warning quotes the key of the skipped reference, so the operator can tell which one is
    // missing from the note.
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("CT-e 41250311222333000181570010000000011000000017"));
    auto imp = importa(arq, tiSaida);
    ASSERT_GT(imp->ID_NF, 0);
    EXPECT_EQ(conta(QStringLiteral("NF_REF"), QStringLiteral("ID_NF = :N"), {{"N", imp->ID_NF}}), 0);
    // The other reference and the three items are stored as usual: the skipped one does not stop
    // the note.
    EXPECT_EQ(conta(QStringLiteral("NF_REF_PROD"), QStringLiteral("ID_NF = :N"), {{"N", imp->ID_NF}}), 1);
    EXPECT_EQ(conta(QStringLiteral("NF_ITENS"), QStringLiteral("ID_NF = :N"), {{"N", imp->ID_NF}}), 3);
}

// ---------------------------------------------------------------- support operations

TEST_F(ImportNF, ConsultasDeChaveComparamOsDigitos)
{
    auto imp = importa(Fixtura(QStringLiteral("compra-procNFe.xml")), tiEntrada);
    TImportNF i(term.dm.get(), term.config.get());
    // The key as someone might copy it, with spaces, dots, a dash and a slash, all of which the
    // look-up has to ignore.
    const QString pontuada = QStringLiteral("3525 0311.4447-7700/0161 5500 3000 0880 0111 3572 4682");
    EXPECT_TRUE(i.ChaveCadastradaXMLEntrada(pontuada));
    // The same key, but this look-up searches the table NF, where a purchase does not appear.
    EXPECT_FALSE(i.ChaveCadastradaNF(pontuada));
    // No row holds "0" yet, so the empty key finds nothing. The update below adds such a row and
    // turns the answer around.
    EXPECT_FALSE(i.ChaveCadastradaXMLEntrada(QString()));
    // An empty key is compared as "0".
    executa(QStringLiteral("UPDATE XML_ENTRADA SET CHAVE = '0' WHERE ID = :ID"), {{"ID", imp->ID_NF}});
    EXPECT_TRUE(i.ChaveCadastradaXMLEntrada(QStringLiteral("  ")));
}

TEST_F(ImportNF, VinculoAutomaticoEDataPendente)
{
    TImportNF i(term.dm.get(), term.config.get());
    // With nothing pending the answer is a fixed early date and not an invalid QDate, so a caller
    // has to test for that value.
    EXPECT_EQ(i.DataPendenteMaisAntiga(), QDate(1899, 12, 30));
    auto primeira = importa(Fixtura(QStringLiteral("compra-procNFe.xml")), tiEntrada);
    const int e1 = primeira->ID_NF;
    EXPECT_EQ(i.DataPendenteMaisAntiga(), QDate(2025, 3, 10));
    // Links the first item of the first entry by the row's own ID, which is why the ID is looked
    // up from entry and position.
    i.AtualizaCodigoInterno(valor(QStringLiteral("SELECT ID FROM XML_ENT_ITENS WHERE ID_XML_ENTRADA = :E AND ID_ITEM = 1"),
                                  {{"E", e1}})
                                .asInteger(),
                            QStringLiteral("P-10"));
    auto segunda = importa(notaDoFornecedor(), tiEntrada);
    // The second entry's items, one of them linked by hand first; another linked
    // later in the first entry reaches it by description.
    executa(QStringLiteral("UPDATE XML_ENT_ITENS SET XPROD = 'PARAFUSO SEXTAVADO 10MM' WHERE ID_XML_ENTRADA = :E AND ID_ITEM = 2"),
            {{"E", segunda->ID_NF}});
    executa(QStringLiteral("UPDATE XML_ENT_ITENS SET CPROD_INT = 'MANUAL' WHERE ID_XML_ENTRADA = :E AND ID_ITEM = 1"),
            {{"E", segunda->ID_NF}});
    // Copied after the updates above, because the dataset has to carry the new description and the
    // manual link.
    TMemDataset itens;
    term.dm->Copia(itens, QStringLiteral("SELECT ID, CPROD_EXT, XPROD, CPROD_INT FROM XML_ENT_ITENS WHERE ID_XML_ENTRADA = :E ORDER BY ID"),
                   {{"E", segunda->ID_NF}});
    // Item 1 has a link and is left alone. Item 2 is unknown by this supplier's code, but its
    // description equals that of the item linked to P-10 in the first entry.
    i.VinculaItensAutomatico(itens, QStringLiteral("44555666000199"));
    EXPECT_EQ(colItem(segunda->ID_NF, 1, "CPROD_INT").asString(), QStringLiteral("MANUAL"));
    EXPECT_EQ(colItem(segunda->ID_NF, 2, "CPROD_INT").asString(), QStringLiteral("P-10"));
    // The dataset is left as it was, on its first row.
    EXPECT_EQ(itens.campo(QStringLiteral("CPROD_INT")).asString(), QStringLiteral("MANUAL"));
    itens.proximo();
    // The link went to the database and not into the dataset, so a caller that shows the dataset
    // has to load it again.
    EXPECT_TRUE(itens.campo(QStringLiteral("CPROD_INT")).asString().isEmpty());
    // Booked entries are no longer pending.
    executa(QStringLiteral("UPDATE XML_ENTRADA SET IMPORTADO = TRUE WHERE ID = :ID"), {{"ID", e1}});
    EXPECT_EQ(i.DataPendenteMaisAntiga(), QDate(2025, 3, 10)); // the supplier note of the reader tests, same day
    executa(QStringLiteral("UPDATE XML_ENTRADA SET IMPORTADO = TRUE"));
    // With the second entry booked as well, the answer is back to the value for nothing pending.
    EXPECT_EQ(i.DataPendenteMaisAntiga(), QDate(1899, 12, 30));
}

TEST_F(ImportNF, DANFEDaEntradaImpressoDoXMLGuardado)
{
    QStringList impressos;
    // Takes the place of the printer and saves each job as a PDF in the test's folder. It captures
    // local variables by reference, so it must be removed before they go out of scope.
    TZIDeDFeReport::setSaidaImpressao([&](const TPedidoImpressao &p) {
        const QString arquivo = term.pasta.filePath(QStringLiteral("danfe-%1.pdf").arg(impressos.size() + 1));
        ASSERT_TRUE(p.documento->salvaPDF(arquivo));
        impressos << arquivo;
    });
    auto imp = importa(Fixtura(QStringLiteral("compra-procNFe.xml")), tiEntrada);
    TImportNF i(term.dm.get(), term.config.get());
    // Given only the entry's id, so the document has to come from the XML stored with it.
    i.ImprimirDANFEEntrada(imp->ID_NF);
    TZIDeDFeReport::setSaidaImpressao({});
    ASSERT_EQ(impressos.size(), 1);
    // Text taken from a PDF may be split at places that depend on the layout, and a printed key
    // may be grouped. Without spaces both can be searched for as one word.
    const QString texto = FerramentasPdf::Texto(impressos.first()).simplified().remove(u' ');
    EXPECT_TRUE(texto.contains(QStringLiteral("DANFE"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(kChaveCompra)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("FERRAGENSPAULISTAS"))) << texto.toStdString();
}

// ---------------------------------------------------------------- what real files did

// An own note keeps its total: the NF-e list shows and sums it.
TEST_F(ImportNF, NotaPropriaGuardaOTotalDoXML)
{
    for (const auto &[arquivo, total] :
         {std::pair{"propria-procNFe.xml", "15525"}, std::pair{"propria-procNFCe.xml", "25"}}) {
        // Both notes go into the same database one after the other. They do not collide, because
        // the model and the number differ.
        auto imp = importa(Fixtura(QString::fromLatin1(arquivo)), tiSaida);
        ASSERT_GT(imp->ID_NF, 0) << arquivo;
        EXPECT_EQ(colNF(imp->ID_NF, "VNF").asCurrency(), Currency::parseC(QString::fromLatin1(total))) << arquivo;
    }
}

// An own note whose number another row already holds: the operator is told which
// file and number, nothing of the file is written, and no exception stops a batch.
TEST_F(ImportNF, NumeroJaOcupadoPorOutraNotaNaoGravaNadaEDizArquivoENumero)
{
    // This row has no key, so the look-up by key cannot find it. What collides is model, series
    // and number.
    executa(QStringLiteral("INSERT INTO NF (MOD, SERIE, NNF, CSTAT) VALUES (55, '1', '5120', 0)"));
    const int notas = conta(QStringLiteral("NF")), clientes = conta(QStringLiteral("CLIENTES"));
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Arquivo \"propria-procNFe.xml\" não importado: o número 5120 "
                                                          "da série 1 (modelo 55) já pertence a outra nota cadastrada."));
    std::unique_ptr<TImportNF> imp;
    // Declared outside the macro so that the assignment inside it can be checked for exceptions.
    EXPECT_NO_THROW(imp = importa(Fixtura(QStringLiteral("propria-procNFe.xml")), tiSaida));
    EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(conta(QStringLiteral("NF")), notas);
    // The recipient must not remain as a client when the note itself was refused.
    EXPECT_EQ(conta(QStringLiteral("CLIENTES")), clientes);
    EXPECT_EQ(conta(QStringLiteral("NF_ITENS")), 0);
}

// A document whose Id is not "NFe" plus a valid access key is refused, as a
// purchase and as an own note, with the reason; nothing is written.
struct IdRecusado {
    // Becomes part of the test's name, where GoogleTest accepts letters, digits and underscores.
    const char *nome;
    // The whole Id attribute as it will stand in the file, with its prefix or without it.
    const char *id;
    // A part of the expected warning, not the whole text.
    const char *motivo;
};

// Failed cases are then shown by their name and not as the bytes of three pointers.
void PrintTo(const IdRecusado &c, std::ostream *os) { *os << c.nome; }

class ChaveRecusada : public ImportNF, public ::testing::WithParamInterface<IdRecusado>
{
};

// A bad Id is reported by a warning and not by an exception, so a batch can go on to the next
// file. ArquivoRecusado covers files that cannot be read, which do throw.
TEST_P(ChaveRecusada, NaoGravaNadaEDizPorque)
{
    const IdRecusado &c = GetParam();
    // Only the Id attribute is changed. The key in the protocol stays right, so it must not stand
    // in for the bad Id.
    const QString compra = variante(QStringLiteral("compra-procNFe.xml"), [&](QByteArray &x) {
        x.replace("Id=\"NFe" + kChaveCompra.toLatin1() + "\"", QByteArray("Id=\"") + c.id + "\"");
    });
    roteiro->espera(Dialogos::Tipo::Aviso, QString::fromUtf8(c.motivo));
    auto imp = importa(compra, tiEntrada);
    EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(QStringLiteral(" | ")).toStdString();
    // Calling last() on an empty list is not allowed, so the test stops here if no dialog was
    // shown.
    ASSERT_FALSE(roteiro->mostrados().isEmpty());
    EXPECT_TRUE(roteiro->mostrados().last().texto.startsWith(
        QStringLiteral("Arquivo \"var-compra-procNFe.xml\" não importado: ")));
    EXPECT_EQ(imp->ID_NF, 0);
    EXPECT_EQ(conta(QStringLiteral("XML_ENTRADA")), 0);
    EXPECT_EQ(conta(QStringLiteral("FORNECEDORES"), QStringLiteral("CNPJ = '11444777000161'")), 0);

    // The same Id put into an own note. Here the start of the reason is enough, since its full
    // text was checked on the purchase.
    const QString propria = variante(QStringLiteral("propria-procNFCe.xml"), [&](QByteArray &x) {
        x.replace("Id=\"NFe" + kChaveNFCe.toLatin1() + "\"", QByteArray("Id=\"") + c.id + "\"");
    });
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("não importado: "));
    importa(propria, tiSaida);
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(conta(QStringLiteral("NF")), 0);
}

// The cases break one rule at a time. LetraForaDoCNPJ has 44 characters, but its letter stands
// outside the CNPJ and gets the message for a wrong length. CNPJInvalido carries a check digit
// that fits the altered key, 4 in place of 2, so that the CNPJ test is reached and not stopped by
// the digit.
INSTANTIATE_TEST_SUITE_P(
    ImportNF, ChaveRecusada,
    ::testing::Values(
        IdRecusado{"SemPrefixo", "35250311444777000161550030000880011135724682",
                   "o identificador \"35250311444777000161550030000880011135724682\" não começa por \"NFe\""},
        IdRecusado{"PrefixoMinusculo", "nfe35250311444777000161550030000880011135724682", "não começa por \"NFe\""},
        IdRecusado{"Curta", "NFe3525031144477700016155003000088001113572468", "não tem 44 posições"},
        IdRecusado{"Longa", "NFe352503114447770001615500300008800111357246821", "não tem 44 posições"},
        IdRecusado{"LetraForaDoCNPJ", "NFe35250311444777000161550030000880011135724X82", "não tem 44 posições"},
        IdRecusado{"DigitoErrado", "NFe35250311444777000161550030000880011135724681",
                   "o dígito verificador da chave de acesso \"35250311444777000161550030000880011135724681\" não "
                   "confere (deveria ser 2)"},
        IdRecusado{"CNPJInvalido", "NFe35250311444777000162550030000880011135724684",
                   "não é válida (UF, ano e mês ou CNPJ/CPF do emitente)"}),
    [](const ::testing::TestParamInfo<IdRecusado> &i) { return std::string(i.param.nome); });

// A key with the letters of an alphanumeric CNPJ is a key: imported once, and
// found again by the next import of the same note.
TEST_F(ImportNF, ChaveAlfanumericaEntraUmaVezSo)
{
    // The letters stand at positions 7 to 20, where the CNPJ is, and the final 3 is the check
    // digit of this key.
    const QByteArray alfa = "35250312ABC34501DE35550030000880011135724683";
    const QString compra = variante(QStringLiteral("compra-procNFe.xml"), [&](QByteArray &x) {
        x.replace("Id=\"NFe" + kChaveCompra.toLatin1() + "\"", "Id=\"NFe" + alfa + "\"");
    });
    auto imp = importa(compra, tiEntrada);
    ASSERT_GT(imp->ID_NF, 0);
    // Stored with its letters. A key reduced to digits would not be found by the second import.
    EXPECT_EQ(colEntrada(imp->ID_NF, "CHAVE").asString(), QString::fromLatin1(alfa));
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Essa chave já está cadastrada!"));
    importa(compra, tiEntrada);
    EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(conta(QStringLiteral("XML_ENTRADA")), 1);
}

// The company's own note whose key holds the letters of an alphanumeric CNPJ: the
// "already imported" look-up finds it by its letters too, so it is booked once.
TEST_F(ImportNF, NotaPropriaDeChaveAlfanumericaEntraUmaVezSo)
{
    // The first 6 positions, the 14 of the alphanumeric CNPJ and the next 23 of the original key
    // make 43. Modulo11 supplies the last one, so the key passes the check.
    const QString corpo = kChavePropria.left(6) + QStringLiteral("12ABC34501DE35") + kChavePropria.mid(20, 23);
    const QString alfa = corpo + QString::number(ZIDeDFeUtil::Modulo11(corpo));
    // Replaces the key wherever it stands, so the Id and the other copies agree.
    const QString propria = variante(QStringLiteral("propria-procNFe.xml"),
                                     [&](QByteArray &x) { x.replace(kChavePropria.toLatin1(), alfa.toLatin1()); });
    auto primeira = importa(propria, tiSaida);
    ASSERT_GT(primeira->ID_NF, 0);
    EXPECT_EQ(colNF(primeira->ID_NF, "CHAVE").asString(), alfa);

    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Chave ") + alfa + QStringLiteral(" já importada!"));
    auto segunda = importa(propria, tiSaida);
    EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(QStringLiteral(" | ")).toStdString();
    // The second import hands back the id of the note found, just as with a numeric key.
    EXPECT_EQ(segunda->ID_NF, primeira->ID_NF);
    EXPECT_EQ(conta(QStringLiteral("NF"), QStringLiteral("NNF = :N"), {{"N", QStringLiteral("5120")}}), 1);

    // The look-up itself, with the key as it is written or typed.
    struct Caso {
        // The key as it might be given to the look-up, followed by the expected note id, where 0
        // means not found.
        QString chave;
        int id;
    };
    // The second form breaks the key after positions 22 and 33 with a space and a dot, and the
    // third keeps the prefix of the Id. Both must lead to the same note.
    const Caso casos[] = {
        {alfa, primeira->ID_NF},
        {alfa.left(22) + QStringLiteral(" ") + alfa.mid(22, 11) + QStringLiteral(".") + alfa.mid(33), primeira->ID_NF},
        {QStringLiteral("NFe") + alfa, primeira->ID_NF},
        // Another letter in the CNPJ is another company's note.
        {QString(alfa).replace(QStringLiteral("ABC"), QStringLiteral("ABD")), 0},
        {QString(), 0},
    };
    TFiscal f(term.dm.get(), term.config.get());
    for (const Caso &c : casos)
        EXPECT_EQ(f.IDNFPorChave(c.chave), c.id) << c.chave.toStdString();
}

// Another terminal enters the same purchase between the look-up and the insert:
// the database refuses the second entry and the operator reads why.
TEST_F(ImportNF, MesmaChaveGravadaPorOutroTerminalNoMeioDaImportacao)
{
    // The trigger plays the other terminal: just before the import's row goes in, it inserts one
    // with the same key in its own transaction, which commits at once. The IF keeps that inner
    // insert from firing the trigger again without end, and IS DISTINCT FROM also holds when
    // RAZAO_EMIT is NULL.
    executa(QStringLiteral(
        "CREATE TRIGGER T_TESTE_OUTRO_TERMINAL FOR XML_ENTRADA BEFORE INSERT AS BEGIN "
        "IF (NEW.RAZAO_EMIT IS DISTINCT FROM 'OUTRO TERMINAL') THEN IN AUTONOMOUS TRANSACTION DO "
        "INSERT INTO XML_ENTRADA (CHAVE, RAZAO_EMIT, IMPORTADO) VALUES (NEW.CHAVE, 'OUTRO TERMINAL', FALSE); END"));
    try {
        importa(Fixtura(QStringLiteral("compra-procNFe.xml")), tiEntrada);
        ADD_FAILURE() << "importada duas vezes";
    } catch (const std::exception &e) {
        // The whole text is compared, so the operator reads a sentence with the key and not the
        // engine's message about a broken constraint.
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("A chave %1 já está cadastrada em outra entrada!").arg(kChaveCompra));
    }
    // The remaining entry is the one of the other terminal, which was committed on its own and has
    // no items.
    EXPECT_EQ(conta(QStringLiteral("XML_ENTRADA")), 1);
    EXPECT_EQ(conta(QStringLiteral("XML_ENT_ITENS")), 0);
    executa(QStringLiteral("DROP TRIGGER T_TESTE_OUTRO_TERMINAL"));
}

// A cut or garbled file names itself and its fault, never "no NF-e found".
struct ArquivoDefeituoso {
    const char *nome;
    // A plain function pointer, so the lambdas in the table below cannot capture anything.
    void (*muda)(QByteArray &);
    // A part of the message. Some texts stop before a detail that depends on the fixture, such as
    // the column number.
    const char *motivo;
};

void PrintTo(const ArquivoDefeituoso &c, std::ostream *os) { *os << c.nome; }

class ArquivoRecusado : public ImportNF, public ::testing::WithParamInterface<ArquivoDefeituoso>
{
};

TEST_P(ArquivoRecusado, DizQualArquivoEOQueHaDeErrado)
{
    const ArquivoDefeituoso &c = GetParam();
    // One damaged copy serves both kinds of import, since nothing is written to the file.
    const QString arq = variante(QStringLiteral("compra-procNFe.xml"), c.muda);
    for (TTipoImporta tipo : {tiEntrada, tiSaida}) {
        // The try block is inside the loop, so the second kind is tested even when the first one
        // fails.
        try {
            importa(arq, tipo);
            ADD_FAILURE() << "aceito";
        } catch (const std::exception &e) {
            const QString m = QString::fromUtf8(e.what());
            // The message must name the file, because in a batch the operator could not tell
            // otherwise which one was bad.
            EXPECT_TRUE(m.startsWith(QStringLiteral("Arquivo \"var-compra-procNFe.xml\" não importado: ")))
                << m.toStdString();
            EXPECT_TRUE(m.contains(QString::fromUtf8(c.motivo))) << m.toStdString();
        }
    }
    EXPECT_EQ(conta(QStringLiteral("XML_ENTRADA")), 0);
    EXPECT_EQ(conta(QStringLiteral("NF")), 0);
}

// The cut falls 200 bytes after the start of the first item, so the element left open depends on
// the fixture and the expected text ends at "<". SemOFinal removes just the last closing tag, so
// there the name is known. LixoDepoisDoFim adds a second root element, which XML does not allow.
INSTANTIATE_TEST_SUITE_P(
    ImportNF, ArquivoRecusado,
    ::testing::Values(
        ArquivoDefeituoso{"CortadoNoMeio", [](QByteArray &x) { x.truncate(x.indexOf("<det ") + 200); },
                          "o arquivo está incompleto: termina na linha 1 sem fechar o elemento <"},
        ArquivoDefeituoso{"SemOFinal", [](QByteArray &x) {
                              // Trailing white space is removed first. Otherwise chop would count
                              // it and leave part of the closing tag in the file.
                              x = x.trimmed();
                              x.chop(QByteArray("</nfeProc>").size());
                          },
                          "sem fechar o elemento <nfeProc>"},
        ArquivoDefeituoso{"Vazio", [](QByteArray &x) { x.clear(); }, "o arquivo está vazio"},
        ArquivoDefeituoso{"EtiquetaTrocada", [](QByteArray &x) { x.replace("</xNome>", "</xNom>"); },
                          "o arquivo não é um XML válido: erro de estrutura na linha 1, coluna "},
        ArquivoDefeituoso{"LixoDepoisDoFim", [](QByteArray &x) { x.append("<outro/>"); },
                          "o arquivo não é um XML válido"}),
    [](const ::testing::TestParamInfo<ArquivoDefeituoso> &i) { return std::string(i.param.nome); });

} // namespace
