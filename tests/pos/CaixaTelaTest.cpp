#include "pos/UnitCaixa.h"

#include "BasePDVTeste.h"
#include "Telas.h"
#include "app/RegistroFormularios.h"
#include "app/libUsuarios.h"
#include "pos/ItensCaixa.h"
#include "testutil/banco/BancoTeste.h"
#include "testutil/RoteiroDialogos.h"
#include "platform/core/Literais.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <sys/resource.h>

using Dialogos::Tipo;

namespace {

using ::Literais::S;

struct Linha {
    int id;
    QString codigo;
    Currency qtd, valor, desconto, total;
};

QList<Linha> linhas(TMemDataset &d)
{
    QList<Linha> r;
    for (int i = 0; i < d.quantidade(); ++i) {
        d.setPosicao(i);
        r << Linha{d.campo(S("ID")).asInteger(), d.campo(S("CODIGO")).asString(), d.campo(S("QTD")).asCurrency(),
                   d.campo(S("VALOR")).asCurrency(), d.campo(S("DESCONTO")).asCurrency(),
                   d.campo(S("TOTAL")).asCurrency()};
    }
    return r;
}

// The register on a database with three products: "10" ARROZ 20,00, "11" FEIJAO
// 8,50 and two products sharing the barcode 789000; the product picker is a
// stand-in that records what it was asked and hands back a preset code.
class CaixaTelaTest : public BasePDVTeste
{
protected:
    void SetUp() override
    {
        BasePDVTeste::SetUp();
        if (HasFatalFailure())
            return;
        produto("10", "", "ARROZ 5KG", "20");
        produto("11", "", "FEIJAO 1KG", "8.5");
        produto("20", "789000", "SABAO A", "3");
        produto("21", "789000", "SABAO B", "4");
        // the terminal's cash register is open: items can be rung
        BancoTeste::executa(*dm, S("INSERT INTO ABERTURAS_CAIXAS (ID_USUARIO, NCAIXA, DATA_ABERTURA, HORA_ABERTURA, "
                                   "TROCO, ABERTO) VALUES (1, :NCAIXA, CURRENT_DATE, CURRENT_TIME, 0, TRUE)"),
                            {{S("NCAIXA"), config->NCaixa()}});
        TRegistroFormularios::registraComRetorno(S("TFormBuscaProdutos"), [this](QWidget *, const QVariantMap &p) {
            buscas << p.value(S("Texto")).toString();
            return QVariantMap{{S("CPROD"), escolhaPicker}};
        });
    }
    void TearDown() override
    {
        tela.reset();
        TRegistroFormularios::limpa();
        BasePDVTeste::TearDown();
    }

    void produto(const char *cprod, const char *cbarra, const char *xprod, const char *venda)
    {
        BasePDVTeste::produto(cprod, xprod, venda, "100", cbarra);
    }

    TFormCaixa &abre()
    {
        tela = std::make_unique<TFormCaixa>();
        EXPECT_TRUE(Telas::ativa(tela.get()));
        return *tela;
    }
    QLineEdit *codigo() { return tela->findChild<QLineEdit *>(S("EditCBarras")); }
    QString rotulo(const char *nome) { return tela->findChild<QLabel *>(S(nome))->text(); }
    // Types as a scanner or the cashier does, into whatever has the focus.
    void digita(const QString &texto)
    {
        for (QChar c : texto)
            QTest::keyClick(tela->focusWidget(), c.toLatin1());
    }
    void enter() { QTest::keyClick(tela->focusWidget(), Qt::Key_Return); }
    void vezes() { QTest::keyClick(tela->focusWidget(), Qt::Key_Asterisk, Qt::KeypadModifier); }
    // A command key, with the register the active window again (as it is once a
    // dialog over it has closed).
    void tecla(Qt::Key k)
    {
        Telas::ativa(tela.get());
        QTest::keyClick(tela.get(), k);
    }
    QList<Linha> noArquivo()
    {
        TMemDataset d;
        EXPECT_TRUE(ItensCaixa::Le(d, tela->ArquivoItens()));
        return linhas(d);
    }

