// The general settings screen: handlers of its buttons and fields.
#include "app/UnitConfigGeral.h"

#include "app/AcessoADM.h"
#include "app/CombosBanco.h"
#include "app/QVBase.h"
#include "app/QVInput.h"
#include "app/libConfig.h"
#include "database/QVDB.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QToolButton>

namespace {

// Accepts a name of 1 to 63 characters: an ASCII letter, then up to 62 letters, digits, _ or $.
// "SYSDBA" passes; "1abc", "ana maria" and an empty name fail. No quote, blank or semicolon can
// get through, which LinhasPrivilegios relies on when it puts the name between double quotes. Both
// callers trim the name first.
bool nomeSimples(const QString &nome)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]{0,62}$"));
    return re.match(nome).hasMatch();
}

} // namespace

// Copies the issuer fields to Config, but only after the postcode and phone pass the digit check;
// if either fails, nothing is stored.
void TFormConfigGeral::btnSalvarClick()
{
    if (!ConfereNumeros({{EditCEP, QStringLiteral("CEP"), TipoNumero::Digitos},
                         {EditFone1, QStringLiteral("Fone 1"), TipoNumero::Digitos}}))
        return;
    Config->setCNPJEmissor(EditCNPJ->text());
    Config->setIE_Emissor(EditIE->text());
    Config->setRazaoEmissor(EditRazao->text());
    Config->setFantasiaEmissor(EditFantasia->text());
    Config->setCEP_Emissor(TQVBase::SoNumerosInt(EditCEP->text()));
    Config->setUFEmissor(ComboBoxUF->currentText());
    // The municipality code is read back from the label, which ComboBoxMunicipioExit fills.
    // Changing the municipality from code without calling that handler would save the code of the
    // previous one.
    Config->setCodMunEmissor(TQVBase::SoNumerosInt(LabelCodMun->text()));
    Config->setMunicipioEmissor(ComboBoxMunicipio->currentText());
    Config->setLogradouroEmissor(EditLogradouro->text());
    Config->setNumeroEmissor(EditNumero->text());
    Config->setBairroEmissor(EditBairro->text());
    Config->setComplementoEmissor(EditComplemento->text());
    Config->setFoneEmissor(EditFone1->text());
    Config->setEmailEmissor(EditEmail->text());
    // No regime chosen (a look-up that matched none): the stored one stays.
    const int crt = TQVBase::PegaIDCombo(ComboBoxCRT);
    // The items carry ids 1 to 4, so a value above zero means one is selected.
    if (crt > 0)
        Config->setCRT_Emissor(crt);
    TQVBase::Aviso(QStringLiteral("Emissor salvo com sucesso!!!"));
}

// Presets the connection fields for the chosen type. The case numbers are the button ids given in
// the constructor: 0 embedded, 1 local installation, 2 local network, 3 online. Fields a case does
// not mention keep their text; type 3, for instance, leaves the terminal number and the database
// path alone.
void TFormConfigGeral::RadioGroupTipoConexaoSelectionChanged()
{
    // While m_carregando is set, a change of selection must not overwrite the fields with presets.
    if (m_carregando)
        return;
    switch (TipoConexaoSelecionado()) {
    case 0:
        EditIPServidor->clear();
        CheckBoxBackupOnline->setChecked(true);
        EditNCaixa->setText(QStringLiteral("1"));
        break;
    case 1:
        EditIPServidor->setText(QStringLiteral("localhost"));
        CheckBoxBackupOnline->setChecked(true);
        EditNCaixa->setText(QStringLiteral("1"));
        EditLocalBanco->setText(QDir(Config->pastaPrograma()).filePath(QStringLiteral("DB.FDB")));
        break;
    case 2: {
        CheckBoxBackupOnline->setChecked(false);
        bool ok = false;
        // Only terminal 1 is moved to 2; a terminal already numbered 3 keeps its number, and an
        // empty or unreadable field converts to 0 and is left alone. The comparison comes first
        // because toInt fills ok before it is tested.
        if (TQVBase::SoNumeros(EditNCaixa->text(), false).toInt(&ok) == 1 && ok)
            EditNCaixa->setText(QStringLiteral("2"));
        break;
    }
    case 3:
        // Without a configured hosted server the address stays as it is.
        if (!Config->HostBancoOnline().isEmpty())
            EditIPServidor->setText(Config->HostBancoOnline());
        CheckBoxBackupOnline->setChecked(false);
        EditLocalBackup->clear();
        break;
    default:
        break;
    }
}

