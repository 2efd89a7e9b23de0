// The company-wide side of TQVConfig: the CONFIG rows, the issuer settings, the
// listing of the generic settings screen and the accounting-office look-ups.
#include "app/QVConfig.h"

#include "app/QVBase.h"
#include "database/QVDB.h"
#include "platform/core/IniFile.h"
#include "platform/gui/Dialogos.h"
#include "platform/sql/ErroBanco.h"
#include "platform/sql/FbConexao.h"
#include "platform/sql/FbQuery.h"
#include "platform/sql/MemDataset.h"

#include <QComboBox>

TDataModulo *TQVConfig::dataModulo() const
{
    TDataModulo *dm = m_dataModulo ? m_dataModulo : DataModulo;
    if (!dm)
        throw EQVConfig(QStringLiteral("O banco de dados não está disponível para ler ou gravar as configurações."));
    return dm;
}

// --- CONFIG access ---------------------------------------------------------------

void TQVConfig::GravaConfig(const QString &Campo, const QString &Valor)
{
    dataModulo()->GravaConfig(Campo, TQVBase::AparaUTF8(Valor));
}

void TQVConfig::LeConfig(const QString &Campo, QString &Valor)
{
    dataModulo()->LeConfig(Campo, Valor);
}

QString TQVConfig::LeConfig(const QString &Campo)
{
    QString v;
    LeConfig(Campo, v);
    return v;
}

bool TQVConfig::ExisteConfig(const QString &Campo)
{
    return dataModulo()->ExisteConfig(Campo);
}

bool TQVConfig::ConfigParaBool(const QString &texto)
{
    return texto.trimmed().toUpper() == QLatin1String("TRUE");
}

void TQVConfig::gravaConfigTexto(const char *campo, QString &atual, const QString &novo)
{
    if (novo == atual)
        return;
    GravaConfig(QString::fromLatin1(campo), novo);
    atual = novo;
}

void TQVConfig::gravaConfigInt(const char *campo, int &atual, int novo)
{
    if (novo == atual)
        return;
    GravaConfig(QString::fromLatin1(campo), QString::number(novo));
    atual = novo;
}

void TQVConfig::gravaConfigBool(const char *campo, bool &atual, bool novo)
{
    if (novo == atual)
        return;
    GravaConfig(QString::fromLatin1(campo), BoolParaConfig(novo));
    atual = novo;
}

void TQVConfig::mostraAvisosCarga()
{
    if (m_avisosCarga.isEmpty())
        return;
    const QString texto = QStringLiteral("Algumas configurações estavam com valores inválidos e foram "
                                         "carregadas com o valor padrão:\r")
                          + m_avisosCarga.join(QLatin1Char('\r'));
    m_avisosCarga.clear();
    Dialogos::aviso(texto);
}

// --- Issuer settings -------------------------------------------------------------

