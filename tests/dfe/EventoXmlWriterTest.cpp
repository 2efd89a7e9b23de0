/*
 * Checks how the common event writer produces two groups, the delivery attempt and the proof of
 * delivery, when a layout object supplies the ids, tag names and sizes. TEscritorEventoTeste runs
 * the inherited generators on a small element and returns its XML. The parameterised cases then
 * compare the tags in written order, through Tags, and the alerts the writer gathered, through
 * ConfereAlerta. Alerts stay in the writer, so each test creates its own; with a shared one, the
 * count of exactly one alert would no longer hold.
 */
#include "dfe/xml/ZIDeEventoXmlWriter.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

class TEscritorEventoTeste : public TZIDeEventoXmlWriter
{
public:
    // Nothing to generate here: the tests call the group generators directly and never ask for a
    // whole document.
    bool GerarXml() override { return true; }

    QString Tentativa(const TTentativaEntrega &v, const TLeiauteTentativaEntrega &leiaute)
    {
        // The element is owned here and only lent to the generator, and it is turned into text
        // before it is released. Its name is why each expected tag list starts with "g".
        auto g = CriarElemento(QStringLiteral("g"));
        GerarTentativaEntrega(g.get(), v, leiaute);
        return QString::fromUtf8(g->ObterXmlExterno());
    }
    QString Comprovante(const TComprovanteEntrega &v, const TLeiauteComprovanteEntrega &leiaute)
    {
        auto g = CriarElemento(QStringLiteral("g"));
        GerarComprovanteEntrega(g.get(), v, leiaute);
        return QString::fromUtf8(g->ObterXmlExterno());
    }

protected:
    std::unique_ptr<TZIDeXmlWriterOptions> CriarOpcoes() override { return std::make_unique<TZIDeXmlWriterOptions>(); }
};

// Two layouts as the families write the group: the moment of the attempt with a fixed
// size and a described alert and a 28-character hash, or a free-sized moment and a
// 20-character hash under other GPS tags.
const TLeiauteTentativaEntrega kFixo{{"A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8"},
                                     "latitude", "longitude", 25, 25, 28, "Data de emissão"};
// The numbers are the moment's smallest and largest size, then the hash's size. The moment used in
// these tests, "2025-03-11T07:00:00-04:00", has 25 characters, so it fits both 25 to 25 and 1 to
// 50 and raises no alert of its own.
const TLeiauteTentativaEntrega kLivre{{"B1", "B2", "B3", "B4", "B5", "B6", "B7", "B8"}, "latGPS", "longGPS", 1, 50, 20, ""};

// The justification is filled in whatever the motive is. When xJustMotivo is absent from the
// output for tmRecusa, that is the writer's rule at work and not an empty value.
TTentativaEntrega Valores(int tamanhoHash, TtpMotivo motivo)
{
    TTentativaEntrega v;
    v.dhTentativaEntrega = QStringLiteral("2025-03-11T07:00:00-04:00");
    v.nTentativa = 2;
    v.tpMotivo = motivo;
    v.xJustMotivo = QStringLiteral("Portão fechado e ninguém atendeu");
    v.latitude = -15.6;
    v.longitude = -56.1;
    v.hashTentativaEntrega = QString(tamanhoHash, QLatin1Char('h'));
    v.dhHashTentativaEntrega = QStringLiteral("2025-03-11T07:05:00-04:00");
    return v;
}

QStringList Tags(const QString &xml)
{
    QStringList r;
    // Matches opening and self-closed tags made of letters alone; a closing tag fails on its
    // slash, so each element counts once. "<g><nDoc>1</nDoc></g>" gives g and nDoc. An element
    // with attributes, or with a digit in its name, would be passed over.
    static const QRegularExpression abre(QStringLiteral("<([A-Za-z]+)/?>"));
    for (auto it = abre.globalMatch(xml); it.hasNext();)
        r << it.next().captured(1);
    return r;
}

// No alert when `alerta` is empty; else exactly one, holding it.
void ConfereAlerta(const TEscritorEventoTeste &w, const char *alerta)
{
    const QString todos = w.ListaDeAlertas().join(QLatin1Char('|'));
    if (QByteArray(alerta).isEmpty()) {
        EXPECT_TRUE(w.ListaDeAlertas().isEmpty()) << todos.toStdString();
        return;
    }
    // An ASSERT leaves this helper only, not the calling test, and is allowed because the function
    // returns void. It also keeps at(0) from running on an empty list.
    ASSERT_EQ(w.ListaDeAlertas().size(), 1) << todos.toStdString();
    EXPECT_TRUE(w.ListaDeAlertas().at(0).contains(QString::fromUtf8(alerta))) << todos.toStdString();
}

