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

#include <atomic>
#include <memory>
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

    // The request of the `n`-th send of key `chave` (0: the first) that authority `a`
    // received; empty when it received none.
    static SefazFalsa::Requisicao envioRecebido(const Autoridade &a, const QByteArray &chave, int n = 0)
    {
        int i = 0;
        for (const auto &r : pedidos(*a.servidor, a.envio))
            if (chaveDoEnvio(r) == chave && i++ == n)
                return r;
        return {};
    }
    // The digest of the note the authority received in the `n`-th send of key `chave`
    // (0: the first); empty when it received none.
    static QByteArray digestRecebido(const Autoridade &a, const QByteArray &chave, int n = 0)
    {
        return entre(envioRecebido(a, chave, n).corpo, "DigestValue");
    }
    QByteArray digestRecebido(const QByteArray &chave, int n = 0) const { return digestRecebido(estado(), chave, n); }
    // Every query answered with the authorisation of the note of the key asked that the
    // authority received first (217 for a key it never received).
    static void consultaDaAutoridadeQueGuarda(const Autoridade &a)
    {
        a.servidor->gera(a.consulta, [a](const SefazFalsa::Requisicao &r) {
            const QByteArray chave = entre(r.corpo, "chNFe");
            const QByteArray digest = digestRecebido(a, chave);
            if (digest.isEmpty())
                return respostaDaConsulta(r, 217, NaoConsta);
            return respostaDaConsulta(r, 100, "Autorizado o uso da NF-e",
                                      protocolo(100, "Autorizado o uso da NF-e", chave, digest, ProtocoloDaConsulta));
        });
    }
    void consultaDaAutoridadeQueGuarda() { consultaDaAutoridadeQueGuarda(estado()); }
    // The authority received the first send and its answer was lost: a later send of
    // that key is a duplicate, a query answers the authorisation of the note received.
    static void autoridadeQueRecebeu(const Autoridade &a)
    {
        a.servidor->enfileira(a.envio, derrubada());
        guardaOQueRecebeu(a);
    }
    // Authority `a` holds what it received: a later send of a key is a duplicate, a query
    // answers the authorisation of the note it received first.
    static void guardaOQueRecebeu(const Autoridade &a)
    {
        a.servidor->gera(a.envio, [](const SefazFalsa::Requisicao &r) {
            return respostaDoEnvio(
                protocolo(204, "Rejeicao: Duplicidade de NF-e", chaveDoEnvio(r), entre(r.corpo, "DigestValue"), {}));
        });
        consultaDaAutoridadeQueGuarda(a);
    }
    void autoridadeQueRecebeu() { autoridadeQueRecebeu(estado()); }
    // The first send was lost before the authority took it: a query does not know the
    // key, a later send is authorised.
    static void autoridadeQueNaoRecebeu(const Autoridade &a)
    {
        a.servidor->enfileira(a.envio, derrubada());
        autorizaEm(*a.servidor, a.envio);
        naoConhece(a);
    }
    void autoridadeQueNaoRecebeu() { autoridadeQueNaoRecebeu(estado()); }
    // Every query of authority `a` answers that it does not know the key (217).
    static void naoConhece(const Autoridade &a)
    {
        a.servidor->gera(a.consulta, [](const SefazFalsa::Requisicao &r) { return respostaDaConsulta(r, 217, NaoConsta); });
    }

    // A note of `modelo` sent once by the till's road (TransmitirNF, with no query of its
    // own) with its answer lost: the row holds the mark of a document the authority may hold.
    int emDuvida(int modelo) { return emDuvida(modelo, estado()); }
    // The same with the send to authority `a` (the one the switch points to now).
    int emDuvida(int modelo, const Autoridade &a)
    {
        a.servidor->enfileira(a.envio, derrubada());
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
enum class SemDecisao { ConsumoIndevido, ConexaoDerrubada };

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
                                     "a conexão caiu antes da resposta"}),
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


// ---------------------------------------------------------------- the authority a key is asked of