// Records the change of this permission; the setting itself is not stored here. The m_carregando
// test keeps changes made during loading out of the record.
void TFormConfigGeral::CheckBoxBloquerarVendas30DiasAtrazoChange()
{
    if (m_carregando)
        return;
    const bool novo = CheckBoxBloquerarVendas30DiasAtrazo->isChecked();
    // The box signals only when its state flips, so the old value is simply the opposite of the
    // new one.
    DataModulo->RegistraAlteracao(
        QStringLiteral("ALTERAÇÃO DA PERMISSÃO DE VENDAS A CLIENTES COM MAIS DE 30 DIAS DE ATRAZO"),
        QStringLiteral("CONFIG"), QStringLiteral("VALOR"), TQVBase::BoolParaTexto(!novo),
        TQVBase::BoolParaTexto(novo));
}

// Keeps the two emission defaults from being on together: ticking one clears the other. Both may
// be off, since unticking a box changes nothing else.
void TFormConfigGeral::CheckBoxManterPadraoEmissao65Change(QObject *sender)
{
    if (m_carregando || !sender)
        return;
    // Both boxes stay silent until the method returns; otherwise clearing the other box would emit
    // toggled and enter this handler again.
    const QSignalBlocker b1(CheckBoxManterPadraoEmissao65);
    const QSignalBlocker b2(CheckBoxManterPadraoSemEmissao);
    const QString nome = sender->objectName();
    if (nome == QLatin1String("CheckBoxManterPadraoEmissao65") && CheckBoxManterPadraoEmissao65->isChecked())
        CheckBoxManterPadraoSemEmissao->setChecked(false);
    else if (nome == QLatin1String("CheckBoxManterPadraoSemEmissao") && CheckBoxManterPadraoSemEmissao->isChecked())
        CheckBoxManterPadraoEmissao65->setChecked(false);
}

// Enables the look-up only for a valid document with 14 characters left after SoNumeros. The
// length test is needed because the validation takes a CPF too, which has 11 digits.
void TFormConfigGeral::EditCNPJChange()
{
    const QString texto = EditCNPJ->text();
    btnConsultaCNPJ->setEnabled(TQVBase::ValidaCNPJCPF(texto, false)
                                && TQVBase::SoNumeros(texto, false).size() == 14);
}

// Fills the issuer fields from the look-up of the typed CNPJ. Fields are overwritten even where
// the result is empty, and nothing reaches Config until btnSalvarClick runs.
void TFormConfigGeral::btnConsultaCNPJClick()
{
    btnConsultaCNPJ->setEnabled(false);
    // The destructor enables the button again on every way out, including an exception from the
    // look-up, so the button cannot stay disabled after a failure.
    struct Reabilita {
        QToolButton *b;
        ~Reabilita() { b->setEnabled(true); }
    } reabilita{btnConsultaCNPJ};

    TDadosEmpresa dados;
    TQVBase::ConsultaCNPJ(EditCNPJ->text(), dados);
    EditRazao->setText(dados.Nome);
    EditFantasia->setText(dados.Fantasia);
    EditLogradouro->setText(dados.Logradouro);
    EditNumero->setText(dados.Numero);
    EditComplemento->setText(dados.Complemento);
    EditBairro->setText(dados.Bairro);
    EditCEP->setText(TQVBase::FormataCEP(dados.CEP));
    // The order matters: the state is selected first, ComboBoxUFExit then lists its
    // municipalities, and only then can the municipality be found. The exit handlers are called by
    // hand because setCurrentIndex does not emit activated. The match ignores case, and a text not
    // found gives -1, which leaves no selection.
    ComboBoxUF->setCurrentIndex(ComboBoxUF->findText(dados.UF.trimmed(), Qt::MatchFixedString));
    ComboBoxUFExit();
    ComboBoxMunicipio->setCurrentIndex(ComboBoxMunicipio->findText(dados.Municipio.trimmed(), Qt::MatchFixedString));
    ComboBoxMunicipioExit();
    EditEmail->setText(dados.Email);
    EditFone1->setText(dados.Telefone);
    PadraoFoneExit(EditFone1);
    // The look-up brings no regime: no item matches it.
    ComboBoxCRT->setCurrentIndex(-1);
}

