#pragma once

// Two terminals on one CT-e or CT-e OS row, through the real list screens against the
// CT-e authority over TLS. The other terminal, a second program object on the same
// database with its own settings, acts while this one waits: on a question of its
// list, or inside the authority's handler before it answers this terminal's send (the
// call waits for the answer). Each case runs beside the same road with nobody else
// acting, which goes as it always did. Written once and run for each family.
#include "TelaListaConhecimentoTeste.h"

#include "cte/component/Conhecimentos.h"
#include "cte/component/ZIDeCTe.h"
#include "dfe/xml/ZIDeProcDFe.h"
#include "testutil/banco/BancoTeste.h"
#include "transport/DocumentoTransporte.h"

#include <QRegularExpression>

#include <functional>
#include <memory>

namespace {

template <class F>
class DoisTerminaisLista : public TelaLista<F>
{
protected:
    void SetUp() override
    {
        TelaLista<F>::SetUp();
        if (this->HasFatalFailure())
            return;
        ASSERT_TRUE(arquivosOutro.isValid());
        outro.abre(this->term.pasta.filePath(QStringLiteral("db.fdb")), tcWindowsLocalEmbarcado, 2);
        if (this->HasFatalFailure())
            return;
        // The other terminal's own settings (certificate, schemas, folders) and
        // services table; the company's are shared.
        ConfiguraEmissorTeste(*outro.config, arquivosOutro.path());
        ASSERT_TRUE(QFile::copy(this->term.pasta.filePath(QStringLiteral("ZIDeCTeServicos.ini")),
                                outro.pasta.filePath(QStringLiteral("ZIDeCTeServicos.ini"))));
        outro.config->GravaConfig(QStringLiteral("NF_CA_BUNDLE"), PkiTeste::arquivo(QStringLiteral("ca.pem")));
        this->cfg().setADM(true);
    }
    void TearDown() override
    {
        trava.reset();
        TQVPadrao::setTratadorErros({});
        TelaLista<F>::TearDown();
    }
    // An error that reaches the screen's barrier is shown as the program shows it: the
    // sentence made for the operator, when the error carries one.
    static void trataErrosComoOPrograma()
    {
        TQVPadrao::setTratadorErros([](const std::exception &e) { Dialogos::erro(TextoParaOperador(e)); });
    }

    static QString S(const char *t) { return QString::fromUtf8(t); }
    static QString nome() { return F::Modelo == 57 ? S("CT-e") : S("CT-e OS"); }
    static DocumentoTransporte::TTabela tabelaDoc()
    {
        return F::Modelo == 57 ? DocumentoTransporte::TTabela::CTE : DocumentoTransporte::TTabela::CTEOS;
    }
    static QByteArray raizResposta() { return F::Modelo == 57 ? "retCTe" : "retCTeOS"; }
    QString alterado(const char *naoFeito) const
    {
        return S("Este ") + nome() + S(" foi alterado em outro terminal enquanto esta operação aguardava: ")
               + S(naoFeito) + S(".");
    }

    // `acao` as the other terminal's operator does it, with its own dialogs' script:
    // meanwhile the program's settings and database are that terminal's.
    void noOutroTerminal(const std::function<void(RoteiroDialogos &)> &acao)
    {
        const NoTerminal la(outro);
        RoteiroDialogos roteiroOutro;
        acao(roteiroOutro);
        EXPECT_TRUE(roteiroOutro.cumprido()) << roteiroOutro.textos().join(QLatin1Char('\n')).toStdString();
    }
    // The other terminal transmits row `id` from its own list: authorised.
    void outroTransmite(int id)
    {
        noOutroTerminal([id](RoteiroDialogos &) {
            typename F::Tela lista;
            ASSERT_TRUE(Telas::ativa(&lista));
            selecionaLinha(&lista, "DBGridDados", lista.Dados(), id);
            clica(&lista, "btnTransmitir");
        });
        ASSERT_EQ(this->col(id, "CSTAT").asInteger(), 100) << this->col(id, "XMOTIVO").asString().toStdString();
    }
    // The other terminal cancels row `id` (authorised) from its own list: its
    // justification given, the authority registers the event and the consultation
    // that follows stores the cancellation.
    void outroCancela(int id)
    {
        noOutroTerminal([id](RoteiroDialogos &r) {
            r.espera(Dialogos::Tipo::EntradaTexto, QStringLiteral("Digite a justificativa"), true,
                     QStringLiteral("Viagem desfeita pelo outro terminal"));
            typename F::Tela lista;
            ASSERT_TRUE(Telas::ativa(&lista));
            selecionaLinha(&lista, "DBGridDados", lista.Dados(), id);
            clica(&lista, F::Cancelar);
        });
        ASSERT_EQ(this->col(id, "CSTAT").asInteger(), 101) << this->col(id, "XMOTIVO").asString().toStdString();
    }
    // The other terminal deletes row `id` from its own list, in administrator mode.
    void outroExclui(int id)
    {
        outro.config->setADM(true);
        noOutroTerminal([id](RoteiroDialogos &r) {
            r.espera(Dialogos::Tipo::Confirmacao,
                     QStringLiteral("Confirma a exclusão da ") + S(F::Sigla) + QStringLiteral(" selecionada?"), true);
            typename F::Tela lista;
            ASSERT_TRUE(Telas::ativa(&lista));
            selecionaLinha(&lista, "DBGridDados", lista.Dados(), id);
            clica(&lista, "btnExcluir");
        });
        ASSERT_EQ(this->conta(id), 0);
    }
    // A fresh script for this terminal's next case (the old one goes first).
    void novoRoteiro()
    {
        this->roteiro->aoMostrar({});
        this->roteiro.reset();
        this->roteiro = std::make_unique<RoteiroDialogos>();
    }
    // Whether this terminal's list holds row `id`.
    bool naLista(int id)
    {
        TMemDataset &d = this->lista->Dados();
        const int coluna = d.indiceColuna(S("ID"));
        for (int r = 0; r < d.quantidade(); ++r)
            if (d.valor(r, coluna).asInteger() == id)
                return true;
        return false;
    }

    // `acao` runs once, while the first dialog of this terminal holding `trecho` waits
    // for its operator.
    void aoMostrar(const QString &trecho, std::function<void()> acao)
    {
        auto feito = std::make_shared<bool>(false);
        this->roteiro->aoMostrar([feito, trecho, acao](const Dialogos::Pedido &p) {
            if (*feito || !(p.instrucao + QLatin1Char('\n') + p.texto).contains(trecho))
                return;
            *feito = true;
            acao();
        });
    }

