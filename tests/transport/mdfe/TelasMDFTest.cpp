// The MDF-e screens driven by the keyboard and the mouse on the embedded database:
// the list with its button rules and colours, the editor and its four sub-forms.
// The operations that reach the authority are in EmissaoMDFTest.
#include "FixturaMDF.h"

#include "app/QVBase.h"
#include "app/RegistroEventos.h"
#include "app/RegistroFormularios.h"
#include "mdfe/component/ZIDeMDFe.h"
#include "mdfe/events/EventoMDFe.h"
#include "testutil/telas/Telas.h"
#include "../TelasTransporte.h"
#include "transport/ConexoesTransporte.h"
#include "transport/mdfe/UnitMDF.h"
#include "transport/mdfe/UnitMDF2.h"
#include "transport/mdfe/UnitMDF_Condutores.h"
#include "transport/mdfe/UnitMDF_Descargas.h"
#include "transport/mdfe/UnitMDF_Reboques.h"
#include "transport/mdfe/UnitMDF_Seguros.h"
#include "platform/core/Literais.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QFile>
#include <QGroupBox>
#include <QScreen>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

namespace {

using ::Literais::S;

class TelasMDF : public EmissaoMDF
{
protected:
    void SetUp() override
    {
        EmissaoMDF::SetUp();
        TFormMDF::setAguardar([this](int ms) { pausas << ms; });
    }
    void TearDown() override
    {
        lista.reset();
        TFormMDF::setAguardar({});
        TRegistroFormularios::limpa();
        TRegistroEventos::limpa();
        EmissaoMDF::TearDown();
    }
    int comStatus(int id, int cstat, const QString &motivo = QString())
    {
        executa(S("UPDATE MDF SET CSTAT = :C, XMOTIVO = :M WHERE ID = :ID"), {{"C", cstat}, {"M", motivo}, {"ID", id}});
        return id;
    }
    TFormMDF &abreLista()
    {
        lista = std::make_unique<TFormMDF>();
        lista->resize(1000, 600);
        EXPECT_TRUE(Telas::ativa(lista.get()));
        return *lista;
    }
    void seleciona(int id) { selecionaLinha(lista.get(), "DBGridDados", lista->Dados(), id); }
    Valor col(int id, const char *c)
    {
        return valor(S("SELECT %1 FROM MDF WHERE ID = :ID").arg(QString::fromLatin1(c)), {{"ID", id}});
    }
    // A row ready to build: every child kind, status 0.
    int pronto(int numero)
    {
        const int id = linha(1, numero);
        filhos(id, {{55, chaveValida(S("4212121122233300018155001000000001112345678"))}});
        executa(S("UPDATE MDF SET CSTAT = 0, NPROT = '', XMOTIVO = '', CHAVE = '', XML = NULL WHERE ID = :ID"),
                {{"ID", id}});
        return id;
    }
    // The editor shown on its own (not modal), activated: its opening runs.
    std::unique_ptr<TFormMDF2> editor(TAcao acao, int id)
    {
        auto e = std::make_unique<TFormMDF2>();
        e->setAcao(acao);
        e->setID_MDF(id);
        // (an editor closed at its question is never active)
        Telas::ativa(e.get());
        return e;
    }

