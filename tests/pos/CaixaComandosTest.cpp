// The register's commands and devices, driven by real key presses on an
// offscreen register: the closed and open states, F12 opening and closing,
// the float, the seller, the screens it opens, the tables billed into the sale
// in progress, the calculator tape, the drawer and the scale.
#include "pos/UnitCaixa.h"

#include "BalancaFalsa.h"
#include "BasePDVTeste.h"
#include "Telas.h"
#include "app/RegistroFormularios.h"
#include "masterdata/libProdutos.h"
#include "platform/posprinter/EscPos.h"
#include "pos/ItensCaixa.h"
#include "pos/ServicosFiscaisVenda.h"
#include "pos/UnitMesaItens.h"
#include "pos/libMesas.h"
#include "pos/unitMovimentoCaixa.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTableView>

#include <csignal>
#include <sys/resource.h>

using BancoTeste::executa;
using BancoTeste::valor;
using Dialogos::Tipo;

namespace {

// Runs `f` while no file can grow past 16 bytes (a full disk, as a save sees it;
// the database is not written meanwhile).
void comArquivosDe16Bytes(const std::function<void()> &f)
{
    rlimit antigo{};
    getrlimit(RLIMIT_FSIZE, &antigo);
    auto *sinal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit pequeno = antigo;
    pequeno.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &pequeno), 0);
    f();
    setrlimit(RLIMIT_FSIZE, &antigo);
    std::signal(SIGXFSZ, sinal);
}

QWidget *modal(const char *nome)
{
    QWidget *w = QApplication::activeModalWidget();
    return w && w->objectName() == QString::fromLatin1(nome) ? w : nullptr;
}

class CaixaComandosTest : public BasePDVTeste
{
protected:
    void SetUp() override
    {
        BasePDVTeste::SetUp();
        if (HasFatalFailure())
            return;
        produto("10", "ARROZ 5KG", "20");
        produto("11", "FEIJAO 1KG", "8.5");
    }
    void TearDown() override
    {
        tela.reset();
        TRegistroFormularios::limpa();
        BasePDVTeste::TearDown();
    }

