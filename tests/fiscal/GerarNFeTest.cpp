// The signed document built from the NF rows.
#include "FixturaEmissao.h"
#include "testutil/Excecao.h"

namespace {

// The result is read back as XML text, so rounding, number format and signature are all checked on
// what would be sent. The arguments of nota after the code are the federal and state percentages
// behind the approximate taxes checked below.
TEST_F(GerarNFe, NFCeAssinadaValidaComTrocoEImpostosAproximados)
{
    // 3 x 3.3333 = 10.00; federal 13.45% and state 18% of it.
    const int id = nota(65, C("3"), C("3.3333"), 102, C("13.45"), C("18"));
    // 20.00 is handed over for a total of 10.00, so the change expected in vTroco is 20.00 - 10.00
    // = 10.00.
    pagamento(id, 1, C("20"));
    TZIDeNFe nfe;
    TFiscal f(term.dm.get(), term.config.get());
    // GerarNFe receives no id: it works on the note held in ID_NF, which therefore has to be set
    // before the call.
    f.ID_NF = id;
    f.GerarNFe(nfe, true);
    ASSERT_EQ(nfe.NotasFiscais().Count(), 1);
    const QString x = xml(nfe);
    QString saida;
    // The verifier returns 0 for a good signature and leaves its output in saida, which is shown
    // if the check fails.
    EXPECT_EQ(VerificarComXmlsec(x.toUtf8(), QStringLiteral("infNFe"), saida), 0) << saida.toStdString();
    EXPECT_EQ(tag(x, QStringLiteral("natOp")), QStringLiteral("VENDA PARA CONSUMIDOR FINAL"));
    EXPECT_EQ(tag(x, QStringLiteral("vProd")), QStringLiteral("10.00"));
    EXPECT_EQ(tag(x, QStringLiteral("vNF")), QStringLiteral("10.00"));
    EXPECT_EQ(tag(x, QStringLiteral("vTroco")), QStringLiteral("10.00"));
    // CSOSN 102 writes no ICMS base, so the totals carry none.
    EXPECT_EQ(tag(x, QStringLiteral("vBC")), QStringLiteral("0.00"));
    // The goods' origin from the item.
    EXPECT_EQ(tag(x, QStringLiteral("orig")), QStringLiteral("2"));
    // Approximate taxes: round2(10.00 x 13.45 / 100) = 1.34 (the rate is not cut to 0.13 first) and 1.80.
    EXPECT_EQ(tag(x, QStringLiteral("vTotTrib")), QStringLiteral("3.14"));
    // The text for the consumer writes decimals with a comma, while the XML fields use a point.
    // Its two amounts are the parts of the total above: 1.34 + 1.80 = 3.14.
    EXPECT_TRUE(tag(x, QStringLiteral("infCpl")).contains(QStringLiteral("Trib aprox R$ 1,34 Federal, R$ 1,80 Estadual")))
        << x.toStdString();
    // The issuer's own state and its code, no fixed one.
    EXPECT_EQ(tag(x, QStringLiteral("cUF")), QStringLiteral("42"));
    // Matched as a whole element, because the two letters alone could turn up in another text of
    // the document.
    EXPECT_TRUE(x.contains(QStringLiteral("<UF>SC</UF>")));
    // The key's code is the one kept on the NF.
    EXPECT_EQ(tag(x, QStringLiteral("cNF")).toInt(),
              valor(QStringLiteral("SELECT CNF FROM NF WHERE ID = :ID"), {{"ID", id}}).asInteger());
    // Without a configured technician code there is no idCSRT.
    EXPECT_FALSE(x.contains(QStringLiteral("idCSRT")));
    // Totals stored on the row.
    EXPECT_EQ(valor(QStringLiteral("SELECT VNF FROM NF WHERE ID = :ID"), {{"ID", id}}).asCurrency(), C("10"));
    // Currency() is zero: the row must agree with the vBC of 0.00 in the document, although the
    // goods are worth 10.00.
    EXPECT_EQ(valor(QStringLiteral("SELECT VBC FROM NF WHERE ID = :ID"), {{"ID", id}}).asCurrency(), Currency());
}

// A note whose stored payments fall short of its total still gets a document that balances,
// because the build adds a payment line for the difference. Here 45.50 - 30.00 leaves 15.50 to
// add.
TEST_F(GerarNFe, PagamentoAbaixoDoTotalRecebeOComplemento)
{
    const int id = nota(65, C("1"), C("45.50"), 102);
    pagamento(id, 1, C("30"));
    TZIDeNFe nfe;
    TFiscal f(term.dm.get(), term.config.get());
    f.ID_NF = id;
    f.GerarNFe(nfe, true);
    const TNFe &n = nfe.NotasFiscais().Items(0)->NFe();
    // A single payment was stored, so a count of 2 shows that the build added the second line. The
    // ASSERT also protects the reads of pag[1] that follow.
    ASSERT_EQ(n.pag.Count(), 2);
    EXPECT_EQ(FormaPagamentoToStr(n.pag[1]->tPag), QStringLiteral("05"));
    EXPECT_EQ(n.pag[1]->vPag, C("15.50"));
    // 30.00 + 15.50 is exactly 45.50, so the complement must not produce change.
    EXPECT_EQ(n.pag.vTroco, Currency());
}

// The answer of the authority is stored whole: when its XML cannot be written
// (here the engine refuses the second change of the row) the status is not
// kept either, so no row says "contingency" without the document it stands for.
TEST_F(GerarNFe, RetornoGuardadoNumaSoGravacao)
{
    const int id = nota(65, C("1"), C("10"), 102);
    pagamento(id, 1, C("10"));
    TZIDeNFe nfe;
    TFiscal f(term.dm.get(), term.config.get());
    f.ID_NF = id;
    f.GerarNFe(nfe, true);
    // Read after the build, so it is the status in force just before the save under test.
    const int antes = valor(QStringLiteral("SELECT CSTAT FROM NF WHERE ID = :ID"), {{"ID", id}}).asInteger();
    // 99 is the status a note gets in contingency. If the row already had it, the last comparison
    // could not tell a status that was undone from one that was wrongly kept.
    ASSERT_NE(antes, 99);
    // The exception has to exist before the trigger that names it. Both are created after GerarNFe
    // so that updates of NF made by the build are not counted.
    executa(QStringLiteral("CREATE EXCEPTION E_SEGUNDA_GRAVACAO 'segunda gravacao recusada'"));
    // Counts the updates of NF in a session variable, which outlives a single transaction. On the
    // first update the variable is null, so N = 0 + 1 and the change passes; on the second N = 2
    // and the exception is raised.
    executa(QStringLiteral("CREATE TRIGGER T_SEGUNDA_GRAVACAO FOR NF BEFORE UPDATE AS DECLARE VARIABLE N INTEGER; "
                           "DECLARE VARIABLE R INTEGER; BEGIN "
                           "N = COALESCE(CAST(RDB$GET_CONTEXT('USER_SESSION', 'GRAVACOES_NF') AS INTEGER), 0) + 1; "
                           "R = RDB$SET_CONTEXT('USER_SESSION', 'GRAVACOES_NF', N); "
                           "IF (N >= 2) THEN EXCEPTION E_SEGUNDA_GRAVACAO; END"));
    // Chooses the note again, so that the save does not depend on what the build left in the
    // field.
    f.ID_NF = id;
    // The save must fail with a database error whose message begins with this text; what follows
    // the line break is left unchecked.
    EXPECT_EXCECAO_INICIA(ErroBanco, f.SalvarRetornoSefaz(nfe, 3), QStringLiteral("Erro ao salvar XML!\r"));
    // The first update was let through by the trigger, so finding the old status here means that
    // it was undone together with the refused one.
    EXPECT_EQ(valor(QStringLiteral("SELECT CSTAT FROM NF WHERE ID = :ID"), {{"ID", id}}).asInteger(), antes);
}

// Invalid codes found while building are gathered and shown once, as a list,
// after the build; the document is still built from what is valid.
TEST_F(GerarNFe, CodigosInvalidosMostradosNumaSoLista)
{
    const int id = nota(65, C("1"), C("10"), 102);
    pagamento(id, 1, C("10"));
    // The codes are put straight into the row, past whatever sets them normally. 7 is accepted for
    // neither field, which gives the build two separate problems to report.
    executa(QStringLiteral("UPDATE NF SET IDDEST = 7, INDPRESS = 7 WHERE ID = :ID"), {{"ID", id}});
    // The expected warning is announced before the build, since the dialog is answered from this
    // script while GerarNFe is still running.
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("IDDEST inválida!"));
    TZIDeNFe nfe;
    TFiscal f(term.dm.get(), term.config.get());
    f.ID_NF = id;
    f.GerarNFe(nfe, false);
    // Two bad codes but one dialog: a build that warned at each code would leave two texts here.
    // Both messages are then looked for in that single text.
    ASSERT_EQ(roteiro->textos().size(), 1) << roteiro->textos().join(QStringLiteral(" | ")).toStdString();
    const QString texto = roteiro->textos().constFirst();
    EXPECT_TRUE(texto.contains(QStringLiteral("IDDEST inválida!"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("INDPRESS inválido!"))) << texto.toStdString();
    // The bad codes must not stop the build: the note is there and its total is still 1 x 10.00.
    ASSERT_EQ(nfe.NotasFiscais().Count(), 1);
    EXPECT_EQ(nfe.NotasFiscais().Items(0)->NFe().total.ICMSTot.vNF, C("10"));
}

// An item whose ICMS code belongs to the other tax regime stops the build with a message
// that names the item and what to put right on the product, never with the document's
// group names.
TEST_F(GerarNFe, CodigoDoICMSDeOutroRegimeParaComOItemEOQueCorrigir)
{
    // One mismatch between company and product: crt is the tax regime set for the issuer, codigo
    // the ICMS code given to the item, and trechos the fragments that must all appear in the
    // message. nome only labels a failure.
    struct Caso {
        const char *nome;
        int crt;
        int codigo;
        const char *trechos[3];
    };
    // The mismatch is tried in both directions, regime 1 with a CST and regime 3 with a CSOSN,
    // because the advice differs: each message has to name the kind of code the company's regime
    // uses.
    const Caso casos[] = {
        {"CST numa empresa do Simples", 1, 0,
         {"Item 1 (001 - CAFE TORRADO 500G): o produto está com o CST 00 do ICMS",
          "a empresa é do Simples Nacional, que usa CSOSN", "Corrija na tributação do produto o CSOSN"}},
        {"CSOSN numa empresa do regime normal", 3, 102,
         {"Item 1 (001 - CAFE TORRADO 500G): o produto está com o CSOSN 102, próprio do Simples Nacional",
          "a empresa é do regime normal, que usa CST", "Corrija na tributação do produto o CST do ICMS"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // The regime belongs to the terminal's settings, not to the note, so it stays in force
        // after the loop until it is set again.
        term.config->setCRT_Emissor(c.crt);
        const int id = nota(65, C("1"), C("10"), c.codigo);
        pagamento(id, 1, C("10"));
        TZIDeNFe nfe;
        TFiscal f(term.dm.get(), term.config.get());
        f.ID_NF = id;
        // The build is expected to throw, and the fragments are looked for in the text of that
        // exception.
        const QString msg = MensagemDaExcecao([&] { f.GerarNFe(nfe, true); });
        for (const char *t : c.trechos)
            EXPECT_TRUE(msg.contains(QString::fromUtf8(t))) << msg.toStdString();
        // Words from the structure of the XML and from its validation. Finding one would mean that
        // a technical message reached the operator in place of the explanation.
        for (const char *grupo : {"ICMS00", "ICMSSN", "falta", "Element"})
            EXPECT_FALSE(msg.contains(QString::fromLatin1(grupo))) << msg.toStdString();
    }
    // The code of the company's own regime builds.
    term.config->setCRT_Emissor(3);
    // The counterpart of the refusals: under regime 3 a CST, here 41, must build without an
    // exception, so the check does not reject regime 3 as such.
    const int id = nota(65, C("1"), C("10"), 41);
    pagamento(id, 1, C("10"));
    TZIDeNFe nfe;
    TFiscal f(term.dm.get(), term.config.get());
    f.ID_NF = id;
    EXPECT_NO_THROW(f.GerarNFe(nfe, true));
}

// CST 20 with 2.40 of relieved ICMS on 100.00: the total deducts the relief, and
// the item says so with indDeduzDeson 1, or the authority's sum differs (610).
TEST_F(GerarNFe, ICMSDesoneradoDeduzidoDoTotalLevaOIndicador)
{
    // CST 20 is a code of the normal regime; with the issuer in the Simples Nacional the build
    // would be refused, as the test above shows.
    term.config->setCRT_Emissor(3);
    clienteComEndereco();
    const int id = nota(55, C("1"), C("100"), 20);
    const int item = itemDe(id);
    TFiscal f(term.dm.get(), term.config.get());
    // The fields of TFiscal are what SalvarICMS stores, so they are cleared before the item is
    // filled in. The ids are set after the clearing.
    f.LimparCampos();
    f.ID_NF = id;
    f.ID_Item = item;
    f.MODBC = 3;
    // A reduction of 10% takes the base from 100.00 to 90.00, and 17% of 90.00 is the 15.30 given
    // as VICMS.
    f.PREDBC = C("10");
    f.VBC = C("90");
    f.PICMS = C("17");
    f.VICMS = C("15.30");
    f.VICMSDESON = C("2.40");
    f.MOTDESICMS = 9;
    f.SalvarICMS();
    // Pays exactly the net total, 100.00 - 2.40 = 97.60, so that the build has neither a
    // complement nor change to add.
    pagamento(id, 1, C("97.60"));
    TZIDeNFe nfe;
    // Clears the values typed for the item, so that the build has to take the relief from the
    // stored row.
    f.LimparCampos();
    f.ID_NF = id;
    f.GerarNFe(nfe, true);
    const QString x = xml(nfe);
    EXPECT_EQ(tag(x, QStringLiteral("vICMSDeson")), QStringLiteral("2.40"));
    EXPECT_EQ(tag(x, QStringLiteral("motDesICMS")), QStringLiteral("9"));
    EXPECT_EQ(tag(x, QStringLiteral("indDeduzDeson")), QStringLiteral("1")) << x.toStdString();
    EXPECT_EQ(tag(x, QStringLiteral("vNF")), QStringLiteral("97.60"));
    const TNFe &n = nfe.NotasFiscais().Items(0)->NFe();
    EXPECT_EQ(n.det[0]->imposto.ICMS.indDeduzDeson, TIndicadorEx::tieSim);
}

// A reason as the authority words it and the key expected from it; an empty chave means that no
// key may be found.
struct CasoMotivo {
    const char *motivo;
    const char *chave;
};

// ChaveDoMotivo is static and works on the text alone, so this test needs neither the database nor
// a fixture.
TEST(ChaveDoMotivo, PrimeiraSequenciaDe44Digitos)
{
    const QString k = QStringLiteral("41261211222333000181650010000000011548743190");
    // The cases cover a key in brackets followed by a shorter number, a key in running text, a run
    // of 42 digits that must be passed over before the key, and a text with digits but no key.
    const CasoMotivo casos[] = {
        {"Rejeicao: Duplicidade de NF-e, com diferenca na Chave de Acesso [chNFe: 41261211222333000181650010000000011548743190][nRec:412000000000001]",
         "41261211222333000181650010000000011548743190"},
        {"Rejeicao: chave 41261211222333000181650010000000011548743190 sem colchetes", "41261211222333000181650010000000011548743190"},
        // 45 digits are no key; the 44 that follow a shorter run are.
        {"[nRec:412345678901234567890123456789012345678901] e 41261211222333000181650010000000011548743190",
         "41261211222333000181650010000000011548743190"},
        {"Rejeicao sem chave [123]", ""},
    };
    for (const CasoMotivo &c : casos)
        EXPECT_EQ(TFiscal::ChaveDoMotivo(QString::fromLatin1(c.motivo)), QString::fromLatin1(c.chave)) << c.motivo;
    // Checks the sample itself: the expected keys repeat this literal, and a digit lost in typing
    // would otherwise look like an error in the search.
    EXPECT_EQ(k.size(), 44);
}

// Emission with the authority out of reach. The service addresses lead to a local port that
// refuses the connection, so sending fails quickly and without depending on an outside network,
// and the tests can look at what remains in the row.
class TransmitirNF : public GerarNFe
{
protected:
    void SetUp() override
    {
        GerarNFe::SetUp();
        // Every service of the issuer's state on a port nobody listens to.
        QByteArray ini;
        // Both models are covered, each in the state's own section and in the SVRS one, so that
        // whichever of these sections is consulted leads to the closed port. The QR code and
        // consultation addresses are there because the NFC-e carries them in its own text.
        for (const char *secao : {"NFe_SC_H", "NFCe_SC_H", "NFe_SVRS_H", "NFCe_SVRS_H"})
            ini += QByteArray("[") + secao + "]\r\nNfeStatusServico_4.00=https://127.0.0.1:1/s\r\n"
                   "NfeAutorizacao_4.00=https://127.0.0.1:1/a\r\nNfeRetAutorizacao_4.00=https://127.0.0.1:1/r\r\n"
                   "NfeConsultaProtocolo_4.00=https://127.0.0.1:1/c\r\n"
                   "URL-QRCode_2.00=https://hom.sat.sef.sc.gov.br/nfce/consulta\r\n"
                   "URL-ConsultaNFCe_2.00=https://hom.sat.sef.sc.gov.br/nfce/consulta\r\n";
        servicos(ini);
    }
};

TEST_F(TransmitirNF, ModeloZeroNaoFazNada)
{
    const int id = nota(65, C("1"), C("10"), 102);
    TFiscal f(term.dm.get(), term.config.get());
    // The second argument is the model and the third the status the note is in: 0 for one not yet
    // sent, 99 in the contingency test below. With model 0 the call must leave the row without XML
    // and with status 0.
    f.TransmitirNF(id, 0, 0);
    EXPECT_TRUE(col(id, "XML").asString().isEmpty());
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 0);
}

TEST_F(TransmitirNF, FalhaDeTransporteGuardadaComACausa)
{
    const int id = nota(65, C("1"), C("10"), 102);
    pagamento(id, 1, C("10"));
    TFiscal f(term.dm.get(), term.config.get());
    f.TransmitirNF(id, 65, 0);
    // No answer is not a decision of the authority, so the status stays 0 and the cause goes into
    // XMOTIVO alone.
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 0);
    const QString motivo = col(id, "XMOTIVO").asString();
    EXPECT_TRUE(motivo.startsWith(QStringLiteral("Falha na Transmissão: "))) << motivo.toStdString();
    // The operator's sentence, not the transport's codes and address (those go to the log).
    EXPECT_TRUE(motivo.contains(QStringLiteral("Sem comunicação com o serviço da SEFAZ: o servidor do serviço não "
                                               "aceitou a conexão.")))
        << motivo.toStdString();
    EXPECT_FALSE(motivo.contains(QStringLiteral("127.0.0.1:1"))) << motivo.toStdString();
    // The signed document is kept with its key.
    const QString chave = col(id, "CHAVE").asString();
    // Key and signed XML are stored although the sending failed, so the row still identifies the
    // document that may be asked about later.
    EXPECT_EQ(chave.size(), 44);
    EXPECT_TRUE(col(id, "XML").asString().contains(QStringLiteral("<Signature")));
}

TEST_F(TransmitirNF, NFCeEmContingenciaGuardadaEReenviadaSemAlteracao)
{
    // The mode is read from the settings, so it has to be on before the note is transmitted. The
    // same send with it off ends as a transmission failure, as in the test above.
    term.config->setNF_Contigencia(true);
    const int id = nota(65, C("1"), C("10"), 102);
    pagamento(id, 1, C("10"));
    TFiscal f(term.dm.get(), term.config.get());
    f.TransmitirNF(id, 65, 0);
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 99);
    EXPECT_EQ(col(id, "XMOTIVO").asString(),
              QStringLiteral("Gerada em contingência, transmitir o mais rápido possível!"));
    // A contingency document has not been seen by the authority, so it has no protocol yet.
    EXPECT_TRUE(col(id, "NPROT").asString().isEmpty());
    const QString xml = col(id, "XML").asString();
    const QString chave = col(id, "CHAVE").asString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<tpEmis>9</tpEmis>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("SEFAZ-SC")));
    QString saida;
    EXPECT_EQ(VerificarComXmlsec(xml.toUtf8(), QStringLiteral("infNFe"), saida), 0) << saida.toStdString();

    // Still in contingency: refused, nothing changes.
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("CONTINGÊNCIA"));
    // 99 tells TransmitirNF that the note is already a stored contingency document. While the mode
    // is still on, the operator gets a warning and the status is left alone.
    f.TransmitirNF(id, 65, 99);
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 99);

    // Back to normal: the stored document goes as it is (here the service is down);
    // without an answer it stays in contingency under its key, and the operator is told.
    term.config->setNF_Contigencia(false);
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("continua com a sua chave"));
    f.TransmitirNF(id, 65, 99);
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 99);
    EXPECT_EQ(col(id, "CHAVE").asString(), chave);
    // The reason now reports the failed attempt while the status remains 99, so the note still
    // counts as waiting to be sent.
    EXPECT_TRUE(col(id, "XMOTIVO").asString().startsWith(QStringLiteral("Falha na Transmissão")));
    const QString depois = col(id, "XML").asString();
    // A rebuilt document would get a new emission time and with it another signature. Equal values
    // show that the stored document itself was kept, which matters because a copy may already be
    // with the customer.
    EXPECT_EQ(tag(depois, QStringLiteral("dhEmi")), tag(xml, QStringLiteral("dhEmi")));
    EXPECT_EQ(tag(depois, QStringLiteral("SignatureValue")), tag(xml, QStringLiteral("SignatureValue")));
}

