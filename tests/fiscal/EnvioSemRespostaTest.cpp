// A note whose send reached the authority and whose answer was lost (the connection
// closed once the request was read) may be authorised there. The fake authority here
// keeps what it received: a later send of that key is a duplicate (204), a query of the
// key answers the authorisation of the very document it received. The next
// "Transmitir", from the NF list or after the till, queries the key before anything is
// built: that authorisation is stored with that very document and printed, and no other
// build is sent under the key; a key the authority never received (217) is built and
// sent as always; any other answer builds, sends and writes nothing. "Consultar",
// "Excluir" and the editor keep such a row until the authority decides on its key. A
// send that never left the shop is built and sent again without a query.
#include "FixturaTelaNF.h"

#include "dfe/xml/ZIDeProcDFe.h"
#include "fiscal/ConexoesFiscais.h"
#include "peers/PortaFechada.h"
#include "platform/core/Literais.h"
#include "pos/ServicosFiscaisVenda.h"
#include "testutil/banco/BancoTeste.h"
#include "testutil/telas/Telas.h"

#include <QDir>
#include <QRegularExpression>

#include <mutex>

// (a namespace of its own: the unity build puts several test files in one unit)
namespace {
namespace semresposta {

using ::Literais::S;

const QString SemResposta = ProtocoloDFe::MotivoSemResposta();
const QByteArray ProtocoloDaConsulta = "142260000000777";
const QByteArray ProtocoloDoEnvio = "142260000000123";
const QByteArray DigestAlheio = "AAAAAAAAAAAAAAAAAAAAAAAAAAA=";
const char *const NadaGerado = "Nada foi gerado, enviado nem gravado";
const char *const NaoConsta = "Rejeicao: NF-e nao consta na base de dados da SEFAZ";

SefazFalsa::Cenario derrubada()
{
    SefazFalsa::Cenario c;
    c.derrubaConexao = true;
    return c;
}

// The key of the note a send carries.
QByteArray chaveDoEnvio(const SefazFalsa::Requisicao &r)
{
    static const QRegularExpression id(S("Id=\"NFe(\\d{44})\""));
    return id.match(QString::fromUtf8(r.corpo)).captured(1).toLatin1();
}

// The digest of the signature of a stored document.
QByteArray digestDe(const QString &xml)
{
    static const QRegularExpression re(S("<DigestValue>([^<]+)</DigestValue>"));
    return re.match(xml).captured(1).toLatin1();
}

class EnvioSemResposta : public TelaNFSemEspera
{
protected:
    void SetUp() override
    {
        TelaNFSemEspera::SetUp();
        servicosAntes = TServicosFiscaisVenda::atuais();
    }
    void TearDown() override
    {
        TServicosFiscaisVenda::instalar(servicosAntes);
        TelaNFSemEspera::TearDown();
    }

    // The digest of the note the authority received in the `n`-th send of key `chave`
    // (0: the first); empty when it received none.
    QByteArray digestRecebido(const QByteArray &chave, int n = 0) const
    {
        int i = 0;
        for (const auto &r : pedidos("/a"))
            if (chaveDoEnvio(r) == chave && i++ == n)
                return entre(r.corpo, "DigestValue");
        return {};
    }
    // Every query answered with the authorisation of the note of the key asked that the
    // authority received first (217 for a key it never received).
    void consultaDaAutoridadeQueGuarda()
    {
        sefaz->gera("/c", [this](const SefazFalsa::Requisicao &r) {
            const QByteArray chave = entre(r.corpo, "chNFe");
            const QByteArray digest = digestRecebido(chave);
            if (digest.isEmpty())
                return respostaDaConsulta(r, 217, NaoConsta);
            return respostaDaConsulta(r, 100, "Autorizado o uso da NF-e",
                                      protocolo(100, "Autorizado o uso da NF-e", chave, digest, ProtocoloDaConsulta));
        });
    }
    // The authority received the first send and its answer was lost: a later send of
    // that key is a duplicate, a query answers the authorisation of the note received.
    void autoridadeQueRecebeu()
    {
        sefaz->enfileira("/a", derrubada());
        sefaz->gera("/a", [](const SefazFalsa::Requisicao &r) {
            return respostaDoEnvio(
                protocolo(204, "Rejeicao: Duplicidade de NF-e", chaveDoEnvio(r), entre(r.corpo, "DigestValue"), {}));
        });
        consultaDaAutoridadeQueGuarda();
    }
    // The first send was lost before the authority took it: a query does not know the
    // key, a later send is authorised.
    void autoridadeQueNaoRecebeu()
    {
        sefaz->enfileira("/a", derrubada());
        autoriza();
        consulta(217, NaoConsta);
    }

