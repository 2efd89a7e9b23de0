// A manifest whose send went to the authority and came back without a decision on it
// (the connection closed on the way back, a duplicity, an authorisation without its
// protocol): the authority may hold it, so "Transmitir", "Excluir" and "Editar" never
// build it again, replace it or delete it before its key is queried. On the MDF-e
// authority over TLS, which takes a send and then closes the connection without its
// answer, and through the list screen as the operator goes.
#include "AutoridadeMDF.h"

#include "../TelasTransporte.h"

#include "dfe/xml/ZIDeProcDFe.h"
#include "peers/PortaFechada.h"
#include "transport/mdfe/UnitMDF.h"
#include "transport/mdfe/UnitMDF2.h"

namespace {

const QString kNadaGerado = QStringLiteral("Nada foi gerado, enviado nem gravado");
const QString kNadaExcluido = QStringLiteral("Nada foi excluído");
// The start of what the operator reads when the query of such a manifest's key
// decides nothing.
const QString kSemDecisao = QStringLiteral("Este documento foi enviado à SEFAZ e a resposta não chegou: ele pode já "
                                           "estar autorizado.\nA consulta da chave ");
const QString kMarca =
    QStringLiteral("Falha na Transmissão: sem resposta da SEFAZ, que pode ter recebido o documento; consultar a chave");

// How the row of a manifest sent came to hold no decision, and whether the authority
// received the manifest.
struct CasoDuvida {
    const char *nome;
    bool autoridadeRecebeu;
    int cStat;          // stored over what the lost send left; -1: left as it is
    const char *motivo; // with cStat
};

void PrintTo(const CasoDuvida &c, std::ostream *os) { *os << c.nome; }

class RespostaPerdidaMDF : public EmissaoMDFAutoridade
{
protected:
    void TearDown() override
    {
        lista.reset();
        EmissaoMDFAutoridade::TearDown();
    }

    // A new manifest transmitted whose answer is lost on its way back: the authority
    // took it (and authorised it) when `autoridadeRecebe`, or the connection closed
    // before it reached the authority. The row keeps the manifest sent, status 0 and
    // the reason of a send without an answer, with its cause; the operator was told.
    // Its id; the request in `primeiroEnvio`, the requests and printouts cleared.
    int enviadoSemResposta(bool autoridadeRecebe)
    {
        const int id = novo();
        if (autoridadeRecebe)
            autoridade->perdeRespostas(1);
        else
            sefaz->enfileira(AutoridadeMDFe::CaminhoSinc, semResposta());
        roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("O MDF-e foi enviado e a resposta da SEFAZ não chegou: ela pode tê-lo recebido.\n"));
        operacao(id).Transmite(id, 0);
        EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(QLatin1Char('\n')).toStdString();
        const auto envios = pedidos(AutoridadeMDFe::CaminhoSinc);
        EXPECT_EQ(envios.size(), 1);
        primeiroEnvio = QString::fromUtf8(envios.value(0).pedido);
        const QString chave = col(id, "CHAVE").asString();
        EXPECT_EQ(chave.size(), 44);
        EXPECT_TRUE(primeiroEnvio.contains(QStringLiteral("Id=\"MDFe") + chave + u'"'));
        EXPECT_EQ(col(id, "CSTAT").asInteger(), 0);
        const QString motivo = col(id, "XMOTIVO").asString();
        EXPECT_TRUE(motivo.startsWith(kMarca + QStringLiteral(" - "))) << motivo.toStdString();
        EXPECT_GT(motivo.size(), kMarca.size() + 3) << "the cause is lost";
        EXPECT_TRUE(col(id, "NPROT").asString().isEmpty());
        // The manifest as it was signed and sent.
        EXPECT_EQ(entre(QString::fromUtf8(xmlDe(id)), QStringLiteral("SignatureValue")),
                  entre(primeiroEnvio, QStringLiteral("SignatureValue")));
        EXPECT_EQ(autoridade->conhece(chave.toLatin1()), autoridadeRecebe);
        EXPECT_TRUE(saida.pedidos.empty());
        sefaz->limpa();
        return id;
    }
    // The row of case `c`: sent without an answer, then holding the case's status.
    int emDuvida(const CasoDuvida &c)
    {
        const int id = enviadoSemResposta(c.autoridadeRecebeu);
        if (c.cStat >= 0)
            executa(QStringLiteral("UPDATE MDF SET CSTAT = :C, XMOTIVO = :M WHERE ID = :ID"),
                    {{"C", c.cStat}, {"M", QString::fromUtf8(c.motivo)}, {"ID", id}});
        return id;
    }

