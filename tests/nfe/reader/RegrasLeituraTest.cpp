// The reader's frame, its messages, version gating and the group rules.
#include "nfe/xml/NFeXmlReader.h"

#include "dfe/codes/ZAZOdAzududiza.h"
#include "dfe/xml/ZIDeXmlDocument.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A whole ide for tests about other groups. Its cNF is 1234, not zero, so the substitution made
// for an absent or zero code does not come into play.
const char *kIde400 =
    "<ide><cUF>41</cUF><cNF>1234</cNF><natOp>VENDA</natOp><mod>55</mod><serie>1</serie><nNF>9</nNF>"
    "<dhEmi>2025-01-02T03:04:05-03:00</dhEmi><tpNF>0</tpNF><idDest>1</idDest><cMunFG>4106902</cMunFG>"
    "<tpImp>1</tpImp><tpEmis>1</tpEmis><cDV>0</cDV><tpAmb>2</tpAmb><finNFe>1</finNFe><indFinal>1</indFinal>"
    "<indPres>1</indPres><procEmi>0</procEmi><verProc>X</verProc></ide>";

// A document of the given version whose infNFe holds `corpo` (after an ide unless corpo has its own).
QString Documento(const char *versao, const QString &corpo, const QString &depois = {})
{
    // The literal tag decides: a body that brings its own `<ide>` suppresses the default one, so
    // the note has a single ide. An ide written with a prefix or an attribute would not be
    // recognised here and the document would hold two.
    const QString ide = corpo.contains(QLatin1String("<ide>")) ? QString() : QString::fromLatin1(kIde400);
    // The four texts go through one call of arg, which fills the places in a single pass. With
    // chained calls, a "%1" inside the body would be taken as a place to fill.
    return QStringLiteral("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe Id=\"NFe41\" versao=\"%1\">%2%3</infNFe>%4</NFe>")
        .arg(QLatin1String(versao), ide, corpo, depois);
}

// Reads into the caller's note and lets exceptions out, so a refused document fails the test. The
// reader ends with the call; what it read stays in nfe.
void Ler(const QString &xml, TNFe &nfe)
{
    TNFeXmlReader r(&nfe);
    r.setArquivo(xml);
    r.LerXml();
}

// Turns the outcome of a reading into text that a table can hold. The library's own exception
// keeps its message after "ZAZ:", a parser error becomes a plain "XML" because its wording is not
// under test, and other exceptions give their text. The general handler comes last, since an
// earlier one would hide those after it. The note may be null, which one test needs.
std::string MensagemDe(const QString &xml, TNFe *nfe)
{
    TNFeXmlReader r(nfe);
    r.setArquivo(xml);
    try {
        r.LerXml();
    } catch (const ZAZOdAzududiza &e) {
        return "ZAZ:" + e.Mensagem().toStdString();
    } catch (const EZIDeXmlException &) {
        return "XML";
    } catch (const std::exception &e) {
        return e.what();
    }
    // Nothing was thrown. No expected message in this file is empty, so a document accepted by
    // mistake fails the comparison.
    return "";
}

// One refused document and the exact text MensagemDe must give for it. The texts are UTF-8 and
// have to be converted as such, for the accents in the messages.
struct CasoErro {
    const char *nome;
    const char *xml;
    const char *mensagem;
};