    // An open cash opening of this terminal with the float; its id.
    int abertura(const char *troco = "0")
    {
        return valor(*dm, S("INSERT INTO ABERTURAS_CAIXAS (ID_USUARIO, NCAIXA, DATA_ABERTURA, HORA_ABERTURA, TROCO, ABERTO) "
                            "VALUES (1, 1, CURRENT_DATE, CURRENT_TIME, CAST(:T AS NUMERIC(15,4)), TRUE) RETURNING ID"),
                     {{S("T"), S(troco)}})
            .asInteger();
    }
    // A screen of another subsystem: records that it was opened and with what.
    void simula(const char *formulario, QVariantMap retorno = {})
    {
        const QString nome = S(formulario);
        TRegistroFormularios::registraComRetorno(nome, [this, nome, retorno](QWidget *, const QVariantMap &p) {
            abertos << nome;
            parametros[nome] = p;
            return retorno;
        });
    }
    TFormCaixa &abre()
    {
        tela = std::make_unique<TFormCaixa>();
        EXPECT_TRUE(Telas::ativa(tela.get()));
        return *tela;
    }
    QLineEdit *codigo() { return tela->findChild<QLineEdit *>(S("EditCBarras")); }
    QString rotulo(const char *nome) { return tela->findChild<QLabel *>(S(nome))->text(); }
    QString painel(int n) { return rotulo(QStringLiteral("StatusBarInfoPainel%1").arg(n).toLatin1().constData()); }
    QAction *acao(const char *nome) { return tela->findChild<QAction *>(S(nome)); }
    // A key as the cashier presses it: into whatever has the focus. (A test that
    // waits for a window the key opens activates the register before it starts
    // waiting: activating it here would run the waiting step too early.)
    void tecla(int k, Qt::KeyboardModifiers mod = Qt::NoModifier)
    {
        Telas::ativa(tela.get());
        QWidget *alvo = tela->focusWidget() ? tela->focusWidget() : tela.get();
        QTest::keyClick(alvo, Qt::Key(k), mod);
    }
    void digita(const char *texto)
    {
        for (const char *c = texto; *c; ++c)
            QTest::keyClick(tela->focusWidget() ? tela->focusWidget() : tela.get(), *c);
    }
    QStringList habilitadas()
    {
        QStringList r;
        for (QAction *a : tela->actions())
            if (a->isEnabled())
                r << a->objectName();
        r.sort();
        return r;
    }
    int linhasNoArquivo()
    {
        TMemDataset d;
        EXPECT_TRUE(ItensCaixa::Le(d, tela->ArquivoItens()));
        return d.quantidade();
    }
    QStringList fitaCalculadora()
    {
        QFile f(pasta.filePath(S("MemCalc.txt")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QString t = QString::fromUtf8(f.readAll());
        t.chop(t.endsWith(u'\n') ? 1 : 0);
        return t.split(u'\n');
    }

    std::unique_ptr<TFormCaixa> tela;
    QStringList abertos;
    QMap<QString, QVariantMap> parametros;
};

// A terminal without an open cash opening starts closed: "Caixa Fechado" in
// red, only F12, F8, C and P usable (also with lines in the sale), the code box
// disabled and out of the focus' reach; Esc still closes the screen.
TEST_F(CaixaComandosTest, TerminalSemAberturaComecaFechadoSoComF12F8CPEsc)
{
    simula("TFormPizza");
    simula("TFormDespesas");
    simula("TFormVendas");
    {
        // a sale in progress left by the last run
        TMemDataset d;
        TProduto::PreparaItensCaixa(d);
        ASSERT_TRUE(TProduto().InsereItemCaixa(d, S("10"), Currency(2)));
        ASSERT_TRUE(ItensCaixa::Grava(d, ItensCaixa::Arquivo(pasta.path())));
    }
    abre();
    EXPECT_FALSE(tela->CaixaAberto());
    auto *visor = tela->findChild<QLabel *>(S("LabelVisor"));
    EXPECT_EQ(visor->text(), S("Caixa Fechado"));
    EXPECT_EQ(visor->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(habilitadas(), (QStringList{S("AbrirCaixa"), S("Calculadora"), S("OcultaBotoes"), S("Pizza")}));
    EXPECT_EQ(tela->findChild<QPushButton *>(S("btnAbrirCaixa"))->text(), S("F12 - Abrir Caixa"));
    EXPECT_FALSE(tela->findChild<QPushButton *>(S("btnExcluir"))->isEnabled());
    EXPECT_EQ(painel(3), S("Operador:"));
    EXPECT_EQ(painel(1), S("Caixa nº: 01"));
    // the sale is still there, but nothing can touch it
    EXPECT_EQ(tela->BufCaixa().quantidade(), 1);
    EXPECT_EQ(rotulo("LabelTotalVenda"), S("R$ 40,00"));
    EXPECT_FALSE(codigo()->isEnabled());
    codigo()->setFocus();
    EXPECT_FALSE(codigo()->hasFocus());
    for (int k : {Qt::Key_1, Qt::Key_Return, Qt::Key_F3, Qt::Key_F4, Qt::Key_F5, Qt::Key_F9, Qt::Key_Q, Qt::Key_D,
                  Qt::Key_U, Qt::Key_T, Qt::Key_V, Qt::Key_G, Qt::Key_M, Qt::Key_B})
        tecla(k);
    EXPECT_TRUE(codigo()->text().isEmpty());
    EXPECT_TRUE(abertos.isEmpty());
    EXPECT_TRUE(roteiro.mostrados().isEmpty());
    EXPECT_EQ(tela->BufCaixa().quantidade(), 1);
    tecla(Qt::Key_Escape);
    EXPECT_FALSE(tela->isVisible());
}

// F12 on a closed register asks the float, confirms and opens; the screen turns
// to its open state. Cancelling the float or answering No opens nothing.
TEST_F(CaixaComandosTest, F12AbreOCaixaComOTrocoConfirmado)
{
    abre();
    struct {
        bool valorAceito, confirma;
    } desistencias[] = {{false, false}, {true, false}};
    for (auto d : desistencias) {
        roteiro.espera(Tipo::EntradaValor, S("Digite o troco presente no caixa!"), d.valorAceito, S("50,00"));
        if (d.valorAceito)
            roteiro.espera(Tipo::Confirmacao, S("Confirma a abertura do caixa com o valor de R$ 50,00?"), false);
        tecla(Qt::Key_F12);
        EXPECT_EQ(conta(S("SELECT COUNT(*) FROM ABERTURAS_CAIXAS")), 0);
        EXPECT_FALSE(tela->CaixaAberto());
    }
    roteiro.espera(Tipo::EntradaValor, S("Digite o troco presente no caixa!"), true, S("1.250,50"))
        .espera(Tipo::Confirmacao, S("Confirma a abertura do caixa com o valor de R$ 1.250,50?"), true);
    tecla(Qt::Key_F12);
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM ABERTURAS_CAIXAS WHERE NCAIXA = 1 AND ABERTO AND TROCO = 1250.5")), 1);
    EXPECT_TRUE(tela->CaixaAberto());
    auto *visor = tela->findChild<QLabel *>(S("LabelVisor"));
    EXPECT_EQ(visor->text(), S("Nova Venda"));
    EXPECT_EQ(visor->palette().color(QPalette::WindowText), QColor(Qt::darkGreen));
    EXPECT_EQ(tela->findChild<QPushButton *>(S("btnAbrirCaixa"))->text(), S("F12 - Fechar Caixa"));
    EXPECT_EQ(painel(3), S("Operador: GERENTE"));
    EXPECT_TRUE(codigo()->isEnabled());
    EXPECT_TRUE(codigo()->hasFocus());
    // ModeloBalanca 0: no scale even with the register open
    EXPECT_FALSE(acao("Balanca")->isEnabled());
    EXPECT_TRUE(acao("AdicionarTroco")->isEnabled());
    EXPECT_TRUE(acao("Gaveta")->isEnabled());
    // items can be rung now
    digita("10");
    tecla(Qt::Key_Return);
    EXPECT_EQ(tela->BufCaixa().quantidade(), 1);
}

// F12 on an open register shows the movement of the opening, confirms the cash
// in the drawer and closes the opening with those figures; No keeps it open.
TEST_F(CaixaComandosTest, F12FechaOCaixaPeloMovimento)
{
    RegistraMovimentoCaixa();
    const int id = abertura("50");
    abre();
    ASSERT_TRUE(tela->CaixaAberto());
    QString emCaixaMostrado;
    auto fechaMovimento = [this, &emCaixaMostrado] {
        Telas::ativa(tela.get());
        Telas::quandoAbrir([] { return modal("FormMovimentoCaixa"); }, [&emCaixaMostrado](QWidget *w) {
            emCaixaMostrado = w->findChild<QLabel *>(S("LabelEmCaixa"))->text();
            QTest::keyClick(w, Qt::Key_Escape);
        });
    };
    fechaMovimento();
    roteiro.espera(Tipo::Confirmacao, S("Confirma o fechamento do caixa com R$ 50,00 em caixa?"), false);
    tecla(Qt::Key_F12);
    EXPECT_EQ(emCaixaMostrado, S("R$ 50,00"));
    EXPECT_TRUE(tela->CaixaAberto());
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM ABERTURAS_CAIXAS WHERE ABERTO")), 1);

    fechaMovimento();
    roteiro.espera(Tipo::Confirmacao, S("Confirma o fechamento do caixa com R$ 50,00 em caixa?"), true)
        .espera(Tipo::Confirmacao, S("Deseja imprimir o extrato do fechamento?"), false);
    tecla(Qt::Key_F12);
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM ABERTURAS_CAIXAS WHERE ID = :ID AND NOT ABERTO AND EM_CAIXA = 50 "
                      "AND DATA_FECHAMENTO IS NOT NULL"),
                    {{S("ID"), id}}),
              1);
    EXPECT_FALSE(tela->CaixaAberto());
    EXPECT_EQ(rotulo("LabelVisor"), S("Caixa Fechado"));
    EXPECT_FALSE(codigo()->isEnabled());
}

