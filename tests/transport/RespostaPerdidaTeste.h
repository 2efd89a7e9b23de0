#pragma once

// A CT-e or CT-e OS whose send reached the authority and whose answer never came back,
// through the real list screens and editors against the CT-e authority over TLS: the
// row keeps the document sent, marked as one the authority may hold, and no road
// builds it again, replaces or deletes it before one query of its key. Each case runs
// beside the same road when the authority never received the document (the query
// answers that it does not know the key), which goes on as it always did. Written once
// and run for each family.
#include "RespostaDaAutoridadeTeste.h"

#include "dfe/xml/ZIDeProcDFe.h"
#include "peers/PortaFechada.h"
#include "testutil/banco/BancoTeste.h"
#include "transport/DocumentoTransporte.h"

#include <QTemporaryDir>

#include <QRegularExpression>

#include <functional>
#include <memory>

namespace {

template <class F>
class RespostaPerdida : public LinhaNaAutoridade<F>
{
protected:
    using B = LinhaNaAutoridade<F>;
    using B::consultaResponde;
    using B::entre;
    using B::estado;
    using B::nome;
    using B::S;
    static QString semResposta() { return S("foi enviado e a resposta da SEFAZ não chegou: ela pode tê-lo recebido.\n"); }

    // "Transmitir" (or another button) on row `id` of a fresh list.
    void clicaNaLinha(int id, const char *botao)
    {
        auto &t = this->abre();
        this->seleciona(id);
        clica(&t, botao);
    }
    // Forgets the requests, the printouts and the list of what came before.
    void recomeca()
    {
        this->lista.reset();
        this->sefaz->limpa();
        this->sefazSVC->limpa();
        this->saida.pedidos.clear();
        this->pausas.clear();
    }

    // The requests the contingency authoriser received on one path.
    QList<SefazFalsa::Requisicao> pedidosSVC(const QByteArray &caminho) const
    {
        return AutoridadeTransporte::Pedidos(*this->sefazSVC, caminho);
    }

    // A new row transmitted from the list once, its request gone to the authority and
    // its answer lost on the way back: `recebido`, the authority took the document
    // (and holds it authorised); otherwise the connection closed before it did. The
    // operator was told; the row holds the document sent, status 0 and the reason to
    // query its key. `enviado` gets the request's document. `naContingencia`: sent
    // with the contingency switch on, to the contingency authoriser (emission type 7),
    // the switch left on; otherwise to the state's authority, as the switch is.
    int semRespostaDoEnvio(int numero, bool recebido, bool naContingencia = false)
    {
        const int id = this->nova(numero);
        if (naContingencia)
            this->cfg().setNF_Contigencia(true);
        AutoridadeCTe &destino = naContingencia ? *this->autorizadorSVC : *this->autoridade;
        SefazFalsa &servidor = naContingencia ? *this->sefazSVC : *this->sefaz;
        SefazFalsa &outro = naContingencia ? *this->sefaz : *this->sefazSVC;
        if (recebido)
            destino.perdeRespostas(1);
        else
            servidor.enfileira(F::CaminhoEnvio(), AutoridadeTransporte::SemResposta());
        const auto mostrados = this->roteiro->mostrados().size();
        this->roteiro->espera(Dialogos::Tipo::Aviso, S("O ") + nome() + S(" ") + semResposta());
        clicaNaLinha(id, "btnTransmitir");
        EXPECT_TRUE(this->roteiro->cumprido()) << this->roteiro->textos().join(S("\n")).toStdString();
        EXPECT_EQ(this->roteiro->mostrados().size(), mostrados + 1)
            << this->roteiro->textos().join(S("\n")).toStdString();
        const auto envios = AutoridadeTransporte::Pedidos(servidor, F::CaminhoEnvio());
        EXPECT_EQ(envios.size(), 1);
        EXPECT_TRUE(outro.requisicoes().isEmpty());
        enviado = QString::fromUtf8(envios.value(0).pedido);
        const QString chave = this->col(id, "CHAVE").asString();
        EXPECT_EQ(chave.size(), 44);
        EXPECT_EQ(chave.mid(34, 1), naContingencia ? S("7") : S("1"));
        EXPECT_EQ(destino.conhece(chave.toLatin1()), recebido);
        EXPECT_EQ(this->col(id, "CSTAT").asInteger(), 0);
        EXPECT_TRUE(this->col(id, "XMOTIVO").asString().startsWith(ProtocoloDFe::MotivoSemResposta()))
            << this->col(id, "XMOTIVO").asString().toStdString();
        EXPECT_TRUE(this->col(id, "NPROT").asString().isEmpty());
        // The very document sent.
        EXPECT_EQ(entre(this->col(id, "XML").asString(), "SignatureValue"), entre(enviado, "SignatureValue"));
        EXPECT_TRUE(AutoridadeTransporte::Pedidos(servidor, AutoridadeCTe::CaminhoConsulta).isEmpty());
        EXPECT_TRUE(this->saida.pedidos.empty());
        recomeca();
        return id;
    }

    // Row `id` read through an attachment of its own, as another program sees it while
    // this one waits for the authority (any thread): status, reason, key, document.
    QStringList deFora(int id)
    {
        return BancoTeste::OutroTerminal(*this->term.dm, 1)
            .le(S("SELECT CSTAT, XMOTIVO, CHAVE, XML FROM %1 WHERE ID = :ID").arg(S(F::Tabela)), {{"ID", id}});
    }