// SemId and SemVersao carry no xmlns and still get as far as the missing attribute, so an absent
// namespace is accepted while a foreign one is refused. The ForaDaTabela rows show that an unknown
// code stops the reading, with the enumeration named in the message, instead of falling back to a
// default.
const CasoErro kErros[] = {
    {"SemTexto", "", "ZAZ:Arquivo xml da Nfe não carregado."},
    {"XmlMalFormado", "<NFe><infNFe>", "XML"},
    {"OutraRaiz", "<envEvento versao=\"1.00\"><idLote>1</idLote></envEvento>", "ZAZ:Arquivo xml incorreto."},
    {"RaizComPrefixo",
     "<nfe:nfeProc xmlns:nfe=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><nfe:NFe><nfe:infNFe Id=\"NFe1\" versao=\"4.00\"/></nfe:NFe></nfe:nfeProc>",
     "ZAZ:Arquivo xml incorreto."},
    {"NamespaceEstranho", "<NFe xmlns=\"urn:outro\"><infNFe Id=\"NFe1\" versao=\"4.00\"/></NFe>",
     "ZAZ:O documento não é uma NF-e: o elemento <NFe> está no namespace \"urn:outro\"."},
    {"ProcEmNamespaceEstranho",
     "<nfeProc xmlns=\"urn:outro\" versao=\"4.00\"><NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe Id=\"NFe1\" "
     "versao=\"4.00\"/></NFe></nfeProc>",
     "ZAZ:O documento não é uma NF-e: o elemento <nfeProc> está no namespace \"urn:outro\"."},
    {"InfNFeEmNamespaceEstranho",
     "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><x:infNFe xmlns:x=\"urn:outro\" Id=\"NFe1\" versao=\"4.00\"/></NFe>",
     "ZAZ:O documento não é uma NF-e: o elemento <infNFe> está no namespace \"urn:outro\"."},
    {"SemId", "<NFe><infNFe versao=\"4.00\"/></NFe>", "ZAZ:Não encontrei o atributo: Id"},
    {"SemVersao", "<NFe><infNFe Id=\"NFe123\"/></NFe>", "ZAZ:Não encontrei o atributo: versao"},
    {"IndPagForaDaTabela",
     "<NFe><infNFe Id=\"NFe1\" versao=\"3.10\"><ide><indPag>7</indPag></ide></infNFe></NFe>",
     "ZAZ:Valor string inválido para TpcnIndicadorPagamento: 7"},
    {"CSTIBSCBSForaDaTabela",
     "<NFe><infNFe Id=\"NFe1\" versao=\"4.00\"><det nItem=\"1\"><imposto><IBSCBS><CST>999</CST></IBSCBS></imposto></det></infNFe></NFe>",
     "ZAZ:Valor string inválido para TCSTIBSCBS: 999"},
    {"TpCredPresIBSZFMForaDaTabela",
     "<NFe><infNFe Id=\"NFe1\" versao=\"4.00\"><det nItem=\"1\"><prod><tpCredPresIBSZFM>9</tpCredPresIBSZFM></prod></det></infNFe></NFe>",
     "ZAZ:Valor string inválido para TTpCredPresIBSZFM: 9"},
    {"TpGuiaForaDaTabela",
     "<NFe><infNFe Id=\"NFe1\" versao=\"4.00\"><agropecuario><guiaTransito><tpGuia>9</tpGuia></guiaTransito></agropecuario></infNFe></NFe>",
     "ZAZ:Valor string inválido para TtpGuia: 9"},
    {"IndPagDoPagamentoForaDaTabela",
     "<NFe><infNFe Id=\"NFe1\" versao=\"4.00\"><pag><detPag><indPag>5</indPag></detPag></pag></infNFe></NFe>",
     "ZAZ:Valor string inválido para TpcnIndicadorPagamento: 5"},
};

// GoogleTest finds this by the argument's type, so it must stay in the namespace of CasoErro.
// Without it a failure prints the bytes of the struct.
void PrintTo(const CasoErro &c, std::ostream *os) { *os << c.nome; }

class ErrosDoLeitor : public ::testing::TestWithParam<CasoErro> {};

TEST_P(ErrosDoLeitor, MensagemFixa)
{
    TNFe nfe;
    // One side is a std::string, so the contents are compared and not the pointers.
    EXPECT_EQ(MensagemDe(QString::fromUtf8(GetParam().xml), &nfe), GetParam().mensagem);
}

// The case names become test names: they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Leitor, ErrosDoLeitor, ::testing::ValuesIn(kErros),
                         [](const auto &info) { return std::string(info.param.nome); });

TEST(Leitor, SemDestinoInformado)
{
    // The document itself is good, so the null destination is the one reason to refuse it.
    EXPECT_EQ(MensagemDe(Documento("4.00", {}), nullptr), "ZAZ:Destino não informado, informe a classe [TNFe] de destino.");
}

TEST(Leitor, IdGuardadoAntesDaFaltaDeVersao)
{
    TNFe nfe;
    // The message is dropped on purpose; what matters is the state left behind. Id is stored
    // before versao is looked for, so a failed reading can leave the note partly filled.
    MensagemDe(QStringLiteral("<NFe><infNFe Id=\"NFe999\"/></NFe>"), &nfe);
    EXPECT_EQ(nfe.infNFe.Id, QStringLiteral("NFe999"));
}

