// Sale finishing driven from the register with the cashier's keys: sale types and
// their payment forms, change, installments, consignment, credit refusals, a
// storing failure, and the document choices.
#include "pos/UnitFinalizaVenda.h"

#include "BasePDVTeste.h"
#include "Telas.h"
#include "app/RegistroFormularios.h"
#include "platform/core/ErroLocalizado.h"
#include "pos/ItensCaixa.h"
#include "pos/ServicosFiscaisVenda.h"
#include "pos/UnitCaixa.h"
#include "pos/libVendas.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QWindow>

#include <set>

using Dialogos::Tipo;

namespace {

struct Chamada {
    int venda, modelo;
    bool transmitir, pedirDocumento;
    int linhasNoArquivo; // what the register's file held at the call
};

class FinalizaVendaTest : public BasePDVTeste
{
protected:
    void SetUp() override
    {
        BasePDVTeste::SetUp();
        if (HasFatalFailure())
            return;
        arroz = produto("10", "ARROZ 5KG", "20", "50");
        feijao = produto("11", "FEIJAO 1KG", "8.5", "50");
        ASSERT_TRUE(TVenda().AbrirCaixa(Currency(0)));
        TRegistroFormularios::registraComRetorno(S("TFormClientes"), [this](QWidget *, const QVariantMap &p) {
            EXPECT_TRUE(p.value(S("Busca")).toBool());
            return QVariantMap{{S("ID_Cliente"), clienteEscolhido}};
        });
    }
    void TearDown() override
    {
        caixa.reset();
        TRegistroFormularios::limpa();
        TServicosFiscaisVenda::instalar({});
        TVenda::setImpressaoCarne({});
        BasePDVTeste::TearDown();
    }

    TFormCaixa &abreCaixa()
    {
        caixa = std::make_unique<TFormCaixa>();
        EXPECT_TRUE(Telas::ativa(caixa.get()));
        return *caixa;
    }
    // Keys as the cashier types them, into whatever has the focus.
    static void digita(QWidget *janela, const char *texto)
    {
        for (const char *c = texto; *c; ++c)
            QTest::keyClick(janela->focusWidget() ? janela->focusWidget() : janela, *c);
    }
    static void tecla(QWidget *janela, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(janela->focusWidget() ? janela->focusWidget() : janela, k, m);
    }
    // "qtd" "*" code Enter, for each item.
    void registra(const QList<std::pair<const char *, const char *>> &itens)
    {
        Telas::ativa(caixa.get());
        for (const auto &[qtd, codigo] : itens) {
            if (qtd) {
                digita(caixa.get(), qtd);
                tecla(caixa.get(), Qt::Key_Asterisk, Qt::KeypadModifier);
            }
            digita(caixa.get(), codigo);
            tecla(caixa.get(), Qt::Key_Return);
        }
    }
    // Space on the register; `passo` runs inside the finishing dialog and must
    // close it (F12 or Esc).
    void finaliza(std::function<void(TFormFinalizaVenda &)> passo)
    {
        bool rodou = false;
        Telas::quandoAbrir([] { return qobject_cast<TFormFinalizaVenda *>(QApplication::activeModalWidget()); },
                           [&rodou, passo](QWidget *w) {
                               rodou = true;
                               // the keys' shortcuts need it to be the focused window
                               // (as a window manager makes a new dialog)
                               w->windowHandle()->requestActivate();
                               EXPECT_TRUE(QTest::qWaitFor(
                                   [w] { return QGuiApplication::focusWindow() == w->windowHandle(); }, 2000));
                               passo(*static_cast<TFormFinalizaVenda *>(w));
                           });
        Telas::ativa(caixa.get());
        tecla(caixa.get(), Qt::Key_Space);
        EXPECT_TRUE(rodou) << "a finalização não abriu";
    }
    // Enter walks from the sale type to the value box, as the cashier does.
    void vaiParaValor(TFormFinalizaVenda &f)
    {
        for (int i = 0; i < 4 && f.focusWidget() != f.findChild<QLineEdit *>(S("EditValor")); ++i)
            tecla(&f, Qt::Key_Return);
        ASSERT_EQ(f.focusWidget(), f.findChild<QLineEdit *>(S("EditValor")));
    }
    static QString texto(QWidget &f, const char *rotulo) { return f.findChild<QLabel *>(S(rotulo))->text(); }
    static QList<int> ids(QComboBox *c)
    {
        QList<int> r;
        for (int i = 0; i < c->count(); ++i)
            r << c->itemData(i).toInt();
        return r;
    }
    int linhasNoArquivo()
    {
        TMemDataset d;
        return ItensCaixa::Le(d, caixa->ArquivoItens()) ? d.quantidade() : -1;
    }
    Currency estoque(int id)
    {
        return primeiro(S("SELECT ESTOQUE FROM PRODUTOS WHERE ID = :ID"), {{S("ID"), id}}).asCurrency();
    }
    int vendas() { return conta(S("SELECT COUNT(*) FROM VENDAS")); }

