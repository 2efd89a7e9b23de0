#include "transport/cte/UnitCTE_INF_CARGA.h"

#include "app/QVBase.h"
#include "app/QVGrade.h"
#include "transport/cte/libCTE.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
QString S(const char *t) { return QString::fromUtf8(t); }
} // namespace

TFormCTE_INF_CARGA::TFormCTE_INF_CARGA(QWidget *parent) : TFormCTEFilho(parent)
{
    setObjectName(S("FormCTE_INF_CARGA"));
    setWindowTitle(TituloCTE(" - Info Carga"));
    resize(640, 420);
    m_grade = grade("DBGridDados", BufDados);
    ComboBoxCUNID = new QComboBox(this);
    ComboBoxCUNID->setObjectName(S("ComboBoxCUNID"));
    EditTPMED = edit("EditTPMED", 20);
    EditQCARGA = edit("EditQCARGA", 10);
    EditQCARGA->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    btnAdicionar = KitTela::Botao(this, S("btnAdicionar"), S("Adicionar"));
    btnAdicionar->setToolTip(S("Adiciona a lista"));
    btnExcluir = KitTela::Botao(this, S("btnExcluir"), S("Excluir"));
    btnExcluir->setToolTip(S("Exclui o Item selecionado da lista"));

    auto *campos = new QHBoxLayout;
    QGroupBox *unidade = Moldura(this, "Código Unidade", ComboBoxCUNID);
    unidade->setToolTip(S("CUNID - Tipo da medida"));
    QGroupBox *medida = Moldura(this, "Medida", EditTPMED);
    medida->setToolTip(S("TPMED - Detalhamento da medida"));
    QGroupBox *qtd = Moldura(this, "QTD", EditQCARGA);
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
    TCTE::ListaUnidades(ComboBoxCUNID);
    EditTPMED->setText(S("UND"));
    EditQCARGA->setText(S("0,0000"));
    btnExcluir->setEnabled(false);
    connect(btnAdicionar, &QPushButton::clicked, this, [this] { Protegido([this] { btnAdicionarClick(); }); });
    connect(btnExcluir, &QPushButton::clicked, this, [this] { Protegido([this] { btnExcluirClick(); }); });
}

TFormCTE_INF_CARGA::~TFormCTE_INF_CARGA() { m_grade.solta(); }

void TFormCTE_INF_CARGA::Atualizar(int id)
{
    TCTE c;
    c.ID_CTE = m_idCTE;
    c.ListarInfCarga(BufDados);
    m_grade.mostra(BufDados, S("ID"), Valor(id), [this] {
        using C = TColunasGrade::Coluna;
        m_grade.colunas->setColunas({C{S("ID"), S("ID"), 0, {}, false},
                                     C{S("CUNID"), S("Código"), 80, Qt::AlignCenter},
                                     C{S("TPMED"), S("Medida"), 260},
                                     C{S("QCARGA"), S("Quantidade"), 140, Qt::AlignCenter, true, 2, true}});
        m_grade.colunas->aplica(m_grade.grade);
        m_grade.grade->horizontalHeader()->setStretchLastSection(true);
    });
    btnExcluir->setEnabled(c.QTD_REG > 0);
}

void TFormCTE_INF_CARGA::btnAdicionarClick()
{
    TCTE c;
    c.ID_CTE = m_idCTE;
    c.CUNID = TQVBase::PegaIDCombo(ComboBoxCUNID);
    c.TPMED = EditTPMED->text();
    c.QCARGA = ValorDoCampo(EditQCARGA, "QTD");
    if (!c.InserirInfCarga()) {
        EditQCARGA->setFocus();
        return;
    }
    Atualizar(0);
}

void TFormCTE_INF_CARGA::btnExcluirClick()
{
    excluiAtual(
        BufDados,
        [](int id) {
            TCTE c;
            c.ID_INFO_CARGA = id;
            c.ExcluirInfCarga();
        },
        [this](int id) { Atualizar(id); });
}