// Letters typed while the code box has the focus are the screen's keys: T adds
// to the float of the current opening.
TEST_F(CaixaComandosTest, LetraNoCampoDeCodigoEComandoTAdicionaTroco)
{
    const int id = abertura("50");
    abre();
    ASSERT_TRUE(codigo()->hasFocus());
    roteiro.espera(Tipo::EntradaValor, S("Digite o valor à adicinar"), true, S("10,50"));
    QTest::keyClick(codigo(), Qt::Key_T);
    EXPECT_TRUE(codigo()->text().isEmpty());
    EXPECT_EQ(valor(*dm, S("SELECT TROCO FROM ABERTURAS_CAIXAS WHERE ID = :ID"), {{S("ID"), id}}).asCurrency(),
              M("60.5"));
    roteiro.espera(Tipo::EntradaValor, S("Digite o valor à adicinar"), false);
    QTest::keyClick(codigo(), Qt::Key_T);
    EXPECT_EQ(valor(*dm, S("SELECT TROCO FROM ABERTURAS_CAIXAS WHERE ID = :ID"), {{S("ID"), id}}).asCurrency(),
              M("60.5"));
    // the float only grows: nothing, or less than nothing, is refused
    for (const char *recusado : {"-50,00", "0,00"}) {
        roteiro.espera(Tipo::EntradaValor, S("Digite o valor à adicinar"), true, S(recusado))
            .espera(Tipo::Aviso, S("Valor inválido!"));
        QTest::keyClick(codigo(), Qt::Key_T);
        EXPECT_EQ(valor(*dm, S("SELECT TROCO FROM ABERTURAS_CAIXAS WHERE ID = :ID"), {{S("ID"), id}}).asCurrency(),
                  M("60.5"))
            << recusado;
    }
}

