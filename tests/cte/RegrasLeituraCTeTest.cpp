// The reader's frame and rules on small hand-made texts: messages, envelopes,
// which document is read, name look-up, fallbacks and malformed input.
#include "AjudaCTe.h"

#include "cte/xml/CTeXmlReader.h"
#include "dfe/codes/ZAZOdAzududiza.h"
#include "testutil/Excecao.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace cte;

namespace {

// A key of 44 digits. Documento puts "CTe" before it to form the Id.
const char *const kChave = "41241211222333000181570010000001231123456781";

// CFOP, mod and serie are included because reading the ide fails without valid integers there. The
// extra text goes last, after tpCTe.
QString Ide(int mod, int tpCTe, const QString &extra = {})
{
    // The extra text is inserted by the last arg() call, so a percent mark inside it is not taken
    // for a placeholder.
    return QStringLiteral("<ide><cUF>41</cUF><CFOP>5353</CFOP><mod>%1</mod><serie>1</serie><tpCTe>%2</tpCTe>%3</ide>")
        .arg(mod)
        .arg(tpCTe)
        .arg(extra);
}

// A bare document element holding infCte with the given content.
QString Documento(const QString &conteudo, const QString &raiz = QStringLiteral("CTe"),
                  const QString &versao = QStringLiteral("4.00"), const QString &depois = {})
{
    // All five texts are replaced in a single pass, so the content may hold percent marks. The
    // last one lands after infCte but inside the root, where the QR code group and the signature
    // belong.
    return QStringLiteral("<%1 xmlns=\"http://www.portalfiscal.inf.br/cte\"><infCte Id=\"CTe%2\" versao=\"%3\">%4</infCte>%5</%1>")
        .arg(raiz, QLatin1String(kChave), versao, conteudo, depois);
}

// Whatever the read raises passes through, so a test that calls this directly fails on an
// unexpected error.
void Ler(const QString &xml, TCTe &cte) { LerCTe(xml.toUtf8(), cte); }

// The message of what the read raises (empty when it raises nothing).
QString Mensagem(const QString &xml, TCTe &cte)
{
    // Handlers are tried in order, so the specific type comes before the general one. Its prefix
    // lets the tests tell a reader's own error from one raised elsewhere, such as by the standard
    // library.
    try {
        Ler(xml, cte);
    } catch (const ZAZOdAzududiza &e) {
        return QStringLiteral("ZAZOdAzududiza: ") + e.Mensagem();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

} // namespace

TEST(RegrasLeituraCTe, MensagensDoLeitor)
{
    // The missing target is reported by LerXml and not by the constructor, which accepts null.
    TCTeXmlReader semDestino(nullptr);
    semDestino.setArquivo(QStringLiteral("<CTe/>"));
    EXPECT_EXCECAO(ZAZOdAzududiza, semDestino.LerXml(),
                   QStringLiteral("Destino não informado, informe a classe [TCTe] de destino."));

    TCTe cte;
    // An empty text has its own message, different from the one for a root with no infCte just
    // below.
    EXPECT_EQ(Mensagem(QString(), cte), QStringLiteral("ZAZOdAzududiza: Arquivo Xml do CTe não carregado."));
    EXPECT_EQ(Mensagem(QStringLiteral("<CTe xmlns=\"http://www.portalfiscal.inf.br/cte\"/>"), cte),
              QStringLiteral("ZAZOdAzududiza: Arquivo Xml incorreto."));
    EXPECT_EQ(Mensagem(QStringLiteral("<CTe xmlns=\"http://www.portalfiscal.inf.br/cte\"><infCte versao=\"4.00\"/></CTe>"), cte),
              QStringLiteral("ZAZOdAzududiza: Não encontrei o atributo: Id."));
    EXPECT_EQ(Mensagem(QStringLiteral("<CTe xmlns=\"http://www.portalfiscal.inf.br/cte\"><infCte Id=\"CTe1\"/></CTe>"), cte),
              QStringLiteral("ZAZOdAzududiza: Não encontrei o atributo: versão."));
    // An empty version is not the same as an absent one. Only the kind of error is checked here,
    // not its wording.
    EXPECT_TRUE(Mensagem(QStringLiteral("<CTe xmlns=\"http://www.portalfiscal.inf.br/cte\"><infCte Id=\"CTe1\" versao=\"\"/></CTe>"), cte)
                    .startsWith(QStringLiteral("ZAZOdAzududiza")));
    // A CT-e outside the CT-e namespace is none.
    EXPECT_EQ(Mensagem(QStringLiteral("<CTe><infCte Id=\"CTe1\" versao=\"4.00\"/></CTe>"), cte),
              QStringLiteral("ZAZOdAzududiza: Arquivo xml incorreto: o elemento <CTe> está no namespace \"\", e não no do "
                             "CT-e (\"http://www.portalfiscal.inf.br/cte\")."));
    // The wording depends on the XML parser, so it is enough that some error is reported.
    EXPECT_FALSE(Mensagem(QStringLiteral("<CTe><infCte"), cte).isEmpty()); // not XML
}

TEST(RegrasLeituraCTe, VersaoComPonto)
{
    // Blanks around the number are accepted. Comparing with 4.0 exactly is fine because 4 has an
    // exact binary form.
    for (const char *v : {"4.00", " 4.00 "}) {
        TCTe cte;
        Ler(Documento(Ide(57, 0), QStringLiteral("CTe"), QLatin1String(v)), cte);
        EXPECT_EQ(cte.infCte.versao, 4.0) << v;
    }
}

TEST(RegrasLeituraCTe, OsQuatroEnvelopes)
{
    struct Caso {
        // Envelope name and the document element it must contain; the two go in pairs.
        const char *raiz, *documento;
        int mod, tpCTe;
    };
    const QString prot = QStringLiteral("<protCTe versao=\"4.00\"><infProt><cStat>100</cStat><nProt>9</nProt></infProt></protCTe>");
    for (const Caso &c : {Caso{"cteProc", "CTe", 57, 0}, Caso{"cteOSProc", "CTeOS", 67, 0},
                          Caso{"cteSimpProc", "CTeSimp", 57, 5}, Caso{"GTVeProc", "GTVe", 64, 4}}) {
        TCTe cte;
        // The protocol comes after the document, as a sibling and not inside it.
        const QString xml = QStringLiteral("<%1 xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\">%2%3</%1>")
                                .arg(QLatin1String(c.raiz), Documento(Ide(c.mod, c.tpCTe), QLatin1String(c.documento)), prot);
        Ler(xml, cte);
        // Protocol and document are both read through the envelope, whichever of the four it is.
        EXPECT_EQ(cte.procCTe.cStat, 100) << c.raiz;
        EXPECT_EQ(cte.procCTe.nProt, QStringLiteral("9")) << c.raiz;
        EXPECT_EQ(cte.ide.mod, c.mod) << c.raiz;
        // And bare, without the envelope.
        TCTe bare;
        Ler(Documento(Ide(c.mod, c.tpCTe), QLatin1String(c.documento)), bare);
        EXPECT_EQ(bare.ide.mod, c.mod) << c.documento;
        // No envelope means no protocol, so the status keeps its initial 0.
        EXPECT_EQ(bare.procCTe.cStat, 0);
    }
}

TEST(RegrasLeituraCTe, EnvelopeSemDocumentoLeProtocoloEFalha)
{
    TCTe cte;
    const QString xml = QStringLiteral("<cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\">"
                                       "<protCTe><infProt><cStat>100</cStat></infProt></protCTe></cteProc>");
    // The read fails for lack of a document, yet the status is already in the target: the protocol
    // is read first, and an error does not undo it.
    EXPECT_EQ(Mensagem(xml, cte), QStringLiteral("ZAZOdAzududiza: Arquivo Xml incorreto."));
    EXPECT_EQ(cte.procCTe.cStat, 100);

    // A CT-e OS wrapped as a CT-e: the envelope's "CTe" child is not there.
    TCTe os;
    // The envelope's name decides which child is looked for. cteProc wants a CTe, so the CTeOS
    // inside it is not found.
    const QString errado = QStringLiteral("<cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\">%1</cteProc>")
                               .arg(Documento(Ide(67, 0), QStringLiteral("CTeOS")));
    EXPECT_EQ(Mensagem(errado, os), QStringLiteral("ZAZOdAzududiza: Arquivo Xml incorreto."));
}

TEST(RegrasLeituraCTe, PrefixoNaRaizENoDocumento)
{
    // A prefixed envelope is not an envelope.
    TCTe a;
    const QString env = QStringLiteral("<cte:cteProc xmlns:cte=\"http://www.portalfiscal.inf.br/cte\"><cte:CTe>"
                                       "<cte:infCte Id=\"CTe1\" versao=\"4.00\"/></cte:CTe></cte:cteProc>");
    // The root is then treated as a plain document, and no infCte is found directly under it.
    EXPECT_EQ(Mensagem(env, a), QStringLiteral("ZAZOdAzududiza: Arquivo Xml incorreto."));
    // A prefixed document reads by local names.
    TCTe b;
    // The prefix is bound to the CT-e namespace, which is what lets the names match. The ide
    // carries just the three integers the reader insists on.
    Ler(QStringLiteral("<cte:CTe xmlns:cte=\"http://www.portalfiscal.inf.br/cte\"><cte:infCte Id=\"CTe1\" versao=\"4.00\">"
                       "<cte:ide><cte:CFOP>6353</cte:CFOP><cte:mod>57</cte:mod><cte:serie>2</cte:serie></cte:ide>"
                       "<cte:emit><cte:xNome>X</cte:xNome></cte:emit></cte:infCte></cte:CTe>"),
        b);
    EXPECT_EQ(b.ide.CFOP, 6353);
    EXPECT_EQ(b.emit.xNome, QStringLiteral("X"));
}

TEST(RegrasLeituraCTe, TipoDeDocumentoPorTpCTeEModelo)
{
    // Every document carries all five groups, so the ones that end up filled show which groups the
    // reader chose for that type.
    const QString grupos = QStringLiteral("<rem><xNome>REM</xNome></rem><toma><xNome>TOMA</xNome></toma>"
                                          "<total><vTPrest>5.00</vTPrest></total><detGTV><qCarga>3</qCarga></detGTV>"
                                          "<vPrest><vTPrest>7.00</vTPrest></vPrest>");
    struct Caso {
        int mod, tpCTe;
        const char *raiz;
        // Whether each group is expected to be read.
        bool rem, toma, total, gtv, vPrest;
    };
    // Types 4, 5 and 6 decide before the model does: a 57 with type 4 fills detGTV. With type 0
    // the model decides, and a 64 is read just like a 67, with toma and without rem.
    for (const Caso &c : {Caso{57, 0, "CTe", true, false, false, false, true},      // CT-e
                          Caso{57, 5, "CTeSimp", false, true, true, false, false},  // simplified
                          Caso{57, 6, "CTeSimp", false, true, true, false, false},  // simplified substitute
                          Caso{57, 4, "CTe", true, false, false, true, false},      // GTV-e
                          Caso{64, 0, "GTVe", false, true, false, false, true},     // CT-e OS, by the model
                          Caso{67, 0, "CTeOS", false, true, false, false, true}}) {
        TCTe cte;
        Ler(Documento(Ide(c.mod, c.tpCTe) + grupos, QLatin1String(c.raiz)), cte);
        EXPECT_EQ(!cte.rem.xNome.isEmpty(), c.rem) << c.mod << "/" << c.tpCTe;
        EXPECT_EQ(!cte.toma.xNome.isEmpty(), c.toma) << c.mod << "/" << c.tpCTe;
        // Currency() is zero, so any other amount shows that the group was read.
        EXPECT_EQ(cte.total.vTPrest != Currency(), c.total) << c.mod << "/" << c.tpCTe;
        EXPECT_EQ(cte.detGTV.qCarga != 0, c.gtv) << c.mod << "/" << c.tpCTe;
        EXPECT_EQ(cte.vPrest.vTPrest != Currency(), c.vPrest) << c.mod << "/" << c.tpCTe;
    }
    // The model must be the one of the document's element: a 67 or a 64 inside a <CTe> is refused.
    for (const int mod : {64, 67}) {
        TCTe cte;
        // The refusal comes before the groups are read, which is why the taker is still empty
        // afterwards.
        EXPECT_EQ(Mensagem(Documento(Ide(mod, 0) + grupos), cte),
                  QStringLiteral("ZAZOdAzududiza: Arquivo xml incorreto: o modelo (mod) %1 não é o de um <CTe> (57).").arg(mod));
        EXPECT_TRUE(cte.toma.xNome.isEmpty());
    }
}

TEST(RegrasLeituraCTe, CTeOSNaoLePartesNemAnulacao)
{
    TCTe cte;
    // The groups are present in the XML, so empty fields below mean they were skipped for this
    // model and not that there was nothing to read.
    Ler(Documento(Ide(67, 0) + QStringLiteral("<rem><xNome>R</xNome></rem><exped><xNome>E</xNome></exped>"
                                             "<receb><xNome>C</xNome></receb><dest><xNome>D</xNome></dest>"
                                             "<infCteAnu><chCte>123</chCte></infCteAnu>"),
                  QStringLiteral("CTeOS")),
        cte);
    EXPECT_TRUE(cte.rem.xNome.isEmpty());
    EXPECT_TRUE(cte.exped.xNome.isEmpty());
    EXPECT_TRUE(cte.receb.xNome.isEmpty());
    EXPECT_TRUE(cte.dest.xNome.isEmpty());
    EXPECT_TRUE(cte.infCteAnu.chCte.isEmpty());
}

TEST(RegrasLeituraCTe, IdeAusenteUsaOsValoresDoAlvo)
{
    TCTe cte;
    // With no ide in the XML, the model already in the target decides how the rest is read. The
    // check of the model against the element does not stop this read, although a 67 stands against
    // a <CTe>.
    cte.ide.mod = 67;
    cte.ide.CFOP = 9999;
    Ler(Documento(QStringLiteral("<toma><xNome>T</xNome></toma><rem><xNome>R</xNome></rem>")), cte);
    // Nothing in the ide is reset when the group is absent.
    EXPECT_EQ(cte.ide.CFOP, 9999);
    EXPECT_EQ(cte.toma.xNome, QStringLiteral("T")); // read as CT-e OS
    EXPECT_TRUE(cte.rem.xNome.isEmpty());
}

TEST(RegrasLeituraCTe, NumeroInteiroEstritoNaIde)
{
    // CFOP absent, CFOP with a letter and mod empty: none of them falls back to zero, each one
    // fails the read.
    for (const char *ide : {"<ide><mod>57</mod><serie>1</serie></ide>", "<ide><CFOP>53X3</CFOP><mod>57</mod><serie>1</serie></ide>",
                            "<ide><CFOP>5353</CFOP><mod></mod><serie>1</serie></ide>"}) {
        TCTe cte;
        EXPECT_TRUE(Mensagem(Documento(QLatin1String(ide)), cte).startsWith(QStringLiteral("ZAZOdAzududiza"))) << ide;
    }
}

TEST(RegrasLeituraCTe, TomadorEmDetalheVenceOPorPapel)
{
    TCTe cte;
    // toma3 says sender (0), but the presence of toma4 overrides it and both selectors end as
    // tmOutros.
    Ler(Documento(Ide(57, 0, QStringLiteral("<toma3><toma>0</toma></toma3><toma4><toma>4</toma><CPF>12345678909</CPF></toma4>"))), cte);
    EXPECT_EQ(cte.ide.toma03.toma, TpcteTomador::tmOutros);
    EXPECT_EQ(cte.ide.toma4.toma, TpcteTomador::tmOutros);
    EXPECT_EQ(cte.ide.toma4.CNPJCPF, QStringLiteral("12345678909"));

    TCTe so3;
    // Without toma4 the role stands: 3 is the recipient.
    Ler(Documento(Ide(57, 0, QStringLiteral("<toma3><toma>3</toma></toma3>"))), so3);
    EXPECT_EQ(so3.ide.toma03.toma, TpcteTomador::tmDestinatario);
    // The GTV-e names them toma and tomaTerceiro.
    TCTe gtv;
    Ler(Documento(Ide(64, 4, QStringLiteral("<toma><toma>1</toma></toma>")), QStringLiteral("GTVe")), gtv);
    EXPECT_EQ(gtv.ide.toma03.toma, TpcteTomador::tmExpedidor);
    // The same target is read again, and the detailed taker replaces the shipper left by the first
    // read.
    Ler(Documento(Ide(64, 4, QStringLiteral("<toma><toma>1</toma></toma><tomaTerceiro><toma>4</toma><xNome>T</xNome></tomaTerceiro>")),
                  QStringLiteral("GTVe")),
        gtv);
    EXPECT_EQ(gtv.ide.toma03.toma, TpcteTomador::tmOutros);
    EXPECT_EQ(gtv.ide.toma4.xNome, QStringLiteral("T"));
}

TEST(RegrasLeituraCTe, CamposLidosSoQuandoInformados)
{
    TCTe cte;
    // These three are preset to values that would be lost if an empty or absent element were read
    // as a default.
    cte.ide.retira = TpcteRetira::rtNao;
    cte.ide.indIEToma = TindIEDest::inNaoContribuinte;
    cte.infCTeNorm.infCteSub.indAlteraToma = TIndicador::tiSim;
    // retira is present but empty and the two indicators are absent. In both cases the target
    // keeps what it had, so reusing a target can carry old values over.
    Ler(Documento(Ide(57, 0, QStringLiteral("<retira></retira>")) + QStringLiteral("<infCTeNorm><infCteSub><chCte>1</chCte></infCteSub></infCTeNorm>")), cte);
    EXPECT_EQ(cte.ide.retira, TpcteRetira::rtNao);
    EXPECT_EQ(cte.ide.indIEToma, TindIEDest::inNaoContribuinte);
    EXPECT_EQ(cte.infCTeNorm.infCteSub.indAlteraToma, TIndicador::tiSim);
    EXPECT_EQ(cte.infCTeNorm.infCteSub.chCte, QStringLiteral("1"));
    // Leaves that are absent but not marked so take the empty value.
    cte.ide.natOp = QStringLiteral("antiga");
    Ler(Documento(Ide(57, 0, QStringLiteral("<retira>0</retira>"))), cte);
    // The code 0 means yes here, so it must not be mistaken for "not given".
    EXPECT_EQ(cte.ide.retira, TpcteRetira::rtSim);
    // An ordinary field behaves the other way: absent from the XML, it is emptied and the old text
    // does not survive.
    EXPECT_TRUE(cte.ide.natOp.isEmpty());
}

TEST(RegrasLeituraCTe, IndicadorGlobalizado)
{
    struct Caso {
        const char *xml;
        TIndicador esperado;
    };
    // Only "1", with or without blanks around it, means yes. Other text, "true" included, means
    // no, and so does an absent element.
    for (const Caso &c : {Caso{"<indGlobalizado>1</indGlobalizado>", TIndicador::tiSim},
                          Caso{"<indGlobalizado> 1 </indGlobalizado>", TIndicador::tiSim},
                          Caso{"<indGlobalizado>0</indGlobalizado>", TIndicador::tiNao},
                          Caso{"<indGlobalizado>true</indGlobalizado>", TIndicador::tiNao}, Caso{"", TIndicador::tiNao}}) {
        TCTe cte;
        // Starting from yes makes each expected no a value the reader really stored.
        cte.ide.indGlobalizado = TIndicador::tiSim;
        Ler(Documento(Ide(57, 0, QLatin1String(c.xml))), cte);
        EXPECT_EQ(cte.ide.indGlobalizado, c.esperado) << c.xml;
    }
}

TEST(RegrasLeituraCTe, GrupoICMSPeloUltimoLido)
{
    struct Caso {
        const char *icms;
        TCSTIcms grupo;
    };
    // The element chooses the group: ICMSOutraUF carries CST 90 and still selects its own group.
    // Inside ICMS45 the CST refines the choice, and 41 selects cst41. With two groups present, the
    // later ICMSSN wins over ICMS00.
    for (const Caso &c : {Caso{"<ICMS45><CST>41</CST></ICMS45>", TCSTIcms::cst41},
                          Caso{"<ICMS45><CST>45</CST></ICMS45>", TCSTIcms::cst90},
                          Caso{"<ICMS00><CST>00</CST></ICMS00><ICMSSN><CST>90</CST><indSN>1</indSN></ICMSSN>", TCSTIcms::cstICMSSN},
                          Caso{"<ICMSOutraUF><CST>90</CST><vBCOutraUF>10.00</vBCOutraUF></ICMSOutraUF>", TCSTIcms::cstICMSOutraUF}}) {
        TCTe cte;
        // For the CST 45 row this preset is the expected result: 45 selects no group of its own.
        cte.imp.ICMS.GrupoICMS = TCSTIcms::cst90;
        Ler(Documento(Ide(57, 0) + QStringLiteral("<imp><ICMS>%1</ICMS></imp>").arg(QLatin1String(c.icms))), cte);
        EXPECT_EQ(cte.imp.ICMS.GrupoICMS, c.grupo) << c.icms;
    }
}

TEST(RegrasLeituraCTe, EntregaComSeletoresIndependentes)
{
    TCTe cte;
    // Date and time are chosen apart from each other, by which element is present: a period for
    // the date goes together with no fixed time.
    Ler(Documento(Ide(57, 0) + QStringLiteral("<compl><Entrega><noPeriodo><tpPer>4</tpPer><dIni>2024-01-02</dIni>"
                                             "<dFim>2024-01-05</dFim></noPeriodo><semHora><tpHor>0</tpHor></semHora></Entrega></compl>")),
        cte);
    EXPECT_EQ(cte.compl.Entrega.tipoDataEntrega, TpcteTipoDataPeriodo::tdNoPeriodo);
    EXPECT_EQ(cte.compl.Entrega.noPeriodo.dFim.date(), QDate(2024, 1, 5));
    EXPECT_EQ(cte.compl.Entrega.tipoHoraEntrega, TpcteTipoHorarioIntervalo::thSemHorario);
    // An empty Entrega resets both selectors, so the choices from the previous read do not remain.
    Ler(Documento(Ide(57, 0) + QStringLiteral("<compl><Entrega/></compl>")), cte);
    EXPECT_EQ(cte.compl.Entrega.tipoDataEntrega, TpcteTipoDataPeriodo::tdNaoInformado);
    EXPECT_EQ(cte.compl.Entrega.tipoHoraEntrega, TpcteTipoHorarioIntervalo::thNaoInformado);
}

TEST(RegrasLeituraCTe, NomesExatosComPrefixoNaoSaoAchados)
{
    // The prefix belongs to a foreign namespace, unlike the prefixed document above, whose prefix
    // is the CT-e's own.
    const QString ns = QStringLiteral(" xmlns:x=\"urn:outro\"");
    TCTe cte;
    cte.imp.IBSCBS.cClassTrib = QStringLiteral("antes");
    Ler(QStringLiteral("<CTe xmlns=\"http://www.portalfiscal.inf.br/cte\"%1><infCte Id=\"CTe1\" versao=\"4.00\">%2"
                       "<emit><x:CNPJ>11222333000181</x:CNPJ><CPF>12345678909</CPF></emit>"
                       "<imp><x:IBSCBS><CST>000</CST><cClassTrib>000001</cClassTrib></x:IBSCBS></imp></infCte></CTe>")
            .arg(ns, Ide(57, 0)),
        cte);
    // The foreign group is not recognised, so the preset is untouched.
    EXPECT_EQ(cte.imp.IBSCBS.cClassTrib, QStringLiteral("antes"));
    // The foreign CNPJ is skipped and the reader falls back to the CPF beside it.
    EXPECT_EQ(cte.emit.CNPJCPF, QStringLiteral("12345678909"));
}

TEST(RegrasLeituraCTe, CodigosIBSCBSDesconhecidosFalham)
{
    TCTe cte;
    // An empty CST is accepted as none, while an unknown code stops the read.
    Ler(Documento(Ide(57, 0) + QStringLiteral("<imp><IBSCBS><CST></CST></IBSCBS></imp>")), cte);
    EXPECT_EQ(cte.imp.IBSCBS.CST, TCSTIBSCBS::cstNenhum);
    EXPECT_EQ(Mensagem(Documento(Ide(57, 0) + QStringLiteral("<imp><vTotTrib>1.00</vTotTrib><IBSCBS><CST>999</CST></IBSCBS></imp>")), cte),
              QStringLiteral("ZAZOdAzududiza: Valor string inválido para TCSTIBSCBS: 999"));
    // A failed read leaves the target partly filled, so callers should not use it as if it were
    // complete.
    EXPECT_EQ(cte.imp.vTotTrib, Currency::parseC(QStringLiteral("1.00"))); // what came before stays
    // The same rule holds for the public body of a government purchase: an unknown code is an
    // error, not a default.
    EXPECT_EQ(Mensagem(Documento(Ide(57, 0, QStringLiteral("<gCompraGov><tpEnteGov>7</tpEnteGov></gCompraGov>"))), cte),
              QStringLiteral("ZAZOdAzududiza: Valor string inválido para TtpEnteGov: 7"));
    // The target can be used again after the failures above, and a valid document then reads
    // normally.
    Ler(Documento(Ide(57, 0, QStringLiteral("<gCompraGov><tpEnteGov>2</tpEnteGov><pRedutor>12.5000</pRedutor></gCompraGov>"))), cte);
    EXPECT_EQ(cte.ide.gCompraGov.tpEnteGov, TtpEnteGov::tcgEstados);
    EXPECT_DOUBLE_EQ(cte.ide.gCompraGov.pRedutor, 12.5);
}

TEST(RegrasLeituraCTe, QrCodeSemCDATA)
{
    struct Caso {
        const char *supl, *esperado;
    };
    // In the first row the parser resolves a real CDATA section. In the second the markers arrive
    // as escaped text, <![CDATA[x]]>y]]>, and the reader removes the opening one and only the
    // first closing one, leaving xy]]>.
    for (const Caso &c : {Caso{"<qrCodCTe><![CDATA[https://a?b=1&c=2]]></qrCodCTe>", "https://a?b=1&c=2"},
                          Caso{"<qrCodCTe>&lt;![CDATA[x]]&gt;y]]&gt;</qrCodCTe>", "xy]]>"},
                          Caso{"<qrCodCTe>https://simples</qrCodCTe>", "https://simples"}}) {
        TCTe cte;
        // The group goes in the last argument because it stands beside infCte, not inside it.
        Ler(Documento(Ide(57, 0), QStringLiteral("CTe"), QStringLiteral("4.00"),
                      QStringLiteral("<infCTeSupl>%1</infCTeSupl>").arg(QLatin1String(c.supl))),
            cte);
        EXPECT_EQ(cte.infCTeSupl.qrCodCTe, QLatin1String(c.esperado)) << c.supl;
    }
}

TEST(RegrasLeituraCTe, AssinaturaIncompletaNaoDerruba)
{
    const QString ds = QStringLiteral("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">%1</Signature>");
    TCTe cte;
    // Old values that show which fields the read overwrites and which it leaves alone.
    cte.signature.X509Certificate = QStringLiteral("anterior");
    cte.signature.URI = QStringLiteral("uri anterior");
    // No X509Data, and a Reference without URI.
    Ler(Documento(Ide(57, 0), QStringLiteral("CTe"), QStringLiteral("4.00"),
                  ds.arg(QStringLiteral("<SignedInfo><Reference><DigestValue>DV</DigestValue></Reference></SignedInfo>"
                                        "<SignatureValue>SV</SignatureValue><KeyInfo/>"))),
        cte);
    // The Reference is there without its attribute, so the URI is emptied.
    EXPECT_EQ(cte.signature.URI, QString());
    EXPECT_EQ(cte.signature.DigestValue, QStringLiteral("DV"));
    EXPECT_EQ(cte.signature.SignatureValue, QStringLiteral("SV"));
    // With no X509Data the certificate is not touched, so the target now mixes old and new
    // signature data.
    EXPECT_EQ(cte.signature.X509Certificate, QStringLiteral("anterior"));
    // Neither SignedInfo nor KeyInfo.
    Ler(Documento(Ide(57, 0), QStringLiteral("CTe"), QStringLiteral("4.00"), ds.arg(QStringLiteral("<SignatureValue>S2</SignatureValue>"))),
        cte);
    EXPECT_EQ(cte.signature.SignatureValue, QStringLiteral("S2"));
    // A missing SignedInfo leaves the earlier digest in place, next to the new signature value.
    EXPECT_EQ(cte.signature.DigestValue, QStringLiteral("DV"));
}

TEST(RegrasLeituraCTe, ObservacaoSemNomeDeCampo)
{
    TCTe cte;
    Ler(Documento(Ide(57, 0) + QStringLiteral("<compl><ObsCont><xTexto>T</xTexto></ObsCont>"
                                             "<ObsFisco xCampo=\" com espaço \"><xTexto>F</xTexto></ObsFisco></compl>")),
        cte);
    // ASSERT, because GetItem(0) below needs the item to exist. An observation without a field
    // name is still added, with an empty name.
    ASSERT_EQ(cte.compl.ObsCont.Count(), 1);
    EXPECT_EQ(cte.compl.ObsCont.GetItem(0)->xCampo, QString());
    EXPECT_EQ(cte.compl.ObsCont.GetItem(0)->xTexto, QStringLiteral("T"));
    // Attribute text is not trimmed, unlike the version and the globalised indicator, which accept
    // blanks.
    EXPECT_EQ(cte.compl.ObsFisco.GetItem(0)->xCampo, QStringLiteral(" com espaço ")); // as written
}

TEST(RegrasLeituraCTe, UnidadeDaCarga)
{
    // The placeholder takes the unit code, so the same cargo serves the accepted and the refused
    // codes.
    const QString modelo = QStringLiteral("<infCTeNorm><infCarga><proPred>P</proPred><infQ><cUnid>%1</cUnid><qCarga>1.5</qCarga></infQ>"
                                          "</infCarga></infCTeNorm>");
    struct Caso {
        const char *cUnid;
        TUnidMed esperado;
    };
    // The code is read as an integer, so "01" and "5" both work. Numbers outside the known units,
    // such as 07 and 99, fall back to uM3.
    for (const Caso &c : {Caso{"01", TUnidMed::uKG}, Caso{"5", TUnidMed::uMMBTU}, Caso{"00", TUnidMed::uM3},
                          Caso{"07", TUnidMed::uM3}, Caso{"99", TUnidMed::uM3}}) {
        TCTe cte;
        Ler(Documento(Ide(57, 0) + modelo.arg(QLatin1String(c.cUnid))), cte);
        ASSERT_EQ(cte.infCTeNorm.infCarga.infQ.Count(), 1);
        EXPECT_EQ(cte.infCTeNorm.infCarga.infQ.GetItem(0)->cUnid, c.esperado) << c.cUnid;
    }
    // The fallback is only for numbers: an empty code or letters fail before it applies.
    for (const char *ruim : {"", "KG"}) {
        TCTe cte;
        EXPECT_TRUE(Mensagem(Documento(Ide(57, 0) + modelo.arg(QLatin1String(ruim))), cte).startsWith(QStringLiteral("ZAZOdAzududiza")))
            << ruim;
    }
}

TEST(RegrasLeituraCTe, ComplementoPelaVersao)
{
    const QString comps = QStringLiteral("<infCteComp><chCTe>111</chCTe></infCteComp><infCteComp><chCTe>222</chCTe></infCteComp>");
    TCTe v4;
    v4.infCteComp.chCTe = QStringLiteral("antes");
    // In version 4.00 the complements form a list, and the single field used by older layouts
    // keeps its preset.
    Ler(Documento(Ide(57, 1) + comps), v4);
    ASSERT_EQ(v4.infCteCompLista.Count(), 2);
    EXPECT_EQ(v4.infCteCompLista.GetItem(1)->chCTe, QStringLiteral("222"));
    EXPECT_EQ(v4.infCteComp.chCTe, QStringLiteral("antes"));
    TCTe v3;
    Ler(Documento(Ide(57, 1) + comps, QStringLiteral("CTe"), QStringLiteral("3.00")), v3);
    // In version 3.00 the first complement goes into the single field; the second is not read and
    // the list stays empty.
    EXPECT_EQ(v3.infCteComp.chCTe, QStringLiteral("111"));
    EXPECT_EQ(v3.infCteCompLista.Count(), 0);
}

TEST(RegrasLeituraCTe, DocumentoSemAutXMLEsvaziaALista)
{
    TCTe cte;
    // An entry from before the read, which must not be mixed with the document's own authorised
    // parties.
    cte.autXML.New()->CNPJCPF = QStringLiteral("1");
    Ler(Documento(Ide(57, 0)), cte);
    // Lists are rebuilt from the XML, so an absent group means an empty list and not the previous
    // one.
    EXPECT_EQ(cte.autXML.Count(), 0);
}