    std::unique_ptr<TFormCaixa> tela;
    QStringList buscas;
    QString escolhaPicker;
};

TEST_F(CaixaTelaTest, QuantidadePeloAsteriscoECodigoComEnterGravaNoArquivo)
{
    abre();
    digita(S("3"));
    vezes();
    EXPECT_EQ(rotulo("LabelQTD"), S("3,0000"));
    EXPECT_TRUE(codigo()->text().isEmpty());
    digita(S("10"));
    enter();
    const auto l = linhas(tela->BufCaixa());
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0].codigo, S("10"));
    EXPECT_EQ(l[0].qtd, M("3"));
    EXPECT_EQ(l[0].total, M("60"));
    EXPECT_EQ(rotulo("LabelQTD"), S("1,0000"));
    EXPECT_EQ(rotulo("LabelTotalVenda"), S("R$ 60,00"));
    EXPECT_EQ(rotulo("LabelQTDItens"), S("1 item registrado"));
    EXPECT_EQ(rotulo("LabelVisor"), S("ARROZ 5KG"));
    // the sale in progress is on disk right after the Enter
    const auto f = noArquivo();
    ASSERT_EQ(f.size(), 1);
    EXPECT_EQ(f[0].qtd, M("3"));
    EXPECT_EQ(f[0].total, M("60"));
    EXPECT_TRUE(buscas.isEmpty());

    // The main keyboard's "*" (Shift+8) counts as the keypad's: the code is
    // not read as "211".
    digita(S("2"));
    QTest::keyClick(tela->focusWidget(), Qt::Key_Asterisk, Qt::ShiftModifier);
    EXPECT_EQ(rotulo("LabelQTD"), S("2,0000"));
    digita(S("11"));
    enter();
    const auto l2 = linhas(tela->BufCaixa());
    ASSERT_EQ(l2.size(), 2);
    EXPECT_EQ(l2[0].codigo, S("11")); // newest line first
    EXPECT_EQ(l2[0].qtd, M("2"));
}

// A product stored with a negative price: finishing is not opened, and the
// cashier is told which item stops it.
TEST_F(CaixaTelaTest, ItemComValorNegativoImpedeFecharComAviso)
{
    produto("30", "", "BRINDE ERRADO", "-5");
    abre();
    digita(S("30"));
    enter();
    ASSERT_EQ(linhas(tela->BufCaixa()).size(), 1);
    // Should finishing open after all, it is closed and counted rather than left hanging.
    int finalizacoes = 0;
    QTimer::singleShot(1000, tela.get(), [&finalizacoes] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            ++finalizacoes;
            w->close();
        }
    });
    roteiro.espera(Tipo::Aviso, S("o item \"BRINDE ERRADO\" está com valor negativo"));
    tela->FecharVendaExecute();
    EXPECT_TRUE(roteiro.cumprido());
    EXPECT_EQ(finalizacoes, 0);
    EXPECT_EQ(linhas(tela->BufCaixa()).size(), 1); // the sale stays on the register
}

TEST_F(CaixaTelaTest, QuantidadeForaDaFaixaAvisaEVolta1)
{
    abre();
    roteiro.espera(Tipo::Aviso, S("Quantide inválida!"));
    digita(S("99999999999"));
    vezes();
    EXPECT_EQ(rotulo("LabelQTD"), S("1,0000"));
}

