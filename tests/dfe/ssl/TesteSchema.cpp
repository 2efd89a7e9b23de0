/*
 * Runs the schema validator, the signer and the error translator of the DF-e facade against XSD
 * files and XML samples. Most tests follow one path: a sample is signed with Assinar, sometimes
 * altered afterwards, and handed to Validar, whose result and message are both checked. Problems
 * in the document or in the schema's content come back as false with a message, while a schema
 * path that is empty or names no file raises EZIDeDFeException. Other tests write their own
 * schemas or bait files in temporary folders, check that libxml2's global settings are left alone,
 * and validate from several threads at once.
 */
#include "Comum.h"

#include "dfe/ZIDeDFeException.h"
#include "dfe/ssl/ZIDeDFeErroSchema.h"
#include "testutil/PkiTeste.h"

#include <QFile>
#include <QDateTime>
#include <QTemporaryDir>

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <libxml/globals.h>
#include <libxml/parser.h>

namespace {

// The facade is built by its member initializer, before SetUp runs, and googletest makes a new
// fixture for each test, so no test inherits another's facade.
class Schema : public ::testing::Test
{
protected:
    void SetUp() override
    {
        schemas = TesteSSL::pastaSchemas();
        // One known schema is looked up to prove the folder is the right one. A fatal failure here
        // or in the next check makes googletest skip the test body, so bodies can rely on both the
        // schemas and the test certificates.
        if (schemas.isEmpty() || LocalizarSchema(schemas, QStringLiteral("nfe_v4.00.xsd")).isEmpty())
            GTEST_FAIL() << "pasta de schemas ausente";
        ASSERT_FALSE(PkiTeste::pasta().isEmpty()) << PkiTeste::erro().toStdString();
    }
    QString xsd(const char *nome) { return LocalizarSchema(schemas, QString::fromLatin1(nome)); }

    QString schemas;
    std::unique_ptr<TDFeSSL> ssl = TesteSSL::facade();
};

// One signing and validation case: the sample to load, the element that receives the signature,
// the element inside it that the signature covers, and the schema that must accept the result.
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
        // Starts with junk so that the isEmpty check below proves a successful validation clears
        // the caller's message instead of merely leaving it alone.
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
    // The raw message is the separator followed by libxml2's numeric code; its schema validity
    // errors are numbered 18xx, so this prefix tells a validation error from a parse or schema
    // loading one.
    EXPECT_TRUE(msg.startsWith(QStringLiteral(" --> 18"))) << msg.toStdString();
    EXPECT_TRUE(msg.contains(QStringLiteral("Signature"))) << msg.toStdString();

    QByteArray assinado = ssl->Assinar(TesteSSL::dados(QStringLiteral("nfe.xml")), QStringLiteral("NFe"), QStringLiteral("infNFe"));
    // The change is made after signing, so the Signature element is still present and the
    // structure complete; the value of mod is what the schema objects to. The digest no longer
    // matches, but an XSD check does not compute digests.
    assinado.replace("<mod>55</mod>", "<mod>99</mod>");
    EXPECT_FALSE(ssl->Validar(assinado, xsd("nfe_v4.00.xsd"), msg));
    EXPECT_TRUE(msg.startsWith(QStringLiteral(" --> "))) << msg.toStdString();
    EXPECT_TRUE(msg.contains(QStringLiteral("mod"))) << msg.toStdString();
}

