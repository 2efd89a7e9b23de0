/*
 * Drives the two list screens through their real buttons and keys, then checks the labels, the
 * database row, the requests the false authority received and the printouts captured. ListaCTE and
 * ListaCTEOS offer the same names for what differs between the families, so that the tests in
 * TelaLista compile for either one. A test usually builds rows with nova, gives them a status with
 * comStatus, opens the screen with abre and selects a row before it clicks. Dialogs must be queued
 * in roteiro before the click that opens them. The suite is only registered here: a source that
 * includes it has to instantiate it with a family.
 */
#pragma once

// What the list screens of the CT-e and of the CT-e OS share in their tests: each
// family on the embedded database against the CT-e authority over TLS (its printouts
// recorded in place of the printer), with its texts, and the behaviour both screens
// have alike, written once and run for each family (TelaLista).
#include "cte/FixturaCTE.h"
#include "cteos/FixturaCTEOS.h"

#include "TelasTransporte.h"
#include "app/RegistroEventos.h"
#include "app/RegistroFormularios.h"
#include "app/libConfig.h"
#include "dfe/xml/ZIDeProcDFe.h"
#include "fiscal/ConexoesFiscais.h"
#include "fiscal/UnitEventos.h"
#include "transport/ConexoesTransporte.h"
#include "transport/TelaListaConhecimento.h"
#include "transport/cte/UnitCTE.h"
#include "transport/cte/UnitCTE_2.h"
#include "transport/cteos/UnitCTEOS.h"
#include "transport/cteos/UnitCTEOS_2.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace {

// The CT-e (model 57): rows ready to build, with their parties and children.
class ListaCTE : public EmissaoCTEComAutoridade
{
public:
    using Tela = TFormCTE;
    using Editor = TFormCTE_2;
    // Decides the root element in AutorizacaoDoEnvio and is the key under which the family's event
    // hook is looked up.
    static constexpr int Modelo = 57;
    // Spliced into the SQL text of the fixture, also to form the events table and its link column:
    // "CTE" gives CTE_EVENTOS and ID_CTE.
    static constexpr const char *Tabela = "CTE";
    static constexpr const char *Sigla = "CTE";
    static constexpr const char *Foto = "lista-cte";
    // Used by the count label for 0 and for 2 documents; for exactly 1 the label shows Sigla
    // instead.
    static constexpr const char *Plural = "CTEs";
    // The cancel button is the one button whose object name differs between the families, so the
    // tests take it from here and write the others out.
    static constexpr const char *Cancelar = "btnCancelarCTE";
    static constexpr const char *AvisoPacote = "XMLs CTE enviados com sucesso!";
    static constexpr const char *AvisoCorrecao = "Existem ctes que necessitam de correção!";
    static const QByteArray &CaminhoEnvio() { return AutoridadeCTe::CaminhoSinc; }
    // The two editors name their id accessors differently; this pair gives the shared tests one
    // name for both.
    static int IdEditor(Editor &e) { return e.ID_CTE(); }
    static void DefineIdEditor(Editor &e, int id) { e.setID_CTE(id); }
    // The family's operations object, as the list's service makes one.
    using Operacao = TCTE;
    static void DefineIdOperacao(Operacao &o, int id) { o.ID_CTE = id; }

protected:
    Operacao operacao() { return cte(); }
    // A row of taker `idTomador` (the usual one when 0), issued at `dh`, never
    // transmitted; its id.
    int nova(int numero, const QDateTime &dh = QDateTime::currentDateTime(), int idTomador = 0)
    {
        // linha takes its taker from the member tomador, not from a parameter, so another taker is
        // swapped in for the one call and put back. Without the restoring line, later rows and
        // tests that read tomador would see the wrong taker.
        const int antes = tomador;
        if (idTomador > 0)
            tomador = idTomador;
        const int id = linha(1, numero, 0, 3, dh);
        tomador = antes;
        // The children hang on the row's id, so they can only be made once linha has returned it.
        filhos(id);
        return id;
    }
};

// The CT-e OS (model 67).
class ListaCTEOS : public EmissaoCTEOSComAutoridade
{
public:
    using Tela = TFormCTEOS;
    using Editor = TFormCTEOS_2;
    static constexpr int Modelo = 67;
    static constexpr const char *Tabela = "CTEOS";
    static constexpr const char *Sigla = "CTEOS";
    static constexpr const char *Foto = "lista-cteos";
    static constexpr const char *Plural = "CTEOSs";
    static constexpr const char *Cancelar = "btnCancelarCTEOS";
    static constexpr const char *AvisoPacote = "XMLs CTEOS enviados com sucesso!";
    static constexpr const char *AvisoCorrecao = "Existem cteOSs que necessitam de correção!";
    static const QByteArray &CaminhoEnvio() { return AutoridadeCTe::CaminhoOS; }
    static int IdEditor(Editor &e) { return e.ID_CTEOS(); }
    static void DefineIdEditor(Editor &e, int id) { e.setID_CTEOS(id); }
    using Operacao = TCTEOS;
    static void DefineIdOperacao(Operacao &o, int id) { o.ID_CTEOS = id; }

protected:
    // Gives the shared name operacao to this family's own cteos(), matching the Operacao alias
    // above.
    Operacao operacao() { return cteos(); }
    int nova(int numero, const QDateTime &dh = QDateTime::currentDateTime(), int idTomador = 0)
    {
        Linha l;
        l.numero = numero;
        // The taker travels inside the Linha here, so the member tomador stays untouched and needs
        // no restoring, unlike in the CT-e. An id of 0 or less means the usual taker.
        l.tomador = idTomador > 0 ? idTomador : tomador;
        l.dhemi = dh;
        return linha(l);
    }
};

