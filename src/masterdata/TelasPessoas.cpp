/*
 * Shows the people in a grid and opens, deletes or restores the selected one. Every refresh goes
 * through Consultar, which searches with the text and the Ativos box, replaces BufDados, and sets
 * the selection, buttons and counter to match. The handlers act on the row given by idAtual and
 * then call Consultar again with the ID to select. The data class and the edit screen come from
 * the derived form, which must call Prepara at the end of its own constructor.
 */
#include "masterdata/TelasPessoas.h"

#include "app/QVBase.h"
#include "app/QVGrade.h"
#include "app/libConfig.h"
#include "masterdata/TelasCadastro.h"
#include "masterdata/libPessoas.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>

#include <memory>

using TelasCadastro::botao;

// BufDados is a member, so it is destroyed before the base class deletes the child widgets. Grid
// and model let go of it first, or they could still read freed rows.
TFormPessoas::~TFormPessoas()
{
    DBGridDados->setModel(nullptr);
    DataSource->setDados(nullptr);
}

TFormPessoas::TFormPessoas(QWidget *parent, const Textos &textos)
    : TQVPadrao(parent), m_textos(textos)
{
    resize(820, 520);

    EditBuscar = TelasCadastro::noGrupo<QLineEdit>(this, "EditBuscar", QStringLiteral("Buscar"), QRect(10, 8, 600, 50));
    CheckBoxAtivos = new QCheckBox(QStringLiteral("Ativos"), this);
    CheckBoxAtivos->setObjectName(QStringLiteral("CheckBoxAtivos"));
    CheckBoxAtivos->setGeometry(620, 28, 100, 22);
    CheckBoxAtivos->setChecked(true);

    DBGridDados = TelasCadastro::grade(this, "DBGridDados", QRect(10, 64, 800, 370), &BufDados, DataSource, m_colunas);

    LabelQTDRegistros = new QLabel(QStringLiteral("0 registros encontrados"), this);
    LabelQTDRegistros->setObjectName(QStringLiteral("LabelQTDRegistros"));
    LabelQTDRegistros->setGeometry(10, 440, 300, 20);

    const int y = 470, h = 34;
    BtnNovo = botao(this, "BtnNovo", QStringLiteral("Novo"), QRect(10, y, 100, h));
    BtnEditar = botao(this, "BtnEditar", QStringLiteral("Editar"), QRect(115, y, 100, h));
    btnExcluir = botao(this, "btnExcluir", QStringLiteral("Excluir"), QRect(220, y, 100, h));
    BtnImprimir = botao(this, "BtnImprimir", QStringLiteral("Imprimir"), QRect(325, y, 100, h));

    connect(EditBuscar, &QLineEdit::textChanged, this, [this] { Protegido([this] { EditBuscarChange(); }); });
    connect(CheckBoxAtivos, &QCheckBox::toggled, this, [this] { Protegido([this] { CheckBoxAtivosChange(); }); });
    connect(BtnNovo, &QPushButton::clicked, this, [this] { Protegido([this] { BtnNovoClick(BtnNovo); }); });
    connect(BtnEditar, &QPushButton::clicked, this, [this] { Protegido([this] { BtnNovoClick(BtnEditar); }); });
    connect(btnExcluir, &QPushButton::clicked, this, [this] { Protegido([this] { btnExcluirClick(); }); });
    connect(BtnImprimir, &QPushButton::clicked, this, [this] { Protegido([this] { BtnImprimirClick(); }); });
    connect(DBGridDados, &QTableView::doubleClicked, this, [this] { Protegido([this] { DBGridDadosDblClick(); }); });

    // FormCreate
    setWindowTitle((Config ? Config->FantasiaEmissor() : QString()) + m_textos.titulo);
    // The 40 pixels leave room beside the columns. With the grid 800 wide, w is 760 and the
    // columns take 76, 152, 304 and 228.
    const double w = DBGridDados->width() - 40;
    const auto centro = Qt::AlignCenter;
    m_colunas->setColunas({{QStringLiteral("ID"), QStringLiteral("Cod"), int(w * 0.1), centro},
                           {QStringLiteral("DOC"), QStringLiteral("Documento"), int(w * 0.2), centro},
                           {QStringLiteral("RAZAO"), m_textos.tituloRazao, int(w * 0.4)},
                           {QStringLiteral("FANTASIA"), QStringLiteral("Fantasia"), int(w * 0.3)}});
}

