// ide with its version branches, NFref, and the parties and places.
#include "AjudaEscritor.h"
#include "dfe/codes/ZIDeDFeUtil.h"
#include "nfe/xml/NFeXmlWriter.h"
#include "nfe/xml/NFeXmlWriterApoio.h"
#include "testutil/FusoDaMaquina.h"

#include <QTimeZone>

#include <gtest/gtest.h>

TEST(EscritorIde, Versao400)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    // The zone is given explicitly so that the moment does not depend on the zone of the machine
    // running the test.
    nfe.ide.dhSaiEnt = QDateTime(QDate(2024, 1, 15), QTime(11, 0, 0), QTimeZone("America/Sao_Paulo"));
    nfe.ide.xJust = QStringLiteral("FALHA DE COMUNICACAO COM A SEFAZ DO ESTADO");
    nfe.ide.dhCont = QDateTime(QDate(2024, 1, 15), QTime(9, 0, 0), QTimeZone("America/Sao_Paulo"));
    nfe.ide.NFref.New()->refNFe = QStringLiteral("41240111222333000181550010000025801876543219");
    ConsultaXml x(GerarXml(nfe));
    const QStringList filhos = x.Filhos(QStringLiteral("//n:ide"));
    // Comparing the full list of children checks order and absence together. In 4.00 NFref closes
    // the group and there is no indPag; Versao200 expects both elsewhere.
    EXPECT_EQ(filhos, (QStringList{"cUF", "cNF", "natOp", "mod", "serie", "nNF", "dhEmi", "dhSaiEnt", "tpNF", "idDest",
                                   "cMunFG", "tpImp", "tpEmis", "cDV", "tpAmb", "finNFe", "indFinal", "indPres",
                                   "procEmi", "verProc", "dhCont", "xJust", "NFref"}));
    EXPECT_EQ(x.Texto(QStringLiteral("//n:ide/n:dhEmi")), QStringLiteral("2024-01-15T10:20:30-03:00"));
    EXPECT_EQ(x.Texto(QStringLiteral("//n:ide/n:dhCont")), QStringLiteral("2024-01-15T09:00:00-03:00"));
}

TEST(EscritorIde, FusoDoEstadoDoEmitente)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    // 10:20:30 in Brasília is 09:20:30 in Manaus and 08:20:30 in Rio Branco: converted, not relabelled.
    nfe.ide.cUF = 13; // AM
    EXPECT_EQ(ConsultaXml(GerarXml(nfe)).Texto(QStringLiteral("//n:ide/n:dhEmi")), QStringLiteral("2024-01-15T09:20:30-04:00"));
    nfe.ide.cUF = 12; // AC
    EXPECT_EQ(ConsultaXml(GerarXml(nfe)).Texto(QStringLiteral("//n:ide/n:dhEmi")), QStringLiteral("2024-01-15T08:20:30-05:00"));
}