    QString enviado;
};

TYPED_TEST_SUITE_P(RespostaPerdida);

// "Transmitir" again on a row whose document went to the authority without a decision
// on it (its answer lost; a duplicity stored; an authorisation refused for the
// protocol it carried) queries the key of the stored document first, once. The
// authority holds the document first sent and authorised it: the row ends at 100 with
// that protocol and that very document (its digest and signature), its DACTE printed
// and exported to the automatic folder as after a send, and nothing is built or sent
// again (the authority would have answered another send of the key as a duplicate).
// Beside it, the authority never received the document: it answers that it does not
// know the key, and the document is built, sent and authorised as always.
TYPED_TEST_P(RespostaPerdida, TransmitirAgainQueriesTheKeyAndKeepsTheDocumentTheAuthorityHolds)
{
    using F = TypeParam;
    auto S = [](const char *t) { return QString::fromUtf8(t); };
    QTemporaryDir automatica;
    ASSERT_TRUE(automatica.isValid());
    this->cfg().setLocalExportNFAuto(automatica.path());
    struct Caso {
        const char *nome;
        bool recebido;
        int cStat;           // -1: the row as the lost answer left it
        QString motivo;
    };
    const Caso casos[] = {
        {"the answer lost, the authority took it", true, -1, QString()},
        {"the answer lost, the authority never took it", false, -1, QString()},
        {"a duplicity stored", true, 204, S("Rejeicao: Duplicidade de CT-e")},
        {"an authorisation refused for its protocol", true, 0, ProtocoloDFe::MotivoSemProtocolo(100)},
    };
    int numero = 2000;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const int id = this->semRespostaDoEnvio(++numero, c.recebido);
        if (c.cStat >= 0)
            this->comStatus(id, c.cStat, c.motivo);
        const QString chave = this->col(id, "CHAVE").asString();
        const QString primeiro = this->enviado;
        const auto mostrados = this->roteiro->mostrados().size();
        this->clicaNaLinha(id, "btnTransmitir");
        EXPECT_EQ(this->roteiro->mostrados().size(), mostrados) << this->roteiro->textos().join(S("\n")).toStdString();
        ASSERT_EQ(this->pedidos(AutoridadeCTe::CaminhoConsulta).size(), 1);
        EXPECT_TRUE(this->pedidos(AutoridadeCTe::CaminhoConsulta)[0].pedido.contains("<chCTe>" + chave.toLatin1()));
        EXPECT_TRUE(this->pausas.isEmpty()) << "no second query";
        EXPECT_EQ(this->col(id, "CSTAT").asInteger(), 100) << this->col(id, "XMOTIVO").asString().toStdString();
        EXPECT_EQ(this->col(id, "CHAVE").asString(), chave);
        const AutoridadeCTe::Conhecimento noFisco = this->autoridade->conhecimento(chave.toLatin1());
        EXPECT_EQ(this->col(id, "NPROT").asString(), QString::fromLatin1(noFisco.nProt));
        const QString xml = this->col(id, "XML").asString();
        EXPECT_TRUE(xml.contains(F::Modelo == 57 ? S("<cteProc") : S("<cteOSProc"))) << xml.left(200).toStdString();
        EXPECT_EQ(this->entre(xml, "DigestValue"), QString::fromLatin1(noFisco.digVal));
        if (c.recebido) {
            // The document first sent, not another build of its key.
            EXPECT_TRUE(this->pedidos(F::CaminhoEnvio()).isEmpty());
            EXPECT_EQ(this->entre(xml, "DigestValue"), this->entre(primeiro, "DigestValue"));
            EXPECT_EQ(this->entre(xml, "SignatureValue"), this->entre(primeiro, "SignatureValue"));
        } else {
            EXPECT_EQ(this->pedidos(F::CaminhoEnvio()).size(), 1);
        }
        EXPECT_EQ(this->saida.pedidos.size(), 1u) << "the DACTE of the authorised document";
        EXPECT_EQ(QDir(automatica.path()).entryList(QDir::Files, QDir::Name),
                  (QStringList{chave + S("-cte.pdf"), chave + S(".xml")}));
        for (const QString &f : QDir(automatica.path()).entryList(QDir::Files))
            QFile::remove(automatica.filePath(f));
        this->recomeca();
    }
}

