// The NF-e list screen driven by clicks: the month's notes by model and client, the
// totals, the status colours and guard, and the operations toward the fake tax
// authority over TLS (send, query, cancel, void, service status), the month of the
// oldest pending note and the accountant's package; the answers checked in NF.
#include "FixturaNFGuardada.h"

#include "app/RegistroFormularios.h"
#include "fiscal/ConexoesFiscais.h"
#include "fiscal/UnitNF.h"
#include "testutil/telas/Telas.h"

#include <QDateEdit>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

namespace {

QString S(const char *t) { return QString::fromUtf8(t); }

const QString ChaveOutra = S("42261211222333000181650010000000011548743190");

class ListaNF : public NFGuardada
{
protected:
    void SetUp() override
    {
        NFGuardada::SetUp();
        if (HasFatalFailure())
            return;
        TFormNF::setAguardar([this](int ms) { pausas << ms; });
        TRegistroFormularios::limpa();
    }
    void TearDown() override
    {
        tela.reset();
        TFormNF::setAguardar({});
        TRegistroFormularios::limpa();
        NFGuardada::TearDown();
    }
    TFormNF &abre()
    {
        tela = std::make_unique<TFormNF>();
        tela->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(tela.get()));
        return *tela;
    }
    QString texto(const char *nome) const { return tela->findChild<QLabel *>(S(nome))->text(); }
    QPushButton *botao(const char *nome) const { return tela->findChild<QPushButton *>(S(nome)); }
    void clica(const char *nome)
    {
        QPushButton *b = botao(nome);
        ASSERT_TRUE(b && b->isEnabled()) << nome;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    QTableView *grade() const { return tela->findChild<QTableView *>(S("DBGridDados")); }
    // Clicks the row of note `id` in the grid.
    void seleciona(int id)
    {
        TMemDataset &d = tela->Dados();
        for (int r = 0; r < d.quantidade(); ++r)
            if (d.valor(r, d.indiceColuna(S("ID"))).asInteger() == id) {
                QTableView *g = grade();
                const QRect celula = g->visualRect(g->model()->index(r, d.indiceColuna(S("CHAVE"))));
                QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, celula.center());
                ASSERT_EQ(d.campo(S("ID")).asInteger(), id);
                return;
            }
        FAIL() << "nota " << id << " fora da lista";
    }
    // Queries answered with `cStat` for the key asked.
    void consulta(int cStat, const QByteArray &motivo)
    {
        sefaz->gera("/c", [=](const SefazFalsa::Requisicao &r) {
            return SefazFalsa::Cenario{
                200, {},
                "<retConsSitNFe xmlns=\"" + Ns + "\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SC-1</verAplic><cStat>"
                    + QByteArray::number(cStat) + "</cStat><xMotivo>" + motivo + "</xMotivo><cUF>42</cUF><dhRecbto>"
                    "2026-12-12T10:15:00-03:00</dhRecbto><chNFe>" + entre(r.corpo, "chNFe") + "</chNFe></retConsSitNFe>",
                0, false};
        });
    }
    void status(int id, int cstat, const QString &motivo = QString())
    {
        executa(S("UPDATE NF SET CSTAT = :C, XMOTIVO = :M WHERE ID = :ID"), {{"C", cstat}, {"M", motivo}, {"ID", id}});
    }

    std::unique_ptr<TFormNF> tela;
    QList<int> pausas;
};

// ---------------------------------------------------------------- listing