// The authority's answer 100 to the send request `pedido` of the family F, its
// protocol `nProt` made for the document sent or, as asked, with another digest,
// another key or another environment; `xMotivo` the answer's and its protocol's reason.
template <class F>
SefazFalsa::Cenario AutorizacaoDoEnvio(
    const QByteArray &pedido, const QByteArray &nProt,
    AutoridadeTransporte::ProtocoloDe de = AutoridadeTransporte::ProtocoloDe::Enviado,
    const QByteArray &xMotivo = "Autorizado o uso do CT-e")
{
    // The send answer of each model has its own root element, while the protocol inside it is a
    // protCTe for both.
    const QByteArray raiz = F::Modelo == 57 ? "retCTe" : "retCTeOS";
    // Key, digest and environments are taken from the request itself, so that an answer fits the
    // document just sent; `de` chooses which of them is made to differ in the protocol.
    const AutoridadeTransporte::CamposDaAutorizacao a =
        AutoridadeTransporte::AutorizacaoDe(pedido, QStringLiteral("CTe"), de);
    // The protocol carries its own environment, tpAmbProtocolo, apart from the tpAmb of the answer
    // around it, so that the two can disagree in a test.
    const QByteArray prot = "<protCTe versao=\"4.00\"><infProt><tpAmb>" + a.tpAmbProtocolo
                            + "</tpAmb><verAplic>PR-v4.0.1</verAplic><chCTe>" + a.chave
                            + "</chCTe><dhRecbto>2026-12-12T10:15:00-03:00</dhRecbto><nProt>" + nProt
                            + "</nProt><digVal>" + a.digest + "</digVal><cStat>100</cStat><xMotivo>" + xMotivo
                            + "</xMotivo></infProt></protCTe>";
    // The answer is wrapped for the family's own send path, since the two models are sent to
    // different services.
    return AutoridadeCTe::resposta(F::CaminhoEnvio(),
                                   "<" + raiz + " xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\"><tpAmb>"
                                       + a.tpAmb
                                       + "</tpAmb><cUF>41</cUF><verAplic>PR-v4.0.1</verAplic><cStat>100</cStat>"
                                         "<xMotivo>"
                                       + xMotivo + "</xMotivo>" + prot + "</" + raiz + ">");
}

// The behaviour both list screens share, for the family F.
template <class F>
class TelaLista : public F
{
protected:
    using Tela = typename F::Tela;

    void SetUp() override
    {
        // The base comes first, as it sets up what the rest of the test relies on. The screen's
        // waiting function is then replaced by one that only notes the milliseconds, so a test
        // doesn't sleep and can check which waits were asked for.
        F::SetUp();
        TTelaListaConhecimento::setAguardar([this](int ms) { pausas << ms; });
    }
    void TearDown() override
    {
        // The screen goes first, while the fixture it works with is still up. The waiting function
        // is static and holds `this`, so it must be cleared before the fixture dies; the
        // registries are emptied because a test may have registered lambdas that refer to its
        // local variables.
        lista.reset();
        TTelaListaConhecimento::setAguardar({});
        TRegistroFormularios::limpa();
        TRegistroEventos::limpa();
        F::TearDown();
    }
    // The literals hold accented Portuguese text, so they are read as UTF-8.
    static QString S(const char *t) { return QString::fromUtf8(t); }
    QString tabela() const { return S(F::Tabela); }
    // Opens a new screen in place of any earlier one. The reference returned lasts until the next
    // abre or lista.reset(), so it must not be kept past either.
    Tela &abre()
    {
        lista = std::make_unique<Tela>();
        lista->resize(1100, 640);
        EXPECT_TRUE(Telas::ativa(lista.get()));
        return *lista;
    }
    void seleciona(int id) { selecionaLinha(lista.get(), "DBGridDados", lista->Dados(), id); }
    // The id on which the screen's dataset stands, which is how the tests learn the selected row.
    int atual() { return lista->Dados().campo(S("ID")).asInteger(); }
    // Reads the column from the database and not from the screen's dataset, so it shows what was
    // really stored even when the list has not been reloaded. The `this->` is required because the
    // base class depends on F.
    Valor col(int id, const char *c)
    {
        return this->valor(S("SELECT %1 FROM %2 WHERE ID = :ID").arg(S(c), tabela()), {{"ID", id}});
    }
    // Writes the status straight into the table, without the authority or the screen. It returns
    // the id it was given so that it can wrap nova in one expression; an open screen must be told
    // with AtualizaLista.
    int comStatus(int id, int cstat, const QString &motivo = QString())
    {
        this->executa(S("UPDATE %1 SET CSTAT = :C, XMOTIVO = :M WHERE ID = :ID").arg(tabela()),
                      {{"C", cstat}, {"M", motivo}, {"ID", id}});
        return id;
    }
    // 1 while the row exists and 0 once it has been deleted, as ID is matched exactly.
    int conta(int id)
    {
        return this->valor(S("SELECT COUNT(*) FROM %1 WHERE ID = :ID").arg(tabela()), {{"ID", id}}).asInteger();
    }
    QList<SefazFalsa::Requisicao> pedidos(const QByteArray &caminho) const
    {
        return AutoridadeTransporte::Pedidos(*this->sefaz, caminho);
    }
    // A row sent to the authority and authorised through the screen's own service.
    int autorizada(int numero)
    {
        // The row goes the whole way through the send button instead of having its status written
        // in, so it ends up with the key, protocol and XML that cancelling and exporting need.
        const int id = this->nova(numero);
        abre();
        seleciona(id);
        clica(lista.get(), "btnTransmitir");
        EXPECT_EQ(col(id, "CSTAT").asInteger(), 100) << col(id, "XMOTIVO").asString().toStdString();
        // The screen is closed and the recorded requests and printouts are dropped, so the caller
        // starts counting from zero and has to call abre again.
        lista.reset();
        this->sefaz->limpa();
        this->saida.pedidos.clear();
        return id;
    }

    std::unique_ptr<Tela> lista;
    // The waits asked for, in milliseconds and in the order they came.
    QList<int> pausas;
};

// Type-parameterised: the tests are compiled for a family only when the suite is instantiated with
// it, and each must also be named in the registration at the end.
TYPED_TEST_SUITE_P(TelaLista);

// ---------------------------------------------------------------- an empty month