// The query before the send answers nothing that decides on the key yet: the query
// limit (656), a connection closed. Nothing is built, sent or written, no second query
// follows, and the operator reads that the document may already be authorised and to
// try again. (An authorisation of another document under the key is no answer that a
// later query changes: AnAuthorisationOfAnotherDocumentIsToldAsSuchAndChangesNothing.)
TYPED_TEST_P(RespostaPerdida, AQueryBeforeTheSendThatDecidesNothingBuildsSendsAndWritesNothing)
{
    using F = TypeParam;
    auto S = [](const char *t) { return QString::fromUtf8(t); };
    enum class Resposta { Limite, Derrubada };
    struct Caso {
        const char *nome;
        Resposta tipo;
        QString texto; // the answer as told; empty: the cause the component gives
    };
    const QString naoFeito = S("Nada foi gerado, enviado nem gravado");
    const Caso casos[] = {
        {"656", Resposta::Limite, S("656 - Rejeicao: Consumo Indevido")},
        {"connection closed", Resposta::Derrubada, QString()},
    };
    int numero = 2100;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const int id = this->semRespostaDoEnvio(++numero, true);
        const QStringList antes = this->estado(id);
        const QByteArray chave = antes[0].toLatin1();
        switch (c.tipo) {
        case Resposta::Limite: this->consultaResponde(656, "Rejeicao: Consumo Indevido"); break;
        case Resposta::Derrubada:
            this->sefaz->enfileira(AutoridadeCTe::CaminhoConsulta, AutoridadeTransporte::SemResposta());
            break;
        }
        const auto mostrados = this->roteiro->mostrados().size();
        const QString esperado = ProtocoloDFe::TextoSemDecisaoDaChave(QString::fromLatin1(chave), c.texto, naoFeito);
        // (a cause the component words: the text up to it)
        this->roteiro->espera(Dialogos::Tipo::Aviso,
                              c.texto.isEmpty() ? esperado.left(esperado.indexOf(S("(")) + 1) : esperado);
        this->clicaNaLinha(id, "btnTransmitir");
        EXPECT_TRUE(this->roteiro->cumprido()) << this->roteiro->textos().join(S("\n")).toStdString();
        ASSERT_EQ(this->roteiro->mostrados().size(), mostrados + 1)
            << this->roteiro->textos().join(S("\n")).toStdString();
        const QString aviso = this->roteiro->mostrados().last().texto;
        EXPECT_TRUE(aviso.endsWith(naoFeito + S(": tente de novo em instantes."))) << aviso.toStdString();
        EXPECT_FALSE(aviso.contains(S("(sem resposta da SEFAZ)"))) << "the cause is lost";
        EXPECT_EQ(this->estado(id), antes);
        EXPECT_EQ(this->pedidos(AutoridadeCTe::CaminhoConsulta).size(), 1);
        EXPECT_TRUE(this->pedidos(F::CaminhoEnvio()).isEmpty());
        EXPECT_TRUE(this->saida.pedidos.empty());
        EXPECT_TRUE(this->pausas.isEmpty());
        this->recomeca();
    }
}

// The query of the key of a row whose answer was lost ("Consultar", or before
// "Transmitir" or "Excluir", administrator mode, confirmed) answers the authorisation of another
// document under the key: a protocol of that key and environment whose digest is not
// the stored document's. The operator reads it as what it is, with the protocol's
// number and moment, and that the stored document is not sent, built again or deleted:
// no "try again", for no later query changes it. Nothing is built, sent, printed,
// written or deleted.
TYPED_TEST_P(RespostaPerdida, AnAuthorisationOfAnotherDocumentIsToldAsSuchAndChangesNothing)
{
    using F = TypeParam;
    auto S = [](const char *t) { return QString::fromUtf8(t); };
    this->cfg().setADM(true);
    int numero = 2150;
    for (const char *botao : {"btnTransmitir", "btnExcluir", "btnConsultar"}) {
        SCOPED_TRACE(botao);
        const int id = this->semRespostaDoEnvio(++numero, true);
        const QStringList antes = this->estado(id);
        const QByteArray chave = antes[0].toLatin1();
        ASSERT_NE(this->autoridade->conhecimento(chave).digVal, this->digestAlheio());
        const QString texto = this->consultaAutorizaOutroDocumento(antes[0], true);
        const bool exclui = QByteArray(botao) == "btnExcluir";
        if (exclui)
            this->roteiro->espera(Dialogos::Tipo::Confirmacao,
                                  S("Confirma a exclusão da ") + S(F::Sigla) + S(" selecionada?"), true);
        this->roteiro->espera(Dialogos::Tipo::Aviso, texto);
        const auto mostrados = this->roteiro->mostrados().size();
        this->clicaNaLinha(id, botao);
        EXPECT_TRUE(this->roteiro->cumprido()) << this->roteiro->textos().join(S("\n")).toStdString();
        ASSERT_EQ(this->roteiro->mostrados().size(), mostrados + (exclui ? 2 : 1))
            << this->roteiro->textos().join(S("\n")).toStdString();
        const QString aviso = this->roteiro->mostrados().last().texto;
        EXPECT_EQ(aviso, texto);
        EXPECT_FALSE(aviso.contains(S("tente de novo"))) << aviso.toStdString();
        ASSERT_EQ(this->conta(id), 1);
        EXPECT_EQ(this->estado(id), antes);
        ASSERT_EQ(this->pedidos(AutoridadeCTe::CaminhoConsulta).size(), 1);
        EXPECT_TRUE(this->pedidos(AutoridadeCTe::CaminhoConsulta)[0].pedido.contains("<chCTe>" + chave));
        EXPECT_TRUE(this->pedidos(F::CaminhoEnvio()).isEmpty());
        EXPECT_TRUE(this->sefazSVC->requisicoes().isEmpty());
        EXPECT_TRUE(this->saida.pedidos.empty());
        EXPECT_TRUE(this->pausas.isEmpty());
        this->recomeca();
    }
}

