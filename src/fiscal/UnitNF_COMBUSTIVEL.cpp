/*
 * Edits the fuel data of one item and its list of origins. The constructor builds the controls,
 * Carregar fills them from a TFiscal read, and Gravar collects them into a fresh TFiscal and may
 * refuse. Origins take a separate path: adding or deleting writes through TFiscal at once, then
 * ListarOrigens reloads BufOrigens, the grid, the total and the next percentage. The description
 * label is also working state, since Gravar stores what it shows, so ComboBoxANPExit has to run
 * after the code changes.
 */
#include "fiscal/UnitNF_COMBUSTIVEL.h"
#include "app/KitTela.h"

#include "app/QVGrade.h"
#include "fiscal/CalculosItemNF.h"
#include "fiscal/libFiscal.h"
#include "masterdata/UnitBuscaANP.h"
#include "masterdata/libProdutos.h"
#include "platform/core/Literais.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {
using ::Literais::S;
// Shown in front of the description and cut off again by its length in Gravar, so the label must
// be written with this same constant.
const QString PrefixoANP = QStringLiteral("ANP: ");
} // namespace

// The grid is a child widget, which the QWidget base destroys only after the members, BufOrigens
// among them, are gone. The release therefore happens here, while buffer and grid both exist.
TFormNF_COMBUSTIVEL::~TFormNF_COMBUSTIVEL() { m_grade.solta(); }