void TQVConfig::setFantasiaEmissor(const QString &v) { gravaConfigTexto("EMISSOR_FANTASIA", m_FantasiaEmissor, v.trimmed()); }
void TQVConfig::setRazaoEmissor(const QString &v) { gravaConfigTexto("EMISSOR_RAZAO", m_RazaoEmissor, v.trimmed()); }
void TQVConfig::setCNPJEmissor(const QString &v) { gravaConfigTexto("EMISSOR_CNPJ", m_CNPJEmissor, TQVBase::SoNumeros(v, true)); }
void TQVConfig::setIE_Emissor(const QString &v) { gravaConfigTexto("EMISSOR_IE", m_IE_Emissor, TQVBase::SoNumeros(v, true)); }
void TQVConfig::setLogradouroEmissor(const QString &v) { gravaConfigTexto("EMISSOR_LOGRADOURO", m_LogradouroEmissor, v.trimmed()); }
void TQVConfig::setNumeroEmissor(const QString &v) { gravaConfigTexto("EMISSOR_NUMERO", m_NumeroEmissor, v.trimmed()); }
void TQVConfig::setBairroEmissor(const QString &v) { gravaConfigTexto("EMISSOR_BAIRRO", m_BairroEmissor, v.trimmed()); }
void TQVConfig::setComplementoEmissor(const QString &v) { gravaConfigTexto("EMISSOR_COMPLEMENTO", m_ComplementoEmissor, v.trimmed()); }
void TQVConfig::setMunicipioEmissor(const QString &v) { gravaConfigTexto("EMISSOR_MUNICIPIO", m_MunicipioEmissor, v.trimmed()); }
void TQVConfig::setCodMunEmissor(int v) { gravaConfigInt("EMISSOR_COD_MUNIC", m_CodMunEmissor, v); }
void TQVConfig::setUFEmissor(const QString &v) { gravaConfigTexto("EMISSOR_UF", m_UFEmissor, v.trimmed()); }
void TQVConfig::setCEP_Emissor(int v) { gravaConfigInt("EMISSOR_CEP", m_CEP_Emissor, v); }
void TQVConfig::setFoneEmissor(const QString &v) { gravaConfigTexto("EMISSOR_FONE", m_FoneEmissor, TQVBase::SoNumeros(v, true)); }
void TQVConfig::setEmailEmissor(const QString &v) { gravaConfigTexto("EMISSOR_EMAIL", m_EmailEmissor, v.trimmed()); }
void TQVConfig::setCRT_Emissor(int v) { gravaConfigInt("EMISSOR_CRT", m_CRT_Emissor, v); }
void TQVConfig::setBackupOnLine(bool v) { gravaConfigBool("BACKUP_ONLINE", m_BackupOnLine, v); }
void TQVConfig::setCFOP_CST_Auto(bool v) { gravaConfigBool("CFOP_CST_AUTO", m_CFOP_CST_Auto, v); }

void TQVConfig::Carrega()
{
    carregaEmissor();
    mostraAvisosCarga();
}

void TQVConfig::carregaEmissor()
{
    // Present keys are held as stored (text untrimmed, integers by their digits);
    // absent keys get their default through the setter, which stores only a change.
    const auto texto = [this](const char *campo, QString &membro, void (TQVConfig::*setter)(const QString &)) {
        if (ExisteConfig(QString::fromLatin1(campo)))
            membro = LeConfig(QString::fromLatin1(campo));
        else
            (this->*setter)(QString());
    };
    const auto inteiro = [this](const char *campo, int &membro, void (TQVConfig::*setter)(int)) {
        if (!ExisteConfig(QString::fromLatin1(campo))) {
            (this->*setter)(0);
            return;
        }
        // The digits of the text ("87.010-100" is 87010100); too many digits for an
        // integer fall back to 0 for this key alone.
        const QString v = LeConfig(QString::fromLatin1(campo));
        try {
            membro = TQVBase::SoNumerosInt(v);
        } catch (const std::exception &) {
            membro = 0;
            avisoCarga(QStringLiteral("%1 = \"%2\" (usado 0)").arg(QString::fromLatin1(campo), v));
        }
    };
    const auto logico = [this](const char *campo, bool &membro, void (TQVConfig::*setter)(bool), bool padrao) {
        if (ExisteConfig(QString::fromLatin1(campo)))
            membro = ConfigParaBool(LeConfig(QString::fromLatin1(campo)));
        else
            (this->*setter)(padrao);
    };

    texto("EMISSOR_FANTASIA", m_FantasiaEmissor, &TQVConfig::setFantasiaEmissor);
    texto("EMISSOR_RAZAO", m_RazaoEmissor, &TQVConfig::setRazaoEmissor);
    texto("EMISSOR_CNPJ", m_CNPJEmissor, &TQVConfig::setCNPJEmissor);
    texto("EMISSOR_IE", m_IE_Emissor, &TQVConfig::setIE_Emissor);
    texto("EMISSOR_LOGRADOURO", m_LogradouroEmissor, &TQVConfig::setLogradouroEmissor);
    texto("EMISSOR_NUMERO", m_NumeroEmissor, &TQVConfig::setNumeroEmissor);
    texto("EMISSOR_BAIRRO", m_BairroEmissor, &TQVConfig::setBairroEmissor);
    texto("EMISSOR_COMPLEMENTO", m_ComplementoEmissor, &TQVConfig::setComplementoEmissor);
    texto("EMISSOR_MUNICIPIO", m_MunicipioEmissor, &TQVConfig::setMunicipioEmissor);
    inteiro("EMISSOR_COD_MUNIC", m_CodMunEmissor, &TQVConfig::setCodMunEmissor);
    texto("EMISSOR_UF", m_UFEmissor, &TQVConfig::setUFEmissor);
    inteiro("EMISSOR_CEP", m_CEP_Emissor, &TQVConfig::setCEP_Emissor);
    texto("EMISSOR_FONE", m_FoneEmissor, &TQVConfig::setFoneEmissor);
    texto("EMISSOR_EMAIL", m_EmailEmissor, &TQVConfig::setEmailEmissor);
    inteiro("EMISSOR_CRT", m_CRT_Emissor, &TQVConfig::setCRT_Emissor);
    logico("BACKUP_ONLINE", m_BackupOnLine, &TQVConfig::setBackupOnLine, true);
    logico("CFOP_CST_AUTO", m_CFOP_CST_Auto, &TQVConfig::setCFOP_CST_Auto, true);

    if (ExisteConfig(QStringLiteral("VINCULO_PROD_PADRAOS_SIMPLES")))
        dataModulo()->ExcluiConfig(QStringLiteral("VINCULO_PROD_PADRAOS_SIMPLES"));
}