// A send that stopped before anything left (the authority's port closed) is told as
// not transmitted, and the row stays as built: status 0 and no reason, never the mark
// of a document the authority may hold. "Transmitir" again builds and sends it with no
// query first.
TYPED_TEST_P(RespostaPerdida, ASendThatNeverLeftIsBuiltAndSentAgainWithoutAQuery)
{
    using F = TypeParam;
    auto S = [](const char *t) { return QString::fromUtf8(t); };
    const QString servicos = this->term.pasta.filePath(S("ZIDeCTeServicos.ini"));
    const auto grava = [&servicos](const QByteArray &tabela) {
        QFile f(servicos);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(tabela);
    };
    const QByteArray tabela = this->tabelaServicos();
    PortaFechada fechada;
    QByteArray semServidor = tabela;
    const QByteArray url = this->sefaz->url(F::CaminhoEnvio()).toUtf8();
    ASSERT_TRUE(semServidor.contains(url));
    semServidor.replace(url, "https://127.0.0.1:" + QByteArray::number(fechada.porta()) + F::CaminhoEnvio());
    grava(semServidor);

    const int id = this->nova(2200);
    this->roteiro->espera(Dialogos::Tipo::Aviso, S("O ") + this->nome() + S(" não foi transmitido:\n"));
    this->clicaNaLinha(id, "btnTransmitir");
    EXPECT_TRUE(this->roteiro->cumprido()) << this->roteiro->textos().join(S("\n")).toStdString();
    EXPECT_EQ(this->col(id, "CSTAT").asInteger(), 0);
    EXPECT_TRUE(this->col(id, "XMOTIVO").asString().isEmpty()) << this->col(id, "XMOTIVO").asString().toStdString();
    EXPECT_EQ(this->col(id, "CHAVE").asString().size(), 44);
    EXPECT_TRUE(this->col(id, "XML").asString().contains(S("<Signature")));
    EXPECT_TRUE(this->sefaz->requisicoes().isEmpty());
    this->recomeca();

    grava(tabela);
    const auto mostrados = this->roteiro->mostrados().size();
    this->clicaNaLinha(id, "btnTransmitir");
    EXPECT_EQ(this->roteiro->mostrados().size(), mostrados) << this->roteiro->textos().join(S("\n")).toStdString();
    EXPECT_TRUE(this->pedidos(AutoridadeCTe::CaminhoConsulta).isEmpty());
    EXPECT_EQ(this->pedidos(F::CaminhoEnvio()).size(), 1);
    EXPECT_EQ(this->col(id, "CSTAT").asInteger(), 100) << this->col(id, "XMOTIVO").asString().toStdString();
}

// While the request is on its way the row already holds the document being sent,
// under its key, with status 0 and the reason of a document the authority may hold:
// a program stopped during the call leaves it so. The answer then replaces it.
TYPED_TEST_P(RespostaPerdida, TheRowHoldsTheMarkWhileTheRequestIsOnItsWay)
{
    auto S = [](const char *t) { return QString::fromUtf8(t); };
    const int id = this->nova(2300);
    auto durante = std::make_shared<QStringList>();
    auto chaveEnviada = std::make_shared<QByteArray>();
    this->autoridade->aoReceberEnvio([this, id, durante, chaveEnviada](const QByteArray &chave) {
        *chaveEnviada = chave;
        *durante = this->deFora(id);
    });
    this->clicaNaLinha(id, "btnTransmitir");
    this->autoridade->aoReceberEnvio({});
    EXPECT_TRUE(this->roteiro->mostrados().isEmpty()) << this->roteiro->textos().join(S("\n")).toStdString();
    ASSERT_EQ(durante->size(), 4);
    EXPECT_EQ(durante->value(0), S("0"));
    EXPECT_EQ(durante->value(1), ProtocoloDFe::MotivoSemResposta());
    EXPECT_EQ(durante->value(2), QString::fromLatin1(*chaveEnviada));
    EXPECT_TRUE(durante->value(3).contains(S("Id=\"CTe") + QString::fromLatin1(*chaveEnviada)));
    EXPECT_EQ(this->col(id, "CSTAT").asInteger(), 100) << this->col(id, "XMOTIVO").asString().toStdString();
}

// "Consultar" on a row whose answer was lost stores only the authority's decision on
// the key (its authorisation of the document sent) or its word that it does not know
// the key (217); an answer without status or the query limit (656) is told with what
// the row still holds, and the row keeps it.
TYPED_TEST_P(RespostaPerdida, ConsultarStoresOnlyADecisionOrTheUnknownKey)
{
    auto S = [](const char *t) { return QString::fromUtf8(t); };
    struct Caso {
        const char *nome;
        int cStat; // 0: the authority's own answer; -1: an answer without status
        QByteArray motivo;
        bool guarda;
    };
    const Caso casos[] = {
        {"no status", -1, "Sem situacao", false},
        {"656", 656, "Rejeicao: Consumo Indevido", false},
        {"217", 217, "Rejeicao: CT-e nao consta na base de dados da SEFAZ", true},
        {"the authorisation", 0, "", true},
    };
    int numero = 2400;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const int id = this->semRespostaDoEnvio(++numero, true);
        const QStringList antes = this->estado(id);
        if (c.cStat != 0)
            this->consultaResponde(qMax(c.cStat, 0), c.motivo);
        if (!c.guarda)
            this->roteiro->espera(Dialogos::Tipo::Aviso,
                                  S("não é uma decisão da SEFAZ sobre este ") + this->nome()
                                      + S(": nada foi gravado.\nO ") + this->nome() + S(" continua 0 - ")
                                      + antes[2]);
        const auto mostrados = this->roteiro->mostrados().size();
        this->clicaNaLinha(id, "btnConsultar");
        EXPECT_TRUE(this->roteiro->cumprido()) << this->roteiro->textos().join(S("\n")).toStdString();
        EXPECT_EQ(this->roteiro->mostrados().size(), mostrados + (c.guarda ? 0 : 1));
        EXPECT_EQ(this->pedidos(AutoridadeCTe::CaminhoConsulta).size(), 1);
        if (!c.guarda) {
            EXPECT_EQ(this->estado(id), antes);
        } else if (c.cStat == 217) {
            EXPECT_EQ(this->col(id, "CSTAT").asInteger(), 217);
        } else {
            EXPECT_EQ(this->col(id, "CSTAT").asInteger(), 100);
            EXPECT_EQ(this->entre(this->col(id, "XML").asString(), "SignatureValue"),
                      this->entre(antes[4], "SignatureValue"));
            EXPECT_FALSE(this->col(id, "NPROT").asString().isEmpty());
        }
        this->recomeca();
    }
}

