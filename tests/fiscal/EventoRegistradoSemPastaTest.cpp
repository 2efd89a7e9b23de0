// An event the authority registers (135) while the folder its file goes into cannot be
// made on this machine (a plain file stands where it goes): the cancellation from the
// NF list (both models), the correction letter, and the recipient's events on a note
// of another issuer (unknown operation, awareness, confirmation). The registration is
// stored as when the file is written (the row's status, protocol and processed event),
// the operator reads the decision with the file, its folder and the system's reason,
// never an error's words, and what follows a clean registration follows: the query
// after "Cancelar", a second press that sends nothing. Each answer has a reason of its
// own, so what was told shows whose answer it was.
#include "FixturaCartaCorrecao.h"
#include "FixturaTelaNF.h"
#include "FixturaTelasEventos.h"

#include "fiscal/UnitNSU.h"
#include "fiscal/UnitRejeicaoNF.h"
#include "platform/core/Literais.h"
#include "testutil/MotivoDoSistema.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

// (a namespace of its own: the unity build puts several test files in one unit)
namespace {
namespace eventoregistradosempasta {

using ::Literais::S;

// Where the plain file stands: at the events' folder itself, or at the documents
// folder's "Evento" above it. The system's reason for the folder not made differs.
enum class Ocupada {
    Pasta,  // std::errc::file_exists
    Evento, // std::errc::not_a_directory
};

// What the operator reads when the event `tpEvento` of key `chave`, registered with
// `motivo`, is stored and its file (sequence 1) could not be saved, its folder `pasta`
// not made for the plain file standing where `ocupada` says.
QString avisoSemArquivo(const char *motivo, const QString &pasta, const char *tpEvento, const QString &chave,
                        Ocupada ocupada = Ocupada::Pasta)
{
    return S("A resposta da SEFAZ foi guardada: 135 - ") + S(motivo)
           + S("\rMas este arquivo dela não pôde ser salvo nesta máquina:\rArquivo: ") + S(tpEvento) + chave
           + S("01-procEventoNFe.xml\rPasta: ") + pasta
           + S("\rMotivo: ")
           + PastaNaoCriada(ocupada == Ocupada::Pasta ? std::errc::file_exists : std::errc::not_a_directory)
           + S("\rConfira a pasta dos documentos (unidade de rede, espaço em disco).");
}

// The fixture `Base` (one of the stored notes') with the events' folder taken by a file.
template <class Base>
class SemPastaDeEventos : public Base
{
protected:
    // The folder the events of the model `prefixo` ("NFe", "NFCe") are saved into this
    // month (the documents folder's "Evento", the model's folder, the month's), with a
    // plain file standing where `ocupada` says, so it cannot be made; its path.
    QString ocupaPastaDosEventos(const char *prefixo, Ocupada ocupada = Ocupada::Pasta)
    {
        const QString evento = this->pasta.filePath(S("docs/Evento"));
        const QString pasta =
            evento + S("/%1/%2").arg(QLatin1String(prefixo), QDate::currentDate().toString(S("yyyyMM")));
        const QString ocupado = ocupada == Ocupada::Pasta ? pasta : evento;
        EXPECT_TRUE(QDir().mkpath(QFileInfo(ocupado).path()));
        QFile arquivo(ocupado);
        EXPECT_TRUE(arquivo.open(QIODevice::WriteOnly));
        arquivo.write("um arquivo no lugar da pasta");
        return pasta;
    }
    // The dialogs shown from the `desde`th on: `quantos` in all, the last one `dito`,
    // none with an error's words.
    void soAvisou(qsizetype desde, qsizetype quantos, const QString &dito)
    {
        const QStringList textos = this->roteiro->textos().mid(desde);
        EXPECT_TRUE(this->roteiro->cumprido()) << textos.join(S(" | ")).toStdString();
        ASSERT_EQ(textos.size(), quantos) << textos.join(S(" | ")).toStdString();
        EXPECT_EQ(textos.last(), dito);
        for (const QString &t : textos)
            EXPECT_FALSE(t.contains(S("erro"), Qt::CaseInsensitive)) << t.toStdString();
    }
    // `xml` holds the processed event (the signed event and the answer) of a
    // registration with `motivo` and the event's protocol.
    static void confereProcessado(const QString &xml, const char *motivo)
    {
        for (const QString &parte : {S("<procEventoNFe"), S("<evento "), S("<Signature"), S("<retEvento"),
                                     S("<cStat>135</cStat>"), S("<xMotivo>") + S(motivo) + S("</xMotivo>"),
                                     S("<nProt>142260000000901</nProt>")})
            EXPECT_TRUE(xml.contains(parte)) << parte.toStdString() << " em " << xml.left(400).toStdString();
    }
};

// ---------------------------------------------------------------- cancellation

struct Cancelamento {
    const char *nome;
    int modelo;
    const char *prefixo;    // the model's folder
    Ocupada ocupada;        // where the plain file stands
    const char *motivo;     // the registration's reason
    const char *homologado; // the query's reason, 101
};
void PrintTo(const Cancelamento &c, std::ostream *os) { *os << c.nome; }

class CancelamentoSemPasta : public SemPastaDeEventos<TelaNFSemEspera>,
                             public ::testing::WithParamInterface<Cancelamento>
{
};

TEST_P(CancelamentoSemPasta, GuardadoComACausaDitaEAConsultaGuardaOCancelamento)
{
    const Cancelamento &c = GetParam();
    const int id = autorizada(c.modelo);
    const QString chave = col(id, "CHAVE").asString();
    registraEventos(135, "/e", c.motivo);
    consulta(101, c.homologado);
    sefaz->limpa();
    const QString pastaEventos = ocupaPastaDosEventos(c.prefixo, c.ocupada);

    abreNaNota(id);
    const qsizetype antes = roteiro->mostrados().size();
    roteiro->espera(Dialogos::Tipo::EntradaTexto, S("justificativa"), true, S("Cliente desistiu da compra no caixa"));
    const QString dito = avisoSemArquivo(c.motivo, pastaEventos, "110111", chave, c.ocupada);
    roteiro->espera(Dialogos::Tipo::Aviso, dito);
    clica("btnCancelarNF");
    // The justification asked, then the registration told with the file not saved.
    soAvisou(antes, 2, dito);

    ASSERT_EQ(pedidos("/e").size(), 1);
    EXPECT_EQ(entre(pedidos("/e").first().corpo, "tpEvento"), QByteArray("110111"));
    ASSERT_EQ(conta(S("SELECT COUNT(*) FROM NF_EVENTOS WHERE ID_NF = :ID"), {{"ID", id}}), 1);
    confereProcessado(valor(S("SELECT XML FROM NF_EVENTOS WHERE ID_NF = :ID"), {{"ID", id}}).asString(), c.motivo);
    TFiscal f = fiscal();
    f.ID_NF = id;
    EXPECT_TRUE(f.NFCancelada());

    // The pause and the query follow as after a clean registration: the note ends 101.
    EXPECT_EQ(pausas, QList<int>{4000});
    ASSERT_EQ(pedidos("/c").size(), 1);
    EXPECT_EQ(entre(pedidos("/c").first().corpo, "chNFe"), chave.toLatin1());
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 101);
    EXPECT_EQ(col(id, "XMOTIVO").asString(), S(c.homologado));
    EXPECT_EQ(tela->Dados().campo(S("CSTAT")).asInteger(), 101);
}

INSTANTIATE_TEST_SUITE_P(
    , CancelamentoSemPasta,
    ::testing::Values(Cancelamento{"NFe", 55, "NFe", Ocupada::Pasta, "Evento registrado e vinculado a NF-e",
                                   "Cancelamento de NF-e homologado"},
                      Cancelamento{"NFCe", 65, "NFCe", Ocupada::Evento, "Evento registrado e vinculado a NFC-e",
                                   "Cancelamento de NFC-e homologado"}),
    [](const ::testing::TestParamInfo<Cancelamento> &i) { return std::string(i.param.nome); });

// ---------------------------------------------------------------- correction letter

class CartaSemPasta : public SemPastaDeEventos<CartasTela>
{
};

// The letter's row holds the registration at the first press; a second "Transmitir"
// is refused and sends nothing, so a duplicate the state would answer never lands on
// the registered letter.
TEST_F(CartaSemPasta, GuardadaComACausaDitaEASegundaTransmissaoNadaEnvia)
{
    const char *const motivo = "Carta de correcao registrada e vinculada a NF-e";
    registraEventos(135, "/e", motivo);
    const int id = autorizada(55);
    const QString pastaEventos = ocupaPastaDosEventos("NFe");
    abre(id);
    const int c = nova(S("ENDERECO DE ENTREGA: RUA DAS FLORES, 10"));
    const qsizetype antes = roteiro->mostrados().size();
    const QString dito = avisoSemArquivo(motivo, pastaEventos, "110110", col(id, "CHAVE").asString());
    roteiro->espera(Dialogos::Tipo::Aviso, dito);
    clica("btnTransmitir");
    soAvisou(antes, 1, dito);
    ASSERT_EQ(pedidos("/e").size(), 1);
    EXPECT_EQ(entre(pedidos("/e").first().corpo, "tpEvento"), QByteArray("110110"));
    EXPECT_EQ(carta(c, "CSTAT").asInteger(), 135);
    EXPECT_EQ(carta(c, "NPROT").asString(), S("142260000000901"));
    EXPECT_EQ(carta(c, "XMOTIVO").asString(), S(motivo));
    confereProcessado(carta(c, "XML").asString(), motivo);
    EXPECT_EQ(status(), S("Status: ") + S(motivo));
    EXPECT_TRUE(tela->isEnabled());

    registraEventos(573, "/e", "Rejeicao: Duplicidade de evento da carta");
    roteiro->espera(Dialogos::Tipo::Aviso, S("Carta já enviada!"));
    clica("btnTransmitir");
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(pedidos("/e").size(), 1);
    EXPECT_EQ(carta(c, "CSTAT").asInteger(), 135);
    EXPECT_EQ(carta(c, "NPROT").asString(), S("142260000000901"));
}

// ---------------------------------------------------------------- the recipient's events

// A note another issuer addressed to the shop.
const QString ChaveDoFornecedor = S("41261211444777000161550010000007771123456781");

enum class Tela {
    Rejeicao, // the rejection screen: the row in NF_REJEICAO
    NSU,      // the documents by NSU: the summary's row in NSUS
};

struct EventoDoDestinatario {
    const char *nome;
    Tela tela;
    const char *botao;
    const char *tpEvento;
    const char *motivo;
};
void PrintTo(const EventoDoDestinatario &c, std::ostream *os) { *os << c.nome; }

class EventoDoDestinatarioSemPasta : public SemPastaDeEventos<TelasEventos>,
                                     public ::testing::WithParamInterface<EventoDoDestinatario>
{
protected:
    // The case's screen open on the note of ChaveDoFornecedor, its row current; the
    // row's id.
    int abreNaChave(Tela qual)
    {
        if (qual == Tela::Rejeicao) {
            abre<TFormRejeicaoNF>();
            controle<QLineEdit>("EditChave")->setText(ChaveDoFornecedor);
            clica("btnAdicionarChave");
            return conta(S("SELECT ID FROM NF_REJEICAO WHERE CHAVE = :C"), {{"C", ChaveDoFornecedor}});
        }
        executa(S("INSERT INTO NSUS (DATA, NSU, TIPO, CHAVE, XMOTIVO, XML, MANIFESTADA) VALUES (CURRENT_DATE, "
                  "'000000000000001', 'RESUMO NOTA', :C, 'Documento localizado', '<x/>', FALSE)"),
                {{"C", ChaveDoFornecedor}});
        auto &t = abre<TFormNSU>();
        seleciona(t.Dados(), "CHAVE", Valor(ChaveDoFornecedor), "CHAVE");
        return conta(S("SELECT ID FROM NSUS WHERE CHAVE = :C"), {{"C", ChaveDoFornecedor}});
    }
};

TEST_P(EventoDoDestinatarioSemPasta, GuardadoNaPrimeiraPressaoComACausaDita)
{
    const EventoDoDestinatario &c = GetParam();
    respondeNacional(135, c.motivo);
    const QString pastaEventos = ocupaPastaDosEventos("NFe");
    const int id = abreNaChave(c.tela);
    ASSERT_GT(id, 0);
    const qsizetype antes = roteiro->mostrados().size();
    const QString dito = avisoSemArquivo(c.motivo, pastaEventos, c.tpEvento, ChaveDoFornecedor);
    roteiro->espera(Dialogos::Tipo::Aviso, dito);
    clica(c.botao);
    soAvisou(antes, 1, dito);
    const auto enviados = aceitos("/ae");
    ASSERT_EQ(enviados.size(), 1);
    EXPECT_EQ(entre(enviados.first().corpo, "tpEvento"), QByteArray(c.tpEvento));

    if (c.tela == Tela::Rejeicao) {
        EXPECT_EQ(col(id, "CSTAT", "NF_REJEICAO").asInteger(), 135);
        EXPECT_EQ(col(id, "PROTOCOLO", "NF_REJEICAO").asString(), S("142260000000901"));
        EXPECT_EQ(col(id, "XMOTIVO", "NF_REJEICAO").asString(), S(c.motivo));
        confereProcessado(col(id, "XML", "NF_REJEICAO").asString(), c.motivo);
        EXPECT_EQ(texto("LabelStatus"), S("Status: ") + S(c.motivo));
        // Registered: a second press is refused and sends nothing.
        roteiro->espera(Dialogos::Tipo::Aviso, S("NF já rejeitada!"));
        clica(c.botao);
        EXPECT_TRUE(roteiro->cumprido());
    } else {
        EXPECT_TRUE(col(id, "MANIFESTADA", "NSUS").asBoolean());
        EXPECT_EQ(col(id, "XMOTIVO", "NSUS").asString(), S(c.motivo));
        EXPECT_EQ(texto("LabelXMotivo"), S("Status: ") + S(c.motivo));
        // Marked: the row takes no other manifestation.
        EXPECT_FALSE(habilitado("btnTomarCiencia"));
        EXPECT_FALSE(habilitado("btnReconhecer"));
    }
    EXPECT_EQ(pedidos("/ae").size(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    , EventoDoDestinatarioSemPasta,
    ::testing::Values(EventoDoDestinatario{"OperacaoDesconhecida", Tela::Rejeicao, "btnTransmitir", "210220",
                                           "Desconhecimento da operacao registrado e vinculado a NF-e"},
                      EventoDoDestinatario{"Ciencia", Tela::NSU, "btnTomarCiencia", "210210",
                                           "Ciencia da operacao registrada e vinculada a NF-e"},
                      EventoDoDestinatario{"Confirmacao", Tela::NSU, "btnReconhecer", "210200",
                                           "Confirmacao da operacao registrada e vinculada a NF-e"}),
    [](const ::testing::TestParamInfo<EventoDoDestinatario> &i) { return std::string(i.param.nome); });

} // namespace eventoregistradosempasta
} // namespace
