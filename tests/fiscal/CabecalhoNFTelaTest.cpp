// The NF header editor over a real database, driven by clicks and keys: new and
// cloned notes, the client by its id box and by the picker, the destination
// proposed from the issuer's state, the payments and what is left to pay, the
// save that stores the header and the signed note, the numbering, the close
// question, the text pickers, the general values over the items and the
// other-data hub.
#include "FixturaEmissao.h"
#include "TelasItemNF.h"

#include "AjudaEscritor.h"

#include "app/RegistroFormularios.h"
#include "fiscal/UnitNF_2.h"
#include "fiscal/UnitNF_BuscaInfo.h"
#include "fiscal/UnitNF_Itens.h"
#include "fiscal/UnitNF_LocalEntregaRetirada.h"
#include "testutil/telas/Telas.h"
#include "platform/core/Literais.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using namespace TelasItemNF;

using ::Literais::S;

class CabecalhoNF : public GerarNFe
{
protected:
    void SetUp() override
    {
        GerarNFe::SetUp();
        if (HasFatalFailure())
            return;
        TRegistroFormularios::limpa();
        clienteComEndereco();
        // A client of the issuer's state with a complete address, one of another state, one abroad.
        idCliente = cliente("CLIENTE SC", "SC", "11144477735");
        idClientePR = cliente("CLIENTE PR", "PR", "12345678909");
        idClienteEX = cliente("CLIENTE EX", "EX", "39053344705");
    }
    void TearDown() override
    {
        TRegistroFormularios::limpa();
        GerarNFe::TearDown();
    }
    int cliente(const char *razao, const char *uf, const char *cpf)
    {
        return valor(S("INSERT INTO CLIENTES (INDIEDEST, CPF, RAZAO, LOGRADOURO, NUMERO, BAIRRO, COD_MUNIC, MUNICIPIO, "
                       "UF, CEP, ATIVO) VALUES (9, :CPF, :R, 'AV BRASIL', '5', 'CENTRO', 4205407, "
                       "'FLORIANOPOLIS', :U, 88010000, TRUE) RETURNING ID"),
                     {{"CPF", S(cpf)}, {"R", S(razao)}, {"U", S(uf)}})
            .asInteger();
    }
    // A stored note of one item of 4 x 25,00, its totals stored as a build stores them.
    int notaComTotais(int modelo = 55)
    {
        const int id = nota(modelo, C("4"), C("25"), 102);
        executa(S("UPDATE NF SET VPROD = 100 WHERE ID = :I"), {{"I", id}});
        return id;
    }
    void abre(TFormNF_2 &tela, TAcao acao, int idNF, int modelo = 55)
    {
        tela.setDono(nullptr);
        tela.setAcao(acao);
        tela.setID_NF(idNF);
        tela.setModelo(modelo);
        ASSERT_TRUE(Telas::ativa(&tela));
    }
    void paga(TFormNF_2 &tela, const char *forma, const char *valor)
    {
        acha<QComboBox>(tela, "ComboBoxTipoPagamento")->setCurrentText(S(forma));
        if (valor)
            digita(tela, "EditValor", S(valor));
        clica(tela, "btnAdicionarPagamento");
    }
    // A column of the note's items, in their order, with 2 decimals.
    QStringList colunaItens(int idNF, const char *coluna)
    {
        TMemDataset d;
        d.copiaDe(term.dm->Consulta(S("SELECT %1 V FROM NF_ITENS WHERE ID_NF = :I ORDER BY ID").arg(S(coluna)),
                                    {{"I", idNF}}));
        QStringList v;
        for (d.primeiro(); !d.eof(); d.proximo())
            v << d.campo(S("V")).asCurrency().toPlain(2);
        return v;
    }
    int pagamentos(int idNF) { return valor(S("SELECT COUNT(*) FROM NF_PAG WHERE ID_NF = :I"), {{"I", idNF}}).asInteger(); }
    static QString rotulo(QWidget &tela, const char *nome) { return acha<QLabel>(tela, nome)->text(); }
    static bool ativo(QWidget &tela, const char *nome) { return acha<QWidget>(tela, nome)->isEnabled(); }
    static QColor cor(QWidget &tela, const char *nome)
    {
        return acha<QLabel>(tela, nome)->palette().color(QPalette::WindowText);
    }
    // A double-click on a frame unlocks its box; the text typed and left with Enter.
    static void destrava(TFormNF_2 &tela, const char *moldura, const char *caixa, const QString &texto)
    {
        QTest::mouseDClick(acha<QGroupBox>(tela, moldura), Qt::LeftButton);
        ASSERT_TRUE(ativo(tela, caixa));
        digita(tela, caixa, texto);
    }
    // Closes a modal window of type W as soon as it opens (after `passo`).
    template <class W>
    static void fechaAoAbrir(std::function<void(W &)> passo = {})
    {
        Telas::quandoAbrir([] { return qobject_cast<W *>(QApplication::activeModalWidget()); },
                           [passo](QWidget *w) {
                               if (passo)
                                   passo(*static_cast<W *>(w));
                               w->close();
                           });
    }

    int idCliente = 0, idClientePR = 0, idClienteEX = 0;
};

