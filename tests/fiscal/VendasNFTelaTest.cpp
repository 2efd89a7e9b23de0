// The sales list issues the sale's NFC-e and NF-e through the fiscal services,
// end to end against the tax authority.
#include "FixturaEmissao.h"

#include "app/RegistroFormularios.h"
#include "backoffice/UnitVendas.h"
#include "fiscal/ConexoesFiscais.h"
#include "pos/ServicosFiscaisVenda.h"
#include "testutil/telas/Telas.h"
#include "platform/core/Literais.h"

#include <QPushButton>
#include <QTest>

namespace {

using ::Literais::S;

// Each test makes a sale, opens the sales window and clicks one of its buttons. Answers to the
// dialogs are queued in roteiro beforehand; afterwards the NF row is read with daVenda(), the
// requests are counted in sefaz and the printouts in impressos. The base fixture provides the
// database and the tax authority's side, so its SetUp runs first and its TearDown last.
class VendasNFTela : public EmissaoSefaz
{
protected:
    // A fatal assertion inside the base SetUp only returns from that function, so the failure has
    // to be looked for before going on.
    void SetUp() override
    {
        EmissaoSefaz::SetUp();
        if (HasFatalFailure())
            return;
        term.config->setID_Usuario(1);
        // MATCHING makes the statement work whether or not the user already has a row for this
        // permission.
        executa(S("UPDATE OR INSERT INTO PERMISSOES (ID_USUARIO, ID_LOCAL, ATIVO) VALUES (1, (SELECT ID FROM "
                  "LOCAIS_ACESSO WHERE DESCR = 'VER_VENDAS'), TRUE) MATCHING (ID_USUARIO, ID_LOCAL)"));
        regraTributaria(S("27101259"), S("0600100"), S("5102"), 102, Currency(), Currency(), Currency());
        produtoId = produto(S("GAS01"), S("UN"), S("UN"), C("1"));
        // venda() attaches its sale and payment to the newest register session, so one must exist
        // before it is called.
        executa(S("INSERT INTO ABERTURAS_CAIXAS (ID_USUARIO, NCAIXA) VALUES (1, 1)"));
        // Starts from an empty registry, so that a form registered by an earlier test cannot be
        // opened in this one.
        TRegistroFormularios::limpa();
        ConectarServicosFiscaisVenda();
    }
    void TearDown() override
    {
        // The sale services and the form registry are shared by the whole process, so they are
        // emptied for the next test.
        TServicosFiscaisVenda::instalar({});
        TRegistroFormularios::limpa();
        EmissaoSefaz::TearDown();
    }
    // A paid sale of 2 x 7.50 (tipo 1 at sight, 3 consigned); its id.
    int venda(int tipo = 1)
    {
        executa(S("INSERT INTO VENDAS (ID_CLIENTE, ID_USUARIO, ID_TIPO_VENDA, ID_VENDEDOR, ID_ABERTURA_CAIXA, NCAIXA, "
                  "DATA, HORA, ATIVO) VALUES (1, 1, :T, 1, (SELECT MAX(ID) FROM ABERTURAS_CAIXAS), 1, CURRENT_DATE, "
                  "CURRENT_TIME, TRUE)"),
                {{"T", tipo}});
        const int id = valor(S("SELECT MAX(ID) FROM VENDAS")).asInteger();
        executa(S("INSERT INTO VENDA_ITENS (ID_VENDA, ID_PRODUTO, NCAIXA, DESCR, QTD, VALOR, DESCONTO) "
                  "VALUES (:V, :P, 1, 'ITEM DA VENDA', 2, 7.5, 0)"),
                {{"V", id}, {"P", produtoId}});
        // The payment of 15 covers the 2 x 7.50 exactly: there is neither change nor an open
        // balance.
        executa(S("INSERT INTO PAGAMENTOS (ID_VENDA, ID_ABERTURA_CAIXA, ID_FORMA_PAGAMENTO, ID_USUARIO, NCAIXA, "
                  "VALOR, TROCO, ATIVO) VALUES (:V, (SELECT MAX(ID) FROM ABERTURAS_CAIXAS), 1, 1, 1, 15, 0, TRUE)"),
                {{"V", id}});
        return id;
    }
    // Finds the note through its sale, so it suits sales with at most one note; the tests count
    // the rows where that matters.
    Valor daVenda(int idVenda, const char *coluna)
    {
        return valor(S("SELECT %1 FROM NF WHERE ID_VENDA = :V").arg(S(coluna)), {{"V", idVenda}});
    }
    QPushButton *botao(QWidget &tela, const char *nome)
    {
        auto *b = tela.findChild<QPushButton *>(S(nome));
        EXPECT_NE(b, nullptr) << nome;
        return b;
    }
    int produtoId = 0;
};

TEST_F(VendasNFTela, GerarNFCeDaVendaAutorizaGuardaEImprime)
{
    // The authority's answer is set up before the click, since issuing happens while the click is
    // being handled.
    autoriza(100, "Autorizado o uso da NF-e");
    const int id = venda();
    TFormVendas tela;
    ASSERT_TRUE(Telas::ativa(&tela));
    QPushButton *nfce = botao(tela, "btnGerarNFC65");
    // An enabled button with no tooltip means that the window gives no reason against issuing.
    ASSERT_TRUE(nfce->isEnabled());
    EXPECT_TRUE(nfce->toolTip().isEmpty());

    // The client has no document: the operator gives the recipient's.
    roteiro->espera(Dialogos::Tipo::EntradaCNPJCPF, S("CNPJ ou CPF"), true, S("529.982.247-25"));
    roteiro->espera(Dialogos::Tipo::EntradaTexto, S("Nome/Razão"), true, S("JOAO DA SILVA"));
    QTest::mouseClick(nfce, Qt::LeftButton);
    EXPECT_TRUE(roteiro->cumprido());

    EXPECT_EQ(daVenda(id, "MOD").asInteger(), 65);
    EXPECT_EQ(daVenda(id, "CSTAT").asInteger(), 100) << daVenda(id, "XMOTIVO").asString().toStdString();
    EXPECT_EQ(daVenda(id, "NPROT").asString(), S("142260000000123"));
    const QString xml = daVenda(id, "XML").asString();
    EXPECT_TRUE(xml.contains(S("<nfeProc"))) << xml.left(300).toStdString();
    EXPECT_TRUE(xml.contains(S("<CPF>52998224725</CPF>")));
    EXPECT_EQ(tag(xml, S("vNF")), S("15.00"));
    QString saida;
    // The signature is verified on the stored text by a separate tool, 0 meaning success. Any
    // change to the signed part between signing and saving would make it fail.
    EXPECT_EQ(VerificarComXmlsec(xml.toUtf8(), S("infNFe"), saida), 0) << saida.toStdString();
    EXPECT_EQ(impressos.size(), 1); // the receipt

    // A second click finds the document: nothing new is issued, the stored one is
    // printed again from its XML.
    QTest::mouseClick(nfce, Qt::LeftButton);
    EXPECT_EQ(valor(S("SELECT COUNT(*) FROM NF WHERE ID_VENDA = :V"), {{"V", id}}).asInteger(), 1);
    // Fatal because the next line reads the second element.
    ASSERT_EQ(impressos.size(), 2);
    EXPECT_EQ(impressos[1].titulo, impressos[0].titulo);
    tela.close();
}

// A sale whose NFC-e could not be built (its item has no CFOP) keeps a pending note
// without XML; once the item is put right, the same button builds it again from its
// rows, sends it and prints the receipt.
TEST_F(VendasNFTela, NFCePendenteSemXMLEmitidaDeNovoPelaLista)
{
    autoriza(100, "Autorizado o uso da NF-e");
    // The CFOP is emptied before the sale becomes a note, so the note's item is created without
    // one.
    executa(S("UPDATE PRODUTOS_TRIB SET CFOP = ''"));
    const int id = venda();
    TFormVendas tela;
    ASSERT_TRUE(Telas::ativa(&tela));
    QPushButton *nfce = botao(tela, "btnGerarNFC65");
    // Here the operator dismisses the document question; the name is then not asked for, and the
    // attempt continues without a consumer.
    roteiro->espera(Dialogos::Tipo::EntradaCNPJCPF, S("CNPJ ou CPF"), false);
    // Warnings are accepted without being listed one by one; their texts are read from the script
    // below.
    roteiro->aceitaAvisos();
    QTest::mouseClick(nfce, Qt::LeftButton);
    EXPECT_TRUE(roteiro->cumprido());
    const QString avisos = roteiro->textos().join(u'\n');
    EXPECT_TRUE(avisos.contains(S("CFOP"))) << avisos.toStdString();
    // Status 0, no XML and no request received: the attempt stopped before anything was sent.
    EXPECT_EQ(daVenda(id, "CSTAT").asInteger(), 0);
    EXPECT_TRUE(daVenda(id, "XML").asString().isEmpty());
    EXPECT_TRUE(sefaz->requisicoes().isEmpty());
    EXPECT_TRUE(impressos.isEmpty());

    const int idNF = daVenda(id, "ID").asInteger();
    // Only the note's own item is corrected. The product's rule still has no CFOP, so success
    // shows that the second attempt works from the stored rows.
    executa(S("UPDATE NF_ITENS SET CFOP = '5102' WHERE ID_NF = :ID"), {{"ID", idNF}});
    // The pending note already has its consumer: issuing it again asks nothing.
    QTest::mouseClick(nfce, Qt::LeftButton);
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(valor(S("SELECT COUNT(*) FROM NF WHERE ID_VENDA = :V"), {{"V", id}}).asInteger(), 1);
    // The pending row is completed, not replaced: same id, and still one note for the sale.
    EXPECT_EQ(daVenda(id, "ID").asInteger(), idNF);
    EXPECT_EQ(daVenda(id, "CSTAT").asInteger(), 100) << daVenda(id, "XMOTIVO").asString().toStdString();
    EXPECT_TRUE(daVenda(id, "XML").asString().contains(S("<nfeProc")));
    // One request over both clicks, since the first never reached the authority.
    EXPECT_EQ(sefaz->requisicoes().size(), 1);
    EXPECT_EQ(impressos.size(), 1);
    tela.close();
}

TEST_F(VendasNFTela, GerarNFeDaVendaCriaALinhaEAbreOEditor)
{
    QVariantMap editor;
    QStringList abertos;
    // Takes the place of the editor and keeps its parameters. It holds references to local
    // variables, so it must not be called once this test has returned; TearDown clears the
    // registry.
    TRegistroFormularios::registra(S("TFormNF_2"), [&](QWidget *, const QVariantMap &p) {
        editor = p;
        abertos << S("TFormNF_2");
    });
    TRegistroFormularios::registra(S("TFormNF"), [&](QWidget *, const QVariantMap &) { abertos << S("TFormNF"); });
    const int id = venda();
    TFormVendas tela;
    ASSERT_TRUE(Telas::ativa(&tela));
    QTest::mouseClick(botao(tela, "btnGerarNFE55"), Qt::LeftButton);
    const int idNF = daVenda(id, "ID").asInteger();
    ASSERT_GT(idNF, 0);
    EXPECT_EQ(daVenda(id, "MOD").asInteger(), 55);
    EXPECT_EQ(daVenda(id, "CSTAT").asInteger(), 0);
    EXPECT_TRUE(daVenda(id, "XML").asString().isEmpty()); // not sent: the operator completes it
    // The list also fixes the order: the editor opens first, then the other form.
    EXPECT_EQ(abertos, (QStringList{S("TFormNF_2"), S("TFormNF")}));
    EXPECT_EQ(editor.value(S("ID_NF")).toInt(), idNF);
    // The row already exists by now, so the editor must open it for editing under the id just
    // created.
    EXPECT_EQ(editor.value(S("Acao")).toInt(), int(acEditar));
    EXPECT_EQ(editor.value(S("Modelo")).toInt(), 55);
    EXPECT_TRUE(impressos.isEmpty());
    tela.close();
}

TEST_F(VendasNFTela, VendaConsignadaNaoRecebeNFCe)
{
    const int id = venda(3);
    TFormVendas tela;
    ASSERT_TRUE(Telas::ativa(&tela));
    // Sale type 3 is consigned. The refusal is queued as the expected warning, and the count below
    // proves that no row was left behind.
    roteiro->espera(Dialogos::Tipo::Aviso, S("Não se pode emitir NF para uma venda consignada!"));
    QTest::mouseClick(botao(tela, "btnGerarNFC65"), Qt::LeftButton);
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(valor(S("SELECT COUNT(*) FROM NF WHERE ID_VENDA = :V"), {{"V", id}}).asInteger(), 0);
    tela.close();
}

} // namespace