    // A note of `modelo` sent once by the till's road (TransmitirNF, with no query of its
    // own) with its answer lost: the row holds the mark of a document the authority may hold.
    int emDuvida(int modelo)
    {
        sefaz->enfileira("/a", derrubada());
        const int id = nota(modelo);
        roteiro->aceitaAvisos();
        fiscal().TransmitirNF(id, modelo, 0);
        roteiro->aceitaAvisos(false);
        EXPECT_EQ(col(id, "CSTAT").asInteger(), 0);
        EXPECT_TRUE(col(id, "XMOTIVO").asString().startsWith(SemResposta)) << col(id, "XMOTIVO").asString().toStdString();
        return id;
    }

    // A sale of one item paid in cash, finished with an NFC-e through the fiscal services
    // as the program installs them for the till and the sales list; the NF's id.
    int vendaComNFCe()
    {
        regraTributaria(S("27101259"), S("0600100"), S("5102"), 102, Currency(), Currency(), Currency());
        const int produtoId = produto(S("101"), S("UN"), S("UN"), C("1"));
        const int v = venda();
        executa(S("INSERT INTO VENDA_ITENS (ID_VENDA, ID_PRODUTO, NCAIXA, DESCR, QTD, VALOR, DESCONTO) VALUES "
                  "(:V, :P, 1, 'PRODUTO 101', 2, 7.5, 0)"),
                {{"V", v}, {"P", produtoId}});
        executa(S("INSERT INTO PAGAMENTOS (ID_VENDA, ID_ABERTURA_CAIXA, ID_FORMA_PAGAMENTO, ID_USUARIO, NCAIXA, VALOR, "
                  "TROCO, ATIVO) VALUES (:V, (SELECT MAX(ID) FROM ABERTURAS_CAIXAS), 1, 1, 1, 15, 0, TRUE)"),
                {{"V", v}});
        ConectarServicosFiscaisVenda();
        roteiro->aceitaAvisos();
        const int id = TServicosFiscaisVenda::atuais().GerarNFDaVenda(v, 65, true, true);
        roteiro->aceitaAvisos(false);
        return id;
    }

    // The list of `modelo` on note `id` (opened when it is not), "Transmitir" pressed
    // with every warning accepted: what they said.
    QString transmiteNaLista(int id, int modelo) { return naLista(id, modelo, "btnTransmitir"); }
    QString naLista(int id, int modelo, const char *botao)
    {
        if (!tela)
            abre();
        tela->setModeloIndice(modelo == 65 ? 1 : 0);
        tela->AtualizarLista(id);
        seleciona(id);
        const qsizetype antes = roteiro->textos().size();
        roteiro->aceitaAvisos();
        clica(botao);
        roteiro->aceitaAvisos(false);
        return roteiro->textos().mid(antes).join(S(" | "));
    }
    // The row's status, reason, protocol, key and document.
    QStringList linha(int id)
    {
        QStringList l;
        for (const char *c : {"CSTAT", "XMOTIVO", "NPROT", "CHAVE", "XML"})
            l << col(id, c).asString();
        return l;
    }
    // The next query's connection closes without an answer (as the list's query that
    // follows a send whose answer was lost).
    void consultaPerdidaUmaVez() { sefaz->enfileira("/c", derrubada()); }