// What the operator reads of the validator's real messages: Portuguese, the
// field named, no namespace, no error code.
TEST_F(Schema, MensagensDaBibliotecaEmPortuguesComOCampo)
{
    QString msg;
    EXPECT_FALSE(ssl->Validar(TesteSSL::dados(QStringLiteral("nfe.xml")), xsd("nfe_v4.00.xsd"), msg));
    // (the validator lists what may come next, e.g. "infNFeSupl, Signature": the
    // message names the group and the missing field, whatever else it lists)
    const QString traduzida = TraduzirErroSchema(msg);
    EXPECT_TRUE(traduzida.startsWith(QStringLiteral("Grupo NFe incompleto: falta "))) << traduzida.toStdString();
    EXPECT_TRUE(traduzida.contains(QStringLiteral("Signature"))) << traduzida.toStdString();
    // Fragments of the raw libxml2 text: its wording, the braces around a namespace and the
    // separator before the code. Finding one means part of the message went through untranslated.
    for (const char *tecnico : {"Element", "Missing", "{http", "-->"})
        EXPECT_FALSE(traduzida.contains(QLatin1String(tecnico))) << tecnico << ": " << traduzida.toStdString();

    QByteArray assinado = ssl->Assinar(TesteSSL::dados(QStringLiteral("nfe.xml")), QStringLiteral("NFe"), QStringLiteral("infNFe"));
    assinado.replace("<mod>55</mod>", "<mod>99</mod>");
    EXPECT_FALSE(ssl->Validar(assinado, xsd("nfe_v4.00.xsd"), msg));
    // Compared whole, unlike the incomplete group message above, because a refused value gives one
    // fixed sentence with the field and the value filled in.
    EXPECT_EQ(TraduzirErroSchema(msg), QStringLiteral("Campo mod: o valor \"99\" não é válido.")) << msg.toStdString();
}

TEST_F(Schema, FalhasDeArquivoEDeInterpretacao)
{
    QString msg;
    // Neither tag is closed, so the text is not well-formed and the failure comes from the parser,
    // with its own prefix, instead of from the schema rules.
    EXPECT_FALSE(ssl->Validar("<NFe><infNFe>", xsd("nfe_v4.00.xsd"), msg));
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Erro: Falha ao interpretar o XML \"xmlParseDoc\" --> "))) << msg.toStdString();

    QTemporaryDir dir;
    const QString ruim = dir.filePath(QStringLiteral("ruim.xsd"));
    QFile f(ruim);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Well-formed XML that is not a usable schema: element a refers to a type that is declared
    // nowhere, so compilation fails even though the document <a/> is fine.
    f.write("<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element name=\"a\" type=\"naoExiste\"/></xs:schema>");
    f.close();
    EXPECT_FALSE(ssl->Validar("<a/>", ruim, msg));
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Erro: Schema inválido --> "))) << msg.toStdString();

    // With no path, or a path to no file, the call must throw. ADD_FAILURE is reached only when it
    // returns normally, which keeps a silent return from passing as success.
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

    // Copies of the libxml2 globals taken before any call of this test, compared at the end after
    // a refused validation, a refused signing and a successful one.
    const int substituir = xmlSubstituteEntitiesDefaultValue;
    const int dtd = xmlLoadExtDtdDefaultValue;
    const int indentar = xmlIndentTreeOutput;
    const int semVazios = xmlSaveNoEmptyTags;

    // Entity s points to the bait file and is used inside infNFe. If the parser expanded it, the
    // file's text would become element content and could surface in an error message or in the
    // signed XML.
    const QByteArray xxe = "<?xml version=\"1.0\"?><!DOCTYPE NFe [<!ENTITY s SYSTEM \"file://" + segredo.toUtf8()
                           + "\">]><NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe Id=\"NFe1\" versao=\"4.00\">&s;</infNFe></NFe>";
    QString msg;
    EXPECT_FALSE(ssl->Validar(xxe, xsd("nfe_v4.00.xsd"), msg));
    EXPECT_FALSE(msg.contains(QStringLiteral("CONTEUDO-SECRETO")));
    // Signing must refuse the document outright; if it returns, the output is printed with the
    // failure. The exception text is checked too, since it could also carry the file's content.
    try {
        const QByteArray r = ssl->Assinar(xxe, QStringLiteral("NFe"), QStringLiteral("infNFe"));
        ADD_FAILURE() << r.toStdString();
    } catch (const EZIDeDFeException &e) {
        EXPECT_FALSE(e.Message().contains(QStringLiteral("CONTEUDO-SECRETO")));
    }
    // A normal signing that runs to its end, so the comparison below also covers the settings used
    // on the successful path.
    ssl->Assinar(TesteSSL::dados(QStringLiteral("nfe.xml")), QStringLiteral("NFe"), QStringLiteral("infNFe"));

    EXPECT_EQ(xmlSubstituteEntitiesDefaultValue, substituir);
    EXPECT_EQ(xmlLoadExtDtdDefaultValue, dtd);
    EXPECT_EQ(xmlIndentTreeOutput, indentar);
    EXPECT_EQ(xmlSaveNoEmptyTags, semVazios);
}

