/*
 * Exercises a component's note collection from creation to signing, validation, saving, loading
 * and printing. A test builds its own component with NovoComponente over a temporary directory,
 * adds notes, in most cases fills them with Preencher, then calls the operation and reads the
 * outcome from the note, the directory or the error text. Where a call should fail, MensagemDe
 * turns the exception into a string to compare; TextoEntre pulls element text out of the XML, so
 * the document can be checked against the model. Signatures are also checked outside the
 * component, by xmlsec, when that check can run.
 */
#include "AjudaComponente.h"

#include "testutil/AssinaturaNoTexto.h"
#include "testutil/PkiTeste.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Runs f and gives back the error text, so a refusal can be checked with plain string comparisons.
// The component's exception has its own catch because its text comes from Message(), already a
// QString; what() is read as UTF-8. When nothing is thrown the marker text comes back, so a test
// expecting a certain message fails instead of passing silently. A thrown object of neither type
// goes through to gtest.
QString MensagemDe(const std::function<void()> &f)
{
    try {
        f();
    } catch (const EZIDeDFeException &e) {
        return e.Message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("<sem exceção>");
}

// Finds the first tag written without attributes or prefix, then the first closing tag after it.
// For "<a>xy</a>" and "a": i = 0, f = 5, the opening tag is 3 long, so mid(3, 2) gives "xy". A
// missing tag and an empty element both come out as an empty string, so comparing two results
// proves little unless one is known to be filled.
QString TextoEntre(const QString &xml, const QString &tag)
{
    const QString abre = QLatin1Char('<') + tag + QLatin1Char('>');
    const qsizetype i = xml.indexOf(abre);
    const qsizetype f = xml.indexOf(QStringLiteral("</") + tag + QLatin1Char('>'), i);
    return i < 0 || f < 0 ? QString() : xml.mid(i + abre.size(), f - i - abre.size());
}

} // namespace

TEST(NotasFiscais, NotaNovaTemOsPadroesDaConfiguracao)
{
    QTemporaryDir dir;
    auto c = NovoComponente(65, dir.path());
    // Set before Add, because the new note is read straight away without Preencher: whatever it
    // holds below must have come from the component's settings and defaults.
    c->Configuracoes().Geral().setFormaEmissao(TZIDeTipoEmissao::teOffLine);
    const TNFe &n = c->NotasFiscais().Add()->NFe();
    EXPECT_EQ(n.ide.mod, 65);
    EXPECT_DOUBLE_EQ(n.infNFe.versao, 4.0);
    EXPECT_EQ(n.ide.tpEmis, TZIDeTipoEmissao::teOffLine);
    EXPECT_EQ(n.ide.tpAmb, TZIDeTipoAmbiente::taHomologacao);
    EXPECT_EQ(n.emit.enderEmit.nro, QStringLiteral("SEM NUMERO"));
    EXPECT_EQ(n.dest.enderDest.cPais, 1058);
}

TEST(NotasFiscais, AssinaturaConfereComXmlsecEComOSchema)
{
    QTemporaryDir dir;
    auto c = NovoComponente(55, dir.path());
    NotaFiscal *nota = c->NotasFiscais().Add();
    Preencher(nota->NFe(), 55);
    // No GerarXml call is needed first: Assinar produces the document from the model by itself.
    nota->Assinar();
    ASSERT_FALSE(nota->XMLAssinado().isEmpty());
    // Signing also replaces the original text, so later steps that start from XMLOriginal work on
    // the signed document.
    EXPECT_EQ(nota->XMLAssinado(), nota->XMLOriginal());
    // The signer's values went back into the model.
    const QString xml = nota->XMLAssinado();
    EXPECT_EQ(nota->NFe().Signature.DigestValue, TextoEntre(xml, QStringLiteral("DigestValue")));
    EXPECT_EQ(nota->NFe().Signature.SignatureValue, TextoEntre(xml, QStringLiteral("SignatureValue")));
    EXPECT_EQ(nota->NFe().Signature.X509Certificate, TextoEntre(xml, QStringLiteral("X509Certificate")));
    // The signature refers to the Id attribute, which is "NFe" followed by the 44-digit access
    // key; NumID gives the key without that prefix.
    EXPECT_EQ(nota->NFe().Signature.URI, QStringLiteral("#NFe") + nota->NumID());
    EXPECT_EQ(nota->NumID().size(), 44);

    // Failure is reported by exception. The streamed text is evaluated after the call has failed,
    // so it shows the errors that this very validation left on the note.
    EXPECT_NO_THROW(c->NotasFiscais().Validar()) << nota->ErroValidacaoCompleto().toStdString();
    QString saida;
    const int rc = VerificarComXmlsec(xml.toUtf8(), QStringLiteral("infNFe"), saida);
    // A result of -1 is taken as no verdict and skips the check; any other value but 0 fails the
    // test and shows the tool's output.
    if (rc != -1) {
        EXPECT_EQ(rc, 0) << saida.toStdString();
    }
}

