// The company-wide side of the settings object, on a real embedded database.
#include "AmbienteConfig.h"

#include "app/CatalogoConfig.h"
#include "app/QVBase.h"

#include "database/QVDB.h"
#include "platform/crypt/QVCrypt.h"
#include "platform/sql/FbConexao.h"
#include "platform/sql/GuardaTransacao.h"
#include "platform/sql/MemDataset.h"
#include "testutil/RoteiroDialogos.h"

#include <QComboBox>

#include <memory>

namespace {

using namespace AmbienteConfig;

// Empty subclass that gives these tests a suite name of their own. The object under test, the data
// module and the temporary folder come from the base fixture, and GoogleTest builds a new fixture
// object for each test, so what one test holds in memory cannot reach the next.
class ConfigBancoTest : public BancoConfigTest {};

TEST_F(ConfigBancoTest, NewDatabaseStoresOnlyTheDefaultsThatAreNotZeroEmptyOrFalse)
{
    carrega();
    // The comparison is on an ordered list, so the names must stand in character-code order:
    // CTEOS_NUMERO comes before CTE_NUMERO because 'O' sorts below '_'. A new setting whose
    // default is stored has to be inserted at its place. CHAVE_EMPRESA is here because the load
    // has to encipher the default certificate password and needs a company key for it.
    const QStringList esperados = {
        "BACKUP_ONLINE", "BLOQUEAR_VENDAS_30_DIAS_ATRAZO", "CFOP_CST_AUTO", "CHAVE_EMPRESA", "CPROD_PIZZA",
        "CTEOS_NUMERO", "CTEOS_SERIE", "CTE_NUMERO", "CTE_SERIE", "CUPOM_IMPRIME_RECEBIMENTO", "EMAIL_PORTA",
        "ID_CONTABILIDADE",
        "MARGEM_LUCRO", "MAX_NSU", "MDF_NUMERO", "MDF_SERIE", "MENSAGEM_CARNE", "MOSTRAR_MESAS",
        "NF_CERT_A1", "NF_CERT_SENHA", "NF_ID_CSC", "NF_NUMERO_55", "NF_NUMERO_65", "NF_SERIE_55",
        "NF_SERIE_65", "PEGAR_TRIB_POR_NCM_CEST_NF_ITENS", "RESERVAR_4_DIGITOS_BALANCA", "ULTIMO_NSU"};
    EXPECT_EQ(camposConfig(*dm), esperados);

    EXPECT_EQ(valorConfig(*dm, "BACKUP_ONLINE"), "TRUE");
    // The exception to the test's name: this default is FALSE and still gets a row, while
    // AVISAR_ESTOQUE_NEGATIVO, also false by default, gets none.
    EXPECT_EQ(valorConfig(*dm, "MOSTRAR_MESAS"), "FALSE");
    EXPECT_EQ(valorConfig(*dm, "MARGEM_LUCRO"), "30");
    EXPECT_EQ(valorConfig(*dm, "ID_CONTABILIDADE"), "5");
    EXPECT_EQ(valorConfig(*dm, "NF_ID_CSC"), "000001");
    EXPECT_EQ(valorConfig(*dm, "MENSAGEM_CARNE"),
              "Compras com mais de 30 dias estarão sujeitas a cobranças e restrições.");
    // The same defaults seen through the typed getters. The last three checks are settings without
    // a row, which read as false, empty and zero, so a missing row and a default of that kind look
    // alike to the caller.
    EXPECT_EQ(config->MargemLucro(), Currency(30));
    EXPECT_TRUE(config->BackupOnLine());
    EXPECT_TRUE(config->CFOP_CST_Auto());
    EXPECT_EQ(config->NumeroNotaFiscal55(), 1);
    EXPECT_EQ(config->SerieCTEOS(), 1);
    EXPECT_FALSE(config->AvisarEstoqueNegativo());
    EXPECT_TRUE(config->NF_CSC().isEmpty());
    EXPECT_TRUE(config->Juros().isZero());

    // A second load changes nothing.
    carrega();
    EXPECT_EQ(camposConfig(*dm), esperados);
}

// The NF-e contingency server nobody chose is the one of the company's state,
// not a fixed one; a choice, even of that same server, is kept.
TEST_F(ConfigBancoTest, ContingencyServerFollowsTheCompanysStateUntilChosen)
{
    carrega();
    // The first load ran without a state, so the second one is needed for the server to be worked
    // out again from the new state.
    config->setUFEmissor("BA");
    carrega();
    EXPECT_EQ(config->NFServidorOffLine(), 0); // SVC-RS
    config->setUFEmissor("SP");
    carrega();
    EXPECT_EQ(config->NFServidorOffLine(), 1); // SVC-AN
    // The derived server has to stay out of the table. If a load stored it, the row would count as
    // a choice and the next change of state would no longer move it.
    EXPECT_FALSE(camposConfig(*dm).contains("NF_SERVIDOR_OFFLINE"));

    // One chosen stays, whatever the state.
    config->setNFServidorOffLine(0);
    // The choice of 0 was made while SP gave 1, so it differs from the held value and is written.
    // Zero is stored here although zero defaults get no row: the presence of the row is what tells
    // a choice from a derived value.
    config->setUFEmissor("RJ");
    carrega();
    EXPECT_EQ(config->NFServidorOffLine(), 0);
    EXPECT_EQ(valorConfig(*dm, "NF_SERVIDOR_OFFLINE"), "0");
}

// Follows two secrets through table, listing and reload. The enciphered text is not compared with
// a fixed value; it only has to differ from the clear one and decipher back to it.
TEST_F(ConfigBancoTest, CertificatePasswordAndCscAreStoredEncipheredAndListedOnlyEnciphered)
{
    carrega();
    EXPECT_EQ(config->NF_Senha_Cert(), "7395"); // the default stays a setting
    const QString guardada = valorConfig(*dm, "NF_CERT_SENHA");
    EXPECT_NE(guardada, "7395");
    // Deciphering the stored text shows that the row holds the password under the company key, not
    // merely some other text.
    EXPECT_EQ(config->DecifraEmpresa(guardada), "7395");

    config->setNF_CSC("CSC-SEGREDO-123");
    config->setNF_Senha_Cert("minha senha");
    EXPECT_EQ(config->DecifraEmpresa(valorConfig(*dm, "NF_CSC")), "CSC-SEGREDO-123");

    TMemDataset dados;
    // The empty key asks for no particular row; the loop below goes back to the first one itself
    // and looks at the whole listing.
    config->ListaConfigs(dados, QString());
    for (dados.primeiro(); !dados.eof(); dados.proximo()) {
        const QString v = dados.campo("VALOR").asString();
        // Checked on every row and not just on the secret's own, so a clear secret that turned up
        // under another key would fail too. The key is printed because the loop alone does not
        // tell which row failed.
        EXPECT_FALSE(v.contains("SEGREDO")) << dados.campo("CAMPO").asString().toStdString();
        EXPECT_FALSE(v.contains("minha senha"));
        EXPECT_FALSE(v.contains("plumbfern"));
        EXPECT_NE(dados.campo("CAMPO").asString(), "CHAVE_EMPRESA"); // the company key is never listed
    }

    // A fresh object deciphers them again.
    TConfig outro(pasta.path());
    // The data module is handed over before Carrega, which reads the company's settings through
    // it. Both objects work on the same database, so what the setters of the first one wrote is
    // what this one reads.
    outro.setDataModulo(dm.get());
    outro.Carrega();
    EXPECT_EQ(outro.NF_ID_CSC(), "000001");
    EXPECT_EQ(outro.NF_CSC(), "CSC-SEGREDO-123");
    EXPECT_EQ(outro.NF_Senha_Cert(), "minha senha");
}

// The company key is made on first use, which may happen inside someone else's transaction. An
// object that went on using a key after its row was rolled back would encipher text that no other
// terminal could read.
TEST_F(ConfigBancoTest, ACompanyKeyMadeInsideWorkThatIsUndoneIsNeverUsedAgain)
{
    carrega();
    // A database without a company key yet, and an object that holds none.
    excluiConfig(*dm, "CHAVE_EMPRESA");
    // Carrega is deliberately not called: the load would encipher the default password and so make
    // a key before the transaction begins.
    TConfig outro(pasta.path());
    outro.setDataModulo(dm.get());
    {
        // The inner block limits the guard's life to the work that is undone, so the checks after
        // it run outside that transaction.
        TGuardaTransacao guarda(dm->Transacao());
        EXPECT_FALSE(outro.CifraEmpresa("primeiro").isEmpty()); // makes a key inside the work
        // Within the same work the key just made must serve again: the text is enciphered and
        // deciphered by two separate calls that have to agree on it.
        EXPECT_EQ(outro.DecifraEmpresa(outro.CifraEmpresa("mesma obra")), "mesma obra");
        guarda.rollback(); // the work, and the key with it, is undone
    }
    // The precondition for the rest: the row is really gone, so the next encipherment has to make
    // and store a new key.
    EXPECT_EQ(valorConfig(*dm, "CHAVE_EMPRESA"), QString());
    // What the object enciphers now, every terminal of the database reads.
    const QString cifra = outro.CifraEmpresa("segredo depois");
    // This third object has no key in memory and can only take the one in the table. Had the
    // second object kept the undone key, the text would not decipher here.
    TConfig terceiro(pasta.path());
    terceiro.setDataModulo(dm.get());
    EXPECT_EQ(terceiro.DecifraEmpresa(cifra), "segredo depois");
}

TEST_F(ConfigBancoTest, ClearSecretsFromOlderDatabasesAreUsedAndStoredEnciphered)
{
    // Two clear secrets of different shape, written straight to the table before the load. "1234"
    // cannot be taken for a ciphertext, so the load enciphers it in place; the other value is 36
    // hexadecimal digits, so it is left alone.
    gravaConfig(*dm, "NF_CERT_SENHA", "1234");
    gravaConfig(*dm, "NF_CSC", "ABCDEF0123456789ABCDEF0123456789ABCD"); // shaped like a ciphertext
    carrega();
    EXPECT_EQ(config->NF_Senha_Cert(), "1234");
    // The row no longer holds "1234" itself but a text that deciphers to it, which shows that the
    // load rewrote the row.
    EXPECT_EQ(config->DecifraEmpresa(valorConfig(*dm, "NF_CERT_SENHA")), "1234");
    // What might be another installation's ciphertext is used as it is and never re-enciphered.
    EXPECT_EQ(config->NF_CSC(), "ABCDEF0123456789ABCDEF0123456789ABCD");
    EXPECT_EQ(valorConfig(*dm, "NF_CSC"), "ABCDEF0123456789ABCDEF0123456789ABCD");
}

// Rows are planted in the forms a table may hold and then loaded. The load converts by type but
// applies none of the tidying that the setters do, such as trimming, and does not write the
// converted form back.
TEST_F(ConfigBancoTest, StoredValuesAreHeldWithoutTheSetterAndConvertedByType)
{
    gravaConfig(*dm, "MANTER_PADRAO_SEM_EMISSAO", "TRUE");
    gravaConfig(*dm, "MANTER_PADRAO_EMISSAO_65", "FALSE");
    // A logical value in the table is the word TRUE, in either case and with blanks around it
    // ignored. The "1" on the next line is not that word and is read as false, although "1" is the
    // true form in the ini file.
    gravaConfig(*dm, "AVISAR_ESTOQUE_NEGATIVO", "  true ");
    gravaConfig(*dm, "COBRAR_ACRESCIMO", "1");
    gravaConfig(*dm, "EMISSOR_CEP", "87.010-100");
    gravaConfig(*dm, "EMISSOR_COD_MUNIC", "4115200");
    gravaConfig(*dm, "EMISSOR_FANTASIA", "  Loja  ");
    // Comma and point are both planted as decimal separators: "2,5" and "1.75" must load as 2,5
    // and 1,75.
    gravaConfig(*dm, "JUROS", "2,5");
    gravaConfig(*dm, "MULTA", "1.75");
    gravaConfig(*dm, "NF_NUMERO_55", "120");
    // A leftover key that the load deletes: its row is looked up further down and must no longer
    // exist.
    gravaConfig(*dm, "VINCULO_PROD_PADRAOS_SIMPLES", "X");
    carrega();
    EXPECT_TRUE(config->ManterPadraoSemEmissao());
    EXPECT_FALSE(config->ManterPadraoEmissao65());
    EXPECT_TRUE(config->AvisarEstoqueNegativo());
    EXPECT_FALSE(config->CobrarAcrescimo());
    // Only the digits count: "87.010-100" becomes the number 87010100.
    EXPECT_EQ(config->CEP_Emissor(), 87010100);
    // There is no row for the state code. It is the first two digits of the seven-digit
    // municipality code, so 4115200 gives 41.
    EXPECT_EQ(config->CodUFEmissor(), 41);
    EXPECT_EQ(config->FantasiaEmissor(), "  Loja  "); // held as stored
    EXPECT_EQ(config->Juros(), Currency::parse("2,5"));
    EXPECT_EQ(config->Multa(), Currency::parse("1,75"));
    EXPECT_EQ(config->NumeroNotaFiscal55(), 120);
    // Starts as true so that the false expected below has to come from the lookup and not from the
    // initial value.
    bool existe = true;
    valorConfig(*dm, "VINCULO_PROD_PADRAOS_SIMPLES", &existe);
    EXPECT_FALSE(existe);
    // Held values stay as stored; the load wrote none of them back.
    EXPECT_EQ(valorConfig(*dm, "EMISSOR_CEP"), "87.010-100");
}

// A company CEP beginning with zero is stored with its eight digits, and read
// back as the same number.
TEST_F(ConfigBancoTest, CompanyCepKeepsItsLeadingZero)
{
    carrega();
    // As a number the CEP has lost its zero: 1305000 has seven digits. The setter has to pad it to
    // eight when storing, and the formatter has to do the same when showing it.
    config->setCEP_Emissor(1305000);
    EXPECT_EQ(valorConfig(*dm, "EMISSOR_CEP"), "01305000");
    carrega();
    EXPECT_EQ(config->CEP_Emissor(), 1305000);
    EXPECT_EQ(TQVBase::FormataCEP(config->CEP_Emissor()), "01305-000");
}

TEST_F(ConfigBancoTest, BadValueFallsBackToItsOwnDefaultAndTheLoadGoesOn)
{
    // Three values that cannot be converted, among good ones. Each bad key must fall back to its
    // own default without stopping the load, and all are reported together.
    gravaConfig(*dm, "JUROS", "dois");
    gravaConfig(*dm, "NF_SERIE_55", "1a");
    gravaConfig(*dm, "MDF_NUMERO", "x7");
    gravaConfig(*dm, "NF_NUMERO_65", "57");
    gravaConfig(*dm, "ATIVA NFE 55", "TRUE");
    // The script of expected dialogs has to exist before the load, because the warning is shown
    // while the load runs.
    RoteiroDialogos roteiro;
    roteiro.espera(Dialogos::Tipo::Aviso, "JUROS = \"dois\"");
    carrega();
    EXPECT_TRUE(roteiro.cumprido());
    // One warning covers all the bad values instead of one dialog per key. ASSERT is used because
    // first() on the next line needs a list that is not empty.
    ASSERT_EQ(roteiro.mostrados().size(), 1);
    const QString texto = roteiro.mostrados().first().texto;
    // The text names the key, the stored value and the default used in its place, so the operator
    // can see what the program is working with.
    EXPECT_TRUE(texto.contains("NF_SERIE_55 = \"1a\" (usado 1)"));
    EXPECT_TRUE(texto.contains("MDF_NUMERO = \"x7\""));

    EXPECT_TRUE(config->Juros().isZero());
    EXPECT_EQ(config->SerieNotaFiscal55(), 1);
    // Keys after the bad ones in load order are loaded.
    EXPECT_EQ(config->NumeroNotaFiscal65(), 57);
    EXPECT_TRUE(config->AtivaNFE55());
    EXPECT_TRUE(config->Reservar4DigitosBalanca());
    // The bad values are left in the table for the operator to mend...
    EXPECT_EQ(valorConfig(*dm, "JUROS"), "dois");
    // ...and a counter that is not a number blocks issuing instead of restarting at 1.
    EXPECT_THROW(config->ReservaNumeroMDF(), EQVConfig);
    EXPECT_EQ(valorConfig(*dm, "MDF_NUMERO"), "x7");
}

// The company's CNPJ keeps what an alphanumeric CNPJ is made of: its letters,
// upper-cased; only punctuation and blanks go.
TEST_F(ConfigBancoTest, CompanyCnpjKeepsItsLetters)
{
    carrega();
    // Pairs of typed text and expected stored text. The last one has eleven digits, the length of
    // a CPF, and must pass as well: the setter only cleans the text and does not force it to
    // fourteen characters.
    const struct {
        const char *digitado;
        const char *guardado;
    } casos[] = {
        {"12.ABC.345/01DE-35", "12ABC34501DE35"},
        {"12abc34501de35", "12ABC34501DE35"},
        {" 12 ABC 345 01DE 35 ", "12ABC34501DE35"},
        {"11.222.333/0001-81", "11222333000181"},
        {"529.982.247-25", "52998224725"},
    };
    for (const auto &c : casos) {
        config->setCNPJEmissor(QString::fromUtf8(c.digitado));
        // The held value and the row are checked separately, since the setter has to keep both in
        // the same cleaned form. The typed text is printed to identify the failing case.
        EXPECT_EQ(config->CNPJEmissor(), QString::fromLatin1(c.guardado)) << c.digitado;
        EXPECT_EQ(valorConfig(*dm, "EMISSOR_CNPJ"), QString::fromLatin1(c.guardado)) << c.digitado;
    }
    // Read back from the table with its letters.
    config->setCNPJEmissor(QStringLiteral("12.ABC.345/01DE-35"));
    carrega();
    EXPECT_EQ(config->CNPJEmissor(), QStringLiteral("12ABC34501DE35"));
}

// The rule a setter follows: bring the text to its stored form, compare it with the held value,
// write only if it differs, and change the held value only after the write has succeeded.
TEST_F(ConfigBancoTest, CompanySettersFollowTheSetterRule)
{
    carrega();
    config->setCNPJEmissor("12.345.678/0001-95");
    EXPECT_EQ(config->CNPJEmissor(), "12345678000195");
    EXPECT_EQ(valorConfig(*dm, "EMISSOR_CNPJ"), "12345678000195");
    config->setFoneEmissor("(44) 3222-1111");
    EXPECT_EQ(valorConfig(*dm, "EMISSOR_FONE"), "4432221111");
    config->setRazaoEmissor("  Loja Exemplo Ltda  ");
    EXPECT_EQ(config->RazaoEmissor(), "Loja Exemplo Ltda");

    // Equal values write nothing: a deleted row stays deleted.
    excluiConfig(*dm, "EMISSOR_CNPJ");
    // The row was deleted behind the object's back, so it still holds this CNPJ. Since the value
    // is equal, nothing is written, and the missing row proves it; a needless write would have
    // created it again.
    config->setCNPJEmissor("12345678000195");
    config->setIE_Emissor(""); // empty while empty
    bool existe = true;
    valorConfig(*dm, "EMISSOR_CNPJ", &existe);
    EXPECT_FALSE(existe);
    valorConfig(*dm, "EMISSOR_IE", &existe);
    EXPECT_FALSE(existe);

    // MOSTRAR_MESAS alone is written again when its row is missing.
    excluiConfig(*dm, "MOSTRAR_MESAS");
    excluiConfig(*dm, "AVISAR_ESTOQUE_NEGATIVO");
    // Both settings are already false and both rows are missing, so the two calls differ only in
    // the rule for the key: the first writes its row, the second does not.
    config->setMostrarMesas(false);
    config->setAvisarEstoqueNegativo(false);
    EXPECT_EQ(valorConfig(*dm, "MOSTRAR_MESAS"), "FALSE");
    valorConfig(*dm, "AVISAR_ESTOQUE_NEGATIVO", &existe);
    EXPECT_FALSE(existe);

    // Stored forms of the other types.
    config->setAtivaCTE57(true);
    EXPECT_EQ(valorConfig(*dm, "ATIVA CTE 57"), "TRUE");
    // Money is stored with a decimal comma, whatever separator the load accepts.
    config->setMulta(Currency::parse("2,5"));
    EXPECT_EQ(valorConfig(*dm, "MULTA"), "2,5");
    // Setting the municipality also moves the state code, which comes from its first two digits:
    // 3550308 gives 35.
    config->setCodMunEmissor(3550308);
    EXPECT_EQ(valorConfig(*dm, "EMISSOR_COD_MUNIC"), "3550308");
    EXPECT_EQ(config->CodUFEmissor(), 35);

    // A refused write keeps the held value.
    const QString longo(129, QLatin1Char('x'));
    EXPECT_ANY_THROW(config->setMensagemCarne(longo));
    // The held text is still the default, so it is replaced only after the row has been accepted.
    // Otherwise the object and the table would disagree after the failure.
    EXPECT_EQ(config->MensagemCarne(), "Compras com mais de 30 dias estarão sujeitas a cobranças e restrições.");
    EXPECT_NO_THROW(config->setMensagemCarne(QString(128, QLatin1Char('y'))));
    EXPECT_EQ(config->MensagemCarne(), QString(128, QLatin1Char('y')));
}

// Changing the mode also changes other settings: terminal number, online backup and server
// address. They go through their own setters, so each must show up in its getter and in its store,
// the table or Config.ini.
TEST_F(ConfigBancoTest, ConnectionModeAppliesItsDefaultsThroughTheSetters)
{
    carrega();
    config->setTipoConexao(tcRedeLocal);
    EXPECT_EQ(config->TipoConexao(), tcRedeLocal);
    EXPECT_EQ(config->NCaixa(), 2); // terminal 1 becomes 2
    EXPECT_FALSE(config->BackupOnLine());
    EXPECT_EQ(valorConfig(*dm, "BACKUP_ONLINE"), "FALSE");
    EXPECT_TRUE(config->IP_Servidor_Banco().isEmpty());
    {
        // Opened anew after the change to look at the file itself and not at the held values. The
        // mode is kept as a number, 2 for the local network and 1 for the installed local server.
        IniFile f(ini());
        EXPECT_EQ(f.ReadString("CONFIGS", "TIPO CONEXAO", ""), "2");
        EXPECT_EQ(f.ReadString("CONFIGS", "CAIXA", ""), "2");
    }

    // Going back to a local mode reverses the effects: the terminal returns from 2 to 1 and online
    // backup is on again.
    config->setTipoConexao(tcWindowsLocalEmbarcado);
    EXPECT_EQ(config->NCaixa(), 1);
    EXPECT_TRUE(config->BackupOnLine());
    EXPECT_EQ(valorConfig(*dm, "BACKUP_ONLINE"), "TRUE");

    // Only terminal 1 is renumbered on entering the network mode, so 3 survives there. A local
    // mode makes it 1 whatever it was, as the checks below show when the same 3 is left behind.
    config->setNCaixa(3);
    config->setTipoConexao(tcRedeLocal);
    EXPECT_EQ(config->NCaixa(), 3); // other terminals keep their number

    // The connection follows the server address, from its next connection on.
    config->setTipoConexao(tcWindowsLocalInstalado);
    EXPECT_EQ(config->IP_Servidor_Banco(), "localhost");
    EXPECT_TRUE(config->BackupOnLine());
    EXPECT_EQ(config->NCaixa(), 1);
    EXPECT_EQ(dm->Conexao().host(), "localhost");
    EXPECT_EQ(IniFile(ini()).ReadString("CONFIGS", "TIPO CONEXAO", ""), "1");
}

TEST_F(ConfigBancoTest, HostedModeTakesTheConfiguredHostAndDropsTheBackupFolder)
{
    carrega();
    // Without a configured host, the hosted mode must leave the server address alone instead of
    // inventing one.
    config->setTipoConexao(tcLinuxOnline); // no hosted server configured: address kept
    EXPECT_TRUE(config->IP_Servidor_Banco().isEmpty());
    // Leaves the hosted mode on purpose. Setting the mode already in force does nothing, so
    // without this step the second change to the hosted mode would not pick up the host configured
    // in between.
    config->setTipoConexao(tcRedeLocal);

    // The hosted server is a setting of this terminal's Config.ini.
    config->setHostBancoOnline(" banco.exemplo.test ");
    EXPECT_TRUE(conteudoIni().contains("HOST BANCO ONLINE=banco.exemplo.test\n"));
    config->setTipoConexao(tcLinuxOnline);
    EXPECT_EQ(config->IP_Servidor_Banco(), "banco.exemplo.test");
    EXPECT_TRUE(config->LocalBackup().isEmpty());
    EXPECT_FALSE(config->BackupOnLine());
    EXPECT_EQ(dm->Conexao().host(), "banco.exemplo.test");
    // The backup folder is emptied but its key stays in the file, with nothing after the equals
    // sign.
    EXPECT_TRUE(conteudoIni().contains("LOCAL BACKUP=\n"));
}

TEST_F(ConfigBancoTest, SettingTheSameModeChangesNothing)
{
    carrega();
    // A server address that the embedded mode would not give by itself. If the defaults of the
    // mode were applied again, this value would be lost and the check below would fail.
    config->setIP_Servidor_Banco("servidor");
    // With the file removed, any write to Config.ini would create it again, so its absence after
    // the call proves that nothing was written.
    ASSERT_TRUE(QFile::remove(ini()));
    config->setTipoConexao(tcWindowsLocalEmbarcado);
    EXPECT_FALSE(QFile::exists(ini()));
    EXPECT_EQ(config->IP_Servidor_Banco(), "servidor");
    EXPECT_TRUE(dm->Conexao().host().isEmpty()); // not even the connection's host
}

TEST_F(ConfigBancoTest, ListingHasDatabaseRowsThenBothSectionsAndPositionsOnTheKey)
{
    carrega();
    TMemDataset dados;
    // The key is given with blanks around it and must still be found: after filling, the listing
    // stands on the CAIXA row, which the next checks read without moving.
    const int total = config->ListaConfigs(dados, "  CAIXA ");
    // Every declared key once: the stored CONFIG rows, the declared ones not
    // stored yet, then the file's keys and the declared ones absent from it.
    EXPECT_EQ(total, CatalogoConfig::Banco().size() + CatalogoConfig::Ini().size());
    EXPECT_EQ(dados.quantidade(), total);
    EXPECT_EQ(dados.campo("CAMPO").asString(), "CAIXA");
    EXPECT_EQ(dados.campo("LOCAL").asString(), "CONFIGS");
    EXPECT_EQ(dados.campo("VALOR").asString(), "1");

    dados.primeiro();
    EXPECT_EQ(dados.campo("LOCAL").asString().trimmed(), "DB");
    EXPECT_EQ(dados.campo("CAMPO").asString().trimmed(), "BACKUP_ONLINE");
    const int nDb = CatalogoConfig::Banco().size();
    // Positions start at zero: the database rows take 0 to nDb - 1, and the row at nDb is the
    // first one from the file.
    dados.setPosicao(nDb - 1);
    EXPECT_EQ(dados.campo("LOCAL").asString().trimmed(), "DB");
    dados.setPosicao(nDb);
    EXPECT_EQ(dados.campo("CAMPO").asString(), "IP SERVIDOR BANCO");
    EXPECT_TRUE(dados.localiza("CAMPO", QString("LOCAL CERTIFICADO A1")));
    EXPECT_EQ(dados.campo("LOCAL").asString(), "FISCAL");

    // No such key: the first row. A value is cut at a further '='.
    config->setPortaBalanca("COM1=9600");
    // The same dataset is filled a second time and the total stays equal, so the earlier rows are
    // replaced and not added to.
    EXPECT_EQ(config->ListaConfigs(dados, "NAO EXISTE"), total);
    EXPECT_EQ(dados.posicao(), 0);
    EXPECT_TRUE(dados.localiza("CAMPO", QString("PORTA BALANCA")));
    EXPECT_EQ(dados.campo("VALOR").asString(), "COM1");
}

TEST_F(ConfigBancoTest, ListingAnEmptyTableGivesEveryDeclaredKey)
{
    // No load is done here, so no default has been stored, and the rows have to come from the
    // declarations alone.
    TMemDataset dados;
    EXPECT_EQ(config->ListaConfigs(dados, QString()), CatalogoConfig::Banco().size() + CatalogoConfig::Ini().size());
    // A key never stored is listed empty, so that it can be set from the screen.
    ASSERT_TRUE(dados.localiza("CAMPO", QString("EMAIL_HOST")));
    EXPECT_EQ(dados.campo("LOCAL").asString().trimmed(), "DB");
    EXPECT_TRUE(dados.campo("VALOR").asString().isEmpty());
}

TEST_F(ConfigBancoTest, AccountingOfficesAreListedByNameAndLookedUpById)
{
    // Inserted in the reverse of the alphabetical order, so that a list in order of insertion or
    // of ID would fail the check on the names.
    executa(*dm, "INSERT INTO CONTABILIDADES (ID, NOME, EMAIL) VALUES (5, 'ZETA CONTABIL', 'zeta@exemplo.test')");
    executa(*dm, "INSERT INTO CONTABILIDADES (ID, NOME, EMAIL) VALUES (9, 'ALFA CONTAS', 'alfa@exemplo.test')");
    QComboBox combo;
    // An item already in the combo stays at index 0 and the offices are added after it, hence
    // three items. A caller that wants only the offices has to clear the combo first.
    combo.addItem("já estava", -1);
    config->ListaContabilidades(&combo);
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(1), "ALFA CONTAS");
    EXPECT_EQ(combo.itemData(1).toInt(), 9);
    EXPECT_EQ(combo.itemText(2), "ZETA CONTABIL");
    QString email;
    config->EmailDaContabilidade(5, email);
    EXPECT_EQ(email, "zeta@exemplo.test");
    // The variable still holds the address found by the previous call. An unknown ID must empty
    // it, or the caller would go on with the address of another office.
    config->EmailDaContabilidade(77, email);
    EXPECT_TRUE(email.isEmpty());
}

