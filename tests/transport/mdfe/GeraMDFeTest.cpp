// A manifest built from an MDF row: signed, valid against the shipped schemas, with
// every child kind in its place; the component's set-up from the settings.
#include "FixturaMDF.h"

#include "dfe/ssl/ZIDeDFeSSL.h"
#include "mdfe/component/Manifestos.h"
#include "mdfe/component/ZIDeMDFe.h"
#include "mdfe/model/MDFeClasses.h"
#include "mdfe/print/ZIDeMDFeDAMDFeRL.h"
#include "platform/core/Caminhos.h"
#include "testutil/Ambiente.h"
#include "testutil/Excecao.h"
#include "testutil/schemas/ValidacaoSchema.h"

#include <QDir>

namespace {

// XPath 1.0 gives an unprefixed name no namespace, so the expressions below must write "m:" before
// each element, and that prefix is bound to this address.
const char *const kNs = "http://www.portalfiscal.inf.br/mdfe";

QStringList xp(const QByteArray &xml, const char *expr) { return TextosXPath(xml, expr, "m", kNs); }
// Gives the text only when exactly one node matches. A missing or repeated element comes back as a
// count, such as "<2 nós>" for two route states, so the comparison fails and shows why.
QString um(const QByteArray &xml, const char *expr)
{
    const QStringList l = xp(xml, expr);
    return l.size() == 1 ? l.first() : QStringLiteral("<%1 nós>").arg(l.size());
}

// Keys of the test issuer: NF-e (55) and CT-e (57), numbers 1.. .
QString chave(int modelo, int numero)
{
    // The pieces add up to 43 digits: 20 fixed ones (state 42, 1212, the issuer's CNPJ), 2 of the
    // model, 3 of the series, 9 of the zero-padded number and 9 fixed ones. chaveValida adds the
    // check digit to make 44. A model that is not two digits long would shift everything after it.
    return chaveValida(QStringLiteral("42121211222333000181") + QString::number(modelo) + QStringLiteral("001")
                       + QStringLiteral("%1").arg(numero, 9, 10, QLatin1Char('0')) + QStringLiteral("112345678"));
}

// Each test writes a row with linha and filhos, bends it with SQL or changes the settings, and
// only then calls gera, since the build reads what is stored at that moment. The signed text is
// checked with xp and um, the object behind it with modelo().
class GeraMDFe : public EmissaoMDF
{
protected:
    // Builds row `id` into a fresh component; the signed text.
    QByteArray gera(int id, bool validar = true)
    {
        // A new component for each build keeps the manifest at item 0. The earlier component is
        // destroyed here, so a reference taken from modelo() does not outlive the next gera.
        componente = std::make_unique<mdfe::TZIDeMDFe>();
        TMDF m = mdf();
        m.ID_MDF = id;
        // Replaced only when a test supplies its own draw; otherwise TMDF keeps the one it came
        // with.
        if (codigo)
            m.SorteiaCodigoNumerico = codigo;
        // Tests that store bad codes pass false for `validar`, because they look at the warnings
        // and defaults and not at schema validity.
        m.GeraMDFe(*componente, validar);
        return componente->Manifestos().Items(0)->XMLAssinado().toUtf8();
    }
    // Usable only after gera: before the first build `componente` is null.
    mdfe::TMDFe &modelo() { return componente->Manifestos().Items(0)->MDFe(); }
    // Outlives gera so that a test can compare the model with the XML made from it.
    std::unique_ptr<mdfe::TZIDeMDFe> componente;
    // Empty unless a test sets it; each call must give the next numeric code to try.
    std::function<int()> codigo;
};

TEST_F(GeraMDFe, AFieldTheWriterRefusesIsNamedForTheOperator)
{
    const int id = linha(1, 2502);
    filhos(id, {{55, chave(55, 1)}});
    // linha stores a good plate, so it is emptied afterwards and is the one thing the writer has
    // to complain about.
    executa(QStringLiteral("UPDATE MDF SET VEIC_PLACA = '' WHERE ID = :ID"), {{"ID", id}});
    // The problem reaches the operator as the NF-e's do: the field, its description
    // and its id, with no mark of the text's template left in it.
    const QString mensagem = MensagemDaExcecao<std::exception>([&] { gera(id); });
    // The template set by ConfiguraMDFe is "Campo %TAG% (%DESCRICAO%, %ID%): %MSG%."; here the
    // four marks become placa, Placa do Veículo, #06 and the message.
    EXPECT_TRUE(mensagem.contains(QStringLiteral("Campo placa (Placa do Veículo, #06): Nenhum valor informado.")))
        << mensagem.toStdString();
    EXPECT_FALSE(mensagem.contains(QLatin1Char('%'))) << mensagem.toStdString();
}

TEST_F(GeraMDFe, ARowWithEveryChildKindGivesASignedValidManifest)
{
    const int id = linha(1, 2501);
    // Two keys that an own-cargo manifest lists and two of other models, 65 and 58, which must be
    // dropped. The four different numbers keep the keys distinct.
    filhos(id, {{55, chave(55, 1)}, {55, chave(55, 2)}, {65, chave(65, 3)}, {58, chave(58, 4)}});
    const QByteArray xml = gera(id);

    // An empty text means the schema found nothing wrong; comparing texts puts the schema's
    // complaints in the failure output.
    EXPECT_EQ(ValidarContraSchema(xml, QStringLiteral("mdfe"), QStringLiteral("mdfe_v3.00.xsd")).toStdString(), "")
        << xml.constData();
    QString saida;
    // The signature is checked by a separate tool over infMDFe, so an error shared by the
    // program's own signing and checking would still show.
    EXPECT_EQ(VerificarComXmlsec1(xml, QStringLiteral("infMDFe"), saida), 0) << saida.toStdString();

    // The issuer's state, not a fixed one.
    EXPECT_EQ(um(xml, "//m:ide/m:cUF"), QStringLiteral("42"));
    EXPECT_EQ(um(xml, "//m:ide/m:nMDF"), QStringLiteral("2501"));
    EXPECT_EQ(um(xml, "//m:ide/m:tpEmit"), QStringLiteral("2"));
    EXPECT_EQ(um(xml, "//m:ide/m:tpEmis"), QStringLiteral("1"));
    // The route states must keep the order in which filhos inserted them, PR and then SP.
    EXPECT_EQ(xp(xml, "//m:ide/m:infPercurso/m:UFPer"), (QStringList{QStringLiteral("PR"), QStringLiteral("SP")}));
    EXPECT_EQ(um(xml, "//m:ide/m:infMunCarrega/m:cMunCarrega"), QStringLiteral("4205407"));
    // The numeric code is drawn, never derived from the number.
    const QString cMDF = um(xml, "//m:ide/m:cMDF");
    EXPECT_EQ(cMDF.size(), 8);
    // 2501 * 3 is 7503, which a code derived that way would carry as 00007503; toInt drops the
    // leading zeros so the two can be compared as numbers.
    EXPECT_NE(cMDF.toInt(), 2501 * 3);
    EXPECT_EQ(um(xml, "//m:emit/m:CNPJ"), QStringLiteral("11222333000181"));
    // The carrier's registration where the layout reads it; the tractor and its driver.
    EXPECT_EQ(um(xml, "//m:rodo/m:infANTT/m:RNTRC"), QStringLiteral("12345678"));
    EXPECT_EQ(um(xml, "//m:rodo/m:veicTracao/m:placa"), QStringLiteral("ABC1D23"));
    EXPECT_EQ(um(xml, "//m:rodo/m:veicTracao/m:tpRod"), QStringLiteral("01"));
    // Stored through InsereCondutor as 529.982.247-25; the manifest carries the digits alone.
    EXPECT_EQ(um(xml, "//m:rodo/m:veicTracao/m:condutor/m:CPF"), QStringLiteral("52998224725"));
    // A trailer stored "not applicable" is sent so, not as a closed body.
    EXPECT_EQ(um(xml, "//m:rodo/m:veicReboque/m:tpCar"), QStringLiteral("00"));
    EXPECT_EQ(um(xml, "//m:rodo/m:veicReboque/m:placa"), QStringLiteral("XYZ9K87"));
    // Only models 55 and 57 are carried, and the totals count what was written.
    EXPECT_EQ(xp(xml, "//m:infDoc/m:infMunDescarga/m:infNFe/m:chNFe"), (QStringList{chave(55, 1), chave(55, 2)}));
    EXPECT_EQ(um(xml, "//m:tot/m:qNFe"), QStringLiteral("2"));
    // A count of zero leaves the element out instead of writing 0.
    EXPECT_TRUE(xp(xml, "//m:tot/m:qCTe").isEmpty());
    EXPECT_EQ(um(xml, "//m:tot/m:vCarga"), QStringLiteral("25000.75"));
    EXPECT_EQ(um(xml, "//m:tot/m:cUnid"), QStringLiteral("01"));
    // The quantity is written with four decimals, so 1500.5 becomes 1500.5000, while the value
    // above has two.
    EXPECT_EQ(um(xml, "//m:tot/m:qCarga"), QStringLiteral("1500.5000"));
    EXPECT_EQ(um(xml, "//m:seg/m:infResp/m:respSeg"), QStringLiteral("1"));
    EXPECT_EQ(um(xml, "//m:seg/m:infSeg/m:CNPJ"), QStringLiteral("11444777000161"));
    EXPECT_EQ(um(xml, "//m:seg/m:nAver"), QStringLiteral("AV000001"));
    EXPECT_EQ(um(xml, "//m:infAdic/m:infCpl"), QStringLiteral("CARGA SECA"));
    // The responsible technician from the settings; without a code no hash.
    EXPECT_EQ(um(xml, "//m:infRespTec/m:CNPJ"), QStringLiteral("11444777000161"));
    EXPECT_EQ(um(xml, "//m:infRespTec/m:xContato"), QStringLiteral("SUPORTE TECNICO"));
    EXPECT_TRUE(xp(xml, "//m:infRespTec/m:hashCSRT").isEmpty());
    // The keys of models 65 and 58 are dropped without a dialog, unlike an NF-e or CT-e key of the
    // wrong kind for the issuer, which brings a warning.
    EXPECT_TRUE(roteiro->mostrados().isEmpty());
}

TEST_F(GeraMDFe, TheTechniciansCodeGivesItsHashNeverTheCodeItself)
{
    const QString codigo = QStringLiteral("CODIGOSECRETODORESPONSAVEL0123456789");
    cfg().GravaConfig(QStringLiteral("NF_ID_CSRT"), QStringLiteral("7"));
    // The setting holds the code enciphered, so the build has to decipher it before hashing.
    cfg().GravaConfig(QStringLiteral("NF_CSRT"), cfg().CifraEmpresa(codigo));
    const int id = linha(1, 1);
    filhos(id, {{55, chave(55, 1)}});
    const QByteArray xml = gera(id);
    EXPECT_EQ(ValidarContraSchema(xml, QStringLiteral("mdfe"), QStringLiteral("mdfe_v3.00.xsd")).toStdString(), "");
    // The identifier is padded to three digits: 7 is written 007.
    EXPECT_EQ(um(xml, "//m:infRespTec/m:idCSRT"), QStringLiteral("007"));
    // A 20-byte SHA-1 digest takes 28 characters in Base64.
    EXPECT_EQ(um(xml, "//m:infRespTec/m:hashCSRT").size(), 28);
    EXPECT_FALSE(xml.contains(codigo.toUtf8()));
    // The hash exists only in the written XML; the model's own member stays empty after the build.
    EXPECT_TRUE(modelo().infRespTec.hashCSRT.isEmpty());
}

TEST_F(GeraMDFe, ARebuildKeepsTheKeyOfTheRowAndANewNumberDrawsANewCode)
{
    // An eight-digit number, so that a drawn code can equal it and the draw has something to skip.
    const int id = linha(1, 12345678);
    filhos(id, {{55, chave(55, 1)}});
    // The draw skips the number itself and the forbidden codes.
    QList<int> sorteios{12345678, 11111111, 87654321};
    // Captures the list by reference, so refilling `sorteios` later feeds the same function. A
    // draw beyond the end of the list would call takeFirst on an empty list.
    codigo = [&] { return sorteios.takeFirst(); };
    const QByteArray primeiro = gera(id);
    EXPECT_EQ(um(primeiro, "//m:ide/m:cMDF"), QStringLiteral("87654321"));
    const QString id1 = xp(primeiro, "//m:infMDFe/@Id").value(0);
    // "MDFe" and the 44 digits of the key make 48; mid(4) below cuts the prefix so that the row
    // stores the bare key.
    ASSERT_EQ(id1.size(), 48);
    executa(QStringLiteral("UPDATE MDF SET CHAVE = :C WHERE ID = :ID"), {{"C", id1.mid(4)}, {"ID", id}});

    // One code is on offer for the rebuild, which must leave it in the list. The third build then
    // takes it.
    sorteios = {22334455};
    const QByteArray segundo = gera(id);
    EXPECT_EQ(xp(segundo, "//m:infMDFe/@Id").value(0), id1);
    EXPECT_EQ(sorteios.size(), 1) << "a rebuild drew a new code";

    // The row renumbered: its stored key is another manifest's, so a new code.
    executa(QStringLiteral("UPDATE MDF SET NMDF = 12345679 WHERE ID = :ID"), {{"ID", id}});
    const QByteArray terceiro = gera(id);
    EXPECT_EQ(um(terceiro, "//m:ide/m:cMDF"), QStringLiteral("22334455"));
}

// One issuer kind with the documents stored for it and what must come out. A null `aviso` means
// that no warning is expected.
struct CasoKind {
    const char *nome;
    int tpemit;
    QList<std::pair<int, int>> docs; // model, number
    const char *aviso;
    int qNFe, qCTe;
};

// A carrier lists the CT-e it issued, any other issuer the NF-e it carries; the other
// kind's keys are left out with a warning and are not counted.
TEST_F(GeraMDFe, TheTotalsCountOnlyTheDocumentsOfTheIssuersKind)
{
    // In the first case an issuer of kind 1 has CT-e 1 and 3 and NF-e 2: the two CT-e are counted,
    // and the NF-e is the "1 chave(s)" of the warning.
    const CasoKind casos[] = {
        {"transportadora", 1, {{57, 1}, {55, 2}, {57, 3}}, "1 chave(s) de NF-e", 0, 2},
        {"carga propria", 2, {{55, 1}, {57, 2}, {57, 3}}, "2 chave(s) de CT-e", 1, 0},
        {"cte globalizado", 3, {{55, 1}, {55, 2}}, nullptr, 2, 0},
    };
    int numero = 100;
    for (const CasoKind &c : casos) {
        SCOPED_TRACE(c.nome);
        const int id = linha(1, ++numero, c.tpemit);
        QList<std::pair<int, QString>> docs;
        for (const auto &[mod, n] : c.docs)
            docs.append({mod, chave(mod, n)});
        filhos(id, docs);
        // The expectation must be scripted before gera, which is where the dialog appears.
        if (c.aviso)
            roteiro->espera(Dialogos::Tipo::Aviso, QString::fromUtf8(c.aviso));
        const QByteArray xml = gera(id);
        EXPECT_TRUE(roteiro->cumprido());
        EXPECT_EQ(ValidarContraSchema(xml, QStringLiteral("mdfe"), QStringLiteral("mdfe_v3.00.xsd")).toStdString(), "");
        // The model's totals and the nodes in the XML are compared with the same figures, so a key
        // that is counted but not written, or written but not counted, fails.
        EXPECT_EQ(modelo().tot.qNFe, c.qNFe);
        EXPECT_EQ(modelo().tot.qCTe, c.qCTe);
        EXPECT_EQ(xp(xml, "//m:infNFe/m:chNFe").size(), c.qNFe);
        EXPECT_EQ(xp(xml, "//m:infCTe/m:chCTe").size(), c.qCTe);
    }
}

// `sql` spoils one column of the row under :ID, `aviso` is a fragment of the warning expected, and
// `padrao` tells whether the member was left as it should be.
struct CasoAviso {
    const char *sql;
    const char *aviso;
    std::function<bool(mdfe::TMDFe &)> padrao;
};

// An invalid code is told and its member keeps the default; the build goes on.
TEST_F(GeraMDFe, InvalidCodesAreWarnedAndLeaveTheDefault)
{
    using namespace mdfe;
    // Each case starts from a good row and spoils one value. The last is not an invalid code: the
    // CIOT is left out of both places in the model that could hold it, and the operator is told.
    const CasoAviso casos[] = {
        {"UPDATE MDF SET TPEMIT = 9 WHERE ID = :ID", "TEMIT inválido!",
         [](TMDFe &m) { return m.ide.tpEmit == TTpEmitenteMDFe{}; }},
        {"UPDATE MDF SET VEIC_TPROD = 0 WHERE ID = :ID", "VEIC_TROD inválido!",
         [](TMDFe &m) { return m.rodo.veicTracao.tpRod == TTipoRodado{}; }},
        {"UPDATE MDF SET VEIC_TPCAR = 6 WHERE ID = :ID", "VEIC_TPCAR inválido!",
         [](TMDFe &m) { return m.rodo.veicTracao.tpCar == TTipoCarroceria::tcNaoAplicavel; }},
        {"UPDATE MDF_REBOQUES SET TPCAR = -1 WHERE ID_MDF = :ID", "TPCAR inválido!",
         [](TMDFe &m) { return m.rodo.veicReboque.GetItem(0)->tpCar == TTipoCarroceria::tcNaoAplicavel; }},
        {"UPDATE MDF SET CUNID = 0 WHERE ID = :ID", "CUNID inválido!",
         [](TMDFe &m) { return m.tot.cUnid == TUnidMed::uM3; }},
        {"UPDATE MDF SET CIOT = '123456789012' WHERE ID = :ID", "CIOT 123456789012 não é enviado",
         [](TMDFe &m) { return m.rodo.infANTT.infCIOT.Count() == 0 && m.rodo.CIOT.isEmpty(); }},
    };
    int numero = 200;
    for (const CasoAviso &c : casos) {
        SCOPED_TRACE(c.aviso);
        const int id = linha(1, ++numero);
        filhos(id, {{55, chave(55, 1)}});
        executa(QString::fromUtf8(c.sql), {{"ID", id}});
        roteiro->espera(Dialogos::Tipo::Aviso, QString::fromUtf8(c.aviso));
        // Built without schema validation: what counts here is the warning, the default and that a
        // signed manifest still comes out.
        const QByteArray xml = gera(id, false);
        EXPECT_TRUE(roteiro->cumprido());
        EXPECT_TRUE(c.padrao(modelo()));
        EXPECT_FALSE(xp(xml, "//m:infMDFe/@Id").isEmpty()) << "not signed";
    }
}

// Every problem of one build is told in one warning, in the order of the build,
// and the manifest is still signed with the members at their defaults.
TEST_F(GeraMDFe, EveryProblemOfABuildIsToldInOneWarning)
{
    using namespace mdfe;
    const int id = linha(1, 301);
    // TPEMIT becomes 9 below, so the issuer's kind stays at its default. That default lists NF-e,
    // so the CT-e key is the one left out and reported.
    filhos(id, {{55, chave(55, 1)}, {57, chave(57, 2)}});
    executa(QStringLiteral("UPDATE MDF_REBOQUES SET TPCAR = -1 WHERE ID_MDF = :ID"), {{"ID", id}});
    executa(QStringLiteral("UPDATE MDF SET TPEMIT = 9, VEIC_TPROD = 0, CUNID = 0, CIOT = '123456789012' "
                           "WHERE ID = :ID"),
            {{"ID", id}});
    // The script matches a fragment, so the first line is enough to expect the dialog; the
    // remaining lines are compared one by one below.
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("TEMIT inválido!"));
    const QByteArray xml = gera(id, false);
    EXPECT_TRUE(roteiro->cumprido());
    ASSERT_EQ(roteiro->mostrados().size(), 1) << roteiro->textos().join(QLatin1Char('|')).toStdString();
    const QStringList linhas = roteiro->textos().value(0).split(QLatin1Char('\n'));
    // Stops the test here if a line is missing, since the indexes below would run past the list.
    ASSERT_EQ(linhas.size(), 6) << roteiro->textos().value(0).toStdString();
    EXPECT_EQ(linhas[0], QStringLiteral("TEMIT inválido!"));
    EXPECT_EQ(linhas[1], QStringLiteral("VEIC_TROD inválido!"));
    EXPECT_TRUE(linhas[2].startsWith(QStringLiteral("O CIOT 123456789012 não é enviado"))) << linhas[2].toStdString();
    EXPECT_EQ(linhas[3], QStringLiteral("TPCAR inválido!"));
    EXPECT_TRUE(linhas[4].contains(QStringLiteral("1 chave(s) de CT-e"))) << linhas[4].toStdString();
    EXPECT_EQ(linhas[5], QStringLiteral("CUNID inválido!"));
    EXPECT_EQ(modelo().tot.cUnid, TUnidMed::uM3);
    EXPECT_FALSE(xp(xml, "//m:infMDFe/@Id").isEmpty()) << "not signed";
}