struct CasoTentativa {
    const char *nome;
    const TLeiauteTentativaEntrega *leiaute;
    TtpMotivo motivo;
    int tamanhoHash;
    bool apagarMomento;
    const char *tags;   // the elements written, in order, joined by blanks
    const char *alerta; // the one alert expected ("" for none)
};

// Lets GoogleTest print a case by its name in failure messages; without it the parameter would be
// shown as raw bytes.
std::ostream &operator<<(std::ostream &os, const CasoTentativa &c) { return os << c.nome; }

class TentativaEntregaTeste : public ::testing::TestWithParam<CasoTentativa> {};

TEST_P(TentativaEntregaTeste, CamposIdsETamanhosDoLeiaute)
{
    const CasoTentativa &c = GetParam();
    TEscritorEventoTeste w;
    TTentativaEntrega v = Valores(c.tamanhoHash, c.motivo);
    // The element is still expected in the output when its value is empty: the gap is reported by
    // an alert, not by leaving the tag out.
    if (c.apagarMomento)
        v.dhTentativaEntrega.clear();
    const QString xml = w.Tentativa(v, *c.leiaute);
    EXPECT_EQ(Tags(xml).join(QLatin1Char(' ')).toStdString(), std::string(c.tags)) << xml.toStdString();
    ConfereAlerta(w, c.alerta);
}

// The final lambda turns nome into the test's name, so each nome must be unique and hold only
// letters and digits, without blanks or accents.
INSTANTIATE_TEST_SUITE_P(
    Leiautes, TentativaEntregaTeste,
    ::testing::Values(
        CasoTentativa{"FixoSemJustificativa", &kFixo, TtpMotivo::tmRecusa, 28, false,
                      "g dhTentativaEntrega nTentativa tpMotivo latitude longitude hashTentativaEntrega "
                      "dhHashTentativaEntrega",
                      ""},
        CasoTentativa{"FixoOutroMotivoJustifica", &kFixo, TtpMotivo::tmOutro, 28, false,
                      "g dhTentativaEntrega nTentativa tpMotivo xJustMotivo latitude longitude hashTentativaEntrega "
                      "dhHashTentativaEntrega",
                      ""},
        CasoTentativa{"LivreOutroMotivoJustifica", &kLivre, TtpMotivo::tmOutro, 20, false,
                      "g dhTentativaEntrega nTentativa tpMotivo xJustMotivo latGPS longGPS hashTentativaEntrega "
                      "dhHashTentativaEntrega",
                      ""},
        // The hash's size is the layout's: 20 characters are short for one, right for the other.
        CasoTentativa{"FixoHashCurto", &kFixo, TtpMotivo::tmRecusa, 20, false,
                      "g dhTentativaEntrega nTentativa tpMotivo latitude longitude hashTentativaEntrega "
                      "dhHashTentativaEntrega",
                      "ID:A7/hashTentativaEntrega"},
        CasoTentativa{"LivreHashLongo", &kLivre, TtpMotivo::tmRecusa, 28, false,
                      "g dhTentativaEntrega nTentativa tpMotivo latGPS longGPS hashTentativaEntrega "
                      "dhHashTentativaEntrega",
                      "ID:B7/hashTentativaEntrega"},
        // A missing moment is named by the layout's id and carries its description.
        CasoTentativa{"FixoSemMomento", &kFixo, TtpMotivo::tmRecusa, 28, true,
                      "g dhTentativaEntrega nTentativa tpMotivo latitude longitude hashTentativaEntrega "
                      "dhHashTentativaEntrega",
                      "ID:A1/dhTentativaEntrega(Data de emissão)"},
        CasoTentativa{"LivreSemMomento", &kLivre, TtpMotivo::tmRecusa, 20, true,
                      "g dhTentativaEntrega nTentativa tpMotivo latGPS longGPS hashTentativaEntrega "
                      "dhHashTentativaEntrega",
                      "ID:B1/dhTentativaEntrega()"}),
    [](const ::testing::TestParamInfo<CasoTentativa> &i) { return std::string(i.param.nome); });