    // Row `id` built as the editor's save leaves it: its key, its signed document,
    // status 0. With `terminal`, that terminal's build, not stored: its XML.
    QString constroi(int id, Terminal *terminal = nullptr)
    {
        TDataModulo *dm = terminal ? terminal->dm.get() : this->term.dm.get();
        TConfig *config = terminal ? terminal->config.get() : this->term.config.get();
        std::unique_ptr<NoTerminal> la = terminal ? std::make_unique<NoTerminal>(*terminal) : nullptr;
        cte::TZIDeCTe componente;
        if constexpr (F::Modelo == 57) {
            TCTE c(dm, config);
            c.ID_CTE = id;
            c.GerarCTe(componente, true);
            if (!terminal) {
                EXPECT_TRUE(c.SalvarRetorno(componente, 0));
            }
        } else {
            TCTEOS c(dm, config);
            c.ID_CTEOS = id;
            c.GerarCTeOS(componente, true);
            if (!terminal) {
                EXPECT_TRUE(c.SalvarRetorno(componente, 0));
            }
        }
        return componente.Conhecimentos().Items(0)->XMLOriginal();
    }
    // The observations of the row (printed in the document, not in its key).
    void observacao(int id, const QString &texto)
    {
        this->executa(S("UPDATE %1 SET %2 = :T WHERE ID = :ID")
                          .arg(this->tabela(), F::Modelo == 57 ? S("XOBS") : S("CPLXOBX")),
                      {{"T", texto}, {"ID", id}});
    }

    static QString entre(const QString &xml, const char *tag)
    {
        const QRegularExpression re(QStringLiteral("<%1(?:\\s[^>]*)?>([^<]*)</%1>").arg(S(tag)));
        return re.match(xml).captured(1);
    }
    // The authority's authorisation of the document in the send request `pedido`: its
    // key and digest, the protocol `nProt`; or, as asked, a protocol of another digest,
    // of another key or of another environment.
    static SefazFalsa::Cenario autorizacao(
        const QByteArray &pedido, const QByteArray &nProt,
        AutoridadeTransporte::ProtocoloDe de = AutoridadeTransporte::ProtocoloDe::Enviado)
    {
        return AutorizacaoDoEnvio<F>(pedido, nProt, de);
    }
    // Everything the row holds of its state.
    QStringList estado(int id)
    {
        QStringList r;
        for (const char *c : {"CHAVE", "CSTAT", "XMOTIVO", "NPROT", "XML"})
            r << this->col(id, c).asString();
        return r;
    }
    int statusNaLista() { return this->lista->Dados().campo(S("CSTAT")).asInteger(); }

