/*
 * Edits one address row of a note through the boxes of a form. No copy of the row is held between
 * calls: loading, clearing and saving each build a fresh TFiscal from ID_NF and m_tipo, and the
 * boxes carry the data in between. The list of municipalities depends on the chosen state, so the
 * load, the postal code and the CNPJ look-up all set the state first, refill the list and only
 * then pick the municipality. Gravar does its checks before it stores, and returns false to keep
 * the form open.
 */
#include "fiscal/UnitNF_LocalEntregaRetirada.h"

#include "app/QVBase.h"
#include "fiscal/libFiscal.h"
#include "masterdata/libClientes.h"
#include "platform/core/Literais.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using ::Literais::S;

// Shared by the text boxes and the cuts of the look-up's answer, so both keep to one width.
constexpr int Texto60 = 60;

// Reads a postal code with or without its hyphen: "80010-000" gives 80010000. Text without digits,
// or with a number above eight digits such as 123456789, gives 0. The upper bound also lets
// EditCEPExit narrow the result to int without loss.
qint64 cepDe(const QString &texto)
{
    bool ok = false;
    const qint64 cep = TQVBase::SoNumeros(texto, false).toLongLong(&ok);
    return ok && cep <= 99999999 ? cep : 0;
}

} // namespace

TFormNF_LocalEntregaRetirada::TFormNF_LocalEntregaRetirada(QWidget *parent)
    : TFormGrupoNF(parent, S("FormNF_LocalEntregaRetirada"), S("Local de Entrega"))
{
    // CaixaDocumento fills in both EditCNPJCPF and btnConsultaCNPJ, so it has to run before the
    // exit handler is attached to the box.
    QWidget *cnpj = CaixaDocumento(EditCNPJCPF, btnConsultaCNPJ, &TQVPadrao::PadraoNumeroKeyPress,
                                   [this] { btnConsultaCNPJClick(); });
    LigaSaida(EditCNPJCPF, [this](QObject *) { EditCNPJCPFExit(); });
    EditIE = CaixaTexto("EditIE", 14);
    // the registration takes digits, or the word "ISENTO" given by the program
    LigaTecla(EditIE, [](QObject *, QChar tecla) { return TQVBase::FiltraTeclaNumero(tecla); });
    EditXNOME = CaixaTexto("EditXNOME", Texto60);
    EditXLGR = CaixaTexto("EditXLGR", Texto60);
    EditNRO = CaixaTexto("EditNRO", Texto60);
    LigaSaida(EditNRO, [this](QObject *) { EditNROExit(); });
    EditXCPL = CaixaTexto("EditXCPL", Texto60);
    EditXBAIRRO = CaixaTexto("EditXBAIRRO", Texto60);
    ComboBoxUF = ListaUFs("ComboBoxUF");
    // Starts empty; ListaMunicipios fills it once a state is known.
    ComboBoxMunicipio = Lista("ComboBoxMunicipio", {});
    // Eight digits plus the hyphen, as in "80010-000".
    EditCEP = CaixaTexto("EditCEP", 9);
    LigaTecla(EditCEP, &TQVPadrao::PadraoNumeroKeyPress);
    LigaSaida(EditCEP, [this](QObject *) { Protegido([this] { EditCEPExit(); }); });
    // 14 digits at most; the box shows them formatted ("(41) 99999-8888" has 15 characters).
    EditFONE = CaixaTexto("EditFONE", 15);
    LigaTecla(EditFONE, &TQVPadrao::PadraoNumeroKeyPress);
    LigaSaida(EditFONE, &TQVPadrao::PadraoFoneExit);
    btnLimpar = KitTela::Botao(this, S("btnLimpar"), S("Limpar"), [this] { Protegido([this] { btnLimparClick(); }); });

    // Qt emits activated only when the user picks an entry, not when code changes the selection.
    // Code that sets the state therefore has to call ListaMunicipios itself.
    connect(ComboBoxUF, &QComboBox::activated, this, [this] { Protegido([this] { ComboBoxUFExit(); }); });

    auto *grade = new QGridLayout;
    Campo(grade, 0, 0, S("CNPJ/CPF"), cnpj);
    Campo(grade, 0, 1, S("IE"), EditIE);
    Campo(grade, 0, 2, S("Razão / Nome"), EditXNOME);
    Campo(grade, 1, 0, S("Logradouro"), EditXLGR);
    Campo(grade, 1, 1, S("Número"), EditNRO);
    Campo(grade, 1, 2, S("Complemento"), EditXCPL);
    Campo(grade, 2, 0, S("Bairro"), EditXBAIRRO);
    Campo(grade, 2, 1, S("UF"), ComboBoxUF);
    Campo(grade, 2, 2, S("Município"), ComboBoxMunicipio);
    Campo(grade, 3, 0, S("CEP"), EditCEP);
    Campo(grade, 3, 1, S("Telefone"), EditFONE);
    grade->setColumnStretch(0, 1);
    grade->setColumnStretch(1, 1);
    grade->setColumnStretch(2, 2);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnLimpar);
    auto *l = new QVBoxLayout(this);
    l->addLayout(grade);
    l->addStretch();
    l->addLayout(botoes);
    resize(720, 300);
    AplicaPadroes();
}

