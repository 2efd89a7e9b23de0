/*
 * Checks the DFeWSApoio templates that the document families share: finding a document by key,
 * clearing, copying and applying protocols, comparing digests, saving a processed file, choosing a
 * SOAP service and assembling the processed XML. The templates accept types with the right member
 * names, so small structs play the lists, documents, components and builders and record what they
 * are told to do. Most tests are driven by a table: a struct holds the inputs and the expected
 * outcome, and a TEST_P body runs it. Two of the fakes keep data in static members, which outlives
 * a test and carries into the next one.
 */
#include "dfe/ZIDeServicosFamilia.h"

#include "dfe/ZIDeDFe.h"
#include "dfe/ZIDeDFeException.h"
#include "dfe/xml/ZIDeProcDFe.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <deque>
#include <vector>

namespace {

// A document of a family as the receipt routines see it: its key, number, status and
// message, and the protocol written into it.
struct DocumentoFalso {
    QString chave;
    int numero = 0;
    TCamposProtocolo prot;
    QString NumID() const { return chave; }
    int cStat() const { return prot.cStat; }
    QString Msg() const { return prot.xMotivo; }
};

// Offers the two functions the templates call on a document list. Both are const, yet Items hands
// out a pointer through which a protocol can be written.
struct ListaFalsa {
    std::deque<DocumentoFalso> docs;
    // at() checks the range, so a bad index throws std::out_of_range instead of reading past the
    // end; a negative one turns into a huge size_t and throws too.
    DocumentoFalso *Items(int i) const { return const_cast<DocumentoFalso *>(&docs.at(size_t(i))); }
    int Count() const { return int(docs.size()); }
};

// A family whose documents are confirmed by 100 and that records what it was told to
// write.
struct FamiliaFalsa {
    using Componente = TZIDeDFe;
    // The third text heads the message that lists the unconfirmed documents; the messages expected
    // by the receipt cases begin with it.
    static inline const TReciboFamilia kRecibo{{}, QStringLiteral("nenhum documento carregado"),
                                               QStringLiteral("Documento(s) não confirmados:")};
    static TSituacaoDocumento Situacao(const DocumentoFalso &d) { return {d.prot.cStat == 100, d.numero}; }
    // Stores the protocol and notes the version, so a test can count the protocols applied as well
    // as see where they went.
    static void AplicarProtocolo(TZIDeDFe &, DocumentoFalso &d, const TDadosProtocolo &p, const QString &versao)
    {
        d.prot = p;
        versoes.push_back(versao);
    }
    // Static because the template uses the family as a type, without an object; entries stay until
    // a test clears them.
    static inline std::vector<QString> versoes;
};

// The three keys agree in their first 33 digits and differ in the 34th and 43rd, so comparing a
// mere prefix would pick the wrong document.
const QString kChaveA = QStringLiteral("43260112345678000199570010000000011000000010");
const QString kChaveB = QStringLiteral("43260112345678000199570010000000021000000020");
const QString kChaveFora = QStringLiteral("43260112345678000199570010000000031000000030");

TProtDFeCollectionItem &Protocolo(TRetConsReciDFe &ret, const QString &chave, int cStat)
{
    TProtDFeCollectionItem &p = *ret.ProtDFe().New();
    p.chDFe = chave;
    p.cStat = cStat;
    // Derived from the last four digits of the key: kChaveA ends in 0010 and gives 10010, kChaveB
    // gives 10020.
    p.nProt = QStringLiteral("1") + chave.right(4);
    p.xMotivo = cStat == 100 ? QStringLiteral("Autorizado o uso") : QStringLiteral("Rejeição: qualquer");
    // Environment and application version differ from those the receipt test puts on the answer.
    // If these were the ones kept, its checks for taHomologacao and DA-RESPOSTA would fail.
    p.tpAmb = TZIDeTipoAmbiente::taProducao;
    p.verAplic = QStringLiteral("DO-PROTOCOLO");
    return p;
}

// ---------------------------------------------------------------- the document of a key

struct CasoChave {
    const char *nome;
    QString chave;
    int indice; // -1: none
};

class DocumentoDaChave : public ::testing::TestWithParam<CasoChave> {};

TEST_P(DocumentoDaChave, PelosDigitosDaChave)
{
    ListaFalsa lista;
    // The document without a key comes first, so a search that let an empty key match an empty key
    // would return index 0 instead of null.
    lista.docs = {DocumentoFalso{QString(), 9, {}}, DocumentoFalso{kChaveA, 1, {}}, DocumentoFalso{kChaveB, 2, {}}};
    const CasoChave &c = GetParam();
    DocumentoFalso *d = DFeWSApoio::DocumentoDaChave(lista, c.chave);
    // Comparing addresses proves that the list's own document comes back and not an equal copy,
    // which matters to a caller that writes a protocol through the pointer.
    if (c.indice < 0)
        EXPECT_EQ(d, nullptr);
    else
        EXPECT_EQ(d, lista.Items(c.indice));
}

// Keys match by their digits: a CTe prefix and surrounding blanks drop out, so CTe followed by
// kChaveB still finds index 2. NFe alone leaves no digits and counts as an empty key, which finds
// nothing.
INSTANTIATE_TEST_SUITE_P(
    ServicosFamilia, DocumentoDaChave,
    ::testing::Values(CasoChave{"Exata", kChaveA, 1}, CasoChave{"Segunda", kChaveB, 2},
                      CasoChave{"ComPrefixoDoId", QStringLiteral("CTe") + kChaveB, 2},
                      CasoChave{"ComEspacos", QStringLiteral("  ") + kChaveA + QStringLiteral(" "), 1},
                      // A document without a key yet is never the one of an empty key.
                      CasoChave{"VaziaNaoAchaDocumentoSemChave", QString(), -1},
                      CasoChave{"SoLetras", QStringLiteral("NFe"), -1}, CasoChave{"DeNenhum", kChaveFora, -1}),
    [](const auto &info) { return std::string(info.param.nome); });

// ---------------------------------------------------------------- forgetting a protocol

TEST(ServicosFamilia, EsquecerProtocoloGuardaSoOAmbiente)
{
    // Apart from the environment, the fields get values other than those expected afterwards, so
    // an emptied field shows that the call emptied it.
    TCamposProtocolo p;
    p.tpAmb = TZIDeTipoAmbiente::taHomologacao;
    p.verAplic = QStringLiteral("SVRS");
    p.chDFe = kChaveA;
    p.dhRecbto = QDateTime::currentDateTime();
    p.nProt = QStringLiteral("143");
    p.digVal = QStringLiteral("abc=");
    p.cStat = 100;
    p.xMotivo = QStringLiteral("Autorizado");
    p.cMsg = 200;
    p.xMsg = QStringLiteral("Mensagem do fisco");
    // The key goes in as an argument of its own beside the fields; here both belong to the same
    // object, and the key must come out empty as well.
    DFeWSApoio::EsquecerProtocolo(p, p.chDFe);
    EXPECT_EQ(p.tpAmb, TZIDeTipoAmbiente::taHomologacao);
    EXPECT_TRUE(p.verAplic.isEmpty());
    EXPECT_TRUE(p.chDFe.isEmpty());
    EXPECT_FALSE(p.dhRecbto.isValid());
    EXPECT_TRUE(p.nProt.isEmpty());
    EXPECT_TRUE(p.digVal.isEmpty());
    EXPECT_EQ(p.cStat, 0);
    EXPECT_TRUE(p.xMotivo.isEmpty());
    // The extra message code and text are cleared too, unlike in CopiarProtocolo, which leaves
    // those two as the target had them.
    EXPECT_EQ(p.cMsg, 0);
    EXPECT_TRUE(p.xMsg.isEmpty());
}

// ---------------------------------------------------------------- the protocols of a receipt

struct CasoRecibo {
    const char *nome;
    int cStatA;      // 0: the answer has no protocol of A
    int cStatB;      // 0: the answer has no protocol of B
    bool comAlheio;  // a protocol of a key no document has
    // True as soon as one document is confirmed: UmRejeitado and UmSemProtocolo expect true
    // together with a message, and the case with no confirmed document expects false.
    bool esperado;
    const char *msg; // what the message becomes ("=" keeps it)
};

class ProtocolosDoRecibo : public ::testing::TestWithParam<CasoRecibo> {};

TEST_P(ProtocolosDoRecibo, CadaUmNoSeuDocumento)
{
    const CasoRecibo &c = GetParam();
    // The record is static and still holds the versions of the previous case; without this the
    // count near the end would be too high.
    FamiliaFalsa::versoes.clear();
    ListaFalsa lista;
    lista.docs = {DocumentoFalso{kChaveA, 11, {}}, DocumentoFalso{kChaveB, 12, {}}};
    TRetConsReciDFe ret(QStringLiteral("NFe"));
    ret.tpAmb = TZIDeTipoAmbiente::taHomologacao;
    ret.verAplic = QStringLiteral("DA-RESPOSTA");
    // The foreign protocol goes in first, so a routine that stopped at it would leave A and B
    // without theirs; AlheioEAutorizado expects both to be applied.
    if (c.comAlheio)
        Protocolo(ret, kChaveFora, 100);
    if (c.cStatA)
        Protocolo(ret, kChaveA, c.cStatA);
    // This key carries a CTe prefix while the document holds bare digits, so the match has to work
    // on digits here too.
    if (c.cStatB)
        Protocolo(ret, QStringLiteral("CTe") + kChaveB, c.cStatB);

    TZIDeDFe componente;
    QStringList linhas;
    componente.OnGerarLog = [&](const QString &linha, bool &) { linhas << linha; };
    // A marker no built message equals: if it is still there after the call, the routine left the
    // text alone.
    QString msg = QStringLiteral("=");
    EXPECT_EQ(DFeWSApoio::AplicarProtocolosRecibo<FamiliaFalsa>(componente, lista, ret, QStringLiteral("4.00"), msg),
              c.esperado);
    EXPECT_EQ(msg, QString::fromUtf8(c.msg));

    // Each protocol went into its own document, with the answer's environment and
    // application version, never into the other one.
    for (int i = 0; i < 2; ++i) {
        // A status of 0 means no protocol was sent, and prot then keeps its initial cStat of 0, so
        // one comparison covers both situations.
        const int esperadoStat = i == 0 ? c.cStatA : c.cStatB;
        const TCamposProtocolo &p = lista.Items(i)->prot;
        EXPECT_EQ(p.cStat, esperadoStat) << i;
        if (esperadoStat) {
            // The stored key may still carry the prefix it arrived with, so it is reduced before
            // being compared with the bare key.
            EXPECT_EQ(ZIDeDFeUtil::CaracteresChave(p.chDFe), lista.Items(i)->chave);
            EXPECT_EQ(p.tpAmb, TZIDeTipoAmbiente::taHomologacao);
            EXPECT_EQ(p.verAplic, QStringLiteral("DA-RESPOSTA"));
        }
    }
    EXPECT_EQ(FamiliaFalsa::versoes.size(), size_t((c.cStatA ? 1 : 0) + (c.cStatB ? 1 : 0)));
    for (const QString &v : FamiliaFalsa::versoes)
        EXPECT_EQ(v, QStringLiteral("4.00"));
    // The protocol of no loaded document is logged and skipped.
    const QStringList esperadas{QStringLiteral("Protocolo da chave ") + kChaveFora
                                + QStringLiteral(" não corresponde a nenhum documento carregado.")};
    EXPECT_EQ(linhas, c.comAlheio ? esperadas : QStringList());
}

// The message is the family's heading, then a line per unconfirmed document with number, status
// and text, ended by CR LF. In UmSemProtocolo document 11 has status 0 and no text, which gives
// 11->0- with nothing after the dash.
INSTANTIATE_TEST_SUITE_P(
    ServicosFamilia, ProtocolosDoRecibo,
    ::testing::Values(CasoRecibo{"TodosAutorizados", 100, 100, false, true, "="},
                      CasoRecibo{"UmRejeitado", 100, 539, false, true,
                                 "Documento(s) não confirmados:\r\n12->539-Rejeição: qualquer\r\n"},
                      CasoRecibo{"UmSemProtocolo", 0, 100, false, true,
                                 "Documento(s) não confirmados:\r\n11->0-\r\n"},
                      CasoRecibo{"AlheioNaoConfirmaNenhum", 0, 0, true, false,
                                 "Documento(s) não confirmados:\r\n11->0-\r\n12->0-\r\n"},
                      CasoRecibo{"AlheioEAutorizado", 100, 100, true, true, "="}),
    [](const auto &info) { return std::string(info.param.nome); });

// ---------------------------------------------------------------- the digest of a protocol

struct CasoDigest {
    const char *nome;
    bool validar;
    const char *daResposta;
    const char *doDocumento;
    bool recusa;
};

class ConferirDigest : public ::testing::TestWithParam<CasoDigest> {};

// Refusal needs three things together: the check is asked for, the answer has a digest, and that
// digest differs from the document's.
TEST_P(ConferirDigest, RecusaSoODiferenteQuandoPedido)
{
    const CasoDigest &c = GetParam();
    const auto conferir = [&] {
        DFeWSApoio::ConferirDigest<EZIDeDFeException>(c.validar, QString::fromUtf8(c.daResposta),
                                                       QString::fromUtf8(c.doDocumento), kChaveA);
    };
    if (!c.recusa) {
        EXPECT_NO_THROW(conferir());
        return;
    }
    try {
        conferir();
        // Reached when the call returns normally; without it a missing exception would pass
        // unnoticed.
        ADD_FAILURE() << "aceitou";
    } catch (const EZIDeDFeException &e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("DigestValue do documento ") + kChaveA + QStringLiteral(" não confere."));
    }
}

