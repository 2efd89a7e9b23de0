// The CT-e correction-letter and rejection screens driven by the keyboard and the
// mouse on the embedded database, their sends going to the fake authority over TLS:
// which buttons each state allows, the checks before a row is stored, the insert,
// edit and delete flows, transmission, printing and export.
#include "FixturaEventosCTE.h"
#include "../TelasTransporte.h"

#include "app/QVBase.h"
#include "app/RegistroFormularios.h"
#include "transport/ConexoesTransporte.h"
#include "transport/cte/UnitCTE_CartaCorrecao.h"
#include "transport/cte/UnitRejeicaoCTE.h"
#include "platform/core/Literais.h"

#include <QImage>

namespace {

using ::Literais::S;

const QColor kVerde(0, 128, 0), kVerdeClaro(192, 220, 192);

class TelasCartasCTE : public EventosCTE
{
protected:
    void TearDown() override
    {
        cartas.reset();
        rejeicoes.reset();
        TRegistroFormularios::limpa();
        EventosCTE::TearDown();
    }
    TFormCTE_CartaCorrecao &abreCartas()
    {
        cartas = std::make_unique<TFormCTE_CartaCorrecao>();
        cartas->setID_CTE(idCTe);
        cartas->resize(900, 560);
        EXPECT_TRUE(Telas::ativa(cartas.get()));
        return *cartas;
    }
    TFormRejeicaoCTE &abreRejeicoes()
    {
        rejeicoes = std::make_unique<TFormRejeicaoCTE>();
        rejeicoes->resize(900, 520);
        EXPECT_TRUE(Telas::ativa(rejeicoes.get()));
        return *rejeicoes;
    }
    int cartaComStatus(const QString &valor, int cstat)
    {
        const int id = novaCarta(valor, 1);
        executa(S("UPDATE CTE_CARTA_CORRECAO SET CSTAT = :C, XMOTIVO = :M WHERE ID = :ID"),
                {{"C", cstat}, {"M", S("MOTIVO %1").arg(cstat)}, {"ID", id}});
        return id;
    }
    int rejeicaoComStatus(const QString &chaveRejeitada, int cstat)
    {
        TCTE c = cte();
        c.CHAVE = chaveRejeitada;
        EXPECT_TRUE(c.InserirRejeicao());
        executa(S("UPDATE CTE_REJEICAO SET CSTAT = :C WHERE ID = :ID"), {{"C", cstat}, {"ID", c.ID}});
        return c.ID;
    }
    // The background of the status cell of grid row `linhaGrade`.
    static QColor fundoStatus(QWidget *tela, TMemDataset &dados, int linhaGrade)
    {
        QApplication::processEvents();
        auto *g = filho<QTableView>(tela, "DBGridDados");
        const QImage img = g->viewport()->grab().toImage();
        const QRect r = g->visualRect(g->model()->index(linhaGrade, dados.indiceColuna(S("CSTAT"))));
        return QColor(img.pixel(r.left() + 2, r.top() + 2));
    }
    // The enabled state of the named buttons, in their order.
    static QList<bool> ativos(QWidget *tela, std::initializer_list<const char *> nomes)
    {
        QList<bool> r;
        for (const char *n : nomes)
            r << filho(tela, n)->isEnabled();
        return r;
    }
    // Types into the focused control and moves on with Enter.
    static void digita(QWidget *tela, const QString &texto)
    {
        QWidget *f = Telas::foco(tela);
        ASSERT_TRUE(f);
        QTest::keyClicks(f, texto);
        QTest::keyClick(f, Qt::Key_Return);
    }