// Compiled schemas are kept between validations; a schema file changed on disk is
// compiled again, so a stricter rule takes effect without restarting the program.
TEST_F(Schema, SchemaAlteradoNoDiscoEhCompiladoDeNovo)
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("codigo.xsd"));
    // Rewrites the whole schema with a new pattern. The QFile closes when the lambda returns, so
    // the text is on disk before the next Validar. An ASSERT in here leaves only the lambda, not
    // the test.
    auto escrever = [&](const char *padrao) {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray("<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
                           "<xs:element name=\"codigo\"><xs:simpleType><xs:restriction base=\"xs:string\">"
                           "<xs:pattern value=\"")
                + padrao + "\"/></xs:restriction></xs:simpleType></xs:element></xs:schema>");
    };
    escrever("[0-9]{3}");
    QString msg;
    EXPECT_TRUE(ssl->Validar("<codigo>123</codigo>", arquivo, msg)) << msg.toStdString();
    // A second document against the unchanged file, the case where the compilation already made
    // can be used again.
    EXPECT_TRUE(ssl->Validar("<codigo>456</codigo>", arquivo, msg)) << msg.toStdString();

    escrever("[0-9]{4}");
    // The same size and maybe the same second: make the change visible by date too.
    QFile f(arquivo);
    // setFileTime needs an open file, and ReadWrite without Truncate opens it with its content
    // kept.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    f.close();
    // 123 passed under [0-9]{3} a few lines above and must fail under [0-9]{4}; an answer from the
    // earlier compilation would still accept it.
    EXPECT_FALSE(ssl->Validar("<codigo>123</codigo>", arquivo, msg));
    EXPECT_TRUE(ssl->Validar("<codigo>1234</codigo>", arquivo, msg)) << msg.toStdString();

    // A schema broken on disk is reported, not answered from the earlier compilation.
    {
        // The block ends the life of q, which flushes and closes the file before Validar reads it.
        QFile q(arquivo);
        ASSERT_TRUE(q.open(QIODevice::WriteOnly | QIODevice::Truncate));
        q.write("<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element");
    }
    EXPECT_FALSE(ssl->Validar("<codigo>1234</codigo>", arquivo, msg));
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Erro: Schema inválido"))) << msg.toStdString();
}

// Threads validating at once share one compiled schema and keep their own results.
TEST_F(Schema, ValidacaoEmVariasThreads)
{
    const QByteArray valido = ssl->Assinar(TesteSSL::dados(QStringLiteral("nfe.xml")), QStringLiteral("NFe"),
                                           QStringLiteral("infNFe"));
    QByteArray invalido = valido;
    invalido.replace("<mod>55</mod>", "<mod>99</mod>");
    const QString schema = xsd("nfe_v4.00.xsd");
    std::atomic<int> erros{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop changes it while threads run; the rest is
        // captured by reference and stays alive until the joins. Each thread has its own facade,
        // so what they share is the input, the schema path and the counter.
        threads.emplace_back([&, t] {
            TDFeSSL local;
            local.setSSLCryptLib(cryOpenSSL);
            local.setSSLXmlSignLib(xsLibXml2);
            for (int i = 0; i < 20; ++i) {
                QString m;
                // Parity mixes the expected results: at i = 0 threads 0 and 2 send the valid note
                // and threads 1 and 3 the invalid one, and each thread then alternates, 10 of each
                // in its 20 rounds. A result leaking between threads would show as a mismatch.
                const bool deveValer = (i + t) % 2 == 0;
                if (local.Validar(deveValer ? valido : invalido, schema, m) != deveValer)
                    ++erros;
            }
        });
    }
    // All threads are joined before the counter is read and before the locals they reference go
    // out of scope.
    for (std::thread &th : threads)
        th.join();
    EXPECT_EQ(erros.load(), 0);
}
