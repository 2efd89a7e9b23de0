// The writer's frame: key, roots, infNFe order, supplement and signature.
#include "AjudaEscritor.h"
#include "nfe/xml/NFeXmlWriter.h"

#include <gtest/gtest.h>

namespace {
// The 44-digit key that the minimal note must produce. Counting from zero, digits 6 to 19 hold the
// CNPJ, 35 to 42 hold cNF (87654321) and the last one is the check digit, 9. Changing the data in
// PreencherNotaMinima means recalculating this text.
const QString kChaveExemplo = QStringLiteral("41240111222333000181550010000025801876543219");
}

// Writing also changes the model: the calculated key goes back into infNFe.Id with the NFe prefix,
// and the check digit into ide.cDV. Both the model and the XML are checked, so they cannot drift
// apart.
TEST(EscritorNFe, ChaveCalculadaEDevolvidaAoModelo)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    TNFeXmlWriter w(&nfe);
    EXPECT_FALSE(w.GerarXml()); // always false: success is judged from the alerts
    EXPECT_EQ(w.ChaveNFe(), kChaveExemplo);
    EXPECT_EQ(nfe.infNFe.Id, QStringLiteral("NFe") + kChaveExemplo);
    // Modulo 11 over the first 43 digits, with weights 2 to 9 from the right: the sum is 585, the
    // remainder is 2, and 11 - 2 = 9.
    EXPECT_EQ(nfe.ide.cDV, 9);
    EXPECT_EQ(nfe.ide.cNF, 87654321);
    ConsultaXml x(w.Documento()->ObterXml());
    EXPECT_EQ(x.Texto(QStringLiteral("/n:NFe/n:infNFe/@Id")), nfe.infNFe.Id);
    EXPECT_EQ(x.Texto(QStringLiteral("/n:NFe/n:infNFe/@versao")), QStringLiteral("4.00"));
    EXPECT_EQ(x.Texto(QStringLiteral("//n:ide/n:cNF")), QStringLiteral("87654321"));
    EXPECT_EQ(x.Texto(QStringLiteral("//n:ide/n:cDV")), QStringLiteral("9"));
}

TEST(EscritorNFe, CodigoNumericoZeroSorteiaEGuardaOCodigo)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    // Zero means that no code was chosen, so the writer draws one and stores it in the note.
    // Storing it is what keeps the key stable when the same note is written again.
    nfe.ide.cNF = 0;
    TNFeXmlWriter w(&nfe);
    w.GerarXml();
    const QString chave = w.ChaveNFe();
    // Fatal on purpose, because the slices below are meaningless if the key is not 44 digits long.
    ASSERT_EQ(chave.size(), 44);
    // Compared as integers, so a drawn code with leading zeros in the key still matches the number
    // in the model.
    EXPECT_EQ(nfe.ide.cNF, chave.mid(35, 8).toInt());
    EXPECT_NE(nfe.ide.cNF, 0);
    EXPECT_EQ(nfe.ide.cDV, chave.right(1).toInt());
    // A second run keeps the same key: cNF now holds the drawn code.
    w.GerarXml();
    EXPECT_EQ(w.ChaveNFe(), chave);
}

TEST(EscritorNFe, NotaAvulsaUsaOCNPJDaReparticao)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    // Filling this CNPJ has two effects: it takes the place of the issuer's in the key, at digits
    // 6 to 19, and it makes the avulsa group appear.
    nfe.avulsa.CNPJ = QStringLiteral("76416940000128");
    TNFeXmlWriter w(&nfe);
    w.GerarXml();
    EXPECT_EQ(w.ChaveNFe().mid(6, 14), QStringLiteral("76416940000128"));
    ConsultaXml x(w.Documento()->ObterXml());
    EXPECT_EQ(x.Conta(QStringLiteral("/n:NFe/n:infNFe/n:avulsa")), 1);
}

TEST(EscritorNFe, XmlCompactoSemDeclaracao)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    const QByteArray xml = GerarXml(nfe);
    // Checked on the raw bytes, because a parser would hide an XML declaration, line breaks and
    // the order of attributes. On failure the first 120 bytes are shown.
    EXPECT_TRUE(xml.startsWith("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe Id=\"NFe")) << xml.left(120).constData();
    EXPECT_FALSE(xml.trimmed().contains('\n')); // at most a line end after the root
    EXPECT_FALSE(xml.contains("> <"));
}

TEST(EscritorNFe, IndentacaoPedidaNaoMudaOTexto)
{
    // What is signed later must be exactly what is sent: never indented.
    TNFe nfe;
    PreencherNotaMinima(nfe);
    // Both texts come from the same note, so the comparison needs a fixed key. That holds because
    // the minimal note has a nonzero cNF and no code is drawn between the two runs.
    const QByteArray compacto = GerarXml(nfe);
    TNFeXmlWriter w(&nfe);
    w.Opcoes()->IdentarXML = true;
    w.GerarXml();
    EXPECT_EQ(w.Documento()->ObterXml(), compacto);
}