    std::unique_ptr<TFormCTE_CartaCorrecao> cartas;
    std::unique_ptr<TFormRejeicaoCTE> rejeicoes;
};

const std::initializer_list<const char *> kBotoesCarta{"btnNovo",       "btnEditar",   "btnSalvar",   "btnCancelar",
                                                       "btnExcluir",    "btnTransmitir", "btnImprimir", "btnExportar",
                                                       "btnEmail"};

// ---------------------------------------------------------------- correction letters

TEST_F(TelasCartasCTE, WithNoLettersOnlyNovaIsEnabled)
{
    TFormCTE_CartaCorrecao &t = abreCartas();
    EXPECT_EQ(t.windowTitle(), cfg().FantasiaEmissor() + S(" - Cartas de Correção do CTE"));
    EXPECT_EQ(t.QtdRegistros(), 0);
    EXPECT_EQ(ativos(&t, kBotoesCarta),
              (QList<bool>{true, false, false, false, false, false, false, false, false}));
    for (const char *e : {"EditGrupo", "EditCampo", "EditValor", "EditNroItem"})
        EXPECT_FALSE(filho<QLineEdit>(&t, e)->isEnabled()) << e;
    EXPECT_EQ(filho<QLineEdit>(&t, "EditNroItem")->text(), S("1"));
    EXPECT_EQ(filho<QLabel>(&t, "LabelStatus")->text(), S("Status: "));
}

// Browsing, by the selected letter's status; then editing.
TEST_F(TelasCartasCTE, TheButtonsFollowTheSelectedLetterAndARegisteredOneIsFinal)
{
    const int aberta = cartaComStatus(S("ABERTA"), 0);
    const int recusada = cartaComStatus(S("RECUSADA"), 573);
    const int registrada = cartaComStatus(S("REGISTRADA"), 135); // newest: selected first
    TFormCTE_CartaCorrecao &t = abreCartas();
    ASSERT_EQ(t.QtdRegistros(), 3);
    struct Caso {
        int id, linhaGrade;
        QList<bool> botoes;
        QColor fundoSelecionado;
    };
    const QList<bool> final{true, false, false, false, false, false, true, true, true};
    const QList<bool> livre{true, true, false, false, true, true, true, true, true};
    const QColor realce = filho<QTableView>(&t, "DBGridDados")->palette().color(QPalette::Highlight);
    const Caso casos[] = {{registrada, 0, final, kVerdeClaro}, {recusada, 1, livre, realce},
                          {aberta, 2, livre, realce}};
    // The first letter listed is current after the listing.
    EXPECT_EQ(t.Dados().campo(S("ID")).asInteger(), registrada);
    EXPECT_EQ(ativos(&t, kBotoesCarta), final);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.id);
        selecionaLinha(&t, "DBGridDados", t.Dados(), c.id);
        EXPECT_EQ(ativos(&t, kBotoesCarta), c.botoes);
        EXPECT_EQ(fundoStatus(&t, t.Dados(), c.linhaGrade), c.fundoSelecionado);
        EXPECT_EQ(filho<QLabel>(&t, "LabelStatus")->text(),
                  S("Status: MOTIVO %1").arg(t.Dados().campo(S("CSTAT")).asInteger()));
    }
    // Not selected, the registered letter stays green with its own colour.
    EXPECT_EQ(fundoStatus(&t, t.Dados(), 0), kVerde);
    EXPECT_NE(fundoStatus(&t, t.Dados(), 1), kVerde);

    // Editing: only Salvar and Cancelar, the grid closed, the fields open, the focus on
    // the group; Esc returns to browsing with nothing stored and the item back at 1.
    clica(&t, "btnEditar");
    EXPECT_EQ(t.Acao(), TFormCTE_CartaCorrecao::acEditar);
    EXPECT_EQ(ativos(&t, kBotoesCarta),
              (QList<bool>{false, false, true, true, false, false, false, false, false}));
    EXPECT_FALSE(filho<QTableView>(&t, "DBGridDados")->isEnabled());
    EXPECT_EQ(Telas::foco(&t), filho<QLineEdit>(&t, "EditGrupo"));
    EXPECT_EQ(filho<QLineEdit>(&t, "EditValor")->text(), S("ABERTA"));
    QTest::keyClicks(filho<QLineEdit>(&t, "EditValor"), S(" MUDADA"));
    esc(&t);
    EXPECT_EQ(t.Acao(), TFormCTE_CartaCorrecao::acNulo);
    EXPECT_TRUE(t.isVisible());
    EXPECT_EQ(filho<QLineEdit>(&t, "EditValor")->text(), QString());
    EXPECT_EQ(filho<QLineEdit>(&t, "EditNroItem")->text(), S("1"));
    EXPECT_EQ(carta(aberta, "VALOR").asString(), S("ABERTA"));
    EXPECT_TRUE(filho<QTableView>(&t, "DBGridDados")->isEnabled());
    // Esc while browsing closes the form.
    esc(&t);
    EXPECT_FALSE(t.isVisible());
}

