/*
 * Exercises the event code that several fiscal document families share: describing an event type,
 * building and saving the processed event, finding and copying the authority's answer, reading an
 * event back from XML, and deciding what became of a cancellation. The functions under test
 * receive a family's differences as arguments (description tables, tag names, pointers to the key
 * member, reading flags), so small local structs are enough in place of a family's classes. The
 * sending tests build their text from the constants Inf and Assinatura. The reading tests compose
 * documents with Evento and Processado and pass them through Ler, which gathers what the callbacks
 * saw into a Lido. The reason of a refused read is not part of that result: it is asked of
 * LeituraResposta straight after the read it belongs to.
 */
#include "dfe/messages/ZIDeEventoTransporte.h"

#include "dfe/ZIDeColecao.h"
#include "dfe/ZIDeDFe.h"
#include "dfe/ZIDeEventoDFe.h"
#include "dfe/codes/ZAZOdAzududiza.h"
#include "dfe/messages/ZIDeLeituraEvento.h"
#include "dfe/xml/ZIDeXmlDocument.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(EventoTransporte, DescricaoDaFamiliaAntesDaComum)
{
    // One entry overrides a type that has a common text (teCancelamento); the other adds a type
    // that has none (teManifDestDesconhecimento). The checks below can therefore tell overriding
    // from adding.
    const TDescricoesEvento proprias{{TZIDeTipoEvento::teManifDestDesconhecimento, QStringLiteral("Propria")},
                                     {TZIDeTipoEvento::teCancelamento, QStringLiteral("Cancelamento Proprio")}};
    EXPECT_EQ(DescricaoEventoComum(proprias, TZIDeTipoEvento::teCancelamento),
              QStringLiteral("Cancelamento Proprio"));
    // With an empty table the same type falls back to the common text. Set against the result
    // above, this shows that the family's table is looked at first.
    EXPECT_EQ(DescricaoEventoComum({}, TZIDeTipoEvento::teCancelamento), QStringLiteral("Cancelamento"));
    EXPECT_EQ(DescricaoEventoComum(proprias, TZIDeTipoEvento::teManifDestDesconhecimento),
              QStringLiteral("Propria"));
    // Not shared: each family gives its own text.
    EXPECT_EQ(DescricaoEventoComum({}, TZIDeTipoEvento::teManifDestDesconhecimento), QString());
    // A type described in neither place gives empty text and raises nothing, even when the table
    // passed has other entries.
    EXPECT_EQ(DescricaoEventoComum(proprias, TZIDeTipoEvento::teNaoMapeado), QString());
    EXPECT_EQ(DescricaoEventoComum({}, TZIDeTipoEvento::teConfInternalizacao),
              QStringLiteral("Confirmacao de Internalizacao da Mercadoria na SUFRAMA"));
}

TEST(EventoTransporte, CodigoDoTipoOuVazio)
{
    EXPECT_EQ(CodigoTipoEventoOuVazio(TZIDeTipoEvento::teCCe), QStringLiteral("110110"));
    // The cast makes a value that has no event code. The lookup must answer with empty text; an
    // exception here would fail the test.
    EXPECT_EQ(CodigoTipoEventoOuVazio(static_cast<TZIDeTipoEvento>(255)), QString());
}

// A family that describes only its cancellation, in its own words.
QString DescricaoFamiliaTeste(TZIDeTipoEvento tipo)
{
    // Goes through DescricaoEventoComum instead of answering only for its own entry, so a type
    // outside this table still gets its common text. That is why a fresh InfEventoTeste below
    // reads "Carta de Correcao", which is not written here.
    return DescricaoEventoComum({{TZIDeTipoEvento::teCancelamento, QStringLiteral("Cancelamento da Familia")}}, tipo);
}

struct DetalheTeste {};
// The template arguments settle the detail type, the type a new event starts with and the function
// that describes it. The function is bound at compile time, so it has to be a plain function from
// an event type to a QString.
struct InfEventoTeste : TZIDeInfEvento<DetalheTeste, TZIDeTipoEvento::teCCe, DescricaoFamiliaTeste> {};

TEST(EventoTransporte, DescricaoDoTipoDoEventoPelaFamilia)
{
    InfEventoTeste inf;
    // A fresh event is of the family's type, and is described as such.
    EXPECT_EQ(inf.ObterDescEvento(), QStringLiteral("Carta de Correcao"));
    // The description is worked out from tpEvento at each call and not kept from construction: the
    // same object gives three different texts as the field changes.
    inf.tpEvento = TZIDeTipoEvento::teCancelamento;
    EXPECT_EQ(inf.ObterDescEvento(), QStringLiteral("Cancelamento da Familia"));
    inf.tpEvento = TZIDeTipoEvento::teNaoMapeado;
    EXPECT_EQ(inf.ObterDescEvento(), QString());
}

} // namespace