TEST_F(ConfigBancoTest, TextFilesAreReadAtTheEndOfTheLoadAndWrittenWithCrLf)
{
    carrega();
    // None of these files exists yet, so the load supplies default texts. They are held in memory
    // with CR LF line ends and are not written to disk.
    EXPECT_EQ(config->MsgFimTermicaPadrao(), "</ce><n>\r\nVOLTE SEMPRE!!!\r\n</n></ae>\r\n");
    EXPECT_EQ(config->MsgInicioTermicaPadrao(), "</ce><bmp>.\\logo300x300.bmp</bmp>\r\n</ae>\r\n");
    EXPECT_EQ(config->ComandosIni(), "\r\n");
    EXPECT_FALSE(QFile::exists(pasta.filePath("MsgFimTermicaPadrao.qv"))); // the default is not written

    const QString arquivo = pasta.filePath("ComandosIni.qv");
    // Written with bare line feeds on purpose: the load must turn each one into CR LF in the held
    // text.
    escreveArquivo(arquivo, "echo um\necho dois\n");
    carrega();
    EXPECT_EQ(config->ComandosIni(), "echo um\r\necho dois\r\n");

    // The held text ends with a line break and the trimmed new one does not: the
    // first set writes, the second does not.
    config->setComandosIni("echo um\r\necho dois\r\n");
    EXPECT_EQ(leArquivo(arquivo), "echo um\r\necho dois\r\n");
    EXPECT_EQ(config->ComandosIni(), "echo um\r\necho dois");
    // Removed so that a write would show. The next text trims to exactly what is held now, so no
    // file may appear.
    ASSERT_TRUE(QFile::remove(arquivo));
    config->setComandosIni("  echo um\r\necho dois \r\n");
    EXPECT_FALSE(QFile::exists(arquivo));

    config->setMsgFimTermicaPadrao("\n OBRIGADO \n");
    EXPECT_EQ(leArquivo(pasta.filePath("MsgFimTermicaPadrao.qv")), "OBRIGADO\r\n");

    // A file that cannot be written keeps the held text.
    ASSERT_TRUE(QDir(pasta.path()).mkdir("ComandosFim.qv"));
    EXPECT_THROW(config->setComandosFim("reboot"), EQVConfig);
    EXPECT_EQ(config->ComandosFim(), "\r\n");

    config->setComandosFimTemp("echo fim");
    EXPECT_EQ(config->ComandosFimTemp(), "echo fim");
}

} // namespace