TEST_F(ListaNF, MesPorModeloComTotaisSoDasAutorizadasELinhaDaSelecionada)
{
    const QDate hoje = QDate::currentDate();
    const int saida = nf(55, 100, hoje, 1, 1, C("100"));
    executa(S("INSERT INTO NF_PAG (ID_NF, TPAG, VPAG) VALUES (:ID, 1, 80)"), {{"ID", saida}});
    nf(55, 100, hoje, 1, 0, C("30"));     // entrada
    nf(55, 100, hoje, 4, 1, C("20"));     // devolvida
    const int cancelada = nf(55, 101, hoje, 1, 1, C("500"));
    executa(S("INSERT INTO NF_PAG (ID_NF, TPAG, VPAG) VALUES (:ID, 1, 500)"), {{"ID", cancelada}});
    nf(55, 0, hoje, 1, 1, C("7"));
    const int rejeitada = nf(55, 778, hoje, 1, 1, C("9"));
    status(rejeitada, 778, S("Rejeicao: Informado NCM inexistente"));
    nf(55, 100, hoje.addMonths(-1), 1, 1, C("9999")); // another month
    nf(65, 100, hoje, 1, 1, C("1000"));               // the other model

    abre();
    EXPECT_EQ(tela->windowTitle(), term.config->FantasiaEmissor() + S(" - Notas Fiscais"));
    EXPECT_EQ(texto("LabelQTDNF"), S("6 Notas encontradas"));
    EXPECT_EQ(texto("LabelTodas"), S("R$ 150,00"));
    EXPECT_EQ(texto("LabelSaidas"), S("R$ 100,00"));
    EXPECT_EQ(texto("LabelEntradas"), S("R$ 30,00"));
    EXPECT_EQ(texto("LabelDevolvidas"), S("R$ 20,00"));
    EXPECT_EQ(texto("LabelPagamentos"), S("R$ 80,00"));
    // The newest on top, selected.
    EXPECT_EQ(tela->Dados().campo(S("ID")).asInteger(), rejeitada);
    EXPECT_EQ(texto("LabelStatus"), S("Status: Rejeicao: Informado NCM inexistente"));
    EXPECT_EQ(texto("LabelDadosSelecionada"),
              S("NF Selecionada: Cliente: 1 - CLIENTE DE TESTE, CPF: 529.982.247-25 - Valor NF: R$ 9,00 - Valor Pago: "
                "R$ 0,00"));
    seleciona(saida);
    EXPECT_TRUE(texto("LabelDadosSelecionada").endsWith(S(" - Valor NF: R$ 100,00 - Valor Pago: R$ 80,00")));
    for (QPushButton *b : tela->findChildren<QPushButton *>())
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    // Titles, order and hidden columns of the grid.
    QStringList titulos;
    for (int v = 0; v < grade()->horizontalHeader()->count(); ++v) {
        const int s = grade()->horizontalHeader()->logicalIndex(v);
        if (!grade()->isColumnHidden(s))
            titulos << grade()->model()->headerData(s, Qt::Horizontal).toString();
    }
    EXPECT_EQ(titulos, (QStringList{S("Venda"), S("Data"), S("Série"), S("Número"), S("Chave"), S("Status"),
                                     S("Protocolo")}));

    // The NFC-e of the same month.
    QTest::mouseClick(tela->findChild<QRadioButton *>(S("RadioGroupModelo1")), Qt::LeftButton);
    EXPECT_EQ(tela->Modelo(), 65);
    EXPECT_EQ(texto("LabelQTDNF"), S("1 Notas encontradas"));
    EXPECT_EQ(texto("LabelTodas"), S("R$ 1.000,00"));
}

TEST_F(ListaNF, MesVazioSoOsSeisBotoesDeSempre)
{
    nf(55, 100, QDate::currentDate().addMonths(-2), 1, 1, C("10"));
    abre();
    EXPECT_EQ(texto("LabelQTDNF"), S("0 Notas encontradas"));
    for (const char *l : {"LabelTodas", "LabelSaidas", "LabelEntradas", "LabelDevolvidas", "LabelPagamentos"})
        EXPECT_EQ(texto(l), S("R$ 0,00")) << l;
    EXPECT_EQ(texto("LabelStatus"), S("Status: "));
    EXPECT_EQ(texto("LabelDadosSelecionada"), QString());
    QStringList ligados;
    for (QPushButton *b : tela->findChildren<QPushButton *>())
        if (b->isEnabled())
            ligados << b->objectName();
    ligados.sort();
    EXPECT_EQ(ligados, (QStringList{S("btnClonarXML"), S("btnGerarChaveNFE"), S("btnImportarXML"),
                                     S("btnListarPendenstes"), S("btnNovo"), S("btnStatusSefaz")}));
    EXPECT_FALSE(tela->findChild<QWidget *>(S("btnLimpaCliente"))->isEnabled());
    // Two months back: the note shows up.
    tela->findChild<QDateEdit *>(S("dtpPeriodo"))->setDate(QDate::currentDate().addMonths(-2));
    EXPECT_EQ(texto("LabelQTDNF"), S("1 Notas encontradas"));
    EXPECT_TRUE(botao("btnTransmitir")->isEnabled());
}