TEST(EscritorNFe, RaizNFeOuNfeProcComProtocolo)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    {
        ConsultaXml x(GerarXml(nfe));
        EXPECT_EQ(x.Conta(QStringLiteral("/n:NFe")), 1);
        EXPECT_EQ(x.Conta(QStringLiteral("//n:protNFe")), 0);
    }
    // With the protocol filled in, the root changes: NFe moves inside nfeProc, followed by
    // protNFe. Paths that start at /n:NFe no longer match such a document.
    nfe.protNFe.nProt = QStringLiteral("141240000012345");
    nfe.protNFe.cStat = 100;
    ConsultaXml x(GerarXml(nfe));
    EXPECT_EQ(x.Texto(QStringLiteral("/n:nfeProc/@versao")), QStringLiteral("4.00"));
    EXPECT_EQ(x.Filhos(QStringLiteral("/n:nfeProc")), (QStringList{"NFe", "protNFe"}));
    EXPECT_EQ(x.Texto(QStringLiteral("/n:nfeProc/n:protNFe/n:infProt/n:nProt")), QStringLiteral("141240000012345"));
}

TEST(EscritorNFe, OrdemDosGruposDeInfNFe)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    // A street alone is enough to open the pickup group, and likewise the delivery group below.
    // The optional groups are filled so that their place among the fixed ones can be checked in a
    // single list.
    nfe.retirada.xLgr = QStringLiteral("RUA A");
    nfe.entrega.xLgr = QStringLiteral("RUA B");
    nfe.autXML.New()->CNPJCPF = QStringLiteral("11222333000181");
    nfe.det.New()->prod.nItem = 2;
    nfe.agropecuario.defensivo.New()->nReceituario = QStringLiteral("R1");
    ConsultaXml x(GerarXml(nfe));
    EXPECT_EQ(x.Filhos(QStringLiteral("/n:NFe/n:infNFe")),
              (QStringList{"ide", "emit", "dest", "retirada", "entrega", "autXML", "det", "det", "total", "transp", "pag",
                           "agropecuario"}));
}

TEST(EscritorNFe, NFCeSemCompradorIdentificadoNaoTemDest)
{
    TNFe nfe;
    PreencherNotaMinima(nfe, 65);
    EXPECT_EQ(ConsultaXml(GerarXml(nfe)).Conta(QStringLiteral("//n:dest")), 0);
    // The state alone, with no document or name added, already counts as an identified buyer in
    // model 65.
    nfe.dest.enderDest.UF = QStringLiteral("EX");
    EXPECT_EQ(ConsultaXml(GerarXml(nfe)).Conta(QStringLiteral("//n:dest")), 1);

    TNFe nfe55;
    PreencherNotaMinima(nfe55, 55);
    // Model 55 follows another rule: dest is written even when the buyer's document is empty.
    nfe55.dest.CNPJCPF.clear();
    EXPECT_EQ(ConsultaXml(GerarXml(nfe55)).Conta(QStringLiteral("//n:dest")), 1);
}

TEST(EscritorNFe, QrCodeEmCDATAOuTextoEUrlChaveSoNa400)
{
    TNFe nfe;
    PreencherNotaMinima(nfe, 65);
    const QString base = QStringLiteral("https://www.fazenda.pr.gov.br/nfce/qrcode");
    nfe.infNFeSupl.qrCode = base + QStringLiteral("?p=") + QString(44, QLatin1Char('1')) + QStringLiteral("|2|1|1|ABCDEF");
    nfe.infNFeSupl.urlChave = QStringLiteral("http://www.fazenda.pr.gov.br/nfce/consulta");
    QByteArray xml = GerarXml(nfe);
    // Looks at the bytes because a parser returns the same text with or without CDATA. This
    // address uses the ?p= form and is written as plain text.
    EXPECT_FALSE(xml.contains("CDATA"));
    ConsultaXml x(xml);
    EXPECT_EQ(x.Filhos(QStringLiteral("/n:NFe")), (QStringList{"infNFe", "infNFeSupl"}));
    EXPECT_EQ(x.Texto(QStringLiteral("//n:infNFeSupl/n:qrCode")), nfe.infNFeSupl.qrCode);
    EXPECT_EQ(x.Texto(QStringLiteral("//n:infNFeSupl/n:urlChave")), nfe.infNFeSupl.urlChave);

    // The other form of address has no ?p= and contains an ampersand. Inside CDATA the ampersand
    // stays as it is, where plain text would need it escaped.
    nfe.infNFeSupl.qrCode = base + QStringLiteral("/chave=") + QString(44, QLatin1Char('1')) + QStringLiteral("&a=1");
    xml = GerarXml(nfe);
    EXPECT_TRUE(xml.contains("<qrCode><![CDATA[" + nfe.infNFeSupl.qrCode.toUtf8() + "]]></qrCode>")) << xml.constData();

    // urlChave is still filled from above, so its absence comes from the version alone.
    nfe.infNFe.versao = 3.10;
    EXPECT_EQ(ConsultaXml(GerarXml(nfe)).Conta(QStringLiteral("//n:urlChave")), 0);
}

