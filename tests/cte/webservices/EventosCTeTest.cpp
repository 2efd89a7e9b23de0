/*
 * Tests CT-e events from two sides. The first half writes one request per kind of event, signs it,
 * checks it against the schemas and an outside signature checker, and reads it back, then feeds
 * the reader damaged, foreign or oddly signed texts to see what it refuses and what reason it
 * leaves. The second half sends documents, events and queries through the component to a fake
 * authority, which remembers the key, digest and events it received and builds its later answers
 * from them. A document must therefore be sent before an event or a query about it makes sense.
 * The table built by CasosEvento() feeds both halves, which pick some rows by position.
 */
#include "../componente/AjudaComponenteCTe.h"

#include "cte/webservices/ZIDeCTeWebServices.h"
#include "dfe/ZIDeEventoDFe.h"
#include "dfe/codes/ZIDeDFeUtil.h"
#include "dfe/messages/ZIDeLeituraResposta.h"
#include "testutil/Ambiente.h"
#include "testutil/AssinaturaNoTexto.h"
#include "testutil/FusoConfigurado.h"
#include "testutil/FusoDaMaquina.h"
#include "testutil/autoridade/AutoridadeTeste.h"
#include "testutil/schemas/ValidacaoSchema.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>

#include <gtest/gtest.h>

using namespace cte;

namespace {

// The fake authority builds its answers with this namespace; the reader refuses an event whose
// namespace differs, as the refusal tests below show.
const QByteArray NsCTe = "http://www.portalfiscal.inf.br/cte";
const QByteArray Wsdl = "http://www.portalfiscal.inf.br/cte/wsdl/";
// The paths tell the services apart inside the one fake authority. The last one stands for the
// national environment, so a test can see which of the two event services a request reached.
const QByteArray CaminhoSinc = "/ws/CTeRecepcaoSincV4";
const QByteArray CaminhoConsulta = "/ws/CTeConsultaV4";
const QByteArray CaminhoEvento = "/ws/CTeRecepcaoEventoV4";
const QByteArray CaminhoEventoAN = "/ws/AN/CTeRecepcaoEventoV4";
// Reads as 41 (state), 2412 (year and month), the CNPJ 11222333000181, 57 (model), 001 (series),
// 000000001 (number), 1, 00000001 and the check digit 9. Weighting the first 43 digits 2 to 9 from
// the right gives 310; 310 mod 11 is 2, and 11 - 2 = 9. Changing any digit means working out the
// last one again.
const QString ChaveTeste = QStringLiteral("41241211222333000181570010000000011000000019");
// Shared by the fake authority's answers and by the expected values, so a cancellation that
// carries it has taken it from the authorisation.
const QByteArray ProtAutorizacao = "141240000012345";

// The group of an event's detail, alone and in the CT-e namespace, as the service checks it.
QByteArray GrupoDoDetalhe(const QString &xml, const QString &grupo)
{
    // The search is for the opening tag without attributes. For "evGTV" that tag takes 5 + 2 = 7
    // characters, so with a = 100 and b = 150 the content starts at 107 and is 150 - 100 - 7 = 43
    // characters long.
    const qsizetype a = xml.indexOf(QLatin1Char('<') + grupo + QLatin1Char('>'));
    const qsizetype b = xml.indexOf(QStringLiteral("</") + grupo + QLatin1Char('>'));
    // A missing closing tag gives b = -1, which the second test catches once a is valid. The empty
    // result makes the caller's assertion fail instead of validating a broken fragment.
    if (a < 0 || b < a)
        return {};
    // Inside the request the group inherits its namespace from the root. Cut out on its own it
    // would have none and match nothing in the schema, so the declaration is added to the rebuilt
    // tag.
    return (QStringLiteral("<") + grupo + QStringLiteral(" xmlns=\"http://www.portalfiscal.inf.br/cte\">")
            + xml.mid(a + grupo.size() + 2, b - a - grupo.size() - 2) + QStringLiteral("</") + grupo + QLatin1Char('>'))
        .toUtf8();
}

// Built without a zone, so it is a local time of the machine running the tests. Tests that compare
// exact offsets replace it with a moment that has an explicit one.
QDateTime Momento() { return QDateTime(QDate(2026, 12, 12), QTime(10, 30, 0)); }

// One event of each kind the writer knows, filled as the issuing screens fill them.
struct CasoEvento {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits or underscores, as GoogleTest requires.
    const char *nome;
    TZIDeTipoEvento tipo;
    const char *codigo;
    // The element that wraps this kind's fields inside detEvento; GrupoDoDetalhe cuts it out so
    // that it can be checked against xsdGrupo.
    const char *grupo;
    const char *xsdGrupo;
    // Fills only the detail. The fields common to every event come from NovoEvento, which calls
    // this last.
    std::function<void(TDetEvento &)> preencher;
    // A field read back that shows the group was read.
    std::function<void(const TDetEvento &)> conferir;
};

// GoogleTest uses this operator to print the parameter when a test fails; without it the report
// would show the raw bytes of the struct.
std::ostream &operator<<(std::ostream &os, const CasoEvento &c) { return os << c.nome; }

// Holds "&", "<" and ">" on purpose: the text has to be escaped when written and come back
// unchanged when read, and a stray "<" would break the XML.
const QString Justificativa = QStringLiteral("Erro de digitacao & valor <errado> no frete");

// Row order is part of the contract. Other tests take rows by position: 0 is the correction
// letter, 1 the cancellation, 2 the EPEC, 4 the service disagreement and 9 the failed delivery.
// Add new kinds at the end, or correct those indexes too.
std::vector<CasoEvento> CasosEvento()
{
    using E = TZIDeTipoEvento;
    // An NF-e key, with 55 where ChaveTeste has 57. The lambdas below capture it by value because
    // they outlive this function inside the returned vector; a reference would dangle.
    const QString nfe = QStringLiteral("41241211222333000181550010000000011000000015");
    return {
        {"CartaCorrecao", E::teCCe, "110110", "evCCeCTe", "evCCeCTe_v4.00.xsd",
         [](TDetEvento &d) {
             auto *c = d.infCorrecao.New();
             c->grupoAlterado = QStringLiteral("ide");
             c->campoAlterado = QStringLiteral("natOp");
             c->valorAlterado = QStringLiteral("PRESTACAO DE SERVICO & FRETE");
             // The argument does not matter: the setter stores the fixed legal text whatever it is
             // given, which is why the read-back expects 572 characters after an empty string went
             // in.
             d.SetxCondUso(QString());
         },
         [](const TDetEvento &d) {
             // A fatal assertion, because the next line takes item 0, which must exist first.
             ASSERT_EQ(d.infCorrecao.Count(), 1);
             EXPECT_EQ(d.infCorrecao.GetItem(0)->valorAlterado, QStringLiteral("PRESTACAO DE SERVICO & FRETE"));
             EXPECT_EQ(d.xCondUso.size(), 572);
         }},
        {"Cancelamento", E::teCancelamento, "110111", "evCancCTe", "evCancCTe_v4.00.xsd",
         [](TDetEvento &d) {
             d.nProt = QString::fromLatin1(ProtAutorizacao);
             d.xJust = Justificativa;
         },
         [](const TDetEvento &d) {
             EXPECT_EQ(d.nProt, QString::fromLatin1(ProtAutorizacao));
             EXPECT_EQ(d.xJust, Justificativa);
         }},
        {"EPEC", E::teEPEC, "110113", "evEPECCTe", "evEPECCTe_v4.00.xsd",
         [](TDetEvento &d) {
             d.xJust = QStringLiteral("Sistema da SEFAZ fora do ar");
             d.vICMS = Currency::parseC(QStringLiteral("12.50"));
             d.vTPrest = Currency::parseC(QStringLiteral("100.00"));
             d.vCarga = Currency::parseC(QStringLiteral("5000.00"));
             d.toma = TpcteTomador::tmDestinatario;
             d.UF = QStringLiteral("PR");
             // Given with punctuation on purpose: the read-back below expects the 14 digits alone,
             // so the mask has to be dropped on the way through the XML.
             d.CNPJCPF = QStringLiteral("11.222.333/0001-81");
             // A word instead of a number must survive too, so the registration cannot be cut down
             // to its digits as the CNPJ is.
             d.IE = QStringLiteral("ISENTO");
             d.modal = TModal::mdRodoviario;
             d.UFIni = QStringLiteral("PR");
             d.UFFim = QStringLiteral("SC");
             // Depends on the layout version: a later test writes this same row under 2.00 and
             // expects no dhEmi at all.
             d.dhEmi = Momento();
         },
         [](const TDetEvento &d) {
             EXPECT_EQ(d.toma, TpcteTomador::tmDestinatario);
             EXPECT_EQ(d.CNPJCPF, QStringLiteral("11222333000181"));
             EXPECT_EQ(d.IE, QStringLiteral("ISENTO"));
             EXPECT_EQ(d.vTPrest, Currency::parseC(QStringLiteral("100.00")));
         }},
        {"RegistroMultimodal", E::teMultiModal, "110160", "evRegMultimodal", "evRegMultimodal_v4.00.xsd",
         [](TDetEvento &d) {
             d.xRegistro = QStringLiteral("Registro do trecho rodoviario do multimodal");
             d.nDoc = QStringLiteral("123");
         },
         [](const TDetEvento &d) { EXPECT_EQ(d.nDoc, QStringLiteral("123")); }},
        {"PrestacaoEmDesacordo", E::tePrestDesacordo, "610110", "evPrestDesacordo", "evPrestDesacordo_v4.00.xsd",
         [](TDetEvento &d) { d.xOBS = QStringLiteral("Servico prestado em desacordo com o contratado"); },
         [](const TDetEvento &d) {
             EXPECT_EQ(d.xOBS, QStringLiteral("Servico prestado em desacordo com o contratado"));
         }},
        {"CancelamentoDesacordo", E::teCancPrestDesacordo, "610111", "evCancPrestDesacordo",
         "evCancPrestDesacordo_v4.00.xsd", [](TDetEvento &d) { d.nProt = QStringLiteral("141240000099999"); },
         [](const TDetEvento &d) { EXPECT_EQ(d.nProt, QStringLiteral("141240000099999")); }},
        {"InformacoesGTV", E::teGTV, "110170", "evGTV", "evGTV_v4.00.xsd",
         [](TDetEvento &d) {
             auto *g = d.infGTV.New();
             g->nDoc = QStringLiteral("00000000000000000001");
             g->id = QStringLiteral("00000000000000000002");
             g->dEmi = Momento();
             g->nDV = 1;
             g->qCarga = Currency::parseC(QStringLiteral("2.5"));
             // The second level of repetition: species inside a GTV inside the detail. The check
             // below goes down through both collections, so losing either level shows.
             auto *e = g->infEspecie.New();
             e->tpEspecie = TEspecie::teCheque;
             e->vEspecie = Currency::parseC(QStringLiteral("1500.00"));
             // Filled by position, so the order of the fields in the struct matters: the fourth
             // value is the name, as the check on dest.xNome shows. The empty second value leaves
             // that field unset.
             g->rem = {QStringLiteral("11222333000181"), QString(), QStringLiteral("PR"), QStringLiteral("BANCO REMETENTE")};
             g->dest = {QStringLiteral("11222333000181"), QString(), QStringLiteral("SC"), QStringLiteral("BANCO DESTINO")};
         },
         [](const TDetEvento &d) {
             ASSERT_EQ(d.infGTV.Count(), 1);
             EXPECT_EQ(d.infGTV.GetItem(0)->dest.xNome, QStringLiteral("BANCO DESTINO"));
             ASSERT_EQ(d.infGTV.GetItem(0)->infEspecie.Count(), 1);
             EXPECT_EQ(d.infGTV.GetItem(0)->infEspecie.GetItem(0)->tpEspecie, TEspecie::teCheque);
         }},
        {"ComprovanteEntrega", E::teComprEntrega, "110180", "evCECTe", "evCECTe_v4.00.xsd",
         [nfe](TDetEvento &d) {
             d.nProt = QString::fromLatin1(ProtAutorizacao);
             d.UF = QStringLiteral("PR");
             d.dhEntrega = Momento();
             d.nDoc = QStringLiteral("1234567");
             d.xNome = QStringLiteral("Recebedor da Carga");
             // Negative coordinates with four decimals: the sign and the fraction both have to
             // pass through the text. The read-back compares with EXPECT_DOUBLE_EQ, which allows
             // for the last bits of a double but not for a lost decimal.
             d.latitude = -25.4284;
             d.longitude = -49.2733;
             d.hashEntrega = QStringLiteral("YWJjZGVmZ2hpamtsbW5vcHFyc3Q=");
             d.dhHashEntrega = Momento();
             d.infEntrega.New()->chNFe = nfe;
         },
         [nfe](const TDetEvento &d) {
             EXPECT_EQ(d.xNome, QStringLiteral("Recebedor da Carga"));
             EXPECT_DOUBLE_EQ(d.latitude, -25.4284);
             ASSERT_EQ(d.infEntrega.Count(), 1);
             EXPECT_EQ(d.infEntrega.GetItem(0)->chNFe, nfe);
         }},
        {"CancelamentoComprovante", E::teCancComprEntrega, "110181", "evCancCECTe", "evCancCECTe_v4.00.xsd",
         [](TDetEvento &d) {
             d.nProt = QString::fromLatin1(ProtAutorizacao);
             d.nProtCE = QStringLiteral("141240000055555");
         },
         [](const TDetEvento &d) { EXPECT_EQ(d.nProtCE, QStringLiteral("141240000055555")); }},
        {"InsucessoEntrega", E::teInsucessoEntregaCTe, "110190", "evIECTe", "evIECTe_v4.00.xsd",
         [nfe](TDetEvento &d) {
             d.nProt = QString::fromLatin1(ProtAutorizacao);
             d.UF = QStringLiteral("PR");
             d.dhTentativaEntrega = Momento();
             // Written with three digits, as "002", and read back as the number 2.
             d.nTentativa = 2;
             // This reason goes with the free text of the next line. With another reason the
             // writer leaves the text out, which a later test checks by changing only this field.
             d.tpMotivo = TtpMotivo::tmOutro;
             d.xJustMotivo = QStringLiteral("Portao fechado e ninguem atendeu");
             d.hashTentativaEntrega = QStringLiteral("YWJjZGVmZ2hpamtsbW5vcHFyc3Q=");
             d.dhHashTentativaEntrega = Momento();
             d.infEntrega.New()->chNFe = nfe;
         },
         [](const TDetEvento &d) {
             EXPECT_EQ(d.nTentativa, 2);
             EXPECT_EQ(d.tpMotivo, TtpMotivo::tmOutro);
             EXPECT_EQ(d.xJustMotivo, QStringLiteral("Portao fechado e ninguem atendeu"));
         }},
        {"CancelamentoInsucesso", E::teCancInsucessoEntregaCTe, "110191", "evCancIECTe", "evCancIECTe_v4.00.xsd",
         [](TDetEvento &d) {
             d.nProt = QString::fromLatin1(ProtAutorizacao);
             d.nProtIE = QStringLiteral("141240000066666");
         },
         [](const TDetEvento &d) { EXPECT_EQ(d.nProtIE, QStringLiteral("141240000066666")); }},
    };
}

// Adds one event to ev and returns the item that lives inside ev, so the reference must not
// outlive ev. The author's CNPJ and cOrgao are left empty on purpose: the writer has to work them
// out from the key.
TInfEventoCollectionItem &NovoEvento(TEventoCTe &ev, const CasoEvento &caso)
{
    TInfEventoCollectionItem &item = *ev.Evento.New();
    TInfEvento &inf = item.InfEvento;
    inf.tpAmb = TZIDeTipoAmbiente::taHomologacao;
    inf.chCTe = ChaveTeste;
    inf.dhEvento = Momento();
    inf.tpEvento = caso.tipo;
    inf.nSeqEvento = 1;
    // Called after the common fields, so a row could override them; the rows here touch only the
    // detail.
    caso.preencher(inf.detEvento);
    return item;
}

} // namespace

