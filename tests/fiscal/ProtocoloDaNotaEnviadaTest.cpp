// An authorisation (100, or 150 out of time) counts only with the protocol of the very
// note sent: its key, the digest of its signature, its environment. An answer whose
// protocol names another key, digest or environment records nothing as authorised:
// the row holds 0 with a reason that sends the operator to query the key, no
// protocol, the note as it was signed; nothing is printed, and the key is queried.
// Beside it, the authorisation with the note's own protocol is stored (and a 100
// printed) as always. The same rule holds for a note fetched by its key from the
// national distribution.
#include "FixturaNFGuardada.h"

#include "AjudaDistribuicao.h"
#include "platform/core/Literais.h"

#include <QRegularExpression>

namespace {

using ::Literais::S;

// What the protocol of the answer names besides its status.
enum class Alheio { Nada, Chave, Digest, Ambiente };

const QByteArray ChaveAlheia = "42261211222333000181550010000009991548743191";

struct CasoEnvio {
    const char *nome;
    int cstat;
    Alheio alheio;
};

class ProtocoloDoEnvio : public NFGuardada, public ::testing::WithParamInterface<CasoEnvio>
{
protected:
    // Every batch answered `cStat` with a protocol for its note, but for what
    // `alheio` names: another key, another digest, or another environment (the
    // answer's and the protocol's).
    void respondeEnvio(int cStat, Alheio alheio)
    {
        sefaz->gera("/a", [=](const SefazFalsa::Requisicao &r) {
            static const QRegularExpression id(S("Id=\"NFe(\\d{44})\""));
            const QByteArray chave = id.match(QString::fromUtf8(r.corpo)).captured(1).toLatin1();
            const QByteArray tpAmb = alheio == Alheio::Ambiente ? "1" : "2";
            const QByteArray prot =
                protocolo(cStat, "Autorizado o uso da NF-e", alheio == Alheio::Chave ? ChaveAlheia : chave,
                          alheio == Alheio::Digest ? QByteArray("AAAAAAAAAAAAAAAAAAAAAAAAAAA=")
                                                   : entre(r.corpo, "DigestValue"),
                          "142260000000555", tpAmb.toInt());
            return respostaDoEnvio(prot, tpAmb);
        });
    }
};

TEST_P(ProtocoloDoEnvio, SoOProtocoloDaNotaAutoriza)
{
    const CasoEnvio &c = GetParam();
    respondeEnvio(c.cstat, c.alheio);
    // The query of the key that follows a refused protocol finds the authority down:
    // the row shows what the send stored.
    sefaz->responde("/c", SefazFalsa::Cenario{503, "Servico indisponivel", {}, 0, false});
    const int id = nota(55);
    const qsizetype antes = roteiro->textos().size();
    roteiro->aceitaAvisos();
    TFiscal f = fiscal();
    if (c.alheio == Alheio::Nada)
        f.TransmitirNF(id, 55, 0);
    else
        EXPECT_ANY_THROW(f.TransmitirNF(id, 55, 0));
    roteiro->aceitaAvisos(false);
    const QString dito = roteiro->textos().mid(antes).join(S(" | "));
    ASSERT_EQ(pedidos("/a").size(), 1);
    const QString chave = col(id, "CHAVE").asString();
    ASSERT_EQ(chave.size(), 44);
    const QString xml = col(id, "XML").asString();
    EXPECT_TRUE(xml.contains(S("Id=\"NFe") + chave)) << xml.left(200).toStdString();

    if (c.alheio == Alheio::Nada) {
        EXPECT_EQ(col(id, "CSTAT").asInteger(), c.cstat) << col(id, "XMOTIVO").asString().toStdString();
        EXPECT_EQ(col(id, "NPROT").asString(), S("142260000000555"));
        EXPECT_TRUE(xml.contains(S("<nfeProc"))) << xml.left(200).toStdString();
        EXPECT_TRUE(xml.contains(S("<nProt>142260000000555</nProt>")));
        EXPECT_EQ(impressos.size(), c.cstat == 100 ? 1 : 0);
        EXPECT_TRUE(pedidos("/c").isEmpty());
        return;
    }
    EXPECT_TRUE(dito.contains(S("Foi retornado o Status %1 porém não foi possivel obter o status do xml retornado!")
                                  .arg(c.cstat)))
        << dito.toStdString();
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 0);
    EXPECT_EQ(col(id, "XMOTIVO").asString(),
              S("Status %1 sem protocolo correspondente; consultar a chave").arg(c.cstat));
    EXPECT_TRUE(col(id, "NPROT").asString().isEmpty());
    EXPECT_FALSE(xml.contains(S("<protNFe"))) << xml.left(200).toStdString();
    EXPECT_FALSE(xml.contains(S("142260000000555")));
    EXPECT_TRUE(impressos.isEmpty());
    ASSERT_EQ(pedidos("/c").size(), 1);
    EXPECT_EQ(entre(pedidos("/c").first().corpo, "chNFe"), chave.toLatin1());
}

INSTANTIATE_TEST_SUITE_P(, ProtocoloDoEnvio,
                         ::testing::Values(CasoEnvio{"Autorizada", 100, Alheio::Nada},
                                           CasoEnvio{"AutorizadaForaDePrazo", 150, Alheio::Nada},
                                           CasoEnvio{"ForaDePrazoDeOutraChave", 150, Alheio::Chave},
                                           CasoEnvio{"ForaDePrazoDeOutroDigest", 150, Alheio::Digest},
                                           CasoEnvio{"ForaDePrazoDeOutroAmbiente", 150, Alheio::Ambiente},
                                           CasoEnvio{"AutorizadaDeOutraChave", 100, Alheio::Chave},
                                           CasoEnvio{"AutorizadaDeOutroAmbiente", 100, Alheio::Ambiente}),
                         [](const ::testing::TestParamInfo<CasoEnvio> &i) { return std::string(i.param.nome); });