void TFormConfigGeral::ComboBoxUFExit()
{
    // A database whose municipalities were never loaded just offers none.
    if (DataModulo && DataModulo->ExisteTabela(QStringLiteral("MUNICIPIOS")))
        CombosBanco::ListaMunicipios(*DataModulo, ComboBoxMunicipio, ComboBoxUF->currentText());
}

// Shows the code held in the selected item's data, such as 3550308. With no selection, or data
// that is not a number, ok stays false and the label is emptied, so an old code does not linger.
void TFormConfigGeral::ComboBoxMunicipioExit()
{
    bool ok = false;
    const int codigo = ComboBoxMunicipio->currentIndex() < 0
                           ? 0
                           : ComboBoxMunicipio->itemData(ComboBoxMunicipio->currentIndex()).toInt(&ok);
    LabelCodMun->setText(ok ? QString::number(codigo) : QString());
}

void TFormConfigGeral::EditNumeroExit()
{
    if (EditNumero->text().trimmed().isEmpty())
        EditNumero->setText(QStringLiteral("S/N"));
}

// Trims the export folder, writing it back only when blanks were found, so an already trimmed text
// causes no textChanged.
void TFormConfigGeral::EditLocalExportNFsAutoClick()
{
    const QString t = EditLocalExportNFsAuto->text();
    if (t.trimmed() != t)
        EditLocalExportNFsAuto->setText(t.trimmed());
}

void TFormConfigGeral::btnAbreLocalExpotClick()
{
    QString pasta;
    if (TQVBase::SelecionaPasta(QStringLiteral("Selecione o Local para Exportação"), pasta))
        EditLocalExportNFsAuto->setText(pasta);
}

void TFormConfigGeral::btnAbreLocalBancoClick()
{
    QString arquivo;
    if (TQVBase::AbreArquivo(QStringLiteral("Selecione o banco de dados"), QStringLiteral("Dados|*.fdb"), arquivo))
        EditLocalBanco->setText(arquivo);
}

void TFormConfigGeral::btnAbreLocalBackupClick()
{
    QString pasta;
    if (TQVBase::SelecionaPasta(QStringLiteral("Selecione o Local do Backup"), pasta))
        EditLocalBackup->setText(pasta);
}

void TFormConfigGeral::btnAbreLocalDataClick()
{
    QString pasta;
    if (TQVBase::SelecionaPasta(QStringLiteral("Selecione o Local dos Arquivos Diversos"), pasta))
        EditLocalDados->setText(pasta);
}

// Switches ADM mode on or off by the code typed. An empty code also ends the mode, but without the
// warning, which is kept for a code that was typed and did not match.
void TFormConfigGeral::btnLoginADMClick()
{
    QString codigo;
    TQVInput(this).PedeSenha(QStringLiteral("Acesso Restrito!"), QStringLiteral("Digite a senha do ADM..."), codigo);
    bool confere = false;
    if (!codigo.isEmpty())
        confere = ConfereCodigoADM(codigo);
    Config->setADM(confere);
    if (!codigo.isEmpty() && !confere)
        TQVBase::Aviso(SenhaADMIncorreta());
    // Runs after setADM, whatever the outcome, so the screen is refreshed with the flag already
    // updated.
    FormShow();
}

// Changes the ADM password, only while ADM mode is on. Nothing is stored if either prompt is
// refused, the new password is empty or the two entries differ, even in case alone.
void TFormConfigGeral::btnAlterarSenhaADMClick()
{
    if (!Config->ADM())
        return;
    QString nova, confirma;
    if (!TQVInput(this).PedeSenha(QStringLiteral("Alterar Senha ADM"), QStringLiteral("Digite a nova senha do ADM..."),
                                  nova)
        || nova.isEmpty())
        return;
    if (!TQVInput(this).PedeSenha(QStringLiteral("Alterar Senha ADM"),
                                  QStringLiteral("Confirme a nova senha do ADM..."), confirma))
        return;
    if (nova != confirma) {
        TQVBase::Aviso(QStringLiteral("As senhas não conferem! A senha do ADM não foi alterada."));
        return;
    }
    Config->setSenhaADM(nova);
    TQVBase::Aviso(QStringLiteral("Senha do ADM alterada com sucesso!"));
}