// ---------------------------------------------------------------- the request document

class EscritaEventoCTe : public ::testing::TestWithParam<CasoEvento>
{
};

// Follows one row through the whole path: write, sign, validate the request, validate its group,
// verify the signature, then read it back twice. The assertions on writing and on the cut group
// are fatal because the later steps need their results.
TEST_P(EscritaEventoCTe, GrupoValidoAssinadoELidoDeVolta)
{
    // GetParam() refers to a row kept by GoogleTest for the whole run, so the reference stays good
    // until the end of the test.
    const CasoEvento &caso = GetParam();
    QTemporaryDir pasta;
    // Needed for its signer alone: the event itself is built by a separate TEventoCTe, outside the
    // component.
    auto c = NovoComponenteCTe(TModeloCTe::moCTe, pasta.path());
    TEventoCTe ev;
    NovoEvento(ev, caso);
    ASSERT_TRUE(ev.GerarXml());
    const TInfEvento &inf = ev.Evento.GetItem(0)->InfEvento;
    // "ID", the code, the key and a three-digit sequence.
    EXPECT_EQ(inf.Id, QStringLiteral("ID") + QLatin1String(caso.codigo) + ChaveTeste + QStringLiteral("001"));
    // 2 for "ID", 6 for the code, 44 for the key and 3 for the sequence make 55.
    EXPECT_EQ(inf.Id.size(), 55);
    // Canonical XML keeps line breaks between elements, so any in the text would become part of
    // what is signed.
    EXPECT_FALSE(ev.XML.contains(QLatin1Char('\n')));
    // The author comes from the key when none is given.
    EXPECT_TRUE(ev.XML.contains(QStringLiteral("<CNPJ>11222333000181</CNPJ>"))) << ev.XML.toStdString();

    // The signer gets the UTF-8 bytes, the name of the root and the name of the element to sign.
    // The signature covers infEvento, not the root.
    const QByteArray assinado = c->SSL().Assinar(ev.XML.toUtf8(), QStringLiteral("eventoCTe"), QStringLiteral("infEvento"));
    // ValidarContraSchema returns the error text, so an empty string means the document is valid.
    EXPECT_EQ(ValidarContraSchema(assinado, QStringLiteral("cte"), QStringLiteral("eventoCTe_v4.00.xsd")), QString());
    // Cut from the unsigned XML: the group has the same content there, and its schema knows
    // nothing of the signature.
    const QByteArray grupo = GrupoDoDetalhe(ev.XML, QLatin1String(caso.grupo));
    ASSERT_FALSE(grupo.isEmpty()) << ev.XML.toStdString();
    EXPECT_EQ(ValidarContraSchema(grupo, QStringLiteral("cte"), QLatin1String(caso.xsdGrupo)), QString())
        << grupo.constData();
    QString saida;
    // An outside tool checks the signature, so a mistake shared by the component's own signing and
    // reading could not hide. 0 is its success code, and saida takes its output for the failure
    // message.
    EXPECT_EQ(VerificarComXmlsec1(assinado, QStringLiteral("infEvento"), saida), 0) << saida.toStdString();

    // Read back as an event request and as a bare "evento".
    for (const QByteArray &texto : {assinado, QByteArray(assinado).replace("eventoCTe", "evento")}) {
        // A new reader for each text, so nothing left from the first reading can satisfy the
        // checks on the second.
        TEventoCTe lido;
        ASSERT_TRUE(lido.LerXMLFromString(QString::fromUtf8(texto))) << texto.constData();
        ASSERT_EQ(lido.Evento.Count(), 1);
        const TInfEventoCollectionItem &item = *lido.Evento.GetItem(0);
        EXPECT_EQ(item.InfEvento.Id, inf.Id);
        EXPECT_EQ(item.InfEvento.tpEvento, caso.tipo);
        EXPECT_EQ(item.InfEvento.chCTe, ChaveTeste);
        EXPECT_EQ(item.InfEvento.nSeqEvento, 1);
        // Never set by the test: 41 comes from the first two digits of the key.
        EXPECT_EQ(item.InfEvento.cOrgao, 41);
        EXPECT_EQ(item.InfEvento.detEvento.descEvento, DescricaoEventoCTe(caso.tipo));
        // Only the presence of the digest matters here; its exact value is compared in the test on
        // signatures made elsewhere.
        EXPECT_FALSE(item.Signature.DigestValue.isEmpty());
        caso.conferir(item.InfEvento.detEvento);
    }
}

// Turns each row into a test of its own, named after its first field, so a failure names the kind
// of event and one kind can be run alone with a filter.
INSTANTIATE_TEST_SUITE_P(OnzeGrupos, EscritaEventoCTe, ::testing::ValuesIn(CasosEvento()),
                         [](const auto &i) { return std::string(i.param.nome); });

// The situation request under its own name, as the shared request writes it.
TEST(ConsSitCTe, PedidoDeSituacaoNoSchema)
{
    // Compared as a whole string, so the order of the elements, the absence of spaces and the
    // namespace on the root are all fixed by this test, not just the values.
    TConsSitCTe pedido;
    pedido.tpAmb = TZIDeTipoAmbiente::taHomologacao;
    pedido.chCTe = ChaveTeste;
    pedido.versao = QStringLiteral("4.00");
    const QString xml = pedido.GerarXML();
    EXPECT_EQ(xml, QStringLiteral("<consSitCTe xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\"><tpAmb>2"
                                  "</tpAmb><xServ>CONSULTAR</xServ><chCTe>")
                       + ChaveTeste + QStringLiteral("</chCTe></consSitCTe>"));
    EXPECT_EQ(ValidarContraSchema(xml.toUtf8(), QStringLiteral("cte"), QStringLiteral("consSitCTe_v4.00.xsd")), QString());
}

