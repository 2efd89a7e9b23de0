// MDF-e events: the seven event requests with a detail written, signed on infEvento
// with the test PKI, valid against eventoMDFe and their detail's schema, verified by
// xmlsec1 and read back; the rules of the event head; the strict answer reader.
#include "AjudaMDFe.h"

#include "dfe/codes/ZIDeDFeUtil.h"
#include "dfe/messages/ZIDeLeituraResposta.h"
#include "dfe/ssl/ZIDeDFeSSL.h"
#include "dfe/xml/ZIDeXmlDocument.h"
#include "mdfe/events/EventoMDFe.h"
#include "mdfe/webservices/ZIDeMDFeRetConsSit.h"
#include "mdfe/webservices/ZIDeMDFeWebServices.h"
#include "peers/AutoridadeMDFe.h"
#include "testutil/AssinaturaNoTexto.h"
#include "testutil/FusoDaMaquina.h"
#include "testutil/schemas/ValidacaoSchema.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <functional>

using namespace mdfe;

namespace {

// Follows MDF-e events in both directions. On the way out, a TEventoMDFe is filled, turned into
// XML by GerarXml, signed on infEvento, then checked against the schemas and with xmlsec1. On the
// way back, written and hand-made texts go through TEventoMDFe and TRetEventoMDFe, which must give
// the expected values or refuse the text. The events come from CasosEvento, which several tests
// reuse by position; the hand-made answers come from RespostaBoa and ProcEncerramento, which the
// refusal tests damage.
const QString kProt = QStringLiteral("941240000012345");
// Carries an ampersand and angle brackets, so that escaping is tested on writing and on reading
// back.
const QString kJust = QStringLiteral("Erro de digitacao & carga <errada> no manifesto");

// Fixed at -03:00, so the expected texts depend neither on the clock nor on the zone of the
// machine.
QDateTime Momento() { return QDateTime(QDate(2024, 5, 3), QTime(10, 0, 0), QTimeZone(-3 * 3600)); }
// The tests count on this key carrying state 41 and CNPJ 11444777000161, which the writer takes as
// cOrgao and author when the event gives none.
QString Chave() { return ChaveDocumento(58, 321); }

// A payment whose sums agree: the components 1500.50 and 99.50 make the 1600.00 of the contract,
// and so do the advance of 100.00 and two instalments of 750.00.
void PagamentoAPrazo(TinfPagCollectionItem &p)
{
    p.xNome = QStringLiteral("Contratante & Filhos");
    p.CNPJCPF = QStringLiteral("11.222.333/0001-81");
    auto *frete = p.Comp.New();
    // The events' schema lists no "04" (freight) component.
    frete->tpComp = TComp::tcDespesas;
    frete->vComp = Currency::parseC(QStringLiteral("1500.50"));
    auto *outros = p.Comp.New();
    outros->tpComp = TComp::tcOutros;
    outros->vComp = Currency::parseC(QStringLiteral("99.5"));
    outros->xComp = QStringLiteral("Carga e descarga");
    p.vContrato = Currency::parseC(QStringLiteral("1600.00"));
    p.indPag = TIndPag::ipPrazo;
    p.vAdiant = Currency::parseC(QStringLiteral("100.00"));
    p.indAntecipaAdiant = TIndicador::tiSim;
    for (int i = 1; i <= 2; ++i) {
        auto *z = p.infPrazo.New();
        z->nParcela = i;
        // Falls due on 10 June and 10 July 2024; the check after reading looks at the second date.
        z->dVenc = QDateTime(QDate(2024, 5 + i, 10), QTime(0, 0));
        z->vParcela = Currency::parseC(QStringLiteral("750.00"));
    }
    p.tpAntecip = TtpAntecip::taPermiteAntecipar;
    p.infBanc.codBanco = QStringLiteral("001");
    p.infBanc.codAgencia = QStringLiteral("1234");
}

// One event of each type with a detail, as the issuing code fills them.
struct CasoEvento {
    const char *nome;
    TZIDeTipoEvento tipo;
    const char *codigo;
    const char *grupo;
    const char *xsdGrupo;
    std::function<void(TDetEvento &)> preencher;
    // What shows that the detail was read back.
    std::function<void(const TDetEvento &)> conferir;
};

// GoogleTest uses this to print the parameter; without it a failure would show the bytes of the
// struct.
std::ostream &operator<<(std::ostream &os, const CasoEvento &c) { return os << c.nome; }

// The order matters: other tests take the closure with at(1), the document inclusion with at(3)
// and the payment with at(4). A new case belongs at the end.
std::vector<CasoEvento> CasosEvento()
{
    using E = TZIDeTipoEvento;
    // The lambdas capture it by value, because they are called after this function has returned.
    const QString nfe = ChaveDocumento(55, 4321);
    return {
        {"Cancelamento", E::teCancelamento, "110111", "evCancMDFe", "evCancMDFe_v3.00.xsd",
         [](TDetEvento &d) {
             d.nProt = kProt;
             d.xJust = kJust;
         },
         [](const TDetEvento &d) {
             EXPECT_EQ(d.nProt, kProt);
             EXPECT_EQ(d.xJust, kJust);
         }},
        {"Encerramento", E::teEncerramento, "110112", "evEncMDFe", "evEncMDFe_v3.00.xsd",
         [](TDetEvento &d) {
             d.nProt = kProt;
             d.dtEnc = QDate(2024, 5, 3);
             d.cUF = 42;
             d.cMun = 4205407;
             d.indEncPorTerceiro = TIndicador::tiSim;
         },
         [](const TDetEvento &d) {
             EXPECT_EQ(d.dtEnc, QDate(2024, 5, 3));
             EXPECT_EQ(d.cUF, 42);
             EXPECT_EQ(d.cMun, 4205407);
             EXPECT_EQ(d.indEncPorTerceiro, TIndicador::tiSim);
         }},
        {"InclusaoCondutor", E::teInclusaoCondutor, "110114", "evIncCondutorMDFe", "evIncCondutorMDFe_v3.00.xsd",
         [](TDetEvento &d) {
             d.xNome = QStringLiteral("Joao da Silva");
             d.CPF = QStringLiteral("52998224725");
         },
         [](const TDetEvento &d) {
             EXPECT_EQ(d.xNome, QStringLiteral("Joao da Silva"));
             EXPECT_EQ(d.CPF, QStringLiteral("52998224725"));
         }},
        {"InclusaoDFe", E::teInclusaoDFe, "110115", "evIncDFeMDFe", "evInclusaoDFeMDFe_v3.00.xsd",
         [nfe](TDetEvento &d) {
             d.nProt = kProt;
             d.cMunCarrega = 4106902;
             d.xMunCarrega = QStringLiteral("Curitiba");
             auto *doc = d.infDoc.New();
             doc->cMunDescarga = 4205407;
             doc->xMunDescarga = QStringLiteral("Florianopolis");
             // The document being added is an NF-e, so its key has model 55 and not 58.
             doc->chNFe = nfe;
         },
         [nfe](const TDetEvento &d) {
             EXPECT_EQ(d.cMunCarrega, 4106902);
             EXPECT_EQ(d.xMunCarrega, QStringLiteral("Curitiba"));
             // ASSERT_ returns from this lambda only, not from the test, but it keeps GetItem(0)
             // from being reached on an empty list.
             ASSERT_EQ(d.infDoc.Count(), 1);
             EXPECT_EQ(d.infDoc.GetItem(0)->cMunDescarga, 4205407);
             EXPECT_EQ(d.infDoc.GetItem(0)->chNFe, nfe);
         }},
        {"PagamentoOperacao", E::tePagamentoOperacao, "110116", "evPagtoOperMDFe", "evPagtoOperMDFe_v3.00.xsd",
         [](TDetEvento &d) {
             d.nProt = kProt;
             d.infViagens.qtdViagens = 3;
             d.infViagens.nroViagem = 1;
             PagamentoAPrazo(*d.infPag.New());
         },
         [](const TDetEvento &d) {
             EXPECT_EQ(d.infViagens.qtdViagens, 3);
             EXPECT_EQ(d.infViagens.nroViagem, 1);
             ASSERT_EQ(d.infPag.Count(), 1);
             const TinfPagCollectionItem &p = *d.infPag.GetItem(0);
             // Filled as 11.222.333/0001-81: the punctuation is dropped on writing, so the value
             // read back differs from the one given.
             EXPECT_EQ(p.CNPJCPF, QStringLiteral("11222333000181"));
             ASSERT_EQ(p.Comp.Count(), 2);
             // 99.5 and 99.50 are the same amount, so the number of decimals given makes no
             // difference here.
             EXPECT_EQ(p.Comp.GetItem(1)->vComp, Currency::parseC(QStringLiteral("99.50")));
             EXPECT_EQ(p.Comp.GetItem(1)->xComp, QStringLiteral("Carga e descarga"));
             EXPECT_EQ(p.indPag, TIndPag::ipPrazo);
             EXPECT_EQ(p.indAntecipaAdiant, TIndicador::tiSim);
             ASSERT_EQ(p.infPrazo.Count(), 2);
             EXPECT_EQ(p.infPrazo.GetItem(1)->nParcela, 2);
             EXPECT_EQ(p.infPrazo.GetItem(1)->dVenc.date(), QDate(2024, 7, 10));
             EXPECT_EQ(p.tpAntecip, TtpAntecip::taPermiteAntecipar);
             EXPECT_EQ(p.infBanc.codBanco, QStringLiteral("001"));
         }},
        {"ConfirmaServico", E::teConfirmaServMDFe, "110117", "evConfirmaServMDFe", "evConfirmaServMDFe_v3.00.xsd",
         [](TDetEvento &d) { d.nProt = kProt; }, [](const TDetEvento &d) { EXPECT_EQ(d.nProt, kProt); }},
        {"AlteracaoPagamento", E::teAlteracaoPagtoServMDFe, "110118", "evAlteracaoPagtoServMDFe",
         "evAlteracaoPagtoServMDFe_v3.00.xsd",
         [](TDetEvento &d) {
             d.nProt = kProt;
             TinfPagCollectionItem &p = *d.infPag.New();
             PagamentoAPrazo(p);
             // PagamentoAPrazo has already set a bank and a branch. With a PIX key present the
             // writer puts only that key in infBanc, so the bank code reads back empty below.
             p.infBanc.PIX = QStringLiteral("+5541999998888");
         },
         [](const TDetEvento &d) {
             ASSERT_EQ(d.infPag.Count(), 1);
             EXPECT_EQ(d.infPag.GetItem(0)->infBanc.PIX, QStringLiteral("+5541999998888"));
             EXPECT_TRUE(d.infPag.GetItem(0)->infBanc.codBanco.isEmpty());
         }},
    };
}

// Appends an event with a filled head and returns it, so that the caller can add the detail.
// cOrgao and CNPJ stay unset, which leaves the writer to derive them from the key.
TInfEventoCollectionItem &NovoEvento(TEventoMDFe &ev, TZIDeTipoEvento tipo, const QString &chave = Chave())
{
    TInfEventoCollectionItem &item = *ev.Evento.New();
    TInfEvento &inf = item.InfEvento;
    inf.tpAmb = TZIDeTipoAmbiente::taHomologacao;
    inf.chMDFe = chave;
    inf.dhEvento = Momento();
    inf.tpEvento = tipo;
    inf.nSeqEvento = 1;
    return item;
}

// Writes the events as they stand now, so a test can change a field and call it again. The text
// stays in ev.XML too, and the document tree can be taken from ev.Documento() for signing.
QByteArray Escrever(TEventoMDFe &ev)
{
    EXPECT_TRUE(ev.GerarXml());
    return ev.XML.toUtf8();
}

} // namespace

