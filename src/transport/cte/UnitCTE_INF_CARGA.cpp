/*
 * Edits the cargo quantities of one CT-e, one row for each unit and measure. The constructor fills
 * the unit list from TCTE and sets starting values; adiciona moves the three fields into a TCTE
 * and lets InserirInfCarga decide whether they are stored. Reading, adding and deleting go through
 * a TCTE, and the base class decides when each is called and refreshes the grid afterwards.
 */
#include "transport/cte/UnitCTE_INF_CARGA.h"

#include "app/KitTela.h"
#include "app/QVBase.h"
#include "app/QVGrade.h"
#include "transport/cte/libCTE.h"
#include "platform/core/Literais.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
using ::Literais::S;
} // namespace

TFormCTE_INF_CARGA::TFormCTE_INF_CARGA(QWidget *parent) : TFormCTEListaFilho(parent)
{
    setObjectName(S("FormCTE_INF_CARGA"));
    setWindowTitle(TituloCTE(" - Info Carga"));
    resize(640, 420);
    ComboBoxCUNID = new QComboBox(this);
    ComboBoxCUNID->setObjectName(S("ComboBoxCUNID"));
    EditTPMED = edit("EditTPMED", 20);
    EditQCARGA = edit("EditQCARGA", 10);
    EditQCARGA->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto *campos = new QHBoxLayout;
    QGroupBox *unidade = KitTela::Moldura(this, "Código Unidade", ComboBoxCUNID);
    unidade->setToolTip(S("CUNID - Tipo da medida"));
    QGroupBox *medida = KitTela::Moldura(this, "Medida", EditTPMED);
    medida->setToolTip(S("TPMED - Detalhamento da medida"));
    QGroupBox *qtd = KitTela::Moldura(this, "QTD", EditQCARGA);
    qtd->setToolTip(S("QCARGA - Quantidade da carga"));
    campos->addWidget(unidade, 2);
    campos->addWidget(medida, 2);
    campos->addWidget(qtd, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(btnAdicionar);
    botoes->addWidget(btnExcluir);
    botoes->addStretch(1);
    auto *raiz = new QVBoxLayout(this);
    raiz->addLayout(campos);
    raiz->addLayout(botoes);
    raiz->addWidget(m_grade.grade, 1);
    const QList<QWidget *> ordem{ComboBoxCUNID, EditTPMED, EditQCARGA, btnAdicionar, btnExcluir, m_grade.grade};
    for (int i = 1; i < ordem.size(); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);

    AplicaPadroes();
    LigaTecla(EditQCARGA, &TQVPadrao::PadraoValorKeyPress);
    LigaSaida(EditQCARGA, &TQVPadrao::PadraoValorExit);
    // The items and the preselected unit come from the same TCTE table, so the codes on offer here
    // are the codes written to CUNID.
    const auto unidades = TCTE::ListaUnidades();
    KitTela::PreencheCombo(ComboBoxCUNID, unidades.itens, unidades.selecionado);
    EditTPMED->setText(S("UND"));
    // The starting quantity is one that InserirInfCarga refuses, so a row cannot be added before
    // the operator has typed a quantity.
    EditQCARGA->setText(S("0,0000"));
}

void TFormCTE_INF_CARGA::listar(TCTE &c, TMemDataset &dados) { c.ListarInfCarga(dados); }

void TFormCTE_INF_CARGA::aplicaColunas()
{
    using C = TColunasGrade::Coluna;
    m_grade.colunas->setColunas({C{S("ID"), S("ID"), 0, {}, false}, C{S("CUNID"), S("Código"), 80, Qt::AlignCenter},
                                 C{S("TPMED"), S("Medida"), 260},
                                 C{S("QCARGA"), S("Quantidade"), 140, Qt::AlignCenter, true, 2, true}});
    m_grade.colunas->aplica(m_grade.grade);
    // The last column, the quantity, takes the width left over when the form grows.
    m_grade.grade->horizontalHeader()->setStretchLastSection(true);
}

bool TFormCTE_INF_CARGA::adiciona()
{
    TCTE c;
    c.ID_CTE = m_idCTE;
    c.CUNID = TQVBase::PegaIDCombo(ComboBoxCUNID);
    c.TPMED = EditTPMED->text();
    // A text that is no number raises an error here, before anything is stored, and the Protegido
    // around the button's handler receives it.
    c.QCARGA = ValorDoCampo(EditQCARGA, "QTD");
    if (c.InserirInfCarga())
        return true;
    // InserirInfCarga has already told the operator why, so only the focus is moved, to the field
    // that caused the refusal.
    EditQCARGA->setFocus();
    return false;
}

void TFormCTE_INF_CARGA::exclui(int id)
{
    TCTE c;
    // The delete goes by ID_INFO_CARGA, the id of the cargo row; ID_CTE plays no part in it.
    c.ID_INFO_CARGA = id;
    c.ExcluirInfCarga();
}