// Moments taken from the clock of a machine in UTC or abroad (local moments) are
// written in the issuer state's time: the instant stays, the offset is the state's.
TEST(EscritorIde, MomentosDoRelogioConvertidosParaOFusoDoEstado)
{
    const QDateTime emissao(QDate(2026, 12, 13), QTime(5, 35, 21), Qt::UTC);
    // Expected texts for each state, all derived from 05:35:21 UTC. At -03:00 that is 02:35:21;
    // dhSaiEnt is 3600 seconds later, 03:35:21, and dhCont 300 seconds earlier, 02:30:21. States
    // 13 and 51 are at -04:00, so each time is one hour less.
    struct {
        int cUF;
        const char *dhEmi, *dhSaiEnt, *dhCont;
    } casos[] = {{42, "2026-12-13T02:35:21-03:00", "2026-12-13T03:35:21-03:00", "2026-12-13T02:30:21-03:00"},
                 {13, "2026-12-13T01:35:21-04:00", "2026-12-13T02:35:21-04:00", "2026-12-13T01:30:21-04:00"},
                 {51, "2026-12-13T01:35:21-04:00", "2026-12-13T02:35:21-04:00", "2026-12-13T01:30:21-04:00"}};
    for (const char *tz : {"UTC", "Asia/Tokyo"}) {
        // Must be in place before toLocalTime and stay alive through GerarXml, because a local
        // QDateTime gets its meaning from the zone of the machine.
        FusoDaMaquina maquina(tz);
        for (const auto &c : casos) {
            SCOPED_TRACE(std::string(tz) + " " + std::to_string(c.cUF));
            TNFe nfe;
            PreencherNotaMinima(nfe);
            nfe.ide.cUF = c.cUF;
            // toLocalTime keeps the instant and changes only how it is expressed: under Asia/Tokyo
            // the model holds 14:35:21, and state 42 must still come out as 02:35:21.
            nfe.ide.dhEmi = emissao.toLocalTime();
            nfe.ide.dhSaiEnt = emissao.addSecs(3600).toLocalTime();
            nfe.ide.dhCont = emissao.addSecs(-300).toLocalTime();
            nfe.ide.xJust = QStringLiteral("FALHA DE COMUNICACAO COM A SEFAZ DO ESTADO");
            ConsultaXml x(GerarXml(nfe));
            EXPECT_EQ(x.Texto(QStringLiteral("//n:ide/n:dhEmi")), QLatin1String(c.dhEmi));
            EXPECT_EQ(x.Texto(QStringLiteral("//n:ide/n:dhSaiEnt")), QLatin1String(c.dhSaiEnt));
            EXPECT_EQ(x.Texto(QStringLiteral("//n:ide/n:dhCont")), QLatin1String(c.dhCont));
        }
    }
}

TEST(EscritorIde, Versao200)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    nfe.infNFe.versao = 2.00;
    nfe.ide.dhSaiEnt = QDateTime(QDate(2010, 5, 3), QTime(0, 0));
    // Layout 2.00 splits the exit into a date and a time. Only the time of this value is written,
    // as 14:30:00; the day comes from dhSaiEnt.
    nfe.ide.hSaiEnt = QDateTime(QDate(1899, 12, 30), QTime(14, 30, 0));
    nfe.ide.xJust = QStringLiteral("FALHA DE COMUNICACAO COM A SEFAZ DO ESTADO");
    nfe.ide.dhCont = QDateTime(QDate(2010, 5, 3), QTime(9, 0, 0));
    nfe.ide.NFref.New()->refNFe = QStringLiteral("41240111222333000181550010000025801876543219");
    ConsultaXml x(GerarXml(nfe));
    // Here the dates are dEmi and dSaiEnt, without a time, indPag is present, NFref follows
    // cMunFG, and idDest, indFinal and indPres do not exist yet.
    EXPECT_EQ(x.Filhos(QStringLiteral("//n:ide")),
              (QStringList{"cUF", "cNF", "natOp", "indPag", "mod", "serie", "nNF", "dEmi", "dSaiEnt", "hSaiEnt", "tpNF",
                           "cMunFG", "NFref", "tpImp", "tpEmis", "cDV", "tpAmb", "finNFe", "procEmi", "verProc",
                           "dhCont", "xJust"}));
    EXPECT_EQ(x.Texto(QStringLiteral("//n:ide/n:dEmi")), QStringLiteral("2024-01-15"));
    EXPECT_EQ(x.Texto(QStringLiteral("//n:ide/n:hSaiEnt")), QStringLiteral("14:30:00"));
    // Unlike 4.00, this layout writes the moment without an offset.
    EXPECT_EQ(x.Texto(QStringLiteral("//n:ide/n:dhCont")), QStringLiteral("2010-05-03T09:00:00"));
}

TEST(EscritorIde, NFCeNuncaTemDhSaiEnt)
{
    TNFe nfe;
    PreencherNotaMinima(nfe, 65);
    nfe.ide.dhSaiEnt = QDateTime(QDate(2024, 1, 15), QTime(11, 0, 0));
    EXPECT_EQ(ConsultaXml(GerarXml(nfe)).Conta(QStringLiteral("//n:dhSaiEnt")), 0);
}