TEST_F(EmissaoSefaz, NFCeAutorizadaGuardaONfeProc)
{
    // The fake authority's answer is set up before the send. The payment of 25.00 equals 2 x
    // 12.50, so no complement or change is involved.
    autoriza(100, "Autorizado o uso da NF-e");
    const int id = nota(65, C("2"), C("12.50"), 102);
    pagamento(id, 1, C("25"));
    TFiscal f(term.dm.get(), term.config.get());
    f.TransmitirNF(id, 65, 0);
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 100) << col(id, "XMOTIVO").asString().toStdString();
    EXPECT_EQ(col(id, "NPROT").asString(), QStringLiteral("142260000000123"));
    const QString xml = col(id, "XML").asString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<nfeProc"))) << xml.left(300).toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<protNFe")));
    QString saida;
    // The stored XML now wraps the signed note together with its protocol; the signature must
    // still verify, so the wrapping may not alter the signed part.
    EXPECT_EQ(VerificarComXmlsec(xml.toUtf8(), QStringLiteral("infNFe"), saida), 0) << saida.toStdString();

    // The 80 mm receipt of the stored document, its QR code read back from the page.
    TZIDeNFe nfe;
    // The receipt is printed from the XML read back from the row, in a new component, so it
    // depends on nothing left in memory by the transmission.
    ASSERT_TRUE(nfe.NotasFiscais().LoadFromString(xml));
    TZIDeNFeDANFCeFortes danfce;
    f.ConfigurarDANFCe(danfce);
    EXPECT_TRUE(danfce.FormularioContinuo);
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    danfce.ImprimirDANFEPDF(&pdf, &nfe.NotasFiscais().Items(0)->NFe());
    const QString arquivo = schemas.filePath(QStringLiteral("cupom.pdf"));
    QFile saidaPdf(arquivo);
    // The code reader takes a file path, so the PDF is copied from memory to disk. The file is
    // closed before reading, or its last bytes might still be in the buffer.
    ASSERT_TRUE(saidaPdf.open(QIODevice::WriteOnly));
    saidaPdf.write(pdf.data());
    saidaPdf.close();
    FerramentasPdf::Guarda(arquivo, QStringLiteral("cupom-nfce.pdf"));
    const QString qr = nfe.NotasFiscais().Items(0)->NFe().infNFeSupl.qrCode;
    // Without a QR text in the document there would be nothing meaningful to compare with the
    // page, so the test stops here.
    ASSERT_FALSE(qr.isEmpty());
    EXPECT_TRUE(FerramentasPdf::LeCodigos(arquivo, 1).contains(QStringLiteral("QR-Code:") + qr))
        << FerramentasPdf::LeCodigos(arquivo, 1).join(u'\n').toStdString();
}