// The two empty sides are not alike: an answer without a digest is accepted, but an answer with
// abc= against a document without one is refused. The comparison is case-sensitive, so abc= and
// ABC= differ.
INSTANTIATE_TEST_SUITE_P(ServicosFamilia, ConferirDigest,
                         ::testing::Values(CasoDigest{"Igual", true, "abc=", "abc=", false},
                                           CasoDigest{"Diferente", true, "abc=", "xyz=", true},
                                           CasoDigest{"DiferenteSemConferir", false, "abc=", "xyz=", false},
                                           CasoDigest{"RespostaSemDigest", true, "", "xyz=", false},
                                           CasoDigest{"DocumentoSemDigest", true, "abc=", "", true},
                                           CasoDigest{"SoNaCaixa", true, "abc=", "ABC=", true}),
                         [](const auto &info) { return std::string(info.param.nome); });

// ---------------------------------------------------------------- saving a processed document

// A document loaded from NomeArq whose computed name is `calculado`; what was written
// where is kept.
struct ProcessadoFalso {
    QString nomeArq;
    QString calculado;
    // Points to a list the test owns. The component appends to the same list, so the entries also
    // show the order of the two ways of saving.
    QStringList *gravados;
    QString NomeArq() const { return nomeArq; }
    QString XMLOriginal() const { return QStringLiteral("<proc/>"); }
    QString CalcularNomeArquivoCompleto() const { return calculado; }
    void GravarXML() { gravados->append(QStringLiteral("calculado:") + calculado); }
};

