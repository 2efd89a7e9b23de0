#include "transport/cte/UnitRejeicaoCTE.h"

#include "app/QVBase.h"
#include "platform/core/ValidadorDocumento.h"
#include "transport/cte/UnitCTE_CartaCorrecao.h"
#include "transport/cte/libCTE.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QString S(const char *t) { return QString::fromUtf8(t); }

bool enviada(int status) { return status == 135 || status == 136; }

} // namespace

TFormRejeicaoCTE::~TFormRejeicaoCTE() { m_grade.solta(); }

TFormRejeicaoCTE::TFormRejeicaoCTE(QWidget *parent) : TQVPadrao(parent)
{
    setObjectName(S("FormRejeicaoCTE"));
    resize(900, 520);
    m_grade = GradeDados::cria(this, S("DBGridDados"), BufDados);
    m_grade.grade->setItemDelegate(PintorStatusTransporte(S("CSTAT"), CoresStatusEventoCTe(true), m_grade.grade));

    auto caixa = [this](const char *nomeCaixa, const char *titulo, const char *nome) {
        auto *g = new QGroupBox(S(titulo), this);
        g->setObjectName(S(nomeCaixa));
        auto *e = new QLineEdit(g);
        e->setObjectName(S(nome));
        e->setMaxLength(60);
        (new QHBoxLayout(g))->addWidget(e);
        return std::pair{g, e};
    };
    std::tie(GroupBoxChave, EditChave) = caixa("GroupBoxChave", "Chave", "EditChave");
    std::tie(GroupBoxMotivo, EditMotivo) = caixa("GroupBoxMotivo", "Motivo", "EditMotivo");
    auto botao = [this](const char *nome, const char *texto, void (TFormRejeicaoCTE::*f)()) {
        return KitTela::Botao(this, S(nome), S(texto), [this, f] { Protegido([this, f] { (this->*f)(); }); });
    };
    btnAdicionarChave = botao("btnAdicionarChave", "Adicionar Chave da NF", &TFormRejeicaoCTE::btnAdicionarChaveClick);
    btnTransmitir = botao("btnTransmitir", "Transmitir Selecionada", &TFormRejeicaoCTE::btnTransmitirClick);
    btnImprimir = botao("btnImprimir", "Imprimir", &TFormRejeicaoCTE::btnImprimirClick);
    btnExportar = botao("btnExportar", "Exportar", &TFormRejeicaoCTE::btnExportarClick);
    btnExcluir = botao("btnExcluir", "Excluir", &TFormRejeicaoCTE::btnExcluirClick);
    LabelStatus = new QLabel(S("Status:"), this);
    LabelStatus->setObjectName(S("LabelStatus"));
    LabelStatus->setStyleSheet(S("color: blue; background: white; padding: 2px;"));

    // The key and its button on one line, inside the key's box.
    GroupBoxChave->layout()->addWidget(btnAdicionarChave);
    auto *botoes = new QHBoxLayout;
    for (QPushButton *b : {btnTransmitir, btnImprimir, btnExportar, btnExcluir})
        botoes->addWidget(b);
    botoes->addStretch(1);
    auto *g = new QVBoxLayout(this);
    g->addWidget(GroupBoxChave);
    g->addWidget(m_grade.grade, 1);
    g->addWidget(LabelStatus);
    g->addWidget(GroupBoxMotivo);
    g->addLayout(botoes);
    QWidget *anterior = EditChave;
    for (QWidget *w : QList<QWidget *>{btnAdicionarChave, m_grade.grade, EditMotivo, btnTransmitir, btnImprimir,
                                       btnExportar, btnExcluir}) {
        setTabOrder(anterior, w);
        anterior = w;
    }
    AplicaPadroes();

    // FormCreate
    setWindowTitle(S("Rejeição de CTE e CTEOS de Terceiros"));
    LigaSaida(EditChave, [this](QObject *) {
        EditChave->setText(ValidadorDocumento::caracteresChave(EditChave->text()));
    });
    LigaSaida(EditMotivo, &TQVPadrao::PadraoTextoExit);
    connect(m_grade.grade->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { DataSourceDadosDataChange(); });
    for (QPushButton *b : {btnTransmitir, btnImprimir, btnExportar, btnExcluir})
        b->setEnabled(false);
    connect(this, &TQVPadrao::Ativado, this, [this] { Protegido([this] { Consultar(0); }); });
}

void TFormRejeicaoCTE::Consultar(int id)
{
    TCTE c;
    c.ListarRejeicoes(BufDados);
    m_qtd = c.QTD_REG;
    m_grade.mostra(BufDados, S("ID"), Valor(id), [this] { ajustaColunas(); });
    for (QPushButton *b : {btnExcluir, btnTransmitir, btnImprimir, btnExportar})
        b->setEnabled(m_qtd > 0);
    btnAdicionarChave->setEnabled(true);
    DataSourceDadosDataChange();
}

void TFormRejeicaoCTE::ajustaColunas()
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

void TFormRejeicaoCTE::resizeEvent(QResizeEvent *ev)
{
    TQVPadrao::resizeEvent(ev);
    ajustaColunas();
}

void TFormRejeicaoCTE::DataSourceDadosDataChange()
{
    LabelStatus->setText(S("Status: ") + (linha() ? BufDados.campo(S("XMOTIVO")).asString() : QString()));
}

void TFormRejeicaoCTE::btnAdicionarChaveClick()
{
    const QString chave = ValidadorDocumento::caracteresChave(EditChave->text());
    if (!TQVBase::ValidaChaveAcesso(chave, false)) {
        TQVBase::Aviso(S("Chave inválida!"));
        EditChave->setFocus();
        return;
    }
    TCTE c;
    c.CHAVE = chave;
    c.InserirRejeicao();
    Consultar(c.ID);
}

void TFormRejeicaoCTE::btnTransmitirClick()
{
    if (!linha())
        return;
    const int id = BufDados.campo(S("ID")).asInteger();
    // The list shows what was stored, also after a failed send.
    struct Recarrega {
        TFormRejeicaoCTE *tela;
        int id;
        ~Recarrega() { TQVPadrao::Protegido([this] { tela->Consultar(id); }); }
    } recarrega{this, id};
    TCTE c;
    c.ID = id;
    c.CHAVE = BufDados.campo(S("CHAVE")).asString().trimmed();
    c.TransmitirRejeicao(EditMotivo->text());
}

void TFormRejeicaoCTE::btnImprimirClick()
{
    if (!linha())
        return;
    TCTE c;
    c.ImprimirRejeicao(BufDados.campo(S("XML")).asString());
}

void TFormRejeicaoCTE::btnExportarClick()
{
    if (!linha())
        return;
    QString pasta;
    if (!TQVBase::SelecionaPasta(S("Selecione o local para exportação..."), pasta) || pasta.trimmed().isEmpty())
        return;
    TCTE c;
    c.CHAVE = BufDados.campo(S("CHAVE")).asString().trimmed();
    c.ExportarRejeicao(BufDados.campo(S("XML")).asString(), pasta);
}

void TFormRejeicaoCTE::btnExcluirClick()
{
    if (!linha())
        return;
    if (enviada(BufDados.campo(S("CSTAT")).asInteger())) {
        TQVBase::Aviso(S("Rejeição já enviada!"));
        return;
    }
    const int l = BufDados.posicao();
    TCTE c;
    c.ID = BufDados.campo(S("ID")).asInteger();
    c.ExcluirRejeicao();
    int anterior = 0;
    if (l > 0) {
        BufDados.setPosicao(l - 1);
        anterior = BufDados.campo(S("ID")).asInteger();
    }
    Consultar(anterior);
}
