/*
 * Edits the vehicle data of one invoice item, moving it between the boxes and a short-lived
 * TFiscal object that reads and stores the row. The constructor builds the controls and their
 * grid, Carregar fills them for ID_Item, and Gravar checks and stores them, answering false to
 * refuse. Codes are ints in the lists, but the fuel, the Denatran colour and the chassis status
 * are text in TFiscal, so Carregar and Gravar convert them in opposite directions. m_vinCarregado
 * carries the loaded chassis status from one to the other.
 */
#include "fiscal/UnitNF_VeiculoNovo.h"

#include "fiscal/CalculosItemNF.h"
#include "fiscal/libFiscal.h"
#include "platform/core/Literais.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using ::Literais::S;

// A whole number typed into a box; text that is no number is 0.
int inteiro(const QLineEdit *e)
{
    bool ok = false;
    const Currency v = Currency::parse(e->text(), &ok);
    // Gravar calls this after ConfereNumeros has accepted the boxes, so a mistyped year is refused
    // there and does not reach this fallback to 0.
    return ok ? int(v.rounded(0).toInt64()) : 0;
}

} // namespace

// The controls are created in the same order as the campos table lists them, from the chassis to
// the restriction. Qt's default tab order follows creation, so a new field belongs at the same
// place in both.
TFormNF_VeiculoNovo::TFormNF_VeiculoNovo(QWidget *parent)
    : TFormItemNF(parent, S("FormNF_VeiculoNovo"), S("Veiculo novo"))
{
    auto lista = [this](const char *nome, const TFiscal::TListaFiscal &l) { return Lista(nome, l.itens, -1); };
    EditCHASSI = CaixaTexto("EditCHASSI", 17);
    ComboBoxTPOP = lista("ComboBoxTPOP", TFiscal::ListaTpOp());
    EditCCOR = CaixaTexto("EditCCOR", 4);
    EditXCOR = CaixaTexto("EditXCOR", 40);
    EditPOT = CaixaTexto("EditPOT", 4);
    EditCILIN = CaixaTexto("EditCILIN", 4);
    EditPESOL = CaixaTexto("EditPESOL", 9);
    EditPESOB = CaixaTexto("EditPESOB", 9);
    EditNSERIE = CaixaTexto("EditNSERIE", 9);
    ComboBoxTPCOMB = lista("ComboBoxTPCOMB", TFiscal::ListaTpComb());
    EditNMOTOR = CaixaTexto("EditNMOTOR", 21);
    EditCMT = CaixaTexto("EditCMT", 9);
    EditDIST = CaixaTexto("EditDIST", 4);
    EditANOMOD = CaixaTexto("EditANOMOD", 4);
    EditANOFAB = CaixaTexto("EditANOFAB", 4);
    EditTPPINT = CaixaTexto("EditTPPINT", 1);
    ComboBoxTPVEIC = lista("ComboBoxTPVEIC", TFiscal::ListaTpVeic());
    ComboBoxESPVEIC = lista("ComboBoxESPVEIC", TFiscal::ListaEspVeic());
    ComboBoxVIN = lista("ComboBoxVIN", TFiscal::ListaVIN());
    ComboBoxCONDVEIC = lista("ComboBoxCONDVEIC", TFiscal::ListaCondVeic());
    EditCMOD = CaixaTexto("EditCMOD", 6);
    ComboBoxCCORDENATRAN = lista("ComboBoxCCORDENATRAN", TFiscal::ListaCCor());
    EditLOTA = CaixaTexto("EditLOTA", 3);
    ComboBoxTPREST = lista("ComboBoxTPREST", TFiscal::ListaTpRest());
    btnLimpaVeiculoNovo = KitTela::Botao(this, S("btnLimpaVeiculoNovo"), S("Limpar"),
                                         [this] { Protegido([this] { btnLimpaVeiculoNovoClick(); }); });
    btnLimpaVeiculoNovo->setToolTip(S("Limpa dados do veículo novo para não constar no XML"));
    for (QLineEdit *e : {EditANOMOD, EditANOFAB, EditLOTA}) {
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        LigaTecla(e, &TQVPadrao::PadraoNumeroKeyPress);
        // a text that is no number stays as typed, painted as wrong
        LigaSaida(e, &TQVPadrao::PadraoNumeroExit);
    }

    auto *grade = new QGridLayout;
    const std::pair<const char *, QWidget *> campos[] = {
        {"CHASSI", EditCHASSI}, {"Tipo da Operação", ComboBoxTPOP}, {"Codigo da Cor", EditCCOR},
        {"Descrição da Cor", EditXCOR}, {"Potência", EditPOT}, {"Cilindradas", EditCILIN},
        {"Peso Líquido", EditPESOL}, {"Peso Bruto", EditPESOB}, {"Núm de Série", EditNSERIE},
        {"Tipo de Combustível", ComboBoxTPCOMB}, {"Número do Motor", EditNMOTOR}, {"Capac Tração", EditCMT},
        {"Distância Eixos", EditDIST}, {"Ano Modelo", EditANOMOD}, {"Ano Fabrica", EditANOFAB},
        {"Tipo Pintura", EditTPPINT}, {"Tipo de Veículo", ComboBoxTPVEIC}, {"Espécie do Veículo", ComboBoxESPVEIC},
        {"Situação Chassi", ComboBoxVIN}, {"Condição Veículo", ComboBoxCONDVEIC}, {"Cód Mod", EditCMOD},
        {"Cód Cor Denatran", ComboBoxCCORDENATRAN}, {"Lotação Máxima", EditLOTA}, {"Restrição", ComboBoxTPREST},
    };
    int n = 0;
    for (const auto &[legenda, controle] : campos) {
        // Four fields to a row: n / 4 is the row and n % 4 the column. EditCILIN is the sixth
        // entry, so n = 5 puts it in row 1, column 1; the 24 entries fill 6 rows.
        Campo(grade, n / 4, n % 4, S(legenda), controle);
        ++n;
    }
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnLimpaVeiculoNovo);
    auto *l = new QVBoxLayout(this);
    l->addLayout(grade);
    l->addLayout(botoes);
    resize(820, 380);
    AplicaPadroes();
}