// assinada says whether the note arrives with signature values, and esperada whether the Signature
// group must be in the XML. The mode decides how the first leads to the second.
struct CasoAssinatura {
    const char *nome;
    TGeracaoAssinatura modo;
    bool assinada;
    bool esperada;
};
void PrintTo(const CasoAssinatura &c, std::ostream *os) { *os << c.nome; }


class EscritorAssinatura : public ::testing::TestWithParam<CasoAssinatura> {};

TEST_P(EscritorAssinatura, GrupoSignatureConformeOModo)
{
    const CasoAssinatura c = GetParam();
    TNFe nfe;
    PreencherNotaMinima(nfe, 65);
    // The QR code makes infNFeSupl appear, which lets the test check that Signature comes after it
    // and not directly after infNFe.
    nfe.infNFeSupl.qrCode = QStringLiteral("https://www.fazenda.pr.gov.br/nfce/qrcode?p=") + QString(60, QLatin1Char('1'));
    if (c.assinada) {
        nfe.Signature.DigestValue = QStringLiteral("AAAA");
        nfe.Signature.SignatureValue = QStringLiteral("BBBB");
        nfe.Signature.X509Certificate = QStringLiteral("CCCC");
    }
    TNFeXmlWriter w(&nfe);
    w.Opcoes()->GerarAssinatura = c.modo;
    w.GerarXml();
    ConsultaXml x(w.Documento()->ObterXml());
    EXPECT_EQ(x.Conta(QStringLiteral("/n:NFe/ds:Signature")), c.esperada ? 1 : 0);
    if (c.esperada) {
        EXPECT_EQ(x.Filhos(QStringLiteral("/n:NFe")), (QStringList{"infNFe", "infNFeSupl", "Signature"}));
        // The reference must point to the Id of infNFe, so it is # plus NFe plus the key. It is
        // written back to the model as well as to the XML.
        EXPECT_EQ(nfe.Signature.URI, QStringLiteral("#NFe") + w.ChaveNFe());
        EXPECT_EQ(x.Texto(QStringLiteral("//ds:Reference/@URI")), nfe.Signature.URI);
    } else {
        // When no group is written the model is left alone: URI stays empty even if the signature
        // values were filled.
        EXPECT_TRUE(nfe.Signature.URI.isEmpty());
    }
}

// gaSomenteAssinada follows the presence of values and gaSomenteNaoAssinada inverts it, so both
// are tried with and without them. gaSempre and gaNunca are each tried in the situation where they
// must go against it.
INSTANTIATE_TEST_SUITE_P(
    Modos, EscritorAssinatura,
    ::testing::Values(CasoAssinatura{"PadraoSemValores", TGeracaoAssinatura::gaSomenteAssinada, false, false},
                      CasoAssinatura{"PadraoAssinada", TGeracaoAssinatura::gaSomenteAssinada, true, true},
                      CasoAssinatura{"Sempre", TGeracaoAssinatura::gaSempre, false, true},
                      CasoAssinatura{"Nunca", TGeracaoAssinatura::gaNunca, true, false},
                      CasoAssinatura{"NaoAssinadaSemValores", TGeracaoAssinatura::gaSomenteNaoAssinada, false, true},
                      CasoAssinatura{"NaoAssinadaComValores", TGeracaoAssinatura::gaSomenteNaoAssinada, true, false}),
    [](const ::testing::TestParamInfo<CasoAssinatura> &i) { return std::string(i.param.nome); });

TEST(EscritorNFe, AgropecuarioComGuiaOuSemNada)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    // An untouched note has no such group. The transit guide filled next opens it without any
    // defensivo item.
    EXPECT_EQ(ConsultaXml(GerarXml(nfe)).Conta(QStringLiteral("//n:agropecuario")), 0);
    nfe.agropecuario.guiaTransito.tpGuia = TtpGuia::tpgGTA;
    nfe.agropecuario.guiaTransito.UFGuia = QStringLiteral("PR");
    nfe.agropecuario.guiaTransito.nGuia = QStringLiteral("123");
    ConsultaXml x(GerarXml(nfe));
    EXPECT_EQ(x.Filhos(QStringLiteral("//n:agropecuario/n:guiaTransito")), (QStringList{"tpGuia", "UFGuia", "nGuia"}));
    EXPECT_EQ(x.Texto(QStringLiteral("//n:guiaTransito/n:tpGuia")), QStringLiteral("1"));
}
