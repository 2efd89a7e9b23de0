#pragma once

#include "app/KitTela.h"
#include "app/QVPadrao.h"
#include "database/TipoConexao.h"
#include "platform/sql/MemDataset.h"

#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TFormNF_PISCOFINS;

// The items of one NF-e or NFC-e: a grid of the NF_ITENS rows of ID_NF, the
// current item in the boxes under it, and its tax sub-forms.
//
// A new item is built from the product whose code leaves the code box (or the
// picker's), or from the typed boxes plus the tax rule of the typed NCM and CEST:
// the item, its fuel, ICMS, PIS and COFINS rows are written as one piece of work
// (CarregaProduto), so a failure leaves no item without its tax rows. Leaving the
// code box while editing rebuilds the item from its product.
//
// An entry that stored an item with an empty code (the code box left empty) is a
// placeholder: Salvar or Cancelar with the code still empty delete it, and only it.
// An existing item whose code box was emptied is never deleted that way: Salvar
// refuses the empty code, Cancelar shows the stored item again.
//
// After every tax sub-form the grid is read again positioned on the same item,
// so totals and the base handed to the next form are what is stored.
//
// Openers set ID_NF, IDDEST, TPNF and Modelo (the header's choices) and show it
// modally; everything is stored when it closes.
class TFormNF_Itens : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormNF_Itens(QWidget *parent = nullptr);
    ~TFormNF_Itens() override;

    int ID_NF() const { return m_idNF; }
    void setID_NF(int v) { m_idNF = v; }
    int IDDEST() const { return m_iddest; }
    void setIDDEST(int v) { m_iddest = v; }
    int TPNF() const { return m_tpnf; }
    void setTPNF(int v) { m_tpnf = v; }
    int Modelo() const { return m_modelo; }
    void setModelo(int v) { m_modelo = v; }

    TAcao Acao() const { return m_acao; }
    int QtdItens() const { return m_qtdItens; }
    // The grid's current item id; 0 without rows.
    int IDAtual() const;

    void FormActivate();
    void DataSourceDadosDataChange();
    void btnNovoClick(QObject *sender);
    void btnSalvarClick();
    void btnCancelarClick(QObject *sender);
    void btnExcluirClick(QObject *sender);
    void btnDuplicarClick();
    void EditCPRODExit();
    void btnConsultaProdutoClick();
    void EditNCMExit(QObject *sender);
    void btnConsultaNCMClick();
    void EditCESTExit();
    void btnConsultaCestClick();
    void EditQCOMExit(QObject *sender);
    // A negative quantity, unit price or discount is refused where it is typed:
    // the field is named and keeps the focus; true when refused.
    bool recusaNegativo(QLineEdit *caixa);
    void ComboBoxCFOPExit();
    void CheckBoxAutoCFOPCSOSNChange();
    void CheckBoxPegarTributacaoCadastradaChange();
    void btnICMSClick();
    void btnOutrosClick();
    void btnPISClick();
    void btnCOFINSClick();
    void btnCombustivelClick();
    void btnICMS_InterestaduaisClick();
    void btnIPIClick();
    void btnVeiculoNovoClick();

    // Reloads the grid positioned on item `id` (the first row when absent), back
    // in browse mode.
    void AtualizaLista(int id);
    // Builds or refreshes the current item from product `idProduto` (0 or no such
    // product: from the boxes) and the tax rule of its NCM/CEST.
    void CarregaProduto(int idProduto, const QString &ncm, const QString &cest);

    // The codes whose ICMS form the ICMS button opens.
    static bool TemFormICMS(int cst);

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    // The constructor's parts: the controls (in tab order), their layout, the
    // boxes and lists of a new item, the handlers.
    void criaControles();
    void montaTela();
    void preparaCampos();
    void ligaEventos();
    void ModoEdicao(bool editando);
    // Runs `f` with the exit handlers of the code, NCM and CEST boxes detached.
    void SemSaidas(const std::function<void()> &f);
    void Converte(int cfop, int cst, int &cfopSaida, int &cstSaida) const;
    void SelecionaCFOP(int cfop);
    void SelecionaCST(int cst);
    // Deletes the current item without asking and reloads.
    void Exclui();
    // Shows a sub-form of the current item modally, then reloads on the item.
    void AbreSubForm(QDialog &form);
    void AbrePISCOFINS(TFormNF_PISCOFINS &form);
    QString campoAtual(const char *campo) const;

    int m_idNF = 0, m_iddest = 0, m_tpnf = 0, m_modelo = 0;
    TAcao m_acao = acNulo;
    int m_qtdItens = 0;
    int m_provisorio = 0; // the item this entry inserted, while its code is empty
    bool m_semSaidas = false;

    TMemDataset BufDados;
    GradeDados m_grade;
    QTableView *DBGridDados;
    QLineEdit *EditCPROD, *EditXPROD, *EditNCM, *EditCEST, *EditUCOM, *EditQCOM, *EditVUNCOM, *EditVDESC, *EditTotal;
    QComboBox *ComboBoxCFOP, *ComboBoxCSOSN_CST;
    QCheckBox *CheckBoxAutoCFOPCSOSN, *CheckBoxPegarTributacaoCadastrada;
    QLabel *LabelQTD, *LabelTotal, *LabelTotalDescontos, *LabelTotalFrete, *LabelTotalSeguro, *LabelTotalOutros;
    QPushButton *btnConsultaProduto, *btnConsultaNCM, *btnConsultaCest;
    QPushButton *btnNovo, *btnEditar, *btnSalvar, *btnCancelar, *btnExcluir, *btnDuplicar;
    QPushButton *btnICMS, *btnOutros, *btnPIS, *btnCOFINS, *btnCombustivel, *btnICMS_Interestaduais, *btnIPI,
        *btnVeiculoNovo;
};