// ---------------------------------------------------------------- the event's send and read-back

namespace {

// Defined ahead of DescricaoTeste, which copies it. Objects at namespace scope in one source file
// are initialised in the order they are written, so moving this below would hand over a string not
// yet constructed.
const QString NsTeste = QStringLiteral("http://www.portalfiscal.inf.br/cte");
// The names go in by position: the event's tag, the processed event's, the answer's, then the
// namespace. Three of the four are alike in form, so a swap would compile and show only in the
// XML.
const TZIDeDescricaoEvento DescricaoTeste{QStringLiteral("eventoCTe"), QStringLiteral("procEventoCTe"),
                                          QStringLiteral("retEventoCTe"), NsTeste};
// The escaped ampersand is there on purpose: code that decoded the text and wrote it back without
// escaping, or rebuilt the element from its values, would no longer match the expected string.
const QString Inf = QStringLiteral("<infEvento Id=\"ID1101103\"><chCTe>41&amp;</chCTe></infEvento>");
// Declares the signature namespace as its own default, so the element means the same wherever it
// is placed, including under a parent in the CT-e namespace.
const QString Assinatura =
    QStringLiteral("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo/><SignatureValue>QUJD"
                   "</SignatureValue></Signature>");

TEST(EventoDFe, UmEventoPorPedido)
{
    // An empty reason is the accepting answer. Only a count of 1 gets it here; 0 has its own text,
    // and 3 is refused with the limit and the actual count in the message.
    EXPECT_EQ(ZIDeEventoDFe::MotivoQuantidadeEventos(0), QStringLiteral("ERRO: Nenhum Evento adicionado ao Lote"));
    EXPECT_EQ(ZIDeEventoDFe::MotivoQuantidadeEventos(1), QString());
    EXPECT_EQ(ZIDeEventoDFe::MotivoQuantidadeEventos(3),
              QStringLiteral("ERRO: Conjunto de Eventos transmitidos (máximo de 1) excedido. Quantidade atual: 3"));
}

TEST(EventoDFe, ProcessadoFeitoDoQueFoiAssinadoENadaSemInfEventoOuAssinatura)
{
    // The arg call applies to the first literal alone, before Inf and Assinatura are appended, so
    // nothing inside those two can be taken for a place marker.
    const QString dados = QStringLiteral("<eventoCTe xmlns=\"%1\" versao=\"4.00\">").arg(NsTeste) + Inf + Assinatura
                          + QStringLiteral("</eventoCTe>");
    // ProcEvento is given just the inside of the answer and puts the retEventoCTe element with its
    // version around it. In the expected text the namespace is declared once, on procEventoCTe,
    // and eventoCTe inherits it instead of repeating it.
    const QString resposta = QStringLiteral("<infEvento><cStat>135</cStat></infEvento>");
    // The signed parts go in as they were sent (the entity stays), the answer after them.
    EXPECT_EQ(ZIDeEventoDFe::ProcEvento(DescricaoTeste, QStringLiteral("4.00"), dados, resposta),
              QStringLiteral("<procEventoCTe versao=\"4.00\" xmlns=\"%1\"><eventoCTe versao=\"4.00\">").arg(NsTeste)
                  + Inf + Assinatura
                  + QStringLiteral("</eventoCTe><retEventoCTe versao=\"4.00\">") + resposta
                  + QStringLiteral("</retEventoCTe></procEventoCTe>"));
    // The first two cases cut one part out by its exact text. That works because dados was joined
    // from the same constants; if they drifted apart, remove would change nothing and the case
    // would fail with a complete event.
    const struct {
        const char *nome;
        QString dados;
    } faltas[] = {
        {"sem assinatura", QString(dados).remove(Assinatura)},
        {"sem infEvento", QString(dados).remove(Inf)},
        {"vazio", QString()},
    };
    // A lacking part must give empty text, not a half-built document, so a caller can test the
    // result for emptiness before saving it.
    for (const auto &f : faltas)
        EXPECT_EQ(ZIDeEventoDFe::ProcEvento(DescricaoTeste, QStringLiteral("4.00"), f.dados, resposta), QString())
            << f.nome;
}

// The event is read as XML: a signature written with a prefix (declared on itself
// or above it) is found and comes out readable on its own, and a text that only
// looks like the tags (in a comment) is no event.
TEST(EventoDFe, ProcessadoFeitoDaArvoreComAssinaturaDePrefixo)
{
    const QString ds = QStringLiteral("http://www.w3.org/2000/09/xmldsig#");
    const QString assinaturaDs = QStringLiteral("<ds:Signature xmlns:ds=\"%1\"><ds:SignedInfo/><ds:SignatureValue>QUJD"
                                                "</ds:SignatureValue></ds:Signature>")
                                     .arg(ds);
    const QString resposta = QStringLiteral("<infEvento><cStat>135</cStat></infEvento>");
    // One expected text serves the three cases. In the second the prefix is declared on eventoCTe,
    // so the signature has to gain that declaration when it is taken out; in the third the comment
    // must vanish and the real infEvento be chosen.
    const QString esperado = QStringLiteral("<procEventoCTe versao=\"4.00\" xmlns=\"%1\"><eventoCTe versao=\"4.00\">")
                                 .arg(NsTeste)
                             + Inf + assinaturaDs + QStringLiteral("</eventoCTe><retEventoCTe versao=\"4.00\">")
                             + resposta + QStringLiteral("</retEventoCTe></procEventoCTe>");
    const struct {
        const char *nome;
        QString dados;
    } casos[] = {
        {"prefixo declarado na assinatura",
         QStringLiteral("<eventoCTe xmlns=\"%1\" versao=\"4.00\">").arg(NsTeste) + Inf + assinaturaDs
             + QStringLiteral("</eventoCTe>")},
        {"prefixo declarado acima",
         QStringLiteral("<eventoCTe xmlns=\"%1\" xmlns:ds=\"%2\" versao=\"4.00\">").arg(NsTeste, ds) + Inf
             + QStringLiteral("<ds:Signature><ds:SignedInfo/><ds:SignatureValue>QUJD</ds:SignatureValue>"
                              "</ds:Signature></eventoCTe>")},
        {"evento num comentario antes do verdadeiro",
         QStringLiteral("<eventoCTe xmlns=\"%1\" versao=\"4.00\"><!-- <infEvento Id=\"X\"></infEvento> -->").arg(NsTeste)
             + Inf + assinaturaDs + QStringLiteral("</eventoCTe>")},
    };
    for (const auto &c : casos) {
        const QString proc = ZIDeEventoDFe::ProcEvento(DescricaoTeste, QStringLiteral("4.00"), c.dados, resposta);
        EXPECT_EQ(proc, esperado) << c.nome;
        // Loading the result again checks the expected text too: a defect written alike in
        // esperado and in the code would get past the comparison above.
        TZIDeXmlDocument doc;
        EXPECT_NO_THROW(doc.CarregarXml(proc)) << c.nome << ": the processed event is well formed";
    }
    // Text that is no XML makes no processed event.
    EXPECT_EQ(ZIDeEventoDFe::ProcEvento(DescricaoTeste, QStringLiteral("4.00"), QStringLiteral("<eventoCTe>") + Inf,
                                        resposta),
              QString());
}

// The processed event's file: its path once written; none for a name that names
// no file, nor for a file that could not be written and whose failure the log took.
TEST(EventoDFe, GravarProcEventoSoDaOCaminhoDoArquivoGravado)
{
    QTemporaryDir dir;
    TZIDeDFe componente;
    QStringList log;
    // Setting tratado claims the failure for the handler, and the failing saves below then come
    // back with an empty path. The lines are kept for the count at the end.
    componente.OnGerarLog = [&log](const QString &linha, bool &tratado) {
        log << linha;
        tratado = true;
    };
    const QString proc = QStringLiteral("<procEventoCTe/>");
    // The folder is passed as a callable, not a string, so GravarProcEvento decides when to ask
    // for it. The last argument is the reason to give when the name cannot be used.
    const QString gravado = ZIDeEventoDFe::GravarProcEvento(
        componente, QStringLiteral("a-procEventoCTe.xml"), [&] { return dir.path(); }, proc, QStringLiteral("recusa"));
    EXPECT_EQ(gravado, dir.filePath(QStringLiteral("a-procEventoCTe.xml")));
    EXPECT_TRUE(QFile::exists(gravado));

    EXPECT_EQ(ZIDeEventoDFe::GravarProcEvento(componente, QString(), [] { return QString(); }, proc,
                                              QStringLiteral("Evento com identificador inválido")),
              QString());
    // A folder where a file stands cannot be made.
    QFile bloqueio(dir.filePath(QStringLiteral("arquivo")));
    // A plain file in the folder's place makes the save fail even for a user with full rights,
    // which taking away write permission would not ensure. If the file could not be created the
    // rest would prove nothing, hence the assertion.
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    EXPECT_EQ(ZIDeEventoDFe::GravarProcEvento(componente, QStringLiteral("b-procEventoCTe.xml"),
                                              [&] { return dir.filePath(QStringLiteral("arquivo/sub")); }, proc,
                                              QStringLiteral("recusa")),
              QString());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("arquivo/sub/b-procEventoCTe.xml"))));
    // Three saves leave two lines, the last one from the failed write, so the good save adds none.
    // The size is asserted first because last() on an empty list is not allowed.
    ASSERT_EQ(log.size(), 2) << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(log.last().contains(QStringLiteral("Erro ao salvar."))) << log.last().toStdString();
}