void TFormNF_VeiculoNovo::Carregar()
{
    TFiscal f;
    f.ID_Item = ID_Item();
    f.CarregarVeiculoNovo();
    SelecionaCodigo(ComboBoxTPOP, f.TPOP);
    SelecionaCodigo(ComboBoxTPVEIC, f.TPVEIC);
    SelecionaCodigo(ComboBoxESPVEIC, f.ESPVEIC);
    SelecionaCodigo(ComboBoxCONDVEIC, f.CONDVEIC);
    SelecionaCodigo(ComboBoxTPREST, f.TPREST);
    // Two-digit codes stored as text; one that is no number selects nothing.
    for (auto [lista, texto] : {std::pair{ComboBoxTPCOMB, f.TPCOMB}, std::pair{ComboBoxCCORDENATRAN, f.CCORDENATRAN}}) {
        // "02" becomes 2 and selects code 2, while empty text fails toInt and passes 0. Gravar
        // pads the code back to two digits.
        bool ok = false;
        const int codigo = texto.trimmed().toInt(&ok);
        SelecionaCodigo(lista, ok ? codigo : 0);
    }
    // Kept as read, untrimmed, since the next line reduces it to 1 for "R" and to 0 for anything
    // else.
    m_vinCarregado = f.VIN;
    SelecionaCodigo(ComboBoxVIN, f.VIN.trimmed() == QLatin1String("R") ? 1 : 0);
    EditANOMOD->setText(QString::number(f.ANOMOD));
    EditANOFAB->setText(QString::number(f.ANOFAB));
    EditLOTA->setText(QString::number(f.LOTA));
    const std::pair<QLineEdit *, QString> textos[] = {
        {EditCHASSI, f.CHASSI}, {EditCCOR, f.CCOR},     {EditXCOR, f.XCOR},         {EditPOT, f.POT},
        {EditCILIN, f.CILIN},   {EditPESOL, f.VN_PESOL}, {EditPESOB, f.VN_PESOB},   {EditNSERIE, f.NSERIE},
        {EditNMOTOR, f.NMOTOR}, {EditCMT, f.CMT},       {EditDIST, f.DIST},         {EditTPPINT, f.TPPINT},
        {EditCMOD, f.CMOD}};
    for (const auto &[caixa, texto] : textos)
        caixa->setText(texto);
}

void TFormNF_VeiculoNovo::btnLimpaVeiculoNovoClick()
{
    // The chassis must be empty before close(), because closing runs Gravar, which reads the
    // chassis from this box.
    EditCHASSI->clear();
    close();
    TQVBase::Aviso(S("Dados limpos!"));
}