TEST(NotasFiscais, AssinaturaEmMemoriaIgualADoTexto)
{
    // The note is signed inside the writer's document; signing its text instead must
    // give the very same values (the RSA signature is deterministic).
    QTemporaryDir dir;
    auto c = NovoComponente(55, dir.path());
    NotaFiscal *nota = c->NotasFiscais().Add();
    Preencher(nota->NFe(), 55);
    // Taken before Assinar, while the model's Signature is still unfilled, so both routes start
    // from the same unsigned content.
    const QByteArray texto = nota->GerarXml().toUtf8();
    nota->Assinar();
    const QString pelaTexto = QString::fromUtf8(c->SSL().Assinar(texto, QStringLiteral("NFe"), QStringLiteral("infNFe")));
    EXPECT_EQ(nota->NFe().Signature.DigestValue, TextoEntre(pelaTexto, QStringLiteral("DigestValue")));
    EXPECT_EQ(nota->NFe().Signature.SignatureValue, TextoEntre(pelaTexto, QStringLiteral("SignatureValue")));
    // Ties the third copy in: the signed text, the model and the separately signed text must hold
    // one and the same value.
    EXPECT_EQ(TextoEntre(nota->XMLAssinado(), QStringLiteral("SignatureValue")), nota->NFe().Signature.SignatureValue);
}

TEST(NotasFiscais, NFCeAssinadaLevaQRCodeEURLDeConsulta)
{
    QTemporaryDir dir;
    auto c = NovoComponente(65, dir.path());
    NotaFiscal *nota = c->NotasFiscais().Add();
    Preencher(nota->NFe(), 65);
    nota->Assinar();
    const TNFe &n = nota->NFe();
    ASSERT_FALSE(n.infNFeSupl.qrCode.isEmpty());
    // After the key come the QR code version, the environment and the CSC id, each of them 2 here.
    // The hash that ends the address is left to the QR code tests.
    EXPECT_TRUE(n.infNFeSupl.qrCode.startsWith(QStringLiteral("http://www.fazenda.pr.gov.br/nfce/qrcode?p=")
                                               + nota->NumID() + QStringLiteral("|2|2|2|")));
    EXPECT_EQ(n.infNFeSupl.urlChave, QStringLiteral("http://www.fazenda.pr.gov.br/nfce/consulta"));

    // The document that was signed carries the block, and its signature still holds.
    const QString xml = nota->XMLAssinado();
    EXPECT_TRUE(xml.contains(QStringLiteral("<infNFeSupl><qrCode>"))) << xml.toStdString();
    // The schema fixes this order: infNFe, infNFeSupl, Signature. The signature covers infNFe
    // alone, so the block can stand beside it without changing the digest.
    EXPECT_LT(xml.indexOf(QStringLiteral("<infNFeSupl>")), xml.indexOf(QStringLiteral("<Signature")));
    EXPECT_EQ(TextoEntre(xml, QStringLiteral("DigestValue")), n.Signature.DigestValue);
    EXPECT_NO_THROW(nota->Validar()) << nota->ErroValidacaoCompleto().toStdString();
    QString saida;
    const int rc = VerificarComXmlsec(xml.toUtf8(), QStringLiteral("infNFe"), saida);
    if (rc != -1) {
        EXPECT_EQ(rc, 0) << saida.toStdString();
    }
}