    // The MDF-e list on row `id`.
    TFormMDF &abreLista(int id)
    {
        lista = std::make_unique<TFormMDF>();
        EXPECT_TRUE(Telas::ativa(lista.get()));
        selecionaLinha(lista.get(), "DBGridDados", lista->Dados(), id);
        return *lista;
    }
    int statusNaLista() const { return lista->Dados().campo(QStringLiteral("CSTAT")).asInteger(); }

    // The row stored with the authority's authorisation of the manifest it received:
    // its protocol, and that very manifest (its signature, its digest) in mdfeProc; the
    // DAMDFE printed with the protocol (`impresso`), or nothing printed.
    void confereAutorizadoComORecebido(int id, const QString &assinaturaRecebida, bool impresso = true)
    {
        const QString chave = col(id, "CHAVE").asString();
        ASSERT_TRUE(autoridade->conhece(chave.toLatin1()));
        const AutoridadeMDFe::Manifesto noFisco = autoridade->manifesto(chave.toLatin1());
        EXPECT_EQ(col(id, "CSTAT").asInteger(), 100) << col(id, "XMOTIVO").asString().toStdString();
        EXPECT_EQ(col(id, "NPROT").asString(), QString::fromLatin1(noFisco.nProt));
        const QString xml = QString::fromUtf8(xmlDe(id));
        EXPECT_TRUE(xml.contains(QStringLiteral("<mdfeProc")));
        EXPECT_EQ(entre(xml, QStringLiteral("SignatureValue")), assinaturaRecebida);
        EXPECT_EQ(entre(xml, QStringLiteral("DigestValue")), QString::fromLatin1(noFisco.digVal));
        EXPECT_EQ(entre(xml, QStringLiteral("digVal")), QString::fromLatin1(noFisco.digVal));
        if (!impresso) {
            EXPECT_TRUE(saida.pedidos.empty());
            return;
        }
        ASSERT_EQ(saida.pedidos.size(), 1u) << "the DAMDFE of the authorised manifest";
        EXPECT_TRUE(ImpressaoGravada::TextoTudo(saida.pedidos[0].documento).contains(QString::fromLatin1(noFisco.nProt)));
    }

    // The query's answer of the authority for the key `chave` it holds, with its
    // protocol's digest replaced by another manifest's.
    SefazFalsa::Cenario autorizacaoDeOutroDigest(const QString &chave) const
    {
        QByteArray ret = autoridade->retConsSit(chave.toLatin1());
        ret.replace(autoridade->manifesto(chave.toLatin1()).digVal, "QUJDREVGR0hJSktMTU5PUFFSU1RVVlc=");
        return AutoridadeMDFe::resposta(AutoridadeMDFe::CaminhoConsulta, ret);
    }

    QString primeiroEnvio;
    std::unique_ptr<TFormMDF> lista;
};

// ---------------------------------------------------------------- Transmitir

class ManifestoEmDuvida : public RespostaPerdidaMDF, public ::testing::WithParamInterface<CasoDuvida>
{
};

