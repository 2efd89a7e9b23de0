#include "masterdata/UnitClientes.h"

#include "app/QVBase.h"
#include "app/QVGrade.h"
#include "app/QVInput.h"
#include "app/RegistroFormularios.h"
#include "app/libConfig.h"
#include "masterdata/TelasCadastro.h"
#include "masterdata/UnitClientes2.h"
#include "masterdata/libClientes.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>

#include <memory>

using TelasCadastro::botao;

TFormClientes::~TFormClientes()
{
    DBGridDados->setModel(nullptr);
    DataSource->setDados(nullptr);
}

TFormClientes::TFormClientes(QWidget *parent)
    : TQVPadrao(parent)
{
    setObjectName(QStringLiteral("FormClientes"));
    resize(820, 520);

    EditBuscar = TelasCadastro::noGrupo<QLineEdit>(this, "EditBuscar", QStringLiteral("Buscar"), QRect(10, 8, 600, 50));
    CheckBoxAtivos = new QCheckBox(QStringLiteral("Ativos"), this);
    CheckBoxAtivos->setObjectName(QStringLiteral("CheckBoxAtivos"));
    CheckBoxAtivos->setGeometry(620, 28, 100, 22);
    CheckBoxAtivos->setChecked(true);

    DBGridDados = new QTableView(this);
    DBGridDados->setObjectName(QStringLiteral("DBGridDados"));
    DBGridDados->setGeometry(10, 64, 800, 370);
    DBGridDados->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridDados->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridDados->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DataSource = new TMemDatasetModelo(&BufDados, this);
    m_colunas = new TColunasGrade(this);
    m_colunas->setSourceModel(DataSource);
    DBGridDados->setModel(m_colunas);

    LabelQTDRegistros = new QLabel(QStringLiteral("0 registros encontrados"), this);
    LabelQTDRegistros->setObjectName(QStringLiteral("LabelQTDRegistros"));
    LabelQTDRegistros->setGeometry(10, 440, 300, 20);

    const int y = 470, h = 34;
    BtnNovo = botao(this, "BtnNovo", QStringLiteral("Novo"), QRect(10, y, 100, h));
    BtnEditar = botao(this, "BtnEditar", QStringLiteral("Editar"), QRect(115, y, 100, h));
    btnExcluir = botao(this, "btnExcluir", QStringLiteral("Excluir"), QRect(220, y, 100, h));
    BtnImprimir = botao(this, "BtnImprimir", QStringLiteral("Imprimir"), QRect(325, y, 100, h));
    BtnAniversariantes = botao(this, "BtnAniversariantes", QStringLiteral("Aniversariantes"), QRect(430, y, 130, h));
    BtnClonarFornecedor =
        botao(this, "BtnClonarFornecedor", QStringLiteral("Clonar Fornecedor"), QRect(565, y, 150, h));

    connect(EditBuscar, &QLineEdit::textChanged, this, [this] { Protegido([this] { EditBuscarChange(); }); });
    connect(CheckBoxAtivos, &QCheckBox::toggled, this, [this] { Protegido([this] { CheckBoxAtivosChange(); }); });
    connect(BtnNovo, &QPushButton::clicked, this, [this] { Protegido([this] { BtnNovoClick(BtnNovo); }); });
    connect(BtnEditar, &QPushButton::clicked, this, [this] { Protegido([this] { BtnNovoClick(BtnEditar); }); });
    connect(btnExcluir, &QPushButton::clicked, this, [this] { Protegido([this] { btnExcluirClick(); }); });
    connect(BtnImprimir, &QPushButton::clicked, this, [this] { Protegido([this] { BtnImprimirClick(); }); });
    connect(BtnAniversariantes, &QPushButton::clicked, this,
            [this] { Protegido([this] { BtnAniversariantesClick(); }); });
    connect(BtnClonarFornecedor, &QPushButton::clicked, this,
            [this] { Protegido([this] { BtnClonarFornecedorClick(); }); });
    connect(DBGridDados, &QTableView::doubleClicked, this, [this] { Protegido([this] { DBGridDadosDblClick(); }); });

    AplicaPadroes();

    // FormCreate
    setWindowTitle((Config ? Config->FantasiaEmissor() : QString()) + QStringLiteral(" - Clientes"));
    const double w = DBGridDados->width() - 40;
    const auto centro = Qt::AlignCenter;
    m_colunas->setColunas({{QStringLiteral("ID"), QStringLiteral("Cod"), int(w * 0.1), centro},
                           {QStringLiteral("DOC"), QStringLiteral("Documento"), int(w * 0.2), centro},
                           {QStringLiteral("RAZAO"), QStringLiteral("Nome ou Razão"), int(w * 0.4)},
                           {QStringLiteral("FANTASIA"), QStringLiteral("Fantasia"), int(w * 0.3)}});
    Protegido([this] { Consultar(0); });
}