TEST(EscritorIde, NotaDeDebitoECredito)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    nfe.ide.finNFe = TpcnFinalidadeNFe::fnDebito;
    nfe.ide.tpNFDebito = TtpNFDebito::tdTransferenciaCreditoCooperativa;
    QStringList f = ConsultaXml(GerarXml(nfe)).Filhos(QStringLiteral("//n:ide"));
    // This also proves the tag is there: indexOf gives -1 for a missing name, and the right side
    // can never be less than 0.
    EXPECT_EQ(f.indexOf(QStringLiteral("tpNFDebito")), f.indexOf(QStringLiteral("finNFe")) + 1);
    EXPECT_EQ(f.indexOf(QStringLiteral("indFinal")), f.indexOf(QStringLiteral("tpNFDebito")) + 1);
    EXPECT_FALSE(f.contains(QStringLiteral("tpNFCredito")));

    // tpNFDebito stays filled from the first half on purpose. Its absence below shows that finNFe
    // picks the tag, not whichever field has a value.
    nfe.ide.finNFe = TpcnFinalidadeNFe::fnCredito;
    nfe.ide.tpNFCredito = TtpNFCredito::tcMultaJuros;
    ConsultaXml x(GerarXml(nfe));
    EXPECT_EQ(x.Texto(QStringLiteral("//n:ide/n:tpNFCredito")), QStringLiteral("01"));
    EXPECT_EQ(x.Conta(QStringLiteral("//n:tpNFDebito")), 0);
}

TEST(EscritorIde, ContingenciaSoComJustificativaGeraOsDoisEAlerta)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    nfe.ide.xJust = QStringLiteral("FALHA DE COMUNICACAO COM A SEFAZ DO ESTADO");
    QStringList alertas;
    ConsultaXml x(GerarXml(nfe, &alertas));
    // Either field is enough to open the contingency pair. The missing moment is written as an
    // element too, and B28 reports that it has no value.
    EXPECT_EQ(x.Conta(QStringLiteral("//n:ide/n:dhCont")), 1);
    EXPECT_EQ(x.Conta(QStringLiteral("//n:ide/n:xJust")), 1);
    EXPECT_TRUE(TemAlerta(alertas, QStringLiteral("B28"), QStringLiteral("Nenhum valor informado"))) << alertas.join('\n').toStdString();
}

