#pragma once

#include "app/QVPadrao.h"
#include "platform/sql/MemDataset.h"
#include "pos/VendaEmAndamento.h"

#include <QString>

#include <memory>

namespace ItensCaixa {
class Gravador;
}

class QAction;
class QLabel;
class QLineEdit;
class QTableView;
class QVBoxLayout;

// The cashier's screen: the sale in progress, kept in the buffer `BufCaixa` (newest
// line first) and in "ItensCaixa.db" of the program folder, which follows every
// change (a line rung is appended, anything else rewritten atomically; see
// ItensCaixa::Gravador) so that a crash or a power cut never loses the items rung
// so far, nor brings back those of a sale already finished.
//
// Keys: Enter adds the code box's item (product code, barcode or scale barcode;
// an unknown or shared code opens the product picker), numeric-pad "*" takes the
// code box's number as the next quantity, F3 removes the selected line, F4 all
// lines, F1/F2 a discount or a surcharge, Q/U/D change the selected line's quantity, unit price or description,
// Up/Down move the selection. Digits typed anywhere go to the code box.
//
// The register's own commands and devices (opening and closing the cash
// register, the float, the seller, the other screens it opens, the tables,
// pizza, calculator, drawer and scale) are in UnitCaixaComandos.cpp. The sale
// in progress is what the table billing appends to (IVendaEmAndamento).
class TFormCaixa : public TQVPadrao, public IVendaEmAndamento
{
    Q_OBJECT

public:
    explicit TFormCaixa(QWidget *parent = nullptr);
    ~TFormCaixa() override;

    TMemDataset &BufCaixa() { return m_buf; }
    // Where the sale in progress is kept (the program folder's "ItensCaixa.db").
    QString ArquivoItens() const { return m_arquivo; }

    void InsereItemExecute();
    void VezesExecute();
    // `perguntar`: started by the cashier (key or button), so it asks first.
    void ExcluiItemExecute(bool perguntar = true);
    void LimpaVendaExecute(bool perguntar = true);
    void QuantidadeItemExecute();
    void ValorUnitarioExecute();
    void DescricaoItemExecute();
    void RolaItens(int passo);
    void DescontoExecute();
    void AcrescimoExecute();

    // Brings the file in step with the buffer; a failure keeps the former file
    // and warns.
    bool SalvaItens();
    // Whole copies of the file written since the screen opened (a line rung is
    // appended, not copied).
    int CopiasInteirasDoArquivo() const;

    // Space: hands the sale to sale finishing. Once the sale is stored, and before
    // its document is issued, the sale in progress is dropped and the file
    // rewritten, so that no crash from then on brings the items back.
    void FecharVendaExecute();

    // --- commands and devices (UnitCaixaComandos.cpp) ---
    // Whether this terminal's cash opening is open (read at creation and after F12).
    bool CaixaAberto() const;
    void AtualizaEstadoCaixa();
    void AtualizaQTDVendas();
    void AbrirCaixaExecute();
    void AdicionarTrocoExecute();
    void DespesasExecute();
    void SangriaExecute();
    void ReimpressaoExecute();
    void OcultaBotoesExecute();
    void VendasExecute();
    void CupomFiscalExecute();
    void MovimentoExecute();
    void VendedorExecute();
    void CalculadoraExecute();
    void PizzaExecute();
    void MesasExecute();
    void GavetaExecute();
    void BalancaExecute();

    // IVendaEmAndamento: the table billing's way into the sale in progress.
    int QuantidadeItens() const override;
    bool AcrescentaItens(const QList<Item> &itens) override;
    void RetiraUltimosItens(int n) override;

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;
    void done(int resultado) override;
    void showEvent(QShowEvent *ev) override;

private:
    // The constructor's steps, in this order.
    void criaControles();
    QVBoxLayout *montaTela();
    void criaAcoes();
    void carregaVenda();
    void ligaGrade();

    void CriaBufCaixa();
    void AtualizaTotais(int idManter = -1);
    void AbrePicker(const QString &busca);
    void Audita(const QString &identificacao, const QString &campo, const QString &antigo, const QString &novo);
    bool LinhaSelecionada();
    int IDSelecionado();
    void SelecionaLinha(int linha);
    void AtualizaGrade();
    void AplicaDescAcres(bool desconto);
    QAction *acao(const QString &nome, const QKeySequence &tecla, void (*metodo)(TFormCaixa *));
    void CriaFechamentoVenda();
    void EsvaziaVendaFinalizada();

    // UnitCaixaComandos.cpp: the function buttons, the status bar and the actions
    // of the commands; the closed state applied after every refresh.
    void CriaComandos(QVBoxLayout *raiz);
    void AplicaEstadoComandos();
    struct Comandos;
    std::unique_ptr<Comandos> m_cmd;

    // The three rights that enable F1, F2 and U, read in one statement and kept
    // while the sale lasts: read again when the screen opens, when the logged user
    // changes, when a sale ends (emptied or finished, so the next sale starts from
    // the rights as they are) and after a read that failed, never by ringing a
    // line up. A right revoked during a sale is still honoured: F1, F2 and U ask
    // for it again when used (`DireitoVigente`).
    struct Direitos {
        int usuario = -1;
        bool desconto = false, acrescimo = false, valor = false;
    };
    const Direitos &DireitosOperador();
    bool DireitoVigente(int local);
    Direitos m_direitos;

    TMemDataset m_buf;
    TMemDatasetModelo *m_modelo = nullptr;
    QString m_arquivo;
    std::unique_ptr<ItensCaixa::Gravador> m_gravador;
    bool m_pickerAberto = false;
    bool m_mostrado = false;

    QLineEdit *EditCBarras = nullptr;
    QLabel *LabelQTD = nullptr;
    QLabel *LabelVisor = nullptr;
    QLabel *LabelTotalVenda = nullptr;
    QLabel *LabelQTDItens = nullptr;
    QLabel *m_ajuda = nullptr;
    QTableView *DBGridItens = nullptr;
    QAction *m_desconto = nullptr, *m_acrescimo = nullptr;
    QAction *m_exclui = nullptr, *m_limpa = nullptr, *m_qtd = nullptr, *m_valor = nullptr,
            *m_descr = nullptr;
    QAction *m_fechaVenda = nullptr;
};
