#include "transport/cte/UnitCTE_CHAVES.h"

#include "transport/cte/libCTE.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
QString S(const char *t) { return QString::fromUtf8(t); }
} // namespace

TFormCTE_CHAVES::TFormCTE_CHAVES(QWidget *parent) : TFormCTEFilho(parent)
{
    setObjectName(S("FormCTE_CHAVES"));
    setWindowTitle(TituloCTE(" - Chaves"));
    resize(640, 420);
    m_grade = grade("DBGridDados", BufDados);
    EditChave = edit("EditChave", 60);
    btnAdicionar = KitTela::Botao(this, S("btnAdicionar"), S("Adicionar"));
    btnAdicionar->setToolTip(S("Adiciona a lista"));
    btnExcluir = KitTela::Botao(this, S("btnExcluir"), S("Excluir"));
    btnExcluir->setToolTip(S("Exclui o Item selecionado da lista"));

    auto *linha = new QHBoxLayout;
    linha->addWidget(Moldura(this, "Chave", EditChave), 1);
    linha->addWidget(btnAdicionar, 0, Qt::AlignBottom);
    linha->addWidget(btnExcluir, 0, Qt::AlignBottom);
    auto *raiz = new QVBoxLayout(this);
    raiz->addLayout(linha);
    raiz->addWidget(m_grade.grade, 1);
    setTabOrder(EditChave, btnAdicionar);
    setTabOrder(btnAdicionar, btnExcluir);
    setTabOrder(btnExcluir, m_grade.grade);

    AplicaPadroes();
    btnExcluir->setEnabled(false);
    connect(btnAdicionar, &QPushButton::clicked, this, [this] { Protegido([this] { btnAdicionarClick(); }); });
    connect(btnExcluir, &QPushButton::clicked, this, [this] { Protegido([this] { btnExcluirClick(); }); });
}

TFormCTE_CHAVES::~TFormCTE_CHAVES() { m_grade.solta(); }

void TFormCTE_CHAVES::Atualizar(int id)
{
    TCTE c;
    c.ID_CTE = m_idCTE;
    c.ListarChaves(BufDados);
    m_grade.mostra(BufDados, S("ID"), Valor(id), [this] { colunas(m_grade, {{"CHAVE", "Chave"}}); });
    btnExcluir->setEnabled(c.QTD_REG > 0);
}

void TFormCTE_CHAVES::btnAdicionarClick()
{
    TCTE c;
    c.ID_CTE = m_idCTE;
    c.CHAVE = EditChave->text();
    if (!c.InserirChave()) {
        EditChave->setFocus();
        return;
    }
    Atualizar(0);
}

void TFormCTE_CHAVES::btnExcluirClick()
{
    excluiAtual(
        BufDados,
        [](int id) {
            TCTE c;
            c.ID_CHAVES = id;
            c.ExcluirChave();
        },
        [this](int id) { Atualizar(id); });
}
