// The correction-letters screen driven by the keyboard and the mouse on the embedded
// database: the one screen of the CT-e and of the CT-e OS, its states and sequences
// checked for both, and for the CT-e OS its sends to the CT-e authority over TLS
// (each request checked against its schemas and its signature), the printout, the
// export and the letter mailed to the SMTP server.
#include "FixturaCTEOS.h"

#include "../ContaSmtpTeste.h"
#include "../TelasTransporte.h"

#include "testutil/schemas/ValidacaoSchema.h"
#include "transport/cte/UnitCTE_CartaCorrecao.h"
#include "transport/cteos/UnitCTEOS_CartaCorrecao.h"
#include "platform/core/Literais.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using ::Literais::S;

const char *const kNsCTe = "http://www.portalfiscal.inf.br/cte";
const QColor kVerde(0, 128, 0), kVerdeClaro(192, 220, 192);

const std::initializer_list<const char *> kBotoes{"btnNovo",       "btnEditar",   "btnSalvar",   "btnCancelar",
                                                  "btnExcluir",    "btnTransmitir", "btnImprimir", "btnExportar",
                                                  "btnEmail"};
const std::initializer_list<const char *> kCampos{"EditGrupo", "EditCampo", "EditValor", "EditNroItem"};
// Browsing a letter still open, browsing one registered (135), writing one.
const QList<bool> kLivre{true, true, false, false, true, true, true, true, true};
const QList<bool> kFinal{true, false, false, false, false, false, true, true, true};
const QList<bool> kEscrevendo{false, false, true, true, false, false, false, false, false};

// The two documents whose letters the screen shows.
enum class Familia { CTe, CTeOS };

struct DadosFamilia {
    const char *tabela;       // the letters' table
    const char *documento;    // its column of the corrected row
    const char *nomeTela;     // the form's objectName
    const char *sufixoTitulo; // after the issuer's trade name
};

DadosFamilia dados(Familia f)
{
    if (f == Familia::CTe)
        return {"CTE_CARTA_CORRECAO", "ID_CTE", "FormCTE_CartaCorrecao", " - Cartas de Correção do CTE"};
    return {"CTEOS_CARTA_CORRECAO", "ID_CTEOS", "FormCTEOS_CartaCorrecao", " - Cartas de Correção do CTEOS"};
}

// An authorised CT-e OS (sent to the authority) and an authorised CT-e (its row
// alone) whose letters the screen keeps.
class TelasCartas : public EmissaoCTEOSComAutoridade
{
protected:
    void SetUp() override
    {
        EmissaoCTEOSComAutoridade::SetUp();
        if (HasFatalFailure())
            return;
        autorizado(900, idCTeOS, chave);
        if (HasFatalFailure())
            return;
        executa(S("INSERT INTO CTE (SERIE, NCT, CHAVE, CSTAT) VALUES (1, 10, :C, 100)"),
                {{"C", S("41261212345678000195570010000000101123456789")}});
        idCTe = valor(S("SELECT MAX(ID) FROM CTE")).asInteger();
    }
    void TearDown() override
    {
        tela.reset();
        EmissaoCTEOSComAutoridade::TearDown();
    }