// The template under test reads tpEvento and nSeqEvento by these names, while the key is reached
// through a member pointer because families name it differently. The defaults, a cancellation with
// sequence 1, are the event the answers below are compared with.
struct InfTeste {
    QString ch;
    TZIDeTipoEvento tpEvento = TZIDeTipoEvento::teCancelamento;
    int nSeqEvento = 1;
};
// Serves three tests: the search by key, type and sequence, the copying of an answer, and the
// cancellation, which looks at cStat, xMotivo and XML.
struct RetTeste {
    QString Id, verAplic, xMotivo, xEvento, nProt, ch, XML, NomeArquivo;
    TZIDeTipoAmbiente tpAmb = TZIDeTipoAmbiente::taProducao;
    int cOrgao = 0, cStat = 0, nSeqEvento = 0;
    TZIDeTipoEvento tpEvento = TZIDeTipoEvento::teCancelamento;
    QDateTime dhRegEvento;
};
// The search goes through the collection's items and expects each to hold its answer under this
// member name.
struct ItemRetTeste {
    RetTeste RetInfEvento;
};

TEST(EventoDFe, RespostaSoDoMesmoEventoPelaChaveTipoESequencia)
{
    const QString chave = QStringLiteral("41261211444777000161570010000000011000000010");
    TZIDeColecao<ItemRetTeste> respostas;
    // Returns the address of the answer inside the collection's item, so the search can be checked
    // by identity and not merely by equal content.
    const auto nova = [&](const QString &ch, TZIDeTipoEvento tipo, int seq) {
        RetTeste &r = respostas.New()->RetInfEvento;
        r.ch = ch;
        r.tpEvento = tipo;
        r.nSeqEvento = seq;
        return &r;
    };
    // Three near misses, each off in exactly one respect: the sequence (2), the type (teCCe), and
    // the key, whose first two digits become 35. If one of the comparisons were dropped, the
    // matching line would be returned and the null check would fail.
    nova(chave, TZIDeTipoEvento::teCancelamento, 2);
    nova(chave, TZIDeTipoEvento::teCCe, 1);
    nova(QString(chave).replace(0, 2, QStringLiteral("35")), TZIDeTipoEvento::teCancelamento, 1);
    // The event's key carries the "CTe" prefix and the answers' keys do not, yet they must match:
    // only the key itself is compared. The type and the sequence keep their defaults.
    InfTeste inf{QStringLiteral("CTe") + chave};
    EXPECT_EQ(ZIDeEventoDFe::RespostaDoEvento(respostas, inf, &InfTeste::ch, &RetTeste::ch), nullptr);
    // The key's characters count, not how it is written.
    RetTeste *certa = nova(chave.left(22) + QLatin1Char(' ') + chave.mid(22), TZIDeTipoEvento::teCancelamento, 1);
    EXPECT_EQ(ZIDeEventoDFe::RespostaDoEvento(respostas, inf, &InfTeste::ch, &RetTeste::ch), certa);
}