// The seller picked with V is the terminal's setting: it survives a restart.
TEST_F(CaixaComandosTest, VendedorEscolhidoFicaNasConfiguracoes)
{
    abertura();
    const int maria = valor(*dm, S("INSERT INTO VENDEDORES (NOME, ATIVO) VALUES ('MARIA', TRUE) RETURNING ID")).asInteger();
    simula("TFormVendedores", {{S("ID_Vendedor"), maria}});
    abre();
    tecla(Qt::Key_V);
    EXPECT_EQ(parametros[S("TFormVendedores")].value(S("Busca")), QVariant(true));
    EXPECT_EQ(painel(4), S("Vendedor: MARIA"));
    EXPECT_EQ(TConfig(pasta.path()).ID_Vendedor(), maria);
    // nothing picked: the seller stays
    simula("TFormVendedores", {{S("ID_Vendedor"), 0}});
    tecla(Qt::Key_V);
    EXPECT_EQ(config->ID_Vendedor(), maria);
    EXPECT_EQ(painel(4), S("Vendedor: MARIA"));
}

// The keys that open other screens, and what each is given.
TEST_F(CaixaComandosTest, TeclasQueAbremOutrasTelas)
{
    const int id = abertura();
    for (const char *f : {"TFormDespesas", "TFormSangrias", "TFormVendas", "TFormMovimentoCaixa", "TFormNF"})
        simula(f);
    abre();
    struct {
        int tecla;
        const char *tela;
        QVariantMap parametros;
    } casos[] = {
        {Qt::Key_F5, "TFormDespesas", {}},
        {Qt::Key_F6, "TFormSangrias", {}},
        {Qt::Key_F9, "TFormVendas", {{S("Busca"), false}}},
        {Qt::Key_F11, "TFormMovimentoCaixa", {{S("ID_AberturaCaixa"), id}}},
        // the NF-e list on its NFC-e choice
        {Qt::Key_F10, "TFormNF", {{S("RadioGroupModelo"), 1}}},
    };
    for (const auto &c : casos) {
        abertos.clear();
        tecla(c.tecla);
        EXPECT_EQ(abertos, QStringList{S(c.tela)});
        EXPECT_EQ(parametros[S(c.tela)], c.parametros) << c.tela;
    }
}