TEST_F(CabecalhoNF, NovoRespondidoNaoFechaSemCriarNota)
{
    const int antes = valor(S("SELECT COUNT(*) FROM NF")).asInteger();
    roteiro->espera(Dialogos::Tipo::Confirmacao, S("Confirma a criação de uma nova Nota Fiscal?"), false);
    TFormNF_2 tela;
    tela.setAcao(acNovo);
    tela.setModelo(55);
    Telas::ativa(&tela); // it closes while being activated
    EXPECT_TRUE(QTest::qWaitFor([&] { return !tela.isVisible(); }, 2000));
    EXPECT_EQ(valor(S("SELECT COUNT(*) FROM NF")).asInteger(), antes);
    EXPECT_TRUE(roteiro->cumprido());
}

TEST_F(CabecalhoNF, NovoCriaANotaDoModeloEMostraSeuCabecalho)
{
    roteiro->espera(Dialogos::Tipo::Confirmacao, S("Confirma a criação de uma nova Nota Fiscal?"), true);
    TFormNF_2 tela;
    abre(tela, acNovo, 0, 65);
    ASSERT_GT(tela.ID_NF(), 0);
    EXPECT_EQ(tela.Acao(), acEditar);
    EXPECT_EQ(col(tela.ID_NF(), "MOD").asInteger(), 65);
    EXPECT_EQ(escolhido(tela, "ComboBoxMOD"), S("65 - NFCe"));
    EXPECT_EQ(texto(tela, "EditNNF"), col(tela.ID_NF(), "NNF").asString());
    EXPECT_EQ(texto(tela, "EditNATOP"), S("VENDA"));
    EXPECT_EQ(texto(tela, "EditIDCliente"), S("1"));
    EXPECT_FALSE(ativo(tela, "EditSerie"));
    EXPECT_FALSE(ativo(tela, "EditNNF"));
    EXPECT_FALSE(ativo(tela, "btnLimpaCliente"));
    EXPECT_TRUE(acha<QCheckBox>(tela, "CheckBoxMostrarInfoImposto")->isChecked());
    EXPECT_TRUE(tela.Salvo());
    // Nothing changed: closing asks nothing.
    tela.close();
    EXPECT_FALSE(tela.isVisible());
    EXPECT_TRUE(roteiro->cumprido());
}

TEST_F(CabecalhoNF, ClonarCopiaANotaComSeuItemEEditaACopia)
{
    const int origem = notaComTotais();
    roteiro->espera(Dialogos::Tipo::Confirmacao, S("Confirma a clonagem da Nota Fiscal selecionada?"), true);
    TFormNF_2 tela;
    abre(tela, acClonar, origem);
    ASSERT_NE(tela.ID_NF(), origem);
    EXPECT_EQ(tela.Acao(), acEditar);
    EXPECT_EQ(valor(S("SELECT COUNT(*) FROM NF_ITENS WHERE ID_NF = :I"), {{"I", tela.ID_NF()}}).asInteger(), 1);
    EXPECT_NE(texto(tela, "EditNNF"), col(origem, "NNF").asString());
    tela.close();
    EXPECT_TRUE(roteiro->cumprido());
}

TEST_F(CabecalhoNF, PagamentosRestanteEmVermelhoTetoZeroEFormaNoventaQueSubstituiTodos)
{
    const int id = notaComTotais();
    TFormNF_2 tela;
    abre(tela, acEditar, id);
    EXPECT_EQ(rotulo(tela, "LabelTotalNota"), S("R$ 100,00"));
    EXPECT_EQ(rotulo(tela, "LabelRestante"), S("R$ 100,00"));
    EXPECT_EQ(cor(tela, "LabelRestante"), QColor(Qt::red));
    EXPECT_EQ(texto(tela, "EditValor"), S("100,00")); // proposes what is unpaid
    EXPECT_FALSE(ativo(tela, "btnExcluirPagamento"));

    // Above what is left: refused.
    roteiro->espera(Dialogos::Tipo::Aviso, S("O valor do pagamento não pode ser maior que o valor restante!"));
    paga(tela, "DINHEIRO", "100,01");
    EXPECT_EQ(pagamentos(id), 0);
    // Zero: refused.
    roteiro->espera(Dialogos::Tipo::Aviso, S("Pagamento não pode ser zerado!"));
    paga(tela, "DINHEIRO", "0");
    EXPECT_EQ(pagamentos(id), 0);

    // A credit card opens the brand and the authorisation.
    acha<QComboBox>(tela, "ComboBoxTipoPagamento")->setCurrentText(S("CARTÃO DE CRÉDITO"));
    EXPECT_TRUE(ativo(tela, "ComboBoxBandeiraCartao"));
    EXPECT_TRUE(ativo(tela, "EditAuto"));
    EXPECT_EQ(acha<QComboBox>(tela, "ComboBoxBandeiraCartao")->currentIndex(), 0);
    digita(tela, "EditAuto", S("ab123"));
    digita(tela, "EditValor", S("40"));
    clica(tela, "btnAdicionarPagamento");
    ASSERT_EQ(pagamentos(id), 1);
    EXPECT_EQ(valor(S("SELECT CAUT FROM NF_PAG WHERE ID_NF = :I"), {{"I", id}}).asString(), S("AB123"));
    EXPECT_GT(valor(S("SELECT TBAND FROM NF_PAG WHERE ID_NF = :I"), {{"I", id}}).asInteger(), 0);
    EXPECT_EQ(rotulo(tela, "LabelRestante"), S("R$ 60,00"));
    EXPECT_EQ(rotulo(tela, "LabelTotalPagamentos"), S("R$ 40,00"));
    EXPECT_FALSE(ativo(tela, "EditAuto")); // back to the first form
    EXPECT_TRUE(ativo(tela, "btnExcluirPagamento"));

    // Exactly what is left: accepted, nothing more can be added, Restante black.
    paga(tela, "DINHEIRO", "60");
    EXPECT_EQ(pagamentos(id), 2);
    EXPECT_EQ(rotulo(tela, "LabelRestante"), S("R$ 0,00"));
    EXPECT_EQ(cor(tela, "LabelRestante"), QColor(Qt::black));
    EXPECT_FALSE(ativo(tela, "btnAdicionarPagamento"));
    EXPECT_FALSE(ativo(tela, "ComboBoxTipoPagamento"));

    // Deleting the current row reopens the entry.
    clica(tela, "btnExcluirPagamento");
    EXPECT_EQ(pagamentos(id), 1);
    EXPECT_EQ(rotulo(tela, "LabelRestante"), S("R$ 40,00"));
    EXPECT_TRUE(ativo(tela, "btnAdicionarPagamento"));

    // Form 90: the value box locked at zero; it replaces every payment; nothing left to pay.
    acha<QComboBox>(tela, "ComboBoxTipoPagamento")->setCurrentText(S("SEM PAGAMENTO"));
    EXPECT_FALSE(ativo(tela, "EditValor"));
    EXPECT_EQ(texto(tela, "EditValor"), S("0,00"));
    clica(tela, "btnAdicionarPagamento");
    EXPECT_EQ(valor(S("SELECT COUNT(*) FROM NF_PAG WHERE ID_NF = :I AND TPAG = 90 AND VPAG = 0"), {{"I", id}}).asInteger(), 1);
    EXPECT_EQ(pagamentos(id), 1);
    EXPECT_EQ(rotulo(tela, "LabelRestante"), S("R$ 0,00"));
    EXPECT_FALSE(ativo(tela, "btnAdicionarPagamento"));
    EXPECT_FALSE(tela.Salvo());
    roteiro->espera(Dialogos::Tipo::Escolha, S("Deseja salvar antes de sair?"), true, S("Não"));
    tela.close();
    EXPECT_TRUE(roteiro->cumprido());
}

