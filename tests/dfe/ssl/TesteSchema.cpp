#include "Comum.h"

#include "dfe/ZIDeDFeException.h"
#include "testutil/PkiTeste.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <libxml/globals.h>
#include <libxml/parser.h>

namespace {

class Schema : public ::testing::Test
{
protected:
    void SetUp() override
    {
        schemas = TesteSSL::pastaSchemas();
        if (schemas.isEmpty() || LocalizarSchema(schemas, QStringLiteral("nfe_v4.00.xsd")).isEmpty())
            GTEST_FAIL() << "pasta de schemas ausente";
        ASSERT_FALSE(PkiTeste::pasta().isEmpty()) << PkiTeste::erro().toStdString();
    }
    QString xsd(const char *nome) { return LocalizarSchema(schemas, QString::fromLatin1(nome)); }

    QString schemas;
    std::unique_ptr<TDFeSSL> ssl = TesteSSL::facade();
};

struct CasoSchema
{
    const char *arquivo;
    const char *docElement;
    const char *infElement;
    const char *schema;
};

} // namespace

TEST_F(Schema, DocumentosAssinadosSaoValidos)
{
    const CasoSchema casos[] = {
        {"nfe.xml", "NFe", "infNFe", "nfe_v4.00.xsd"},
        {"evento-cancelamento.xml", "evento", "infEvento", "envEventoCancNFe_v1.00.xsd"},
        {"inutilizacao.xml", "inutNFe", "infInut", "inutNFe_v4.00.xsd"},
    };
    for (const CasoSchema &c : casos) {
        const QByteArray assinado = ssl->Assinar(TesteSSL::dados(QString::fromLatin1(c.arquivo)),
                                                 QString::fromLatin1(c.docElement), QString::fromLatin1(c.infElement));
        QString msg = QStringLiteral("lixo");
        EXPECT_TRUE(ssl->Validar(assinado, xsd(c.schema), msg)) << c.arquivo << ": " << msg.toStdString();
        EXPECT_TRUE(msg.isEmpty());
    }
}

TEST_F(Schema, DocumentoInvalidoDaMensagemDaBiblioteca)
{
    QString msg;
    // Without its signature the NF-e misses a required element.
    EXPECT_FALSE(ssl->Validar(TesteSSL::dados(QStringLiteral("nfe.xml")), xsd("nfe_v4.00.xsd"), msg));
    EXPECT_TRUE(msg.startsWith(QStringLiteral(" --> 18"))) << msg.toStdString();
    EXPECT_TRUE(msg.contains(QStringLiteral("Signature"))) << msg.toStdString();

    QByteArray assinado = ssl->Assinar(TesteSSL::dados(QStringLiteral("nfe.xml")), QStringLiteral("NFe"), QStringLiteral("infNFe"));
    assinado.replace("<mod>55</mod>", "<mod>99</mod>");
    EXPECT_FALSE(ssl->Validar(assinado, xsd("nfe_v4.00.xsd"), msg));
    EXPECT_TRUE(msg.startsWith(QStringLiteral(" --> "))) << msg.toStdString();
    EXPECT_TRUE(msg.contains(QStringLiteral("mod"))) << msg.toStdString();
}

TEST_F(Schema, FalhasDeArquivoEDeInterpretacao)
{
    QString msg;
    EXPECT_FALSE(ssl->Validar("<NFe><infNFe>", xsd("nfe_v4.00.xsd"), msg));
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Erro: Falha ao interpretar o XML \"xmlParseDoc\" --> "))) << msg.toStdString();

    QTemporaryDir dir;
    const QString ruim = dir.filePath(QStringLiteral("ruim.xsd"));
    QFile f(ruim);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element name=\"a\" type=\"naoExiste\"/></xs:schema>");
    f.close();
    EXPECT_FALSE(ssl->Validar("<a/>", ruim, msg));
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Erro: Schema inválido --> "))) << msg.toStdString();

    try {
        ssl->Validar("<a/>", QString(), msg);
        ADD_FAILURE();
    } catch (const EZIDeDFeException &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Arquivo de Schema não especificado"));
    }
    try {
        ssl->Validar("<a/>", dir.filePath(QStringLiteral("falta.xsd")), msg);
        ADD_FAILURE();
    } catch (const EZIDeDFeException &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Arquivo \r\n") + dir.filePath(QStringLiteral("falta.xsd")) + QStringLiteral("\r\nNão encontrado"));
    }
}

// Outside XML never reads local files through entities, and libxml2's process-wide
// settings stay as they were.
TEST_F(Schema, EntidadesExternasNuncaSaoLidas)
{
    QTemporaryDir dir;
    const QString segredo = dir.filePath(QStringLiteral("segredo.txt"));
    QFile f(segredo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("CONTEUDO-SECRETO");
    f.close();

    const int substituir = xmlSubstituteEntitiesDefaultValue;
    const int dtd = xmlLoadExtDtdDefaultValue;
    const int indentar = xmlIndentTreeOutput;
    const int semVazios = xmlSaveNoEmptyTags;

    const QByteArray xxe = "<?xml version=\"1.0\"?><!DOCTYPE NFe [<!ENTITY s SYSTEM \"file://" + segredo.toUtf8()
                           + "\">]><NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe Id=\"NFe1\" versao=\"4.00\">&s;</infNFe></NFe>";
    QString msg;
    EXPECT_FALSE(ssl->Validar(xxe, xsd("nfe_v4.00.xsd"), msg));
    EXPECT_FALSE(msg.contains(QStringLiteral("CONTEUDO-SECRETO")));
    try {
        const QByteArray r = ssl->Assinar(xxe, QStringLiteral("NFe"), QStringLiteral("infNFe"));
        ADD_FAILURE() << r.toStdString();
    } catch (const EZIDeDFeException &e) {
        EXPECT_FALSE(e.Message().contains(QStringLiteral("CONTEUDO-SECRETO")));
    }
    ssl->Assinar(TesteSSL::dados(QStringLiteral("nfe.xml")), QStringLiteral("NFe"), QStringLiteral("infNFe"));

    EXPECT_EQ(xmlSubstituteEntitiesDefaultValue, substituir);
    EXPECT_EQ(xmlLoadExtDtdDefaultValue, dtd);
    EXPECT_EQ(xmlIndentTreeOutput, indentar);
    EXPECT_EQ(xmlSaveNoEmptyTags, semVazios);
}