TEST(EventoDFe, RespostaCopiadaSemONomeDoArquivo)
{
    // Each field gets a value unlike the default of RetTeste, and the texts all differ from one
    // another. A field left out of the copy, or copied into the wrong place, therefore shows up in
    // a comparison below.
    RetTeste de;
    de.Id = QStringLiteral("ID1");
    de.verAplic = QStringLiteral("v1");
    de.xMotivo = QStringLiteral("Evento registrado");
    de.xEvento = QStringLiteral("Cancelamento");
    de.nProt = QStringLiteral("141260000000001");
    de.ch = QStringLiteral("chave");
    de.XML = QStringLiteral("<infEvento/>");
    de.NomeArquivo = QStringLiteral("outro.xml");
    de.tpAmb = TZIDeTipoAmbiente::taHomologacao;
    de.cOrgao = 41;
    de.cStat = 135;
    de.nSeqEvento = 2;
    de.tpEvento = TZIDeTipoEvento::teCCe;
    de.dhRegEvento = QDateTime(QDate(2026, 12, 12), QTime(11, 0));
    RetTeste para;
    // One member pointer is enough because source and target are of the same type here; it tells
    // the copy which field holds the key.
    ZIDeEventoDFe::CopiarResposta(para, de, &RetTeste::ch);
    EXPECT_EQ(para.Id, de.Id);
    EXPECT_EQ(para.verAplic, de.verAplic);
    EXPECT_EQ(para.xMotivo, de.xMotivo);
    EXPECT_EQ(para.xEvento, de.xEvento);
    EXPECT_EQ(para.nProt, de.nProt);
    EXPECT_EQ(para.ch, de.ch);
    EXPECT_EQ(para.tpAmb, de.tpAmb);
    EXPECT_EQ(para.cOrgao, de.cOrgao);
    EXPECT_EQ(para.cStat, de.cStat);
    EXPECT_EQ(para.nSeqEvento, de.nSeqEvento);
    EXPECT_EQ(para.tpEvento, de.tpEvento);
    EXPECT_EQ(para.dhRegEvento, de.dhRegEvento);
    // The document and its file are the event service's own.
    EXPECT_TRUE(para.XML.isEmpty());
    EXPECT_TRUE(para.NomeArquivo.isEmpty());
}