TEST(NotasFiscais, NFCeOfflineLevaODigestDaPropriaAssinatura)
{
    QTemporaryDir dir;
    auto c = NovoComponente(65, dir.path());
    NotaFiscal *nota = c->NotasFiscais().Add();
    Preencher(nota->NFe(), 65);
    // The offline form puts the day, the total and the digest into the QR code. The digest exists
    // only once infNFe has been signed, so the code has to be built after the signature values and
    // still end up in the same document.
    nota->NFe().ide.tpEmis = TZIDeTipoEmissao::teOffLine;
    nota->NFe().ide.dhCont = QDateTime(QDate(2024, 1, 15), QTime(10, 0));
    nota->NFe().ide.xJust = QStringLiteral("SEM COMUNICACAO COM A SEFAZ DO ESTADO");
    nota->Assinar();
    const QString xml = nota->XMLAssinado();
    const QString digest = TextoEntre(xml, QStringLiteral("DigestValue"));
    ASSERT_FALSE(digest.isEmpty());
    // The hexadecimal is of the Base64 characters, not of the decoded digest bytes: a digest
    // starting "q2" gives "7132".
    const QString digVal = QString::fromLatin1(digest.toLatin1().toHex()); // lower case in Parana
    EXPECT_TRUE(nota->NFe().infNFeSupl.qrCode.contains(QStringLiteral("|2|2|15|25.00|") + digVal + QLatin1Char('|')))
        << nota->NFe().infNFeSupl.qrCode.toStdString();
    // The model alone would not prove it: the text that gets sent must carry the same digest.
    EXPECT_TRUE(xml.contains(QStringLiteral("|2|2|15|25.00|") + digVal));
    EXPECT_NO_THROW(nota->Validar()) << nota->ErroValidacaoCompleto().toStdString();
    QString saida;
    const int rc = VerificarComXmlsec(xml.toUtf8(), QStringLiteral("infNFe"), saida);
    if (rc != -1) {
        EXPECT_EQ(rc, 0) << saida.toStdString();
    }
}

TEST(NotasFiscais, NFCeSemCSCRecusadaAntesDeAssinarOuImprimir)
{
    QTemporaryDir dir;
    auto c = NovoComponente(55, dir.path());
    // The component is built for model 55 and switched to NFC-e afterwards, which leaves it
    // without the CSC that a QR code needs.
    c->Configuracoes().Geral().SetModeloDF(TpcnModeloDF::moNFCe);
    NotaFiscal *nota = c->NotasFiscais().Add();
    Preencher(nota->NFe(), 65);
    const QString msg = MensagemDe([&] { nota->Assinar(); });
    EXPECT_TRUE(msg.contains(QStringLiteral("CSC"))) << msg.toStdString();
    // The refusal comes before anything is stored: no signed text, no signature values and no QR
    // code may be left on the note.
    EXPECT_TRUE(nota->XMLAssinado().isEmpty());
    EXPECT_TRUE(nota->NFe().Signature.SignatureValue.isEmpty());
    EXPECT_TRUE(nota->NFe().infNFeSupl.qrCode.isEmpty());
}

TEST(NotasFiscais, CertificadoDeOutraEmpresaRecusado)
{
    QTemporaryDir dir;
    auto c = NovoComponente(55, dir.path());
    NotaFiscal *nota = c->NotasFiscais().Add();
    Preencher(nota->NFe(), 55);
    // Replaces the issuer's CNPJ with one that is not the certificate's. This comes after
    // Preencher so that the filled value does not win.
    nota->NFe().emit.CNPJCPF = QStringLiteral("11444777000161");
    const QString msg = MensagemDe([&] { nota->Assinar(); });
    // The wording is left open; the test asks only that something was thrown and that no signed
    // text was kept.
    EXPECT_NE(msg, QStringLiteral("<sem exceção>"));
    EXPECT_TRUE(nota->XMLAssinado().isEmpty());

    // A handler of its own takes over the check.
    bool chamado = false;
    // The handler does no more than record the call. The CNPJ still differs from the
    // certificate's, so the signing that passes below shows that the built-in check gave way to
    // the handler.
    c->setOnAntesDeAssinar([&](QByteArray &, const QString &, const QString &, const QString &, const QString &,
                               const QString &) { chamado = true; });
    EXPECT_NO_THROW(nota->Assinar());
    EXPECT_TRUE(chamado);
}