    Terminal outro;
    QTemporaryDir arquivosOutro;
    // The other terminal in the middle of its own work on a row (its lock held).
    std::unique_ptr<BancoTeste::OutroTerminal> trava;
};

TYPED_TEST_SUITE_P(DoisTerminaisLista);

// "Excluir" (administrator mode) decides on the row, not on the list: a row the other
// terminal authorised after the list was loaded is not deleted, nor asked about; one
// it authorised while "Confirma a exclusão...?" waited is decided again under its lock
// after the question and kept. Each is told, the list reloaded on the row showing its
// authorisation. With nobody else acting, the draft is deleted.
TYPED_TEST_P(DoisTerminaisLista, DeletionDecidesOnTheRowAsReadAndAgainAfterItsQuestion)
{
    using F = TypeParam;
    auto S = [](const char *t) { return QString::fromUtf8(t); };
    const QString pergunta = S("Confirma a exclusão da ") + S(F::Sigla) + S(" selecionada?");
    enum class Quando { Ninguem, DepoisDeListar, DuranteAPergunta };
    struct Caso {
        const char *nome;
        Quando quando;
    };
    int numero = 900;
    for (const Caso c : {Caso{"nobody else acts", Quando::Ninguem},
                         Caso{"authorised after the list loaded", Quando::DepoisDeListar},
                         Caso{"authorised during the question", Quando::DuranteAPergunta}}) {
        SCOPED_TRACE(c.nome);
        const int id = this->nova(++numero);
        this->abre();
        this->seleciona(id);
        ASSERT_EQ(this->statusNaLista(), 0);
        if (c.quando == Quando::DepoisDeListar)
            this->outroTransmite(id);
        if (c.quando != Quando::DepoisDeListar)
            this->roteiro->espera(Dialogos::Tipo::Confirmacao, pergunta, true);
        if (c.quando == Quando::DuranteAPergunta)
            this->aoMostrar(pergunta, [this, id] { this->outroTransmite(id); });
        if (c.quando != Quando::Ninguem)
            this->roteiro->espera(Dialogos::Tipo::Aviso,
                                  this->alterado("nada foi excluído") + S("\nConfira o ") + this->nome()
                                      + S(" na lista antes de excluí-lo."));
        clica(this->lista.get(), "btnExcluir");
        EXPECT_TRUE(this->roteiro->cumprido()) << this->roteiro->textos().join(S("\n")).toStdString();
        this->roteiro->aoMostrar({});
        if (c.quando == Quando::Ninguem) {
            EXPECT_EQ(this->conta(id), 0);
            continue;
        }
        ASSERT_EQ(this->conta(id), 1);
        EXPECT_EQ(this->col(id, "CSTAT").asInteger(), 100);
        EXPECT_FALSE(this->col(id, "NPROT").asString().isEmpty());
        EXPECT_EQ(this->atual(), id);
        EXPECT_EQ(this->statusNaLista(), 100);
    }
}

// This terminal's send gets the authority's duplicity rejection after the other
// terminal, meanwhile, stored its own send's authorisation: the rejection is not
// written over the 100, the operator is told where to look, and the list shows the
// authorisation. Alone, the rejection is stored and told as always.
TYPED_TEST_P(DoisTerminaisLista, ADuplicityRejectionNeverReplacesAnAuthorisationStoredMeanwhile)
{
    using F = TypeParam;
    auto S = [](const char *t) { return QString::fromUtf8(t); };
    int numero = 920;
    for (const bool outroAge : {false, true}) {
        SCOPED_TRACE(outroAge ? "another terminal authorised it meanwhile" : "nobody else acts");
        const int id = this->nova(++numero);
        TDataModulo *banco = this->outro.dm.get();
        const QString sql = S("UPDATE %1 SET CSTAT = 100, NPROT = '141260000099999', XMOTIVO = 'Autorizado o uso do "
                              "CT-e' WHERE ID = :ID")
                                .arg(this->tabela());
        this->sefaz->gera(F::CaminhoEnvio(), [banco, sql, id, outroAge](const SefazFalsa::Requisicao &) {
            if (outroAge) {
                BancoTeste::OutroTerminal la(*banco, 1);
                la.executa(sql, {{QStringLiteral("ID"), id}});
            }
            return AutoridadeCTe::resposta(F::CaminhoEnvio(),
                                           AutoridadeCTe::retRecusa(DoisTerminaisLista<F>::raizResposta(), "2", 204,
                                                                    "Rejeicao: Duplicidade de CT-e"));
        });
        this->abre();
        this->seleciona(id);
        if (outroAge)
            this->roteiro->espera(Dialogos::Tipo::Aviso,
                                  this->alterado("nada foi gravado")
                                      + S("\nA resposta da SEFAZ a este envio não foi guardada (204 - Rejeicao: "
                                          "Duplicidade de CT-e): consulte o ")
                                      + this->nome() + S(" na lista."));
        else
            this->roteiro->espera(Dialogos::Tipo::Aviso, S("O ") + this->nome()
                                                             + S(" não foi autorizado:\n204 - Rejeicao: Duplicidade "
                                                                 "de CT-e"));
        clica(this->lista.get(), "btnTransmitir");
        EXPECT_TRUE(this->roteiro->cumprido()) << this->roteiro->textos().join(S("\n")).toStdString();
        EXPECT_EQ(this->roteiro->mostrados().size(), 1) << this->roteiro->textos().join(S("\n")).toStdString();
        EXPECT_TRUE(this->pedidos(AutoridadeCTe::CaminhoConsulta).isEmpty());
        EXPECT_TRUE(this->saida.pedidos.empty());
        if (outroAge) {
            EXPECT_EQ(this->col(id, "CSTAT").asInteger(), 100);
            EXPECT_EQ(this->col(id, "NPROT").asString(), S("141260000099999"));
            EXPECT_EQ(this->statusNaLista(), 100);
        } else {
            EXPECT_EQ(this->col(id, "CSTAT").asInteger(), 204);
            EXPECT_EQ(this->statusNaLista(), 204);
        }
        this->lista.reset();
        // (the next case's script: the old one goes first, the new one takes its place)
        this->roteiro.reset();
        this->roteiro = std::make_unique<RoteiroDialogos>();
        this->sefaz->limpa();
    }
}

// The authority answers the document this terminal sent while, during the call, the
// other terminal stored its own build of the same row through its own attachment: the
// same key, another signature (its observations differ). An authorisation with the
// protocol of the document sent is kept with the document it authorises: the row ends
// authorised with the document sent and its protocol, and its DACTE is printed (alone,
// the send ends the same way). One whose protocol names another digest, another key or
// another environment authorises nothing: the other terminal's build stays as it
// stored it, nothing is printed, and the operator is told that the answer was not
// stored and to look at the row.
TYPED_TEST_P(DoisTerminaisLista, TheAuthorisationIsKeptWithTheDocumentSentOverAnotherBuildOfItsKey)
{
    using F = TypeParam;
    using P = AutoridadeTransporte::ProtocoloDe;
    auto S = [](const char *t) { return QString::fromUtf8(t); };
    struct Caso {
        const char *nome;
        bool outroAge; // the other terminal stores its build during the call
        P protocolo;
    };
    const Caso casos[] = {
        {"nobody else acts", false, P::Enviado},
        {"another terminal stored its build meanwhile", true, P::Enviado},
        {"another build stored meanwhile, protocol of another digest", true, P::OutroDigest},
        {"another build stored meanwhile, protocol of another key", true, P::OutraChave},
        {"another build stored meanwhile, protocol of another environment", true, P::OutroAmbiente},
    };
    const QString semProtocolo = ProtocoloDFe::MotivoSemProtocolo(100);
    int numero = 940;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        this->novoRoteiro();
        const int id = this->nova(++numero);
        this->constroi(id);
        const QString chave = this->col(id, "CHAVE").asString();
        ASSERT_EQ(chave.size(), 44);
        this->observacao(id, S("CONFERIDO NO OUTRO TERMINAL"));
        const QString xmlOutro = this->constroi(id, &this->outro);
        this->observacao(id, S("ENTREGA AGENDADA"));
        ASSERT_TRUE(xmlOutro.contains(S("CONFERIDO NO OUTRO TERMINAL")));
        ASSERT_TRUE(xmlOutro.contains(S("Id=\"CTe") + chave + S("\"")));

        TDataModulo *banco = this->outro.dm.get();
        const QString sql = S("UPDATE %1 SET CHAVE = :C, CSTAT = 0, XMOTIVO = '', NPROT = '', XML = :X WHERE ID = :ID")
                                .arg(this->tabela());
        auto assinatura = std::make_shared<QString>();
        const bool outroAge = c.outroAge;
        const P de = c.protocolo;
        this->sefaz->gera(F::CaminhoEnvio(), [banco, sql, id, outroAge, de, chave, xmlOutro,
                                              assinatura](const SefazFalsa::Requisicao &r) {
            *assinatura = DoisTerminaisLista<F>::entre(QString::fromUtf8(r.pedido), "SignatureValue");
            if (outroAge) {
                BancoTeste::OutroTerminal la(*banco, 1);
                la.executa(sql,
                           {{QStringLiteral("C"), chave}, {QStringLiteral("X"), xmlOutro}, {QStringLiteral("ID"), id}});
            }
            return DoisTerminaisLista<F>::autorizacao(r.pedido, "141260000077777", de);
        });
        this->abre();
        this->seleciona(id);
        this->saida.pedidos.clear();
        const bool doEnviado = c.protocolo == P::Enviado;
        if (!doEnviado)
            this->roteiro->espera(Dialogos::Tipo::Aviso,
                                  this->alterado("nada foi gravado")
                                      + S("\nA resposta da SEFAZ a este envio não foi guardada (") + semProtocolo
                                      + S("): consulte o ") + this->nome() + S(" na lista."));
        clica(this->lista.get(), "btnTransmitir");
        EXPECT_TRUE(this->roteiro->cumprido()) << this->roteiro->textos().join(S("\n")).toStdString();
        EXPECT_EQ(this->roteiro->mostrados().size(), doEnviado ? 0 : 1)
            << this->roteiro->textos().join(S("\n")).toStdString();

        ASSERT_EQ(this->pedidos(F::CaminhoEnvio()).size(), 1);
        ASSERT_FALSE(assinatura->isEmpty());
        ASSERT_NE(*assinatura, this->entre(xmlOutro, "SignatureValue"));
        if (!doEnviado) {
            // The other terminal's build, as it stored it; nothing of the answer.
            EXPECT_EQ(this->estado(id), (QStringList{chave, S("0"), QString(), QString(), xmlOutro}));
            EXPECT_TRUE(this->saida.pedidos.empty()) << "nothing is printed as authorised";
            EXPECT_TRUE(this->pedidos(AutoridadeCTe::CaminhoConsulta).isEmpty());
            EXPECT_EQ(this->statusNaLista(), 0);
            this->lista.reset();
            this->sefaz->limpa();
            continue;
        }
        EXPECT_EQ(this->col(id, "CSTAT").asInteger(), 100) << this->col(id, "XMOTIVO").asString().toStdString();
        EXPECT_EQ(this->col(id, "NPROT").asString(), S("141260000077777"));
        EXPECT_EQ(this->col(id, "CHAVE").asString(), chave);
        const QString xml = this->col(id, "XML").asString();
        EXPECT_TRUE(xml.contains(S("141260000077777")));
        EXPECT_EQ(this->entre(xml, "SignatureValue"), *assinatura);
        EXPECT_FALSE(xml.contains(S("CONFERIDO NO OUTRO TERMINAL")));
        EXPECT_EQ(this->statusNaLista(), 100);
        EXPECT_EQ(this->saida.pedidos.size(), 1u) << "the DACTE of the authorised document";
        this->lista.reset();
        this->sefaz->limpa();
    }
}

