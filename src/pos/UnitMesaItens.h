#pragma once

#include "app/QVPadrao.h"
#include "platform/core/Currency.h"
#include "platform/sql/MemDataset.h"

#include <QDateTime>
#include <QStringList>

class IVendaEmAndamento;
class QAction;
class QLabel;
class QLineEdit;
class QTableView;
class TColunasGrade;

// The pending items of one restaurant table: entry by product code (with a
// quantity typed before the numeric-pad *), pizza, changes, deletion,
// selection, printing of the selected items and their billing into the
// register's sale in progress.
class TFormMesaItens : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormMesaItens(QWidget *parent = nullptr);
    ~TFormMesaItens() override;

    int ID_Mesa = 0;
    IVendaEmAndamento *BufCaixa = nullptr;
    // True once the selected items went into the register.
    bool Faturado() const { return m_faturado; }

    void AtualizaItens(int idManter);
    void VezesExecute();
    void InsereItemExecute();
    void PizzaExecute();
    void QuantidadeExecute();
    void ValorUnExecute();
    void DescricaoExecute();
    void ExcluirItemExecute();
    void SelecionarExecute();
    void ImprimirExecute();
    void FaturarExecute();
    // Toggles the selection of a row (a click on its "X" cell).
    void AlternaSelecao(int linha);
    // The receipt of the selected items, dated `agora`.
    QStringList LinhasSelecionados(const QDateTime &agora);
    Currency TotalSelecionado() const { return m_totalSelecionado; }

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;
    void keyPressEvent(QKeyEvent *ev) override;

private:
    void FormActivate();
    void recalculaSelecao();
    QString escolheProduto(const QString &texto);
    QAction *acao(const char *nome, const char *texto, const QKeySequence &tecla, void (TFormMesaItens::*f)(),
                  bool botao);

    TMemDataset BufDados;
    TMemDatasetModelo *m_modelo = nullptr;
    TColunasGrade *m_colunas = nullptr;
    QTableView *DBGridDados = nullptr;
    QLineEdit *EditCBarras = nullptr;
    QLabel *LabelQTD, *LabelNumeroMesa, *LabelCaixaOcupado, *LabelQTDItens, *LabelTotalMesa, *LabelTotalSelecionado;
    QAction *ExcluirItem, *Imprimir, *Descricao, *Quantidade, *ValorUn, *Faturar, *Selecionar, *Pizza;
    QList<QWidget *> m_botoes;
    int m_qtdItens = 0;
    bool m_escolhendo = false;
    bool m_faturado = false;
    Currency m_totalSelecionado;
};