TEST_F(ListaNF, FiltroDeClientePeloCadastroEmModoDeBusca)
{
    const int outro = valor(S("INSERT INTO CLIENTES (INDIEDEST, RAZAO, FANTASIA, UF, LIMITE, ATIVO, CNPJ) VALUES "
                              "(9, 'MARIA LTDA', '', 'SC', 0, TRUE, '11444777000161') RETURNING ID"))
                          .asInteger();
    nf(55, 100, QDate::currentDate(), 1, 1, C("10"));
    nf(55, 100, QDate::currentDate(), 1, 1, C("25"), outro);
    int escolhido = 0;
    TRegistroFormularios::registraComRetorno(S("TFormClientes"), [&](QWidget *, const QVariantMap &p) {
        EXPECT_TRUE(p.value(S("Busca")).toBool());
        return QVariantMap{{S("ID_Cliente"), escolhido}};
    });
    abre();
    EXPECT_EQ(texto("LabelCliente"), S("Todos Clientes"));
    escolhido = outro;
    QTest::mouseClick(tela->findChild<QWidget *>(S("btnBuscaCliente")), Qt::LeftButton);
    EXPECT_TRUE(texto("LabelCliente").startsWith(S("Cliente Nº: %1 - ").arg(outro))) << texto("LabelCliente").toStdString();
    EXPECT_EQ(texto("LabelQTDNF"), S("1 Notas encontradas"));
    EXPECT_EQ(texto("LabelTodas"), S("R$ 25,00"));
    EXPECT_TRUE(texto("LabelDadosSelecionada").contains(S(", CNPJ: 11.444.777/0001-61 - ")));
    // Nothing picked keeps the filter; the model change keeps it too.
    escolhido = 0;
    QTest::mouseClick(tela->findChild<QWidget *>(S("btnBuscaCliente")), Qt::LeftButton);
    EXPECT_EQ(tela->IDCliente(), outro);
    tela->setModeloIndice(1);
    EXPECT_EQ(tela->IDCliente(), outro);
    EXPECT_EQ(texto("LabelQTDNF"), S("0 Notas encontradas"));
    tela->setModeloIndice(0);
    QTest::mouseClick(tela->findChild<QWidget *>(S("btnLimpaCliente")), Qt::LeftButton);
    EXPECT_EQ(texto("LabelCliente"), S("Todos Clientes"));
    EXPECT_EQ(texto("LabelQTDNF"), S("2 Notas encontradas"));
    EXPECT_FALSE(tela->findChild<QWidget *>(S("btnLimpaCliente"))->isEnabled());
}

// ---------------------------------------------------------------- colours

TEST_F(ListaNF, CoresDoStatusNormalESelecionada)
{
    const QDate hoje = QDate::currentDate();
    QMap<int, int> ids; // status -> id
    for (int st : {0, 99, 100, 101, 102})
        ids[st] = nf(65, st, hoje, 1, 1, C("10"));
    abre();
    tela->setModeloIndice(1);
    tela->resize(1200, 500);
    QTest::qWait(20);
    const int colStatus = tela->Dados().indiceColuna(S("CSTAT"));
    auto cor = [&](int id) {
        TMemDataset &d = tela->Dados();
        for (int r = 0; r < d.quantidade(); ++r)
            if (d.valor(r, d.indiceColuna(S("ID"))).asInteger() == id) {
                const QRect c = grade()->visualRect(grade()->model()->index(r, colStatus));
                const QImage img = grade()->viewport()->grab().toImage();
                return QColor(img.pixel(c.topLeft() + QPoint(2, 2)));
            }
        return QColor();
    };
    const QPalette paleta = grade()->palette();
    seleciona(ids[0]);
    EXPECT_EQ(cor(ids[0]), paleta.color(QPalette::Highlight));
    EXPECT_EQ(cor(ids[99]), QColor(0, 0, 255));
    EXPECT_EQ(cor(ids[100]), QColor(0, 128, 0));
    EXPECT_EQ(cor(ids[101]), QColor(255, 0, 0));
    EXPECT_EQ(cor(ids[102]), QColor(128, 128, 128));
    seleciona(ids[100]);
    EXPECT_EQ(cor(ids[0]), QColor(Qt::white));
    EXPECT_EQ(cor(ids[100]), QColor(192, 220, 192));
    seleciona(ids[101]);
    EXPECT_EQ(cor(ids[101]), QColor(245, 169, 169));
    seleciona(ids[99]);
    EXPECT_EQ(cor(ids[99]), QColor(0, 255, 255));
    seleciona(ids[102]);
    EXPECT_EQ(cor(ids[102]), paleta.color(QPalette::Light));
    // The picture for a person to look at.
    if (const QByteArray saida = qgetenv("TROVEX_CAPTURA"); !saida.isEmpty())
        tela->grab().save(QString::fromLocal8Bit(saida));
}