// "Excluir" (administrator mode, confirmed) of a row whose answer was lost queries its
// key first, once, with the contingency switch on as well: the authority never took it
// (217), and the row is deleted; it holds it authorised, and the authorisation is
// stored and printed and the row kept; the query limit (656), and nothing is deleted
// or written, told. Beside it, a row never sent is deleted with no query.
TYPED_TEST_P(RespostaPerdida, ExcluirDeletesARowLeftWithoutAnswerOnlyWhenTheAuthorityDoesNotKnowItsKey)
{
    using F = TypeParam;
    auto S = [](const char *t) { return QString::fromUtf8(t); };
    this->cfg().setADM(true);
    const QString pergunta = S("Confirma a exclusão da ") + S(F::Sigla) + S(" selecionada?");
    enum class Fim { Excluida, Autorizada, Mantida };
    struct Caso {
        const char *nome;
        int enviado; // 0: never sent; 1: the answer lost before the authority took it; 2: after
        bool contingencia;
        bool limite; // the query answers 656
        Fim fim;
    };
    const Caso casos[] = {
        {"never sent", 0, false, false, Fim::Excluida},
        {"the authority never took it", 1, false, false, Fim::Excluida},
        {"the authority never took it, contingency on", 1, true, false, Fim::Excluida},
        {"the authority holds it", 2, false, false, Fim::Autorizada},
        {"the query limit", 2, false, true, Fim::Mantida},
    };
    int numero = 2500;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        this->cfg().setNF_Contigencia(false);
        const int id = c.enviado == 0 ? this->nova(++numero) : this->semRespostaDoEnvio(++numero, c.enviado == 2);
        const QStringList antes = this->estado(id);
        this->cfg().setNF_Contigencia(c.contingencia);
        if (c.limite)
            this->consultaResponde(656, "Rejeicao: Consumo Indevido");
        this->roteiro->espera(Dialogos::Tipo::Confirmacao, pergunta, true);
        if (c.fim == Fim::Mantida)
            this->roteiro->espera(Dialogos::Tipo::Aviso,
                                  S("não trouxe uma decisão sobre ele (656 - Rejeicao: Consumo Indevido).\nNada foi "
                                    "excluído: tente de novo em instantes."));
        const auto mostrados = this->roteiro->mostrados().size();
        this->clicaNaLinha(id, "btnExcluir");
        EXPECT_TRUE(this->roteiro->cumprido()) << this->roteiro->textos().join(S("\n")).toStdString();
        EXPECT_EQ(this->roteiro->mostrados().size(), mostrados + (c.fim == Fim::Mantida ? 2 : 1))
            << this->roteiro->textos().join(S("\n")).toStdString();
        EXPECT_EQ(this->pedidos(AutoridadeCTe::CaminhoConsulta).size(), c.enviado == 0 ? 0 : 1);
        EXPECT_TRUE(this->pedidos(F::CaminhoEnvio()).isEmpty());
        switch (c.fim) {
        case Fim::Excluida:
            EXPECT_EQ(this->conta(id), 0);
            EXPECT_TRUE(this->saida.pedidos.empty());
            break;
        case Fim::Autorizada:
            ASSERT_EQ(this->conta(id), 1);
            EXPECT_EQ(this->col(id, "CSTAT").asInteger(), 100);
            EXPECT_EQ(this->entre(this->col(id, "XML").asString(), "SignatureValue"),
                      this->entre(antes[4], "SignatureValue"));
            EXPECT_EQ(this->saida.pedidos.size(), 1u) << "the DACTE of the authorised document";
            EXPECT_EQ(this->lista->Dados().campo(S("CSTAT")).asInteger(), 100);
            break;
        case Fim::Mantida:
            EXPECT_EQ(this->estado(id), antes);
            EXPECT_TRUE(this->saida.pedidos.empty());
            break;
        }
        this->recomeca();
    }
    this->cfg().setNF_Contigencia(false);
}