// The other terminal holds the row's lock in a transaction still open while this
// terminal stores the authority's answer to its send: the wait runs out, nothing is
// written, and the operator reads, in Portuguese, that the document is in use at
// another terminal and that "Consultar" brings the answer back.
TYPED_TEST_P(DoisTerminaisLista, AnAnswerKeptOutByARowHeldElsewhereSendsTheOperatorToConsultar)
{
    using F = TypeParam;
    auto S = [](const char *t) { return QString::fromUtf8(t); };
    const int id = this->nova(960);
    this->constroi(id);
    TDataModulo *banco = this->outro.dm.get();
    std::unique_ptr<BancoTeste::OutroTerminal> *trava = &this->trava;
    const QString sql = S("UPDATE %1 SET XMOTIVO = 'Em uso no outro terminal' WHERE ID = :ID").arg(this->tabela());
    this->sefaz->gera(F::CaminhoEnvio(), [banco, sql, id, trava](const SefazFalsa::Requisicao &r) {
        if (!*trava)
            *trava = BancoTeste::SeguraLinha(*banco, sql, TParametros{{QStringLiteral("ID"), id}});
        return DoisTerminaisLista<F>::autorizacao(r.pedido, "141260000055555");
    });
    this->abre();
    this->seleciona(id);
    this->saida.pedidos.clear();
    this->trataErrosComoOPrograma();
    this->roteiro->espera(Dialogos::Tipo::Erro,
                          S("O ") + this->nome()
                              + S(" está em uso em outro terminal e não pôde ser alterado: nada foi gravado.\n"
                                  "A resposta da SEFAZ (100 - Autorizado o uso do CT-e) não foi guardada: "
                                  "use \"Consultar\" na lista para trazê-la."));
    clica(this->lista.get(), "btnTransmitir");
    EXPECT_TRUE(this->roteiro->cumprido()) << this->roteiro->textos().join(S("\n")).toStdString();
    EXPECT_EQ(this->roteiro->mostrados().size(), 1) << this->roteiro->textos().join(S("\n")).toStdString();
    ASSERT_TRUE(this->trava);
    this->trava.reset();
    // Nothing written: the row as built, its list reloaded.
    EXPECT_EQ(this->col(id, "CSTAT").asInteger(), 0);
    EXPECT_TRUE(this->col(id, "NPROT").asString().isEmpty());
    EXPECT_FALSE(this->col(id, "XML").asString().contains(S("141260000055555")));
    EXPECT_TRUE(this->saida.pedidos.empty());
    EXPECT_EQ(this->atual(), id);
}

// The other terminal holds the row's lock in a transaction still open when this
// terminal's "Sim" to "Confirma a exclusão...?" comes: the wait runs out, nothing is
// deleted, and the operator reads that the document is in use at another terminal.
TYPED_TEST_P(DoisTerminaisLista, ADeletionOfARowHeldElsewhereDeletesNothingAndSaysSo)
{
    using F = TypeParam;
    auto S = [](const char *t) { return QString::fromUtf8(t); };
    const QString pergunta = S("Confirma a exclusão da ") + S(F::Sigla) + S(" selecionada?");
    const int id = this->nova(970);
    this->abre();
    this->seleciona(id);
    this->trataErrosComoOPrograma();
    this->roteiro->espera(Dialogos::Tipo::Confirmacao, pergunta, true);
    const QString sql = S("UPDATE %1 SET XMOTIVO = 'Em uso no outro terminal' WHERE ID = :ID").arg(this->tabela());
    this->aoMostrar(pergunta, [this, id, sql] {
        this->trava = BancoTeste::SeguraLinha(*this->outro.dm, sql, TParametros{{QStringLiteral("ID"), id}});
    });
    this->roteiro->espera(Dialogos::Tipo::Erro,
                          S("O ") + this->nome()
                              + S(" está em uso em outro terminal e não pôde ser alterado: nada foi gravado.\nTente de "
                                  "novo em instantes."));
    clica(this->lista.get(), "btnExcluir");
    EXPECT_TRUE(this->roteiro->cumprido()) << this->roteiro->textos().join(S("\n")).toStdString();
    ASSERT_TRUE(this->trava);
    this->trava.reset();
    EXPECT_EQ(this->conta(id), 1);
}

// The move itself on a row the other terminal holds in a transaction still open: the
// wait for the lock runs out with the engine's lock time-out, raised as ErroEmUso whose
// sentence for the operator is Portuguese while its message keeps the engine's text for
// the log; nothing is written, and the caller's own work in its transaction around the
// move stays whole and is committed.
TYPED_TEST_P(DoisTerminaisLista, AMoveOnARowHeldElsewhereRaisesTheLockTimeOutAndLeavesTheCallersWorkWhole)
{
    auto S = [](const char *t) { return QString::fromUtf8(t); };
    const int id = this->nova(980);
    TDataModulo &dm = *this->term.dm;
    const DocumentoTransporte::TEstado lido = DocumentoTransporte::LerEstado(dm, this->tabelaDoc(), id);
    this->trava = BancoTeste::SeguraLinha(
        *this->outro.dm, S("UPDATE %1 SET XMOTIVO = 'Em uso no outro terminal' WHERE ID = :ID").arg(this->tabela()),
        TParametros{{S("ID"), id}});
    bool gravou = false;
    {
        TGuardaTransacao guarda(dm.Transacao());
        dm.Comando(S("UPDATE CLIENTES SET OBS = 'trabalho do chamador' WHERE ID = :ID"), {{S("ID"), this->tomador}});
        try {
            DocumentoTransporte::MudarEstado(dm, this->tabelaDoc(), id, lido, [&] { gravou = true; });
            ADD_FAILURE() << "the move went through a row held elsewhere";
        } catch (const DocumentoTransporte::ErroEmUso &e) {
            EXPECT_TRUE(e.conflito());
            // isc_deadlock, the engine's code when a wait for a row's lock runs out
            // ("update conflicts with concurrent update" follows it).
            EXPECT_EQ(e.codigo(), 335544336L) << e.mensagem().toStdString();
            EXPECT_EQ(e.TextoOperador(), S("O ") + this->nome()
                                             + S(" está em uso em outro terminal e não pôde ser alterado: nada foi "
                                                 "gravado.\nTente de novo em instantes."));
            EXPECT_TRUE(e.mensagem().contains(S("Erro ao ler a situação do documento!"))) << e.mensagem().toStdString();
        }
        guarda.commit();
    }
    EXPECT_FALSE(gravou);
    this->trava.reset();
    EXPECT_EQ(this->valor(S("SELECT OBS FROM CLIENTES WHERE ID = :ID"), {{"ID", this->tomador}}).asString(),
              S("trabalho do chamador"));
    EXPECT_EQ(DocumentoTransporte::LerEstado(dm, this->tabelaDoc(), id), lido);
}