// The emission type in a key.
QString tipoNaChave(const QString &chave) { return chave.mid(34, 1); }

// A note sent to the state's authority, its answer lost; then the switch is turned on
// (on either contingency server). The state holds the note; the contingency authoriser
// never received it and does not know the key. "Consultar" and "Excluir" ask the state
// (the contingency authoriser is asked nothing), and the row ends authorised with the
// very document sent ("Excluir" keeps it).
struct CasoEnviadaAoEstado {
    const char *nome;
    const char *servidor; // NF_SERVIDOR_OFFLINE once the switch is on
    const char *botao;
};
void PrintTo(const CasoEnviadaAoEstado &c, std::ostream *os) { *os << c.nome; }

class EnviadaAoEstado : public EnvioSemResposta, public ::testing::WithParamInterface<CasoEnviadaAoEstado>
{
};

TEST_P(EnviadaAoEstado, AChaveEPerguntadaAoEstadoComAContingenciaLigada)
{
    const CasoEnviadaAoEstado &c = GetParam();
    const int id = emDuvida(55);
    const QString chave = col(id, "CHAVE").asString();
    ASSERT_EQ(tipoNaChave(chave), S("1"));
    const QByteArray primeiro = digestRecebido(chave.toLatin1());
    ASSERT_FALSE(primeiro.isEmpty());
    consultaDaAutoridadeQueGuarda();
    naoConhece(contingencia());
    ligaContingencia(c.servidor);
    const bool excluir = QByteArray(c.botao) == "btnExcluir";
    if (excluir) {
        term.config->setADM(true);
        roteiro->espera(Dialogos::Tipo::Confirmacao, S("Confirma a exclusão da NF selecionada?"), true);
    }

    const QString dito = naLista(id, 55, c.botao);
    EXPECT_TRUE(roteiro->cumprido()) << dito.toStdString();
    ASSERT_EQ(pedidos("/c").size(), 1) << dito.toStdString();
    EXPECT_EQ(entre(pedidos("/c").first().corpo, "chNFe"), chave.toLatin1());
    EXPECT_TRUE(svc->requisicoes().isEmpty()) << dito.toStdString();
    EXPECT_EQ(pedidos("/a").size(), 1);
    ASSERT_EQ(conta(S("SELECT COUNT(*) FROM NF WHERE ID = :ID"), {{"ID", id}}), 1);
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 100) << col(id, "XMOTIVO").asString().toStdString();
    EXPECT_EQ(col(id, "CHAVE").asString(), chave);
    EXPECT_EQ(col(id, "NPROT").asString().toLatin1(), ProtocoloDaConsulta);
    const QString xml = col(id, "XML").asString();
    EXPECT_TRUE(xml.contains(S("<nfeProc"))) << xml.left(200).toStdString();
    EXPECT_EQ(digestDe(xml), primeiro);
    if (excluir) {
        EXPECT_EQ(impressos.size(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    , EnviadaAoEstado,
    ::testing::Values(CasoEnviadaAoEstado{"ConsultarNoServidorRS", "0", "btnConsultar"},
                      CasoEnviadaAoEstado{"ConsultarNoServidorAN", "1", "btnConsultar"},
                      CasoEnviadaAoEstado{"ExcluirNoServidorRS", "0", "btnExcluir"},
                      CasoEnviadaAoEstado{"ExcluirNoServidorAN", "1", "btnExcluir"}),
    [](const ::testing::TestParamInfo<CasoEnviadaAoEstado> &i) { return std::string(i.param.nome); });

// A note built with the switch on goes to the contingency server the shop stored (its
// key's emission type names it).
struct CasoContingencia {
    const char *nome;
    const char *servidor; // NF_SERVIDOR_OFFLINE
    const char *tpEmis;   // in the key of the note built
};
void PrintTo(const CasoContingencia &c, std::ostream *os) { *os << c.nome; }

class EnviadaAoAutorizadorDeContingencia : public EnvioSemResposta,
                                           public ::testing::WithParamInterface<CasoContingencia>
{
};

// Sent to the contingency authoriser, its answer lost; then the switch is turned off.
// The authoriser holds the note, the state does not know the key yet: "Consultar" asks
// the authoriser and stores its authorisation of that very document.
TEST_P(EnviadaAoAutorizadorDeContingencia, ConsultarComAContingenciaDesligadaPerguntaAoAutorizador)
{
    const CasoContingencia &c = GetParam();
    ligaContingencia(c.servidor);
    const int id = emDuvida(55, contingencia());
    const QString chave = col(id, "CHAVE").asString();
    ASSERT_EQ(tipoNaChave(chave), S(c.tpEmis));
    ASSERT_EQ(pedidos(*svc, "/svc/a").size(), 1);
    ASSERT_TRUE(sefaz->requisicoes().isEmpty());
    const QByteArray primeiro = digestRecebido(contingencia(), chave.toLatin1());
    consultaDaAutoridadeQueGuarda(contingencia());
    naoConhece(estado());
    term.config->setNF_Contigencia(false);

    const QString dito = naLista(id, 55, "btnConsultar");
    ASSERT_EQ(pedidos(*svc, "/svc/c").size(), 1) << dito.toStdString();
    EXPECT_EQ(entre(pedidos(*svc, "/svc/c").first().corpo, "chNFe"), chave.toLatin1());
    EXPECT_TRUE(sefaz->requisicoes().isEmpty()) << dito.toStdString();
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 100) << col(id, "XMOTIVO").asString().toStdString();
    EXPECT_EQ(col(id, "CHAVE").asString(), chave);
    EXPECT_EQ(col(id, "NPROT").asString().toLatin1(), ProtocoloDaConsulta);
    const QString xml = col(id, "XML").asString();
    EXPECT_TRUE(xml.contains(S("<nfeProc"))) << xml.left(200).toStdString();
    EXPECT_EQ(digestDe(xml), primeiro);
}

// With the switch on, "Transmitir" again on a note whose send to the contingency
// authoriser lost its answer queries its key there first: when the authoriser received
// it, its authorisation is stored with that very document (the same digest and
// signature as the first request) and nothing else is sent under the key; when it never
// received it (217), the note is built, sent and authorised. The state is asked nothing.
struct CasoTransmitirNaContingencia {
    const char *nome;
    const char *servidor;
    const char *tpEmis;
    bool recebida; // the authoriser received the first send
};
void PrintTo(const CasoTransmitirNaContingencia &c, std::ostream *os) { *os << c.nome; }

class TransmitirNaContingencia : public EnvioSemResposta,
                                 public ::testing::WithParamInterface<CasoTransmitirNaContingencia>
{
};

TEST_P(TransmitirNaContingencia, ConsultaOAutorizadorAntesDeGerar)
{
    const CasoTransmitirNaContingencia &c = GetParam();
    ligaContingencia(c.servidor);
    const int id = emDuvida(55, contingencia());
    if (c.recebida)
        guardaOQueRecebeu(contingencia());
    else
        naoConhece(contingencia()); // and authorises a later send
    const QString chave = col(id, "CHAVE").asString();
    ASSERT_EQ(tipoNaChave(chave), S(c.tpEmis));
    ASSERT_EQ(pedidos(*svc, "/svc/a").size(), 1);
    const SefazFalsa::Requisicao primeiro = envioRecebido(contingencia(), chave.toLatin1());
    ASSERT_FALSE(entre(primeiro.corpo, "DigestValue").isEmpty());
    EXPECT_EQ(digestDe(col(id, "XML").asString()), entre(primeiro.corpo, "DigestValue"));
    const qsizetype consultas = pedidos(*svc, "/svc/c").size();

    const QString dito = transmiteNaLista(id, 55);
    EXPECT_EQ(pedidos(*svc, "/svc/c").size(), consultas + 1) << dito.toStdString();
    for (const auto &q : pedidos(*svc, "/svc/c"))
        EXPECT_EQ(entre(q.corpo, "chNFe"), chave.toLatin1());
    EXPECT_TRUE(sefaz->requisicoes().isEmpty());
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 100) << col(id, "XMOTIVO").asString().toStdString() << " | "
                                                 << dito.toStdString();
    const QString xml = col(id, "XML").asString();
    EXPECT_TRUE(xml.contains(S("<nfeProc"))) << xml.left(200).toStdString();
    EXPECT_EQ(impressos.size(), 1);
    if (c.recebida) {
        EXPECT_EQ(pedidos(*svc, "/svc/a").size(), 1);
        EXPECT_EQ(col(id, "CHAVE").asString(), chave);
        EXPECT_EQ(col(id, "NPROT").asString().toLatin1(), ProtocoloDaConsulta);
        EXPECT_EQ(digestDe(xml), entre(primeiro.corpo, "DigestValue"));
        EXPECT_EQ(entre(xml.toUtf8(), "SignatureValue"), entre(primeiro.corpo, "SignatureValue"));
    } else {
        ASSERT_EQ(pedidos(*svc, "/svc/a").size(), 2);
        EXPECT_EQ(col(id, "NPROT").asString().toLatin1(), ProtocoloDoEnvio);
        EXPECT_EQ(digestDe(xml), entre(pedidos(*svc, "/svc/a").last().corpo, "DigestValue"));
    }
}

