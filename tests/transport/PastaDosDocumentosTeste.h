#pragma once

// A CT-e or CT-e OS whose documents folder fails on this machine once the authority
// has decided (a share gone offline, a plain file standing where the folder goes),
// through the real list screens against the CT-e authority over TLS: the decision is
// stored on the row as when its file is written, the road goes on as after a clean
// decision (the DACTE of an authorisation printed), and the operator reads the
// decision with the file that was not saved, its folder and the system's reason;
// never the words of a refusal. Written once and run for each family.
#include "RespostaPerdidaTeste.h"
#include "testutil/MotivoDoSistema.h"

#include <QDirIterator>
#include <QFileInfo>

#include <memory>

namespace {

template <class F>
class PastaDosDocumentos : public RespostaPerdida<F>
{
protected:
    using B = RespostaPerdida<F>;
    using B::S;

    // The folder holding the file of the document of key `chave` under the documents
    // folder, its name in `arquivo`; empty when there is none.
    QString pastaDoDocumento(const QString &chave, QString &arquivo) const
    {
        QDirIterator it(this->arquivos.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo f(it.next());
            if (f.fileName().startsWith(chave)) {
                arquivo = f.fileName();
                return f.path();
            }
        }
        return {};
    }
    // The folder, when there, moved away (beside it, with ".fora") and a plain file put
    // in its place: the folder cannot be made there again. False when it could not be
    // done.
    static bool bloqueia(const QString &pasta)
    {
        if (QFileInfo(pasta).isDir() && !QDir().rename(pasta, pasta + S(".fora")))
            return false;
        QFile f(pasta);
        return f.open(QIODevice::NewOnly) && f.write("no lugar da pasta") > 0;
    }
    // The folder `bloqueia` moved away, if any, back in its place.
    static void libera(const QString &pasta)
    {
        EXPECT_TRUE(QFileInfo(pasta).isFile()) << "something was written over the file in the folder's place";
        EXPECT_TRUE(QFile::remove(pasta));
        if (QFileInfo(pasta + S(".fora")).isDir()) {
            EXPECT_TRUE(QDir().rename(pasta + S(".fora"), pasta));
        }
    }
    // What the operator reads when the authority's decision `decisao` ("100 - ...") was
    // stored and its files `arquivos` could not be written into `pasta`, where a plain
    // file stands.
    static QString avisoNaoGravado(const QString &decisao, const QString &pasta, const QStringList &arquivos)
    {
        QString texto = S("A resposta da SEFAZ foi guardada: ") + decisao + S("\r")
                        + (arquivos.size() == 1 ? S("Mas este arquivo dela não pôde ser salvo nesta máquina:")
                                                : S("Mas estes arquivos dela não puderam ser salvos nesta máquina:"));
        for (const QString &arquivo : arquivos)
            texto += S("\rArquivo: ") + arquivo + S("\rPasta: ") + pasta
                     + S("\rMotivo: ") + PastaNaoCriada(std::errc::file_exists);
        return texto + S("\rConfira a pasta dos documentos (unidade de rede, espaço em disco).");
    }
    // The message boxes shown since `antes` dialogs are `esperados`, every dialog
    // scripted shown: none with the words of a send refused or not made, of a refused
    // cancellation or of an answer that decides nothing.
    void avisos(qsizetype antes, const QStringList &esperados)
    {
        EXPECT_TRUE(this->roteiro->cumprido()) << this->roteiro->textos().join(S("\n")).toStdString();
        QStringList mostrados;
        for (const Dialogos::Pedido &p : this->roteiro->mostrados().mid(antes))
            if (p.tipo == Dialogos::Tipo::Aviso)
                mostrados << p.texto;
        EXPECT_EQ(mostrados, esperados);
        const char *recusas[] = {"não foi autorizado", "não foi transmitido", "erro ao enviar o cancelamento",
                                 "não é uma decisão"};
        for (const QString &m : mostrados)
            for (const char *recusa : recusas)
                EXPECT_FALSE(m.contains(S(recusa))) << m.toStdString();
    }
    // The row holds the authorisation of protocol `nProt` and reason `motivo`, in its
    // processed document.
    void autorizadaCom(int id, const QString &nProt, const QString &motivo)
    {
        EXPECT_EQ(this->col(id, "CSTAT").asInteger(), 100) << this->col(id, "XMOTIVO").asString().toStdString();
        EXPECT_EQ(this->col(id, "XMOTIVO").asString(), motivo);
        EXPECT_EQ(this->col(id, "NPROT").asString(), nProt);
        const QString xml = this->col(id, "XML").asString();
        EXPECT_TRUE(xml.contains(F::Modelo == 57 ? S("<cteProc") : S("<cteOSProc"))) << xml.left(200).toStdString();
        EXPECT_EQ(this->entre(xml, "nProt"), nProt);
    }
    // The DACTE printed once, with protocol `nProt`; nothing printed when `impresso` is false.
    void dacte(bool impresso, const QString &nProt)
    {
        ASSERT_EQ(this->saida.pedidos.size(), impresso ? 1u : 0u);
        if (!impresso)
            return;
        const QString texto = ImpressaoGravada::TextoTudo(this->saida.pedidos[0].documento);
        EXPECT_TRUE(texto.contains(nProt)) << texto.toStdString();
    }
};

TYPED_TEST_SUITE_P(PastaDosDocumentos);

// "Transmitir": the signed document is saved in its folder before the send; while the
// request is at the authority that folder goes away and a plain file takes its place,
// so the processed document's file cannot be written. The authority authorises it
// (100, with a reason of its own). The row holds the authorisation with its protocol
// and processed document, the DACTE is printed as after any authorisation, and the
// operator reads the decision with the file, its folder and the system's reason, in
// one box: no word of a refusal.
TYPED_TEST_P(PastaDosDocumentos, AnAuthorisationWhoseFolderWentAwayIsStoredPrintedAndTold)
{
    using F = TypeParam;
    auto S = [](const char *t) { return QString::fromUtf8(t); };
    const QByteArray motivo = "Autorizado o uso do CT-e com a pasta fora do ar";
    const QByteArray nProt = "141260000055555";
    const int id = this->nova(3100);
    struct Bloqueio {
        QString pasta, arquivo;
        bool feito = false;
    };
    auto bloqueio = std::make_shared<Bloqueio>();
    auto *teste = this;
    this->sefaz->gera(F::CaminhoEnvio(), [teste, bloqueio, motivo, nProt](const SefazFalsa::Requisicao &r) {
        using AutoridadeTransporte::ProtocoloDe;
        const QByteArray chave =
            AutoridadeTransporte::AutorizacaoDe(r.pedido, QStringLiteral("CTe"), ProtocoloDe::Enviado).chave;
        // The signed document was saved before the send: its folder goes away now.
        bloqueio->pasta = teste->pastaDoDocumento(QString::fromLatin1(chave), bloqueio->arquivo);
        bloqueio->feito = !bloqueio->pasta.isEmpty() && PastaDosDocumentos<F>::bloqueia(bloqueio->pasta);
        return AutorizacaoDoEnvio<F>(r.pedido, nProt, ProtocoloDe::Enviado, motivo);
    });
    auto &t = this->abre();
    this->seleciona(id);
    const auto antes = this->roteiro->mostrados().size();
    const QString decisao = S("100 - ") + QString::fromLatin1(motivo);
    this->roteiro->espera(Dialogos::Tipo::Aviso, S("A resposta da SEFAZ foi guardada: ") + decisao);
    clica(&t, "btnTransmitir");
    ASSERT_TRUE(bloqueio->feito) << "the signed document's folder before the answer: "
                                 << bloqueio->pasta.toStdString();
    this->avisos(antes, {this->avisoNaoGravado(decisao, bloqueio->pasta, {bloqueio->arquivo})});
    this->autorizadaCom(id, QString::fromLatin1(nProt), QString::fromLatin1(motivo));
    EXPECT_EQ(this->pedidos(F::CaminhoEnvio()).size(), 1);
    EXPECT_TRUE(this->pedidos(AutoridadeCTe::CaminhoConsulta).isEmpty());
    EXPECT_EQ(t.Dados().campo(S("CSTAT")).asInteger(), 100);
    this->dacte(true, QString::fromLatin1(nProt));
    this->libera(bloqueio->pasta);
}

// The query of a row whose answer was lost ("Consultar"; the query "Transmitir" makes
// before any new build) while a plain file stands where its folder goes: the
// authority's authorisation (100, with a reason of its own for each road) is stored
// on the row as when its file is written, with its protocol and processed document,
// and the very document sent; "Transmitir" prints its DACTE as after a send. The
// operator reads the decision with the file, its folder and the system's reason.
// Nothing is built or sent again.
TYPED_TEST_P(PastaDosDocumentos, AQueryWhoseFolderFailsStoresTheAuthorisationAndTellsTheCause)
{
    using F = TypeParam;
    auto S = [](const char *t) { return QString::fromUtf8(t); };
    struct Caso {
        const char *botao;
        const char *motivo;
        bool imprime;
    };
    const Caso casos[] = {
        {"btnConsultar", "Autorizado o uso do CT-e, consultado com a pasta fora do ar", false},
        {"btnTransmitir", "Autorizado o uso do CT-e, consultado antes de transmitir de novo", true},
    };
    int numero = 3200;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.botao);
        const int id = this->semRespostaDoEnvio(++numero, true);
        const QString enviado = this->enviado;
        const QString chave = this->col(id, "CHAVE").asString();
        const AutoridadeCTe::Conhecimento noFisco = this->autoridade->conhecimento(chave.toLatin1());
        QString arquivo;
        const QString pasta = this->pastaDoDocumento(chave, arquivo);
        ASSERT_FALSE(pasta.isEmpty()) << "the signed document's file";
        ASSERT_TRUE(this->bloqueia(pasta)) << pasta.toStdString();
        this->sefaz->enfileira(AutoridadeCTe::CaminhoConsulta,
                               AutoridadeCTe::resposta(AutoridadeCTe::CaminhoConsulta,
                                                       AutoridadeCTe::retConsSitAutorizado(
                                                           "2", chave.toLatin1(), noFisco.nProt, noFisco.digVal,
                                                           c.motivo)));
        const QString decisao = S("100 - ") + S(c.motivo);
        const auto antes = this->roteiro->mostrados().size();
        this->roteiro->espera(Dialogos::Tipo::Aviso, S("A resposta da SEFAZ foi guardada: ") + decisao);
        this->clicaNaLinha(id, c.botao);
        this->avisos(antes, {this->avisoNaoGravado(decisao, pasta, {arquivo})});
        this->autorizadaCom(id, QString::fromLatin1(noFisco.nProt), S(c.motivo));
        EXPECT_EQ(this->entre(this->col(id, "XML").asString(), "SignatureValue"),
                  this->entre(enviado, "SignatureValue"));
        EXPECT_EQ(this->pedidos(AutoridadeCTe::CaminhoConsulta).size(), 1);
        EXPECT_TRUE(this->pedidos(F::CaminhoEnvio()).isEmpty());
        EXPECT_EQ(this->lista->Dados().campo(S("CSTAT")).asInteger(), 100);
        this->dacte(c.imprime, QString::fromLatin1(noFisco.nProt));
        this->libera(pasta);
        this->recomeca();
    }
}