TEST_F(CabecalhoNF, SalvarCompletoTestaClienteEPagamentoEGuardaANotaAssinada)
{
    const int id = notaComTotais();
    TFormNF_2 tela;
    abre(tela, acEditar, id);
    // An NF-e with the default client.
    roteiro->espera(Dialogos::Tipo::Aviso, S("Para notas fiscais modelo 55 (NFE) é necessário escolher um cliente"));
    clica(tela, "btnSalvar");
    EXPECT_TRUE(tela.isVisible());
    EXPECT_TRUE(col(id, "XML").asString().isEmpty());
    // The client typed in its box.
    QTest::mouseDClick(acha<QGroupBox>(tela, "GroupBoxIDCliente"), Qt::LeftButton);
    digita(tela, "EditIDCliente", QString::number(idCliente));
    EXPECT_EQ(col(id, "ID_CLIENTE").asInteger(), idCliente); // stored at once
    EXPECT_TRUE(rotulo(tela, "LabelCliente").startsWith(S("Cliente Nº: %1 - CLIENTE SC").arg(idCliente)))
        << rotulo(tela, "LabelCliente").toStdString();
    EXPECT_TRUE(ativo(tela, "btnLimpaCliente"));
    // No payment.
    roteiro->espera(Dialogos::Tipo::Aviso, S("É necessário adicionar ao menos um pagamento!"));
    clica(tela, "btnSalvar");
    EXPECT_TRUE(tela.isVisible());
    // Paid less than the total: warned, then stored and closed.
    paga(tela, "DINHEIRO", "30");
    digita(tela, "EditNATOP", S("venda de mercadoria"));
    digita(tela, "EditINFCPL", S("entrega na loja"));
    roteiro->espera(Dialogos::Tipo::Aviso, S("O valor pago é MENOR que o valor da nota!"));
    clica(tela, "btnSalvar");
    EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(S(" | ")).toStdString();
    EXPECT_FALSE(tela.isVisible());
    EXPECT_TRUE(tela.Salvo());

    EXPECT_EQ(col(id, "NATOP").asString(), S("VENDA DE MERCADORIA"));
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 0);
    const QString chave = col(id, "CHAVE").asString();
    EXPECT_EQ(chave.size(), 44);
    EXPECT_TRUE(TQVBase::ValidaChaveAcesso(chave, false));
    const QString x = col(id, "XML").asString();
    ASSERT_TRUE(x.contains(S("<Signature"))) << x.left(200).toStdString();
    EXPECT_TRUE(x.contains(S("Id=\"NFe") + chave + S("\"")));
    EXPECT_EQ(tag(x, S("infCpl")).left(15), S("ENTREGA NA LOJA"));
    EXPECT_EQ(tag(x, S("vPag")), S("30.00"));
    QString saida;
    EXPECT_EQ(VerificarComXmlsec(x.toUtf8(), S("infNFe"), saida), 0) << saida.toStdString();
    const QString erros = ValidarSchema(x.toUtf8(), S("nfe_v4.00.xsd"));
    ASSERT_FALSE(erros.isNull()) << "schemas ausentes";
    EXPECT_TRUE(erros.isEmpty()) << erros.toStdString();
}

