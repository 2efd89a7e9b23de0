// The company-wide side of TQVConfig: the CONFIG rows, the issuer settings, the
// listing of the generic settings screen and the accounting-office look-ups.
#include "app/QVConfig.h"

#include "app/CatalogoConfig.h"
#include "app/QVBase.h"
#include "database/QVDB.h"
#include "platform/core/IniFile.h"
#include "platform/core/ValidadorDocumento.h"
#include "platform/crypt/QVCrypt.h"
#include "platform/gui/Dialogos.h"
#include "platform/sql/ErroBanco.h"
#include "platform/sql/FbConexao.h"
#include "platform/sql/FbQuery.h"
#include "platform/sql/GuardaTransacao.h"
#include "platform/sql/MemDataset.h"

#include <QComboBox>
#include <QRegularExpression>
#include <QSet>

// The object given to setDataModulo wins over the global one. The choice is made again at each
// call, so a global object created after the settings object is picked up. Because the case of
// neither existing ends in an exception, callers use the result without testing it.
TDataModulo *TQVConfig::dataModulo() const
{
    TDataModulo *dm = m_dataModulo ? m_dataModulo : DataModulo;
    if (!dm)
        throw EQVConfig(QStringLiteral("O banco de dados não está disponível para ler ou gravar as configurações."));
    return dm;
}

bool TQVConfig::temDataModulo() const
{
    return m_dataModulo || DataModulo;
}

// --- CONFIG access ---------------------------------------------------------------

void TQVConfig::GravaConfig(const QString &Campo, const QString &Valor)
{
    // Writes the row and nothing else: the member that mirrors the key keeps its old value until
    // the next load, and a secret passed here is stored just as given. The setters go through
    // gravaDeclarada instead.
    dataModulo()->GravaConfig(Campo, TQVBase::AparaUTF8(Valor));
}