// What LerDocumento made of a text: the chCTe of the infEvento it was handed, the
// answers' cStat, the signature's values.
struct Lido {
    bool ok = false;
    QString versao, chave;
    // Needed beside chave: an empty key alone cannot tell an absent infEvento from one that has no
    // chCTe.
    bool infNulo = false;
    QStringList cStats;
    TSignature assinatura;
};

// Runs one read and keeps copies of the texts, not the nodes. The flags change the outcome as
// follows: inteira refuses an incomplete signature, doPedido also reads the signature of a bare
// request, and exige refuses a document without the event's infEvento.
Lido Ler(const QString &xml, bool inteira, bool doPedido, bool exige)
{
    // no family name: the reasons speak of "the event"
    const LeituraEvento::TRegrasLeitura regras{DescricaoTeste, inteira, doPedido, exige, QString()};
    Lido l;
    l.ok = LeituraEvento::LerDocumento(
        xml, regras, l.versao, l.assinatura,
        [&](const TZIDeXmlNode *inf, bool) {
            // The callback may be handed a null node, when the family accepts an event without
            // infEvento. If the read is refused before this point, infNulo stays false and chave
            // empty, so ok must be looked at as well.
            l.infNulo = inf == nullptr;
            l.chave = inf ? LeituraXml::Texto(inf, "chCTe") : QString();
        },
        [&](const TZIDeXmlNode *inf, bool) { l.cStats << LeituraXml::Texto(inf, "cStat"); });
    return l;
}

// The four values that are read back differ from each other, so a mix-up between fields would be
// seen. The adjacent literals join into a single line, which the pattern that cuts out the
// Reference in a later test depends on.
const QString AssinaturaDs = QStringLiteral(
    "<ds:Signature xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\"><ds:SignedInfo><ds:Reference URI=\"#ID1\">"
    "<ds:DigestValue>RElH</ds:DigestValue></ds:Reference></ds:SignedInfo><ds:SignatureValue>QVNT</ds:SignatureValue>"
    "<ds:KeyInfo><ds:X509Data><ds:X509Certificate>Q0VS</ds:X509Certificate></ds:X509Data></ds:KeyInfo>"
    "</ds:Signature>");

// The root's name can be changed so that the same event can also be given under the name the
// authority uses when echoing it.
QString Evento(const QString &assinatura, const QString &raiz = QStringLiteral("eventoCTe"))
{
    return QStringLiteral("<%1 xmlns=\"%2\" versao=\"4.00\"><infEvento Id=\"ID1\"><chCTe>41</chCTe></infEvento>")
               .arg(raiz, NsTeste)
           + assinatura + QStringLiteral("</%1>").arg(raiz);
}

// An empty respostas gives a retEventoCTe with no infEvento in it, which several cases use to look
// at the event's side alone.
QString Processado(const QString &evento, const QString &respostas)
{
    return QStringLiteral("<procEventoCTe xmlns=\"%1\" versao=\"4.00\">").arg(NsTeste) + evento
           + QStringLiteral("<retEventoCTe versao=\"4.00\">") + respostas
           + QStringLiteral("</retEventoCTe></procEventoCTe>");
}