    std::unique_ptr<TFormCaixa> caixa;
    int arroz = 0, feijao = 0;
    int clienteEscolhido = 0;
};

// The consumer can only buy "A VISTA"; a registered client gets the three types,
// each leaving out its payment forms.
TEST_F(FinalizaVendaTest, CadaTipoDeVendaDeixaDeForaAsSuasFormasDePagamento)
{
    clienteEscolhido = cliente("MARIA DA SILVA");
    QList<int> todas;
    {
        TFbQuery &q = dm->QueryAux();
        q.fecha();
        q.setSQL(S("SELECT ID FROM FORMAS_PAGAMENTO ORDER BY ID"));
        q.abre();
        for (; !q.eof(); q.proximo())
            todas << q.campo(S("ID")).asInteger();
        q.fecha();
        dm->Transacao().commit();
    }
    struct Caso {
        const char *tipo;
        std::set<int> fora;
        bool parcelas;
    };
    const QList<Caso> casos = {
        {"A VISTA", {5, 90}, false},
        {"PARCELADA", {1, 2, 3, 4, 10, 11, 12, 13, 15, 16, 17, 18, 19, 90}, true},
        {"CONSIGNADA", {1, 2, 3, 4, 5, 10, 11, 12, 13, 15, 16, 17, 18, 19, 20, 21, 22}, false},
    };
    abreCaixa();
    registra({{"3", "10"}});
    ASSERT_EQ(caixa->BufCaixa().quantidade(), 1);
    finaliza([&](TFormFinalizaVenda &f) {
        auto *tipo = f.findChild<QComboBox *>(S("ComboBoxTipoVenda"));
        auto *formas = f.findChild<QComboBox *>(S("ComboBoxFormaPagamento"));
        auto *nParcelas = f.findChild<QComboBox *>(S("ComboBoxNParcelas"));
        EXPECT_EQ(texto(f, "LabelTotalVenda"), S("R$ 60,00"));
        EXPECT_EQ(texto(f, "LabelRestante"), S("R$ 60,00"));
        EXPECT_EQ(tipo->count(), 1);
        EXPECT_EQ(tipo->currentText(), S("A VISTA"));
        EXPECT_TRUE(texto(f, "LabelCliente").startsWith(S("Cliente Nº: 1 - ")));
        tecla(&f, Qt::Key_F1);
        EXPECT_TRUE(texto(f, "LabelCliente").contains(S("MARIA DA SILVA")));
        ASSERT_EQ(tipo->count(), 3);
        tecla(&f, Qt::Key_F11); // to the sale type
        ASSERT_EQ(f.focusWidget(), tipo);
        for (int i = 0; i < casos.size(); ++i) {
            SCOPED_TRACE(casos[i].tipo);
            EXPECT_EQ(tipo->currentText(), S(casos[i].tipo));
            QList<int> esperadas;
            for (int id : todas)
                if (!casos[i].fora.count(id))
                    esperadas << id;
            EXPECT_EQ(ids(formas), esperadas);
            EXPECT_EQ(nParcelas->currentIndex(), casos[i].parcelas ? 0 : -1);
            // the card brand only for the card forms
            auto *cartoes = f.findChild<QComboBox *>(S("ComboBoxCartoes"));
            EXPECT_EQ(cartoes->isEnabled(), formas->currentData().toInt() == 3 || formas->currentData().toInt() == 4);
            tecla(&f, Qt::Key_Down); // the type combo keeps the focus
        }
        tecla(&f, Qt::Key_Escape);
    });
    // leaving the dialog stores nothing and keeps the sale in progress
    EXPECT_EQ(vendas(), 0);
    EXPECT_EQ(caixa->BufCaixa().quantidade(), 1);
    EXPECT_EQ(linhasNoArquivo(), 1);
}

// 100,00 paid with 150,00: the payment is capped at what remains and the rest is
// change, whether or not the value box was left before F3.
TEST_F(FinalizaVendaTest, PagamentoAcimaDoRestanteViraTrocoMesmoSemSairDaCaixa)
{
    for (bool saiDaCaixa : {true, false}) {
        SCOPED_TRACE(saiDaCaixa ? "saindo da caixa" : "F3 direto");
        BancoTeste::executa(*dm, S("DELETE FROM PAGAMENTOS"));
        abreCaixa();
        registra({{"5", "10"}});
        finaliza([&](TFormFinalizaVenda &f) {
            vaiParaValor(f);
            EXPECT_EQ(f.findChild<QLineEdit *>(S("EditValor"))->text(), S("100,00"));
            digita(&f, "150,00");
            if (saiDaCaixa) {
                tecla(&f, Qt::Key_Return);
                EXPECT_EQ(texto(f, "LabelTroco"), S("R$ 50,00"));
            }
            tecla(&f, Qt::Key_F3);
            ASSERT_EQ(f.BufPagamentos().quantidade(), 1);
            f.BufPagamentos().primeiro();
            EXPECT_EQ(f.BufPagamentos().campo(S("VALOR")).asCurrency(), M("100"));
            EXPECT_EQ(f.BufPagamentos().campo(S("TROCO")).asCurrency(), M("50"));
            EXPECT_EQ(f.BufPagamentos().campo(S("FORMA_PAGAMENTO")).asString(), S("DINHEIRO"));
            EXPECT_EQ(texto(f, "LabelRestante"), S("R$ 0,00"));
            EXPECT_EQ(texto(f, "LabelPago"), S("R$ 100,00"));
            EXPECT_EQ(texto(f, "LabelTroco"), S("R$ 50,00"));
            tecla(&f, Qt::Key_F12);
            EXPECT_TRUE(f.VendaFinalizada());
        });
        EXPECT_EQ(conta(S("SELECT COUNT(*) FROM PAGAMENTOS WHERE VALOR = 100 AND TROCO = 50 AND ID_FORMA_PAGAMENTO = 1")),
                  1);
        // the register let the sale go, in memory and on disk, with its audit rows
        EXPECT_EQ(caixa->BufCaixa().quantidade(), 0);
        EXPECT_EQ(linhasNoArquivo(), 0);
        caixa.reset();
    }
    EXPECT_EQ(vendas(), 2);
    EXPECT_EQ(estoque(arroz), M("40"));
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM RELATORIO_ALTERACOES WHERE TABELA = 'CAIXA' AND CAMPO = 'EXCLUSÃO' "
                      "AND VAL_ANTIGO = 'Valor: 100,00'")),
              2);
}