// The first send reached the authority (authorised there) and its answer was lost, or
// the row holds a duplicity or an authorisation refused for its protocol: "Transmitir"
// again queries the key of the stored manifest once, builds and sends nothing, and
// stores the authorisation of the manifest the authority received (its protocol, its
// signature and digest), printing its DAMDFE. Beside it, a key the authority never
// received (217): the manifest is built, sent once and its authorisation stored.
TEST_P(ManifestoEmDuvida, TransmitirQueriesTheKeyBeforeBuildingAndKeepsTheManifestTheAuthorityHolds)
{
    const CasoDuvida &c = GetParam();
    const int id = emDuvida(c);
    ASSERT_FALSE(HasFailure());
    const QString chave = col(id, "CHAVE").asString();
    const QString recebida = entre(primeiroEnvio, QStringLiteral("SignatureValue"));
    TFormMDF &t = abreLista(id);
    const qsizetype caixas = roteiro->mostrados().size();
    clica(&t, "btnTransmitir");
    EXPECT_EQ(roteiro->mostrados().size(), caixas) << roteiro->textos().join(QLatin1Char('\n')).toStdString();

    const auto consultas = pedidos(AutoridadeMDFe::CaminhoConsulta);
    EXPECT_EQ(consultas.size(), 1);
    EXPECT_EQ(entre(QString::fromUtf8(consultas.value(0).pedido), QStringLiteral("chMDFe")), chave);
    const auto envios = pedidos(AutoridadeMDFe::CaminhoSinc);
    EXPECT_EQ(col(id, "CHAVE").asString(), chave);
    if (c.autoridadeRecebeu) {
        EXPECT_TRUE(envios.isEmpty()) << "another manifest was built and sent under the key";
        confereAutorizadoComORecebido(id, recebida);
    } else {
        ASSERT_EQ(envios.size(), 1);
        confereAutorizadoComORecebido(id, entre(QString::fromUtf8(envios[0].pedido), QStringLiteral("SignatureValue")));
    }
    EXPECT_EQ(statusNaLista(), 100);
}