// Without the fiscal documents the NF-e list is not there: F10 stays off and
// says why.
TEST_F(CaixaComandosTest, F10SemDocumentosFiscaisFicaDesligado)
{
    abertura();
    abre();
    QAction *f10 = acao("CupomFiscal");
    EXPECT_FALSE(f10->isEnabled());
    EXPECT_EQ(f10->toolTip(), TServicosFiscaisVenda::SemEmissao());
    tecla(Qt::Key_F10);
    EXPECT_TRUE(roteiro.mostrados().isEmpty());
}

// What M hands the tables screen: the register's own sale in progress. The
// opener stands in for the grid of tables and bills table `mesa` with the real
// items screen (every item selected, "F - Faturar").
void registraMesasQueFatura(int mesa, QList<quintptr> &recebidos)
{
    TRegistroFormularios::registraComRetorno(QStringLiteral("TFormMesas"), [mesa, &recebidos](QWidget *dono,
                                                                                              const QVariantMap &p) {
        const quintptr venda = p.value(QStringLiteral("BufCaixa")).value<quintptr>();
        recebidos << venda;
        TFormMesaItens itens(dono);
        itens.ID_Mesa = mesa;
        itens.BufCaixa = reinterpret_cast<IVendaEmAndamento *>(venda);
        EXPECT_TRUE(Telas::ativa(&itens));
        itens.AtualizaItens(0);
        QTest::mouseClick(itens.findChild<QPushButton *>(QStringLiteral("btnSelecionar")), Qt::LeftButton);
        QTest::mouseClick(itens.findChild<QPushButton *>(QStringLiteral("btnFaturar")), Qt::LeftButton);
        return QVariantMap{{QStringLiteral("Faturado"), itens.Faturado()}};
    });
}

// M opens the tables with the register's sale; billing a table appends its
// items to that sale and to the sale file, and marks them billed.
TEST_F(CaixaComandosTest, MesasFaturaParaAVendaDoCaixaEOArquivo)
{
    config->setMostrarMesas(true);
    QList<quintptr> recebidos;
    registraMesasQueFatura(5, recebidos);
    abertura();
    TMesas m;
    ASSERT_TRUE(m.InsereItem(5, S("10"), M("2")));
    ASSERT_TRUE(m.InsereItem(5, S("11"), M("1")));
    abre();
    EXPECT_TRUE(tela->findChild<QPushButton *>(S("btnMesas"))->isVisible());
    roteiro.espera(Tipo::Confirmacao, S("Deseja retirar os itens selecionados da mesa"), true);
    tecla(Qt::Key_M);
    ASSERT_EQ(recebidos, QList<quintptr>{quintptr(static_cast<IVendaEmAndamento *>(tela.get()))});
    ASSERT_EQ(tela->BufCaixa().quantidade(), 2);
    EXPECT_EQ(rotulo("LabelTotalVenda"), S("R$ 48,50"));
    EXPECT_EQ(rotulo("LabelQTDItens"), S("2 itens registrados"));
    EXPECT_EQ(linhasNoArquivo(), 2);
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM MESAS_ITENS WHERE ID_MESA = 5 AND FATURADO")), 2);
    // the register numbers them as its own lines: 1 and 2
    TMemDataset &b = tela->BufCaixa();
    QList<int> ids;
    for (int i = 0; i < b.quantidade(); ++i) {
        b.setPosicao(i);
        ids << b.campo(S("ID")).asInteger();
    }
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (QList<int>{1, 2}));
    // and they can be worked on as any line
    EXPECT_TRUE(acao("ExcluiItem")->isEnabled());
}