namespace {

// One declared setting: how a non-default value is stored through its setter
// and read back through its getter, as text.
struct IdaVolta {
    // The store, DB or a section of the ini file, and the key inside it. Together they identify
    // the case and must match one declaration of the catalogue.
    QString local, chave;
    // Functions taking the object as a parameter, because a case is stored through one object and
    // read back through another.
    std::function<void(TConfig &)> grava;
    std::function<QString(TConfig &)> le;
    // What the reader must return after the round trip. It also has to differ from the value in
    // force before the case, or the case would prove nothing.
    QString esperado;
    // The same value as the generic settings screen writes it (a secret in clear).
    QString digitado;
};

using SetTexto = void (TConfig::*)(const QString &);
using GetTexto = QString (TConfig::*)() const;
using SetInt = void (TConfig::*)(int);
using GetInt = int (TConfig::*)() const;
using SetBool = void (TConfig::*)(bool);
using GetBool = bool (TConfig::*)() const;
using SetMoeda = void (TConfig::*)(Currency);
using GetMoeda = Currency (TConfig::*)() const;

IdaVolta texto(const char *local, const char *chave, SetTexto s, GetTexto g, const QString &v)
{
    // The lambdas capture by value because a case outlives this call; the text passed by reference
    // is copied into them. It must already be in the form the setter keeps, since the same text is
    // expected back.
    return {local, chave, [=](TConfig &c) { (c.*s)(v); }, [=](TConfig &c) { return (c.*g)(); }, v, v};
}
IdaVolta inteiro(const char *local, const char *chave, SetInt s, GetInt g, int v)
{
    return {local, chave, [=](TConfig &c) { (c.*s)(v); }, [=](TConfig &c) { return QString::number((c.*g)()); },
            QString::number(v), QString::number(v)};
}
IdaVolta logico(const char *local, const char *chave, SetBool s, GetBool g)
{
    // The opposite of the declared default.
    const bool v = !CatalogoConfig::PadraoBool(QString::fromLatin1(local), chave);
    // The value read back is compared as 1 or 0, but the typed text follows the store: TRUE or
    // FALSE in the database, 1 or 0 in the file. For MOSTRAR_MESAS, false by default, the setter
    // gets true, "1" is expected and the screen text is "TRUE".
    return {local, chave, [=](TConfig &c) { (c.*s)(v); },
            [=](TConfig &c) { return (c.*g)() ? QStringLiteral("1") : QStringLiteral("0"); },
            v ? QStringLiteral("1") : QStringLiteral("0"),
            qstrcmp(local, "DB") == 0 ? (v ? QStringLiteral("TRUE") : QStringLiteral("FALSE"))
                                      : (v ? QStringLiteral("1") : QStringLiteral("0"))};
}
IdaVolta moeda(const char *local, const char *chave, SetMoeda s, GetMoeda g, const char *v)
{
    const Currency m = Currency::parse(QString::fromLatin1(v));
    // The comparison uses four decimal places so that a margin such as 42.1234 must come back
    // whole. The typed text is built by the conversion the settings object offers for stored
    // money.
    return {local, chave, [=](TConfig &c) { (c.*s)(m); }, [=](TConfig &c) { return (c.*g)().toPlain(4); },
            m.toPlain(4), TConfig::MoedaParaConfig(m)};
}

const char *const C = "CONFIGS";
const char *const F = "FISCAL";
// Not a section but the mark for the database. logico and guardado compare against this text to
// tell the two stores apart.
const char *const B = "DB";

// A setting the settings object does not hold: stored through the declared route and
// read from its store the way the fiscal code reads it.
IdaVolta lido(const char *chave, const QString &v)
{
    const QString k = QString::fromLatin1(chave);
    // There is no setter to go through, so this step and the screen route make the same call with
    // the same text.
    return {B, chave, [=](TConfig &c) { c.GravaValor(QString::fromLatin1(B), k, v); },
            [=](TConfig &c) {
                // A secret lies enciphered in its store, so a plain read would not give the
                // expected text; it goes through the call that deciphers it.
                if (!CatalogoConfig::EhSegredo(QString::fromLatin1(B), k))
                    return c.LeConfig(k);
                QString claro;
                // A failed decipherment gives a text that no case expects, so it cannot pass for a
                // value that is merely empty.
                return c.LeSegredoEmpresa(k, claro) ? claro : QStringLiteral("<ilegível>");
            },
            v, v};
}

// The cases run in this order on one database, and each finds what the earlier ones stored.
// EMISSOR_UF becomes PR before NF_SERVIDOR_OFFLINE is set to 1; with SP the derived server would
// already be 1 and the case would store nothing new. A new declaration in the catalogue needs an
// entry here.
QList<IdaVolta> idasEVoltas()
{
    using T = TConfig;
    return {
        texto(C, "IP SERVIDOR BANCO", &T::setIP_Servidor_Banco, &T::IP_Servidor_Banco, "10.0.0.9"),
        texto(C, "LOCAL BANCO", &T::setLocalBanco, &T::LocalBanco, "D:\\dados\\loja.fdb"),
        inteiro(C, "PORTA BANCO", &T::setPortaBanco, &T::PortaBanco, 3051),
        texto(C, "USUARIO BANCO", &T::setUsuarioBanco, &T::UsuarioBanco, "LOJA"),
        // Given and held enciphered by this terminal's key.
        {C, "SENHA BANCO", [](TConfig &c) { c.setSenhaBanco(QVCrypt::Encripta("outra senha")); },
         [](TConfig &c) { return QVCrypt::Decripta(c.SenhaBanco()); }, "outra senha", "outra senha"},
        texto(C, "LOCAL BACKUP", &T::setLocalBackup, &T::LocalBackup, "E:\\copias"),
        texto(C, "LOCAL DATA", &T::setLocalData, &T::LocalData, "E:\\dados"),
        inteiro(C, "CAIXA", &T::setNCaixa, &T::NCaixa, 7),
        inteiro(C, "FONT GRIDS", &T::setFont_Grids, &T::Font_Grids, 11),
        logico(C, "POSSUI INTERNET", &T::setPossuiInternet, &T::PossuiInternet),
        inteiro(C, "ID_VENDEDOR", &T::setID_Vendedor, &T::ID_Vendedor, 4),
        texto(C, "IMPRESSORA_TERMICA_PADRAO", &T::setImpressoraTermicaPadrao, &T::ImpressoraTermicaPadrao, "TM-20"),
        texto(C, "IMPRESSORA_ETIQUETA", &T::setImpressoraEtiqueta, &T::ImpressoraEtiqueta, "ZD220"),
        inteiro(C, "AJUSTE MARGEM ETIQUETA", &T::setAjusteMargemEtiqueta, &T::AjusteMargemEtiqueta, -2),
        inteiro(C, "QTD_LN_INICIO_TERMICA_PADRAO", &T::setQtdLnInicioTermicaPadrao, &T::QtdLnInicioTermicaPadrao, 2),
        inteiro(C, "QTD_LN_FIM_TERMICA_PADRAO", &T::setQtdLnFimTermicaPadrao, &T::QtdLnFimTermicaPadrao, 9),
        inteiro(C, "QTD_COL_TERMICA_PADRAO", &T::setQtdColTermicaPadrao, &T::QtdColTermicaPadrao, 42),
        logico(C, "CORTA_PAPEL_TERMICA_PADRAO", &T::setCortaPapelTermicaPadrao, &T::CortaPapelTermicaPadrao),
        logico(C, "FONTE_CONDENSADA_IMP_TERMICA_PADRAO", &T::setFonteCondensadaImpTermicaPadrao,
               &T::FonteCondensadaImpTermicaPadrao),
        inteiro(C, "MODELO BALANCA", &T::setModeloBalanca, &T::ModeloBalanca, 3),
        texto(C, "PORTA BALANCA", &T::setPortaBalanca, &T::PortaBalanca, "COM3"),
        logico(C, "CADASTRA FRUTAS", &T::setCadastraFrutas, &T::CadastraFrutas),
        logico(C, "ABRIR GAVETA CAIXA", &T::setAbrirGavetaCaixa, &T::AbrirGavetaCaixa),
        logico(C, "IMPR TERM CONVERTE UTF8 CP1252", &T::setImprTermConverteUTF8toCP1252,
               &T::ImprTermConverteUTF8toCP1252),
        logico(C, "IMPR TERM TIRA ACENTOS", &T::setImprTermTiraAcentos, &T::ImprTermTiraAcentos),
        texto(C, "HOST INTERNET", &T::setHostInternet, &T::HostInternet, "127.0.0.1:9"),
        texto(C, "URL CONSULTA CNPJ", &T::setUrlConsultaCNPJ, &T::UrlConsultaCNPJ, "https://cnpj.exemplo"),
        texto(C, "URL API", &T::setUrlAPI, &T::UrlAPI, "https://api.exemplo:8443"),
        texto(C, "USUARIO API", &T::setUsuarioAPI, &T::UsuarioAPI, "loja-7"),
        texto(C, "SENHA API", &T::setSenhaAPI, &T::SenhaAPI, "api secreta"),
        texto(C, "URL SITE", &T::setUrlSite, &T::UrlSite, "https://site.exemplo"),
        texto(C, "HOST BANCO ONLINE", &T::setHostBancoOnline, &T::HostBancoOnline, "db.exemplo"),
        // Kept as a salted hash: the reloaded object accepts the new password.
        {C, "SENHA ADM", [](TConfig &c) { c.setSenhaADM("adm nova"); },
         [](TConfig &c) { return c.ConfereSenhaADM("adm nova") ? QStringLiteral("confere") : QString(); }, "confere",
         "adm nova"},
        inteiro(C, "TIPO EMISSAO AO FINALIZAR VENDA", &T::setFinalizaVendaTipoEmissao, &T::FinalizaVendaTipoEmissao, 2),
        texto(F, "LOCAL CERTIFICADO A1", &T::setNF_LocalCertA1, &T::NF_LocalCertA1, "C:\\cert\\loja.pfx"),
        texto(F, "LOCAL SCHEMAS", &T::setNF_Local_Schemas, &T::NF_Local_Schemas, "C:\\Schemas2"),
        texto(F, "LOCAL LOGO NFE", &T::setNF_Local_LogoNFe, &T::NF_Local_LogoNFe, "C:\\logo2.png"),
        inteiro(F, "LARGURA CUPOM NFC", &T::setNF_Cupom_LargBobina, &T::NF_Cupom_LargBobina, 200),
        inteiro(F, "MARGEM ESQ CUPOM NFC", &T::setNF_Cupom_Margem_Esq, &T::NF_Cupom_Margem_Esq, 5),
        inteiro(F, "MARGEM CIMA CUPOM NFC", &T::setNF_Cupom_Margem_Cima, &T::NF_Cupom_Margem_Cima, 6),
        inteiro(F, "MARGEM DIR CUPOM NFC", &T::setNF_Cupom_Margem_Dir, &T::NF_Cupom_Margem_Dir, 7),
        inteiro(F, "MARGEM BAIXO CUPOM NFC", &T::setNF_Cupom_Margem_Baixo, &T::NF_Cupom_Margem_Baixo, 8),
        texto(F, "NF LOCAL ARQUIVOS", &T::setNF_Local_Arquivos, &T::NF_Local_Arquivos, "D:\\nfe"),
        texto(F, "LOCAL EXPORT NF AUTO", &T::setLocalExportNFAuto, &T::LocalExportNFAuto, "D:\\export"),

        texto(B, "EMISSOR_FANTASIA", &T::setFantasiaEmissor, &T::FantasiaEmissor, "Mercado Ávila"),
        texto(B, "EMISSOR_RAZAO", &T::setRazaoEmissor, &T::RazaoEmissor, "Ávila & Filhos Ltda"),
        texto(B, "EMISSOR_CNPJ", &T::setCNPJEmissor, &T::CNPJEmissor, "11222333000181"),
        texto(B, "EMISSOR_IE", &T::setIE_Emissor, &T::IE_Emissor, "123456789"),
        texto(B, "EMISSOR_LOGRADOURO", &T::setLogradouroEmissor, &T::LogradouroEmissor, "Rua das Flores"),
        texto(B, "EMISSOR_NUMERO", &T::setNumeroEmissor, &T::NumeroEmissor, "12A"),
        texto(B, "EMISSOR_BAIRRO", &T::setBairroEmissor, &T::BairroEmissor, "Centro"),
        texto(B, "EMISSOR_COMPLEMENTO", &T::setComplementoEmissor, &T::ComplementoEmissor, "Sala 2"),
        texto(B, "EMISSOR_MUNICIPIO", &T::setMunicipioEmissor, &T::MunicipioEmissor, "Curitiba"),
        inteiro(B, "EMISSOR_COD_MUNIC", &T::setCodMunEmissor, &T::CodMunEmissor, 4106902),
        texto(B, "EMISSOR_UF", &T::setUFEmissor, &T::UFEmissor, "PR"),
        inteiro(B, "EMISSOR_CEP", &T::setCEP_Emissor, &T::CEP_Emissor, 80010000),
        texto(B, "EMISSOR_FONE", &T::setFoneEmissor, &T::FoneEmissor, "4133334444"),
        texto(B, "EMISSOR_EMAIL", &T::setEmailEmissor, &T::EmailEmissor, "loja@exemplo.com"),
        inteiro(B, "EMISSOR_CRT", &T::setCRT_Emissor, &T::CRT_Emissor, 3),
        logico(B, "BACKUP_ONLINE", &T::setBackupOnLine, &T::BackupOnLine),
        logico(B, "CFOP_CST_AUTO", &T::setCFOP_CST_Auto, &T::CFOP_CST_Auto),
        texto(B, "NF_CERT_SENHA", &T::setNF_Senha_Cert, &T::NF_Senha_Cert, "senha do cert"),
        texto(B, "NF_CSC", &T::setNF_CSC, &T::NF_CSC, "CSC-ABC-123"),
        texto(B, "NF_ID_CSC", &T::setNF_ID_CSC, &T::NF_ID_CSC, "000002"),
        texto(B, "CERT_SERIAL_WINDOWS", &T::setCert_Serial_Windows, &T::Cert_Serial_Windows, "5A3F"),
        texto(B, "EMAIL_CONTABILIDADE", &T::setEmailContabilidade, &T::EmailContabilidade, "conta@exemplo.com"),
        texto(B, "MENSAGEM_CARNE", &T::setMensagemCarne, &T::MensagemCarne, "Pague em dia."),
        texto(B, "ULTIMO_NSU", &T::setUltimoNSU, &T::UltimoNSU, "000000000000123"),
        texto(B, "MAX_NSU", &T::setMaxNSU, &T::MaxNSU, "000000000000456"),
        texto(B, "CPROD_PIZZA", &T::setCProdPizza, &T::CProdPizza, "77"),
        texto(B, "ROTA_CATALOGO", &T::setRotaCatalogo, &T::RotaCatalogo, "/catalogo/loja"),
        moeda(B, "JUROS", &T::setJuros, &T::Juros, "2.5"),
        moeda(B, "MULTA", &T::setMulta, &T::Multa, "1.25"),
        moeda(B, "MARGEM_LUCRO", &T::setMargemLucro, &T::MargemLucro, "42.1234"),
        moeda(B, "VALOR_TRANSP_UND_CTE", &T::setValorTranspUndCTE, &T::ValorTranspUndCTE, "13.9"),
        inteiro(B, "NF_NUMERO_55", &T::setNumeroNotaFiscal55, &T::NumeroNotaFiscal55, 1501),
        inteiro(B, "NF_SERIE_55", &T::setSerieNotaFiscal55, &T::SerieNotaFiscal55, 2),
        inteiro(B, "NF_NUMERO_65", &T::setNumeroNotaFiscal65, &T::NumeroNotaFiscal65, 1502),
        inteiro(B, "NF_SERIE_65", &T::setSerieNotaFiscal65, &T::SerieNotaFiscal65, 3),
        inteiro(B, "MDF_SERIE", &T::setSerieMDF, &T::SerieMDF, 4),
        inteiro(B, "MDF_NUMERO", &T::setNumeroMDF, &T::NumeroMDF, 1503),
        inteiro(B, "PROD_FILTRO_ESTOQUE", &T::setProdFiltroEstoque, &T::ProdFiltroEstoque, 2),
        inteiro(B, "PROD_FILTRO_GRUPO", &T::setProdFiltroGrupo, &T::ProdFiltroGrupo, 9),
        inteiro(B, "PROD_FILTRO_ORD_ASC_DESC", &T::setProdFiltroOrdAscDesc, &T::ProdFiltroOrdAscDesc, 1),
        inteiro(B, "PROD_FILTRO_ORD_CAMPO", &T::setProdFiltroOrdCampo, &T::ProdFiltroOrdCampo, 4),
        inteiro(B, "CTE_SERIE", &T::setSerieCTE, &T::SerieCTE, 5),
        inteiro(B, "CTEOS_SERIE", &T::setSerieCTEOS, &T::SerieCTEOS, 6),
        inteiro(B, "CTE_NUMERO", &T::setNumeroCTE, &T::NumeroCTE, 1504),
        inteiro(B, "CTEOS_NUMERO", &T::setNumeroCTEOS, &T::NumeroCTEOS, 1505),
        inteiro(B, "MODELO_ETIQUETA", &T::setModeloEtiqueta, &T::ModeloEtiqueta, 2),
        inteiro(B, "NF_SERVIDOR_OFFLINE", &T::setNFServidorOffLine, &T::NFServidorOffLine, 1),
        inteiro(B, "ID_CONTABILIDADE", &T::setID_Contabilidade, &T::ID_Contabilidade, 8),
        logico(B, "AVISAR_ESTOQUE_NEGATIVO", &T::setAvisarEstoqueNegativo, &T::AvisarEstoqueNegativo),
        logico(B, "COBRAR_ACRESCIMO", &T::setCobrarAcrescimo, &T::CobrarAcrescimo),
        logico(B, "NF_CONTIGENCIA", &T::setNF_Contigencia, &T::NF_Contigencia),
        logico(B, "NF_CERT_A1", &T::setNF_CertA1, &T::NF_CertA1),
        logico(B, "NF_AMBIENTE_PRODUCAO", &T::setNF_AmbienteProducao, &T::NF_AmbienteProducao),
        logico(B, "CUPOM_IMPRIME_RECEBIMENTO", &T::setImprimeRecebimento, &T::ImprimeRecebimento),
        logico(B, "GERA_ETIQUETA_AUTO", &T::setGeraEtiquetaAuto, &T::GeraEtiquetaAuto),
        logico(B, "PEGAR_TRIB_POR_NCM_CEST_NF_ITENS", &T::setPegarTribPorNCM_CEST_NF_Itens,
               &T::PegarTribPorNCM_CEST_NF_Itens),
        logico(B, "PEGA_ULTIMO_NCM_NF_ITENS", &T::setPegaUltimoNCM_NF_Itens, &T::PegaUltimoNCM_NF_Itens),
        logico(B, "IMPRIME_ENDERECO_CLIENTE_VENDA", &T::setImprimeEnderecoClienteVenda, &T::ImprimeEnderecoClienteVenda),
        logico(B, "FILTRA_DESPESAS_DIA_ATUAL", &T::setFiltraDespesasDiaAtual, &T::FiltraDespesasDiaAtual),
        logico(B, "MOSTRAR_MESAS", &T::setMostrarMesas, &T::MostrarMesas),
        logico(B, "BLOQUEAR_VENDAS_30_DIAS_ATRAZO", &T::setBloquearVendas30DiasAtrazo, &T::BloquearVendas30DiasAtrazo),
        logico(B, "RESERVAR_4_DIGITOS_BALANCA", &T::setReservar4DigitosBalanca, &T::Reservar4DigitosBalanca),
        logico(B, "ATIVA NFE 55", &T::setAtivaNFE55, &T::AtivaNFE55),
        logico(B, "ATIVA NFC 65", &T::setAtivaNFC65, &T::AtivaNFC65),
        logico(B, "ATIVA CTE 57", &T::setAtivaCTE57, &T::AtivaCTE57),
        logico(B, "ATIVA MDF 58", &T::setAtivaMDF58, &T::AtivaMDF58),
        logico(B, "ATIVA CTEOS 67", &T::setAtivaCTEOS67, &T::AtivaCTEOS67),
        logico(B, "MANTER_PADRAO_EMISSAO_65", &T::setManterPadraoEmissao65, &T::ManterPadraoEmissao65),
        logico(B, "MANTER_PADRAO_SEM_EMISSAO", &T::setManterPadraoSemEmissao, &T::ManterPadraoSemEmissao),
        logico(B, "MENSAGEM_CUPOM_RECONHECE_DIVIDA", &T::setExibeMensagemDeclaracaoDividaCupomVendaPrazo,
               &T::ExibeMensagemDeclaracaoDividaCupomVendaPrazo),
        texto(B, "EMAIL_ENDERECO", &T::setEmailEndereco, &T::EmailEndereco, "vendas@exemplo.com"),
        texto(B, "EMAIL_USUARIO", &T::setEmailUsuario, &T::EmailUsuario, "vendas"),
        texto(B, "EMAIL_SENHA", &T::setEmailSenha, &T::EmailSenha, "senha do email"),
        texto(B, "EMAIL_HOST", &T::setEmailHost, &T::EmailHost, "smtp.exemplo.com"),
        texto(B, "EMAIL_PORTA", &T::setEmailPorta, &T::EmailPorta, "465"),
        lido("NF_RESPTEC_CNPJ", QStringLiteral("11222333000181")),
        lido("NF_RESPTEC_CONTATO", QStringLiteral("SUPORTE TECNICO")),
        lido("NF_RESPTEC_EMAIL", QStringLiteral("suporte@exemplo.com")),
        lido("NF_RESPTEC_FONE", QStringLiteral("4833334444")),
        lido("NF_ID_CSRT", QStringLiteral("12")),
        lido("NF_CSRT", QStringLiteral("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO")),
        lido("NF_SITE_FABRICANTE", QStringLiteral("www.exemplo.com.br")),
        lido("NF_INI_SERVICOS", QStringLiteral("/opt/loja/servicos.ini")),
        lido("NF_CA_BUNDLE", QStringLiteral("/etc/ssl/certs/ca-certificates.crt")),
        // Last: the network mode also changes the backup flag and the terminal number.
        // (The embedded engine stays this test's server.)
        {C, "TIPO CONEXAO", [](TConfig &c) { c.setIP_Servidor_Banco(QString()); c.setTipoConexao(tcRedeLocal); },
         [](TConfig &c) { return QString::number(TQVBase::TipoConexaoParaInt(c.TipoConexao())); },
         QString::number(TQVBase::TipoConexaoParaInt(tcRedeLocal)), QString::number(TQVBase::TipoConexaoParaInt(tcRedeLocal))},
    };
}

// The stored text of a setting, as found in its store.
QString guardado(const TConfig &config, TDataModulo &dm, const IdaVolta &c)
{
    // Reads the raw store without the settings object, so a secret appears here as it is kept. A
    // setting from the file is looked up in its own section, and a missing key gives an empty
    // text.
    if (c.local == QLatin1String(B))
        return valorConfig(dm, c.chave);
    return IniFile(config.caminhoArquivo(QStringLiteral("Config.ini"))).ReadString(c.local, c.chave, QString());
}

} // namespace