// ---------------------------------------------------------------- the guard per button

struct CasoGuarda {
    const char *botao;
    int status;
    const char *aviso; // "" when none
    bool segue;
};

class GuardaNF : public ListaNF, public ::testing::WithParamInterface<CasoGuarda>
{
};

TEST_P(GuardaNF, AvisaEParaOuSegue)
{
    const CasoGuarda c = GetParam();
    const int id = autorizada(55);
    status(id, c.status, c.status == 539 ? S("Rejeicao: Duplicidade de NF-e [chNFe:") + ChaveOutra + S("]") : QString());
    consulta(217, "Rejeicao: NF-e nao consta na base de dados da SEFAZ");
    sefaz->responde("/i", SefazFalsa::Cenario{200, {}, retInut(102, "Inutilizacao de numero homologado"), 0, false});
    registraEventos(135);
    abre();
    const QByteArray caminho = QByteArray(c.botao) == "btnTransmitir" ? "/a"
                               : QByteArray(c.botao) == "btnInutilizar" ? "/i"
                                                                          : "/c";
    const qsizetype antes = pedidos(caminho).size();
    if (*c.aviso)
        roteiro->espera(Dialogos::Tipo::Aviso, S(c.aviso));
    if (c.segue && QByteArray(c.botao) == "btnCancelarNF")
        roteiro->espera(Dialogos::Tipo::EntradaTexto, S("justificativa"), false); // given up: still queried
    if (c.segue && QByteArray(c.botao) == "btnTransmitir")
        roteiro->aceitaAvisos(); // what the send itself reports
    clica(c.botao);
    roteiro->aceitaAvisos(false);
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(pedidos(caminho).size() - antes, c.segue ? 1 : 0);
    if (c.segue && QByteArray(c.botao) == "btnConsultar" && c.status == 539)
        EXPECT_EQ(entre(pedidos("/c").last().corpo, "chNFe"), ChaveOutra.toLatin1());
    EXPECT_EQ(pausas, QByteArray(c.botao) == "btnCancelarNF" && c.segue ? QList<int>{4000} : QList<int>{});
}

const char *const Transmitida = "NF já Transmitida!";
const char *const Cancelada = "NF já Cancelada!";
const char *const Inutilizada = "Numeração Inutilizada!";
const char *const IE = "Provavelmente o cliente deu baixa na IE!";
const char *const Antiga = "Consulta a uma NF muito antiga";
const char *const Duplicidade = "Duplicidade de NF!";

INSTANTIATE_TEST_SUITE_P(
    PorBotao, GuardaNF,
    ::testing::Values(CasoGuarda{"btnTransmitir", 100, Transmitida, false},
                      CasoGuarda{"btnTransmitir", 101, Cancelada, false},
                      CasoGuarda{"btnTransmitir", 102, Inutilizada, false},
                      CasoGuarda{"btnTransmitir", 539, Duplicidade, true},
                      CasoGuarda{"btnConsultar", 100, Transmitida, false},
                      CasoGuarda{"btnConsultar", 101, Cancelada, false},
                      CasoGuarda{"btnConsultar", 102, Inutilizada, false},
                      CasoGuarda{"btnConsultar", 302, IE, true},
                      CasoGuarda{"btnConsultar", 526, Antiga, true},
                      CasoGuarda{"btnConsultar", 539, "", true},
                      CasoGuarda{"btnCancelarNF", 100, "", true},
                      CasoGuarda{"btnCancelarNF", 101, Cancelada, false},
                      CasoGuarda{"btnCancelarNF", 102, Inutilizada, false},
                      CasoGuarda{"btnCancelarNF", 302, IE, true},
                      CasoGuarda{"btnInutilizar", 100, Transmitida, false},
                      CasoGuarda{"btnInutilizar", 101, Cancelada, false},
                      CasoGuarda{"btnInutilizar", 102, Inutilizada, false},
                      CasoGuarda{"btnInutilizar", 539, Duplicidade, true}),
    [](const ::testing::TestParamInfo<CasoGuarda> &i) {
        return std::string(i.param.botao + 3) + std::to_string(i.param.status);
    });