TEST(EventoDFe, ProcessadoComAssinaturaPrefixadaERespostas)
{
    const QString resposta = QStringLiteral("<infEvento><cStat>135</cStat></infEvento>");
    // The signature is complete, so the stricter reading has nothing to refuse and both values of
    // the flag must give the same result.
    for (const bool inteira : {false, true}) {
        const Lido l = Ler(Processado(Evento(AssinaturaDs), resposta), inteira, false, true);
        ASSERT_TRUE(l.ok) << inteira;
        EXPECT_EQ(l.versao, QStringLiteral("4.00"));
        EXPECT_EQ(l.chave, QStringLiteral("41"));
        EXPECT_EQ(l.cStats, QStringList({QStringLiteral("135")}));
        // A signature written with the ds: prefix reads back whole.
        EXPECT_EQ(l.assinatura.URI, QStringLiteral("#ID1"));
        EXPECT_EQ(l.assinatura.DigestValue, QStringLiteral("RElH"));
        EXPECT_EQ(l.assinatura.SignatureValue, QStringLiteral("QVNT"));
        EXPECT_EQ(l.assinatura.X509Certificate, QStringLiteral("Q0VS"));
    }
    // An answer gives one infEvento: a second is never read beside it.
    EXPECT_FALSE(Ler(Processado(Evento(AssinaturaDs), resposta + resposta), false, false, true).ok);
    // The reason belongs to the latest refusal, so it is read before any further call to Ler.
    EXPECT_EQ(LeituraResposta::MotivoUltimaRecusa(), QStringLiteral("A tag <infEvento> aparece mais de uma vez em <retEventoCTe>."));
    // The event as the authority echoes it ("evento") reads the same.
    EXPECT_EQ(Ler(Processado(Evento(AssinaturaDs, QStringLiteral("evento")), {}), false, false, true).chave,
              QStringLiteral("41"));
}

// The environment: "1" or "2"; an absent one is production only where the family
// allows it; anything else is garbled and raises.
TEST(EventoDFe, AmbientePelaRegraDaFamilia)
{
    // A null texto builds an infEvento without tpAmb. Where valido is false, esperado is never
    // compared and is left as {}. The "01" case shows that the text itself counts, since as a
    // number it would equal 1.
    const struct {
        const char *texto; // null: no tpAmb
        bool obrigatorio;
        bool valido;
        TZIDeTipoAmbiente esperado;
    } casos[] = {
        {"1", true, true, TZIDeTipoAmbiente::taProducao},
        {"2", true, true, TZIDeTipoAmbiente::taHomologacao},
        {"2", false, true, TZIDeTipoAmbiente::taHomologacao},
        {nullptr, false, true, TZIDeTipoAmbiente::taProducao},
        {nullptr, true, false, {}},
        {"3", false, false, {}},
        {"01", false, false, {}},
        {"x", true, false, {}},
    };
    for (const auto &c : casos) {
        const QString xml = c.texto ? QStringLiteral("<infEvento><tpAmb>%1</tpAmb></infEvento>").arg(QLatin1String(c.texto))
                                    : QStringLiteral("<infEvento/>");
        TZIDeXmlDocument doc;
        // The node passed to Ambiente belongs to this document, so the document has to stay alive
        // through the checks.
        doc.CarregarXml(xml);
        SCOPED_TRACE(xml.toStdString() + (c.obrigatorio ? " obrigatorio" : ""));
        if (c.valido)
            EXPECT_EQ(LeituraEvento::Ambiente(doc.Raiz(), c.obrigatorio), c.esperado);
        else
            EXPECT_THROW(LeituraEvento::Ambiente(doc.Raiz(), c.obrigatorio), ZAZOdAzududiza);
    }
}