    std::unique_ptr<TFormMDF> lista;
    QList<int> pausas;
};

// ---------------------------------------------------------------- the list

TEST_F(TelasMDF, AnEmptyListLeavesOnlyNovoAndEventos)
{
    TFormMDF &t = abreLista();
    EXPECT_EQ(t.Quantidade(), 0);
    for (const char *b : {"btnEditar", "btnClonar", "btnTransmitir", "btnConsultar", "btnImprimir", "btnExportar",
                          "btnEmail", "btnCancelarMDF", "btnExcluir", "btnEncerrar"})
        EXPECT_FALSE(filho(&t, b)->isEnabled()) << b;
    EXPECT_TRUE(filho(&t, "btnNovo")->isEnabled());
    EXPECT_TRUE(filho(&t, "btnEventos")->isEnabled());
    EXPECT_EQ(filho<QLabel>(&t, "LabelStatus")->text(), S("Status: "));
}

// Per status: whether Encerrar is enabled, and the warning of each guarded button
// ("" where the guard lets the operation through).
TEST_F(TelasMDF, ButtonRulesByStatus)
{
    struct Caso {
        int cstat;
        bool encerrar;
        const char *transmitir; // also Consultar and Excluir
        const char *editar;
        const char *cancelar;
    };
    const Caso casos[] = {
        {0, true, "", "", ""},
        {99, true, "", "MDF emitido em contingência: transmita-o antes de editar!", ""},
        {100, true, "Já autorizada!", "Já autorizada!", ""},
        {101, false, "Cancelada!", "Cancelada!", "Cancelada!"},
        {132, false, "Encerrada!", "Encerrada!", "Encerrada!"},
        {135, false, "Encerrada!", "Encerrada!", "Encerrada!"},
        {204, true, "", "", ""},
    };
    QList<int> ids;
    int n = 10;
    for (const Caso &c : casos)
        ids << comStatus(linha(1, ++n), c.cstat, S("motivo %1").arg(c.cstat));
    TFormMDF &t = abreLista();
    ASSERT_EQ(t.Quantidade(), int(std::size(casos)));
    // Newest first.
    EXPECT_EQ(t.Dados().campo(S("ID")).asInteger(), ids.last());
    for (int i = 0; i < ids.size(); ++i) {
        const Caso &c = casos[i];
        SCOPED_TRACE(c.cstat);
        seleciona(ids[i]);
        EXPECT_EQ(filho(&t, "btnEncerrar")->isEnabled(), c.encerrar);
        EXPECT_EQ(filho<QLabel>(&t, "LabelStatus")->text(), S("Status: motivo %1").arg(c.cstat));
        // The guard itself: a warning and true for the statuses that forbid.
        if (*c.transmitir)
            roteiro->espera(Dialogos::Tipo::Aviso, S(c.transmitir));
        EXPECT_EQ(TFormMDF::VerificaStatus(c.cstat), *c.transmitir != 0);
        if (*c.transmitir) {
            for (const char *b : {"btnTransmitir", "btnConsultar", "btnExcluir"}) {
                roteiro->espera(Dialogos::Tipo::Aviso, S(c.transmitir));
                clica(&t, b);
            }
        }
        if (*c.editar) {
            roteiro->espera(Dialogos::Tipo::Aviso, S(c.editar));
            clica(&t, "btnEditar");
        }
        if (*c.cancelar) {
            roteiro->espera(Dialogos::Tipo::Aviso, S(c.cancelar));
            clica(&t, "btnCancelarMDF");
        }
        EXPECT_TRUE(roteiro->cumprido());
        // The guards leave the row selected and the list as it was; no editor opened.
        EXPECT_EQ(t.Dados().campo(S("ID")).asInteger(), ids[i]);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    EXPECT_EQ(t.Quantidade(), int(std::size(casos)));
    EXPECT_TRUE(pausas.isEmpty());
}

// "Excluir" (administrator mode) and "Editar" refuse every status the authority
// settled with its warning, as every other road decides: authorised out of time,
// cancelled (also out of time and by event out of time), denied. Nothing is deleted,
// no editor opens. Beside them, a rejected row (611) is deleted after its question,
// as always.
TEST_F(TelasMDF, ExcluirAndEditarRefuseEveryStatusTheAuthoritySettled)
{
    struct Caso {
        int cstat;
        const char *aviso; // "": not settled
    };
    const Caso casos[] = {
        {150, "Já autorizada!"}, {151, "Cancelada!"}, {155, "Cancelada!"}, {110, "Denegada!"},
        {205, "Denegada!"},      {301, "Denegada!"},  {302, "Denegada!"},  {611, ""},
    };
    term.config->setADM(true);
    QList<int> ids;
    int n = 70;
    for (const Caso &c : casos)
        ids << comStatus(linha(1, ++n), c.cstat, S("motivo %1").arg(c.cstat));
    TFormMDF &t = abreLista();
    // An editor that opens all the same is counted and put away (its modal loop ends).
    int editores = 0;
    QTimer fechaEditor;
    QObject::connect(&fechaEditor, &QTimer::timeout, [&editores] {
        if (auto *e = qobject_cast<TFormMDF2 *>(QApplication::activeModalWidget())) {
            ++editores;
            e->hide();
        }
    });
    fechaEditor.start(20);
    for (int i = 0; i < ids.size(); ++i) {
        const Caso &c = casos[i];
        SCOPED_TRACE(c.cstat);
        seleciona(ids[i]);
        if (!*c.aviso) {
            roteiro->espera(Dialogos::Tipo::Confirmacao, S("Confirma a exclusão da MDF selecionada?"), true);
            clica(&t, "btnExcluir");
            EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(S("\n")).toStdString();
            EXPECT_EQ(conta(S("SELECT COUNT(*) FROM MDF WHERE ID = :ID"), ids[i]), 0);
            continue;
        }
        const qsizetype caixas = roteiro->mostrados().size();
        for (const char *b : {"btnExcluir", "btnEditar"}) {
            SCOPED_TRACE(b);
            roteiro->espera(Dialogos::Tipo::Aviso, S(c.aviso));
            clica(&t, b);
            EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(S("\n")).toStdString();
            EXPECT_EQ(roteiro->mostrados().last().texto, S(c.aviso));
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        }
        EXPECT_EQ(roteiro->mostrados().size(), caixas + 2);
        EXPECT_EQ(conta(S("SELECT COUNT(*) FROM MDF WHERE ID = :ID"), ids[i]), 1);
        EXPECT_EQ(col(ids[i], "CSTAT").asInteger(), c.cstat);
        EXPECT_EQ(t.Dados().campo(S("ID")).asInteger(), ids[i]);
    }
    EXPECT_EQ(editores, 0);
}

TEST_F(TelasMDF, StatusColoursAsRgbFromTheTColorTable)
{
    const QPalette paleta;
    const QColor realce = paleta.color(QPalette::Highlight);
    const QList<CoresDoStatus> casos{
        {0, Qt::white, Qt::black, realce, Qt::white},
        {99, QColor(0, 0, 255), Qt::white, QColor(0, 255, 255), Qt::black},
        {100, QColor(255, 255, 0), QColor(128, 0, 255), QColor(255, 255, 196), Qt::black},
        {101, QColor(255, 0, 0), Qt::white, QColor(245, 169, 169), Qt::black},
        {132, QColor(0, 128, 0), Qt::white, QColor(192, 220, 192), Qt::black},
        {135, QColor(0, 128, 0), Qt::white, QColor(192, 220, 192), Qt::black},
        {539, Qt::white, Qt::black, realce, Qt::white},
    };
    confereTabelaCores(CoresStatusMDF(), casos, paleta);

    // Painted: the status cells of the grid, an unselected and the selected row; the
    // other cells of the row keep the grid's own colours.
    QList<int> ids;
    int n = 50;
    for (const CoresDoStatus &c : casos)
        ids << comStatus(linha(1, ++n), c.cstat);
    TFormMDF &t = abreLista();
    confereCoresPintadas(filho<QTableView>(&t, "DBGridDados"), t.Dados().indiceColuna(S("CSTAT")),
                         t.Dados().indiceColuna(S("CHAVE")), casos, ids, realce, [this](int id) { seleciona(id); });
}

TEST_F(TelasMDF, DeletionOnlyInAdministratorModeWithTheNeighbourSelected)
{
    const int a = comStatus(linha(1, 1), 0), b = comStatus(linha(1, 2), 611), c = comStatus(linha(1, 3), 0);
    term.config->setADM(false);
    TFormMDF &t = abreLista();
    seleciona(b);
    roteiro->espera(Dialogos::Tipo::Aviso, S("Entre em contato com o suporte para realizar essa exclusão."));
    clica(&t, "btnExcluir");
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM MDF WHERE ID = :ID"), b), 1);

    term.config->setADM(true);
    // No at the question deletes nothing.
    roteiro->espera(Dialogos::Tipo::Confirmacao, S("Confirma a exclusão da MDF selecionada?"), false);
    clica(&t, "btnExcluir");
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM MDF WHERE ID = :ID"), b), 1);
    EXPECT_EQ(t.Dados().campo(S("ID")).asInteger(), b);

    // Del on the grid: the row above (c, newer) is selected afterwards.
    roteiro->espera(Dialogos::Tipo::Confirmacao, S("Confirma a exclusão da MDF selecionada?"), true);
    filho<QTableView>(&t, "DBGridDados")->setFocus();
    QTest::keyClick(filho<QTableView>(&t, "DBGridDados"), Qt::Key_Delete);
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM MDF WHERE ID = :ID"), b), 0);
    EXPECT_EQ(t.Quantidade(), 2);
    EXPECT_EQ(t.Dados().campo(S("ID")).asInteger(), c);

    // The first row deleted: the new first row.
    roteiro->espera(Dialogos::Tipo::Confirmacao, S("Confirma a exclusão da MDF selecionada?"), true);
    clica(&t, "btnExcluir");
    EXPECT_EQ(t.Quantidade(), 1);
    EXPECT_EQ(t.Dados().campo(S("ID")).asInteger(), a);
    EXPECT_EQ(t.Dados().posicao(), 0);
}

TEST_F(TelasMDF, EventosOpensTheViewerThroughTheRegistryWithModel58)
{
    const int id = comStatus(linha(1, 1), 100);
    QVariantMap recebido;
    TRegistroFormularios::registra(S("TFormEventos"), [&](QWidget *, const QVariantMap &p) { recebido = p; });
    TFormMDF &t = abreLista();
    clica(&t, "btnEventos");
    EXPECT_EQ(recebido.value(S("ID")).toInt(), id);
    EXPECT_EQ(recebido.value(S("Modelo")).toInt(), 58);
}

TEST_F(TelasMDF, TheInstallerRegistersTheListAndTheEventsHookReadsAnMdfeEventFile)
{
    ASSERT_FALSE(TRegistroFormularios::registrado(S("TFormMDF")));
    ASSERT_EQ(TRegistroEventos::gancho(58), nullptr);
    ConectarTransporte();
    EXPECT_TRUE(TRegistroFormularios::registrado(S("TFormMDF")));
    const TRegistroEventos::Gancho *g = TRegistroEventos::gancho(58);
    ASSERT_NE(g, nullptr);

    // The main window's action: the list opens, Esc closes it.
    comStatus(linha(1, 1), 0);
    int linhas = -1;
    Telas::quandoAbrir([] { return qobject_cast<TFormMDF *>(QApplication::activeModalWidget()); },
                       [&](QWidget *w) {
                           linhas = static_cast<TFormMDF *>(w)->Quantidade();
                           esc(w);
                       });
    ASSERT_TRUE(TRegistroFormularios::abre(S("TFormMDF"), nullptr));
    EXPECT_EQ(linhas, 1);

    // An event file of the MDF-e family gives its key and moment.
    const QString chave = chaveValida(S("4126121122233300018158001000000001112345678"));
    mdfe::TEventoMDFe ev;
    mdfe::TInfEvento &inf = ev.Evento.New()->InfEvento;
    inf.cOrgao = 41;
    inf.CNPJ = S("11222333000181");
    inf.chMDFe = chave;
    inf.dhEvento = QDateTime(QDate(2026, 12, 10), QTime(10, 30, 0));
    inf.tpEvento = TZIDeTipoEvento::teEncerramento;
    inf.nSeqEvento = 1;
    inf.detEvento.nProt = S("941260000000001");
    inf.detEvento.dtEnc = QDate(2026, 12, 10);
    inf.detEvento.cUF = 41;
    inf.detEvento.cMun = 4106902;
    ASSERT_TRUE(ev.GerarXml());
    const QString arquivo = arquivos.filePath(S("evento.xml"));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(ev.XML.toUtf8());
    f.close();
    TRegistroEventos::Evento lido;
    ASSERT_TRUE(g->LerArquivo(arquivo, lido));
    EXPECT_EQ(lido.chave, chave);
    EXPECT_EQ(lido.dhEvento.date(), QDate(2026, 12, 10));
    // An NF-e's file is not an MDF-e event.
    QFile outro(arquivos.filePath(S("nfe.xml")));
    ASSERT_TRUE(outro.open(QIODevice::WriteOnly));
    outro.write("<procEventoNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"/>");
    outro.close();
    EXPECT_FALSE(g->LerArquivo(outro.fileName(), lido));
    // A stored text that is no event is refused with a message of its own.
    EXPECT_THROW(g->ExportarPDF(S("<nada/>"), arquivos.filePath(S("pdf"))), std::exception);
}

// ---------------------------------------------------------------- the editor

TEST_F(TelasMDF, NovoAnsweredNoCreatesNothingAndYesLeavesTheNewRowSelectedInTheList)
{
    const int antiga = comStatus(linha(1, 7), 0);
    TFormMDF &t = abreLista();
    ASSERT_EQ(t.Dados().campo(S("ID")).asInteger(), antiga);
    roteiro->espera(Dialogos::Tipo::Confirmacao, S("Deseja criar um novo MDF?"), false);
    Telas::quandoAbrir([] { return qobject_cast<TFormMDF2 *>(QApplication::activeModalWidget()); },
                       [](QWidget *) {});
    clica(&t, "btnNovo");
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(t.Quantidade(), 1);
    EXPECT_EQ(t.ID_MDF(), antiga);

    // Yes: the row exists at once; Esc right away closes without a question.
    roteiro->espera(Dialogos::Tipo::Confirmacao, S("Deseja criar um novo MDF?"), true);
    Telas::quandoAbrir([] { return qobject_cast<TFormMDF2 *>(QApplication::activeModalWidget()); },
                       [](QWidget *w) {
                           QTest::qWait(50);
                           esc(w);
                       });
    clica(&t, "btnNovo");
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(t.Quantidade(), 2);
    EXPECT_NE(t.ID_MDF(), antiga);
    EXPECT_EQ(t.Dados().campo(S("ID")).asInteger(), t.ID_MDF());
    EXPECT_EQ(col(t.ID_MDF(), "CSTAT").asInteger(), 0);
}

TEST_F(TelasMDF, KeysFormatsAndTheUnsavedQuestion)
{
    const int id = pronto(21);
    auto e = editor(acEditar, id);
    ASSERT_TRUE(e->isVisible());
    EXPECT_TRUE(e->Salvo());
    EXPECT_EQ(filho<QLineEdit>(e.get(), "EditQCARGA")->text(), S("1500,5000"));
    EXPECT_EQ(filho<QLineEdit>(e.get(), "EditVCARGA")->text(), S("25000,75"));
    EXPECT_EQ(filho<QComboBox>(e.get(), "ComboBoxUFINI")->currentText(), S("SC"));
    EXPECT_EQ(TQVBase::PegaIDCombo(filho<QComboBox>(e.get(), "ComboBoxTPEMIT")), 2);
    EXPECT_EQ(filho<QListWidget>(e.get(), "ListBoxPercurso")->count(), 2);
    EXPECT_EQ(filho<QListWidget>(e.get(), "ListBoxCarga")->item(0)->text(), S("FLORIANOPOLIS"));
    EXPECT_EQ(filho<QListWidget>(e.get(), "ListBoxCarga")->item(0)->data(Qt::UserRole).toInt(), 4205407);

    // F9: the operator is told beside the CIOT that it does not go in the manifest.
    QLabel *ciot = filho<QLabel>(e.get(), "LabelCIOT");
    EXPECT_TRUE(ciot->isVisible());
    EXPECT_TRUE(ciot->text().contains(S("Não é enviado")));
    EXPECT_EQ(ciot->parentWidget(), filho<QLineEdit>(e.get(), "EditCIOT")->parentWidget());

    // A letter stays as typed: no other quantity, the box painted as wrong.
    QLineEdit *qcarga = filho<QLineEdit>(e.get(), "EditQCARGA");
    qcarga->setFocus();
    qcarga->selectAll();
    QTest::keyClicks(qcarga, S("12.5x"));
    EXPECT_EQ(qcarga->text(), S("12,5X"));
    EXPECT_FALSE(e->Salvo());
    QTest::keyClick(qcarga, Qt::Key_Return);
    EXPECT_EQ(qcarga->text(), S("12,5X"));
    EXPECT_EQ(TQVPadrao::CorFundo(qcarga), TQVPadrao::CorInvalido());
    // "." types ","; leaving with Enter gives 4 decimals and moves on.
    qcarga->setFocus();
    QTest::keyClick(qcarga, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(qcarga, S("12.5"));
    QTest::keyClick(qcarga, Qt::Key_Return);
    EXPECT_EQ(qcarga->text(), S("12,5000"));
    QLineEdit *vcarga = filho<QLineEdit>(e.get(), "EditVCARGA");
    EXPECT_EQ(QApplication::focusWidget(), vcarga);
    // Entered by Enter, the value is selected; a click after its digits keeps it
    // so: what is typed replaces it ("0,0010000," before).
    EXPECT_EQ(vcarga->selectedText(), vcarga->text());
    QTest::mouseClick(vcarga, Qt::LeftButton, {}, QPoint(vcarga->width() - 4, vcarga->height() / 2));
    QTest::qWait(10);
    QTest::keyClicks(vcarga, S("10000,00"));
    EXPECT_EQ(vcarga->text(), S("10000,00"));
    QLineEdit *serie = filho<QLineEdit>(e.get(), "EditSERIE");
    serie->setFocus();
    serie->selectAll();
    QTest::keyClicks(serie, S("3a"));
    QTest::keyClick(serie, Qt::Key_Tab);
    // a letter stays in the series too: painted as wrong, the save refuses it
    // naming the box and stores nothing
    EXPECT_EQ(serie->text(), S("3A"));
    EXPECT_EQ(TQVPadrao::CorFundo(serie), TQVPadrao::CorInvalido());
    roteiro->espera(Dialogos::Tipo::Erro, S("Valor inválido em \"Série\": \"3A\" não é um número."));
    clica(e.get(), "btnSalvar");
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_TRUE(serie->hasFocus());
    EXPECT_FALSE(e->Salvo());

    // Esc with an edit asks; No keeps the editor open, Yes closes it storing nothing.
    roteiro->espera(Dialogos::Tipo::Confirmacao, S("Deseja sair sem salvar?"), false);
    esc();
    EXPECT_TRUE(e->isVisible());
    roteiro->espera(Dialogos::Tipo::Confirmacao, S("Deseja sair sem salvar?"), true);
    esc();
    EXPECT_FALSE(e->isVisible());
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(col(id, "QCARGA").asCurrency(), Currency::parse(S("1500,5")));
    EXPECT_EQ(col(id, "SERIE").asInteger(), 1);
}

TEST_F(TelasMDF, TheRouteMovesUpAndDownAndListChangesAloneAskNothing)
{
    const int id = pronto(22);
    auto e = editor(acEditar, id);
    QListWidget *rota = filho<QListWidget>(e.get(), "ListBoxPercurso");
    QComboBox *uf = filho<QComboBox>(e.get(), "ComboBoxUFPercurso");
    uf->setCurrentText(S("RS"));
    clica(e.get(), "btnAddPercurso");
    ASSERT_EQ(rota->count(), 3);
    auto ordem = [rota] {
        QStringList r;
        for (int i = 0; i < rota->count(); ++i)
            r << rota->item(i)->text();
        return r;
    };
    EXPECT_EQ(ordem(), (QStringList{S("PR"), S("SP"), S("RS")}));
    rota->setCurrentRow(2);
    clica(e.get(), "btnCimaPercurso");
    EXPECT_EQ(ordem(), (QStringList{S("PR"), S("RS"), S("SP")}));
    EXPECT_EQ(rota->currentRow(), 1);
    clica(e.get(), "btnCimaPercurso");
    clica(e.get(), "btnCimaPercurso"); // first already: nothing
    EXPECT_EQ(ordem(), (QStringList{S("RS"), S("PR"), S("SP")}));
    EXPECT_EQ(rota->currentRow(), 0);
    rota->setCurrentRow(2);
    clica(e.get(), "btnBaixoPercurso"); // last already: nothing
    EXPECT_EQ(ordem(), (QStringList{S("RS"), S("PR"), S("SP")}));
    rota->setCurrentRow(0);
    clica(e.get(), "btnBaixoPercurso");
    EXPECT_EQ(ordem(), (QStringList{S("PR"), S("RS"), S("SP")}));
    // The same state twice is allowed.
    uf->setCurrentText(S("SP"));
    clica(e.get(), "btnAddPercurso");
    EXPECT_EQ(ordem(), (QStringList{S("PR"), S("RS"), S("SP"), S("SP")}));
    // A loading municipality picked for another state.
    filho<QComboBox>(e.get(), "ComboBoxUFCarga")->setCurrentText(S("PR"));
    QComboBox *mun = filho<QComboBox>(e.get(), "ComboBoxMunCarga");
    EXPECT_EQ(mun->currentIndex(), -1);
    EXPECT_TRUE(e->Salvo());
    filho<QDateTimeEdit>(e.get(), "dtpInicioViagem")->setDateTime(QDateTime(QDate(2027, 1, 2), QTime(8, 0)));
    EXPECT_TRUE(e->Salvo());
    // Closing after list and date changes alone asks nothing (no dialog scripted).
    esc();
    EXPECT_FALSE(e->isVisible());
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM MDF_PERCURSOS WHERE ID_MDF = :ID"), id), 2);
}

TEST_F(TelasMDF, SalvarStoresTheRowBuildsSignsAndStoresKeyAndXmlWithStatusZero)
{
    const int id = pronto(23);
    auto e = editor(acEditar, id);
    QLineEdit *qcarga = filho<QLineEdit>(e.get(), "EditQCARGA");
    qcarga->setFocus();
    qcarga->selectAll();
    QTest::keyClicks(qcarga, S("12.5"));
    QTest::keyClick(qcarga, Qt::Key_Return);
    filho<QComboBox>(e.get(), "ComboBoxUFPercurso")->setCurrentText(S("RS"));
    clica(e.get(), "btnAddPercurso");
    QListWidget *rota = filho<QListWidget>(e.get(), "ListBoxPercurso");
    rota->setCurrentRow(2);
    clica(e.get(), "btnCimaPercurso");
    filho<QComboBox>(e.get(), "ComboBoxUFCarga")->setCurrentText(S("PR"));
    QComboBox *mun = filho<QComboBox>(e.get(), "ComboBoxMunCarga");
    mun->setCurrentIndex(mun->findText(S("CURITIBA")));
    ASSERT_GE(mun->currentIndex(), 0);
    clica(e.get(), "btnAddCarga");
    clica(e.get(), "btnSalvar");
    EXPECT_FALSE(e->isVisible());
    EXPECT_EQ(e->result(), int(QDialog::Accepted));

    EXPECT_EQ(col(id, "QCARGA").asCurrency(), Currency::parse(S("12,5")));
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 0);
    const QString chave = col(id, "CHAVE").asString();
    EXPECT_EQ(chave.size(), 44);
    EXPECT_TRUE(TQVBase::ValidaChaveAcesso(chave, false));
    const QString xml = col(id, "XML").asString();
    EXPECT_TRUE(xml.contains(S("<Signature")));
    EXPECT_TRUE(xml.contains(S("<qCarga>12.5000</qCarga>")));
    EXPECT_TRUE(xml.contains(S("<UFPer>PR</UFPer><infPercurso><UFPer>RS</UFPer>"))
                || xml.contains(S("<infPercurso><UFPer>PR</UFPer></infPercurso><infPercurso><UFPer>RS</UFPer>")))
        << xml.toStdString();
    EXPECT_TRUE(xml.contains(S("<xMunCarrega>CURITIBA</xMunCarrega>")));
    EXPECT_EQ(valor(S("SELECT LIST(UFPER, ',') FROM (SELECT UFPER FROM MDF_PERCURSOS WHERE ID_MDF = :ID ORDER BY ID)"),
                    {{"ID", id}})
                  .asString(),
              S("PR,RS,SP"));
}

// A row in contingency or decided by the authority keeps its key, status and XML:
// the list refuses "Editar" and the editor, opened on it all the same, refuses to save.
TEST_F(TelasMDF, TheEditorNeverSavesOverAContingencyOrDecidedRow)
{
    struct Caso {
        int cstat;
        const char *aviso;
    };
    const Caso casos[] = {{99, "MDF emitido em contingência: transmita-o antes de editar!"},
                          {100, "Já autorizada!"},
                          {101, "Cancelada!"},
                          {132, "Encerrada!"},
                          {135, "Encerrada!"}};
    int n = 30;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.cstat);
        const int id = pronto(++n);
        executa(S("UPDATE MDF SET CSTAT = :C, CHAVE = 'K', XML = '<mdfeProc/>', NPROT = 'P' WHERE ID = :ID"),
                {{"C", c.cstat}, {"ID", id}});
        auto e = editor(acEditar, id);
        QLineEdit *placa = filho<QLineEdit>(e.get(), "EditPLACA");
        placa->setFocus();
        placa->selectAll();
        QTest::keyClicks(placa, S("ZZZ9Z99"));
        roteiro->espera(Dialogos::Tipo::Aviso, S(c.aviso));
        clica(e.get(), "btnSalvar");
        EXPECT_TRUE(roteiro->cumprido());
        EXPECT_TRUE(e->isVisible());
        EXPECT_EQ(col(id, "CSTAT").asInteger(), c.cstat);
        EXPECT_EQ(col(id, "CHAVE").asString(), S("K"));
        EXPECT_EQ(col(id, "XML").asString(), S("<mdfeProc/>"));
        EXPECT_EQ(col(id, "NPROT").asString(), S("P"));
        EXPECT_EQ(col(id, "VEIC_PLACA").asString(), S("ABC1D23"));
        roteiro->espera(Dialogos::Tipo::Confirmacao, S("Deseja sair sem salvar?"), true);
        esc();
    }
}

// Whether a row's DAMDFE already travels with the cargo is told by what the row holds
// now, its stored manifest included: a manifest signed in contingency (tpEmis 2)
// beside a 99, a send's failure or an undecided answer was printed and handed over,
// and must reach the authority under its key; status 0 with no reason is a draft a
// save left, signed in contingency or not; a refusal of a manifest signed normally
// hands nothing over.
struct CasoLinhaGuardada {
    const char *nome;
    bool assinadoEmContingencia;
    int cstat;
    const char *motivo;
    bool entregue;
};

void PrintTo(const CasoLinhaGuardada &c, std::ostream *os) { *os << c.nome; }

class LinhaGuardadaMDF : public TelasMDF, public ::testing::WithParamInterface<CasoLinhaGuardada>
{
protected:
    static inline const QString kAvisoEdicao = S("MDF emitido em contingência: transmita-o antes de editar!");