struct ComponenteGravador {
    QStringList *gravados;
    void GravarArquivo(const QString &nome, const QString &xml) { gravados->append(nome + QLatin1Char('=') + xml); }
};

struct CasoGravar {
    const char *nome;
    bool salvar;
    bool arquivoExiste;
    bool mesmoNome;
    int gravacoes; // 0 none, 1 loaded file only, 2 computed name only, 3 both
};

class GravarProcessado : public ::testing::TestWithParam<CasoGravar> {};

// When saving is asked for, the loaded file is rewritten if it still exists, and the computed name
// is written unless it is the very file just rewritten.
TEST_P(GravarProcessado, NoArquivoCarregadoENoNomeCalculado)
{
    const CasoGravar &c = GetParam();
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString carregado = pasta.filePath(QStringLiteral("carregado.xml"));
    // Opening for writing creates an empty file, which is enough for an existence check; f closes
    // it at the end of the block, before the call.
    if (c.arquivoExiste) {
        QFile f(carregado);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QStringList gravados;
    ProcessadoFalso doc{carregado, c.mesmoNome ? carregado : pasta.filePath(QStringLiteral("calculado.xml")),
                        &gravados};
    ComponenteGravador componente{&gravados};
    DFeWSApoio::GravarProcessado(componente, doc, c.salvar);
    QStringList esperados;
    // The value is tested bit by bit: 3 has both bits set and expects the loaded file first, then
    // the computed name.
    if (c.gravacoes & 1)
        esperados << carregado + QStringLiteral("=<proc/>");
    if (c.gravacoes & 2)
        esperados << QStringLiteral("calculado:") + doc.calculado;
    EXPECT_EQ(gravados, esperados);
}

// With equal names an existing file gives 1 and not 3, so it is written once. If that file is gone
// the value is 2, as just the save under the computed name remains.
INSTANTIATE_TEST_SUITE_P(ServicosFamilia, GravarProcessado,
                         ::testing::Values(CasoGravar{"SemSalvar", false, true, false, 0},
                                           CasoGravar{"CarregadoEOutroNome", true, true, false, 3},
                                           CasoGravar{"CarregadoNoNomeCalculadoUmaVez", true, true, true, 1},
                                           CasoGravar{"ArquivoSumiu", true, false, true, 2},
                                           CasoGravar{"NuncaGravado", true, false, false, 2}),
                         [](const auto &info) { return std::string(info.param.nome); });

// ---------------------------------------------------------------- copying a protocol

TEST(ServicosFamilia, CopiarProtocoloLeOMomentoDoGrupoProcessado)
{
    // The processed group keeps its own time of receipt beside the plain fields': the
    // one its reader fills is the one written.
    TProcDFe origem(QStringLiteral("3.00"), QString(), QStringLiteral("mdfeProc"), QStringLiteral("MDFe"));
    origem.tpAmb = TZIDeTipoAmbiente::taHomologacao;
    origem.verAplic = QStringLiteral("SVRS");
    origem.chDFe = kChaveA;
    // The offset is in seconds: -3 * 3600 = -10800, three hours behind UTC.
    origem.dhRecbto = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), QTimeZone(-3 * 3600));
    origem.nProt = QStringLiteral("941");
    origem.digVal = QStringLiteral("abc=");
    origem.cStat = 100;
    origem.xMotivo = QStringLiteral("Autorizado o uso");
    // Must not be copied: the target's cMsg is still 0 at the end.
    origem.cMsg = 7;

    TProcDFe destino(QStringLiteral("3.00"), QString(), QStringLiteral("mdfeProc"), QStringLiteral("MDFe"));
    // Set before the copy, while the source has no xMsg; copying that field would wipe it.
    destino.xMsg = QStringLiteral("do fisco");
    DFeWSApoio::CopiarProtocolo(destino, destino.chDFe, origem);
    EXPECT_EQ(destino.tpAmb, TZIDeTipoAmbiente::taHomologacao);
    EXPECT_EQ(destino.verAplic, QStringLiteral("SVRS"));
    EXPECT_EQ(destino.chDFe, kChaveA);
    EXPECT_EQ(destino.dhRecbto, origem.dhRecbto);
    // Two invalid times would compare equal as well, so the check above needs this one.
    EXPECT_TRUE(destino.dhRecbto.isValid());
    EXPECT_EQ(destino.nProt, QStringLiteral("941"));
    EXPECT_EQ(destino.digVal, QStringLiteral("abc="));
    EXPECT_EQ(destino.cStat, 100);
    EXPECT_EQ(destino.xMotivo, QStringLiteral("Autorizado o uso"));
    EXPECT_EQ(destino.cMsg, 0);
    EXPECT_EQ(destino.xMsg, QStringLiteral("do fisco"));
}