TYPED_TEST_P(TelaLista, AnEmptyMonthLeavesOnlyNewPendingTakerAndMonth)
{
    using F = TypeParam;
    // The fixture's own S sits in a base that depends on the type parameter and would need
    // `this->` at each use; the local lambda, repeated in the tests below, keeps the texts short.
    auto S = [](const char *t) { return QString::fromUtf8(t); };
    // Set before the screen is opened, since the window title checked below begins with this name.
    this->cfg().setFantasiaEmissor(S("TRANSPORTES TESTE"));
    auto &t = this->abre();
    EXPECT_EQ(t.Quantidade(), 0);
    EXPECT_EQ(t.windowTitle(), S("TRANSPORTES TESTE - ") + S(F::Sigla));
    EXPECT_EQ(filho<QLabel>(&t, "LabelQTD")->text(), S("0 ") + S(F::Plural));
    EXPECT_EQ(filho<QLabel>(&t, "LabelTotal")->text(), S("Total: R$ 0,00"));
    EXPECT_EQ(filho<QLabel>(&t, "LabelTomador")->text(), S("Todos Tomadores"));
    // Widgets are found by object name, so the spelling here has to match the screen's letter for
    // letter.
    EXPECT_EQ(filho(&t, "btnListarPendenstes")->text(), S("Listar ") + S(F::Plural) + S(" Pendentes"));
    EXPECT_EQ(filho(&t, F::Cancelar)->text(), S("Cancelar"));
    // The `template` keyword is needed because the type of t depends on the family. No button may
    // bear the plain name, which is why each family's cancel button carries a suffix.
    EXPECT_EQ(t.template findChild<QPushButton *>(S("btnCancelar")), nullptr) << "Esc would press it";
    EXPECT_FALSE(filho<QProgressBar>(&t, "ProgressBarra")->isVisible());
    // With no row there is nothing for these to work on. The button's name is added to the failure
    // message, as the loop would otherwise not tell which one failed.
    for (const char *b : {"btnEditar", "btnClonar", "btnTransmitir", "btnConsultar", "btnImprimir", "btnExportar",
                          F::Cancelar, "btnCartaCorrecao", "btnMandarContabilidade", "btnExportarPeriodoTomador",
                          "btnEnviarEmailTomador", "btnExcluir", "btnEventos"})
        EXPECT_FALSE(filho(&t, b)->isEnabled()) << b;
    EXPECT_TRUE(filho(&t, "btnNovo")->isEnabled());
    EXPECT_TRUE(filho(&t, "btnListarPendenstes")->isEnabled());
    EXPECT_TRUE(filho<QToolButton>(&t, "btnBuscaTomador")->isEnabled());
    // Clearing the taker is only possible while one is chosen, and the screen opens with all
    // takers.
    EXPECT_FALSE(filho<QToolButton>(&t, "btnLimpaTomador")->isEnabled());
    EXPECT_TRUE(filho<QDateEdit>(&t, "dtpPeriodo")->isEnabled());
    EXPECT_EQ(filho<QDateEdit>(&t, "dtpPeriodo")->date(), QDate::currentDate());
    EXPECT_TRUE(filho<QGroupBox>(&t, "GroupBox1")->title() == S("Período"));

    // A row of this month: every operation enabled; the total counts authorised rows only.
    const int a = this->comStatus(this->nova(1), 100, S("Autorizado o uso"));
    // The value is written with a point and shown in the Brazilian form: 1234.5 becomes "R$
    // 1.234,50". The row with 204 raises the count to 2 and leaves the total as it is.
    this->executa(S("UPDATE %1 SET VTPREST = 1234.5 WHERE ID = :ID").arg(this->tabela()), {{"ID", a}});
    this->comStatus(this->nova(2), 204, S("Rejeição: Duplicidade"));
    // The rows were made behind the screen's back, so it has to be reloaded; the id passed is the
    // row to stand on, whose status and taker the labels then show.
    t.AtualizaLista(a);
    EXPECT_EQ(t.Quantidade(), 2);
    EXPECT_EQ(filho<QLabel>(&t, "LabelQTD")->text(), S("2 ") + S(F::Plural));
    EXPECT_EQ(filho<QLabel>(&t, "LabelTotal")->text(), S("Total: R$ 1.234,50"));
    EXPECT_EQ(filho<QLabel>(&t, "LabelStatus")->text(), S("Status: Autorizado o uso"));
    EXPECT_TRUE(filho<QLabel>(&t, "LabelSelecionado")->text().startsWith(S("Tomador: ")));
    EXPECT_TRUE(filho<QLabel>(&t, "LabelSelecionado")->text().contains(S(", CNPJ: 22.233.344/0001-83")))
        << filho<QLabel>(&t, "LabelSelecionado")->text().toStdString();
    for (const char *b : {"btnEditar", "btnTransmitir", F::Cancelar, "btnExcluir", "btnEventos"})
        EXPECT_TRUE(filho(&t, b)->isEnabled()) << b;
    // Done at this point because the list now holds an authorised and a rejected row, with the
    // labels filled.
    confereTela(&t, F::Foto);

    // A taker whose CNPJ has letters shows it as any other.
    this->executa(S("UPDATE CLIENTES SET CNPJ = :NOVO WHERE CNPJ = :ANTIGO"),
                  {{"NOVO", S("12ABC34501DE35")}, {"ANTIGO", S("22233344000183")}});
    // The taker's data is read again on reload. The 14 characters are grouped 2, 3, 3, 4 and 2
    // whether digits or letters: 12ABC34501DE35 becomes 12.ABC.345/01DE-35.
    t.AtualizaLista(a);
    EXPECT_TRUE(filho<QLabel>(&t, "LabelSelecionado")->text().contains(S(", CNPJ: 12.ABC.345/01DE-35")))
        << filho<QLabel>(&t, "LabelSelecionado")->text().toStdString();
}

// ---------------------------------------------------------------- the status guard

TYPED_TEST_P(TelaLista, AuthorisedAndCancelledRowsAreRefusedWithTheirWarning)
{
    using F = TypeParam;
    auto S = [](const char *t) { return QString::fromUtf8(t); };
    // Outside administrator mode the delete button answers with the support notice, which would
    // take the place of the status warning expected here.
    this->cfg().setADM(true);
    // cancelarGuardado tells whether the cancel button is refused too: an authorised document can
    // still be cancelled, a cancelled one cannot be cancelled again.
    struct Caso {
        int cstat;
        const char *aviso;
        bool cancelarGuardado;
    };
    const Caso casos[] = {{100, "Já autorizada!", false}, {101, "Cancelada!", true}};
    QList<int> ids;
    int n = 10;
    // The ids are stored in the order of casos, so that index i pairs a row with its case in the
    // loop below.
    for (const Caso &c : casos)
        ids << this->comStatus(this->nova(++n), c.cstat);
    auto &t = this->abre();
    for (int i = 0; i < int(std::size(casos)); ++i) {
        const Caso &c = casos[i];
        SCOPED_TRACE(c.cstat);
        this->seleciona(ids[i]);
        // The dialogs shown are counted from here for each case, as the script keeps those of the
        // earlier case as well.
        const auto antes = this->roteiro->mostrados().size();
        for (const char *b : {"btnEditar", "btnTransmitir", "btnConsultar", "btnExcluir"}) {
            SCOPED_TRACE(b);
            // The warning must be in the script before the click, because it opens and is answered
            // inside the click.
            this->roteiro->espera(Dialogos::Tipo::Aviso, S(c.aviso));
            clica(&t, b);
            EXPECT_TRUE(this->roteiro->cumprido());
            // (an editor opened would still be on screen: exec() returns on its close)
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        }
        if (c.cancelarGuardado) {
            this->roteiro->espera(Dialogos::Tipo::Aviso, S(c.aviso));
            clica(&t, F::Cancelar);
            EXPECT_TRUE(this->roteiro->cumprido());
        }
        // One warning for each of the four buttons and one more when cancelling is refused: 4 for
        // status 100, 5 for status 101. A larger difference would mean a button had gone on to ask
        // something else.
        EXPECT_EQ(this->roteiro->mostrados().size() - antes, 4 + (c.cancelarGuardado ? 1 : 0));
        EXPECT_EQ(this->atual(), ids[i]);
        EXPECT_EQ(this->conta(ids[i]), 1);
        EXPECT_EQ(this->col(ids[i], "CSTAT").asInteger(), c.cstat);
    }
    // The refusal comes before any contact with the authority: nothing was sent and no wait was
    // asked for.
    EXPECT_TRUE(this->sefaz->requisicoes().isEmpty());
    EXPECT_TRUE(this->pausas.isEmpty());
    // The guard can be called without a screen. It returns false for a status that blocks nothing,
    // such as 0 for not sent and 204 for a rejection.
    EXPECT_EQ(TTelaListaConhecimento::VerificaStatus(0), false);
    EXPECT_EQ(TTelaListaConhecimento::VerificaStatus(204), false);
}