TEST(EscritorIde, TiposDeDocumentoReferenciadoEAlertas)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    // Chosen because this layout still refuses model 2 in refNF; the end of the test repeats the
    // run at 4.00, which accepts it.
    nfe.infNFe.versao = 3.10;
    TNFrefCollectionItem *ambos = nfe.ide.NFref.New();
    // With both keys filled refNFe wins, and refNFeSig is left out of the first NFref.
    ambos->refNFe = QStringLiteral("41240111222333000181550010000025801876543219");
    ambos->refNFeSig = QStringLiteral("41240111222333000181550010000025801876543210");
    TNFrefCollectionItem *sig = nfe.ide.NFref.New();
    sig->refNFeSig = QStringLiteral("41240111222333000181550010000025801876543210"); // wrong digit, not checked
    TNFrefCollectionItem *papel = nfe.ide.NFref.New();
    papel->refNF.cUF = 99;
    // Year 13 and month 13, which is what makes the period invalid.
    papel->refNF.AAMM = QStringLiteral("1313");
    papel->refNF.CNPJ = QStringLiteral("11222333000181");
    papel->refNF.mod = 2;
    papel->refNF.serie = 1;
    papel->refNF.nNF = 10;
    TNFrefCollectionItem *ecf = nfe.ide.NFref.New();
    ecf->refECF.mod = TModeloECFRef::mec2D;
    // The ECF numbers are padded with zeros on the left, nECF to three digits and nCOO to six, so
    // 5 becomes 005 and 123 becomes 000123.
    ecf->refECF.nECF = QStringLiteral("5");
    ecf->refECF.nCOO = QStringLiteral("123");
    nfe.ide.NFref.New(); // nothing filled: an empty NFref
    QStringList alertas;
    ConsultaXml x(GerarXml(nfe, &alertas));
    EXPECT_EQ(x.Conta(QStringLiteral("//n:NFref")), 5);
    EXPECT_EQ(x.Filhos(QStringLiteral("//n:NFref[1]")), QStringList{"refNFe"});
    EXPECT_EQ(x.Filhos(QStringLiteral("//n:NFref[2]")), QStringList{"refNFeSig"});
    EXPECT_EQ(x.Filhos(QStringLiteral("//n:NFref[3]/n:refNF")), (QStringList{"cUF", "AAMM", "CNPJ", "mod", "serie", "nNF"}));
    EXPECT_EQ(x.Texto(QStringLiteral("//n:refECF/n:nECF")), QStringLiteral("005"));
    EXPECT_EQ(x.Texto(QStringLiteral("//n:refECF/n:nCOO")), QStringLiteral("000123"));
    EXPECT_EQ(x.Filhos(QStringLiteral("//n:NFref[5]")), QStringList{});
    EXPECT_TRUE(TemAlerta(alertas, QStringLiteral("B15"), QStringLiteral("Conteúdo inválido")));
    EXPECT_TRUE(TemAlerta(alertas, QStringLiteral("B16"), QStringLiteral("Periodo inválido")));
    EXPECT_TRUE(TemAlerta(alertas, QStringLiteral("B18"), QStringLiteral("Modelo de documento inválido")));
    EXPECT_FALSE(TemAlerta(alertas, QStringLiteral("B13"), QStringLiteral("Conteúdo inválido")));

    nfe.infNFe.versao = 4.00; // model 2 is accepted from 4.00
    // The list still holds B18 from the run at 3.10, so the check below also depends on GerarXml
    // replacing its contents and not adding to them.
    GerarXml(nfe, &alertas);
    EXPECT_FALSE(TemAlerta(alertas, QStringLiteral("B18"), QStringLiteral("Modelo de documento inválido")));
}

TEST(EscritorPartes, EnderecoEstrangeiro)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    TDest &d = nfe.dest;
    d.CNPJCPF.clear();
    // A country other than Brazil overrides the Brazilian city and state filled below: the writer
    // puts 9999999, EXTERIOR and EX in their place.
    d.enderDest.cPais = 249;
    d.enderDest.xPais = QStringLiteral("ESTADOS UNIDOS");
    d.enderDest.cMun = 4106902;
    d.enderDest.xMun = QStringLiteral("CURITIBA");
    d.enderDest.UF = QStringLiteral("PR");
    QStringList alertas;
    ConsultaXml x(GerarXml(nfe, &alertas));
    EXPECT_EQ(x.Texto(QStringLiteral("//n:enderDest/n:cMun")), QStringLiteral("9999999"));
    EXPECT_EQ(x.Texto(QStringLiteral("//n:enderDest/n:xMun")), QStringLiteral("EXTERIOR"));
    EXPECT_EQ(x.Texto(QStringLiteral("//n:enderDest/n:UF")), QStringLiteral("EX"));
    // idEstrangeiro in place of CNPJ/CPF, even empty (a mandatory empty element).
    EXPECT_EQ(x.Filhos(QStringLiteral("//n:dest")).value(0), QStringLiteral("idEstrangeiro"));
    EXPECT_EQ(x.Conta(QStringLiteral("//n:dest/n:CPF")), 0);
    EXPECT_FALSE(TemAlerta(alertas, QStringLiteral("E12"), QStringLiteral("Conteúdo inválido")));
    // The issuer is always Brazilian.
    nfe.emit.enderEmit.cPais = 0;
    EXPECT_EQ(ConsultaXml(GerarXml(nfe)).Texto(QStringLiteral("//n:enderEmit/n:cPais")), QStringLiteral("1058"));
}

