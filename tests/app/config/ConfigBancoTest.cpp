// The company-wide side of the settings object, on a real embedded database.
#include "AmbienteConfig.h"

#include "app/CatalogoConfig.h"

#include "database/QVDB.h"
#include "platform/crypt/QVCrypt.h"
#include "platform/sql/FbConexao.h"
#include "platform/sql/MemDataset.h"
#include "testutil/RoteiroDialogos.h"

#include <QComboBox>

namespace {

using namespace AmbienteConfig;

class ConfigBancoTest : public BancoConfigTest {};

TEST_F(ConfigBancoTest, NewDatabaseStoresOnlyTheDefaultsThatAreNotZeroEmptyOrFalse)
{
    carrega();
    const QStringList esperados = {
        "BACKUP_ONLINE", "BLOQUEAR_VENDAS_30_DIAS_ATRAZO", "CFOP_CST_AUTO", "CHAVE_EMPRESA", "CPROD_PIZZA",
        "CTEOS_NUMERO", "CTEOS_SERIE", "CTE_NUMERO", "CTE_SERIE", "CUPOM_IMPRIME_RECEBIMENTO", "EMAIL_PORTA",
        "ID_CONTABILIDADE",
        "MARGEM_LUCRO", "MAX_NSU", "MDF_NUMERO", "MDF_SERIE", "MENSAGEM_CARNE", "MOSTRAR_MESAS",
        "NF_CERT_A1", "NF_CERT_SENHA", "NF_ID_CSC", "NF_NUMERO_55", "NF_NUMERO_65", "NF_SERIE_55",
        "NF_SERIE_65", "PEGAR_TRIB_POR_NCM_CEST_NF_ITENS", "RESERVAR_4_DIGITOS_BALANCA", "ULTIMO_NSU"};
    EXPECT_EQ(camposConfig(*dm), esperados);

    EXPECT_EQ(valorConfig(*dm, "BACKUP_ONLINE"), "TRUE");
    EXPECT_EQ(valorConfig(*dm, "MOSTRAR_MESAS"), "FALSE");
    EXPECT_EQ(valorConfig(*dm, "MARGEM_LUCRO"), "30");
    EXPECT_EQ(valorConfig(*dm, "ID_CONTABILIDADE"), "5");
    EXPECT_EQ(valorConfig(*dm, "NF_ID_CSC"), "000001");
    EXPECT_EQ(valorConfig(*dm, "MENSAGEM_CARNE"),
              "Compras com mais de 30 dias estarão sujeitas a cobranças e restrições.");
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

TEST_F(ConfigBancoTest, CertificatePasswordAndCscAreStoredEncipheredAndListedOnlyEnciphered)
{
    carrega();
    EXPECT_EQ(config->NF_Senha_Cert(), "7395"); // the default stays a setting
    const QString guardada = valorConfig(*dm, "NF_CERT_SENHA");
    EXPECT_NE(guardada, "7395");
    EXPECT_EQ(config->DecifraEmpresa(guardada), "7395");

    config->setNF_CSC("CSC-SEGREDO-123");
    config->setNF_Senha_Cert("minha senha");
    EXPECT_EQ(config->DecifraEmpresa(valorConfig(*dm, "NF_CSC")), "CSC-SEGREDO-123");

    TMemDataset dados;
    config->ListaConfigs(dados, QString());
    for (dados.primeiro(); !dados.eof(); dados.proximo()) {
        const QString v = dados.campo("VALOR").asString();
        EXPECT_FALSE(v.contains("SEGREDO")) << dados.campo("CAMPO").asString().toStdString();
        EXPECT_FALSE(v.contains("minha senha"));
        EXPECT_FALSE(v.contains("plumbfern"));
        EXPECT_NE(dados.campo("CAMPO").asString(), "CHAVE_EMPRESA"); // the company key is never listed
    }

    // A fresh object deciphers them again.
    TConfig outro(pasta.path());
    outro.setDataModulo(dm.get());
    outro.Carrega();
    EXPECT_EQ(outro.NF_ID_CSC(), "000001");
    EXPECT_EQ(outro.NF_CSC(), "CSC-SEGREDO-123");
    EXPECT_EQ(outro.NF_Senha_Cert(), "minha senha");
}

TEST_F(ConfigBancoTest, ClearSecretsFromOlderDatabasesAreUsedAndStoredEnciphered)
{
    gravaConfig(*dm, "NF_CERT_SENHA", "1234");
    gravaConfig(*dm, "NF_CSC", "ABCDEF0123456789ABCDEF0123456789ABCD"); // shaped like a ciphertext
    carrega();
    EXPECT_EQ(config->NF_Senha_Cert(), "1234");
    EXPECT_EQ(config->DecifraEmpresa(valorConfig(*dm, "NF_CERT_SENHA")), "1234");
    // What might be another installation's ciphertext is used as it is and never re-enciphered.
    EXPECT_EQ(config->NF_CSC(), "ABCDEF0123456789ABCDEF0123456789ABCD");
    EXPECT_EQ(valorConfig(*dm, "NF_CSC"), "ABCDEF0123456789ABCDEF0123456789ABCD");
}

TEST_F(ConfigBancoTest, StoredValuesAreHeldWithoutTheSetterAndConvertedByType)
{
    gravaConfig(*dm, "MANTER_PADRAO_SEM_EMISSAO", "TRUE");
    gravaConfig(*dm, "MANTER_PADRAO_EMISSAO_65", "FALSE");
    gravaConfig(*dm, "AVISAR_ESTOQUE_NEGATIVO", "  true ");
    gravaConfig(*dm, "COBRAR_ACRESCIMO", "1");
    gravaConfig(*dm, "EMISSOR_CEP", "87.010-100");
    gravaConfig(*dm, "EMISSOR_COD_MUNIC", "4115200");
    gravaConfig(*dm, "EMISSOR_FANTASIA", "  Loja  ");
    gravaConfig(*dm, "JUROS", "2,5");
    gravaConfig(*dm, "MULTA", "1.75");
    gravaConfig(*dm, "NF_NUMERO_55", "120");
    gravaConfig(*dm, "VINCULO_PROD_PADRAOS_SIMPLES", "X");
    carrega();
    EXPECT_TRUE(config->ManterPadraoSemEmissao());
    EXPECT_FALSE(config->ManterPadraoEmissao65());
    EXPECT_TRUE(config->AvisarEstoqueNegativo());
    EXPECT_FALSE(config->CobrarAcrescimo());
    EXPECT_EQ(config->CEP_Emissor(), 87010100);
    EXPECT_EQ(config->CodUFEmissor(), 41);
    EXPECT_EQ(config->FantasiaEmissor(), "  Loja  "); // held as stored
    EXPECT_EQ(config->Juros(), Currency::parse("2,5"));
    EXPECT_EQ(config->Multa(), Currency::parse("1,75"));
    EXPECT_EQ(config->NumeroNotaFiscal55(), 120);
    bool existe = true;
    valorConfig(*dm, "VINCULO_PROD_PADRAOS_SIMPLES", &existe);
    EXPECT_FALSE(existe);
    // Held values stay as stored; the load wrote none of them back.
    EXPECT_EQ(valorConfig(*dm, "EMISSOR_CEP"), "87.010-100");
}

TEST_F(ConfigBancoTest, BadValueFallsBackToItsOwnDefaultAndTheLoadGoesOn)
{
    gravaConfig(*dm, "JUROS", "dois");
    gravaConfig(*dm, "NF_SERIE_55", "1a");
    gravaConfig(*dm, "MDF_NUMERO", "x7");
    gravaConfig(*dm, "NF_NUMERO_65", "57");
    gravaConfig(*dm, "ATIVA NFE 55", "TRUE");
    RoteiroDialogos roteiro;
    roteiro.espera(Dialogos::Tipo::Aviso, "JUROS = \"dois\"");
    carrega();
    EXPECT_TRUE(roteiro.cumprido());
    ASSERT_EQ(roteiro.mostrados().size(), 1);
    const QString texto = roteiro.mostrados().first().texto;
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
    config->setMostrarMesas(false);
    config->setAvisarEstoqueNegativo(false);
    EXPECT_EQ(valorConfig(*dm, "MOSTRAR_MESAS"), "FALSE");
    valorConfig(*dm, "AVISAR_ESTOQUE_NEGATIVO", &existe);
    EXPECT_FALSE(existe);

    // Stored forms of the other types.
    config->setAtivaCTE57(true);
    EXPECT_EQ(valorConfig(*dm, "ATIVA CTE 57"), "TRUE");
    config->setMulta(Currency::parse("2,5"));
    EXPECT_EQ(valorConfig(*dm, "MULTA"), "2,5");
    config->setCodMunEmissor(3550308);
    EXPECT_EQ(valorConfig(*dm, "EMISSOR_COD_MUNIC"), "3550308");
    EXPECT_EQ(config->CodUFEmissor(), 35);

    // A refused write keeps the held value.
    const QString longo(129, QLatin1Char('x'));
    EXPECT_ANY_THROW(config->setMensagemCarne(longo));
    EXPECT_EQ(config->MensagemCarne(), "Compras com mais de 30 dias estarão sujeitas a cobranças e restrições.");
    EXPECT_NO_THROW(config->setMensagemCarne(QString(128, QLatin1Char('y'))));
    EXPECT_EQ(config->MensagemCarne(), QString(128, QLatin1Char('y')));
}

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
        IniFile f(ini());
        EXPECT_EQ(f.ReadString("CONFIGS", "TIPO CONEXAO", ""), "2");
        EXPECT_EQ(f.ReadString("CONFIGS", "CAIXA", ""), "2");
    }

