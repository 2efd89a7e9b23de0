// det: the ISSQN branch of imposto, obsItem, impostoDevol, gCred and ICMSUFDest.
#include "AjudaEscritor.h"
#include "ResumoGrupo.h"

#include <gtest/gtest.h>

namespace {

// Takes decimal text, so fractional amounts such as "5.5" and "3.456" can be given as typed; whole
// amounts use the Currency constructor directly.
Currency C(const char *t) { return Currency::parseC(QString::fromLatin1(t)); }

// One alert per line, as a std::string, so that a failed check prints the whole list in readable
// form.
std::string Alertas(const QStringList &a) { return a.join('\n').toStdString(); }

// A service that writes its group without any U alert at the default layout. The cases start from
// it and change only what they test, so changing a value here changes nearly every expected text
// in kISSQN.
TISSQN Servico()
{
    TISSQN s;
    s.vBC = Currency(100);
    s.vAliq = Currency(5);
    s.vISSQN = Currency(5);
    s.cMunFG = 4106902;
    s.cListServ = QStringLiteral("01.07");
    s.indISS = TIndISS::iiss1;
    s.indIncentivo = TindIncentivo::iiNao;
    return s;
}

// With ISSQN values filled, imposto takes the service branch: ICMS and II are left out, although
// II.vII is 1, while IPI stays and comes before ISSQN.
TEST(EscritorISSQN, ServicoTomaORamoDoISSQN)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    TImposto &imp = nfe.det.GetItem(0)->imposto;
    imp.ISSQN = Servico();
    // Without a CST the service branch writes no IPI, as SemValoresNemCodigosNaoEscreve shows, and
    // its place in the order would go untested.
    imp.IPI.CST = TCSTIPI::ipi53;
    // A non-zero share is what opens ICMSUFDest, so the list can show that the group follows
    // COFINS on both branches.
    imp.ICMSUFDest.pICMSInterPart = Currency(100);
    imp.II.vII = Currency(1); // never on the service branch
    ConsultaXml x(Escrever(nfe).xml);
    EXPECT_EQ(x.Filhos(QStringLiteral("//n:imposto")), (QStringList{"IPI", "ISSQN", "PIS", "COFINS", "ICMSUFDest"}));

    // At 3.00 only cSitTrib chooses the branch.
    nfe.infNFe.versao = 3.00;
    // The ISSQN amounts are still filled, yet at 3.00 they no longer count: cSitTrib is unset, so
    // ICMS and II come back.
    ConsultaXml y(Escrever(nfe).xml);
    EXPECT_EQ(y.Filhos(QStringLiteral("//n:imposto")),
              (QStringList{"ICMS", "IPI", "II", "PIS", "COFINS", "ICMSUFDest"}));
    // imp refers into nfe, so this adds to the state built so far; the status alone turns the same
    // 3.00 note back to the service branch.
    imp.ISSQN.cSitTrib = TSitTribISSQN::stiNormal;
    ConsultaXml z(Escrever(nfe).xml);
    EXPECT_EQ(z.Filhos(QStringLiteral("//n:imposto")), (QStringList{"IPI", "ISSQN", "PIS", "COFINS", "ICMSUFDest"}));
}