    // A row ready to build holding a manifest signed now (in contingency or not) with
    // the case's status and reason beside it.
    int linhaDoCaso(int numero)
    {
        const CasoLinhaGuardada &c = GetParam();
        const int id = pronto(numero);
        cfg().setNF_Contigencia(c.assinadoEmContingencia);
        TMDF m = mdf();
        m.ID_MDF = id;
        mdfe::TZIDeMDFe componente;
        m.GeraMDFe(componente, true);
        m.GravaRetorno(componente, 0);
        cfg().setNF_Contigencia(false);
        EXPECT_EQ(col(id, "CHAVE").asString().mid(34, 1), c.assinadoEmContingencia ? S("2") : S("1"));
        return comStatus(id, c.cstat, QString::fromUtf8(c.motivo));
    }
    // Everything a save or a deletion could change: the row, its key, status and
    // document, and its loading places and route.
    QStringList linhaInteira(int id)
    {
        QStringList r;
        for (const char *c : {"CHAVE", "CSTAT", "XMOTIVO", "NPROT", "XML", "VEIC_PLACA"})
            r << col(id, c).asString();
        r << valor(S("SELECT LIST(XMUNCARREGA, ',') FROM MDF_CARREGA WHERE ID_MDF = :ID"), {{"ID", id}}).asString();
        r << valor(S("SELECT LIST(UFPER, ',') FROM (SELECT UFPER FROM MDF_PERCURSOS WHERE ID_MDF = :ID ORDER BY ID)"),
                   {{"ID", id}})
                 .asString();
        return r;
    }
    // Types another plate into the editor `e` and presses Salvar.
    static void trocaPlacaESalva(QWidget *e)
    {
        QLineEdit *placa = filho<QLineEdit>(e, "EditPLACA");
        placa->setFocus();
        placa->selectAll();
        QTest::keyClicks(placa, S("ZZZ9Z99"));
        clica(e, "btnSalvar");
    }
    // Clicks "Editar" on the list's row when no editor must open: one that opens all
    // the same is closed at once, so the test goes on. True when one opened.
    bool editarAbriuOEditor(TFormMDF &t) { return clicaSemAbrir<TFormMDF2>(&t, "btnEditar"); }
};

// "Editar" on the list and "Salvar" in an editor opened before refuse a row handed
// over as they refuse a 99, and change nothing; a draft is edited and saved.
TEST_P(LinhaGuardadaMDF, EditarAndSalvarRefuseAHandedOverRowAndSaveADraft)
{
    const CasoLinhaGuardada &c = GetParam();
    const int id = linhaDoCaso(90);
    const QStringList antes = linhaInteira(id);
    TFormMDF &t = abreLista();
    seleciona(id);
    if (!c.entregue) {
        Telas::quandoAbrir([] { return qobject_cast<TFormMDF2 *>(QApplication::activeModalWidget()); },
                           [](QWidget *e) {
                               EXPECT_TRUE(QTest::qWaitFor(
                                   [e] { return !filho<QLineEdit>(e, "EditSERIE")->text().isEmpty(); }, 3000));
                               trocaPlacaESalva(e);
                           });
        clica(&t, "btnEditar");
        EXPECT_TRUE(roteiro->mostrados().isEmpty()) << roteiro->textos().join(QLatin1Char('\n')).toStdString();
        // Saved and built again, signed normally now (a draft of the contingency
        // under a new key): a draft again.
        EXPECT_EQ(col(id, "VEIC_PLACA").asString(), S("ZZZ9Z99"));
        EXPECT_EQ(col(id, "CSTAT").asInteger(), 0);
        EXPECT_TRUE(col(id, "XMOTIVO").asString().isEmpty());
        const QString chave = col(id, "CHAVE").asString();
        EXPECT_EQ(chave.mid(34, 1), S("1"));
        if (c.assinadoEmContingencia) {
            EXPECT_NE(chave, antes[0]);
        }
        EXPECT_TRUE(col(id, "XML").asString().contains(S("<placa>ZZZ9Z99</placa>")));
        return;
    }
    roteiro->espera(Dialogos::Tipo::Aviso, kAvisoEdicao);
    EXPECT_FALSE(editarAbriuOEditor(t));
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(roteiro->mostrados().size(), 1);
    EXPECT_EQ(linhaInteira(id), antes);
    lista.reset();

    // An editor opened on the row (before it was handed over): Salvar is refused.
    auto e = editor(acEditar, id);
    filho<QListWidget>(e.get(), "ListBoxPercurso")->clear();
    roteiro->espera(Dialogos::Tipo::Aviso, kAvisoEdicao);
    trocaPlacaESalva(e.get());
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(linhaInteira(id), antes);
    roteiro->espera(Dialogos::Tipo::Confirmacao, S("Deseja sair sem salvar?"), true);
    esc();
}

// "Excluir" in administrator mode refuses a row handed over, says why and asks
// nothing; a draft is deleted after the question.
TEST_P(LinhaGuardadaMDF, ExcluirRefusesAHandedOverRowAndDeletesADraft)
{
    const CasoLinhaGuardada &c = GetParam();
    const int id = linhaDoCaso(91);
    const QStringList antes = linhaInteira(id);
    term.config->setADM(true);
    TFormMDF &t = abreLista();
    seleciona(id);
    if (c.entregue)
        roteiro->espera(Dialogos::Tipo::Aviso, S("MDF emitido em contingência: o DAMDFE já acompanha a carga e o "
                                                 "manifesto precisa ser transmitido"));
    else
        roteiro->espera(Dialogos::Tipo::Confirmacao, S("Confirma a exclusão da MDF selecionada?"), true);
    clica(&t, "btnExcluir");
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(roteiro->mostrados().size(), 1) << roteiro->textos().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM MDF WHERE ID = :ID"), id), c.entregue ? 1 : 0);
    EXPECT_EQ(t.Quantidade(), c.entregue ? 1 : 0);
    if (c.entregue) {
        EXPECT_EQ(linhaInteira(id), antes);
        EXPECT_EQ(t.Dados().campo(S("ID")).asInteger(), id);
    }
}

INSTANTIATE_TEST_SUITE_P(
    , LinhaGuardadaMDF,
    ::testing::Values(
        CasoLinhaGuardada{"Contingency", true, 99, "Gerada em contingência, transmitir o mais rápido possível!", true},
        CasoLinhaGuardada{"SendWithoutAnswer", true, 0, "Falha na Transmissão: conexão recusada", true},
        CasoLinhaGuardada{"QueryNotFound", true, 217, "Rejeicao: MDF-e nao consta na base de dados da SEFAZ", true},
        CasoLinhaGuardada{"Duplicity", true, 204, "Rejeicao: Duplicidade de MDF-e", true},
        CasoLinhaGuardada{"DraftSignedInContingency", true, 0, "", false},
        CasoLinhaGuardada{"Draft", false, 0, "", false},
        CasoLinhaGuardada{"RefusalOfANormalManifest", false, 611, "Rejeicao: Existe MDF-e nao encerrado", false}),
    [](const ::testing::TestParamInfo<CasoLinhaGuardada> &i) { return std::string(i.param.nome); });

// "Excluir" refuses a manifest issued in contingency and says what to do as
// contingency stands now: transmit it once contingency is switched off, or now when
// it already is.
struct CasoExclusaoContingencia {
    const char *nome;
    bool contingenciaLigada;
    const char *oQueFazer;
};

void PrintTo(const CasoExclusaoContingencia &c, std::ostream *os) { *os << c.nome; }

class ExclusaoEmContingencia : public TelasMDF, public ::testing::WithParamInterface<CasoExclusaoContingencia>
{
};

TEST_P(ExclusaoEmContingencia, TheRefusalSaysWhatToDoAsContingencyStands)
{
    const CasoExclusaoContingencia &c = GetParam();
    const int id = comStatus(pronto(96), 99, S("Gerada em contingência, transmitir o mais rápido possível!"));
    cfg().setNF_Contigencia(c.contingenciaLigada);
    term.config->setADM(true);
    TFormMDF &t = abreLista();
    seleciona(id);
    roteiro->espera(Dialogos::Tipo::Aviso, S("Não pode ser excluído!"));
    clica(&t, "btnExcluir");
    ASSERT_TRUE(roteiro->cumprido());
    EXPECT_EQ(roteiro->mostrados().size(), 1) << roteiro->textos().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(roteiro->mostrados().last().texto,
              S("MDF emitido em contingência: o DAMDFE já acompanha a carga e o manifesto precisa ser transmitido. "
                "Não pode ser excluído!\n")
                  + QString::fromUtf8(c.oQueFazer));
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM MDF WHERE ID = :ID"), id), 1);
}

INSTANTIATE_TEST_SUITE_P(
    , ExclusaoEmContingencia,
    ::testing::Values(CasoExclusaoContingencia{"ContingencyStillOn", true,
                                               "Transmita-o quando a contingência for desligada."},
                      CasoExclusaoContingencia{"ContingencyAlreadyOff", false,
                                               "Transmita-o agora: a contingência já está desligada."}),
    [](const ::testing::TestParamInfo<CasoExclusaoContingencia> &i) { return std::string(i.param.nome); });

// The row, its loading places and its route are one save: a route the database
// refuses (a state code too long) leaves the row and both lists as they were.
TEST_F(TelasMDF, ASaveThatFailsHalfWayStoresNothing)
{
    const int id = pronto(40);
    const auto lista = [this, id](const char *sql) { return valor(S(sql), {{"ID", id}}).asString(); };
    const QString carga = lista("SELECT LIST(XMUNCARREGA, ',') FROM MDF_CARREGA WHERE ID_MDF = :ID");
    const QString rota = lista("SELECT LIST(UFPER, ',') FROM MDF_PERCURSOS WHERE ID_MDF = :ID");
    auto e = editor(acEditar, id);
    QLineEdit *placa = filho<QLineEdit>(e.get(), "EditPLACA");
    placa->setFocus();
    placa->selectAll();
    QTest::keyClicks(placa, S("ZZZ9Z99"));
    filho<QListWidget>(e.get(), "ListBoxCarga")->clear();
    filho<QListWidget>(e.get(), "ListBoxPercurso")->addItem(S("XYZ"));
    roteiro->espera(Dialogos::Tipo::Erro, QString());
    clica(e.get(), "btnSalvar");
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(col(id, "VEIC_PLACA").asString(), S("ABC1D23"));
    EXPECT_EQ(lista("SELECT LIST(XMUNCARREGA, ',') FROM MDF_CARREGA WHERE ID_MDF = :ID"), carga);
    EXPECT_EQ(lista("SELECT LIST(UFPER, ',') FROM MDF_PERCURSOS WHERE ID_MDF = :ID"), rota);
    EXPECT_FALSE(carga.isEmpty());
    roteiro->espera(Dialogos::Tipo::Confirmacao, S("Deseja sair sem salvar?"), true);
    esc();
}

// A number another manifest of the series has is told in Portuguese naming that
// manifest; nothing is stored.
TEST_F(TelasMDF, ANumberTakenByAnotherManifestIsToldNamingIt)
{
    const int outro = pronto(41);
    const int id = pronto(42);
    auto e = editor(acEditar, id);
    QLineEdit *numero = filho<QLineEdit>(e.get(), "EditNMDF");
    numero->setFocus();
    numero->selectAll();
    QTest::keyClicks(numero, S("41"));
    roteiro->espera(Dialogos::Tipo::Erro, S("O número 41 da série 1 já é do MDF-e de ID %1").arg(outro));
    clica(e.get(), "btnSalvar");
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_FALSE(roteiro->textos().join(QString()).contains(S("UNIQUE")));
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(col(id, "NMDF").asInteger(), 42);
    roteiro->espera(Dialogos::Tipo::Confirmacao, S("Deseja sair sem salvar?"), true);
    esc();
}

TEST_F(TelasMDF, CloneAskedNoKeepsTheIdYesEditsOnlyTheCopy)
{
    const int id = pronto(40);
    {
        roteiro->espera(Dialogos::Tipo::Confirmacao, S("Confirma a clonagem da MDF selecionada?"), false);
        auto e = editor(acClonar, id);
        EXPECT_FALSE(e->isVisible());
        EXPECT_EQ(e->ID_MDF(), id);
        EXPECT_EQ(valor(S("SELECT COUNT(*) FROM MDF")).asInteger(), 1);
    }
    roteiro->espera(Dialogos::Tipo::Confirmacao, S("Confirma a clonagem da MDF selecionada?"), true);
    auto e = editor(acClonar, id);
    ASSERT_TRUE(e->isVisible());
    const int copia = e->ID_MDF();
    EXPECT_NE(copia, id);
    EXPECT_EQ(e->Acao(), acEditar);
    QLineEdit *placa = filho<QLineEdit>(e.get(), "EditPLACA");
    placa->setFocus();
    placa->selectAll();
    QTest::keyClicks(placa, S("qwe1r23"));
    EXPECT_EQ(placa->text(), S("QWE1R23"));
    clica(e.get(), "btnSalvar");
    EXPECT_FALSE(e->isVisible());
    EXPECT_EQ(col(copia, "VEIC_PLACA").asString(), S("QWE1R23"));
    EXPECT_EQ(col(id, "VEIC_PLACA").asString(), S("ABC1D23"));
    EXPECT_EQ(col(copia, "CHAVE").asString().size(), 44);
    EXPECT_TRUE(col(id, "CHAVE").asString().isEmpty());
}

// ---------------------------------------------------------------- sub-forms

TEST_F(TelasMDF, DriversCheckNameAndCpfEditInPlaceAndDeleteWithDel)
{
    const int id = linha(1, 60);
    TFormMDF_Condutores f;
    f.setID_MDF(id);
    ASSERT_TRUE(Telas::ativa(&f));
    EXPECT_FALSE(filho(&f, "btnEditar")->isEnabled());
    EXPECT_FALSE(filho(&f, "btnExcluir")->isEnabled());
    EXPECT_FALSE(filho<QLineEdit>(&f, "EditXNOME")->isEnabled());
    clica(&f, "btnNovo");
    QLineEdit *nome = filho<QLineEdit>(&f, "EditXNOME");
    QLineEdit *cpf = filho<QLineEdit>(&f, "EditCPF");
    QLineEdit *email = filho<QLineEdit>(&f, "EditEmail");
    EXPECT_TRUE(nome->hasFocus());
    EXPECT_FALSE(filho<QTableView>(&f, "DBGridDados")->isEnabled());

    roteiro->espera(Dialogos::Tipo::Aviso, S("Digite o nome do condutor!"));
    clica(&f, "btnSalvar");
    EXPECT_TRUE(nome->hasFocus());
    EXPECT_EQ(TQVPadrao::CorFundo(nome), TQVPadrao::CorInvalido());
    QTest::keyClicks(nome, S("ana \"da\" silva"));
    QTest::keyClick(nome, Qt::Key_Return);
    EXPECT_EQ(nome->text(), S("ANA DA SILVA"));
    EXPECT_TRUE(cpf->hasFocus());
    // A wrong CPF is refused; a letter typed stays as typed (no other CPF made of
    // the digits beside it).
    for (const auto &[digitado, mostrado] : {std::pair{"111a44477700", "111A44477700"},
                                             std::pair{"11144477700", "111.444.777-00"}}) {
        cpf->selectAll();
        QTest::keyClicks(cpf, S(digitado));
        QTest::keyClick(cpf, Qt::Key_Return);
        EXPECT_EQ(cpf->text(), S(mostrado));
        EXPECT_EQ(TQVPadrao::CorFundo(cpf), TQVPadrao::CorInvalido());
        roteiro->espera(Dialogos::Tipo::Aviso, S("CPF inválido!"));
        clica(&f, "btnSalvar");
        EXPECT_TRUE(cpf->hasFocus());
    }
    cpf->selectAll();
    QTest::keyClicks(cpf, S("11144477735"));
    QTest::keyClick(cpf, Qt::Key_Return);
    EXPECT_EQ(cpf->text(), S("111.444.777-35"));
    EXPECT_EQ(TQVPadrao::CorFundo(cpf), TQVPadrao::CorValido());
    QTest::keyClicks(email, S("Ana@Exemplo.com"));
    EXPECT_EQ(email->text(), S("Ana@Exemplo.com")); // not upper-cased
    clica(&f, "btnSalvar");
    ASSERT_EQ(f.Dados().quantidade(), 1);
    EXPECT_EQ(f.Acao(), acNulo);
    EXPECT_EQ(valor(S("SELECT XNOME || '|' || CPF || '|' || EMAIL FROM MDF_CONDUTORES WHERE ID_MDF = :ID"), {{"ID", id}})
                  .asString(),
              S("ANA DA SILVA|11144477735|ana@exemplo.com"));

    // A second driver without e-mail, then Editar shows the stored values.
    clica(&f, "btnNovo");
    QTest::keyClicks(nome, S("BRUNO"));
    QTest::keyClicks(cpf, S("52998224725"));
    clica(&f, "btnSalvar");
    ASSERT_EQ(f.Dados().quantidade(), 2);
    const int bruno = f.Dados().campo(S("ID")).asInteger();
    EXPECT_EQ(valor(S("SELECT EMAIL FROM MDF_CONDUTORES WHERE ID = :ID"), {{"ID", bruno}}).asString(), QString());
    // The same CPF once more is refused naming its driver, nothing stored.
    clica(&f, "btnNovo");
    QTest::keyClicks(nome, S("CARLA"));
    QTest::keyClicks(cpf, S("11144477735"));
    roteiro->espera(Dialogos::Tipo::Aviso, S("O CPF 111.444.777-35 já é do condutor ANA DA SILVA deste MDF-e!"));
    clica(&f, "btnSalvar");
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_TRUE(cpf->hasFocus());
    EXPECT_EQ(f.Acao(), acNovo);
    EXPECT_EQ(valor(S("SELECT COUNT(*) FROM MDF_CONDUTORES WHERE ID_MDF = :ID"), {{"ID", id}}).asInteger(), 2);
    QTest::keyClick(cpf, Qt::Key_Escape); // (where the refusal left the focus)
    EXPECT_EQ(f.Acao(), acNulo);
    // A driver edited keeps his own CPF.
    selecionaLinha(&f, "DBGridDados", f.Dados(), bruno);
    clica(&f, "btnEditar");
    EXPECT_EQ(nome->text(), S("BRUNO"));
    EXPECT_EQ(cpf->text(), S("529.982.247-25"));
    nome->setFocus();
    nome->selectAll();
    QTest::keyClicks(nome, S("BRUNO COSTA"));
    clica(&f, "btnSalvar");
    EXPECT_EQ(f.Acao(), acNulo);
    EXPECT_EQ(valor(S("SELECT XNOME FROM MDF_CONDUTORES WHERE ID = :ID"), {{"ID", bruno}}).asString(), S("BRUNO COSTA"));
    selecionaLinha(&f, "DBGridDados", f.Dados(), bruno);
    clica(&f, "btnEditar");
    // Esc while editing presses Cancelar: fields emptied, the form stays.
    QTest::keyClick(nome, Qt::Key_Escape);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.Acao(), acNulo);
    EXPECT_TRUE(nome->text().isEmpty());