// What the other terminal did to the row after this terminal read it (its list
// loaded, its editor opened).
enum class Depois { Nada, Autorizou, Cancelou, Excluiu };

// "Transmitir" on a row as a list loaded before the other terminal sent it (its send
// authorised) or deleted it: the row as read decides, so nothing is built, stored,
// sent or printed; the operator is told, and the list reloads on the row as stored.
// With nobody else acting, the draft shown is sent and authorised.
TYPED_TEST_P(DoisTerminaisLista, TransmitirFromAListOlderThanTheRowBuildsAndSendsNothing)
{
    using F = TypeParam;
    auto S = [](const char *t) { return QString::fromUtf8(t); };
    struct Caso {
        const char *nome;
        Depois depois;
    };
    int numero = 1000;
    for (const Caso c : {Caso{"nobody else acts", Depois::Nada},
                         Caso{"authorised elsewhere since the list loaded", Depois::Autorizou},
                         Caso{"deleted elsewhere since the list loaded", Depois::Excluiu}}) {
        SCOPED_TRACE(c.nome);
        this->novoRoteiro();
        const int id = this->nova(++numero);
        this->abre();
        this->seleciona(id);
        ASSERT_EQ(this->statusNaLista(), 0);
        const int linhas = this->lista->Quantidade();
        if (c.depois == Depois::Autorizou)
            this->outroTransmite(id);
        if (c.depois == Depois::Excluiu)
            this->outroExclui(id);
        const QStringList antes = this->estado(id);
        this->sefaz->limpa();
        this->saida.pedidos.clear();
        if (c.depois != Depois::Nada)
            this->roteiro->espera(Dialogos::Tipo::Aviso,
                                  this->alterado("nada foi gravado") + S("\nNada foi enviado à SEFAZ: confira o ")
                                      + this->nome() + S(" na lista antes de transmiti-lo de novo."));
        clica(this->lista.get(), "btnTransmitir");
        EXPECT_TRUE(this->roteiro->cumprido()) << this->roteiro->textos().join(S("\n")).toStdString();
        EXPECT_EQ(this->roteiro->mostrados().size(), c.depois == Depois::Nada ? 0 : 1)
            << this->roteiro->textos().join(S("\n")).toStdString();
        if (c.depois == Depois::Nada) {
            EXPECT_EQ(this->pedidos(F::CaminhoEnvio()).size(), 1);
            EXPECT_EQ(this->col(id, "CSTAT").asInteger(), 100) << this->col(id, "XMOTIVO").asString().toStdString();
            EXPECT_EQ(this->statusNaLista(), 100);
            continue;
        }
        EXPECT_TRUE(this->sefaz->requisicoes().isEmpty());
        EXPECT_TRUE(this->saida.pedidos.empty());
        EXPECT_EQ(this->estado(id), antes);
        if (c.depois == Depois::Autorizou) {
            EXPECT_EQ(this->atual(), id);
            EXPECT_EQ(this->statusNaLista(), 100);
        } else {
            EXPECT_FALSE(this->naLista(id));
            EXPECT_EQ(this->lista->Quantidade(), linhas - 1);
        }
    }
}

// "Consultar" and "Cancelar" on a row as a list loaded before the other terminal
// settled it (authorised it by its send, cancelled it; stored an authorisation out of
// time, a denial, a cancellation out of time) or deleted it: the row as read decides,
// so nothing is asked, queried or sent; the operator is told, and the list reloads on
// the row as stored. With nobody else acting, the draft shown is queried (the
// authority does not know it: 217 stored), the row shown authorised out of time is
// queried (the authority's authorisation of the key stored) and the authorised row is
// cancelled.
TYPED_TEST_P(DoisTerminaisLista, ConsultarAndCancelarFromAListOlderThanTheRowDoNothing)
{
    using F = TypeParam;
    auto S = [](const char *t) { return QString::fromUtf8(t); };
    struct Caso {
        const char *nome;
        const char *botao;
        int mostrado; // the row's status as the list shows it
        Depois depois;
        const char *sql = nullptr; // what the other terminal stores on the row (:ID); null: its list's road
    };
    const char *const foraDePrazo =
        "UPDATE %1 SET CSTAT = 150, NPROT = '141260000044444', XMOTIVO = 'Autorizado o uso do CT-e, autorizacao fora "
        "de prazo' WHERE ID = :ID";
    const char *const denegado =
        "UPDATE %1 SET CSTAT = 110, NPROT = '141260000033333', XMOTIVO = 'Uso Denegado' WHERE ID = :ID";
    const char *const canceladoForaDePrazo =
        "UPDATE %1 SET CSTAT = 151, NPROT = '141260000022222', XMOTIVO = 'Cancelamento de CT-e homologado fora de "
        "prazo' WHERE ID = :ID";
    const Caso casos[] = {
        {"Consultar, nobody else acts", "btnConsultar", 0, Depois::Nada},
        {"Consultar, authorised elsewhere", "btnConsultar", 0, Depois::Autorizou},
        {"Consultar, authorised out of time, stored elsewhere", "btnConsultar", 0, Depois::Autorizou, foraDePrazo},
        {"Consultar, denied, stored elsewhere", "btnConsultar", 0, Depois::Autorizou, denegado},
        {"Consultar, deleted elsewhere", "btnConsultar", 0, Depois::Excluiu},
        {"Consultar on 150, nobody else acts", "btnConsultar", 150, Depois::Nada},
        {"Consultar on 150, cancelled out of time, stored elsewhere", "btnConsultar", 150, Depois::Cancelou,
         canceladoForaDePrazo},
        {"Cancelar, nobody else acts", F::Cancelar, 100, Depois::Nada},
        {"Cancelar, cancelled elsewhere", F::Cancelar, 100, Depois::Cancelou},
        {"Cancelar, cancelled out of time, stored elsewhere", F::Cancelar, 100, Depois::Cancelou,
         canceladoForaDePrazo},
        {"Cancelar, deleted elsewhere", F::Cancelar, 204, Depois::Excluiu},
    };
    int numero = 1020;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        this->novoRoteiro();
        int id = 0;
        if (c.mostrado == 100 || c.mostrado == 150) {
            id = this->autorizada(++numero);
            if (c.mostrado == 150)
                this->comStatus(id, 150, S("Autorizado o uso do CT-e, concedido fora de prazo"));
        } else {
            id = this->nova(++numero);
            this->constroi(id);
            if (c.mostrado != 0)
                this->comStatus(id, c.mostrado, S("Rejeicao: Duplicidade de CT-e"));
        }
        this->abre();
        this->seleciona(id);
        ASSERT_EQ(this->statusNaLista(), c.mostrado);
        const int linhas = this->lista->Quantidade();
        if (c.sql) {
            BancoTeste::OutroTerminal la(*this->outro.dm, 1);
            la.executa(S(c.sql).arg(this->tabela()), {{S("ID"), id}});
        } else if (c.depois == Depois::Autorizou) {
            this->outroTransmite(id);
        } else if (c.depois == Depois::Cancelou) {
            this->outroCancela(id);
        }
        if (c.depois == Depois::Excluiu)
            this->outroExclui(id);
        const QStringList antes = this->estado(id);
        const int guardado = this->col(id, "CSTAT").asInteger();
        this->sefaz->limpa();
        this->saida.pedidos.clear();
        this->pausas.clear();
        const bool cancelar = QByteArray(c.botao) == F::Cancelar;
        if (c.depois == Depois::Nada && cancelar)
            this->roteiro->espera(Dialogos::Tipo::EntradaTexto, S("Digite a justificativa"), true,
                                  S("Viagem desfeita antes da saida do veiculo"));
        if (c.depois != Depois::Nada)
            this->roteiro->espera(Dialogos::Tipo::Aviso,
                                  this->alterado("nada foi feito") + S("\nConfira o ") + this->nome()
                                      + S(" na lista."));
        clica(this->lista.get(), c.botao);
        EXPECT_TRUE(this->roteiro->cumprido()) << this->roteiro->textos().join(S("\n")).toStdString();
        EXPECT_EQ(this->roteiro->mostrados().size(), c.depois == Depois::Nada && !cancelar ? 0 : 1)
            << this->roteiro->textos().join(S("\n")).toStdString();
        if (c.depois == Depois::Nada) {
            if (cancelar) {
                EXPECT_EQ(this->pedidos(AutoridadeCTe::CaminhoEvento).size(), 1);
                EXPECT_EQ(this->col(id, "CSTAT").asInteger(), 101);
            } else {
                // (the authority knows the key it authorised; it never saw the draft)
                EXPECT_EQ(this->col(id, "CSTAT").asInteger(), c.mostrado == 150 ? 100 : 217)
                    << this->col(id, "XMOTIVO").asString().toStdString();
            }
            EXPECT_EQ(this->pedidos(AutoridadeCTe::CaminhoConsulta).size(), 1);
            EXPECT_EQ(this->statusNaLista(), this->col(id, "CSTAT").asInteger());
            continue;
        }
        EXPECT_TRUE(this->sefaz->requisicoes().isEmpty());
        EXPECT_TRUE(this->pausas.isEmpty());
        EXPECT_EQ(this->estado(id), antes);
        if (c.depois == Depois::Excluiu) {
            EXPECT_FALSE(this->naLista(id));
            EXPECT_EQ(this->lista->Quantidade(), linhas - 1);
        } else {
            EXPECT_EQ(this->atual(), id);
            EXPECT_EQ(this->statusNaLista(), guardado);
        }
    }
}