// The editor's "Salvar" on a row whose document may be at the authority (its answer
// lost, a duplicity, an authorisation refused for its protocol) is refused with a
// warning sending the operator to "Consultar" or "Transmitir": the row's values, key,
// status, reason and document stay as they were, and the editor stays open. (The
// list opens no editor on such a row: here the row goes so, as another terminal's send
// leaves it, while the editor is open on it.)
TYPED_TEST_P(RespostaPerdida, TheEditorsRefuseToSaveOverARowLeftWithoutAnswer)
{
    using F = TypeParam;
    auto S = [](const char *t) { return QString::fromUtf8(t); };
    struct Caso {
        const char *nome;
        int cStat; // -1: the row as the lost answer left it
        QString motivo;
    };
    const Caso casos[] = {
        {"the answer lost", -1, QString()},
        {"a duplicity stored", 204, S("Rejeicao: Duplicidade de CT-e")},
        {"an authorisation refused for its protocol", 0, ProtocoloDFe::MotivoSemProtocolo(100)},
    };
    int numero = 2600;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const int id = this->semRespostaDoEnvio(++numero, true);
        if (c.cStat >= 0)
            this->comStatus(id, c.cStat, c.motivo);
        const QStringList antes = this->estado(id);
        const QString total = this->col(id, "VTPREST").asString();
        // Not yet in doubt when the editor opens.
        this->comStatus(id, 0, QString());
        bool aberto = false;
        auto &t = this->abre();
        this->seleciona(id);
        Telas::quandoAbrir([] { return qobject_cast<typename F::Editor *>(QApplication::activeModalWidget()); },
                           [&](QWidget *w) {
                               EXPECT_TRUE(QTest::qWaitFor(
                                   [w] { return !filho<QLineEdit>(w, "EditSerie")->text().isEmpty(); }, 3000));
                               this->comStatus(id, antes[1].toInt(), antes[2]);
                               this->roteiro->espera(Dialogos::Tipo::Aviso,
                                                     S("Este ") + this->nome()
                                                         + S(" foi enviado à SEFAZ e a resposta não chegou"));
                               clica(w, "btnSalvar");
                               aberto = w->isVisible();
                               esc(w);
                           });
        clica(&t, "btnEditar");
        EXPECT_TRUE(this->roteiro->cumprido()) << this->roteiro->textos().join(S("\n")).toStdString();
        EXPECT_TRUE(aberto);
        EXPECT_EQ(this->estado(id), antes);
        EXPECT_EQ(this->col(id, "VTPREST").asString(), total);
        EXPECT_TRUE(this->sefaz->requisicoes().isEmpty());
        this->recomeca();
    }
}

// With the shop's contingency switch on, "Transmitir" on a row whose answer was lost
// at the state's authority (a key of emission type 1) goes as it always went: built
// under the contingency key and sent to the contingency authoriser, with no query of
// the key first.
TYPED_TEST_P(RespostaPerdida, WithTheContingencySwitchOnTransmitirSendsWithoutAQuery)
{
    using F = TypeParam;
    auto S = [](const char *t) { return QString::fromUtf8(t); };
    const int id = this->semRespostaDoEnvio(2700, true);
    this->cfg().setNF_Contigencia(true);
    const auto mostrados = this->roteiro->mostrados().size();
    this->clicaNaLinha(id, "btnTransmitir");
    this->cfg().setNF_Contigencia(false);
    EXPECT_EQ(this->roteiro->mostrados().size(), mostrados) << this->roteiro->textos().join(S("\n")).toStdString();
    EXPECT_TRUE(this->sefaz->requisicoes().isEmpty());
    EXPECT_TRUE(this->pedidosSVC(AutoridadeCTe::CaminhoConsulta).isEmpty());
    ASSERT_EQ(this->pedidosSVC(F::CaminhoEnvio()).size(), 1);
    EXPECT_TRUE(this->pedidosSVC(F::CaminhoEnvio())[0].pedido.contains("<tpEmis>7</tpEmis>"));
    EXPECT_EQ(this->col(id, "CSTAT").asInteger(), 100) << this->col(id, "XMOTIVO").asString().toStdString();
    EXPECT_TRUE(this->autorizadorSVC->conhece(this->col(id, "CHAVE").asString().toLatin1()));
}

