#pragma once

#include "transport/cte/UnitCTE_Filhos.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QToolButton;

// The keys of the previous CT-e a CT-e refers to, each with its issuer (a client),
// added or deleted at once.
//
// The issuer comes first: while none is chosen (ID_Cliente 0) the key field is
// disabled and empty. Its id box is locked; a double-click on its group unlocks it,
// and Enter or leaving it takes the id typed (an empty box opens the client list).
// Every refresh of the list (after an add or a delete) clears the issuer again.
class TFormCTE_CHAVES_ANT_CTE : public TFormCTEListaFilho
{
    Q_OBJECT

public:
    explicit TFormCTE_CHAVES_ANT_CTE(QWidget *parent = nullptr);

    int ID_Cliente() const { return m_idCliente; }
    // Applies the issuer rule: the id box shows it (empty for 0) and is locked, the
    // label the client's name, document and state; the key field is enabled and
    // focused, or disabled and emptied for 0.
    void setID_Cliente(int id);

    void EditIDClienteEnter();
    void btnBuscaClienteClick();

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;
    void listar(TCTE &c, TMemDataset &dados) override;
    void aplicaColunas() override;
    bool adiciona() override;
    void exclui(int id) override;
    // The refresh clears the issuer.
    void atualizado() override { setID_Cliente(0); }

private:
    void mostraCliente();
    void saiDaChave();

    QGroupBox *GroupBoxIDCliente;
    QLineEdit *EditIDCliente, *EditChave;
    QLabel *LabelCliente;
    QToolButton *btnBuscaCliente, *btnLimpaCliente;
    int m_idCliente = 0;
    bool m_escolhendo = false;
};