TEST(Leitor, VersoesComoNumero)
{
    // The last row has blanks around the number, which the reader must tolerate.
    const std::pair<const char *, double> casos[] = {{"4.00", 4}, {"3.10", 3.1}, {" 2.00 ", 2}};
    for (const auto &[texto, valor] : casos) {
        TNFe nfe;
        Ler(Documento(texto, QStringLiteral("<emit/>")), nfe);
        EXPECT_DOUBLE_EQ(nfe.infNFe.versao, valor) << texto;
    }
    // A word, a decimal comma and two points. Finding the prefix with rfind at position 0 is a
    // "starts with" test: the rest of the message is left free.
    for (const char *recusada : {"quatro", "2,00", "1.000.5"}) {
        TNFe nfe;
        EXPECT_EQ(MensagemDe(Documento(recusada, {}), &nfe).rfind("ZAZ:", 0), 0u) << recusada;
    }
}

TEST(Leitor, NotaSimplesSemProtocolo)
{
    TNFe nfe;
    Ler(Documento("4.00", QStringLiteral("<emit><CNPJ>11222333000181</CNPJ><xNome>A</xNome></emit>")), nfe);
    EXPECT_EQ(nfe.emit.CNPJCPF, QStringLiteral("11222333000181"));
    // Without a protNFe the protocol keeps its initial values, an empty number and status 0.
    EXPECT_TRUE(nfe.protNFe.nProt.isEmpty());
    EXPECT_EQ(nfe.protNFe.cStat, 0);
}

TEST(Leitor, ProcNFeSemNotaLeSoOProtocolo)
{
    TNFe outra;
    // The root is procNFe with no note inside, which is accepted: the protocol is filled and
    // infNFe stays untouched.
    Ler(QStringLiteral("<procNFe versao=\"4.00\"><protNFe versao=\"4.00\"><infProt><cStat>100</cStat>"
                       "<nProt>141250000000001</nProt><dhRecbto>2025-01-02T10:11:12-03:00</dhRecbto><tpAmb>2</tpAmb>"
                       "<cMsg>12</cMsg></infProt></protNFe></procNFe>"),
        outra);
    EXPECT_EQ(outra.protNFe.cStat, 100);
    EXPECT_EQ(outra.protNFe.nProt, QStringLiteral("141250000000001"));
    // QDateTime compares instants, so this checks 13:11:12 UTC, whatever offset the value is
    // stored with.
    EXPECT_EQ(outra.protNFe.dhRecbto, QDateTime(QDate(2025, 1, 2), QTime(10, 11, 12), Qt::OffsetFromUTC, -3 * 3600));
    EXPECT_EQ(outra.protNFe.tpAmb, TZIDeTipoAmbiente::taHomologacao);
    EXPECT_EQ(outra.protNFe.cMsg, 12);
    EXPECT_TRUE(outra.infNFe.Id.isEmpty());
}

TEST(Leitor, InfProtComPrefixoEhEncontrado)
{
    TNFe nfe;
    // The protocol's infProt is found by its local name even under a foreign namespace, unlike
    // infNFe, whose namespace is checked.
    Ler(QStringLiteral("<nfeProc versao=\"4.00\"><protNFe><x:infProt xmlns:x=\"urn:x\"><cStat>135</cStat></x:infProt></protNFe></nfeProc>"),
        nfe);
    EXPECT_EQ(nfe.protNFe.cStat, 135);
}

TEST(Leitor, CNFAusenteOuZeroViraMenosDois)
{
    // An absent cNF and one of eight zeros both end as -2, so zero is not kept as if it were a
    // real code. The mod after it shows that the rest of the group is still read.
    for (const char *cnf : {"", "<cNF>00000000</cNF>"}) {
        TNFe nfe;
        Ler(Documento("4.00", QStringLiteral("<ide>%1<mod>55</mod></ide>").arg(QLatin1String(cnf))), nfe);
        EXPECT_EQ(nfe.ide.cNF, -2) << cnf;
        EXPECT_EQ(nfe.ide.mod, 55);
    }
}