TFormNF_COMBUSTIVEL::TFormNF_COMBUSTIVEL(QWidget *parent)
    : TFormItemNF(parent, S("FormNF_COMBUSTIVEL"), S("Combustíveis e Lubrificantes"))
{
    TProduto produto;
    const TListaCodigos ufs = produto.ListaUFs();
    // Finds the list position of the state with code 41, which both state lists receive as their
    // starting entry. It is an index and not the code: if that state is the third entry, pr is 2.
    // Without such an entry it is -1.
    const int pr = [&] {
        for (int i = 0; i < ufs.size(); ++i)
            if (ufs[i].second == 41)
                return i;
        return -1;
    }();
    ComboBoxANP = Lista("ComboBoxANP", produto.ListaANP(), 0);
    btnConsultaANP = KitTela::BotaoRapido(this, S("btnConsultaANP"), S("..."), {});
    LabelDescrANP = new QLabel(PrefixoANP, this);
    LabelDescrANP->setObjectName(S("LabelDescrANP"));
    LabelDescrANP->setWordWrap(true);
    EditCODIF = CaixaTexto("EditCODIF", 21);
    ComboBoxUFCONS = Lista("ComboBoxUFCONS", ufs, pr);
    EditQTEMP = CaixaValor("EditQTEMP", 4);
    EditPGLP = CaixaValor("EditPGLP", 2);
    EditPGNN = CaixaValor("EditPGNN", 2);
    EditPGNI = CaixaValor("EditPGNI", 2);
    EditVPART = CaixaValor("EditVPART", 2);
    EditQBCPROD = CaixaValor("EditQBCPROD", 4);
    EditVALIQPROD = CaixaValor("EditVALIQPROD", 4);
    EditVCIDE = CaixaValor("EditVCIDE", 2);
    btnLimpar = KitTela::Botao(this, S("btnLimpar"), S("Limpar"), [this] { Protegido([this] { btnLimparClick(); }); });

    m_grade = GradeDados::cria(this, S("DBGridOrigem"), BufOrigens);
    DBGridOrigem = m_grade.grade;
    ComboBoxINDIMPORT = Lista("ComboBoxINDIMPORT", {{S("Nacional"), 0}, {S("Importado"), 1}}, 0);
    ComboBoxCUFORIG = Lista("ComboBoxCUFORIG", ufs, pr);
    EditPORIG = CaixaValor("EditPORIG", 4);
    btnADD = KitTela::Botao(this, S("btnADD"), S("Adicionar"), [this] { Protegido([this] { btnADDClick(); }); });
    btnExcluir = KitTela::Botao(this, S("btnExcluir"), S("Excluir"), [this] { Protegido([this] { btnExcluirClick(); }); });
    LabelTotalPORIG = new QLabel(S("0,00"), this);
    LabelTotalPORIG->setObjectName(S("LabelTotalPORIG"));
    LabelTotalPORIG->setAlignment(Qt::AlignCenter);

    // Fires on selections made by code as well as by the user, so Carregar and btnLimparClick also
    // reach ComboBoxANPExit through it whenever the index really changes.
    connect(ComboBoxANP, &QComboBox::currentIndexChanged, this, [this] { Protegido([this] { ComboBoxANPExit(); }); });
    connect(btnConsultaANP, &QToolButton::clicked, this, [this] { Protegido([this] { btnConsultaANPClick(); }); });

    auto *anp = new QWidget(this);
    auto *la = new QHBoxLayout(anp);
    la->setContentsMargins(0, 0, 0, 0);
    la->addWidget(ComboBoxANP, 1);
    la->addWidget(btnConsultaANP);
    auto *grade = new QGridLayout;
    Campo(grade, 0, 0, S("Cód ANP"), anp);
    Campo(grade, 0, 1, S("CODIF"), EditCODIF);
    Campo(grade, 0, 2, S("UF de Consumo"), ComboBoxUFCONS);
    Campo(grade, 0, 3, S("QTEMP"), EditQTEMP);
    grade->addWidget(LabelDescrANP, 2, 0, 1, 4);
    Campo(grade, 2, 0, S("PGLP %"), EditPGLP);
    Campo(grade, 2, 1, S("PGNN %"), EditPGNN);
    Campo(grade, 2, 2, S("PGNI %"), EditPGNI);
    Campo(grade, 2, 3, S("VPART"), EditVPART);
    Campo(grade, 3, 0, S("Base Cálculo CIDE"), EditQBCPROD);
    Campo(grade, 3, 1, S("Alíquota % CIDE"), EditVALIQPROD);
    Campo(grade, 3, 2, S("Valor CIDE"), EditVCIDE);
    grade->addWidget(btnLimpar, 7, 3);

    auto *origem = new QGroupBox(S("Origem"), this);
    auto *lo = new QGridLayout(origem);
    lo->addWidget(DBGridOrigem, 0, 0, 1, 4);
    auto *entradas = new QGridLayout;
    Campo(entradas, 0, 0, S("Índice de Importação"), ComboBoxINDIMPORT);
    Campo(entradas, 0, 1, S("UF de Origem"), ComboBoxCUFORIG);
    Campo(entradas, 0, 2, S("Origem %"), EditPORIG);
    lo->addLayout(entradas, 1, 0, 1, 2);
    auto *total = new QGroupBox(S("Total Origem %"), origem);
    (new QHBoxLayout(total))->addWidget(LabelTotalPORIG);
    lo->addWidget(total, 1, 2);
    auto *bo = new QVBoxLayout;
    bo->addWidget(btnADD);
    bo->addWidget(btnExcluir);
    lo->addLayout(bo, 1, 3);

    auto *l = new QVBoxLayout(this);
    l->addLayout(grade);
    l->addWidget(origem, 1);
    resize(760, 560);
    AplicaPadroes();
    ajustaColunas();
}

void TFormNF_COMBUSTIVEL::ajustaColunas()
{
    // Widths are shares of the grid's width less 40 pixels.
    const int w = qMax(DBGridOrigem->width() - 40, 0);
    using C = TColunasGrade::Coluna;
    // With a grid 740 wide, w is 700 and the three titled columns get 420, 140 and 140. ID stays
    // in the set at width 0 because the selection and deletion of origins work by that field of
    // the buffer.
    m_grade.colunas->setColunas({C{S("ID"), QString(), 0, Qt::AlignCenter, false},
                                 C{S("INDIMPORT"), QString(), 0, Qt::AlignCenter, false},
                                 C{S("DESCR_IND_IMPORT"), S("Indice de Importação"), int(w * 0.6), Qt::AlignCenter},
                                 C{S("CUFORIG"), S("Cód. UF Orig"), int(w * 0.2), Qt::AlignCenter},
                                 C{S("PORIG"), S("Origem %"), int(w * 0.2), Qt::AlignCenter, true, 4}});
    m_grade.colunas->aplica(DBGridOrigem);
}