    // Del on the grid deletes the selected row at once; the one above is selected.
    QTableView *g = filho<QTableView>(&f, "DBGridDados");
    selecionaLinha(&f, "DBGridDados", f.Dados(), bruno);
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Delete);
    ASSERT_EQ(f.Dados().quantidade(), 1);
    EXPECT_NE(f.Dados().campo(S("ID")).asInteger(), bruno);
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Delete);
    EXPECT_EQ(f.Dados().quantidade(), 0);
    EXPECT_FALSE(filho(&f, "btnExcluir")->isEnabled());
    EXPECT_FALSE(filho(&f, "btnEditar")->isEnabled());
    // Esc while browsing closes.
    esc();
    EXPECT_FALSE(f.isVisible());
}

TEST_F(TelasMDF, TrailersPresetNewRowsAndAnEmptyWeightIsZero)
{
    const int id = linha(1, 61);
    TFormMDF_Reboques f;
    f.setID_MDF(id);
    ASSERT_TRUE(Telas::ativa(&f));
    clica(&f, "btnNovo");
    EXPECT_EQ(filho<QLineEdit>(&f, "EditTARA")->text(), S("0"));
    EXPECT_EQ(filho<QComboBox>(&f, "ComboBoxUF")->currentText(), S("PR"));
    EXPECT_EQ(filho<QComboBox>(&f, "ComboBoxTPCAR")->currentText(), S("Não Aplicável"));
    QLineEdit *cint = filho<QLineEdit>(&f, "EditCINT");
    QTest::keyClicks(cint, S("r-01"));
    QTest::keyClick(cint, Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), S("abc1d23"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // Renavam empty
    QLineEdit *tara = filho<QLineEdit>(&f, "EditTARA");
    EXPECT_TRUE(tara->hasFocus());
    tara->selectAll();
    QTest::keyClick(tara, Qt::Key_Backspace);
    QTest::keyClick(tara, Qt::Key_Return);
    EXPECT_EQ(tara->text(), S("0"));
    QLineEdit *capkg = filho<QLineEdit>(&f, "EditCAPKG");
    capkg->selectAll();
    QTest::keyClicks(capkg, S("30000"));
    filho<QComboBox>(&f, "ComboBoxTPCAR")->setCurrentIndex(2);
    clica(&f, "btnSalvar");
    ASSERT_EQ(f.Dados().quantidade(), 1);
    EXPECT_EQ(valor(S("SELECT CINT || '|' || PLACA || '|' || TARA || '|' || CAP_KG || '|' || TPCAR || '|' || UF FROM "
                      "MDF_REBOQUES WHERE ID_MDF = :ID"),
                    {{"ID", id}})
                  .asString(),
              S("R-01|ABC1D23|0|30000|2|PR"));
    clica(&f, "btnEditar");
    EXPECT_EQ(TQVBase::PegaIDCombo(filho<QComboBox>(&f, "ComboBoxTPCAR")), 2);
    EXPECT_EQ(capkg->text(), S("30000"));
    clica(&f, "btnCancelar");
    EXPECT_EQ(filho<QComboBox>(&f, "ComboBoxTPCAR")->currentIndex(), -1);
}

// A new manifest's vehicle is licensed in the issuer's state, no state of the
// route is chosen yet, the loading starts in the initial state, and the
// unloading in the final state (never the list's first state, AC).
TEST_F(TelasMDF, ANewManifestStartsItsStatesWhereTheTripIs)
{
    executa(S("DELETE FROM MDF"));
    roteiro->espera(Dialogos::Tipo::Confirmacao, S("Deseja criar um novo MDF?"), true);
    auto e = editor(acNovo, 0);
    ASSERT_TRUE(roteiro->cumprido());
    const QString uf = cfg().UFEmissor().trimmed().toUpper();
    ASSERT_NE(uf, S("AC"));
    EXPECT_EQ(filho<QComboBox>(e.get(), "ComboBoxUFVeiculo")->currentText(), uf);
    EXPECT_EQ(filho<QComboBox>(e.get(), "ComboBoxUFPercurso")->currentIndex(), -1);
    EXPECT_EQ(filho<QComboBox>(e.get(), "ComboBoxUFCarga")->currentText(),
              filho<QComboBox>(e.get(), "ComboBoxUFINI")->currentText());
    // with nothing chosen, adding a route state adds nothing
    clica(e.get(), "btnAddPercurso");
    EXPECT_EQ(filho<QListWidget>(e.get(), "ListBoxPercurso")->count(), 0);
    EXPECT_TRUE(e->Salvo());
    const int id = e->ID_MDF();
    esc(e.get());

    executa(S("UPDATE MDF SET UFFIM = 'SP' WHERE ID = :ID"), {{"ID", id}});
    TFormMDF_Descargas f;
    f.setID_MDF(id);
    ASSERT_TRUE(Telas::ativa(&f));
    EXPECT_EQ(filho<QComboBox>(&f, "ComboBoxUF")->currentText(), S("SP"));
}

TEST_F(TelasMDF, UnloadingPlacesTakeOnlyValidNfeAndCteKeys)
{
    const int id = linha(1, 62);
    TFormMDF_Descargas f;
    f.setID_MDF(id);
    ASSERT_TRUE(Telas::ativa(&f));
    // The manifest's final state comes first: the goods are unloaded where the trip ends.
    EXPECT_EQ(filho<QComboBox>(&f, "ComboBoxUF")->currentText(), col(id, "UFFIM").asString());
    filho<QComboBox>(&f, "ComboBoxUF")->setCurrentText(S("PR"));
    EXPECT_FALSE(filho(&f, "btnAddDoc")->isEnabled());
    QComboBox *mun = filho<QComboBox>(&f, "ComboBoxMun");
    mun->setCurrentIndex(mun->findText(S("CURITIBA")));
    clica(&f, "btnAddMun");
    ASSERT_EQ(f.Municipios().quantidade(), 1);
    EXPECT_EQ(f.Municipios().campo(S("CMUNDESCARGA")).asInteger(), 4106902);
    EXPECT_TRUE(filho(&f, "btnAddDoc")->isEnabled());

    QLineEdit *chave = filho<QLineEdit>(&f, "EditChave");
    struct Caso {
        const char *chave43; // the check digit is appended unless `errada`
        bool errada;
        const char *aviso;
    };
    const Caso casos[] = {
        {"4126121122233300018155001000000001112345678", true, "Chave inválida!"},
        {"412612112223330001815500100000000111234", false, "Chave inválida!"},
        {"4126121122233300018165001000000001112345678", false, "Modelo de documento inválido!\nSó é Permitido NFe 55 e CTe 57"},
        {"4126121122233300018158001000000001112345678", false, "Modelo de documento inválido!\nSó é Permitido NFe 55 e CTe 57"},
        {"4126121122233300018155001000000001112345678", false, ""},
        {"4126121122233300018157001000000001112345678", false, ""},
        // The same document twice in one manifest is refused.
        {"4126121122233300018157001000000001112345678", false, "Este documento já está nos descarregamentos deste MDF-e!"},
        // An issuer with an alphanumeric CNPJ: the key keeps its letters, for an NF-e as for a CT-e.
        {"41261212ABC34500018155001000000002112345678", false, ""},
        {"41261212ABC34500018157001000000002112345678", false, ""},
        {"41261212ABC34500018157001000000002112345678", false, "Este documento já está nos descarregamentos deste MDF-e!"},
        // Letters only where the CNPJ's first twelve characters sit.
        {"4126121122233300018155001000000003112345A78", false, "Chave inválida!"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.chave43);
        QString k = S(c.chave43);
        k = c.errada ? k + S("0") == chaveValida(k) ? k + S("1") : k + S("0") : chaveValida(k);
        chave->setFocus();
        chave->selectAll();
        // Typed with separators: leaving the field keeps the digits.
        QTest::keyClicks(chave, k.left(4) + S(" ") + k.mid(4));
        QTest::keyClick(chave, Qt::Key_Tab);
        EXPECT_EQ(chave->text(), k);
        const int antes = f.Documentos().quantidade();
        if (*c.aviso)
            roteiro->espera(Dialogos::Tipo::Aviso, S(c.aviso));
        clica(&f, "btnAddDoc");
        EXPECT_TRUE(roteiro->cumprido());
        EXPECT_EQ(f.Documentos().quantidade(), antes + (*c.aviso ? 0 : 1));
        if (*c.aviso) {
            EXPECT_TRUE(chave->hasFocus());
        }
    }
    EXPECT_EQ(valor(S("SELECT LIST(MODELO, ',') FROM (SELECT D.MODELO FROM MDF_DESC_DOCS D JOIN MDF_DESCARGAS M ON "
                      "M.ID = D.ID_DESCARGA WHERE M.ID_MDF = :ID ORDER BY D.ID)"),
                    {{"ID", id}})
                  .asString(),
              S("55,57,55,57"));
    EXPECT_EQ(valor(S("SELECT COUNT(*) FROM MDF_DESC_DOCS D JOIN MDF_DESCARGAS M ON M.ID = D.ID_DESCARGA WHERE "
                      "M.ID_MDF = :ID AND D.CHAVE = :CHAVE"),
                    {{"ID", id}, {"CHAVE", chaveValida(S("41261212ABC34500018157001000000002112345678"))}})
                  .asInteger(),
              1);
    // Del on the documents grid removes one; on the municipalities grid the place with its documents.
    QTableView *docs = filho<QTableView>(&f, "DBGridDocumentos");
    docs->setFocus();
    QTest::keyClick(docs, Qt::Key_Delete);
    EXPECT_EQ(f.Documentos().quantidade(), 3);
    QTableView *muns = filho<QTableView>(&f, "DBGridMunicipios");
    muns->setFocus();
    QTest::keyClick(muns, Qt::Key_Delete);
    EXPECT_EQ(f.Municipios().quantidade(), 0);
    EXPECT_EQ(f.Documentos().quantidade(), 0);
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM MDF_DESC_DOCS D JOIN MDF_DESCARGAS M ON M.ID = D.ID_DESCARGA WHERE "
                      "M.ID_MDF = :ID"),
                    id),
              0);
    EXPECT_EQ(valor(S("SELECT COUNT(*) FROM MDF_DESC_DOCS")).asInteger(), 0);
    EXPECT_FALSE(filho(&f, "btnDelMun")->isEnabled());
    EXPECT_FALSE(filho(&f, "btnDelDoc")->isEnabled());
}