// The finishing screen opens in the value box with what remains selected: an
// amount typed at once is the amount tendered.
TEST_F(FinalizaVendaTest, ValorDigitadoDeImediatoEntraNoPagamento)
{
    abreCaixa();
    registra({{"5", "10"}});
    finaliza([&](TFormFinalizaVenda &f) {
        auto *valor = f.findChild<QLineEdit *>(S("EditValor"));
        ASSERT_EQ(f.focusWidget(), valor);
        EXPECT_EQ(valor->selectedText(), S("100,00"));
        digita(&f, "150");
        EXPECT_EQ(valor->text(), S("150"));
        tecla(&f, Qt::Key_F3);
        ASSERT_EQ(f.BufPagamentos().quantidade(), 1);
        f.BufPagamentos().primeiro();
        EXPECT_EQ(f.BufPagamentos().campo(S("VALOR")).asCurrency(), M("100"));
        EXPECT_EQ(f.BufPagamentos().campo(S("TROCO")).asCurrency(), M("50"));
        tecla(&f, Qt::Key_F12);
        EXPECT_TRUE(f.VendaFinalizada());
    });
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM PAGAMENTOS WHERE VALOR = 100 AND TROCO = 50")), 1);
}

// The value box holds the largest total the register can make: the remainder of
// a sale of 11.036.889,63 is paid whole and nothing is left to block closing.
TEST_F(FinalizaVendaTest, OValorDeUmaVendaGrandeCabeNaCaixaEPagaTudo)
{
    produto("12", "CAIXA DE LEITE", "110.37", "100000");
    abreCaixa();
    registra({{"99999", "12"}});
    finaliza([&](TFormFinalizaVenda &f) {
        auto *valor = f.findChild<QLineEdit *>(S("EditValor"));
        EXPECT_EQ(valor->text(), S("11036889,63"));
        EXPECT_GE(valor->maxLength(), int(S("-99999999999,99").size()));
        vaiParaValor(f);
        tecla(&f, Qt::Key_F3);
        EXPECT_EQ(texto(f, "LabelRestante"), S("R$ 0,00"));
        tecla(&f, Qt::Key_F12);
        EXPECT_TRUE(f.VendaFinalizada());
    });
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM PAGAMENTOS WHERE VALOR = 11036889.63")), 1);
}

// What the client handed over stays in sight beside the change.
TEST_F(FinalizaVendaTest, ORecebidoFicaAVistaAoLadoDoTroco)
{
    abreCaixa();
    registra({{"5", "10"}});
    finaliza([&](TFormFinalizaVenda &f) {
        vaiParaValor(f);
        digita(&f, "150");
        tecla(&f, Qt::Key_F3);
        ASSERT_EQ(f.BufPagamentos().quantidade(), 1);
        EXPECT_EQ(texto(f, "LabelPago"), S("R$ 100,00"));
        EXPECT_EQ(texto(f, "LabelTroco"), S("R$ 50,00"));
        EXPECT_EQ(texto(f, "LabelRecebido"), S("R$ 150,00"));
        tecla(&f, Qt::Key_F12);
        EXPECT_TRUE(f.VendaFinalizada());
    });
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM PAGAMENTOS WHERE VALOR = 100 AND TROCO = 50")), 1);
}