// A note whose XML has left the shop (a contingency NFC-e handed to the
// customer, a key registered by hand) is never built again: the editor says
// why and closes, the note as it was.
TEST_F(CabecalhoNF, NotaQueJaSaiuDaLojaNaoEhRefeitaEOEditorDizPorque)
{
    struct Caso {
        int modelo, cstat;
        const char *motivo;
    };
    const QByteArray xml = "<nfeProc><NFe>impressa em contingencia</NFe></nfeProc>";
    for (const Caso &c : {Caso{65, 99, "emitida em contingência"}, Caso{55, 98, "chave desta nota foi gerada"}}) {
        SCOPED_TRACE(c.cstat);
        const int id = notaComTotais(c.modelo);
        executa(S("UPDATE NF SET ID_CLIENTE = :CL WHERE ID = :I"), {{"CL", idCliente}, {"I", id}});
        pagamento(id, 1, C("100"));
        const QString chave = S("4225121122233300018165001%1").arg(id, 19, 10, QChar(u'0'));
        executa(S("UPDATE NF SET CSTAT = :S, CHAVE = :C, XML = :X WHERE ID = :I"),
                {{"S", c.cstat}, {"C", chave}, {"X", xml}, {"I", id}});
        roteiro->espera(Dialogos::Tipo::Aviso, S(c.motivo));
        TFormNF_2 tela;
        tela.setAcao(acEditar);
        tela.setID_NF(id);
        tela.setModelo(c.modelo);
        Telas::ativa(&tela); // it closes while being activated
        EXPECT_TRUE(QTest::qWaitFor([&] { return !tela.isVisible(); }, 2000));
        EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(S(" | ")).toStdString();
        // Salvar reached some other way refuses too.
        roteiro->espera(Dialogos::Tipo::Aviso, S(c.motivo));
        EXPECT_FALSE(tela.btnSalvarClick(false));
        EXPECT_TRUE(roteiro->cumprido());
        EXPECT_EQ(col(id, "CSTAT").asInteger(), c.cstat);
        EXPECT_EQ(col(id, "CHAVE").asString(), chave);
        EXPECT_EQ(col(id, "XML").asBytes(), xml);
    }
}

// Salvar decides on the status stored when it saves, not on the one read when the
// screen opened: a note another terminal sent, cancelled or handed out by key
// meanwhile is refused with its reason, the row as it was.
TEST_F(CabecalhoNF, SalvarLeOStatusGuardadoAgoraENaoRefazNotaMudadaPorOutroTerminal)
{
    struct Caso {
        int cstat;
        const char *motivo;
    };
    const QByteArray xml = "<nfeProc><NFe>autorizada por outro terminal</NFe></nfeProc>";
    for (const Caso &c : {Caso{100, "NF já Transmitida!"}, Caso{101, "NF já Cancelada!"},
                          Caso{98, "chave desta nota foi gerada"}}) {
        SCOPED_TRACE(c.cstat);
        const int id = notaComTotais(65);
        pagamento(id, 1, C("100"));
        TFormNF_2 tela;
        abre(tela, acEditar, id, 65);
        const QString chave = S("4225121122233300018165001%1").arg(id, 19, 10, QChar(u'0'));
        executa(S("UPDATE NF SET CSTAT = :S, CHAVE = :C, XML = :X, NPROT = '142250000000001' WHERE ID = :I"),
                {{"S", c.cstat}, {"C", chave}, {"X", xml}, {"I", id}});
        roteiro->espera(Dialogos::Tipo::Aviso, S(c.motivo));
        EXPECT_FALSE(tela.btnSalvarClick(false));
        EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(S(" | ")).toStdString();
        EXPECT_EQ(col(id, "CSTAT").asInteger(), c.cstat);
        EXPECT_EQ(col(id, "CHAVE").asString(), chave);
        EXPECT_EQ(col(id, "XML").asBytes(), xml);
        EXPECT_EQ(col(id, "NPROT").asString(), S("142250000000001"));
    }
}

// While a warning of the save waits for the operator (a note sent or issued in
// contingency meanwhile, a number of another note, invalid codes found by the
// build), the save holds no lock on the row: another terminal stores the
// authority's answer for it at once.
TEST_F(CabecalhoNF, AvisoDoSalvarNaoPrendeANotaParaOutroTerminal)
{
    struct Caso {
        const char *nome, *aviso;
        int cstat;
        bool numeroDeOutra, codigoInvalido;
    };
    const Caso casos[] = {
        {"transmitida", "NF já Transmitida!", 100, false, false},
        {"contingencia", "emitida em contingência", 99, false, false},
        {"numero de outra nota", "já pertence a outra nota", 0, true, false},
        {"codigo invalido", "Códigos inválidos na nota fiscal", 0, false, true},
    };
    const int destinatario = cliente("CLIENTE DA NFCE", "SC", "71460238001");
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const int outra = notaComTotais(65);
        const int id = notaComTotais(65);
        pagamento(id, 1, C("100"));
        executa(S("UPDATE NF SET ID_CLIENTE = :C WHERE ID = :I"), {{"C", destinatario}, {"I", id}});
        TFormNF_2 tela;
        abre(tela, acEditar, id, 65);
        if (c.numeroDeOutra)
            destrava(tela, "GroupBoxNNF", "EditNNF", col(outra, "NNF").asString());
        executa(S("UPDATE CLIENTES SET INDIEDEST = :D WHERE ID = :C"),
                {{"D", c.codigoInvalido ? 0 : 9}, {"C", destinatario}});
        if (c.cstat)
            executa(S("UPDATE NF SET CSTAT = :S WHERE ID = :I"), {{"S", c.cstat}, {"I", id}});
        roteiro->espera(Dialogos::Tipo::Aviso, S(c.aviso));
        const QString falha = BancoTeste::OutroTerminalDuranteAviso(
            *term.dm, *roteiro, S(c.aviso), S("UPDATE NF SET CSTAT = 101, XMOTIVO = :M WHERE ID = :I"),
            {{"M", S("Cancelamento de NF-e homologado")}, {"I", id}}, [&] { tela.btnSalvarClick(false); });
        EXPECT_TRUE(falha.isEmpty()) << falha.toStdString();
        EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(S(" | ")).toStdString();
        EXPECT_EQ(col(id, "CSTAT").asInteger(), 101);
        EXPECT_EQ(col(id, "XMOTIVO").asString(), S("Cancelamento de NF-e homologado"));
    }
}