// ---------------------------------------------------------------- the seven requests with a detail

class EscritaEventoMDFe : public ::testing::TestWithParam<CasoEvento>
{
};

// Takes each event type through the whole round: write, sign, check the schemas and the signature,
// read back. Each stage works on the output of the one before, so the first failure reported is
// the one to look into first.
TEST_P(EscritaEventoMDFe, DetalheValidoAssinadoVerificadoELidoDeVolta)
{
    const CasoEvento &caso = GetParam();
    TEventoMDFe ev;
    // NovoEvento returns a reference into ev, so the detail is filled in place.
    caso.preencher(NovoEvento(ev, caso.tipo).InfEvento.detEvento);
    const QByteArray xml = Escrever(ev);
    EXPECT_TRUE(ev.ListaDeAlertas().isEmpty()) << ev.ListaDeAlertas().join(QLatin1Char('\n')).toStdString();
    const TInfEvento &inf = ev.Evento.GetItem(0)->InfEvento;
    // The Id has 54 characters: the letters ID, the event code (6), the key (44) and the sequence
    // on two digits, 1 as 01.
    EXPECT_EQ(inf.Id, QStringLiteral("ID") + QLatin1String(caso.codigo) + Chave() + QStringLiteral("01"));
    // Line breaks inside infEvento would be part of the content that is digested, so the request
    // must come out in one piece.
    EXPECT_FALSE(xml.contains('\n'));

    auto ssl = AssinadorDaPkiTeste();
    const QByteArray assinado = ssl->Assinar(xml, QStringLiteral("eventoMDFe"), QStringLiteral("infEvento"));
    GuardarAmostra(inf.Id + QStringLiteral("-eventoMDFe.xml"), assinado);
    EXPECT_EQ(ValidarSchemaMDFe(assinado, QStringLiteral("eventoMDFe_v3.00.xsd")).toStdString(), "")
        << assinado.constData();
    // The detail group is cut out and checked against its own schema, in addition to the check of
    // the whole event above.
    const QByteArray grupo = TrechoModal(assinado, caso.grupo);
    ASSERT_FALSE(grupo.isEmpty()) << assinado.constData();
    EXPECT_EQ(ValidarSchemaMDFe(grupo, QLatin1String(caso.xsdGrupo)).toStdString(), "") << grupo.constData();
    QString saida;
    EXPECT_EQ(VerificarComXmlsec1(assinado, QStringLiteral("infEvento"), saida), 0) << saida.toStdString();
    // The signature must point at the infEvento just written, through its Id, and not at the whole
    // document.
    EXPECT_EQ(UmMDFe(assinado, "//*[local-name()='Reference']/@URI"), QStringLiteral("#") + inf.Id);

    // Read back as the request and inside a processed event.
    const QByteArray ret =
        AutoridadeMDFe::retEvento("2", 135, "Evento registrado", Chave().toUtf8(), caso.codigo, 1, "941240000099999");
    // mid() starts at the eventoMDFe tag, so whatever stands before the root, such as an XML
    // declaration, does not end up inside procEventoMDFe.
    const QByteArray proc = "<procEventoMDFe xmlns=\"http://www.portalfiscal.inf.br/mdfe\" versao=\"3.00\">"
                            + assinado.mid(assinado.indexOf("<eventoMDFe")) + ret + "</procEventoMDFe>";
    EXPECT_EQ(ValidarSchemaMDFe(proc, QStringLiteral("procEventoMDFe_v3.00.xsd")).toStdString(), "");
    for (const QByteArray &texto : {assinado, proc}) {
        // A new object for each text, because reading appends to the list and the count below must
        // be 1.
        TEventoMDFe lido;
        ASSERT_TRUE(lido.LerXMLFromString(QString::fromUtf8(texto))) << texto.constData();
        ASSERT_EQ(lido.Evento.Count(), 1);
        const TInfEventoCollectionItem &item = *lido.Evento.GetItem(0);
        EXPECT_EQ(item.InfEvento.Id, inf.Id);
        EXPECT_EQ(item.InfEvento.tpEvento, caso.tipo);
        EXPECT_EQ(item.InfEvento.chMDFe, Chave());
        EXPECT_EQ(item.InfEvento.tpAmb, TZIDeTipoAmbiente::taHomologacao);
        // NovoEvento sets neither cOrgao nor CNPJ: both values read here were taken from the key
        // on writing.
        EXPECT_EQ(item.InfEvento.cOrgao, 41);
        EXPECT_EQ(item.InfEvento.CNPJ, QStringLiteral("11444777000161"));
        EXPECT_EQ(item.InfEvento.dhEvento.toString(Qt::ISODate), QStringLiteral("2024-05-03T10:00:00-03:00"));
        EXPECT_EQ(item.InfEvento.versaoEvento, QStringLiteral("3.00"));
        EXPECT_EQ(item.InfEvento.detEvento.descEvento, DescricaoEventoMDFe(caso.tipo));
        caso.conferir(item.InfEvento.detEvento);
        // The item keeps the whole text it was read from; for a processed event that includes the
        // envelope and the answer, not just the event.
        EXPECT_EQ(item.XML, QString::fromUtf8(texto));
        if (texto == proc) {
            EXPECT_FALSE(item.Signature.DigestValue.isEmpty());
            EXPECT_EQ(item.RetInfEvento.cStat, 135);
            EXPECT_EQ(item.RetInfEvento.nProt, QStringLiteral("941240000099999"));
            EXPECT_EQ(item.RetInfEvento.tpEvento, caso.tipo);
        } else {
            // A bare request keeps no signature values and has no answer.
            EXPECT_TRUE(item.Signature.DigestValue.isEmpty());
            EXPECT_EQ(item.RetInfEvento.cStat, 0);
        }
    }
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them unique,
// which limits what the nome fields may hold.
INSTANTIATE_TEST_SUITE_P(SeteDetalhes, EscritaEventoMDFe, ::testing::ValuesIn(CasosEvento()),
                         [](const auto &i) { return std::string(i.param.nome); });

// The writer's own document signed in memory: the values handed back, put into the
// event, write the same signed request again.
TEST(EventoMDFe, AssinadoNoDocumentoEReescritoComOsValores)
{
    TEventoMDFe ev;
    TInfEventoCollectionItem &item = NovoEvento(ev, TZIDeTipoEvento::teEncerramento);
    CasosEvento().at(1).preencher(item.InfEvento.detEvento);
    Escrever(ev);
    auto ssl = AssinadorDaPkiTeste();
    TValoresAssinatura valores;
    // AssinarDocumento works on the tree held by ev, so the event has to be written before this
    // call.
    ASSERT_TRUE(ssl->AssinarDocumento(*ev.Documento(), QStringLiteral("eventoMDFe"), QStringLiteral("infEvento"),
                                      valores));
    const QByteArray assinado = ev.Documento()->ObterXml();
    QString saida;
    EXPECT_EQ(VerificarComXmlsec1(assinado, QStringLiteral("infEvento"), saida), 0) << saida.toStdString();
    EXPECT_EQ(ValidarSchemaMDFe(assinado, QStringLiteral("eventoMDFe_v3.00.xsd")).toStdString(), "");
    EXPECT_EQ(valores.URI, QStringLiteral("#") + item.InfEvento.Id);

    item.Signature.URI = valores.URI;
    item.Signature.DigestValue = valores.DigestValue;
    item.Signature.SignatureValue = valores.SignatureValue;
    item.Signature.X509Certificate = valores.X509Certificate;
    // This call builds the XML from the fields again. xmlsec1 accepts it only if infEvento comes
    // out the same as when it was signed, because the digest copied above was made over that
    // content.
    const QByteArray reescrito = Escrever(ev);
    EXPECT_EQ(VerificarComXmlsec1(reescrito, QStringLiteral("infEvento"), saida), 0) << saida.toStdString();
    EXPECT_EQ(ValidarSchemaMDFe(reescrito, QStringLiteral("eventoMDFe_v3.00.xsd")).toStdString(), "");
}

// ---------------------------------------------------------------- the event head

TEST(EventoMDFe, MomentoComFusoSoNoLeiaute300)
{
    TEventoMDFe ev;
    NovoEvento(ev, TZIDeTipoEvento::teConfirmaServMDFe).InfEvento.detEvento.nProt = kProt;
    EXPECT_EQ(UmMDFe(Escrever(ev), "//m:dhEvento"), QStringLiteral("2024-05-03T10:00:00-03:00"));
    // NovoEvento does not touch Versao, so the write above shows what the default gives.
    ev.Versao = QStringLiteral("1.00");
    const QByteArray antigo = Escrever(ev);
    EXPECT_EQ(UmMDFe(antigo, "//m:dhEvento"), QStringLiteral("2024-05-03T10:00:00"));
    EXPECT_EQ(UmMDFe(antigo, "/m:eventoMDFe/@versao"), QStringLiteral("1.00"));
    EXPECT_EQ(UmMDFe(antigo, "//m:detEvento/@versaoEvento"), QStringLiteral("1.00"));

    // A moment without value is written empty, with the alert of a required element.
    ev.Evento.GetItem(0)->InfEvento.dhEvento = QDateTime();
    Escrever(ev);
    EXPECT_TRUE(TemAlertaMDFe(ev.ListaDeAlertas(), QStringLiteral("dhEvento")))
        << ev.ListaDeAlertas().join(QLatin1Char('\n')).toStdString();
}

// Values given in the event win over those in the key, which are used when the event leaves them
// empty.
TEST(EventoMDFe, OrgaoEAutorTiradosDaChave)
{
    TEventoMDFe ev;
    TInfEvento &inf = NovoEvento(ev, TZIDeTipoEvento::teCancelamento).InfEvento;
    inf.detEvento.nProt = kProt;
    inf.detEvento.xJust = kJust;
    QByteArray xml = Escrever(ev);
    EXPECT_EQ(UmMDFe(xml, "//m:cOrgao"), QStringLiteral("41"));
    EXPECT_EQ(UmMDFe(xml, "//m:infEvento/m:CNPJ"), QStringLiteral("11444777000161"));

    // State 42 differs from the 41 in the key, so the output shows which of the two was used. The
    // CNPJ is written without its punctuation.
    inf.cOrgao = 42;
    inf.CNPJ = QStringLiteral("11.222.333/0001-81");
    xml = Escrever(ev);
    EXPECT_EQ(UmMDFe(xml, "//m:cOrgao"), QStringLiteral("42"));
    EXPECT_EQ(UmMDFe(xml, "//m:infEvento/m:CNPJ"), QStringLiteral("11222333000181"));
    // Santa Catarina keeps Brasília's offset.
    EXPECT_EQ(UmMDFe(xml, "//m:dhEvento"), QStringLiteral("2024-05-03T10:00:00-03:00"));

    // A key of series 920 belongs to a CPF issuer: the author signs with characters 4 to 14.
    TEventoMDFe cpf;
    // The issuer fills 14 places in the key, so the CPF gets three zeros in front. The arguments
    // are state, moment, issuer, series 920, number 7, emission type 1, the numeric code and model
    // 58.
    const QString chaveCpf = ZIDeDFeUtil::GerarChaveAcesso(41, Momento(), QStringLiteral("00052998224725"), 920, 7, 1,
                                                           10000007, 58);
    TInfEvento &ic = NovoEvento(cpf, TZIDeTipoEvento::teCancelamento, chaveCpf).InfEvento;
    // Given with the leading zeros, as it stands in the key; the writer must reduce it to the 11
    // digits of the CPF and choose the CPF element.
    ic.CNPJ = QStringLiteral("00052998224725");
    ic.detEvento.nProt = kProt;
    ic.detEvento.xJust = kJust;
    xml = Escrever(cpf);
    EXPECT_EQ(UmMDFe(xml, "//m:infEvento/m:CPF"), QStringLiteral("52998224725"));
    EXPECT_EQ(ContarMDFe(xml, "//m:infEvento/m:CNPJ"), 0);
    EXPECT_FALSE(TemAlertaMDFe(cpf.ListaDeAlertas(), QStringLiteral("CPF")))
        << cpf.ListaDeAlertas().join(QLatin1Char('\n')).toStdString();
}

// A company whose CNPJ has letters: the author is its whole CNPJ, given or taken from
// the key, and the signed event meets the schema; so does its not-closed query.
TEST(EventoMDFe, EmpresaDeCNPJAlfanumerico)
{
    const QString cnpj = QStringLiteral("12ABC34501DE35");
    const QString chave = ZIDeDFeUtil::GerarChaveAcesso(41, Momento(), cnpj, 1, 321, 1, 10000321, 58);
    // Stops here if the key itself does not validate, since the alert checks below depend on it.
    ASSERT_TRUE(ZIDeDFeUtil::ValidarChaveAcesso(chave)) << chave.toStdString();
    auto ssl = AssinadorDaPkiTeste();
    // The empty value makes the writer take the author from the key, and the other one is given
    // with punctuation. Both must give the same element.
    for (const QString &informado : {QString(), QStringLiteral("12.ABC.345/01DE-35")}) {
        TEventoMDFe ev;
        TInfEvento &inf = NovoEvento(ev, TZIDeTipoEvento::teCancelamento, chave).InfEvento;
        inf.CNPJ = informado;
        inf.detEvento.nProt = kProt;
        inf.detEvento.xJust = kJust;
        const QByteArray xml = Escrever(ev);
        EXPECT_EQ(UmMDFe(xml, "//m:infEvento/m:CNPJ"), cnpj) << xml.constData();
        EXPECT_EQ(ContarMDFe(xml, "//m:infEvento/m:CPF"), 0);
        EXPECT_TRUE(ev.ListaDeAlertas().isEmpty()) << ev.ListaDeAlertas().join(QLatin1Char('\n')).toStdString();
        TValoresAssinatura valores;
        ASSERT_TRUE(ssl->AssinarDocumento(*ev.Documento(), QStringLiteral("eventoMDFe"), QStringLiteral("infEvento"),
                                          valores));
        EXPECT_EQ(ValidarSchemaMDFe(ev.Documento()->ObterXml(), QStringLiteral("eventoMDFe_v3.00.xsd")).toStdString(),
                  "");
    }

    TConsMDFeNaoEnc consulta;
    consulta.tpAmb = TZIDeTipoAmbiente::taHomologacao;
    consulta.CNPJCPF = QStringLiteral("12.ABC.345/01DE-35");
    consulta.Versao = QStringLiteral("3.00");
    // The query carries no signature, so its text goes straight to the schema check.
    const QByteArray pedido = consulta.GerarXML().toUtf8();
    EXPECT_EQ(UmMDFe(pedido, "//m:CNPJ"), cnpj) << pedido.constData();
    EXPECT_EQ(ValidarSchemaMDFe(pedido, QStringLiteral("consMDFeNaoEnc_v3.00.xsd")).toStdString(), "");
}

// The situation request under its own name, as the shared request writes it.
TEST(ConsSitMDFe, PedidoDeSituacaoNoSchema)
{
    TConsSitMDFe pedido;
    pedido.tpAmb = TZIDeTipoAmbiente::taHomologacao;
    pedido.chMDFe = Chave();
    pedido.Versao = QStringLiteral("3.00");
    const QString xml = pedido.GerarXML();
    // Compared as one whole text, so the order of the elements, the namespace and the absence of
    // an XML declaration are fixed as well.
    EXPECT_EQ(xml, QStringLiteral("<consSitMDFe xmlns=\"http://www.portalfiscal.inf.br/mdfe\" versao=\"3.00\"><tpAmb>2"
                                  "</tpAmb><xServ>CONSULTAR</xServ><chMDFe>")
                       + Chave() + QStringLiteral("</chMDFe></consSitMDFe>"));
    EXPECT_EQ(ValidarSchemaMDFe(xml.toUtf8(), QStringLiteral("consSitMDFe_v3.00.xsd")).toStdString(), "");
}

TEST(EventoMDFe, AlertasDeIdChaveEAutorInvalidos)
{
    TEventoMDFe ev;
    // The key stops after the model, at 22 of its 44 characters: state 41, 2405, the CNPJ and 58.
    TInfEvento &inf = NovoEvento(ev, TZIDeTipoEvento::teConfirmaServMDFe, QStringLiteral("4124051144477700016158")).InfEvento;
    // The valid number ends in 61, so with 00 the check digits do not match.
    inf.CNPJ = QStringLiteral("11444777000100");
    inf.detEvento.nProt = kProt;
    Escrever(ev);
    const QStringList &alertas = ev.ListaDeAlertas();
    EXPECT_TRUE(TemAlertaMDFe(alertas, QStringLiteral("ID de Evento inválido")));
    EXPECT_TRUE(TemAlertaMDFe(alertas, QStringLiteral("Chave de MDF-e inválida")));
    EXPECT_TRUE(TemAlertaMDFe(alertas, QStringLiteral("CNPJ(MF)")));
    // Written all the same.
    EXPECT_EQ(ev.Evento.GetItem(0)->InfEvento.Id, QStringLiteral("ID110117412405114447770001615801"));
    EXPECT_EQ(UmMDFe(ev.XML.toUtf8(), "/m:eventoMDFe/m:infEvento/@Id"), ev.Evento.GetItem(0)->InfEvento.Id);

    // An empty list writes nothing.
    TEventoMDFe vazio;
    // With no event in the list GerarXml returns false and leaves XML empty, so a caller has to
    // look at the result before using the text.
    EXPECT_FALSE(vazio.GerarXml());
    EXPECT_TRUE(vazio.XML.isEmpty());
}

// ---------------------------------------------------------------- detail rules

TEST(EventoMDFe, EncerramentoSemTerceiroPagamentoAVistaEEventoSemDetalhe)
{
    TEventoMDFe enc;
    TDetEvento &d = NovoEvento(enc, TZIDeTipoEvento::teEncerramento).InfEvento.detEvento;
    CasosEvento().at(1).preencher(d);
    // Overrides the tiSim that the shared case has just set; a no is expressed by leaving the
    // element out.
    d.indEncPorTerceiro = TIndicador::tiNao;
    const QByteArray xmlEnc = Escrever(enc);
    EXPECT_EQ(ContarMDFe(xmlEnc, "//m:indEncPorTerceiro"), 0);
    EXPECT_EQ(UmMDFe(xmlEnc, "//m:dtEnc"), QStringLiteral("2024-05-03"));
    EXPECT_EQ(ValidarSchemaMDFe(TrechoModal(xmlEnc, "evEncMDFe"), QStringLiteral("evEncMDFe_v3.00.xsd")).toStdString(),
              "");

    // Paid on sight: no instalments even when the list holds some.
    TEventoMDFe pag;
    TDetEvento &p = NovoEvento(pag, TZIDeTipoEvento::tePagamentoOperacao).InfEvento.detEvento;
    CasosEvento().at(4).preencher(p);
    // The two instalments from the shared case stay in the list, so it is indPag alone that keeps
    // them out of the XML.
    p.infPag.GetItem(0)->indPag = TIndPag::ipVista;
    const QByteArray xmlPag = Escrever(pag);
    EXPECT_EQ(ContarMDFe(xmlPag, "//m:infPrazo"), 0);
    EXPECT_EQ(UmMDFe(xmlPag, "//m:indPag"), QStringLiteral("0"));
    // The count of trips, 3 in the model, is padded to five digits.
    EXPECT_EQ(UmMDFe(xmlPag, "//m:qtdViagens"), QStringLiteral("00003"));
    EXPECT_EQ(UmMDFe(xmlPag, "(//m:vComp)[1]"), QStringLiteral("1500.50"));

    // A PIX key beside a bank code: only the PIX key.
    p.infPag.GetItem(0)->infBanc.PIX = QStringLiteral("chave@pix.com.br");
    // The bank and branch are still in the model here, so the single text expected shows that the
    // PIX key takes precedence over them.
    const QByteArray xmlPix = Escrever(pag);
    EXPECT_EQ(XPathMDFe(xmlPix, "//m:infBanc/*/text()"), QStringList{QStringLiteral("chave@pix.com.br")});
    EXPECT_EQ(ValidarSchemaMDFe(TrechoModal(xmlPix, "evPagtoOperMDFe"), QStringLiteral("evPagtoOperMDFe_v3.00.xsd"))
                  .toStdString(),
              "");

    // The authority's closure has no detail: detEvento carries only its version.
    TEventoMDFe fisco;
    NovoEvento(fisco, TZIDeTipoEvento::teEncerramentoFisco);
    const QByteArray xmlFisco = Escrever(fisco);
    EXPECT_EQ(ContarMDFe(xmlFisco, "//m:detEvento/*"), 0);
    EXPECT_EQ(UmMDFe(xmlFisco, "//m:detEvento/@versaoEvento"), QStringLiteral("3.00"));
    EXPECT_EQ(UmMDFe(xmlFisco, "//m:tpEvento"), QStringLiteral("310112"));
}

// One document from the shared case and 990 from the loop make 991, one above the limit. All of
// them are written: here the limit raises an alert and does not cut the list.
TEST(EventoMDFe, ListasAcimaDe990Alertam)
{
    TEventoMDFe ev;
    TDetEvento &d = NovoEvento(ev, TZIDeTipoEvento::teInclusaoDFe).InfEvento.detEvento;
    CasosEvento().at(3).preencher(d);
    for (int i = 0; i < 990; ++i) {
        auto *doc = d.infDoc.New();
        doc->cMunDescarga = 4205407;
        doc->xMunDescarga = QStringLiteral("Florianopolis");
        // 5000 + i gives a different second argument for each key, and all of them differ from the
        // 4321 used in the shared case.
        doc->chNFe = ChaveDocumento(55, 5000 + i);
    }
    const QByteArray xml = Escrever(ev);
    EXPECT_EQ(ContarMDFe(xml, "//m:infDoc"), 991);
    EXPECT_TRUE(TemAlertaMDFe(ev.ListaDeAlertas(), QStringLiteral("Máximo 990")))
        << ev.ListaDeAlertas().join(QLatin1Char('\n')).toStdString();
}

// A type for which the MDF-e has no text gives an empty string, not an error.
TEST(EventoMDFe, DescricoesDosTiposEOrgaoDaChave)
{
    EXPECT_EQ(DescricaoEventoMDFe(TZIDeTipoEvento::teInclusaoDFe), QStringLiteral("Inclusao DF-e"));
    EXPECT_EQ(DescricaoEventoMDFe(TZIDeTipoEvento::teAlteracaoPagtoServMDFe),
              QStringLiteral("Alteracao Pagamento Servico MDFe"));
    EXPECT_EQ(DescricaoEventoMDFe(TZIDeTipoEvento::teManifDestDesconhecimento),
              QStringLiteral("Desconhecimento da Operacao"));
    EXPECT_EQ(DescricaoEventoMDFe(TZIDeTipoEvento::teNaoMapeado), QString());
    // Texts the MDF-e shares with the CT-e.
    EXPECT_EQ(DescricaoEventoMDFe(TZIDeTipoEvento::teEncerramento), QStringLiteral("Encerramento"));
    EXPECT_EQ(DescricaoEventoMDFe(TZIDeTipoEvento::teConfInternalizacao),
              QStringLiteral("Confirmacao de Internalizacao da Mercadoria na SUFRAMA"));
    // CT-e only.
    EXPECT_EQ(DescricaoEventoMDFe(TZIDeTipoEvento::tePrestDesacordo), QString());
    TInfEvento inf;
    EXPECT_EQ(inf.ObterCOrgao(), 0);
    // ObterCOrgao takes the state from the start of the key. An empty key and one that starts with
    // letters both give 0, so 0 stands for no state.
    inf.chMDFe = QStringLiteral("XX") + Chave().mid(2);
    EXPECT_EQ(inf.ObterCOrgao(), 0);
    inf.chMDFe = Chave();
    EXPECT_EQ(inf.ObterCOrgao(), 41);
}

// ---------------------------------------------------------------- the answer reader

namespace {

const QString kNs = QStringLiteral("http://www.portalfiscal.inf.br/mdfe");

// The two-argument arg() fills both markers in one pass, so a percent sign inside infEvento is not
// taken for a marker.
QString Resposta(const QString &infEvento)
{
    return QStringLiteral("<retEventoMDFe xmlns=\"%1\" versao=\"3.00\"><infEvento Id=\"ID941240000099999\">%2"
                          "</infEvento></retEventoMDFe>")
        .arg(kNs, infEvento);
}

// The good answer that many refusal cases start from: status 135, closure 110112, sequence 1,
// registered five seconds after the event. Those cases search for these exact tags and values, so
// a change here must be carried over to them.
QString RespostaBoa()
{
    return Resposta(QStringLiteral("<tpAmb>2</tpAmb><verAplic>SVRS20240503</verAplic><cOrgao>41</cOrgao>"
                                   "<cStat>135</cStat><xMotivo>Evento registrado e vinculado a MDF-e</xMotivo>"
                                   "<chMDFe>%1</chMDFe><tpEvento>110112</tpEvento><xEvento>Encerramento</xEvento>"
                                   "<nSeqEvento>1</nSeqEvento><dhRegEvento>2024-05-03T10:00:05-03:00</dhRegEvento>"
                                   "<nProt>941240000099999</nProt>")
                        .arg(Chave()));
}

// A processed closure as the event service stores it (the signature values are
// placeholders: reading does not check them).
QString ProcEncerramento()
{
    return QStringLiteral(
               "<procEventoMDFe xmlns=\"%1\" versao=\"3.00\"><eventoMDFe versao=\"3.00\">"
               "<infEvento Id=\"ID110112%3\"><cOrgao>41</cOrgao><tpAmb>2</tpAmb><CNPJ>11444777000161</CNPJ>"
               "<chMDFe>%2</chMDFe><dhEvento>2024-05-03T10:00:00-03:00</dhEvento><tpEvento>110112</tpEvento>"
               "<nSeqEvento>1</nSeqEvento><detEvento versaoEvento=\"3.00\"><evEncMDFe>"
               "<descEvento>Encerramento</descEvento><nProt>941240000012345</nProt><dtEnc>2024-05-03</dtEnc>"
               "<cUF>41</cUF><cMun>4106902</cMun></evEncMDFe></detEvento></infEvento>"
               "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo><Reference URI=\"#ID110112%3\">"
               "<DigestValue>ZGlnZXN0</DigestValue></Reference></SignedInfo><SignatureValue>c2ln</SignatureValue>"
               "<KeyInfo><X509Data><X509Certificate>Y2VydA==</X509Certificate></X509Data></KeyInfo></Signature>"
               "</eventoMDFe>")
               .arg(kNs, Chave(), Chave() + QStringLiteral("01"))
           + RespostaBoa().mid(RespostaBoa().indexOf(QStringLiteral("<retEventoMDFe"))) + QStringLiteral("</procEventoMDFe>");
}

} // namespace

// A processed event signed outside our signer (the ds: prefix, or the default
// namespace after a look-alike of another namespace) keeps its signature's values
// when read back.
TEST(RetEventoMDFe, AssinaturaDeQualquerFormaLidaDeVolta)
{
    using namespace AssinaturaNoTexto;
    QString semAssinatura = ProcEncerramento();
    const qsizetype ini = semAssinatura.indexOf(QStringLiteral("<Signature"));
    // Removes everything from the Signature tag to just before the closing eventoMDFe tag, so each
    // case can supply its own form of signature for the same event.
    semAssinatura.remove(ini, semAssinatura.indexOf(QStringLiteral("</eventoMDFe>")) - ini);
    for (const TCaso &caso : Casos()) {
        // Adds the case's name to the failure messages, since all the forms run inside a single
        // test.
        SCOPED_TRACE(caso.nome);
        TEventoMDFe ev;
        ASSERT_TRUE(ev.LerXMLFromString(
            QString::fromUtf8(ComAssinatura(semAssinatura.toUtf8(), QStringLiteral("eventoMDFe"), caso.assinatura))))
            << LeituraResposta::MotivoUltimaRecusa().toStdString();
        const TInfEventoCollectionItem &item = *ev.Evento.GetItem(0);
        EXPECT_EQ(item.InfEvento.chMDFe, Chave());
        EXPECT_EQ(item.Signature.URI, kURI);
        EXPECT_EQ(item.Signature.DigestValue, kDigest);
        EXPECT_EQ(item.Signature.SignatureValue, kValor);
        EXPECT_EQ(item.Signature.X509Certificate, kCertificado);
    }
}

// The reader takes an answer by itself or a whole processed event. With a bare answer the event
// side stays empty; with a processed one both sides are filled.
TEST(RetEventoMDFe, RespostaRegistradaEProcessado)
{
    TRetEventoMDFe r;
    r.XmlRetorno = RespostaBoa();
    ASSERT_TRUE(r.LerXml());
    ASSERT_EQ(r.retEvento.Count(), 1);
    const TRetInfEvento &i = r.retEvento.GetItem(0)->RetInfEvento;
    EXPECT_EQ(i.cStat, 135);
    EXPECT_EQ(i.nProt, QStringLiteral("941240000099999"));
    EXPECT_EQ(i.dhRegEvento.toString(Qt::ISODate), QStringLiteral("2024-05-03T10:00:05-03:00"));
    EXPECT_EQ(i.tpEvento, TZIDeTipoEvento::teEncerramento);
    EXPECT_EQ(i.tpAmb, TZIDeTipoAmbiente::taHomologacao);
    // The text kept for the answer starts at its infEvento, not at the retEventoMDFe around it.
    EXPECT_TRUE(i.XML.startsWith(QStringLiteral("<infEvento"))) << i.XML.toStdString();
    // The status and environment of the answer are also available on the object itself, without
    // going through the list.
    EXPECT_EQ(r.cStat, 135);
    EXPECT_EQ(r.tpAmb, TZIDeTipoAmbiente::taHomologacao);
    EXPECT_TRUE(r.InfEvento.chMDFe.isEmpty());

    TRetEventoMDFe p;
    p.XmlRetorno = ProcEncerramento();
    ASSERT_TRUE(p.LerXml()) << p.XmlRetorno.toStdString();
    EXPECT_EQ(p.Versao, QStringLiteral("3.00"));
    EXPECT_EQ(p.InfEvento.detEvento.dtEnc, QDate(2024, 5, 3));
    EXPECT_EQ(p.InfEvento.detEvento.cMun, 4106902);
    // The text has no indEncPorTerceiro element, and its absence reads as tiNao.
    EXPECT_EQ(p.InfEvento.detEvento.indEncPorTerceiro, TIndicador::tiNao);
    EXPECT_EQ(p.Signature.DigestValue, QStringLiteral("ZGlnZXN0"));
    EXPECT_EQ(p.retEvento.Count(), 1);

    // Reading twice into one event request appends; item 0 stays the first event.
    TEventoMDFe ev;
    ASSERT_TRUE(ev.LerXMLFromString(ProcEncerramento()));
    ASSERT_TRUE(ev.LerXMLFromString(RespostaBoa()));
    ASSERT_EQ(ev.Evento.Count(), 2);
    EXPECT_EQ(ev.Evento.GetItem(0)->InfEvento.tpEvento, TZIDeTipoEvento::teEncerramento);
    EXPECT_EQ(ev.Evento.GetItem(0)->RetInfEvento.cStat, 135);
    // The second text was only an answer, so its item has an answer but no event data.
    EXPECT_TRUE(ev.Evento.GetItem(1)->InfEvento.chMDFe.isEmpty());
}

// The moments read keep the offset written, whatever the machine's zone: an event read
// and written again names the same instant, in the receiving state's offset.
TEST(RetEventoMDFe, MomentosLidosGuardamOFusoEmQualquerMaquina)
{
    // Both moments get offsets other than -03:00, and different from each other, so a reader that
    // dropped the offset or put a fixed one in its place would be noticed.
    const QString proc = ProcEncerramento()
                             .replace(QStringLiteral("<dhEvento>2024-05-03T10:00:00-03:00"),
                                      QStringLiteral("<dhEvento>2024-05-03T10:00:00-04:00"))
                             .replace(QStringLiteral("<dhRegEvento>2024-05-03T10:00:05-03:00"),
                                      QStringLiteral("<dhRegEvento>2024-05-03T12:00:05-02:00"));
    for (const char *tz : {"UTC", "America/Manaus"}) {
        // Sets the machine's zone for one pass of the loop, so the same checks run under UTC and
        // under Manaus.
        FusoDaMaquina maquina(tz);
        TRetEventoMDFe r;
        r.XmlRetorno = proc;
        ASSERT_TRUE(r.LerXml()) << tz;
        EXPECT_EQ(r.InfEvento.dhEvento.toString(Qt::ISODate), QStringLiteral("2024-05-03T10:00:00-04:00")) << tz;
        ASSERT_EQ(r.retEvento.Count(), 1) << tz;
        EXPECT_EQ(r.retEvento.GetItem(0)->RetInfEvento.dhRegEvento.toString(Qt::ISODate),
                  QStringLiteral("2024-05-03T12:00:05-02:00"))
            << tz;

        TEventoMDFe ev;
        ASSERT_TRUE(ev.LerXMLFromString(proc)) << tz;
        ASSERT_EQ(ev.Evento.Count(), 1);
        EXPECT_EQ(ev.Evento.GetItem(0)->RetInfEvento.dhRegEvento.toString(Qt::ISODate),
                  QStringLiteral("2024-05-03T12:00:05-02:00"))
            << tz;
        // Parana writes Brasilia time: 10:00 in Manaus is 11:00 there.
        EXPECT_EQ(UmMDFe(Escrever(ev), "//m:dhEvento"), QStringLiteral("2024-05-03T11:00:00-03:00")) << tz;
    }
}

// An event file is read as every received XML: in the encoding its declaration names,
// invalid bytes and files past the cap refused with the reason.
TEST(RetEventoMDFe, ArquivoDeEventoLidoNaSuaCodificacao)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    // The QFile is destroyed on return, which flushes and closes it before the reader opens the
    // path.
    const auto gravar = [&](const QString &nome, const QByteArray &bytes) {
        QFile f(pasta.filePath(nome));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    // Turns an exception into its message and gives a marker text when nothing is thrown, so a
    // test can check both that the reading failed and why.
    const auto MensagemDeErro = [](const std::function<void()> &f) {
        try {
            f();
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        }
        return QStringLiteral("<nada>");
    };
    // The accented letter is what makes the encoding matter: it takes one byte in both Latin
    // encodings and two in UTF-8.
    const QString motivo = QStringLiteral("Evento registrado e vinculado ao MDF-e não encerrado");
    const QString texto = ProcEncerramento().replace(QStringLiteral("Evento registrado e vinculado a MDF-e"), motivo);
    for (const char *codificacao : {"windows-1252", "ISO-8859-1"}) {
        TEventoMDFe ev;
        const QString arquivo = gravar(QStringLiteral("latino.xml"),
                                       "<?xml version=\"1.0\" encoding=\"" + QByteArray(codificacao) + "\"?>"
                                           + texto.toLatin1());
        ASSERT_TRUE(ev.LerXML(arquivo)) << codificacao;
        EXPECT_EQ(ev.Evento.GetItem(0)->RetInfEvento.xMotivo, motivo) << codificacao;
    }

    TEventoMDFe invalido;
    // XML without a declaration is read as UTF-8, where the Latin byte of the accented letter
    // followed by a plain o is not a valid sequence.
    const QString semDeclaracao = gravar(QStringLiteral("invalido.xml"), texto.toLatin1());
    const QString erro = MensagemDeErro([&] { invalido.LerXML(semDeclaracao); });
    EXPECT_TRUE(erro.contains(QStringLiteral("UTF-8"))) << erro.toStdString();
    // A file refused for its bytes adds no item, unlike a refused text given to LerXMLFromString,
    // which leaves one behind.
    EXPECT_EQ(invalido.Evento.Count(), 0);

    TEventoMDFe grande;
    // Trailing spaces keep the document well formed, so its size is the only ground for refusing
    // it.
    const QString enorme = gravar(QStringLiteral("grande.xml"), texto.toUtf8() + QByteArray(TamanhoMaximoXml, ' '));
    EXPECT_NE(MensagemDeErro([&] { grande.LerXML(enorme); }), QStringLiteral("<nada>"));
    EXPECT_EQ(grande.Evento.Count(), 0);
}

TEST(RetEventoMDFe, CodigoForaDaTabelaSemDetalheEListasSoPeloNomeExato)
{
    TRetEventoMDFe r;
    // Changes the code in the Id, the URI, the event and the answer. A numeric code outside the
    // table is read as teNaoMapeado and its detail is skipped, which leaves cMun at 0; a code with
    // a letter in it is refused, as a case further down shows.
    r.XmlRetorno = QString(ProcEncerramento()).replace(QStringLiteral("110112"), QStringLiteral("999999"));
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.InfEvento.tpEvento, TZIDeTipoEvento::teNaoMapeado);
    EXPECT_EQ(r.InfEvento.detEvento.cMun, 0);

    // The event element may carry a prefix; the detail lists are found by their name as written.
    const QString prefixado = QStringLiteral(
        "<m:eventoMDFe xmlns:m=\"%1\" versao=\"3.00\"><m:infEvento Id=\"ID110115%3\"><m:cOrgao>41</m:cOrgao>"
        "<m:tpAmb>1</m:tpAmb><m:CNPJ>11444777000161</m:CNPJ><m:chMDFe>%2</m:chMDFe><m:tpEvento>110115</m:tpEvento>"
        "<m:nSeqEvento>1</m:nSeqEvento><m:detEvento versaoEvento=\"3.00\"><m:evIncDFeMDFe>"
        "<m:cMunCarrega>4106902</m:cMunCarrega><m:infDoc><m:chNFe>x</m:chNFe></m:infDoc>"
        "<infDoc><cMunDescarga>4205407</cMunDescarga></infDoc></m:evIncDFeMDFe></m:detEvento></m:infEvento>"
        "</m:eventoMDFe>")
                                  .arg(kNs, Chave(), Chave() + QStringLiteral("01"));
    TRetEventoMDFe p;
    p.XmlRetorno = prefixado;
    ASSERT_TRUE(p.LerXml());
    EXPECT_EQ(p.InfEvento.tpEvento, TZIDeTipoEvento::teInclusaoDFe);
    EXPECT_EQ(p.InfEvento.detEvento.cMunCarrega, 4106902);
    // The text holds two entries, one with the m: prefix and one without. Only the plain one
    // enters the list, while the single field cMunCarrega was found with its prefix.
    ASSERT_EQ(p.InfEvento.detEvento.infDoc.Count(), 1);
    EXPECT_EQ(p.InfEvento.detEvento.infDoc.GetItem(0)->cMunDescarga, 4205407);
    EXPECT_TRUE(p.InfEvento.versaoEvento == QStringLiteral("3.00"));
}

