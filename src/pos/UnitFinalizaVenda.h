#pragma once

#include "app/QVPadrao.h"
#include "platform/core/Currency.h"
#include "app/KitTela.h"
#include "platform/sql/MemDataset.h"

#include <QString>

#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Sale finishing: the modal dialog in which the cashier turns the register's sale
// in progress into a stored sale. The opener copies its item buffer into
// BufItensVenda, sets AoGravar and shows it; the cashier picks the client (F1/F2)
// and the sale type, registers payments or installments (F3), chooses the
// document (F7 none, F8 non-fiscal receipt, F9 NFC-e, F10 NF-e) and finishes with
// F12 once nothing remains to pay.
//
// A payment is capped at what remains; what was typed above it is the change,
// worked out from the value box as it stands when F3 is pressed. Installments
// (form 5, up to 60) split the value in equal parts with the remainder on the
// last one, a month apart.
//
// Finishing checks the client's credit, then stores everything in one piece of
// work. A refusal or a failure stores nothing and leaves the dialog open with the
// payments as they were. Once the sale is stored, AoGravar runs first (the
// register drops its sale in progress there), and only then is the document
// issued; an issuing failure is shown but does not undo the sale, and the
// dialog closes.
//
// Fiscal documents are reached only through TServicosFiscaisVenda. A fiscal
// choice that cannot be issued here (issuing not installed, the model switched
// off in the settings, the NF-e editor missing) is disabled with the reason as
// its hint; its key then says why instead of choosing it, and a stored default
// pointing at it starts the dialog on "F7 - Nenhum".
class TFormFinalizaVenda : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormFinalizaVenda(QWidget *parent = nullptr);
    ~TFormFinalizaVenda() override;

    // The sale's items, in the register's fields; set before showing.
    TMemDataset &BufItensVenda() { return m_itens; }
    // Payments (ID_FORMA_PAGAMENTO, ID_BANDEIRA, FORMA_PAGAMENTO, IDENTIFICACAO,
    // VALOR, TROCO) and installments (VENCIMENTO, PARCELA, VALOR) registered so far.
    TMemDataset &BufPagamentos() { return m_pagamentos; }
    TMemDataset &BufParcelas() { return m_parcelas; }

    // True once the sale has been stored.
    bool VendaFinalizada() const { return m_finalizada; }
    // The stored sale; 0 until then.
    int ID_Venda() const { return m_idVenda; }
    int ID_Cliente() const { return m_idCliente; }

    // Runs right after the sale is stored, before any document is issued.
    void setAoGravar(std::function<void(int idVenda)> f) { m_aoGravar = std::move(f); }

    // The dialog's commands (keys F1..F12).
    void BuscaClienteExecute(bool consumidor);
    void RegistrarPagamentoExecute();
    void ExcluirPagamentoExecute();
    void LimpaParcelasExecute();
    void GerarCarneExecute();
    void EmitirExecute(int indice);
    void ReiniciaFocoExecute();
    void FecharVendaExecute();

    // Why a fiscal choice (2 NFC-e, 3 NF-e) cannot be made now; empty when it can.
    static QString MotivoSemEmissao(int indice);

protected:
    void showEvent(QShowEvent *ev) override;
    void resizeEvent(QResizeEvent *ev) override;

private:
    void CriaControles();
    void CriaAcoes();
    void CriaBuffers();
    void AtualizaCliente();
    void ComboBoxTipoVendaChange();
    void ComboBoxFormaPagamentoChange();
    void EditValorExit();
    void AtualizaTotais();
    void AjustaColunas();
    void Emite(int indice);
    int FormaSelecionada() const;
    QAction *acao(const char *nome, const QKeySequence &tecla, std::function<void()> corpo);

    TMemDataset m_itens, m_pagamentos, m_parcelas;
    GradeDados m_gradePagamentos, m_gradeParcelas;
    std::function<void(int)> m_aoGravar;
    bool m_finalizada = false;
    bool m_mostrado = false;
    bool m_saindo = false;
    int m_idVenda = 0;
    int m_idCliente = 1;
    int m_emissao = 0;
    Currency m_totalItens, m_pago, m_pagoParcelas, m_troco, m_restante, m_descontos;

    QLabel *LabelTotalVenda = nullptr, *LabelPago = nullptr, *LabelTroco = nullptr, *LabelRecebido = nullptr,
           *LabelDescontos = nullptr,
           *LabelRestante = nullptr, *LabelCliente = nullptr;
    QLineEdit *EditValor = nullptr, *EditIdentificacao = nullptr;
    QComboBox *ComboBoxTipoVenda = nullptr, *ComboBoxFormaPagamento = nullptr, *ComboBoxCartoes = nullptr,
              *ComboBoxNParcelas = nullptr;
    QCheckBox *CheckBoxGerarCarne = nullptr;
    QWidget *RadioGroupEmitir = nullptr;
    QRadioButton *m_emitir[4] = {};
    QPushButton *btnFecharVenda = nullptr;
    QAction *m_registrar = nullptr, *m_excluir = nullptr, *m_limpaParcelas = nullptr, *m_carne = nullptr,
            *m_fechar = nullptr;
};