// ---------------------------------------------------------------- colours

TYPED_TEST_P(TelaLista, StatusCellColoursSelectedAndNot)
{
    // The selected colour of undecided rows is the palette's highlight, so it is read from the
    // palette and not written as a fixed colour.
    const QPalette paleta;
    const QColor realce = paleta.color(QPalette::Highlight);
    // Each entry is the status, the background and text when not selected, then the background and
    // text when selected. 204 has the colours of 0: only 100 and 101 stand out.
    const QList<CoresDoStatus> casos{
        {0, Qt::white, Qt::black, realce, Qt::white},
        {100, QColor(0, 128, 0), Qt::white, QColor(192, 220, 192), Qt::black},
        {101, QColor(255, 0, 0), Qt::white, QColor(245, 169, 169), Qt::black},
        {204, Qt::white, Qt::black, realce, Qt::white},
    };
    // The colour function is checked by itself first, then the cells as the grid paints them, so a
    // failure shows whether the rule or the painting is at fault.
    confereTabelaCores(CoresStatusConhecimento(), casos, paleta);
    QList<int> ids;
    int n = 50;
    for (const CoresDoStatus &c : casos)
        ids << this->comStatus(this->nova(++n), c.cstat);
    auto &t = this->abre();
    QTableView *g = filho<QTableView>(&t, "DBGridDados");
    const int colStatus = t.Dados().indiceColuna(QStringLiteral("CSTAT"));
    // A hidden column is not painted, so there would be no colours to compare and the test stops
    // here.
    ASSERT_FALSE(g->isColumnHidden(colStatus));
    confereCoresPintadas(g, colStatus, t.Dados().indiceColuna(QStringLiteral("CHAVE")), casos, ids, realce,
                         [this](int id) { this->seleciona(id); });
}

// ---------------------------------------------------------------- the taker filter

TYPED_TEST_P(TelaLista, TakerFilterPicksNarrowsAndFallsBackToAllTakers)
{
    auto S = [](const char *t) { return QString::fromUtf8(t); };
    const int outro = this->cliente(S("VIAGENS OUTRO TOMADOR LTDA"), S("33000167000101"), QString(),
                                    S("7654321098"));
    // Both rows fall in the current month, so any change in the count below comes from the taker
    // filter and not from the period.
    const int deOutro = this->nova(1, QDateTime::currentDateTime(), outro);
    const int doUsual = this->nova(2);
    // The lambda below captures both variables by reference: changing escolha changes what the
    // next search returns without registering it again, and aberturas proves that the button
    // really opened the search.
    int escolha = outro;
    int aberturas = 0;
    // Takes the place of the client form: the screen asks the registry for it by name and receives
    // the returned map as the user's choice. Busca tells the form that it is opened to pick a
    // client.
    TRegistroFormularios::registraComRetorno(S("TFormClientes"), [&](QWidget *, const QVariantMap &p) {
        ++aberturas;
        EXPECT_TRUE(p.value(S("Busca")).toBool());
        return QVariantMap{{S("ID_Cliente"), escolha}};
    });
    auto &t = this->abre();
    EXPECT_EQ(t.Quantidade(), 2);

    clica(&t, "btnBuscaTomador");
    EXPECT_EQ(aberturas, 1);
    EXPECT_EQ(t.IDTomador(), outro);
    EXPECT_EQ(t.Quantidade(), 1);
    // one document, named in the singular
    EXPECT_EQ(filho<QLabel>(&t, "LabelQTD")->text(), S("1 ") + S(TypeParam::Sigla));
    EXPECT_EQ(this->atual(), deOutro);
    const QString rotulo = filho<QLabel>(&t, "LabelTomador")->text();
    EXPECT_TRUE(rotulo.startsWith(S("Tomador Nº: %1 - ").arg(outro))) << rotulo.toStdString();
    EXPECT_TRUE(rotulo.contains(S("VIAGENS OUTRO TOMADOR"))) << rotulo.toStdString();
    EXPECT_TRUE(filho<QToolButton>(&t, "btnLimpaTomador")->isEnabled());

    // Nothing picked keeps the filter.
    escolha = 0;
    clica(&t, "btnBuscaTomador");
    EXPECT_EQ(t.IDTomador(), outro);
    EXPECT_EQ(t.Quantidade(), 1);

    // The client gone: every taker again.
    this->executa(S("UPDATE %1 SET ID_TOMADOR = NULL WHERE ID = :ID").arg(this->tabela()), {{"ID", deOutro}});
    // The document was detached from the client just before, so it outlives the client and is
    // listed again: the count goes back to 2.
    this->executa(S("DELETE FROM CLIENTES WHERE ID = :ID"), {{"ID", outro}});
    // The missing client is noticed on the reload, which drops the filter by itself. The 0 asks
    // for no particular row.
    t.AtualizaLista(0);
    EXPECT_EQ(t.IDTomador(), 0);
    EXPECT_EQ(filho<QLabel>(&t, "LabelTomador")->text(), S("Todos Tomadores"));
    EXPECT_FALSE(filho<QToolButton>(&t, "btnLimpaTomador")->isEnabled());
    EXPECT_EQ(t.Quantidade(), 2);

    // Limpa: from a taker back to all.
    escolha = this->tomador;
    clica(&t, "btnBuscaTomador");
    EXPECT_EQ(t.Quantidade(), 1);
    EXPECT_EQ(this->atual(), doUsual);
    clica(&t, "btnLimpaTomador");
    EXPECT_EQ(t.IDTomador(), 0);
    EXPECT_EQ(t.Quantidade(), 2);
    EXPECT_EQ(filho<QLabel>(&t, "LabelTomador")->text(), S("Todos Tomadores"));
}