// ---------------------------------------------------------------- transmission

TEST_F(ListaNF, TransmissaoAutorizadaExportaParaAPastaAutomatica)
{
    QTemporaryDir exportacao;
    term.config->setLocalExportNFAuto(exportacao.path());
    const int id = nota(55);
    abre();
    seleciona(id);
    roteiro->aceitaAvisos(); // the send's own messages
    clica("btnTransmitir");
    roteiro->aceitaAvisos(false);
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 100);
    EXPECT_EQ(col(id, "NPROT").asString(), S("142260000000123"));
    EXPECT_EQ(col(id, "XMOTIVO").asString(), S("Autorizado o uso da NF-e"));
    const QString chave = col(id, "CHAVE").asString();
    ASSERT_EQ(chave.size(), 44);
    EXPECT_TRUE(QFile::exists(QDir(exportacao.path()).filePath(chave + S(".xml"))));
    EXPECT_EQ(QDir(exportacao.path()).entryList({S("*.pdf")}).size(), 1);
    EXPECT_EQ(texto("LabelStatus"), S("Status: Autorizado o uso da NF-e"));
    EXPECT_TRUE(pedidos("/c").isEmpty());

    // Without the folder nothing is written there.
    term.config->setLocalExportNFAuto(QString());
    const int outra = nota(55);
    tela->AtualizarLista(outra);
    roteiro->aceitaAvisos();
    clica("btnTransmitir");
    roteiro->aceitaAvisos(false);
    EXPECT_EQ(col(outra, "CSTAT").asInteger(), 100);
    EXPECT_EQ(QDir(exportacao.path()).entryList(QDir::Files).size(), 2);
}

TEST_F(ListaNF, TransmissaoCom206TerminaComANumeracaoInutilizada)
{
    autoriza(206, "Rejeicao: NF-e ja esta inutilizada na Base de dados da SEFAZ");
    sefaz->responde("/i", SefazFalsa::Cenario{200, {}, retInut(102, "Inutilizacao de numero homologado"), 0, false});
    const int id = nota(55);
    abre();
    roteiro->aceitaAvisos();
    clica("btnTransmitir");
    roteiro->aceitaAvisos(false);
    EXPECT_EQ(pedidos("/i").size(), 1);
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 102);
    EXPECT_EQ(col(id, "NPROT").asString(), S("142260000001000"));
    EXPECT_EQ(col(id, "XMOTIVO").asString(), S("Inutilizacao de numero homologado"));
    EXPECT_EQ(tela->Dados().campo(S("CSTAT")).asInteger(), 102);
}

TEST_F(ListaNF, TransmissaoSemRespostaSegueComAConsultaDaChave)
{
    // The batch gets no usable answer; the query that follows finds the note unknown.
    sefaz->enfileira("/a", SefazFalsa::Cenario{503, "Servico indisponivel", {}, 0, false});
    consulta(217, "Rejeicao: NF-e nao consta na base de dados da SEFAZ");
    const int id = nota(55);
    abre();
    seleciona(id);
    roteiro->aceitaAvisos();
    clica("btnTransmitir");
    roteiro->aceitaAvisos(false);
    EXPECT_EQ(pedidos("/a").size(), 1);
    ASSERT_EQ(pedidos("/c").size(), 1);
    const QString chave = col(id, "CHAVE").asString();
    ASSERT_EQ(chave.size(), 44);
    EXPECT_EQ(entre(pedidos("/c").first().corpo, "chNFe"), chave.toLatin1());
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 217);
    EXPECT_EQ(col(id, "XMOTIVO").asString(), S("Rejeicao: NF-e nao consta na base de dados da SEFAZ"));
    EXPECT_EQ(tela->Dados().campo(S("CSTAT")).asInteger(), 217);
}