// Two payments make up the sale; F12 is usable only once nothing remains, and a
// value of zero or an unreadable value is refused.
TEST_F(FinalizaVendaTest, FinalizarSoQuandoNadaResta)
{
    abreCaixa();
    registra({{nullptr, "10"}, {"2", "11"}}); // 20,00 + 17,00
    const std::pair<const char *, const char *> recusados[] = {
        {"0", "Valor do pagamento ou parcela não pode ser zerado!"},
        {"-5", "Valor do pagamento ou parcela não pode ser negativo!"},
        {"1,2,3", "Valor inválido em \"Valor\": \"1,2,3\" não é um número."},
        {"5OO,OO", "Valor inválido em \"Valor\": \"5OO,OO\" não é um número."},
    };
    for (const auto &[valor, aviso] : recusados)
        roteiro.espera(Tipo::Aviso, S(aviso));
    finaliza([&](TFormFinalizaVenda &f) {
        auto *fechar = f.findChild<QAction *>(S("FecharVenda"));
        EXPECT_FALSE(fechar->isEnabled());
        vaiParaValor(f);
        // each refusal leaves the value selected in its box for the next try
        for (const auto &[valor, aviso] : recusados) {
            digita(&f, valor);
            tecla(&f, Qt::Key_F3);
            EXPECT_EQ(f.BufPagamentos().quantidade(), 0) << valor;
            EXPECT_EQ(f.focusWidget(), f.findChild<QLineEdit *>(S("EditValor")));
        }
        // the garbled one is shown red until a good value is taken
        EXPECT_EQ(TQVPadrao::CorFundo(f.findChild<QLineEdit *>(S("EditValor"))), TQVPadrao::CorInvalido());
        digita(&f, "30");
        tecla(&f, Qt::Key_F3);
        EXPECT_NE(TQVPadrao::CorFundo(f.findChild<QLineEdit *>(S("EditValor"))), TQVPadrao::CorInvalido());
        EXPECT_EQ(texto(f, "LabelRestante"), S("R$ 7,00"));
        EXPECT_FALSE(fechar->isEnabled());
        tecla(&f, Qt::Key_F12); // nothing happens yet
        EXPECT_FALSE(f.VendaFinalizada());
        // the second payment, by debit card: the brand comes with it
        auto *formas = f.findChild<QComboBox *>(S("ComboBoxFormaPagamento"));
        tecla(&f, Qt::Key_Return); // to the payment forms
        ASSERT_EQ(f.focusWidget(), formas);
        while (formas->currentData().toInt() != 4)
            tecla(&f, Qt::Key_Down);
        EXPECT_TRUE(f.findChild<QComboBox *>(S("ComboBoxCartoes"))->isEnabled());
        tecla(&f, Qt::Key_F3); // the value box holds what remains
        EXPECT_EQ(texto(f, "LabelRestante"), S("R$ 0,00"));
        EXPECT_TRUE(fechar->isEnabled());
        tecla(&f, Qt::Key_F12);
    });
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM PAGAMENTOS WHERE ID_FORMA_PAGAMENTO = 4 AND VALOR = 7 AND ID_BANDEIRA > 0")),
              1);
    EXPECT_EQ(conta(S("SELECT ID_TIPO_VENDA FROM VENDAS")), TVenda::TipoAVista);
    EXPECT_EQ(estoque(feijao), M("48"));
}