// "Cancelar" of an authorised row while a plain file stands where a folder of its
// files goes. The authority registers the cancellation (135, with a reason of its
// own): the event's row holds the registered event, as always, and the query that
// follows stores the cancellation (101) on the row. With the events' folder blocked
// nothing is told: this road writes no event file. With the document's folder
// blocked, the files of that query's answer (the processed document; for the CT-e,
// the document with its events too) cannot be written: the operator reads the
// cancellation with those files, their folder and the system's reason. Never the
// words of a refused cancellation.
TYPED_TEST_P(PastaDosDocumentos, ACancellationIsStoredWhateverFolderFails)
{
    using F = TypeParam;
    auto S = [](const char *t) { return QString::fromUtf8(t); };
    const QByteArray motivo = "Cancelamento registrado com uma pasta fora do ar";
    this->autoridade->registraComo(135, motivo);
    const QString decisao = S("101 - Cancelamento de CT-e homologado");
    int numero = 3300;
    for (const bool doDocumento : {false, true}) {
        SCOPED_TRACE(doDocumento ? "the document's folder" : "the events' folder");
        const int id = this->autorizada(++numero);
        const QString chave = this->col(id, "CHAVE").asString();
        QString arquivo;
        const QString pasta = doDocumento ? this->pastaDoDocumento(chave, arquivo)
                                          : QDir(this->arquivos.path()).filePath(S("Evento"));
        ASSERT_FALSE(pasta.isEmpty()) << "the authorised document's folder";
        ASSERT_TRUE(this->bloqueia(pasta)) << pasta.toStdString();
        QStringList naoGravados;
        if (doDocumento) {
            naoGravados << chave + S("-cte.xml");
            if (F::Modelo == 57)
                naoGravados << chave + S("-CTeDFe.xml");
        }
        auto &t = this->abre();
        this->seleciona(id);
        const auto antes = this->roteiro->mostrados().size();
        this->roteiro->espera(Dialogos::Tipo::EntradaTexto, S("Digite a justificativa"), true,
                              S("Viagem desfeita antes da saida do veiculo"));
        if (doDocumento)
            this->roteiro->espera(Dialogos::Tipo::Aviso, S("A resposta da SEFAZ foi guardada: ") + decisao);
        clica(&t, F::Cancelar);
        this->avisos(antes, doDocumento ? QStringList{this->avisoNaoGravado(decisao, pasta, naoGravados)}
                                        : QStringList());
        const auto doEvento = [&](const char *coluna) {
            return this->valor(S("SELECT %1 FROM %2_EVENTOS WHERE ID_%2 = :ID").arg(S(coluna), this->tabela()),
                               {{"ID", id}});
        };
        ASSERT_EQ(doEvento("COUNT(*)").asInteger(), 1);
        // The processed event: the authority's registration after the event sent.
        const QString evento = doEvento("XML").asString();
        EXPECT_EQ(this->entre(evento, "chCTe"), chave);
        const QString registro = evento.mid(evento.indexOf(S("<retEventoCTe")));
        EXPECT_EQ(this->entre(registro, "cStat"), S("135")) << evento.toStdString();
        EXPECT_EQ(this->entre(registro, "xMotivo"), QString::fromLatin1(motivo));
        EXPECT_FALSE(this->entre(registro, "nProt").isEmpty());
        EXPECT_EQ(this->pedidos(AutoridadeCTe::CaminhoEvento).size(), 1);
        EXPECT_EQ(this->pedidos(AutoridadeCTe::CaminhoConsulta).size(), 1);
        EXPECT_EQ(this->pausas, QList<int>{4000});
        EXPECT_EQ(this->col(id, "CSTAT").asInteger(), 101) << this->col(id, "XMOTIVO").asString().toStdString();
        EXPECT_EQ(t.Dados().campo(S("CSTAT")).asInteger(), 101);
        this->libera(pasta);
        this->recomeca();
    }
}

REGISTER_TYPED_TEST_SUITE_P(PastaDosDocumentos, AnAuthorisationWhoseFolderWentAwayIsStoredPrintedAndTold,
                            AQueryWhoseFolderFailsStoresTheAuthorisationAndTellsTheCause,
                            ACancellationIsStoredWhateverFolderFails);

} // namespace