// The municipality table is the framework's (installed by the program).
TEST(EscritorPartes, NormatizarMunicipiosUsaATabelaInstalada)
{
    // A table with one city that answers both lookups. An empty vector means not found, and the
    // search by name needs the state to match as well.
    struct Fonte : ZIDeDFeUtil::IFonteMunicipiosIBGE {
        std::vector<ZIDeDFeUtil::TMunicipioIBGE> BuscarPorCodigo(int codigo) override
        {
            if (codigo == 4106902)
                return {{4106902, QStringLiteral("CURITIBA"), QStringLiteral("PR")}};
            return {};
        }
        std::vector<ZIDeDFeUtil::TMunicipioIBGE> BuscarPorNome(const QString &nome, const QString &uf) override
        {
            if (nome == QLatin1String("CURITIBA") && uf == QLatin1String("PR"))
                return {{4106902, QStringLiteral("CURITIBA"), QStringLiteral("PR")}};
            return {};
        }
    };
    TNFe nfe;
    PreencherNotaMinima(nfe);
    // Leaves the issuer with a name and no code, so the code must come from BuscarPorNome. The
    // buyer below is the reverse case and goes through BuscarPorCodigo.
    nfe.emit.enderEmit.cMun = 0;
    nfe.dest.enderDest.xMun.clear();
    ZIDeDFeUtil::DefinirFonteMunicipiosIBGE(std::make_shared<Fonte>());
    TNFeXmlWriter w(&nfe);
    w.Opcoes()->NormatizarMunicipios = true;
    w.GerarXml();
    // The source is global to the process. Removing it keeps it from reaching later tests and sets
    // up the run without a table at the end of this one.
    ZIDeDFeUtil::DefinirFonteMunicipiosIBGE(nullptr);
    ConsultaXml x(w.Documento()->ObterXml());
    EXPECT_EQ(x.Texto(QStringLiteral("//n:enderEmit/n:cMun")), QStringLiteral("4106902"));
    EXPECT_EQ(x.Texto(QStringLiteral("//n:enderDest/n:xMun")), QStringLiteral("CURITIBA"));

    // Without a table nothing is completed and nothing is raised.
    nfe.emit.enderEmit.cMun = 0;
    TNFeXmlWriter semTabela(&nfe);
    semTabela.Opcoes()->NormatizarMunicipios = true;
    EXPECT_NO_THROW(semTabela.GerarXml());
}

TEST(EscritorPartes, InscricaoEstadual)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    // Punctuation is stripped on writing, while the word ISENTO in the buyer's field is kept as it
    // is for a contributor. Once indIEDest is inIsento the tag is dropped altogether.
    nfe.emit.IE = QStringLiteral("90.1234567-8");
    nfe.dest.indIEDest = TindIEDest::inContribuinte;
    nfe.dest.IE = QStringLiteral("ISENTO");
    QStringList alertas;
    ConsultaXml x(GerarXml(nfe, &alertas));
    EXPECT_EQ(x.Texto(QStringLiteral("//n:emit/n:IE")), QStringLiteral("9012345678"));
    EXPECT_EQ(x.Texto(QStringLiteral("//n:dest/n:IE")), QStringLiteral("ISENTO"));
    nfe.dest.indIEDest = TindIEDest::inIsento;
    EXPECT_EQ(ConsultaXml(GerarXml(nfe)).Conta(QStringLiteral("//n:dest/n:IE")), 0);
    // Below 3.10 no indIEDest, and the model says "contribuinte".
    nfe.infNFe.versao = 3.00;
    nfe.dest.IE.clear();
    ConsultaXml x300(GerarXml(nfe));
    EXPECT_EQ(x300.Conta(QStringLiteral("//n:indIEDest")), 0);
    EXPECT_EQ(x300.Conta(QStringLiteral("//n:dest/n:IE")), 0);
    // The writer changes the model: the field was inIsento before the run at 3.00.
    EXPECT_EQ(nfe.dest.indIEDest, TindIEDest::inContribuinte);
    nfe.infNFe.versao = 2.00;
    ConsultaXml x200(GerarXml(nfe));
    // The count shows that 2.00 writes the element even when empty, where 3.00 left it out; the
    // text check then confirms there is nothing in it.
    EXPECT_EQ(x200.Conta(QStringLiteral("//n:dest/n:IE")), 1);
    EXPECT_EQ(x200.Texto(QStringLiteral("//n:dest/n:IE")), QString());
}

