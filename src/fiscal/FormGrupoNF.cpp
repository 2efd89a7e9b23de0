/*
 * Builds the pieces the NF group forms share: framed fields, state and municipality lists, a
 * document box with a CNPJ lookup button, and a grid over in-memory rows. A grid reload fills the
 * dataset through the caller's function, refreshes the model, lays out the columns and selects a
 * row. A resize repeats the layout alone.
 */
#include "fiscal/FormGrupoNF.h"

#include "app/QVBase.h"
#include "masterdata/libProdutos.h"
#include "platform/core/ValidadorDocumento.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

QWidget *TFormGrupoNF::Moldura(const QString &titulo, QWidget *controle)
{
    NomeiaControle(controle, titulo);
    return KitTela::Moldura(this, titulo, controle);
}

QComboBox *TFormGrupoNF::ListaUFs(const char *nome)
{
    return Lista(nome, TProduto().ListaUFs(), -1);
}

void TFormGrupoNF::ListaMunicipios(QComboBox *municipios, const QString &uf)
{
    // Refilling must not fire the list's change handlers; signals stay blocked until this function
    // returns. A blank state leaves the list empty.
    const QSignalBlocker b(municipios);
    KitTela::PreencheCombo(municipios, uf.trimmed().isEmpty() ? TListaCodigos() : TProduto().ListaMunicipios(uf.trimmed()),
                           -1);
}

void TFormGrupoNF::SelecionaTexto(QComboBox *lista, const QString &texto)
{
    // The match ignores letter case but needs the whole text; a text not in the list gives -1,
    // which clears the selection.
    lista->setCurrentIndex(texto.trimmed().isEmpty() ? -1 : lista->findText(texto.trimmed(), Qt::MatchFixedString));
}

bool TFormGrupoNF::CNPJConsultavel(const QString &texto)
{
    // A valid CPF passes the first test too; its 11 characters fail the second, so the lookup is
    // offered for a CNPJ alone.
    return TQVBase::ValidaCNPJCPF(texto, false) && ValidadorDocumento::caracteresDocumento(texto).size() == 14;
}

QWidget *TFormGrupoNF::CaixaDocumento(QLineEdit *&caixa, QToolButton *&botao, FiltroTecla filtro,
                                       std::function<void()> consulta)
{
    auto *linha = new QWidget(this);
    caixa = CaixaTexto("EditCNPJCPF", 18);
    LigaTecla(caixa, filtro);
    botao = KitTela::BotaoRapido(this, QStringLiteral("btnConsultaCNPJ"), QStringLiteral("..."),
                                 QStringLiteral("Consultar CNPJ"));
    botao->setEnabled(false);
    connect(caixa, &QLineEdit::textChanged, botao, [caixa, botao] { botao->setEnabled(CNPJConsultavel(caixa->text())); });
    connect(botao, &QToolButton::clicked, this, [consulta = std::move(consulta)] { Protegido(consulta); });
    auto *l = new QHBoxLayout(linha);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(caixa, 1);
    l->addWidget(botao);
    return linha;
}

bool TFormGrupoNF::ConsultaEmpresa(QWidget *botao, const QString &cnpj, TDadosEmpresa &dados)
{
    // Disabled during the lookup so that a second click cannot start another one.
    botao->setEnabled(false);
    const bool ok = TQVBase::ConsultaCNPJ(cnpj, dados);
    botao->setEnabled(CNPJConsultavel(cnpj));
    return ok;
}

// ---------------------------------------------------------------- the side-row grid

namespace {

// Lays the columns out again whenever the grid changes size.
class AjustaAoRedimensionar : public QObject
{
public:
    AjustaAoRedimensionar(QObject *pai, std::function<void()> ajusta) : QObject(pai), m_ajusta(std::move(ajusta)) {}
    bool eventFilter(QObject *obj, QEvent *ev) override
    {
        if (ev->type() == QEvent::Resize)
            m_ajusta();
        return QObject::eventFilter(obj, ev);
    }

private:
    std::function<void()> m_ajusta;
};

} // namespace

TListaGrupoNF::TListaGrupoNF(QWidget *dono, const QString &nome, QList<Coluna> colunas, int margem)
    : m_colunas(std::move(colunas)), m_margem(margem)
{
    m_grade = GradeDados::cria(dono, nome, m_dados);
    m_grade.grade->installEventFilter(new AjustaAoRedimensionar(m_grade.grade, [this] { ajusta(); }));
}

TListaGrupoNF::~TListaGrupoNF() { m_grade.solta(); }

int TListaGrupoNF::idAtual() const
{
    return m_dados.eof() ? 0 : m_dados.campo(QStringLiteral("ID")).asInteger();
}

// Moves the cursor back one row and returns that row's ID; on the first row it stays put and
// returns the current ID.
int TListaGrupoNF::idAnterior()
{
    const int atual = idAtual();
    if (m_dados.posicao() == 0)
        return atual;
    m_dados.anterior();
    return idAtual();
}

void TListaGrupoNF::ajusta()
{
    // Each column's share is a percentage of the width left after the margin: with 500 pixels
    // left, a share of 30 gives 150. The floor at 0 keeps a grid narrower than the margin from
    // yielding negative widths.
    const int w = qMax(m_grade.grade->width() - m_margem, 0);
    QList<TColunasGrade::Coluna> cs;
    for (const Coluna &c : m_colunas)
        cs.append({c.campo, c.titulo, w * c.parte / 100, c.alinhamento, c.parte > 0, c.decimais, c.milhar});
    m_grade.colunas->setColunas(cs);
    m_grade.colunas->aplica(m_grade.grade);
}

void TListaGrupoNF::recarrega(const std::function<void(TMemDataset &)> &listar, int id)
{
    listar(m_dados);
    // Without an ID to find, or when its row is gone, the first row is taken.
    if (id == 0 || !m_dados.localiza(QStringLiteral("ID"), Valor(id)))
        m_dados.primeiro();
    // Remembered here so the cursor can be put back on this row after the model refresh and the
    // layout.
    const int linha = m_dados.posicao();
    m_grade.modelo->atualiza();
    ajusta();
    m_dados.setPosicao(linha);
    if (m_dados.quantidade() > 0)
        m_grade.grade->selectRow(linha);
}
