// det/imposto: IPI, II, PIS, PIS-ST, COFINS and COFINS-ST.
#include "AjudaEscritor.h"
#include "ResumoGrupo.h"

#include <gtest/gtest.h>

namespace {

// Checks the exact text the writer produces for IPI, II, PIS, COFINS and the two substitution
// groups, including when a group is left out. Each case changes the minimal note, calls Escrever
// and compares a one-line summary of the XML group, where an empty string means the group is
// absent. Most cases sit in tables that feed parameterized tests, so a new case usually needs just
// a new row. Alerts are compared too, since the writer drops one form of a tax when both the value
// and quantity forms are filled.
Currency C(const char *t) { return Currency::parseC(QString::fromLatin1(t)); }

std::string Alertas(const QStringList &a) { return a.join('\n').toStdString(); }

// Selects the IPI of the first item, the one every IPI case edits.
const QString kIPI = QStringLiteral("//n:det[1]/n:imposto/n:IPI");

// ---- IPI

struct CasoIPI {
    // Becomes part of the test name, so it must be unique in the table and limited to characters
    // GoogleTest accepts in names.
    const char *nome;
    // A plain function pointer, so the lambdas in the table cannot capture; whatever they change
    // arrives as a parameter.
    void (*preparar)(TNFe &, TIPI &, TNFeXmlWriterOptions &);
    const char *esperado; // empty: no IPI
    // Enquiry code left in the note after writing. The writer stores its default 999 in the
    // caller's object, not just in the XML, and this field pins that side effect.
    const char *cEnqDepois;
    bool alertaO07 = false;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of the type. It
// prints the case name instead of raw bytes.
void PrintTo(const CasoIPI &c, std::ostream *os) { *os << c.nome; }

class EscritorIPI : public testing::TestWithParam<CasoIPI>
{
};

TEST_P(EscritorIPI, GrupoEscrito)
{
    const CasoIPI &caso = GetParam();
    TNFe nfe;
    PreencherNotaMinima(nfe);
    TIPI &ipi = nfe.det.GetItem(0)->imposto.IPI;
    // The case is prepared inside the options callback, so one function can change both the note
    // and the options before anything is written.
    const NotaEscrita n = Escrever(nfe, [&](TNFeXmlWriterOptions &o) { caso.preparar(nfe, ipi, o); });
    EXPECT_EQ(n.Resumo(kIPI).toStdString(), std::string(caso.esperado));
    EXPECT_EQ(ipi.cEnq.toStdString(), std::string(caso.cEnqDepois));
    const QString msg = QStringLiteral(
        "IPITrib(IPI Tributável) - As TAG <vBC> e <pIPI> não podem ser informadas em conjunto com as TAG <qUnid> e <vUnid>");
    // Compares for equality with the flag, so an unexpected alert fails as surely as a missing
    // one.
    EXPECT_EQ(TemAlerta(n.alertas, QStringLiteral("O07"), msg), caso.alertaO07) << Alertas(n.alertas);
}

// A default IPI, with CST 00 and nothing filled, is not written, yet filling cEnq alone is enough
// to bring out the group with zero amounts.
const CasoIPI kIPIs[] = {
    {"nfceNuncaTemIPI",
     [](TNFe &nfe, TIPI &i, TNFeXmlWriterOptions &) {
         // The amounts are filled on purpose: on model 65 the group is dropped whatever it holds,
         // and cEnq is not defaulted.
         nfe.ide.mod = 65;
         i.CST = TCSTIPI::ipi50;
         i.vBC = Currency(100);
         i.vIPI = Currency(10);
     },
     "", ""},
    {"cst00SemValoresNaoEscreve", [](TNFe &, TIPI &, TNFeXmlWriterOptions &) {}, "", ""},
    {"cst53NaoTributado", [](TNFe &, TIPI &i, TNFeXmlWriterOptions &) { i.CST = TCSTIPI::ipi53; },
     "IPI(cEnq=999 IPINT(CST=53))", "999"},
    {"cst50PorValor",
     [](TNFe &, TIPI &i, TNFeXmlWriterOptions &) {
         i.CST = TCSTIPI::ipi50;
         i.clEnq = QStringLiteral("ABC"); // not written from 4.00
         // 10% of 1000 is 100. With no quantity filled, the group takes the base and rate form.
         i.vBC = Currency(1000);
         i.pIPI = Currency(10);
         i.vIPI = Currency(100);
     },
     "IPI(cEnq=999 IPITrib(CST=50 vBC=1000.00 pIPI=10.0000 vIPI=100.00))", "999"},
    {"cst50PorQuantidade",
     [](TNFe &, TIPI &i, TNFeXmlWriterOptions &) {
         i.CST = TCSTIPI::ipi50;
         // 12 units x 1.50 = 18. Quantity and unit value replace base and rate in the output.
         i.qUnid = Currency(12);
         i.vUnid = C("1.5");
         i.vIPI = Currency(18);
     },
     "IPI(cEnq=999 IPITrib(CST=50 qUnid=12.0000 vUnid=1.5000 vIPI=18.00))", "999"},
    {"ambasAsFormasFicaQuantidade",
     [](TNFe &, TIPI &i, TNFeXmlWriterOptions &) {
         i.CST = TCSTIPI::ipi50;
         // A base next to a quantity is a conflict: the quantity form wins, vBC disappears from
         // the XML and alert O07 is raised.
         i.vBC = Currency(1000);
         i.qUnid = Currency(12);
         i.vUnid = C("1.5");
         i.vIPI = Currency(18);
     },
     "IPI(cEnq=999 IPITrib(CST=50 qUnid=12.0000 vUnid=1.5000 vIPI=18.00))", "999", true},
    {"layout310ComClasse",
     [](TNFe &nfe, TIPI &i, TNFeXmlWriterOptions &) {
         // In layout 3.10 clEnq is written, and a cEnq already given is kept instead of being
         // replaced by 999.
         nfe.infNFe.versao = 3.10;
         i.CST = TCSTIPI::ipi99;
         i.clEnq = QStringLiteral("ABC");
         i.CNPJProd = QStringLiteral("11222333000181");
         i.cEnq = QStringLiteral("301");
         i.pIPI = C("7.5");
     },
     "IPI(clEnq=ABC CNPJProd=11222333000181 cEnq=301 IPITrib(CST=99 vBC=0.00 pIPI=7.5000 vIPI=0.00))", "301"},
    {"layout300PercentualDuasCasas",
     [](TNFe &nfe, TIPI &i, TNFeXmlWriterOptions &) {
         // Before 3.10 the rate has two decimals, so 7.5 becomes 7.50 here and 7.5000 in the row
         // above.
         nfe.infNFe.versao = 3.00;
         i.CST = TCSTIPI::ipi00;
         i.pIPI = C("7.5");
     },
     "IPI(cEnq=999 IPITrib(CST=00 vBC=0.00 pIPI=7.50 vIPI=0.00))", "999"},
    {"seloEscritoSoComQuantidade",
     [](TNFe &, TIPI &i, TNFeXmlWriterOptions &) {
         i.CST = TCSTIPI::ipi49;
         // The seal code and its quantity come out together, ahead of cEnq.
         i.cSelo = QStringLiteral("SELO1");
         i.qSelo = 5;
     },
     "IPI(cSelo=SELO1 qSelo=5 cEnq=999 IPITrib(CST=49 vBC=0.00 pIPI=0.0000 vIPI=0.00))", "999"},
    {"cst00SoComEnquadramento", [](TNFe &, TIPI &i, TNFeXmlWriterOptions &) { i.cEnq = QStringLiteral("301"); },
     "IPI(cEnq=301 IPITrib(CST=00 vBC=0.00 pIPI=0.0000 vIPI=0.00))", "301"},
    {"naoTributadoDesligado",
     [](TNFe &, TIPI &i, TNFeXmlWriterOptions &o) {
         // With the option off a non-taxed CST writes nothing, and cEnq stays empty because the
         // writer stops before defaulting it.
         o.GerarIPINaoTributado = false;
         i.CST = TCSTIPI::ipi04;
     },
     "", ""},
    {"tributadoComNaoTributadoDesligado",
     [](TNFe &, TIPI &i, TNFeXmlWriterOptions &o) {
         // The same option leaves a taxed CST untouched, so 99 is still written with zero amounts.
         o.GerarIPINaoTributado = false;
         i.CST = TCSTIPI::ipi99;
     },
     "IPI(cEnq=999 IPITrib(CST=99 vBC=0.00 pIPI=0.0000 vIPI=0.00))", "999"},
};

// Names each instance after its row, so a failure points to the case rather than to an index.
INSTANTIATE_TEST_SUITE_P(Casos, EscritorIPI, testing::ValuesIn(kIPIs),
                         [](const testing::TestParamInfo<CasoIPI> &i) { return std::string(i.param.nome); });

// Checks that these codes give the short IPINT group, which holds only the CST. The codes 00, 49,
// 50 and 99 go to IPITrib, as the table above shows.
TEST(EscritorIPI, TodosOsCSTNaoTributadosVaoAoIPINT)
{
    const std::pair<TCSTIPI, const char *> cst[] = {
        {TCSTIPI::ipi01, "01"}, {TCSTIPI::ipi02, "02"}, {TCSTIPI::ipi03, "03"}, {TCSTIPI::ipi04, "04"},
        {TCSTIPI::ipi05, "05"}, {TCSTIPI::ipi51, "51"}, {TCSTIPI::ipi52, "52"}, {TCSTIPI::ipi53, "53"},
        {TCSTIPI::ipi54, "54"}, {TCSTIPI::ipi55, "55"}};
    for (const auto &[valor, texto] : cst) {
        // A new note per code keeps what the writer stores, such as cEnq, from reaching the next
        // round.
        TNFe nfe;
        PreencherNotaMinima(nfe);
        TIPI &ipi = nfe.det.GetItem(0)->imposto.IPI;
        ipi.CST = valor;
        ipi.vIPI = Currency(5); // values of a non-taxed item are not written
        EXPECT_EQ(Escrever(nfe).Resumo(kIPI), QStringLiteral("IPI(cEnq=999 IPINT(CST=") + QLatin1String(texto) +
                                                  QStringLiteral("))"))
            << texto;
    }
}

// ---- II

TEST(EscritorII, PorValoresOuCFOPDeImportacao)
{
    // II is written when it has an amount or when the CFOP is an import one starting with 3, with
    // or without the dot. An import with no amounts still gets the group, filled with zeros.
    struct Caso {
        const char *cfop;
        Currency vII;
        const char *esperado;
    };
    const Caso casos[] = {
        {"5102", Currency(0), ""},
        {"3102", Currency(0), "II(vBC=0.00 vDespAdu=0.00 vII=0.00 vIOF=0.00)"},
        {"3.102", Currency(0), "II(vBC=0.00 vDespAdu=0.00 vII=0.00 vIOF=0.00)"},
        {"5102", C("12.5"), "II(vBC=0.00 vDespAdu=0.00 vII=12.50 vIOF=0.00)"},
    };
    for (const Caso &c : casos) {
        TNFe nfe;
        PreencherNotaMinima(nfe);
        TDetCollectionItem *item = nfe.det.GetItem(0);
        item->prod.CFOP = QString::fromLatin1(c.cfop);
        item->imposto.II.vII = c.vII;
        EXPECT_EQ(Escrever(nfe).Resumo(QStringLiteral("//n:imposto/n:II")).toStdString(), std::string(c.esperado))
            << c.cfop;
    }
}

// The schema defines an ordered sequence, so a group in the wrong place would make the note
// invalid. The 3102 CFOP brings out II without any amount being set.
TEST(EscritorII, OrdemNoImpostoEntreIPIEPIS)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    TDetCollectionItem *item = nfe.det.GetItem(0);
    item->prod.CFOP = QStringLiteral("3102");
    item->imposto.IPI.CST = TCSTIPI::ipi50;
    item->imposto.vTotTrib = Currency(3);
    ConsultaXml x(Escrever(nfe).xml);
    EXPECT_EQ(x.Filhos(QStringLiteral("//n:imposto")),
              (QStringList{"vTotTrib", "ICMS", "IPI", "II", "PIS", "COFINS"}));
}

// ---- PIS and COFINS by CST

struct CasoCST {
    TCSTPis pis;
    TCSTCofins cofins;
    // Text of the CST, used both in the expected XML and in the test name.
    const char *codigo;
    // Suffix of the group element, such as PISAliq or COFINSAliq. It also selects which fields the
    // test expects.
    const char *grupo; // Aliq, Qtde, NT, Outr
};

void PrintTo(const CasoCST &c, std::ostream *os) { *os << c.codigo; }

class EscritorPISCOFINS : public testing::TestWithParam<CasoCST>
{
};

// With values in both forms filled every group shows which fields it takes.
TEST_P(EscritorPISCOFINS, GrupoDoCST)
{
    const CasoCST &caso = GetParam();
    TNFe nfe;
    PreencherNotaMinima(nfe);
    TImposto &imp = nfe.det.GetItem(0)->imposto;
    // Only the value form has amounts; the quantity fields are zero. That is why the Qtde group
    // shows zero quantities beside an amount of 1.65, and why no conflict alert is expected.
    imp.PIS = TPIS{caso.pis, Currency(100), C("1.65"), C("1.65"), Currency(0), Currency(0)};
    imp.COFINS = TCOFINS{caso.cofins, Currency(100), C("7.6"), C("7.6"), Currency(0), Currency(0)};
    const NotaEscrita n = Escrever(nfe);
    const QString cst = QString::fromLatin1(caso.codigo);
    const QString grupo = QString::fromLatin1(caso.grupo);
    QString pis, cofins;
    // Aliq and Outr share the same fields when no quantity is filled, so only the element name and
    // the CST differ.
    if (grupo == QLatin1String("Aliq") || grupo == QLatin1String("Outr")) {
        pis = QStringLiteral("PIS(PIS%1(CST=%2 vBC=100.00 pPIS=1.6500 vPIS=1.65))").arg(grupo, cst);
        cofins = QStringLiteral("COFINS(COFINS%1(CST=%2 vBC=100.00 pCOFINS=7.6000 vCOFINS=7.60))").arg(grupo, cst);
    } else if (grupo == QLatin1String("Qtde")) {
        // The code is fixed in the text because 03 is the one CST that goes to this group.
        pis = QStringLiteral("PIS(PISQtde(CST=03 qBCProd=0.0000 vAliqProd=0.0000 vPIS=1.65))");
        cofins = QStringLiteral("COFINS(COFINSQtde(CST=03 qBCProd=0.0000 vAliqProd=0.0000 vCOFINS=7.60))");
    } else {
        // Non-taxed codes write the CST alone, so the amounts filled above must vanish.
        pis = QStringLiteral("PIS(PISNT(CST=%1))").arg(cst);
        cofins = QStringLiteral("COFINS(COFINSNT(CST=%1))").arg(cst);
    }
    EXPECT_EQ(n.Resumo(QStringLiteral("//n:imposto/n:PIS")), pis);
    EXPECT_EQ(n.Resumo(QStringLiteral("//n:imposto/n:COFINS")), cofins);
    EXPECT_TRUE(n.alertas.isEmpty()) << Alertas(n.alertas);
}

// Builds a row from one number: 01 is pasted into pis01 and cof01 and quoted as "01". The number
// is never evaluated, so 08 and 09 work although they are not valid octal literals. Being
// function-like, the macro leaves later uses of the CST member alone, since no parenthesis follows
// them.
#define CST(n, g) CasoCST{TCSTPis::pis##n, TCSTCofins::cof##n, #n, g}

// Codes 01 and 02 go by rate, 03 by quantity, 04 to 09 are non-taxed, and the listed codes from 49
// up fall into Outr.
INSTANTIATE_TEST_SUITE_P(
    TodosOsCST, EscritorPISCOFINS,
    testing::Values(CST(01, "Aliq"), CST(02, "Aliq"), CST(03, "Qtde"), CST(04, "NT"), CST(05, "NT"), CST(06, "NT"),
                    CST(07, "NT"), CST(08, "NT"), CST(09, "NT"), CST(49, "Outr"), CST(50, "Outr"), CST(51, "Outr"),
                    CST(52, "Outr"), CST(53, "Outr"), CST(54, "Outr"), CST(55, "Outr"), CST(56, "Outr"),
                    CST(60, "Outr"), CST(61, "Outr"), CST(62, "Outr"), CST(63, "Outr"), CST(64, "Outr"),
                    CST(65, "Outr"), CST(66, "Outr"), CST(67, "Outr"), CST(70, "Outr"), CST(71, "Outr"),
                    CST(72, "Outr"), CST(73, "Outr"), CST(74, "Outr"), CST(75, "Outr"), CST(98, "Outr"),
                    CST(99, "Outr")),
    [](const testing::TestParamInfo<CasoCST> &i) { return std::string("cst") + i.param.codigo; });

// On model 65 a PIS with zero amounts is left out for 01, 03 and 50 but kept for 07, 49 and 99. A
// base of 10 is enough to bring 01 back.
TEST(EscritorPISCOFINS, NFCeSoComValorOuCSTInformativo)
{
    struct Caso {
        TCSTPis cst;
        Currency vBC;
        const char *esperado;
    };
    const Caso casos[] = {
        {TCSTPis::pis01, Currency(0), ""},
        {TCSTPis::pis03, Currency(0), ""},
        {TCSTPis::pis50, Currency(0), ""},
        {TCSTPis::pis07, Currency(0), "PIS(PISNT(CST=07))"},
        {TCSTPis::pis49, Currency(0), "PIS(PISOutr(CST=49 vBC=0.00 pPIS=0.0000 vPIS=0.00))"},
        {TCSTPis::pis99, Currency(0), "PIS(PISOutr(CST=99 vBC=0.00 pPIS=0.0000 vPIS=0.00))"},
        {TCSTPis::pis01, Currency(10), "PIS(PISAliq(CST=01 vBC=10.00 pPIS=0.0000 vPIS=0.00))"},
    };
    for (const Caso &c : casos) {
        TNFe nfe;
        PreencherNotaMinima(nfe, 65);
        TImposto &imp = nfe.det.GetItem(0)->imposto;
        // Clears what the minimal note had set, so the CST and base of the case alone decide the
        // outcome.
        imp.PIS = TPIS{};
        imp.PIS.CST = c.cst;
        imp.PIS.vBC = c.vBC;
        EXPECT_EQ(Escrever(nfe).Resumo(QStringLiteral("//n:imposto/n:PIS")).toStdString(), std::string(c.esperado))
            << CSTPisParaTexto(c.cst).toStdString();
    }
    // An NF-e always carries the group.
    TNFe nfe;
    PreencherNotaMinima(nfe);
    // A default PIS has CST 01, the code that vanishes above on model 65 with zero amounts. Here
    // the group must appear with zeros.
    nfe.det.GetItem(0)->imposto.PIS = TPIS{};
    EXPECT_EQ(Escrever(nfe).Resumo(QStringLiteral("//n:imposto/n:PIS")),
              QStringLiteral("PIS(PISAliq(CST=01 vBC=0.00 pPIS=0.0000 vPIS=0.00))"));
}

// Writes the same note twice: first with the quantity form alone, which raises no alert, then with
// one field of the value form added to each tax.
TEST(EscritorPISCOFINS, OutrasPorQuantidadeVenceComAlerta)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    TImposto &imp = nfe.det.GetItem(0)->imposto;
    imp.PIS = TPIS{TCSTPis::pis99, Currency(0), Currency(0), Currency(5), Currency(10), C("0.5")};
    // TCOFINS takes the unit value before the quantity, the reverse of TPIS above. Both lines mean
    // 10 x 0.50 = 5, and swapping the last two arguments would exchange the fields in the XML.
    imp.COFINS = TCOFINS{TCSTCofins::cof99, Currency(0), Currency(0), Currency(5), C("0.5"), Currency(10)};
    NotaEscrita n = Escrever(nfe);
    EXPECT_EQ(n.Resumo(QStringLiteral("//n:PIS")),
              QStringLiteral("PIS(PISOutr(CST=99 qBCProd=10.0000 vAliqProd=0.5000 vPIS=5.00))"));
    EXPECT_TRUE(n.alertas.isEmpty()) << Alertas(n.alertas);