// The query before the send answers nothing that decides on the key: the query
// limit (656), no answer at all, an authorisation with the protocol of another
// manifest. Nothing is built, sent or written, nothing printed, and the operator reads
// that the manifest may already be at the authority and to try again; of another
// manifest's authorisation, that the authority holds another manifest under the key
// (its protocol), with no "try again". Tried again, with the authority's own answer,
// the authorisation of the manifest it holds is kept.
TEST_F(RespostaPerdidaMDF, AQueryThatDecidesNothingStopsTransmitirWithNothingBuiltSentOrWritten)
{
    struct Caso {
        const char *nome;
        std::function<SefazFalsa::Cenario(const QString &chave)> consulta;
        const char *resposta; // what the operator reads of the answer
        bool outroDocumento = false; // the authority authorised another manifest of the key
    };
    const Caso casos[] = {
        {"656", [](const QString &) { return situacaoSemProtocolo(656, "Rejeicao: Consumo Indevido"); },
         "(656 - Rejeicao: Consumo Indevido)"},
        {"connection closed", [](const QString &) { return semResposta(); }, "("},
        {"protocol of another digest", [this](const QString &chave) { return autorizacaoDeOutroDigest(chave); },
         " um documento que não é o guardado aqui (protocolo ", true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const int id = enviadoSemResposta(true);
        ASSERT_FALSE(HasFailure());
        const QString chave = col(id, "CHAVE").asString();
        const QStringList antes = linhaInteira(id);
        sefaz->enfileira(AutoridadeMDFe::CaminhoConsulta, c.consulta(chave));
        TFormMDF &t = abreLista(id);
        roteiro->espera(Dialogos::Tipo::Aviso,
                        c.outroDocumento ? QStringLiteral("A SEFAZ autorizou sob a chave ") + chave : kSemDecisao + chave);
        clica(&t, "btnTransmitir");
        ASSERT_TRUE(roteiro->cumprido()) << roteiro->textos().join(QLatin1Char('\n')).toStdString();
        const QString aviso = roteiro->mostrados().last().texto;
        EXPECT_TRUE(aviso.contains(QString::fromUtf8(c.resposta))) << aviso.toStdString();
        if (c.outroDocumento)
            EXPECT_EQ(aviso, QStringLiteral("A SEFAZ autorizou sob a chave %1 um documento que não é o guardado aqui "
                                            "(protocolo %2, de 02/05/2024 10:15:00).\nPor isso o documento guardado "
                                            "não é enviado, gerado de novo nem excluído, e nada do que está gravado "
                                            "foi alterado.")
                                 .arg(chave, QString::fromLatin1(autoridade->manifesto(chave.toLatin1()).nProt)));
        else
            EXPECT_TRUE(aviso.endsWith(kNadaGerado + QStringLiteral(": tente de novo em instantes.")))
                << aviso.toStdString();
        EXPECT_EQ(pedidos(AutoridadeMDFe::CaminhoConsulta).size(), 1);
        EXPECT_TRUE(pedidos(AutoridadeMDFe::CaminhoSinc).isEmpty());
        EXPECT_EQ(linhaInteira(id), antes);
        EXPECT_TRUE(saida.pedidos.empty());
        EXPECT_EQ(statusNaLista(), 0);

        // Again, the authority answering for itself.
        sefaz->limpa();
        const qsizetype caixas = roteiro->mostrados().size();
        clica(&t, "btnTransmitir");
        EXPECT_EQ(roteiro->mostrados().size(), caixas) << roteiro->textos().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(pedidos(AutoridadeMDFe::CaminhoSinc).isEmpty());
        confereAutorizadoComORecebido(id, entre(primeiroEnvio, QStringLiteral("SignatureValue")));
        lista.reset();
        saida.pedidos.clear();
        sefaz->limpa();
    }
}

// A send that failed before its request could leave (the connection refused) stores
// its failure as it always did, not the reason of a send without an answer: the
// authority cannot hold the manifest, so "Transmitir" again builds and sends it with
// no query.
TEST_F(RespostaPerdidaMDF, ASendThatNeverLeftIsBuiltAndSentAgainWithoutAQuery)
{
    const QString arquivoServicos = QDir(term.pasta.path()).filePath(QStringLiteral("ZIDeMDFeServicos.ini"));
    QFile ini(arquivoServicos);
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray tabela = ini.readAll();
    ini.close();
    const PortaFechada fechada;
    const QByteArray urlEnvio = sefaz->url(AutoridadeMDFe::CaminhoSinc).toUtf8();
    ASSERT_TRUE(tabela.contains(urlEnvio));
    const auto escreve = [&](const QByteArray &conteudo) {
        QFile f(arquivoServicos);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(conteudo);
    };
    escreve(QByteArray(tabela).replace(urlEnvio, QStringLiteral("https://127.0.0.1:%1%2")
                                                      .arg(fechada.porta())
                                                      .arg(QString::fromLatin1(AutoridadeMDFe::CaminhoSinc))
                                                      .toUtf8()));
    const int id = novo();
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("O MDF-e não foi transmitido:\n"));
    operacao(id).Transmite(id, 0);
    ASSERT_TRUE(roteiro->cumprido());
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 0);
    const QString motivo = col(id, "XMOTIVO").asString();
    EXPECT_TRUE(motivo.startsWith(QStringLiteral("Falha na Transmissão: "))) << motivo.toStdString();
    EXPECT_FALSE(motivo.contains(QStringLiteral("pode ter recebido"))) << motivo.toStdString();
    EXPECT_FALSE(roteiro->mostrados().last().texto.contains(QStringLiteral("pode ter recebido")));
    EXPECT_TRUE(sefaz->requisicoes().isEmpty());

    escreve(tabela);
    TFormMDF &t = abreLista(id);
    const qsizetype caixas = roteiro->mostrados().size();
    clica(&t, "btnTransmitir");
    EXPECT_EQ(roteiro->mostrados().size(), caixas) << roteiro->textos().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(pedidos(AutoridadeMDFe::CaminhoConsulta).isEmpty());
    const auto envios = pedidos(AutoridadeMDFe::CaminhoSinc);
    ASSERT_EQ(envios.size(), 1);
    confereAutorizadoComORecebido(id, entre(QString::fromUtf8(envios[0].pedido), QStringLiteral("SignatureValue")));
}

