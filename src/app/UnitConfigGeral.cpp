// The general settings screen: filling its controls and saving at close. Its
// controls are built in UnitConfigGeralControles.cpp, the handlers of its buttons
// and fields are in UnitConfigGeralAcoes.cpp.
#include "app/UnitConfigGeral.h"

#include "app/QVBase.h"
#include "app/libConfig.h"
#include "database/QVDB.h"
#include "platform/core/Currency.h"
#include "platform/crypt/QVCrypt.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include <memory>
#include <vector>

namespace {

// Holds the one check shared by all instances. Being a static inside a function, it is built on
// first use, so installing the check does not depend on the initialisation order of other files.
// The reference lets the setter and ConfereCodigoADM() work on the same object.
std::function<bool(const QString &)> &verificaADM()
{
    static std::function<bool(const QString &)> f;
    return f;
}

} // namespace

void TFormConfigGeral::setVerificaCodigoADM(std::function<bool(const QString &)> verifica)
{
    verificaADM() = std::move(verifica);
}

bool TFormConfigGeral::ConfereCodigoADM(const QString &codigo)
{
    // An empty std::function tests false, and the && then stops before calling it, which would
    // throw std::bad_function_call.
    return verificaADM() && verificaADM()(codigo);
}

TFormConfigGeral::~TFormConfigGeral() = default;

bool TFormConfigGeral::eventFilter(QObject *obj, QEvent *ev)
{
    if (ev->type() == QEvent::FocusOut) {
        const Qt::FocusReason r = static_cast<QFocusEvent *>(ev)->reason();
        // Focus lost to another window, or to a popup such as the combo's own list, does not count
        // as leaving the field, so the exit handlers do not run then.
        if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason) {
            if (obj == ComboBoxUF)
                Protegido([this] { ComboBoxUFExit(); });
            else if (obj == ComboBoxMunicipio)
                ComboBoxMunicipioExit();
        }
    } else if (ev->type() == QEvent::MouseButtonPress && obj == EditLocalExportNFsAuto) {
        // A line edit has no clicked signal, so the mouse press is caught here and treated as one.
        EditLocalExportNFsAutoClick();
    }
    // The event still goes to the base class; the handlers above do not consume it.
    return TQVPadrao::eventFilter(obj, ev);
}

int TFormConfigGeral::TipoConexaoSelecionado() const
{
    return m_tiposConexao->checkedId();
}

void TFormConfigGeral::setTipoConexaoSelecionado(int indice)
{
    // An index without a button changes nothing. Outside FormShow() the signals are not blocked,
    // so the change is announced to the connected handlers.
    if (QAbstractButton *b = m_tiposConexao->button(indice))
        b->setChecked(true);
}

void TFormConfigGeral::showEvent(QShowEvent *ev)
{
    TQVPadrao::showEvent(ev);
    Protegido([this] { FormShow(); });
}

void TFormConfigGeral::FormShow()
{
    // Read at every show: administrator mode opens the server and issuer groups and the password
    // change, while the login button is enabled only outside that mode.
    GroupBoxServidor->setEnabled(Config->ADM());
    GroupBoxEmissor->setEnabled(Config->ADM());
    btnLoginADM->setEnabled(!Config->ADM());
    btnAlterarSenhaADM->setEnabled(Config->ADM());
    // Stays false until preenche() has finished, and done() saves only when it is true. A filling
    // that stops halfway therefore cannot write half-filled controls over the stored settings.
    m_preenchido = false;
    m_carregando = true;
    // Each blocker silences its object for as long as it lives in this vector; if preenche()
    // throws, unwinding destroys the vector and the signals come back.
    std::vector<std::unique_ptr<QSignalBlocker>> bloqueios;
    for (QCheckBox *c : findChildren<QCheckBox *>())
        bloqueios.push_back(std::make_unique<QSignalBlocker>(c));
    for (QAbstractButton *b : m_tiposConexao->buttons())
        bloqueios.push_back(std::make_unique<QSignalBlocker>(b));
    // The group emits signals of its own when a button toggles, so blocking the buttons alone
    // would not be enough.
    bloqueios.push_back(std::make_unique<QSignalBlocker>(m_tiposConexao));
    try {
        preenche();
    } catch (...) {
        // Only the loading flag is reset before the error goes on to the Protegido() call in
        // showEvent().
        m_carregando = false;
        throw;
    }
    m_carregando = false;
    m_preenchido = true;
    // Signals are released first, then the CNPJ handler is called by hand once, with the issuer
    // fields filled and m_carregando already false.
    bloqueios.clear();
    EditCNPJChange();
}