// ---------------------------------------------------------------- a family's SOAP services

enum class LayoutFalso { Status, Evento, EventoNacional, Distribuicao, SemServico };

// EventoNacional repeats the names of Evento because the search goes by layout, not by service
// name. The last row gives no version 4 name, and Nome(true) then falls back to the plain one.
constexpr TServicoSoap<LayoutFalso> kServicosFalsos[] = {
    {LayoutFalso::Status, "DocStatus", "docStatus", "DocStatusV4"},
    {LayoutFalso::Evento, "DocEvento", "docEvento", "DocEventoV4"},
    {LayoutFalso::EventoNacional, "DocEvento", "docEvento", "DocEventoV4"},
    {LayoutFalso::Distribuicao, "DocDistribuicao", "docDist"},
};

struct CasoServicoSoap {
    const char *nome;
    LayoutFalso layout;
    bool v4;
    const char *servico; // null: the layout has no service
    const char *acao;
};

class ServicoSoap : public ::testing::TestWithParam<CasoServicoSoap> {};

TEST_P(ServicoSoap, DoLayoutPeloNomeDaVersao)
{
    const CasoServicoSoap &c = GetParam();
    const auto *s = DFeWSApoio::ServicoSoapDoLayout(kServicosFalsos, c.layout);
    if (!c.servico) {
        EXPECT_EQ(s, nullptr);
        return;
    }
    // A null s must end the test here, before the lines below read through it.
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->layout, c.layout);
    EXPECT_EQ(s->Nome(c.v4), QLatin1String(c.servico));
    // Wrapped so that the texts are compared; two bare char pointers would compare addresses.
    EXPECT_EQ(QLatin1String(s->acao), QLatin1String(c.acao));
}