// When the table rows cannot be marked billed, the register takes the items back
// (on screen and in the file): they stay only on the table.
TEST_F(CaixaComandosTest, MesaQueNaoMarcaDevolveOsItensDoCaixa)
{
    QList<quintptr> recebidos;
    registraMesasQueFatura(7, recebidos);
    abertura();
    TMesas m;
    ASSERT_TRUE(m.InsereItem(7, S("10"), M("1")));
    executa(*dm, S("CREATE EXCEPTION E_TESTE 'bloqueado'"));
    executa(*dm, S("CREATE TRIGGER T_TESTE FOR MESAS_ITENS BEFORE UPDATE AS BEGIN EXCEPTION E_TESTE; END"));
    abre();
    roteiro.espera(Tipo::Confirmacao, S("Deseja retirar os itens selecionados da mesa"), true)
        .espera(Tipo::Erro, S("Erro ao faturar item"));
    tecla(Qt::Key_M);
    EXPECT_EQ(recebidos.size(), 1);
    EXPECT_EQ(tela->BufCaixa().quantidade(), 0);
    EXPECT_EQ(rotulo("LabelTotalVenda"), S("R$ 0,00"));
    EXPECT_EQ(linhasNoArquivo(), 0);
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM MESAS_ITENS WHERE ID_MESA = 7 AND NOT FATURADO")), 1);
}

// An append whose save fails leaves the sale as it was, on screen and on disk.
TEST_F(CaixaComandosTest, AcrescimoQueNaoGravaDeixaAVendaComoEstava)
{
    abertura();
    abre();
    digita("10");
    tecla(Qt::Key_Return);
    ASSERT_EQ(linhasNoArquivo(), 1);
    QFile f(tela->ArquivoItens());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray antes = f.readAll();
    f.close();

    IVendaEmAndamento::Item item;
    item.codigo = S("11");
    item.xprod = S("FEIJAO 1KG");
    item.qtd = M("1");
    item.valor = item.total = M("8.5");
    bool gravou = true;
    comArquivosDe16Bytes([&] { gravou = static_cast<IVendaEmAndamento *>(tela.get())->AcrescentaItens({item, item}); });

    EXPECT_FALSE(gravou);
    EXPECT_EQ(tela->BufCaixa().quantidade(), 1);
    EXPECT_EQ(rotulo("LabelTotalVenda"), S("R$ 20,00"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), antes);
}

// Closing the screen when the file cannot be written keeps the former file: the
// sale is not thrown away.
TEST_F(CaixaComandosTest, FecharSemConseguirGravarMantemOArquivo)
{
    abertura();
    abre();
    digita("10");
    tecla(Qt::Key_Return);
    // a change the file does not hold yet (the close has it to write)
    tela->BufCaixa().setPosicao(0);
    tela->BufCaixa().setCampo(S("TOTAL"), Currency(99));
    roteiro.espera(Tipo::Aviso, S("O arquivo anterior foi mantido"));
    comArquivosDe16Bytes([&] { tela->close(); });
    EXPECT_TRUE(QFile::exists(tela->ArquivoItens()));
    EXPECT_EQ(linhasNoArquivo(), 1);
    TMemDataset d;
    ASSERT_TRUE(ItensCaixa::Le(d, tela->ArquivoItens()));
    EXPECT_EQ(d.campo(S("TOTAL")).asCurrency(), Currency(20)); // the former file, whole
}