// Builds one GRANT per table plus three for the user, so 2 tables give 5 lines and an empty list
// still gives 3. For user "caixa" and table "ITENS" the first is: GRANT ALL ON ITENS to "CAIXA"; A
// name refused by nomeSimples throws EQVBase.
QStringList TFormConfigGeral::LinhasPrivilegios(const QString &usuario, const QStringList &tabelas)
{
    const QString nome = usuario.trimmed();
    if (!nomeSimples(nome))
        throw EQVBase(QStringLiteral("Usuário do banco inválido para gerar privilégios: \"%1\".\r"
                                     "Use letras, números, _ ou $, começando por uma letra.")
                          .arg(nome)
                          .toStdString());
    // Quoted in the form the server gives the unquoted name.
    const QString q = QLatin1Char('"') + nome.toUpper() + QLatin1Char('"');
    QStringList linhas;
    for (const QString &t : tabelas)
        linhas << QStringLiteral("GRANT ALL ON ") + t.trimmed() + QStringLiteral(" to ") + q + QLatin1Char(';');
    linhas << QStringLiteral("GRANT CREATE TABLE TO ") + q + QLatin1Char(';')
           << QStringLiteral("GRANT CREATE VIEW TO ") + q + QLatin1Char(';')
           << QStringLiteral("GRANT RDB$ADMIN TO ") + q + QLatin1Char(';');
    return linhas;
}

// Writes the grants for the typed user to a text file; it does not execute them. The name is
// checked before the database is read, so a bad one gets a notice instead of the exception from
// LinhasPrivilegios.
void TFormConfigGeral::btnGerarPrivilegiosClick()
{
    const QString usuario = EditUsuarioBanco->text().trimmed();
    if (!nomeSimples(usuario)) {
        TQVBase::Aviso(QStringLiteral("Usuário do banco inválido para gerar privilégios: \"%1\".\r"
                                      "Use letras, números, _ ou $, começando por uma letra.")
                           .arg(usuario));
        return;
    }
    // Only the table names come from the database; the user never enters the statement.
    QStringList tabelas;
    TDataModulo *dm = DataModulo;
    try {
        // The transaction covers just the reading of the names, and the query is closed before the
        // commit. It is over before the folder dialog opens, so it is not held while the user
        // decides.
        TGuardaTransacao guarda(dm->Transacao());
        TFbQuery &q = dm->Consulta(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) AS TABELA FROM RDB$RELATIONS "
                                                  "WHERE RDB$SYSTEM_FLAG = 0 ORDER BY RDB$RELATION_NAME"));
        for (; !q.eof(); q.proximo())
            tabelas << q.campo(QStringLiteral("TABELA")).asString();
        q.fecha();
        guarda.commit();
    } catch (const std::exception &e) {
        throw EQVBase((QStringLiteral("Erro ao gerar privilégios para o servidor!\r") + QString::fromUtf8(e.what()))
                          .toStdString());
    }
    const QStringList linhas = LinhasPrivilegios(usuario, tabelas);

    QString pasta;
    if (!TQVBase::SelecionaPasta(QStringLiteral("Selecione o local para salvar a lista de permissões!"), pasta))
        return;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an earlier list intact.
    QSaveFile f(QDir(pasta).filePath(QStringLiteral("Pemissões.txt")));
    const QByteArray conteudo = (linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
    // The tests run in order and stop at the first failure; a write shorter than the content
    // counts as one, so a partial list is never committed.
    if (!f.open(QIODevice::WriteOnly) || f.write(conteudo) != conteudo.size() || !f.commit())
        throw EQVBase(QStringLiteral("Não foi possível gravar o arquivo de permissões: %1").arg(f.errorString()).toStdString());
}