TEST_F(CabecalhoNF, NFCeComClientePadraoEPagamentoSalvaSemAvisoDeCliente)
{
    const int id = notaComTotais(65);
    pagamento(id, 1, C("100"));
    TFormNF_2 tela;
    abre(tela, acEditar, id, 65);
    // An exit date in the past is moved to now when saving.
    acha<QDateTimeEdit>(tela, "dtpSaidaEntrada")->setDateTime(QDateTime::currentDateTime().addDays(-3));
    clica(tela, "btnSalvar");
    EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(S(" | ")).toStdString();
    EXPECT_FALSE(tela.isVisible());
    EXPECT_EQ(col(id, "DATA_SAI_ENT").asDate(), QDate::currentDate());
    EXPECT_EQ(col(id, "CHAVE").asString().size(), 44);
}

TEST_F(CabecalhoNF, ClientePeloIdPelaSaidaDaCaixaEPeloSeletorComDestinoProposto)
{
    const int id = notaComTotais();
    // A loaded note keeps its stored destination, even with a client of the same state.
    executa(S("UPDATE NF SET IDDEST = 2, ID_CLIENTE = :C WHERE ID = :I"), {{"C", idCliente}, {"I", id}});
    int escolhaDoSeletor = 0;
    TRegistroFormularios::registraComRetorno(S("TFormClientes"), [&](QWidget *, const QVariantMap &p) {
        EXPECT_TRUE(p.value(S("Busca")).toBool());
        return QVariantMap{{S("ID_Cliente"), escolhaDoSeletor}};
    });
    TFormNF_2 tela;
    abre(tela, acEditar, id);
    EXPECT_EQ(escolhido(tela, "ComboBoxIDDEST"), S("2 - Interestadual"));

    // Another state by the box, left with Tab: interstate stays, stored at once.
    QTest::mouseDClick(acha<QGroupBox>(tela, "GroupBoxIDCliente"), Qt::LeftButton);
    auto *caixa = acha<QLineEdit>(tela, "EditIDCliente");
    caixa->setFocus();
    caixa->selectAll();
    QTest::keyClicks(caixa, QString::number(idClienteEX));
    acha<QLineEdit>(tela, "EditNATOP")->setFocus(); // leaving the box
    EXPECT_FALSE(caixa->isEnabled());
    EXPECT_EQ(col(id, "ID_CLIENTE").asInteger(), idClienteEX);
    EXPECT_EQ(escolhido(tela, "ComboBoxIDDEST"), S("3 - Exterior"));

    // The issuer's own state by the picker: internal.
    escolhaDoSeletor = idCliente;
    clica(tela, "btnBuscaCliente");
    EXPECT_EQ(col(id, "ID_CLIENTE").asInteger(), idCliente);
    EXPECT_EQ(escolhido(tela, "ComboBoxIDDEST"), S("1 - Interna"));
    // Paraná is another state for a Santa Catarina issuer.
    QTest::mouseDClick(acha<QGroupBox>(tela, "GroupBoxIDCliente"), Qt::LeftButton);
    digita(tela, "EditIDCliente", QString::number(idClientePR));
    EXPECT_EQ(escolhido(tela, "ComboBoxIDDEST"), S("2 - Interestadual"));

    // The picker closed without a choice, and an empty box's picker likewise: the client stays.
    escolhaDoSeletor = 0;
    clica(tela, "btnBuscaCliente");
    QTest::mouseDClick(acha<QGroupBox>(tela, "GroupBoxIDCliente"), Qt::LeftButton);
    digita(tela, "EditIDCliente", QString());
    EXPECT_EQ(col(id, "ID_CLIENTE").asInteger(), idClientePR);
    EXPECT_EQ(texto(tela, "EditIDCliente"), QString::number(idClientePR));

    // An id that is no client's: warned, the client stays, no database error.
    roteiro->espera(Dialogos::Tipo::Aviso, S("Cliente Nº 987654 não encontrado!"));
    QTest::mouseDClick(acha<QGroupBox>(tela, "GroupBoxIDCliente"), Qt::LeftButton);
    digita(tela, "EditIDCliente", S("987654"));
    EXPECT_EQ(col(id, "ID_CLIENTE").asInteger(), idClientePR);
    EXPECT_EQ(texto(tela, "EditIDCliente"), QString::number(idClientePR));

    // Limpa goes back to the default client.
    clica(tela, "btnLimpaCliente");
    EXPECT_EQ(col(id, "ID_CLIENTE").asInteger(), 1);
    EXPECT_FALSE(ativo(tela, "btnLimpaCliente"));
    roteiro->espera(Dialogos::Tipo::Escolha, S("Deseja salvar antes de sair?"), true, S("Não"));
    tela.close();
    EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(S(" | ")).toStdString();
}