// What the reader refuses: each text reads false, never as a silent 0 or an empty success.
struct CasoRuim {
    const char *nome;
    // A function and not a text, so the case is built when its test runs and not when the list of
    // cases is put together.
    std::function<QString()> texto;
};

std::ostream &operator<<(std::ostream &os, const CasoRuim &c) { return os << c.nome; }

class LeituraEstritaEventoMDFe : public ::testing::TestWithParam<CasoRuim>
{
};

// Each text goes through both readers, which must agree in refusing it.
TEST_P(LeituraEstritaEventoMDFe, LeituraFalsa)
{
    TRetEventoMDFe r;
    r.XmlRetorno = GetParam().texto();
    EXPECT_FALSE(r.LerXml()) << r.XmlRetorno.toStdString();
    TEventoMDFe ev;
    EXPECT_FALSE(ev.LerXMLFromString(GetParam().texto()));
    // The item is there all the same, with the text it came from.
    ASSERT_EQ(ev.Evento.Count(), 1);
    EXPECT_EQ(ev.Evento.GetItem(0)->XML, GetParam().texto());
}

namespace {

// Replaces all occurrences in a copy. A search text that is not found leaves the good text as it
// was, which then reads true and fails the test, so a case that has gone stale shows up.
QString Trocar(const QString &texto, const char *de, const char *para)
{
    return QString(texto).replace(QLatin1String(de), QLatin1String(para));
}

// The grounds for refusal are XML that is empty or not well formed, a wrong root or namespace, a
// required part that is missing, and a value that is malformed or outside its table.
std::vector<CasoRuim> CasosRuins()
{
    return {
        {"Vazio", [] { return QString(); }},
        {"MalFormado", [] { return QStringLiteral("<retEventoMDFe><infEvento>"); }},
        {"CStatTruncado", [] { return Trocar(RespostaBoa(), "<cStat>135", "<cStat>13x"); }},
        {"CStatAusente", [] { return Trocar(RespostaBoa(), "<cStat>135</cStat>", ""); }},
        {"CStatNegativo", [] { return Trocar(RespostaBoa(), "<cStat>135", "<cStat>-135"); }},
        {"SequenciaComLetra", [] { return Trocar(RespostaBoa(), "<nSeqEvento>1", "<nSeqEvento>1a"); }},
        {"OrgaoComLetra", [] { return Trocar(RespostaBoa(), "<cOrgao>41", "<cOrgao>4l"); }},
        {"DataDeRegistroRuim", [] { return Trocar(RespostaBoa(), "2024-05-03T10:00:05", "2024-13-40T10:00:05"); }},
        {"AmbienteTres", [] { return Trocar(RespostaBoa(), "<tpAmb>2", "<tpAmb>3"); }},
        {"AmbienteAusente", [] { return Trocar(RespostaBoa(), "<tpAmb>2</tpAmb>", ""); }},
        {"TipoDeEventoComLetra", [] { return Trocar(RespostaBoa(), "<tpEvento>110112", "<tpEvento>11O112"); }},
        {"RaizDeCTe", [] { return Trocar(Trocar(RespostaBoa(), "retEventoMDFe", "retEventoCTe"), "/mdfe", "/cte"); }},
        {"EventoDeNFe", [] {
             // Root and namespace belong to the NF-e, whose event has an infEvento with much the
             // same fields, so those alone must not be enough to accept it.
             return QStringLiteral("<evento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\">"
                                   "<infEvento Id=\"ID110111%1001\"><cOrgao>41</cOrgao><tpAmb>2</tpAmb>"
                                   "<chNFe>%1</chNFe><tpEvento>110111</tpEvento><nSeqEvento>1</nSeqEvento>"
                                   "</infEvento></evento>")
                 .arg(ChaveDocumento(55, 4321));
         }},
        {"SemNamespace", [] { return Trocar(RespostaBoa(), " xmlns=\"http://www.portalfiscal.inf.br/mdfe\"", ""); }},
        {"OutraRaiz", [] {
             // An MDF-e answer of another service: the namespace is right and there is a cStat,
             // but the root is not one of an event.
             return QStringLiteral("<retConsSitMDFe xmlns=\"http://www.portalfiscal.inf.br/mdfe\" versao=\"3.00\">"
                                   "<tpAmb>2</tpAmb><cStat>100</cStat></retConsSitMDFe>");
         }},
        {"ProcSemEvento", [] {
             const QString p = ProcEncerramento();
             const qsizetype a = p.indexOf(QStringLiteral("<eventoMDFe"));
             // 13 is the length of the closing tag, so the whole event is cut out and
             // procEventoMDFe keeps only the answer.
             const qsizetype b = p.indexOf(QStringLiteral("</eventoMDFe>")) + 13;
             return QString(p).remove(a, b - a);
         }},
        // An event that carries no infEvento is no event, bare or processed.
        {"EventoSemInfEvento", [] {
             return QStringLiteral("<eventoMDFe xmlns=\"http://www.portalfiscal.inf.br/mdfe\" versao=\"3.00\"/>");
         }},
        {"ProcComEventoSemInfEvento", [] {
             const QString p = ProcEncerramento();
             const qsizetype a = p.indexOf(QStringLiteral("<infEvento"));
             // 12 is the length of the closing tag. The first infEvento found is the event's; the
             // one in the answer comes later and stays.
             const qsizetype b = p.indexOf(QStringLiteral("</infEvento>")) + 12;
             return QString(p).remove(a, b - a);
         }},
        {"AssinaturaSemReferencia", [] {
             const QString p = ProcEncerramento();
             const qsizetype a = p.indexOf(QStringLiteral("<SignedInfo>"));
             // Takes out the whole SignedInfo with the reference and the digest, while the
             // signature value and the certificate remain.
             const qsizetype b = p.indexOf(QStringLiteral("</SignedInfo>")) + 13;
             return QString(p).remove(a, b - a);
         }},
        {"RespostaVazia", [] {
             return QStringLiteral("<retEventoMDFe xmlns=\"http://www.portalfiscal.inf.br/mdfe\" versao=\"3.00\"/>");
         }},
        {"AssinaturaSemCertificado", [] { return Trocar(ProcEncerramento(), "X509Data", "X509Dados"); }},
        {"DataDeEncerramentoRuim", [] { return Trocar(ProcEncerramento(), "<dtEnc>2024-05-03", "<dtEnc>03/13/2024"); }},
        {"MunicipioComLetra", [] { return Trocar(ProcEncerramento(), "<cMun>4106902", "<cMun>41069O2"); }},
        {"MomentoDoEventoRuim", [] { return Trocar(ProcEncerramento(), "<dhEvento>2024-05-03T10", "<dhEvento>ontem"); }},
        // Moments whose layout type requires the UTC offset.
        {"MomentoDoEventoSemFuso", [] {
             // The offset is the only thing removed, and the text keeps version 3.00, where the
             // offset is required.
             return Trocar(ProcEncerramento(), "<dhEvento>2024-05-03T10:00:00-03:00", "<dhEvento>2024-05-03T10:00:00");
         }},
        {"DataDeRegistroSemFuso", [] {
             return Trocar(RespostaBoa(), "2024-05-03T10:00:05-03:00", "2024-05-03T10:00:05");
         }},
        {"TerceiroNaoSim", [] {
             // Absence already means no, so when the element is present a 2 is refused instead of
             // being taken as no.
             return Trocar(ProcEncerramento(), "</cMun>", "</cMun><indEncPorTerceiro>2</indEncPorTerceiro>");
         }},
        {"ValorDoContratoRuim", [] {
             // The payment text comes from the writer itself; then one amount is put in the form
             // 1.600,00, with a point for thousands and a comma for decimals.
             TEventoMDFe ev;
             CasosEvento().at(4).preencher(NovoEvento(ev, TZIDeTipoEvento::tePagamentoOperacao).InfEvento.detEvento);
             ev.GerarXml();
             return Trocar(ev.XML, "<vContrato>1600.00", "<vContrato>1.600,00");
         }},
        {"ViagensComLetra", [] {
             TEventoMDFe ev;
             CasosEvento().at(4).preencher(NovoEvento(ev, TZIDeTipoEvento::tePagamentoOperacao).InfEvento.detEvento);
             ev.GerarXml();
             // Letters O stand in place of the zeros. Reading only the digits that can be read
             // would give 3 and hide the damage.
             return Trocar(ev.XML, "<qtdViagens>00003", "<qtdViagens>OOO03");
         }},
    };
}

} // namespace