// Each check in its order: the message, the focus on the field, still editing and
// nothing stored.
TEST_F(TelasCartasCTE, SalvarRefusesAnIncompleteLetter)
{
    struct Caso {
        const char *grupo, *campo, *valor, *item;
        const char *mensagem, *foco;
    } casos[] = {
        {"   ", "natOp", "FRETE", "1", "Digite o Grupo da correção!", "EditGrupo"},
        {"ide", "", "FRETE", "1", "Digite o Campo da correção!", "EditCampo"},
        {"ide", "natOp", "  ", "1", "Digite o Valor da correção!", "EditValor"},
        {"ide", "natOp", "FRETE", "0", "Digite o Número do item da correção!", "EditNroItem"},
        {"ide", "natOp", "FRETE", "", "Digite o Número do item da correção!", "EditNroItem"},
        {"ide", "natOp", "FRETE", "9999999999", "Número do item inválido!", "EditNroItem"},
    };
    TFormCTE_CartaCorrecao &t = abreCartas();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.mensagem);
        clica(&t, "btnNovo");
        EXPECT_EQ(t.Acao(), TFormCTE_CartaCorrecao::acNovo);
        QLineEdit *item = filho<QLineEdit>(&t, "EditNroItem");
        item->clear();
        digita(&t, S(c.grupo));
        digita(&t, S(c.campo));
        digita(&t, S(c.item));
        digita(&t, S(c.valor));
        roteiro->espera(Dialogos::Tipo::Aviso, S(c.mensagem));
        clica(&t, "btnSalvar");
        EXPECT_TRUE(roteiro->cumprido());
        EXPECT_EQ(t.Acao(), TFormCTE_CartaCorrecao::acNovo);
        EXPECT_EQ(Telas::foco(&t), filho<QLineEdit>(&t, c.foco));
        EXPECT_EQ(valor(S("SELECT COUNT(*) FROM CTE_CARTA_CORRECAO")).asInteger(), 0);
        clica(&t, "btnCancelar");
    }
}

// Typed with the keys: a new letter, then edited; the tags keep their letter case,
// the item is a whole number; deleting selects the letter listed before.
TEST_F(TelasCartasCTE, ALetterIsWrittenEditedAndDeletedFromTheKeyboard)
{
    TFormCTE_CartaCorrecao &t = abreCartas();
    clica(&t, "btnNovo");
    digita(&t, S("infCarga"));
    digita(&t, S("proPred"));
    // A letter in the item number stays as typed, painted as wrong, and the save
    // refuses it naming the box; digits alone are written whole on leaving.
    QLineEdit *item = filho<QLineEdit>(&t, "EditNroItem");
    item->selectAll();
    digita(&t, S("0a2"));
    EXPECT_EQ(item->text().toUpper(), S("0A2"));
    EXPECT_EQ(TQVPadrao::CorFundo(item), TQVPadrao::CorInvalido());
    QTest::keyClicks(Telas::foco(&t), S("moveis usados"));
    roteiro->espera(Dialogos::Tipo::Aviso, S("Valor inválido em \"Num Item\": \"%1\" não é um número.").arg(item->text()));
    clica(&t, "btnSalvar");
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(t.QtdRegistros(), 0);
    EXPECT_TRUE(item->hasFocus());
    item->selectAll();
    digita(&t, S("02"));
    EXPECT_EQ(item->text(), S("2"));
    EXPECT_NE(TQVPadrao::CorFundo(item), TQVPadrao::CorInvalido());
    filho<QLineEdit>(&t, "EditValor")->clear(); // typed again below, as at first
    QTest::keyClicks(Telas::foco(&t), S("moveis usados"));
    confereTela(&t, "cte-cartas-edicao");
    clica(&t, "btnSalvar");
    ASSERT_EQ(t.QtdRegistros(), 1);
    const int id = t.Dados().campo(S("ID")).asInteger();
    EXPECT_EQ(carta(id, "GRUPO").asString(), S("infCarga"));
    EXPECT_EQ(carta(id, "CAMPO").asString(), S("proPred"));
    EXPECT_EQ(carta(id, "VALOR").asString(), S("MOVEIS USADOS"));
    EXPECT_EQ(carta(id, "NRO_ITEM").asInteger(), 2);
    EXPECT_EQ(carta(id, "SEQUENCIA").asInteger(), 1);
    EXPECT_EQ(t.Acao(), TFormCTE_CartaCorrecao::acNulo);

    // Editing fills the fields from the letter; the changed value is stored.
    clica(&t, "btnEditar");
    EXPECT_EQ(filho<QLineEdit>(&t, "EditGrupo")->text(), S("infCarga"));
    EXPECT_EQ(item->text(), S("2"));
    QLineEdit *valorEdit = filho<QLineEdit>(&t, "EditValor");
    valorEdit->selectAll();
    QTest::keyClicks(valorEdit, S("MOVEIS NOVOS"));
    clica(&t, "btnSalvar");
    EXPECT_EQ(carta(id, "VALOR").asString(), S("MOVEIS NOVOS"));
    EXPECT_EQ(valor(S("SELECT COUNT(*) FROM CTE_CARTA_CORRECAO")).asInteger(), 1);
    EXPECT_EQ(t.Dados().campo(S("ID")).asInteger(), id);

    // Three letters (newest first: c, b, id): deleting the middle one selects the one
    // listed before it; Del on the grid deletes the first, and the new first is current.
    const int b = novaCarta(S("B"), 1), c = novaCarta(S("C"), 1);
    t.Atualizar(b);
    ASSERT_EQ(t.Dados().campo(S("ID")).asInteger(), b);
    clica(&t, "btnExcluir");
    EXPECT_EQ(t.QtdRegistros(), 2);
    EXPECT_EQ(t.Dados().campo(S("ID")).asInteger(), c);
    QTableView *g = filho<QTableView>(&t, "DBGridDados");
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Delete);
    EXPECT_EQ(t.QtdRegistros(), 1);
    EXPECT_EQ(t.Dados().campo(S("ID")).asInteger(), id);
    EXPECT_EQ(valor(S("SELECT COUNT(*) FROM CTE_CARTA_CORRECAO WHERE ID = :ID"), {{"ID", c}}).asInteger(), 0);
    EXPECT_TRUE(pedidos().isEmpty());
}