// 100,00 in 3 installments: 33,33, 33,33 and 33,34, a month apart from the date
// chosen (a day the month lacks is clipped); the booklet prints after the
// register has already let the sale go.
TEST_F(FinalizaVendaTest, CemEmTresParcelasComCarne)
{
    clienteEscolhido = cliente("JOAO DAS COUVES");
    int carne = 0, linhasNaImpressao = -1;
    TVenda::setImpressaoCarne([&](int venda) {
        carne = venda;
        linhasNaImpressao = linhasNoArquivo();
    });
    abreCaixa();
    registra({{"5", "10"}});
    roteiro.espera(Tipo::EntradaData, S("Escolha o vencimento da primeira parcela."), true, S("2027-01-31"));
    finaliza([&](TFormFinalizaVenda &f) {
        tecla(&f, Qt::Key_F1);
        tecla(&f, Qt::Key_F11); // to the sale type
        tecla(&f, Qt::Key_Down); // PARCELADA
        auto *formas = f.findChild<QComboBox *>(S("ComboBoxFormaPagamento"));
        auto *nParcelas = f.findChild<QComboBox *>(S("ComboBoxNParcelas"));
        EXPECT_EQ(formas->currentData().toInt(), TVenda::FormaCreditoLoja);
        EXPECT_TRUE(nParcelas->isEnabled());
        EXPECT_EQ(nParcelas->count(), 60);
        EXPECT_EQ(nParcelas->itemText(59), S("60"));
        tecla(&f, Qt::Key_Return);
        tecla(&f, Qt::Key_Return);
        ASSERT_EQ(f.focusWidget(), nParcelas);
        tecla(&f, Qt::Key_Down);
        tecla(&f, Qt::Key_Down);
        EXPECT_EQ(nParcelas->currentText(), S("03"));
        tecla(&f, Qt::Key_F3);
        ASSERT_EQ(f.BufParcelas().quantidade(), 3);
        const QStringList rotulos = {S("01/03"), S("02/03"), S("03/03")};
        const QList<Currency> valores = {M("33.33"), M("33.33"), M("33.34")};
        const QList<QDate> datas = {QDate(2027, 1, 31), QDate(2027, 2, 28), QDate(2027, 3, 28)};
        for (int i = 0; i < 3; ++i) {
            f.BufParcelas().setPosicao(i);
            EXPECT_EQ(f.BufParcelas().campo(S("PARCELA")).asString(), rotulos[i]);
            EXPECT_EQ(f.BufParcelas().campo(S("VALOR")).asCurrency(), valores[i]);
            EXPECT_EQ(f.BufParcelas().campo(S("VENCIMENTO")).asDate(), datas[i]);
        }
        EXPECT_EQ(texto(f, "LabelRestante"), S("R$ 0,00"));
        // after a payment the sale type is back on its first item
        EXPECT_EQ(f.findChild<QComboBox *>(S("ComboBoxTipoVenda"))->currentText(), S("A VISTA"));
        auto *check = f.findChild<QCheckBox *>(S("CheckBoxGerarCarne"));
        EXPECT_FALSE(check->isChecked());
        tecla(&f, Qt::Key_F6);
        EXPECT_TRUE(check->isChecked());
        tecla(&f, Qt::Key_F12);
    });
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM PARCELAS WHERE ID_CLIENTE = :C"), {{S("C"), clienteEscolhido}}), 3);
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM PARCELAS WHERE DESCR = '03/03' AND VALOR = 33.34 AND VENCIMENTO = "
                      "'2027-03-28'")),
              1);
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM PAGAMENTOS")), 0);
    EXPECT_EQ(conta(S("SELECT ID_TIPO_VENDA FROM VENDAS")), TVenda::TipoParcelada);
    EXPECT_GT(carne, 0);
    EXPECT_EQ(linhasNaImpressao, 0);
}

// F2 goes back to the consumer: the installments go with the registered client,
// and so do the types other than "A VISTA". In the network modes F1 uses the
// light client picker.
TEST_F(FinalizaVendaTest, VoltarAoConsumidorLimpaAsParcelas)
{
    clienteEscolhido = cliente("JOSE");
    const int outro = cliente("ANA DE REDE");
    TRegistroFormularios::registraComRetorno(S("TFormBuscaClientes"), [outro](QWidget *, const QVariantMap &) {
        return QVariantMap{{S("ID"), outro}};
    });
    abreCaixa();
    registra({{"5", "10"}});
    roteiro.espera(Tipo::EntradaData, S("Escolha o vencimento"), true, S("2027-05-10"));
    finaliza([&](TFormFinalizaVenda &f) {
        auto *tipo = f.findChild<QComboBox *>(S("ComboBoxTipoVenda"));
        tecla(&f, Qt::Key_F1);
        tecla(&f, Qt::Key_F11); // to the sale type
        tecla(&f, Qt::Key_Down);
        vaiParaValor(f);
        digita(&f, "40");
        tecla(&f, Qt::Key_F3);
        EXPECT_EQ(f.BufParcelas().quantidade(), 1);
        EXPECT_EQ(texto(f, "LabelRestante"), S("R$ 60,00"));
        tecla(&f, Qt::Key_F2);
        EXPECT_EQ(f.ID_Cliente(), 1);
        EXPECT_EQ(f.BufParcelas().quantidade(), 0);
        EXPECT_EQ(texto(f, "LabelRestante"), S("R$ 100,00"));
        EXPECT_EQ(tipo->count(), 1);
        config->setTipoConexao(tcRedeLocal);
        tecla(&f, Qt::Key_F1);
        config->setTipoConexao(tcWindowsLocalEmbarcado);
        EXPECT_EQ(f.ID_Cliente(), outro);
        EXPECT_TRUE(texto(f, "LabelCliente").contains(S("ANA DE REDE")));
        EXPECT_EQ(tipo->count(), 3);
        tecla(&f, Qt::Key_Escape);
    });
    EXPECT_EQ(vendas(), 0);
}