struct CasoDestino {
    const char *uf, *emissor;
    int destino;
};

class DestinoProposto : public ::testing::TestWithParam<CasoDestino> {};

TEST_P(DestinoProposto, PeloEstadoDoEmissor)
{
    const CasoDestino &c = GetParam();
    EXPECT_EQ(TFormNF_2::DestinoProposto(S(c.uf), S(c.emissor)), c.destino);
}

INSTANTIATE_TEST_SUITE_P(Estados, DestinoProposto,
                         ::testing::Values(CasoDestino{"SC", "SC", 1}, CasoDestino{"sc ", "SC", 1},
                                           CasoDestino{"PR", "SC", 2}, CasoDestino{"PR", "PR", 1},
                                           CasoDestino{"EX", "SC", 3}, CasoDestino{"", "SC", 0}));

TEST_F(CabecalhoNF, FechandoComMudancasPerguntaSimGuardaNaoSaiSemGuardarCancelarFica)
{
    const int id = notaComTotais();
    executa(S("UPDATE NF SET ID_CLIENTE = :C WHERE ID = :I"), {{"C", idCliente}, {"I", id}});
    TFormNF_2 tela;
    abre(tela, acEditar, id);
    digita(tela, "EditNATOP", S("REMESSA"));
    // Cancelar: stays, nothing stored.
    roteiro->espera(Dialogos::Tipo::Escolha, S("Deseja salvar antes de sair?"), true, S("Cancelar"));
    tela.close();
    EXPECT_TRUE(tela.isVisible());
    EXPECT_EQ(col(id, "NATOP").asString(), S("VENDA"));
    // Não: leaves without storing the header.
    roteiro->espera(Dialogos::Tipo::Escolha, S("Deseja salvar antes de sair?"), true, S("Não"));
    tela.close();
    EXPECT_FALSE(tela.isVisible());
    EXPECT_EQ(col(id, "NATOP").asString(), S("VENDA"));
    EXPECT_TRUE(col(id, "XML").asString().isEmpty());
    EXPECT_TRUE(roteiro->cumprido());

    // Sim: stored and built without the full save's tests (no payment here), then closed.
    TFormNF_2 outra;
    abre(outra, acEditar, id);
    digita(outra, "EditNATOP", S("REMESSA"));
    roteiro->espera(Dialogos::Tipo::Escolha, S("Deseja salvar antes de sair?"), true, S("Sim"));
    outra.close();
    EXPECT_FALSE(outra.isVisible());
    EXPECT_EQ(col(id, "NATOP").asString(), S("REMESSA"));
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 0);
    EXPECT_EQ(col(id, "CHAVE").asString().size(), 44);
    EXPECT_TRUE(col(id, "XML").asString().contains(S("<Signature")));
    EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(S(" | ")).toStdString();
}

TEST_F(CabecalhoNF, NumeroMudadoSoMoveOContadorAoSalvarEmModoAdministrador)
{
    const int id = notaComTotais();
    executa(S("UPDATE NF SET ID_CLIENTE = :C WHERE ID = :I"), {{"C", idCliente}, {"I", id}});
    pagamento(id, 1, C("100"));
    const int contador = term.config->NumeroNotaFiscal55();
    const int nnf = col(id, "NNF").asInteger();
    term.config->setADM(false);
    {
        TFormNF_2 tela;
        abre(tela, acEditar, id);
        destrava(tela, "GroupBoxNNF", "EditNNF", S("150"));
        EXPECT_FALSE(ativo(tela, "EditNNF"));
        // Leaving the box moves nothing.
        EXPECT_EQ(term.config->NumeroNotaFiscal55(), contador);
        EXPECT_EQ(col(id, "NNF").asInteger(), nnf);
        clica(tela, "btnSalvar");
        EXPECT_FALSE(tela.isVisible());
    }
    // Outside administrator mode the note takes the number, the counter stays.
    EXPECT_EQ(col(id, "NNF").asInteger(), 150);
    EXPECT_EQ(term.config->NumeroNotaFiscal55(), contador);

    // In administrator mode the counter follows a number typed forward.
    term.config->setADM(true);
    {
        TFormNF_2 tela;
        abre(tela, acEditar, id);
        destrava(tela, "GroupBoxNNF", "EditNNF", S("200"));
        clica(tela, "btnSalvar");
    }
    EXPECT_EQ(col(id, "NNF").asInteger(), 200);
    EXPECT_EQ(term.config->NumeroNotaFiscal55(), 201);

    // Backwards only after a confirmation: refused, the note keeps its number and the counter stays.
    {
        TFormNF_2 tela;
        abre(tela, acEditar, id);
        destrava(tela, "GroupBoxNNF", "EditNNF", S("170"));
        roteiro->espera(Dialogos::Tipo::Confirmacao, S("voltará de 201 para 171"), false);
        clica(tela, "btnSalvar");
    }
    EXPECT_EQ(col(id, "NNF").asInteger(), 170);
    EXPECT_EQ(term.config->NumeroNotaFiscal55(), 201);
    {
        TFormNF_2 tela;
        abre(tela, acEditar, id);
        destrava(tela, "GroupBoxNNF", "EditNNF", S("160"));
        roteiro->espera(Dialogos::Tipo::Confirmacao, S("voltará de 201 para 161"), true);
        clica(tela, "btnSalvar");
    }
    EXPECT_EQ(term.config->NumeroNotaFiscal55(), 161);
    EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(S(" | ")).toStdString();
}