INSTANTIATE_TEST_SUITE_P(TextosRecusados, LeituraEstritaEventoMDFe, ::testing::ValuesIn(CasosRuins()),
                         [](const auto &i) { return std::string(i.param.nome); });

// ---------------------------------------------------------------- the UTC offset by layout

// The offset in dhEvento and dhRegEvento is required from layout 3.00 on (the
// "versao" of the element holding the infEvento): a 1.00 event as the program writes
// it reads back, a 3.00 one without it is refused naming the element, and a garbled
// version is refused naming the attribute.
struct CasoFusoPorVersao {
    const char *nome;
    std::function<QString()> texto;
    // Empty: the text reads, with the moment below; otherwise what the refusal names.
    const char *recusa;
    const char *momento; // dhEvento (or dhRegEvento of an answer) as wall-clock text
    bool resposta;       // the moment is the answer's dhRegEvento
};

std::ostream &operator<<(std::ostream &os, const CasoFusoPorVersao &c) { return os << c.nome; }

class FusoPorVersaoEventoMDFe : public ::testing::TestWithParam<CasoFusoPorVersao>
{
};

namespace {

// Uses an event whose detail is only a protocol number, because just the version and the moment
// matter in these cases.
QString EventoEscritoNaVersao(const char *versao)
{
    TEventoMDFe ev;
    ev.Versao = QLatin1String(versao);
    NovoEvento(ev, TZIDeTipoEvento::teConfirmaServMDFe).InfEvento.detEvento.nProt = kProt;
    return QString::fromUtf8(Escrever(ev));
}

// Cuts the offset only where it closes an element after :00 or :05, the seconds of dhEvento and
// dhRegEvento. The argument comes by value, so the caller's text stays unchanged.
QString SemFuso(QString texto)
{
    return texto.replace(QStringLiteral(":00-03:00<"), QStringLiteral(":00<"))
        .replace(QStringLiteral(":05-03:00<"), QStringLiteral(":05<"));
}

// Changes versao on the envelope, the event and the answer, but not versaoEvento, which the search
// text does not match. Processado100SemFuso therefore reads with versaoEvento still at 3.00, which
// shows that the detail's version does not decide whether the offset is required.
QString NaVersao100(QString texto)
{
    return texto.replace(QStringLiteral("versao=\"3.00\""), QStringLiteral("versao=\"1.00\""));
}

// A 1.00 event is written without offset, so it needs no cutting. With no versao at all the offset
// is required as in 3.00, while a version such as 1,00 or 3.0.0 is refused itself.
std::vector<CasoFusoPorVersao> CasosFusoPorVersao()
{
    return {
        {"EventoEscrito100", [] { return EventoEscritoNaVersao("1.00"); }, "", "2024-05-03T10:00:00", false},
        {"EventoEscrito300", [] { return EventoEscritoNaVersao("3.00"); }, "", "2024-05-03T10:00:00", false},
        {"Evento300SemFuso", [] { return SemFuso(EventoEscritoNaVersao("3.00")); }, "dhEvento", "", false},
        {"EventoSemVersaoSemFuso",
         [] { return SemFuso(EventoEscritoNaVersao("3.00")).replace(QStringLiteral(" versao=\"3.00\""), QString()); },
         "dhEvento", "", false},
        {"EventoVersaoIlegivel",
         [] {
             // This 1.00 event has no offset either, so the reason must name the version and not
             // the moment.
             return EventoEscritoNaVersao("1.00").replace(QStringLiteral("versao=\"1.00\""),
                                                          QStringLiteral("versao=\"1,00\""));
         },
         "versao", "", false},
        {"Processado100SemFuso", [] { return SemFuso(NaVersao100(ProcEncerramento())); }, "", "2024-05-03T10:00:00",
         false},
        {"Processado300SemFuso", [] { return SemFuso(ProcEncerramento()); }, "dhEvento", "", false},
        {"Resposta100SemFuso", [] { return SemFuso(NaVersao100(RespostaBoa())); }, "", "2024-05-03T10:00:05", true},
        {"Resposta300SemFuso", [] { return SemFuso(RespostaBoa()); }, "dhRegEvento", "", true},
        {"RespostaVersaoIlegivel",
         [] {
             return RespostaBoa().replace(QStringLiteral("versao=\"3.00\""), QStringLiteral("versao=\"3.0.0\""));
         },
         "versao", "", true},
    };
}

} // namespace