    TServicosFiscaisVenda servicosAntes;
};

// ---------------------------------------------------------------- "Transmitir" again

enum class Estrada { Lista55, Lista65, Caixa };

struct CasoDeNovo {
    const char *nome;
    Estrada estrada;
    bool recebida; // the authority received the first send
};
void PrintTo(const CasoDeNovo &c, std::ostream *os) { *os << c.nome; }

class TransmitirDeNovo : public EnvioSemResposta, public ::testing::WithParamInterface<CasoDeNovo>
{
};

// The first send goes by the road of the case, its answer lost (on the list the query
// that follows it is lost too); then "Transmitir" on the NF list.
TEST_P(TransmitirDeNovo, ConsultaAChaveAntesDeGerar)
{
    const CasoDeNovo &c = GetParam();
    const int modelo = c.estrada == Estrada::Lista55 ? 55 : 65;
    QTemporaryDir exportacao;
    term.config->setLocalExportNFAuto(exportacao.path());
    if (c.recebida)
        autoridadeQueRecebeu();
    else
        autoridadeQueNaoRecebeu();

    int id = 0;
    if (c.estrada == Estrada::Caixa) {
        id = vendaComNFCe();
        ASSERT_GT(id, 0);
        EXPECT_TRUE(pedidos("/c").isEmpty());
    } else {
        id = nota(modelo);
        consultaPerdidaUmaVez();
        roteiro->espera(Dialogos::Tipo::Erro, S("URL: ") + sefaz->url("/c"));
        transmiteNaLista(id, modelo);
        EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(S(" | ")).toStdString();
        EXPECT_EQ(pedidos("/c").size(), 1);
    }
    ASSERT_EQ(pedidos("/a").size(), 1);
    const QByteArray chave = col(id, "CHAVE").asString().toLatin1();
    ASSERT_EQ(chave.size(), 44);
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 0);
    EXPECT_TRUE(col(id, "XMOTIVO").asString().startsWith(SemResposta)) << col(id, "XMOTIVO").asString().toStdString();
    const QByteArray primeiro = digestRecebido(chave);
    ASSERT_FALSE(primeiro.isEmpty());
    EXPECT_EQ(digestDe(col(id, "XML").asString()), primeiro);
    EXPECT_TRUE(impressos.isEmpty());
    const qsizetype consultas = pedidos("/c").size();