// A 150 of another key's protocol, then the query of the key brings the note's own
// authorisation: that protocol is the one stored, with the note.
TEST_F(NFGuardada, ForaDePrazoDeOutraChaveConsultaAChaveEGuardaOProtocoloDaNota)
{
    sefaz->gera("/a", [](const SefazFalsa::Requisicao &r) {
        const QByteArray prot = protocolo(150, "Autorizado o uso da NF-e", ChaveAlheia, entre(r.corpo, "DigestValue"),
                                          "142260000000555");
        return respostaDoEnvio(prot);
    });
    // The authority holds the note sent: its query answers with the note's protocol.
    SefazFalsa &s = *sefaz;
    sefaz->gera("/c", [&s](const SefazFalsa::Requisicao &r) {
        QByteArray digest;
        for (const auto &q : s.requisicoes())
            if (q.caminho == "/a")
                digest = entre(q.corpo, "DigestValue");
        return respostaDaConsulta(r, 150, "Autorizado o uso da NF-e",
                                  protocolo(150, "Autorizado o uso da NF-e", entre(r.corpo, "chNFe"), digest,
                                            "142260000000666"));
    });
    const int id = nota(55);
    roteiro->aceitaAvisos();
    fiscal().TransmitirNF(id, 55, 0);
    roteiro->aceitaAvisos(false);
    ASSERT_EQ(pedidos("/c").size(), 1);
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 150) << col(id, "XMOTIVO").asString().toStdString();
    EXPECT_EQ(col(id, "NPROT").asString(), S("142260000000666"));
    const QString xml = col(id, "XML").asString();
    EXPECT_TRUE(xml.contains(S("<nfeProc"))) << xml.left(200).toStdString();
    EXPECT_TRUE(xml.contains(S("<nProt>142260000000666</nProt>")));
    EXPECT_FALSE(xml.contains(S("142260000000555")));
}

// A key registered by hand whose note the national distribution hands out: stored only
// when the note's protocol is its own (key, digest, environment); otherwise the row
// stays registered, waiting for a query by key.
struct CasoDistribuida {
    const char *nome;
    Alheio alheio;
};

class NotaDistribuida : public NFGuardada, public ::testing::WithParamInterface<CasoDistribuida>
{
};

TEST_P(NotaDistribuida, SoComOProtocoloDaPropriaNota)
{
    const CasoDistribuida &c = GetParam();
    // A note authorised elsewhere: its processed XML, as the distribution hands it out.
    const int emitida = autorizada(55);
    const QString chave = col(emitida, "CHAVE").asString();
    QByteArray proc = col(emitida, "XML").asString().toUtf8();
    TFiscal f = fiscal();
    f.ID_NF = emitida;
    f.ExcluirNF();
    static const QRegularExpression digVal(S("<digVal>[^<]*</digVal>"));
    static const QRegularExpression ambiente(S("<infProt><tpAmb>2</tpAmb>"));
    QString texto = QString::fromUtf8(proc);
    if (c.alheio == Alheio::Digest)
        texto.replace(digVal, S("<digVal>AAAAAAAAAAAAAAAAAAAAAAAAAAA=</digVal>"));
    if (c.alheio == Alheio::Ambiente)
        texto.replace(ambiente, S("<infProt><tpAmb>1</tpAmb>"));
    ASSERT_EQ(c.alheio == Alheio::Nada, texto.toUtf8() == proc);
    proc = texto.toUtf8();
    sefaz->responde("/d", SefazFalsa::Cenario{
                              200, {},
                              retDist(138, "Documento localizado", 1, 1, docZip(1, "procNFe_v4.00.xsd", proc)), 0, false});

    paraRegistroPorChave(f, chave, QDate::currentDate());
    const qsizetype antes = roteiro->textos().size();
    roteiro->aceitaAvisos();
    f.RegistrarNFPorChave();
    roteiro->aceitaAvisos(false);
    const int id = f.ID_NF;
    ASSERT_GT(id, 0);
    ASSERT_EQ(pedidos("/d").size(), 1);
    if (c.alheio == Alheio::Nada) {
        EXPECT_EQ(col(id, "CSTAT").asInteger(), 100);
        EXPECT_EQ(col(id, "NPROT").asString(), S("142260000000123"));
        EXPECT_TRUE(col(id, "XML").asString().contains(S("<nfeProc")));
        return;
    }
    EXPECT_TRUE(roteiro->textos().mid(antes).join(S(" | ")).contains(S("não devolveu a nota completa")))
        << roteiro->textos().mid(antes).join(S(" | ")).toStdString();
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 98);
    EXPECT_EQ(col(id, "XMOTIVO").asString(), S("Chave gerada pelo sistema!"));
    EXPECT_TRUE(col(id, "NPROT").asString().isEmpty());
    EXPECT_TRUE(col(id, "XML").asString().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(, NotaDistribuida,
                         ::testing::Values(CasoDistribuida{"ComOSeuProtocolo", Alheio::Nada},
                                           CasoDistribuida{"ProtocoloDeOutroDigest", Alheio::Digest},
                                           CasoDistribuida{"ProtocoloDeOutroAmbiente", Alheio::Ambiente}),
                         [](const ::testing::TestParamInfo<CasoDistribuida> &i) { return std::string(i.param.nome); });

} // namespace