// C runs the calculator; each opening appends to the tape file under its own
// asterisk lines and time stamp. It works with the register closed too.
TEST_F(CaixaComandosTest, CalculadoraGravaAFitaEmMemCalc)
{
    abre();
    ASSERT_FALSE(tela->CaixaAberto());
    auto conta = [this](const char *teclas) {
        Telas::ativa(tela.get());
        Telas::quandoAbrir([] { return modal("FormCalculadora"); }, [teclas](QWidget *calc) {
            QTest::keyClicks(calc, S(teclas));
            QTest::keyClick(calc, Qt::Key_Escape);
        });
    };
    conta("12+3=");
    tecla(Qt::Key_C);
    conta("7,5x2=");
    tecla(Qt::Key_C);
    const QStringList fita = fitaCalculadora();
    ASSERT_EQ(fita.size(), 14) << qPrintable(fita.join(u'|'));
    const QRegularExpression data(S("^\\d{2}/\\d{2}/\\d{4} \\d{2}:\\d{2}:\\d{2}$"));
    const QString ast = S("*******************"), tracos = S("-------------------");
    EXPECT_EQ(fita[0], ast);
    EXPECT_TRUE(data.match(fita[1]).hasMatch()) << qPrintable(fita[1]);
    EXPECT_EQ(fita[2], ast);
    EXPECT_EQ(fita.mid(3, 4), (QStringList{S("12,0000 +"), S("3,0000 ="), S("15,0000"), tracos}));
    EXPECT_EQ(fita[7], ast);
    EXPECT_TRUE(data.match(fita[8]).hasMatch());
    EXPECT_EQ(fita[9], ast);
    EXPECT_EQ(fita.mid(10, 4), (QStringList{S("7,5000 x"), S("2,0000 ="), S("15,0000"), tracos}));
}

// G sends the drawer command to the receipt printer.
TEST_F(CaixaComandosTest, GavetaMandaOComandoParaAImpressora)
{
    abertura();
    const QString saida = pasta.filePath(S("impressora.bin"));
    config->setImpressoraTermicaPadrao(S("file:") + saida);
    config->setAbrirGavetaCaixa(true);
    abre();
    tecla(Qt::Key_G);
    QFile f(saida);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), posprinter::Cmd::abreGaveta());
}

// F8 hides the function buttons and the grid takes their room; F8 again shows them.
TEST_F(CaixaComandosTest, F8OcultaEMostraOsBotoes)
{
    abre();
    auto *caixa = tela->findChild<QGroupBox *>(S("GroupBoxFuncoes"));
    auto *grade = tela->findChild<QTableView *>(S("DBGridItens"));
    ASSERT_TRUE(caixa->isVisible());
    const int altura = grade->height();
    tecla(Qt::Key_F8);
    QApplication::processEvents();
    EXPECT_FALSE(caixa->isVisible());
    EXPECT_GT(grade->height(), altura);
    tecla(Qt::Key_F8);
    QApplication::processEvents();
    EXPECT_TRUE(caixa->isVisible());
    EXPECT_EQ(grade->height(), altura);
}