TEST_F(TelasMDF, InsuranceResponsibleRuleEndorsementsAndCascade)
{
    const int id = linha(1, 63);
    TFormMDF_Seguros f;
    f.setID_MDF(id);
    ASSERT_TRUE(Telas::ativa(&f));
    QComboBox *resp = filho<QComboBox>(&f, "ComboBoxResponsavelSeguro");
    QLineEdit *doc = filho<QLineEdit>(&f, "EditCNPJ_CPF_Responsavel");
    EXPECT_EQ(resp->currentText(), S("Emitente"));
    EXPECT_EQ(doc->text(), TQVBase::FormataCNPJCPF(cfg().CNPJEmissor()));
    EXPECT_FALSE(doc->isEnabled());
    resp->setCurrentIndex(resp->findText(S("Tomador")));
    EXPECT_TRUE(doc->text().isEmpty());
    EXPECT_TRUE(doc->isEnabled());
    resp->setCurrentIndex(resp->findText(S("Emitente")));
    EXPECT_FALSE(doc->isEnabled());
    EXPECT_FALSE(filho(&f, "btnAdicionarAverb")->isEnabled());

    QLineEdit *razao = filho<QLineEdit>(&f, "EditRazao");
    razao->setFocus();
    QTest::keyClicks(razao, S("seguradora & cia"));
    QTest::keyClick(razao, Qt::Key_Return);
    EXPECT_EQ(razao->text(), S("SEGURADORA E CIA"));
    QTest::keyClicks(QApplication::focusWidget(), S("11444777000161"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(filho<QLineEdit>(&f, "EditCNPJSeguradora")->text(), S("11.444.777/0001-61"));
    QTest::keyClicks(QApplication::focusWidget(), S("ap-1"));
    clica(&f, "btnAdicionarSeguradora");
    ASSERT_EQ(f.Seguros().quantidade(), 1);
    EXPECT_TRUE(razao->text().isEmpty());
    EXPECT_TRUE(razao->hasFocus());
    EXPECT_EQ(f.Seguros().campo(S("RESPONSAVEL")).asString(), S("EMITENTE"));
    EXPECT_EQ(valor(S("SELECT CNPJ_CPF_RESPONSAVEL FROM MDF_SEGURO WHERE ID_MDF = :ID"), {{"ID", id}}).asString(),
              cfg().CNPJEmissor());

    QLineEdit *averb = filho<QLineEdit>(&f, "EditNAverbacao");
    averb->setFocus();
    QTest::keyClicks(averb, S("av1"));
    clica(&f, "btnAdicionarAverb");
    QTest::keyClicks(averb, S("av2"));
    clica(&f, "btnAdicionarAverb");
    EXPECT_TRUE(averb->hasFocus());
    EXPECT_EQ(f.Averbacoes().quantidade(), 2);
    EXPECT_EQ(f.Averbacoes().campo(S("NUMERO")).asString(), S("AV2"));
    QTableView *ga = filho<QTableView>(&f, "DBGridAverbacoes");
    ga->setFocus();
    QTest::keyClick(ga, Qt::Key_Delete);
    EXPECT_EQ(f.Averbacoes().quantidade(), 1);
    EXPECT_EQ(f.Averbacoes().campo(S("NUMERO")).asString(), S("AV1"));

    clica(&f, "btnExcluirSeguradora");
    EXPECT_EQ(f.Seguros().quantidade(), 0);
    EXPECT_EQ(valor(S("SELECT COUNT(*) FROM MDF_SEGURO_AVERB")).asInteger(), 0);
    EXPECT_FALSE(filho(&f, "btnExcluirSeguradora")->isEnabled());
    EXPECT_FALSE(filho(&f, "btnAdicionarAverb")->isEnabled());
}

TEST_F(TelasMDF, TheEditorOpensEachSubFormOnItsRow)
{
    const int id = pronto(64);
    auto e = editor(acEditar, id);
    struct Caso {
        const char *botao, *classe;
        int linhas;
    };
    const Caso casos[] = {{"btnCondutores", "TFormMDF_Condutores", 1},
                          {"btnReboques", "TFormMDF_Reboques", 1},
                          {"btnDescarrega", "TFormMDF_Descargas", 1},
                          {"btnSeguro", "TFormMDF_Seguros", 1}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.classe);
        int visto = -1, linhas = -1;
        Telas::quandoAbrir([] { return QApplication::activeModalWidget(); },
                           [&](QWidget *w) {
                               if (auto *f = qobject_cast<TFormMDFFilho *>(w))
                                   visto = f->ID_MDF();
                               EXPECT_STREQ(w->metaObject()->className(), c.classe);
                               linhas = w->findChildren<QTableView *>().first()->model()->rowCount();
                               esc(w);
                           });
        clica(e.get(), c.botao);
        EXPECT_EQ(visto, id);
        EXPECT_EQ(linhas, c.linhas);
    }
    EXPECT_TRUE(e->Salvo());
}

// What an operator sees first: each window laid out whole at its opening size.
TEST_F(TelasMDF, EveryWindowShowsItsCaptionsWholeWithNothingOverlapping)
{
    const int id = pronto(70);
    int n = 70;
    for (int st : {99, 100, 101, 132, 204})
        comStatus(linha(1, ++n), st, S("Status %1").arg(st));
    TFormMDF &t = abreLista();
    seleciona(id);
    confereTela(&t, "lista");
    lista.reset();
    auto e = editor(acEditar, id);
    confereTela(e.get(), "editor");
    // The reading order of the keyboard: Tab from the series walks the header row first.
    QLineEdit *serie = filho<QLineEdit>(e.get(), "EditSERIE");
    serie->setFocus();
    QStringList ordem;
    for (int i = 0; i < 8; ++i) {
        ordem << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    EXPECT_EQ(ordem, (QStringList{S("EditSERIE"), S("EditNMDF"), S("ComboBoxUFINI"), S("ComboBoxUFFIM"),
                                  S("ComboBoxTPEMIT"), S("EditRNTRC"), S("EditCIOT"), S("dtpInicioViagem")}));
    const std::pair<TFormMDFFilho *, const char *> subs[] = {
        {new TFormMDF_Condutores(e.get()), "condutores"},
        {new TFormMDF_Reboques(e.get()), "reboques"},
        {new TFormMDF_Descargas(e.get()), "descargas"},
        {new TFormMDF_Seguros(e.get()), "seguros"},
    };
    for (const auto &[f, nome] : subs) {
        f->setID_MDF(id);
        ASSERT_TRUE(Telas::ativa(f));
        if (auto *c = qobject_cast<TFormMDF_Condutores *>(f))
            QTest::mouseClick(filho(c, "btnEditar"), Qt::LeftButton);
        confereTela(f, nome);
        f->hide();
        delete f;
    }
}

// A build that fails (no driver: the schema refuses the manifest) reaches
// the error box; the list is reloaded all the same after a transmission, and the
// editor stays open with the row stored and nothing left to ask.
TEST_F(TelasMDF, AFailedBuildIsShownTheListReloadsAndTheEditorKeepsTheStoredRow)
{
    const int id = linha(1, 80);
    executa(S("UPDATE MDF SET CSTAT = 0, XMOTIVO = 'antes' WHERE ID = :ID"), {{"ID", id}});
    TFormMDF &t = abreLista();
    EXPECT_EQ(filho<QLabel>(&t, "LabelStatus")->text(), S("Status: antes"));
    // Changed behind the screen: only a reload shows it.
    executa(S("UPDATE MDF SET XMOTIVO = 'depois' WHERE ID = :ID"), {{"ID", id}});
    roteiro->espera(Dialogos::Tipo::Erro, S("Falha na validação"));
    clica(&t, "btnTransmitir");
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(filho<QLabel>(&t, "LabelStatus")->text(), S("Status: depois"));
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 0);
    EXPECT_TRUE(col(id, "CHAVE").asString().isEmpty());
    lista.reset();

    auto e = editor(acEditar, id);
    QLineEdit *placa = filho<QLineEdit>(e.get(), "EditPLACA");
    placa->setFocus();
    placa->selectAll();
    QTest::keyClicks(placa, S("DEF4G56"));
    roteiro->espera(Dialogos::Tipo::Erro, S("Falha na validação"));
    clica(e.get(), "btnSalvar");
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_TRUE(e->isVisible());
    EXPECT_TRUE(e->Salvo());
    EXPECT_EQ(col(id, "VEIC_PLACA").asString(), S("DEF4G56"));
    EXPECT_TRUE(col(id, "CHAVE").asString().isEmpty());
    esc();
    EXPECT_FALSE(e->isVisible());
}

} // namespace