// One row of the ISSQN table. The last two members default to null, so a row that expects no alert
// simply stops after esperado.
struct CasoISSQN {
    const char *nome;
    // A plain function pointer, so the lambdas in the table cannot capture; what they need to
    // change comes in as the note, its ISSQN group and the writer options.
    void (*preparar)(TNFe &, TISSQN &, TNFeXmlWriterOptions &);
    const char *esperado;
    const char *alertaId = nullptr; // null: no U.. alert
    const char *alertaTexto = nullptr;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CasoISSQN; otherwise a failure would print the raw bytes of the row.
void PrintTo(const CasoISSQN &c, std::ostream *os) { *os << c.nome; }

// Shares its name with the plain TESTs of this suite. The "Casos/" prefix of the instantiation
// keeps the two apart in the test list.
class EscritorISSQN : public testing::TestWithParam<CasoISSQN>
{
};

TEST_P(EscritorISSQN, GrupoEscrito)
{
    const CasoISSQN &caso = GetParam();
    TNFe nfe;
    PreencherNotaMinima(nfe);
    TISSQN &iss = nfe.det.GetItem(0)->imposto.ISSQN;
    iss = Servico();
    // The row's changes are made inside the options callback, which runs before the note is
    // written. That is why a row can alter the layout version and the ISSQN group as well as the
    // options.
    const NotaEscrita n = Escrever(nfe, [&](TNFeXmlWriterOptions &o) { caso.preparar(nfe, iss, o); });
    EXPECT_EQ(n.Resumo(QStringLiteral("//n:imposto/n:ISSQN")).toStdString(), std::string(caso.esperado));
    // Only alerts with a U identifier are kept, so an alert from another group of the note neither
    // fails a row nor satisfies it.
    QStringList doISSQN;
    for (const QString &a : n.alertas)
        if (a.contains(QLatin1String(" ID:U")))
            doISSQN << a;
    if (caso.alertaId)
        EXPECT_TRUE(TemAlerta(doISSQN, QString::fromLatin1(caso.alertaId), QString::fromUtf8(caso.alertaTexto)))
            << Alertas(doISSQN);
    else
        EXPECT_TRUE(doISSQN.isEmpty()) << Alertas(doISSQN);
}

// The expected text lists the elements in document order. vAliq has four places here, 5.0000,
// except in the 2.00 row, where it has two.
const CasoISSQN kISSQN[] = {
    {"basico", [](TNFe &, TISSQN &, TNFeXmlWriterOptions &) {},
     "ISSQN(vBC=100.00 vAliq=5.0000 vISSQN=5.00 cMunFG=4106902 cListServ=01.07 indISS=1 indIncentivo=2)"},
    {"opcionaisPreenchidos",
     [](TNFe &, TISSQN &s, TNFeXmlWriterOptions &) {
         // These amounts are absent from "basico", where they are zero. Each one differs from the
         // others, so two swapped elements would show up in the summary.
         s.vDeducao = Currency(1);
         s.vOutro = Currency(2);
         s.vDescIncond = Currency(3);
         s.vDescCond = Currency(4);
         s.vISSRet = C("5.5");
         s.indISS = TIndISS::iiss7;
         s.cServico = QStringLiteral("SRV-01");
         s.cMun = 4106902;
         s.cPais = 1058;
         s.nProcesso = QStringLiteral("PROC123");
         s.indIncentivo = TindIncentivo::iiSim;
     },
     "ISSQN(vBC=100.00 vAliq=5.0000 vISSQN=5.00 cMunFG=4106902 cListServ=01.07 vDeducao=1.00 vOutro=2.00 "
     "vDescIncond=3.00 vDescCond=4.00 vISSRet=5.50 indISS=7 cServico=SRV-01 cMun=4106902 cPais=1058 "
     "nProcesso=PROC123 indIncentivo=1)"},
    {"municipioInvalidoPreenchido", [](TNFe &, TISSQN &s, TNFeXmlWriterOptions &) { s.cMunFG = 123; },
     "ISSQN(vBC=100.00 vAliq=5.0000 vISSQN=5.00 cMunFG=0000123 cListServ=01.07 indISS=1 indIncentivo=2)", "U05",
     "cMunFG(Código do Município FG) - Conteúdo inválido"},
    {"soListaDeServicoBasta",
     [](TNFe &, TISSQN &s, TNFeXmlWriterOptions &) {
         // With the amounts and the municipality at zero, cListServ alone still opens the group.
         // The required amounts come out as zeros, and cMunFG is padded to 0000000 and draws alert
         // U05.
         s.vBC = s.vAliq = s.vISSQN = Currency(0);
         s.cMunFG = 0;
     },
     "ISSQN(vBC=0.00 vAliq=0.0000 vISSQN=0.00 cMunFG=0000000 cListServ=01.07 indISS=1 indIncentivo=2)", "U05",
     "Conteúdo inválido"},
    {"layout310CodigoCurto",
     [](TNFe &nfe, TISSQN &s, TNFeXmlWriterOptions &) {
         // Without the point the code has four characters, below the minimum at 3.10. It is
         // written unchanged and alert U06 reports it.
         nfe.infNFe.versao = 3.10;
         s.cListServ = QStringLiteral("0107");
     },
     "ISSQN(vBC=100.00 vAliq=5.0000 vISSQN=5.00 cMunFG=4106902 cListServ=0107 indISS=1 indIncentivo=2)", "U06",
     "Tamanho menor que o mínimo permitido"},
    {"layout200ComSituacao",
     [](TNFe &nfe, TISSQN &s, TNFeXmlWriterOptions &) {
         // At 2.00 a three-character code passes, and the group ends with cSitTrib in place of
         // indISS and indIncentivo.
         nfe.infNFe.versao = 2.00;
         s.cListServ = QStringLiteral("107");
         s.cSitTrib = TSitTribISSQN::stiRetida;
     },
     "ISSQN(vBC=100.00 vAliq=5.00 vISSQN=5.00 cMunFG=4106902 cListServ=107 cSitTrib=R)"},
    {"codigoDeServicoConferidoValido",
     [](TNFe &, TISSQN &, TNFeXmlWriterOptions &o) { o.ValidarCodigoServico = true; },
     "ISSQN(vBC=100.00 vAliq=5.0000 vISSQN=5.00 cMunFG=4106902 cListServ=01.07 indISS=1 indIncentivo=2)"},
    {"codigoDeServicoConferidoInvalido",
     [](TNFe &, TISSQN &s, TNFeXmlWriterOptions &o) {
         // The check against the service list runs only when this option is on. 99.99 has an
         // accepted length, so the alert comes from the list; the next row writes the same code
         // with the option off and gets none.
         o.ValidarCodigoServico = true;
         s.cListServ = QStringLiteral("99.99");
     },
     "ISSQN(vBC=100.00 vAliq=5.0000 vISSQN=5.00 cMunFG=4106902 cListServ=99.99 indISS=1 indIncentivo=2)", "U06",
     "cListServ(Lista Prestação de Serviços) - Conteúdo inválido"},
    {"codigoDeServicoNaoConferido", [](TNFe &, TISSQN &s, TNFeXmlWriterOptions &) { s.cListServ = QStringLiteral("99.99"); },
     "ISSQN(vBC=100.00 vAliq=5.0000 vISSQN=5.00 cMunFG=4106902 cListServ=99.99 indISS=1 indIncentivo=2)"},
};

// nome becomes the last part of the test name, so it must be unique in the table and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Casos, EscritorISSQN, testing::ValuesIn(kISSQN),
                         [](const testing::TestParamInfo<CasoISSQN> &i) { return std::string(i.param.nome); });

