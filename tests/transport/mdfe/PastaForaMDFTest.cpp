// The authority authorises a manifest while the documents folder of this machine is
// gone: the folder where the signed manifest was saved before its send is moved away
// while the request is at the authority, and a plain file stands in its place, so the
// processed manifest's folder cannot be made again. The authorisation stands as after
// a clean one (its status, protocol and processed manifest on the row, its DAMDFE
// printed when the road prints it), and the operator reads the decision with the file
// that was not saved, its folder and the system's reason: never the words of a
// refusal. On the MDF-e authority over TLS, by each road that takes an authorisation.
#include "AutoridadeMDF.h"

#include "testutil/MotivoDoSistema.h"
#include "transport/DocumentoTransporte.h"

#include <QDirIterator>

#include <memory>
#include <system_error>

namespace {

// How the authorisation comes.
enum class Via {
    Envio,          // the answer to the send
    ReenvioPerdido, // "Transmitir" again after the send's answer was lost: the query of the key
    Consulta,       // "Consultar" after the send's answer was lost
};

struct CasoPastaFora {
    const char *nome;
    Via via;
    const char *motivo; // the authority's reason for its authorisation
    bool imprime;       // the road prints the DAMDFE of an authorisation
};

void PrintTo(const CasoPastaFora &c, std::ostream *os) { *os << c.nome; }

class PastaForaMDF : public EmissaoMDFAutoridade, public ::testing::WithParamInterface<CasoPastaFora>
{
protected:
    // The folder under the documents folder holding the file `nome`, moved away and a
    // plain file put where it was; the folder (empty when no such file was saved).
    QString bloqueiaPastaDe(const QString &nome) const
    {
        QDirIterator it(arquivos.path(), {nome}, QDir::Files, QDirIterator::Subdirectories);
        if (!it.hasNext())
            return {};
        const QString pasta = QFileInfo(it.next()).absolutePath();
        if (!QDir().rename(pasta, pasta + QStringLiteral("-fora")))
            return {};
        QFile f(pasta);
        if (!f.open(QIODevice::WriteOnly) || f.write("a unidade de rede saiu do ar\n") < 0)
            return {};
        return pasta;
    }
};

// The authorisation of the manifest stands and is told as such, with its cause.
TEST_P(PastaForaMDF, TheAuthorisationStandsAndTheFileNotSavedIsTold)
{
    const CasoPastaFora &c = GetParam();
    const QByteArray motivo(c.motivo);
    const int id = novo();
    if (c.via != Via::Envio) {
        // The send reached the authority, which authorised it; its answer was lost.
        autoridade->perdeRespostas(1);
        roteiro->espera(Dialogos::Tipo::Aviso,
                        QStringLiteral("O MDF-e foi enviado e a resposta da SEFAZ não chegou: ela pode tê-lo recebido."));
        operacao(id).Transmite(id, 0);
        ASSERT_TRUE(roteiro->cumprido()) << roteiro->textos().join(QLatin1Char('\n')).toStdString();
        ASSERT_EQ(col(id, "CSTAT").asInteger(), 0);
        sefaz->limpa();
    }

    // The answer, made while the folder is gone.
    const auto pasta = std::make_shared<QString>();
    QByteArray nProt = "941260000012345";
    if (c.via == Via::Envio) {
        sefaz->gera(AutoridadeMDFe::CaminhoSinc, [this, pasta, nProt, motivo](const SefazFalsa::Requisicao &r) {
            const QByteArray chave = AutoridadeTransporte::AutorizacaoDe(r.pedido, QStringLiteral("MDFe"),
                                                                         AutoridadeTransporte::ProtocoloDe::Enviado)
                                         .chave;
            *pasta = bloqueiaPastaDe(QString::fromLatin1(chave) + QStringLiteral("-mdfe.xml"));
            return autorizacaoDoEnviado(r.pedido, nProt, AutoridadeTransporte::ProtocoloDe::Enviado, motivo);
        });
    } else {
        const QByteArray chave = col(id, "CHAVE").asString().toLatin1();
        ASSERT_TRUE(autoridade->conhece(chave));
        nProt = autoridade->manifesto(chave).nProt;
        sefaz->gera(AutoridadeMDFe::CaminhoConsulta, [this, pasta, chave, motivo](const SefazFalsa::Requisicao &) {
            *pasta = bloqueiaPastaDe(QString::fromLatin1(chave) + QStringLiteral("-mdfe.xml"));
            return AutoridadeMDFe::resposta(
                AutoridadeMDFe::CaminhoConsulta,
                autoridade->retConsSit(chave).replace("Autorizado o uso do MDF-e", motivo));
        });
    }

    saida.pedidos.clear();
    const qsizetype antes = roteiro->mostrados().size();
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("A resposta da SEFAZ foi guardada: 100 - "));
    if (c.via == Via::Consulta)
        operacao(id).Consulta();
    else
        operacao(id).Transmite(id, 0);
    sefaz->esperaGeradoresEmCurso();
    EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(QLatin1Char('\n')).toStdString();
    ASSERT_FALSE(pasta->isEmpty()) << "the signed manifest was not saved in its folder before the answer";
    EXPECT_TRUE(QFileInfo(*pasta).isFile()) << "the folder was made again";