TEST_F(CaixaTelaTest, CodigoDesconhecidoAvisaEAbreOPicker)
{
    abre();
    escolhaPicker = S("11");
    // a scan longer than the barcode column (30) or the code column (60) is just
    // as unknown: never a database error
    const QString desconhecidos[] = {S("999"), QString(31, u'7'), QString(61, u'7')};
    for (const QString &codigo : desconhecidos) {
        SCOPED_TRACE(codigo.size());
        buscas.clear();
        roteiro.espera(Tipo::Aviso, S("Produto não encontrado!"));
        digita(codigo);
        enter();
        EXPECT_TRUE(roteiro.cumprido());
        ASSERT_EQ(buscas, QStringList{QString()});
    }
    const auto l = linhas(tela->BufCaixa());
    ASSERT_EQ(l.size(), 3);
    EXPECT_EQ(l[0].codigo, S("11"));
    EXPECT_EQ(noArquivo().size(), 3);
}

TEST_F(CaixaTelaTest, EnterVazioAbreOPickerECancelarNaoAdicionaNada)
{
    abre();
    enter();
    EXPECT_EQ(buscas.size(), 1);
    EXPECT_EQ(tela->BufCaixa().quantidade(), 0);
    // the picker does not reopen itself: a second empty Enter opens it once more
    enter();
    EXPECT_EQ(buscas.size(), 2);
}

TEST_F(CaixaTelaTest, CodigoDeBarrasRepetidoAbreOPickerComOCodigo)
{
    abre();
    escolhaPicker = S("21");
    digita(S("789000"));
    enter();
    ASSERT_EQ(buscas, QStringList{S("789000")});
    const auto l = linhas(tela->BufCaixa());
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0].codigo, S("21"));
    EXPECT_EQ(l[0].valor, M("4"));
}

// The picker closed with no choice on a shared barcode rings nothing, and the next
// scan of that barcode opens it again: never the older product silently.
TEST_F(CaixaTelaTest, CodigoDeBarrasRepetidoSemEscolhaPerguntaDeNovoNoProximoBip)
{
    abre();
    for (int bip = 1; bip <= 2; ++bip) {
        SCOPED_TRACE(bip);
        digita(S("789000"));
        enter();
        EXPECT_EQ(buscas.size(), bip);
        EXPECT_EQ(buscas.last(), S("789000"));
        EXPECT_EQ(tela->BufCaixa().quantidade(), 0);
    }
}

TEST_F(CaixaTelaTest, ExcluirDoMeioEAdicionarRepeteOIDEReaberturaRestauraTudo)
{
    abre();
    for (const char *c : {"10", "11", "10"}) {
        digita(S(c));
        enter();
    }
    ASSERT_EQ(tela->BufCaixa().quantidade(), 3);
    // the newest line is on top; move to the middle one and remove it
    QTest::keyClick(codigo(), Qt::Key_Down);
    roteiro.espera(Tipo::Confirmacao, S("Deseja excluir o item selecionado?"), false);
    tecla(Qt::Key_F3);
    EXPECT_EQ(tela->BufCaixa().quantidade(), 3);
    roteiro.espera(Tipo::Confirmacao, S("Deseja excluir o item selecionado?"), true);
    tecla(Qt::Key_F3);
    ASSERT_EQ(tela->BufCaixa().quantidade(), 2);
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM RELATORIO_ALTERACOES WHERE TABELA = 'CAIXA' AND CAMPO = 'EXCLUSÃO' "
                      "AND VAL_ANTIGO = 'Valor: 8,50'")),
              1);
    // the removal reached the file at once
    EXPECT_EQ(noArquivo().size(), 2);
    digita(S("11"));
    enter();
    auto l = linhas(tela->BufCaixa());
    ASSERT_EQ(l.size(), 3);
    int com3 = 0;
    for (const auto &x : l)
        com3 += x.id == 3;
    EXPECT_EQ(com3, 2);
    EXPECT_EQ(rotulo("LabelTotalVenda"), S("R$ 48,50"));

    // closing and opening again restores the lines, their order and values
    tela->close();
    tela.reset();
    abre();
    const auto r = linhas(tela->BufCaixa());
    ASSERT_EQ(r.size(), l.size());
    for (int i = 0; i < r.size(); ++i) {
        EXPECT_EQ(r[i].id, l[i].id);
        EXPECT_EQ(r[i].codigo, l[i].codigo);
        EXPECT_EQ(r[i].total, l[i].total);
    }
    EXPECT_EQ(rotulo("LabelTotalVenda"), S("R$ 48,50"));
}