TEST_F(GeraMDFe, ConfiguraMDFeTakesTheProgramsSettings)
{
    const QString schemas = Ambiente::pastaSchemasInstalada();
    cfg().GravaConfig(QStringLiteral("NF_CA_BUNDLE"), PkiTeste::arquivo(QStringLiteral("ca.pem")));
    // Set only to be ignored: the table of services checked further down must not be this one.
    cfg().GravaConfig(QStringLiteral("NF_INI_SERVICOS"), QStringLiteral("/tmp/servicos-da-nfe.ini"));
    cfg().GravaConfig(QStringLiteral("NF_ID_CSRT"), QStringLiteral("3"));
    cfg().GravaConfig(QStringLiteral("NF_CSRT"), cfg().CifraEmpresa(QStringLiteral("CODIGO")));
    mdfe::TZIDeMDFe c;
    mdf().ConfiguraMDFe(c);
    auto &conf = c.Configuracoes();
    // The writer's problems name the field for the operator, as the NF-e's do; no
    // template mark is left for the text.
    EXPECT_EQ(conf.Geral().FormatoAlerta(), QStringLiteral("Campo %TAG% (%DESCRICAO%, %ID%): %MSG%."));
    EXPECT_EQ(conf.WebServices().UF(), QStringLiteral("SC"));
    EXPECT_EQ(conf.WebServices().Ambiente(), TZIDeTipoAmbiente::taHomologacao);
    EXPECT_TRUE(conf.WebServices().Visualizar());
    EXPECT_EQ(conf.WebServices().CaBundle(), PkiTeste::arquivo(QStringLiteral("ca.pem")));
    EXPECT_EQ(conf.Geral().VersaoDF(), mdfe::TVersaoMDFe::ve300);
    EXPECT_TRUE(conf.Geral().ValidarDigest());
    EXPECT_FALSE(conf.Geral().Salvar());
    EXPECT_EQ(conf.Geral().FormaEmissao(), TZIDeTipoEmissao::teNormal);
    // The signing and cryptography libraries are set explicitly, so a changed default in the
    // component would not alter how manifests are signed.
    EXPECT_EQ(conf.Geral().SSLXmlSignLib(), xsLibXml2);
    EXPECT_EQ(conf.Geral().SSLCryptLib(), cryOpenSSL);
    EXPECT_EQ(conf.RespTec().IdCSRT(), 3);
    // Comes out in plain text although the setting was stored enciphered.
    EXPECT_EQ(conf.RespTec().CSRT(), QStringLiteral("CODIGO"));
    EXPECT_EQ(conf.Certificados().ArquivoPFX(), PkiTeste::arquivo(QStringLiteral("ecnpj.pfx")));
    EXPECT_TRUE(conf.Arquivos().Salvar());
    // (The folder getters end with a separator.)
    const auto pasta = [](const QString &p) { return QDir::cleanPath(p).toStdString(); };
    EXPECT_EQ(pasta(conf.Arquivos().PathSchemas()), pasta(QDir(schemas).filePath(QStringLiteral("MDFe"))));
    EXPECT_EQ(pasta(conf.Arquivos().PathMDFe()), pasta(QDir(arquivos.path()).filePath(QStringLiteral("MDFe"))));
    EXPECT_EQ(pasta(conf.Arquivos().PathSalvar()), pasta(QDir(arquivos.path()).filePath(QStringLiteral("MDFe"))));
    EXPECT_EQ(pasta(conf.Arquivos().PathEvento()), pasta(QDir(arquivos.path()).filePath(QStringLiteral("Evento"))));
    // The NF-e's table is not the MDF-e's: the program folder's own file.
    EXPECT_EQ(conf.Arquivos().IniServicos(), QDir(term.pasta.path()).filePath(QStringLiteral("ZIDeMDFeServicos.ini")));
    // The package the build installs beside the main one is where the schema search finds it.
    EXPECT_TRUE(QFileInfo::exists(QDir(schemas).filePath(QStringLiteral("MDFe/mdfe_dist_dfe"))));

    // Both settings are switched before a second component is configured, which shows that the
    // environment and the form of emission are read on each call.
    cfg().setNF_Contigencia(true);
    cfg().setNF_AmbienteProducao(true);
    mdfe::TZIDeMDFe c2;
    mdf().ConfiguraMDFe(c2);
    EXPECT_EQ(c2.Configuracoes().Geral().FormaEmissao(), TZIDeTipoEmissao::teSVCRS);
    EXPECT_EQ(c2.Configuracoes().WebServices().Ambiente(), TZIDeTipoAmbiente::taProducao);
    EXPECT_TRUE(c2.Configuracoes().WebServices().Visualizar());
}