    TTelaCartaCorrecao &abre(Familia f)
    {
        if (f == Familia::CTe) {
            auto t = std::make_unique<TFormCTE_CartaCorrecao>();
            t->setID_CTE(idCTe);
            tela = std::move(t);
        } else {
            auto t = std::make_unique<TFormCTEOS_CartaCorrecao>();
            t->setID_CTEOS(idCTeOS);
            tela = std::move(t);
        }
        tela->resize(900, 560);
        EXPECT_TRUE(Telas::ativa(tela.get()));
        return *tela;
    }
    // A letter of the family's document straight into its table; its id.
    int cartaComStatus(Familia f, const QString &valorCorreto, int cstat)
    {
        const DadosFamilia d = dados(f);
        const int documento = f == Familia::CTe ? idCTe : idCTeOS;
        const int seq = valor(S("SELECT COALESCE(MAX(SEQUENCIA), 0) + 1 FROM %1 WHERE %2 = :D")
                                  .arg(QLatin1String(d.tabela), QLatin1String(d.documento)),
                              {{"D", documento}})
                            .asInteger();
        executa(S("INSERT INTO %1 (%2, DATA_HORA, SEQUENCIA, GRUPO, CAMPO, VALOR, NRO_ITEM, CSTAT, XMOTIVO) "
                  "VALUES (:D, :DH, :S, 'ide', 'natOp', :V, 1, :C, :M)")
                    .arg(QLatin1String(d.tabela), QLatin1String(d.documento)),
                {{"D", documento},
                 {"DH", QDateTime(QDate(2026, 12, 11), QTime(9, 0))},
                 {"S", seq},
                 {"V", valorCorreto},
                 {"C", cstat},
                 {"M", S("MOTIVO %1").arg(cstat)}});
        return valor(S("SELECT MAX(ID) FROM %1").arg(QLatin1String(d.tabela))).asInteger();
    }
    Valor carta(Familia f, int id, const char *coluna)
    {
        return valor(
            S("SELECT %1 FROM %2 WHERE ID = :ID").arg(QLatin1String(coluna), QLatin1String(dados(f).tabela)),
            {{"ID", id}});
    }
    // Everything a send may change on a CT-e OS letter's row.
    QStringList linhaCarta(int id)
    {
        QStringList r;
        for (const char *c : {"SEQUENCIA", "DATA_HORA", "CSTAT", "NPROT", "XMOTIVO", "XML"})
            r << carta(Familia::CTeOS, id, c).asString();
        return r;
    }
    int novaCartaCTeOS(const QString &valorCorreto)
    {
        TCTEOS c = cteos();
        c.ID_CTEOS = idCTeOS;
        c.GRUPO = S("ide");
        c.CAMPO = S("natOp");
        c.VALOR = valorCorreto;
        c.NRO_ITEM = 1;
        c.InserirCartaCorrecao();
        return c.ID_CartaCorrecao;
    }
    // "Nova", the four fields typed with the keys in their order, "Salvar".
    static void escreve(TTelaCartaCorrecao &t, const char *grupo, const char *campo, const char *item,
                        const char *valorCorreto)
    {
        clica(&t, "btnNovo");
        digitaNoFoco(&t, S(grupo));
        digitaNoFoco(&t, S(campo));
        filho<QLineEdit>(&t, "EditNroItem")->selectAll();
        digitaNoFoco(&t, S(item));
        QTest::keyClicks(Telas::foco(&t), S(valorCorreto));
        clica(&t, "btnSalvar");
    }
    static QString rotulo(TTelaCartaCorrecao &t) { return filho<QLabel>(&t, "LabelStatus")->text(); }
    static int atual(TTelaCartaCorrecao &t) { return t.Dados().campo(S("ID")).asInteger(); }
    static QColor fundoStatus(TTelaCartaCorrecao &t, int linhaGrade)
    {
        return fundoCelula(&t, "DBGridDados", t.Dados(), linhaGrade, "CSTAT");
    }

    int idCTeOS = 0, idCTe = 0;
    QString chave;
    std::unique_ptr<TTelaCartaCorrecao> tela;
};

// ---------------------------------------------------------------- both documents

class TelasCartasFamilias : public TelasCartas, public ::testing::WithParamInterface<Familia>
{
};