    // PIS gets just a base and COFINS just a rate, which shows that either field alone is enough
    // for the conflict. The expected groups stay in the quantity form.
    imp.PIS.vBC = Currency(100);
    imp.COFINS.pCOFINS = C("7.6");
    n = Escrever(nfe);
    EXPECT_EQ(n.Resumo(QStringLiteral("//n:PIS")),
              QStringLiteral("PIS(PISOutr(CST=99 qBCProd=10.0000 vAliqProd=0.5000 vPIS=5.00))"));
    EXPECT_EQ(n.Resumo(QStringLiteral("//n:COFINS")),
              QStringLiteral("COFINS(COFINSOutr(CST=99 qBCProd=10.0000 vAliqProd=0.5000 vCOFINS=5.00))"));
    EXPECT_TRUE(TemAlerta(n.alertas, QStringLiteral("Q05"),
                          QStringLiteral("PISOutr(Grupo PIS outras operações) - As TAG <vBC> e <pPIS> não podem ser "
                                         "informadas em conjunto com as TAG <qBCProd> e <vAliqProd>")))
        << Alertas(n.alertas);
    // The COFINS alert carries the PIS group's description.
    EXPECT_TRUE(TemAlerta(n.alertas, QStringLiteral("S05"),
                          QStringLiteral("COFINSOutr(Grupo PIS outras operações) - As TAG <vBC> e <pCOFINS> não "
                                         "podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>")))
        << Alertas(n.alertas);
}

