// The NF items editor over a real database with products and tax rules, driven
// by the operator's keys and clicks: items built from products or typed boxes,
// their tax rows, the placeholder of an empty code, one transaction per item,
// the sub-forms and the note they make, built and checked against the schema.
#include "FixturaEmissao.h"
#include "TelasItemNF.h"

#include "fiscal/UnitNF_ICMS.h"
#include "fiscal/UnitNF_Itens.h"
#include "fiscal/UnitNF_Outros.h"
#include "fiscal/UnitNF_PIS.h"
#include "testutil/telas/Telas.h"
#include "platform/core/Literais.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

namespace {

using namespace TelasItemNF;

using ::Literais::S;

class ItensNF : public GerarNFe
{
protected:
    void SetUp() override
    {
        GerarNFe::SetUp();
        // The codes as registered: no CFOP/CST conversion unless a test turns it on.
        term.config->setCFOP_CST_Auto(false);
        for (const char *ncm : {"09012100", "27101259", "22021000"})
            executa(S("UPDATE OR INSERT INTO NCM (COD, DESCR) VALUES (:C, 'NCM DE TESTE') MATCHING (COD)"),
                    {{"C", S(ncm)}});
        for (const char *cfop : {"5102", "5405", "5656", "6102"})
            executa(S("UPDATE OR INSERT INTO CFOP (COD, DESCR) VALUES (:C, 'CFOP DE TESTE') MATCHING (COD)"),
                    {{"C", S(cfop).toInt()}});
        // Coffee: CST 20, 40 % off the base, 18 %; PIS 1,65 and COFINS 7,6.
        idCafe = produto(S("CAFE"), S("UN"), S("CX"), C("2.5"), S("09012100"), S(""));
        regraTributaria(S("09012100"), S(""), S("5102"), 20, C("18"), C("40"), Currency(), Currency(), C("1.65"),
                        C("7.6"));
        executa(S("UPDATE PRODUTOS SET VENDA = 25, CEAN = '7891000315507' WHERE ID = :I"), {{"I", idCafe}});
        // Diesel: CST 61 with an ad-rem rate per litre.
        idDiesel = produto(S("DIESEL"), S("L"), S("L"), C("1"), S("27101259"), S("0600100"));
        regraTributaria(S("27101259"), S("0600100"), S("5656"), 61, Currency(), Currency(), C("1.2345"));
        executa(S("UPDATE PRODUTOS SET VENDA = 6 WHERE ID = :I"), {{"I", idDiesel}});
        TFiscal f;
        f.Modelo = 55;
        f.NATOP = S("VENDA");
        EXPECT_TRUE(f.CriarNF());
        idNF = f.ID_NF;
    }
    void abre(TFormNF_Itens &tela)
    {
        tela.setDono(nullptr);
        tela.setID_NF(idNF);
        tela.setIDDEST(1);
        tela.setTPNF(1);
        tela.setModelo(55);
        ASSERT_TRUE(Telas::ativa(&tela));
    }
    // Novo and the code left with Enter: the item of quantity 1. With another
    // quantity, that is typed next and the code box left again: the item is
    // rebuilt from the product with it.
    static void novoItem(TFormNF_Itens &tela, const char *codigo, const char *qtd = nullptr)
    {
        clica(tela, "btnNovo");
        digita(tela, "EditCPROD", S(codigo));
        if (!qtd)
            return;
        digita(tela, "EditQCOM", S(qtd));
        digita(tela, "EditCPROD", S(codigo));
    }
    // Leaves the code box empty with Tab (Enter in an empty code box opens the picker).
    static void deixaCodigoVazio(TFormNF_Itens &tela)
    {
        auto *e = acha<QLineEdit>(tela, "EditCPROD");
        e->setFocus();
        e->clear();
        QTest::keyClick(e, Qt::Key_Tab);
    }
    int itens() { return valor(S("SELECT COUNT(*) FROM NF_ITENS WHERE ID_NF = :N"), {{"N", idNF}}).asInteger(); }
    int ultimoItem() { return valor(S("SELECT MAX(ID) FROM NF_ITENS WHERE ID_NF = :N"), {{"N", idNF}}).asInteger(); }
    Valor col(const char *tabela, const char *coluna, int idItem)
    {
        const char *chave = QByteArray(tabela) == "NF_ITENS" ? "ID" : "ID_ITEM";
        return valor(S("SELECT %1 FROM %2 WHERE %3 = :I").arg(S(coluna), S(tabela), S(chave)), {{"I", idItem}});
    }
    static QString rotulo(QWidget &tela, const char *nome) { return acha<QLabel>(tela, nome)->text(); }
    static bool ativo(QWidget &tela, const char *nome) { return acha<QWidget>(tela, nome)->isEnabled(); }