// ---------------------------------------------------------------- pending

TYPED_TEST_P(TelaLista, PendingMovesToTheOldestPendingMonthOrToDateZero)
{
    auto S = [](const char *t) { return QString::fromUtf8(t); };
    // Three months back lands in another month on any day. Qt shortens the day where the month is
    // too short: 31 May gives 28 or 29 February.
    const QDateTime antigo(QDate::currentDate().addMonths(-3), QTime(9, 0));
    // Both rows are pending, one rejected three months ago and one not sent this month, so landing
    // on the first shows that the oldest wins.
    const int pendente = this->comStatus(this->nova(1, antigo), 204);
    this->comStatus(this->nova(2), 0);
    auto &t = this->abre();
    QDateEdit *mes = filho<QDateEdit>(&t, "dtpPeriodo");
    clica(&t, "btnListarPendenstes");
    // The picker takes the full issue date of the row, not the first day of its month.
    EXPECT_EQ(mes->date(), antigo.date());
    EXPECT_EQ(t.Quantidade(), 1);
    EXPECT_EQ(this->atual(), pendente);

    // Nothing pending: the month of date 0, empty.
    this->executa(S("UPDATE %1 SET CSTAT = 100").arg(this->tabela()));
    clica(&t, "btnListarPendenstes");
    // Day zero of the Delphi date type, which the screen shows when no pending month is found.
    EXPECT_EQ(mes->date(), QDate(1899, 12, 30));
    EXPECT_EQ(t.Quantidade(), 0);
    EXPECT_EQ(filho<QLabel>(&t, "LabelQTD")->text(), S("0 ") + S(TypeParam::Plural));

    // Changing the month reloads it.
    mes->setDate(QDate::currentDate());
    // Setting the date is enough, with no call to AtualizaLista. The one row is this month's, by
    // now with status 100: the month view lists rows of any status.
    EXPECT_EQ(t.Quantidade(), 1);
}

// ---------------------------------------------------------------- deletion

TYPED_TEST_P(TelaLista, DeletionAsksInAdministratorModeAndSelectsTheRowAbove)
{
    using F = TypeParam;
    auto S = [](const char *t) { return QString::fromUtf8(t); };
    const QString pergunta = S("Confirma a exclusão da ") + S(F::Sigla) + S(" selecionada?");
    // The list shows the newest first, so from top to bottom it reads c, b, a.
    const int a = this->nova(1), b = this->nova(2), c = this->nova(3);
    this->cfg().setADM(false);
    auto &t = this->abre();
    this->seleciona(b);
    // Without administrator mode the user gets a warning and no question, and the row stays.
    this->roteiro->espera(Dialogos::Tipo::Aviso, S("Entre em contato com o suporte para realizar essa exclusão."));
    clica(&t, "btnExcluir");
    EXPECT_EQ(this->conta(b), 1);

    this->cfg().setADM(true);
    // The last argument is the answer given: false is No, which leaves both the row and the
    // selection as they were.
    this->roteiro->espera(Dialogos::Tipo::Confirmacao, pergunta, false);
    clica(&t, "btnExcluir");
    EXPECT_EQ(this->conta(b), 1);
    EXPECT_EQ(this->atual(), b);

    // Del in the grid: the row above (c, newer) is selected afterwards.
    this->roteiro->espera(Dialogos::Tipo::Confirmacao, pergunta, true);
    QTableView *grade = filho<QTableView>(&t, "DBGridDados");
    grade->setFocus();
    QTest::keyClick(grade, Qt::Key_Delete);
    EXPECT_TRUE(this->roteiro->cumprido());
    EXPECT_EQ(this->conta(b), 0);
    EXPECT_EQ(t.Quantidade(), 2);
    EXPECT_EQ(this->atual(), c);

    // The first row deleted: the new first row.
    this->roteiro->espera(Dialogos::Tipo::Confirmacao, pergunta, true);
    // c is at the top, so there is no row above it to move to; a slides up into position 0 and is
    // selected.
    clica(&t, "btnExcluir");
    EXPECT_EQ(this->conta(c), 0);
    EXPECT_EQ(t.Quantidade(), 1);
    EXPECT_EQ(this->atual(), a);
    EXPECT_EQ(t.Dados().posicao(), 0);
    EXPECT_TRUE(this->roteiro->cumprido());
}

// ---------------------------------------------------------------- questions answered No

TYPED_TEST_P(TelaLista, PackageAndTakerMailStopAtNo)
{
    using F = TypeParam;
    auto S = [](const char *t) { return QString::fromUtf8(t); };
    // Authorised, so that there is a document which both the package and the e-mail could send.
    this->comStatus(this->nova(1), 100);
    auto &t = this->abre();
    this->roteiro->espera(Dialogos::Tipo::Confirmacao,
                          S("Deseja enviar os XMLs das ") + S(F::Plural) + S(" para a contabilidade?"), false);
    clica(&t, "btnMandarContabilidade");
    this->roteiro->espera(Dialogos::Tipo::Confirmacao,
                          S("Deseja enviar a ") + S(F::Sigla) + S(" por email para o Tomador?"), false);
    clica(&t, "btnEnviarEmailTomador");
    EXPECT_TRUE(this->roteiro->cumprido());
    EXPECT_EQ(this->roteiro->mostrados().size(), 2);
    // After a No the screen must be usable again: enabled, without the progress bar, and with no
    // package noted in RELATORIO_XML.
    EXPECT_TRUE(t.isEnabled());
    EXPECT_FALSE(filho<QProgressBar>(&t, "ProgressBarra")->isVisible());
    EXPECT_EQ(this->valor(S("SELECT COUNT(*) FROM RELATORIO_XML")).asInteger(), 0);
}

// ---------------------------------------------------------------- transmission