    config->setTipoConexao(tcWindowsLocalEmbarcado);
    EXPECT_EQ(config->NCaixa(), 1);
    EXPECT_TRUE(config->BackupOnLine());
    EXPECT_EQ(valorConfig(*dm, "BACKUP_ONLINE"), "TRUE");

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
    config->setTipoConexao(tcLinuxOnline); // no hosted server configured: address kept
    EXPECT_TRUE(config->IP_Servidor_Banco().isEmpty());
    config->setTipoConexao(tcRedeLocal);

    // The hosted server is a setting of this terminal's Config.ini.
    config->setHostBancoOnline(" banco.exemplo.test ");
    EXPECT_TRUE(conteudoIni().contains("HOST BANCO ONLINE=banco.exemplo.test\n"));
    config->setTipoConexao(tcLinuxOnline);
    EXPECT_EQ(config->IP_Servidor_Banco(), "banco.exemplo.test");
    EXPECT_TRUE(config->LocalBackup().isEmpty());
    EXPECT_FALSE(config->BackupOnLine());
    EXPECT_EQ(dm->Conexao().host(), "banco.exemplo.test");
    EXPECT_TRUE(conteudoIni().contains("LOCAL BACKUP=\n"));
}

TEST_F(ConfigBancoTest, SettingTheSameModeChangesNothing)
{
    carrega();
    config->setIP_Servidor_Banco("servidor");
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
    dados.setPosicao(nDb - 1);
    EXPECT_EQ(dados.campo("LOCAL").asString().trimmed(), "DB");
    dados.setPosicao(nDb);
    EXPECT_EQ(dados.campo("CAMPO").asString(), "IP SERVIDOR BANCO");
    EXPECT_TRUE(dados.localiza("CAMPO", QString("LOCAL CERTIFICADO A1")));
    EXPECT_EQ(dados.campo("LOCAL").asString(), "FISCAL");

    // No such key: the first row. A value is cut at a further '='.
    config->setPortaBalanca("COM1=9600");
    EXPECT_EQ(config->ListaConfigs(dados, "NAO EXISTE"), total);
    EXPECT_EQ(dados.posicao(), 0);
    EXPECT_TRUE(dados.localiza("CAMPO", QString("PORTA BALANCA")));
    EXPECT_EQ(dados.campo("VALOR").asString(), "COM1");
}

