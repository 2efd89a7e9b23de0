// Money and versions of a received CT-e read strictly, with the cases the NF-e
// reader's tests use: exact values, garbled texts refused naming the element.
#include "AjudaCTe.h"

#include "dfe/codes/ZAZOdAzududiza.h"
#include "testutil/CasosLeituraXml.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace cte;
using namespace CasosLeituraXml;

namespace {

// The message of what reading raises; empty when it reads.
QString Falha(const QByteArray &xml, TCTe &c)
{
    // The exception type with its own Mensagem() is caught first, so its text reaches the tests as
    // raised. Other standard exceptions give what() read as UTF-8, and anything else leaves this
    // function and fails the running test.
    try {
        LerCTe(xml, c);
    } catch (const ZAZOdAzududiza &e) {
        return e.Mensagem();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    // An empty result is the sign of a successful read, and the tests compare msg with QString()
    // for it before they look at the model.
    return {};
}

// Replaces the first occurrence of de and fails the running test when the fixture does not hold
// it. Without that check a case would go on with the untouched file and could pass or fail for the
// wrong reason. EXPECT_GE is used because gtest's ASSERT macros return without a value, which a
// function returning QByteArray does not allow; the unchanged text is returned instead.
QByteArray Trocar(QByteArray xml, const QByteArray &de, const QByteArray &para)
{
    const qsizetype p = xml.indexOf(de);
    EXPECT_GE(p, 0) << de.constData();
    return p < 0 ? xml : xml.replace(p, de.size(), para);
}

// These two classes hold no state. They only tie a suite name to a parameter type, so that the
// shared tables kValores and kVersoes can each drive their own TEST_P.
class ValorCTe : public ::testing::TestWithParam<CasoValor> {};
class VersaoCTe : public ::testing::TestWithParam<CasoVersao> {};

} // namespace

// Each text of the shared table is put inside vTPrest of an otherwise good CT-e, so the outcome
// depends on that text alone. An accepted text must give exactly the expected raw value, with no
// floating-point tolerance; a refused one must name the tag.
TEST_P(ValorCTe, LidoExatamenteOuRecusadoComONomeDaTag)
{
    const CasoValor &c = GetParam();
    const QByteArray xml = Trocar(LerDado("cte-normal.xml"), "<vTPrest>1500.50</vTPrest>",
                                  QByteArray("<vTPrest>") + c.texto + "</vTPrest>");
    TCTe cte;
    const QString msg = Falha(xml, cte);
    if (c.aceito) {
        // A failed read stops the case here, because the amount in the model would then say
        // nothing about how the text was converted.
        ASSERT_EQ(msg, QString());
        EXPECT_EQ(cte.vPrest.vTPrest.raw(), c.bruto);
    } else {
        EXPECT_TRUE(msg.contains(QLatin1String("<vTPrest>"))) << msg.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(LeituraEstrita, ValorCTe, ::testing::ValuesIn(kValores),
                         [](const auto &info) { return std::string(info.param.nome); });

// Does for the version attribute what the money test does for vTPrest: an accepted text must give
// the expected number, and a refused one must raise a message that names both the element and the
// attribute.
TEST_P(VersaoCTe, SoDigitosComUmPonto)
{
    const CasoVersao &c = GetParam();
    const QByteArray original = LerDado("cte-normal.xml");
    // The search for the version starts at infCte because other elements, such as the protocol,
    // carry a versao of their own. Changing one of those would leave the tested attribute as it
    // was.
    const qsizetype inf = original.indexOf("<infCte ");
    ASSERT_GE(inf, 0);
    QByteArray xml = original;
    const qsizetype v = xml.indexOf("versao=\"4.00\"", inf);
    ASSERT_GT(v, inf);
    // 13 is the length of versao="4.00": seven characters up to the equals sign, two quotes and
    // four for the number. The replacement writes the quotes again, so only the text between them
    // varies.
    xml.replace(v, 13, QByteArray("versao=\"") + c.texto + "\"");
    TCTe cte;
    const QString msg = Falha(xml, cte);
    if (c.aceito) {
        ASSERT_EQ(msg, QString());
        EXPECT_DOUBLE_EQ(cte.infCte.versao, c.valor);
    } else {
        EXPECT_TRUE(msg.contains(QLatin1String("<infCte versao>"))) << msg.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(LeituraEstrita, VersaoCTe, ::testing::ValuesIn(kVersoes),
                         [](const auto &info) { return std::string(info.param.nome); });

namespace {

// Garbled values of a received CT-e anywhere in the document: refused, and the
// message names the element, whatever its kind.
struct CasoElemento {
    // Used as the suffix of the generated test name, so it must be unique within the suite and
    // hold only letters, digits or underscores, as gtest requires.
    const char *nome;
    // The text de must be in cte-normal.xml exactly as written, since Trocar fails the case
    // otherwise. An empty para removes the element altogether.
    const char *de, *para;
    const char *tag; // "" when the text reads
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of the struct.
// Without it, a failing case would be shown as a dump of the struct's bytes.
void PrintTo(const CasoElemento &c, std::ostream *os) { *os << c.nome; }

class ElementoCTe : public ::testing::TestWithParam<CasoElemento> {};

} // namespace

// One body serves both outcomes: an empty tag asks for a read without any message, and any other
// tag must appear between angle brackets in the message.
TEST_P(ElementoCTe, RecusadoComONomeDaTag)
{
    const CasoElemento &c = GetParam();
    const QByteArray xml = Trocar(LerDado("cte-normal.xml"), c.de, c.para);
    TCTe cte;
    const QString msg = Falha(xml, cte);
    if (!*c.tag)
        EXPECT_EQ(msg, QString());
    else
        EXPECT_TRUE(msg.contains(QLatin1Char('<') + QLatin1String(c.tag) + QLatin1Char('>'))) << msg.toStdString();
}

// The cases take one kind of value after another: decimals, integers, moments, dates and times.
// Some are well formed but impossible, such as month 13 or hour 25; others are cut or use a comma,
// such as 3,21. Emptiness is not treated alike everywhere: an empty vRec or a self-closed cMunIni
// is refused, while an empty dPrev reads.
INSTANTIATE_TEST_SUITE_P(
    LeituraEstrita, ElementoCTe,
    ::testing::Values(
        CasoElemento{"QuantidadeComVirgula", "<qCarga>1250.1234</qCarga>", "<qCarga>1250,1234</qCarga>", "qCarga"},
        CasoElemento{"ValorVazio", "<vRec>1400.25</vRec>", "<vRec></vRec>", "vRec"},
        CasoElemento{"InteiroVazio", "<cMunIni>4106902</cMunIni>", "<cMunIni/>", "cMunIni"},
        CasoElemento{"InteiroComVirgula", "<nOcc>321</nOcc>", "<nOcc>3,21</nOcc>", "nOcc"},
        CasoElemento{"RateioComVirgula", "<qtdRat>2.25</qtdRat>", "<qtdRat>2,25</qtdRat>", "qtdRat"},
        CasoElemento{"MomentoImpossivel", "<dhEmi>2024-12-10T08:30:00-03:00</dhEmi>",
                     "<dhEmi>2024-13-10T08:30:00-03:00</dhEmi>", "dhEmi"},
        CasoElemento{"MomentoComFusoTruncado", "<dhEmi>2024-12-10T08:30:00-03:00</dhEmi>",
                     "<dhEmi>2024-12-10T08:30:00-3</dhEmi>", "dhEmi"},
        CasoElemento{"DataComLetras", "<dProg>2024-12-12</dProg>", "<dProg>2024-12-1x</dProg>", "dProg"},
        CasoElemento{"HoraImpossivel", "<hIni>08:00:00</hIni>", "<hIni>25:00:00</hIni>", "hIni"},
        CasoElemento{"RecebimentoDoProtocolo", "<dhRecbto>2024-12-10T08:31:02-03:00</dhRecbto>",
                     "<dhRecbto>10/12/2024 08:31</dhRecbto>", "dhRecbto"},
        // What the layout leaves optional reads as 0 when absent, not when garbled.
        CasoElemento{"ValorOpcionalAusente", "<vTotTrib>250.10</vTotTrib>", "", ""},
        CasoElemento{"DataVazia", "<dPrev>2024-12-13</dPrev>", "<dPrev></dPrev>", ""}),
    [](const auto &info) { return std::string(info.param.nome); });

TEST(LeituraEstritaCTe, OpcionalAusenteLeZero)
{
    TCTe cte;
    // The model starts with 9.99 so that the zero checked at the end must come from the reading.
    // With a fresh model, a reader that skipped the absent element would pass as well.
    cte.imp.vTotTrib = Currency::parse(QStringLiteral("9.99"));
    // LerCTe is called directly, not through Falha, so an exception here fails the test by itself.
    LerCTe(Trocar(LerDado("cte-normal.xml"), "<vTotTrib>250.10</vTotTrib>", ""), cte);
    EXPECT_TRUE(cte.imp.vTotTrib.isZero());
}

namespace {

// A processed file whose protocol is not its document's own: refused before anything
// is written into the model.
struct CasoEnvelope {
    const char *nome;
    const char *arquivo;
    // Receives the whole fixture and returns the text to be read. It must keep a protCTe with its
    // chCTe, because the test takes the key from there in both texts.
    QByteArray (*mudar)(const QByteArray &xml);
    // In the text, %1 stands for the key in the protocol of the changed file and %2 for the key
    // the fixture had before the change.
    const char *mensagem; // "" when the file reads
};

void PrintTo(const CasoEnvelope &c, std::ostream *os) { *os << c.nome; }

class EnvelopeCTe : public ::testing::TestWithParam<CasoEnvelope> {};

// The key written in the protocol's chCTe.
qsizetype InicioDaChaveDoProtocolo(const QByteArray &xml)
{
    // 7 is the length of the chCTe opening tag, so the result is the position of the first digit
    // of the key. When the tag is not found, indexOf gives -1 and the result is 6, the value the
    // test checks for. The search starts at protCTe so that a chCTe elsewhere in the document is
    // not taken.
    return xml.indexOf("<chCTe>", xml.indexOf("<protCTe")) + 7;
}

QByteArray ChaveDoProtocoloTrocada(const QByteArray &xml)
{
    QByteArray r = xml;
    const qsizetype i = InicioDaChaveDoProtocolo(r);
    // Position 30, counted from 0, lies within the document number of the 44-digit key. A 9
    // becomes 8 and any other digit becomes 9, so the new key always differs from the old one and
    // keeps its length.
    r[i + 30] = r[i + 30] == '9' ? '8' : '9';
    return r;
}

// Moves the whole protocol ahead of the document without changing its content, so the two keys
// still agree and the order is the only thing left to refuse.
QByteArray ProtocoloAntesDoDocumento(const QByteArray &xml)
{
    QByteArray r = xml;
    const qsizetype i = r.indexOf("<protCTe");
    // The closing tag has 10 characters, so fim is the position just after it and fim - i covers
    // the complete element.
    const qsizetype fim = r.indexOf("</protCTe>") + 10;
    const QByteArray prot = r.mid(i, fim - i);
    r.remove(i, fim - i);
    // Looked up after the removal, since the positions before it no longer hold. "Proc " matches
    // the end of the envelope's name, whether cteProc or the CT-e OS one, and the next opening
    // bracket is that of its first child, where the protocol goes in.
    const qsizetype documento = r.indexOf('<', r.indexOf("Proc ") + 1);
    return r.insert(documento, prot);
}

// Leaves the file as it is, so that the valid envelopes run through the same test as the changed
// ones.
QByteArray Igual(const QByteArray &xml) { return xml; }

} // namespace

TEST_P(EnvelopeCTe, ProtocoloSoDoProprioDocumentoEDepoisDele)
{
    const CasoEnvelope &c = GetParam();
    const QByteArray original = LerDado(c.arquivo);
    const QByteArray xml = c.mudar(original);
    // 6 is what InicioDaChaveDoProtocolo returns when there is no chCTe, so this stops a case
    // whose file has no protocol key to compare.
    ASSERT_NE(InicioDaChaveDoProtocolo(xml), 6);
    TCTe cte;
    // These two marks, one in the protocol's data and one in the document's, are what the model
    // held before the read. A refusal must leave both as they are, which shows that the envelope
    // is checked before the model is filled.
    cte.procCTe.nProt = QStringLiteral("antes");
    cte.ide.nCT = 77;
    const QString msg = Falha(xml, cte);
    if (!*c.mensagem) {
        ASSERT_EQ(msg, QString());
        // The Id is the key with the three letters CTe in front, so mid(3) leaves the 44 digits
        // that the protocol must repeat.
        EXPECT_EQ(cte.procCTe.chCTe, cte.infCte.Id.mid(3));
        EXPECT_FALSE(cte.procCTe.nProt.isEmpty());
        return;
    }
    const qsizetype k = InicioDaChaveDoProtocolo(xml);
    // The first key comes from the changed file and the second from the fixture, whose protocol
    // still has the document's own key. Messages without %1 and %2 come out of arg unchanged,
    // which lets the order cases share this code. The comparison below is of the whole text, not
    // of a part.
    const QString esperada = QString::fromUtf8(c.mensagem)
                                 .arg(QString::fromLatin1(xml.mid(k, 44)),
                                      QString::fromLatin1(original.mid(InicioDaChaveDoProtocolo(original), 44)));
    EXPECT_EQ(msg, esperada);
    EXPECT_EQ(cte.procCTe.nProt, QStringLiteral("antes"));
    EXPECT_EQ(cte.ide.nCT, 77);
}

// The four valid files show that the check accepts every kind of envelope used here. The refusals
// are then made from the CT-e and the CT-e OS, and both kinds expect the same wording, which
// speaks of the CT-e.
INSTANTIATE_TEST_SUITE_P(
    LeituraEstrita, EnvelopeCTe,
    ::testing::Values(
        CasoEnvelope{"CTeValido", "cte-normal.xml", Igual, ""},
        CasoEnvelope{"CTeOSValido", "cteos.xml", Igual, ""},
        CasoEnvelope{"GTVeValido", "gtve.xml", Igual, ""},
        CasoEnvelope{"SimplificadoValido", "ctesimp.xml", Igual, ""},
        CasoEnvelope{"ProtocoloDeOutroCTe", "cte-normal.xml", ChaveDoProtocoloTrocada,
                     "Arquivo xml incorreto: o protocolo é da chave \"%1\", não do CT-e de chave \"%2\"."},
        CasoEnvelope{"ProtocoloDeOutroCTeOS", "cteos.xml", ChaveDoProtocoloTrocada,
                     "Arquivo xml incorreto: o protocolo é da chave \"%1\", não do CT-e de chave \"%2\"."},
        CasoEnvelope{"ProtocoloAntesDoCTe", "cte-normal.xml", ProtocoloAntesDoDocumento,
                     "Arquivo xml incorreto: o protocolo vem antes do CT-e no documento processado."},
        CasoEnvelope{"ProtocoloAntesDoCTeOS", "cteos.xml", ProtocoloAntesDoDocumento,
                     "Arquivo xml incorreto: o protocolo vem antes do CT-e no documento processado."}),
    [](const auto &info) { return std::string(info.param.nome); });

namespace {

// A moment whose layout type requires the UTC offset, written without it: refused,
// naming the element and saying what is missing.
struct CasoFuso {
    const char *nome;
    const char *arquivo;
    // The texts run up to the bracket of the closing tag, so the moment is matched to its end and
    // the offset is cut off completely.
    const char *de, *para;
    const char *tag;
};

void PrintTo(const CasoFuso &c, std::ostream *os) { *os << c.nome; }

class FusoCTe : public ::testing::TestWithParam<CasoFuso> {};

} // namespace

// Naming the element is not enough here: the message must also give the missing offset as the
// reason, which tells this refusal from that of an impossible or garbled moment.
TEST_P(FusoCTe, MomentoSemFusoRecusadoNomeandoOElemento)
{
    const CasoFuso &c = GetParam();
    TCTe cte;
    const QString msg = Falha(Trocar(LerDado(c.arquivo), c.de, c.para), cte);
    EXPECT_TRUE(msg.contains(QLatin1Char('<') + QLatin1String(c.tag) + QLatin1Char('>'))) << msg.toStdString();
    EXPECT_TRUE(msg.contains(QStringLiteral("não traz o fuso horário (UTC)"))) << msg.toStdString();
}

// EmissaoEmZ writes the same instant as the fixture, since 08:30 at -03:00 is 11:30 in UTC, and is
// refused all the same: the offset must be written as a number, not as Z. The contingency case
// replaces nothing but the end of ide, putting the dhCont and xJust pair in front of it.
INSTANTIATE_TEST_SUITE_P(
    LeituraEstrita, FusoCTe,
    ::testing::Values(
        CasoFuso{"Emissao", "cte-normal.xml", "<dhEmi>2024-12-10T08:30:00-03:00<", "<dhEmi>2024-12-10T08:30:00<", "dhEmi"},
        CasoFuso{"EmissaoEmZ", "cte-normal.xml", "<dhEmi>2024-12-10T08:30:00-03:00<", "<dhEmi>2024-12-10T11:30:00Z<",
                 "dhEmi"},
        CasoFuso{"RecebimentoDoProtocolo", "cte-normal.xml", "<dhRecbto>2024-12-10T08:31:02-03:00<",
                 "<dhRecbto>2024-12-10T08:31:02<", "dhRecbto"},
        CasoFuso{"Viagem", "cteos.xml", "<dhViagem>2024-12-20T06:00:00-03:00<", "<dhViagem>2024-12-20T06:00:00<",
                 "dhViagem"},
        CasoFuso{"SaidaDaOrigem", "gtve.xml", "<dhSaidaOrig>2024-12-11T07:30:00-03:00<",
                 "<dhSaidaOrig>2024-12-11T07:30:00<", "dhSaidaOrig"},
        CasoFuso{"ChegadaAoDestino", "gtve.xml", "<dhChegadaDest>2024-12-11T09:45:00-03:00<",
                 "<dhChegadaDest>2024-12-11T09:45:00<", "dhChegadaDest"},
        CasoFuso{"EntradaEmContingencia", "cte-normal.xml", "</ide>",
                 "<dhCont>2024-12-10T08:00:00</dhCont><xJust>Falha na comunicacao com a SEFAZ</xJust></ide>", "dhCont"}),
    [](const auto &info) { return std::string(info.param.nome); });

namespace {

// A CT-e that is not what it claims, or that gives twice what the layout gives once:
// refused, the reason naming what was refused.
struct CasoDocumentoRecusado {
    const char *nome;
    // A plain function pointer is enough because the lambdas of the table capture nothing.
    QByteArray (*mudar)(const QByteArray &xml);
    // Only a part of the message, looked for with contains, so a case can leave out what surrounds
    // the reason. It must not be empty, or the check would accept any result, even a successful
    // read.
    const char *mensagem;
};

void PrintTo(const CasoDocumentoRecusado &c, std::ostream *os) { *os << c.nome; }

class DocumentoRecusadoCTe : public ::testing::TestWithParam<CasoDocumentoRecusado> {};

// The CT-e alone, out of its processed envelope.
QByteArray SoODocumento(const QByteArray &xml)
{
    // The space after the name keeps the search from stopping at a longer name that starts the
    // same way. The 6 added below is the length of the closing tag, so the tag stays in the
    // result.
    const qsizetype de = xml.indexOf("<CTe ");
    return xml.mid(de, xml.indexOf("</CTe>") + 6 - de);
}

} // namespace

TEST_P(DocumentoRecusadoCTe, RecusadoDizendoPorque)
{
    const CasoDocumentoRecusado &c = GetParam();
    TCTe cte;
    const QString msg = Falha(c.mudar(LerDado("cte-normal.xml")), cte);
    EXPECT_TRUE(msg.contains(QString::fromUtf8(c.mensagem))) << msg.toStdString();
}

// Each lambda makes one change to cte-normal.xml. The repeated elements are placed right after the
// first, under the same parent, and the expected message names both the element and that parent.
INSTANTIATE_TEST_SUITE_P(
    LeituraEstrita, DocumentoRecusadoCTe,
    ::testing::Values(
        // An authorisation followed by a denial of the same key: neither is chosen.
        CasoDocumentoRecusado{"DoisProtocolos",
                              [](const QByteArray &x) {
                                  const qsizetype de = x.indexOf("<protCTe");
                                  const qsizetype ate = x.indexOf("</protCTe>") + 10;
                                  // The copy differs from the first protocol in its number and its
                                  // status, 110 in place of 100, so choosing either one would
                                  // change the outcome of the document.
                                  const QByteArray negado = QByteArray(x.mid(de, ate - de))
                                                                .replace("<nProt>141240000012345</nProt>",
                                                                         "<nProt>141240000012399</nProt>")
                                                                .replace("<cStat>100</cStat><xMotivo>Autorizado o uso do CT-e",
                                                                         "<cStat>110</cStat><xMotivo>Uso Denegado");
                                  return QByteArray(x).insert(ate, negado);
                              },
                              "A tag <protCTe> aparece mais de uma vez em <cteProc>."},
        CasoDocumentoRecusado{"DoisInfCte",
                              [](const QByteArray &x) {
                                  // The second infCte has no content, only an Id and a version:
                                  // its presence alone must be enough for the refusal.
                                  return Trocar(x, "</infCte>", "</infCte><infCte Id=\"CTe1\" versao=\"4.00\"/>");
                              },
                              "A tag <infCte> aparece mais de uma vez em <CTe>."},
        CasoDocumentoRecusado{"DuasIde",
                              [](const QByteArray &x) { return Trocar(x, "</ide>", "</ide><ide><cUF>41</cUF></ide>"); },
                              "A tag <ide> aparece mais de uma vez em <infCte>."},
        CasoDocumentoRecusado{"DoisTiposDeCTe",
                              [](const QByteArray &x) { return Trocar(x, "<tpCTe>0</tpCTe>", "<tpCTe>0</tpCTe><tpCTe>2</tpCTe>"); },
                              "A tag <tpCTe> aparece mais de uma vez em <ide>."},
        CasoDocumentoRecusado{"DoisVPrest",
                              [](const QByteArray &x) {
                                  return Trocar(x, "</vPrest>", "</vPrest><vPrest><vTPrest>1.00</vTPrest><vRec>1.00</vRec></vPrest>");
                              },
                              "A tag <vPrest> aparece mais de uma vez em <infCte>."},
        CasoDocumentoRecusado{"DoisVTPrest",
                              [](const QByteArray &x) {
                                  return Trocar(x, "<vTPrest>1500.50</vTPrest>", "<vTPrest>1500.50</vTPrest><vTPrest>1.00</vTPrest>");
                              },
                              "A tag <vTPrest> aparece mais de uma vez em <vPrest>."},
        CasoDocumentoRecusado{"DoisXObs",
                              [](const QByteArray &x) {
                                  return Trocar(x, "<xObs>OBSERVACAO GERAL</xObs>", "<xObs>OBSERVACAO GERAL</xObs><xObs>OUTRA</xObs>");
                              },
                              "A tag <xObs> aparece mais de uma vez em <compl>."},
        CasoDocumentoRecusado{"DoisVCarga",
                              [](const QByteArray &x) {
                                  return Trocar(x, "<vCarga>50000.00</vCarga>", "<vCarga>50000.00</vCarga><vCarga>1.00</vCarga>");
                              },
                              "A tag <vCarga> aparece mais de uma vez em <infCarga>."},
        CasoDocumentoRecusado{"NamespaceDaNFe",
                              [](const QByteArray &x) {
                                  // QByteArray::replace changes every occurrence, so the envelope,
                                  // the document and the protocol all move to the other namespace
                                  // together.
                                  return QByteArray(x).replace("http://www.portalfiscal.inf.br/cte",
                                                               "http://www.portalfiscal.inf.br/nfe");
                              },
                              "está no namespace \"http://www.portalfiscal.inf.br/nfe\", e não no do CT-e"},
        CasoDocumentoRecusado{"DocumentoEmOutroNamespaceNoEnvelope",
                              [](const QByteArray &x) {
                                  // Here only the declaration on the CTe element changes. The
                                  // envelope keeps the right namespace, which shows that the
                                  // document inside it is checked as well.
                                  return Trocar(x, "<CTe xmlns=\"http://www.portalfiscal.inf.br/cte\">",
                                                "<CTe xmlns=\"urn:outro\">");
                              },
                              "o elemento <CTe> está no namespace \"urn:outro\""},
        CasoDocumentoRecusado{"RaizRenomeadaNFe",
                              [](const QByteArray &x) {
                                  // The envelope is taken off first so that the renamed element is
                                  // the root. It keeps the CT-e namespace it declares, so the
                                  // refusal has to come from the name.
                                  return SoODocumento(x).replace("<CTe ", "<NFe ").replace("</CTe>", "</NFe>");
                              },
                              "o elemento <NFe> não é de um CT-e"},
        CasoDocumentoRecusado{"Modelo67DentroDeCTe",
                              [](const QByteArray &x) { return Trocar(x, "<mod>57</mod>", "<mod>67</mod>"); },
                              "o modelo (mod) 67 não é o de um <CTe> (57)"},
        CasoDocumentoRecusado{"TipoDeCTeIlegivel",
                              [](const QByteArray &x) { return Trocar(x, "<tpCTe>0</tpCTe>", "<tpCTe>X</tpCTe>"); },
                              "Conteúdo inválido na tag <tpCTe>: \"X\" não é um código válido."},
        CasoDocumentoRecusado{"ModalAereoComGrupoRodoviario",
                              [](const QByteArray &x) { return Trocar(x, "<modal>01</modal>", "<modal>02</modal>"); },
                              "o grupo <rodo> de <infModal> não é o do modal 02 (<aereo>)"},
        CasoDocumentoRecusado{"ChaveDaNFeCom43Caracteres",
                              [](const QByteArray &x) {
                                  // The last digit is dropped, leaving 43 of the 44 characters,
                                  // and the message is expected to quote the key and both lengths.
                                  return Trocar(x, "<chave>41241255666777000188550010000004561000004567</chave>",
                                                "<chave>4124125566677700018855001000000456100000456</chave>");
                              },
                              "Chave de acesso inválida em <chave>: '4124125566677700018855001000000456100000456' tem 43 "
                              "caracteres, e não 44."},
        CasoDocumentoRecusado{"ChaveDaNFeComDigitoErrado",
                              [](const QByteArray &x) {
                                  // Only the last digit changes, from 7 to 8. The length is still
                                  // 44, so the check digit is the one thing that can be refused.
                                  return Trocar(x, "<chave>41241255666777000188550010000004561000004567</chave>",
                                                "<chave>41241255666777000188550010000004561000004568</chave>");
                              },
                              "o dígito verificador não confere"}),
    [](const auto &info) { return std::string(info.param.nome); });

// A processed CT-e of layout 2.00, as stored in 2016: that layout wrote the times
// without their UTC offset, and the file still reads, each time as it was written.
TEST(LeituraEstritaCTe, ProcessadoDoLeiaute200AindaLido)
{
    const QByteArray chave = "43160311222333000181570010000043211123456787";
    const QByteArray xml = LerDado("cteProc-200.xml");
    ASSERT_FALSE(xml.isEmpty());
    TCTe cte;
    ASSERT_EQ(Falha(xml, cte), QString());
    EXPECT_EQ(cte.infCte.versao, 2.0);
    EXPECT_EQ(cte.procCTe.cStat, 100);
    EXPECT_EQ(cte.procCTe.nProt, QStringLiteral("143160000123456"));
    EXPECT_EQ(cte.procCTe.chCTe, QString::fromLatin1(chave));
    // Date and time are compared apart, not as a QDateTime, because the file gives no offset and a
    // full comparison would bring a time zone into it.
    EXPECT_EQ(cte.procCTe.dhRecbto.date(), QDate(2016, 3, 10));
    EXPECT_EQ(cte.procCTe.dhRecbto.time(), QTime(15, 26, 4));
    EXPECT_EQ(cte.ide.dhEmi.time(), QTime(15, 20, 11));
    EXPECT_EQ(cte.vPrest.vTPrest, Currency::parse(QStringLiteral("850.00")));
    ASSERT_EQ(cte.infCTeNorm.infDoc.infNFe.Count(), 1);

    // From layout 3.00 on the protocol's time needs its offset, as before.
    QByteArray v3 = xml;
    // Only the protocol's version changes; infCte stays at 2.00. The refusal therefore shows that
    // the rule for dhRecbto follows the version of the protocol and not that of the document.
    v3.replace("<protCTe versao=\"2.00\">", "<protCTe versao=\"3.00\">");
    TCTe outro;
    EXPECT_TRUE(Falha(v3, outro).contains(QStringLiteral("<dhRecbto>: '2016-03-10T15:26:04' não traz o fuso horário (UTC)")))
        << Falha(v3, outro).toStdString();
}