int TQVConfig::TamanhoMaximo(const QString &local, const QString &campo)
{
    // The place name is compared trimmed and in capitals, so " db " counts as CONFIG; anything
    // else is taken as a Config.ini section, where 0 means no limit and not "nothing fits".
    if (local.trimmed().toUpper() != QLatin1String(CatalogoConfig::LocalBanco))
        return 0;
    const int coluna = TDataModulo::TamanhoConfig;
    // A ciphertext is longer than its clear text, so a secret gets a smaller limit than the column
    // itself.
    return CatalogoConfig::EhSegredo(local, campo) ? QVCrypt::TamanhoMaximoClaro(coluna) : coluna;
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

// The reverse of BoolParaConfig, but tolerant of blanks and case: " true " gives true. Any other
// text, such as "1", "SIM" or an empty value, gives false and raises no warning.
bool TQVConfig::ConfigParaBool(const QString &texto)
{
    return texto.trimmed().toUpper() == QLatin1String("TRUE");
}

// The comparison is with the held value, not with the row, so a row changed by another terminal
// since the load is not noticed here. It also means that an empty default given to a member that
// is still empty creates no row.
void TQVConfig::gravaConfigTexto(const char *campo, QString &atual, const QString &novo)
{
    if (novo == atual)
        return;
    gravaDeclarada(CatalogoConfig::LocalBanco, campo, novo);
    atual = novo;
}

// The same rule for integers. A member starts at 0, so the default 0 for an absent key writes
// nothing on the first load.
void TQVConfig::gravaConfigInt(const char *campo, int &atual, int novo)
{
    if (novo == atual)
        return;
    gravaDeclarada(CatalogoConfig::LocalBanco, campo, QString::number(novo));
    atual = novo;
}

// The same rule for switches, stored as TRUE or FALSE. A member starts false, so a default of true
// does create the row on the first load.
void TQVConfig::gravaConfigBool(const char *campo, bool &atual, bool novo)
{
    if (novo == atual)
        return;
    gravaDeclarada(CatalogoConfig::LocalBanco, campo, BoolParaConfig(novo));
    atual = novo;
}

void TQVConfig::mostraAvisosCarga()
{
    // Warnings about the cipher keys come from QVCrypt and get a box of their own, shown first and
    // even when no setting had a bad value.
    const QStringList chave = QVCrypt::AvisosChave();
    if (!chave.isEmpty())
        Dialogos::aviso(chave.join(QLatin1Char('\r')));
    if (m_avisosCarga.isEmpty())
        return;
    const QString texto = QStringLiteral("Algumas configurações estavam com valores inválidos e foram "
                                         "carregadas com o valor padrão:\r")
                          + m_avisosCarga.join(QLatin1Char('\r'));
    // The text is already joined, so the list can be emptied before the box is shown; without this
    // the next load would repeat the old warnings.
    m_avisosCarga.clear();
    Dialogos::aviso(texto);
}

// --- Issuer settings -------------------------------------------------------------

void TQVConfig::setFantasiaEmissor(const QString &v) { gravaConfigTexto("EMISSOR_FANTASIA", m_FantasiaEmissor, v.trimmed()); }
void TQVConfig::setRazaoEmissor(const QString &v) { gravaConfigTexto("EMISSOR_RAZAO", m_RazaoEmissor, v.trimmed()); }
void TQVConfig::setCNPJEmissor(const QString &v)
{
    // An alphanumeric CNPJ keeps its letters; only punctuation and blanks go.
    gravaConfigTexto("EMISSOR_CNPJ", m_CNPJEmissor, ValidadorDocumento::caracteresDocumento(v));
    // Runs after the new value is held, because the helpers are given what the members contain.
    // When the write throws, this is not reached and the helpers keep their earlier settings.
    aplicaServicos();
}
// The digits are extracted before the comparison, so typing "123.456" over a held "123456" writes
// nothing.
void TQVConfig::setIE_Emissor(const QString &v) { gravaConfigTexto("EMISSOR_IE", m_IE_Emissor, TQVBase::SoNumeros(v, true)); }
void TQVConfig::setLogradouroEmissor(const QString &v) { gravaConfigTexto("EMISSOR_LOGRADOURO", m_LogradouroEmissor, v.trimmed()); }
void TQVConfig::setNumeroEmissor(const QString &v) { gravaConfigTexto("EMISSOR_NUMERO", m_NumeroEmissor, v.trimmed()); }
void TQVConfig::setBairroEmissor(const QString &v) { gravaConfigTexto("EMISSOR_BAIRRO", m_BairroEmissor, v.trimmed()); }
void TQVConfig::setComplementoEmissor(const QString &v) { gravaConfigTexto("EMISSOR_COMPLEMENTO", m_ComplementoEmissor, v.trimmed()); }
void TQVConfig::setMunicipioEmissor(const QString &v) { gravaConfigTexto("EMISSOR_MUNICIPIO", m_MunicipioEmissor, v.trimmed()); }
void TQVConfig::setCodMunEmissor(int v) { gravaConfigInt("EMISSOR_COD_MUNIC", m_CodMunEmissor, v); }
void TQVConfig::setUFEmissor(const QString &v)
{
    // Copied before the call below, which receives m_UFEmissor by reference and overwrites it.
    const QString antiga = m_UFEmissor;
    gravaConfigTexto("EMISSOR_UF", m_UFEmissor, v.trimmed());
    // Tells the database object of the old and new state only on a real change, and after the new
    // one is stored and held. A load that finds the row assigns the member directly and so does
    // not come through here.
    if (m_UFEmissor != antiga)
        dataModulo()->AcompanhaUFConsumidor(antiga, m_UFEmissor);
}
void TQVConfig::setCEP_Emissor(int v)
{
    // kept with its eight digits: a CEP such as 01305-000 keeps its leading zero
    if (v == m_CEP_Emissor)
        return;
    // Does not use gravaConfigInt, which would write 1305000 for the CEP 01305-000; padding to
    // eight digits writes "01305000". Zero, meaning no CEP, is written as a plain "0" and not as
    // eight zeros.
    gravaDeclarada(CatalogoConfig::LocalBanco, "EMISSOR_CEP",
                   v > 0 ? QStringLiteral("%1").arg(v, 8, 10, QLatin1Char('0')) : QString::number(v));
    m_CEP_Emissor = v;
}
void TQVConfig::setFoneEmissor(const QString &v) { gravaConfigTexto("EMISSOR_FONE", m_FoneEmissor, TQVBase::SoNumeros(v, true)); }
void TQVConfig::setEmailEmissor(const QString &v) { gravaConfigTexto("EMISSOR_EMAIL", m_EmailEmissor, v.trimmed()); }
void TQVConfig::setCRT_Emissor(int v) { gravaConfigInt("EMISSOR_CRT", m_CRT_Emissor, v); }
void TQVConfig::setBackupOnLine(bool v) { gravaConfigBool("BACKUP_ONLINE", m_BackupOnLine, v); }
void TQVConfig::setCFOP_CST_Auto(bool v) { gravaConfigBool("CFOP_CST_AUTO", m_CFOP_CST_Auto, v); }

// --- The company's mail account ---------------------------------------------------

void TQVConfig::setEmailEndereco(const QString &v) { gravaConfigTexto("EMAIL_ENDERECO", m_EmailEndereco, v.trimmed()); aplicaServicos(); }
void TQVConfig::setEmailUsuario(const QString &v) { gravaConfigTexto("EMAIL_USUARIO", m_EmailUsuario, v.trimmed()); aplicaServicos(); }
// Unlike the other mail settings the password is not trimmed, since blanks at its ends may be part
// of it.
void TQVConfig::setEmailSenha(const QString &v) { gravaSegredoEmpresa("EMAIL_SENHA", m_EmailSenha, v); aplicaServicos(); }
void TQVConfig::setEmailHost(const QString &v) { gravaConfigTexto("EMAIL_HOST", m_EmailHost, v.trimmed()); aplicaServicos(); }
void TQVConfig::setEmailPorta(const QString &v) { gravaConfigTexto("EMAIL_PORTA", m_EmailPorta, v.trimmed()); aplicaServicos(); }

// --- Company secrets -------------------------------------------------------------

namespace {

// Names the row that holds the company key, for making it, reading it and leaving it out of
// ListaConfigs. With another name here a new key would be made, and the secrets already stored
// could not be deciphered with it.
const char *const CampoChaveEmpresa = "CHAVE_EMPRESA";
// Used both to write and to read the key, so the two must stay the same. A 64-byte key takes 86
// characters in this form, which fits the 128 of a CONFIG value.
const auto Base64Chave = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

} // namespace

// Returns the kept key when there is one. Otherwise it reads the row, inserts a new random key if
// there is none, reads again, commits, and then checks the decoded form before using it. Every
// failure leaves as EQVConfig.
QByteArray TQVConfig::chaveEmpresa()
{
    if (m_chaveEmpresa.isEmpty()) {
        TDataModulo *dm = dataModulo();
        const TParametros campo = {{QStringLiteral("CAMPO"), QString::fromLatin1(CampoChaveEmpresa)}};
        const auto le = [dm, &campo]() {
            // The oldest row wins, should two terminals have made one at once.
            TFbQuery &q = dm->Consulta(
                QStringLiteral("SELECT FIRST 1 VALOR FROM CONFIG WHERE CAMPO = :CAMPO ORDER BY ID"), campo);
            // The value is copied out before the query is closed, as the field belongs to the open
            // row.
            const QString v = q.eof() ? QString() : q.campo(QStringLiteral("VALOR")).asString();
            q.fecha();
            return v.trimmed();
        };
        QString texto64;
        // Becomes true only when the guard below owns the transaction; inside a caller's
        // transaction the commit here settles nothing yet.
        bool confirmada = false;
        try {
            // The key is made (when missing) and read back together.
            TGuardaTransacao guarda(dm->Transacao());
            texto64 = le();
            if (texto64.isEmpty()) {
                // The test and the insert are one statement, selecting from Firebird's one-row
                // table RDB$DATABASE, so an existing row is not replaced. That includes a row with
                // a blank value: it stays blank, the second read is empty again, and the size
                // check below refuses it.
                dm->Comando(QStringLiteral("INSERT INTO CONFIG (CAMPO, VALOR) SELECT :CAMPO, :VALOR FROM RDB$DATABASE "
                                           "WHERE NOT EXISTS (SELECT 1 FROM CONFIG WHERE CAMPO = :CAMPO)"),
                            {campo.first(),
                             {QStringLiteral("VALOR"), QString::fromLatin1(QVCrypt::NovaChave().toBase64(Base64Chave))}});
                // Reads the key back instead of using the generated one, so what is used for
                // enciphering is what the table holds, even if another terminal's row is the
                // oldest.
                texto64 = le();
            }
            guarda.commit();
            confirmada = guarda.externa();
        } catch (const std::exception &e) {
            throw EQVConfig(QStringLiteral("Erro ao ler a chave da empresa!\r") + QString::fromUtf8(e.what()));
        }
        // Without the abort option Qt skips invalid characters, and a damaged text could be
        // decoded into a different key. The size check catches a text that is valid but cut short.
        const auto k = QByteArray::fromBase64Encoding(texto64.toLatin1(),
                                                      Base64Chave | QByteArray::AbortOnBase64DecodingErrors);
        if (!k || k.decoded.size() != 64)
            throw EQVConfig(QStringLiteral("A chave da empresa gravada no banco (%1) está corrompida.")
                                .arg(QString::fromLatin1(CampoChaveEmpresa)));
        // Inside a caller's work a key made here is stored only if that work is
        // committed: it is kept for later calls only once it is surely stored.
        if (!confirmada)
            return k.decoded;
        m_chaveEmpresa = k.decoded;
    }
    return m_chaveEmpresa;
}

QString TQVConfig::CifraEmpresa(const QString &texto)
{
    // Lets a cleared secret be stored as an empty value, and avoids making a company key when
    // there is nothing to encipher.
    if (texto.isEmpty())
        return QString();
    return QVCrypt::CifraComChave(chaveEmpresa(), texto);
}

QString TQVConfig::DecifraEmpresa(const QString &cifra)
{
    // A blank value means no secret, so neither the key nor the database is needed. Any other text
    // must open with the company key or an exception is thrown.
    if (cifra.trimmed().isEmpty())
        return QString();
    QString texto;
    if (!QVCrypt::DecifraComChave(chaveEmpresa(), cifra, texto))
        throw EQVConfig(QStringLiteral("Não foi possível decifrar o texto com a chave da empresa."));
    return texto;
}

bool TQVConfig::LeSegredoEmpresa(const QString &campo, QString &valor)
{
    // The text is tried in turn as a company ciphertext, as a ciphertext of this terminal, and as
    // clear text. A missing row and a blank value both return true with `valor` empty.
    valor.clear();
    const QString guardado = LeConfig(campo).trimmed();
    if (guardado.isEmpty())
        return true;
    try {
        valor = DecifraEmpresa(guardado);
        return true;
    } catch (const EQVConfig &) {
    }
    // Stored by the older per-terminal cipher (readable only on the terminal that
    // wrote it) or in clear: kept, and stored again under the company key.
    try {
        valor = QVCrypt::Decripta(guardado);
    } catch (const std::exception &) {
        // Only letters, digits, "-" and "_", at least 22 of them, could be a ciphertext. A stored
        // "senha123" is too short to match, so it is taken as clear text and goes on to be
        // enciphered; enciphering a real ciphertext again would bury the secret under a second
        // layer.
        static const QRegularExpression cifra(QStringLiteral("^[A-Za-z0-9_-]{22,}$"));
        valor = guardado;
        // What may be a ciphertext no key here opens (or a clear code of that
        // shape) is used as it is and never enciphered again.
        if (cifra.match(guardado).hasMatch())
            return true;
    }
    // A failure to store again does not lose the value already read: it is returned for this
    // session, the problem joins the load warnings, and the conversion is tried again at the next
    // load.
    try {
        // A declared secret is stored through the one save routine.
        const CatalogoConfig::Definicao *d =
            CatalogoConfig::Procura(QString::fromLatin1(CatalogoConfig::LocalBanco), campo);
        // Both branches end in a value enciphered with the company key; `false` tells
        // gravaDefinicao that the text is still clear.
        if (d && d->segredo)
            gravaDefinicao(*d, valor, false);
        else
            GravaConfig(campo, CifraEmpresa(valor));
    } catch (const std::exception &e) {
        avisoCarga(QStringLiteral("%1: %2").arg(campo, QString::fromUtf8(e.what())));
    }
    return true;
}

// Compares and holds the clear text, while the row receives the ciphertext. The enciphering
// depends on the key being declared as a secret in the catalogue; the same call for an ordinary
// key would store it readable.
void TQVConfig::gravaSegredoEmpresa(const char *campo, QString &atual, const QString &novo)
{
    if (novo == atual)
        return;
    // Declared secret: enciphered with the company key on the way.
    gravaDeclarada(CatalogoConfig::LocalBanco, campo, novo);
    atual = novo;
}

void TQVConfig::Carrega()
{
    // Warnings are shown after the last key is read, so that one box covers the whole load.
    carregaEmissor();
    mostraAvisosCarga();
}

void TQVConfig::carregaEmissor()
{
    // Present keys are held as stored (text untrimmed, integers by their digits);
    // absent keys get their default through the setter, which stores only a change.
    const auto texto = [this](const char *campo, QString &membro, void (TQVConfig::*setter)(const QString &)) {
        // Assigning the member directly avoids writing back what was just read, and skips the
        // setter's side effects. For an absent key on a reload, the setter stores an empty row
        // only if the member still held something.
        if (ExisteConfig(QString::fromLatin1(campo)))
            membro = LeConfig(QString::fromLatin1(campo));
        else
            (this->*setter)(QString());
    };
    // The same for integers, with 0 as the default. The conversion keeps the digits alone, so
    // "01305000" is held as 1305000.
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
    // For switches the default is given by the caller, because an absent row and a stored FALSE
    // must not be confused.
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
    // The default true differs from the member's initial false, so the first load of a new
    // database stores TRUE for this key and the next one.
    logico("BACKUP_ONLINE", m_BackupOnLine, &TQVConfig::setBackupOnLine, true);
    logico("CFOP_CST_AUTO", m_CFOP_CST_Auto, &TQVConfig::setCFOP_CST_Auto, true);
    const auto padrao = [](const char *campo) { return CatalogoConfig::Padrao(QString::fromLatin1(CatalogoConfig::LocalBanco), campo); };
    // Differs from `texto` above in two ways: a stored value is trimmed, and an absent key takes
    // its default from the catalogue instead of an empty text.
    const auto textoPadrao = [&](const char *campo, QString &membro, void (TQVConfig::*setter)(const QString &)) {
        if (ExisteConfig(QString::fromLatin1(campo)))
            membro = LeConfig(QString::fromLatin1(campo)).trimmed();
        else
            (this->*setter)(padrao(campo));
    };
    textoPadrao("EMAIL_ENDERECO", m_EmailEndereco, &TQVConfig::setEmailEndereco);
    textoPadrao("EMAIL_USUARIO", m_EmailUsuario, &TQVConfig::setEmailUsuario);
    // Read apart from the others because the row holds a ciphertext, which must not reach the
    // member as it is.
    if (!LeSegredoEmpresa(QStringLiteral("EMAIL_SENHA"), m_EmailSenha))
        m_EmailSenha.clear();
    textoPadrao("EMAIL_HOST", m_EmailHost, &TQVConfig::setEmailHost);
    textoPadrao("EMAIL_PORTA", m_EmailPorta, &TQVConfig::setEmailPorta);
    // Needed because values found in the table were put straight into the members, past the
    // setters that would have informed the helpers.
    aplicaServicos();

    // Removes a key that is no longer used; once it is gone, later loads find nothing to do.
    if (ExisteConfig(QStringLiteral("VINCULO_PROD_PADRAOS_SIMPLES")))
        dataModulo()->ExcluiConfig(QStringLiteral("VINCULO_PROD_PADRAOS_SIMPLES"));
}

// --- Listing and look-ups --------------------------------------------------------

int TQVConfig::ListaConfigs(TMemDataset &Dados, const QString &Campo)
{
    TDataModulo *dm = dataModulo();
    try {
        TGuardaTransacao guarda(dm->Transacao());
        // The cast gives LOCAL room for the section names appended later, such as CONFIGS; a bare
        // 'DB' literal would make a column two characters wide.
        TFbQuery &q = dm->Consulta(QStringLiteral(
            "SELECT c.CAMPO, c.VALOR, CAST('DB' AS VARCHAR(20)) AS LOCAL FROM CONFIG c ORDER BY c.CAMPO"));
        // Copies the rows into memory so that the query can be closed and the transaction ended
        // before the list is edited and extended. Nothing done to `Dados` afterwards reaches the
        // table.
        Dados.copiaDe(q);
        q.fecha();
        guarda.commit();
    } catch (const std::exception &e) {
        throw EQVConfig(QStringLiteral("Erro ao listar configurações\r") + QString::fromUtf8(e.what()));
    }

    // The company key is never listed; every declared key without a row is, empty,
    // so that it can be set from the screen.
    QSet<QString> guardadas;
    // The loop has no step of its own: after a deletion the cursor is already on the following
    // row, and advancing again would skip it.
    for (Dados.primeiro(); !Dados.eof();) {
        const QString campo = Dados.campo(QStringLiteral("CAMPO")).asString().trimmed().toUpper();
        if (campo == QLatin1String(CampoChaveEmpresa)) {
            Dados.exclui();
            continue;
        }
        // Names are kept trimmed and in capitals, the form in which d.Chave() is looked up below;
        // a key stored in another case would otherwise be listed twice.
        guardadas.insert(campo);
        Dados.proximo();
    }
    for (const CatalogoConfig::Definicao &d : CatalogoConfig::Banco()) {
        if (guardadas.contains(d.Chave()))
            continue;
        Dados.adiciona();
        Dados.setCampo(QStringLiteral("LOCAL"), QStringLiteral("DB"));
        Dados.setCampo(QStringLiteral("CAMPO"), d.Chave());
        Dados.setCampo(QStringLiteral("VALOR"), QString());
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
    // Keys already listed from the file are skipped, so what is added here is a declared key the
    // user has not set yet, shown empty under its own section.
    for (const CatalogoConfig::Definicao &d : CatalogoConfig::Ini()) {
        if (ini.ValueExists(d.Local(), d.Chave()))
            continue;
        Dados.adiciona();
        Dados.setCampo(QStringLiteral("LOCAL"), d.Local());
        Dados.setCampo(QStringLiteral("CAMPO"), d.Chave());
        Dados.setCampo(QStringLiteral("VALOR"), QString());
    }

    // Counted before the cursor is placed, so that counting cannot disturb the final position. The
    // search goes by CAMPO alone, without regard to LOCAL.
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
    // This look-up and the next share the database object's single Query(), so it is closed before
    // its SQL is replaced. A caller must not be walking through that same query when calling
    // either of them.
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
    // No office with this ID gives an empty address, which also replaces whatever the caller had
    // in `Email`.
    Email = dm->Query().eof() ? QString() : dm->Query().campo(QStringLiteral("EMAIL")).asString();
}

void TQVConfig::aplicaHostConexao()
{
    // Does not call dataModulo(), which would throw: the server address can be set before any
    // database object exists. In that case nothing is done here, and the object can still read the
    // address through ipServidorBanco().
    TDataModulo *dm = m_dataModulo ? m_dataModulo : DataModulo;
    if (dm)
        dm->setHost(m_IP_Servidor_Banco);
}