// A description as long as its column (120 characters, some without spaces)
// never widens the register past a 1366-pixel screen: neither when rung nor
// when the sale is restored.
TEST_F(CaixaTelaTest, DescricaoLongaNaoAlargaOCaixa)
{
    const QByteArray longo = QByteArray("ACUCAR ") + QByteArray(113, 'X');
    produto("40", "", longo.constData(), "2");
    abre();
    tela->resize(1000, 600);
    const int antes = tela->width();
    digita(S("40"));
    enter();
    ASSERT_EQ(rotulo("LabelQTDItens"), S("1 item registrado"));
    QApplication::processEvents();
    EXPECT_LE(tela->minimumSizeHint().width(), 1366);
    EXPECT_LE(tela->minimumWidth(), 1366);
    EXPECT_EQ(tela->width(), antes);
    EXPECT_GE(codigo()->mapTo(tela.get(), QPoint(0, 0)).x(), 0);

    tela->close();
    tela.reset();
    abre();
    QApplication::processEvents();
    ASSERT_EQ(tela->BufCaixa().quantidade(), 1);
    EXPECT_LE(tela->minimumSizeHint().width(), 1366);
    EXPECT_LE(tela->width(), 1366);
}

TEST_F(CaixaTelaTest, LimparVendaTiraTodasAsLinhasEDesabilitaOsComandos)
{
    abre();
    for (const char *c : {"10", "11"}) {
        digita(S(c));
        enter();
    }
    roteiro.espera(Tipo::Confirmacao, S("Deseja excluir todos os itens do caixa?"), true);
    tecla(Qt::Key_F4);
    EXPECT_EQ(tela->BufCaixa().quantidade(), 0);
    EXPECT_EQ(rotulo("LabelVisor"), S("Nova Venda"));
    EXPECT_TRUE(noArquivo().isEmpty());
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM RELATORIO_ALTERACOES WHERE TABELA = 'CAIXA' AND CAMPO = 'EXCLUSÃO'")), 2);
    // with no lines F3, F4, Q and D do nothing (no question is asked)
    for (Qt::Key k : {Qt::Key_F3, Qt::Key_F4, Qt::Key_Q, Qt::Key_D, Qt::Key_U})
        tecla(k);
    EXPECT_TRUE(roteiro.mostrados().size() == 1);
}

TEST_F(CaixaTelaTest, QuantidadeEDescricaoDaLinhaSelecionada)
{
    abre();
    digita(S("11"));
    enter();
    roteiro.espera(Tipo::EntradaValor, S("Digite a quantidade do item!"), true, S("2,5"));
    tecla(Qt::Key_Q);
    roteiro.espera(Tipo::EntradaTexto, S("Digite a descrição do item!"), true, S("feijao preto"));
    tecla(Qt::Key_D);
    // the description box takes no more than the sale items' column stores
    ASSERT_FALSE(roteiro.mostrados().isEmpty());
    EXPECT_EQ(roteiro.mostrados().last().maximo, tamanhoColuna("VENDA_ITENS", "DESCR"));
    auto l = linhas(tela->BufCaixa());
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0].qtd, M("2.5"));
    EXPECT_EQ(l[0].total, M("21.25"));
    EXPECT_EQ(rotulo("LabelVisor"), S("FEIJAO PRETO"));
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM RELATORIO_ALTERACOES WHERE TABELA = 'CAIXA' AND CAMPO = 'QTD' "
                      "AND VAL_ANTIGO = '1,0000' AND VAL_NOVO = '2,5000'")),
              1);
    const auto f = noArquivo();
    ASSERT_EQ(f.size(), 1);
    EXPECT_EQ(f[0].total, M("21.25"));
}