TEST(EscritorISSQN, SemValoresNemCodigosNaoEscreve)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    TISSQN &iss = nfe.det.GetItem(0)->imposto.ISSQN;
    iss.cSitTrib = TSitTribISSQN::stiNormal; // takes the branch, but has nothing to write
    ConsultaXml x(Escrever(nfe).xml);
    // No ICMS shows that the service branch was taken, and no ISSQN shows that a status without
    // amounts or codes does not open the group.
    EXPECT_EQ(x.Filhos(QStringLiteral("//n:imposto")), (QStringList{"PIS", "COFINS"}));
}

// ---- obsItem

TEST(EscritorObsItem, ObservacoesDoItem)
{
    // A null alertaId here asks for a note with no alerts at all, which is stricter than the ISSQN
    // table, where only the U alerts count.
    struct Caso {
        const char *nome;
        TobsItem cont, fisco;
        const char *esperado;
        const char *alertaId;
        const char *alertaTexto;
    };
    const QString longo = QString(25, QLatin1Char('X'));
    // xTexto decides whether an observation is written. A name without text gives nothing, while a
    // text without a name is written with an empty attribute and alert VA03. The 25-character name
    // is reported by VA06 but not cut.
    const Caso casos[] = {
        {"textosVazios", {QStringLiteral("CAMPO"), {}}, {QStringLiteral("CAMPO"), {}}, "", nullptr, nullptr},
        {"contribuinteSemCampo", {{}, QStringLiteral("ABC")}, {}, "obsItem(obsCont(@xCampo= xTexto=ABC))", "VA03",
         "xCampo(Identificação do Campo) - Nenhum valor informado"},
        {"ambos", {QStringLiteral("LOTE"), QStringLiteral("L1")}, {QStringLiteral("PROC"), QStringLiteral("P9")},
         "obsItem(obsCont(@xCampo=LOTE xTexto=L1) obsFisco(@xCampo=PROC xTexto=P9))", nullptr, nullptr},
        {"fiscoComCampoLongo", {}, {longo, QStringLiteral("DEF")},
         "obsItem(obsFisco(@xCampo=XXXXXXXXXXXXXXXXXXXXXXXXX xTexto=DEF))", "VA06",
         "xCampo(Identificação do Campo) - Tamanho maior que o máximo permitido"},
    };
    for (const Caso &c : casos) {
        TNFe nfe;
        PreencherNotaMinima(nfe);
        TDetCollectionItem *item = nfe.det.GetItem(0);
        item->obsCont = c.cont;
        item->obsFisco = c.fisco;
        // infAdProd and vItem are filled only to give obsItem a neighbour on either side for the
        // order check below.
        item->infAdProd = QStringLiteral("INFO");
        item->vItem = Currency(25);
        const NotaEscrita n = Escrever(nfe);
        // Resumo gives an empty text when the path matches nothing, so an empty esperado means
        // that obsItem must be absent.
        EXPECT_EQ(n.Resumo(QStringLiteral("//n:det/n:obsItem")).toStdString(), std::string(c.esperado)) << c.nome;
        if (c.alertaId)
            EXPECT_TRUE(TemAlerta(n.alertas, QString::fromLatin1(c.alertaId), QString::fromUtf8(c.alertaTexto)))
                << c.nome << Alertas(n.alertas);
        else
            EXPECT_TRUE(n.alertas.isEmpty()) << c.nome << Alertas(n.alertas);
        // Between infAdProd and vItem.
        if (*c.esperado) {
            ConsultaXml x(n.xml);
            EXPECT_EQ(x.Filhos(QStringLiteral("//n:det")),
                      (QStringList{"prod", "imposto", "infAdProd", "obsItem", "vItem"}))
                << c.nome;
        }
    }
}