TEST(EscritorPartes, NomesDeHomologacao)
{
    TNFe nfe;
    PreencherNotaMinima(nfe, 65);
    nfe.ide.tpAmb = TZIDeTipoAmbiente::taHomologacao;
    nfe.dest.CNPJCPF = QStringLiteral("52998224725");
    nfe.dest.xNome = QStringLiteral("JOSE");
    nfe.det.New()->prod.nItem = 2;
    nfe.det.GetItem(1)->prod.xProd = QStringLiteral("PAO");
    ConsultaXml x(GerarXml(nfe));
    const QString homDest = QStringLiteral("NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");
    const QString homProd = QStringLiteral("NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");
    EXPECT_EQ(x.Texto(QStringLiteral("//n:dest/n:xNome")), homDest);
    // Generating overwrites the buyer's name in the model, and the first product's below. A note
    // written once in homologation no longer has its real names.
    EXPECT_EQ(nfe.dest.xNome, homDest);
    // A buyer with a CPF and no street: no enderDest.
    EXPECT_EQ(x.Filhos(QStringLiteral("//n:dest")), (QStringList{"CPF", "xNome", "indIEDest"}));
    EXPECT_EQ(x.Texto(QStringLiteral("//n:det[@nItem='1']/n:prod/n:xProd")), homProd);
    // Only the first item gets the fixed text; the others keep their own description.
    EXPECT_EQ(x.Texto(QStringLiteral("//n:det[@nItem='2']/n:prod/n:xProd")), QStringLiteral("PAO"));
    EXPECT_EQ(nfe.det.GetItem(0)->prod.xProd, homProd);
    EXPECT_EQ(x.Texto(QStringLiteral("//n:ide/n:tpAmb")), QStringLiteral("2"));

    // A fresh note is needed because the first one already had its names replaced. In model 55 the
    // buyer's name is replaced too, but the product keeps its description.
    TNFe nfe55;
    PreencherNotaMinima(nfe55, 55);
    nfe55.ide.tpAmb = TZIDeTipoAmbiente::taHomologacao;
    ConsultaXml x55(GerarXml(nfe55));
    EXPECT_EQ(x55.Texto(QStringLiteral("//n:dest/n:xNome")), homDest);
    EXPECT_EQ(x55.Texto(QStringLiteral("//n:prod/n:xProd")), QStringLiteral("CAFE TORRADO 500G"));
}

TEST(EscritorPartes, RetiradaSemLogradouroNaoEhEscrita)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    nfe.retirada.CNPJCPF = QStringLiteral("11222333000181");
    // The street decides whether the place is written, and blanks count as empty, so the CNPJ
    // alone is not enough.
    nfe.retirada.xLgr = QStringLiteral("   ");
    EXPECT_EQ(ConsultaXml(GerarXml(nfe)).Conta(QStringLiteral("//n:retirada")), 0);
    nfe.retirada.xLgr = QStringLiteral("RUA A");
    nfe.retirada.nro = QStringLiteral("7");
    TNFeXmlWriter w(&nfe);
    // With this option the number is padded to three digits, 7 becoming 007. It belongs to the
    // writer, hence the writer built by hand instead of the GerarXml helper.
    w.Opcoes()->AjustarNumeroEndereco = true;
    w.GerarXml();
    EXPECT_EQ(ConsultaXml(w.Documento()->ObterXml()).Texto(QStringLiteral("//n:retirada/n:nro")), QStringLiteral("007"));
}