    int idCafe = 0, idDiesel = 0, idNF = 0;
};

TEST_F(ItensNF, NotaVaziaSoNovoEPrimeiroItemDoProdutoComSeusImpostos)
{
    TFormNF_Itens tela;
    abre(tela);
    EXPECT_EQ(rotulo(tela, "LabelQTD"), S("0"));
    for (const char *l : {"LabelTotal", "LabelTotalDescontos", "LabelTotalFrete", "LabelTotalSeguro", "LabelTotalOutros"})
        EXPECT_EQ(rotulo(tela, l), S("R$ 0,00")) << l;
    EXPECT_TRUE(ativo(tela, "btnNovo"));
    for (const char *b : {"btnEditar", "btnExcluir", "btnDuplicar", "btnICMS", "btnPIS", "btnCOFINS", "btnOutros",
                          "btnSalvar", "btnCancelar", "EditCPROD"})
        EXPECT_FALSE(ativo(tela, b)) << b;

    novoItem(tela, "CAFE", "4");
    // The item is stored and the screen edits it.
    ASSERT_EQ(itens(), 1);
    const int id = ultimoItem();
    EXPECT_EQ(tela.Acao(), acEditar);
    EXPECT_FALSE(ativo(tela, "DBGridDados"));
    EXPECT_TRUE(ativo(tela, "btnSalvar"));
    EXPECT_FALSE(ativo(tela, "btnNovo"));
    EXPECT_EQ(texto(tela, "EditXPROD").toUpper(), S("PRODUTO CAFE"));
    EXPECT_EQ(texto(tela, "EditVUNCOM"), S("25,0000"));
    EXPECT_EQ(col("NF_ITENS", "QTRIB", id).asCurrency(), C("10")); // 4 x 2,5
    EXPECT_EQ(col("NF_ITENS", "CEAN", id).asString(), S("7891000315507"));
    EXPECT_EQ(col("NF_ITENS", "CSOSN_CST", id).asInteger(), 20);
    // 4 x 25,00 = 100,00; 40 % off: 60,00 at 18 % = 10,80.
    EXPECT_EQ(col("NF_ITEM_ICMS", "VBC", id).asCurrency(), C("60"));
    EXPECT_EQ(col("NF_ITEM_ICMS", "VICMS", id).asCurrency(), C("10.8"));
    EXPECT_EQ(col("NF_ITEM_ICMS", "MODBC", id).asInteger(), 3);
    EXPECT_EQ(col("NF_ITEM_PIS", "VPIS", id).asCurrency(), C("1.65"));
    EXPECT_EQ(col("NF_ITEM_COFINS", "VCOFINS", id).asCurrency(), C("7.6"));

    clica(tela, "btnSalvar");
    EXPECT_EQ(tela.Acao(), acNulo);
    EXPECT_EQ(rotulo(tela, "LabelQTD"), S("1"));
    EXPECT_EQ(rotulo(tela, "LabelTotal"), S("R$ 100,00"));
    EXPECT_TRUE(ativo(tela, "btnICMS")); // CST 20 has a form
    EXPECT_TRUE(ativo(tela, "btnEditar"));
    EXPECT_EQ(escolhido(tela, "ComboBoxCSOSN_CST"), S("20"));
    EXPECT_EQ(escolhido(tela, "ComboBoxCFOP"), S("5102"));
}

TEST_F(ItensNF, CodigoSemProdutoUsaAsCaixasEOsPadroes)
{
    term.config->setCRT_Emissor(1);
    TFormNF_Itens tela;
    abre(tela);
    clica(tela, "btnNovo");
    digita(tela, "EditCPROD", S("XYZ"));
    ASSERT_EQ(itens(), 1);
    // Leaving the NCM runs the CEST routine: the item is built again from the boxes.
    digita(tela, "EditXPROD", S("SERVICO AVULSO"));
    digita(tela, "EditVUNCOM", S("12,5"));
    digita(tela, "EditNCM", S("22021000"));
    ASSERT_EQ(itens(), 1);
    const int id = ultimoItem();
    EXPECT_EQ(col("NF_ITENS", "CPROD", id).asString(), S("XYZ"));
    EXPECT_EQ(col("NF_ITENS", "XPROD", id).asString(), S("SERVICO AVULSO"));
    EXPECT_EQ(col("NF_ITENS", "CEAN", id).asString(), S("SEM GTIN"));
    EXPECT_EQ(col("NF_ITENS", "CEANTRIB", id).asString(), S("SEM GTIN"));
    EXPECT_EQ(col("NF_ITENS", "QTRIB", id).asCurrency(), C("1"));
    EXPECT_EQ(col("NF_ITENS", "VUNCOM", id).asCurrency(), C("12.5"));
    EXPECT_EQ(col("NF_ITENS", "CFOP", id).asString(), S("5102"));
    EXPECT_EQ(col("NF_ITENS", "CSOSN_CST", id).asInteger(), 103);
    EXPECT_EQ(col("NF_ITENS", "NCM", id).asString(), S("22021000"));
    EXPECT_EQ(col("NF_ITEM_PIS", "CST", id).asInteger(), 49);
    EXPECT_EQ(col("NF_ITEM_COFINS", "CST", id).asInteger(), 49);
    EXPECT_EQ(col("NF_ITEM_PIS", "VBC", id).asCurrency(), Currency()); // rate 0: base 0
    EXPECT_FALSE(ativo(tela, "btnICMS"));
}

TEST_F(ItensNF, CST61QuantidadeTributavelVezesAdRem)
{
    TFormNF_Itens tela;
    abre(tela);
    novoItem(tela, "DIESEL", "3");
    const int id = ultimoItem();
    EXPECT_EQ(col("NF_ITENS", "CSOSN_CST", id).asInteger(), 61);
    EXPECT_EQ(col("NF_ITEM_ICMS", "QBCMONORET", id).asCurrency(), C("3"));
    EXPECT_EQ(col("NF_ITEM_ICMS", "VICMSMONORET", id).asCurrency(), C("3.7"));
}

// Leaving the code box while editing rebuilds the item from the product the code
// names, read once: its taxable unit and factor, its rule's ICMS (the ad-rem rate
// of CST 61 included), PIS and COFINS, whichever product the item held before.
TEST_F(ItensNF, EditarTrocaOProdutoEReconstroiItemEImpostos)
{
    TFormNF_Itens tela;
    abre(tela);
    novoItem(tela, "DIESEL");
    clica(tela, "btnSalvar");
    const int id = ultimoItem();
    struct Caso {
        const char *codigo, *qtd;
        int cst;
        const char *utrib, *qtrib, *vbc, *vicms, *qbcmonoret, *vicmsmonoret, *vpis;
    };
    const Caso casos[] = {
        // coffee: 2,5 boxes a unit; 4 x 25,00 = 100,00, 40 % off at 18 %
        {"CAFE", "4", 20, "CX", "10", "60", "10.8", "0", "0", "1.65"},
        // diesel: litre for litre; 3 x 1,2345 retained
        {"DIESEL", "3", 61, "L", "3", "0", "0", "3", "3.7", "0"},
        // and back, with another quantity
        {"CAFE", "3", 20, "CX", "7.5", "45", "8.1", "0", "0", "1.24"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.codigo + std::string(" x ") + c.qtd);
        clica(tela, "btnEditar");
        digita(tela, "EditQCOM", S(c.qtd));
        digita(tela, "EditCPROD", S(c.codigo));
        ASSERT_EQ(itens(), 1);
        EXPECT_EQ(tela.Acao(), acEditar);
        EXPECT_EQ(col("NF_ITENS", "CPROD", id).asString(), S(c.codigo));
        EXPECT_EQ(col("NF_ITENS", "CSOSN_CST", id).asInteger(), c.cst);
        EXPECT_EQ(col("NF_ITENS", "UTRIB", id).asString(), S(c.utrib));
        EXPECT_EQ(col("NF_ITENS", "QTRIB", id).asCurrency(), C(c.qtrib));
        EXPECT_EQ(col("NF_ITEM_ICMS", "VBC", id).asCurrency(), C(c.vbc));
        EXPECT_EQ(col("NF_ITEM_ICMS", "VICMS", id).asCurrency(), C(c.vicms));
        EXPECT_EQ(col("NF_ITEM_ICMS", "QBCMONORET", id).asCurrency(), C(c.qbcmonoret));
        EXPECT_EQ(col("NF_ITEM_ICMS", "VICMSMONORET", id).asCurrency(), C(c.vicmsmonoret));
        EXPECT_EQ(col("NF_ITEM_PIS", "VPIS", id).asCurrency(), C(c.vpis));
        // The boxes show what was stored.
        EXPECT_EQ(escolhido(tela, "ComboBoxCSOSN_CST"), QString::number(c.cst));
        EXPECT_EQ(texto(tela, "EditQCOM"), col("NF_ITENS", "QCOM", id).asCurrency().format(4, false));
        clica(tela, "btnSalvar");
        // Salvar derives the taxable unit and quantity again: the same.
        EXPECT_EQ(col("NF_ITENS", "UTRIB", id).asString(), S(c.utrib));
        EXPECT_EQ(col("NF_ITENS", "QTRIB", id).asCurrency(), C(c.qtrib));
    }
}

// An item whose stored code is not in the list (none selected) keeps it on Salvar.
TEST_F(ItensNF, CSTForaDaListaFicaComoEstavaAoSalvar)
{
    TFormNF_Itens tela;
    abre(tela);
    novoItem(tela, "CAFE", "4");
    clica(tela, "btnSalvar");
    const int id = ultimoItem();
    executa(S("UPDATE NF_ITENS SET CSOSN_CST = 77 WHERE ID = :I"), {{"I", id}});
    tela.AtualizaLista(id);
    clica(tela, "btnEditar");
    ASSERT_EQ(acha<QComboBox>(tela, "ComboBoxCSOSN_CST")->currentIndex(), -1);
    clica(tela, "btnSalvar");
    EXPECT_EQ(col("NF_ITENS", "CSOSN_CST", id).asInteger(), 77);
}

// A negative quantity, unit price or discount is refused where it is typed,
// naming the field, and never reaches the item.
TEST_F(ItensNF, ValorNegativoRecusadoNaCaixaComONomeDoCampo)
{
    TFormNF_Itens tela;
    abre(tela);
    novoItem(tela, "CAFE", "4");
    clica(tela, "btnSalvar");
    const int id = ultimoItem();
    for (const auto &[caixa, nome] : {std::pair{"EditVUNCOM", "V. Un."}, std::pair{"EditQCOM", "QTD"},
                                      std::pair{"EditVDESC", "Desconto"}}) {
        SCOPED_TRACE(caixa);
        clica(tela, "btnEditar");
        roteiro->espera(Dialogos::Tipo::Aviso, S("O campo \"%1\" não pode ser negativo!").arg(S(nome)));
        digita(tela, caixa, S("-12,50"));
        EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(S(" | ")).toStdString();
        EXPECT_TRUE(acha<QLineEdit>(tela, caixa)->hasFocus());
        // Salvar with the box still negative: refused again, nothing stored.
        roteiro->espera(Dialogos::Tipo::Aviso, S("O campo \"%1\" não pode ser negativo!").arg(S(nome)));
        tela.btnSalvarClick();
        EXPECT_TRUE(roteiro->cumprido());
        EXPECT_EQ(col("NF_ITENS", "VUNCOM", id).asCurrency(), C("25"));
        EXPECT_EQ(col("NF_ITENS", "QCOM", id).asCurrency(), C("4"));
        EXPECT_EQ(col("NF_ITENS", "VDESC", id).asCurrency(), Currency());
        digita(tela, caixa, S("1"));
        clica(tela, "btnCancelar");
    }
}

TEST_F(ItensNF, PlaceholderDeCodigoVazioSaiItemExistenteFica)
{
    TFormNF_Itens tela;
    abre(tela);
    novoItem(tela, "CAFE");
    clica(tela, "btnSalvar");
    ASSERT_EQ(itens(), 1);
    const int cafe = ultimoItem();

    // A new entry whose code box is left empty stores a placeholder...
    clica(tela, "btnNovo");
    deixaCodigoVazio(tela);
    ASSERT_EQ(itens(), 2);
    // ...and Cancelar with the code still empty takes it away, without asking.
    clica(tela, "btnCancelar");
    EXPECT_EQ(itens(), 1);
    EXPECT_EQ(tela.Acao(), acNulo);
    // The same with Salvar.
    clica(tela, "btnNovo");
    deixaCodigoVazio(tela);
    ASSERT_EQ(itens(), 2);
    clica(tela, "btnSalvar");
    EXPECT_EQ(itens(), 1);

    // Novo and Cancelar before anything was stored: the current item stays.
    clica(tela, "btnNovo");
    clica(tela, "btnCancelar");
    EXPECT_EQ(itens(), 1);

    // An existing item whose code is emptied is never deleted that way.
    clica(tela, "btnEditar");
    auto *codigo = acha<QLineEdit>(tela, "EditCPROD");
    codigo->setFocus();
    codigo->clear();
    clica(tela, "btnCancelar");
    EXPECT_EQ(itens(), 1);
    EXPECT_EQ(ultimoItem(), cafe);
    clica(tela, "btnEditar");
    codigo->setFocus();
    codigo->clear();
    roteiro->espera(Dialogos::Tipo::Aviso, S("código do produto"));
    clica(tela, "btnSalvar");
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(itens(), 1);
    EXPECT_EQ(tela.Acao(), acEditar);
}

TEST_F(ItensNF, FalhaNumaLinhaDeImpostoNaoDeixaItemSemImpostos)
{
    executa(S("CREATE EXCEPTION E_TESTE_COFINS 'COFINS recusado pelo teste'"));
    executa(S("CREATE TRIGGER T_TESTE_COFINS FOR NF_ITEM_COFINS BEFORE INSERT OR UPDATE AS BEGIN "
              "EXCEPTION E_TESTE_COFINS; END"));
    TFormNF_Itens tela;
    abre(tela);
    roteiro->espera(Dialogos::Tipo::Erro, S("COFINS recusado pelo teste"));
    novoItem(tela, "CAFE");
    EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(u'\n').toStdString();
    EXPECT_EQ(itens(), 0);
    EXPECT_EQ(valor(S("SELECT COUNT(*) FROM NF_ITEM_ICMS")).asInteger(), 0);
    EXPECT_EQ(valor(S("SELECT COUNT(*) FROM NF_ITEM_PIS")).asInteger(), 0);
    EXPECT_EQ(tela.Acao(), acNovo); // the entry goes on
}

TEST_F(ItensNF, ListaRecarregaDepoisDeCadaFormularioMesmoEmModoLocal)
{
    ASSERT_LT(int(term.config->TipoConexao()), 2);
    TFormNF_Itens tela;
    abre(tela);
    novoItem(tela, "CAFE", "4");
    clica(tela, "btnSalvar");
    // Freight typed in the other-data form...
    Telas::quandoAbrir([] { return qobject_cast<TFormNF_Outros *>(QApplication::activeModalWidget()); },
                       [](QWidget *w) {
                           digita(*w, "EditVFRETE", S("10"));
                           fecha(*w, true);
                       });
    clica(tela, "btnOutros");
    ASSERT_EQ(col("NF_ITENS", "VFRETE", ultimoItem()).asCurrency(), C("10"));
    // ...shows in the totals and in the base of the next form at once.
    EXPECT_EQ(rotulo(tela, "LabelTotalFrete"), S("R$ 10,00"));
    Currency base;
    Telas::quandoAbrir([] { return qobject_cast<TFormNF_PIS *>(QApplication::activeModalWidget()); },
                       [&](QWidget *w) {
                           base = static_cast<TFormNF_PIS *>(w)->Base();
                           fecha(*w, true);
                       });
    clica(tela, "btnPIS");
    EXPECT_EQ(base, C("110"));
    // The ICMS form of the item's code gets the same base.
    QString forma;
    Telas::quandoAbrir([] { return qobject_cast<TFormNF_ICMS *>(QApplication::activeModalWidget()); },
                       [&](QWidget *w) {
                           auto *f = static_cast<TFormNF_ICMS *>(w);
                           forma = f->objectName();
                           base = f->Base();
                           fecha(*w, true);
                       });
    clica(tela, "btnICMS");
    EXPECT_EQ(forma, S("FormNF_ICMS_020"));
    EXPECT_EQ(base, C("110"));
}

TEST_F(ItensNF, NCMInvalidoCaixasDeConfiguracaoEDuplicar)
{
    TFormNF_Itens tela;
    abre(tela);
    novoItem(tela, "CAFE");
    digita(tela, "EditNCM", S("1234"));
    EXPECT_EQ(TQVPadrao::CorFundo(acha<QLineEdit>(tela, "EditNCM")), TQVPadrao::CorInvalido());
    roteiro->espera(Dialogos::Tipo::Aviso, S("NCM inválido!"));
    clica(tela, "btnSalvar");
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(col("NF_ITENS", "NCM", ultimoItem()).asString(), S("09012100"));
    clica(tela, "btnCancelar");
    // Out of editing the NCM and CEST boxes look disabled, not white.
    for (const char *nome : {"EditNCM", "EditCEST"}) {
        auto *caixa = acha<QLineEdit>(tela, nome);
        EXPECT_FALSE(caixa->isEnabled()) << nome;
        const QColor desabilitado = QApplication::palette(caixa).color(QPalette::Disabled, QPalette::Base);
        EXPECT_NE(desabilitado, QApplication::palette(caixa).color(QPalette::Active, QPalette::Base));
        EXPECT_EQ(TQVPadrao::CorFundo(caixa), desabilitado) << nome;
        const QImage imagem = caixa->grab().toImage();
        EXPECT_EQ(imagem.pixelColor(imagem.width() - 6, imagem.height() / 2), desabilitado) << nome;
    }

    // The two check boxes are company settings.
    acha<QCheckBox>(tela, "CheckBoxAutoCFOPCSOSN")->setChecked(true);
    EXPECT_EQ(valor(S("SELECT VALOR FROM CONFIG WHERE CAMPO = 'CFOP_CST_AUTO'")).asString(), S("TRUE"));
    acha<QCheckBox>(tela, "CheckBoxPegarTributacaoCadastrada")->setChecked(false);
    EXPECT_EQ(valor(S("SELECT VALOR FROM CONFIG WHERE CAMPO = 'PEGAR_TRIB_POR_NCM_CEST_NF_ITENS'")).asString(),
              S("FALSE"));

    // Duplicar: the copy comes last with its tax rows.
    novoItem(tela, "DIESEL", "2");
    clica(tela, "btnSalvar");
    auto *grade = acha<QTableView>(tela, "DBGridDados");
    grade->selectRow(0);
    clica(tela, "btnDuplicar");
    ASSERT_EQ(itens(), 3);
    const int copia = ultimoItem();
    EXPECT_EQ(col("NF_ITENS", "CPROD", copia).asString(), S("CAFE"));
    EXPECT_EQ(col("NF_ITEM_ICMS", "VICMS", copia).asCurrency(), C("2.7")); // 25 x 60 % x 18 %
    EXPECT_EQ(rotulo(tela, "LabelQTD"), S("3"));
    EXPECT_EQ(grade->currentIndex().row(), 2);
}


// One item per CST (normal regime, CRT 3) or per CSOSN (Simples Nacional, CRT 1)
// entered through the editor and its ICMS form, built by GerarNFe (validated
// there) and checked again by xmllint against the schema.
class NotaDoEditor : public ItensNF, public ::testing::WithParamInterface<int> {};

TEST_P(NotaDoEditor, UmItemPorCodigoValidaNoSchema)
{
    const int crt = GetParam();
    term.config->setCRT_Emissor(crt);
    executa(S("UPDATE NF SET CRT = :C WHERE ID = :N"), {{"C", crt}, {"N", idNF}});
    clienteComEndereco();
    TFormNF_Itens tela;
    abre(tela);
    QList<int> codigos;
    for (int c : TFormNF_ICMS::Codigos())
        if ((c >= 100) == (crt == 1))
            codigos.append(c);
    for (int codigo : codigos) {
        const QByteArray cprod = "C" + QByteArray::number(codigo);
        novoItem(tela, cprod.constData());
        ASSERT_EQ(itens(), codigos.indexOf(codigo) + 1) << codigo;
        digita(tela, "EditXPROD", S("ITEM DO CODIGO ") + QString::number(codigo));
        digita(tela, "EditNCM", S("22021000"));
        digita(tela, "EditVUNCOM", S("10"));
        auto *cst = acha<QComboBox>(tela, "ComboBoxCSOSN_CST");
        cst->setCurrentIndex(cst->findText(QString::number(codigo).rightJustified(2, u'0')));
        ASSERT_GE(cst->currentIndex(), 0) << codigo;
        clica(tela, "btnSalvar");
        ASSERT_EQ(tela.Acao(), acNulo) << codigo;
        ASSERT_EQ(itens(), codigos.indexOf(codigo) + 1) << codigo;
        ASSERT_TRUE(ativo(tela, "btnICMS")) << codigo;
        Telas::quandoAbrir([] { return qobject_cast<TFormNF_ICMS *>(QApplication::activeModalWidget()); },
                           [codigo](QWidget *w) {
                               auto *f = static_cast<TFormNF_ICMS *>(w);
                               EXPECT_EQ(f->Codigo(), codigo);
                               // The forms that compute their own ICMS do, over the item's base.
                               for (const char *b : {"btnCalculaICMS", "btnCalcularICMS"})
                                   if (auto *botao = w->findChild<QPushButton *>(S(b)))
                                       QTest::mouseClick(botao, Qt::LeftButton);
                               fecha(*w, true);
                           });
        clica(tela, "btnICMS");
        ASSERT_EQ(itens(), codigos.indexOf(codigo) + 1) << codigo;
        // The editor active again, as the window system leaves it when a modal closes.
        ASSERT_TRUE(Telas::ativa(&tela));
    }
    ASSERT_EQ(itens(), codigos.size());
    pagamento(idNF, 1, Currency(10 * int(codigos.size())));
    TZIDeNFe nfe;
    TFiscal f;
    f.ID_NF = idNF;
    ASSERT_NO_THROW(f.GerarNFe(nfe, true)); // validated against the schema
    const QString x = xml(nfe);
    for (int codigo : codigos) {
        const QString tag = codigo >= 100 ? S("<CSOSN>%1</CSOSN>").arg(codigo)
                                          : S("<CST>%1</CST>").arg(codigo, 2, 10, QChar(u'0'));
        EXPECT_TRUE(x.contains(tag)) << tag.toStdString();
    }
    // The same document through the schema tool.
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(S("nota.xml"));
    QFile saida(arquivo);
    ASSERT_TRUE(saida.open(QIODevice::WriteOnly));
    saida.write(x.toUtf8());
    saida.close();
    const QString xsd = Ambiente::pastaSchemasInstalada() + S("/NFe/nfe_v4.00.xsd");
    ASSERT_TRUE(QFile::exists(xsd)) << xsd.toStdString();
    QProcess xmllint;
    xmllint.setProcessChannelMode(QProcess::MergedChannels);
    xmllint.start(S("xmllint"), {S("--noout"), S("--schema"), xsd, arquivo});
    ASSERT_TRUE(xmllint.waitForStarted()) << "xmllint ausente: scripts/install-deps instala libxml2-utils";
    ASSERT_TRUE(xmllint.waitForFinished(60000));
    EXPECT_EQ(xmllint.exitCode(), 0) << xmllint.readAll().toStdString();
    const QString copia = qEnvironmentVariable("TROVEX_CAPTURAS");
    if (!copia.isEmpty())
        QFile::copy(arquivo, copia + S("/nota_editor_crt%1.xml").arg(crt));
}

INSTANTIATE_TEST_SUITE_P(Regimes, NotaDoEditor, ::testing::Values(3, 1),
                         [](const auto &i) { return "CRT" + std::to_string(i.param); });

} // namespace