TEST_F(CabecalhoNF, NumeroDeOutraNotaDoModeloESerieEhRecusadoComMensagemClara)
{
    const int outra = notaComTotais();
    const int id = notaComTotais();
    executa(S("UPDATE NF SET ID_CLIENTE = :C WHERE ID = :I"), {{"C", idCliente}, {"I", id}});
    pagamento(id, 1, C("100"));
    const QString nnfOutra = col(outra, "NNF").asString();
    const QString nnf = col(id, "NNF").asString();
    TFormNF_2 tela;
    abre(tela, acEditar, id);
    destrava(tela, "GroupBoxNNF", "EditNNF", nnfOutra);
    roteiro->espera(Dialogos::Tipo::Aviso, S("O número %1 da série").arg(nnfOutra));
    clica(tela, "btnSalvar");
    EXPECT_TRUE(tela.isVisible());
    EXPECT_EQ(col(id, "NNF").asString(), nnf);
    EXPECT_TRUE(col(id, "XML").asString().isEmpty());
    EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(S(" | ")).toStdString();
    // Another series frees the number.
    destrava(tela, "GroupBoxSerie", "EditSerie", S("7"));
    clica(tela, "btnSalvar");
    EXPECT_FALSE(tela.isVisible());
    EXPECT_EQ(col(id, "SERIE").asString(), S("7"));
    EXPECT_EQ(col(id, "NNF").asString(), nnfOutra);
}

// A text box takes no more than its column stores (WIN1252: one byte a
// character, accents included); typing past it names the field and its size.
TEST_F(CabecalhoNF, TextosNaoPassamDaColunaEOOperadorSabeQualCampo)
{
    const int id = notaComTotais(65);
    pagamento(id, 1, C("100"));
    TFormNF_2 tela;
    abre(tela, acEditar, id, 65);
    // Without the approximate-tax line the build appends to infCpl (its own limit).
    acha<QCheckBox>(tela, "CheckBoxMostrarInfoImposto")->setChecked(false);
    struct Caso {
        const char *caixa, *nome;
        int maximo;
    };
    for (const Caso &c : {Caso{"EditINFCPL", "Informação Complementar", 5000},
                          Caso{"EditINFADFISCO", "Informação ao Fisco", 2000},
                          Caso{"EditNATOP", "Natureza da Operação", 60}}) {
        SCOPED_TRACE(c.caixa);
        auto *e = acha<QLineEdit>(tela, c.caixa);
        EXPECT_EQ(e->maxLength(), c.maximo);
        e->setFocus();
        e->setText(QString(c.maximo, QChar(u'Ç')));
        e->end(false);
        roteiro->espera(Dialogos::Tipo::Aviso,
                        S("O campo \"%1\" guarda no máximo %2 caracteres!").arg(S(c.nome)).arg(c.maximo));
        QTest::keyClick(e, Qt::Key_A);
        EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(S(" | ")).toStdString();
        EXPECT_EQ(e->text().size(), c.maximo);
    }
    clica(tela, "btnSalvar");
    EXPECT_FALSE(tela.isVisible()) << roteiro->textos().join(S(" | ")).toStdString();
    EXPECT_EQ(col(id, "INFCPL").asString(), QString(5000, QChar(u'Ç')));
    EXPECT_EQ(col(id, "INFADFISCO").asString(), QString(2000, QChar(u'Ç')));
    EXPECT_EQ(col(id, "NATOP").asString(), QString(60, QChar(u'Ç')));
}

// Before a note is loaded the lists show what a new note of the model gets,
// never "0 - Entrada".
TEST_F(CabecalhoNF, AntesDeCarregarAsListasMostramOQueANotaNovaRecebe)
{
    TFormNF_2 tela;
    tela.setModelo(65);
    EXPECT_EQ(escolhido(tela, "ComboBoxMOD"), S("65 - NFCe"));
    EXPECT_EQ(escolhido(tela, "ComboBoxTPNF"), S("1 - Saída"));
    EXPECT_EQ(escolhido(tela, "ComboBoxFINNFE"), S("1 - NFe Normal"));
    EXPECT_EQ(escolhido(tela, "ComboBoxINDFINAL"), S("1 - Sim"));
    EXPECT_EQ(escolhido(tela, "ComboBoxIDDEST"), S("1 - Interna"));
    EXPECT_EQ(escolhido(tela, "ComboBoxINDPRES"), S("1 - Operação presencial"));
    EXPECT_TRUE(tela.Salvo());
}