TEST(EventoDFe, RegrasDeCadaFamilia)
{
    // Cuts out the whole Reference, and with it the URI and the digest, but leaves the signature
    // value and the certificate. The result is a signature that is present yet incomplete.
    const QString semReferencia =
        QString(AssinaturaDs).replace(QRegularExpression(QStringLiteral("<ds:Reference.*</ds:Reference>")), QString());
    const QString semInf = QStringLiteral("<eventoCTe xmlns=\"%1\" versao=\"4.00\"/>").arg(NsTeste);
    const QString respostaVazia = QStringLiteral("<retEventoCTe xmlns=\"%1\" versao=\"4.00\"/>").arg(NsTeste);
    struct Caso {
        const char *nome;
        QString texto;
        bool inteira, doPedido, exige;
        bool ok;
        QString motivo; // a part of the reason of a refusal; empty: none given
    };
    // Most rows come in pairs with the same text and one flag turned, so the outcome can be put
    // down to that flag. The bare empty answer is refused both ways, but only with exige off is a
    // reason expected. In the last row the namespace alone is replaced; the signature keeps its
    // own.
    const Caso casos[] = {
        {"assinatura incompleta aceita", Processado(Evento(semReferencia), {}), false, false, false, true, {}},
        {"assinatura incompleta recusada", Processado(Evento(semReferencia), {}), true, false, false, false,
         QStringLiteral("Signature incompleta")},
        {"pedido sem infEvento lido vazio", semInf, false, false, false, true, {}},
        {"pedido sem infEvento recusado", semInf, false, false, true, false, {}},
        {"processado sem infEvento lido vazio", Processado(semInf, {}), false, false, false, true, {}},
        {"processado sem infEvento recusado", Processado(semInf, {}), false, false, true, false, {}},
        {"resposta vazia recusada com motivo", respostaVazia, false, false, false, false,
         QStringLiteral("Resposta do evento sem infEvento.")},
        {"resposta vazia nao lida", respostaVazia, false, false, true, false, {}},
        {"outra raiz", QStringLiteral("<envelope xmlns=\"%1\"/>").arg(NsTeste), false, false, false, false, {}},
        {"outro namespace", QString(Evento(AssinaturaDs)).replace(NsTeste, QStringLiteral("urn:outro")), false,
         false, false, false, {}},
    };
    for (const Caso &c : casos) {
        const Lido l = Ler(c.texto, c.inteira, c.doPedido, c.exige);
        EXPECT_EQ(l.ok, c.ok) << c.nome;
        // Rows with an empty motivo are judged by ok alone.
        if (!c.motivo.isEmpty()) {
            EXPECT_TRUE(LeituraResposta::MotivoUltimaRecusa().contains(c.motivo))
                << c.nome << ": " << LeituraResposta::MotivoUltimaRecusa().toStdString();
        }
    }
    // A bare request's signature is read only where the family keeps it.
    EXPECT_TRUE(Ler(Evento(AssinaturaDs), false, false, true).assinatura.DigestValue.isEmpty());
    EXPECT_EQ(Ler(Evento(AssinaturaDs), false, true, true).assinatura.DigestValue, QStringLiteral("RElH"));
    // An accepted event without infEvento still reaches the callback, with a null node, instead of
    // the callback being skipped.
    EXPECT_TRUE(Ler(semInf, false, false, false).infNulo);
}

// A reader that reads "bom" and fails on anything else, holding what it "read".
struct LeitorDeTeste {
    // LerNaLista is a template over the reader and works through these names: the text goes into
    // XmlRetorno and LerXml says whether it could be read.
    QString XmlRetorno;
    QString lido;
    bool LerXml()
    {
        // Filled before the verdict is known, so a failed read leaves content behind too. This is
        // how the test sees that a kept unreadable item also passes through the callback: "ruim"
        // must arrive as "RUIM".
        lido = XmlRetorno.toUpper();
        return XmlRetorno == QLatin1String("bom");
    }
};

struct ItemDeTeste {
    QString XML;
    QString lido;
};

// A document that reads becomes a new item with its text and what the family takes
// of the reader; one that does not is kept or left out as the family says, and the
// reader's result comes back either way.
TEST(EventoDFe, LidoNaListaOuDescartadoPelaRegraDaFamilia)
{
    using LeituraEvento::TIlegivel;
    // The rule matters only when the read fails: "bom" is added under both values, while "ruim" is
    // added under Acrescentar and left out under Descartar.
    const struct {
        const char *texto;
        TIlegivel ilegivel;
        bool ok;
        bool acrescentado;
    } casos[] = {
        {"bom", TIlegivel::Acrescentar, true, true},
        {"bom", TIlegivel::Descartar, true, true},
        {"ruim", TIlegivel::Acrescentar, false, true},
        {"ruim", TIlegivel::Descartar, false, false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.texto) + (c.ilegivel == TIlegivel::Descartar ? " descartar" : " acrescentar"));
        TZIDeColecao<ItemDeTeste> lista;
        // An item already in the list shows that reading appends without replacing, and that
        // discarding a text takes nothing else away.
        lista.New()->XML = QStringLiteral("anterior");
        const QString texto = QString::fromLatin1(c.texto);
        EXPECT_EQ(LeituraEvento::LerNaLista<LeitorDeTeste>(
                      texto, lista, c.ilegivel,
                      [](LeitorDeTeste &leitor, ItemDeTeste &item) { item.lido = std::move(leitor.lido); }),
                  c.ok);
        // Asserted, not merely expected, because GetItem(1) below needs that item to exist.
        ASSERT_EQ(lista.Count(), c.acrescentado ? 2 : 1);
        EXPECT_EQ(lista.GetItem(0)->XML, QStringLiteral("anterior"));
        if (c.acrescentado) {
            EXPECT_EQ(lista.GetItem(1)->XML, texto);
            EXPECT_EQ(lista.GetItem(1)->lido, texto.toUpper());
        }
    }
}