TEST_F(GeraMDFe, ContingencyIsDeclaredInTheManifest)
{
    cfg().setNF_Contigencia(true);
    const int id = linha(1, 1);
    filhos(id, {{55, chave(55, 1)}});
    const QByteArray xml = gera(id);
    // Contingency is written as 2, where the ordinary build writes 1, and the result must still
    // satisfy the schema.
    EXPECT_EQ(um(xml, "//m:ide/m:tpEmis"), QStringLiteral("2"));
    EXPECT_EQ(ValidarContraSchema(xml, QStringLiteral("mdfe"), QStringLiteral("mdfe_v3.00.xsd")).toStdString(), "");
}

TEST_F(GeraMDFe, ANamedCertificateThatIsMissingIsToldWithItsPath)
{
    // A path inside the test's own temporary folder, where no file of that name was created.
    cfg().setNF_LocalCertA1(QDir(arquivos.path()).filePath(QStringLiteral("falta.pfx")));
    const int id = linha(1, 1);
    mdfe::TZIDeMDFe c;
    TMDF m = mdf();
    m.ID_MDF = id;
    try {
        m.GeraMDFe(c, true);
        // FAIL records the failure and returns from the test, so a build that wrongly succeeds
        // does not reach the catch.
        FAIL();
    } catch (const std::exception &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("Certificado digital não encontrado")))
            << e.what();
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("falta.pfx"))) << e.what();
    }
}

TEST_F(GeraMDFe, ConfiguraDAMDFESetsThePortraitLayoutMarginsAndFooter)
{
    // Saved first because the footer text is composed during ConfiguraDAMDFE: the program's name,
    // a dash and this site.
    cfg().GravaConfig(QStringLiteral("NF_SITE_FABRICANTE"), QStringLiteral("www.exemplo.com.br"));
    mdfe::TZIDeMDFeDAMDFeRL d;
    mdf().ConfiguraDAMDFE(d);
    EXPECT_EQ(d.TipoDAMDFe, TZIDeTipoImpressao::tiRetrato);
    EXPECT_EQ(d.MargemSuperior, 7.0);
    EXPECT_EQ(d.MargemDireita, 7.0);
    EXPECT_EQ(d.MargemInferior, 7.0);
    EXPECT_EQ(d.MargemEsquerda, 7.0);
    EXPECT_EQ(d.Sistema, QStringLiteral("Trovex - www.exemplo.com.br"));
}

} // namespace