// A key is asked of the authority its document was sent to, whatever the contingency
// switch says now. Sent to the state's authority (emission type 1), its answer lost,
// then the switch turned on: "Consultar" and "Excluir" ask the state's authority, which
// authorised it, and not the contingency authoriser (which knows nothing of the key).
// Sent to the contingency authoriser (emission type 7) with the switch on, its answer
// lost, then the switch turned off: "Consultar", "Excluir" and "Transmitir" ask the
// authoriser, which authorised it, and not the state's authority (which does not know
// the key yet). Each ends at 100 with the authority's protocol and the very document
// sent, the row kept; nothing is built or sent again.
TYPED_TEST_P(RespostaPerdida, AKeyIsAskedOfTheAuthorityItWasSentToWhateverTheSwitch)
{
    using F = TypeParam;
    auto S = [](const char *t) { return QString::fromUtf8(t); };
    this->cfg().setADM(true);
    struct Caso {
        const char *nome;
        bool naContingencia; // sent with the switch on (then turned off); else off (then on)
        const char *botao;
    };
    const Caso casos[] = {
        {"sent to the state, the switch turned on: Consultar", false, "btnConsultar"},
        {"sent to the state, the switch turned on: Excluir", false, "btnExcluir"},
        {"sent to the contingency authoriser, the switch turned off: Consultar", true, "btnConsultar"},
        {"sent to the contingency authoriser, the switch turned off: Excluir", true, "btnExcluir"},
        {"sent to the contingency authoriser, the switch turned off: Transmitir", true, "btnTransmitir"},
    };
    int numero = 2800;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        this->cfg().setNF_Contigencia(false);
        const int id = this->semRespostaDoEnvio(++numero, true, c.naContingencia);
        const QString primeiro = this->enviado;
        const QString chave = this->col(id, "CHAVE").asString();
        this->cfg().setNF_Contigencia(!c.naContingencia);
        const AutoridadeCTe &guarda = c.naContingencia ? *this->autorizadorSVC : *this->autoridade;
        const AutoridadeCTe &naoSabe = c.naContingencia ? *this->autoridade : *this->autorizadorSVC;
        SefazFalsa &perguntada = c.naContingencia ? *this->sefazSVC : *this->sefaz;
        SefazFalsa &calada = c.naContingencia ? *this->sefaz : *this->sefazSVC;
        ASSERT_TRUE(guarda.conhece(chave.toLatin1()));
        ASSERT_FALSE(naoSabe.conhece(chave.toLatin1())) << "it would answer 217";
        const bool exclui = QByteArray(c.botao) == "btnExcluir";
        if (exclui)
            this->roteiro->espera(Dialogos::Tipo::Confirmacao,
                                  S("Confirma a exclusão da ") + S(F::Sigla) + S(" selecionada?"), true);
        const auto mostrados = this->roteiro->mostrados().size();
        this->clicaNaLinha(id, c.botao);
        EXPECT_TRUE(this->roteiro->cumprido()) << this->roteiro->textos().join(S("\n")).toStdString();
        EXPECT_EQ(this->roteiro->mostrados().size(), mostrados + (exclui ? 1 : 0))
            << this->roteiro->textos().join(S("\n")).toStdString();
        const auto consultas = AutoridadeTransporte::Pedidos(perguntada, AutoridadeCTe::CaminhoConsulta);
        ASSERT_EQ(consultas.size(), 1);
        EXPECT_TRUE(consultas[0].pedido.contains("<chCTe>" + chave.toLatin1()));
        EXPECT_TRUE(calada.requisicoes().isEmpty()) << "the other authority is asked nothing";
        EXPECT_TRUE(AutoridadeTransporte::Pedidos(perguntada, F::CaminhoEnvio()).isEmpty());
        ASSERT_EQ(this->conta(id), 1);
        EXPECT_EQ(this->col(id, "CSTAT").asInteger(), 100) << this->col(id, "XMOTIVO").asString().toStdString();
        EXPECT_EQ(this->col(id, "CHAVE").asString(), chave);
        EXPECT_EQ(this->col(id, "NPROT").asString(), QString::fromLatin1(guarda.conhecimento(chave.toLatin1()).nProt));
        const QString xml = this->col(id, "XML").asString();
        EXPECT_TRUE(xml.contains(F::Modelo == 57 ? S("<cteProc") : S("<cteOSProc"))) << xml.left(200).toStdString();
        EXPECT_EQ(this->entre(xml, "DigestValue"), this->entre(primeiro, "DigestValue"));
        EXPECT_EQ(this->entre(xml, "SignatureValue"), this->entre(primeiro, "SignatureValue"));
        if (QByteArray(c.botao) != "btnConsultar") {
            EXPECT_EQ(this->saida.pedidos.size(), 1u) << "the DACTE of the authorised document";
        }
        this->recomeca();
    }
    this->cfg().setNF_Contigencia(false);
}

// With the contingency switch on, "Transmitir" again on a row whose document went to
// the contingency authoriser (emission type 7) and came back without answer queries
// the key there first, once, as with the switch off. The authoriser took it: the row
// ends at 100 with its protocol and that very document (its digest and signature), its
// DACTE printed, and no other build of the key is sent anywhere. Beside it, the
// authoriser never took it (it does not know the key): the document is built, sent to
// it and authorised. The state's authority is asked nothing.
TYPED_TEST_P(RespostaPerdida, WithTheSwitchOnADocumentSentToTheContingencyAuthoriserIsQueriedThereFirst)
{
    using F = TypeParam;
    auto S = [](const char *t) { return QString::fromUtf8(t); };
    int numero = 2900;
    for (const bool recebido : {true, false}) {
        SCOPED_TRACE(recebido ? "the authoriser took it" : "the authoriser never took it");
        const int id = this->semRespostaDoEnvio(++numero, recebido, true);
        const QString primeiro = this->enviado;
        const QString chave = this->col(id, "CHAVE").asString();
        const auto mostrados = this->roteiro->mostrados().size();
        this->clicaNaLinha(id, "btnTransmitir");
        EXPECT_EQ(this->roteiro->mostrados().size(), mostrados) << this->roteiro->textos().join(S("\n")).toStdString();
        const auto consultas = this->pedidosSVC(AutoridadeCTe::CaminhoConsulta);
        ASSERT_EQ(consultas.size(), 1);
        EXPECT_TRUE(consultas[0].pedido.contains("<chCTe>" + chave.toLatin1()));
        EXPECT_TRUE(this->sefaz->requisicoes().isEmpty()) << "the state's authority is asked nothing";
        EXPECT_TRUE(this->pausas.isEmpty()) << "no second query";
        EXPECT_EQ(this->col(id, "CSTAT").asInteger(), 100) << this->col(id, "XMOTIVO").asString().toStdString();
        const QString agora = this->col(id, "CHAVE").asString();
        EXPECT_EQ(agora.mid(34, 1), S("7"));
        const AutoridadeCTe::Conhecimento noAutorizador = this->autorizadorSVC->conhecimento(agora.toLatin1());
        EXPECT_EQ(this->col(id, "NPROT").asString(), QString::fromLatin1(noAutorizador.nProt));
        const QString xml = this->col(id, "XML").asString();
        EXPECT_TRUE(xml.contains(F::Modelo == 57 ? S("<cteProc") : S("<cteOSProc"))) << xml.left(200).toStdString();
        EXPECT_EQ(this->entre(xml, "DigestValue"), QString::fromLatin1(noAutorizador.digVal));
        if (recebido) {
            EXPECT_EQ(agora, chave);
            EXPECT_TRUE(this->pedidosSVC(F::CaminhoEnvio()).isEmpty()) << "no other build of the key";
            EXPECT_EQ(this->entre(xml, "DigestValue"), this->entre(primeiro, "DigestValue"));
            EXPECT_EQ(this->entre(xml, "SignatureValue"), this->entre(primeiro, "SignatureValue"));
        } else {
            ASSERT_EQ(this->pedidosSVC(F::CaminhoEnvio()).size(), 1);
            EXPECT_TRUE(this->pedidosSVC(F::CaminhoEnvio())[0].pedido.contains("<tpEmis>7</tpEmis>"));
        }
        EXPECT_EQ(this->saida.pedidos.size(), 1u) << "the DACTE of the authorised document";
        this->cfg().setNF_Contigencia(false);
        this->recomeca();
    }
}