TEST_F(EmissaoSefaz, RespostasGuardadas)
{
    // An answer and what must remain of it: cStat and motivo are what the authority says,
    // digestErrado gives its protocol the digest of another document, guardado is the status
    // expected in the row, and desvincula says whether the note must be released from its sale.
    struct Caso {
        int cStat;
        const char *motivo;
        bool digestErrado;
        int guardado;
        bool desvincula = false;
    };
    // The status answered is not always the one stored: 526 and the 100 with a foreign digest both
    // leave 0. Release from the sale is a separate matter: 302, 206 and 526 release it, while 778,
    // 539 and the unconfirmed 100 keep it.
    const Caso casos[] = {
        {778, "Rejeicao: Informado NCM inexistente", false, 778}, // a rejection, as answered
        // 100 with another document's digest: not taken, the key is queried; "unknown
        // there" right after the send is no decision: the row keeps what tells to query it.
        {100, "Autorizado o uso da NF-e", true, 0},
        {302, "Rejeicao: Uso Denegado", false, 302, true},
        {206, "Rejeicao: NF-e ja esta inutilizada", false, 206, true},
        {526, "Rejeicao: Consulta a uma Chave de Acesso muito antiga", false, 0, true},
        {539, "Rejeicao: Duplicidade de NF-e, com diferenca na Chave de Acesso [chNFe:42261211222333000181650010000000011548743190]", false, 539},
    };
    // The protocol query answers 217, unknown key, and repeats the key it was asked about so that
    // the answer belongs to the question. It is registered once and serves all the cases.
    sefaz->gera("/c", [](const SefazFalsa::Requisicao &r) {
        const QByteArray chave = entre(r.corpo, "chNFe");
        return SefazFalsa::Cenario{
            200, {},
            "<retConsSitNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>"
            "SC-1</verAplic><cStat>217</cStat><xMotivo>Rejeicao: NF-e nao consta na base de dados da SEFAZ</xMotivo>"
            "<cUF>42</cUF><dhRecbto>2026-12-12T10:15:00-03:00</dhRecbto><chNFe>" + chave + "</chNFe></retConsSitNFe>",
            0, false};
    });
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.cStat);
        // Replaces the answer to the send for this case; the database and the fake authority are
        // shared by the whole loop, so each case also makes its own note and sale.
        autoriza(c.cStat, c.motivo, c.digestErrado);
        const int id = nota(65, C("1"), C("10"), 102);
        pagamento(id, 1, C("10"));
        // The cash opening comes first because the sale refers to it by the highest id, and the
        // note is then linked to the sale in the same way. Another order would pick up a row of
        // the previous case.
        executa(QStringLiteral("INSERT INTO ABERTURAS_CAIXAS (ID_USUARIO, NCAIXA) VALUES (1, 1)"));
        executa(QStringLiteral("INSERT INTO VENDAS (ID_CLIENTE, ID_USUARIO, ID_TIPO_VENDA, ID_VENDEDOR, "
                               "ID_ABERTURA_CAIXA, NCAIXA, ATIVO) VALUES (1, 1, 1, 1, "
                               "(SELECT MAX(ID) FROM ABERTURAS_CAIXAS), 1, TRUE)"));
        executa(QStringLiteral("UPDATE NF SET ID_VENDA = (SELECT MAX(ID) FROM VENDAS) WHERE ID = :ID"), {{"ID", id}});
        // For 526 that particular warning must appear; in the other cases warnings are accepted
        // whatever they say.
        if (c.cStat == 526)
            roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Consulta a uma chave muito antiga!"));
        else
            roteiro->aceitaAvisos();
        TFiscal f(term.dm.get(), term.config.get());
        f.TransmitirNF(id, 65, 0);
        EXPECT_TRUE(roteiro->cumprido());
        // The note was linked to a sale just before the send, so a null here can only come from
        // handling the answer.
        EXPECT_EQ(col(id, "ID_VENDA").ehNulo(), c.desvincula);
        EXPECT_EQ(col(id, "CSTAT").asInteger(), c.guardado) << col(id, "XMOTIVO").asString().toStdString();
        EXPECT_NE(col(id, "CSTAT").asInteger(), 100);
        // The row with status 0 has to say why: the authority answered 100, but nothing proved
        // that it was for this document. For the rejections the authority's own words are kept.
        if (c.cStat == 100) {
            EXPECT_EQ(col(id, "XMOTIVO").asString(),
                      QStringLiteral("Status 100 sem protocolo correspondente; consultar a chave"));
        } else if (c.cStat != 526) {
            EXPECT_EQ(col(id, "XMOTIVO").asString(), QString::fromLatin1(c.motivo));
        }
    }
}