void TFormConfigGeral::preenche()
{
    // Issuer.
    EditCNPJ->setText(TQVBase::FormataCNPJCPF(Config->CNPJEmissor()));
    EditIE->setText(Config->IE_Emissor());
    EditRazao->setText(Config->RazaoEmissor());
    EditFantasia->setText(Config->FantasiaEmissor());
    EditCEP->setText(TQVBase::FormataCEP(Config->CEP_Emissor()));
    TQVBase::SelecionaIDCombo(ComboBoxUF, Config->CodUFEmissor());
    ComboBoxUFExit();
    // Looked up only after the state is selected and its exit handler has run. A name that is not
    // in the list gives -1, which leaves no municipality selected.
    ComboBoxMunicipio->setCurrentIndex(ComboBoxMunicipio->findText(Config->MunicipioEmissor()));
    ComboBoxMunicipioExit();
    EditLogradouro->setText(Config->LogradouroEmissor());
    EditNumero->setText(Config->NumeroEmissor());
    EditBairro->setText(Config->BairroEmissor());
    EditComplemento->setText(Config->ComplementoEmissor());
    EditFone1->setText(TQVBase::FormataTelefone(Config->FoneEmissor()));
    EditEmail->setText(Config->EmailEmissor());
    TQVBase::SelecionaIDCombo(ComboBoxCRT, Config->CRT_Emissor());

    // Switches and fields.
    CheckBoxGerarEtiquetasAuto->setChecked(Config->GeraEtiquetaAuto());
    CheckBoxPegaUltimoNCMNFItens->setChecked(Config->PegaUltimoNCM_NF_Itens());
    CheckBoxPegarUltimoNCMNFItens->setChecked(Config->PegaUltimoNCM_NF_Itens());
    CheckBoxFiltroDespesasPeloDiaAtual->setChecked(Config->FiltraDespesasDiaAtual());
    CheckBoxBloquerarVendas30DiasAtrazo->setChecked(Config->BloquearVendas30DiasAtrazo());
    CheckBoxReservar4DigitosBalanca->setChecked(Config->Reservar4DigitosBalanca());
    CheckBoxAbrirGavetaCaixa->setChecked(Config->AbrirGavetaCaixa());
    CheckBoxBackupOnline->setChecked(Config->BackupOnLine());
    CheckBoxMostrarMesas->setChecked(Config->MostrarMesas());
    CheckBoxMensagemCupomReconheceDivida->setChecked(Config->ExibeMensagemDeclaracaoDividaCupomVendaPrazo());
    EditMargemLucro->setText(TQVBase::FormataValor(Config->MargemLucro(), 2, false));
    EditIPServidor->setText(Config->IP_Servidor_Banco());
    EditNCaixa->setText(QString::number(Config->NCaixa()));
    EditLocalBanco->setText(Config->LocalBanco());
    EditLocalBackup->setText(Config->LocalBackup());
    EditLocalDados->setText(Config->LocalData());
    EditRotaCatalogo->setText(Config->RotaCatalogo());
    CheckBoxManterPadraoEmissao65->setChecked(Config->ManterPadraoEmissao65());
    CheckBoxManterPadraoSemEmissao->setChecked(false);
    // Keeps the texts as shown, for FormClose() to compare. If 120 is shown and the stored number
    // moves on to 125 while the screen is open, the box still reads 120, counts as unchanged, and
    // 125 survives.
    m_numerosMostrados[0] = QString::number(Config->NumeroNotaFiscal55());
    m_numerosMostrados[1] = QString::number(Config->NumeroNotaFiscal65());
    m_numerosMostrados[2] = QString::number(Config->NumeroCTE());
    m_numerosMostrados[3] = QString::number(Config->NumeroCTEOS());
    m_numerosMostrados[4] = QString::number(Config->NumeroMDF());
    EditNumNFE->setText(m_numerosMostrados[0]);
    EditNumNFC->setText(m_numerosMostrados[1]);
    EditNumCTE->setText(m_numerosMostrados[2]);
    EditNumCTEOS->setText(m_numerosMostrados[3]);
    EditNumMDF->setText(m_numerosMostrados[4]);
    EditLocalExportNFsAuto->setText(Config->LocalExportNFAuto());
    setTipoConexaoSelecionado(TQVBase::TipoConexaoParaInt(Config->TipoConexao()));
    CheckBoxPossuiInternet->setChecked(Config->PossuiInternet());
    CheckBoxBaixarFrutas->setChecked(Config->CadastraFrutas());
    EditUsuarioBanco->setText(Config->UsuarioBanco());
    EditSenhaBanco->clear();
}

void TFormConfigGeral::done(int r)
{
    // Three outcomes: a false from FormClose() keeps the screen open; a successful save closes it;
    // an error reported by Protegido() also closes it, so a failing save cannot trap the operator.
    // In the last two m_fechado prevents another save.
    if (!m_fechado && m_preenchido) {
        bool salvo = false;
        const bool semErro = Protegido([this, &salvo] { salvo = FormClose(); });
        if (semErro && !salvo)
            return; // a field to mend: the screen stays open
        m_fechado = true;
    }
    TQVPadrao::done(r);
}