void TFormPessoas::Prepara()
{
    // Cannot be part of the constructor: Consultar calls novaPessoa, which is pure virtual until
    // the derived object exists.
    AplicaPadroes();
    Protegido([this] { Consultar(0); });
}

int TFormPessoas::idAtual() const
{
    const QModelIndex i = DBGridDados->currentIndex();
    // 0 stands for no row, which the callers test or pass on.
    if (!i.isValid() || i.row() >= BufDados.quantidade())
        return 0;
    return BufDados.valor(i.row(), BufDados.indiceColuna(QStringLiteral("ID"))).asInteger();
}

void TFormPessoas::Consultar(int id)
{
    // The search fills a separate set, so one that throws leaves the rows on screen untouched.
    TMemDataset novo;
    const int n = novaPessoa()->Busca(novo, EditBuscar->text(), CheckBoxAtivos->isChecked());
    BufDados = novo;
    DataSource->atualiza();
    m_colunas->aplica(DBGridDados);
    int linha = 0;
    // An ID that is 0 or not listed leaves linha at 0, the first row.
    if (id != 0 && BufDados.localiza(QStringLiteral("ID"), Valor(id)))
        linha = BufDados.posicao();
    if (n > 0)
        DBGridDados->setCurrentIndex(m_colunas->index(linha, 0));
    BtnEditar->setEnabled(n > 0);
    BtnImprimir->setEnabled(n > 0);
    btnExcluir->setEnabled(n > 0);
    LabelQTDRegistros->setText(TQVBase::Contagem(n, QStringLiteral("registro encontrado"), QStringLiteral("registros encontrados")));
}

void TFormPessoas::EditBuscarChange()
{
    Consultar(0);
}

void TFormPessoas::CheckBoxAtivosChange()
{
    // Unticked, the same button brings a record back, so its caption follows the box.
    btnExcluir->setText(CheckBoxAtivos->isChecked() ? QStringLiteral("Excluir") : QStringLiteral("Restaurar"));
    Consultar(0);
}

bool TFormPessoas::eventFilter(QObject *obj, QEvent *ev)
{
    // FormKeyDown: the search box drives the list.
    if (ev->type() == QEvent::KeyPress && obj == EditBuscar && EditBuscar->hasFocus()) {
        auto *k = static_cast<QKeyEvent *>(ev);
        std::function<void()> enter;
        // Outside pick mode the function stays empty, so Enter has no action to run here.
        if (m_busca)
            enter = [this] { Protegido([this] { DBGridDadosDblClick(); }); };
        if (TelasCadastro::TeclaBusca(k, DBGridDados, enter))
            return true;
    }
    return TQVPadrao::eventFilter(obj, ev);
}

void TFormPessoas::BtnNovoClick(QObject *sender)
{
    const int id = idAtual();
    const bool novo = sender == BtnNovo;
    // Only editing is refused on row 1; Novo works whichever row is selected.
    if (!novo && id == 1) {
        TQVBase::Aviso(m_textos.alterarPadrao);
        return;
    }
    Consultar(editaPessoa(novo ? acNovo : acEditar, id));
}

void TFormPessoas::DBGridDadosDblClick()
{
    if (m_busca) {
        m_idEscolhido = idAtual();
        accept();
        return;
    }
    // Going through the button keeps its enabled state in force: on an empty list nothing opens.
    if (BtnEditar->isEnabled())
        BtnEditar->click();
}

void TFormPessoas::btnExcluirClick()
{
    const int id = idAtual();
    if (id == 0)
        return;
    if (id == 1) {
        TQVBase::Aviso(m_textos.excluirPadrao);
        return;
    }
    const int linha = DBGridDados->currentIndex().row();
    // The row is expected to leave the list, so the one above is selected next: from row 5, row 4.
    // On the first row its own ID is kept, and Consultar falls back to the top when it is gone.
    int anterior = id;
    if (linha > 0)
        anterior = BufDados.valor(linha - 1, BufDados.indiceColuna(QStringLiteral("ID"))).asInteger();
    // The flag is false (deactivate) with Ativos ticked and true (restore) with it unticked.
    novaPessoa()->AtivaDesativa(id, !CheckBoxAtivos->isChecked());
    Consultar(anterior);
}