TEST(NotasFiscais, AssinaturaFeitaForaLidaPeloNamespace)
{
    // A signature made by a handler of the caller's own is read back by its namespace,
    // whatever prefix it was written with.
    AssinaturaNoTexto::ConferirLeitura([](TDFeSSLAntesDeAssinar tratador) {
        // A fresh component for each handler passed in, so no signature from an earlier call can
        // be mistaken for the one being read.
        QTemporaryDir dir;
        auto c = NovoComponente(55, dir.path());
        NotaFiscal *nota = c->NotasFiscais().Add();
        Preencher(nota->NFe(), 55);
        c->setOnAntesDeAssinar(tratador);
        nota->Assinar();
        // The lambda's deduced return type is a value, so the signature is copied out before the
        // component and its note are destroyed.
        return nota->NFe().Signature;
    });
}

TEST(NotasFiscais, ErrosDeValidacao)
{
    QTemporaryDir dir;
    auto c = NovoComponente(55, dir.path());
    NotaFiscal *nota = c->NotasFiscais().Add();
    Preencher(nota->NFe(), 55);
    // The model stays complete while the text is swapped for well-formed XML with no note in it,
    // so the failure shows that Validar judges the stored text.
    nota->SetXMLOriginal(QStringLiteral("<outro><a/></outro>"));
    const QString msg = MensagemDe([&] { nota->Validar(); });
    EXPECT_TRUE(nota->ErroValidacaoCompleto().contains(QStringLiteral("NFe não encontrada no XML")));
    EXPECT_EQ(msg, nota->ErroValidacaoCompleto());
    // The number in the short message has to come from the model, since the replaced text holds
    // none.
    EXPECT_TRUE(nota->ErroValidacao().startsWith(QStringLiteral("Falha na validação dos dados da nota: 2580\n")));

    // A note the schema refuses (no items), with the short text when asked.
    c->Configuracoes().Geral().setExibirErroSchema(false);
    NotaFiscal *vazia = c->NotasFiscais().Add();
    // The last argument is the number of items; zero gives a note that can be written but not
    // accepted by the schema.
    Preencher(vazia->NFe(), 55, 0);
    vazia->GerarXml();
    const QString curta = MensagemDe([&] { vazia->Validar(); });
    // With the setting off the exception carries the short text, yet the complete one stays on the
    // note for whoever wants the detail.
    EXPECT_EQ(curta, vazia->ErroValidacao());
    EXPECT_NE(vazia->ErroValidacaoCompleto(), vazia->ErroValidacao());
}

TEST(NotasFiscais, LoadFromStringSeparaProcessadasENotaAvulsa)
{
    QTemporaryDir dir;
    auto origem = NovoComponente(55, dir.path());
    QStringList docs;
    for (int numero : {101, 102, 103}) {
        NotaFiscal *n = origem->NotasFiscais().Add();
        Preencher(n->NFe(), 55);
        n->NFe().ide.nNF = numero;
        // Notes 101 and 102 get a protocol and are therefore written inside nfeProc; 103 gets none
        // and stays a bare NFe. The asserts after the loop confirm both shapes before they are
        // relied on.
        if (numero != 103) {
            n->NFe().protNFe.nProt = QStringLiteral("14124000000%1").arg(numero);
            n->NFe().protNFe.cStat = 100;
            n->NFe().protNFe.xMotivo = QStringLiteral("Autorizado o uso da NF-e");
            n->NFe().protNFe.tpAmb = TZIDeTipoAmbiente::taHomologacao;
            n->NFe().protNFe.dhRecbto = QDateTime(QDate(2024, 1, 15), QTime(10, 21));
            n->NFe().protNFe.verAplic = QStringLiteral("PR-v4");
        }
        QString x = n->GerarXml();
        // An XML declaration may stand only at the very start of a text, so each note loses its
        // own and a single one is put before the joined notes.
        x.remove(QRegularExpression(QStringLiteral("^<\\?xml[^>]*\\?>")));
        docs << x;
    }
    ASSERT_TRUE(docs[0].startsWith(QStringLiteral("<nfeProc")));
    ASSERT_TRUE(docs[2].startsWith(QStringLiteral("<NFe")));

    auto c = NovoComponente(55, dir.path());
    const QString texto = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + docs.join(QStringLiteral("\n"));
    EXPECT_TRUE(c->NotasFiscais().LoadFromString(texto));
    // An assert, because the lines below index the three notes.
    ASSERT_EQ(c->NotasFiscais().Count(), 3);
    EXPECT_EQ(c->NotasFiscais()[0]->NFe().ide.nNF, 101);
    EXPECT_EQ(c->NotasFiscais()[1]->NFe().ide.nNF, 102);
    EXPECT_EQ(c->NotasFiscais()[2]->NFe().ide.nNF, 103);
    EXPECT_EQ(c->NotasFiscais()[0]->cStat(), 100);
    EXPECT_TRUE(c->NotasFiscais()[1]->Confirmada());
    // Without a protocol there is no status to read, so cStat stays at 0.
    EXPECT_EQ(c->NotasFiscais()[2]->cStat(), 0);
    EXPECT_TRUE(c->NotasFiscais()[0]->XMLOriginal().contains(QStringLiteral("<protNFe")));
}