// The state table: with no letters, writing one, browsing by the selected letter's
// status, editing; a registered letter is green and closed to sending, editing and
// deleting (also by the Del key).
TEST_P(TelasCartasFamilias, TheControlsFollowTheStateAndARegisteredLetterIsFinal)
{
    const Familia f = GetParam();
    TTelaCartaCorrecao &t = abre(f);
    EXPECT_EQ(t.objectName(), S(dados(f).nomeTela));
    EXPECT_EQ(t.windowTitle(), cfg().FantasiaEmissor() + S(dados(f).sufixoTitulo));
    QTableView *grade = filho<QTableView>(&t, "DBGridDados");

    int aberta = 0, recusada = 0, registrada = 0;
    struct Estado {
        const char *nome;
        std::function<void()> chega;
        QList<bool> botoes;
        bool campos;
        TTelaCartaCorrecao::TAcaoCarta acao;
    };
    const Estado estados[] = {
        {"sem cartas", [] {}, {true, false, false, false, false, false, false, false, false}, false,
         TTelaCartaCorrecao::acNulo},
        {"nova sem cartas", [&] { clica(&t, "btnNovo"); }, kEscrevendo, true, TTelaCartaCorrecao::acNovo},
        {"cancelada com Esc", [&] { esc(&t); },
         {true, false, false, false, false, false, false, false, false}, false, TTelaCartaCorrecao::acNulo},
        {"registrada, a mais nova",
         [&] {
             aberta = cartaComStatus(f, S("ABERTA"), 0);
             recusada = cartaComStatus(f, S("RECUSADA"), 573);
             registrada = cartaComStatus(f, S("REGISTRADA"), 135);
             t.Atualizar();
         },
         kFinal, false, TTelaCartaCorrecao::acNulo},
        {"recusada", [&] { selecionaLinha(&t, "DBGridDados", t.Dados(), recusada); }, kLivre, false,
         TTelaCartaCorrecao::acNulo},
        {"aberta", [&] { selecionaLinha(&t, "DBGridDados", t.Dados(), aberta); }, kLivre, false,
         TTelaCartaCorrecao::acNulo},
        {"editando", [&] { clica(&t, "btnEditar"); }, kEscrevendo, true, TTelaCartaCorrecao::acEditar},
        {"cancelada", [&] { clica(&t, "btnCancelar"); }, kLivre, false, TTelaCartaCorrecao::acNulo},
        {"nova com cartas", [&] { clica(&t, "btnNovo"); }, kEscrevendo, true, TTelaCartaCorrecao::acNovo},
        {"de volta a registrada",
         [&] {
             clica(&t, "btnCancelar");
             selecionaLinha(&t, "DBGridDados", t.Dados(), registrada);
         },
         kFinal, false, TTelaCartaCorrecao::acNulo},
    };
    for (const Estado &e : estados) {
        SCOPED_TRACE(e.nome);
        e.chega();
        EXPECT_EQ(ativosPorNome(&t, kBotoes), e.botoes);
        for (const char *c : kCampos)
            EXPECT_EQ(filho<QLineEdit>(&t, c)->isEnabled(), e.campos) << c;
        EXPECT_EQ(grade->isEnabled(), !e.campos);
        EXPECT_EQ(t.Acao(), e.acao);
        if (e.campos) {
            EXPECT_EQ(Telas::foco(&t), filho<QLineEdit>(&t, "EditGrupo"));
        } else {
            // Browsing: the fields empty and the item back at 1; the selected letter's reason.
            EXPECT_EQ(filho<QLineEdit>(&t, "EditValor")->text(), QString());
            EXPECT_EQ(filho<QLineEdit>(&t, "EditNroItem")->text(), S("1"));
            EXPECT_EQ(rotulo(t), t.QtdRegistros() ? S("Status: MOTIVO %1").arg(t.Dados().campo(S("CSTAT")).asInteger())
                                                  : S("Status: "));
        }
        if (t.Acao() == TTelaCartaCorrecao::acEditar) {
            EXPECT_EQ(filho<QLineEdit>(&t, "EditValor")->text(), S("ABERTA"));
        }
    }
    ASSERT_EQ(t.QtdRegistros(), 3);
    ASSERT_EQ(atual(t), registrada);

    // Green when selected lightly, green with its own colour when not; the others not.
    EXPECT_EQ(fundoStatus(t, 0), kVerdeClaro);
    selecionaLinha(&t, "DBGridDados", t.Dados(), aberta);
    EXPECT_EQ(fundoStatus(t, 0), kVerde);
    EXPECT_NE(fundoStatus(t, 1), kVerde);
    EXPECT_NE(fundoStatus(t, 2), kVerdeClaro);

    // Del on the registered letter deletes nothing.
    selecionaLinha(&t, "DBGridDados", t.Dados(), registrada);
    grade->setFocus();
    QTest::keyClick(grade, Qt::Key_Delete);
    EXPECT_EQ(valor(S("SELECT COUNT(*) FROM %1").arg(QLatin1String(dados(f).tabela))).asInteger(), 3);
    EXPECT_EQ(carta(f, registrada, "CSTAT").asInteger(), 135);
    EXPECT_TRUE(sefaz->requisicoes().isEmpty());
}