// Sent to the authority: the grid and the label show what it answered; the letter is
// then final but printed and exported.
TEST_F(TelasCartasCTE, ATransmittedLetterShowsItsRegistrationAndIsExported)
{
    const int id = novaCarta(S("PRESTACAO DE SERVICO"), 1);
    TFormCTE_CartaCorrecao &t = abreCartas();
    clica(&t, "btnTransmitir");
    EXPECT_TRUE(avisos().isEmpty()) << avisos().join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(pedidos().size(), 1);
    EXPECT_EQ(campo(pedidos().first().pedido, "valorAlterado"), "PRESTACAO DE SERVICO");
    EXPECT_EQ(t.Dados().campo(S("ID")).asInteger(), id);
    EXPECT_EQ(t.Dados().campo(S("CSTAT")).asInteger(), 135);
    EXPECT_EQ(t.Dados().campo(S("NPROT")).asString(), QString::fromLatin1(kProtEvento));
    EXPECT_EQ(filho<QLabel>(&t, "LabelStatus")->text(), S("Status: Evento registrado e vinculado a CT-e"));
    EXPECT_EQ(ativos(&t, kBotoesCarta),
              (QList<bool>{true, false, false, false, false, false, true, true, true}));
    EXPECT_EQ(fundoStatus(&t, t.Dados(), 0), kVerdeClaro);
    confereTela(&t, "cte-cartas-correcao");

    clica(&t, "btnImprimir");
    ASSERT_EQ(saida.pedidos.size(), 1u);
    EXPECT_TRUE(ImpressaoGravada::TextoTudo(saida.pedidos[0].documento).contains(QString::fromLatin1(kProtEvento)));

    // No folder chosen: nothing written; a folder: the PDF and the XML by the sequence.
    QTemporaryDir destino;
    ASSERT_TRUE(destino.isValid());
    roteiro->espera(Dialogos::Tipo::Pasta, S("Selecione o local para exportação..."), false);
    clica(&t, "btnExportar");
    roteiro->espera(Dialogos::Tipo::Pasta, S("Selecione o local para exportação..."), true, destino.path());
    clica(&t, "btnExportar");
    EXPECT_TRUE(roteiro->cumprido());
    const QString nome = S("110110") + chave + S("001");
    EXPECT_EQ(QDir(destino.path()).entryList(QDir::Files, QDir::Name),
              (QStringList{nome + S("-procEventoCTe.pdf"), nome + S("-procEventoCTe.xml")}));
    QFile x(QDir(destino.path()).filePath(nome + S("-procEventoCTe.xml")));
    ASSERT_TRUE(x.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(x.readAll()), carta(id, "XML").asString());
    EXPECT_EQ(pedidos().size(), 1);
}

