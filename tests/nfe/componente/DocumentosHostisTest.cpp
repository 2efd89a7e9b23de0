// Notes as a broken or hostile sender hands them over, loaded the way the program
// loads a received note (from a file or a stream): what cannot be read faithfully
// is refused with a message, what can is read exactly.
#include "AjudaComponente.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The minimal note as the writer leaves it, with an XML declaration in UTF-8.
QByteArray NotaBase(const QString &pasta)
{
    auto c = NovoComponente(55, pasta);
    NotaFiscal *n = c->NotasFiscais().Add();
    Preencher(n->NFe(), 55);
    n->GerarXml();
    QByteArray xml = n->XMLOriginal().toUtf8();
    if (!xml.startsWith("<?xml"))
        xml.prepend("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    return xml;
}

void Trocar(QByteArray &xml, const QByteArray &de, const QByteArray &para)
{
    const qsizetype p = xml.indexOf(de);
    ASSERT_GE(p, 0) << de.constData();
    xml.replace(p, de.size(), para);
}

// How the note reaches the component.
enum class Via { Arquivo, Fluxo };

// Loads `xml` into a new component; the failure's message (empty when it loads).
QString Carregar(const QByteArray &xml, Via via, const QString &pasta, std::unique_ptr<TZIDeNFe> &c)
{
    c = NovoComponente(55, pasta);
    try {
        if (via == Via::Arquivo) {
            const QString arq = pasta + QStringLiteral("/recebida.xml");
            QFile f(arq);
            if (!f.open(QIODevice::WriteOnly))
                return QStringLiteral("<arquivo>");
            f.write(xml);
            f.close();
            c->NotasFiscais().LoadFromFile(arq);
        } else {
            QByteArray copia = xml;
            QBuffer b(&copia);
            b.open(QIODevice::ReadOnly);
            c->NotasFiscais().LoadFromStream(b);
        }
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

struct CasoHostil {
    const char *nome;
    const char *de;   // the bytes replaced in the minimal note
    const char *para; // by these
    const char *recusa; // part of the message; nullptr: the note is read
    const char *xNomeLido; // with `recusa` null: the issuer's name read (UTF-8)
    double vUnComLido; // with `recusa` null and not 0: the unit value read
};

void PrintTo(const CasoHostil &c, std::ostream *os) { *os << c.nome; }

const char kNome[] = "<xNome>LOJA DE TESTE LTDA</xNome>";
const char kNs[] = "xmlns=\"http://www.portalfiscal.inf.br/nfe\"";
const char kUnCom[] = "<vUnCom>12.5000000000</vUnCom>";

const CasoHostil kCasos[] = {
    // Bytes that are no UTF-8 in a document that says it is UTF-8.
    {"byteSoltoEmUtf8", kNome, "<xNome>LOJA \xC3\x28 TESTE</xNome>", "UTF-8", nullptr, 0},
    {"latin1DeclaradoUtf8", kNome, "<xNome>JO\xC3O DA S\xC9</xNome>", "UTF-8", nullptr, 0},
    {"sequenciaCortada", kNome, "<xNome>LOJA \xE2\x82</xNome>", "UTF-8", nullptr, 0},
    {"sobrelongo", kNome, "<xNome>LOJA \xC0\xAF</xNome>", "UTF-8", nullptr, 0},
    {"substitutoUtf16", kNome, "<xNome>LOJA \xED\xA0\x80</xNome>", "UTF-8", nullptr, 0},
    // The same names in a namespace that is not the NF-e's.
    {"namespaceEstranho", kNs, "xmlns=\"http://example.com/nfe\"", "não é uma NF-e", nullptr, 0},
    {"namespaceParecido", kNs, "xmlns=\"http://www.portalfiscal.inf.br/nfe/\"", "não é uma NF-e", nullptr, 0},
    {"infNFeEmOutroNamespace", "<infNFe ", "<infNFe xmlns=\"urn:outro\" ", "não é uma NF-e", nullptr, 0},
    // A unit value a double cannot hold is refused, never rounded to its nearest double.
    {"vUnComDe30Digitos", kUnCom, "<vUnCom>123456789012345678901234567890</vUnCom>", "<vUnCom>", nullptr, 0},
    {"vUnComDe20Casas", kUnCom, "<vUnCom>0.12345678901234567891</vUnCom>", "<vUnCom>", nullptr, 0},
    {"vUnComComZerosAEsquerda", kUnCom, "<vUnCom>0012.5000000000</vUnCom>", nullptr, "LOJA DE TESTE LTDA", 12.5},
    {"vUnComDeDezCasas", kUnCom, "<vUnCom>9876543.0000000001</vUnCom>", "<vUnCom>", nullptr, 0},
    {"vUnComPequeno", kUnCom, "<vUnCom>0.0000000001</vUnCom>", nullptr, "LOJA DE TESTE LTDA", 1e-10},
};

class DocumentoHostil : public ::testing::TestWithParam<CasoHostil>
{
protected:
    QTemporaryDir dir;
};

TEST_P(DocumentoHostil, RecusadoOuLidoExatamente)
{
    const CasoHostil &k = GetParam();
    QByteArray xml = NotaBase(dir.path());
    Trocar(xml, k.de, k.para);
    for (Via via : {Via::Arquivo, Via::Fluxo}) {
        SCOPED_TRACE(via == Via::Arquivo ? "arquivo" : "fluxo");
        std::unique_ptr<TZIDeNFe> c;
        const QString falha = Carregar(xml, via, dir.path(), c);
        if (k.recusa) {
            EXPECT_TRUE(falha.contains(QString::fromUtf8(k.recusa))) << falha.toStdString();
            // Nothing half-read is left behind as a note.
            EXPECT_EQ(c->NotasFiscais().Count(), 0);
            continue;
        }
        ASSERT_EQ(falha, QString());
        ASSERT_EQ(c->NotasFiscais().Count(), 1);
        const TNFe &n = c->NotasFiscais()[0]->NFe();
        EXPECT_EQ(n.emit.xNome, QString::fromUtf8(k.xNomeLido));
        if (k.vUnComLido != 0) {
            EXPECT_EQ(n.det.GetItem(0)->prod.vUnCom, k.vUnComLido);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(NotaRecebida, DocumentoHostil, ::testing::ValuesIn(kCasos),
                         [](const auto &info) { return std::string(info.param.nome); });

// Windows-1252 bytes of a document that says so: the accents and the dash arrive.
TEST(NotaRecebida, Windows1252MantemOsAcentos)
{
    QTemporaryDir dir;
    QByteArray xml = NotaBase(dir.path());
    xml.replace("encoding=\"utf-8\"", "encoding=\"UTF-8\"");
    Trocar(xml, "encoding=\"UTF-8\"", "encoding=\"windows-1252\"");
    Trocar(xml, kNome, "<xNome>DISTRIBUIDORA S\xC3O JO\xC3O \x96 A\xC7\xDA" "CAR</xNome>");
    for (Via via : {Via::Arquivo, Via::Fluxo}) {
        std::unique_ptr<TZIDeNFe> c;
        ASSERT_EQ(Carregar(xml, via, dir.path(), c), QString());
        ASSERT_EQ(c->NotasFiscais().Count(), 1);
        EXPECT_EQ(c->NotasFiscais()[0]->NFe().emit.xNome, QString::fromUtf8("DISTRIBUIDORA SÃO JOÃO – AÇÚCAR"));
        // Kept as UTF-8 from then on.
        EXPECT_TRUE(c->NotasFiscais()[0]->XMLOriginal().contains(QString::fromUtf8("SÃO JOÃO – AÇÚCAR")));
    }
}

// The note with `itens` copies of its item, numbered 1 to `itens`.
QByteArray NotaComItens(const QByteArray &base, int itens)
{
    const qsizetype ini = base.indexOf("<det nItem=\"1\">");
    const qsizetype fim = base.indexOf("</det>", ini) + 6;
    EXPECT_GT(ini, 0);
    const QByteArray item = base.mid(ini, fim - ini);
    QByteArray corpo;
    corpo.reserve(item.size() * itens + base.size());
    corpo += base.left(ini);
    QByteArray um = item;
    for (int i = 1; i <= itens; ++i) {
        um = item;
        um.replace("nItem=\"1\"", "nItem=\"" + QByteArray::number(i) + "\"");
        corpo += um;
    }
    corpo += base.mid(fim);
    return corpo;
}

// The layout numbers items 1 to 990: a note of 990 reads, a flood of 15,505 items
// (about 20 MB) is refused before its items are built.
TEST(NotaRecebida, ItensLimitadosAoLeiaute)
{
    QTemporaryDir dir;
    const QByteArray base = NotaBase(dir.path());
    {
        std::unique_ptr<TZIDeNFe> c;
        ASSERT_EQ(Carregar(NotaComItens(base, 990), Via::Arquivo, dir.path(), c), QString());
        ASSERT_EQ(c->NotasFiscais().Count(), 1);
        EXPECT_EQ(c->NotasFiscais()[0]->NFe().det.Count(), 990);
    }
    for (int itens : {991, 15505}) {
        SCOPED_TRACE(itens);
        const QByteArray xml = NotaComItens(base, itens);
        std::unique_ptr<TZIDeNFe> c;
        const QString falha = Carregar(xml, Via::Arquivo, dir.path(), c);
        EXPECT_TRUE(falha.contains(QStringLiteral("A NF-e tem %1 itens; o leiaute admite no máximo 990.").arg(itens)))
            << falha.toStdString();
        EXPECT_EQ(c->NotasFiscais().Count(), 0);
    }
}

} // namespace