// A value that leaves installments of nothing is refused before anything is added.
TEST_F(FinalizaVendaTest, ParcelasDeValorZeroSaoRecusadas)
{
    clienteEscolhido = cliente("JOAO");
    produto("99", "BALA", "0.2");
    abreCaixa();
    registra({{nullptr, "99"}});
    roteiro.espera(Tipo::EntradaData, S("Escolha o vencimento"), true, S("2027-01-10"));
    roteiro.espera(Tipo::Aviso, S("O valor não permite 60 parcelas!"));
    finaliza([&](TFormFinalizaVenda &f) {
        tecla(&f, Qt::Key_F1);
        tecla(&f, Qt::Key_F11); // to the sale type
        tecla(&f, Qt::Key_Down);
        tecla(&f, Qt::Key_Return);
        tecla(&f, Qt::Key_Return);
        tecla(&f, Qt::Key_End);
        EXPECT_EQ(f.findChild<QComboBox *>(S("ComboBoxNParcelas"))->currentText(), S("60"));
        tecla(&f, Qt::Key_F3);
        EXPECT_EQ(f.BufParcelas().quantidade(), 0);
        tecla(&f, Qt::Key_Escape);
    });
}

// Consignment stores the sale with one payment row of form 90 and value 0 at once;
// a client whose limit it would pass is refused and nothing is stored.
TEST_F(FinalizaVendaTest, ConsignadoGravaAVendaNaHoraOuRecusaPeloLimite)
{
    struct Caso {
        const char *nome, *limite;
        bool grava;
    };
    for (const Caso &c : {Caso{"sem limite", "0", true}, Caso{"limite de 50", "50", false}}) {
        SCOPED_TRACE(c.nome);
        clienteEscolhido = cliente("CLIENTE CONSIGNADO");
        BancoTeste::executa(*dm, S("UPDATE CLIENTES SET LIMITE = CAST(:L AS NUMERIC(15,4)) WHERE ID = :ID"),
                            {{S("L"), S(c.limite)}, {S("ID"), clienteEscolhido}});
        const int antes = vendas();
        abreCaixa();
        registra({{"5", "10"}});
        roteiro.espera(Tipo::Confirmacao, S("Confirma o fechamento da venda em consignado?"), true);
        if (!c.grava)
            roteiro.espera(Tipo::Aviso, S("O limite do cliente foi ultrapassado em R$ 50,00"));
        finaliza([&](TFormFinalizaVenda &f) {
            tecla(&f, Qt::Key_F1);
            tecla(&f, Qt::Key_F11); // to the sale type
            tecla(&f, Qt::Key_Down);
            tecla(&f, Qt::Key_Down);
            EXPECT_EQ(f.findChild<QComboBox *>(S("ComboBoxTipoVenda"))->currentText(), S("CONSIGNADA"));
            EXPECT_EQ(f.findChild<QComboBox *>(S("ComboBoxFormaPagamento"))->currentData().toInt(),
                      TVenda::FormaSemPagamento);
            tecla(&f, Qt::Key_F3);
            EXPECT_EQ(f.VendaFinalizada(), c.grava);
            if (!c.grava) {
                // still open, finishing usable again, the row removable
                EXPECT_TRUE(f.isVisible());
                EXPECT_TRUE(f.findChild<QAction *>(S("FecharVenda"))->isEnabled());
                EXPECT_TRUE(f.findChild<QAction *>(S("ExcluirPagamento"))->isEnabled());
                tecla(&f, Qt::Key_Escape);
            }
        });
        EXPECT_EQ(vendas(), antes + (c.grava ? 1 : 0));
        EXPECT_EQ(caixa->BufCaixa().quantidade(), c.grava ? 0 : 1);
        caixa.reset();
    }
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM PAGAMENTOS WHERE ID_FORMA_PAGAMENTO = 90 AND VALOR = 0 AND "
                      "DESCR = ''")),
              1);
    EXPECT_EQ(conta(S("SELECT ID_TIPO_VENDA FROM VENDAS")), TVenda::TipoConsignada);
}

// A failure while storing leaves nothing of the sale: the dialog stays open with
// its payments and F12 off until they change, the register keeps its items.
TEST_F(FinalizaVendaTest, FalhaAoGravarNaoGuardaNadaEMantemAVenda)
{
    BancoTeste::executa(*dm, S("ALTER TABLE PAGAMENTOS ADD CONSTRAINT CK_PAGAMENTOS_TESTE CHECK (TROCO < 40)"));
    abreCaixa();
    registra({{"5", "10"}});
    TMemDataset antes;
    ASSERT_TRUE(ItensCaixa::Le(antes, caixa->ArquivoItens()));
    roteiro.espera(Tipo::Erro, S("Erro ao inserir pagamento da venda!"));
    finaliza([&](TFormFinalizaVenda &f) {
        auto *fechar = f.findChild<QAction *>(S("FecharVenda"));
        vaiParaValor(f);
        digita(&f, "150");
        tecla(&f, Qt::Key_F3);
        tecla(&f, Qt::Key_F12);
        EXPECT_FALSE(f.VendaFinalizada());
        EXPECT_TRUE(f.isVisible());
        EXPECT_FALSE(fechar->isEnabled());
        EXPECT_EQ(f.BufPagamentos().quantidade(), 1);
        EXPECT_EQ(vendas(), 0);
        EXPECT_EQ(conta(S("SELECT COUNT(*) FROM VENDA_ITENS")), 0);
        EXPECT_EQ(estoque(arroz), M("50"));
        EXPECT_EQ(caixa->BufCaixa().quantidade(), 1);
        EXPECT_EQ(linhasNoArquivo(), 1);
        // the cashier changes the payment and finishes
        tecla(&f, Qt::Key_F4);
        EXPECT_EQ(f.BufPagamentos().quantidade(), 0);
        vaiParaValor(f);
        tecla(&f, Qt::Key_F3);
        EXPECT_TRUE(fechar->isEnabled());
        tecla(&f, Qt::Key_F12);
        EXPECT_TRUE(f.VendaFinalizada());
    });
    EXPECT_EQ(vendas(), 1);
    EXPECT_EQ(estoque(arroz), M("45"));
    EXPECT_EQ(caixa->BufCaixa().quantidade(), 0);
}