// The protocol query answers 100 for whatever key is asked, with its protocol, given
// to the last document sent of that key (the digest of its signature).
void consultaAutorizada(SefazFalsa &sefaz)
{
    // The handler reads the list of requests at the moment of the query, not when it is
    // registered, so it can be set up before the document exists.
    sefaz.gera("/c", [&sefaz](const SefazFalsa::Requisicao &r) {
        const QByteArray chave = entre(r.corpo, "chNFe");
        QByteArray digest;
        // There is no break, so a later send of the same key overrides an earlier one. If no
        // document of that key was sent, digest stays empty and the protocol matches nothing,
        // which is what happens for a key belonging to someone else's note.
        for (const auto &q : sefaz.requisicoes())
            if (q.caminho == "/a" && q.corpo.contains("Id=\"NFe" + chave))
                digest = entre(q.corpo, "DigestValue");
        return SefazFalsa::Cenario{
            200, {},
            "<retConsSitNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>"
            "SC-1</verAplic><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo><cUF>42</cUF>"
            "<dhRecbto>2026-12-12T10:16:00-03:00</dhRecbto><chNFe>" + chave + "</chNFe>"
            "<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SC-1</verAplic><chNFe>" + chave
            + "</chNFe><dhRecbto>2026-12-12T10:15:00-03:00</dhRecbto><nProt>142260000000777</nProt><digVal>" + digest
            + "</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>"
              "</retConsSitNFe>",
            0, false};
    });
}