INSTANTIATE_TEST_SUITE_P(
    ServicosFamilia, ServicoSoap,
    ::testing::Values(CasoServicoSoap{"Anterior", LayoutFalso::Status, false, "DocStatus", "docStatus"},
                      CasoServicoSoap{"DaVersao4", LayoutFalso::Status, true, "DocStatusV4", "docStatus"},
                      CasoServicoSoap{"OutraLinhaMesmoServico", LayoutFalso::EventoNacional, true, "DocEventoV4",
                                      "docEvento"},
                      CasoServicoSoap{"SemNomeDaVersao4", LayoutFalso::Distribuicao, true, "DocDistribuicao", "docDist"},
                      CasoServicoSoap{"ForaDaTabela", LayoutFalso::SemServico, false, nullptr, nullptr}),
    [](const auto &info) { return std::string(info.param.nome); });

// ---------------------------------------------------------------- the processed document

// A builder that records what it was given and answers as the case says.
struct GeradorFalso {
    QString xml;
    QStringList alertas;
    QString ArquivoFormatoXML() const { return xml; }
    QStringList &ListaDeAlertas() { return alertas; }
};

// TornarProcessado receives the builder as a type and makes the object itself, so the test cannot
// reach it. The answers to give and the input received pass through static members instead.
struct MontadorFalso {
    QString Documento;
    QString Protocolo;
    QString Versao;
    // Reports success when there are no alerts, yet sets the output either way, so a case can pair
    // an alert with a usable document.
    bool Gerar()
    {
        recebido = Documento + QLatin1Char('|') + Protocolo + QLatin1Char('|') + Versao;
        m_gerador.xml = saida;
        m_gerador.alertas = alertasDaMontagem;
        return alertasDaMontagem.isEmpty();
    }
    GeradorFalso &Gerador() { return m_gerador; }