// The title is set here because the constructor runs before setTipo can be called. Any kind other
// than 0 shows as pick-up.
void TFormNF_LocalEntregaRetirada::Carregar()
{
    setWindowTitle(m_tipo != 0 ? S("Local de Retirada") : S("Local de Entrega"));
    CarregarDados();
}

void TFormNF_LocalEntregaRetirada::CarregarDados()
{
    TFiscal f;
    f.ID_NF = ID_NF();
    f.Tipo = m_tipo;
    f.CarregarEndereco();
    EditCNPJCPF->setText(TQVBase::FormataCNPJCPF(f.CNPJCPF()));
    EditIE->setText(f.IE());
    EditXNOME->setText(f.XNOME);
    EditXLGR->setText(f.XLGR);
    EditNRO->setText(f.NRO);
    EditXCPL->setText(f.XCPL);
    EditXBAIRRO->setText(f.XBAIRRO);
    // The state must be selected before the list is filled, and the list filled before the stored
    // code is looked up in it.
    SelecionaTexto(ComboBoxUF, f.UF);
    ListaMunicipios(ComboBoxMunicipio, ComboBoxUF->currentText());
    SelecionaCodigo(ComboBoxMunicipio, f.CMUN);
    // A municipality the state's list lacks is kept as it was stored.
    if (ComboBoxMunicipio->currentIndex() < 0 && f.CMUN > 0) {
        ComboBoxMunicipio->addItem(f.XMUN.trimmed(), f.CMUN);
        ComboBoxMunicipio->setCurrentIndex(ComboBoxMunicipio->count() - 1);
    }
    // Gravar stores the postal code as the box shows it, so the hyphen is taken out here before
    // formatting again.
    EditCEP->setText(TQVBase::FormataCEP(cepDe(f.CEP)));
    EditFONE->setText(TQVBase::FormataTelefone(f.FONE));
}

// Formats first and validates the formatted text; the result only colours the box and does not
// hold the focus.
void TFormNF_LocalEntregaRetirada::EditCNPJCPFExit()
{
    EditCNPJCPF->setText(TQVBase::FormataCNPJCPF(EditCNPJCPF->text()));
    PintaFundo(EditCNPJCPF, TQVBase::ValidaCNPJCPF(EditCNPJCPF->text(), true) ? CorValido() : CorInvalido());
}

// A number of blanks only counts as empty too.
void TFormNF_LocalEntregaRetirada::EditNROExit()
{
    if (EditNRO->text().trimmed().isEmpty())
        EditNRO->setText(S("S/N"));
}

void TFormNF_LocalEntregaRetirada::ComboBoxUFExit()
{
    ListaMunicipios(ComboBoxMunicipio, ComboBoxUF->currentText());
}