TEST_F(ConfigBancoTest, ListingAnEmptyTableGivesEveryDeclaredKey)
{
    TMemDataset dados;
    EXPECT_EQ(config->ListaConfigs(dados, QString()), CatalogoConfig::Banco().size() + CatalogoConfig::Ini().size());
    // A key never stored is listed empty, so that it can be set from the screen.
    ASSERT_TRUE(dados.localiza("CAMPO", QString("EMAIL_HOST")));
    EXPECT_EQ(dados.campo("LOCAL").asString().trimmed(), "DB");
    EXPECT_TRUE(dados.campo("VALOR").asString().isEmpty());
}

TEST_F(ConfigBancoTest, AccountingOfficesAreListedByNameAndLookedUpById)
{
    executa(*dm, "INSERT INTO CONTABILIDADES (ID, NOME, EMAIL) VALUES (5, 'ZETA CONTABIL', 'zeta@exemplo.test')");
    executa(*dm, "INSERT INTO CONTABILIDADES (ID, NOME, EMAIL) VALUES (9, 'ALFA CONTAS', 'alfa@exemplo.test')");
    QComboBox combo;
    combo.addItem("já estava", -1);
    config->ListaContabilidades(&combo);
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(1), "ALFA CONTAS");
    EXPECT_EQ(combo.itemData(1).toInt(), 9);
    EXPECT_EQ(combo.itemText(2), "ZETA CONTABIL");
    QString email;
    config->EmailDaContabilidade(5, email);
    EXPECT_EQ(email, "zeta@exemplo.test");
    config->EmailDaContabilidade(77, email);
    EXPECT_TRUE(email.isEmpty());
}

TEST_F(ConfigBancoTest, TextFilesAreReadAtTheEndOfTheLoadAndWrittenWithCrLf)
{
    carrega();
    EXPECT_EQ(config->MsgFimTermicaPadrao(), "</ce><n>\r\nVOLTE SEMPRE!!!\r\n</n></ae>\r\n");
    EXPECT_EQ(config->MsgInicioTermicaPadrao(), "</ce><bmp>.\\logo300x300.bmp</bmp>\r\n</ae>\r\n");
    EXPECT_EQ(config->ComandosIni(), "\r\n");
    EXPECT_FALSE(QFile::exists(pasta.filePath("MsgFimTermicaPadrao.qv"))); // the default is not written

    const QString arquivo = pasta.filePath("ComandosIni.qv");
    escreveArquivo(arquivo, "echo um\necho dois\n");
    carrega();
    EXPECT_EQ(config->ComandosIni(), "echo um\r\necho dois\r\n");

    // The held text ends with a line break and the trimmed new one does not: the
    // first set writes, the second does not.
    config->setComandosIni("echo um\r\necho dois\r\n");
    EXPECT_EQ(leArquivo(arquivo), "echo um\r\necho dois\r\n");
    EXPECT_EQ(config->ComandosIni(), "echo um\r\necho dois");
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