// B reads the scale on its serial line (a socat pair here): the weight lands in
// the code box with three decimals, "*" makes it the quantity of the next item.
TEST_F(CaixaComandosTest, BalancaLeOPesoQueViraAQuantidade)
{
    BalancaFalsa balanca(pasta.path());
    ASSERT_TRUE(balanca.pronta());
    balanca.responde(QByteArray("\x02" "01234" "\x03"));
    config->setModeloBalanca(2);
    config->setPortaBalanca(balanca.porta());
    abertura();
    abre();
    ASSERT_TRUE(acao("Balanca")->isEnabled());
    tecla(Qt::Key_B);
    EXPECT_EQ(balanca.pedidos(), 1);
    EXPECT_EQ(codigo()->text(), S("1,234"));
    tecla(Qt::Key_Asterisk, Qt::KeypadModifier);
    EXPECT_EQ(rotulo("LabelQTD"), S("1,2340"));
    digita("10");
    tecla(Qt::Key_Return);
    ASSERT_EQ(tela->BufCaixa().quantidade(), 1);
    tela->BufCaixa().setPosicao(0);
    EXPECT_EQ(tela->BufCaixa().campo(S("QTD")).asCurrency(), M("1.234"));
    EXPECT_EQ(tela->BufCaixa().campo(S("TOTAL")).asCurrency(), M("24.68"));
    QFile log(pasta.filePath(S("LogBal.txt")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(texto.contains(S("TX: 05")) && texto.contains(S("RX: 02 30 31 32 33 34 03"))) << qPrintable(texto);
}

// Scale errors reach the cashier and change nothing; a model beyond the list is
// refused by name.
TEST_F(CaixaComandosTest, ErrosDaBalancaChegamAoOperador)
{
    BalancaFalsa balanca(pasta.path());
    ASSERT_TRUE(balanca.pronta());
    config->setPortaBalanca(balanca.porta());
    abertura();
    struct {
        int modelo;
        QByteArray resposta;
        const char *erro;
    } casos[] = {
        {2, QByteArray("\x02" "IIIII" "\x03"), "Peso instável"},
        {2, QByteArray("\x02" "0x234" "\x03"), "Resposta inválida da balança"},
        {99, QByteArray("\x02" "01234" "\x03"), "Modelo de balança não reconhecido."},
    };
    config->setModeloBalanca(2);
    abre();
    for (const auto &c : casos) {
        config->setModeloBalanca(c.modelo);
        balanca.responde(c.resposta);
        roteiro.espera(Tipo::Erro, S(c.erro));
        tecla(Qt::Key_B);
        EXPECT_TRUE(roteiro.cumprido()) << c.erro;
        EXPECT_TRUE(codigo()->text().isEmpty());
        EXPECT_EQ(rotulo("LabelQTD"), S("1,0000"));
    }
}

// The status panels share the width 12/22/33/33 %.
TEST_F(CaixaComandosTest, PaineisDaBarraDeStatusSeguemALargura)
{
    abre();
    tela->resize(1200, 600);
    QApplication::processEvents();
    // (long texts do not widen their panel)
    tela->findChild<QLabel *>(S("StatusBarInfoPainel4"))->setText(S("Vendedor: ") + QString(200, u'X'));
    QApplication::processEvents();
    const double partes[4] = {0.12, 0.22, 0.33, 0.33};
    int soma = 0;
    for (int p = 1; p <= 4; ++p)
        soma += tela->findChild<QLabel *>(QStringLiteral("StatusBarInfoPainel%1").arg(p))->width();
    EXPECT_GT(soma, 1000);
    for (int p = 1; p <= 4; ++p) {
        auto *l = tela->findChild<QLabel *>(QStringLiteral("StatusBarInfoPainel%1").arg(p));
        EXPECT_NEAR(double(l->width()) / soma, partes[p - 1], 0.01) << p;
    }
    EXPECT_LT(soma, tela->width());
}

} // namespace

namespace {

// P adds the pizza composed on its screen as one line, saved at once; it is one
// of the keys a closed register keeps.
TEST_F(CaixaComandosTest, PizzaEntraComoUmaLinhaGravada)
{
    simula("TFormPizza", {{S("OK"), true}, {S("Descr"), S("PIZZA G: CALABRESA/MUSSARELA")}, {S("Valor"), S("42.5000")}});
    abre();
    ASSERT_FALSE(tela->CaixaAberto());
    tecla(Qt::Key_P);
    ASSERT_EQ(tela->BufCaixa().quantidade(), 1);
    tela->BufCaixa().setPosicao(0);
    EXPECT_EQ(tela->BufCaixa().campo(S("XPROD")).asString(), S("PIZZA G: CALABRESA/MUSSARELA"));
    EXPECT_EQ(tela->BufCaixa().campo(S("TOTAL")).asCurrency(), M("42.5"));
    EXPECT_EQ(rotulo("LabelTotalVenda"), S("R$ 42,50"));
    EXPECT_EQ(linhasNoArquivo(), 1);
    // cancelled on its screen: nothing
    simula("TFormPizza", {{S("OK"), false}});
    tecla(Qt::Key_P);
    EXPECT_EQ(tela->BufCaixa().quantidade(), 1);
}

} // namespace