// After a transmission, the status the authority gave decides what follows: an
// authorised document is exported into the automatic folder and not consulted (no
// "Já autorizada!"), with or without that folder; one left unanswered is consulted.
TYPED_TEST_P(TelaLista, TransmissionThenExportOrConsultationByTheStoredStatus)
{
    using F = TypeParam;
    auto S = [](const char *t) { return QString::fromUtf8(t); };
    QTemporaryDir automatica;
    ASSERT_TRUE(automatica.isValid());
    struct Caso {
        const char *nome;
        bool pasta;
    };
    int n = 300;
    for (const Caso c : {Caso{"com pasta automática", true}, Caso{"sem pasta", false}}) {
        SCOPED_TRACE(c.nome);
        // The folder is padded with spaces to show that the setting is trimmed, and one made of
        // spaces alone counts as no folder.
        this->cfg().setLocalExportNFAuto(c.pasta ? S("  ") + automatica.path() + S("  ") : S("   "));
        const int id = this->nova(++n);
        auto &t = this->abre();
        this->seleciona(id);
        clica(&t, "btnTransmitir");
        EXPECT_TRUE(this->roteiro->mostrados().isEmpty()) << this->roteiro->textos().join(S("\n")).toStdString();
        EXPECT_EQ(this->col(id, "CSTAT").asInteger(), 100) << this->col(id, "XMOTIVO").asString().toStdString();
        EXPECT_EQ(this->pedidos(F::CaminhoEnvio()).size(), 1);
        EXPECT_TRUE(this->pedidos(AutoridadeCTe::CaminhoConsulta).isEmpty());
        // The wait belongs to the consultation, so an authorised answer causes neither.
        EXPECT_TRUE(this->pausas.isEmpty());
        EXPECT_EQ(this->atual(), id);
        EXPECT_EQ(filho<QLabel>(&t, "LabelStatus")->text(), S("Status: ") + this->col(id, "XMOTIVO").asString());
        EXPECT_EQ(this->saida.pedidos.size(), 1u) << "the DACTE of the authorised document";
        const QString chave = this->col(id, "CHAVE").asString();
        // The order is that of the sorted listing: after the same key, "-" comes before "." in
        // character order, so the PDF precedes the XML. The PDF's suffix is the same for both
        // families.
        const QStringList esperados =
            c.pasta ? QStringList{chave + S("-cte.pdf"), chave + S(".xml")} : QStringList{};
        EXPECT_EQ(QDir(automatica.path()).entryList(QDir::Files, QDir::Name), esperados);
        EXPECT_TRUE(t.isEnabled());
        // The same folder serves both cases and the second one expects it empty, so the files of
        // the first must go.
        for (const QString &f : QDir(automatica.path()).entryList(QDir::Files))
            QFile::remove(automatica.filePath(f));
        // The next case checks for exactly one request and one printout, so screen and records
        // start afresh.
        this->lista.reset();
        this->sefaz->limpa();
        this->saida.pedidos.clear();
    }

    // No answer: told in one box as a document the authority may have received, and
    // the row keeps it with status 0 and the reason to query its key; no consultation
    // follows (it would only fail again in a second box, the same cause).
    this->cfg().setLocalExportNFAuto(automatica.path());
    // The folder was set again just above, the last case having left it blank: the missing export
    // below then comes from the status and not from the setting.
    const int id = this->nova(++n);
    auto &t = this->abre();
    this->seleciona(id);
    this->sefaz->enfileira(F::CaminhoEnvio(), AutoridadeTransporte::SemResposta());
    // The consultation is made to fail too, so if the screen did consult, a second box would
    // appear and break the count of dialogs below.
    this->sefaz->enfileira(AutoridadeCTe::CaminhoConsulta, AutoridadeTransporte::SemResposta());
    const auto mostrados = this->roteiro->mostrados().size();
    this->roteiro->espera(Dialogos::Tipo::Aviso, S("foi enviado e a resposta da SEFAZ não chegou: ela pode tê-lo "
                                                   "recebido.\n"));
    clica(&t, "btnTransmitir");
    EXPECT_TRUE(this->roteiro->cumprido());
    EXPECT_EQ(this->roteiro->mostrados().size(), mostrados + 1) << this->roteiro->textos().join(S("\n")).toStdString();
    EXPECT_TRUE(this->pausas.isEmpty());
    EXPECT_TRUE(this->pedidos(AutoridadeCTe::CaminhoConsulta).isEmpty());
    EXPECT_EQ(this->col(id, "CSTAT").asInteger(), 0) << this->col(id, "XMOTIVO").asString().toStdString();
    // Only the beginning is compared, as the stored reason goes on after the fixed text.
    EXPECT_TRUE(this->col(id, "XMOTIVO").asString().startsWith(ProtocoloDFe::MotivoSemResposta()))
        << this->col(id, "XMOTIVO").asString().toStdString();
    EXPECT_EQ(this->atual(), id);
    EXPECT_TRUE(QDir(automatica.path()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(this->saida.pedidos.empty());
}

// The cancellation of an authorised row runs without the guard, waits for the
// authority and consults: the row ends cancelled, its event in the viewer of its
// model, where it prints to PDF through the family's hook.
TYPED_TEST_P(TelaLista, CancellingAnAuthorisedRowAndItsEventInTheViewer)
{
    using F = TypeParam;
    auto S = [](const char *t) { return QString::fromUtf8(t); };
    // Comes before the rest because it clears the records: the requests counted below belong to
    // the cancellation alone.
    const int id = this->autorizada(1);
    // TearDown empties both registries after each test, so the event viewer and the transport
    // hooks have to be registered again by the test that uses them.
    RegistraTelasEventos();
    ConectarTransporte();
    auto &t = this->abre();
    this->seleciona(id);
    this->roteiro->espera(Dialogos::Tipo::EntradaTexto, S("Digite a justificativa"), true,
                          S("Viagem desfeita antes da saida do veiculo"));
    clica(&t, F::Cancelar);
    EXPECT_TRUE(this->roteiro->cumprido()) << this->roteiro->textos().join(S("\n")).toStdString();
    // A single wait of 4000 ms is asked for between the event and the consultation; the fixture
    // only noted it.
    EXPECT_EQ(this->pausas, QList<int>{4000});
    EXPECT_EQ(this->pedidos(AutoridadeCTe::CaminhoEvento).size(), 1);
    EXPECT_EQ(this->pedidos(AutoridadeCTe::CaminhoConsulta).size(), 1);
    // The event by itself is one request; the row takes 101 from the consultation that follows it.
    EXPECT_EQ(this->col(id, "CSTAT").asInteger(), 101);
    EXPECT_EQ(this->atual(), id);
    // QString replaces every %1 with the same text, so for the CT-e this reads CTE_EVENTOS WHERE
    // ID_CTE.
    EXPECT_EQ(this->valor(S("SELECT COUNT(*) FROM %1_EVENTOS WHERE ID_%1 = :ID").arg(this->tabela()), {{"ID", id}})
                  .asInteger(),
              1);

    // Eventos: the viewer of this model on this row, its event exported as a PDF.
    QTemporaryDir destino;
    ASSERT_TRUE(destino.isValid());
    // The starting values match none of the expected ones, so the checks after the click fail if
    // the viewer never opened.
    int modelo = 0, linha = 0, eventos = -1;
    // Arranged before the click because the viewer is modal: the click returns only after it
    // closes. The first function finds the viewer once it is on screen, the second works it from
    // inside.
    Telas::quandoAbrir([] { return qobject_cast<TFormEventos *>(QApplication::activeModalWidget()); },
                       [&](QWidget *w) {
                           auto *e = static_cast<TFormEventos *>(w);
                           modelo = e->Modelo();
                           linha = e->ID();
                           // (the viewer lists on its first activation)
                           QComboBox *combo = filho<QComboBox>(w, "ComboBoxEventos");
                           EXPECT_TRUE(QTest::qWaitFor([combo] { return combo->count() > 0; }, 2000));
                           eventos = combo->count();
                           this->roteiro->espera(Dialogos::Tipo::Pasta, S("exportação"), true, destino.path());
                           clica(w, "btnExportar");
                           // Closes the viewer, which lets the click on btnEventos return.
                           esc(w);
                       });
    clica(&t, "btnEventos");
    EXPECT_EQ(modelo, F::Modelo);
    EXPECT_EQ(linha, id);
    EXPECT_EQ(eventos, 1);
    EXPECT_TRUE(this->roteiro->cumprido()) << this->roteiro->textos().join(S("\n")).toStdString();
    const QStringList pdfs = QDir(destino.path()).entryList({S("*.pdf")}, QDir::Files);
    ASSERT_EQ(pdfs.size(), 1) << QDir(destino.path()).entryList().join(S(",")).toStdString();
    QFile pdf(destino.filePath(pdfs.first()));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // Every PDF begins with these four bytes, so an empty file or one of another kind is told
    // apart from a real export.
    EXPECT_TRUE(pdf.read(4) == "%PDF");

    // The hook reads the stored event from a file, and nothing else.
    const TRegistroEventos::Gancho *g = TRegistroEventos::gancho(F::Modelo);
    // The pointer is used right below, so a missing hook ends the test here.
    ASSERT_NE(g, nullptr);
    const QString xml =
        this->valor(S("SELECT XML FROM %1_EVENTOS WHERE ID_%1 = :ID").arg(this->tabela()), {{"ID", id}}).asString();
    // Writes a file into the temporary folder and returns its path. The QFile closes when the
    // lambda ends, so the content is on disk before the hook reads it.
    auto grava = [&](const char *nome, const QByteArray &conteudo) {
        QFile f(destino.filePath(S(nome)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
        return f.fileName();
    };
    TRegistroEventos::Evento lido;
    ASSERT_TRUE(g->LerArquivo(grava("evento.xml", xml.toUtf8()), lido));
    EXPECT_EQ(lido.chave, this->col(id, "CHAVE").asString());
    EXPECT_TRUE(lido.dhEvento.isValid());
    // An event of another document type, an unknown root, and an event element buried inside
    // another root: it is the root that decides. Each is refused with false and leaves the result
    // empty.
    for (const char *outro :
         {"<procEventoNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"/>", "<nada/>",
          "<envelope xmlns=\"http://www.portalfiscal.inf.br/cte\"><procEventoCTe/></envelope>"}) {
        SCOPED_TRACE(outro);
        TRegistroEventos::Evento nenhum;
        EXPECT_FALSE(g->LerArquivo(grava("outro.xml", outro), nenhum));
        EXPECT_TRUE(nenhum.chave.isEmpty());
    }
    // Exporting has no result by which to refuse, so text that is not an event ends in an
    // exception.
    EXPECT_THROW(g->ExportarPDF(S("<nada/>"), destino.filePath(S("pdf"))), std::exception);
}

// Editar opens the family's editor on the selected row; Exportar Período do Tomador
// writes every listed row's files into the chosen folder and comes back to the first.
TYPED_TEST_P(TelaLista, EditorOnTheRowAndThePeriodExport)
{
    using F = TypeParam;
    auto S = [](const char *t) { return QString::fromUtf8(t); };
    // Each call opens and closes a screen of its own, so both come before the abre that this test
    // keeps.
    const int a = this->autorizada(1);
    const int b = this->autorizada(2);
    auto &t = this->abre();
    ASSERT_EQ(t.Quantidade(), 2);
    // The older row is selected on purpose: finding b selected afterwards proves that the export
    // moved the selection to the first row.
    this->seleciona(a);

    QTemporaryDir destino;
    ASSERT_TRUE(destino.isValid());
    this->roteiro->espera(Dialogos::Tipo::Pasta, S("Selecione o Local para Exportação"), true, destino.path());
    clica(&t, "btnExportarPeriodoTomador");
    EXPECT_TRUE(this->roteiro->cumprido());
    QStringList esperados;
    for (int id : {a, b}) {
        const QString chave = this->col(id, "CHAVE").asString();
        esperados << chave + S("-cte.pdf") << chave + S(".xml");
    }
    // The keys do not have to follow the order of a and b, so the four names are sorted to match
    // the folder's listing.
    esperados.sort();
    EXPECT_EQ(QDir(destino.path()).entryList(QDir::Files, QDir::Name), esperados);
    EXPECT_EQ(this->atual(), b) << "back on the first (newest) row";
    EXPECT_TRUE(t.isEnabled());
    EXPECT_FALSE(filho<QProgressBar>(&t, "ProgressBarra")->isVisible());
    // The bar ends on the number of rows exported, one step for each.
    EXPECT_EQ(filho<QProgressBar>(&t, "ProgressBarra")->value(), 2);

    // A folder not chosen exports nothing.
    this->roteiro->espera(Dialogos::Tipo::Pasta, S("Selecione o Local para Exportação"), false);
    clica(&t, "btnExportar");
    EXPECT_TRUE(this->roteiro->cumprido());

    // Editar on a row the authority has not decided.
    const int pendente = this->nova(3);
    // The row was made after the screen opened, so the list is reloaded and placed on it.
    t.AtualizaLista(pendente);
    // Starts from values the editor would not give, so an editor that never opened is noticed
    // below.
    TAcao acao = acNulo;
    int idEditor = -1;
    Telas::quandoAbrir([] { return qobject_cast<typename F::Editor *>(QApplication::activeModalWidget()); },
                       [&](QWidget *w) {
                           auto *e = static_cast<typename F::Editor *>(w);
                           acao = e->Acao();
                           idEditor = F::IdEditor(*e);
                           // Lets the editor work through its pending events before Esc closes it.
                           QTest::qWait(50);
                           esc(w);
                       });
    clica(&t, "btnEditar");
    EXPECT_EQ(acao, acEditar);
    EXPECT_EQ(idEditor, pendente);
    EXPECT_EQ(this->atual(), pendente);
}

// One road, as an office goes: the editor opened from the list stores the values
// typed and its signed document; Transmitir on the list sends it, stores the
// authority's answer on the row and prints the authorised document.
TYPED_TEST_P(TelaLista, FromTheEditorsSalvarThroughTransmitirToTheAnswerAndThePrintout)
{
    using F = TypeParam;
    auto S = [](const char *t) { return QString::fromUtf8(t); };
    const int id = this->nova(700);
    auto &t = this->abre();
    this->seleciona(id);
    Telas::quandoAbrir([] { return qobject_cast<typename F::Editor *>(QApplication::activeModalWidget()); },
                       [](QWidget *w) {
                           // (the row is loaded on the editor's first activation)
                           EXPECT_TRUE(QTest::qWaitFor(
                               [w] { return !filho<QLineEdit>(w, "EditSerie")->text().isEmpty(); }, 3000));
                           // The old content is selected first so that the typing replaces it, and
                           // Tab leaves the field as a user would before saving.
                           auto *total = filho<QLineEdit>(w, "EditVTPREST");
                           total->setFocus();
                           total->selectAll();
                           QTest::keyClicks(total, QStringLiteral("2345"));
                           QTest::keyClick(total, Qt::Key_Tab);
                           // The amount to receive is given the same 2345 as the total, so the two
                           // figures agree in the document.
                           auto *receber = filho<QLineEdit>(w, "EditVREC");
                           receber->setFocus();
                           receber->selectAll();
                           QTest::keyClicks(receber, QStringLiteral("2345"));
                           QTest::keyClick(receber, Qt::Key_Tab);
                           // No Esc follows: the click on btnEditar below returns once the editor
                           // has closed, and saving is what closes it.
                           clica(w, "btnSalvar");
                       });
    clica(&t, "btnEditar");
    EXPECT_TRUE(this->roteiro->mostrados().isEmpty()) << this->roteiro->textos().join(S("\n")).toStdString();
    // Saved: the values typed and the signed document, not yet sent.
    EXPECT_EQ(this->col(id, "VTPREST").asCurrency(), Currency(2345));
    EXPECT_EQ(this->col(id, "CSTAT").asInteger(), 0);
    const QString chave = this->col(id, "CHAVE").asString();
    // An access key has 44 digits; without a full key the row has no document to send, so the test
    // stops.
    ASSERT_EQ(chave.size(), 44);
    // The XML has two decimals with a point, whatever was typed: 2345 becomes 2345.00.
    EXPECT_TRUE(this->col(id, "XML").asString().contains(S("<vTPrest>2345.00</vTPrest>")));
    EXPECT_EQ(this->atual(), id);
    // Saving signs the document but sends nothing; only the list's button does that.
    EXPECT_TRUE(this->pedidos(F::CaminhoEnvio()).isEmpty());

    clica(&t, "btnTransmitir");
    EXPECT_TRUE(this->roteiro->mostrados().isEmpty()) << this->roteiro->textos().join(S("\n")).toStdString();
    const auto enviados = this->pedidos(F::CaminhoEnvio());
    ASSERT_EQ(enviados.size(), 1);
    // The value typed in the editor is in the request itself, so what was sent is the saved
    // document and not the one the row was created with.
    EXPECT_TRUE(enviados[0].pedido.contains("2345.00"));
    EXPECT_EQ(this->col(id, "CSTAT").asInteger(), 100) << this->col(id, "XMOTIVO").asString().toStdString();
    const QString nProt = this->col(id, "NPROT").asString();
    EXPECT_FALSE(nProt.isEmpty());
    const QString xml = this->col(id, "XML").asString();
    // The stored document is now the signed one joined with its protocol. Looking only for "Proc"
    // fits the root names of both families.
    EXPECT_TRUE(xml.contains(S("Proc"))) << xml.left(200).toStdString();
    EXPECT_TRUE(xml.contains(nProt));
    EXPECT_TRUE(xml.contains(S("<vTPrest>2345.00</vTPrest>")));
    EXPECT_EQ(filho<QLabel>(&t, "LabelStatus")->text(), S("Status: ") + this->col(id, "XMOTIVO").asString());
    ASSERT_EQ(this->saida.pedidos.size(), 1u) << "the DACTE of the authorised document";
    const QString impresso = ImpressaoGravada::TextoTudo(this->saida.pedidos[0].documento);
    // The protocol number exists only after the authority has answered, so finding it on paper
    // shows that the printout was made from the updated row.
    EXPECT_TRUE(impresso.contains(nProt)) << impresso.toStdString();
}

// A new test must be added to this list as well as written above: GoogleTest reports a test that
// is defined but not named here, and the instantiation runs only the ones listed.
REGISTER_TYPED_TEST_SUITE_P(TelaLista, AnEmptyMonthLeavesOnlyNewPendingTakerAndMonth,
                            AuthorisedAndCancelledRowsAreRefusedWithTheirWarning, StatusCellColoursSelectedAndNot,
                            TakerFilterPicksNarrowsAndFallsBackToAllTakers,
                            PendingMovesToTheOldestPendingMonthOrToDateZero,
                            DeletionAsksInAdministratorModeAndSelectsTheRowAbove, PackageAndTakerMailStopAtNo,
                            TransmissionThenExportOrConsultationByTheStoredStatus,
                            CancellingAnAuthorisedRowAndItsEventInTheViewer, EditorOnTheRowAndThePeriodExport,
                            FromTheEditorsSalvarThroughTransmitirToTheAnswerAndThePrintout);

} // namespace