// With the shop's contingency switch on, "Transmitir" goes as it always did, no query
// made: a new manifest in contingency, 99, its DAMDFE printed. And a manifest in
// contingency sent later whose answer is lost keeps its 99 and its document, as it
// always did; "Consultar" then brings the authorisation of the manifest received.
TEST_F(RespostaPerdidaMDF, ContingencyRoadsGoAsTheyAlwaysDid)
{
    const int id = enviadoSemResposta(true);
    ASSERT_FALSE(HasFailure());
    cfg().setNF_Contigencia(true);
    TFormMDF &t = abreLista(id);
    clica(&t, "btnTransmitir");
    EXPECT_TRUE(sefaz->requisicoes().isEmpty());
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 99) << col(id, "XMOTIVO").asString().toStdString();
    EXPECT_EQ(col(id, "CHAVE").asString().mid(34, 1), QStringLiteral("2"));
    EXPECT_EQ(saida.pedidos.size(), 1u);
    cfg().setNF_Contigencia(false);
    lista.reset();

    QStringList guardada;
    const int emCont = emContingencia(guardada);
    ASSERT_EQ(guardada[1], QStringLiteral("99"));
    autoridade->perdeRespostas(1);
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("O MDF continua em contingência (99)"));
    operacao(emCont).Transmite(emCont, 99);
    EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(autoridade->conhece(guardada[0].toLatin1()));
    EXPECT_EQ(linhaInteira(emCont), guardada);
    saida.pedidos.clear();
    operacao(emCont).Consulta();
    EXPECT_EQ(col(emCont, "CSTAT").asInteger(), 100);
    EXPECT_EQ(col(emCont, "NPROT").asString(),
              QString::fromLatin1(autoridade->manifesto(guardada[0].toLatin1()).nProt));
    EXPECT_EQ(entre(QString::fromUtf8(xmlDe(emCont)), QStringLiteral("SignatureValue")),
              entre(guardada[4], QStringLiteral("SignatureValue")));
}

// ---------------------------------------------------------------- Consultar

// "Consultar" over a manifest sent without an answer stores only the authority's
// decision on the key (the authorisation of the manifest received) or its word that it
// does not know the key (217, after which "Transmitir" builds and sends it with no
// query). The query limit, a query without an answer and the protocol of another
// manifest are told, and the row keeps the manifest sent and what tells it may be at
// the authority.
TEST_F(RespostaPerdidaMDF, ConsultarOverAManifestSentWithoutAnAnswerStoresOnlyADecisionOrTheUnknownKey)
{
    struct Caso {
        const char *nome;
        bool autoridadeRecebeu;
        std::function<SefazFalsa::Cenario(const QString &chave)> consulta; // empty: the authority's
        Dialogos::Tipo aviso;
        const char *trecho; // empty: no dialog
        int cStat;          // stored; -1: the row kept
    };
    const Caso casos[] = {
        {"656", true, [](const QString &) { return situacaoSemProtocolo(656, "Rejeicao: Consumo Indevido"); },
         Dialogos::Tipo::Aviso, "A resposta da consulta (656 - Rejeicao: Consumo Indevido) não é uma decisão", -1},
        {"connection closed", true, [](const QString &) { return semResposta(); }, Dialogos::Tipo::Erro, "", -1},
        {"protocol of another digest", true,
         [this](const QString &chave) { return autorizacaoDeOutroDigest(chave); }, Dialogos::Tipo::Erro,
         "DigestValue", -1},
        {"not known (217)", false, {}, Dialogos::Tipo::Aviso, "", 217},
        {"authorised", true, {}, Dialogos::Tipo::Aviso, "", 100},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const int id = enviadoSemResposta(c.autoridadeRecebeu);
        ASSERT_FALSE(HasFailure());
        const QString chave = col(id, "CHAVE").asString();
        const QStringList antes = linhaInteira(id);
        if (c.consulta)
            sefaz->enfileira(AutoridadeMDFe::CaminhoConsulta, c.consulta(chave));
        TFormMDF &t = abreLista(id);
        const qsizetype caixas = roteiro->mostrados().size();
        if (*c.trecho || c.aviso == Dialogos::Tipo::Erro)
            roteiro->espera(c.aviso, QString::fromUtf8(c.trecho));
        clica(&t, "btnConsultar");
        EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(roteiro->mostrados().size(), caixas + (*c.trecho || c.aviso == Dialogos::Tipo::Erro ? 1 : 0))
            << roteiro->textos().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(pedidos(AutoridadeMDFe::CaminhoConsulta).size(), 1);
        if (c.cStat < 0) {
            EXPECT_EQ(linhaInteira(id), antes);
        } else if (c.cStat == 100) {
            // (a consultation prints nothing)
            confereAutorizadoComORecebido(id, entre(primeiroEnvio, QStringLiteral("SignatureValue")), false);
        } else {
            EXPECT_EQ(col(id, "CSTAT").asInteger(), 217);
            // No longer a manifest the authority may hold: built and sent, no query.
            sefaz->limpa();
            clica(&t, "btnTransmitir");
            EXPECT_TRUE(pedidos(AutoridadeMDFe::CaminhoConsulta).isEmpty());
            EXPECT_EQ(pedidos(AutoridadeMDFe::CaminhoSinc).size(), 1);
            EXPECT_EQ(col(id, "CSTAT").asInteger(), 100) << col(id, "XMOTIVO").asString().toStdString();
        }
        lista.reset();
        saida.pedidos.clear();
        sefaz->limpa();
    }
}