TEST_P(FusoPorVersaoEventoMDFe, LidoOuRecusado)
{
    const CasoFusoPorVersao &caso = GetParam();
    TRetEventoMDFe r;
    r.XmlRetorno = caso.texto();
    const bool lido = r.LerXml();
    // Taken before the second reading, because it gives the reason of the last refusal and that
    // reading may refuse the text too.
    const QString motivo = LeituraResposta::MotivoUltimaRecusa();
    TEventoMDFe ev;
    const bool lidoNoPedido = ev.LerXMLFromString(caso.texto());
    // Leaves the offset out, so a moment read with an offset and one read without are compared
    // with the same clock text.
    const QString formato = QStringLiteral("yyyy-MM-ddTHH:mm:ss");
    // A non-empty recusa is the name that the reason must contain; momento is not used in those
    // cases.
    if (*caso.recusa) {
        EXPECT_FALSE(lido) << r.XmlRetorno.toStdString();
        EXPECT_FALSE(lidoNoPedido);
        EXPECT_TRUE(motivo.contains(QLatin1String(caso.recusa))) << motivo.toStdString();
        return;
    }
    ASSERT_TRUE(lido) << motivo.toStdString() << "\n" << r.XmlRetorno.toStdString();
    EXPECT_TRUE(lidoNoPedido);
    if (caso.resposta) {
        ASSERT_EQ(r.retEvento.Count(), 1);
        EXPECT_EQ(r.retEvento.GetItem(0)->RetInfEvento.dhRegEvento.toString(formato), QLatin1String(caso.momento));
        return;
    }
    EXPECT_EQ(r.InfEvento.dhEvento.toString(formato), QLatin1String(caso.momento));
    ASSERT_EQ(ev.Evento.Count(), 1);
    EXPECT_EQ(ev.Evento.GetItem(0)->InfEvento.dhEvento.toString(formato), QLatin1String(caso.momento));
}

INSTANTIATE_TEST_SUITE_P(Leiautes, FusoPorVersaoEventoMDFe, ::testing::ValuesIn(CasosFusoPorVersao()),
                         [](const auto &i) { return std::string(i.param.nome); });