    const QString dito = transmiteNaLista(id, modelo);
    EXPECT_EQ(pedidos("/c").size(), consultas + 1) << dito.toStdString();
    for (const auto &q : pedidos("/c"))
        EXPECT_EQ(entre(q.corpo, "chNFe"), chave);
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 100) << col(id, "XMOTIVO").asString().toStdString() << " | "
                                                 << dito.toStdString();
    EXPECT_EQ(col(id, "CHAVE").asString().toLatin1(), chave);
    const QString xml = col(id, "XML").asString();
    EXPECT_TRUE(xml.contains(S("<nfeProc"))) << xml.left(200).toStdString();
    EXPECT_EQ(impressos.size(), 1);
    EXPECT_TRUE(QFile::exists(QDir(exportacao.path()).filePath(QString::fromLatin1(chave) + S(".xml"))));
    if (c.recebida) {
        // The authority's own document, never another build under its key.
        EXPECT_EQ(pedidos("/a").size(), 1);
        EXPECT_EQ(col(id, "NPROT").asString().toLatin1(), ProtocoloDaConsulta);
        EXPECT_EQ(digestDe(xml), primeiro);
        EXPECT_TRUE(xml.contains(S("<nProt>") + QString::fromLatin1(ProtocoloDaConsulta)));
        EXPECT_TRUE(textoImpresso().contains(QString::fromLatin1(ProtocoloDaConsulta))) << textoImpresso().toStdString();
    } else {
        // Built and sent as always.
        ASSERT_EQ(pedidos("/a").size(), 2);
        EXPECT_EQ(col(id, "NPROT").asString().toLatin1(), ProtocoloDoEnvio);
        EXPECT_EQ(digestDe(xml), digestRecebido(chave, 1));
        EXPECT_TRUE(textoImpresso().contains(QString::fromLatin1(ProtocoloDoEnvio))) << textoImpresso().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(, TransmitirDeNovo,
                         ::testing::Values(CasoDeNovo{"ListaNFeRecebida", Estrada::Lista55, true},
                                           CasoDeNovo{"ListaNFeNaoRecebida", Estrada::Lista55, false},
                                           CasoDeNovo{"ListaNFCeRecebida", Estrada::Lista65, true},
                                           CasoDeNovo{"ListaNFCeNaoRecebida", Estrada::Lista65, false},
                                           CasoDeNovo{"CaixaRecebida", Estrada::Caixa, true},
                                           CasoDeNovo{"CaixaNaoRecebida", Estrada::Caixa, false}),
                         [](const ::testing::TestParamInfo<CasoDeNovo> &i) { return std::string(i.param.nome); });

// Rows left in doubt by an answer that decided nothing on the note sent: a duplicate
// (204), and an authorisation whose protocol was not the note's (its follow-up query
// lost). "Transmitir" queries the key first and stores the authorisation of the
// document the row holds.
struct CasoLinhaEmDuvida {
    const char *nome;
    int cstat;            // what the first send's answer carries
    QByteArray digest;    // the digest its protocol names; empty: the note's own
    int cstatGuardado;
    const char *motivoGuardado;
};
void PrintTo(const CasoLinhaEmDuvida &c, std::ostream *os) { *os << c.nome; }

class LinhaEmDuvida : public EnvioSemResposta, public ::testing::WithParamInterface<CasoLinhaEmDuvida>
{
};

TEST_P(LinhaEmDuvida, TransmitirConsultaPrimeiro)
{
    const CasoLinhaEmDuvida &c = GetParam();
    sefaz->gera("/a", [c](const SefazFalsa::Requisicao &r) {
        return respostaDoEnvio(protocolo(c.cstat, c.cstat == 204 ? "Rejeicao: Duplicidade de NF-e" : "Autorizado o uso "
                                                                                                     "da NF-e",
                                         chaveDoEnvio(r), c.digest.isEmpty() ? entre(r.corpo, "DigestValue") : c.digest,
                                         c.cstat == 204 ? QByteArray() : ProtocoloDoEnvio));
    });
    if (c.cstat != 204)
        consultaPerdidaUmaVez();
    consultaDaAutoridadeQueGuarda();
    const int id = nota(55);
    roteiro->aceitaAvisos();
    try {
        fiscal().TransmitirNF(id, 55, 0);
    } catch (const std::exception &) {
        // the query that follows a refused protocol found the authority gone
    }
    roteiro->aceitaAvisos(false);
    ASSERT_EQ(col(id, "CSTAT").asInteger(), c.cstatGuardado);
    ASSERT_EQ(col(id, "XMOTIVO").asString(), S(c.motivoGuardado));
    const QByteArray digest = digestDe(col(id, "XML").asString());
    const qsizetype consultas = pedidos("/c").size();

    const QString dito = transmiteNaLista(id, 55);
    EXPECT_EQ(pedidos("/a").size(), 1) << dito.toStdString();
    EXPECT_EQ(pedidos("/c").size(), consultas + 1);
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 100) << col(id, "XMOTIVO").asString().toStdString();
    EXPECT_EQ(col(id, "NPROT").asString().toLatin1(), ProtocoloDaConsulta);
    EXPECT_EQ(digestDe(col(id, "XML").asString()), digest);
    EXPECT_EQ(impressos.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    , LinhaEmDuvida,
    ::testing::Values(CasoLinhaEmDuvida{"Duplicidade204", 204, {}, 204, "Rejeicao: Duplicidade de NF-e"},
                      CasoLinhaEmDuvida{"AutorizacaoSemOProtocoloDaNota", 100, DigestAlheio, 0,
                                        "Status 100 sem protocolo correspondente; consultar a chave"}),
    [](const ::testing::TestParamInfo<CasoLinhaEmDuvida> &i) { return std::string(i.param.nome); });

// The query before the send answered without a decision on the key: nothing is built,
// sent or written, the operator is told, and the list queries nothing more.
enum class SemDecisao { ConsumoIndevido, ConexaoDerrubada, ProtocoloDeOutroDocumento };

struct CasoSemDecisao {
    const char *nome;
    SemDecisao resposta;
    const char *dito; // part of what the operator reads of the answer
};
void PrintTo(const CasoSemDecisao &c, std::ostream *os) { *os << c.nome; }

class ConsultaSemDecisao : public EnvioSemResposta, public ::testing::WithParamInterface<CasoSemDecisao>
{
};

TEST_P(ConsultaSemDecisao, NadaGeradoEnviadoNemGravado)
{
    const CasoSemDecisao &c = GetParam();
    const int id = emDuvida(55);
    ASSERT_EQ(pedidos("/a").size(), 1);
    autoriza(); // a send would be authorised: none goes
    switch (c.resposta) {
    case SemDecisao::ConsumoIndevido:
        consulta(656, "Rejeicao: Consumo Indevido");
        break;
    case SemDecisao::ConexaoDerrubada:
        sefaz->responde("/c", derrubada());
        break;
    case SemDecisao::ProtocoloDeOutroDocumento:
        sefaz->gera("/c", [](const SefazFalsa::Requisicao &r) {
            return respostaDaConsulta(
                r, 100, "Autorizado o uso da NF-e",
                protocolo(100, "Autorizado o uso da NF-e", entre(r.corpo, "chNFe"), DigestAlheio, ProtocoloDaConsulta));
        });
        break;
    }
    const QStringList antes = linha(id);

    const QString dito = transmiteNaLista(id, 55);
    EXPECT_EQ(pedidos("/c").size(), 1) << dito.toStdString();
    for (const auto &q : pedidos("/c"))
        EXPECT_EQ(entre(q.corpo, "chNFe"), col(id, "CHAVE").asString().toLatin1());
    EXPECT_EQ(pedidos("/a").size(), 1);
    EXPECT_EQ(linha(id), antes);
    EXPECT_TRUE(impressos.isEmpty());
    EXPECT_TRUE(dito.contains(S("Este documento foi enviado à SEFAZ e a resposta não chegou"))) << dito.toStdString();
    EXPECT_TRUE(dito.contains(S("A consulta da chave ") + col(id, "CHAVE").asString())) << dito.toStdString();
    EXPECT_TRUE(dito.contains(S(NadaGerado))) << dito.toStdString();
    EXPECT_TRUE(dito.contains(S(c.dito))) << dito.toStdString();
    for (const Dialogos::Pedido &p : roteiro->mostrados())
        EXPECT_NE(p.tipo, Dialogos::Tipo::Erro) << p.texto.toStdString();
    EXPECT_EQ(tela->Dados().campo(S("CSTAT")).asInteger(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    , ConsultaSemDecisao,
    ::testing::Values(CasoSemDecisao{"ConsumoIndevido", SemDecisao::ConsumoIndevido, "656 - Rejeicao: Consumo Indevido"},
                      CasoSemDecisao{"ConexaoDerrubada", SemDecisao::ConexaoDerrubada,
                                     "a conexão caiu antes da resposta"},
                      CasoSemDecisao{"ProtocoloDeOutroDocumento", SemDecisao::ProtocoloDeOutroDocumento,
                                     "DigestValue do documento"}),
    [](const ::testing::TestParamInfo<CasoSemDecisao> &i) { return std::string(i.param.nome); });

// ---------------------------------------------------------------- whether it left the shop

// The mark is on the row while the request is on its way: another terminal reading the
// row during the call finds the note as sent without answer, with its key and document.
TEST_F(EnvioSemResposta, LinhaMarcadaEnquantoOPedidoEstaACaminho)
{
    const int id = nota(55);
    std::mutex trava;
    QStringList durante;
    // Another terminal's own connection: what it reads of the row while the call is on its way.
    BancoTeste::OutroTerminal leitura(*term.dm, 1);
    sefaz->gera("/a", [&](const SefazFalsa::Requisicao &r) {
        {
            std::lock_guard<std::mutex> g(trava);
            durante = leitura.le(S("SELECT CSTAT, XMOTIVO, CHAVE, XML FROM NF WHERE ID = :ID"), {{"ID", id}})
                      << QString::fromLatin1(chaveDoEnvio(r)) << QString::fromLatin1(entre(r.corpo, "DigestValue"));
        }
        return respostaDoEnvio(protocolo(100, "Autorizado o uso da NF-e", chaveDoEnvio(r),
                                         entre(r.corpo, "DigestValue"), ProtocoloDoEnvio));
    });
    roteiro->aceitaAvisos();
    fiscal().TransmitirNF(id, 55, 0);
    roteiro->aceitaAvisos(false);
    // The reader and what it read go with this test: the path answers without them.
    autoriza();
    sefaz->esperaGeradoresEmCurso();
    std::lock_guard<std::mutex> g(trava);
    ASSERT_EQ(durante.size(), 6);
    EXPECT_EQ(durante[0], S("0"));
    EXPECT_EQ(durante[1], SemResposta);
    EXPECT_EQ(durante[2], durante[4]);          // the key sent
    EXPECT_EQ(QString::fromLatin1(digestDe(durante[3])), durante[5]); // the document sent
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 100);
}

// A send that failed before anything could leave (nothing listens on the port, or the
// server's certificate is refused) never reached the authority: it stores the failure,
// not the mark, and "Transmitir" builds and sends the note again without a query.
enum class AntesDaConexao { PortaFechada, CertificadoRecusado };

struct CasoAntesDaConexao {
    const char *nome;
    AntesDaConexao falha;
};
void PrintTo(const CasoAntesDaConexao &c, std::ostream *os) { *os << c.nome; }

class FalhaAntesDaConexao : public EnvioSemResposta, public ::testing::WithParamInterface<CasoAntesDaConexao>
{
};

TEST_P(FalhaAntesDaConexao, TransmitirGeraEEnviaSemConsultar)
{
    const CasoAntesDaConexao &c = GetParam();
    consulta(217, NaoConsta);
    QFile arquivo(pasta.filePath(S("servicos.ini")));
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const QByteArray servicos = arquivo.readAll();
    arquivo.close();
    const QString ca = PkiTeste::arquivo(S("ca.pem"));
    PortaFechada porta;
    if (c.falha == AntesDaConexao::PortaFechada) {
        QByteArray fechado = servicos;
        fechado.replace(sefaz->url("/a").toUtf8(), "https://127.0.0.1:" + QByteArray::number(porta.porta()) + "/a");
        ASSERT_NE(fechado, servicos);
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
        arquivo.write(fechado);
        arquivo.close();
    } else {
        term.config->GravaConfig(S("NF_CA_BUNDLE"), PkiTeste::arquivo(S("fora-ca.pem")));
    }
    const int id = nota(55);
    roteiro->aceitaAvisos();
    fiscal().TransmitirNF(id, 55, 0);
    roteiro->aceitaAvisos(false);
    EXPECT_TRUE(sefaz->requisicoes().isEmpty());
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 0);
    const QString motivo = col(id, "XMOTIVO").asString();
    EXPECT_TRUE(motivo.startsWith(S("Falha na Transmissão: "))) << motivo.toStdString();
    EXPECT_FALSE(motivo.startsWith(SemResposta)) << motivo.toStdString();
    EXPECT_EQ(col(id, "XML").asString().isEmpty(), false);

    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.write(servicos);
    arquivo.close();
    term.config->GravaConfig(S("NF_CA_BUNDLE"), ca);
    const QString dito = transmiteNaLista(id, 55);
    EXPECT_TRUE(pedidos("/c").isEmpty()) << dito.toStdString();
    ASSERT_EQ(pedidos("/a").size(), 1);
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 100) << col(id, "XMOTIVO").asString().toStdString();
    EXPECT_EQ(digestDe(col(id, "XML").asString()), entre(pedidos("/a").first().corpo, "DigestValue"));
}

INSTANTIATE_TEST_SUITE_P(, FalhaAntesDaConexao,
                         ::testing::Values(CasoAntesDaConexao{"PortaFechada", AntesDaConexao::PortaFechada},
                                           CasoAntesDaConexao{"CertificadoRecusado", AntesDaConexao::CertificadoRecusado}),
                         [](const ::testing::TestParamInfo<CasoAntesDaConexao> &i) { return std::string(i.param.nome); });

// ---------------------------------------------------------------- "Consultar", "Excluir", the editor

enum class Resposta { ConsumoIndevido, ConexaoDerrubada, NaoConsta, AutorizacaoDaNota };

struct CasoResposta {
    const char *nome;
    Resposta resposta;
};
void PrintTo(const CasoResposta &c, std::ostream *os) { *os << c.nome; }

class SobreLinhaEmDuvida : public EnvioSemResposta, public ::testing::WithParamInterface<CasoResposta>
{
protected:
    // Every query answered as `r` says (the authorisation: of the note the authority
    // received first).
    void responde(Resposta r)
    {
        switch (r) {
        case Resposta::ConsumoIndevido: consulta(656, "Rejeicao: Consumo Indevido"); break;
        case Resposta::ConexaoDerrubada: sefaz->responde("/c", derrubada()); break;
        case Resposta::NaoConsta: consulta(217, NaoConsta); break;
        case Resposta::AutorizacaoDaNota: consultaDaAutoridadeQueGuarda(); break;
        }
    }
};

// "Consultar" stores over such a row only the authority's decision on its key or its
// word that it does not know the key; anything else is told and the row stays.
TEST_P(SobreLinhaEmDuvida, ConsultarGuardaSoADecisaoOu217)
{
    const CasoResposta &c = GetParam();
    const int id = emDuvida(55);
    responde(c.resposta);
    const QStringList antes = linha(id);
    if (c.resposta == Resposta::ConexaoDerrubada)
        roteiro->espera(Dialogos::Tipo::Erro, S("URL: ") + sefaz->url("/c"));
    const QString dito = naLista(id, 55, "btnConsultar");
    EXPECT_TRUE(roteiro->cumprido()) << dito.toStdString();
    EXPECT_EQ(pedidos("/c").size(), 1);
    EXPECT_EQ(pedidos("/a").size(), 1);
    switch (c.resposta) {
    case Resposta::ConsumoIndevido:
        EXPECT_TRUE(dito.contains(S("Resposta da consulta, não gravada: 656 - Rejeicao: Consumo Indevido")))
            << dito.toStdString();
        EXPECT_TRUE(dito.contains(S("Situação gravada: 0 - ") + SemResposta)) << dito.toStdString();
        [[fallthrough]];
    case Resposta::ConexaoDerrubada:
        EXPECT_EQ(linha(id), antes);
        break;
    case Resposta::NaoConsta:
        EXPECT_EQ(col(id, "CSTAT").asInteger(), 217);
        EXPECT_EQ(col(id, "XMOTIVO").asString(), S(NaoConsta));
        break;
    case Resposta::AutorizacaoDaNota:
        EXPECT_EQ(col(id, "CSTAT").asInteger(), 100) << col(id, "XMOTIVO").asString().toStdString();
        EXPECT_EQ(col(id, "NPROT").asString().toLatin1(), ProtocoloDaConsulta);
        EXPECT_TRUE(col(id, "XML").asString().contains(S("<nfeProc")));
        break;
    }
}

// "Excluir" of such a row queries its key after the confirmation: only a key the
// authority does not know is deleted; its authorisation is stored and printed; any
// other answer deletes and writes nothing.
TEST_P(SobreLinhaEmDuvida, ExcluirSoQuandoAAutoridadeNaoConheceAChave)
{
    const CasoResposta &c = GetParam();
    const int id = emDuvida(65);
    responde(c.resposta);
    const QStringList antes = linha(id);
    term.config->setADM(true);
    roteiro->espera(Dialogos::Tipo::Confirmacao, S("Confirma a exclusão da NF selecionada?"), true);
    const QString dito = naLista(id, 65, "btnExcluir");
    EXPECT_TRUE(roteiro->cumprido()) << dito.toStdString();
    EXPECT_EQ(pedidos("/c").size(), 1);
    const int linhas = conta(S("SELECT COUNT(*) FROM NF WHERE ID = :ID"), {{"ID", id}});
    switch (c.resposta) {
    case Resposta::ConsumoIndevido:
    case Resposta::ConexaoDerrubada:
        EXPECT_EQ(linhas, 1);
        EXPECT_EQ(linha(id), antes);
        EXPECT_TRUE(dito.contains(S("Nada foi excluído"))) << dito.toStdString();
        EXPECT_TRUE(impressos.isEmpty());
        break;
    case Resposta::NaoConsta:
        EXPECT_EQ(linhas, 0);
        break;
    case Resposta::AutorizacaoDaNota:
        EXPECT_EQ(linhas, 1);
        EXPECT_EQ(col(id, "CSTAT").asInteger(), 100) << col(id, "XMOTIVO").asString().toStdString();
        EXPECT_EQ(col(id, "NPROT").asString().toLatin1(), ProtocoloDaConsulta);
        EXPECT_EQ(digestDe(col(id, "XML").asString()), digestDe(antes[4]));
        EXPECT_EQ(impressos.size(), 1);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(, SobreLinhaEmDuvida,
                         ::testing::Values(CasoResposta{"ConsumoIndevido", Resposta::ConsumoIndevido},
                                           CasoResposta{"ConexaoDerrubada", Resposta::ConexaoDerrubada},
                                           CasoResposta{"NaoConsta", Resposta::NaoConsta},
                                           CasoResposta{"AutorizacaoDaNota", Resposta::AutorizacaoDaNota}),
                         [](const ::testing::TestParamInfo<CasoResposta> &i) { return std::string(i.param.nome); });

// The editor never builds such a row again: "Editar" on the list and the editor opened
// on it say why and open nothing; an editor open on a draft whose send (at another
// road) lost its answer meanwhile refuses to save it. The stored document stays.
TEST_F(EnvioSemResposta, EditorNaoRefazNotaQuePodeEstarNaSefaz)
{
    const int id = emDuvida(65);
    const QStringList antes = linha(id);
    QList<QVariantMap> aberturas;
    TRegistroFormularios::registraComRetorno(S("TFormNF_2"), [&](QWidget *, const QVariantMap &p) {
        aberturas << p;
        return QVariantMap{{S("ID_NF"), p.value(S("ID_NF"))}};
    });
    abre();
    tela->setModeloIndice(1);
    seleciona(id);
    roteiro->espera(Dialogos::Tipo::Aviso, S("pode já estar autorizada"));
    clica("btnEditar");
    EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(S(" | ")).toStdString();
    EXPECT_TRUE(aberturas.isEmpty());
    {
        TFormNF_2 editor;
        editor.setAcao(acEditar);
        editor.setID_NF(id);
        editor.setModelo(65);
        roteiro->espera(Dialogos::Tipo::Aviso, S("Use \"Transmitir\" ou \"Consultar\""));
        Telas::ativa(&editor);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !editor.isVisible(); }, 2000));
        EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(S(" | ")).toStdString();
    }
    EXPECT_EQ(linha(id), antes);