// A 100 whose protocol is not this document's is followed by a query of the key; the
// query's protocol for the stored document is taken: status 100, the protocol and nfeProc.
TEST_F(EmissaoSefaz, ConsultaDaChaveRegistraAAutorizacaoDoDocumentoGuardado)
{
    // The wrong digest makes the first 100 unusable, which forces the query. Both answers must be
    // in place before TransmitirNF, since the query is made within that same call.
    autoriza(100, "Autorizado o uso da NF-e", true);
    consultaAutorizada(*sefaz);
    const int id = nota(65, C("1"), C("10"), 102);
    pagamento(id, 1, C("10"));
    roteiro->aceitaAvisos();
    TFiscal f(term.dm.get(), term.config.get());
    f.TransmitirNF(id, 65, 0);
    const QString chave = col(id, "CHAVE").asString();
    ASSERT_EQ(chave.size(), 44);
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 100) << col(id, "XMOTIVO").asString().toStdString();
    // This number comes from the query; the protocol given at the send ends in 123. It shows which
    // of the two answers was recorded.
    EXPECT_EQ(col(id, "NPROT").asString(), QStringLiteral("142260000000777"));
    const QString xml = col(id, "XML").asString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<nfeProc"))) << xml.left(200).toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<nProt>142260000000777</nProt>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("Id=\"NFe") + chave));

    // Queried again by its own key: the same.
    f.LimparCampos();
    f.ID_NF = id;
    // Asking again about a note already authorised must leave its status and key as they are.
    f.ConsultarChave(chave);
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 100);
    EXPECT_EQ(col(id, "CHAVE").asString(), chave);
}