// The authority's answer to this terminal's "Consultar" (from the list, or the one
// that follows "Cancelar") arrives after the other terminal, during the call, stored
// its own decision on the row: its send's authorisation of a draft, its own
// consultation of a cancellation (also of a row authorised out of time, 150). The
// answer is stored only over the row as this query read it, so it is not written over
// what the other terminal stored, be it the same decision: the operator is told, and
// the list shows the row as stored. Over a settled row (100, 150) an answer that
// decides nothing (the query limit, 656) is never stored either: told, and what the
// operator reads of the row is what it holds, never the state the query read before
// the other terminal's store. With nobody else acting, a decision is stored and an
// answer that decides nothing over a settled row is told with the row kept.
TYPED_TEST_P(DoisTerminaisLista, AConsultationsAnswerIsNotStoredOverWhatAnotherTerminalStoredDuringTheCall)
{
    using F = TypeParam;
    auto S = [](const char *t) { return QString::fromUtf8(t); };
    // What the other terminal stores on the row during the call.
    struct Decisao {
        int cStat;
        const char *nProt;
        const char *xMotivo;
    };
    static constexpr Decisao autorizou{100, "141260000088888", "Autorizado o uso do CT-e"};
    static constexpr Decisao cancelou{101, "141260000066666", "Cancelamento consultado no outro terminal"};
    static constexpr Decisao cancelouForaDePrazo{151, "141260000044444",
                                                 "Cancelamento fora de prazo consultado no outro terminal"};
    // The row as this terminal's query reads it.
    enum class Lido { Rascunho, Autorizada, ForaDePrazo };
    struct Caso {
        const char *nome;
        Lido lido;
        bool aposCancelar; // the consultation that follows "Cancelar"
        int cStat;         // the authority's answer to the query
        const char *motivo;
        bool decide; // whether the answer may be stored over the row as read
        const Decisao *outro; // null: nobody else acts
    };
    const char *const naoConsta = "Rejeicao: CT-e nao consta na base de dados da SEFAZ";
    const char *const homologado = "Cancelamento de CT-e homologado";
    const char *const foraDePrazo = "Cancelamento de CT-e homologado fora de prazo";
    const char *const limite = "Rejeicao: Consumo Indevido";
    const Caso casos[] = {
        {"Consultar, nobody else acts", Lido::Rascunho, false, 217, naoConsta, true, nullptr},
        {"Consultar, authorised elsewhere during the call", Lido::Rascunho, false, 217, naoConsta, true, &autorizou},
        {"the consultation after Cancelar, nobody else acts", Lido::Autorizada, true, 101, homologado, true, nullptr},
        {"the consultation after Cancelar, cancellation stored elsewhere during the call", Lido::Autorizada, true, 101,
         homologado, true, &cancelou},
        {"the consultation after Cancelar answered 656, nobody else acts", Lido::Autorizada, true, 656, limite, false,
         nullptr},
        {"the consultation after Cancelar answered 656, cancellation stored elsewhere during the call",
         Lido::Autorizada, true, 656, limite, false, &cancelou},
        {"Consultar on 150 answered 656, nobody else acts", Lido::ForaDePrazo, false, 656, limite, false, nullptr},
        {"Consultar on 150 answered 656, cancelled out of time elsewhere during the call", Lido::ForaDePrazo, false,
         656, limite, false, &cancelouForaDePrazo},
        {"Consultar on 150 answered 151, nobody else acts", Lido::ForaDePrazo, false, 151, foraDePrazo, true, nullptr},
        {"Consultar on 150 answered 151, the same cancellation stored elsewhere during the call", Lido::ForaDePrazo,
         false, 151, foraDePrazo, true, &cancelouForaDePrazo},
    };
    int numero = 1040;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        this->novoRoteiro();
        int id = 0;
        if (c.lido == Lido::Rascunho) {
            id = this->nova(++numero);
            this->constroi(id);
        } else {
            id = this->autorizada(++numero);
            if (c.lido == Lido::ForaDePrazo)
                this->comStatus(id, 150, S("Autorizado o uso do CT-e, concedido fora de prazo"));
        }
        const QStringList lido = this->estado(id);
        // The row as it is after the other terminal's store during the call.
        QStringList guardado = lido;
        if (c.outro) {
            guardado[1] = QString::number(c.outro->cStat);
            guardado[2] = S(c.outro->xMotivo);
            guardado[3] = S(c.outro->nProt);
        }
        TDataModulo *banco = this->outro.dm.get();
        const QString sql = S("UPDATE %1 SET CSTAT = :C, NPROT = :P, XMOTIVO = :M WHERE ID = :ID").arg(this->tabela());
        const TParametros outroGrava = c.outro ? TParametros{{S("C"), c.outro->cStat},
                                                             {S("P"), S(c.outro->nProt)},
                                                             {S("M"), S(c.outro->xMotivo)},
                                                             {S("ID"), id}}
                                               : TParametros{};
        const bool outroAge = c.outro != nullptr;
        const int cStat = c.cStat;
        const QByteArray motivo(c.motivo);
        this->sefaz->gera(AutoridadeCTe::CaminhoConsulta,
                          [banco, sql, outroGrava, outroAge, cStat, motivo](const SefazFalsa::Requisicao &r) {
                              if (outroAge) {
                                  BancoTeste::OutroTerminal la(*banco, 1);
                                  la.executa(sql, outroGrava);
                              }
                              const QByteArray tpAmb =
                                  DoisTerminaisLista<F>::entre(QString::fromUtf8(r.pedido), "tpAmb").toLatin1();
                              return AutoridadeCTe::resposta(AutoridadeCTe::CaminhoConsulta,
                                                             AutoridadeCTe::retConsSitCTe(tpAmb, cStat, motivo));
                          });
        this->sefaz->limpa();
        this->abre();
        this->seleciona(id);
        if (c.aposCancelar)
            this->roteiro->espera(Dialogos::Tipo::EntradaTexto, S("Digite a justificativa"), true,
                                  S("Viagem desfeita antes da saida do veiculo"));
        const QString resposta = QString::number(c.cStat) + S(" - ") + S(c.motivo);
        if (c.outro && c.decide)
            this->roteiro->espera(Dialogos::Tipo::Aviso,
                                  this->alterado("nada foi gravado") + S("\nA resposta da consulta (") + resposta
                                      + S(") não foi guardada: consulte o ") + this->nome() + S(" de novo."));
        if (!c.decide && !c.outro)
            this->roteiro->espera(Dialogos::Tipo::Aviso,
                                  S("A resposta da consulta (%1) não é uma decisão da SEFAZ sobre este %2: nada foi "
                                    "gravado.\nO %2 continua %3 - %4, protocolo %5.")
                                      .arg(resposta, this->nome(), lido[1], lido[2], lido[3]));
        if (!c.decide && c.outro)
            this->roteiro->espera(Dialogos::Tipo::Aviso, S("A resposta da consulta (") + resposta + S(")"));
        clica(this->lista.get(), c.aposCancelar ? F::Cancelar : "btnConsultar");
        EXPECT_TRUE(this->roteiro->cumprido()) << this->roteiro->textos().join(S("\n")).toStdString();
        EXPECT_EQ(this->roteiro->mostrados().size(), (c.aposCancelar ? 1 : 0) + (c.outro || !c.decide ? 1 : 0))
            << this->roteiro->textos().join(S("\n")).toStdString();
        EXPECT_EQ(this->pedidos(AutoridadeCTe::CaminhoConsulta).size(), 1);
        EXPECT_EQ(this->atual(), id);
        if (!c.decide && c.outro && !this->roteiro->mostrados().isEmpty()) {
            // What the operator reads of the row is what it holds now: the other
            // terminal's decision, never the state this query read before it.
            const QString dito = this->roteiro->mostrados().last().texto;
            EXPECT_TRUE(dito.contains(S("nada foi gravado"))) << dito.toStdString();
            EXPECT_FALSE(dito.contains(S("continua %1 - ").arg(lido[1]))) << dito.toStdString();
            if (dito.contains(S(" continua "))) {
                EXPECT_TRUE(
                    dito.contains(S("continua %1 - %2, protocolo %3.").arg(guardado[1], guardado[2], guardado[3])))
                    << dito.toStdString();
            }
        }
        if (c.outro || !c.decide) {
            EXPECT_EQ(this->estado(id), guardado);
        } else {
            EXPECT_EQ(this->col(id, "CSTAT").asInteger(), c.cStat);
            EXPECT_EQ(this->col(id, "XMOTIVO").asString(), S(c.motivo));
        }
        EXPECT_EQ(this->statusNaLista(), this->col(id, "CSTAT").asInteger());
        this->lista.reset();
    }
}