// Letters written from the keyboard take 1, then 2; once all were deleted through the
// screen (the button, then the Del key) the next is 1 again.
TEST_P(TelasCartasFamilias, SequencesStartAgainAtOneOnceAllLettersWereDeleted)
{
    const Familia f = GetParam();
    TTelaCartaCorrecao &t = abre(f);
    // (a letter in the item number is refused: TelasCartasCTE shows it)
    escreve(t, "infServico", "xDescServ", "03", "excursao escolar");
    ASSERT_EQ(t.QtdRegistros(), 1);
    const int primeira = atual(t);
    EXPECT_EQ(carta(f, primeira, "SEQUENCIA").asInteger(), 1);
    EXPECT_EQ(carta(f, primeira, "GRUPO").asString(), S("infServico"));
    EXPECT_EQ(carta(f, primeira, "CAMPO").asString(), S("xDescServ"));
    EXPECT_EQ(carta(f, primeira, "VALOR").asString(), S("EXCURSAO ESCOLAR"));
    EXPECT_EQ(carta(f, primeira, "NRO_ITEM").asInteger(), 3);
    EXPECT_EQ(carta(f, primeira, "CSTAT").asInteger(), 0);

    escreve(t, "ide", "natOp", "1", "fretamento");
    ASSERT_EQ(t.QtdRegistros(), 2);
    const int segunda = atual(t);
    EXPECT_NE(segunda, primeira);
    EXPECT_EQ(carta(f, segunda, "SEQUENCIA").asInteger(), 2);
    EXPECT_EQ(t.Dados().posicao(), 0) << "the newest is listed first";

    // The first listed goes: the one after it becomes current; then the Del key.
    clica(&t, "btnExcluir");
    EXPECT_EQ(t.QtdRegistros(), 1);
    EXPECT_EQ(atual(t), primeira);
    QTableView *g = filho<QTableView>(&t, "DBGridDados");
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Delete);
    EXPECT_EQ(t.QtdRegistros(), 0);
    EXPECT_EQ(ativosPorNome(&t, kBotoes), (QList<bool>{true, false, false, false, false, false, false, false, false}));

    escreve(t, "ide", "natOp", "1", "de novo");
    ASSERT_EQ(t.QtdRegistros(), 1);
    EXPECT_EQ(carta(f, atual(t), "SEQUENCIA").asInteger(), 1);
    EXPECT_EQ(t.Dados().campo(S("SEQUENCIA")).asInteger(), 1);
    EXPECT_TRUE(sefaz->requisicoes().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Documentos, TelasCartasFamilias, ::testing::Values(Familia::CTe, Familia::CTeOS),
                         [](const ::testing::TestParamInfo<Familia> &i) {
                             return std::string(i.param == Familia::CTe ? "CTe" : "CTeOS");
                         });

// ---------------------------------------------------------------- the CT-e OS's sends