void TFormNF_COMBUSTIVEL::resizeEvent(QResizeEvent *ev)
{
    TFormItemNF::resizeEvent(ev);
    ajustaColunas();
}

void TFormNF_COMBUSTIVEL::Carregar()
{
    TFiscal f;
    f.ID_Item = ID_Item();
    f.CarregarCombustivel();
    // Both loaded values are kept before the combo is touched: selecting the code can fire
    // ComboBoxANPExit at once, which reads m_descCarregada when no entry is selected. Gravar later
    // falls back on m_anpCarregado in the same case.
    m_anpCarregado = f.CPRODANP;
    m_descCarregada = f.DESCANP;
    SelecionaCodigo(ComboBoxANP, f.CPRODANP);
    // findText compares the whole text, so the padding of a stored value has to be trimmed first.
    // A state that is not in the list gives -1, which leaves the combo with no selection.
    ComboBoxUFCONS->setCurrentIndex(ComboBoxUFCONS->findText(f.UFCONS.trimmed()));
    EditCODIF->setText(f.CODIF);
    MostraValor(EditQTEMP, f.QTEMP, 4);
    MostraValor(EditPGLP, f.PGLP, 2);
    MostraValor(EditPGNN, f.PGNN, 2);
    MostraValor(EditPGNI, f.PGNI, 2);
    MostraValor(EditVPART, f.VPART, 2);
    MostraValor(EditQBCPROD, f.QBCPROD, 4);
    MostraValor(EditVALIQPROD, f.VALIQPROD, 4);
    MostraValor(EditVCIDE, f.VCIDE, 2);
    // Called directly because Qt sends no index change when the selection stays where it was, and
    // the label would then miss the loaded description.
    ComboBoxANPExit();
    ListarOrigens(0);
}

void TFormNF_COMBUSTIVEL::ComboBoxANPExit()
{
    // Stays empty for code 0, so the label then holds the prefix alone and Gravar reads back an
    // empty description.
    QString descricao;
    const int codigo = Codigo(ComboBoxANP);
    if (codigo > 0)
        TProduto().DescricaoANP(codigo, descricao);
    else if (codigo < 0)
        descricao = m_descCarregada; // a code the table lacks keeps its own description
    LabelDescrANP->setText(PrefixoANP + descricao);
}

void TFormNF_COMBUSTIVEL::btnConsultaANPClick()
{
    auto busca = std::make_unique<TFormBuscaANP>(this);
    busca->setDono(this);
    busca->setBusca(ComboBoxANP->currentText());
    busca->exec();
    // An empty result means that nothing was chosen, and the current selection is left alone.
    if (!busca->ANP().isEmpty())
        ComboBoxANP->setCurrentIndex(ComboBoxANP->findText(busca->ANP().trimmed()));
    ComboBoxANPExit();
}

void TFormNF_COMBUSTIVEL::btnLimparClick()
{
    // Moving to entry 0 also empties the description through the index signal. Only the screen
    // changes here: the row is written when Gravar runs, and the origins are not touched. The
    // cleared state below is accepted there because code 0 does not need one.
    ComboBoxANP->setCurrentIndex(0);
    EditCODIF->clear();
    ComboBoxUFCONS->setCurrentIndex(-1);
    for (QLineEdit *e : {EditQTEMP, EditPGLP, EditPGNN, EditPGNI, EditVPART, EditQBCPROD, EditVALIQPROD, EditVCIDE})
        e->setText(S("0,00"));
}