// A refusal by the authority is no error here: the letter shows its status and can
// be edited and sent again.
TEST_F(TelasCartasCTE, ARefusedLetterShowsTheRefusalAndStaysOpen)
{
    const int id = novaCarta(S("FRETE"), 1);
    roteiroAutoridade({573});
    TFormCTE_CartaCorrecao &t = abreCartas();
    roteiro->aceitaAvisos();
    clica(&t, "btnTransmitir");
    EXPECT_EQ(carta(id, "CSTAT").asInteger(), 573);
    EXPECT_EQ(filho<QLabel>(&t, "LabelStatus")->text(), S("Status: Rejeicao: Duplicidade de evento"));
    EXPECT_EQ(ativos(&t, kBotoesCarta), (QList<bool>{true, true, false, false, true, true, true, true, true}));
    EXPECT_NE(fundoStatus(&t, t.Dados(), 0), kVerdeClaro);
}

// ---------------------------------------------------------------- rejections

const std::initializer_list<const char *> kBotoesRejeicao{"btnAdicionarChave", "btnTransmitir", "btnImprimir",
                                                          "btnExportar", "btnExcluir"};

TEST_F(TelasCartasCTE, WithNoRejectionsOnlyTheKeyCanBeAdded)
{
    TFormRejeicaoCTE &t = abreRejeicoes();
    EXPECT_EQ(t.windowTitle(), S("Rejeição de CTE e CTEOS de Terceiros"));
    EXPECT_EQ(ativos(&t, kBotoesRejeicao), (QList<bool>{true, false, false, false, false}));
    EXPECT_EQ(filho<QLabel>(&t, "LabelStatus")->text(), S("Status: "));
}

// A key is checked before it is stored; a pasted one keeps only its digits; a key
// registered before is told and its row selected.
TEST_F(TelasCartasCTE, TheKeyIsCheckedBeforeItIsRegistered)
{
    const QString valida = chaveCTe(35, 500);
    QString digitoErrado = valida;
    digitoErrado[43] = QChar('0' + (valida[43].digitValue() + 1) % 10);
    struct Caso {
        QString digitado;
        bool aceita;
    } casos[] = {
        {digitoErrado, false},
        {QString(), false},
        {valida.left(43), false},
        {valida.left(4) + S(" ") + valida.mid(4, 20) + S(".") + valida.mid(24), true},
    };
    TFormRejeicaoCTE &t = abreRejeicoes();
    QLineEdit *edit = filho<QLineEdit>(&t, "EditChave");
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.digitado.toStdString());
        edit->clear();
        edit->setFocus();
        QTest::keyClicks(edit, c.digitado);
        if (!c.aceita)
            roteiro->espera(Dialogos::Tipo::Aviso, S("Chave inválida!"));
        clica(&t, "btnAdicionarChave");
        EXPECT_TRUE(roteiro->cumprido());
        if (!c.aceita) {
            EXPECT_EQ(Telas::foco(&t), edit);
            EXPECT_EQ(t.QtdRegistros(), 0);
        }
    }
    ASSERT_EQ(t.QtdRegistros(), 1);
    const int id = t.Dados().campo(S("ID")).asInteger();
    EXPECT_EQ(rejeicao(id, "CHAVE").asString(), valida);
    EXPECT_EQ(edit->text(), valida);

    // Another row, then the first key again: told, and its row becomes current.
    const int outra = rejeicaoComStatus(chaveCTe(42, 7), 0);
    t.Consultar(outra);
    roteiro->espera(Dialogos::Tipo::Aviso, S("Chave já cadastrada"));
    clica(&t, "btnAdicionarChave");
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(t.QtdRegistros(), 2);
    EXPECT_EQ(t.Dados().campo(S("ID")).asInteger(), id);
    EXPECT_EQ(ativos(&t, kBotoesRejeicao), (QList<bool>{true, true, true, true, true}));
    EXPECT_TRUE(pedidos().isEmpty());
}