// Sent to the authority from the screen: the row keeps what it answered, the grid and
// the label show it, and the letter is final but printed and exported.
TEST_F(TelasCartas, ALetterTransmittedShowsTheStoredAnswerAndIsThenFinal)
{
    const int primeira = novaCartaCTeOS(S("TRANSPORTE DE PASSAGEIROS"));
    const int segunda = novaCartaCTeOS(S("FRETAMENTO CONTINUO"));
    TTelaCartaCorrecao &t = abre(Familia::CTeOS);
    ASSERT_EQ(atual(t), segunda);
    EXPECT_EQ(ativosPorNome(&t, kBotoes), kLivre);
    clica(&t, "btnTransmitir");
    EXPECT_TRUE(roteiro->mostrados().isEmpty()) << roteiro->textos().join(QLatin1Char('\n')).toStdString();

    // The request: the letter's sequence, the CT-e OS's key, the correction.
    ASSERT_EQ(autoridade->eventosRecebidos().size(), 1);
    const QByteArray pedido = autoridade->eventosRecebidos().first();
    EXPECT_EQ(TextosXPath(pedido, "//c:infEvento/c:nSeqEvento", "c", kNsCTe), QStringList{S("2")});
    EXPECT_EQ(TextosXPath(pedido, "//c:infEvento/c:chCTe", "c", kNsCTe), QStringList{chave});
    EXPECT_EQ(TextosXPath(pedido, "//c:infCorrecao/c:valorAlterado", "c", kNsCTe), QStringList{S("FRETAMENTO CONTINUO")});

    // What the authority registered is what the row, the grid and the label hold.
    const auto noFisco = autoridade->conhecimento(chave.toLatin1());
    ASSERT_EQ(noFisco.eventos.size(), 1);
    const QString nProt = TextosXPath(noFisco.eventos.first(), "//c:retEventoCTe/c:infEvento/c:nProt", "c", kNsCTe).value(0);
    ASSERT_FALSE(nProt.isEmpty());
    EXPECT_EQ(carta(Familia::CTeOS, segunda, "CSTAT").asInteger(), 135);
    EXPECT_EQ(carta(Familia::CTeOS, segunda, "NPROT").asString(), nProt);
    const QString xml = carta(Familia::CTeOS, segunda, "XML").asString();
    EXPECT_TRUE(xml.contains(S("<procEventoCTe"))) << xml.left(200).toStdString();
    EXPECT_EQ(atual(t), segunda);
    EXPECT_EQ(t.Dados().campo(S("CSTAT")).asInteger(), 135);
    EXPECT_EQ(t.Dados().campo(S("NPROT")).asString(), nProt);
    EXPECT_EQ(rotulo(t), S("Status: Evento registrado e vinculado a CT-e"));
    EXPECT_EQ(ativosPorNome(&t, kBotoes), kFinal);
    EXPECT_EQ(fundoStatus(t, 0), kVerdeClaro);
    // The other letter is untouched and still open.
    selecionaLinha(&t, "DBGridDados", t.Dados(), primeira);
    EXPECT_EQ(ativosPorNome(&t, kBotoes), kLivre);
    EXPECT_EQ(fundoStatus(t, 0), kVerde);
    EXPECT_EQ(carta(Familia::CTeOS, primeira, "CSTAT").asInteger(), 0);
    confereTela(&t, "cteos-cartas-correcao");

    // Printed and exported under the letter's sequence.
    selecionaLinha(&t, "DBGridDados", t.Dados(), segunda);
    clica(&t, "btnImprimir");
    ASSERT_EQ(saida.pedidos.size(), 1u);
    EXPECT_TRUE(ImpressaoGravada::TextoTudo(saida.pedidos[0].documento).contains(nProt));
    QTemporaryDir destino;
    ASSERT_TRUE(destino.isValid());
    roteiro->espera(Dialogos::Tipo::Pasta, S("Selecione o local para exportação..."), true, destino.path());
    clica(&t, "btnExportar");
    EXPECT_TRUE(roteiro->cumprido());
    const QString nome = S("110110") + chave + S("002");
    EXPECT_EQ(QDir(destino.path()).entryList(QDir::Files, QDir::Name),
              (QStringList{nome + S("-procEventoCTe.pdf"), nome + S("-procEventoCTe.xml")}));
    QFile x(QDir(destino.path()).filePath(nome + S("-procEventoCTe.xml")));
    ASSERT_TRUE(x.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(x.readAll()), xml);
    EXPECT_EQ(autoridade->eventosRecebidos().size(), 1);
}