// ---- impostoDevol

TEST(EscritorImpostoDevol, SoComPercentualDevolvido)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    TDetCollectionItem *item = nfe.det.GetItem(0);
    EXPECT_EQ(Escrever(nfe).Resumo(QStringLiteral("//n:impostoDevol")), QString());
    // The percentage alone opens the group, and the IPI amount inside it is then written even at
    // zero.
    item->pDevol = Currency(100);
    NotaEscrita n = Escrever(nfe);
    EXPECT_EQ(n.Resumo(QStringLiteral("//n:det/n:impostoDevol")),
              QStringLiteral("impostoDevol(pDevol=100.00 IPI(vIPIDevol=0.00))"));
    // Two places at every layout.
    nfe.infNFe.versao = 3.10;
    item->pDevol = C("12.5");
    // Three places round to two: 3.456 becomes 3.46.
    item->vIPIDevol = C("3.456");
    EXPECT_EQ(Escrever(nfe).Resumo(QStringLiteral("//n:det/n:impostoDevol")),
              QStringLiteral("impostoDevol(pDevol=12.50 IPI(vIPIDevol=3.46))"));
}

// ---- gCred

TEST(EscritorGCred, UmPorCreditoEAlertaAlemDeQuatro)
{
    // The borders of the rule: none, one, the largest quantity without an alert and the first one
    // with it.
    for (int quantidade : {0, 1, 4, 5}) {
        TNFe nfe;
        PreencherNotaMinima(nfe);
        TProd &prod = nfe.det.GetItem(0)->prod;
        // Anchor for the position check. If cBenef were not written, indexOf would return -1 and
        // the check would look at the first child of prod instead.
        prod.cBenef = QStringLiteral("PR800001");
        for (int i = 0; i < quantidade; ++i) {
            TCredPresumidoCollectionItem *c = prod.gCred.New();
            c->cCredPresumido = QStringLiteral("PR00000%1").arg(i + 1);
            c->pCredPresumido = 2.5;
            // The amount grows with the index, 1.25, 2.25 and so on, so the check of gCred[1] also
            // shows that the first entry added is written first.
            c->vCredPresumido = 1.25 + i;
        }
        const NotaEscrita n = Escrever(nfe);
        ConsultaXml x(n.xml);
        // At five the count is still five: the limit only raises an alert and drops no entry.
        EXPECT_EQ(x.Conta(QStringLiteral("//n:prod/n:gCred")), quantidade);
        if (quantidade > 0) {
            EXPECT_EQ(n.Resumo(QStringLiteral("//n:prod/n:gCred[1]")),
                      QStringLiteral("gCred(cCredPresumido=PR000001 pCredPresumido=2.5000 vCredPresumido=1.25)"));
            // Right after cBenef.
            const QStringList filhos = x.Filhos(QStringLiteral("//n:prod"));
            EXPECT_EQ(filhos.at(filhos.indexOf(QStringLiteral("cBenef")) + 1), QStringLiteral("gCred"));
        }
        // Compares the two booleans, so the alert must be present at five and absent at zero, one
        // and four.
        EXPECT_EQ(TemAlerta(n.alertas, QStringLiteral("I05g"),
                            QStringLiteral("gCred(Quantidade de Documento Fiscal) - Número de ocorrências maior que o "
                                           "máximo permitido - Máximo 4")),
                  quantidade > 4)
            << quantidade << Alertas(n.alertas);
    }
}