// A save that cannot be written (here: the file size limit is hit mid-write)
// keeps the former file whole and tells the cashier.
TEST_F(CaixaTelaTest, GravacaoQueFalhaMantemOArquivoAnteriorEAvisa)
{
    abre();
    digita(S("10"));
    enter();
    QFile f(tela->ArquivoItens());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray antes = f.readAll();
    f.close();

    rlimit antigo{};
    getrlimit(RLIMIT_FSIZE, &antigo);
    auto *sinal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit pequeno = antigo;
    pequeno.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &pequeno), 0);
    // (the limit would stop the database's own writes too: the change is made
    // in the buffer and saved directly)
    roteiro.espera(Tipo::Aviso, S("O arquivo anterior foi mantido"));
    tela->BufCaixa().setPosicao(0);
    tela->BufCaixa().setCampo(S("TOTAL"), M("99"));
    const bool gravou = tela->SalvaItens();
    setrlimit(RLIMIT_FSIZE, &antigo);
    std::signal(SIGXFSZ, sinal);

    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), antes);
    f.close();
    EXPECT_FALSE(gravou);
    ASSERT_EQ(noArquivo().size(), 1);
    EXPECT_EQ(noArquivo()[0].total, M("20"));
}

TEST(ItensCaixaArquivo, ValorIlegivelEUmErroENaoZero)
{
    QTemporaryDir d;
    const QString arq = ItensCaixa::Arquivo(d.path());
    QFile f(arq);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({"colunas":[{"nome":"ID","tipo":"inteiro"},{"nome":"TOTAL","tipo":"moeda"}],"linhas":[[1,"1O,00"]]})");
    f.close();
    TMemDataset ds;
    QString erro;
    EXPECT_FALSE(ItensCaixa::Le(ds, arq, &erro));
    EXPECT_TRUE(erro.contains(S("TOTAL")));
    EXPECT_TRUE(ds.definicao().isEmpty());
}

} // namespace

namespace {

// The discount and surcharge dialog, driven by its keys once it opens.
void naJanelaDescAcres(std::function<void(QWidget *)> passo)
{
    Telas::quandoAbrir([] { return qobject_cast<QWidget *>(QApplication::activeModalWidget()); }, passo);
}

void digitaEm(QWidget *w, const char *texto)
{
    for (const char *c = texto; *c; ++c)
        QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, *c);
}

class CaixaDescontoTest : public CaixaTelaTest
{
protected:
    void SetUp() override
    {
        CaixaTelaTest::SetUp();
        if (HasFatalFailure())
            return;
        produto("30", "", "REFRIGERANTE", "2");
        // the cashier (GERENTE) may give discounts and surcharges
        config->setID_Usuario(1);
        TFbQuery &q = dm->QueryAux();
        for (int local : {TUsuarios::ALTERA_VALOR_UNITARIO_CAIXA, TUsuarios::DESCONTO_CAIXA, TUsuarios::ACRESCIMO_CAIXA}) {
            q.fecha();
            q.setSQL(S("UPDATE OR INSERT INTO PERMISSOES (ID_USUARIO, ID_LOCAL, ATIVO) VALUES (1, :L, TRUE) "
                       "MATCHING (ID_USUARIO, ID_LOCAL)"));
            q.setParam(S("L"), TUsuarios::IDDoLocal(local));
            q.executa();
        }
        q.fecha();
        dm->Transacao().commit();
    }
    // F1 or F2; in the dialog: the mode letter, the value typed, Enter.
    void aplica(Qt::Key f, char modo, const char *valor)
    {
        naJanelaDescAcres([modo, valor](QWidget *w) {
            QTest::keyClick(w->focusWidget(), modo);
            QLineEdit *e = w->findChild<QLineEdit *>(S("EditValor"));
            e->selectAll();
            digitaEm(w, valor);
            QTest::keyClick(w->focusWidget(), Qt::Key_Return);
        });
        tecla(f);
    }
    Linha linha(int i) { return linhas(tela->BufCaixa()).value(i); }
};