// A request the authority refuses as a whole names no event: the batch's status and
// reason are told and nothing is stored; a send without any answer reaches the
// error handler and stores nothing either. The letter stays open and is sent later.
TEST_F(TelasCartas, ARequestRefusedAsAWholeIsToldAndStoresNothing)
{
    const int id = novaCartaCTeOS(S("TRANSPORTE DE PASSAGEIROS"));
    const QStringList antes = linhaCarta(id);
    TTelaCartaCorrecao &t = abre(Familia::CTeOS);
    struct Caso {
        const char *nome;
        SefazFalsa::Cenario cenario;
        Dialogos::Tipo tipo;
        const char *texto;
    };
    const Caso casos[] = {
        {"recusado como um todo",
         AutoridadeCTe::resposta(AutoridadeCTe::CaminhoEvento,
                                 AutoridadeCTe::retEvento("2", 215, "Rejeicao: Falha no schema XML", "", "", 0, "")),
         Dialogos::Tipo::Aviso,
         "Ocorreram erros ao enviar a carta de correção:\rLote: 1\rAmbiente: 2\rOrgao: 41\rStatus: 215\r"
         "Motivo: Rejeicao: Falha no schema XML"},
        {"sem resposta", AutoridadeTransporte::SemResposta(), Dialogos::Tipo::Erro, ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        sefaz->enfileira(AutoridadeCTe::CaminhoEvento, c.cenario);
        roteiro->espera(c.tipo, S(c.texto));
        clica(&t, "btnTransmitir");
        EXPECT_TRUE(roteiro->cumprido());
        EXPECT_EQ(linhaCarta(id), antes);
        EXPECT_EQ(atual(t), id);
        EXPECT_EQ(t.Dados().campo(S("CSTAT")).asInteger(), 0);
        EXPECT_EQ(rotulo(t), S("Status: "));
        EXPECT_EQ(ativosPorNome(&t, kBotoes), kLivre);
        EXPECT_TRUE(t.isEnabled());
    }
    EXPECT_EQ(sefaz->requisicoes().size(), 2);
    EXPECT_TRUE(autoridade->conhecimento(chave.toLatin1()).eventos.isEmpty());

    // Sent again when the authority takes it: registered under the same sequence.
    clica(&t, "btnTransmitir");
    EXPECT_EQ(carta(Familia::CTeOS, id, "CSTAT").asInteger(), 135);
    EXPECT_EQ(carta(Familia::CTeOS, id, "SEQUENCIA").asInteger(), 1);
    EXPECT_EQ(ativosPorNome(&t, kBotoes), kFinal);
}

// ---------------------------------------------------------------- e-mail

class EmailTelasCartas : public ComContaSmtp<TelasCartas>
{
};

// The letter's PDF and XML reach the issuer and the taker while the form waits
// disabled; afterwards it is enabled with the letter's status again. A letter never
// sent is told and mailed to no one, and the form comes back all the same.
TEST_F(EmailTelasCartas, TheLetterIsMailedWhileTheFormWaits)
{
    const int id = novaCartaCTeOS(S("FRETAMENTO CONTINUO"));
    TTelaCartaCorrecao &t = abre(Familia::CTeOS);
    clica(&t, "btnTransmitir");
    ASSERT_EQ(carta(Familia::CTeOS, id, "CSTAT").asInteger(), 135);
    QList<int> pausas;
    QList<bool> habilitada;
    QStringList rotulos;
    t.setAguardar([&](int ms) {
        pausas << ms;
        habilitada << t.isEnabled();
        rotulos << rotulo(t);
    });
    clica(&t, "btnEmail");
    EXPECT_TRUE(roteiro->mostrados().isEmpty()) << roteiro->textos().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(pausas, QList<int>{3000});
    EXPECT_EQ(habilitada, QList<bool>{false});
    EXPECT_EQ(rotulos, QStringList{S("Status: Enviando Email...")});
    EXPECT_TRUE(t.isEnabled());
    EXPECT_EQ(rotulo(t), S("Status: Evento registrado e vinculado a CT-e"));

    const auto mensagens = smtp.mensagens();
    ASSERT_EQ(mensagens.size(), 1);
    EXPECT_EQ(destinatarios(mensagens[0]), (QStringList{S("loja@loja.test"), S("viagens@exemplo.com.br")}));
    confereCartaCorrecao(mensagens[0], cfg().RazaoEmissor(), carta(Familia::CTeOS, id, "XML").asString().toUtf8(),
                         S("110110") + chave + S("001"));

    const int nunca = novaCartaCTeOS(S("NUNCA ENVIADA"));
    t.Atualizar(nunca);
    roteiro->espera(Dialogos::Tipo::Aviso, S("XML do evento não encontrado!"));
    clica(&t, "btnEmail");
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(smtp.mensagens().size(), 1);
    EXPECT_TRUE(t.isEnabled());
    EXPECT_EQ(rotulo(t), S("Status: "));
}

} // namespace