const CasoContingencia CasosDeContingencia[] = {{"ServidorRS", "0", "7"}, {"ServidorAN", "1", "6"}};

INSTANTIATE_TEST_SUITE_P(, EnviadaAoAutorizadorDeContingencia, ::testing::ValuesIn(CasosDeContingencia),
                         [](const ::testing::TestParamInfo<CasoContingencia> &i) { return std::string(i.param.nome); });

INSTANTIATE_TEST_SUITE_P(
    , TransmitirNaContingencia,
    ::testing::Values(CasoTransmitirNaContingencia{"RecebidaNoServidorRS", "0", "7", true},
                      CasoTransmitirNaContingencia{"RecebidaNoServidorAN", "1", "6", true},
                      CasoTransmitirNaContingencia{"NaoRecebidaNoServidorRS", "0", "7", false},
                      CasoTransmitirNaContingencia{"NaoRecebidaNoServidorAN", "1", "6", false}),
    [](const ::testing::TestParamInfo<CasoTransmitirNaContingencia> &i) { return std::string(i.param.nome); });

// ---------------------------------------------------------------- the query right after the send

// "Transmitir" on the list: the send's answer is lost (the authority received it) and
// the query that follows in the same press finds the key not yet known (217: the
// authority still processing). The row keeps its mark, and the operator is told; once
// the authority holds the note, "Transmitir" again stores its authorisation of the
// first document, and nothing else is sent under the key.
class ConsultaLogoAposOEnvio : public EnvioSemResposta, public ::testing::WithParamInterface<int>
{
};