// The editor's "Salvar" on a row the other terminal settled while the editor was open
// (its send authorised it; it stored an authorisation out of time, a denial) or
// deleted: the row as read at the save decides, so nothing of the editor's is
// written, built or stored over it and the operator is told: a settled row with its
// warning (the editor stays open, and leaving it asks about the edit not saved), a
// deleted one as changed at another terminal (the editor closes). With nobody else
// acting, the values typed and the document built from them are stored, and the
// editor closes.
TYPED_TEST_P(DoisTerminaisLista, TheEditorsSaveWritesNothingOverARowAnotherTerminalSettledWhileItWasOpen)
{
    using F = TypeParam;
    auto S = [](const char *t) { return QString::fromUtf8(t); };
    struct Caso {
        const char *nome;
        Depois depois;
        const char *sql;   // what the other terminal stores on the row (:ID); null: its list's road
        const char *aviso; // what the save tells; null: nothing
    };
    const Caso casos[] = {
        {"nobody else acts", Depois::Nada, nullptr, nullptr},
        {"authorised by the other terminal's send", Depois::Autorizou, nullptr, "Já autorizada!"},
        {"authorised out of time, stored elsewhere", Depois::Autorizou,
         "UPDATE %1 SET CSTAT = 150, NPROT = '141260000044444', XMOTIVO = 'Autorizado o uso do CT-e, autorizacao "
         "fora de prazo' WHERE ID = :ID",
         "Já autorizada!"},
        {"denied, stored elsewhere", Depois::Autorizou,
         "UPDATE %1 SET CSTAT = 302, NPROT = '141260000033333', XMOTIVO = 'Uso Denegado' WHERE ID = :ID",
         "Denegada!"},
        {"deleted elsewhere", Depois::Excluiu, nullptr, nullptr},
    };
    int numero = 1060;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        this->novoRoteiro();
        const int id = this->nova(++numero);
        this->constroi(id);
        auto editor = std::make_unique<typename F::Editor>();
        editor->setAcao(acEditar);
        F::DefineIdEditor(*editor, id);
        ASSERT_TRUE(Telas::ativa(editor.get()));
        // (the row is loaded on the editor's first activation)
        auto *total = filho<QLineEdit>(editor.get(), "EditVTPREST");
        auto *receber = filho<QLineEdit>(editor.get(), "EditVREC");
        QLineEdit *serie = filho<QLineEdit>(editor.get(), "EditSerie");
        ASSERT_TRUE(QTest::qWaitFor([serie] { return !serie->text().isEmpty(); }, 3000));
        for (QLineEdit *e : {total, receber}) {
            e->setFocus();
            e->selectAll();
            QTest::keyClicks(e, QStringLiteral("2345"));
            QTest::keyClick(e, Qt::Key_Tab);
        }
        if (c.depois == Depois::Autorizou && !c.sql)
            this->outroTransmite(id);
        if (c.sql) {
            BancoTeste::OutroTerminal la(*this->outro.dm, 1);
            la.executa(S(c.sql).arg(this->tabela()), {{S("ID"), id}});
        }
        if (c.depois == Depois::Excluiu)
            this->outroExclui(id);
        const QStringList antes = this->estado(id);
        this->sefaz->limpa();
        if (c.aviso)
            this->roteiro->espera(Dialogos::Tipo::Aviso, S(c.aviso));
        if (c.depois == Depois::Excluiu)
            this->roteiro->espera(Dialogos::Tipo::Aviso, this->alterado("nada foi gravado") + S("\nAbra o ")
                                                             + this->nome() + S(" de novo pela lista para editá-lo."));
        clica(editor.get(), "btnSalvar");
        EXPECT_TRUE(this->roteiro->cumprido()) << this->roteiro->textos().join(S("\n")).toStdString();
        EXPECT_EQ(this->roteiro->mostrados().size(), c.depois == Depois::Nada ? 0 : 1)
            << this->roteiro->textos().join(S("\n")).toStdString();
        EXPECT_TRUE(this->sefaz->requisicoes().isEmpty());
        if (c.depois == Depois::Nada) {
            EXPECT_FALSE(editor->isVisible());
            EXPECT_EQ(this->col(id, "CSTAT").asInteger(), 0);
            EXPECT_EQ(this->col(id, "VTPREST").asCurrency(), Currency(2345));
            EXPECT_TRUE(this->col(id, "XML").asString().contains(S("<vTPrest>2345.00</vTPrest>")));
            continue;
        }
        EXPECT_EQ(this->estado(id), antes);
        if (c.depois == Depois::Excluiu) {
            EXPECT_EQ(this->conta(id), 0);
            EXPECT_FALSE(editor->isVisible());
            continue;
        }
        EXPECT_NE(this->col(id, "VTPREST").asCurrency(), Currency(2345));
        ASSERT_TRUE(editor->isVisible());
        this->roteiro->espera(Dialogos::Tipo::Confirmacao, S("Deseja sair sem salvar?"), true);
        esc(editor.get());
        EXPECT_TRUE(this->roteiro->cumprido()) << this->roteiro->textos().join(S("\n")).toStdString();
        EXPECT_FALSE(editor->isVisible());
        EXPECT_EQ(this->estado(id), antes);
    }
}