// After a 539 the key in the reason is another document's: its 100 neither authorises
// the stored document nor takes over the row's key.
TEST_F(EmissaoSefaz, ConsultaDaChaveDeOutroDocumentoNaoTrocaAChave)
{
    const QByteArray outra = "42261211222333000181650010000000011548743190";
    autoriza(539, "Rejeicao: Duplicidade de NF-e, com diferenca na Chave de Acesso [chNFe:" + outra + "]");
    // The query says 100 for this foreign key too, so the row is left alone because the document
    // differs and not because the answer was negative.
    consultaAutorizada(*sefaz);
    const int id = nota(65, C("1"), C("10"), 102);
    pagamento(id, 1, C("10"));
    roteiro->aceitaAvisos();
    TFiscal f(term.dm.get(), term.config.get());
    f.TransmitirNF(id, 65, 0);
    ASSERT_EQ(col(id, "CSTAT").asInteger(), 539);
    const QString chave = col(id, "CHAVE").asString();
    const QString xml = col(id, "XML").asString();
    // The premise of the test: were the two keys equal, an unchanged key below would prove
    // nothing.
    ASSERT_NE(chave, QString::fromLatin1(outra));

    f.LimparCampos();
    f.ID_NF = id;
    // The key to query is taken from the stored reason, not from the row's CHAVE, so the answer is
    // about the other document.
    f.ConsultarChaveDoMotivo(col(id, "XMOTIVO").asString());
    EXPECT_EQ(col(id, "CHAVE").asString(), chave);
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 539);
    EXPECT_TRUE(col(id, "NPROT").asString().isEmpty());
    EXPECT_EQ(col(id, "XML").asString(), xml);
    const QString motivo = col(id, "XMOTIVO").asString();
    EXPECT_TRUE(motivo.contains(QString::fromLatin1(outra))) << motivo.toStdString();
    // The answer about the other key is recorded in the reason only; status, key, protocol and XML
    // were compared above with their values before the query.
    EXPECT_TRUE(motivo.contains(QStringLiteral("100 - Autorizado o uso da NF-e"))) << motivo.toStdString();
    // The reason still leads to that key.
    EXPECT_EQ(TFiscal::ChaveDoMotivo(motivo), QString::fromLatin1(outra));
}