    // A draft open in the editor; its send goes at another road and loses its answer.
    const int rascunho = nota(65);
    TFormNF_2 editor;
    editor.setAcao(acEditar);
    editor.setID_NF(rascunho);
    editor.setModelo(65);
    ASSERT_TRUE(Telas::ativa(&editor));
    ASSERT_TRUE(editor.isVisible());
    sefaz->enfileira("/a", derrubada());
    roteiro->aceitaAvisos();
    fiscal().TransmitirNF(rascunho, 65, 0);
    roteiro->aceitaAvisos(false);
    ASSERT_TRUE(col(rascunho, "XMOTIVO").asString().startsWith(SemResposta));
    const QStringList enviado = linha(rascunho);
    roteiro->espera(Dialogos::Tipo::Aviso, S("pode já estar autorizada"));
    QTest::mouseClick(editor.findChild<QPushButton *>(S("btnSalvar")), Qt::LeftButton);
    EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(S(" | ")).toStdString();
    EXPECT_EQ(linha(rascunho), enviado);
    EXPECT_EQ(pedidos("/a").size(), 2);
    editor.close();
}

// ---------------------------------------------------------------- contingency

// With the shop's contingency switch on, the counter's NFC-e is handed over as always
// (99, both copies printed, nothing sent or queried), a note whose first send may be
// at the authority included.
TEST_F(EnvioSemResposta, ContingenciaEmiteANFCeSemConsultar)
{
    const int duvida = emDuvida(65);
    ASSERT_EQ(pedidos("/a").size(), 1);
    consulta(217, NaoConsta);
    term.config->setNF_Contigencia(true);
    const int caixa = vendaComNFCe();
    transmiteNaLista(duvida, 65);
    for (const int id : {caixa, duvida}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(col(id, "CSTAT").asInteger(), 99) << col(id, "XMOTIVO").asString().toStdString();
        EXPECT_EQ(col(id, "CHAVE").asString().mid(34, 1), S("9"));
    }
    EXPECT_EQ(impressos.size(), 4);
    EXPECT_EQ(pedidos("/a").size(), 1);
    EXPECT_TRUE(pedidos("/c").isEmpty());
}