// The text is read as XML: a note cut short, anything after the last note, or a
// document that is no note beside the notes refuses the whole text, saying why, and
// loads nothing; a text with no note at all (a summary) loads nothing.
TEST(NotasFiscais, LoadFromStringRecusaTextoQueNaoLeInteiro)
{
    QTemporaryDir dir;
    auto origem = NovoComponente(55, dir.path());
    QStringList docs;
    for (int numero : {201, 202}) {
        NotaFiscal *n = origem->NotasFiscais().Add();
        Preencher(n->NFe(), 55);
        n->NFe().ide.nNF = numero;
        QString x = n->GerarXml();
        x.remove(QRegularExpression(QStringLiteral("^<\\?xml[^>]*\\?>")));
        docs << x;
    }
    // A summary has the same namespace and names a note by its key, but its root is not a note.
    const QString resumo = QStringLiteral("<resNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.01\">"
                                          "<chNFe>35240111222333000181550010000002011000002011</chNFe></resNFe>");
    struct Caso {
        const char *nome;
        QString texto;
        const char *motivo;
    };
    // In the first three cases a whole note comes first, so a loader that added notes as it read
    // would leave one behind. The position in the messages counts top-level documents from 1: a
    // note followed by <x/> makes <x> document 2.
    const Caso casos[] = {
        {"second note cut short", docs[0] + docs[1].left(docs[1].size() / 2), "não termina"},
        {"garbage after the last note", docs[0] + docs[1] + QStringLiteral("lixo"), "há texto fora dos documentos"},
        {"a tag after the last note", docs[0] + QStringLiteral("<x/>"), "o documento 2 (<x>) não é uma NF-e"},
        {"a summary before the note", resumo + docs[0], "o documento 1 (<resNFe>) não é uma NF-e"},
    };
    for (const Caso &c : casos) {
        // A new component for each case, so the count of 0 speaks for that case alone.
        auto destino = NovoComponente(55, dir.path());
        const QString msg = MensagemDe([&] { destino->NotasFiscais().LoadFromString(c.texto); });
        EXPECT_TRUE(msg.startsWith(QStringLiteral("Texto da NF-e recusado: "))) << c.nome << ": " << msg.toStdString();
        EXPECT_TRUE(msg.contains(QString::fromUtf8(c.motivo))) << c.nome << ": " << msg.toStdString();
        EXPECT_EQ(destino->NotasFiscais().Count(), 0) << c.nome;
    }

    auto destino = NovoComponente(55, dir.path());
    // The same summary that causes an exception beside a note gives a plain false when it stands
    // alone.
    EXPECT_FALSE(destino->NotasFiscais().LoadFromString(resumo));
    EXPECT_EQ(destino->NotasFiscais().Count(), 0);
    // A tag inside a comment is no note.
    EXPECT_TRUE(destino->NotasFiscais().LoadFromString(QStringLiteral("<!-- <NFe> -->") + docs[1]));
    ASSERT_EQ(destino->NotasFiscais().Count(), 1);
    EXPECT_EQ(destino->NotasFiscais()[0]->NFe().ide.nNF, 202);
}