TEST(EscritorAlertas, CodigosInvalidosGeramAlertasEOValorFica)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    nfe.ide.cUF = 99;
    // Differs from Curitiba's 4106902 only in the last digit, so a check of length or state prefix
    // alone would let it through.
    nfe.ide.cMunFG = 4106903;
    nfe.ide.cMunFGIBS = 1234567;
    nfe.emit.enderEmit.UF = QStringLiteral("XX");
    nfe.det.GetItem(0)->prod.nRECOPI = QStringLiteral("12345678901234567890");
    QStringList alertas;
    ConsultaXml x(GerarXml(nfe, &alertas));
    EXPECT_TRUE(TemAlerta(alertas, QStringLiteral("B02"), QStringLiteral("Conteúdo inválido")));
    EXPECT_EQ(x.Texto(QStringLiteral("//n:ide/n:cUF")), QStringLiteral("99"));
    EXPECT_TRUE(TemAlerta(alertas, QStringLiteral("B12"), QStringLiteral("(Código do Município FG) - Conteúdo inválido")));
    // The cMunFGIBS alert carries the ID B12 and its own tag.
    EXPECT_TRUE(alertas.filter(QStringLiteral("ID:B12/cMunFGIBS")).size() == 1) << alertas.join('\n').toStdString();
    EXPECT_EQ(x.Texto(QStringLiteral("//n:ide/n:cMunFGIBS")), QStringLiteral("1234567"));
    EXPECT_TRUE(TemAlerta(alertas, QStringLiteral("C12"), QStringLiteral("Conteúdo inválido")));
    EXPECT_EQ(x.Texto(QStringLiteral("//n:enderEmit/n:UF")), QStringLiteral("XX"));
    EXPECT_TRUE(TemAlerta(alertas, QStringLiteral("L109"), QStringLiteral("Conteúdo inválido")));

    // Zero means not filled: the optional tag disappears, whereas the invalid 1234567 above was
    // written along with its alert.
    nfe.ide.cMunFGIBS = 0;
    EXPECT_EQ(ConsultaXml(GerarXml(nfe)).Conta(QStringLiteral("//n:cMunFGIBS")), 0);
}

// With the check on, the registrations go through the framework's validator:
// a wrong IE is caught without anything to install.
TEST(EscritorAlertas, ConferirInscricoesUsaOValidadorDoFramework)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    nfe.emit.IE = QStringLiteral("12345678-50"); // Paraná, check digits right
    nfe.dest.indIEDest = TindIEDest::inContribuinte;
    nfe.dest.IE = QStringLiteral("1234567851"); // last check digit wrong
    nfe.dest.ISUF = QStringLiteral("100123453");
    QStringList alertas;
    // The wrong registrations are already in the note here, so the silence of this run comes from
    // the option and not from the data.
    GerarXml(nfe, &alertas); // option off: no check at all
    EXPECT_FALSE(TemAlerta(alertas, QStringLiteral("E17"), QStringLiteral("Conteúdo inválido")));

    TNFeXmlWriter w(&nfe);
    w.Opcoes()->ConferirInscricoes = true;
    w.GerarXml();
    alertas = w.ListaDeAlertas();
    // The issuer's number is right and has a hyphen, so this also shows that punctuation does not
    // make the check fail.
    EXPECT_FALSE(TemAlerta(alertas, QStringLiteral("C17"), QStringLiteral("Conteúdo inválido")));
    EXPECT_TRUE(TemAlerta(alertas, QStringLiteral("E17"), QStringLiteral("Conteúdo inválido")));
    EXPECT_TRUE(TemAlerta(alertas, QStringLiteral("E18"), QStringLiteral("Conteúdo inválido")));

    // Same digits as the issuer's number, 12345678-50. Only the last digit changes from the
    // failing run, which ties the E17 alert to the check digit.
    nfe.dest.IE = QStringLiteral("1234567850");
    TNFeXmlWriter certo(&nfe);
    certo.Opcoes()->ConferirInscricoes = true;
    certo.GerarXml();
    EXPECT_FALSE(TemAlerta(certo.ListaDeAlertas(), QStringLiteral("E17"), QStringLiteral("Conteúdo inválido")));
}