int TFormClientes::idAtual() const
{
    const QModelIndex i = DBGridDados->currentIndex();
    if (!i.isValid() || i.row() >= BufDados.quantidade())
        return 0;
    return BufDados.valor(i.row(), BufDados.indiceColuna(QStringLiteral("ID"))).asInteger();
}

void TFormClientes::Consultar(int id)
{
    TMemDataset novo;
    const int n = TCliente().Busca(novo, EditBuscar->text(), CheckBoxAtivos->isChecked());
    BufDados = novo;
    DataSource->atualiza();
    m_colunas->aplica(DBGridDados);
    int linha = 0;
    if (id != 0 && BufDados.localiza(QStringLiteral("ID"), Valor(id)))
        linha = BufDados.posicao();
    if (n > 0)
        DBGridDados->setCurrentIndex(m_colunas->index(linha, 0));
    BtnEditar->setEnabled(n > 0);
    BtnImprimir->setEnabled(n > 0);
    btnExcluir->setEnabled(n > 0);
    LabelQTDRegistros->setText(QString::number(n) + QStringLiteral(" registros encontrados"));
}

void TFormClientes::EditBuscarChange()
{
    Consultar(0);
}

void TFormClientes::CheckBoxAtivosChange()
{
    btnExcluir->setText(CheckBoxAtivos->isChecked() ? QStringLiteral("Excluir") : QStringLiteral("Restaurar"));
    Consultar(0);
}

bool TFormClientes::eventFilter(QObject *obj, QEvent *ev)
{
    // FormKeyDown: the search box drives the list.
    if (ev->type() == QEvent::KeyPress && obj == EditBuscar && EditBuscar->hasFocus()) {
        auto *k = static_cast<QKeyEvent *>(ev);
        std::function<void()> enter;
        if (m_busca)
            enter = [this] { Protegido([this] { DBGridDadosDblClick(); }); };
        if (TelasCadastro::TeclaBusca(k, DBGridDados, enter))
            return true;
    }
    return TQVPadrao::eventFilter(obj, ev);
}

void TFormClientes::BtnNovoClick(QObject *sender)
{
    const int id = idAtual();
    const bool novo = sender == BtnNovo;
    if (!novo && id == 1) {
        TQVBase::Aviso(QStringLiteral("Não se pode alterar o cliente padrão!"));
        return;
    }
    auto tela = std::make_unique<TFormClientes2>(this);
    tela->setDono(this);
    tela->setAcao(novo ? acNovo : acEditar);
    tela->setID_Cliente(id);
    tela->exec();
    const int volta = tela->ID_Cliente();
    tela.reset();
    Consultar(volta);
}

void TFormClientes::DBGridDadosDblClick()
{
    if (m_busca) {
        m_idCliente = idAtual();
        accept();
        return;
    }
    if (BtnEditar->isEnabled())
        BtnEditar->click();
}

void TFormClientes::btnExcluirClick()
{
    const int id = idAtual();
    if (id == 0)
        return;
    if (id == 1) {
        TQVBase::Aviso(QStringLiteral("Não se pode excluir o cliente padrão!"));
        return;
    }
    const int linha = DBGridDados->currentIndex().row();
    int anterior = id;
    if (linha > 0)
        anterior = BufDados.valor(linha - 1, BufDados.indiceColuna(QStringLiteral("ID"))).asInteger();
    TCliente().AtivaDesativa(id, !CheckBoxAtivos->isChecked());
    Consultar(anterior);
}

void TFormClientes::BtnClonarFornecedorClick()
{
    QVariantMap retorno;
    if (!TRegistroFormularios::abre(QStringLiteral("TFormFornecedores"), this, {{QStringLiteral("Busca"), true}},
                                    retorno))
        return;
    const int idFornecedor = retorno.value(QStringLiteral("ID_Fornecedor")).toInt();
    if (idFornecedor < 2)
        return;
    if (!TQVBase::Confirma(QStringLiteral("Desenha clonar o fornecedor para usá-lo como destinatário de NFe?")))
        return;
    const int novo = TCliente().ClonarFornecedor(idFornecedor);
    Consultar(novo);
}

void TFormClientes::BtnImprimirClick()
{
    TQVInput entrada(this);
    int indice = 0;
    if (!entrada.PedeOpcao(QStringLiteral("Imprimir"), QStringLiteral("Selecione a opção desejada."),
                           {QStringLiteral("Listados"), QStringLiteral("Selecionado")}, indice))
        return;
    // The report screens register themselves; without them there is nothing to show.
    const QVariantMap p{{QStringLiteral("ID_Cliente"), idAtual()}};
    TRegistroFormularios::abre(indice == 0 ? QStringLiteral("TFormReportClientes") : QStringLiteral("TFormReportCliente"),
                               this, p);
}

void TFormClientes::BtnAniversariantesClick()
{
    TRegistroFormularios::abre(QStringLiteral("TFormReportAniversariantes"), this);
}