// A company whose CNPJ has letters: the author is its whole CNPJ, given or taken from
// the key, and the signed request meets the schema.
TEST(EventoCTe, EmpresaDeCNPJAlfanumerico)
{
    // Letters may stand in the first twelve places; the last two, 35, are the check digits.
    const QString cnpj = QStringLiteral("12ABC34501DE35");
    // The key is generated, not typed, because its check digit has to account for the letters of
    // the CNPJ. The assertion after it makes sure a bad key does not pass for a failure of the
    // event writer.
    const QString chave = ZIDeDFeUtil::GerarChaveAcesso(41, Momento(), cnpj, 1, 1, 1, 10000001, 57);
    ASSERT_TRUE(ZIDeDFeUtil::ValidarChaveAcesso(chave)) << chave.toStdString();
    QTemporaryDir pasta;
    auto c = NovoComponenteCTe(TModeloCTe::moCTe, pasta.path());
    // The empty value makes the writer take the author from the key. The punctuated one must lose
    // its mask and keep its letters: 12.ABC.345/01DE-35 becomes 12ABC34501DE35, so keeping digits
    // alone would not do.
    for (const QString &informado : {QString(), QStringLiteral("12.ABC.345/01DE-35")}) {
        TEventoCTe ev;
        // The temporary table lives until the end of this statement, which is enough: inf refers
        // to the item inside ev, not to the row.
        TInfEvento &inf = NovoEvento(ev, CasosEvento().at(0)).InfEvento;
        // Replaces the key set by NovoEvento. It has to happen before GerarXml, which derives both
        // the Id and the author from it.
        inf.chCTe = chave;
        inf.CNPJ = informado;
        ASSERT_TRUE(ev.GerarXml());
        EXPECT_TRUE(ev.XML.contains(QStringLiteral("<CNPJ>") + cnpj + QStringLiteral("</CNPJ>"))) << ev.XML.toStdString();
        // An author with letters must not be taken for a person's number because it has fewer than
        // 14 digits.
        EXPECT_FALSE(ev.XML.contains(QStringLiteral("<CPF>")));
        // The schema would not show a warning raised while writing, so the list of alerts is
        // checked on its own.
        EXPECT_TRUE(ev.ListaDeAlertas().isEmpty()) << ev.ListaDeAlertas().join(QLatin1Char('\n')).toStdString();
        const QByteArray assinado =
            c->SSL().Assinar(ev.XML.toUtf8(), QStringLiteral("eventoCTe"), QStringLiteral("infEvento"));
        EXPECT_EQ(ValidarContraSchema(assinado, QStringLiteral("cte"), QStringLiteral("eventoCTe_v4.00.xsd")), QString());
    }
}

TEST(EventoCTe, VersaoDefineSequenciaETomadorEUmSoEventoEscrito)
{
    TEventoCTe ev;
    // The version is set before writing because it decides the width of the sequence in the Id and
    // the name of the element for the payer.
    ev.Versao = QStringLiteral("3.00");
    const auto casos = CasosEvento();
    NovoEvento(ev, casos.at(2)); // EPEC
    NovoEvento(ev, casos.at(1)); // a second event is never written
    ev.GerarXml();
    EXPECT_TRUE(ev.Evento.GetItem(0)->InfEvento.Id.endsWith(QStringLiteral("01")));
    // Under 3.00 the sequence has two digits: 2 + 6 + 44 + 2 = 54. The size is the real test here,
    // since an Id ending in "001" would also end in "01".
    EXPECT_EQ(ev.Evento.GetItem(0)->InfEvento.Id.size(), 54);
    EXPECT_TRUE(ev.XML.contains(QStringLiteral("<toma4>")));
    EXPECT_TRUE(ev.XML.contains(QStringLiteral("<tpCTe>0</tpCTe>")));
    // Counts opening tags: the closing one starts with "</", so it does not match. Two would mean
    // the second event had been written as well.
    EXPECT_EQ(ev.XML.count(QStringLiteral("<infEvento")), 1);

    // The same object is written again, so the XML must be built afresh: the 3.00 elements from
    // the first pass would otherwise still be found below.
    ev.Versao = QStringLiteral("2.00");
    ev.GerarXml();
    EXPECT_TRUE(ev.XML.contains(QStringLiteral("<toma04>")));
    EXPECT_FALSE(ev.XML.contains(QStringLiteral("<dhEmi>")));
    EXPECT_FALSE(ev.XML.contains(QStringLiteral("<tpCTe>")));

    // A failed delivery for a reason other than "outro" carries no free text.
    TEventoCTe ie;
    // Row 9 is the failed delivery, filled with the reason "outro" and its text. Changing the
    // reason leaves the text in the object, so its absence from the XML is the writer's decision.
    TInfEventoCollectionItem &item = NovoEvento(ie, casos.at(9));
    item.InfEvento.detEvento.tpMotivo = TtpMotivo::tmRecusa;
    ie.GerarXml();
    EXPECT_FALSE(ie.XML.contains(QStringLiteral("xJustMotivo")));
    EXPECT_TRUE(ie.XML.contains(QStringLiteral("<nTentativa>002</nTentativa>")));
}

TEST(EventoCTe, DadosDoEventoEDescricoes)
{
    TInfEvento inf;
    // With neither a key nor an explicit cOrgao the result is 0, not an error.
    EXPECT_EQ(inf.ObterCOrgao(), 0);
    inf.chCTe = ChaveTeste;
    EXPECT_EQ(inf.ObterCOrgao(), 41);
    // An explicit value wins over the key: 35 is returned although the key begins with 41.
    inf.cOrgao = 35;
    EXPECT_EQ(inf.ObterCOrgao(), 35);
    EXPECT_EQ(DescricaoEventoCTe(TZIDeTipoEvento::teManifDestDesconhecimento),
              QStringLiteral("Resultonhecimento da Operacao"));
    EXPECT_EQ(DescricaoEventoCTe(TZIDeTipoEvento::teAutCteComplementar), QStringLiteral("Autorizado CTe Complemetnar"));
    // An unmapped type has an empty description. An empty text is also the answer for a type that
    // belongs to the other document, checked below.
    EXPECT_EQ(DescricaoEventoCTe(TZIDeTipoEvento::teNaoMapeado), QString());
    // Texts the CT-e shares with the MDF-e.
    EXPECT_EQ(DescricaoEventoCTe(TZIDeTipoEvento::teCCe), QStringLiteral("Carta de Correcao"));
    EXPECT_EQ(DescricaoEventoCTe(TZIDeTipoEvento::teMDFeAutorizado2), QStringLiteral("MDF-e Autorizado"));
    EXPECT_EQ(DescricaoEventoCTe(TZIDeTipoEvento::teRegistroPassagemNFeRFID),
              QStringLiteral("Registro de Passagem para NF-e RFID"));
    // MDF-e only.
    EXPECT_EQ(DescricaoEventoCTe(TZIDeTipoEvento::teInclusaoDFe), QString());
    TDetEvento d;
    // Whatever text is offered, the fixed one is stored, so the wording cannot be changed by a
    // caller.
    d.SetxCondUso(QStringLiteral("qualquer texto"));
    EXPECT_EQ(d.xCondUso.size(), 572);
    EXPECT_EQ(d.xCondUso, XCondUsoCartaCorrecaoCTe);
}

TEST(EventoCTe, LeituraDeRespostaEDeTextoRuim)
{
    TRetEventoCTe r;
    r.XmlRetorno = QStringLiteral(
        "<retEventoCTe xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\"><infEvento><tpAmb>2</tpAmb>"
        "<verAplic>PR</verAplic><cOrgao>41</cOrgao><cStat>135</cStat><xMotivo>Evento registrado</xMotivo>"
        "<chCTe>%1</chCTe><tpEvento>110111</tpEvento><xEvento>Cancelamento</xEvento><nSeqEvento>1</nSeqEvento>"
        "<dhRegEvento>2026-12-12T11:00:00-03:00</dhRegEvento><nProt>141260000000456</nProt></infEvento></retEventoCTe>")
                        .arg(ChaveTeste);
    ASSERT_TRUE(r.LerXml());
    ASSERT_EQ(r.retEvento.Count(), 1);
    // The status is available on the answer itself as well as in its item.
    EXPECT_EQ(r.cStat, 135);
    EXPECT_EQ(r.retEvento.GetItem(0)->RetInfEvento.nProt, QStringLiteral("141260000000456"));
    EXPECT_EQ(r.retEvento.GetItem(0)->RetInfEvento.tpEvento, TZIDeTipoEvento::teCancelamento);
    // The root's versao and the answer's own InfEvento stay empty; the values of a bare answer are
    // found in the items of retEvento, so code that needs the key should look there.
    EXPECT_TRUE(r.versao.isEmpty());
    EXPECT_TRUE(r.InfEvento.chCTe.isEmpty());

    // A garbled status is an error, never a silent 0.
    TRetEventoCTe ruim;
    // Built from a copy of the text, which r still holds after reading it. "13x" starts with
    // digits, so a conversion that stopped at the first bad character would wrongly give 13.
    ruim.XmlRetorno = QString(r.XmlRetorno).replace(QStringLiteral("<cStat>135"), QStringLiteral("<cStat>13x"));
    EXPECT_FALSE(ruim.LerXml());

    // Garbage reads false and still leaves an item with the text.
    TEventoCTe ev;
    // The text stops in the middle of a tag, so it is not even well formed. The caller gets false,
    // yet can still show or store what arrived, because the item keeps the raw text.
    EXPECT_FALSE(ev.LerXMLFromString(QStringLiteral("<procEventoCTe><nada")));
    ASSERT_EQ(ev.Evento.Count(), 1);
    EXPECT_EQ(ev.Evento.GetItem(0)->XML, QStringLiteral("<procEventoCTe><nada"));
}