TEST(Leitor, Leiaute200DatasSeparadasEIgnoraCamposNovos)
{
    TNFe nfe;
    // The body mixes fields of both generations: dEmi and dSaiEnt must be read, while dhEmi, with
    // a date in 2030, must be ignored. The newer fields carry values other than their defaults, so
    // finding the defaults afterwards proves they were skipped.
    Ler(Documento("2.00", QStringLiteral("<ide><dEmi>2010-06-01</dEmi><dSaiEnt>2010-06-02</dSaiEnt><hSaiEnt>13:45:00</hSaiEnt>"
                                         "<dhEmi>2030-01-01T00:00:00-03:00</dhEmi><idDest>3</idDest><indFinal>1</indFinal>"
                                         "<indPres>2</indPres></ide>"
                                         "<dest><CNPJ>11222333000181</CNPJ><idEstrangeiro>X1</idEstrangeiro>"
                                         "<indIEDest>9</indIEDest><IM>55</IM></dest>"
                                         "<pag><tPag>01</tPag><vPag>1.00</vPag></pag>")),
        nfe);
    // A date with no time becomes midnight, local time; the hour of departure stays in its own
    // field and is not merged into dhSaiEnt.
    EXPECT_EQ(nfe.ide.dhEmi, QDateTime(QDate(2010, 6, 1), QTime(0, 0)));
    EXPECT_EQ(nfe.ide.dhSaiEnt, QDateTime(QDate(2010, 6, 2), QTime(0, 0)));
    EXPECT_EQ(nfe.ide.hSaiEnt.time(), QTime(13, 45));
    EXPECT_EQ(nfe.ide.idDest, TIdDest::iddInterna);
    EXPECT_EQ(nfe.ide.indFinal, TIndFinal::ifiNormal);
    EXPECT_EQ(nfe.ide.indPres, TIndPres::iprNaoSeAplica);
    EXPECT_TRUE(nfe.dest.idEstrangeiro.isEmpty());
    EXPECT_TRUE(nfe.dest.IM.isEmpty());
    EXPECT_EQ(nfe.dest.indIEDest, TindIEDest::inContribuinte);
    EXPECT_EQ(nfe.pag.Count(), 0);
}

TEST(Leitor, Leiaute310NaoLeCamposDe400)
{
    TNFe nfe;
    // dhEmi and idDest belong to this layout and are read, so the gate is set per field and does
    // not refuse the whole group.
    Ler(Documento("3.10", QStringLiteral("<ide><dhEmi>2016-01-01T10:00:00-02:00</dhEmi><idDest>2</idDest>"
                                         "<indIntermed>1</indIntermed><tpNFDebito>01</tpNFDebito><tpNFCredito>01</tpNFCredito></ide>")),
        nfe);
    EXPECT_EQ(nfe.ide.dhEmi, QDateTime(QDate(2016, 1, 1), QTime(10, 0), Qt::OffsetFromUTC, -2 * 3600));
    EXPECT_EQ(nfe.ide.idDest, TIdDest::iddInterestadual);
    EXPECT_EQ(nfe.ide.indIntermed, TindIntermed::iiSemOperacao);
    EXPECT_EQ(nfe.ide.tpNFDebito, TtpNFDebito::tdNenhum);
    EXPECT_EQ(nfe.ide.tpNFCredito, TtpNFCredito::tcNenhum);
}

TEST(Leitor, ReferenciasEmOrdemEModeloDoProdutorComoTexto)
{
    TNFe nfe;
    Ler(Documento("4.00", QStringLiteral("<ide><NFref><refNFe>4125</refNFe></NFref><NFref><refNFP><cUF>41</cUF>"
                                         "<CPF>52998224725</CPF><IE>ISENTO</IE><mod>04</mod><nNF>7</nNF></refNFP></NFref>"
                                         "<gCompraGov><tpEnteGov>2</tpEnteGov><pRedutor>12.3456</pRedutor><tpOperGov>1</tpOperGov></gCompraGov>"
                                         "<gPagAntecipado><refNFe>A</refNFe><refNFe>B</refNFe></gPagAntecipado></ide>")),
        nfe);
    ASSERT_EQ(nfe.ide.NFref.Count(), 2);
    EXPECT_EQ(nfe.ide.NFref.GetItem(0)->refNFe, QStringLiteral("4125"));
    // "04" comes out as "4": the model passes through a number before it is kept as text.
    EXPECT_EQ(nfe.ide.NFref.GetItem(1)->refNFP.mod, QStringLiteral("4"));
    EXPECT_EQ(nfe.ide.NFref.GetItem(1)->refNFP.CNPJCPF, QStringLiteral("52998224725"));
    EXPECT_EQ(nfe.ide.gCompraGov.tpEnteGov, TtpEnteGov::tcgEstados);
    EXPECT_DOUBLE_EQ(nfe.ide.gCompraGov.pRedutor, 12.3456);
    EXPECT_EQ(nfe.ide.gPagAntecipado.Count(), 2);
}