TEST(NotasFiscais, GravarXMLEArquivos)
{
    QTemporaryDir dir;
    auto c = NovoComponente(55, dir.path());
    // Saving an empty collection counts as success and writes nothing.
    EXPECT_TRUE(c->NotasFiscais().GravarXML());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

    // A note that was never filled has no Id, and the file name is made from the key, so there is
    // nothing to name it with.
    NotaFiscal *semId = c->NotasFiscais().Add();
    EXPECT_EQ(MensagemDe([&] { semId->CalcularNomeArquivo(); }), QStringLiteral("ID Inválido. Impossível Salvar XML"));
    c->NotasFiscais().Clear();

    NotaFiscal *nota = c->NotasFiscais().Add();
    Preencher(nota->NFe(), 55);
    // Saving works on a note that was not signed; the name is read only afterwards, once the call
    // has settled it.
    ASSERT_TRUE(nota->GravarXML());
    EXPECT_EQ(nota->NomeArq(), dir.path() + QLatin1Char('/') + nota->NumID() + QStringLiteral("-nfe.xml"));
    EXPECT_TRUE(QFileInfo::exists(nota->NomeArq()));

    // LoadFromFile keeps the file's name on the notes it loads.
    auto outro = NovoComponente(55, dir.path());
    EXPECT_TRUE(outro->NotasFiscais().LoadFromFile(nota->NomeArq()));
    ASSERT_EQ(outro->NotasFiscais().Count(), 1);
    EXPECT_EQ(outro->NotasFiscais()[0]->NomeArq(), nota->NomeArq());
    EXPECT_EQ(outro->NotasFiscais()[0]->NumID(), nota->NumID());
}

TEST(NotasFiscais, SalvarAoAssinarSoQuandoPermitido)
{
    QTemporaryDir dir;
    auto c = NovoComponente(55, dir.path());
    c->Configuracoes().Geral().setSalvar(true);
    c->Configuracoes().Arquivos().setSalvarApenasNFeProcessadas(true);
    NotaFiscal *nota = c->NotasFiscais().Add();
    Preencher(nota->NFe(), 55);
    // Both settings are on and the note has no protocol, so signing must succeed without leaving a
    // file.
    nota->Assinar();
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

    c->Configuracoes().Arquivos().setSalvarApenasNFeProcessadas(false);
    nota->Assinar();
    // Comparing the whole listing also rules out extra files, not just a missing one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{nota->NumID() + QStringLiteral("-nfe.xml")});
}

TEST(NotasFiscais, ImprimirSemDANFE)
{
    QTemporaryDir dir;
    auto c = NovoComponente(65, dir.path());
    NotaFiscal *nota = c->NotasFiscais().Add();
    // The note answers for its own model, 65, and names DANFCe, while the collection names DANFE
    // whatever the model, so the two texts differ on the same component.
    EXPECT_EQ(MensagemDe([&] { nota->Imprimir(); }), QStringLiteral("Componente DANFCe não associado."));
    EXPECT_EQ(MensagemDe([&] { c->NotasFiscais().Imprimir(); }), QStringLiteral("Componente DANFE não associado."));
}

// The component's time-zone setting decides the offset written with each moment: the
// same instant comes out as its own clock time in the chosen offset, never relabelled.
TEST(NotasFiscais, FusoHorarioDaConfiguracaoChegaAoXml)
{
    QTemporaryDir dir;
    auto c = NovoComponente(55, dir.path());
    TTimeZoneConf fuso;
    // Manual mode makes the string below the source of the offset, so the result does not hang on
    // the machine's own zone.
    fuso.setModoDeteccao(TModoDeteccao::tzManual);
    fuso.setTimeZoneStr(QStringLiteral("-05:00"));
    c->Configuracoes().WebServices().TimeZoneConf() = fuso;
    NotaFiscal *nota = c->NotasFiscais().Add();
    Preencher(nota->NFe(), 55);
    // Given in UTC so the instant is beyond doubt: 13:20:30 less five hours is 08:20:30, and less
    // three hours is 10:20:30.
    nota->NFe().ide.dhEmi = QDateTime(QDate(2024, 1, 15), QTime(13, 20, 30), Qt::UTC);
    EXPECT_EQ(TextoEntre(nota->GerarXml(), QStringLiteral("dhEmi")), QStringLiteral("2024-01-15T08:20:30-05:00"));

    fuso.setTimeZoneStr(QStringLiteral("-03:00"));
    c->Configuracoes().WebServices().TimeZoneConf() = fuso;
    // The second GerarXml must write the text afresh from the model and the current setting, not
    // hand back the earlier one.
    EXPECT_EQ(TextoEntre(nota->GerarXml(), QStringLiteral("dhEmi")), QStringLiteral("2024-01-15T10:20:30-03:00"));
}