// The rights are read once per operator, not at every Enter: a change of the
// logged user is seen at the next line rung, in both directions.
TEST_F(CaixaDescontoTest, DireitosSaoLidosDeNovoQuandoOOperadorMuda)
{
    abre();
    digita(S("30"));
    enter();
    auto acao = [this](const char *nome) { return tela->findChild<QAction *>(QString::fromLatin1(nome)); };
    ASSERT_NE(acao("Desconto"), nullptr);
    EXPECT_TRUE(acao("Desconto")->isEnabled());
    EXPECT_TRUE(acao("Acrescimo")->isEnabled());

    config->setID_Usuario(2); // an operator without those rights
    digita(S("30"));
    enter();
    EXPECT_EQ(tela->BufCaixa().quantidade(), 2);
    EXPECT_FALSE(acao("Desconto")->isEnabled());
    EXPECT_FALSE(acao("Acrescimo")->isEnabled());

    config->setID_Usuario(1);
    digita(S("30"));
    enter();
    EXPECT_TRUE(acao("Desconto")->isEnabled());
    EXPECT_TRUE(acao("Acrescimo")->isEnabled());
}

// The keys' rights are read once per sale, but a right taken away during the
// sale is honoured when its key is used: the dialog does not open, nothing
// changes, and the keys follow the rights read then. The next sale starts from
// the rights as they are.
TEST_F(CaixaDescontoTest, DireitoRetiradoDuranteAVendaValeNoUsoDaTecla)
{
    abre();
    digita(S("30"));
    enter();
    auto acao = [this](const char *nome) { return tela->findChild<QAction *>(QString::fromLatin1(nome)); };
    ASSERT_TRUE(acao("Desconto")->isEnabled());
    ASSERT_TRUE(acao("ValorUnitario")->isEnabled());

    TFbQuery &q = dm->QueryAux();
    q.fecha();
    q.setSQL(S("UPDATE PERMISSOES SET ATIVO = FALSE WHERE ID_USUARIO = 1 AND ID_LOCAL IN (:D, :V)"));
    q.setParam(S("D"), TUsuarios::IDDoLocal(TUsuarios::DESCONTO_CAIXA));
    q.setParam(S("V"), TUsuarios::IDDoLocal(TUsuarios::ALTERA_VALOR_UNITARIO_CAIXA));
    q.executa();
    q.fecha();
    dm->Transacao().commit();

    bool abriu = false;
    naJanelaDescAcres([&abriu](QWidget *w) {
        abriu = true;
        QTest::keyClick(w->focusWidget(), Qt::Key_Escape);
    });
    roteiro.espera(Tipo::Aviso, S("Você não tem permissão para acessar esse recurso!"));
    tecla(Qt::Key_F1);
    EXPECT_TRUE(roteiro.cumprido());
    EXPECT_FALSE(abriu);
    EXPECT_EQ(linha(0).desconto, Currency());
    EXPECT_FALSE(acao("Desconto")->isEnabled());
    EXPECT_FALSE(acao("ValorUnitario")->isEnabled());
    EXPECT_TRUE(acao("Acrescimo")->isEnabled()); // still held

    // U through its handler (as a button would reach it): no price asked, none changed
    roteiro.espera(Tipo::Aviso, S("Você não tem permissão para acessar esse recurso!"));
    tela->ValorUnitarioExecute();
    EXPECT_TRUE(roteiro.cumprido());
    EXPECT_EQ(linha(0).valor, M("2"));

    // given back: the next sale enables the keys again
    q.fecha();
    q.setSQL(S("UPDATE PERMISSOES SET ATIVO = TRUE WHERE ID_USUARIO = 1"));
    q.executa();
    q.fecha();
    dm->Transacao().commit();
    tela->LimpaVendaExecute(false);
    digita(S("30"));
    enter();
    EXPECT_TRUE(acao("Desconto")->isEnabled());
    EXPECT_TRUE(acao("ValorUnitario")->isEnabled());
}