// Fills a local TFiscal and stores it in the last step, so each early return false leaves the
// stored row as it was.
bool TFormNF_VeiculoNovo::Gravar()
{
    TFiscal f;
    f.ID_Item = ID_Item();
    f.CHASSI = EditCHASSI->text();
    // Each caption goes with its code because FaltaNoVeiculo answers with the caption of a list
    // left unchosen. ComboBoxVIN is not among them: its value has a fallback further down.
    const QList<std::pair<QString, int>> codigos = {
        {Legenda(ComboBoxTPOP), Codigo(ComboBoxTPOP)},
        {Legenda(ComboBoxTPCOMB), Codigo(ComboBoxTPCOMB)},
        {Legenda(ComboBoxTPVEIC), Codigo(ComboBoxTPVEIC)},
        {Legenda(ComboBoxESPVEIC), Codigo(ComboBoxESPVEIC)},
        {Legenda(ComboBoxCONDVEIC), Codigo(ComboBoxCONDVEIC)},
        {Legenda(ComboBoxCCORDENATRAN), Codigo(ComboBoxCCORDENATRAN)},
        {Legenda(ComboBoxTPREST), Codigo(ComboBoxTPREST)},
    };
    const QString falta = CalculosItemNF::FaltaNoVeiculo(f.CHASSI, codigos);
    if (!falta.isEmpty()) {
        TQVBase::Aviso(S("Selecione \"%1\" do veículo novo, ou limpe o chassi para não gravar o veículo!").arg(falta));
        const QList<QComboBox *> listas = {ComboBoxTPOP,     ComboBoxTPCOMB,        ComboBoxTPVEIC, ComboBoxESPVEIC,
                                           ComboBoxCONDVEIC, ComboBoxCCORDENATRAN, ComboBoxTPREST};
        // The answer is a caption, so the list to focus is found by comparing captions; this works
        // as long as the seven captions differ.
        for (QComboBox *c : listas)
            if (Legenda(c) == falta)
                c->setFocus();
        return false;
    }
    f.TPOP = Codigo(ComboBoxTPOP);
    f.TPVEIC = Codigo(ComboBoxTPVEIC);
    f.ESPVEIC = Codigo(ComboBoxESPVEIC);
    f.CONDVEIC = Codigo(ComboBoxCONDVEIC);
    f.TPREST = Codigo(ComboBoxTPREST);
    // Code 2 is stored as "02" and 16 stays "16": rightJustified pads short text and does not cut
    // longer text.
    f.TPCOMB = QString::number(Codigo(ComboBoxTPCOMB)).rightJustified(2, u'0');
    f.CCORDENATRAN = QString::number(Codigo(ComboBoxCCORDENATRAN)).rightJustified(2, u'0');
    const int vin = Codigo(ComboBoxVIN);
    // Code 1 gives "R" and 0 gives "N"; with another code the text kept by Carregar is written
    // back, so a list without either choice does not overwrite it.
    f.VIN = vin == 1 ? QStringLiteral("R") : vin == 0 ? QStringLiteral("N") : m_vinCarregado;
    QList<CaixaNumero> numeros;
    for (QLineEdit *e : {EditANOMOD, EditANOFAB, EditLOTA})
        numeros.append({e, Legenda(e), TipoNumero::Inteiro});
    // Must come before the conversions below, which would turn text that is no number into 0
    // without a word.
    if (!ConfereNumeros(numeros))
        return false;
    f.ANOMOD = inteiro(EditANOMOD);
    f.ANOFAB = inteiro(EditANOFAB);
    f.LOTA = inteiro(EditLOTA);
    f.CCOR = EditCCOR->text();
    f.XCOR = EditXCOR->text();
    f.POT = EditPOT->text();
    f.CILIN = EditCILIN->text();
    f.VN_PESOL = EditPESOL->text();
    f.VN_PESOB = EditPESOB->text();
    f.NSERIE = EditNSERIE->text();
    f.NMOTOR = EditNMOTOR->text();
    f.CMT = EditCMT->text();
    f.DIST = EditDIST->text();
    f.TPPINT = EditTPPINT->text();
    f.CMOD = EditCMOD->text();
    f.SalvarVeiculoNovo();
    return true;
}
