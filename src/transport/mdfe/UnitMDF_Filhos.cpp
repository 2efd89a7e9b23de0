/*
 * Runs the edit cycle shared by the forms that derive from TFormMDFCadastroFilho. m_acao holds the
 * state: acNulo at rest, acNovo or acEditar while the fields are open. Saving and deleting end in
 * Atualizar, which reloads the grid and returns to rest through btnCancelarClick. Derived forms
 * fill in the virtual hooks and call monta from their own constructor.
 */
#include "transport/mdfe/UnitMDF_Filhos.h"

#include "app/QVGrade.h"
#include "platform/core/ErroLocalizado.h"
#include "transport/mdfe/libMDF.h"
#include "platform/core/Literais.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
using ::Literais::S;
} // namespace

// ---------------------------------------------------------------- drivers and trailers

TFormMDFCadastroFilho::TFormMDFCadastroFilho(QWidget *parent) : TFormMDFFilho(parent) {}

// A form that never called monta has no grid to release; otherwise solta must run before BufDados
// is destroyed.
TFormMDFCadastroFilho::~TFormMDFCadastroFilho()
{
    if (m_grade.grade)
        m_grade.solta();
}

// Must be called from the derived constructor once its fields exist: the closing btnCancelarClick
// calls the virtual limpa, which is pure in this class.
void TFormMDFCadastroFilho::monta(QLayout *campos, const QList<QWidget *> &listaCampos)
{
    m_grade = grade("DBGridDados", BufDados);
    m_campos = listaCampos;
    auto botao = [this](const char *nome, const char *texto) { return KitTela::Botao(this, S(nome), S(texto)); };
    btnNovo = botao("btnNovo", "Novo");
    btnEditar = botao("btnEditar", "Editar");
    btnSalvar = botao("btnSalvar", "Salvar");
    btnCancelar = botao("btnCancelar", "Cancelar");
    btnExcluir = botao("btnExcluir", "Excluir");
    auto *raiz = new QVBoxLayout(this);
    raiz->addWidget(m_grade.grade, 1);
    raiz->addLayout(campos);
    auto *lb = new QHBoxLayout;
    for (QPushButton *b : {btnNovo, btnEditar, btnSalvar, btnCancelar, btnExcluir})
        lb->addWidget(b);
    raiz->addLayout(lb);
    QWidget *anterior = m_grade.grade;
    for (QWidget *w : m_campos + QList<QWidget *>{btnNovo, btnEditar, btnSalvar, btnCancelar, btnExcluir}) {
        setTabOrder(anterior, w);
        anterior = w;
    }
    connect(btnNovo, &QPushButton::clicked, this, [this] { Protegido([this] { btnNovoClick(false); }); });
    connect(btnEditar, &QPushButton::clicked, this, [this] { Protegido([this] { btnNovoClick(true); }); });
    connect(btnSalvar, &QPushButton::clicked, this, [this] { Protegido([this] { btnSalvarClick(); }); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { Protegido([this] { btnCancelarClick(); }); });
    connect(btnExcluir, &QPushButton::clicked, this, [this] { Protegido([this] { btnExcluirClick(); }); });
    btnCancelarClick();
}

void TFormMDFCadastroFilho::Atualizar(int id)
{
    TMDF m;
    m.ID_MDF = m_idMDF;
    listar(m, BufDados);
    m_grade.mostra(BufDados, S("ID"), Valor(id), [this] { aplicaColunas(); });
    // Comes after the load because it reads the row count; it also drops anything typed and not
    // saved.
    btnCancelarClick();
}

void TFormMDFCadastroFilho::btnCancelarClick()
{
    m_acao = acNulo;
    const bool linhas = BufDados.quantidade() > 0;
    KitTela::ModoEdicao(m_campos + QList<QWidget *>{btnSalvar, btnCancelar}, {m_grade.grade, btnNovo}, false);
    // These two depend on the rows and so are left out of the list above: an empty grid keeps both
    // disabled, one row enables them.
    btnEditar->setEnabled(linhas);
    btnExcluir->setEnabled(linhas);
    limpa();
}

void TFormMDFCadastroFilho::btnNovoClick(bool editar)
{
    m_acao = editar ? acEditar : acNovo;
    if (editar)
        preenche();
    else
        preparaNovo();
    KitTela::ModoEdicao(m_campos + QList<QWidget *>{btnSalvar, btnCancelar},
                        {m_grade.grade, btnNovo, btnEditar, btnExcluir}, true);
    // Done after ModoEdicao, as Qt gives no focus to a disabled widget.
    if (!m_campos.isEmpty())
        m_campos.first()->setFocus();
}

// Does nothing at rest. When confere refuses or grava throws, Atualizar is not reached, so the
// form stays in editing with the typed values.
void TFormMDFCadastroFilho::btnSalvarClick()
{
    if (m_acao == acNulo || !confere())
        return;
    TMDF m;
    m.ID_MDF = m_idMDF;
    const int id = grava(m, m_acao == acEditar ? idAtual(BufDados) : 0);
    Atualizar(id);
}

void TFormMDFCadastroFilho::btnExcluirClick()
{
    excluiAtual(
        BufDados,
        [this](int id) {
            TMDF m;
            m.ID_MDF = m_idMDF;
            exclui(m, id);
        },
        [this](int id) { Atualizar(id); });
}