// ---------------------------------------------------------------- query, cancellation

TEST_F(ListaNF, CancelamentoComJustificativaEventoPausaEConsultaQueGuarda101)
{
    registraEventos(135);
    consulta(101, "Cancelamento de NF-e homologado");
    const int id = autorizada(65);
    abre();
    tela->setModeloIndice(1);
    seleciona(id);
    roteiro->espera(Dialogos::Tipo::EntradaTexto, S("justificativa"), true, S("Cliente desistiu da compra no caixa"));
    clica("btnCancelarNF");
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(pausas, QList<int>{4000});
    ASSERT_EQ(pedidos("/e").size(), 1);
    EXPECT_EQ(entre(pedidos("/e").first().corpo, "xJust"), QByteArray("Cliente desistiu da compra no caixa"));
    EXPECT_EQ(valor(S("SELECT COUNT(*) FROM NF_EVENTOS WHERE ID_NF = :ID"), {{"ID", id}}).asInteger(), 1);
    EXPECT_EQ(pedidos("/c").size(), 1);
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 101);
    EXPECT_EQ(col(id, "XMOTIVO").asString(), S("Cancelamento de NF-e homologado"));
    EXPECT_EQ(tela->Dados().campo(S("CSTAT")).asInteger(), 101);
}

TEST_F(ListaNF, ConsultaDe539PelaPrimeiraSequenciaDe44DigitosDoMotivo)
{
    consulta(217, "Rejeicao: NF-e nao consta na base de dados da SEFAZ");
    const int id = nota(55);
    // No "[": the first run of 44 digits, whatever comes before it.
    status(id, 539, S("Rejeicao 539: Duplicidade, chave ") + ChaveOutra + S(" (12345)"));
    abre();
    clica("btnConsultar");
    EXPECT_TRUE(roteiro->cumprido());
    ASSERT_EQ(pedidos("/c").size(), 1);
    EXPECT_EQ(entre(pedidos("/c").first().corpo, "chNFe"), ChaveOutra.toLatin1());
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 217);
}

// ---------------------------------------------------------------- service status, pending month

TEST_F(ListaNF, StatusSefazMostraAsLinhasDaResposta)
{
    sefaz->responde("/s", SefazFalsa::Cenario{
                              200, {},
                              "<retConsStatServ xmlns=\"" + Ns + "\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SC-1"
                              "</verAplic><cStat>107</cStat><xMotivo>Servico em Operacao</xMotivo><cUF>42</cUF>"
                              "<dhRecbto>2026-12-12T10:15:00-03:00</dhRecbto><tMed>1</tMed><xObs>Sem ocorrencias"
                              "</xObs></retConsStatServ>",
                              0, false});
    abre();
    roteiro->espera(Dialogos::Tipo::Aviso, S("Status: 107"));
    clica("btnStatusSefaz");
    EXPECT_TRUE(roteiro->cumprido());
    ASSERT_FALSE(roteiro->mostrados().isEmpty());
    const QString t = roteiro->textos().last();
    for (const char *linha : {"Versão: 4.00\n", "\nAmbiente: Homologação\n", "\nVersão da Aplicação: SC-1\n",
                              "\nStatus: 107\n", "\nMotivo: Servico em Operacao\n", "\nUF: 42\n",
                              "\nData/Hora do Recebimento: ", "\nMétodo: ", "\nData/Hora Retorno: "})
        EXPECT_TRUE(t.contains(S(linha))) << linha << t.toStdString();
    EXPECT_TRUE(t.endsWith(S("\nObs: Sem ocorrencias"))) << t.toStdString();
    EXPECT_TRUE(tela->isEnabled());
}