// The rate is written as 1.65 in layout 3.00, against 1.6500 in the current one.
TEST(EscritorPISCOFINS, PercentualComDuasCasasAntesDe310)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    nfe.infNFe.versao = 3.00;
    nfe.det.GetItem(0)->imposto.PIS = TPIS{TCSTPis::pis01, Currency(100), C("1.65"), C("1.65"), {}, {}};
    EXPECT_EQ(Escrever(nfe).Resumo(QStringLiteral("//n:PIS")),
              QStringLiteral("PIS(PISAliq(CST=01 vBC=100.00 pPIS=1.65 vPIS=1.65))"));
}

// ---- PIS-ST and COFINS-ST

struct CasoST {
    const char *nome;
    double versao;
    // One set of figures feeds both PIS-ST and COFINS-ST, so the two groups are held to the same
    // rules.
    Currency vBC, aliq, qBCProd, vAliqProd, valor;
    TIndSomaPISST indSoma;
    const char *pisst;
    const char *cofinsst;
    // Expected for both taxes at once: either R01 and T01 both appear or neither does.
    bool alerta = false;
};

void PrintTo(const CasoST &c, std::ostream *os) { *os << c.nome; }

class EscritorPISCOFINSST : public testing::TestWithParam<CasoST>
{
};

TEST_P(EscritorPISCOFINSST, GrupoEscrito)
{
    const CasoST &c = GetParam();
    TNFe nfe;
    PreencherNotaMinima(nfe);
    nfe.infNFe.versao = c.versao;
    TImposto &imp = nfe.det.GetItem(0)->imposto;
    imp.PISST = TPISST{c.vBC, c.aliq, c.qBCProd, c.vAliqProd, c.valor, c.indSoma};
    // The PIS indicator is converted by its number, which works only while both enums list their
    // values in the same order.
    imp.COFINSST = TCOFINSST{c.vBC, c.aliq, c.qBCProd, c.vAliqProd, c.valor, TIndSomaCOFINSST(int(c.indSoma))};
    const NotaEscrita n = Escrever(nfe);
    EXPECT_EQ(n.Resumo(QStringLiteral("//n:PISST")).toStdString(), std::string(c.pisst));
    EXPECT_EQ(n.Resumo(QStringLiteral("//n:COFINSST")).toStdString(), std::string(c.cofinsst));
    EXPECT_EQ(TemAlerta(n.alertas, QStringLiteral("R01"),
                        QStringLiteral("PISST(Grupo PIS outras operações) - As TAG <vBC> e <pPIS> não podem ser "
                                       "informadas em conjunto com as TAG <qBCProd> e <vAliqProd>")),
              c.alerta)
        << Alertas(n.alertas);
    EXPECT_EQ(TemAlerta(n.alertas, QStringLiteral("T01"),
                        QStringLiteral("COFINSST(Grupo de COFINS Substituição Tributária) - As TAG <vBC> e <pCOFINS> "
                                       "não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>")),
              c.alerta)
        << Alertas(n.alertas);
}