// Checks the formats, which the tag lists do not show: attempt 2 is padded to "002", tmOutro is
// written as 4, and -15.6 comes out with six decimals as -15.600000.
TEST(TentativaEntrega, ValoresNaOrdemDoGrupo)
{
    TEscritorEventoTeste w;
    const QString xml = w.Tentativa(Valores(20, TtpMotivo::tmOutro), kLivre);
    EXPECT_TRUE(xml.contains(QStringLiteral("<nTentativa>002</nTentativa><tpMotivo>4</tpMotivo>"))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<latGPS>-15.600000</latGPS><longGPS>-56.100000</longGPS>")))
        << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<dhHashTentativaEntrega>2025-03-11T07:05:00-04:00</dhHashTentativaEntrega>")))
        << xml.toStdString();
}

// The proof of delivery under the two families' names: the same fields, the GPS
// point, the hash and its moment under each layout's tags and ids.
struct CasoComprovante {
    const char *nome;
    // Held by value, unlike the pointer in CasoTentativa, so each case carries its own copy of the
    // layout.
    TLeiauteComprovanteEntrega leiaute;
    int tamanhoHash;
    const char *tags;
    const char *alerta;
};

std::ostream &operator<<(std::ostream &os, const CasoComprovante &c) { return os << c.nome; }

class ComprovanteEntregaTeste : public ::testing::TestWithParam<CasoComprovante> {};

TEST_P(ComprovanteEntregaTeste, CamposNomesEIdsDoLeiaute)
{
    const CasoComprovante &c = GetParam();
    TEscritorEventoTeste w;
    // Filled by position: moment, document, receiver's name, latitude, longitude, hash and the
    // hash's moment. Several neighbours share a type, so a change in the struct's field order
    // could still compile and be noticed only through the checks on the output.
    const TComprovanteEntrega v{QStringLiteral("2025-03-11T07:00:00-04:00"), QStringLiteral("12345678901"),
                                QStringLiteral("Maria Recebedora"), -15.6, -56.1, QString(c.tamanhoHash, QLatin1Char('h')),
                                QStringLiteral("2025-03-11T07:05:00-04:00")};
    const QString xml = w.Comprovante(v, c.leiaute);
    EXPECT_EQ(Tags(xml).join(QLatin1Char(' ')).toStdString(), std::string(c.tags)) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<nDoc>12345678901</nDoc><xNome>Maria Recebedora</xNome>")))
        << xml.toStdString();
    ConfereAlerta(w, c.alerta);
}

const TLeiauteComprovanteEntrega kComprovanteA{{"A1", "A2", "A3", "A4", "A5", "A6", "A7"},
                                               "latitude", "longitude", "hashEntrega", "dhHashEntrega"};
// This layout has no sizes, only ids and tag names, so the hash's length is the same for both
// families: 28 characters raise no alert under either, and 20 raise one under both. In the attempt
// group, 20 is right for kLivre.
const TLeiauteComprovanteEntrega kComprovanteB{{"B1", "B2", "B3", "B4", "B5", "B6", "B7"},
                                               "latGPS", "longGPS", "hashComprovante", "dhHashComprovante"};

// The two short-hash cases expect the same complaint under different names, A6 with hashEntrega
// and B6 with hashComprovante, which shows that the id and the tag in the alert come from the
// layout.
INSTANTIATE_TEST_SUITE_P(
    Leiautes, ComprovanteEntregaTeste,
    ::testing::Values(
        CasoComprovante{"NomesA", kComprovanteA, 28,
                        "g dhEntrega nDoc xNome latitude longitude hashEntrega dhHashEntrega", ""},
        CasoComprovante{"NomesB", kComprovanteB, 28,
                        "g dhEntrega nDoc xNome latGPS longGPS hashComprovante dhHashComprovante", ""},
        CasoComprovante{"HashCurtoA", kComprovanteA, 20,
                        "g dhEntrega nDoc xNome latitude longitude hashEntrega dhHashEntrega", "ID:A6/hashEntrega"},
        CasoComprovante{"HashCurtoB", kComprovanteB, 20,
                        "g dhEntrega nDoc xNome latGPS longGPS hashComprovante dhHashComprovante",
                        "ID:B6/hashComprovante"}),
    [](const ::testing::TestParamInfo<CasoComprovante> &i) { return std::string(i.param.nome); });

} // namespace