// "Cancelar" on an authorised row whose justification waits for this terminal's
// operator while the other terminal cancels the same row from its own list (its
// event registered, its consultation stored). The row then keeps the other terminal's
// cancellation, with its one event: this terminal's request is refused by the
// authority and told, and what follows stores nothing over it. Alone, the row is
// cancelled with its event.
TYPED_TEST_P(DoisTerminaisLista, ACancellationWhoseJustificationWaitedKeepsTheOneAnotherTerminalRegistered)
{
    using F = TypeParam;
    auto S = [](const char *t) { return QString::fromUtf8(t); };
    const QString eventos = S("SELECT COUNT(*) FROM %1_EVENTOS WHERE ID_%1 = :ID").arg(this->tabela());
    int numero = 1080;
    for (const bool outroAge : {false, true}) {
        SCOPED_TRACE(outroAge ? "another terminal cancelled it meanwhile" : "nobody else acts");
        this->novoRoteiro();
        const int id = this->autorizada(++numero);
        this->abre();
        this->seleciona(id);
        this->roteiro->espera(Dialogos::Tipo::EntradaTexto, S("Digite a justificativa"), true,
                              S("Viagem desfeita antes da saida do veiculo"));
        auto guardadoPeloOutro = std::make_shared<QStringList>();
        if (outroAge)
            this->aoMostrar(S("Digite a justificativa"), [this, id, guardadoPeloOutro] {
                this->outroCancela(id);
                *guardadoPeloOutro = this->estado(id);
            });
        // (what the authority answers this terminal's request is told as it always was)
        this->roteiro->aceitaAvisos();
        clica(this->lista.get(), F::Cancelar);
        this->roteiro->aceitaAvisos(false);
        EXPECT_TRUE(this->roteiro->cumprido()) << this->roteiro->textos().join(S("\n")).toStdString();
        for (const Dialogos::Pedido &p : this->roteiro->mostrados())
            EXPECT_NE(p.tipo, Dialogos::Tipo::Erro) << p.texto.toStdString();
        EXPECT_EQ(this->col(id, "CSTAT").asInteger(), 101);
        EXPECT_EQ(this->valor(eventos, {{"ID", id}}).asInteger(), 1);
        if (outroAge) {
            ASSERT_FALSE(guardadoPeloOutro->isEmpty());
            EXPECT_EQ(this->estado(id), *guardadoPeloOutro);
        }
        EXPECT_EQ(this->atual(), id);
        EXPECT_EQ(this->statusNaLista(), 101);
        this->lista.reset();
    }
}

REGISTER_TYPED_TEST_SUITE_P(DoisTerminaisLista, DeletionDecidesOnTheRowAsReadAndAgainAfterItsQuestion,
                            ADuplicityRejectionNeverReplacesAnAuthorisationStoredMeanwhile,
                            TheAuthorisationIsKeptWithTheDocumentSentOverAnotherBuildOfItsKey,
                            AnAnswerKeptOutByARowHeldElsewhereSendsTheOperatorToConsultar,
                            ADeletionOfARowHeldElsewhereDeletesNothingAndSaysSo,
                            AMoveOnARowHeldElsewhereRaisesTheLockTimeOutAndLeavesTheCallersWorkWhole,
                            TransmitirFromAListOlderThanTheRowBuildsAndSendsNothing,
                            ConsultarAndCancelarFromAListOlderThanTheRowDoNothing,
                            AConsultationsAnswerIsNotStoredOverWhatAnotherTerminalStoredDuringTheCall,
                            TheEditorsSaveWritesNothingOverARowAnotherTerminalSettledWhileItWasOpen,
                            ACancellationWhoseJustificationWaitedKeepsTheOneAnotherTerminalRegistered);

} // namespace