TEST_F(EmissaoSefaz, NFeComSTIPIEParcelas)
{
    term.config->setCRT_Emissor(3);
    clienteComEndereco();
    autoriza(100, "Autorizado o uso da NF-e");
    const int id = nota(55, C("10"), C("10"), 10);
    TFiscal f(term.dm.get(), term.config.get());
    // ICMS 18% on 100.00 with ST (MVA 40%: base 140.00, 18% = 25.20 less 18.00 = 7.20) and 2% FCP-ST.
    const int item = itemDe(id);
    // The clearing between the ICMS and the IPI keeps the values of one tax out of the fields used
    // for the next, and the ids have to be given again each time.
    f.LimparCampos();
    f.ID_NF = id;
    f.ID_Item = item;
    f.MODBC = 3;
    f.VBC = C("100");
    f.PICMS = C("18");
    f.VICMS = C("18");
    f.MODBCST = 4;
    f.PMVAST = C("40");
    f.VBCST = C("140");
    f.PICMSST = C("18");
    f.VICMSST = C("7.20");
    f.VBCFCPST = C("140");
    f.PFCPST = C("2");
    f.VFCPST = C("2.80");
    f.SalvarICMS();
    f.LimparCampos();
    f.ID_NF = id;
    f.ID_Item = item;
    // Loads the item's IPI into the fields first, so the lines below change only four of them
    // before SalvarIPI stores the set.
    f.CarregarIPI();
    f.IPI_CST = 50;
    f.IPI_PORCENT = C("5");
    f.IPI_Base = C("100");
    f.IPI_Valor = C("5");
    f.SalvarIPI();
    // 100.00 + 7.20 + 2.80 + 5.00 = 115.00 in two instalments.
    f.InserirDuplicata(id, QStringLiteral("001"), C("57.50"), QDate(2027, 1, 12));
    // The two instalments of 57.50 add up to the note's total of 115.00, the same figure expected
    // in vLiq and paid below, so neither a complement nor change arises.
    f.InserirDuplicata(id, QStringLiteral("002"), C("57.50"), QDate(2027, 2, 12));
    pagamento(id, 15, C("115"));

    roteiro->aceitaAvisos();
    f.TransmitirNF(id, 55, 0);
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 100) << col(id, "XMOTIVO").asString().toStdString();
    const QString xml = col(id, "XML").asString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<nfeProc")));
    EXPECT_EQ(tag(xml, QStringLiteral("vST")), QStringLiteral("7.20"));
    EXPECT_EQ(tag(xml, QStringLiteral("vFCPST")), QStringLiteral("2.80"));
    EXPECT_EQ(tag(xml, QStringLiteral("vIPI")), QStringLiteral("5.00"));
    EXPECT_EQ(tag(xml, QStringLiteral("vNF")), QStringLiteral("115.00"));
    EXPECT_EQ(tag(xml, QStringLiteral("vLiq")), QStringLiteral("115.00"));
    EXPECT_EQ(tag(xml, QStringLiteral("nDup")), QStringLiteral("001"));
    // The totals must also reach the row, where they can be read without opening the XML.
    EXPECT_EQ(col(id, "VNF").asCurrency(), C("115"));
    EXPECT_EQ(col(id, "VIPI").asCurrency(), C("5"));
    QString saida;
    EXPECT_EQ(VerificarComXmlsec(xml.toUtf8(), QStringLiteral("infNFe"), saida), 0) << saida.toStdString();

    // Its DANFE, with the bar code of the key.
    TZIDeNFe nfe;
    ASSERT_TRUE(nfe.NotasFiscais().LoadFromString(xml));
    TZIDeNFeDANFeRL danfe;
    f.ConfigurarDANFE(danfe);
    // Values that ConfigurarDANFE puts into the printing component; it has to be called before the
    // page is drawn.
    EXPECT_EQ(danfe.LarguraCodProd, 100);
    EXPECT_EQ(danfe.MargemEsquerda, 7);
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    danfe.ImprimirDANFEPDF(&pdf, &nfe.NotasFiscais().Items(0)->NFe());
    const QString arquivo = schemas.filePath(QStringLiteral("danfe.pdf"));
    QFile saidaPdf(arquivo);
    ASSERT_TRUE(saidaPdf.open(QIODevice::WriteOnly));
    saidaPdf.write(pdf.data());
    saidaPdf.close();
    FerramentasPdf::Guarda(arquivo, QStringLiteral("danfe-nfe.pdf"));
    const QString chave = col(id, "CHAVE").asString();
    // The key read from the printed bar code is compared with the one in the row, so the paper
    // leads to the same document.
    EXPECT_TRUE(FerramentasPdf::LeCodigos(arquivo, 1).contains(QStringLiteral("CODE-128:") + chave))
        << FerramentasPdf::LeCodigos(arquivo, 1).join(u'\n').toStdString();
}