// ---- ICMSUFDest

TEST(EscritorICMSUFDest, CasasPorVersaoESoComPartilha)
{
    struct Caso {
        double versao;
        Currency partilha;
        const char *esperado;
    };
    // vBCFCPUFDest is written only at 4.00. The percentages have four places at 4.00 and 3.10,
    // except pICMSInter with two, and at 3.00 all of them have two.
    const Caso casos[] = {
        {4.00, Currency(0), ""},
        {4.00, Currency(100),
         "ICMSUFDest(vBCUFDest=100.00 vBCFCPUFDest=100.00 pFCPUFDest=2.0000 pICMSUFDest=18.0000 pICMSInter=12.00 "
         "pICMSInterPart=100.0000 vFCPUFDest=2.00 vICMSUFDest=6.00 vICMSUFRemet=0.00)"},
        {3.10, Currency(100),
         "ICMSUFDest(vBCUFDest=100.00 pFCPUFDest=2.0000 pICMSUFDest=18.0000 pICMSInter=12.00 "
         "pICMSInterPart=100.0000 vFCPUFDest=2.00 vICMSUFDest=6.00 vICMSUFRemet=0.00)"},
        {3.00, Currency(80),
         "ICMSUFDest(vBCUFDest=100.00 pFCPUFDest=2.00 pICMSUFDest=18.00 pICMSInter=12.00 "
         "pICMSInterPart=80.00 vFCPUFDest=2.00 vICMSUFDest=6.00 vICMSUFRemet=0.00)"},
    };
    for (const Caso &c : casos) {
        TNFe nfe;
        PreencherNotaMinima(nfe);
        nfe.infNFe.versao = c.versao;
        TICMSUFDest &d = nfe.det.GetItem(0)->imposto.ICMSUFDest;
        // Both bases are filled in every row, so a missing vBCFCPUFDest is due to the layout and
        // not to a zero value.
        d.vBCUFDest = d.vBCFCPUFDest = Currency(100);
        d.pFCPUFDest = Currency(2);
        d.pICMSUFDest = Currency(18);
        d.pICMSInter = Currency(12);
        // With a share of zero nothing is written, although all the other values below and above
        // are filled.
        d.pICMSInterPart = c.partilha;
        d.vFCPUFDest = Currency(2);
        // The writer copies this amount and does not work it out: 100 at 18 less 12 percent gives
        // 6, and the 3.00 row still expects 6.00, not 4.80, with a share of 80.
        d.vICMSUFDest = Currency(6);
        EXPECT_EQ(Escrever(nfe).Resumo(QStringLiteral("//n:imposto/n:ICMSUFDest")).toStdString(),
                  std::string(c.esperado))
            << c.versao;
    }
}

} // namespace