// An event signed outside our signer (the ds: prefix, or the default namespace
// after a look-alike of another namespace) keeps its signature's values when read
// back, processed or alone (the CT-e keeps a bare request's signature).
TEST(EventoCTe, AssinaturaDeQualquerFormaLidaDeVolta)
{
    using namespace AssinaturaNoTexto;
    // The event is typed here instead of written by the component, so the reading does not depend
    // on the writer. Both places are filled by one call to arg, %1 with the key and %2 with the
    // key plus the sequence, which makes the Id agree with chCTe.
    const QByteArray evento =
        QStringLiteral("<eventoCTe xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\">"
                       "<infEvento Id=\"ID110111%2\"><cOrgao>41</cOrgao><tpAmb>2</tpAmb><CNPJ>11222333000181</CNPJ>"
                       "<chCTe>%1</chCTe><dhEvento>2026-12-12T10:00:00-03:00</dhEvento><tpEvento>110111</tpEvento>"
                       "<nSeqEvento>1</nSeqEvento><detEvento versaoEvento=\"4.00\"><evCancCTe>"
                       "<descEvento>Cancelamento</descEvento><nProt>141240000012345</nProt>"
                       "<xJust>Erro de digitacao no frete</xJust></evCancCTe></detEvento></infEvento></eventoCTe>")
            .arg(ChaveTeste, ChaveTeste + QStringLiteral("001"))
            .toUtf8();
    // Has no namespace of its own: it inherits the one declared on procEventoCTe, as an answer
    // stored inside a processed event may do.
    const QByteArray resposta =
        "<retEventoCTe versao=\"4.00\"><infEvento><tpAmb>2</tpAmb><verAplic>PR</verAplic><cOrgao>41</cOrgao>"
        "<cStat>135</cStat><xMotivo>Evento registrado</xMotivo><chCTe>" + ChaveTeste.toUtf8()
        + "</chCTe><tpEvento>110111</tpEvento><nSeqEvento>1</nSeqEvento>"
          "<dhRegEvento>2026-12-12T11:00:00-03:00</dhRegEvento><nProt>141260000000456</nProt></infEvento>"
          "</retEventoCTe>";
    for (const TCaso &caso : Casos()) {
        const QByteArray assinado = ComAssinatura(evento, QStringLiteral("eventoCTe"), caso.assinatura);
        // The inner declaration is removed from a copy, so the event inherits its namespace from
        // the new root while the bare text used in the loop below keeps its own.
        const QByteArray processado = "<procEventoCTe xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\">"
                                      + QByteArray(assinado).replace(" xmlns=\"http://www.portalfiscal.inf.br/cte\"", "")
                                      + resposta + "</procEventoCTe>";
        for (const QByteArray &texto : {processado, assinado}) {
            // Names the signature form and whether the text was processed or bare, since one test
            // runs through every combination.
            SCOPED_TRACE(std::string(caso.nome) + (texto == processado ? " processado" : " avulso"));
            TEventoCTe ev;
            // The refusal reason goes into the failure message; it is kept apart from the reader,
            // so it has to be read before another reading replaces it.
            ASSERT_TRUE(ev.LerXMLFromString(QString::fromUtf8(texto))) << LeituraResposta::MotivoUltimaRecusa().toStdString();
            const TInfEventoCollectionItem &item = *ev.Evento.GetItem(0);
            EXPECT_EQ(item.InfEvento.chCTe, ChaveTeste);
            // The four constants belong to the signature inserted in the text. Comparing them
            // shows that the real signature was read and not the look-alike.
            EXPECT_EQ(item.Signature.URI, kURI);
            EXPECT_EQ(item.Signature.DigestValue, kDigest);
            EXPECT_EQ(item.Signature.SignatureValue, kValor);
            EXPECT_EQ(item.Signature.X509Certificate, kCertificado);
        }
    }
}

// The moments read keep the offset written, whatever the machine's zone: an event
// read and written again names the same instants, in the state's offset.
TEST(EventoCTe, MomentosLidosGuardamOFusoEmQualquerMaquina)
{
    const auto casos = CasosEvento();
    // The row is looked up by type instead of position, so this test does not care where it stands
    // in the table.
    const auto entrega = std::find_if(casos.begin(), casos.end(),
                                      [](const CasoEvento &c) { return c.tipo == TZIDeTipoEvento::teComprEntrega; });
    ASSERT_NE(entrega, casos.end());
    TEventoCTe ev;
    // An explicit offset of -3 * 3600 = -10800 seconds replaces the local time from NovoEvento, so
    // the text expected below is the same on every machine.
    NovoEvento(ev, *entrega).InfEvento.dhEvento = QDateTime(QDate(2026, 12, 12), QTime(11, 30), QTimeZone(-3 * 3600));
    ev.Evento.GetItem(0)->InfEvento.detEvento.dhEntrega = ev.Evento.GetItem(0)->InfEvento.dhEvento;
    ASSERT_TRUE(ev.GerarXml());
    ASSERT_TRUE(ev.XML.contains(QStringLiteral("<dhEntrega>2026-12-12T11:30:00-03:00<"))) << ev.XML.toStdString();
    // Both moments become 10:30 at -04:00, which is the same instant as 11:30 at -03:00: 14:30 in
    // UTC. Only the way of writing it differs, so the reader must keep the offset and the writer
    // may change it.
    const QString manaus = QString(ev.XML).replace(QStringLiteral("2026-12-12T11:30:00-03:00"),
                                                   QStringLiteral("2026-12-12T10:30:00-04:00"));
    const QString resposta = QStringLiteral(
        "<retEventoCTe xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\"><infEvento><tpAmb>2</tpAmb>"
        "<verAplic>PR</verAplic><cOrgao>41</cOrgao><cStat>135</cStat><xMotivo>Evento registrado</xMotivo>"
        "<chCTe>%1</chCTe><tpEvento>110180</tpEvento><nSeqEvento>1</nSeqEvento>"
        "<dhRegEvento>2026-12-12T12:31:00-02:00</dhRegEvento><nProt>141260000000456</nProt></infEvento></retEventoCTe>")
                                 .arg(ChaveTeste);
    // Manaus is at -04:00 like the text, so turning the moment into local time would go unnoticed
    // there. Under UTC the same mistake would show 14:30.
    for (const char *tz : {"UTC", "America/Manaus"}) {
        // Set up before the reading, so that parsing runs under the zone being tried.
        FusoDaMaquina maquina(tz);
        TEventoCTe lido;
        ASSERT_TRUE(lido.LerXMLFromString(manaus)) << tz;
        TInfEvento &inf = lido.Evento.GetItem(0)->InfEvento;
        EXPECT_EQ(inf.dhEvento.toString(Qt::ISODate), QStringLiteral("2026-12-12T10:30:00-04:00")) << tz;
        EXPECT_EQ(inf.detEvento.dhEntrega.toString(Qt::ISODate), QStringLiteral("2026-12-12T10:30:00-04:00")) << tz;
        // Writing again uses the offset of the state in the key, 41: 10:30-04:00 is 14:30 UTC,
        // which is written as 11:30-03:00.
        ASSERT_TRUE(lido.GerarXml());
        EXPECT_TRUE(lido.XML.contains(QStringLiteral("<dhEvento>2026-12-12T11:30:00-03:00</dhEvento>"))) << tz;
        EXPECT_TRUE(lido.XML.contains(QStringLiteral("<dhEntrega>2026-12-12T11:30:00-03:00</dhEntrega>"))) << tz;

        TRetEventoCTe r;
        // The answer uses a third offset, -02:00, that matches neither the state nor the machines
        // tried, so a value taken from either of them would be seen.
        r.XmlRetorno = resposta;
        ASSERT_TRUE(r.LerXml()) << tz;
        EXPECT_EQ(r.retEvento.GetItem(0)->RetInfEvento.dhRegEvento.toString(Qt::ISODate),
                  QStringLiteral("2026-12-12T12:31:00-02:00"))
            << tz;
    }
}

// The event's moments and its registration carry the UTC offset: one without it is
// refused naming its element.
TEST(EventoCTe, MomentoSemFusoRecusadoNomeandoOElemento)
{
    const auto casos = CasosEvento();
    // Returns the written XML of the row for a type. It uses EXPECT and not ASSERT because
    // GoogleTest's fatal assertions return without a value and cannot stand in a function that
    // returns one.
    const auto escrito = [&casos](TZIDeTipoEvento tipo) {
        const auto caso = std::find_if(casos.begin(), casos.end(), [tipo](const CasoEvento &c) { return c.tipo == tipo; });
        EXPECT_NE(caso, casos.end());
        TEventoCTe ev;
        NovoEvento(ev, *caso);
        EXPECT_TRUE(ev.GerarXml());
        return ev.XML;
    };
    const QString entrega = escrito(TZIDeTipoEvento::teComprEntrega);
    const QString insucesso = escrito(TZIDeTipoEvento::teInsucessoEntregaCTe);
    const QString resposta = QStringLiteral(
        "<retEventoCTe xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\"><infEvento><tpAmb>2</tpAmb>"
        "<verAplic>PR</verAplic><cOrgao>41</cOrgao><cStat>135</cStat><xMotivo>Evento registrado</xMotivo>"
        "<chCTe>%1</chCTe><tpEvento>110180</tpEvento><nSeqEvento>1</nSeqEvento>"
        "<dhRegEvento>2026-12-12T12:31:00-03:00</dhRegEvento><nProt>141260000000456</nProt></infEvento></retEventoCTe>")
                                 .arg(ChaveTeste);
    // Pairs each element with a text that contains it. Two kinds of event are needed because the
    // delivery and the failed delivery carry different moments, and the registration moment exists
    // only in the answer.
    const struct {
        const char *elemento;
        QString texto;
    } linhas[] = {
        {"dhEvento", entrega},
        {"dhEntrega", entrega},
        {"dhHashEntrega", entrega},
        {"dhTentativaEntrega", insucesso},
        {"dhHashTentativaEntrega", insucesso},
        {"dhRegEvento", resposta},
    };
    for (const auto &l : linhas) {
        SCOPED_TRACE(l.elemento);
        // The untouched text must be read first; otherwise a refusal below might come from
        // something else in it. The same class reads requests as well as answers.
        TRetEventoCTe bom;
        bom.XmlRetorno = l.texto;
        ASSERT_TRUE(bom.LerXml()) << LeituraResposta::MotivoUltimaRecusa().toStdString();
        // The same moment without its offset, and in UTC written with "Z".
        const QRegularExpression comFuso(QStringLiteral("(<%1>[^<]*T[^<]*)[+-]\\d\\d:\\d\\d<").arg(QLatin1String(l.elemento)));
        // If the pattern found nothing, the replacement below would change nothing and the refusal
        // would not be tested.
        ASSERT_TRUE(comFuso.match(l.texto).hasMatch()) << l.texto.toStdString();
        // Group 1 is everything from the tag up to the offset. For
        // <dhEvento>2026-12-12T10:30:00-03:00 the two replacements leave 10:30:00 and 10:30:00Z.
        // The second names a precise instant and is still refused: the offset has to be written in
        // numbers.
        for (const QString &sem : {QStringLiteral("\\1<"), QStringLiteral("\\1Z<")}) {
            TRetEventoCTe r;
            r.XmlRetorno = QString(l.texto).replace(comFuso, sem);
            EXPECT_FALSE(r.LerXml()) << sem.toStdString();
            // Taken right after the failed reading, since the reason belongs to the last one made.
            const QString motivo = LeituraResposta::MotivoUltimaRecusa();
            EXPECT_TRUE(motivo.contains(QStringLiteral("<%1>").arg(QLatin1String(l.elemento)))) << motivo.toStdString();
            EXPECT_TRUE(motivo.contains(QStringLiteral("fuso horário"))) << motivo.toStdString();
        }
    }
}