void TFormNF_COMBUSTIVEL::ListarOrigens(int id)
{
    TFiscal f;
    f.ID_Item = ID_Item();
    f.ListarOrigensCombustivel(BufOrigens);
    if (!BufOrigens.localiza(S("ID"), Valor(id)))
        BufOrigens.primeiro();
    // The position found is remembered across the refresh of the model and the columns, then put
    // back, so that the buffer's current row and the row selected in the grid agree.
    // btnExcluirClick deletes the buffer's current row, not the grid's selection.
    const int linha = BufOrigens.posicao();
    m_grade.modelo->atualiza();
    ajustaColunas();
    BufOrigens.setPosicao(linha);
    if (BufOrigens.quantidade() > 0)
        DBGridOrigem->selectRow(linha);
    btnExcluir->setEnabled(BufOrigens.quantidade() > 0);
    // TotalPORIG is read from the same object after it has listed the origins. The label shows it
    // with 2 decimals, while the input below works with 4 and is overwritten at each reload.
    LabelTotalPORIG->setText(f.TotalPORIG.format(2, false));
    MostraValor(EditPORIG, CalculosItemNF::OrigemRestante(f.TotalPORIG), 4);
}

void TFormNF_COMBUSTIVEL::btnADDClick()
{
    TFiscal f;
    f.ID_Item = ID_Item();
    // The index itself is the stored value, which works because the entries were added in the
    // order 0, 1. Reordering them or putting one in front would change what is saved.
    f.INDIMPORT = ComboBoxINDIMPORT->currentIndex();
    f.CUFORIG = Codigo(ComboBoxCUFORIG);
    if (!ConfereNumeros({{EditPORIG, Legenda(EditPORIG), TipoNumero::Valor, true}}))
        return;
    // A second barrier after the numeric check: text that cannot be converted to Currency ends
    // here, before anything is inserted.
    bool ok = false;
    f.PORIG = Currency::parse(EditPORIG->text(), &ok);
    if (!ok) {
        TQVBase::Aviso(S("Porcentagem da origem inválida!"));
        EditPORIG->setFocus();
        return;
    }
    f.InserirOrigemCombustivel();
    // The ID is read after the insert, so the row that the insert reports is the one selected.
    ListarOrigens(f.ID);
}

void TFormNF_COMBUSTIVEL::btnExcluirClick()
{
    if (BufOrigens.quantidade() == 0)
        return;
    // The ID is read before the cursor moves, as anterior() changes the current row. With rows 10,
    // 11, 12 and 11 current, the cursor goes to 10, 11 is deleted and the list reopens on 10.
    // Deleting the first row keeps its own ID as the target, which is no longer found, so the new
    // first row is selected.
    const int excluida = BufOrigens.campo(S("ID")).asInteger();
    int posicao = excluida;
    if (BufOrigens.posicao() > 0) {
        BufOrigens.anterior();
        posicao = BufOrigens.campo(S("ID")).asInteger();
    }
    TFiscal f;
    f.ID = excluida;
    f.ExcluirOrigemCombustivel();
    ListarOrigens(posicao);
}

bool TFormNF_COMBUSTIVEL::Gravar()
{
    TFiscal f;
    f.ID_Item = ID_Item();
    // The chain stops at the first box that cannot be read, and returning false leaves the stored
    // row as it was, since SalvarCombustivel comes only after all the checks.
    if (!LeValor(EditPGLP, f.PGLP) || !LeValor(EditPGNN, f.PGNN) || !LeValor(EditPGNI, f.PGNI)
        || !LeValor(EditVPART, f.VPART) || !LeValor(EditQTEMP, f.QTEMP) || !LeValor(EditQBCPROD, f.QBCPROD)
        || !LeValor(EditVALIQPROD, f.VALIQPROD) || !LeValor(EditVCIDE, f.VCIDE))
        return false;
    // Never -1: with no entry selected (a code the table lacks) the stored code stays.
    const int codigo = Codigo(ComboBoxANP);
    f.CPRODANP = codigo >= 0 ? codigo : m_anpCarregado;
    // Removes the prefix by length: "ANP: ABC" gives "ABC".
    f.DESCANP = LabelDescrANP->text().mid(PrefixoANP.size());
    f.CODIF = EditCODIF->text();
    f.UFCONS = ComboBoxUFCONS->currentText();
    if (f.CPRODANP != 0 && f.UFCONS.isEmpty()) {
        TQVBase::Aviso(S("Selecione a \"UF de Consumo\" do combustível!"));
        ComboBoxUFCONS->setFocus();
        return false;
    }
    f.SalvarCombustivel();
    return true;
}
