#include "transport/mdfe/UnitMDF_Filhos.h"

#include "app/QVGrade.h"
#include "platform/core/ErroLocalizado.h"
#include "transport/mdfe/libMDF.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
QString S(const char *t) { return QString::fromUtf8(t); }
} // namespace

TFormMDFFilho::TFormMDFFilho(QWidget *parent) : TQVPadrao(parent) {}

void TFormMDFFilho::showEvent(QShowEvent *ev)
{
    if (!m_mostrado) {
        m_mostrado = true;
        Protegido([this] { Atualizar(0); });
    }
    TQVPadrao::showEvent(ev);
}

GradeDados TFormMDFFilho::grade(const char *nome, TMemDataset &dados)
{
    return GradeDados::cria(this, S(nome), dados);
}

int TFormMDFFilho::idAtual(const TMemDataset &dados)
{
    return dados.quantidade() == 0 || dados.eof() ? 0 : dados.campo(S("ID")).asInteger();
}

int TFormMDFFilho::idAnterior(TMemDataset &dados)
{
    const int linha = dados.posicao();
    dados.setPosicao(qMax(0, linha - 1));
    const int id = idAtual(dados);
    dados.setPosicao(linha);
    return id;
}

int InteiroDoCampo(const QLineEdit *edit, const char *campo)
{
    bool ok = false;
    const int v = edit->text().trimmed().toInt(&ok);
    if (!ok)
        throw ErroLocalizado(S("\"") + edit->text() + S("\" não é um número inteiro válido para ") + S(campo)
                             + S("!"));
    return v;
}

void TFormMDFFilho::excluiAtual(TMemDataset &dados, const std::function<void(int)> &exclui,
                                const std::function<void(int)> &atualiza)
{
    const int id = idAtual(dados);
    if (id <= 0)
        return;
    const int anterior = idAnterior(dados);
    exclui(id);
    atualiza(anterior == id ? 0 : anterior);
}

void TFormMDFFilho::ligaDelete(QTableView *grid, QPushButton *botao)
{
    grid->installEventFilter(this);
    m_deletes.append({grid, botao});
}

bool TFormMDFFilho::eventFilter(QObject *obj, QEvent *ev)
{
    if (ev->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(ev)->key() == Qt::Key_Delete)
        for (const auto &[grid, botao] : std::as_const(m_deletes))
            if (obj == grid && botao->isEnabled()) {
                botao->click();
                return true;
            }
    return TQVPadrao::eventFilter(obj, ev);
}

QLineEdit *TFormMDFFilho::edit(const char *nome, int tamanho)
{
    auto *e = new QLineEdit(this);
    e->setObjectName(S(nome));
    if (tamanho > 0)
        e->setMaxLength(tamanho);
    return e;
}

void TFormMDFFilho::colunas(const GradeDados &g, const QList<std::pair<const char *, const char *>> &lista)
{
    using C = TColunasGrade::Coluna;
    QList<C> cols{C{S("ID"), S("ID"), 0, {}, false}};
    for (const auto &[campo, titulo] : lista)
        cols << C{S(campo), S(titulo), 0};
    g.colunas->setColunas(cols);
    g.colunas->aplica(g.grade);
    g.grade->resizeColumnsToContents();
    for (int c = 0; c < g.grade->model()->columnCount(); ++c)
        if (!g.grade->isColumnHidden(c))
            g.grade->setColumnWidth(c, qMax(g.grade->columnWidth(c), 60));
    g.grade->horizontalHeader()->setStretchLastSection(true);
}

// ---------------------------------------------------------------- drivers and trailers

TFormMDFCadastroFilho::TFormMDFCadastroFilho(QWidget *parent) : TFormMDFFilho(parent) {}

TFormMDFCadastroFilho::~TFormMDFCadastroFilho()
{
    if (m_grade.grade)
        m_grade.solta();
}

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
    btnCancelarClick();
}

void TFormMDFCadastroFilho::btnCancelarClick()
{
    m_acao = acNulo;
    const bool linhas = BufDados.quantidade() > 0;
    KitTela::ModoEdicao(m_campos + QList<QWidget *>{btnSalvar, btnCancelar}, {m_grade.grade, btnNovo}, false);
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
    if (!m_campos.isEmpty())
        m_campos.first()->setFocus();
}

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