// The moments of an event follow the writer's time-zone option, which the event
// sending fills from the configuration; the process-wide rule is left alone.
TEST(EventoCTe, MomentosSeguemOFusoDasOpcoesDoEscritor)
{
    const auto casos = CasosEvento();
    const auto entrega = std::find_if(casos.begin(), casos.end(),
                                      [](const CasoEvento &c) { return c.tipo == TZIDeTipoEvento::teComprEntrega; });
    ASSERT_NE(entrega, casos.end());
    // The process-wide rule is noted before the loop and compared after each case. A case that
    // changed it would also alter every moment written later in the same process.
    const TTimeZoneConf antes = ConfiguracaoFusoHorario();
    for (const CasoFuso &caso : CasosDeFuso) {
        TEventoCTe ev;
        TInfEvento &inf = NovoEvento(ev, *entrega).InfEvento;
        inf.dhEvento = InstanteDosCasosDeFuso();
        inf.detEvento.dhEntrega = inf.dhEvento;
        // Criar() is called before the settings are reached, and the zone goes into this local
        // configuration, so no other test sees it.
        TConfiguracoesCTe conf;
        conf.Criar();
        conf.WebServices().TimeZoneConf() = FusoManual(caso.fuso);
        // Copies the zone from the configuration into the options of this one writer. It has to
        // come before GerarXml, which formats the moments.
        ZIDeEventoDFe::AplicarOpcoes(*ev.GetOpcoes(), conf);
        ASSERT_TRUE(ev.GerarXml()) << caso.fuso;
        EXPECT_TRUE(ev.XML.contains(QStringLiteral("<dhEvento>%1</dhEvento>").arg(QLatin1String(caso.escrito))))
            << ev.XML.toStdString();
        EXPECT_TRUE(ev.XML.contains(QStringLiteral("<dhEntrega>%1</dhEntrega>").arg(QLatin1String(caso.escrito))))
            << caso.fuso;
        EXPECT_EQ(ConfiguracaoFusoHorario(), antes) << caso.fuso;
    }
}

// Only a CT-e event, processed event or answer, in the CT-e namespace and with its
// event right under its root, is read: any other document is refused, never read as
// an empty event (the text is still kept in a new item).
TEST(EventoCTe, LeituraRecusaDocumentoQueNaoEEventoCTe)
{
    TEventoCTe ev;
    NovoEvento(ev, CasosEvento().at(0));
    ASSERT_TRUE(ev.GerarXml());
    const QString evento = ev.XML;
    const QString ns = QStringLiteral("xmlns=\"http://www.portalfiscal.inf.br/cte\"");
    // %1 takes the namespace and %2 the event. Both are filled by one call to arg, so a percent
    // sign inside the event's text would not be taken for a place to fill.
    const QString proc = QStringLiteral("<procEventoCTe %1 versao=\"4.00\">%2</procEventoCTe>");
    // A refusal says, in Portuguese, what is wrong with the text.
    struct Caso {
        const char *nome;
        QString texto;
        bool lido;
        const char *motivo;
    };
    // The first two rows are good documents, which show that the refusals below come from the
    // change made to each text. Most of the others alter one thing in the same event: its depth,
    // its root or its namespace.
    const Caso casos[] = {
        {"o pedido", evento, true, ""},
        {"o evento processado", proc.arg(ns, evento), true, ""},
        {"evento um nivel abaixo no processado",
         proc.arg(ns, QStringLiteral("<grupo>") + evento + QStringLiteral("</grupo>")), false,
         "Evento do CT-e processado sem o evento"},
        {"evento dentro de outra raiz", QStringLiteral("<envelope %1>").arg(ns) + evento + QStringLiteral("</envelope>"),
         false, "Elemento raiz <envelope> não é uma resposta esperada"},
        {"infEvento um nivel abaixo",
         QString(evento).replace(QStringLiteral("<infEvento"), QStringLiteral("<x><infEvento"))
             .replace(QStringLiteral("</infEvento>"), QStringLiteral("</infEvento></x>")),
         false, "Evento do CT-e sem infEvento."},
        {"namespace da NF-e",
         QString(evento).replace(QStringLiteral("portalfiscal.inf.br/cte"), QStringLiteral("portalfiscal.inf.br/nfe")),
         false, "Namespace \"http://www.portalfiscal.inf.br/nfe\""},
        {"sem namespace", QString(evento).replace(ns, QString()), false, "Namespace \"\" do elemento <eventoCTe>"},
        {"outro documento", QStringLiteral("<nada/>"), false, "Elemento raiz <nada> não é uma resposta esperada"},
        {"processado sem evento", proc.arg(ns, QString()), false, "Evento do CT-e processado sem o evento"},
        {"resposta sem infEvento", QStringLiteral("<retEventoCTe %1 versao=\"4.00\"/>").arg(ns), false,
         "Resposta do evento do CT-e sem infEvento."},
    };
    // Each case must leave one item holding the whole text, but the key appears in it only after a
    // good reading, so a caller must test the result and not the number of items.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        TEventoCTe lido;
        EXPECT_EQ(lido.LerXMLFromString(c.texto), c.lido) << c.texto.left(300).toStdString();
        // After a good reading the reason is empty, so one left by the previous case cannot leak
        // into this one.
        const QString motivo = LeituraResposta::MotivoUltimaRecusa();
        EXPECT_TRUE(c.lido ? motivo.isEmpty() : motivo.contains(QString::fromUtf8(c.motivo))) << motivo.toStdString();
        ASSERT_EQ(lido.Evento.Count(), 1);
        EXPECT_EQ(lido.Evento.GetItem(0)->XML, c.texto);
        EXPECT_EQ(lido.Evento.GetItem(0)->InfEvento.chCTe, c.lido ? ChaveTeste : QString());
    }
}

// The key of an event, and of its answer, is checked as every key read: its length, its
// check digit, and the event's must be the key inside its Id.
TEST(EventoCTe, ChaveConferidaEIgualADoId)
{
    TEventoCTe ev;
    NovoEvento(ev, CasosEvento().at(0));
    ASSERT_TRUE(ev.GerarXml());
    const QString evento = ev.XML;
    const QString daChave = QStringLiteral("<chCTe>") + ChaveTeste + QStringLiteral("</chCTe>");
    // The cases below replace this exact piece of text; if it were not there they would test the
    // unchanged event.
    ASSERT_TRUE(evento.contains(daChave));
    // A good key, but for number 2. Its weighted sum is 315; 315 mod 11 is 7, and 11 - 7 = 4, the
    // digit it ends with. The refusal can therefore come only from the comparison with the Id.
    const QString outra = QStringLiteral("41241211222333000181570010000000021000000024");
    // The right digit is 9, so 8 makes the key wrong while its length stays 44.
    const QString digitoErrado = ChaveTeste.left(43) + QStringLiteral("8");
    const QString resposta = QStringLiteral(
        "<retEventoCTe xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\"><infEvento><tpAmb>2</tpAmb>"
        "<verAplic>PR</verAplic><cOrgao>41</cOrgao><cStat>135</cStat><xMotivo>Evento registrado</xMotivo>"
        "<chCTe>%1</chCTe><tpEvento>110111</tpEvento><nSeqEvento>1</nSeqEvento>"
        "<dhRegEvento>2026-12-12T11:00:00-03:00</dhRegEvento><nProt>141260000000456</nProt></infEvento></retEventoCTe>");
    // The expected reasons are whole sentences, compared exactly. The Id keeps the good key in
    // every altered event, so the wrong digit and the short key must be reported ahead of the
    // mismatch with the Id.
    const struct {
        const char *nome;
        QString texto;
        QString motivo; // empty: read
    } casos[] = {
        {"o evento", evento, {}},
        {"digito errado", QString(evento).replace(daChave, QStringLiteral("<chCTe>%1</chCTe>").arg(digitoErrado)),
         QStringLiteral("Chave de acesso inválida em <chCTe>: '%1' o dígito verificador não confere.").arg(digitoErrado)},
        {"43 caracteres", QString(evento).replace(daChave, QStringLiteral("<chCTe>%1</chCTe>").arg(ChaveTeste.left(43))),
         QStringLiteral("Chave de acesso inválida em <chCTe>: '%1' tem 43 caracteres, e não 44.").arg(ChaveTeste.left(43))},
        {"outra chave que a do Id", QString(evento).replace(daChave, QStringLiteral("<chCTe>%1</chCTe>").arg(outra)),
         QStringLiteral("A chave em <chCTe> (%1) não é a do Id do evento (%2).").arg(outra, ChaveTeste)},
        {"a resposta", resposta.arg(ChaveTeste), {}},
        {"resposta com digito errado", resposta.arg(digitoErrado),
         QStringLiteral("Chave de acesso inválida em <chCTe>: '%1' o dígito verificador não confere.").arg(digitoErrado)},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        TEventoCTe lido;
        EXPECT_EQ(lido.LerXMLFromString(c.texto), c.motivo.isEmpty());
        EXPECT_EQ(LeituraResposta::MotivoUltimaRecusa(), c.motivo);
    }
}

// ---------------------------------------------------------------- against the fake authority

namespace {

// Returns the text of the first element with this name, with or without a prefix, so it finds both
// <DigestValue> and <ds:DigestValue>. An element that is missing, or that has attributes, gives an
// empty result. Entities are not decoded.
QByteArray Campo(const QByteArray &xml, const char *tag)
{
    const QRegularExpression re(QStringLiteral("<(?:\\w+:)?%1>([^<]*)<").arg(QLatin1String(tag)));
    return re.match(QString::fromUtf8(xml)).captured(1).toUtf8();
}

// Builds the authority's answer to an event. The key, type, description and sequence are copied
// from the request, because the component matches an answer to its event by them; a protocol is
// added only for the statuses 134, 135 and 136.
QByteArray RetEvento(const QByteArray &pedido, int cStat, const QByteArray &motivo, const QByteArray &nProt)
{
    return "<retEventoCTe xmlns=\"" + NsCTe + "\" versao=\"4.00\"><infEvento><tpAmb>2</tpAmb><verAplic>PR-v4</verAplic>"
           "<cOrgao>41</cOrgao><cStat>" + QByteArray::number(cStat) + "</cStat><xMotivo>" + motivo
           + "</xMotivo><chCTe>" + Campo(pedido, "chCTe") + "</chCTe><tpEvento>" + Campo(pedido, "tpEvento")
           + "</tpEvento><xEvento>" + Campo(pedido, "descEvento") + "</xEvento><nSeqEvento>"
           + Campo(pedido, "nSeqEvento") + "</nSeqEvento><dhRegEvento>2026-12-12T11:00:00-03:00</dhRegEvento>"
           + (cStat == 135 || cStat == 134 || cStat == 136 ? "<nProt>" + nProt + "</nProt>" : QByteArray())
           + "</infEvento></retEventoCTe>";
}

} // namespace