bool TFormConfigGeral::FormClose()
{
    // Every number is read before anything is saved.
    struct Numero {
        QLineEdit *edit;
        const char *nome;
        int valor = 0;
    };
    // The first five entries must keep the order of m_numerosMostrados, because numeroMudou() uses
    // one index for both. The terminal number, index 5, has no remembered text and is saved at
    // every close.
    Numero numeros[] = {{EditNumNFE, "Núm NFe (55)"}, {EditNumNFC, "Núm NFC (65)"}, {EditNumCTE, "Núm CTE (57)"},
                        {EditNumCTEOS, "Núm CTEOS (67)"}, {EditNumMDF, "Núm MDF (58)"}, {EditNCaixa, "Nº Terminal"}};
    QList<CaixaNumero> caixas;
    for (const Numero &n : numeros)
        caixas.append({n.edit, QString::fromUtf8(n.nome), TipoNumero::Inteiro, true});
    caixas.append({EditMargemLucro, QStringLiteral("Lucro %"), TipoNumero::Valor, true});
    // Config has not been written to up to this point, so returning here leaves every setting as
    // it was.
    if (!ConfereNumeros(caixas))
        return false;
    // Must follow the check above: toInt() turns text it cannot read into 0 without complaint.
    for (Numero &n : numeros)
        n.valor = n.edit->text().trimmed().toInt();
    const Currency margem = Currency::parse(EditMargemLucro->text().trimmed());
    // Compares text, not value: 0120 typed over 120 counts as a change, and 120 is written.
    const auto numeroMudou = [&](int i) { return numeros[i].edit->text().trimmed() != m_numerosMostrados[i]; };

    Config->setGeraEtiquetaAuto(CheckBoxGerarEtiquetasAuto->isChecked());
    Config->setPegaUltimoNCM_NF_Itens(CheckBoxPegaUltimoNCMNFItens->isChecked());
    Config->setFiltraDespesasDiaAtual(CheckBoxFiltroDespesasPeloDiaAtual->isChecked());
    Config->setBloquearVendas30DiasAtrazo(CheckBoxBloquerarVendas30DiasAtrazo->isChecked());
    Config->setReservar4DigitosBalanca(CheckBoxReservar4DigitosBalanca->isChecked());
    Config->setAbrirGavetaCaixa(CheckBoxAbrirGavetaCaixa->isChecked());
    if (numeroMudou(0))
        Config->setNumeroNotaFiscal55(numeros[0].valor);
    if (numeroMudou(1))
        Config->setNumeroNotaFiscal65(numeros[1].valor);
    if (numeroMudou(2))
        Config->setNumeroCTE(numeros[2].valor);
    if (numeroMudou(3))
        Config->setNumeroCTEOS(numeros[3].valor);
    if (numeroMudou(4))
        Config->setNumeroMDF(numeros[4].valor);
    Config->setPossuiInternet(CheckBoxPossuiInternet->isChecked());
    Config->setCadastraFrutas(CheckBoxBaixarFrutas->isChecked());
    Config->setUsuarioBanco(EditUsuarioBanco->text().trimmed());
    // Spaces alone count as empty. The typed text is enciphered here, before it reaches the
    // setter.
    if (!EditSenhaBanco->text().trimmed().isEmpty())
        Config->setSenhaBanco(QVCrypt::Encripta(EditSenhaBanco->text().trimmed()));
    Config->setMostrarMesas(CheckBoxMostrarMesas->isChecked());
    Config->setPegaUltimoNCM_NF_Itens(CheckBoxPegarUltimoNCMNFItens->isChecked());
    Config->setMargemLucro(margem);
    Config->setNCaixa(numeros[5].valor);
    Config->setLocalBanco(EditLocalBanco->text());
    Config->setLocalData(EditLocalDados->text());
    Config->setLocalBackup(EditLocalBackup->text());
    Config->setRotaCatalogo(EditRotaCatalogo->text());
    Config->setBackupOnLine(CheckBoxBackupOnline->isChecked());
    Config->setExibeMensagemDeclaracaoDividaCupomVendaPrazo(CheckBoxMensagemCupomReconheceDivida->isChecked());
    Config->setIP_Servidor_Banco(EditIPServidor->text());
    // With no type chosen the index is -1; qMax raises it to 0, so the first type is stored.
    Config->setTipoConexao(TQVBase::IntParaTipoConexao(qMax(0, TipoConexaoSelecionado())));
    Config->setManterPadraoEmissao65(CheckBoxManterPadraoEmissao65->isChecked());
    const QString exporta = EditLocalExportNFsAuto->text();
    // Only an existing folder is stored. A blank box or a path that is not a folder keeps the
    // earlier setting, without a message and without holding the screen open.
    if (!exporta.trimmed().isEmpty() && QFileInfo(exporta).isDir())
        Config->setLocalExportNFAuto(exporta);
    // Tells done() that the screen may close.
    return true;
}