// ---------------------------------------------------------------- Excluir

// "Excluir" (administrator mode) of a manifest sent without an answer, after its
// question, queries its key once, with the shop's contingency switch off or on: a key
// the authority does not know (217) is deleted; the authorisation of the manifest it
// received is stored and printed and the row kept ("Já autorizada!"); an answer that
// decides nothing (656) deletes and writes nothing, and the operator reads why.
TEST_F(RespostaPerdidaMDF, ExcluirDeletesAManifestSentWithoutAnAnswerOnlyWhenTheAuthorityDoesNotKnowItsKey)
{
    struct Caso {
        const char *nome;
        bool autoridadeRecebeu;
        bool contingencia;
        bool limite;       // the query answered 656
        const char *aviso; // after the question; empty: none
        bool excluido;
    };
    const Caso casos[] = {
        {"not known (217)", false, false, false, "", true},
        {"authorised", true, false, false, "Já autorizada!", false},
        {"authorised, contingency on", true, true, false, "Já autorizada!", false},
        {"656", true, false, true, "(656 - Rejeicao: Consumo Indevido)", false},
    };
    term.config->setADM(true);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const int id = enviadoSemResposta(c.autoridadeRecebeu);
        ASSERT_FALSE(HasFailure());
        const QString chave = col(id, "CHAVE").asString();
        const QStringList antes = linhaInteira(id);
        if (c.limite)
            sefaz->enfileira(AutoridadeMDFe::CaminhoConsulta, situacaoSemProtocolo(656, "Rejeicao: Consumo Indevido"));
        cfg().setNF_Contigencia(c.contingencia);
        TFormMDF &t = abreLista(id);
        const qsizetype caixas = roteiro->mostrados().size();
        roteiro->espera(Dialogos::Tipo::Confirmacao, QStringLiteral("Confirma a exclusão da MDF selecionada?"), true);
        if (*c.aviso)
            roteiro->espera(Dialogos::Tipo::Aviso, QString::fromUtf8(c.aviso));
        clica(&t, "btnExcluir");
        EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(roteiro->mostrados().size(), caixas + (*c.aviso ? 2 : 1))
            << roteiro->textos().join(QLatin1Char('\n')).toStdString();
        cfg().setNF_Contigencia(false);
        EXPECT_EQ(pedidos(AutoridadeMDFe::CaminhoConsulta).size(), 1);
        EXPECT_TRUE(pedidos(AutoridadeMDFe::CaminhoSinc).isEmpty());
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MDF WHERE ID = :ID"), id), c.excluido ? 0 : 1);
        if (c.limite) {
            const QString aviso = roteiro->mostrados().last().texto;
            EXPECT_TRUE(aviso.startsWith(kSemDecisao + chave)) << aviso.toStdString();
            EXPECT_TRUE(aviso.contains(kNadaExcluido)) << aviso.toStdString();
            EXPECT_EQ(linhaInteira(id), antes);
            EXPECT_TRUE(saida.pedidos.empty());
        } else if (!c.excluido) {
            confereAutorizadoComORecebido(id, entre(primeiroEnvio, QStringLiteral("SignatureValue")));
            EXPECT_EQ(t.Dados().campo(QStringLiteral("ID")).asInteger(), id);
            EXPECT_EQ(statusNaLista(), 100);
        } else {
            EXPECT_TRUE(saida.pedidos.empty());
        }
        lista.reset();
        saida.pedidos.clear();
        sefaz->limpa();
    }
}