// A negative unit price is refused where it is typed: the line keeps its price
// and the sale can still be closed.
TEST_F(CaixaDescontoTest, ValorUnitarioNegativoERecusadoAoSerDigitado)
{
    abre();
    digita(S("30"));
    enter();
    roteiro.espera(Tipo::EntradaValor, S("Digite o valor do item!"), true, S("-5,00"));
    roteiro.espera(Tipo::Aviso, S("o valor do item não pode ser negativo"));
    tecla(Qt::Key_U);
    EXPECT_TRUE(roteiro.cumprido());
    EXPECT_EQ(linha(0).valor, M("2"));
    EXPECT_EQ(noArquivo()[0].valor, M("2"));

    roteiro.espera(Tipo::EntradaValor, S("Digite o valor do item!"), true, S("1,50"));
    tecla(Qt::Key_U);
    EXPECT_EQ(linha(0).valor, M("1.5"));
}

TEST_F(CaixaDescontoTest, AcrescimoNoTotalVemDoPrecoSemArredondarAntes)
{
    abre();
    digita(S("3"));
    vezes();
    digita(S("30"));
    enter();
    aplica(Qt::Key_F2, 'T', "1,00");
    EXPECT_EQ(linha(0).valor, M("2.33"));
    EXPECT_EQ(linha(0).total, M("7"));
    EXPECT_EQ(noArquivo()[0].total, M("7"));
}

// The surcharge is measured from the line's own price: a catalogue price changed
// after the item was rung is not taken for a surcharge.
TEST_F(CaixaDescontoTest, AcrescimoSeMedeDoPrecoDaLinhaNaoDoCatalogo)
{
    abre();
    digita(S("30"));
    enter();
    TFbQuery &q = dm->QueryAux();
    q.fecha();
    q.setSQL(S("UPDATE PRODUTOS SET VENDA = 2.5 WHERE CPROD = '30'"));
    q.executa();
    q.fecha();
    dm->Transacao().commit();

    aplica(Qt::Key_F2, 'U', "0,50");
    EXPECT_EQ(linha(0).valor, M("2.5"));
    EXPECT_EQ(linha(0).total, M("2.5"));
}

TEST_F(CaixaDescontoTest, DescontoPorcentagemEmTodasAsLinhasETotalSoNaSelecionada)
{
    abre();
    for (const char *c : {"10", "11"}) {
        digita(S(c));
        enter();
    }
    aplica(Qt::Key_F1, 'P', "10");
    EXPECT_EQ(linha(0).desconto, M("0.85"));
    EXPECT_EQ(linha(1).desconto, M("2"));
    EXPECT_EQ(rotulo("LabelTotalVenda"), S("R$ 25,65"));
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM RELATORIO_ALTERACOES WHERE TABELA = 'CAIXA' AND CAMPO = 'DESCONTO'")), 2);
}

TEST_F(CaixaDescontoTest, DialogoFechadoSemConfirmarNaoMudaNada)
{
    abre();
    digita(S("10"));
    enter();
    // "Adicionar" with zero keeps the dialog open; Esc leaves without applying
    naJanelaDescAcres([](QWidget *w) {
        QTest::keyClick(w->focusWidget(), Qt::Key_Return);
        EXPECT_TRUE(w->isVisible());
        QTest::keyClick(w->focusWidget(), Qt::Key_Escape);
    });
    tecla(Qt::Key_F1);
    EXPECT_EQ(linha(0).desconto, Currency());
    EXPECT_EQ(linha(0).total, M("20"));
}

} // namespace