    static inline QString saida;
    static inline QStringList alertasDaMontagem;
    static inline QString recebido;

private:
    GeradorFalso m_gerador;
};

struct DocumentoAssinado {
    QString assinado;
    QString original;
    QString XMLAssinado() const { return assinado; }
    QString NumID() const { return kChaveA; }
    void SetXMLOriginal(const QString &x) { original = x; }
};

struct CasoProcessado {
    const char *nome;
    // When true, an alert refuses the document even if there is output; when false, an alert is
    // tolerated as long as output exists.
    bool alertaRecusa;
    const char *saida;
    bool comAlerta;
    // Holds what follows the key in the error text; an empty string still means refused, with
    // nothing listed.
    const char *erro; // null: accepted
};

class TornarProcessado : public ::testing::TestWithParam<CasoProcessado> {};

TEST_P(TornarProcessado, RecusaPelaRegraDaFamilia)
{
    const CasoProcessado &c = GetParam();
    MontadorFalso::saida = QString::fromUtf8(c.saida);
    MontadorFalso::alertasDaMontagem = c.comAlerta ? QStringList{QStringLiteral("alerta 1"), QStringLiteral("alerta 2")}
                                                   : QStringList{};
    // Pointers to members say which fields take the document and the protocol and which method
    // builds. Versao is not among them, so the template reaches it by name.
    const DFeWSApoio::TMontagemProcessado<MontadorFalso> m{&MontadorFalso::Documento, &MontadorFalso::Protocolo,
                                                           &MontadorFalso::Gerar, c.alertaRecusa, "Não montou: "};
    DocumentoAssinado doc{QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Doc/>"),
                          QStringLiteral("antes")};
    try {
        DFeWSApoio::TornarProcessado<EZIDeDFeException>(doc, m, QStringLiteral("<prot/>"), QStringLiteral("4.00"));
        EXPECT_EQ(c.erro, nullptr) << "aceitou";
        EXPECT_EQ(doc.original, MontadorFalso::saida);
    } catch (const EZIDeDFeException &e) {
        ASSERT_NE(c.erro, nullptr) << e.Message().toStdString();
        EXPECT_EQ(e.Message(), QStringLiteral("Não montou: ") + kChaveA + QString::fromUtf8(c.erro));
        // A refusal leaves the document untouched, so the new XML may be stored only after the
        // checks have passed.
        EXPECT_EQ(doc.original, QStringLiteral("antes"));
    }
    // The builder takes the signed document without its declaration.
    EXPECT_EQ(MontadorFalso::recebido, QStringLiteral("<Doc/>|<prot/>|4.00"));
}

// With alertaRecusa the alerts are listed on lines of their own. Without it the missing output is
// what refuses, and the alerts stay out of the message: SemSaidaComAlertaRecusaSemListar ends
// right after the key.
INSTANTIATE_TEST_SUITE_P(
    ServicosFamilia, TornarProcessado,
    ::testing::Values(CasoProcessado{"Montado", true, "<proc/>", false, nullptr},
                      CasoProcessado{"AlertaRecusa", true, "<proc/>", true, "\r\nalerta 1\r\nalerta 2"},
                      CasoProcessado{"AlertaSemSaidaRecusa", true, "", true, "\r\nalerta 1\r\nalerta 2"},
                      CasoProcessado{"AlertaComSaidaBasta", false, "<proc/>", true, nullptr},
                      CasoProcessado{"SemSaidaRecusa", false, "", false, ""},
                      CasoProcessado{"SemSaidaComAlertaRecusaSemListar", false, "", true, ""}),
    [](const auto &info) { return std::string(info.param.nome); });

} // namespace