    // Told once: the decision, the file not saved, its folder and the system's reason
    // (a file stands where the folder goes).
    const QString chave = col(id, "CHAVE").asString();
    QStringList caixas;
    for (qsizetype i = antes; i < roteiro->mostrados().size(); ++i)
        caixas << roteiro->mostrados()[i].texto;
    EXPECT_EQ(caixas, QStringList{QStringLiteral("A resposta da SEFAZ foi guardada: 100 - %1\r"
                                                 "Mas este arquivo dela não pôde ser salvo nesta máquina:\r"
                                                 "Arquivo: %2-mdfe.xml\r"
                                                 "Pasta: %3\r"
                                                 "Motivo: %4\r"
                                                 "Confira a pasta dos documentos (unidade de rede, espaço em disco).")
                                      .arg(QString::fromUtf8(motivo), chave, *pasta,
                                           PastaNaoCriada(std::errc::file_exists))});
    // Never the words of a refusal.
    const QString recusa = DocumentoTransporte::TextoNaoAutorizado(DocumentoTransporte::TTabela::MDF, 100,
                                                                   QString::fromUtf8(motivo), QString());
    for (const QString &t : std::as_const(caixas)) {
        EXPECT_FALSE(t.contains(recusa)) << t.toStdString();
        EXPECT_FALSE(t.contains(QStringLiteral("não autorizado"), Qt::CaseInsensitive)) << t.toStdString();
        EXPECT_FALSE(t.contains(QStringLiteral("não foi autorizado"), Qt::CaseInsensitive)) << t.toStdString();
    }

    // Stored as decided: the status, the reason, the protocol and the processed manifest.
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 100) << col(id, "XMOTIVO").asString().toStdString();
    EXPECT_EQ(col(id, "XMOTIVO").asString(), QString::fromUtf8(motivo));
    EXPECT_EQ(col(id, "NPROT").asString(), QString::fromLatin1(nProt));
    const QByteArray xml = xmlDe(id);
    EXPECT_EQ(TextosXPath(xml, "//m:mdfeProc/m:protMDFe/m:infProt/m:nProt", "m", kNs),
              QStringList{QString::fromLatin1(nProt)})
        << xml.left(300).constData();
    EXPECT_EQ(TextosXPath(xml, "//m:mdfeProc/m:MDFe/m:infMDFe/@Id", "m", kNs),
              QStringList{QStringLiteral("MDFe") + chave});

    // And goes on as after a clean authorisation: the DAMDFE with its protocol.
    if (!c.imprime) {
        EXPECT_TRUE(saida.pedidos.empty());
        return;
    }
    ASSERT_EQ(saida.pedidos.size(), 1u) << "the DAMDFE of the authorised manifest";
    const QString impresso = ImpressaoGravada::TextoTudo(saida.pedidos[0].documento);
    EXPECT_TRUE(impresso.contains(QString::fromLatin1(nProt))) << impresso.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    , PastaForaMDF,
    ::testing::Values(
        CasoPastaFora{"Send", Via::Envio, "Autorizado o uso do MDF-e com a pasta fora do ar", true},
        CasoPastaFora{"TransmitirAfterALostAnswer", Via::ReenvioPerdido, "Autorizado o uso do MDF-e na consulta", true},
        CasoPastaFora{"ConsultarAfterALostAnswer", Via::Consulta, "Autorizado o uso do MDF-e ao consultar", false}),
    [](const ::testing::TestParamInfo<CasoPastaFora> &i) { return std::string(i.param.nome); });

} // namespace