// Joins the component under test to the fake authority and holds what both need. The tests steer
// the authority by changing these fields before a call, and read the results from the component,
// the received requests and the saved files.
class EventosCTe : public AutoridadeTeste
{
protected:
    void SetUp() override
    {
        AutoridadeTeste::SetUp();
        // A fatal failure in the base SetUp returns only from that function. Without this check
        // the lines below would go on to use an authority that may not have started.
        if (HasFatalFailure())
            return;
        const QString pastaCTe = Ambiente::pastaRecursos() + QStringLiteral("/schemas/cte/");
        // Each path is told what it must receive: the schema, the signed element and the service
        // with its action. The tests later call semFalha on the requests a path received.
        sefaz->exigeSchema(CaminhoConsulta, pastaCTe + QStringLiteral("consSitCTe_v4.00.xsd"));
        sefaz->exigeSchema(CaminhoEvento, pastaCTe + QStringLiteral("eventoCTe_v4.00.xsd"));
        // The national service takes the same event document as the state's, so it gets the same
        // schema, signature and action.
        sefaz->exigeSchema(CaminhoEventoAN, pastaCTe + QStringLiteral("eventoCTe_v4.00.xsd"));
        sefaz->exigeAssinatura(CaminhoSinc, "CTe", "infCte");
        sefaz->exigeAssinatura(CaminhoEvento, "eventoCTe", "infEvento");
        sefaz->exigeAssinatura(CaminhoEventoAN, "eventoCTe", "infEvento");
        sefaz->exigeServico(CaminhoConsulta, Wsdl + "CTeConsultaV4", Wsdl + "CTeConsultaV4/cteConsultaCT");
        sefaz->exigeServico(CaminhoEvento, Wsdl + "CTeRecepcaoEventoV4", Wsdl + "CTeRecepcaoEventoV4/cteRecepcaoEvento");
        sefaz->exigeServico(CaminhoEventoAN, Wsdl + "CTeRecepcaoEventoV4",
                            Wsdl + "CTeRecepcaoEventoV4/cteRecepcaoEvento");
        // Created after the authority because the table of addresses given to it next is built
        // from the authority's own addresses.
        c = NovoComponenteCTe(TModeloCTe::moCTe, pasta.path());
        // The shipped table has no national event address (EPEC) for PR: this one does.
        apontar(*c, "[CTe_PR_H]\r\nCTeRecepcaoSinc_4.00=" + url(CaminhoSinc) + "\r\nCTeConsultaProtocolo_4.00="
                        + url(CaminhoConsulta) + "\r\nRecepcaoEvento_4.00=" + url(CaminhoEvento)
                        + "\r\nRecepcaoEventoAN_4.00=" + url(CaminhoEventoAN)
                        + "\r\nURL-QRCode=http://www.fazenda.pr.gov.br/cte/qrcode\r\n");
        // Saving is switched on, and placed under the test's own folder, because arquivos()
        // searches there for the files that must or must not exist.
        c->Configuracoes().Arquivos().setSalvarEvento(true);
        c->Configuracoes().Arquivos().setPathEvento(pasta.filePath(QStringLiteral("eventos")));
        c->OnGerarLog = [this](const QString &l, bool &) { log << l; };
        autoridade();
    }

    // An authority that authorises every send, registers every event (135, or the status
    // asked) and answers each query with the document's situation and its events.
    void autoridade()
    {
        // Remembers the key and the digest of the document just sent. The query's answer is built
        // from them, so a query made before any send would describe an empty key.
        sefaz->gera(CaminhoSinc, [this](const SefazFalsa::Requisicao &r) {
            static const QRegularExpression id(QStringLiteral("Id=\"CTe(\\d{44})\""));
            chave = id.match(QString::fromUtf8(r.pedido)).captured(1).toLatin1();
            digest = Campo(r.pedido, "DigestValue");
            return respostaSoap("cteRecepcaoResult", Wsdl + "CTeRecepcaoSincV4",
                                "<retCTe xmlns=\"" + NsCTe + "\" versao=\"4.00\"><tpAmb>2</tpAmb><cUF>41</cUF><verAplic>PR"
                                "</verAplic><cStat>100</cStat><xMotivo>Autorizado o uso do CT-e</xMotivo>"
                                    + ProtocoloAutorizacao(QString::fromLatin1(chave), QString::fromLatin1(digest), 100,
                                                           QString::fromLatin1(ProtAutorizacao))
                                          .toUtf8()
                                    + "</retCTe>");
        });
        const auto evento = [this](const SefazFalsa::Requisicao &r) {
            QByteArray pedido = r.pedido;
            // Anything before the root, such as an XML declaration, is cut off, because the event
            // is embedded below in procEventoCTe, where a declaration would not be well formed.
            if (!pedido.startsWith("<eventoCTe"))
                pedido = pedido.mid(pedido.indexOf("<eventoCTe"));
            // Any status other than 135 gets the duplicate-event text, whatever the number, so a
            // test that asks for another status should expect this message.
            QByteArray ret = RetEvento(pedido, statusEvento,
                                             statusEvento == 135 ? QByteArray("Evento registrado e vinculado a CT-e")
                                                                 : QByteArray("Rejeicao: Duplicidade de evento"),
                                             "141260000000456");
            // Changes the sequence in the answer alone. With seqResposta at "2" and a request for
            // sequence 1, the authority answers about an event that was not asked.
            if (!seqResposta.isEmpty())
                ret.replace("<nSeqEvento>" + Campo(pedido, "nSeqEvento") + "<", "<nSeqEvento>" + seqResposta + "<");
            // Only a registered event is remembered, and it then appears in the next query's
            // answer. The wrapper has no namespace of its own; it inherits that of retConsSitCTe.
            if (statusEvento == 135)
                eventosRegistrados += "<procEventoCTe versao=\"4.00\">" + pedido + ret + "</procEventoCTe>";
            return respostaSoap("cteRecepcaoEventoResult", Wsdl + "CTeRecepcaoEventoV4", ret);
        };
        sefaz->gera(CaminhoEvento, evento);
        sefaz->gera(CaminhoEventoAN, evento);
        sefaz->gera(CaminhoConsulta, [this](const SefazFalsa::Requisicao &) {
            // A registered cancellation turns the situation into 101, while the protocol below
            // still says 100 with the authorisation's number. The component has to keep these two
            // statuses apart.
            const bool cancelado = eventosRegistrados.contains("<tpEvento>110111</tpEvento>");
            const QByteArray situacao =
                "<retConsSitCTe xmlns=\"" + NsCTe + "\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>PR</verAplic><cStat>"
                + (cancelado ? "101</cStat><xMotivo>Cancelamento de CT-e homologado" : "100</cStat><xMotivo>Autorizado o uso do CT-e")
                + "</xMotivo><cUF>41</cUF>"
                + ProtocoloAutorizacao(QString::fromLatin1(chave), QString::fromLatin1(digestConsulta.isEmpty() ? digest : digestConsulta), 100,
                                       QString::fromLatin1(ProtAutorizacao))
                      .toUtf8()
                + eventosRegistrados + "</retConsSitCTe>";
            // The change is applied to the finished answer before it is put in its envelope. An
            // unset function counts as false, so the answer goes out as built.
            return respostaSoap("cteConsultaCTResult", Wsdl + "CTeConsultaV4",
                                mutarConsulta ? mutarConsulta(situacao) : situacao);
        });
    }

    // Sends one normal CT-e and returns it, or null when the send fails, so callers assert on the
    // result first. The send is also what fills the authority's key and digest.
    Conhecimento *enviado()
    {
        Conhecimento *doc = AdicionarDoDado(*c, "cte-normal.xml");
        if (!c->Enviar(QStringLiteral("1"), false, true))
            return nullptr;
        return doc;
    }

    // Empties the list before adding, so the next send carries one event; a reference from an
    // earlier call must not be used afterwards. Only the type and the moment are set: the
    // component has to find the key, author and sequence unless the test gives them.
    TInfEventoCollectionItem &evento(TZIDeTipoEvento tipo)
    {
        c->EventoCTe().Evento.Clear();
        TInfEventoCollectionItem &item = *c->EventoCTe().Evento.New();
        item.InfEvento.tpEvento = tipo;
        item.InfEvento.dhEvento = QDateTime::currentDateTime();
        return item;
    }