// "Editar" on a row whose document may be at the authority (its answer lost, a
// duplicity stored, an authorisation refused for its protocol; sent to the state's
// authority or to the contingency authoriser) opens no editor: the operator reads why,
// in the editors' own words, and the row's values, key, status, reason and document
// stay as they were; the authority is asked nothing.
TYPED_TEST_P(RespostaPerdida, EditarOnARowLeftWithoutAnswerOpensNoEditor)
{
    using F = TypeParam;
    auto S = [](const char *t) { return QString::fromUtf8(t); };
    const auto tabela = F::Modelo == 57 ? DocumentoTransporte::TTabela::CTE : DocumentoTransporte::TTabela::CTEOS;
    struct Caso {
        const char *nome;
        bool naContingencia;
        int cStat; // -1: the row as the lost answer left it
        QString motivo;
    };
    const Caso casos[] = {
        {"the answer lost", false, -1, QString()},
        {"the answer lost at the contingency authoriser", true, -1, QString()},
        {"a duplicity stored", false, 204, S("Rejeicao: Duplicidade de CT-e")},
        {"an authorisation refused for its protocol", false, 0, ProtocoloDFe::MotivoSemProtocolo(100)},
    };
    int numero = 3000;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const int id = this->semRespostaDoEnvio(++numero, true, c.naContingencia);
        if (c.cStat >= 0)
            this->comStatus(id, c.cStat, c.motivo);
        const QStringList antes = this->estado(id);
        const QString total = this->col(id, "VTPREST").asString();
        auto &t = this->abre();
        this->seleciona(id);
        this->roteiro->espera(Dialogos::Tipo::Aviso, DocumentoTransporte::TextoAguardaConsulta(tabela));
        const auto mostrados = this->roteiro->mostrados().size();
        const bool abriu = clicaSemAbrir<typename F::Editor>(&t, "btnEditar");
        EXPECT_FALSE(abriu);
        EXPECT_TRUE(this->roteiro->cumprido()) << this->roteiro->textos().join(S("\n")).toStdString();
        EXPECT_EQ(this->roteiro->mostrados().size(), mostrados + 1)
            << this->roteiro->textos().join(S("\n")).toStdString();
        EXPECT_EQ(this->estado(id), antes);
        EXPECT_EQ(this->col(id, "VTPREST").asString(), total);
        EXPECT_EQ(this->atual(), id);
        EXPECT_TRUE(this->sefaz->requisicoes().isEmpty());
        EXPECT_TRUE(this->sefazSVC->requisicoes().isEmpty());
        this->cfg().setNF_Contigencia(false);
        this->recomeca();
    }
}

REGISTER_TYPED_TEST_SUITE_P(RespostaPerdida, TransmitirAgainQueriesTheKeyAndKeepsTheDocumentTheAuthorityHolds,
                            AQueryBeforeTheSendThatDecidesNothingBuildsSendsAndWritesNothing,
                            ASendThatNeverLeftIsBuiltAndSentAgainWithoutAQuery,
                            TheRowHoldsTheMarkWhileTheRequestIsOnItsWay, ConsultarStoresOnlyADecisionOrTheUnknownKey,
                            ExcluirDeletesARowLeftWithoutAnswerOnlyWhenTheAuthorityDoesNotKnowItsKey,
                            TheEditorsRefuseToSaveOverARowLeftWithoutAnswer,
                            WithTheContingencySwitchOnTransmitirSendsWithoutAQuery,
                            AnAuthorisationOfAnotherDocumentIsToldAsSuchAndChangesNothing,
                            AKeyIsAskedOfTheAuthorityItWasSentToWhateverTheSwitch,
                            WithTheSwitchOnADocumentSentToTheContingencyAuthoriserIsQueriedThereFirst,
                            EditarOnARowLeftWithoutAnswerOpensNoEditor);

} // namespace