// What became of a cancellation is read from the answer to its event alone: a
// registration with its processed event is one whatever the send raised after the
// answer came; a refusal, the request refused as a whole, and a failure with no answer
// are as they always were.
struct EnvioCancelamentoTeste {
    // These fields feed the text for a request refused as a whole: idLote appears as "Lote: 7" and
    // taHomologacao as "Ambiente: 2".
    qint64 idLote = 7;
    TZIDeTipoAmbiente tpAmb = TZIDeTipoAmbiente::taHomologacao;
    int cStat = 0;
    QString xMotivo;
};

TEST(EventoDFe, CancelamentoDecididoPelaRespostaDoEvento)
{
    // The three ways a send can end: it returns true, returns false, or throws after the answer
    // has been stored.
    enum class Envio { Volta, Falha, Levanta };
    // In each row exactly one of xml and recusa is filled. Status 573 is not among the accepted
    // ones and is refused with the event's own text; 135 without its XML is refused as well. With
    // 215 and no event status, the text is built from the request's data.
    const struct {
        const char *nome;
        int cStatLote;  // the request's status (0: no answer)
        int cStatEvento; // the event's (0: no answer names it)
        bool comXML;
        Envio envio;
        const char *xml;
        const char *recusa;
    } casos[] = {
        {"registrado", 128, 135, true, Envio::Volta, "<procEventoCTe/>", ""},
        {"registradoEAFalhaDepois", 128, 135, true, Envio::Levanta, "<procEventoCTe/>", ""},
        {"registradoComOEnvioSemSucesso", 128, 155, true, Envio::Falha, "<procEventoCTe/>", ""},
        {"recusado", 128, 573, false, Envio::Levanta, "",
         "Ocorreu o seguinte erro ao enviar o cancelamento:\rCódigo: 573\rMotivo: Rejeicao do evento 573"},
        {"registradoSemOProcessado", 128, 135, false, Envio::Volta, "",
         "Ocorreu o seguinte erro ao enviar o cancelamento:\rCódigo: 135\rMotivo: Rejeicao do evento 135"},
        {"pedidoRecusado", 215, 0, false, Envio::Levanta, "",
         "Ocorreram erros ao enviar o cancelamento:\rLote: 7\rAmbiente: 2\rOrgao: 41\rStatus: 215\r"
         "Motivo: Rejeicao do lote 215"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        EnvioCancelamentoTeste envio;
        RetTeste r;
        // Stores the answer in envio and r first and throws only afterwards, as a send does whose
        // later step fails. The decision has to come from what was stored, not from how the call
        // ended.
        const auto enviar = [&] {
            envio.cStat = c.cStatLote;
            envio.xMotivo = QStringLiteral("Rejeicao do lote %1").arg(c.cStatLote);
            r.cStat = c.cStatEvento;
            r.xMotivo = QStringLiteral("Rejeicao do evento %1").arg(c.cStatEvento);
            r.XML = c.comXML ? QString::fromLatin1(c.xml) : QString();
            if (c.envio == Envio::Levanta)
                throw std::runtime_error("depois da resposta");
            return c.envio == Envio::Volta;
        };
        // The list names the statuses that count as a registration, and the callable supplies the
        // 41 shown as "Orgao" in the request's refusal.
        const ZIDeEventoDFe::TCancelamentoRespondido resposta =
            ZIDeEventoDFe::EnviarCancelamento(envio, r, enviar, [] { return 41; }, {135, 136, 155});
        EXPECT_EQ(resposta.xml, QString::fromLatin1(c.xml));
        // Decoded as UTF-8 because the refusal texts hold accented letters; the XML above is plain
        // ASCII, so Latin-1 serves for it.
        EXPECT_EQ(resposta.recusa, QString::fromUtf8(c.recusa));
    }
    // No answer at all: the failure reaches the caller.
    EnvioCancelamentoTeste envio;
    // Fresh objects leave both statuses at 0, which is what marks the absence of an answer;
    // leftovers from the loop would hide this case.
    RetTeste r;
    // The return type is spelled out because a lambda that only throws would be deduced as
    // returning void.
    EXPECT_THROW(ZIDeEventoDFe::EnviarCancelamento(
                     envio, r, []() -> bool { throw std::runtime_error("sem resposta"); }, [] { return 41; }, {135}),
                 std::runtime_error);
}

} // namespace