    // Walks the test's whole folder, subfolders included, because the component chooses where
    // under it to save.
    QStringList arquivos(const QString &sufixo) const
    {
        QStringList r;
        for (QDirIterator it(pasta.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            const QString f = it.next();
            if (f.endsWith(sufixo))
                r << f;
        }
        return r;
    }

    std::unique_ptr<TZIDeCTe> c;
    // What the authority remembers or is told to do. The first two come from the document sent; a
    // filled digestConsulta replaces the digest in query answers; eventosRegistrados grows with
    // each accepted event; seqResposta is empty unless a test sets it.
    QByteArray chave, digest, digestConsulta, eventosRegistrados, seqResposta;
    // What a test changes in the situation answer before it is sent.
    std::function<QByteArray(QByteArray)> mutarConsulta;
    // Read when an event arrives, so it has to be changed before the event is sent.
    int statusEvento = 135;
    QStringList log;
};

TEST_F(EventosCTe, EnvioConsultaCancelamentoEConsultaComOEvento)
{
    Conhecimento *doc = enviado();
    ASSERT_TRUE(doc);
    const QString chaveDoc = doc->NumID();

    // The query of an authorised CT-e.
    ASSERT_TRUE(c->Consultar());
    // A reference to the component's own query object, so after the second query further down it
    // shows the new answer.
    TCTeConsulta &con = c->WebServices().Consulta();
    EXPECT_EQ(con.cStat, 100);
    EXPECT_EQ(con.Protocolo, QString::fromLatin1(ProtAutorizacao));
    ASSERT_EQ(pedidos(CaminhoConsulta).size(), 1);
    semFalha(pedidos(CaminhoConsulta));
    const QByteArray pedidoConsulta = pedidos(CaminhoConsulta).first().pedido;
    EXPECT_EQ(ValidarContraSchema(pedidoConsulta, QStringLiteral("cte"), QStringLiteral("consSitCTe_v4.00.xsd")), QString());
    EXPECT_TRUE(pedidoConsulta.contains("<chCTe>" + chaveDoc.toLatin1() + "</chCTe>"));

    // The cancellation takes the protocol of the loaded document; its justification keeps
    // its "&" and "<" as entities in everything stored.
    TInfEventoCollectionItem &canc = evento(TZIDeTipoEvento::teCancelamento);
    // Neither the key nor the protocol is set, so both must come from the loaded document.
    canc.InfEvento.detEvento.xJust = Justificativa;
    ASSERT_TRUE(c->EnviarEvento(1));
    semFalha(pedidos(CaminhoEvento));
    ASSERT_EQ(pedidos(CaminhoEvento).size(), 1);
    EXPECT_EQ(Campo(pedidos(CaminhoEvento).first().pedido, "nProt"), ProtAutorizacao);
    // The sequence and the author were left empty by evento(); sending fills them in the caller's
    // own item.
    EXPECT_EQ(canc.InfEvento.nSeqEvento, 1);
    EXPECT_EQ(canc.InfEvento.CNPJ, QStringLiteral("11222333000181"));
    EXPECT_EQ(canc.RetInfEvento.cStat, 135);
    EXPECT_EQ(canc.RetInfEvento.nProt, QStringLiteral("141260000000456"));
    // What is stored is the complete processed event, request and answer together with an XML
    // declaration, not the bare answer.
    EXPECT_TRUE(canc.RetInfEvento.XML.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><procEventoCTe")));
    EXPECT_TRUE(canc.RetInfEvento.XML.contains(QStringLiteral("&amp; valor &lt;errado&gt;")));
    EXPECT_EQ(c->WebServices().EnvEvento().EventoRetorno().retEvento.GetItem(0)->RetInfEvento.cStat, 135);

    // Without "ID" the identifier has 55 - 2 = 53 digits, and the saved file is named after them.
    const QString idDigitos = canc.InfEvento.Id.mid(2);
    ASSERT_EQ(idDigitos.size(), 53);
    const QString salvo = canc.RetInfEvento.NomeArquivo;
    EXPECT_TRUE(salvo.endsWith(idDigitos + QStringLiteral("-procEventoCTe.xml"))) << salvo.toStdString();
    QFile f(salvo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray proc = f.readAll();
    EXPECT_EQ(ValidarContraSchema(proc, QStringLiteral("cte"), QStringLiteral("procEventoCTe_v4.00.xsd")), QString());
    QString saida;
    // Wrapping the request together with its answer must not alter a byte of what was signed; a
    // reformatted or re-escaped infEvento would fail here.
    EXPECT_EQ(VerificarComXmlsec1(proc, QStringLiteral("infEvento"), saida), 0) << saida.toStdString();
    TEventoCTe lido;
    ASSERT_TRUE(lido.LerXML(salvo));
    // The file holds entities, and reading turns them back into the characters first given, which
    // closes the round trip.
    EXPECT_EQ(lido.Evento.GetItem(0)->InfEvento.detEvento.xJust, Justificativa);
    EXPECT_EQ(lido.Evento.GetItem(0)->InfEvento.Id, canc.InfEvento.Id);
    EXPECT_EQ(lido.Evento.GetItem(0)->RetInfEvento.nProt, QStringLiteral("141260000000456"));

    // The query now answers 101 with the event; the document keeps its authorisation.
    ASSERT_TRUE(c->Consultar(QString(), true));
    EXPECT_EQ(con.cStat, 101);
    // Protocolo now holds the cancellation's number while protCTe() keeps the authorisation's, so
    // the two must not be used for one another.
    EXPECT_EQ(con.Protocolo, QStringLiteral("141260000000456"));
    EXPECT_EQ(con.protCTe().nProt, QString::fromLatin1(ProtAutorizacao));
    ASSERT_NE(con.Resposta(), nullptr);
    ASSERT_EQ(con.Resposta()->procEventoCTe()->Count(), 1);
    // The situation is 101, yet the loaded document must still show its own authorisation, or the
    // cancelled CT-e would lose the protocol that makes its processed XML complete.
    EXPECT_EQ(doc->CTe().procCTe.cStat, 100);
    EXPECT_EQ(doc->CTe().procCTe.nProt, QString::fromLatin1(ProtAutorizacao));
    EXPECT_TRUE(doc->XMLOriginal().contains(QStringLiteral("<cteProc")));
    EXPECT_TRUE(doc->XMLOriginal().contains(QStringLiteral("<nProt>") + QString::fromLatin1(ProtAutorizacao)));
    EXPECT_TRUE(con.RetCTeDFe.startsWith(QStringLiteral("<CTeDFe><procCTe"))) << con.RetCTeDFe.left(200).toStdString();
    ASSERT_EQ(con.ArquivosEventos.size(), 1);
    EXPECT_TRUE(con.ArquivosEventos.first().endsWith(idDigitos + QStringLiteral("-procEventoCTe.xml")));
    QFile extraido(con.ArquivosEventos.first());
    ASSERT_TRUE(extraido.open(QIODevice::ReadOnly));
    const QByteArray textoExtraido = extraido.readAll();
    // The authority sent this event without a namespace on its wrapper, so the extracted file has
    // to declare what it used to inherit before it can meet the schema alone.
    EXPECT_EQ(ValidarContraSchema(textoExtraido, QStringLiteral("cte"), QStringLiteral("procEventoCTe_v4.00.xsd")),
              QString());
    EXPECT_EQ(VerificarComXmlsec1(textoExtraido, QStringLiteral("infEvento"), saida), 0) << saida.toStdString();
}

// Each kind of event goes to its service and gets its answer; a rejection is answered
// but nothing is saved.
struct CasoEnvio {
    const char *nome;
    int indiceCaso; // in CasosEvento()
    QByteArray caminho;
    // The status the fake authority will answer; it also decides what the test expects, since 135
    // is the one treated as accepted.
    int cStat;
};

class EnvioDeEventos : public EventosCTe, public ::testing::WithParamInterface<CasoEnvio>
{
};

TEST_P(EnvioDeEventos, RespostaNoEventoESoAceitoSalvo)
{
    const CasoEnvio &caso = GetParam();
    ASSERT_TRUE(enviado());
    // Set after the document is sent; it touches the event service alone.
    statusEvento = caso.cStat;
    const auto casos = CasosEvento();
    TInfEventoCollectionItem &item = evento(casos.at(caso.indiceCaso).tipo);
    casos.at(caso.indiceCaso).preencher(item.InfEvento.detEvento);
    // The rows carry no key, so the event gets that of the document just sent.
    item.InfEvento.chCTe = c->Conhecimentos().Items(0)->NumID();
    if (caso.cStat == 135) {
        ASSERT_TRUE(c->EnviarEvento(3));
    } else {
        // A rejection is raised as an error carrying the authority's own text, but the item still
        // gets the status, as checked below.
        EXPECT_EQ(Mensagem([&] { c->EnviarEvento(3); }), QStringLiteral("Rejeicao: Duplicidade de evento"));
    }
    ASSERT_EQ(pedidos(caso.caminho).size(), 1);
    semFalha(pedidos(caso.caminho));
    EXPECT_EQ(item.RetInfEvento.cStat, caso.cStat);
    // The search covers the whole folder, so a rejected event saved in an unexpected place would
    // be found too.
    EXPECT_EQ(arquivos(QStringLiteral("-procEventoCTe.xml")).size(), caso.cStat == 135 ? 1 : 0);
    EXPECT_EQ(item.RetInfEvento.XML.startsWith(QStringLiteral("<?xml")), caso.cStat == 135);
}

// The numbers are row positions in CasosEvento(). EPEC goes to the national address and the others
// to the state's. The last row sends a cancellation and is answered 573.
INSTANTIATE_TEST_SUITE_P(
    Tipos, EnvioDeEventos,
    ::testing::Values(CasoEnvio{"CartaCorrecao", 0, CaminhoEvento, 135},
                      CasoEnvio{"Desacordo", 4, CaminhoEvento, 135},
                      CasoEnvio{"EPECNoAmbienteNacional", 2, CaminhoEventoAN, 135},
                      CasoEnvio{"Rejeicao573", 1, CaminhoEvento, 573}),
    [](const auto &i) { return std::string(i.param.nome); });

// An answer is taken only by the event of its key, type and sequence.
TEST_F(EventosCTe, RespostaDeOutraSequenciaNaoEhDoEvento)
{
    ASSERT_TRUE(enviado());
    // The request goes out with sequence 1 and comes back as 2. The send as a whole still
    // succeeds, but the item keeps status 0, has no protocol and no XML, and nothing is saved.
    seqResposta = "2";
    TInfEventoCollectionItem &cce = evento(TZIDeTipoEvento::teCCe);
    CasosEvento().at(0).preencher(cce.InfEvento.detEvento);
    ASSERT_TRUE(c->EnviarEvento(9));
    EXPECT_EQ(cce.InfEvento.nSeqEvento, 1);
    EXPECT_EQ(cce.RetInfEvento.cStat, 0);
    EXPECT_TRUE(cce.RetInfEvento.nProt.isEmpty());
    EXPECT_TRUE(cce.RetInfEvento.XML.isEmpty());
    EXPECT_TRUE(arquivos(QStringLiteral("-procEventoCTe.xml")).isEmpty());
}

TEST_F(EventosCTe, ProtocoloDoCancelamentoPorConsultaEChaveNaoCarregada)
{
    Conhecimento *doc = enviado();
    ASSERT_TRUE(doc);
    // A document without its protocol: the cancellation asks the authority.
    doc->CTe().procCTe.nProt.clear();
    TInfEventoCollectionItem &canc = evento(TZIDeTipoEvento::teCancelamento);
    canc.InfEvento.chCTe = doc->NumID();
    canc.InfEvento.detEvento.xJust = QStringLiteral("Cancelamento por erro no valor");
    ASSERT_TRUE(c->EnviarEvento(2));
    EXPECT_EQ(canc.InfEvento.detEvento.nProt, QString::fromLatin1(ProtAutorizacao));
    EXPECT_EQ(pedidos(CaminhoConsulta).size(), 1);

    // Clears the first cancellation, so canc must not be used from here on.
    TInfEventoCollectionItem &outro = evento(TZIDeTipoEvento::teCancelamento);
    // This key belongs to no loaded document and comes without a protocol, so there is nowhere to
    // take the number from and the call stops with a message naming the key.
    outro.InfEvento.chCTe = ChaveTeste;
    EXPECT_EQ(Mensagem([&] { c->EnviarEvento(3); }),
              QStringLiteral("Não existe CTe com a chave [") + ChaveTeste + QStringLiteral("] carregado"));
}

// A detail the schema refuses is told in Portuguese, naming the field; nothing is sent.
TEST_F(EventosCTe, DetalheForaDoSchemaDitoEmPortugues)
{
    ASSERT_TRUE(enviado());
    TInfEventoCollectionItem &canc = evento(TZIDeTipoEvento::teCancelamento);
    // Five letters are below the minimum length the schema sets for this field.
    canc.InfEvento.detEvento.xJust = QStringLiteral("curta");
    const QString erro = Mensagem([&] { c->EnviarEvento(1); });
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Falha na validação dos dados do Evento: "))) << erro.toStdString();
    EXPECT_TRUE(erro.contains(QStringLiteral("xJust"))) << erro.toStdString();
    // Fragments of the XML library's own English messages. None may reach the user, so a
    // translation that merely adds its text around the original would fail.
    for (const char *tecnico : {"Element '", "{http", "-->", "facet", "not accepted", "length"})
        EXPECT_FALSE(erro.contains(QLatin1String(tecnico))) << tecnico << ": " << erro.toStdString();
    // Validation runs before the connection, so the fake authority must have received no event.
    EXPECT_TRUE(pedidos(CaminhoEvento).isEmpty());
}

TEST_F(EventosCTe, EventoDeIdentificadorEstranhoNaoViraArquivo)
{
    ASSERT_TRUE(enviado());
    chave = c->Conhecimentos().Items(0)->NumID().toLatin1();
    // Placed by hand among the registered events, so the next query delivers it. Event files are
    // named after the Id without its "ID", and this one holds steps up the folder tree, so a name
    // made from it would leave the test's folder.
    eventosRegistrados = "<procEventoCTe versao=\"4.00\"><eventoCTe xmlns=\"" + NsCTe
                         + "\" versao=\"4.00\"><infEvento Id=\"ID../../../../etc/passwd1234567890123456789012345678901234\">"
                           "<cOrgao>41</cOrgao><tpAmb>2</tpAmb><CNPJ>11222333000181</CNPJ><chCTe>"
                         + chave + "</chCTe><dhEvento>2026-12-12T10:00:00-03:00</dhEvento><tpEvento>110110</tpEvento>"
                                   "<nSeqEvento>1</nSeqEvento></infEvento></eventoCTe></procEventoCTe>";
    // With the list empty the query goes by the key alone, and the events in its answer are the
    // only thing that could produce files.
    c->Conhecimentos().Clear();
    ASSERT_TRUE(c->Consultar(QString::fromLatin1(chave), true));
    EXPECT_TRUE(c->WebServices().Consulta().ArquivosEventos.isEmpty());
    EXPECT_TRUE(arquivos(QStringLiteral("-procEventoCTe.xml")).isEmpty());
    EXPECT_FALSE(QFile::exists(QStringLiteral("/etc/passwd1234567890123456789012345678901234-procEventoCTe.xml")));
    // An Id that is no event identifier is refused when the event is read: it is not listed.
    ASSERT_NE(c->WebServices().Consulta().Resposta(), nullptr);
    ASSERT_NE(c->WebServices().Consulta().Resposta()->procEventoCTe(), nullptr);
    // The rest of the answer is still read; only the event with the bad Id is left out, so the
    // list exists and is empty.
    EXPECT_EQ(c->WebServices().Consulta().Resposta()->procEventoCTe()->Count(), 0);
}

TEST_F(EventosCTe, DigestComparadoExatamente)
{
    Conhecimento *doc = enviado();
    ASSERT_TRUE(doc);
    // The comparison is a setting, so it is switched on here.
    c->Configuracoes().Geral().setValidarDigest(true);
    // Base64 is case-sensitive: a digest differing only in case is another digest.
    digestConsulta = digest.toLower() == digest ? digest.toUpper() : digest.toLower();
    const QString antes = doc->XMLOriginal();
    EXPECT_EQ(Mensagem([&] { c->Consultar(); }),
              QStringLiteral("DigestValue do documento ") + doc->NumID() + QStringLiteral(" não confere."));
    // The query fails after its answer arrived, so this checks that nothing from that answer was
    // stored in the document first.
    EXPECT_EQ(doc->XMLOriginal(), antes);
}

// A situation answer that is not about the document asked, in the environment asked,
// is refused whole: the loaded CT-e keeps its protocol and its processed XML.
struct CasoConsultaAlheia {
    const char *nome;
    // Receives the finished answer and the key of the document sent, and returns the text the
    // authority will send in its place.
    std::function<QByteArray(QByteArray, const QByteArray &chave)> mutar;
    const char *motivo;
};

class ConsultaAlheiaCTe : public EventosCTe, public ::testing::WithParamInterface<CasoConsultaAlheia>
{
};

TEST_P(ConsultaAlheiaCTe, RecusadaSemTocarODocumento)
{
    Conhecimento *doc = enviado();
    ASSERT_TRUE(doc);
    const QString antes = doc->XMLOriginal();
    const QByteArray chaveDoc = chave;
    // Captures a local by reference, which is fine because the one query that calls it is made
    // inside this test body.
    mutarConsulta = [&](QByteArray r) { return GetParam().mutar(r, chaveDoc); };
    const QString m = Mensagem([&] { c->Consultar(); });
    EXPECT_TRUE(m.contains(QString::fromUtf8(GetParam().motivo))) << m.toStdString();
    // The three checks after the message show that the refusal came before any change: the text,
    // the key and the protocol number are those left by the send.
    EXPECT_EQ(doc->XMLOriginal(), antes);
    EXPECT_EQ(doc->CTe().procCTe.chCTe, doc->NumID());
    EXPECT_EQ(doc->CTe().procCTe.nProt, QString::fromLatin1(ProtAutorizacao));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ConsultaAlheiaCTe,
    ::testing::Values(
        CasoConsultaAlheia{"ProtocoloDeOutraChave",
                           [](QByteArray r, const QByteArray &chave) {
                               // The other key is properly generated, so it passes the check of
                               // its digit and can be refused only for not being the document
                               // asked.
                               const QByteArray outra = ZIDeDFeUtil::GerarChaveAcesso(
                                   41, QDateTime(QDate(2024, 12, 1), QTime(8, 0)), QStringLiteral("11222333000181"), 1, 77,
                                   1, 10000077, 57).toLatin1();
                               return r.replace("<chCTe>" + chave + "</chCTe>", "<chCTe>" + outra + "</chCTe>");
                           },
                           "o protocolo é da chave"},
        CasoConsultaAlheia{"ProtocoloSemNumero",
                           [](QByteArray r, const QByteArray &) {
                               // The protocol is still there but has no number, so the loaded
                               // document must not take it in place of its own.
                               return r.replace("<nProt>" + ProtAutorizacao + "</nProt>", "");
                           },
                           "não traz o número (nProt)"},
        CasoConsultaAlheia{"RespostaDeOutroAmbiente",
                           [](QByteArray r, const QByteArray &) {
                               // Anchored on the versao attribute, this changes the answer's
                               // environment alone; in the protocol tpAmb comes after infProt and
                               // stays at 2.
                               return r.replace("versao=\"4.00\"><tpAmb>2</tpAmb>", "versao=\"4.00\"><tpAmb>1</tpAmb>");
                           },
                           "o ambiente da resposta (1 - produção) não é o consultado (2 - homologação)"},
        CasoConsultaAlheia{"ProtocoloDeOutroAmbiente",
                           [](QByteArray r, const QByteArray &) {
                               // The opposite case: the answer says 2 and the protocol inside it
                               // says 1, so checking the outer value would not be enough.
                               return r.replace("<infProt><tpAmb>2</tpAmb>", "<infProt><tpAmb>1</tpAmb>");
                           },
                           "o ambiente do protocolo"},
        CasoConsultaAlheia{"AmbienteDesconhecido",
                           [](QByteArray r, const QByteArray &) {
                               // 7 is no known environment. It is refused as unreadable instead of
                               // being turned into some default, which might happen to match the
                               // one asked.
                               return r.replace("<tpAmb>2</tpAmb>", "<tpAmb>7</tpAmb>");
                           },
                           "ilegível (tpAmb inválido: 7)"},
        CasoConsultaAlheia{"StatusDuplicado",
                           [](QByteArray r, const QByteArray &) {
                               // Taking the first or the last of two statuses would give different
                               // results, 100 or 217, so the answer is refused instead of
                               // choosing.
                               return r.replace("<cStat>100</cStat>", "<cStat>100</cStat><cStat>217</cStat>");
                           },
                           "ilegível (A tag <cStat> aparece mais de uma vez"},
        CasoConsultaAlheia{"StatusDeTrintaDigitos",
                           [](QByteArray r, const QByteArray &) {
                               // The status has 30 digits, more than an integer can hold, and must
                               // not wrap into some other number. The message quotes the first 20
                               // of them.
                               return r.replace("<cStat>100</cStat><xMotivo>Autorizado",
                                                "<cStat>100000000000000000000000000100</cStat><xMotivo>Autorizado");
                           },
                           "ilegível (cStat inválido: 10000000000000000000)"}),
    [](const ::testing::TestParamInfo<CasoConsultaAlheia> &i) { return std::string(i.param.nome); });

// A rejected situation answer says its own reason, never that of a protocol it carries.
TEST_F(EventosCTe, ConsultaRejeitadaDizOMotivoDaRejeicao)
{
    Conhecimento *doc = enviado();
    ASSERT_TRUE(doc);
    const QString antes = doc->XMLOriginal();
    // The trailing <cUF> ties the replacement to the answer's own status. The protocol inside
    // still says 100 and authorised, so the answer carries two reasons and the outer one must win.
    mutarConsulta = [](QByteArray r) {
        return r.replace("<cStat>100</cStat><xMotivo>Autorizado o uso do CT-e</xMotivo><cUF>",
                         "<cStat>217</cStat><xMotivo>Rejeicao: CT-e nao consta na base de dados da SEFAZ</xMotivo><cUF>");
    };
    TCTeConsulta &con = c->WebServices().Consulta();
    const QString m = Mensagem([&] { c->Consultar(); });
    EXPECT_EQ(con.cStat, 217);
    EXPECT_EQ(con.Msg, QStringLiteral("Rejeicao: CT-e nao consta na base de dados da SEFAZ"));
    EXPECT_FALSE(m.contains(QStringLiteral("Autorizado"))) << m.toStdString();
    // The rejected answer does contain a protocol number, so an empty value shows it was not
    // taken.
    EXPECT_TRUE(con.Protocolo.isEmpty());
    EXPECT_EQ(doc->XMLOriginal(), antes);
}

TEST_F(EventosCTe, RespostaVaziaOuFalhaDizOQueVeio)
{
    ASSERT_TRUE(enviado());
    SefazFalsa::Cenario vazio;
    // A well-formed envelope with nothing in its body: the connection works and the parsing
    // succeeds, yet there is no answer to read.
    vazio.corpo = "<soap12:Envelope xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Body/>"
                  "</soap12:Envelope>";
    // Queued for the next request to this path, ahead of the answers the authority generates.
    sefaz->enfileira(CaminhoConsulta, vazio);
    EXPECT_TRUE(Mensagem([&] { c->Consultar(); }).startsWith(QStringLiteral("Erro ao obter resposta do webservice.")));

    SefazFalsa::Cenario falha;
    // An HTTP error together with a SOAP fault that explains it. The check below accepts either
    // the code or the fault's text, so the wording may change as long as one of the two reaches
    // the caller.
    falha.status = 500;
    falha.corpo = "<soap12:Envelope xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Body><soap12:Fault>"
                  "<soap12:Reason><soap12:Text>Servico indisponivel para manutencao</soap12:Text></soap12:Reason>"
                  "</soap12:Fault></soap12:Body></soap12:Envelope>";
    sefaz->enfileira(CaminhoEvento, falha);
    TInfEventoCollectionItem &canc = evento(TZIDeTipoEvento::teCancelamento);
    canc.InfEvento.detEvento.xJust = QStringLiteral("Cancelamento por erro no valor");
    const QString m = Mensagem([&] { c->EnviarEvento(4); });
    EXPECT_TRUE(m.contains(QStringLiteral("500")) || m.contains(QStringLiteral("Servico indisponivel")))
        << m.toStdString();
    // A failed connection is not an answer: the event keeps status 0, so it cannot be taken for
    // one that was registered or rejected.
    EXPECT_EQ(canc.RetInfEvento.cStat, 0);
}