// An NF-e in contingency is built on the contingency server without a query; a server
// stored as something that is not a number stops that build. The note whose first send
// may be at the authority keeps what tells it so (the cause is only told), so that out
// of contingency its key is still queried before anything is built.
TEST_F(EnvioSemResposta, ContingenciaQueNaoGeraNaoApagaADuvida)
{
    const int id = emDuvida(55);
    const QStringList antes = linha(id);
    term.config->GravaConfig(S("NF_SERVIDOR_OFFLINE"), S("RS"));
    term.config->setNF_Contigencia(true);
    const QString dito = transmiteNaLista(id, 55);
    EXPECT_TRUE(dito.contains(S("A NF-e não foi gerada e ficou pendente"))) << dito.toStdString();
    EXPECT_TRUE(dito.contains(S("NF_SERVIDOR_OFFLINE"))) << dito.toStdString();
    EXPECT_EQ(linha(id), antes);
    EXPECT_EQ(pedidos("/a").size(), 1);
    EXPECT_TRUE(pedidos("/c").isEmpty());

    term.config->setNF_Contigencia(false);
    consultaDaAutoridadeQueGuarda();
    transmiteNaLista(id, 55);
    EXPECT_EQ(pedidos("/c").size(), 1);
    EXPECT_EQ(pedidos("/a").size(), 1);
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 100) << col(id, "XMOTIVO").asString().toStdString();
    EXPECT_EQ(digestDe(col(id, "XML").asString()), digestDe(antes[4]));
}

} // namespace semresposta
} // namespace