TEST(Leitor, LocaisSemPaisFicamVaziosEnderecoDoEmitenteNao)
{
    TNFe nfe;
    Ler(Documento("4.00", QStringLiteral("<emit><enderEmit><xLgr>R</xLgr></enderEmit></emit><entrega><xLgr>S</xLgr></entrega>")), nfe);
    // The issuer's address gets country 1058, BRASIL, when the document names none. The delivery
    // place stays empty, so the default must not move into code that both share.
    EXPECT_EQ(nfe.emit.enderEmit.cPais, 1058);
    EXPECT_EQ(nfe.emit.enderEmit.xPais, QStringLiteral("BRASIL"));
    EXPECT_EQ(nfe.entrega.cPais, 0);
    EXPECT_TRUE(nfe.entrega.xPais.isEmpty());
}

TEST(Leitor, ItensPelaPosicaoEListasDoProduto)
{
    TNFe nfe;
    // The three copies all say nItem 7. UFCons and UFcons differ in one letter's case and feed
    // different fields, so tag names must be matched with case.
    const QString det = QStringLiteral("<det nItem=\"7\"><prod><cProd>A</cProd><qCom>2.0625</qCom><vUnCom>3.0000000007</vUnCom>"
                                       "<NVE>AA0001</NVE><NVE>AB0002</NVE><DI><nDI>1</nDI><tpViaTransp>01</tpViaTransp>"
                                       "<tpIntermedio>3</tpIntermedio><adi><nAdicao>1</nAdicao></adi><adi><nAdicao>2</nAdicao></adi></DI>"
                                       "<comb><cProdANP>210203001</cProdANP><pMixGN>12.5</pMixGN><UFCons>PR</UFCons><UFcons>SC</UFcons>"
                                       "<origComb><indImport>1</indImport><cUFOrig>35</cUFOrig><pOrig>40</pOrig></origComb></comb>"
                                       "</prod><obsItem><obsCont><xTexto>livre</xTexto></obsCont>"
                                       "<obsFisco xCampo=\"C\"><xTexto>F</xTexto></obsFisco></obsItem></det>");
    Ler(Documento("4.00", det + det + det), nfe);
    ASSERT_EQ(nfe.det.Count(), 3);
    const TDetCollectionItem &i3 = *nfe.det.GetItem(2);
    // The position counts, not the attribute: the third item is 3 although it says 7.
    EXPECT_EQ(i3.prod.nItem, 3);
    EXPECT_EQ(i3.prod.qCom, Currency::fromDouble(2.0625));
    // Ten decimals fit the unit price because it is a double; the quantity above is a Currency and
    // needs four.
    EXPECT_DOUBLE_EQ(i3.prod.vUnCom, 3.0000000007);
    EXPECT_EQ(i3.prod.NVE.Count(), 2);
    ASSERT_EQ(i3.prod.DI.Count(), 1);
    EXPECT_EQ(i3.prod.DI.GetItem(0)->tpViaTransp, TTpViaTransp::vt1);
    EXPECT_EQ(i3.prod.DI.GetItem(0)->tpIntermedio, TTpIntermedio::tint3);
    EXPECT_EQ(i3.prod.DI.GetItem(0)->adi.Count(), 2);
    EXPECT_EQ(i3.prod.comb.pMixGN, Currency::fromDouble(12.5));
    EXPECT_EQ(i3.prod.comb.UFCons, QStringLiteral("PR"));
    EXPECT_EQ(i3.prod.comb.ICMSCons.UFCons, QStringLiteral("SC"));
    EXPECT_EQ(i3.prod.comb.origComb.GetItem(0)->indImport, TindImport::iiImportado);
    // An obsCont with no xCampo is read with an empty name instead of being refused.
    EXPECT_TRUE(i3.obsCont.xCampo.isEmpty());
    EXPECT_EQ(i3.obsCont.xTexto, QStringLiteral("livre"));
    EXPECT_EQ(i3.obsFisco.xCampo, QStringLiteral("C"));
}