// An amount alone does not bring out the group; the written rows all have a base and rate or a
// quantity and unit value. By value, 1.65% of 50 is 0.825, rounded to 0.83. The indicator is
// written as 1 or 0 in layout 4.00 and left out when not informed or in layout 3.10. When both
// forms are filled, the quantity form is kept and the alert is expected.
const CasoST kST[] = {
    {"vazio", 4.00, {}, {}, {}, {}, {}, TIndSomaPISST::ispSoma, "", ""},
    {"soValorNaoEscreve", 4.00, {}, {}, {}, {}, Currency(3), TIndSomaPISST::ispSoma, "", ""},
    {"porValorSomando", 4.00, Currency(50), C("1.65"), {}, {}, C("0.83"), TIndSomaPISST::ispSoma,
     "PISST(vBC=50.00 pPIS=1.6500 vPIS=0.83 indSomaPISST=1)",
     "COFINSST(vBC=50.00 pCOFINS=1.6500 vCOFINS=0.83 indSomaCOFINSST=1)"},
    {"porValorNaoSomando", 4.00, Currency(50), C("1.65"), {}, {}, C("0.83"), TIndSomaPISST::ispNaoSoma,
     "PISST(vBC=50.00 pPIS=1.6500 vPIS=0.83 indSomaPISST=0)",
     "COFINSST(vBC=50.00 pCOFINS=1.6500 vCOFINS=0.83 indSomaCOFINSST=0)"},
    {"indicadorNaoInformado", 4.00, Currency(50), C("1.65"), {}, {}, C("0.83"), TIndSomaPISST::ispNenhum,
     "PISST(vBC=50.00 pPIS=1.6500 vPIS=0.83)", "COFINSST(vBC=50.00 pCOFINS=1.6500 vCOFINS=0.83)"},
    {"layout310SemIndicador", 3.10, Currency(50), C("1.65"), {}, {}, C("0.83"), TIndSomaPISST::ispSoma,
     "PISST(vBC=50.00 pPIS=1.6500 vPIS=0.83)", "COFINSST(vBC=50.00 pCOFINS=1.6500 vCOFINS=0.83)"},
    {"porQuantidade", 4.00, {}, {}, Currency(10), C("0.5"), Currency(5), TIndSomaPISST::ispNenhum,
     "PISST(qBCProd=10.0000 vAliqProd=0.5000 vPIS=5.00)", "COFINSST(qBCProd=10.0000 vAliqProd=0.5000 vCOFINS=5.00)"},
    {"ambasAsFormasFicaQuantidade", 4.00, Currency(50), C("1.65"), Currency(10), C("0.5"), Currency(5),
     TIndSomaPISST::ispSoma, "PISST(qBCProd=10.0000 vAliqProd=0.5000 vPIS=5.00 indSomaPISST=1)",
     "COFINSST(qBCProd=10.0000 vAliqProd=0.5000 vCOFINS=5.00 indSomaCOFINSST=1)", true},
};

INSTANTIATE_TEST_SUITE_P(Casos, EscritorPISCOFINSST, testing::ValuesIn(kST),
                         [](const testing::TestParamInfo<CasoST> &i) { return std::string(i.param.nome); });

} // namespace