TEST_P(ConsultaLogoAposOEnvio, NaoConheceAindaNaoLiberaALinha)
{
    const int modelo = GetParam();
    autoridadeQueRecebeu();
    // The first query does not know the key yet; the later ones answer as the authority
    // that holds the note.
    auto consultas = std::make_shared<std::atomic<int>>(0);
    sefaz->gera("/c", [this, consultas](const SefazFalsa::Requisicao &r) {
        const QByteArray chave = entre(r.corpo, "chNFe");
        if ((*consultas)++ == 0)
            return respostaDaConsulta(r, 217, NaoConsta);
        return respostaDaConsulta(r, 100, "Autorizado o uso da NF-e",
                                  protocolo(100, "Autorizado o uso da NF-e", chave, digestRecebido(estado(), chave),
                                            ProtocoloDaConsulta));
    });
    const int id = nota(modelo);

    const QString dito = transmiteNaLista(id, modelo);
    ASSERT_EQ(pedidos("/a").size(), 1);
    ASSERT_EQ(pedidos("/c").size(), 1) << dito.toStdString();
    const QString chave = col(id, "CHAVE").asString();
    ASSERT_EQ(chave.size(), 44);
    const QByteArray primeiro = digestRecebido(chave.toLatin1());
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 0) << col(id, "XMOTIVO").asString().toStdString();
    EXPECT_TRUE(col(id, "XMOTIVO").asString().startsWith(SemResposta)) << col(id, "XMOTIVO").asString().toStdString();
    EXPECT_EQ(digestDe(col(id, "XML").asString()), primeiro);
    EXPECT_TRUE(dito.contains(S("Logo após o envio, a SEFAZ pode ainda estar processando a nota"))) << dito.toStdString();
    EXPECT_TRUE(impressos.isEmpty());

    const QString depois = transmiteNaLista(id, modelo);
    EXPECT_EQ(pedidos("/c").size(), 2) << depois.toStdString();
    EXPECT_EQ(pedidos("/a").size(), 1);
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 100) << col(id, "XMOTIVO").asString().toStdString() << " | "
                                                 << depois.toStdString();
    EXPECT_EQ(col(id, "CHAVE").asString(), chave);
    EXPECT_EQ(col(id, "NPROT").asString().toLatin1(), ProtocoloDaConsulta);
    EXPECT_EQ(digestDe(col(id, "XML").asString()), primeiro);
    EXPECT_EQ(impressos.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(, ConsultaLogoAposOEnvio, ::testing::Values(55, 65),
                         [](const ::testing::TestParamInfo<int> &i) { return i.param == 55 ? "NFe" : "NFCe"; });

// ---------------------------------------------------------------- another document under the key

// The query of the key ("Consultar", or before a send or a deletion) answers the
// authorisation of another document under it (another digest): "Transmitir", "Excluir"
// and "Consultar" tell it as such, with the protocol's number and moment, never as
// something to try again; nothing is built, sent, deleted or written.
class OutroDocumentoAutorizado : public EnvioSemResposta, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(OutroDocumentoAutorizado, DitoComoTalENadaMuda)
{
    const QByteArray botao(GetParam());
    const int id = emDuvida(55);
    autoriza(); // a send would be authorised: none goes
    sefaz->gera("/c", [](const SefazFalsa::Requisicao &r) {
        return respostaDaConsulta(
            r, 100, "Autorizado o uso da NF-e",
            protocolo(100, "Autorizado o uso da NF-e", entre(r.corpo, "chNFe"), DigestAlheio, ProtocoloDaConsulta));
    });
    const QStringList antes = linha(id);
    const QString chave = antes[3];
    if (botao == "btnExcluir") {
        term.config->setADM(true);
        roteiro->espera(Dialogos::Tipo::Confirmacao, S("Confirma a exclusão da NF selecionada?"), true);
    }

    const QString dito = naLista(id, 55, botao.constData());
    EXPECT_TRUE(roteiro->cumprido()) << dito.toStdString();
    EXPECT_TRUE(roteiro->textos().contains(
        S("A SEFAZ autorizou sob a chave ") + chave
        + S(" um documento que não é o guardado aqui (protocolo 142260000000777, de 12/12/2026 10:15:00).\nPor isso "
            "o documento guardado não é enviado, gerado de novo nem excluído, e nada do que está gravado foi "
            "alterado.")))
        << dito.toStdString();
    EXPECT_FALSE(dito.contains(S("tente de novo"))) << dito.toStdString();
    EXPECT_EQ(pedidos("/c").size(), 1);
    EXPECT_EQ(pedidos("/a").size(), 1);
    ASSERT_EQ(conta(S("SELECT COUNT(*) FROM NF WHERE ID = :ID"), {{"ID", id}}), 1);
    EXPECT_EQ(linha(id), antes);
    EXPECT_TRUE(impressos.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(, OutroDocumentoAutorizado,
                         ::testing::Values("btnTransmitir", "btnExcluir", "btnConsultar"),
                         [](const ::testing::TestParamInfo<const char *> &i) { return std::string(i.param + 3); });

} // namespace semresposta
} // namespace
