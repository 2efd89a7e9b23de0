// The groups that come from the NF's side rows: references, places, transport,
// fuel and new vehicle. Each case writes its rows through the service object,
// builds the document with schema validation and looks for the group in it.
#include "FixturaEmissao.h"

#include "testutil/FusoDaMaquina.h"

#include <QTimeZone>

#include <functional>

namespace {

// The same constant is written to the row and expected inside <refNFe>, so input and expectation
// cannot drift apart.
const QString Chave = QStringLiteral("42261211222333000181550010000000011548743190");

// The inner text of the first <nome> element of the document ("" without one).
QString grupo(const QString &xml, const QString &nome)
{
    // The search includes the closing bracket, so "transp" does not match <transporta> and "vol"
    // does not match a longer name. An element written with attributes is not found by this
    // search.
    const qsizetype i = xml.indexOf(QStringLiteral("<%1>").arg(nome));
    if (i < 0)
        return {};
    // Skips the name plus the two brackets. In "<vol><qVol>2</qVol></vol>" the tag starts at 0, so
    // the content starts at 0 + 3 + 2 = 5; the end tag is at 19 and the 14 characters between are
    // returned.
    const qsizetype a = i + nome.size() + 2;
    // The end tag is searched from the content on, and the first one ends the group. An empty
    // element therefore gives the same "" as a missing one.
    return xml.mid(a, xml.indexOf(QStringLiteral("</%1>").arg(nome), a) - a);
}

// One row of the table in the first test. The expected fragments are searched inside the named
// group only, while the absent groups are searched in the whole document. The last two lists have
// defaults, so most rows can leave them out.
struct CasoGrupo {
    const char *nome;
    int modelo;
    // Writes the side rows of a note that already exists; it gets the ids of the note and of its
    // item and uses those it needs.
    std::function<void(TFiscal &f, int idNF, int idItem)> prepara;
    const char *grupo;            // the group looked for
    QStringList trechos;          // what it must hold
    QStringList ausentes = {};    // groups that must not be in the document
    QStringList avisos = {};      // warnings the build shows
};

// Fixture shared by the three tests. Its static helpers fill the fields of a TFiscal and save them
// as one row, so a test reads as a list of rows written before the build.
class GruposNFe : public GerarNFe
{
protected:
    void SetUp() override
    {
        GerarNFe::SetUp();
        clienteComEndereco();
    }
    // Starts a new row. One TFiscal is reused for many rows, so without the clearing a value set
    // for one row could end up in the next. The ids are set after the clearing so that it cannot
    // undo them. An item id of 0 is used for rows of the note itself and for items not yet
    // inserted.
    static void novo(TFiscal &f, int idNF, int idItem = 0)
    {
        f.LimparCampos();
        f.ID_NF = idNF;
        f.ID_Item = idItem;
    }
    // Saves one place of the note. The cases below expect type 0 as <entrega> and type 1 as
    // <retirada>. The postal code and the telephone are given with punctuation on purpose: the
    // document must hold 88010000 and 4833334444.
    static void endereco(TFiscal &f, int idNF, uint8_t tipo, const QString &doc, const QString &rua)
    {
        novo(f, idNF);
        f.Tipo = tipo;
        f.setCNPJCPF(doc);
        f.XNOME = QStringLiteral("LOCAL %1").arg(tipo);
        f.XLGR = rua;
        f.NRO = QStringLiteral("10");
        f.XBAIRRO = QStringLiteral("CENTRO");
        f.CMUN = 4205407;
        f.XMUN = QStringLiteral("FLORIANOPOLIS");
        f.UF = QStringLiteral("SC");
        f.CEP = QStringLiteral("88010-000");
        f.FONE = QStringLiteral("(48) 3333-4444");
        f.SalvarEndereco();
    }
    // Saves a complete new-vehicle row for an item. Only the chassis and the two codes that the
    // cases vary are parameters; changing one of the fixed values also affects the stored document
    // of the last test.
    static void veiculo(TFiscal &f, int idNF, int idItem, const QString &chassi, int tpop, int condveic)
    {
        novo(f, idNF, idItem);
        f.TPOP = tpop;
        f.CHASSI = chassi;
        f.CCOR = QStringLiteral("1");
        f.XCOR = QStringLiteral("BRANCO");
        f.POT = QStringLiteral("100");
        f.CILIN = QStringLiteral("1600");
        f.VN_PESOL = QStringLiteral("1000");
        f.VN_PESOB = QStringLiteral("1200");
        f.NSERIE = QStringLiteral("123456789");
        f.TPCOMB = QStringLiteral("02");
        f.NMOTOR = QStringLiteral("MOTOR123");
        f.CMT = QStringLiteral("1.5000");
        f.DIST = QStringLiteral("2600");
        f.ANOMOD = 2027;
        f.ANOFAB = 2026;
        f.TPPINT = QStringLiteral("M");
        f.TPVEIC = 6;
        f.ESPVEIC = 1;
        f.VIN = QStringLiteral("N");
        f.CONDVEIC = condveic;
        f.CMOD = QStringLiteral("123456");
        f.CCORDENATRAN = QStringLiteral("02");
        f.LOTA = 5;
        f.TPREST = 0;
        f.SalvarVeiculoNovo();
    }
};

TEST_F(GruposNFe, CadaGrupoDasLinhasLateraisEntraNoDocumentoValido)
{
    // Writes two references of different kinds, a key and a producer's note. The second call to
    // novo keeps the key out of the second row. Since grupo returns the first <NFref>, the case
    // that looks for the key also requires that reference to come before the producer's.
    const auto referencias = [](TFiscal &f, int idNF, int) {
        novo(f, idNF);
        f.CHAVE = Chave;
        f.InserirNFRef();
        novo(f, idNF);
        f.CUF = 42;
        // Only year and month reach the document: 5 November 2026 is expected as 2611.
        f.AAMM = QDate(2026, 11, 5);
        f.setCNPJCPF(QStringLiteral("529.982.247-25"));
        f.setIE(QStringLiteral("123456789"));
        f.SERIE = 1;
        f.NNF = 321;
        f.InserirNFRefProd();
    };
    // One place has a CNPJ and the other a CPF, so both kinds of document are covered, and the
    // different streets show that the two places were not swapped.
    const auto locais = [](TFiscal &f, int idNF, int) {
        endereco(f, idNF, 0, QStringLiteral("11.222.333/0001-81"), QStringLiteral("RUA DA ENTREGA"));
        endereco(f, idNF, 1, QStringLiteral("529.982.247-25"), QStringLiteral("RUA DA RETIRADA"));
    };
    // Writes three rows: the carrier with its vehicle, a trailer and a volume. Vehicle and trailer
    // use the same VEIC_ fields, so each needs its own cleared row, and their plates and states
    // differ to tell them apart in the document.
    const auto transporte = [](TFiscal &f, int idNF, int) {
        novo(f, idNF);
        f.MODFRETE = 0;
        f.setCNPJCPF(QStringLiteral("11.222.333/0001-81"));
        f.XNOME = QStringLiteral("TRANSPORTES LTDA");
        f.setIE(QStringLiteral("251234567"));
        f.XENDER = QStringLiteral("RUA DO PORTO 1");
        f.XMUN = QStringLiteral("ITAJAI");
        f.UF = QStringLiteral("SC");
        f.VEIC_PLACA = QStringLiteral("ABC1D23");
        f.VEIC_UF = QStringLiteral("SC");
        f.VEIC_RNTC = QStringLiteral("12345678");
        f.SalvarTransporte();
        novo(f, idNF);
        f.VEIC_PLACA = QStringLiteral("XYZ9A87");
        f.VEIC_UF = QStringLiteral("PR");
        f.VEIC_RNTC = QStringLiteral("87654321");
        f.InserirReboque();
        novo(f, idNF);
        f.QVOL = 2;
        f.ESP = QStringLiteral("CAIXA");
        f.MARCA = QStringLiteral("ACME");
        f.NVOL = QStringLiteral("7");
        // The weights are expected with three decimals, 10.5 as 10.500 and 11.25 as 11.250.
        f.PESOL = C("10.5");
        f.PESOB = C("11.25");
        f.InserirVolume();
    };
    const auto combustivel = [](TFiscal &f, int idNF, int idItem) {
        novo(f, idNF, idItem);
        f.CPRODANP = 320102001;
        // The accent is deliberate: the document must hold AGIL.
        f.DESCANP = QStringLiteral("GASOLINA C COMUM ÁGIL");
        f.UFCONS = QStringLiteral("SC");
        f.SalvarCombustivel();
        // The two origins add up to 100 (60.5 + 39.5) and are expected in this order, each with
        // four decimals, such as 60.5000.
        for (auto [ind, uf, p] : {std::tuple{0, 42, "60.5"}, std::tuple{1, 35, "39.5"}}) {
            novo(f, idNF, idItem);
            f.INDIMPORT = ind;
            f.CUFORIG = uf;
            f.PORIG = C(p);
            f.InserirOrigemCombustivel();
        }
    };
    // Cases that share a lambda each build their own note and look at a different group of it.
    // Cases that only check for absence name "ide", or "transp", as the group to find, so that
    // they still prove a document was built. A 17-character chassis gives a <veicProd>, the
    // 7-character one must not.
    const CasoGrupo casos[] = {
        {"chave referenciada", 55, referencias, "NFref", {QStringLiteral("<refNFe>") + Chave + QStringLiteral("</refNFe>")}},
        {"nota de produtor referenciada", 55, referencias, "refNFP",
         {"<cUF>42</cUF>", "<AAMM>2611</AAMM>", "<CPF>52998224725</CPF>", "<IE>123456789</IE>", "<mod>04</mod>",
          "<serie>1</serie>", "<nNF>321</nNF>"}},
        {"local de entrega", 55, locais, "entrega",
         {"<CNPJ>11222333000181</CNPJ>", "<xLgr>RUA DA ENTREGA</xLgr>", "<cMun>4205407</cMun>", "<UF>SC</UF>",
          "<xMun>FLORIANOPOLIS</xMun>", "<CEP>88010000</CEP>", "<cPais>1058</cPais>", "<fone>4833334444</fone>"}},
        {"local de retirada", 55, locais, "retirada", {"<CPF>52998224725</CPF>", "<xLgr>RUA DA RETIRADA</xLgr>"}},
        {"nfce sem referencias nem locais", 65,
         [&](TFiscal &f, int idNF, int item) {
             // The same rows as in the model 55 cases are written for a model 65 note, so the
             // missing groups are due to the model and not to missing rows.
             referencias(f, idNF, item);
             locais(f, idNF, item);
         },
         "ide", {}, {"NFref", "entrega", "retirada"}},
        {"transportadora", 55, transporte, "transporta",
         {"<CNPJ>11222333000181</CNPJ>", "<xNome>TRANSPORTES LTDA</xNome>", "<IE>251234567</IE>",
          "<xEnder>RUA DO PORTO 1</xEnder>", "<xMun>ITAJAI</xMun>", "<UF>SC</UF>"}},
        {"modalidade do frete", 55, transporte, "transp", {"<modFrete>0</modFrete>"}},
        {"veiculo", 55, transporte, "veicTransp", {"<placa>ABC1D23</placa>", "<UF>SC</UF>", "<RNTC>12345678</RNTC>"}},
        {"reboque", 55, transporte, "reboque", {"<placa>XYZ9A87</placa>", "<UF>PR</UF>", "<RNTC>87654321</RNTC>"}},
        {"volume", 55, transporte, "vol",
         {"<qVol>2</qVol>", "<esp>CAIXA</esp>", "<marca>ACME</marca>", "<nVol>7</nVol>", "<pesoL>10.500</pesoL>",
          "<pesoB>11.250</pesoB>"}},
        {"combustivel", 55, combustivel, "comb",
         {"<cProdANP>320102001</cProdANP>", "<descANP>GASOLINA C COMUM AGIL</descANP>", "<UFCons>SC</UFCons>"}},
        {"origens do combustivel, com decimais", 55, combustivel, "comb",
         {"<origComb><indImport>0</indImport><cUFOrig>42</cUFOrig><pOrig>60.5000</pOrig></origComb>",
          "<origComb><indImport>1</indImport><cUFOrig>35</cUFOrig><pOrig>39.5000</pOrig></origComb>"}},
        {"veiculo novo", 55,
         [](TFiscal &f, int idNF, int idItem) { veiculo(f, idNF, idItem, QStringLiteral("9BWZZZ377VT004251"), 1, 1); },
         "veicProd",
         {"<tpOp>1</tpOp>", "<chassi>9BWZZZ377VT004251</chassi>", "<xCor>BRANCO</xCor>", "<cilin>1600</cilin>",
          "<anoMod>2027</anoMod>", "<anoFab>2026</anoFab>", "<condVeic>1</condVeic>", "<cCorDENATRAN>02</cCorDENATRAN>",
          "<lota>5</lota>"}},
        {"chassi curto nao e veiculo", 55,
         [](TFiscal &f, int idNF, int idItem) { veiculo(f, idNF, idItem, QStringLiteral("9BWZZZ3"), 1, 1); },
         "ide", {}, {"veicProd"}},
        {"codigos invalidos do veiculo avisam", 55,
         [](TFiscal &f, int idNF, int idItem) { veiculo(f, idNF, idItem, QStringLiteral("9BWZZZ377VT004251"), 7, 9); },
         "veicProd", {"<chassi>9BWZZZ377VT004251</chassi>"}, {}, {"TPOP inválido!", "CONDVEIC inválido!"}},
        {"sem linhas laterais", 55, [](TFiscal &, int, int) {}, "transp", {"<modFrete>9</modFrete>"},
         {"NFref", "entrega", "retirada", "transporta", "veicTransp", "reboque", "vol", "comb", "veicProd"}},
    };
    for (const CasoGrupo &c : casos) {
        SCOPED_TRACE(c.nome);
        const int id = nota(c.modelo, C("1"), C("10"), 102);
        pagamento(id, 1, C("10"));
        {
            // The rows are written through an object that is gone before the build. The builder
            // below is a new one that knows only the note's id, so the groups can come only from
            // what was saved, not from fields left in memory.
            TFiscal f(term.dm.get(), term.config.get());
            c.prepara(f, id, itemDe(id));
        }
        // The invalid codes found while building are shown once, as one list.
        if (!c.avisos.isEmpty())
            roteiro->espera(Dialogos::Tipo::Aviso, c.avisos.first());
        TZIDeNFe nfe;
        TFiscal f(term.dm.get(), term.config.get());
        f.ID_NF = id;
        // A failed ASSERT leaves the whole test, so the cases after it do not run; the EXPECT
        // checks below let the loop go on.
        ASSERT_NO_THROW(f.GerarNFe(nfe, true)); // validated against the schema
        EXPECT_TRUE(roteiro->cumprido());
        // The script was told to expect only the first warning, so the others are looked for in
        // the texts that were shown.
        for (const QString &a : c.avisos)
            EXPECT_TRUE(roteiro->textos().join(QLatin1Char('\n')).contains(a)) << a.toStdString();
        const QString x = xml(nfe);
        const QString g = grupo(x, QString::fromLatin1(c.grupo));
        // Fails for a missing group as well as for an empty one. For the cases with no fragments
        // it is the only check that something was found.
        EXPECT_FALSE(g.isEmpty()) << x.toStdString();
        for (const QString &t : c.trechos)
            EXPECT_TRUE(g.contains(t)) << t.toStdString() << "\n" << g.toStdString();
        for (const QString &a : c.ausentes)
            EXPECT_FALSE(x.contains(QStringLiteral("<%1>").arg(a))) << a.toStdString();
        // The build must leave the caller's note id as it was.
        EXPECT_EQ(f.ID_NF, id);
    }
}

// The operator is asked for the recipient of an NFC-e whose client has no document.
TEST_F(GruposNFe, DocumentoDoDestinatarioPedidoAoOperador)
{
    // Runs after the fixture has prepared the client and empties both documents. The name set here
    // is the one expected when the operator cancels the name question.
    executa(QStringLiteral("UPDATE CLIENTES SET CPF = '', CNPJ = '', RAZAO = 'CONSUMIDOR' WHERE ID = 1"));
    // Production: the homologation environment writes its own text as the name.
    term.config->setNF_AmbienteProducao(true);
    // One dialog of the conversation: its kind, a part of its text, whether the operator accepts
    // or cancels it, and what is typed.
    struct Passo {
        Dialogos::Tipo tipo;
        const char *trecho;
        bool aceito;
        const char *valor;
    };
    using T = Dialogos::Tipo;
    struct Caso {
        const char *nome;
        bool pedir;
        QList<Passo> passos;
        const char *documento; // "" = no recipient document
        const char *xNome;
        bool validar = true; // (the note's shipped schemas still take a CNPJ of digits only)
    };
    // The name is asked only after a valid document; a blank or cancelled document ends the
    // questions. In the second case the CPF check digits work out to 25, so the typed 26 brings
    // the warning and the question comes again, this time answered with a CNPJ.
    const Caso casos[] = {
        {"cpf valido e nome", true,
         {{T::EntradaCNPJCPF,
           "Informe o CNPJ ou CPF do consumidor para a nota, ou deixe em branco para não identificá-lo.", true,
           "529.982.247-25"},
          {T::EntradaTexto, "Nome/Razão", true, "MARIA DA SILVA"}},
         "<CPF>52998224725</CPF>", "MARIA DA SILVA"},
        {"digito errado pede de novo", true,
         {{T::EntradaCNPJCPF, "CNPJ ou CPF", true, "529.982.247-26"}, {T::Aviso, "CNPJ/CPF inválido!", true, ""},
          {T::EntradaCNPJCPF, "CNPJ ou CPF", true, "11.222.333/0001-81"}, {T::EntradaTexto, "Nome/Razão", true, "EMPRESA X"}},
         "<CNPJ>11222333000181</CNPJ>", "EMPRESA X"},
        {"cnpj com letras", true,
         {{T::EntradaCNPJCPF, "CNPJ ou CPF", true, "12.ABC.345/01DE-35"}, {T::EntradaTexto, "Nome/Razão", true, "EMPRESA ALFA"}},
         "<CNPJ>12ABC34501DE35</CNPJ>", "EMPRESA ALFA", false},
        {"nome cancelado fica a razao do cliente", true,
         {{T::EntradaCNPJCPF, "CNPJ ou CPF", true, "52998224725"}, {T::EntradaTexto, "Nome/Razão", false, ""}},
         "<CPF>52998224725</CPF>", "CONSUMIDOR"},
        {"vazio e sem destinatario", true, {{T::EntradaCNPJCPF, "CNPJ ou CPF", true, ""}}, "", ""},
        {"cancelado e sem destinatario", true, {{T::EntradaCNPJCPF, "CNPJ ou CPF", false, ""}}, "", ""},
        {"sem pedido nada se pergunta", false, {}, "", ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const int id = nota(65, C("1"), C("10"), 102);
        pagamento(id, 1, C("10"));
        // The answers are queued in the order the dialogs must appear, before the build that opens
        // them.
        for (const Passo &p : c.passos)
            roteiro->espera(p.tipo, QString::fromUtf8(p.trecho), p.aceito, QString::fromUtf8(p.valor));
        TZIDeNFe nfe;
        TFiscal f(term.dm.get(), term.config.get());
        f.ID_NF = id;
        f.PedirDocumento = c.pedir;
        ASSERT_NO_THROW(f.GerarNFe(nfe, c.validar));
        EXPECT_TRUE(roteiro->cumprido());
        // The build must not change the flag, whether the operator answered, cancelled or was not
        // asked.
        EXPECT_TRUE(f.PedirDocumento == c.pedir);
        const QString dest = grupo(xml(nfe), QStringLiteral("dest"));
        // An empty string starts with its terminator, so this is false for the cases without a
        // recipient document. The other branch accepts both a missing <dest> and one without CPF
        // or CNPJ, as grupo gives "" for the first.
        if (*c.documento) {
            EXPECT_TRUE(dest.contains(QString::fromUtf8(c.documento))) << dest.toStdString();
            EXPECT_TRUE(dest.contains(QStringLiteral("<xNome>%1</xNome>").arg(QString::fromUtf8(c.xNome))))
                << dest.toStdString();
        } else {
            EXPECT_FALSE(dest.contains(QStringLiteral("<CPF>")) || dest.contains(QStringLiteral("<CNPJ>")))
                << dest.toStdString();
        }
    }
}

// A note whose items carry different groups (ICMS of several codes or none, the
// destination state's ICMS, PIS and COFINS with and without rows and as ST, IPI,
// fuel with and without origins, new vehicle, an item outside the total) is
// built into exactly the document stored in tests/fiscal/esperados: the groups
// read for the whole note land on the right items, in the right order. The
// clock, the random code and the time zone are fixed; the signature, made with
// the run's own certificate, is left out of the comparison.
TEST_F(GruposNFe, VariosItensComGruposDiferentesDaoODocumentoGuardado)
{
    // In this POSIX form the offset counts hours west of UTC, so the 3 here and the -3 hours on
    // the next line are the same zone.
    FusoDaMaquina fuso("<-03>3");
    const QDateTime agora(QDate(2026, 12, 10), QTime(9, 30), QTimeZone(-3 * 3600));
    // Updates the row when the NCM is already there and inserts it otherwise, so the rates are
    // these whatever the table held before. The NCM is that of the coffee.
    executa(QStringLiteral("UPDATE OR INSERT INTO IBPT (NCM, DESCR, FED, EST) VALUES ('09012100', 'CAFE', 13.45, 17.00) "
                           "MATCHING (NCM)"));
    TFiscal f(term.dm.get(), term.config.get());
    // Clock and code are replaced before CriarNF runs. The code is fixed only on this object,
    // which creates the note; the builder g further down gets just the clock.
    f.Agora = [agora] { return agora; };
    f.SorteiaCodigoNumerico = [] { return 12345678; };
    f.LimparCampos();
    f.Modelo = 55;
    f.NATOP = QStringLiteral("VENDA DE MERCADORIA");
    f.ID_Cliente = 1;
    f.IDDEST = 2;
    f.INDFINAL = 1;
    f.INFCPL = QStringLiteral("PEDIDO 77");
    ASSERT_TRUE(f.CriarNF());
    // Kept in a local because novo clears the fields before every later row.
    const int idNF = f.ID_NF;

    // Quantities and amounts are kept as text and converted with C, so they do not pass through
    // binary floating point.
    struct Item {
        const char *cprod, *xprod, *ncm, *qcom, *vuncom, *vfrete, *vdesc;
        int csosn, indtot, ipiCst;
    };
    // Each item has a different ICMS code. The position in this array is the index that the
    // helpers below use to pick the item id, so reordering the items would attach the groups to
    // other ones.
    const Item itens[] = {
        {"001", "CAFE TORRADO 500G", "09012100", "3", "12.5", "0", "0", 101, 1, 50},
        {"002", "GASOLINA COMUM", "27101259", "40.123", "5.899", "1", "0.5", 500, 1, 53},
        {"003", "AUTOMOVEL 1.6", "87032310", "1", "65000", "0", "0", 900, 1, 99},
        {"004", "BRINDE", "48191000", "2", "1", "0", "0", 102, 0, 53},
        {"005", "OLEO DIESEL S10", "27101921", "100", "6.1", "0", "0", 201, 1, 53},
    };
    QList<int> ids;
    for (const Item &i : itens) {
        novo(f, idNF);
        f.CPROD = QString::fromLatin1(i.cprod);
        f.XPROD = QString::fromLatin1(i.xprod);
        f.CEAN = f.CEANTRIB = QStringLiteral("SEM GTIN");
        f.NCM = QString::fromLatin1(i.ncm);
        f.CFOP = QStringLiteral("6102");
        f.UCOM = f.UTRIB = QStringLiteral("UN");
        f.QCOM = f.QTRIB = C(i.qcom);
        f.VUNCOM = C(i.vuncom);
        f.VFRETE = C(i.vfrete);
        f.VDESC = C(i.vdesc);
        f.INDTOT = i.indtot;
        f.CSOSN_CST = i.csosn;
        f.IPI_CST = i.ipiCst;
        // Only the coffee carries IPI amounts: 3 x 12.5 = 37.5, and 5% of that is 1.875, rounded
        // to 1.88.
        if (i.ipiCst == 50) {
            f.IPI_Base = C("37.5");
            f.IPI_PORCENT = C("5");
            f.IPI_Valor = C("1.88");
        }
        // The ids are collected in the order of the array, which makes ids[0] the coffee and
        // ids[4] the diesel.
        ids << f.InserirItem();
    }
    // ICMS: every item but the one outside the total has its row.
    const auto icms = [&](int item, const std::function<void()> &campos) {
        novo(f, idNF, ids[item]);
        campos();
        f.SalvarICMS();
    };
    icms(0, [&] { f.PCREDSN = C("2.5"); f.VCREDICMSSN = C("0.94"); });
    // The base is the item's value, 40.123 x 5.899 = 236.69 rounded, and 17% of it is 40.24.
    icms(1, [&] {
        f.VBCSTRET = C("236.69"); f.PST = C("17"); f.VICMSSUBSTITUTO = C("12.3"); f.VICMSSTRET = C("40.24");
    });
    // The amounts agree with each other: 65000 plus 30% is 84500, 17% of that is 14365, and less
    // the 7800 of the item's own ICMS leaves 6565.
    icms(2, [&] {
        f.MODBC = 3; f.VBC = C("65000"); f.PICMS = C("12"); f.VICMS = C("7800"); f.PREDBC = C("0");
        f.MODBCST = 4; f.PMVAST = C("30"); f.VBCST = C("84500"); f.PICMSST = C("17"); f.VICMSST = C("6565");
        f.PCREDSN = C("1.25"); f.VCREDICMSSN = C("812.5");
    });
    // Here 610 plus 40% is 854, and 17% of the 244 added is 41.48.
    icms(4, [&] {
        f.MODBCST = 4; f.PMVAST = C("40"); f.VBCST = C("854"); f.PICMSST = C("17"); f.VICMSST = C("41.48");
        f.PCREDSN = C("2"); f.VCREDICMSSN = C("12.2");
    });
    // The destination state's ICMS on the coffee.
    novo(f, idNF, ids[0]);
    f.VBCUFDEST = f.VBCFCPUFDEST = C("37.5");
    f.PFCPUFDEST = C("2");
    f.PICMSUFDEST = C("18");
    f.PICMSINTER = C("12");
    // 2% of 37.5 is 0.75; the next value is the difference between the rates, 18 - 12 = 6%, of the
    // same base, 2.25.
    f.VFCPUFDEST = C("0.75");
    f.VICMSUFDEST = C("2.25");
    f.SalvarICMSInterestadual();
    // PIS and COFINS: plain, as ST, and none (the vehicle: the default code).
    const auto pisCofins = [&](int item, int cst, const char *vbc, const char *aliq, const char *valor, int soma) {
        novo(f, idNF, ids[item]);
        f.PIS = cst; f.VBC = C(vbc); f.PPIS = C(aliq); f.VPIS = C(valor); f.INDSOMAPISST = soma;
        f.SalvarPIS();
        novo(f, idNF, ids[item]);
        f.COFINS = cst; f.VBC = C(vbc); f.PCOFINS = C(aliq); f.VCOFINS = C(valor); f.INDSOMACOFINSST = soma;
        f.SalvarCOFINS();
    };
    pisCofins(0, 1, "37.5", "1.65", "0.62", 0);
    pisCofins(1, 5, "236.69", "0.65", "1.54", 1);
    // A row with zero amounts is not the same case as no row: the diesel has the first, the
    // vehicle and the gift the second.
    pisCofins(4, 99, "0", "0", "0", 0);
    // Fuel: the petrol with two origins, the diesel with none.
    const auto comb = [&](int item, int anp, const char *desc) {
        novo(f, idNF, ids[item]);
        f.CPRODANP = anp;
        f.DESCANP = QString::fromUtf8(desc);
        f.UFCONS = QStringLiteral("PR");
        f.SalvarCombustivel();
    };
    comb(1, 320102001, "GASOLINA C COMUM");
    // The shares add up to 100 again, but the imported origin is saved first, the reverse of the
    // earlier fuel case.
    for (auto [ind, uf, p] : {std::tuple{1, 35, "25.25"}, std::tuple{0, 42, "74.75"}}) {
        novo(f, idNF, ids[1]);
        f.INDIMPORT = ind;
        f.CUFORIG = uf;
        f.PORIG = C(p);
        f.InserirOrigemCombustivel();
    }
    comb(4, 820101034, "ÓLEO DIESEL B S10");
    veiculo(f, idNF, ids[2], QStringLiteral("9BWZZZ377VT004251"), 1, 1);
    pagamento(idNF, 1, C("70000"));

    TZIDeNFe nfe;
    // As in the first test, a fresh object builds from the saved rows.
    TFiscal g(term.dm.get(), term.config.get());
    g.Agora = [agora] { return agora; };
    g.ID_NF = idNF;
    ASSERT_NO_THROW(g.GerarNFe(nfe, false));
    // The class after the name keeps the pattern from starting at <SignatureValue>, and the option
    // lets the match run across line breaks.
    static const QRegularExpression assinatura(QStringLiteral("<Signature[ >].*</Signature>"),
                                               QRegularExpression::DotMatchesEverythingOption);
    const QString gerado = xml(nfe).remove(assinatura);
    ASSERT_FALSE(gerado.isEmpty());
    // Since the signature is cut from the comparison, its presence is checked here.
    EXPECT_TRUE(xml(nfe).contains(QStringLiteral("<Signature")));

    QFile arquivo(Ambiente::pastaFonte() + QStringLiteral("/tests/fiscal/esperados/nfe-itens-grupos.xml"));
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly)) << arquivo.fileName().toStdString();
    // The comparison is exact, so even a line break added at the end of the stored file makes the
    // test fail.
    const QString esperado = QString::fromUtf8(arquivo.readAll());
    if (gerado != esperado) {
        qsizetype i = 0;
        // Stops at the first difference, or at the end of the shorter text when one is the
        // beginning of the other.
        while (i < gerado.size() && i < esperado.size() && gerado[i] == esperado[i])
            ++i;
        // Shows 200 characters of each text starting 80 before the difference: position 500 prints
        // from 420, and position 30 prints from 0.
        ADD_FAILURE() << "o documento difere a partir da posição " << i << "\ngerado:   "
                      << gerado.mid(qMax(0, i - 80), 200).toStdString() << "\nesperado: "
                      << esperado.mid(qMax(0, i - 80), 200).toStdString();
    }
}

} // namespace
