#pragma once

#include "app/KitTela.h"
#include "app/QVBase.h"
#include "app/QVPadrao.h"
#include "platform/core/Currency.h"

#include <QHash>

#include <functional>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QPushButton;
class QLineEdit;
class QWidget;

// Base of the small forms the NF items editor opens for its current item (other
// data, PIS, COFINS, fuel, interstate ICMS, IPI, new vehicle).
//
// Lifecycle: the opener sets ID_Item (and what the form adds), shows it modally
// and frees it. The form loads on its first activation (Carregar) and stores on
// every close, Esc and the window's close button included (Gravar, from done()).
// There is no cancel. A store that fails on the database is reported through the
// error barrier and the form stays open, the boxes as they were; so does a store
// that Gravar refuses (it tells the operator why). A form whose load failed
// closes without storing, so the boxes' blanks never overwrite the item.
class TFormItemNF : public TQVPadrao
{
    Q_OBJECT

public:
    int ID_Item() const { return m_idItem; }
    void setID_Item(int id) { m_idItem = id; }
    // True once the close has stored the form.
    bool Gravado() const { return m_gravado; }

public slots:
    void done(int r) override;

protected:
    TFormItemNF(QWidget *parent, const QString &nome, const QString &titulo);

    // Fills the boxes from the item's rows.
    virtual void Carregar() = 0;
    // Stores the boxes; false when it refuses (after telling the operator why).
    virtual bool Gravar() = 0;

    // A value box: at most `maximo` characters through the value key filter,
    // reformatted with `casas` decimals on leaving (text that is no number stays,
    // painted as wrong), right aligned.
    QLineEdit *CaixaValor(const char *nome, int casas, int maximo = 10);
    // A text box of at most `maximo` characters (0: free).
    QLineEdit *CaixaTexto(const char *nome, int maximo);
    // A drop-down list of codes; `indice` as KitTela::PreencheCombo takes it.
    QComboBox *Lista(const char *nome, const TListaCodigos &itens, int indice = -1);
    QCheckBox *Marca(const char *nome, const QString &texto);
    // Puts `legenda` over `controle` in cell (linha, coluna) of `grade`, `colunas`
    // wide, and keeps the caption to name the control in messages.
    void Campo(QGridLayout *grade, int linha, int coluna, const QString &legenda, QWidget *controle,
               int colunas = 1);
    QString Legenda(QWidget *controle) const { return m_legendas.value(controle); }
    // Keeps `legenda` to name `controle` in messages (Campo does it for its controls).
    void NomeiaControle(QWidget *controle, const QString &legenda) { m_legendas.insert(controle, legenda); }

    // The two buttons of the forms that compute: btnCarregarRegras ("Carregar
    // Regras", hint `dica`, runs `carregar`) and btnLimpar ("Limpar", hint "Limpa
    // Campos", runs `limpar`), both guarded, right-aligned in the row returned.
    QHBoxLayout *BotoesRegras(const QString &dica, std::function<void()> carregar, std::function<void()> limpar);

    static void MostraValor(QLineEdit *caixa, Currency valor, int casas);
    // The box read as an exact decimal; a text that is no number is told to the
    // operator, naming the box, the box takes the focus and the answer is false.
    bool LeValor(QLineEdit *caixa, Currency &valor);
    // The selected item's code, -1 without a selection.
    static int Codigo(const QComboBox *lista) { return TQVBase::PegaIDCombo(lista); }
    // Selects the item of code `codigo`; none when no item has it.
    static void SelecionaCodigo(QComboBox *lista, int codigo) { TQVBase::SelecionaIDCombo(lista, codigo); }

private:
    int m_idItem = 0;
    bool m_carregado = false;
    bool m_gravado = false;
    QHash<QWidget *, QString> m_legendas;
};