void TFormNF_LocalEntregaRetirada::EditCEPExit()
{
    // a letter typed stays as typed, painted as wrong: the save refuses it
    if (!NumeroLegivel(EditCEP->text(), TipoNumero::Digitos)) {
        PintaFundo(EditCEP, CorInvalido());
        return;
    }
    // Removes the colour an earlier refused entry may have left.
    PintaFundo(EditCEP);
    const qint64 cep = cepDe(EditCEP->text());
    EditCEP->setText(TQVBase::FormataCEP(cep));
    QString uf, municipio;
    TCliente c;
    c.UFPorCEP(int(cep), uf);
    c.MunicipioPorCEP(int(cep), municipio);
    // A postal code no client has tells nothing: the state and municipality
    // already chosen stay.
    if (uf.trimmed().isEmpty())
        return;
    // The municipality is matched by name within the list of the new state, so this order matters.
    SelecionaTexto(ComboBoxUF, uf);
    ListaMunicipios(ComboBoxMunicipio, ComboBoxUF->currentText());
    SelecionaTexto(ComboBoxMunicipio, municipio);
}

// The registration and phone boxes are not touched by the look-up and keep what they held.
void TFormNF_LocalEntregaRetirada::btnConsultaCNPJClick()
{
    TDadosEmpresa d;
    if (!ConsultaEmpresa(btnConsultaCNPJ, EditCNPJCPF->text(), d))
        return;
    EditXNOME->setText(d.Nome.left(Texto60));
    EditXLGR->setText(d.Logradouro.left(Texto60));
    EditNRO->setText(d.Numero.left(Texto60));
    EditXCPL->setText(d.Complemento.left(Texto60));
    EditXBAIRRO->setText(d.Bairro.left(Texto60));
    EditCEP->setText(TQVBase::FormataCEP(d.CEP));
    SelecionaTexto(ComboBoxUF, d.UF);
    ListaMunicipios(ComboBoxMunicipio, ComboBoxUF->currentText());
    SelecionaTexto(ComboBoxMunicipio, d.Municipio);
}

// Deletes without asking, then reads the row again, so the boxes follow what is stored instead of
// being emptied one by one.
void TFormNF_LocalEntregaRetirada::btnLimparClick()
{
    TFiscal f;
    f.ID_NF = ID_NF();
    f.Tipo = m_tipo;
    f.ExcluirEndereco();
    CarregarDados();
}

// Returns true when the form may close. The document box is tested first: without a document the
// other boxes are neither checked nor kept.
bool TFormNF_LocalEntregaRetirada::Gravar()
{
    TFiscal f;
    f.ID_NF = ID_NF();
    f.Tipo = m_tipo;
    // Punctuation alone, such as "../-", leaves no digits and counts as no document.
    if (TQVBase::SoNumeros(EditCNPJCPF->text(), true).isEmpty()) {
        f.ExcluirEndereco();
        return true;
    }
    // The municipality's code goes into the note: never -1.
    f.CMUN = Codigo(ComboBoxMunicipio);
    if (f.CMUN <= 0) {
        TQVBase::Aviso(S("Selecione o município do local!"));
        ComboBoxMunicipio->setFocus();
        return false;
    }
    // Has to precede the reduction of the phone to digits below, which would silently drop a stray
    // letter.
    if (!ConfereNumeros({{EditCEP, S("CEP"), TipoNumero::Digitos}, {EditFONE, S("Telefone"), TipoNumero::Digitos}}))
        return false;
    f.setCNPJCPF(EditCNPJCPF->text());
    f.setIE(EditIE->text());
    f.XNOME = EditXNOME->text();
    f.XLGR = EditXLGR->text();
    f.NRO = EditNRO->text();
    f.XCPL = EditXCPL->text();
    f.XBAIRRO = EditXBAIRRO->text();
    // Taken from the same list entry as the code, so name and code agree.
    f.XMUN = ComboBoxMunicipio->currentText();
    f.UF = ComboBoxUF->currentText();
    f.CEP = EditCEP->text();
    // The column holds 14 characters: the digits of any phone fit, its formatted text may not.
    f.FONE = TQVBase::SoNumeros(EditFONE->text(), true);
    f.SalvarEndereco();
    return true;
}