// The same test runs once per parameter value: false stores through the setters, true through the
// route of the generic settings screen.
class IdaEVoltaTest : public BancoConfigTest, public ::testing::WithParamInterface<bool> {};

// Each declared setting, stored through its setter (or as the generic settings
// screen writes it), comes back through its getter from a fresh object.
TEST_P(IdaEVoltaTest, EveryDeclaredSettingComesBackFromAFreshObject)
{
    const bool pelaTela = GetParam();
    carrega();
    const QList<IdaVolta> casos = idasEVoltas();
    // Every declaration has its case here, and nothing else.
    QSet<QString> declaradas, cobertas;
    // The loop goes over pointers so that neither catalogue is copied. Section and key are joined
    // by a slash, because a key alone would not tell the stores apart.
    for (const auto *tabela : {&CatalogoConfig::Ini(), &CatalogoConfig::Banco()})
        for (const CatalogoConfig::Definicao &d : *tabela)
            declaradas.insert(d.Local() + QLatin1Char('/') + d.Chave());
    for (const IdaVolta &c : casos) {
        const QString nome = c.local + QLatin1Char('/') + c.chave;
        // A set would swallow a repeated case without notice, so duplicates are caught before the
        // insertion.
        EXPECT_FALSE(cobertas.contains(nome)) << nome.toStdString();
        cobertas.insert(nome);
    }
    // Equality works both ways: a declared setting without a case fails, and so does a case for a
    // key that is not declared.
    EXPECT_EQ(cobertas, declaradas);

    // A fresh object loaded after each case is the state the next case starts from.
    auto recarregado = [&] {
        // Built from the same folder and data module as the first object, so all it can know is
        // what was really stored.
        auto r = std::make_unique<TConfig>(pasta.path());
        r->setDataModulo(dm.get());
        r->Carrega();
        return r;
    };
    std::unique_ptr<TConfig> antes = recarregado();
    for (const IdaVolta &c : casos) {
        SCOPED_TRACE((c.local + QLatin1Char('/') + c.chave).toStdString());
        // The object compared is the one whose state matters for the route: the reloaded one for
        // the screen, the long-lived one for the setter, which writes nothing when the value is
        // equal. ASSERT ends the whole test here, so later cases do not run.
        ASSERT_NE(c.le(pelaTela ? *antes : *config), c.esperado) << "the case must store another value";
        if (pelaTela) {
            // Takes the text as an operator would type it, so a secret goes in clear and has to be
            // enciphered on the way to its store. The result is judged only on the object reloaded
            // below.
            config->GravaValor(c.local, c.chave, c.digitado);
        } else {
            c.grava(*config);
            EXPECT_EQ(c.le(*config), c.esperado);
        }

        // A secret never reaches its store in clear (looked at before a load
        // could store it again).
        if (CatalogoConfig::EhSegredo(c.local, c.chave)) {
            EXPECT_FALSE(guardado(*config, *dm, c).contains(c.digitado));
        }

        // The new object is built and loaded before the previous one is released, and then becomes
        // the starting state of the next case.
        antes = recarregado();
        EXPECT_EQ(c.le(*antes), c.esperado);
    }
}

INSTANTIATE_TEST_SUITE_P(Caminhos, IdaEVoltaTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &i) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // suffixes and requires them to be distinct; without this function
                             // the two runs would be told apart only by an index.
                             return std::string(i.param ? "PelaTela" : "PeloSetter");
                         });