// Sent with the reason typed; afterwards the row is green, cannot be deleted or sent
// again, and is exported; a row not sent is deleted and the row before it selected.
TEST_F(TelasCartasCTE, ARejectionIsSentWithTheReasonTypedAndThenKept)
{
    const int nao = rejeicaoComStatus(chaveCTe(42, 8), 0);
    TFormRejeicaoCTE &t = abreRejeicoes();
    QLineEdit *chaveEdit = filho<QLineEdit>(&t, "EditChave");
    chaveEdit->setFocus();
    QTest::keyClicks(chaveEdit, chave);
    clica(&t, "btnAdicionarChave");
    ASSERT_EQ(t.QtdRegistros(), 2);
    const int id = t.Dados().campo(S("ID")).asInteger();
    ASSERT_NE(id, nao);
    QLineEdit *motivo = filho<QLineEdit>(&t, "EditMotivo");
    motivo->setFocus();
    QTest::keyClicks(motivo, S("servico nao contratado pela empresa"));
    QTest::keyClick(motivo, Qt::Key_Return);
    EXPECT_EQ(motivo->text(), S("SERVICO NAO CONTRATADO PELA EMPRESA"));
    clica(&t, "btnTransmitir");
    EXPECT_TRUE(avisos().isEmpty()) << avisos().join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(pedidos().size(), 1);
    EXPECT_EQ(campo(pedidos().first().pedido, "xObs"), "SERVICO NAO CONTRATADO PELA EMPRESA");
    EXPECT_EQ(campo(pedidos().first().pedido, "chCTe"), chave.toLatin1());
    EXPECT_EQ(t.Dados().campo(S("ID")).asInteger(), id);
    EXPECT_EQ(rejeicao(id, "CSTAT").asInteger(), 135);
    EXPECT_EQ(t.Dados().campo(S("PROTOCOLO")).asString(), QString::fromLatin1(kProtEvento));
    EXPECT_EQ(filho<QLabel>(&t, "LabelStatus")->text(), S("Status: Evento registrado e vinculado a CT-e"));
    const int linhaGrade = t.Dados().posicao();
    EXPECT_EQ(fundoStatus(&t, t.Dados(), linhaGrade), kVerdeClaro);
    selecionaLinha(&t, "DBGridDados", t.Dados(), nao);
    EXPECT_EQ(fundoStatus(&t, t.Dados(), linhaGrade), kVerde);
    selecionaLinha(&t, "DBGridDados", t.Dados(), id);
    confereTela(&t, "cte-rejeicoes");

    // Sent: neither deleted nor sent again, with no request.
    const QStringList guardada = linhaRejeicao(id);
    roteiro->espera(Dialogos::Tipo::Aviso, S("Rejeição já enviada!"));
    QTableView *g = filho<QTableView>(&t, "DBGridDados");
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Delete);
    roteiro->espera(Dialogos::Tipo::Aviso, S("CTE já rejeitada!"));
    clica(&t, "btnTransmitir");
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(pedidos().size(), 1);
    EXPECT_EQ(linhaRejeicao(id), guardada);
    EXPECT_EQ(t.QtdRegistros(), 2);

    clica(&t, "btnImprimir");
    EXPECT_EQ(saida.pedidos.size(), 1u);
    QTemporaryDir destino;
    ASSERT_TRUE(destino.isValid());
    roteiro->espera(Dialogos::Tipo::Pasta, S("Selecione o local para exportação..."), true, destino.path());
    clica(&t, "btnExportar");
    EXPECT_TRUE(roteiro->cumprido());
    const QString nome = S("610110") + chave + S("001");
    EXPECT_EQ(QDir(destino.path()).entryList(QDir::Files, QDir::Name),
              (QStringList{nome + S("-procEventoCTe.pdf"), nome + S("-procEventoCTe.xml")}));

    // The row not sent goes; the other stays current.
    selecionaLinha(&t, "DBGridDados", t.Dados(), nao);
    clica(&t, "btnExcluir");
    EXPECT_EQ(valor(S("SELECT COUNT(*) FROM CTE_REJEICAO WHERE ID = :ID"), {{"ID", nao}}).asInteger(), 0);
    EXPECT_EQ(t.QtdRegistros(), 1);
    EXPECT_EQ(t.Dados().campo(S("ID")).asInteger(), id);
}

TEST_F(TelasCartasCTE, TheRejectionScreenIsInTheRegistry)
{
    ConectarTransporte();
    EXPECT_TRUE(TRegistroFormularios::registrado(S("TFormRejeicaoCTE")));
}

} // namespace