TEST_F(EmissaoSefaz, VendaFinalizadaComNFCe)
{
    autoriza(100, "Autorizado o uso da NF-e");
    // The tax rule is stored before the note is generated, because here the test does not set the
    // item's taxes itself: they have to be found from the product.
    regraTributaria(QStringLiteral("27101259"), QStringLiteral("0600100"), QStringLiteral("5102"), 102, Currency(),
                    Currency(), Currency());
    // The variable hides the fixture method of the same name even in its own initialiser, so
    // this-> is needed to call the method.
    const int produto = this->produto(QStringLiteral("GAS01"), QStringLiteral("UN"), QStringLiteral("UN"), C("1"));
    executa(QStringLiteral("INSERT INTO ABERTURAS_CAIXAS (ID_USUARIO, NCAIXA) VALUES (1, 1)"));
    executa(QStringLiteral("INSERT INTO VENDAS (ID_CLIENTE, ID_USUARIO, ID_TIPO_VENDA, ID_VENDEDOR, ID_ABERTURA_CAIXA, "
                           "NCAIXA, ATIVO) VALUES (1, 1, 1, 1, (SELECT MAX(ID) FROM ABERTURAS_CAIXAS), 1, TRUE)"));
    const int venda = valor(QStringLiteral("SELECT MAX(ID) FROM VENDAS")).asInteger();
    // 2 x 7.50 without discount gives the 15.00 expected in vNF. Opening, sale, items and payment
    // are inserted in this order because each refers to rows created before it.
    executa(QStringLiteral("INSERT INTO VENDA_ITENS (ID_VENDA, ID_PRODUTO, NCAIXA, DESCR, QTD, VALOR, DESCONTO) "
                           "VALUES (:V, :P, 1, 'ITEM DA VENDA', 2, 7.5, 0)"),
            {{"V", venda}, {"P", produto}});
    executa(QStringLiteral("INSERT INTO PAGAMENTOS (ID_VENDA, ID_ABERTURA_CAIXA, ID_FORMA_PAGAMENTO, ID_USUARIO, NCAIXA, "
                           "VALOR, TROCO, ATIVO) VALUES (:V, (SELECT MAX(ID) FROM ABERTURAS_CAIXAS), 1, 1, 1, 15, 5, "
                           "TRUE)"),
            {{"V", venda}});
    roteiro->aceitaAvisos();
    TFiscal f(term.dm.get(), term.config.get());
    // The sale and the model go in through fields, and the id of the note created comes back in
    // ID_NF.
    f.ID_VENDA = venda;
    f.Modelo = 65;
    f.GerarNFDaVenda(true);
    const int id = f.ID_NF;
    ASSERT_GT(id, 0);
    // TransmitirNF is not called by the test, so status 100 shows that GerarNFDaVenda with true
    // also sent the note.
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 100) << col(id, "XMOTIVO").asString().toStdString();
    const QString xml = col(id, "XML").asString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<nfeProc")));
    EXPECT_EQ(tag(xml, QStringLiteral("vNF")), QStringLiteral("15.00"));
    // The sale keeps 15,00 with 5,00 of change: the note says 20,00 were handed over.
    EXPECT_EQ(tag(xml, QStringLiteral("vPag")), QStringLiteral("20.00"));
    // The document restates the sale as handed over and returned: 20.00 - 5.00 = 15.00, which is
    // the value of the note.
    EXPECT_EQ(tag(xml, QStringLiteral("vTroco")), QStringLiteral("5.00"));
    EXPECT_EQ(col(id, "ID_VENDA").asInteger(), venda);
}

} // namespace
