#include "fiscal/UnitRejeicaoNF.h"

#include "app/PintorStatus.h"
#include "app/QVBase.h"
#include "fiscal/UnitNF.h"
#include "fiscal/libFiscal.h"
#include "platform/core/ValidadorDocumento.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QString S(const char *t) { return QString::fromUtf8(t); }

bool enviada(int status) { return status == 135 || status == 136; }

} // namespace

TFormRejeicaoNF::~TFormRejeicaoNF() { m_grade.solta(); }

TFormRejeicaoNF::TFormRejeicaoNF(QWidget *parent) : TQVPadrao(parent)
{
    setObjectName(S("FormRejeicaoNF"));
    resize(900, 520);
    m_grade = GradeDados::cria(this, S("DBGridDados"), BufDados);
    m_grade.grade->setItemDelegate(new TPintorStatus(S("CSTAT"), &CoresStatusEvento, m_grade.grade));

    GroupBoxChave = new QGroupBox(S("Chave"), this);
    GroupBoxChave->setObjectName(S("GroupBoxChave"));
    EditChave = new QLineEdit(GroupBoxChave);
    EditChave->setObjectName(S("EditChave"));
    EditChave->setMaxLength(60);
    (new QHBoxLayout(GroupBoxChave))->addWidget(EditChave);
    auto botao = [this](const char *nome, const char *texto, void (TFormRejeicaoNF::*f)()) {
        return KitTela::Botao(this, S(nome), S(texto), [this, f] { Protegido([this, f] { (this->*f)(); }); });
    };
    btnAdicionarChave = botao("btnAdicionarChave", "Adicionar Chave da NF", &TFormRejeicaoNF::btnAdicionarChaveClick);
    btnTransmitir = botao("btnTransmitir", "Transmitir Selecionada", &TFormRejeicaoNF::btnTransmitirClick);
    btnImprimir = botao("btnImprimir", "Imprimir", &TFormRejeicaoNF::btnImprimirClick);
    btnExportar = botao("btnExportar", "Exportar", &TFormRejeicaoNF::btnExportarClick);
    btnExcluir = botao("btnExcluir", "Excluir", &TFormRejeicaoNF::btnExcluirClick);
    LabelStatus = new QLabel(S("Status:"), this);
    LabelStatus->setObjectName(S("LabelStatus"));

    auto *topo = new QHBoxLayout;
    topo->addWidget(GroupBoxChave, 1);
    topo->addWidget(btnAdicionarChave);
    auto *botoes = new QHBoxLayout;
    for (QPushButton *b : {btnTransmitir, btnImprimir, btnExportar, btnExcluir})
        botoes->addWidget(b);
    botoes->addStretch(1);
    auto *g = new QVBoxLayout(this);
    g->addLayout(topo);
    g->addWidget(m_grade.grade, 1);
    g->addWidget(LabelStatus);
    g->addLayout(botoes);
    AplicaPadroes();

    // FormCreate
    setWindowTitle(S("Rejeição de NF de Terceiros"));
    LigaSaida(EditChave, [this](QObject *) {
        EditChave->setText(ValidadorDocumento::caracteresChave(EditChave->text()));
    });
    connect(m_grade.grade->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { DataSourceDadosDataChange(); });
    for (QPushButton *b : {btnTransmitir, btnImprimir, btnExportar, btnExcluir})
        b->setEnabled(false);
    connect(this, &TQVPadrao::Ativado, this, [this] { Protegido([this] { Consultar(0); }); });
}

void TFormRejeicaoNF::Consultar(int id)
{
    TFiscal f;
    f.ListarRejeicoes(BufDados);
    m_qtd = BufDados.quantidade();
    m_grade.mostra(BufDados, S("ID"), Valor(id), [this] { ajustaColunas(); });
    for (QPushButton *b : {btnExcluir, btnTransmitir, btnImprimir, btnExportar})
        b->setEnabled(m_qtd > 0);
    btnAdicionarChave->setEnabled(true);
    DataSourceDadosDataChange();
}

void TFormRejeicaoNF::ajustaColunas()
{
    const int w = qMax(m_grade.grade->width() - 40, 0);
    using C = TColunasGrade::Coluna;
    auto col = [w](const char *campo, const char *titulo, double parte) {
        return C{S(campo), S(titulo), int(w * parte), Qt::AlignCenter, parte > 0};
    };
    m_grade.colunas->setColunas({col("ID", "", 0), col("DATA_HORA", "Data Hora", 0.20), col("CHAVE", "Chave", 0.50),
                                 col("CSTAT", "Status", 0.10), col("PROTOCOLO", "Protocolo", 0.20),
                                 col("XMOTIVO", "", 0), col("XML", "", 0)});
    m_grade.colunas->aplica(m_grade.grade);
}

void TFormRejeicaoNF::resizeEvent(QResizeEvent *ev)
{
    TQVPadrao::resizeEvent(ev);
    ajustaColunas();
}

void TFormRejeicaoNF::DataSourceDadosDataChange()
{
    LabelStatus->setText(S("Status: ") + (linha() ? BufDados.campo(S("XMOTIVO")).asString() : QString()));
}

void TFormRejeicaoNF::btnAdicionarChaveClick()
{
    const QString chave = ValidadorDocumento::caracteresChave(EditChave->text());
    if (!TQVBase::ValidaChaveAcesso(chave, false)) {
        TQVBase::Aviso(S("Chave inválida!"));
        EditChave->setFocus();
        return;
    }
    TFiscal f;
    f.CHAVE = chave;
    f.InserirRejeicao();
    Consultar(f.ID);
}

void TFormRejeicaoNF::btnTransmitirClick()
{
    if (!linha())
        return;
    const int id = BufDados.campo(S("ID")).asInteger();
    TFiscal f;
    f.ID = id;
    f.CHAVE = BufDados.campo(S("CHAVE")).asString().trimmed();
    struct Recarrega {
        TFormRejeicaoNF *tela;
        int id;
        ~Recarrega() { TQVPadrao::Protegido([this] { tela->Consultar(id); }); }
    } recarrega{this, id};
    f.EnviarRejeicao();
}

void TFormRejeicaoNF::btnImprimirClick()
{
    if (!linha())
        return;
    TFiscal f;
    f.ImprimirRejeicao(BufDados.campo(S("XML")).asString());
}

void TFormRejeicaoNF::btnExportarClick()
{
    if (!linha())
        return;
    QString pasta;
    if (!TQVBase::SelecionaPasta(S("Selecione o local para exportação..."), pasta) || pasta.trimmed().isEmpty())
        return;
    TFiscal f;
    f.CHAVE = BufDados.campo(S("CHAVE")).asString().trimmed();
    f.ExportarRejeicao(BufDados.campo(S("XML")).asString(), pasta);
}

void TFormRejeicaoNF::btnExcluirClick()
{
    if (!linha())
        return;
    if (enviada(BufDados.campo(S("CSTAT")).asInteger())) {
        TQVBase::Aviso(S("Rejeição já enviada!"));
        return;
    }
    const int l = BufDados.posicao();
    TFiscal f;
    f.ID = BufDados.campo(S("ID")).asInteger();
    f.ExcluirRejeicao();
    int anterior = 0;
    if (l > 0) {
        BufDados.setPosicao(l - 1);
        anterior = BufDados.campo(S("ID")).asInteger();
    }
    Consultar(anterior);
}