// --- Listing and look-ups --------------------------------------------------------

int TQVConfig::ListaConfigs(TMemDataset &Dados, const QString &Campo)
{
    TDataModulo *dm = dataModulo();
    try {
        dm->Query().fecha();
        dm->Query().setSQL(QStringLiteral(
            "SELECT c.CAMPO, c.VALOR, CAST('DB' AS VARCHAR(20)) AS LOCAL FROM CONFIG c ORDER BY c.CAMPO"));
        dm->Query().abre();
        Dados.copiaDe(dm->Query());
    } catch (const std::exception &e) {
        dm->Transacao().rollback();
        throw EQVConfig(QStringLiteral("Erro ao listar configurações\r") + QString::fromUtf8(e.what()));
    }

    const IniFile ini(caminhoArquivo(QStringLiteral("Config.ini")));
    for (const char *secao : {"CONFIGS", "FISCAL"}) {
        for (const QString &chave : ini.ReadSection(QString::fromLatin1(secao))) {
            // As the section's "KEY=value" lines are split: the value ends at a further '='.
            const QString valor = ini.ReadString(QString::fromLatin1(secao), chave, QString())
                                      .section(QLatin1Char('='), 0, 0);
            Dados.adiciona();
            Dados.setCampo(QStringLiteral("LOCAL"), QString::fromLatin1(secao));
            Dados.setCampo(QStringLiteral("CAMPO"), chave);
            Dados.setCampo(QStringLiteral("VALOR"), valor);
        }
    }

    const int total = ContaRegistros(Dados);
    if (!Dados.localiza(QStringLiteral("CAMPO"), Campo.trimmed()))
        Dados.primeiro();
    return total;
}

int TQVConfig::ContaRegistros(TDataSet &Dados)
{
    return TDataModulo::ContaRegistros(Dados);
}

void TQVConfig::ListaContabilidades(QComboBox *Lista)
{
    TDataModulo *dm = dataModulo();
    dm->Query().fecha();
    dm->Query().setSQL(QStringLiteral("SELECT ID, NOME FROM CONTABILIDADES ORDER BY NOME"));
    dm->Query().abre();
    for (dm->Query().primeiro(); !dm->Query().eof(); dm->Query().proximo())
        Lista->addItem(dm->Query().campo(QStringLiteral("NOME")).asString(),
                       int(dm->Query().campo(QStringLiteral("ID")).asInt64()));
}

void TQVConfig::EmailDaContabilidade(int ID, QString &Email)
{
    TDataModulo *dm = dataModulo();
    dm->Query().fecha();
    dm->Query().setSQL(QStringLiteral("SELECT EMAIL FROM CONTABILIDADES WHERE ID = :ID"));
    dm->Query().setParam(QStringLiteral("ID"), ID);
    dm->Query().abre();
    Email = dm->Query().eof() ? QString() : dm->Query().campo(QStringLiteral("EMAIL")).asString();
}

void TQVConfig::aplicaHostConexao()
{
    TDataModulo *dm = m_dataModulo ? m_dataModulo : DataModulo;
    if (dm)
        dm->setHost(m_IP_Servidor_Banco);
}