TEST_F(ListaNF, PendentesLevaAoMesDaNotaPendenteMaisAntiga)
{
    nf(55, 100, QDate(2025, 11, 3), 1, 1, C("1"));
    nf(55, 0, QDate(2026, 3, 10), 1, 1, C("1"));
    nf(55, 778, QDate(2026, 1, 20), 1, 1, C("1")); // inserted later, older
    nf(55, 302, QDate(2025, 10, 1), 1, 1, C("1")); // settled
    abre();
    clica("btnListarPendenstes");
    const QDate d = tela->findChild<QDateEdit *>(S("dtpPeriodo"))->date();
    EXPECT_EQ(d, QDate(2026, 1, 20));
    EXPECT_EQ(texto("LabelQTDNF"), S("1 Notas encontradas"));
    EXPECT_EQ(tela->Dados().campo(S("CSTAT")).asInteger(), 778);
    // No NFC-e pending: the zero date, an empty month.
    tela->setModeloIndice(1);
    clica("btnListarPendenstes");
    EXPECT_EQ(tela->findChild<QDateEdit *>(S("dtpPeriodo"))->date(), QDate(1899, 12, 30));
    EXPECT_EQ(texto("LabelQTDNF"), S("0 Notas encontradas"));
}

// ---------------------------------------------------------------- the openers and the package

TEST_F(ListaNF, AberturaPeloRegistroComOModeloDoChamador)
{
    RegistraFormulariosFiscal();
    nf(65, 100, QDate::currentDate(), 1, 1, C("10"));
    for (int indice : {0, 1}) {
        int modelo = 0;
        QString quantidade;
        Telas::quandoAbrir([] { return qobject_cast<TFormNF *>(QApplication::activeModalWidget()); },
                           [&](QWidget *w) {
                               auto *t = static_cast<TFormNF *>(w);
                               modelo = t->Modelo();
                               quantidade = t->findChild<QLabel *>(S("LabelQTDNF"))->text();
                               QTest::keyClick(w, Qt::Key_Escape);
                           });
        QVariantMap p;
        if (indice == 1)
            p.insert(S("RadioGroupModelo"), 1);
        ASSERT_TRUE(TRegistroFormularios::abre(S("TFormNF"), nullptr, p));
        EXPECT_EQ(modelo, indice == 1 ? 65 : 55);
        EXPECT_EQ(quantidade, indice == 1 ? S("1 Notas encontradas") : S("0 Notas encontradas"));
    }
}

TEST_F(ListaNF, ApuracaoDeMesVazioFechaSemPerguntas)
{
    RegistraFormulariosFiscal();
    ASSERT_TRUE(TRegistroFormularios::abre(S("TFormNF"), nullptr, {{S("ApurarXML"), true}}));
    // No question, no message; the month is recorded without files.
    EXPECT_TRUE(roteiro->mostrados().isEmpty()) << roteiro->textos().join(S(" | ")).toStdString();
    const QDate anterior = QDate::currentDate().addMonths(-1);
    EXPECT_EQ(valor(S("SELECT COUNT(*) FROM RELATORIO_XML WHERE MODELO = 55 AND POSSUI = FALSE AND "
                      "EXTRACT(MONTH FROM PERIODO) = :M AND EXTRACT(YEAR FROM PERIODO) = :A"),
                    {{"M", anterior.month()}, {"A", anterior.year()}})
                  .asInteger(),
              1);
}

TEST_F(ListaNF, EnvioAContabilidadePerguntaPelaPalavraDoModeloENomeiaANotaACorrigir)
{
    const int pendente = nf(65, 0, QDate::currentDate(), 1, 1, C("10"));
    nf(65, 100, QDate::currentDate(), 1, 1, C("10"));
    abre();
    tela->setModeloIndice(1);
    roteiro->espera(Dialogos::Tipo::Confirmacao, S("Deseja enviar os XMLs das NFCs para a contabilidade?"), false);
    clica("btnEnviarContabilidade");
    EXPECT_TRUE(roteiro->cumprido());
    roteiro->espera(Dialogos::Tipo::Confirmacao, S("Deseja enviar os XMLs das NFCs para a contabilidade?"), true);
    roteiro->espera(Dialogos::Tipo::Aviso, S("Existem notas que necessitam de correção!"));
    clica("btnEnviarContabilidade");
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(tela->Dados().campo(S("ID")).asInteger(), pendente);
    EXPECT_TRUE(tela->isEnabled());
    EXPECT_FALSE(tela->findChild<QWidget *>(S("ProgressBarra"))->isVisible());
}

} // namespace