TEST_F(CabecalhoNF, SeletorDeTextoFechadoSemEscolhaGuardaOTextoDigitado)
{
    const int id = notaComTotais();
    executa(S("UPDATE NF SET INFCPL = 'TEXTO DE UMA NOTA ANTERIOR' WHERE ID = :I"), {{"I", notaComTotais()}});
    TFormNF_2 tela;
    abre(tela, acEditar, id);
    digita(tela, "EditINFCPL", S("meu texto"));
    fechaAoAbrir<TFormNF_BuscaInfoCPL>();
    clica(tela, "btnBuscaINFCPL");
    EXPECT_EQ(texto(tela, "EditINFCPL"), S("MEU TEXTO"));
    // A chosen text replaces it.
    Telas::quandoAbrir([] { return qobject_cast<TFormNF_BuscaInfoCPL *>(QApplication::activeModalWidget()); },
                       [](QWidget *w) {
                           auto *grade = w->findChild<QTableView *>();
                           ASSERT_NE(grade, nullptr);
                           grade->setFocus();
                           grade->selectRow(0);
                           QTest::keyClick(grade, Qt::Key_Return);
                           if (w->isVisible())
                               w->close();
                       });
    clica(tela, "btnBuscaINFCPL");
    EXPECT_EQ(texto(tela, "EditINFCPL"), S("TEXTO DE UMA NOTA ANTERIOR"));
    roteiro->espera(Dialogos::Tipo::Escolha, S("Deseja salvar antes de sair?"), true, S("Não"));
    tela.close();
}

TEST_F(CabecalhoNF, FreteGeralRateiaComSobraNoPrimeiroEAbreOsItens)
{
    const int id = nota(55, C("1"), C("10"), 102);
    for (int k = 0; k < 2; ++k)
        item(id, C("1"), C("10"));
    TFormNF_2 tela;
    abre(tela, acEditar, id);
    roteiro->aceitaAvisos(); // the silent build of a note without a client may warn
    roteiro->espera(Dialogos::Tipo::EntradaValor, S("Digite o valor do frete á ser aplicado!"), true, S("10,00"));
    int idItens = 0, qtdItens = 0;
    fechaAoAbrir<TFormNF_Itens>([&](TFormNF_Itens &f) {
        EXPECT_TRUE(QTest::qWaitFor([&f] { return f.QtdItens() > 0; }, 2000)); // loads on its activation
        idItens = f.ID_NF();
        qtdItens = f.QtdItens();
    });
    clica(tela, "btnFreteGeral");
    EXPECT_EQ(idItens, id);
    EXPECT_EQ(qtdItens, 3);
    EXPECT_EQ(colunaItens(id, "VFRETE"), (QStringList{S("3.34"), S("3.33"), S("3.33")}));
    // Pressing it again only asks whether to clear (and then the items editor opens).
    roteiro->espera(Dialogos::Tipo::Confirmacao, S("Já existem itens com frete, deseja zerar todos os fretes?"), true);
    fechaAoAbrir<TFormNF_Itens>();
    clica(tela, "btnFreteGeral");
    EXPECT_EQ(valor(S("SELECT SUM(VFRETE) FROM NF_ITENS WHERE ID_NF = :I"), {{"I", id}}).asCurrency(), Currency());
    EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(S(" | ")).toStdString();
    // The items editor's close saved the header silently: closing asks nothing.
    EXPECT_TRUE(tela.Salvo());
    tela.close();
    EXPECT_FALSE(tela.isVisible());
}

TEST_F(CabecalhoNF, DescontoGeralPercentualPorItemEValorZeroDosItensNaoAbreNada)
{
    const int id = nota(55, C("1"), C("100"), 102);
    item(id, C("1"), C("33.33"));
    TFormNF_2 tela;
    abre(tela, acEditar, id);
    roteiro->aceitaAvisos();
    roteiro->espera(Dialogos::Tipo::EntradaValor, S("Digite a porcentage á ser aplicada!"), true, S("10"));
    fechaAoAbrir<TFormNF_Itens>();
    clica(tela, "btnDescontoGeral");
    EXPECT_EQ(colunaItens(id, "VDESC"), (QStringList{S("10.00"), S("3.33")}));

    // Items without value: the spread is refused, nothing changes and the items editor stays shut.
    executa(S("UPDATE NF_ITENS SET VUNCOM = 0 WHERE ID_NF = :I"), {{"I", id}});
    roteiro->espera(Dialogos::Tipo::EntradaValor, S("Digite o valor do seguro á ser aplicado!"), true, S("5"));
    roteiro->espera(Dialogos::Tipo::Erro, S("O total dos itens da nota é zero."));
    bool abriu = false;
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        if (auto *w = qobject_cast<TFormNF_Itens *>(QApplication::activeModalWidget())) {
            abriu = true;
            w->close();
        }
    });
    vigia.start(20);
    clica(tela, "btnSeguroGeral");
    vigia.stop();
    EXPECT_FALSE(abriu);
    EXPECT_EQ(valor(S("SELECT SUM(VSEG) FROM NF_ITENS WHERE ID_NF = :I"), {{"I", id}}).asCurrency(), Currency());
    EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(S(" | ")).toStdString();
    tela.close();
}

TEST_F(CabecalhoNF, OutrosDadosAbreOsLugaresDeEntregaERetiradaComSeuTipo)
{
    const int id = notaComTotais();
    TFormNF_3 hub;
    hub.setID_NF(id);
    ASSERT_TRUE(Telas::ativa(&hub));
    EXPECT_EQ(hub.windowTitle(), S("Outros dados da Nota"));
    QList<int> tipos;
    auto anota = [&tipos, id](TFormNF_LocalEntregaRetirada &f) {
        EXPECT_EQ(f.ID_NF(), id);
        tipos << f.Tipo();
    };
    fechaAoAbrir<TFormNF_LocalEntregaRetirada>(anota);
    clica(hub, "btnLocalEntrega");
    fechaAoAbrir<TFormNF_LocalEntregaRetirada>(anota);
    clica(hub, "btnLocalRetirada");
    EXPECT_EQ(tipos, (QList<int>{0, 1}));
    hub.close();
}

} // namespace