TEST(Leitor, CamposDe400IgnoradosNoItemDe310)
{
    TNFe nfe;
    // The det has no nItem at all and is still read, since the attribute is not what numbers the
    // item.
    Ler(Documento("3.10", QStringLiteral("<det><prod><indEscala>N</indEscala><cBenef>PR1</cBenef><CNPJFab>1</CNPJFab>"
                                         "<gCred><cCredPresumido>X</cCredPresumido></gCred></prod></det>")),
        nfe);
    const TProd &p = nfe.det.GetItem(0)->prod;
    EXPECT_EQ(p.indEscala, TpcnIndEscala::ieNenhum);
    EXPECT_TRUE(p.cBenef.isEmpty());
    EXPECT_TRUE(p.CNPJFab.isEmpty());
    EXPECT_EQ(p.gCred.Count(), 0);
}

TEST(Leitor, LerDuasVezesAcrescentaNVE)
{
    // The reader does not empty its target; lists that are not cleared grow.
    TNFe nfe;
    const QString doc = Documento("4.00", QStringLiteral("<det><prod><NVE>AA0001</NVE></prod></det>"));
    Ler(doc, nfe);
    Ler(doc, nfe);
    // One item per reading gives two. The second is numbered 2 although its document holds a
    // single item, so the number is the place in the model's list.
    EXPECT_EQ(nfe.det.Count(), 2);
    EXPECT_EQ(nfe.det.GetItem(1)->prod.nItem, 2);
}

} // namespace

namespace {

// `n` items written with `abre` ("<det nItem=\"%1\">" and its forms), each with a product.
QString Itens(int n, const char *abre, const char *fecha)
{
    // The opening tag must hold "%1" for the item number. Counting starts at 1, so item 990 lies
    // at index 989 and has product code "990".
    QString r;
    for (int i = 1; i <= n; ++i)
        r += QString::fromLatin1(abre).arg(i) + QStringLiteral("<prod><cProd>%1</cProd></prod>").arg(i)
             + QLatin1String(fecha);
    return r;
}

struct CasoItens {
    const char *nome;
    const char *abre;
    const char *fecha;
};

void PrintTo(const CasoItens &c, std::ostream *os) { *os << c.nome; }

class ItensDoLeiaute : public ::testing::TestWithParam<CasoItens> {};

} // namespace

// The layout numbers items 1 to 990: one more, however the tag is written, and the
// note is refused whole, nothing read into the model.
TEST_P(ItensDoLeiaute, NoveCentosENoventaNoMaximo)
{
    const CasoItens &c = GetParam();
    TNFe cheia;
    Ler(Documento("4.00", Itens(990, c.abre, c.fecha)), cheia);
    EXPECT_EQ(cheia.det.Count(), 990);
    EXPECT_EQ(cheia.det.GetItem(989)->prod.cProd, QStringLiteral("990"));

    TNFe demais;
    // The count in the message is the real one, 991, so the reader goes on counting past the limit
    // before it refuses.
    EXPECT_EQ(MensagemDe(Documento("4.00", Itens(991, c.abre, c.fecha)), &demais),
              "ZAZ:A NF-e tem 991 itens; o leiaute admite no máximo 990.");
    EXPECT_EQ(demais.det.Count(), 0);
    // The default ide says VENDA; an empty natOp shows that the refusal comes before the ide is
    // read, and not just before the items.
    EXPECT_TRUE(demais.ide.natOp.isEmpty());
}

// The prefixed form and the tag followed by a line break would slip past a count that searched the
// text for "<det ".
INSTANTIATE_TEST_SUITE_P(
    Leitor, ItensDoLeiaute,
    ::testing::Values(CasoItens{"Simples", "<det nItem=\"%1\">", "</det>"},
                      CasoItens{"ComPrefixo", "<n:det xmlns:n=\"http://www.portalfiscal.inf.br/nfe\" nItem=\"%1\">", "</n:det>"},
                      CasoItens{"QuebraDeLinha", "<det\n\tnItem=\"%1\">", "</det>"}),
    [](const auto &info) { return std::string(info.param.nome); });