// ---------------------------------------------------------------- Editar

// "Editar" on the list refuses a manifest sent without a decision (no editor opens),
// and "Salvar" in an editor opened on it refuses it too: the row keeps its status,
// reason, key and manifest, and the typed plate is not written.
TEST_P(ManifestoEmDuvida, EditarAndTheEditorsSaveRefuseIt)
{
    const CasoDuvida &c = GetParam();
    const int id = emDuvida(c);
    ASSERT_FALSE(HasFailure());
    QStringList antes = linhaInteira(id);
    antes << col(id, "VEIC_PLACA").asString();
    const auto linha = [&] { return linhaInteira(id) << col(id, "VEIC_PLACA").asString(); };
    const QString aviso = QStringLiteral("Este MDF-e foi enviado à SEFAZ e a resposta não chegou: ele pode já estar "
                                         "autorizado e não pode ser alterado.\nUse \"Consultar\" ou \"Transmitir\"");

    TFormMDF &t = abreLista(id);
    roteiro->espera(Dialogos::Tipo::Aviso, aviso);
    const bool abriu = clicaSemAbrir<TFormMDF2>(&t, "btnEditar");
    EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(abriu);
    EXPECT_EQ(linha(), antes);
    lista.reset();

    TFormMDF2 editor;
    editor.setAcao(acEditar);
    editor.setID_MDF(id);
    ASSERT_TRUE(Telas::ativa(&editor));
    auto *placa = filho<QLineEdit>(&editor, "EditPLACA");
    ASSERT_TRUE(QTest::qWaitFor([placa] { return !placa->text().isEmpty(); }, 3000));
    placa->setFocus();
    placa->selectAll();
    QTest::keyClicks(placa, QStringLiteral("ZZZ9Z99"));
    roteiro->espera(Dialogos::Tipo::Aviso, aviso);
    clica(&editor, "btnSalvar");
    EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(linha(), antes);
    EXPECT_TRUE(sefaz->requisicoes().isEmpty());
    roteiro->espera(Dialogos::Tipo::Confirmacao, QStringLiteral("Deseja sair sem salvar?"), true);
    esc(&editor);
    EXPECT_TRUE(roteiro->cumprido());
}

INSTANTIATE_TEST_SUITE_P(
    , ManifestoEmDuvida,
    ::testing::Values(
        CasoDuvida{"AnswerLostTheAuthorityHoldsIt", true, -1, nullptr},
        CasoDuvida{"AnswerLostTheAuthorityNeverGotIt", false, -1, nullptr},
        CasoDuvida{"ProgramStoppedDuringTheCall", true, 0,
                   "Falha na Transmissão: sem resposta da SEFAZ, que pode ter recebido o documento; consultar a chave"},
        CasoDuvida{"AuthorisationWithoutItsProtocol", true, 0,
                   "Status 100 sem protocolo correspondente; consultar a chave"},
        CasoDuvida{"DuplicityTheAuthorityHoldsIt", true, 204, "Rejeicao: Duplicidade de MDF-e"},
        CasoDuvida{"DuplicityTheAuthorityNeverGotIt", false, 204, "Rejeicao: Duplicidade de MDF-e"}),
    [](const ::testing::TestParamInfo<CasoDuvida> &i) { return std::string(i.param.nome); });

} // namespace