// Storing commits the sale before it is classified: when only the classification
// fails, the sale is stored all the same, so the dialog reports it finished and
// the register lets it go (finishing it again would store it twice).
TEST_F(FinalizaVendaTest, FalhaDepoisDeGravadaNaoDeixaAVendaParaGravarDeNovo)
{
    BancoTeste::executa(*dm, S("CREATE EXCEPTION E_TESTE_CLASSIFICACAO 'classificação recusada'"));
    BancoTeste::executa(*dm, S("CREATE TRIGGER T_TESTE_CLASSIFICACAO FOR VENDAS BEFORE UPDATE AS BEGIN "
                               "EXCEPTION E_TESTE_CLASSIFICACAO; END"));
    abreCaixa();
    registra({{nullptr, "10"}});
    roteiro.espera(Tipo::Erro, S("Erro ao classificar venda!"));
    finaliza([&](TFormFinalizaVenda &f) {
        tecla(&f, Qt::Key_F3);
        tecla(&f, Qt::Key_F12);
        EXPECT_TRUE(f.VendaFinalizada());
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_EQ(vendas(), 1);
    EXPECT_EQ(caixa->BufCaixa().quantidade(), 0);
    EXPECT_EQ(linhasNoArquivo(), 0);
}

// ---------------------------------------------------------------------------
// Document choices

class FinalizaEmissaoTest : public FinalizaVendaTest
{
protected:
    // Issuing as installed by the fiscal library, recording its calls.
    void instalaFiscal(int idNF = 77, bool falha = false)
    {
        TServicosFiscaisVenda s;
        s.GerarNFDaVenda = [this, idNF, falha](int venda, int modelo, bool transmitir, bool pedir) {
            chamadas.append({venda, modelo, transmitir, pedir, linhasNoArquivo()});
            if (falha)
                throw ErroLocalizado("Falha na Transmissão");
            return idNF;
        };
        TServicosFiscaisVenda::instalar(s);
    }
    QRadioButton *escolha(QWidget &f, int i)
    {
        return f.findChild<QRadioButton *>(QStringLiteral("RadioEmitir%1").arg(i));
    }
    // Pays in cash what remains and finishes with F12.
    void pagaEFinaliza(TFormFinalizaVenda &f)
    {
        tecla(&f, Qt::Key_F3);
        tecla(&f, Qt::Key_F12);
    }
    QList<Chamada> chamadas;
};

// Without issuing installed, or with the model off in the settings, the fiscal
// choices are greyed with the reason; their keys say why instead of choosing, a
// stored default pointing at one starts on "F7 - Nenhum", and the sale is stored
// without any document being attempted.
TEST_F(FinalizaEmissaoTest, EscolhaFiscalIndisponivelNaoPodeSerFeita)
{
    struct Caso {
        const char *nome;
        bool servico, ativa65, ativa55;
        QString motivo65, motivo55;
    };
    const QList<Caso> casos = {
        {"sem emissão instalada", false, true, true, TServicosFiscaisVenda::SemEmissao(),
         TServicosFiscaisVenda::SemEmissao()},
        {"modelos desligados", true, false, false, S("NFC-e (modelo 65) está desligada"),
         S("NF-e (modelo 55) está desligada")},
        {"sem o editor de NF-e", true, true, true, QString(), S("O editor de NF-e não está disponível.")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        TServicosFiscaisVenda::instalar({});
        if (c.servico)
            instalaFiscal();
        config->setAtivaNFC65(c.ativa65);
        config->setAtivaNFE55(c.ativa55);
        config->setFinalizaVendaTipoEmissao(c.motivo65.isEmpty() ? 3 : 2);
        abreCaixa();
        registra({{nullptr, "10"}});
        if (!c.motivo65.isEmpty())
            roteiro.espera(Tipo::Aviso, c.motivo65);
        roteiro.espera(Tipo::Aviso, c.motivo55);
        finaliza([&](TFormFinalizaVenda &f) {
            EXPECT_TRUE(escolha(f, 0)->isChecked());
            EXPECT_EQ(escolha(f, 2)->isEnabled(), c.motivo65.isEmpty());
            EXPECT_TRUE(escolha(f, 2)->toolTip().contains(c.motivo65));
            EXPECT_FALSE(escolha(f, 3)->isEnabled());
            EXPECT_TRUE(escolha(f, 3)->toolTip().contains(c.motivo55));
            if (!c.motivo65.isEmpty())
                tecla(&f, Qt::Key_F9);
            tecla(&f, Qt::Key_F10);
            EXPECT_TRUE(escolha(f, 0)->isChecked());
            pagaEFinaliza(f);
            EXPECT_TRUE(f.VendaFinalizada());
        });
        caixa.reset();
        EXPECT_TRUE(roteiro.cumprido());
    }
    EXPECT_TRUE(chamadas.isEmpty());
    EXPECT_EQ(vendas(), 3);
}

// F9 issues the NFC-e of the stored sale, transmitted and asking for the
// recipient's document, once the register has already let the sale go. With
// "keep NFC-e as default" the next sale starts on F9 again.
TEST_F(FinalizaEmissaoTest, NFCeEmitidaParaAVendaGravada)
{
    instalaFiscal();
    config->setAtivaNFC65(true);
    config->setManterPadraoEmissao65(true);
    config->setFinalizaVendaTipoEmissao(0);
    abreCaixa();
    registra({{"2", "11"}});
    finaliza([&](TFormFinalizaVenda &f) {
        EXPECT_TRUE(escolha(f, 2)->isEnabled());
        tecla(&f, Qt::Key_F9);
        EXPECT_TRUE(escolha(f, 2)->isChecked());
        pagaEFinaliza(f);
    });
    const int venda = conta(S("SELECT MAX(ID) FROM VENDAS"));
    ASSERT_EQ(chamadas.size(), 1);
    EXPECT_EQ(chamadas[0].venda, venda);
    EXPECT_EQ(chamadas[0].modelo, 65);
    EXPECT_TRUE(chamadas[0].transmitir);
    EXPECT_TRUE(chamadas[0].pedirDocumento);
    EXPECT_EQ(chamadas[0].linhasNoArquivo, 0);
    EXPECT_EQ(config->FinalizaVendaTipoEmissao(), 2);

    // next sale: F7 chosen once, and still the default goes back to F9
    registra({{nullptr, "10"}});
    finaliza([&](TFormFinalizaVenda &f) {
        EXPECT_TRUE(escolha(f, 2)->isChecked());
        tecla(&f, Qt::Key_F7);
        EXPECT_EQ(config->FinalizaVendaTipoEmissao(), 0);
        pagaEFinaliza(f);
    });
    EXPECT_EQ(chamadas.size(), 1);
    EXPECT_EQ(config->FinalizaVendaTipoEmissao(), 2);
}

// F10 builds the NF-e without sending it, then opens its editor on it and the
// NF-e list after it.
TEST_F(FinalizaEmissaoTest, NFeAbreOEditorNaNotaCriada)
{
    instalaFiscal(321);
    config->setAtivaNFE55(true);
    QStringList abertas;
    QVariantMap parametrosEditor;
    TRegistroFormularios::registra(S("TFormNF_2"), [&](QWidget *, const QVariantMap &p) {
        abertas << S("TFormNF_2");
        parametrosEditor = p;
    });
    TRegistroFormularios::registra(S("TFormNF"), [&](QWidget *, const QVariantMap &) { abertas << S("TFormNF"); });
    abreCaixa();
    registra({{nullptr, "10"}});
    finaliza([&](TFormFinalizaVenda &f) {
        tecla(&f, Qt::Key_F10);
        pagaEFinaliza(f);
    });
    ASSERT_EQ(chamadas.size(), 1);
    EXPECT_EQ(chamadas[0].modelo, 55);
    EXPECT_FALSE(chamadas[0].transmitir);
    EXPECT_EQ(abertas, (QStringList{S("TFormNF_2"), S("TFormNF")}));
    EXPECT_EQ(parametrosEditor.value(S("ID_NF")).toInt(), 321);
    EXPECT_EQ(parametrosEditor.value(S("Acao")).toInt(), int(acEditar));
    EXPECT_TRUE(parametrosEditor.value(S("VindoDoCaixa")).toBool());
}

// An issuing failure is shown but does not undo the sale: the dialog closes and
// the register is empty.
TEST_F(FinalizaEmissaoTest, FalhaNaEmissaoNaoDesfazAVenda)
{
    instalaFiscal(0, true);
    config->setAtivaNFC65(true);
    abreCaixa();
    registra({{nullptr, "10"}});
    roteiro.espera(Tipo::Erro, S("Falha na Transmissão"));
    finaliza([&](TFormFinalizaVenda &f) {
        tecla(&f, Qt::Key_F9);
        pagaEFinaliza(f);
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_EQ(vendas(), 1);
    EXPECT_EQ(caixa->BufCaixa().quantidade(), 0);
    EXPECT_EQ(linhasNoArquivo(), 0);
}

} // namespace
